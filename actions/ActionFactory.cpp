#include "actions/ActionFactory.h"

#include <array>

#include "actions/Act.h"
#include "core/ErrorManager.h"

namespace trevanne {
namespace {

struct ActionNames {
  uint8_t code;
  const char* pcodeName;
  const char* longName;
};

constexpr ActionNames kActionTable[] = {
    {0x00, "end", "End"},
    {0x04, "nextFrame", "NextFrame"},
    {0x05, "prevFrame", "PrevFrame"},
    {0x06, "play", "Play"},
    {0x07, "stop", "Stop"},
    {0x08, "toggleQuality", "ToggleQuality"},
    {0x09, "stopSounds", "StopSounds"},
    {0x0A, "oldAdd", "Add"},
    {0x0B, "subtract", "Subtract"},
    {0x0C, "multiply", "Multiply"},
    {0x0D, "divide", "Divide"},
    {0x0E, "oldEquals", "Equals"},
    {0x0F, "oldLessThan", "Less"},
    {0x10, "and", "And"},
    {0x11, "or", "Or"},
    {0x12, "not", "Not"},
    {0x13, "stringEq", "StringEquals"},
    {0x14, "stringLength", "StringLength"},
    {0x15, "substring", "StringExtract"},
    {0x17, "pop", "Pop"},
    {0x18, "int", "ToInteger"},
    {0x1C, "getVariable", "GetVariable"},
    {0x1D, "setVariable", "SetVariable"},
    {0x20, "setTargetExpr", "SetTarget2"},
    {0x21, "concat", "StringAdd"},
    {0x22, "getProperty", "GetProperty"},
    {0x23, "setProperty", "SetProperty"},
    {0x24, "duplicateClip", "CloneSprite"},
    {0x25, "removeClip", "RemoveSprite"},
    {0x26, "trace", "Trace"},
    {0x27, "startDrag", "StartDrag"},
    {0x28, "stopDrag", "EndDrag"},
    {0x29, "stringLessThan", "StringLess"},
    {0x2A, "throw", "Throw"},
    {0x2B, "castOp", "CastOp"},
    {0x2C, "implementsOp", "ImplementsOp"},
    {0x30, "random", "Random"},
    {0x31, "mbLength", "MBStringLength"},
    {0x32, "ord", "CharToAscii"},
    {0x33, "chr", "AsciiToChar"},
    {0x34, "getTimer", "GetTimer"},
    {0x35, "mbSubstring", "MBStringExtract"},
    {0x36, "mbOrd", "MBCharToAscii"},
    {0x37, "mbChr", "MBAsciiToChar"},
    {0x3A, "delete", "Delete"},
    {0x3B, "delete2", "Delete2"},
    {0x3C, "varequals", "DefineLocal"},
    {0x3D, "callFunction", "CallFunc"},
    {0x3E, "return", "Return"},
    {0x3F, "modulo", "Modulo"},
    {0x40, "new", "NewObject"},
    {0x41, "var", "Definelocal2"},
    {0x42, "initArray", "InitArray"},
    {0x43, "initObject", "InitObject"},
    {0x44, "typeof", "TypeOf"},
    {0x45, "targetPath", "TargetPath"},
    {0x46, "enumerate", "Enumerate"},
    {0x47, "add", "Add2"},
    {0x48, "lessThan", "Less2"},
    {0x49, "equals", "Equals2"},
    {0x4A, "toNumber", "ToNumber"},
    {0x4B, "toString", "ToString"},
    {0x4C, "dup", "PushDuplicate"},
    {0x4D, "swap", "StackSwap"},
    {0x4E, "getMember", "GetMember"},
    {0x4F, "setMember", "SetMember"},
    {0x50, "increment", "Increment"},
    {0x51, "decrement", "Decrement"},
    {0x52, "callMethod", "CallMethod"},
    {0x53, "newMethod", "NewMethod"},
    {0x54, "instanceOf", "InstanceOf"},
    {0x55, "enumerateValue", "EnumerateValue"},
    {0x60, "bitwiseAnd", "BitAnd"},
    {0x61, "bitwiseOr", "BitOr"},
    {0x62, "bitwiseXor", "BitXor"},
    {0x63, "shiftLeft", "BitLShift"},
    {0x64, "shiftRight", "BitRShift"},
    {0x65, "shiftRight2", "BitURShift"},
    {0x66, "strictEquals", "StrictEquals"},
    {0x67, "greaterThan", "Greater"},
    {0x68, "stringGreaterThan", "StringGreater"},
    {0x69, "extends", "Extends"},
    {0x81, "gotoFrame", "GotoFrame"},
    {0x83, "getUrl", "GetURL"},
    {0x87, "setRegister", "StoreRegister"},
    {0x88, "constants", "ConstantPool"},
    {0x8A, "ifFrameLoaded", "WaitForFrame"},
    {0x8B, "setTarget", "SetTarget"},
    {0x8C, "gotoLabel", "GotoLabel"},
    {0x8D, "ifFrameLoadedExpr", "WaitForFrame2"},
    {0x8E, "function2", "DefineFunction2"},
    {0x8F, "try", "Try"},
    {0x94, "with", "With"},
    {0x96, "push", "Push"},
    {0x99, "branch", "Jump"},
    {0x9A, "getUrl2", "GetUrl2"},
    {0x9B, "function", "DefineFunction"},
    {0x9D, "branchIfTrue", "If"},
    {0x9E, "callFrame", "Call"},
    {0x9F, "goto", "GotoFrame2"},
};

// The table by code; -1 for codes outside it.
const std::array<int16_t, 256>& RowOfCode() {
  static const std::array<int16_t, 256> rows = [] {
    std::array<int16_t, 256> r{};
    r.fill(-1);
    for (size_t i = 0; i < std::size(kActionTable); ++i)
      r[kActionTable[i].code] = static_cast<int16_t>(i);
    return r;
  }();
  return rows;
}

const ActionNames* Row(uint16_t code) {
  if (code > 255) return nullptr;
  const int16_t row = RowOfCode()[code];
  return row < 0 ? nullptr : &kActionTable[row];
}

Act* MakeAct(uint16_t code, oBaseObj* parent) {
  switch (code) {
    case ActCode::GotoFrame:
      return NewObj<GotoFrameAct>(parent);
    case ActCode::GetURL:
      return NewObj<GetURLAct>(parent);
    case ActCode::StoreRegister:
      return NewObj<StoreRegisterAct>(parent);
    case ActCode::ConstantPool:
      return NewObj<ConstantPoolAct>(parent);
    case ActCode::WaitForFrame:
      return NewObj<WaitForFrameAct>(parent);
    case ActCode::SetTarget:
      return NewObj<SetTargetAct>(parent);
    case ActCode::GotoLabel:
      return NewObj<GotoLabelAct>(parent);
    case ActCode::WaitForFrame2:
      return NewObj<WaitForFrame2Act>(parent);
    case ActCode::With:
      return NewObj<WithAct>(parent);
    case ActCode::Push:
      return NewObj<PushAct>(parent);
    case ActCode::Jump:
      return NewObj<JumpAct>(parent);
    case ActCode::GetURL2:
      return NewObj<GetURL2Act>(parent);
    case ActCode::DefineFunction2:
      return NewObj<DefineFunction2Act>(parent);
    case ActCode::Try:
      return NewObj<TryAct>(parent);
    case ActCode::DefineFunction:
      return NewObj<DefineFunctionAct>(parent);
    case ActCode::If:
      return NewObj<IfAct>(parent);
    case ActCode::GotoFrame2:
      return NewObj<GotoFrame2Act>(parent);
    default:
      return NewObj<GenericAct>(parent);
  }
}

}  // namespace

Act* NewAct(uint16_t code, oBaseObj* parent, bool warnUnknown) {
  if (warnUnknown && !IsKnownAction(code)) Warning("NewAct:Unknown ActionID");
  Act* act = MakeAct(code, parent);
  if (!act) CriticalError("NewAct:Out of memory");
  act->ActionID = code;
  return act;
}

bool IsKnownAction(uint16_t code) {
  return Row(code) != nullptr;
}

const char* ActionPcodeName(uint16_t code) {
  const ActionNames* row = Row(code);
  return row ? row->pcodeName : "?";
}

const char* ActionLongName(uint16_t code) {
  const ActionNames* row = Row(code);
  return row ? row->longName : "?";
}

}  // namespace trevanne
