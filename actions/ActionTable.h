// The action table: one row per action code of SWF bytecode, the only place where codes,
// names and shapes of actions are written. The named constants (AC::Push, ActCode::Jump), the
// factory's knowledge of which codes exist, the names of the p-code listing and the script
// views all come from the list below.
//
// Columns of TREVANNE_ACTION_TABLE(X), one X per row, by rising code:
//   code      the action code (codes from 0x80 on have a UI16 length and a body)
//   Constant  the name of the constant AC::Constant
//   pcode     the name of the p-code listing
//   longName  the name of the listing with DEBUGACT2 ("Action_" + longName)
//   version   the first SWF version whose action set holds the code (the first action set,
//             that of SWF 3, counts as 3)
//   operands  the body, in order: u8/u16/s16 integers, str a zero-terminated string, [n] n
//             repeats, (a|b) one of two, ? present under a flag; empty below 0x80
//   pops      values taken from the stack, kVaries when the stack says how many
//   pushes    values left on the stack, kVaries when it depends on the operands or values
//   status    Known, or Reserved for a code whose record class is yet to come: every lookup
//             (names, IsKnownAction, the factory's warning) treats a reserved code as unknown
//             until its row turns Known
#pragma once

#include <cstdint>

namespace trevanne {

#define TREVANNE_ACTION_TABLE(X)                                                                  \
  X(0x00, End, "end", "End", 3, "", 0, 0, Known)                                                  \
  X(0x04, NextFrame, "nextFrame", "NextFrame", 3, "", 0, 0, Known)                                \
  X(0x05, PrevFrame, "prevFrame", "PrevFrame", 3, "", 0, 0, Known)                                \
  X(0x06, Play, "play", "Play", 3, "", 0, 0, Known)                                               \
  X(0x07, Stop, "stop", "Stop", 3, "", 0, 0, Known)                                               \
  X(0x08, ToggleQuality, "toggleQuality", "ToggleQuality", 3, "", 0, 0, Known)                    \
  X(0x09, StopSounds, "stopSounds", "StopSounds", 3, "", 0, 0, Known)                             \
  X(0x0A, Add, "oldAdd", "Add", 4, "", 2, 1, Known)                                               \
  X(0x0B, Subtract, "subtract", "Subtract", 4, "", 2, 1, Known)                                   \
  X(0x0C, Multiply, "multiply", "Multiply", 4, "", 2, 1, Known)                                   \
  X(0x0D, Divide, "divide", "Divide", 4, "", 2, 1, Known)                                         \
  X(0x0E, Equals, "oldEquals", "Equals", 4, "", 2, 1, Known)                                      \
  X(0x0F, Less, "oldLessThan", "Less", 4, "", 2, 1, Known)                                        \
  X(0x10, And, "and", "And", 4, "", 2, 1, Known)                                                  \
  X(0x11, Or, "or", "Or", 4, "", 2, 1, Known)                                                     \
  X(0x12, Not, "not", "Not", 4, "", 1, 1, Known)                                                  \
  X(0x13, StringEquals, "stringEq", "StringEquals", 4, "", 2, 1, Known)                           \
  X(0x14, StringLength, "stringLength", "StringLength", 4, "", 1, 1, Known)                       \
  X(0x15, StringExtract, "substring", "StringExtract", 4, "", 3, 1, Known)                        \
  X(0x17, Pop, "pop", "Pop", 4, "", 1, 0, Known)                                                  \
  X(0x18, ToInteger, "int", "ToInteger", 4, "", 1, 1, Known)                                      \
  X(0x1C, GetVariable, "getVariable", "GetVariable", 4, "", 1, 1, Known)                          \
  X(0x1D, SetVariable, "setVariable", "SetVariable", 4, "", 2, 0, Known)                          \
  X(0x20, SetTarget2, "setTargetExpr", "SetTarget2", 4, "", 1, 0, Known)                          \
  X(0x21, StringAdd, "concat", "StringAdd", 4, "", 2, 1, Known)                                   \
  X(0x22, GetProperty, "getProperty", "GetProperty", 4, "", 2, 1, Known)                          \
  X(0x23, SetProperty, "setProperty", "SetProperty", 4, "", 3, 0, Known)                          \
  X(0x24, CloneSprite, "duplicateClip", "CloneSprite", 4, "", 3, 0, Known)                        \
  X(0x25, RemoveSprite, "removeClip", "RemoveSprite", 4, "", 1, 0, Known)                         \
  X(0x26, Trace, "trace", "Trace", 4, "", 1, 0, Known)                                            \
  X(0x27, StartDrag, "startDrag", "StartDrag", 4, "", kVaries, 0, Known)                          \
  X(0x28, EndDrag, "stopDrag", "EndDrag", 4, "", 0, 0, Known)                                     \
  X(0x29, StringLess, "stringLessThan", "StringLess", 4, "", 2, 1, Known)                         \
  X(0x2A, Throw, "throw", "Throw", 7, "", 1, 0, Known)                                            \
  X(0x2B, CastOp, "cast", "CastOp", 7, "", 2, 1, Known)                                           \
  X(0x2C, ImplementsOp, "implements", "ImplementsOp", 7, "", kVaries, 0, Known)                   \
  X(0x30, Random, "random", "Random", 4, "", 1, 1, Known)                                         \
  X(0x31, MBStringLength, "mbLength", "MBStringLength", 4, "", 1, 1, Known)                       \
  X(0x32, CharToAscii, "ord", "CharToAscii", 4, "", 1, 1, Known)                                  \
  X(0x33, AsciiToChar, "chr", "AsciiToChar", 4, "", 1, 1, Known)                                  \
  X(0x34, GetTimer, "getTimer", "GetTimer", 4, "", 0, 1, Known)                                   \
  X(0x35, MBStringExtract, "mbSubstring", "MBStringExtract", 4, "", 3, 1, Known)                  \
  X(0x36, MBCharToAscii, "mbOrd", "MBCharToAscii", 4, "", 1, 1, Known)                            \
  X(0x37, MBAsciiToChar, "mbChr", "MBAsciiToChar", 4, "", 1, 1, Known)                            \
  X(0x3A, Delete, "delete", "Delete", 5, "", 2, 1, Known)                                         \
  X(0x3B, Delete2, "delete2", "Delete2", 5, "", 1, 1, Known)                                      \
  X(0x3C, DefineLocal, "varequals", "DefineLocal", 5, "", 2, 0, Known)                            \
  X(0x3D, CallFunction, "callFunction", "CallFunc", 5, "", kVaries, 1, Known)                     \
  X(0x3E, Return, "return", "Return", 5, "", 1, 0, Known)                                         \
  X(0x3F, Modulo, "modulo", "Modulo", 5, "", 2, 1, Known)                                         \
  X(0x40, NewObject, "new", "NewObject", 5, "", kVaries, 1, Known)                                \
  X(0x41, DefineLocal2, "var", "Definelocal2", 5, "", 1, 0, Known)                                \
  X(0x42, InitArray, "initArray", "InitArray", 5, "", kVaries, 1, Known)                          \
  X(0x43, InitObject, "initObject", "InitObject", 5, "", kVaries, 1, Known)                       \
  X(0x44, TypeOf, "typeof", "TypeOf", 5, "", 1, 1, Known)                                         \
  X(0x45, TargetPath, "targetPath", "TargetPath", 5, "", 1, 1, Known)                             \
  X(0x46, Enumerate, "enumerate", "Enumerate", 5, "", 1, kVaries, Known)                          \
  X(0x47, Add2, "add", "Add2", 5, "", 2, 1, Known)                                                \
  X(0x48, Less2, "lessThan", "Less2", 5, "", 2, 1, Known)                                         \
  X(0x49, Equals2, "equals", "Equals2", 5, "", 2, 1, Known)                                       \
  X(0x4A, ToNumber, "toNumber", "ToNumber", 5, "", 1, 1, Known)                                   \
  X(0x4B, ToString, "toString", "ToString", 5, "", 1, 1, Known)                                   \
  X(0x4C, PushDuplicate, "dup", "PushDuplicate", 5, "", 1, 2, Known)                              \
  X(0x4D, StackSwap, "swap", "StackSwap", 5, "", 2, 2, Known)                                     \
  X(0x4E, GetMember, "getMember", "GetMember", 5, "", 2, 1, Known)                                \
  X(0x4F, SetMember, "setMember", "SetMember", 5, "", 3, 0, Known)                                \
  X(0x50, Increment, "increment", "Increment", 5, "", 1, 1, Known)                                \
  X(0x51, Decrement, "decrement", "Decrement", 5, "", 1, 1, Known)                                \
  X(0x52, CallMethod, "callMethod", "CallMethod", 5, "", kVaries, 1, Known)                       \
  X(0x53, NewMethod, "newMethod", "NewMethod", 5, "", kVaries, 1, Known)                          \
  X(0x54, InstanceOf, "instanceOf", "InstanceOf", 6, "", 2, 1, Known)                             \
  X(0x55, EnumerateValue, "enumerateValue", "EnumerateValue", 6, "", 1, kVaries, Known)           \
  X(0x60, BitAnd, "bitwiseAnd", "BitAnd", 5, "", 2, 1, Known)                                     \
  X(0x61, BitOr, "bitwiseOr", "BitOr", 5, "", 2, 1, Known)                                        \
  X(0x62, BitXor, "bitwiseXor", "BitXor", 5, "", 2, 1, Known)                                     \
  X(0x63, BitLShift, "shiftLeft", "BitLShift", 5, "", 2, 1, Known)                                \
  X(0x64, BitRShift, "shiftRight", "BitRShift", 5, "", 2, 1, Known)                               \
  X(0x65, BitURShift, "shiftRight2", "BitURShift", 5, "", 2, 1, Known)                            \
  X(0x66, StrictEquals, "strictEquals", "StrictEquals", 6, "", 2, 1, Known)                       \
  X(0x67, Greater, "greaterThan", "Greater", 6, "", 2, 1, Known)                                  \
  X(0x68, StringGreater, "stringGreaterThan", "StringGreater", 6, "", 2, 1, Known)                \
  X(0x69, Extends, "extends", "Extends", 7, "", 2, 0, Known)                                      \
  X(0x81, GotoFrame, "gotoFrame", "GotoFrame", 3, "u16 frame", 0, 0, Known)                       \
  X(0x83, GetURL, "getUrl", "GetURL", 3, "str url, str target", 0, 0, Known)                      \
  X(0x87, StoreRegister, "setRegister", "StoreRegister", 5, "u8 register", 0, 0, Known)           \
  X(0x88, ConstantPool, "constants", "ConstantPool", 5, "u16 count, str[count]", 0, 0, Known)     \
  X(0x8A, WaitForFrame, "ifFrameLoaded", "WaitForFrame", 3, "u16 frame, u8 skip", 0, 0, Known)    \
  X(0x8B, SetTarget, "setTarget", "SetTarget", 3, "str target", 0, 0, Known)                      \
  X(0x8C, GotoLabel, "gotoLabel", "GotoLabel", 3, "str label", 0, 0, Known)                       \
  X(0x8D, WaitForFrame2, "ifFrameLoadedExpr", "WaitForFrame2", 4, "u8 skip", 1, 0, Known)         \
  X(0x8E, DefineFunction2, "function2", "DefineFunction2", 7,                                     \
    "str name, u16 count, u8 registers, u16 flags, (u8 register, str name)[count], "              \
    "u16 codeSize",                                                                               \
    0, kVaries, Known)                                                                            \
  X(0x8F, Try, "try", "Try", 7,                                                                   \
    "u8 flags, u16 trySize, u16 catchSize, u16 finallySize, (str name|u8 register)", 0, 0, Known) \
  X(0x94, With, "with", "With", 5, "u16 size", 1, 0, Known)                                       \
  X(0x96, Push, "push", "Push", 4, "(u8 type, value)[to the end]", 0, kVaries, Known)             \
  X(0x99, Jump, "branch", "Jump", 4, "s16 offset", 0, 0, Known)                                   \
  X(0x9A, GetURL2, "getUrl2", "GetUrl2", 4, "u8 method", 2, 0, Known)                             \
  X(0x9B, DefineFunction, "function", "DefineFunction", 5,                                        \
    "str name, u16 count, str[count], u16 codeSize", 0, kVaries, Known)                           \
  X(0x9D, If, "branchIfTrue", "If", 4, "s16 offset", 1, 0, Known)                                 \
  X(0x9E, Call, "callFrame", "Call", 4, "", 1, 0, Known)                                          \
  X(0x9F, GotoFrame2, "goto", "GotoFrame2", 4, "u8 flags, u16 sceneBias?", 1, 0, Known)

// A stack count that the values or operands decide.
inline constexpr int8_t kVaries = -1;

enum class ActionStatus : uint8_t { Known, Reserved };

struct ActionRow {
  uint8_t code;
  const char* pcodeName;
  const char* longName;
  uint8_t version;
  const char* operands;
  int8_t pops;
  int8_t pushes;
  ActionStatus status;
};

#define TREVANNE_ACTION_ROW(code, Constant, pcode, longName, version, operands, pops, pushes, \
                            status)                                                           \
  {code, pcode, longName, version, operands, pops, pushes, ActionStatus::status},
inline constexpr ActionRow kActionRows[] = {TREVANNE_ACTION_TABLE(TREVANNE_ACTION_ROW)};
#undef TREVANNE_ACTION_ROW

// The row of a code, reserved rows included; none for a code outside the table.
const ActionRow* FindActionRow(uint16_t code);

// The p-code name and the long name of a code; "?" for a code outside the table or reserved.
const char* ActionPcodeName(uint16_t code);
const char* ActionLongName(uint16_t code);
// Whether the code has a known row.
bool IsKnownAction(uint16_t code);

}  // namespace trevanne
