#include "decompiler/FlowTools.h"

#include <utility>

#include "actions/Act.h"
#include "actions/ActScript.h"
#include "actions/ActionCodes.h"
#include "actions/PushData.h"
#include "core/ErrorManager.h"
#include "core/ScopeGuard.h"
#include "decompiler/Exp.h"

namespace trevanne::flow {

namespace CC = ConstructCode;

bool IsPushOfOneNull(const Act* act) {
  const auto* push = ActAs<PushAct>(act, AC::Push);
  return push && push->Values.Count() == 1 && PushTypeOf(act, 1) == PushType::Null;
}

TrialScope::TrialScope(DecodeContext& ctx)
    : ctx_(ctx),
      stack_(ctx.Stack),
      registers_(ctx.Registers),
      locals_(ctx.Locals),
      nest_(ctx.Nest),
      targets_(ctx.Targets) {
  int64_t jumps = 0;
  for (const NestRecord& record : nest_->Records.Items()) jumps += record.Jumps->size();
  ctx.Pool.Charge(jumps + nest_->Count());
  trialNest_.CopyFrom(*nest_);
  ctx.Stack = stack_->Copy();
  ctx.Registers = registers_->Copy();
  ctx.Nest = &trialNest_;
  ctx.Targets = &trialTargets_;
}

TrialScope::~TrialScope() {
  ctx_.Stack = stack_;
  ctx_.Registers = registers_;
  ctx_.Locals = std::move(locals_);
  ctx_.Nest = nest_;
  ctx_.Targets = targets_;
}

FunctionRegisterScope::FunctionRegisterScope(DecodeContext& ctx,
                                             const std::vector<std::pair<int, std::string>>& named)
    : ctx_(ctx), registers_(ctx.Registers), locals_(std::move(ctx.Locals)) {
  ctx.Registers = ctx.Pool.New();
  ctx.Locals = RegisterLocals{};
  ctx.Locals.InFunction = true;
  for (const auto& [r, name] : named) {
    ctx.Locals.Set(r, ctx.Pool.AddName(name));
    ctx.Locals.Declare(r);
  }
}

FunctionRegisterScope::~FunctionRegisterScope() {
  ctx_.Registers = registers_;
  ctx_.Locals = std::move(locals_);
}

// Decodes from..to into block with a copy of the stack (in deep mode with the stack itself);
// message when the block leaves the stack otherwise than it found it.
void DecodeOnCopy(DecodeContext& ctx, int32_t from, int32_t to, Exp* block, const char* message) {
  if (ctx.Deep) {
    DecodeBlock(from, to, block, ctx);
    return;
  }
  Exp* copy = ctx.Stack->Copy();
  {
    const SwitchScope<Exp*> scope(ctx.Stack, copy);
    DecodeBlock(from, to, block, ctx);
  }
  if (!Equal(ctx.Stack, copy)) Warning(message);
}

// Break, continue, jumps to themselves and to the next action, among the unclassified jumps of
// a record.
void ClassifyJumps(const DecodeContext& ctx, const NestRecord& record) {
  for (Exp* jump : *record.Jumps) {
    if (jump->Kind != -1) continue;
    const int32_t own = IndexOf(ctx, jump->Action);
    const int32_t target = LinkIndex(ctx, jump->Action);
    if (target == record.ContinueTarget)
      jump->Kind = CC::Continue;
    else if (target == record.BreakTarget)
      jump->Kind = CC::Break;
    else if (target == own)
      jump->Kind = CC::InfiniteLoop;
    else if (target == own + 1)
      jump->Kind = CC::EmptyJump;
  }
}

NestScope::NestScope(DecodeContext& ctx, const NestRecord& record)
    : ctx_(ctx), nest_(*ctx.Nest), no_(nest_.Count() + 1) {
  nest_.Begin(record);
}

NestScope::~NestScope() {
  try {
    nest_.CloseAbove(no_ - 1);
  } catch (...) {
  }
}

NestRecord NestScope::Record() {
  nest_.CloseAbove(no_);
  return nest_.Get(no_);
}

void NestScope::Classify() {
  ClassifyJumps(ctx_, Record());
}

// The position of the last statement of list whose smallest action index is index; 0 if none.
int32_t FindStatementFrom(const Exp* list, int32_t index) {
  for (int32_t p = list->Count(); p >= 1; --p) {
    if (MinIndex(list->Sub(p)) == index) return p;
  }
  return 0;
}

// Moves the statements from..end of list to the end of node, in source order or reversed.
void MoveStatements(Exp* list, int32_t from, Exp* node, bool reversed) {
  if (from < 1) return;
  if (reversed) {
    while (list->Count() >= from) node->Push(list->Pop());
    return;
  }
  for (int32_t p = from; p <= list->Count(); ++p) node->Push(list->Sub(p));
  while (list->Count() >= from) list->Pop();
}

}  // namespace trevanne::flow
