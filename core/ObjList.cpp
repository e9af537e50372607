/*
 * Implements numbered lists that share capacity rules: ObjList, which holds child objects and sets
 * their Parent, and several lists of plain values. Numbers start at 1, and IndexOf returns 0 for
 * "not found". The capacity kept in ListBase is a count of its own beside the vector's:
 * CheckNewCapacity bounds it and CommitCapacity asks about memory and adapts the growth step.
 * Additions to an ObjList go through MakeRoom first; objects leaving it are passed to FreeObj
 * unless TakeObj or DetachChild lets them go.
 */
#include "core/ObjList.h"

#include "core/ErrorManager.h"
#include "core/MyUtils.h"

namespace trevanne {
namespace {

// 536870911 elements of 4 bytes make 2147483644 bytes, just within kMaxBufferBytes.
constexpr ListTraits kObjListTraits{ObjID::ObjList,
                                    256,
                                    16,
                                    536870911,
                                    4,
                                    true,
                                    false,
                                    "ObjList:Capacity exceeds maximum",
                                    "ObjList.GetObj:Invalid No",
                                    "ObjList.DeleteObj:Invalid No",
                                    "ObjList.InsertObj:Invalid No",
                                    "ObjList.SetObj:Invalid No"};
constexpr ListTraits kLongListTraits{ObjID::LongList,
                                     256,
                                     16,
                                     536870911,
                                     4,
                                     true,
                                     false,
                                     "LongList:Capacity exceeds maximum",
                                     "LongList.GetItem:Invalid No",
                                     "LongList.DeleteItem:Invalid No",
                                     "LongList.InsertItem:Invalid No",
                                     "LongList.SetItem:Invalid No"};
// Both flags are the reverse of those in the other tables, so CommitCapacity differs for this list
// in when it asks and in how the step grows.
constexpr ListTraits kWordListTraits{ObjID::WordList,
                                     512,
                                     32,
                                     1073741823,
                                     2,
                                     false,
                                     true,
                                     "WordList: Capacity exceeds maximum",
                                     "WordList.GetItem: Invalid No",
                                     "WordList.DeleteItem: Invalid No",
                                     "WordList.InsertItem:Invalid No",
                                     ""};
constexpr ListTraits kLong2ListTraits{ObjID::Long2List,
                                      128,
                                      16,
                                      268435455,
                                      8,
                                      true,
                                      false,
                                      "Long2List:Capacity exceeds maximum",
                                      "Long2List.GetItem:Invalid No",
                                      "Long2List.DeleteItem:Invalid No",
                                      "Long2List.InsertItem:Invalid No",
                                      "Long2List.ReplaceItem:Invalid No"};
constexpr ListTraits kPtrListTraits{ObjID::PtrList,
                                    256,
                                    16,
                                    536870911,
                                    4,
                                    true,
                                    false,
                                    "PtrList:Capacity exceeds maximum",
                                    "PtrList.GetItem:Invalid No",
                                    "PtrList.DeleteItem:Invalid No",
                                    "PtrList.InsertItem:Invalid No",
                                    "PtrList.SetItem:Invalid No"};

}  // namespace

const ListTraits kLong4ListTraits{ObjID::Long4List,
                                  32,
                                  16,
                                  44739242,
                                  28,
                                  true,
                                  false,
                                  "Long4List:Capacity exceeds maximum",
                                  "Long4List.GetItem:Invalid No",
                                  "Long4List.DeleteItem:Invalid No",
                                  "Long4List.InsertItem:Invalid No",
                                  "Long4List.ReplaceItem:Invalid No"};

ListBase::ListBase(const ListTraits& traits) : traits_(traits), delta_(traits.initialDelta) {
  ObjectID = traits.objectId;
}

// Takes 64 bits so that capacity plus step cannot wrap before it is compared with the maximum.
// Negative requests count as 0.
int32_t ListBase::CheckNewCapacity(int64_t n) const {
  if (n < 0) n = 0;
  if (n > traits_.maxCapacity) CriticalError(traits_.capacityError);
  return static_cast<int32_t>(n);
}

void ListBase::CommitCapacity(int32_t n) {
  if (n == capacity_ && !traits_.askOnEveryResize) return;
  // Asked before capacity_ changes, so a question that breaks off the operation leaves the old
  // capacity in place.
  CheckGrowMem(static_cast<int64_t>(n) * traits_.elementBytes);
  const bool grew = n > capacity_;
  capacity_ = n;
  // The counter passes 4 on the fifth growth, which doubles the step and starts the count again: a
  // step of 16 serves five growths, then becomes 32. Shrinking does not count.
  if (grew && traits_.deltaDoubles && ++growCount_ > 4) {
    delta_ *= 2;
    growCount_ = 0;
  }
}

// Callers index the vector right after this check, so they count on CriticalError not returning.
// For insertion, last is one more than the count, which permits appending.
void ListBase::CheckNo(int32_t no, int32_t last, const char* message) {
  if (no < 1 || no > last) CriticalError(message);
}

// ---- ObjList ----

ObjList::ObjList() : ObjList(kObjListTraits) {}

ObjList::ObjList(const ListTraits& traits) : ListBase(traits) {}

ObjList::~ObjList() {
  // Each object leaves the list before it is freed, so code that runs during FreeObj no longer
  // finds it here.
  while (!items_.empty()) {
    oBaseObj* last = items_.back();
    items_.pop_back();
    FreeObj(last, this);
  }
}

void ObjList::Clear() {
  ResetGrowth();
  // Setting the capacity to 0 is what deletes the objects, from the last to the first.
  SetCapacity(0);
}

// Removes the child without freeing it. IndexOf gives 0 for a null or foreign pointer, and then
// nothing changes.
void ObjList::DetachChild(oBaseObj* child) {
  const int32_t no = IndexOf(child);
  if (no > 0) {
    items_.erase(items_.begin() + (no - 1));
    child->Parent = nullptr;
  }
}

// A capacity below the count deletes the surplus objects at the end, so this is more than a memory
// hint.
void ObjList::SetCapacity(int32_t n) {
  n = CheckNewCapacity(n);
  while (Count() > n) DeleteObj(Count());
  CommitCapacity(n);
  // The vector is asked to give back its memory only when the list is emptied completely.
  if (n == 0) items_.shrink_to_fit();
}

int32_t ObjList::IndexOf(const oBaseObj* obj) const {
  // SetObj can leave null slots, but a search for null still reports "not found".
  if (!obj) return 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == obj) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

// Must run before an insertion: a full list grows by the current step, and the sum is checked
// against the maximum first.
void ObjList::MakeRoom() {
  if (Count() == Capacity())
    SetCapacity(CheckNewCapacity(static_cast<int64_t>(Capacity()) + Delta()));
}

void ObjList::DeleteObj(int32_t no) {
  CheckNo(no, Count(), traits_.deleteError);
  // The pointer is saved because its slot is gone by the time the object is freed.
  oBaseObj* obj = items_[no - 1];
  if (no == Count())
    items_.pop_back();  // how lists are emptied: from the end
  else
    items_.erase(items_.begin() + (no - 1));
  FreeObj(obj, this);
}

// Overwrites Parent without telling an earlier list, so an object held elsewhere must be taken out
// there first, or both lists would free it.
void ObjList::AddObj(oBaseObj* obj) {
  if (!obj) {
    Warning("ObjList.AddObj:invalid pointer");
    return;
  }
  MakeRoom();
  items_.push_back(obj);
  obj->Parent = this;
}

void ObjList::InsertObj(oBaseObj* obj, int32_t no) {
  // The number Count() + 1 appends. It is checked before the null test, so a bad number is an
  // error even with a null object.
  CheckNo(no, Count() + 1, traits_.insertError);
  if (!obj) {
    Warning("ObjList.InsertObj:invalid pointer");
    return;
  }
  MakeRoom();
  items_.insert(items_.begin() + (no - 1), obj);
  // Set last, so an insertion that breaks off in MakeRoom leaves the object's parent as it was.
  obj->Parent = this;
}

// Passes the object to the caller, who must free it or put it in another list.
oBaseObj* ObjList::TakeObj(int32_t no) {
  CheckNo(no, Count(), "ObjList.TakeObj:Invalid No");
  oBaseObj* obj = items_[no - 1];
  items_.erase(items_.begin() + (no - 1));
  obj->Parent = nullptr;
  return obj;
}

// Unlike AddObj this accepts null, which empties the slot and keeps the count.
void ObjList::SetObj(int32_t no, oBaseObj* obj) {
  CheckNo(no, Count(), traits_.setError);
  oBaseObj* old = items_[no - 1];
  items_[no - 1] = obj;
  if (obj) obj->Parent = this;
  // Storing the same object again must not free it, since the slot still points to it.
  if (old != obj) FreeObj(old, this);
}

void ObjList::SwapObjs(int32_t no1, int32_t no2) {
  CheckNo(no1, Count(), "ObjList.SwapObjs:Invalid No");
  CheckNo(no2, Count(), "ObjList.SwapObjs:Invalid No");
  // Only the pointers trade places; both objects keep this list as their parent.
  std::swap(items_[no1 - 1], items_[no2 - 1]);
}

// ---- value lists ----

LongList::LongList() : ValueList(kLongListTraits) {}

WordList::WordList() : ValueList(kWordListTraits) {}

// The other list must not be this one, because Clear comes before the copy.
void WordList::Assign(const WordList& other) {
  Clear();
  // The final size is set before the loop, so it is checked once against the limits before any
  // value is added.
  SetCapacity(other.Count());
  for (uint16_t value : other.Items()) AddItem(value);
}

Long2List::Long2List() : ValueList(kLong2ListTraits) {}

PtrList::PtrList() : ValueList(kPtrListTraits) {}

// Takes from the end, like a stack, and leaves the capacity alone. A stored null pointer looks the
// same as an empty list to the caller.
void* PtrList::Pop() {
  if (items_.empty()) return nullptr;
  void* last = items_.back();
  items_.pop_back();
  return last;
}

}  // namespace trevanne
