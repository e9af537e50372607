// The structures an If stands for: each branch classified by the patterns the compilers
// leave (loops, for-in, short-circuit and conditional expressions, if-else, switch), then the
// construct built, its blocks decoded.
#include <algorithm>
#include <vector>

#include "actions/Act.h"
#include "actions/ActScript.h"
#include "actions/ActionCodes.h"
#include "actions/PushData.h"
#include "core/ErrorManager.h"
#include "core/ScopeGuard.h"
#include "decompiler/Decoder.h"
#include "decompiler/Exp.h"
#include "decompiler/FlowTools.h"

namespace trevanne {

using namespace flow;

namespace {

namespace CC = ConstructCode;

// ---- classification of an If ----

struct IfState {
  IfState(DecodeContext& context, int32_t index, int32_t last, Exp* list)
      : ctx(context), i(index), to(last), statements(list) {}

  DecodeContext& ctx;
  int32_t i;
  int32_t to;
  Exp* statements;
  int32_t a = 0;  // the branch target
  int32_t d = 0;  // the target of a Jump just before the branch target
  Exp* C = nullptr;
  int32_t code = -1;
  // for-in
  bool tail = false;
  bool backJump = false;
  int32_t back = -1;
  int32_t loopEnd = 0;    // the branch target as the clean-up tail and back jump leave it
  int32_t tailIf = 0;     // the branch of the clean-up tail
  int32_t headerEnd = 0;  // the last action of the store into the loop variable
  // while
  int32_t preamble = 0;
  // conditional and short-circuit expressions
  Exp* operand = nullptr;
  Exp* thenBlock = nullptr;
  Exp* elseBlock = nullptr;
  // Filled while the two branches of a possible conditional expression are decoded on trial.
  // BuildConditional hands them to the context; a rejected trial clears them here.
  std::vector<Exp*> trialTargets;
  // switch
  int32_t switchEnd = 0;

