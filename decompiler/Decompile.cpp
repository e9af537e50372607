#include "decompiler/Decompile.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "actions/Act.h"
#include "actions/ActScript.h"
#include "actions/ActionCodes.h"
#include "actions/ActionFactory.h"
#include "actions/PcodeText.h"
#include "actions/PushData.h"
#include "core/ErrorManager.h"
#include "decompiler/Decoder.h"
#include "decompiler/Exp.h"
#include "decompiler/FlowTools.h"

namespace trevanne {

using namespace flow;

namespace {

namespace CC = ConstructCode;

// ---- the for-in clean-up loop ----

bool IsForInCleanUp(const DecodeContext& ctx, int32_t i, int32_t to) {
  bool inForIn = false;
  for (int32_t k = ctx.Nest->Count(); k >= 1 && !inForIn; --k) {
    const Exp* node = ctx.Nest->Get(k).Node;
    inForIn = node && (node->Kind == CC::ForIn || node->Kind == CC::ForInLocal);
  }
  if (!inForIn || i + 3 > to) return false;
  const Act* branch = ctx.At(i + 3);
  // Null is pushed, compared, negated and branched on, back to the push: the loop drops the names
  // left on the stack until it meets the null that ends them.
  return IsPushOfOneNull(ctx.At(i)) && IsCode(ctx.At(i + 1), AC::Equals2) &&
         IsCode(ctx.At(i + 2), AC::Not) && IsCode(branch, AC::If) && branch->GetLink() == ctx.At(i);
}

// ---- the steps after decoding ----

void BalanceTargets(std::vector<Exp*>& targets) {
  int32_t open = 0;
  // A sequence begin, end, end, end becomes begin, end, begin, end: the third entry finds nothing
  // open and is turned into a beginning.
  for (Exp* node : targets) {
    if (node->Kind == CC::TellTargetBegin) {
      ++open;
    } else if (open > 0) {
      --open;
    } else {
      node->Kind = CC::TellTargetBegin;  // an end without a beginning opens a block
      ++open;
    }
  }
}

// Calls visit for every node of the tree once, children before their parent.
template <class Visit>
void EachNodeOnce(Exp* root, Visit visit) {
  // The walk number marks visited nodes, so a node shared by two parents is seen once; the
  // explicit stack keeps deep trees from using up the call stack.
  ExpPool& pool = root->Pool();
  const uint32_t walk = pool.NewWalk();
  struct Frame {
    Exp* node;
    size_t next;
  };
  std::vector<Frame> pending;
  if (ExpPool::Visit(root, walk)) pending.push_back({root, 0});
  while (!pending.empty()) {
    Frame& top = pending.back();
    if (top.next < top.node->Subs().size()) {
      Exp* child = top.node->Subs()[top.next++];
      // push_back may move the frames and leave top dangling, so the loop must start over before
      // top is used again.
      if (child && ExpPool::Visit(child, walk)) pending.push_back({child, 0});
      continue;
    }
    Exp* done = top.node;
    pending.pop_back();
    pool.Charge(1);
    visit(done);
  }
}

void CleanUpJumps(const DecodeContext& ctx, Exp* result) {
  EachNodeOnce(result, [&](Exp* node) {
    if (node->Kind != -1 || !IsActionNode(node, AC::Jump)) return;
    const int32_t own = IndexOf(ctx, node->Action);
    const int32_t target = LinkIndex(ctx, node->Action);
    if (target == own)
      node->Kind = CC::InfiniteLoop;
    else if (target == own + 1)
      node->Kind = CC::EmptyJump;
  });
}

// Values computed where they stand and still on the stack at the end were never used.
void MarkNotPopped(Exp* result, const Exp* stack) {
  std::unordered_map<const Act*, std::vector<int32_t>> left;
  for (int32_t k = 1; k <= stack->Count(); ++k) left[stack->Sub(k)->Action].push_back(k);
  if (left.empty()) return;
  EachNodeOnce(result, [&](Exp* node) {
    if (node->Mark != kMarkComputed) return;
    const auto found = left.find(node->Action);
    if (found == left.end()) return;
    std::vector<int32_t>& positions = found->second;
    for (size_t k = positions.size(); k-- > 0;) {
      // The action only narrows the search; the whole expression must match too. A stack entry is
      // erased once matched, so it can re-mark one copy at most.
      if (!Equal(stack->Sub(positions[k]), node)) continue;
      node->Mark = kMarkNotPopped;
      positions.erase(positions.begin() + static_cast<std::ptrdiff_t>(k));
      return;
    }
  });
}

// Actions whose statement, structure or comment the text must show.
bool MakesStatement(uint16_t code) {
  switch (code) {
    case AC::NextFrame:
    case AC::PrevFrame:
    case AC::Play:
    case AC::Stop:
    case AC::ToggleQuality:
    case AC::StopSounds:
    case AC::Pop:
    case AC::SetVariable:
    case AC::SetTarget2:
    case AC::SetProperty:
    case AC::CloneSprite:
    case AC::RemoveSprite:
    case AC::Trace:
    case AC::StartDrag:
    case AC::EndDrag:
    case AC::DefineLocal:
    case AC::Return:
    case AC::DefineLocal2:
    case AC::SetMember:
    case AC::GotoFrame:
    case AC::GetURL:
    case AC::WaitForFrame:
    case AC::SetTarget:
    case AC::GotoLabel:
    case AC::WaitForFrame2:
    case AC::With:
    case AC::GetURL2:
    case AC::DefineFunction:
    case AC::DefineFunction2:
    case AC::Try:
    case AC::Throw:
    case AC::Extends:
    case AC::ImplementsOp:
    case AC::If:
    case AC::Call:
    case AC::GotoFrame2:
      return true;
    default:
      return !IsKnownAction(code);
  }
}

// The structure must not hide a statement (in a value that is never printed, for instance):
// a script whose text would lose one shows as p-code instead.
void CheckNothingLeftOut(const DecodeContext& ctx, Exp* result) {
  std::vector<uint8_t> shown(ctx.Folded);
  ExpPool& pool = result->Pool();
  const uint32_t walk = pool.NewWalk();
  std::vector<Exp*> pending{result};
  while (!pending.empty()) {
    Exp* node = pending.back();
    pending.pop_back();
    // A computed copy is passed over with its whole subtree, because statement lists do not print
    // it: a statement found only there counts as left out.
    if (!node || node->Mark == kMarkComputed || !ExpPool::Visit(node, walk)) continue;
    pool.Charge(1);
    const int32_t index = node->Action ? IndexOf(ctx, node->Action) : 0;
    if (index >= 1 && index <= ctx.ActionCount) shown[static_cast<size_t>(index)] = 1;
    pending.insert(pending.end(), node->Subs().begin(), node->Subs().end());
  }
  for (int32_t i = 1; i <= ctx.ActionCount; ++i) {
    if (!shown[static_cast<size_t>(i)] && MakesStatement(ctx.At(i)->ActionID))
      throw DecodeLimit{kActionsLeftOut};
  }
}

// The greatest of values over index ranges, each answered in logarithmic time.
class RangeMax {
 public:
  explicit RangeMax(std::vector<int32_t> values) : size_(values.size()), tree_(2 * size_, 0) {
    for (size_t k = 0; k < size_; ++k) tree_[size_ + k] = values[k];
    for (size_t k = size_; k-- > 1;) tree_[k] = std::max(tree_[2 * k], tree_[2 * k + 1]);
  }
  // The greatest value at from..to - 1.
  int32_t Max(size_t from, size_t to) const {
    int32_t best = 0;
    for (from += size_, to += size_; from < to; from /= 2, to /= 2) {
      if (from & 1) best = std::max(best, tree_[from++]);
      if (to & 1) best = std::max(best, tree_[--to]);
    }
    return best;
  }

