// The Flash 5/6 decompiler's expression and statement node, and the small queries that the
// decoder and the printer ask of nodes.
//
// All nodes of one decompilation live in one pool (ExpPool) and are freed together when the
// pool goes, so no node is ever freed while another may still refer to it, and freeing is never
// a walk over a tree. The pool also holds the nodes' child arrays, so that a node owns no memory
// of its own and a decompilation costs a few large allocations instead of one or two per node. A
// copy shares the children of its original: children are never modified once their parent is
// complete (only containers such as blocks and the simulated stack change, and those are never
// shared), so a shared child reads exactly as a deep copy would. That keeps "dup" repeated along a
// long chain linear instead of quadratic or exponential. The pool keeps a budget of nodes and of
// work per script; a script past it is not structured at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "actions/Act.h"

namespace trevanne {

class Act;
class PushData;
class tActScript;

// Raised when a script's decoding runs past one of its limits. It is not a std::exception, so
// that it passes the per-action error handling of the decoder and ends the whole decoding.
struct DecodeLimit {
  const char* message;
};

class ExpPool;

class Exp {
 public:
  explicit Exp(ExpPool* pool) : pool_(pool) {}
  Exp(const Exp&) = delete;
  Exp& operator=(const Exp&) = delete;

  // The fields are ordered so that a node fills one cache line.
  const Act* Action = nullptr;  // none for a block, a container and a dummy
  // The node this one was duplicated from (PushDuplicate, or a register keeping the value it
  // stored): the two are one value computed once.
  const Exp* Twin = nullptr;
  int32_t Kind = -1;
  int32_t Extra = -1;
  int16_t Mark = -1;   // 910: a copy placed where it was computed; 920: such a value never used
  bool Dummy = false;  // stands in for a missing value

 private:
  uint32_t stamp_ = 0;  // the last walk that visited the node

 public:
  int32_t Count() const { return count_; }
  // Child n (1-based); none outside 1..Count.
  Exp* Sub(int32_t n) const { return n >= 1 && n <= count_ ? subs_[n - 1] : nullptr; }
  std::span<Exp* const> Subs() const { return {subs_, static_cast<size_t>(count_)}; }
  ExpPool& Pool() const { return *pool_; }

  // Appends node; none appends a dummy after the warning "Exp.Push:creating dummy expression".
  void Push(Exp* node);
  // Removes and returns the last child; a dummy (with the warning of Push) when there is none.
  Exp* Pop();
  Exp* Last() const { return count_ > 0 ? subs_[count_ - 1] : nullptr; }
  // Child n becomes node; missing positions are dummies (n >= 256 past the end asks first).
  void MakeSub(int32_t n, Exp* node);
  // Child n, padding with dummies as MakeSub does.
  Exp* TakeSub(int32_t n);
  // Removes child n and returns it (none outside 1..Count).
  Exp* Remove(int32_t n);
  void Clear() { count_ = 0; }
  // A copy with the same fields and the same children (which are shared, see above).
  Exp* Copy() const;

 private:
  friend class ExpPool;
  // Adds dummies up to n children after the question for positions from 256 on.
  void PadTo(int32_t n, const char* question);
  void Append(Exp* node) {
    if (count_ == capacity_) Grow();
    subs_[count_++] = node;
  }
  void Grow();

  ExpPool* pool_;
  Exp** subs_ = nullptr;  // in the pool's memory
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};

class ExpPool {
 public:
  // nodeLimit: nodes that may be created; workLimit: units of work (node visits of copies,
  // comparisons and searches) that may be done. 0 means no limit.
  ExpPool(int64_t nodeLimit, int64_t workLimit);
  ~ExpPool();
  ExpPool(const ExpPool&) = delete;
  ExpPool& operator=(const ExpPool&) = delete;

  Exp* New(const Act* action = nullptr);
  Exp* NewDummy();
  // Counts units of work; raises DecodeLimit past the limit.
  void Charge(int64_t units) {
    work_ += units;
    if (workLimit_ > 0 && work_ > workLimit_) WorkLimitReached();
  }
  // A fresh mark for a walk that visits each node once.
  uint32_t NewWalk() { return ++walk_; }
  // Whether the walk reaches node for the first time (marking it).
  static bool Visit(Exp* node, uint32_t walk) {
    if (node->stamp_ == walk) return false;
    node->stamp_ = walk;
    return true;
  }

  // The names that nodes refer to by index (the locals kept in registers).
  int32_t AddName(std::string name);
  const std::string& NameAt(int32_t index) const;

  // A fresh allowance of work, the limit unchanged (printing after decoding).
  void ResetWork() { work_ = 0; }
  int64_t NodesCreated() const { return nodesCreated_; }
  int64_t WorkDone() const { return work_; }