  Act* At(int32_t index) const { return ctx.At(index); }
  Exp* Cond() const { return C->Sub(1); }
  // Branch targets can lie past the range being decoded, so block ends are cut back to its last
  // index.
  int32_t Clip(int32_t index) const { return std::min(index, to); }
};

// The actions that write the enumerated name into the loop variable, however the compiler
// grouped its pushes: the target's parts (a name, or an object and a member), the enumeration
// register last, then the store. Returns the store's construct code and its last action.
int32_t ForInHeader(const IfState& s, int32_t* last) {
  constexpr int32_t kMaxHeader = 12;
  bool registerLast = false;
  for (int32_t j = s.i + 1; j <= s.to && j <= s.i + kMaxHeader; ++j) {
    const Act* act = s.At(j);
    switch (act->ActionID) {
      case AC::Push: {
        const auto* push = ActAs<PushAct>(act, AC::Push);
        const int32_t n = push ? push->Values.Count() : 0;
        if (n == 0) return -1;
        registerLast = PushTypeOf(act, n) == PushType::Register;
        continue;
      }
      case AC::GetVariable:
      case AC::GetMember:
        registerLast = false;
        continue;
      case AC::SetVariable:
      case AC::SetMember:
      case AC::DefineLocal:
        if (!registerLast || j < s.i + 2) return -1;
        *last = j;
        return act->ActionID == AC::DefineLocal ? CC::ForInLocal : CC::ForIn;
      case AC::StoreRegister:
        if (!registerLast || j + 1 > s.to || !IsCode(s.At(j + 1), AC::Pop)) return -1;
        *last = j + 1;
        return CC::ForIn;
      default:
        return -1;
    }
  }
  return -1;
}

bool ForIn(IfState& s) {
  const Exp* cond = s.Cond();
  if (s.a == 0 || s.a - 1 < s.i + 2 || s.i + 2 > s.to) return false;
  if (!ISEnumerateEqualsNull(cond) && !ISEnumerateValEqualsNull(cond)) return false;
  int32_t headerEnd = 0;
  const int32_t code = ForInHeader(s, &headerEnd);
  if (code < 0 || headerEnd >= s.a - 1) return false;
  s.headerEnd = headerEnd;
  int32_t a = s.a;
  const Act* last = s.At(a - 1);
  if (a - 1 <= s.to && a - 4 > headerEnd && IsCode(last, AC::If) &&
      last->GetLink() == s.At(a - 4) && IsCode(s.At(a - 2), AC::Not) &&
      IsCode(s.At(a - 3), AC::Equals2) && IsPushOfOneNull(s.At(a - 4))) {
    s.tail = true;
    s.tailIf = a - 1;
    a -= 4;
  }
  const Act* jump = s.At(a - 1);
  if (a - 1 <= s.to && a - 1 > headerEnd && IsCode(jump, AC::Jump) &&
      LinkIndex(s.ctx, jump) < s.i) {
    s.backJump = true;
    s.back = LinkIndex(s.ctx, jump);
    a -= 1;
  }
  s.loopEnd = a;
  s.code = code;
  return true;
}

// Whether a block decoded as part of an expression computed values only: everything in it is
// a copy of a value where it was computed. Statements there would never print.
bool OnlyComputed(const Exp* block) {
  for (const Exp* node : block->Subs()) {
    if (node->Mark != kMarkComputed) return false;
  }
  return true;
}

// Recognises a || b and a && b: the left value is held on the stack, a copy of it is tested, and a
// Pop at i + 1 discards it before the right operand is computed. The right operand is decoded on
// trial and accepted if it made no statements.
bool ShortCircuit(IfState& s) {
  DecodeContext& ctx = s.ctx;
  if (s.d != 0 || s.a == 0 || !IsCode(s.At(s.i + 1), AC::Pop) || ctx.Stack->Count() == 0)
    return false;
  // Taking the held value off does by hand what the Pop at i + 1 does, which is why decoding
  // starts at i + 2. It is put back before the result is judged, so a refusal leaves the stack as
  // it was found.
  Exp* held = ctx.Stack->Pop();
  Exp* block = ctx.New(nullptr);
  Exp* last = nullptr;
  {
    TrialScope trial(ctx);
    DecodeBlock(s.i + 2, s.Clip(s.a - 1), block, ctx);
    last = ctx.Stack->Last();
  }
  ctx.Stack->Push(held);
  if (!last || !OnlyComputed(block)) return false;
  const Exp* top = ctx.Stack->Last();
  const auto matches = [&](const Exp* x) {
    return Equal(x, top) || (ctx.OldVersion && SameAs(x, top));
  };
  // The branch skips the right operand when its condition holds. A condition equal to the held
  // value therefore means Or, and one equal to its negation means And.
  const Exp* cond = s.Cond();
  if (matches(cond))
    s.code = CC::Or;
  else if (IsActionNode(cond, AC::Not) && matches(cond->Sub(1)))
    s.code = CC::And;
  else
    return false;
  // The held value is already present as the If's condition, so it leaves the stack here and the
  // finished expression takes its place in BuildShortCircuit.
  ctx.Stack->Pop();
  block->Push(last);
  s.operand = block;
  return true;
}

// A branch of a conditional expression decoded on copies; what it leaves on the stack beyond
// depth joins the block. Returns the depth it left, or -1 when the branch made statements.
int32_t TrialBranch(IfState& s, int32_t from, int32_t to, int32_t depth, Exp* block) {
  TrialScope trial(s.ctx);
  DecodeBlock(from, to, block, s.ctx);
  if (!OnlyComputed(block)) return -1;
  const int32_t left = s.ctx.Stack->Count();
  // With a depth of 2 and three entries left, entry 3 is the value this branch produced.
  for (int32_t k = depth + 1; k <= left; ++k) block->Push(s.ctx.Stack->Sub(k));
  s.trialTargets.insert(s.trialTargets.end(), trial.Targets().begin(), trial.Targets().end());
  return left;
}

// Needs a Jump before the branch target that goes forward to or past it. With i = 10, a = 15 and d
// = 18, the fall-through branch is 11 to 13, the Jump is at 14 and the other branch is 15 to 17.
// Both must leave more on the stack than they found, or they are not values to choose between.
bool ConditionalExpression(IfState& s) {
  if (s.d == 0 || s.d < s.a) return false;
  const int32_t depth = s.ctx.Stack->Count();
  Exp* thenBlock = s.ctx.New(nullptr);
  Exp* elseBlock = s.ctx.New(nullptr);
  s.trialTargets.clear();
  const int32_t thenDepth = TrialBranch(s, s.i + 1, s.Clip(s.a - 2), depth, thenBlock);
  const int32_t elseDepth = TrialBranch(s, s.a, s.Clip(s.d - 1), depth, elseBlock);
  // The -1 of a branch that made statements fails this test too, since a stack depth is at least
  // 0.
  if (depth >= thenDepth || depth >= elseDepth) {
    s.trialTargets.clear();
    return false;
  }
  s.thenBlock = thenBlock;
  s.elseBlock = elseBlock;
  s.code = CC::Conditional;
  return true;
}

void WhileOrElse(IfState& s) {
  if (s.d == 0) return;
  const NestList& nest = *s.ctx.Nest;
  bool loopExit = false;
  if (nest.Count() > 0) {
    const NestRecord inner = nest.Innermost();
    // A jump to the loop's test after the body is its continue (the test of a while loop
    // before its body lies behind, so it never is).
    loopExit = (inner.BreakTarget == s.d || (inner.ContinueTarget == s.d && s.d > s.i)) &&
               (inner.NestCode == NestCode::DoWhile || inner.NestCode == NestCode::While ||
                inner.NestCode == NestCode::ForIn);
  }
  if (s.a <= s.d && s.d <= s.to + 1 && !loopExit) {
    s.code = CC::IfElse;
  } else if (s.d < s.i) {
    if (MinIndex(s.Cond()) == s.d) {
      s.code = CC::While;
    } else if (const int32_t p = FindStatementFrom(s.statements, s.d)) {
      s.preamble = s.statements->Count() - p + 1;
      s.code = CC::While;
    }
  }
}

// An if-else becomes a switch when comparisons among its then-part lead into its else-part.
void SwitchCheck(IfState& s) {
  std::vector<int32_t> targets;
  int32_t lastIf = 0;
  for (int32_t j = s.i + 1; j <= s.a - 2; ++j) {
    s.ctx.Pool.Charge(1);
    if (!IsCode(s.At(j), AC::If)) continue;
    const int32_t t = LinkIndex(s.ctx, s.At(j));
    if (t >= s.a && t <= s.d - 1) {
      // Case bodies follow in the order of their comparisons, which end the then-part.
      if (!targets.empty() && t < targets.back()) return;
      targets.push_back(t);
      lastIf = j;
    }
  }
  // The last comparison must stand directly before the Jump at a - 1. Other code between them
  // would mean an ordinary then-part.
  if (targets.empty() || lastIf != s.a - 2) return;
  s.code = CC::Switch;
  s.switchEnd = 0;
  // A jump out of the bodies to a point beyond d shows that d begins one more part and is not the
  // end of the switch. The last such jump sets the end; without one, switchEnd stays 0 and the
  // switch ends at d.
  for (int32_t j = s.a; j <= s.d - 1; ++j) {
    s.ctx.Pool.Charge(1);
    if (!IsCode(s.At(j), AC::Jump)) continue;
    const int32_t t = LinkIndex(s.ctx, s.At(j));
    if (t > s.d && t <= s.to + 1) s.switchEnd = t;
  }
}

// The mark is what an earlier decoding of the same If settled on. Codes whose builders need
// nothing but a and d are taken over at once. The others resume at their own test, because it
// fills fields the builder reads, such as loopEnd, operand, the two blocks, preamble or switchEnd.
void Classify(IfState& s) {
  const int32_t cached = s.At(s.i)->DecoderMark;
  int stage = 1;
  switch (cached) {
    case CC::DoWhileEnd:
    case CC::IfThen:
    case CC::IfElse:
    case CC::SwitchCase:
      s.code = cached;
      return;
    case CC::While:
    case CC::For:
    case CC::Switch:
      stage = 5;
      break;
    case CC::ForIn:
    case CC::ForInLocal:
      stage = 2;
      break;
    case CC::And:
    case CC::Or:
      stage = 3;
      break;
    case CC::Conditional:
      stage = 4;
      break;
    default:
      break;
  }
  // A branch to itself or further back closes a loop; so nothing continues before i + 1.
  if (stage <= 1 && s.a != 0 && s.a <= s.i) s.code = CC::DoWhileEnd;
  if (s.code < 0 && stage <= 2) ForIn(s);
  if (s.code < 0 && stage <= 3) ShortCircuit(s);
  if (s.code < 0 && stage <= 4) ConditionalExpression(s);
  if (s.code < 0 && stage <= 5) WhileOrElse(s);
  if (s.code < 0 && s.a != 0) s.code = CC::IfThen;
  if (s.code == CC::IfElse) SwitchCheck(s);
}

// ---- building the constructs; each returns the last action it consumed ----

int32_t BuildDoWhileEnd(IfState& s) {
  // Besides closing the loop, this finds where its continue statements go. The farthest forward
  // jump target inside the loop is taken as the start of the condition's part, and the statements
  // from there on are moved into the node.
  DecodeContext& ctx = s.ctx;
  // Only the loop this branch closes ends here; other constructs keep their records.
  const NestRecord record = ctx.Nest->Count() > 0 ? ctx.Nest->Innermost() : NestRecord{};
  if (record.Jumps && record.NestCode == NestCode::DoWhile && record.End == s.i) {
    int32_t m = 0;
    for (const Exp* jump : *record.Jumps) {
      if (jump->Kind != -1) continue;
      const int32_t own = IndexOf(ctx, jump->Action);
      const int32_t l = LinkIndex(ctx, jump->Action);
      if (own < l && l < record.End) m = std::max(m, l);
    }
    if (m > 0) {
      MoveStatements(s.statements, FindStatementFrom(s.statements, m), s.C, true);
      // These jumps get their kind while they are still unclassified, ahead of the general
      // classification of the loop's jumps.
      for (Exp* jump : *record.Jumps) {
        if (jump->Kind == -1 && LinkIndex(ctx, jump->Action) == m) jump->Kind = CC::Continue;
      }
    }
    ClassifyJumps(ctx, record);
    ctx.Nest->EndNest();
  }
  s.statements->Push(s.C);
  return s.i;
}

// The block runs from i + 1 to just before the target. A target of i + 1 gives an empty block, and
// the result is then i itself.
int32_t BuildIfThen(IfState& s) {
  Exp* block = s.ctx.New(nullptr);
  s.C->Push(block);
  s.statements->Push(s.C);
  const int32_t last = s.Clip(s.a - 1);
  DecodeOnCopy(s.ctx, s.i + 1, last, block, "IF block:Stack changed");
  return std::max(s.i, last);
}

// The then-part stops at a - 2 because a - 1 holds the Jump over the else-part. When d equals a,
// the else-part is empty and the last action consumed is that Jump.
int32_t BuildIfElse(IfState& s) {
  Exp* thenBlock = s.ctx.New(nullptr);
  Exp* elseBlock = s.ctx.New(nullptr);
  s.C->Push(thenBlock);
  s.C->Push(elseBlock);
  s.statements->Push(s.C);
  DecodeBlock(s.i + 1, s.a - 2, thenBlock, s.ctx);
  DecodeOnCopy(s.ctx, s.a, s.d - 1, elseBlock, "IFELSE block:Stack changed");
  return s.d - 1;
}

int32_t BuildWhile(IfState& s) {
  DecodeContext& ctx = s.ctx;
  Exp* body = ctx.New(nullptr);
  s.C->Push(body);
  NestRecord record;
  record.Start = s.i;
  record.End = s.a - 1;
  record.ContinueTarget = s.d;
  record.BreakTarget = s.a;
  record.Node = s.C;
  record.NestCode = NestCode::While;
  NestScope nest(ctx, record);
  Exp* copy = ctx.Deep ? ctx.Stack : ctx.Stack->Copy();
  {
    const SwitchScope<Exp*> scope(ctx.Stack, copy);
    DecodeBlock(s.i + 1, s.Clip(s.a - 2), body, ctx);
  }
  // A forward jump inside the loop to a point other than its ends starts the increment of a
  // for loop: that is where its continue statements go.
  record = nest.Record();
  int32_t m = 0;
  for (const Exp* jump : *record.Jumps) {
    const int32_t own = IndexOf(ctx, jump->Action);
    const int32_t t = LinkIndex(ctx, jump->Action);
    if (t > 0 && t != record.ContinueTarget && t != record.BreakTarget && t != own &&
        t != own + 1 && own < t && t <= record.End)
      m = std::max(m, t);
  }
  int32_t increments = 0;
  s.code = CC::While;
  if (m > 0) {
    s.code = CC::For;
    if (m != record.End) {
      const int32_t p = FindStatementFrom(body, m);
      if (p > 0) increments = body->Count() - p + 1;
    }
    record.ContinueTarget = m;
    nest.Update(record);
  }
  nest.Classify();
  if (!ctx.Deep && !Equal(ctx.Stack, copy)) Warning("WHILE block:Stack changed");
  if (s.preamble > 0)
    MoveStatements(s.statements, s.statements->Count() - s.preamble + 1, s.C, true);
  if (increments > 0) MoveStatements(body, body->Count() - increments + 1, s.C, false);
  s.C->Kind = s.code;
  s.C->Extra = s.code == CC::For ? increments : -1;
  s.statements->Push(s.C);
  return s.a - 1;
}

int32_t BuildForIn(IfState& s) {
  DecodeContext& ctx = s.ctx;
  Exp* header = ctx.New(nullptr);
  Exp* body = ctx.New(nullptr);
  s.C->Push(header);
  s.C->Push(body);
  s.statements->Push(s.C);
  DecodeBlock(s.i + 1, s.headerEnd, header, ctx);
  if (Exp* store = LastStatement(header)) {
    if (!IsActionNode(store, AC::StoreRegister))
      store->Kind = CC::ForInVariable;
    else
      store->Kind =
          store->Kind == CC::RegisterDeclare ? CC::ForInRegisterDeclare : CC::ForInRegister;
  }
  const int32_t a = s.loopEnd;
  NestRecord record;
  record.Start = s.headerEnd + 1;
  record.NestCode = NestCode::ForIn;
  if (s.tail && s.backJump) {
    record.End = a;
    record.ContinueTarget = s.back;
    record.BreakTarget = a + 1;
  } else if (s.tail) {
    record.End = a - 1;
    record.BreakTarget = a;
  } else {
    record.End = a - 1;
    record.ContinueTarget = s.backJump ? s.back : -1;
    record.Node = s.C;
  }
  NestScope nest(ctx, record);
  if (s.tail) ctx.Fold(s.tailIf);
  DecodeOnCopy(ctx, s.headerEnd + 1, s.Clip(a - 1), body, "FORIN block:Stack changed");
  nest.Classify();
  return std::max(s.headerEnd, a - 1 + (s.backJump ? 1 : 0) + (s.tail ? 4 : 0));
}

// Recognises a strict comparison spelled out: if typeof x equals typeof y, the result is x == y,
// otherwise false. The branch target is reached when the types agree, so the comparison sits in
// elseBlock, behind its computed copy, and the lone false in thenBlock. The operands must be equal
// to those inside the two typeofs.
bool IsTypeCheckOf(const Exp* cond, const Exp* elseBlock, const Exp* thenBlock) {
  if (!IsActionNode(cond, AC::Equals2) || !IsActionNode(cond->Sub(1), AC::TypeOf) ||
      !IsActionNode(cond->Sub(2), AC::TypeOf))
    return false;
  if (elseBlock->Count() != 2 || elseBlock->Sub(1)->Mark != kMarkComputed) return false;
  const Exp* equals = elseBlock->Sub(2);
  if (!IsActionNode(equals, AC::Equals2) || !Equal(equals->Sub(1), cond->Sub(1)->Sub(1)) ||
      !Equal(equals->Sub(2), cond->Sub(2)->Sub(1)))
    return false;
  const Exp* only = thenBlock->Count() == 1 ? thenBlock->Sub(1) : nullptr;
  return ExpPushType(only) == PushType::Boolean && GetExpValD(only) == 0;
}

// The node is a value, so it goes on the stack and its statement list receives just a computed
// copy. That lets a conditional nested in another one's branch still pass OnlyComputed.
int32_t BuildConditional(IfState& s) {
  s.C->Push(s.thenBlock);
  s.C->Push(s.elseBlock);
  s.ctx.Targets->insert(s.ctx.Targets->end(), s.trialTargets.begin(), s.trialTargets.end());
  if (IsTypeCheckOf(s.Cond(), s.elseBlock, s.thenBlock)) s.C->Extra = CC::StrictEqualsCheck;
  s.ctx.Stack->Push(s.C);
  s.ctx.AddComputedCopy(s.statements, s.C);
  return s.Clip(s.d - 1);
}

int32_t BuildShortCircuit(IfState& s) {
  s.ctx.Fold(s.i + 1);
  s.C->Push(s.operand);
  s.ctx.Stack->Push(s.C);
  s.ctx.AddComputedCopy(s.statements, s.C);
  return std::max(s.i, s.Clip(s.a - 1));
}

// The node's children are the condition, the body at a, then a comparison block and a body for
// each further case, and last the part at d if there is one. For i = 10, comparisons at 13 and 16,
// a = 18, bodies at 21 and 24 and d = 27, the blocks are 18-20, 11-13, 21-23, 14-16 and 24-26.
int32_t BuildSwitch(IfState& s) {
  DecodeContext& ctx = s.ctx;
  const int32_t end = s.switchEnd > 0 ? s.switchEnd : s.d;
  NestRecord record;
  record.Start = s.i + 1;
  record.End = end;
  record.BreakTarget = end;
  record.Node = s.C;
  record.NestCode = NestCode::Switch;
  NestScope nest(ctx, record);
  struct Case {
    int32_t comparison;
    int32_t body;
  };
  std::vector<Case> cases;
  for (int32_t j = s.i + 1; j <= s.a - 2; ++j) {
    Act* act = s.At(j);
    if (!IsCode(act, AC::If)) continue;
    const int32_t t = LinkIndex(ctx, act);
    if (t >= s.a && t <= s.d - 1) {
      cases.push_back({j, t});
      // Marked before the parts are decoded: DecodeIf then takes this code over and pushes the
      // bare comparison, instead of building a construct that reaches into the case bodies.
      act->DecoderMark = CC::SwitchCase;
    }
  }
  s.statements->Push(s.C);
  // The parts share one nest record. Its continue target is set to the part's start, and the jumps
  // found are classified before the next part changes it.
  const auto part = [&](int32_t from, int32_t to) {
    NestRecord own = nest.Record();
    own.ContinueTarget = from;
    nest.Update(own);
    Exp* block = ctx.New(nullptr);
    s.C->Push(block);
    DecodeBlock(from, s.Clip(to), block, ctx);
    nest.Classify();
  };
  part(s.a, (cases.empty() ? s.d : cases.front().body) - 1);
  int32_t previous = s.i;
  for (size_t k = 0; k < cases.size(); ++k) {
    part(previous + 1, cases[k].comparison);
    previous = cases[k].comparison;
    part(cases[k].body, (k + 1 < cases.size() ? cases[k + 1].body : s.d) - 1);
  }
  if (s.switchEnd > 0) part(s.d, s.switchEnd - 1);
  return std::max(s.i, s.Clip(end - 1));
}

// Sets the kind from the classification; BuildWhile replaces it once it knows whether the loop is
// a for.
int32_t Build(IfState& s) {
  s.C->Kind = s.code;
  switch (s.code) {
    case CC::DoWhileEnd:
      return BuildDoWhileEnd(s);
    case CC::IfThen:
      return BuildIfThen(s);
    case CC::IfElse:
      return BuildIfElse(s);
    case CC::While:
      return BuildWhile(s);
    case CC::ForIn:
    case CC::ForInLocal:
      return BuildForIn(s);
    case CC::Conditional:
      return BuildConditional(s);
    case CC::And:
    case CC::Or:
      return BuildShortCircuit(s);
    case CC::Switch:
      return BuildSwitch(s);
    default:  // a case comparison of a switch, or an If without a target
      s.statements->Push(s.C);
      return s.i;
  }
}

}  // namespace

// The last point inside from..to - 1 that a forward Jump there leads to, when only straight
// code follows it up to to; 0 when none.
int32_t IfElseEnd(DecodeContext& ctx, int32_t from, int32_t to) {
  int32_t end = 0;
  for (int32_t j = from; j < to; ++j) {
    ctx.Pool.Charge(1);
    const Act* act = ctx.At(j);
    if (IsCode(act, AC::If) || IsCode(act, AC::Jump)) {
      const int32_t t = LinkIndex(ctx, act);
      if (end > 0 && j >= end) end = 0;  // a branch after the point: not straight code
      if (IsCode(act, AC::Jump) && t > j + 1 && t < to) end = std::max(end, t);
    }
  }
  return end;
}

// init; Jump to the test; body; [increment;] test; If back to the body. The condition is the
// loop's own (true: go on), the break target follows the If and a continue jumps to the test or
// to the increment.
int32_t DecodeTestFirstLoop(DecodeContext& ctx, int32_t i, Exp* statements) {
  Act* loopIf = ctx.At(ctx.TestFirstIf[static_cast<size_t>(i)]);
  const int32_t b = IndexOf(ctx, loopIf);
  const int32_t test = LinkIndex(ctx, ctx.At(i));
  Exp* node = ctx.New(loopIf);
  Exp* body = ctx.New(nullptr);
  NestRecord record;
  record.Start = i + 1;
  record.End = b;
  record.ContinueTarget = test;
  record.BreakTarget = b + 1;
  record.Node = node;
  record.NestCode = NestCode::While;
  NestScope nest(ctx, record);
  Exp* copy = ctx.Deep ? ctx.Stack : ctx.Stack->Copy();
  Exp* preamble = ctx.New(nullptr);
  {
    const SwitchScope<Exp*> scope(ctx.Stack, copy);
    DecodeBlock(i + 1, test - 1, body, ctx);
    DecodeBlock(test, b - 1, preamble, ctx);
    node->Push(ctx.Stack->Pop());
  }
  node->Push(body);
  // A continue that jumps to a point inside the body starts the increment of a for loop. An
  // if-else that ends there reads the same either way: it stays an if-else inside the for loop
  // when one statement follows it.
  record = nest.Record();
  int32_t m = 0;
  for (const Exp* jump : *record.Jumps) {
    const int32_t own = IndexOf(ctx, jump->Action);
    const int32_t t = LinkIndex(ctx, jump->Action);
    if (jump->Kind == -1 && own < t && t > own + 1 && t > i + 1 && t < test) m = std::max(m, t);
  }
  int32_t increments = 0;
  if (m > 0) {
    const int32_t p = FindStatementFrom(body, m);
    if (p > 0) increments = body->Count() - p + 1;
    record.ContinueTarget = m;
    nest.Update(record);
  } else if (const int32_t end = IfElseEnd(ctx, i + 1, test)) {
    const int32_t p = FindStatementFrom(body, end);
    if (p > 0 && p == body->Count()) {
      m = end;
      increments = 1;
    }
  }
  nest.Classify();
  // The statements of the test come before it, in the order the printer expects (reversed).
  for (int32_t k = preamble->Count(); k >= 1; --k) {
    if (preamble->Sub(k)->Mark != kMarkComputed) node->Push(preamble->Sub(k));
  }
  if (increments > 0) MoveStatements(body, body->Count() - increments + 1, node, false);
  node->Kind = m > 0 ? CC::TestFirstFor : CC::TestFirstWhile;
  node->Extra = m > 0 ? increments : -1;
  loopIf->DecoderMark = node->Kind;
  statements->Push(node);
  return b;
}

// init; Jump to the test; increment; test; If out of the loop; body; Jump back to the
// increment: a for loop whose increment comes first in the bytecode, run after the body.
int32_t DecodeIncrementFirstLoop(DecodeContext& ctx, int32_t i, Exp* statements) {
  Act* testIf = ctx.At(ctx.IncrementFirstIf[static_cast<size_t>(i)]);
  const int32_t f = IndexOf(ctx, testIf);
  const int32_t test = LinkIndex(ctx, ctx.At(i));
  const int32_t end = LinkIndex(ctx, testIf);
  Exp* node = ctx.New(testIf);
  Exp* body = ctx.New(nullptr);
  Exp* increment = ctx.New(nullptr);
  Exp* preamble = ctx.New(nullptr);
  NestRecord record;
  record.Start = i + 1;
  record.End = end - 1;
  record.ContinueTarget = i + 1;
  record.BreakTarget = end;
  record.Node = node;
  record.NestCode = NestCode::While;
  NestScope nest(ctx, record);
  Exp* copy = ctx.Deep ? ctx.Stack : ctx.Stack->Copy();
  {
    const SwitchScope<Exp*> scope(ctx.Stack, copy);
    DecodeBlock(i + 1, test - 1, increment, ctx);
    DecodeBlock(test, f - 1, preamble, ctx);
    node->Push(ctx.Stack->Pop());
    node->Push(body);
    DecodeBlock(f + 1, end - 2, body, ctx);
  }
  nest.Classify();
  for (int32_t k = preamble->Count(); k >= 1; --k) {
    if (preamble->Sub(k)->Mark != kMarkComputed) node->Push(preamble->Sub(k));
  }
  int32_t increments = 0;
  for (Exp* statement : increment->Subs()) {
    if (statement->Mark == kMarkComputed) continue;
    node->Push(statement);
    ++increments;
  }
  node->Kind = CC::For;
  node->Extra = increments;
  testIf->DecoderMark = CC::For;
  statements->Push(node);
  return end - 1;
}

// Takes the condition off the stack as the node's first child, classifies the If, builds its
// construct and returns the index of the last action consumed, so that the caller goes on behind
// it.
int32_t DecodeIf(DecodeContext& ctx, int32_t i, int32_t to, Exp* statements) {
  Act* act = ctx.At(i);
  IfState s(ctx, i, to, statements);
  s.a = LinkIndex(ctx, act);
  // d stays 0 unless an actual Jump stands between the If and its target; the tests read 0 as no
  // such Jump.
  if (s.a - 1 > i && IsCode(ctx.At(s.a - 1), AC::Jump)) s.d = LinkIndex(ctx, ctx.At(s.a - 1));
  s.C = ctx.New(act);
  s.C->Push(ctx.Stack->Pop());
  Classify(s);
  // Stored before building, because trials and nested blocks decode the same actions repeatedly. A
  // later pass can then skip the tests already ruled out.
  act->DecoderMark = s.code;
  return Build(s);
}

}  // namespace trevanne
