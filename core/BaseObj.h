// Every model object has a one-byte type code and the object that owns it. Objects made with
// NewObj are freed with FreeObj by their owner; two process-wide counters prove at program end
// that every object was freed (NumBaseObjs) and every life cycle completed (NumInits).
// Construction is the object's InitObj and destruction its Done: constructors set ObjectID and
// the fixed defaults, destructors free what the object owns.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "core/ObjectIDs.h"

namespace trevanne {

class oBaseObj {
 public:
  oBaseObj* Parent = nullptr;
  // Last, so that derived classes can keep their small fields in the padding behind it.
  uint8_t ObjectID = 0;

  oBaseObj() { ++NumInits; }
  // A copy is a new object: same type, no owner.
  oBaseObj(const oBaseObj& other) : ObjectID(other.ObjectID) { ++NumInits; }
  oBaseObj& operator=(const oBaseObj&) { return *this; }
  virtual ~oBaseObj() { --NumInits; }

  // Returns the object to its empty state; owned sub-objects stay.
  virtual void Clear() {}

  // Called when a child of this object is freed by someone else, so that this owner lets go of
  // it before it is freed. Owners that keep children in containers or Owned fields override it.
  virtual void DetachChild(oBaseObj*) {}

  static inline int64_t NumBaseObjs = 0;
  static inline int64_t NumInits = 0;
};

// Allocates an object owned by parent and clears it; none when memory runs out.
template <class T, class... Args>
T* NewObj(oBaseObj* parent, Args&&... args) {
  T* obj = new (std::nothrow) T(std::forward<Args>(args)...);
  if (!obj) return nullptr;
  obj->Parent = parent;
  ++oBaseObj::NumBaseObjs;
  obj->Clear();
  return obj;
}

// Frees p on behalf of sender, its owner, and sets p to none. Misuse is logged as a warning and
// never aborts; an object freed by someone other than its owner is first taken out of its owner.
void FreeObj(oBaseObj*& p, oBaseObj* sender);

template <class T>
void FreeObj(T*& p, oBaseObj* sender) {
  oBaseObj* base = p;
  FreeObj(base, sender);
  if (!base) p = nullptr;
}

// The first ancestor (starting with obj's owner) whose ObjectID is id.
oBaseObj* FindParentOfID(const oBaseObj* obj, uint8_t id);

// A field that owns one optional object. An owner with Owned fields forwards DetachChild to
// them (ForgetIfHeld), so that a field never keeps an object freed through another road.
template <class T>
class Owned final {
 public:
  explicit Owned(oBaseObj* owner) : owner_(owner) {}
  ~Owned() { reset(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // Frees the current object and takes obj (which becomes owned by this field's owner).
  void reset(T* obj = nullptr) {
    if (p_) {
      oBaseObj* old = p_;
      p_ = nullptr;
      FreeObj(old, owner_);
    }
    if (obj) {
      obj->Parent = owner_;
      p_ = obj;
    }
  }
  // Gives the object up without freeing it; the caller owns it now.
  T* release() {
    T* obj = p_;
    if (obj) obj->Parent = nullptr;
    p_ = nullptr;
    return obj;
  }
  // Forgets child when this field holds it; true if it did.
  bool ForgetIfHeld(const oBaseObj* child) {
    if (!p_ || p_ != child) return false;
    p_ = nullptr;
    return true;
  }

 private:
  T* p_ = nullptr;
  oBaseObj* owner_;
};

}  // namespace trevanne
