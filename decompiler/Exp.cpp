/*
 * Implements the child lists of the nodes, the pool that supplies their memory, and the questions
 * asked of nodes. A list that outgrows its slot array gets a larger one from the pool; the array
 * comes from a free list or from Carve, and Carve can reuse blocks that an earlier pool on the
 * same thread left behind. While a tree is built, missing children become dummies, whereas the
 * queries accept a null node. Tree walks keep an explicit stack instead of recursing, so deep
 * nesting cannot exhaust the call stack. Copies, comparisons and the MinIndex walk charge the
 * pool, which throws DecodeLimit past its budget.
 */
#include "decompiler/Exp.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <type_traits>
#include <utility>

#include "actions/Act.h"
#include "actions/ActScript.h"
#include "actions/ActionCodes.h"
#include "actions/PcodeText.h"
#include "actions/PushData.h"
#include "core/ErrorManager.h"
#include "decompiler/Decoder.h"

namespace trevanne {
namespace {

constexpr const char* kDummyWarning = "Exp.Push:creating dummy expression";

}  // namespace

// ---- Exp ----

static_assert(std::is_trivially_destructible_v<Exp>, "the pool frees nodes without a walk");

void Exp::Push(Exp* node) {
  if (!node) {
    Warning(kDummyWarning);
    node = pool_->NewDummy();
  }
  Append(node);
}

// On an empty list this first pushes a dummy and then takes it off again, so the caller gets a
// node, not null, and count_ never drops below zero.
Exp* Exp::Pop() {
  if (count_ == 0) Push(nullptr);
  return subs_[--count_];
}

void Exp::Grow() {
  // Doubling stops here, so neither the new capacity nor the class that TakeSlots computes from it
  // can overflow 32 bits.
  if (capacity_ >= (1 << 29)) throw std::bad_alloc();
  // An empty node starts with 2 slots and then doubles to 4, 8 and so on. A copy begins with
  // exactly its child count, so a copy of 3 children grows to 6.
  const int32_t capacity = capacity_ > 0 ? 2 * capacity_ : 2;
  Exp** slots = pool_->TakeSlots(capacity);
  if (count_ > 0) std::memcpy(slots, subs_, static_cast<size_t>(count_) * sizeof(Exp*));
  // The old array goes back only after its pointers have been copied out, because GiveSlots
  // overwrites its first slot with the free-list link.
  if (subs_) pool_->GiveSlots(subs_, capacity_);
  subs_ = slots;
  capacity_ = capacity;
}

void Exp::PadTo(int32_t n, const char* question) {
  if (n <= Count()) return;
  if (n >= 256) AskContinue(question);
  // The whole gap is charged before the loop, so a huge n meets the work limit before the first
  // dummy is made. Each dummy also counts against the node limit.
  pool_->Charge(n - Count());
  while (Count() < n) Append(pool_->NewDummy());
}

void Exp::MakeSub(int32_t n, Exp* node) {
  if (n < 1) return;
  PadTo(n, "Exp.MakeSub:invalid no, >255");
  // PadTo has made sure that slot n exists, so this replaces either an earlier child or a fresh
  // dummy. A null node becomes a dummy here without the warning that Push gives.
  subs_[n - 1] = node ? node : pool_->NewDummy();
}

// The child stays in the list; Remove is the call that takes one out. For n below 1 the dummy
// returned is not attached to this node.
Exp* Exp::TakeSub(int32_t n) {
  if (n < 1) return pool_->NewDummy();
  PadTo(n, "Exp.TakeSub:invalid no, >255");
  return subs_[n - 1];
}

Exp* Exp::Remove(int32_t n) {
  if (n < 1 || n > Count()) return nullptr;
  Exp* node = subs_[n - 1];
  // Closes the gap and keeps the order: Remove(2) on five children moves three pointers down by
  // one. The ranges overlap, hence memmove and not memcpy.
  std::memmove(subs_ + (n - 1), subs_ + n, static_cast<size_t>(count_ - n) * sizeof(Exp*));
  --count_;
  return node;
}

Exp* Exp::Copy() const {
  // Copying costs one unit plus one for each child pointer, so repeated copies of a long stack use
  // up the work budget.
  pool_->Charge(1 + Count());
  Exp* copy = pool_->New(Action);
  // Twin and the walk stamp are not carried over. A caller that wants the copy known as a
  // duplicate has to set Twin itself.
  copy->Kind = Kind;
  copy->Mark = Mark;
  copy->Extra = Extra;
  copy->Dummy = Dummy;
  if (count_ > 0) {
    // Exactly as many slots as children: a copy of a long list (the stack) is rarely extended.
    copy->subs_ = static_cast<Exp**>(pool_->Carve(static_cast<size_t>(count_) * sizeof(Exp*)));
    copy->capacity_ = count_;
    std::memcpy(copy->subs_, subs_, static_cast<size_t>(count_) * sizeof(Exp*));
    copy->count_ = count_;
  }
  return copy;
}

// ---- ExpPool ----

namespace {

constexpr size_t kLargestBlockBytes = 1 << 20;
// Blocks of the usual sizes that a finished decompilation leaves for the next one (most movies
// hold many scripts), up to this many bytes per thread.
constexpr size_t kKeptBlockBytes = 4 << 20;

struct KeptBlocks {
  std::vector<std::pair<std::unique_ptr<std::byte[]>, size_t>> blocks;
  size_t bytes = 0;
};

// Each thread has its own store, so pools on different threads share no blocks and need no lock.
KeptBlocks& Kept() {
  thread_local KeptBlocks kept;
  return kept;
}

// Only an exact size match is reused. Whether reused or new, the bytes are not initialised, so
// whoever carves from the block must write before reading.
std::unique_ptr<std::byte[]> TakeKeptBlock(size_t size) {
  KeptBlocks& kept = Kept();
  for (auto it = kept.blocks.begin(); it != kept.blocks.end(); ++it) {
    if (it->second != size) continue;
    std::unique_ptr<std::byte[]> block = std::move(it->first);
    kept.blocks.erase(it);
    kept.bytes -= size;
    return block;
  }
  return std::make_unique_for_overwrite<std::byte[]>(size);
}

}  // namespace

ExpPool::ExpPool(int64_t nodeLimit, int64_t workLimit)
    : nodeLimit_(nodeLimit), workLimit_(workLimit) {}

ExpPool::~ExpPool() {
  KeptBlocks& kept = Kept();
  for (Block& block : blocks_) {
    // Only powers of two up to 1 MiB are kept, since those are the sizes Carve asks for as it
    // doubles from 4096. The rest is freed together with blocks_.
    const bool usualSize = std::has_single_bit(block.size) && block.size <= kLargestBlockBytes;
    // A block that would lift the total above the cap is passed over, but the loop goes on, as a
    // smaller block after it may still fit.
    if (!usualSize || kept.bytes + block.size > kKeptBlockBytes) continue;
    kept.bytes += block.size;
    kept.blocks.emplace_back(std::move(block.data), block.size);
  }
}

void* ExpPool::Carve(size_t bytes) {
  // Rounds up to a multiple of the alignment of Exp, so that the next piece carved is aligned too.
  // With an alignment of 8, a request for 20 bytes takes 24.
  bytes = (bytes + alignof(Exp) - 1) & ~(alignof(Exp) - 1);
  if (bytes > kLargestBlockBytes / 8) {
    // A long child array gets a block of its own; the current block goes on serving nodes.
    blocks_.push_back({std::make_unique_for_overwrite<std::byte[]>(bytes), bytes});
    return blocks_.back().data.get();
  }
  if (bytes > left_) {
    // A request larger than the planned block sets the block's size: 10000 bytes asked of a new
    // pool give a block of 10000, while the next planned size still moves from 4096 to 8192. What
    // was left of the previous block stays unused until the pool goes.
    const size_t size = std::max(nextBlockBytes_, bytes);
    blocks_.push_back({TakeKeptBlock(size), size});
    next_ = blocks_.back().data.get();
    left_ = size;
    nextBlockBytes_ = std::min(2 * nextBlockBytes_, kLargestBlockBytes);
  }
  void* p = next_;
  next_ += bytes;
  left_ -= bytes;
  return p;
}

// An array in class c holds 2^c slots or more: arrays are given back by the class their size
// reaches and taken from the class that is sure to hold the size asked for.
Exp** ExpPool::TakeSlots(int32_t capacity) {
  // Rounds the class up: 6 slots give bit_width(5) = 3, whose arrays hold at least 8, and 8 slots
  // also give class 3. Rounding down could hand out an array that is too short.
  const int c = std::bit_width(static_cast<uint32_t>(capacity - 1));
  if (Exp** slots = freeSlots_[c]) {
    // A free array keeps the link to the next one in its first slot.
    freeSlots_[c] = reinterpret_cast<Exp**>(slots[0]);
    return slots;
  }
  return static_cast<Exp**>(Carve(static_cast<size_t>(capacity) * sizeof(Exp*)));
}

void ExpPool::GiveSlots(Exp** slots, int32_t capacity) {
  // Rounds the class down, the counterpart of TakeSlots: an array of 6 slots goes to class 2,
  // which promises only 4. An array of 8 goes to class 3.
  const int c = std::bit_width(static_cast<uint32_t>(capacity)) - 1;
  slots[0] = reinterpret_cast<Exp*>(freeSlots_[c]);
  freeSlots_[c] = slots;
}

Exp* ExpPool::New(const Act* action) {
  // The limit is tested before memory is taken, so exactly nodeLimit_ nodes can be created.
  // Dummies and copies count as well, because they are made through here.
  if (nodeLimit_ > 0 && nodesCreated_ >= nodeLimit_) throw DecodeLimit{kTooManyNodes};
  Exp* node = new (Carve(sizeof(Exp))) Exp(this);
  ++nodesCreated_;
  node->Action = action;
  return node;
}

Exp* ExpPool::NewDummy() {
  Exp* dummy = New();
  dummy->Dummy = true;
  return dummy;
}

void ExpPool::WorkLimitReached() {
  throw DecodeLimit{kTooMuchWork};
}

// Returns a 0-based index, and an equal name gets the index it already has. The search is linear,
// so it is charged by the number of names held.
int32_t ExpPool::AddName(std::string name) {
  Charge(static_cast<int64_t>(names_.size()));
  for (size_t k = 0; k < names_.size(); ++k) {
    if (names_[k] == name) return static_cast<int32_t>(k);
  }
  names_.push_back(std::move(name));
  return static_cast<int32_t>(names_.size() - 1);
}

// The reference points into names_, so a later AddName that makes the vector grow invalidates it.
// An index out of range gives an empty string.
const std::string& ExpPool::NameAt(int32_t index) const {
  static const std::string none;
  return index >= 0 && static_cast<size_t>(index) < names_.size()
             ? names_[static_cast<size_t>(index)]
             : none;
}

// ---- comparisons ----

namespace {

// Compares two trees pair by pair without recursion; shared children compare at once.
template <class SameNode>
bool CompareTrees(const Exp* a, const Exp* b, SameNode sameNode) {
  if (a == b) return true;
  if (!a || !b) return false;
  ExpPool& pool = a->Pool();
  std::vector<std::pair<const Exp*, const Exp*>> pending{{a, b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    pool.Charge(1);
    if (x == y) continue;
    if (!x || !y || !sameNode(x, y) || x->Count() != y->Count()) return false;
    // The children go on the stack from last to first, so the first pair is compared first. Their
    // counts are known to be equal here, so neither side runs out early.
    for (int32_t n = x->Count(); n >= 1; --n) pending.emplace_back(x->Sub(n), y->Sub(n));
  }
  return true;
}

}  // namespace

bool Equal(const Exp* a, const Exp* b) {
  return CompareTrees(a, b, [](const Exp* x, const Exp* y) {
    // Actions are compared by address, so two separate actions with the same code are not equal
    // here. SameAs is the looser test that compares codes.
    return x->Action == y->Action && x->Kind == y->Kind && x->Extra == y->Extra &&
           x->Dummy == y->Dummy;
  });
}

bool SameAs(const Exp* a, const Exp* b) {
  return CompareTrees(a, b, [](const Exp* x, const Exp* y) {
    // For a push value the text alone decides, without Kind or Extra. The text "?" is what
    // GetExpStr gives for other nodes, and it leads on to the comparison by action code.
    const std::string text = GetExpStr(x);
    if (text != "?") return text == GetExpStr(y);
    const uint16_t codeX = x->Action ? x->Action->ActionID : 0xFFFF;
    const uint16_t codeY = y->Action ? y->Action->ActionID : 0xFFFF;
    return codeX == codeY && x->Kind == y->Kind && x->Extra == y->Extra;
  });
}

bool AreTwins(const Exp* a, const Exp* b) {
  if (!a || !b || a == b) return false;
  // Follows Twin one step only. If B and C were both duplicated from A, then A and B, A and C, and
  // B and C are all twins.
  return a->Twin == b || b->Twin == a || (a->Twin && a->Twin == b->Twin);
}

// ---- queries ----

double GetExpValD(const Exp* node, bool* isPushValue) {
  // The flag matters because -1 can also be a genuine value; a caller that must tell the two apart
  // has to pass isPushValue.
  if (isPushValue) *isPushValue = false;
  try {
    const PushData* value = PushValueOf(node);
    if (!value) return -1;
    if (isPushValue) *isPushValue = true;
    return value->GetValue();
  } catch (const std::exception&) {
    Warning("GetExpValD:error");
    return -1;
  }
}

int32_t RoundedValue(const Exp* node) {
  // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. A node that is no push value
  // gives -1. The range tests below must come before the cast, because converting a double that
  // does not fit in int32_t is undefined.
  const double value = std::nearbyint(GetExpValD(node));
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(value);
}

std::string GetExpStr(const Exp* node) {
  try {
    const PushData* value = PushValueOf(node);
    return value ? value->PlainText() : "?";
  } catch (const std::exception&) {
    Warning("GetExpStr:error");
    return "?";
  }
}

int PushTypeOf(const Act* act, int32_t i) {
  try {
    const auto* push = ActAs<PushAct>(act, AC::Push);
    if (!push || i < 1 || i > push->Values.Count()) return -1;
    return push->Value(i)->ValueType;
  } catch (const std::exception&) {
    Warning("PushType:error");
    return -1;
  }
}

int ExpPushType(const Exp* node) {
  try {
    const PushData* value = PushValueOf(node);
    return value ? value->ValueType : -1;
  } catch (const std::exception&) {
    Warning("ExpPushType:error");
    return -1;
  }
}

bool IsStringValue(const Exp* node) {
  const int type = ExpPushType(node);
  return type == PushType::String || type == PushType::Constant8 || type == PushType::Constant16;
}

bool IsNumericValue(const Exp* node) {
  const int type = ExpPushType(node);
  return type == PushType::Float || type == PushType::Double || type == PushType::Integer;
}

bool IsUndefinedValue(const Exp* node) {
  return ExpPushType(node) == PushType::Undefined;
}

int32_t RegisterRead(const Exp* node) {
  // The type byte before the class test, which costs more when it fails.
  const PushData* value = PushValueOf(node);
  if (!value || value->ValueType != PushType::Register) return -1;
  const auto* reg = As<PushRegister>(value);
  return reg ? reg->Register : -1;
}

namespace {

// Lists the actions whose printed form can stand as an operand without parentheses. An action not
// listed falls to the default and gets a pair, which at worst is superfluous.
bool PrintsBareAsOperand(uint16_t code) {
  switch (code) {
    case AC::StringLength:
    case AC::ToInteger:
    case AC::GetVariable:
    case AC::GetProperty:
    case AC::Random:
    case AC::MBStringLength:
    case AC::CharToAscii:
    case AC::AsciiToChar:
    case AC::GetTimer:
    case AC::MBCharToAscii:
    case AC::MBAsciiToChar:
    case AC::CallFunction:
    case AC::NewObject:
    case AC::InitArray:
    case AC::InitObject:
    case AC::TypeOf:
    case AC::TargetPath:
    case AC::ToNumber:
    case AC::ToString:
    case AC::GetMember:
    case AC::Increment:
    case AC::Decrement:
    case AC::CallMethod:
    case AC::DefineFunction:
    case AC::DefineFunction2:
    case AC::CastOp:
      return true;
    default:
      // Also If: the conditional and short-circuit operators bind more loosely than any
      // operator around them.
      return false;
  }
}

}  // namespace

bool NeedPar(const Exp* node) {
  try {
    // A node without action and one child stands for that child, however deep the chain.
    while (node && !node->Action && node->Count() == 1) node = node->Sub(1);
    if (!node || !node->Action) return true;
    // This has to come before the test by action code: Push is not in the list of
    // PrintsBareAsOperand and would get parentheses around every literal.
    if (IsPushValue(node) || node->Kind == ConstructCode::AssignedRead) return false;
    if (IsActionNode(node, AC::StoreRegister) && node->Kind == ConstructCode::RegisterAssignValue)
      return false;  // it prints its own parentheses
    return !PrintsBareAsOperand(node->Action->ActionID);
  } catch (const std::exception&) {
    Warning("NeedPar:error");
    return true;
  }
}

bool NeedParAsObject(const Exp* node) {
  while (node && !node->Action && node->Count() == 1) node = node->Sub(1);
  if (!node || !node->Action) return false;
  // After a bare number literal a dot would read as its decimal point, as in 5.toString. For
  // typeof and delete, a member access behind them would become part of their operand.
  if (IsNumericValue(node)) return true;
  return IsActionNode(node, AC::TypeOf) || IsActionNode(node, AC::Delete) ||
         IsActionNode(node, AC::Delete2);
}

bool YieldsNumber(const Exp* node) {
  // A push value is judged by its type alone, so a string of digits is not a number here. Other
  // nodes are judged by their action code, without looking at their operands.
  if (IsNumericValue(node)) return true;
  if (!node || !node->Action || IsPushValue(node)) return false;
  switch (node->Action->ActionID) {
    case AC::Add:
    case AC::Subtract:
    case AC::Multiply:
    case AC::Divide:
    case AC::Modulo:
    case AC::ToNumber:
    case AC::ToInteger:
    case AC::StringLength:
    case AC::MBStringLength:
    case AC::GetTimer:
    case AC::Random:
    case AC::CharToAscii:
    case AC::MBCharToAscii:
    case AC::BitAnd:
    case AC::BitOr:
    case AC::BitXor:
    case AC::BitLShift:
    case AC::BitRShift:
    case AC::BitURShift:
    case AC::Increment:
    case AC::Decrement:
      return true;
    default:
      return false;
  }
}

int32_t ISRestoreRegNo(const Act* act, int r) {
  try {
    const auto* push = ActAs<PushAct>(act, AC::Push);
    if (!push || push->Values.Count() < 1) return -1;
    if (push->Value(1)->ValueType != PushType::Register) return -1;
    const auto* reg = As<PushRegister>(push->Value(1));
    if (!reg || reg->Register != r) return -1;
    // A result of 1 means that the Push does nothing but read register r; a larger one means that
    // more values follow it.
    return push->Values.Count();
  } catch (const std::exception&) {
    Warning("ISRestoreRegNo:error");
    return -1;
  }
}

namespace {

bool IsEqualsOfNullAnd(const Exp* node, uint16_t enumerateCode) {
  if (!IsActionNode(node, AC::Equals) && !IsActionNode(node, AC::Equals2)) return false;
  const Exp* a = node->Sub(1);
  const Exp* b = node->Sub(2);
  const auto isNull = [](const Exp* x) { return ExpPushType(x) == PushType::Null; };
  // The null may stand on either side. A missing operand is a null pointer, which both tests
  // accept and answer with false.
  return (isNull(a) && IsActionNode(b, enumerateCode)) ||
         (isNull(b) && IsActionNode(a, enumerateCode));
}

}  // namespace

bool ISEnumerateEqualsNull(const Exp* node) {
  try {
    return IsEqualsOfNullAnd(node, AC::Enumerate);
  } catch (const std::exception&) {
    Warning("ISEnumerateEqualsNull:error");
    return false;
  }
}

bool ISEnumerateValEqualsNull(const Exp* node) {
  try {
    return IsEqualsOfNullAnd(node, AC::EnumerateValue);
  } catch (const std::exception&) {
    Warning("ISEnumerateValEqualsNull:error");
    return false;
  }
}

Exp* LastStatement(const Exp* list) {
  if (!list) return nullptr;
  for (int32_t k = list->Count(); k >= 1; --k) {
    if (list->Sub(k)->Mark != kMarkComputed) return list->Sub(k);
  }
  return nullptr;
}

namespace {

int32_t IndexOfAction(const Act* act) {
  // An index of 1 or more stored in the action is used as it is; otherwise the parent script is
  // searched.
  if (act->Index >= 1) return act->Index;
  auto* script = As<tActScript>(act->Parent);
  return script ? script->IndexOf(act) : -1;
}

}  // namespace

int32_t MinIndex(const Exp* node) {
  if (!node) return -1;
  ExpPool& pool = node->Pool();
  const uint32_t walk = pool.NewWalk();
  int32_t least = -1;
  // The const_cast is needed because Visit writes the walk's stamp into the node. With the stamp,
  // a subtree shared by several parents is searched once, not once per parent.
  std::vector<Exp*> pending{const_cast<Exp*>(node)};
  while (!pending.empty()) {
    Exp* x = pending.back();
    pending.pop_back();
    if (!x || !ExpPool::Visit(x, walk)) continue;
    pool.Charge(1);
    if (x->Action) {
      const int32_t index = IndexOfAction(x->Action);
      if (index >= 1 && (least < 0 || index < least)) least = index;
    }
    pending.insert(pending.end(), x->Subs().begin(), x->Subs().end());
  }
  return least;
}

std::string ExpTreeText(const Exp* root, int32_t maxNodes) {
  std::string text;
  std::vector<std::pair<const Exp*, int>> pending{{root, 0}};
  for (int32_t n = 0; !pending.empty() && n < maxNodes; ++n) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    text += std::string(static_cast<size_t>(depth) * 2, ' ');
    if (!node) {
      text += "none\n";
      continue;
    }
    text += node->Dummy ? "dummy" : node->Action ? ActText(node->Action) : "block";
    if (node->Action) text += " @" + std::to_string(IndexOfAction(node->Action));
    text += " kind " + std::to_string(node->Kind);
    if (node->Mark != -1) text += " mark " + std::to_string(node->Mark);
    if (node->Extra != -1) text += " extra " + std::to_string(node->Extra);
    text += "\n";
    // Pushed in reverse so that the children come out in order. Nothing is stamped, so a shared
    // subtree is printed at each place it occurs, and maxNodes bounds the output.
    for (int32_t k = node->Count(); k >= 1; --k) pending.emplace_back(node->Sub(k), depth + 1);
  }
  return text;
}

bool ParsesAsDecimal(const std::string& text, double* value) {
  size_t i = 0;
  const size_t n = text.size();
  const auto digits = [&] {
    const size_t start = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t count = digits();
  if (i < n && text[i] == '.') {
    ++i;
    count += digits();
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "-"
  // fail.
  if (count == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    // An exponent needs a digit of its own: "1e" and "1e+" are rejected.
    if (digits() == 0) return false;
  }
  if (i != n) return false;
  // The locale never decides the decimal point here. A number beyond the range of doubles
  // stays text.
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  double parsed = 0;
  // std::from_chars takes no leading plus, which is why begin skips it. On failure, as for
  // "1e999", value is left untouched.
  if (std::from_chars(begin, text.data() + n, parsed).ec != std::errc()) return false;
  if (value) *value = parsed;
  return true;
}

}  // namespace trevanne