 private:
  friend class Exp;
  // Child arrays hold a power of two of slots; a node that outgrows its array hands it back
  // for the next node of that size.
  static constexpr int kSlotClasses = 32;
  Exp** TakeSlots(int32_t capacity);
  void GiveSlots(Exp** slots, int32_t capacity);
  void* Carve(size_t bytes);
  [[noreturn]] static void WorkLimitReached();

  struct Block {
    std::unique_ptr<std::byte[]> data;
    size_t size;
  };
  std::vector<Block> blocks_;
  std::byte* next_ = nullptr;
  size_t left_ = 0;
  size_t nextBlockBytes_ = 4096;
  Exp** freeSlots_[kSlotClasses] = {};
  int64_t nodesCreated_ = 0;
  std::vector<std::string> names_;
  int64_t nodeLimit_;
  int64_t workLimit_;
  int64_t work_ = 0;
  uint32_t walk_ = 0;
};

// The messages of the limits.
inline constexpr const char* kTooManyNodes = "DecodeActSrc:too many nodes, p-code listing shown";
inline constexpr const char* kTooMuchWork = "DecodeActSrc:too much work, p-code listing shown";
inline constexpr const char* kNestedTooDeep =
    "DecodeActSrc:blocks nested too deep, p-code listing shown";
inline constexpr const char* kActionsLeftOut =
    "DecodeActSrc:actions left out, p-code listing shown";
inline constexpr const char* kTextTooLarge = "EKExpStr5:text too large, p-code listing shown";

// Same action reference, Kind and Extra, and children Equal in order (Mark is ignored).
bool Equal(const Exp* a, const Exp* b);
// Same plain text for push values; otherwise same action code, Kind and Extra; children SameAs.
bool SameAs(const Exp* a, const Exp* b);
// Whether the two nodes are copies of one value computed once.
bool AreTwins(const Exp* a, const Exp* b);

// ---- queries ----

// The Push value a node refers to (Action a Push, Kind the 1-based value index); none else.
inline const PushData* PushValueOf(const Exp* node) {
  // Kind first: it is in the node, the code is in the action.
  if (!node || node->Kind < 1 || !node->Action || node->Action->ActionID != AC::Push)
    return nullptr;
  const auto* push = As<PushAct>(node->Action);
  if (!push || node->Kind < 1 || node->Kind > push->Values.Count()) return nullptr;
  return push->Value(node->Kind);
}
inline bool IsPushValue(const Exp* node) {
  return PushValueOf(node) != nullptr;
}
inline bool IsActionNode(const Exp* node, uint16_t code) {
  return node && node->Action && node->Action->ActionID == code;
}
// The number of a push value, and whether the node is one; -1 and false for other nodes.
double GetExpValD(const Exp* node, bool* isPushValue = nullptr);
// GetExpValD rounded to the nearest integer (ties to even), within the 32-bit range.
int32_t RoundedValue(const Exp* node);
// The plain text of a push value; "?" for other nodes.
std::string GetExpStr(const Exp* node);
// The type byte of value i of a Push action; -1 for other actions.
int PushTypeOf(const Act* act, int32_t i);
int ExpPushType(const Exp* node);
bool IsStringValue(const Exp* node);   // a string or constant
bool IsNumericValue(const Exp* node);  // a float, double or integer
bool IsUndefinedValue(const Exp* node);
// The register a push value reads; -1 for other nodes.
int32_t RegisterRead(const Exp* node);
// Whether the node is printed inside parentheses as an operand.
bool NeedPar(const Exp* node);
// Whether a node that NeedPar leaves bare still needs parentheses before "." or "[" (a number
// literal, typeof, delete) or after a unary minus (a negative number).
bool NeedParAsObject(const Exp* node);
// Whether the node's value is a number whatever its operands (for the Flash 4 add).
bool YieldsNumber(const Exp* node);
// The value count of act when it is a Push whose first value is register r; -1 otherwise.
int32_t ISRestoreRegNo(const Act* act, int r);
// Equals or Equals2 of the null literal and an Enumerate (EnumerateValue) node.
bool ISEnumerateEqualsNull(const Exp* node);
bool ISEnumerateValEqualsNull(const Exp* node);
// The last child of a statement list that is not a copy of a value computed in place; none
// when there is no such child.
Exp* LastStatement(const Exp* list);
// The smallest script index of any action in the node's tree; -1 when none.
int32_t MinIndex(const Exp* node);

// The tree as indented lines of action, Kind, Mark and Extra, for debugging; at most maxNodes
// nodes.
std::string ExpTreeText(const Exp* root, int32_t maxNodes = 10000);

// Whether text is an optional sign, digits with an optional fraction (at least one digit) and
// an optional exponent, and nothing else; its value then.
bool ParsesAsDecimal(const std::string& text, double* value = nullptr);

}  // namespace trevanne
