// The model's sequences: one list that owns model objects (ObjList) and five that hold plain
// values. Positions are 1-based; each list has a growth step that adapts and a hard maximum
// capacity whose size decides when the user is asked about memory. Capacity is bookkeeping
// that drives those rules; the memory itself is taken as elements arrive.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/BaseObj.h"

namespace trevanne {

struct ListTraits {
  uint8_t objectId;
  int32_t initialDelta;
  int32_t minDelta;
  int32_t maxCapacity;
  int32_t elementBytes;  // as the file-format era sized them; decides the memory question
  bool deltaDoubles;     // every fifth growth
  bool askOnEveryResize;
  const char* capacityError;
  const char* getError;
  const char* deleteError;
  const char* insertError;
  const char* setError;
};

class ListBase : public oBaseObj {
 public:
  int32_t Capacity() const { return capacity_; }
  int32_t Delta() const { return delta_; }
  int32_t GrowCount() const { return growCount_; }
  void SetDelta(int32_t n) { delta_ = n > traits_.minDelta ? n : traits_.minDelta; }

 protected:
  explicit ListBase(const ListTraits& traits);
  // Range and memory checks of SetCapacity; returns n clamped below at 0.
  int32_t CheckNewCapacity(int64_t n) const;
  void CommitCapacity(int32_t n);
  void ResetGrowth() { growCount_ = 0; }
  // Raises message unless 1 <= no <= last.
  static void CheckNo(int32_t no, int32_t last, const char* message);

  const ListTraits& traits_;

 private:
  int32_t capacity_ = 0;
  int32_t delta_;
  int32_t growCount_ = 0;
};

class ObjList : public ListBase {
 public:
  ObjList();
  ~ObjList() override;

  void Clear() override;
  void DetachChild(oBaseObj* child) override;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const std::vector<oBaseObj*>& Items() const { return items_; }
  void SetCapacity(int32_t n);
  // Memory for n items at once; the capacity and growth rules are untouched.
  void ReserveItems(int32_t n) { items_.reserve(static_cast<size_t>(std::max(n, 0))); }

  oBaseObj* GetObj(int32_t no) const {
    if (no < 1 || no > Count()) CheckNo(no, Count(), traits_.getError);
    return items_[static_cast<size_t>(no - 1)];
  }
  template <class T>
  T* GetAs(int32_t no) const {
    return static_cast<T*>(GetObj(no));
  }
  int32_t IndexOf(const oBaseObj* obj) const;

  virtual void DeleteObj(int32_t no);
  virtual void AddObj(oBaseObj* obj);
  virtual void InsertObj(oBaseObj* obj, int32_t no);
  virtual oBaseObj* TakeObj(int32_t no);
  virtual void SetObj(int32_t no, oBaseObj* obj);
  void SwapObjs(int32_t no1, int32_t no2);

 protected:
  explicit ObjList(const ListTraits& traits);

 private:
  void MakeRoom();
  std::vector<oBaseObj*> items_;
};

template <class T>
class ValueList : public ListBase {
 public:
  void Clear() override {
    ResetGrowth();
    SetCapacity(0);
  }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const std::vector<T>& Items() const { return items_; }

  void SetCapacity(int32_t n) {
    n = CheckNewCapacity(n);
    if (n < Count()) items_.resize(n);
    CommitCapacity(n);
    if (n == 0) items_.shrink_to_fit();
  }

  T GetItem(int32_t no) const {
    CheckNo(no, Count(), traits_.getError);
    return items_[no - 1];
  }
  virtual void DeleteItem(int32_t no) {
    CheckNo(no, Count(), traits_.deleteError);
    items_.erase(items_.begin() + (no - 1));
  }
  virtual int32_t AddItem(const T& value) {
    MakeRoom();
    items_.push_back(value);
    return Count();
  }
  virtual void InsertItem(const T& value, int32_t no) {
    CheckNo(no, Count() + 1, traits_.insertError);
    MakeRoom();
    items_.insert(items_.begin() + (no - 1), value);
  }

 protected:
  explicit ValueList(const ListTraits& traits) : ListBase(traits) {}
  void StoreItem(int32_t no, const T& value) {
    CheckNo(no, Count(), traits_.setError);
    items_[no - 1] = value;
  }
  std::vector<T> items_;

 private:
  void MakeRoom() {
    if (Count() == Capacity())
      SetCapacity(
          static_cast<int32_t>(CheckNewCapacity(static_cast<int64_t>(Capacity()) + Delta())));
  }
};

class LongList : public ValueList<int32_t> {
 public:
  LongList();
  virtual void SetItem(int32_t no, int32_t value) { StoreItem(no, value); }
};

class WordList : public ValueList<uint16_t> {
 public:
  WordList();
  void Assign(const WordList& other);
};

struct Long2 {
  int32_t a = 0;
  int32_t b = 0;
  bool operator==(const Long2&) const = default;
};

struct Long4 {
  int32_t v[7] = {};
  bool operator==(const Long4&) const = default;
};

class Long2List : public ValueList<Long2> {
 public:
  Long2List();
  virtual void ReplaceItem(int32_t no, const Long2& value) { StoreItem(no, value); }
};

// Records of seven 32-bit fields; users with their own record layout instantiate Long4ListOf.
template <class Record>
class Long4ListOf : public ValueList<Record> {
 public:
  Long4ListOf();
  virtual void ReplaceItem(int32_t no, const Record& value) { this->StoreItem(no, value); }
};
extern const ListTraits kLong4ListTraits;
template <class Record>
Long4ListOf<Record>::Long4ListOf() : ValueList<Record>(kLong4ListTraits) {
  this->ObjectID = ObjID::Long4List;
}
using Long4List = Long4ListOf<Long4>;

// References that the list does not own; also serves as a stack.
class PtrList : public ValueList<void*> {
 public:
  PtrList();
  virtual void SetItem(int32_t no, void* value) { StoreItem(no, value); }
  void* Pop();
  void* Last() const { return items_.empty() ? nullptr : items_.back(); }
};

}  // namespace trevanne
