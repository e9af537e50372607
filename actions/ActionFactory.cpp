/*
 * Turns an action code into a new action object under the given parent. A switch picks the class,
 * and NewAct then stamps the code on the result, so one generic class can stand for many codes.
 * The action table is consulted only for the warning; it has no say in which class is made.
 */
#include "actions/ActionFactory.h"

#include "actions/Act.h"
#include "actions/ActionCodes.h"
#include "core/ErrorManager.h"

namespace trevanne {
namespace {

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
    // Known codes without a case land here too: 0x47 and 0x9E both become a GenericAct.
    default:
      return NewObj<GenericAct>(parent);
  }
}

}  // namespace

Act* NewAct(uint16_t code, oBaseObj* parent, bool warnUnknown) {
  if (warnUnknown && !IsKnownAction(code)) Warning("NewAct:Unknown ActionID");
  Act* act = MakeAct(code, parent);
  if (!act) CriticalError("NewAct:Out of memory");
  // MakeAct passes no code to the constructors, so this assignment is what tells one generic
  // action from another.
  act->ActionID = code;
  return act;
}

}  // namespace trevanne
