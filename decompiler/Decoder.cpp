#include "decompiler/Decoder.h"

#include <array>
#include <exception>
#include <utility>

#include "actions/Act.h"
#include "actions/ActScript.h"
#include "actions/ActionCodes.h"
#include "actions/PcodeText.h"
#include "actions/PushData.h"
#include "core/ErrorManager.h"
#include "core/ScopeGuard.h"

namespace trevanne {

// ---- NestList ----

NestList::NestList() {
  Records.SetDelta(32);
}

NestList::~NestList() {
  FreeAll();
}

void NestList::FreeAll() {
  for (const NestRecord& record : Records.Items()) delete record.Jumps;
  Records.Clear();
}

// Any Jumps pointer passed in is replaced. The new list belongs to the record only once AddItem
// has succeeded, so a throw before that must free it here.
void NestList::Begin(NestRecord record) {
  record.Jumps = new std::vector<Exp*>;
  try {
    Records.AddItem(record);
  } catch (...) {
    delete record.Jumps;
    throw;
  }
}

void NestList::EndNest() {
  if (Count() == 0) {
    Warning("EndNest:NestList.Count=0");
    return;
  }
  delete Innermost().Jumps;
  Records.DeleteItem(Count());
}

void NestList::CloseAbove(int32_t no) {
  while (Count() > no && Count() > 0) {
    const NestRecord top = Innermost();
    // A continue inside a switch belongs to the loop around it; jumps out of a loop cannot be
    // a break or continue of another.
    if (Count() >= 2 && top.NestCode == NestCode::Switch) {
      // Get returns the record by value, yet Jumps points at the list shared with the stored
      // record, so what is appended here stays after the copy is gone.
      std::vector<Exp*>& below = *Get(Count() - 1).Jumps;
      for (Exp* jump : *top.Jumps) {
        if (jump->Kind == -1) below.push_back(jump);
      }
    }
    EndNest();
  }
}

void NestList::CopyFrom(const NestList& other) {
  FreeAll();
  for (NestRecord record : other.Records.Items()) {
    // Until this line the copied record still points at other's list; sharing it would free the
    // list twice.
    record.Jumps = new std::vector<Exp*>(*record.Jumps);
    try {
      Records.AddItem(record);
    } catch (...) {
      delete record.Jumps;
      throw;
    }
  }
}

// ---- DecodeContext ----

DecodeContext::DecodeContext(tActScript& script, ExpPool& pool)
    : Script(script),
      Pool(pool),
      ActionCount(script.Count()),
      OldVersion(script.GetSwfVersion() <= 4),
      Stack(pool.New()),
      Registers(pool.New()),
      Nest(nullptr),
      Targets(nullptr),
      Folded(static_cast<size_t>(ActionCount) + 1, 0) {
  // Registers 0 to 3 are children 1 to 4. The dummies let a script read a register it has not
  // stored to. Folded has one extra entry because actions count from 1.
  for (int r = 0; r < 4; ++r) Registers->Push(pool.NewDummy());
}

void DecodeContext::AddComputedCopy(Exp* statements, const Exp* node) {
  // When the statement list is the stack itself, as StoreRegister arranges, a copy would become a
  // false operand for the actions that follow.
  if (Deep || statements == Stack) return;
  Exp* copy = node->Copy();
  copy->Mark = kMarkComputed;
  statements->Push(copy);
}

namespace {

// How the generic handlers treat a code: the operands they pop and whether the node is a value
// (pushed, with a computed copy among the statements) or a statement.
struct Generic {
  int8_t operands = -1;  // -1: not a generic action
  bool value = false;
};

struct GenericEntry {
  uint16_t code;
  Generic handling;
};

constexpr GenericEntry kGenericActions[] = {
    {AC::NextFrame, {0, false}},
    {AC::PrevFrame, {0, false}},
    {AC::Play, {0, false}},
    {AC::Stop, {0, false}},
    {AC::ToggleQuality, {0, false}},
    {AC::StopSounds, {0, false}},
    {AC::EndDrag, {0, false}},
    {AC::GetURL, {0, false}},
    {AC::GetTimer, {0, true}},
    {AC::Not, {1, true}},
    {AC::StringLength, {1, true}},
    {AC::ToInteger, {1, true}},
    {AC::GetVariable, {1, true}},
    {AC::Random, {1, true}},
    {AC::MBStringLength, {1, true}},
    {AC::CharToAscii, {1, true}},
    {AC::AsciiToChar, {1, true}},
    {AC::MBCharToAscii, {1, true}},
    {AC::MBAsciiToChar, {1, true}},
    {AC::Delete2, {1, true}},
    {AC::TypeOf, {1, true}},
    {AC::TargetPath, {1, true}},
    {AC::Enumerate, {1, true}},
    {AC::ToNumber, {1, true}},
    {AC::ToString, {1, true}},
    {AC::Increment, {1, true}},
    {AC::Decrement, {1, true}},
    {AC::EnumerateValue, {1, true}},
    {AC::Add, {2, true}},
    {AC::Subtract, {2, true}},
    {AC::Multiply, {2, true}},
    {AC::Divide, {2, true}},
    {AC::Equals, {2, true}},
    {AC::Less, {2, true}},
    {AC::And, {2, true}},
    {AC::Or, {2, true}},
    {AC::StringEquals, {2, true}},
    {AC::StringAdd, {2, true}},
    {AC::GetProperty, {2, true}},
    {AC::StringLess, {2, true}},
    {AC::Delete, {2, true}},
    {AC::Modulo, {2, true}},
    {AC::Add2, {2, true}},
    {AC::Less2, {2, true}},
    {AC::Equals2, {2, true}},
    {AC::GetMember, {2, true}},
    {AC::InstanceOf, {2, true}},
    {AC::BitAnd, {2, true}},
    {AC::BitOr, {2, true}},
    {AC::BitXor, {2, true}},
    {AC::BitLShift, {2, true}},
    {AC::BitRShift, {2, true}},
    {AC::BitURShift, {2, true}},
    {AC::StrictEquals, {2, true}},
    {AC::Greater, {2, true}},
    {AC::StringGreater, {2, true}},
    {AC::StringExtract, {3, true}},
    {AC::MBStringExtract, {3, true}},
    {AC::CastOp, {2, true}},
    {AC::Pop, {1, false}},
    {AC::Throw, {1, false}},
    {AC::Extends, {2, false}},
    {AC::RemoveSprite, {1, false}},
    {AC::Trace, {1, false}},
    {AC::Return, {1, false}},
    {AC::DefineLocal2, {1, false}},
    {AC::Call, {1, false}},
    {AC::GotoFrame2, {1, false}},
    {AC::GetURL2, {2, false}},
    {AC::SetProperty, {3, false}},
    {AC::CloneSprite, {3, false}},
};

const Generic& GenericHandling(uint16_t code) {
  static const auto table = [] {
    std::array<Generic, 256> byCode;
    byCode.fill(Generic{-1, false});
    for (const GenericEntry& entry : kGenericActions) byCode[entry.code] = entry.handling;
    return byCode;
  }();
  static const Generic none;
  return code < table.size() ? table[code] : none;
}

class ActionDecoder {
 public:
  ActionDecoder(DecodeContext& ctx, int32_t i, int32_t to, Exp* statements)
      : ctx_(ctx), stack_(ctx.Stack), i_(i), to_(to), statements_(statements), act_(ctx.At(i)) {}

