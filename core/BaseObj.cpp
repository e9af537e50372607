#include "core/BaseObj.h"

#include "core/ErrorManager.h"

namespace trevanne {
namespace {

// A misuse warning must not abort the caller, which may be freeing on its way out.
void MisuseWarning(const char* msg) {
  try {
    Warning(msg);
  } catch (const MyException&) {
  }
}

// Checks at program end that every object was freed.
struct FinalizationCheck {
  ~FinalizationCheck() {
    if (oBaseObj::NumBaseObjs != 0) DebugWarning("oBaseObj.Finalization:NumBaseObjs<>0");
    if (oBaseObj::NumInits != 0) DebugWarning("oBaseObj.Finalization:NumInits<>0");
  }
} finalizationCheck;

}  // namespace

void FreeObj(oBaseObj*& p, oBaseObj* sender) {
  if (!p) {
    MisuseWarning("FreeObj:p=nil");
    return;
  }
  if (p->ObjectID > ObjID::MaxRegistered) {
    MisuseWarning("FreeObj:Unregistered ObjID");
    return;
  }
  if (sender != p->Parent) {
    MisuseWarning("FreeObj:Sender<>Parent");
    if (p->Parent) p->Parent->DetachChild(p);
  }
  --oBaseObj::NumBaseObjs;
  p->Clear();
  delete p;
  p = nullptr;
}

oBaseObj* FindParentOfID(const oBaseObj* obj, uint8_t id) {
  for (oBaseObj* up = obj ? obj->Parent : nullptr; up; up = up->Parent) {
    if (up->ObjectID == id) return up;
  }
  return nullptr;
}

}  // namespace trevanne