 private:
  size_t size_;
  std::vector<int32_t> tree_;
};

// The code of every action and the target of every If and Jump, by index, read once: the
// passes below ask for them many times.
struct ActionTable {
  std::vector<uint16_t> code;
  std::vector<int32_t> link;
  bool Is(int32_t i, uint16_t c) const {
    return i >= 1 && static_cast<size_t>(i) < code.size() && code[static_cast<size_t>(i)] == c;
  }
  int32_t Link(int32_t i) const { return link[static_cast<size_t>(i)]; }
};

ActionTable ReadActionTable(const DecodeContext& ctx) {
  const auto n = static_cast<size_t>(ctx.ActionCount);
  ActionTable table{std::vector<uint16_t>(n + 1, 0), std::vector<int32_t>(n + 1, 0)};
  for (int32_t i = 1; i <= ctx.ActionCount; ++i) {
    const Act* act = ctx.At(i);
    table.code[static_cast<size_t>(i)] = act->ActionID;
    if (act->ActionID == AC::If || act->ActionID == AC::Jump)
      table.link[static_cast<size_t>(i)] = LinkIndex(ctx, act);
  }
  return table;
}

void BuildLoopList(DecodeContext& ctx) {
  const int32_t n = ctx.ActionCount;
  const ActionTable acts = ReadActionTable(ctx);
  ctx.TestFirstIf.assign(static_cast<size_t>(n) + 1, 0);
  std::vector<int32_t> ifTargets(static_cast<size_t>(n) + 1, 0);
  for (int32_t i = 1; i <= n; ++i) {
    if (acts.Is(i, AC::If)) ifTargets[static_cast<size_t>(i)] = acts.Link(i);
  }
  const RangeMax furthestIf(std::move(ifTargets));
  // Ends before action k: a loop around an End is none, the End stops the script.
  std::vector<int32_t> endsBefore(static_cast<size_t>(n) + 2, 0);
  for (int32_t k = 1; k <= n; ++k)
    endsBefore[static_cast<size_t>(k) + 1] =
        endsBefore[static_cast<size_t>(k)] + (acts.Is(k, AC::End) ? 1 : 0);
  ctx.IncrementFirstIf.assign(static_cast<size_t>(n) + 1, 0);
  for (int32_t f = 1; f <= n; ++f) {
    const int32_t e = acts.Is(f, AC::If) ? acts.Link(f) : 0;
    const int32_t back = e > f + 1 ? e - 1 : 0;
    const int32_t s = acts.Is(back, AC::Jump) ? acts.Link(back) : 0;
    const int32_t entry = s >= 2 ? s - 1 : 0;
    const int32_t t = acts.Is(entry, AC::Jump) ? acts.Link(entry) : 0;
    // The loop's test is the first such If: later ones are continues in its body.
    if (t > s && t <= f && ctx.IncrementFirstIf[static_cast<size_t>(s - 1)] == 0)
      ctx.IncrementFirstIf[static_cast<size_t>(s - 1)] = f;
  }
  std::vector<std::pair<int32_t, int32_t>> loops;  // (start, If or Jump), ascending
  for (int32_t i = 1; i <= n; ++i) {
    if (acts.Is(i, AC::Jump)) {
      const int32_t s = acts.Link(i);
      // A Jump back closes a loop without a test unless an If inside leads past it: the test
      // of a while loop, whose back edge or continue it is then.
      if (s >= 1 && s < i && furthestIf.Max(static_cast<size_t>(s), static_cast<size_t>(i)) <= i &&
          endsBefore[static_cast<size_t>(i)] == endsBefore[static_cast<size_t>(s)])
        loops.emplace_back(s, i);
      continue;
    }
    if (!acts.Is(i, AC::If)) continue;
    const int32_t a = acts.Link(i);
    if (a == 0 || a > i) continue;
    // Entered at its test: the Jump before the loop's first action leads into it, past a body.
    const int32_t t = acts.Is(a - 1, AC::Jump) ? acts.Link(a - 1) : 0;
    if (t > a && t <= i) {
      ctx.TestFirstIf[static_cast<size_t>(a - 1)] = i;
      continue;
    }
    loops.emplace_back(a, i);
  }
  ctx.LoopOffsets.assign(static_cast<size_t>(n) + 2, 0);
  for (const auto& loop : loops) ++ctx.LoopOffsets[static_cast<size_t>(loop.first) + 1];
  for (size_t s = 1; s < ctx.LoopOffsets.size(); ++s) ctx.LoopOffsets[s] += ctx.LoopOffsets[s - 1];
  ctx.LoopIfs.assign(loops.size(), 0);
  std::vector<int32_t> fill(ctx.LoopOffsets.begin(), ctx.LoopOffsets.end() - 1);
  for (const auto& loop : loops) ctx.LoopIfs[static_cast<size_t>(fill[loop.first]++)] = loop.second;
}

}  // namespace

// ---- called by the decoder ----

int32_t LoopStartCheck(DecodeContext& ctx, int32_t i, int32_t to, Exp* statements) {
  if (i < 1 || static_cast<size_t>(i) + 1 >= ctx.LoopOffsets.size()) return 0;
  const int32_t first = ctx.LoopOffsets[static_cast<size_t>(i)];
  const int32_t end = ctx.LoopOffsets[static_cast<size_t>(i) + 1];
  bool cleanUp = false;
  for (int32_t k = end - 1; k >= first; --k) {
    if (!cleanUp && IsForInCleanUp(ctx, i, to)) {
      cleanUp = true;
      ctx.Fold(i + 3);
      continue;
    }
    const int32_t ifIndex = ctx.LoopIfs[static_cast<size_t>(k)];
    Exp* node = ctx.New(ctx.At(ifIndex));
    const bool forever = IsCode(ctx.At(ifIndex), AC::Jump);
    node->Kind = forever ? CC::ForeverStart : CC::DoWhileStart;
    statements->Push(node);
    NestRecord record;
    record.Start = i;
    record.End = ifIndex;
    record.BreakTarget = ifIndex + 1;
    if (forever) record.ContinueTarget = i;
    record.Node = node;
    record.NestCode = NestCode::DoWhile;
    ctx.Nest->Begin(record);
  }
  return cleanUp ? 4 : 0;
}

int32_t DecodeJump(DecodeContext& ctx, int32_t i, int32_t to, Exp* statements) {
  const int32_t loopIf = ctx.TestFirstIf[static_cast<size_t>(i)];
  if (loopIf > i && loopIf <= to) return DecodeTestFirstLoop(ctx, i, statements);
  const int32_t testIf = ctx.IncrementFirstIf[static_cast<size_t>(i)];
  if (testIf > i && LinkIndex(ctx, ctx.At(testIf)) - 1 <= to)
    return DecodeIncrementFirstLoop(ctx, i, statements);
  Exp* node = ctx.New(ctx.At(i));
  statements->Push(node);
  if (ctx.Nest->Count() > 0) {
    const NestRecord record = ctx.Nest->Innermost();
    const bool closes = record.NestCode == NestCode::DoWhile && record.End == i && record.Node &&
                        record.Node->Kind == CC::ForeverStart;
    if (closes) {
      node->Kind = CC::ForeverEnd;
      ClassifyJumps(ctx, record);
      ctx.Nest->EndNest();
      return i;
    }
    record.Jumps->push_back(node);
  }
  return i;
}

namespace {

// The registers a DefineFunction2 fills before its body runs: the preloaded values and the
// parameters that live in registers, under the names that read them.
std::vector<std::pair<int, std::string>> NamedRegisters(const DefineFunction2Act& function) {
  static constexpr std::pair<uint16_t, const char*> kPreloads[] = {
      {DefineFunction2Act::PreloadThis, "this"},
      {DefineFunction2Act::PreloadArguments, "arguments"},
      {DefineFunction2Act::PreloadSuper, "super"},
      {DefineFunction2Act::PreloadRoot, "_root"},
      {DefineFunction2Act::PreloadParent, "_parent"},
      {DefineFunction2Act::PreloadGlobal, "_global"}};
  std::vector<std::pair<int, std::string>> named;
  for (const auto& [flag, name] : kPreloads) {
    if (const uint8_t r = function.PreloadRegister(flag)) named.emplace_back(r, name);
  }
  for (const DefineFunction2Act::Param& param : function.Params) {
    if (param.Register != 0) named.emplace_back(param.Register, param.Name);
  }
  return named;
}

bool IsFunction(uint16_t code) {
  return code == AC::DefineFunction || code == AC::DefineFunction2;
}

bool IsAnonymousFunction(Act* act) {
  if (const auto* function = ActAs<DefineFunctionAct>(act, AC::DefineFunction))
    return function->Name.empty();
  if (const auto* function = ActAs<DefineFunction2Act>(act, AC::DefineFunction2))
    return function->Name.empty();
  return false;
}

}  // namespace

int32_t DecodeBlockAction(DecodeContext& ctx, int32_t i, int32_t to, Exp* statements) {
  Act* act = ctx.At(i);
  const uint16_t code = act->ActionID;
  Exp* node = ctx.New(act);
  if (code == AC::With || code == AC::WaitForFrame2) node->Push(ctx.Stack->Pop());
  Exp* block = ctx.New(nullptr);
  node->Push(block);
  // A block reaching past the range holding it ends with the range; the enclosing decoding
  // goes on with the rest, so that no action is decoded twice.
  const int32_t e = std::min(std::max(LinkIndex(ctx, act), i + 1) - 1, std::max(i, to));
  const char* message = code == AC::With            ? "With block:Stack changed"
                        : code == AC::WaitForFrame  ? "WaitForFrame block:Stack changed"
                        : code == AC::WaitForFrame2 ? "WaitForFrame2 block:Stack changed"
                                                    : "DefineFunction block:Stack changed";
  if (IsFunction(code)) {
    const auto* function2 = ActAs<DefineFunction2Act>(act, AC::DefineFunction2);
    FunctionRegisterScope registers(
        ctx, function2 ? NamedRegisters(*function2) : std::vector<std::pair<int, std::string>>{});
    DecodeOnCopy(ctx, i + 1, e, block, message);
  } else {
    DecodeOnCopy(ctx, i + 1, e, block, message);
  }
  if (IsAnonymousFunction(act)) {
    ctx.Stack->Push(node);
    ctx.AddComputedCopy(statements, node);
  } else {
    statements->Push(node);
  }
  return e;
}

namespace {

// The first actions after the try, catch and finally blocks, when they follow in order within
// the range; none else.
struct TryBlocks {
  int32_t tryEnd = 0, catchEnd = 0, finallyEnd = 0;
};

bool FindTryBlocks(const DecodeContext& ctx, const TryAct& block, int32_t i, int32_t to,
                   TryBlocks* found) {
  if (!block.TryEnd || !block.CatchEnd || !block.FinallyEnd) return false;
  found->tryEnd = IndexOf(ctx, block.TryEnd);
  found->catchEnd = IndexOf(ctx, block.CatchEnd);
  found->finallyEnd = IndexOf(ctx, block.FinallyEnd);
  const bool ordered = found->tryEnd > i && found->catchEnd >= found->tryEnd &&
                       found->finallyEnd >= found->catchEnd && found->finallyEnd - 1 <= to;
  // A block that its flag leaves out would run unseen.
  const bool flagged = (block.Flags & TryAct::HasCatch) || found->catchEnd == found->tryEnd;
  const bool finallyFlagged =
      (block.Flags & TryAct::HasFinally) || found->finallyEnd == found->catchEnd;
  return ordered && flagged && finallyFlagged;
}

}  // namespace

int32_t DecodeTry(DecodeContext& ctx, int32_t i, int32_t to, Exp* statements) {
  Act* act = ctx.At(i);
  const auto* block = ActAs<TryAct>(act, AC::Try);
  Exp* node = ctx.New(act);
  TryBlocks at;
  if (!block || !FindTryBlocks(ctx, *block, i, to, &at)) {
    statements->Push(node);
    Warning("DecodeBlock:unhandled action " + ActText(act));
    return i;
  }
  // The try block ends with a jump over the catch block (or, from MTASC, to the finally block
  // right after it), and MTASC's catch block with a jump to the finally block after it.
  const auto lastBefore = [&ctx](int32_t first, int32_t end, int32_t target) {
    const Act* jump = end - 1 >= first ? ctx.At(end - 1) : nullptr;
    if (!IsCode(jump, AC::Jump) || LinkIndex(ctx, jump) != target) return end - 1;
    ctx.Fold(end - 1);
    return end - 2;
  };
  const int32_t tryLast = lastBefore(i + 1, at.tryEnd, at.catchEnd);
  const int32_t catchLast = lastBefore(at.tryEnd, at.catchEnd, at.catchEnd);
  const char* message = "Try block:Stack changed";
  Exp* tryBlock = ctx.New(nullptr);
  Exp* catchBlock = ctx.New(nullptr);
  Exp* finallyBlock = ctx.New(nullptr);
  DecodeOnCopy(ctx, i + 1, tryLast, tryBlock, message);
  if (block->Flags & TryAct::CatchInRegister) {
    // The thrown value is a local of the catch block.
    const int r = block->CatchRegister;
    if (ctx.Locals.NameOf(r) < 0)
      ctx.Locals.Set(r, ctx.Pool.AddName("_loc" + std::to_string(r) + "_"));
    ctx.Locals.Declare(r);
    ctx.Registers->MakeSub(r + 1, nullptr);
    node->Extra = ctx.Locals.NameOf(r);
  }
  DecodeOnCopy(ctx, at.tryEnd, catchLast, catchBlock, message);
  DecodeOnCopy(ctx, at.catchEnd, at.finallyEnd - 1, finallyBlock, message);
  node->Push(tryBlock);
  node->Push(catchBlock);
  node->Push(finallyBlock);
  statements->Push(node);
  return at.finallyEnd - 1;
}

// ---- the whole script ----

int64_t NodeBudget(int32_t actionCount) {
  // For 1000 actions this gives 150000 nodes; the product is taken in 64 bits.
  return 100000 + 50 * static_cast<int64_t>(actionCount);
}

int64_t WorkBudget(int32_t actionCount) {
  return 2000000 + 500 * static_cast<int64_t>(actionCount);
}

void DecodeActSrc(tActScript* script, Exp* result) {
  if (!script || !result) {
    Warning("DecodeActSrc:invalid parameters");
    return;
  }
  DecodeContext ctx(*script, result->Pool());
  NestList nest;
  std::vector<Exp*> targets;
  ctx.Nest = &nest;
  ctx.Targets = &targets;
  for (int32_t i = 1; i <= ctx.ActionCount; ++i) {
    Act* act = script->GetAct(i);
    act->DecoderMark = -1;
    script->IndexOf(act);
  }
  // The loop list must be complete before decoding, since LoopStartCheck returns 0 while the
  // offsets are empty.
  BuildLoopList(ctx);
  DecodeBlock(1, ctx.ActionCount, result, ctx);
  BalanceTargets(targets);
  CleanUpJumps(ctx, result);
  // Must come before the check below, which skips nodes still marked computed but counts the ones
  // re-marked here.
  MarkNotPopped(result, ctx.Stack);
  CheckNothingLeftOut(ctx, result);
}

}  // namespace trevanne