  // The index of the last action consumed.
  int32_t Run();

 private:
  Exp* NewNode() { return ctx_.New(act_); }
  // A node of the action with n operands popped into it, the old top first.
  Exp* WithOperands(int n) {
    // For a - b the stack holds a, then b on top, so b becomes child 1 and a child 2; the printer
    // relies on this order.
    Exp* node = NewNode();
    for (int k = 0; k < n; ++k) node->Push(stack_->Pop());
    return node;
  }
  void AsStatement(Exp* node) { statements_->Push(node); }
  void AsValue(Exp* node) {
    stack_->Push(node);
    ctx_.AddComputedCopy(statements_, node);
  }

  void PushValues(const PushAct& push, int32_t first);
  // A node of the action assigning value to the local in register r.
  Exp* RegisterAssignment(int r, Exp* value, int32_t kind);
  int32_t StoreRegister();
  int32_t StoreRegisterStatement(int r);
  bool Assigned(Exp* node, const Exp* value, int32_t valueKind);
  Exp* TargetRead(const Exp* node);
  int KeptValuesReadTarget(const Exp* node, const Exp* value);
  bool AssignedToLocal(Exp* node, int r, int32_t valueKind);
  void DefineLocal();
  void SetVariable();
  void SetMember();
  void Store(int32_t operands, uint16_t read, int32_t postIncrementKind);
  void StartDrag();
  // A count popped from the stack (or given), never below 0 and never far beyond the stack.
  int32_t Count(int32_t count, int32_t perItem);
  void Call(bool mayTakeCountFromName);
  void CallMethod();
  void InitList(int32_t perItem);
  void Implements();
  int32_t Goto();
  void SetTarget();
  void SetTarget2();
  bool ResumesOuterTarget(const Exp* target) const;

  DecodeContext& ctx_;
  Exp* stack_;
  int32_t i_;
  int32_t to_;
  Exp* statements_;
  Act* act_;
};

int32_t ActionDecoder::Run() {
  const uint16_t code = act_->ActionID;
  if (code == AC::Pop && stack_->Count() == 0) {
    // The authoring tool ends some scripts with a Pop of nothing: it does nothing.
    ctx_.Fold(i_);
    return i_;
  }
  const Generic& g = GenericHandling(code);
  if (g.operands >= 0) {
    Exp* node = WithOperands(g.operands);
    if (g.value)
      AsValue(node);
    else
      AsStatement(node);
    return i_;
  }
  switch (code) {
    case AC::End:
    case AC::ConstantPool:
      return i_;
    case AC::Push:
      if (auto* push = ActAs<PushAct>(act_, AC::Push)) PushValues(*push, 1);
      return i_;
    case AC::PushDuplicate: {
      const Exp* top = stack_->Last();
      Exp* copy = top ? top->Copy() : ctx_.Pool.NewDummy();
      copy->Twin = top;
      stack_->Push(copy);
      return i_;
    }
    case AC::StackSwap: {
      const int32_t n = stack_->Count();
      if (n >= 2) {
        Exp* top = stack_->Sub(n);
        stack_->MakeSub(n, stack_->Sub(n - 1));
        stack_->MakeSub(n - 1, top);
      }
      return i_;
    }
    case AC::StoreRegister:
      return StoreRegister();
    case AC::SetVariable:
      SetVariable();
      return i_;
    case AC::SetMember:
      SetMember();
      return i_;
    case AC::DefineLocal:
      DefineLocal();
      return i_;
    case AC::StartDrag:
      StartDrag();
      return i_;
    case AC::CallFunction:
    case AC::NewObject:
      Call(true);
      return i_;
    case AC::CallMethod:
    case AC::NewMethod:
      CallMethod();
      return i_;
    case AC::InitArray:
      InitList(1);
      return i_;
    case AC::InitObject:
      InitList(2);
      return i_;
    case AC::GotoFrame:
    case AC::GotoLabel:
      return Goto();
    case AC::SetTarget:
      SetTarget();
      return i_;
    case AC::SetTarget2:
      SetTarget2();
      return i_;
    case AC::With:
    case AC::WaitForFrame:
    case AC::WaitForFrame2:
    case AC::DefineFunction:
    case AC::DefineFunction2:
      return DecodeBlockAction(ctx_, i_, to_, statements_);
    case AC::Try:
      return DecodeTry(ctx_, i_, to_, statements_);
    case AC::ImplementsOp:
      Implements();
      return i_;
    case AC::Jump:
      return DecodeJump(ctx_, i_, to_, statements_);
    case AC::If:
      return DecodeIf(ctx_, i_, to_, statements_);
    default:
      AsStatement(NewNode());
      Warning("DecodeBlock:unhandled action " + ActText(act_));
      return i_;
  }
}

void ActionDecoder::PushValues(const PushAct& push, int32_t first) {
  for (int32_t k = first; k <= push.Values.Count(); ++k) {
    const PushData* value = push.Value(k);
    Exp* node = nullptr;
    if (value->ValueType == PushType::Register) {
      const auto* reg = As<PushRegister>(value);
      const int r = reg ? reg->Register : 0;
      const Exp* content = ctx_.Registers->TakeSub(r + 1);
      // A local is read by its name; a register that holds a value stands for it; one never
      // stored reads as itself.
      if (ctx_.Locals.NameOf(r) < 0 && !content->Dummy) {
        stack_->Push(content->Copy());
        continue;
      }
      node = NewNode();
      node->Extra = ctx_.Locals.NameOf(r);
    } else {
      node = NewNode();
    }
    node->Kind = k;
    stack_->Push(node);
  }
}

Exp* ActionDecoder::RegisterAssignment(int r, Exp* value, int32_t kind) {
  if (ctx_.Locals.NameOf(r) < 0)
    ctx_.Locals.Set(r, ctx_.Pool.AddName("_loc" + std::to_string(r) + "_"));
  Exp* node = NewNode();
  node->Push(value);
  node->Kind = kind;
  node->Extra = ctx_.Locals.NameOf(r);
  return node;
}

int32_t ActionDecoder::StoreRegister() {
  const auto* store = ActAs<StoreRegisterAct>(act_, AC::StoreRegister);
  const int r = store ? store->Register : 0;
  const Act* next = i_ + 1 <= to_ ? ctx_.At(i_ + 1) : nullptr;
  if (next && next->ActionID == AC::Pop) return StoreRegisterStatement(r);
  const Exp* top = stack_->Last();
  if (top && ctx_.Locals.NameOf(r) >= 0) {
    // An assignment to a local, used as a value where it stands.
    Exp* node = RegisterAssignment(r, stack_->Pop(), ConstructCode::RegisterAssignValue);
    stack_->Push(node);
    ctx_.AddComputedCopy(statements_, node);
    return i_;
  }
  Exp* kept = top ? top->Copy() : nullptr;
  if (kept) kept->Twin = top;
  ctx_.Registers->MakeSub(r + 1, kept);
  if (r >= 0 && r < 256) {
    if (ctx_.RegisterStores.size() <= static_cast<size_t>(r)) ctx_.RegisterStores.resize(256);
    ctx_.RegisterStores[static_cast<size_t>(r)] = act_;
  }
  if (i_ + 2 > to_) return i_;
  const Act* assign = ctx_.At(i_ + 1);
  const uint16_t assignCode = assign->ActionID;
  if ((assignCode != AC::SetVariable && assignCode != AC::SetMember) ||
      ISRestoreRegNo(ctx_.At(i_ + 2), r) < 1)
    return i_;
  // The assignment stands for the register's value: it becomes the top of the stack.
  DecodeBlock(i_ + 1, i_ + 1, stack_, ctx_);
  Exp* node = stack_->Last();
  if (node && node->Action == act_) {
    // The register became a local assigned the assignment: a statement, and the values that
    // follow read the local.
    statements_->Push(stack_->Pop());
    if (auto* restore = ActAs<PushAct>(ctx_.At(i_ + 2), AC::Push)) {
      act_ = restore;
      PushValues(*restore, 1);
    }
    return i_ + 2;
  }
  if (node && node->Action == assign) {
    node->Kind = assignCode == AC::SetVariable ? ConstructCode::AssignValue
                                               : ConstructCode::MemberAssignValue;
    ctx_.AddComputedCopy(statements_, node);
  }
  if (auto* restore = ActAs<PushAct>(ctx_.At(i_ + 2), AC::Push)) {
    act_ = restore;
    PushValues(*restore, 2);
  }
  return i_ + 2;
}

// StoreRegister r and Pop: an assignment to the local that the register holds, or, when the
// value is the register's own content from before anything was stored, the restore that ends a
// function's use of it (no statement).
int32_t ActionDecoder::StoreRegisterStatement(int r) {
  ctx_.Fold(i_ + 1);
  const Exp* top = stack_->Last();
  if (top && RegisterRead(top) == r && top->Extra < 0) {
    stack_->Pop();
    return i_ + 1;
  }
  Exp* value = stack_->Pop();
  Exp* node = RegisterAssignment(r, value, ConstructCode::RegisterAssign);
  ctx_.Registers->MakeSub(r + 1, nullptr);
  // Declared where it is first assigned as a statement: a declaration is no expression.
  if (!Assigned(node, value, ConstructCode::RegisterAssignValue) && ctx_.Locals.Declare(r))
    node->Kind = ConstructCode::RegisterDeclare;
  return i_ + 1;
}

// A statement assignment of value: where a duplicate of the value is still on the stack, the
// assignment itself is that value (valueKind, none when -1), computed once; registers that kept
// the value read the target instead. Whether it became a value.
bool ActionDecoder::Assigned(Exp* node, const Exp* value, int32_t valueKind) {
  const int unresolved = ctx_.Deep ? -1 : KeptValuesReadTarget(node, value);
  const int32_t n = stack_->Count();
  for (int32_t k = n; valueKind >= 0 && k >= 1 && k > n - 4; --k) {
    if (!AreTwins(stack_->Sub(k), value)) continue;
    node->Kind = valueKind;
    stack_->MakeSub(k, node);
    ctx_.AddComputedCopy(statements_, node);
    return true;
  }
  // A literal reads the same wherever it is repeated; any other value is computed once.
  if (unresolved >= 0 && !IsPushValue(value) && AssignedToLocal(node, unresolved, valueKind))
    return false;
  AsStatement(node);
  return false;
}

// A register kept the value of an assignment whose target cannot be read again as it was
// (a member of a computed object): the register is a local assigned the assignment's value,
// _locN_ = (a.b().c = v), so that the value is computed once.
bool ActionDecoder::AssignedToLocal(Exp* node, int r, int32_t valueKind) {
  const Act* store = static_cast<size_t>(r) < ctx_.RegisterStores.size()
                         ? ctx_.RegisterStores[static_cast<size_t>(r)]
                         : nullptr;
  if (valueKind < 0 || !store) return false;
  node->Kind = valueKind;
  if (ctx_.Locals.NameOf(r) < 0)
    ctx_.Locals.Set(r, ctx_.Pool.AddName("_loc" + std::to_string(r) + "_"));
  Exp* local = ctx_.New(store);
  local->Push(node);
  local->Kind =
      ctx_.Locals.Declare(r) ? ConstructCode::RegisterDeclare : ConstructCode::RegisterAssign;
  local->Extra = ctx_.Locals.NameOf(r);
  ctx_.Registers->MakeSub(r + 1, nullptr);
  AsStatement(local);
  return true;
}

// The read of what node assigned: a variable, a local, or a member of an object that reads the
// same every time; none for other targets.
Exp* ActionDecoder::TargetRead(const Exp* node) {
  Exp* read = ctx_.New(node->Action);
  read->Kind = ConstructCode::AssignedRead;
  switch (node->Action->ActionID) {
    case AC::StoreRegister:
      read->Extra = node->Extra;
      return read;
    case AC::SetVariable:
    case AC::DefineLocal:
      read->Push(node->Sub(2));
      return read;
    case AC::SetMember: {
      const Exp* object = node->Sub(3);
      const bool stable = IsPushValue(object) ||
                          (IsActionNode(object, AC::GetVariable) && IsPushValue(object->Sub(1)));
      if (!stable) return nullptr;
      read->Push(node->Sub(2));
      read->Push(node->Sub(3));
      return read;
    }
    default:
      return nullptr;
  }
}

// Registers that kept value read what node assigned it to instead; the first register whose
// target cannot be read again, or -1.
int ActionDecoder::KeptValuesReadTarget(const Exp* node, const Exp* value) {
  Exp* registers = ctx_.Registers;
  ctx_.Pool.Charge(registers->Count());
  Exp* read = nullptr;
  for (int32_t k = 1; k <= registers->Count(); ++k) {
    if (!AreTwins(registers->Sub(k), value)) continue;
    if (!read) read = TargetRead(node);
    if (!read) return k - 1;
    registers->MakeSub(k, read);
  }
  return -1;
}

void ActionDecoder::DefineLocal() {
  Exp* node = WithOperands(2);  // value, name
  Assigned(node, node->Sub(1), -1);
}

void ActionDecoder::SetVariable() {
  Store(2, AC::GetVariable, ConstructCode::PostIncrementValue);
}

void ActionDecoder::SetMember() {
  Store(3, AC::GetMember, ConstructCode::MemberPostIncrementValue);
}

// A store whose name (operand 2) was read just before onto the stack, as x++ compiles, leaves
// that old value in place as the value of the post-increment; any other store is a statement.
void ActionDecoder::Store(int32_t operands, uint16_t read, int32_t postIncrementKind) {
  Exp* node = WithOperands(operands);  // value, name[, object]
  Exp* top = stack_->Last();
  if (top && IsActionNode(top, read) && SameAs(top->Sub(1), node->Sub(2))) {
    node->Kind = postIncrementKind;
    if (!ctx_.Deep) {
      Exp* copy = top->Copy();
      copy->Mark = kMarkComputed;
      node->Push(copy);
    }
    stack_->MakeSub(stack_->Count(), node);
    ctx_.AddComputedCopy(statements_, node);
    return;
  }
  Assigned(node, node->Sub(1),
           read == AC::GetVariable ? ConstructCode::AssignValue : ConstructCode::MemberAssignValue);
}

void ActionDecoder::StartDrag() {
  Exp* node = WithOperands(2);  // target, lock
  node->Kind = RoundedValue(stack_->Pop());
  // The rectangle comes off the stack bottom, right, top, left.
  if (node->Kind == 1) {
    for (int k = 0; k < 4; ++k) node->Push(stack_->Pop());
  }
  AsStatement(node);
}

int32_t ActionDecoder::Count(int32_t count, int32_t perItem) {
  if (count < 0) return 0;
  // A count from the file may claim far more operands than there are; a few missing ones show
  // as error markers, more would only be work.
  const int64_t available = (static_cast<int64_t>(stack_->Count()) + 16) / perItem;
  // With 4 values on the stack and 2 per item, available is (4 + 16) / 2 = 10, so a claimed 5000
  // becomes 10.
  if (count > available) {
    Warning("DecodeBlock:operand count out of range " + ActText(act_));
    return static_cast<int32_t>(available);
  }
  return count;
}

void ActionDecoder::Call(bool mayTakeCountFromName) {
  Exp* node = NewNode();
  Exp* name = stack_->Pop();
  node->Push(name);
  const Exp* top = stack_->Last();
  int32_t count;
  // Normally the argument count lies under the name. If the name is a literal and what lies under
  // it is not, that place holds no literal count, so the name's own number is taken, provided the
  // stack holds that many values.
  if (mayTakeCountFromName && IsPushValue(name) && top && !IsPushValue(top) &&
      stack_->Count() >= RoundedValue(name)) {
    count = RoundedValue(name);
  } else {
    count = RoundedValue(stack_->Pop());
  }
  node->Kind = Count(count, 1);
  for (int32_t k = 0; k < node->Kind; ++k) node->Push(stack_->Pop());
  AsValue(node);
}

void ActionDecoder::CallMethod() {
  Exp* node = WithOperands(2);  // method name, object
  node->Kind = Count(RoundedValue(stack_->Pop()), 1);
  for (int32_t k = 0; k < node->Kind; ++k) node->Push(stack_->Pop());
  AsValue(node);
}

void ActionDecoder::InitList(int32_t perItem) {
  Exp* node = NewNode();
  node->Kind = Count(RoundedValue(stack_->Pop()), perItem);
  // Kind counts items, not children: 3 properties at 2 per item pop 6 values. The product is taken
  // in 64 bits.
  for (int64_t k = 0; k < static_cast<int64_t>(node->Kind) * perItem; ++k)
    node->Push(stack_->Pop());
  AsValue(node);
}

// The constructor, the count and the interfaces it implements.
void ActionDecoder::Implements() {
  Exp* node = WithOperands(1);
  node->Kind = Count(RoundedValue(stack_->Pop()), 1);
  for (int32_t k = 0; k < node->Kind; ++k) node->Push(stack_->Pop());
  AsStatement(node);
}

int32_t ActionDecoder::Goto() {
  Exp* node = NewNode();
  AsStatement(node);
  const Act* next = ctx_.At(i_ + 1);
  // The Play gets no node, so Fold records it as accounted for; without that CheckNothingLeftOut
  // would reject the script. The test on to_ leaves a Play outside the range to the block it
  // belongs to.
  if (i_ < to_ && next && next->ActionID == AC::Play) {
    node->Kind = ConstructCode::GotoAndPlay;
    ctx_.Fold(i_ + 1);
    return i_ + 1;
  }
  return i_;
}

void ActionDecoder::SetTarget() {
  Exp* node = NewNode();
  const auto* set = ActAs<SetTargetAct>(act_, AC::SetTarget);
  node->Kind =
      set && !set->Target.empty() ? ConstructCode::TellTargetBegin : ConstructCode::TellTargetEnd;
  AsStatement(node);
  // Begin and end are only provisional here: BalanceTargets goes through this list after decoding
  // and may turn an end into a beginning.
  ctx_.Targets->push_back(node);
}

void ActionDecoder::SetTarget2() {
  Exp* node = WithOperands(1);
  const Exp* target = node->Sub(1);
  const bool emptyLiteral = IsStringValue(target) && GetExpStr(target).empty();
  const bool ownTarget = IsActionNode(target, AC::GetProperty) && IsStringValue(target->Sub(2)) &&
                         GetExpStr(target->Sub(2)).empty() && IsPushValue(target->Sub(1)) &&
                         RoundedValue(target->Sub(1)) == 11;
  node->Kind =
      emptyLiteral || ownTarget ? ConstructCode::TellTargetEnd : ConstructCode::TellTargetBegin;
  AsStatement(node);
  if (ResumesOuterTarget(target)) {
    node->Kind = ConstructCode::TellTargetResume;
    return;
  }
  ctx_.Targets->push_back(node);
}

// The authoring tool ends an inner tellTarget with an end of all targets and then sets the
// outer one again from the _target it read before: the outer block goes on.
bool ActionDecoder::ResumesOuterTarget(const Exp* target) const {
  const Exp* previous = nullptr;
  for (int32_t k = statements_->Count() - 1; k >= 1 && !previous; --k) {
    if (statements_->Sub(k)->Mark != kMarkComputed) previous = statements_->Sub(k);
  }
  const bool end =
      previous && previous->Kind == ConstructCode::TellTargetEnd &&
      (IsActionNode(previous, AC::SetTarget) || IsActionNode(previous, AC::SetTarget2));
  if (!end) return false;
  // Only the reading of the saved target may lie between.
  for (int32_t k = ctx_.Script.IndexOf(previous->Action) + 1; k < i_; ++k) {
    const uint16_t code = ctx_.At(k) ? ctx_.At(k)->ActionID : 0;
    if (code != AC::Push && code != AC::GetVariable && code != AC::GetProperty) return false;
  }
  const bool targetProperty = IsActionNode(target, AC::GetProperty) &&
                              IsPushValue(target->Sub(1)) && RoundedValue(target->Sub(1)) == 11;
  const bool targetVariable = IsActionNode(target, AC::GetVariable) &&
                              IsStringValue(target->Sub(1)) &&
                              GetExpStr(target->Sub(1)) == "_target";
  return targetProperty || targetVariable;
}

}  // namespace

void DecodeBlock(int32_t from, int32_t to, Exp* statements, DecodeContext& ctx) {
  // The depth and the deep flag are right again on every way out.
  ++ctx.Depth;
  ctx.Deep = ctx.Depth > kDeepModeDepth;
  const ScopeGuard depth([&ctx] {
    --ctx.Depth;
    ctx.Deep = ctx.Depth > kDeepModeDepth;
  });
  if (ctx.Depth > kMaxBlockNesting) throw DecodeLimit{kNestedTooDeep};
  if (from < 1) from = 1;
  if (to > ctx.ActionCount) to = ctx.ActionCount;
  for (int32_t i = from; i <= to; ++i) {
    ctx.Pool.Charge(1);
    const int32_t consumed = LoopStartCheck(ctx, i, to, statements);
    if (consumed > 0) {
      i += consumed - 1;
      continue;
    }
    try {
      const int32_t last = ActionDecoder(ctx, i, to, statements).Run();
      if (last > i) i = last;
    } catch (const std::exception&) {
      Warning("DecodeBlock:an error occured " + ActText(ctx.At(i)));
    }
  }
}

}  // namespace trevanne
