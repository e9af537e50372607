// The tools the control-flow structuring shares between its units: action queries by index,
// the scopes that swap parts of the decoding context for a block or a trial decoding and put
// them back on every way out, and the classification of the jumps of a loop or switch.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "decompiler/Decoder.h"

namespace trevanne::flow {

inline bool IsCode(const Act* act, uint16_t code) {
  return act && act->ActionID == code;
}
inline int32_t IndexOf(const DecodeContext& ctx, const Act* act) {
  return act ? ctx.Script.IndexOf(act) : 0;
}
// The index of the action a branch leads to; 0 when none.
inline int32_t LinkIndex(const DecodeContext& ctx, const Act* act) {
  return act ? ctx.Script.IndexOf(act->GetLink()) : 0;
}
bool IsPushOfOneNull(const Act* act);

// A decoding whose effects may be thrown away: copies of the stack, the registers and the nest
// list, and a target list of its own.
class TrialScope {
 public:
  explicit TrialScope(DecodeContext& ctx);
  ~TrialScope();
  TrialScope(const TrialScope&) = delete;
  TrialScope& operator=(const TrialScope&) = delete;

  std::vector<Exp*>& Targets() { return trialTargets_; }

 private:
  DecodeContext& ctx_;
  Exp* stack_;
  Exp* registers_;
  RegisterLocals locals_;
  NestList* nest_;
  std::vector<Exp*>* targets_;
  NestList trialNest_;
  std::vector<Exp*> trialTargets_;
};

// A function body: registers of its own, none holding a value yet; the enclosing script's are
// back on every way out. named: registers that hold a value from the start under a name (a
// parameter, this, arguments...), which reads as that name and is never declared.
class FunctionRegisterScope {
 public:
  explicit FunctionRegisterScope(DecodeContext& ctx,
                                 const std::vector<std::pair<int, std::string>>& named = {});
  ~FunctionRegisterScope();
  FunctionRegisterScope(const FunctionRegisterScope&) = delete;
  FunctionRegisterScope& operator=(const FunctionRegisterScope&) = delete;

 private:
  DecodeContext& ctx_;
  Exp* registers_;
  RegisterLocals locals_;
};

// Decodes from..to into block with a copy of the stack (in deep mode with the stack itself);
// message when the block leaves the stack otherwise than it found it.
void DecodeOnCopy(DecodeContext& ctx, int32_t from, int32_t to, Exp* block, const char* message);

// Break, continue, jumps to themselves and to the next action, among the unclassified jumps of
// a record.
void ClassifyJumps(const DecodeContext& ctx, const NestRecord& record);

// Pushes a record for a construct and pops it, with whatever its body left open above it, on
// every way out; Record() is the construct's own record while its body decodes.
class NestScope {
 public:
  NestScope(DecodeContext& ctx, const NestRecord& record);
  ~NestScope();
  NestScope(const NestScope&) = delete;
  NestScope& operator=(const NestScope&) = delete;

  // The construct's record, after closing what its body left open.
  NestRecord Record();
  void Update(const NestRecord& record) { nest_.Replace(no_, record); }
  void Classify();

 private:
  DecodeContext& ctx_;
  NestList& nest_;
  int32_t no_;
};

// The position of the last statement of list whose smallest action index is index; 0 if none.
int32_t FindStatementFrom(const Exp* list, int32_t index);
// Moves the statements from..end of list to the end of node, in source order or reversed.
void MoveStatements(Exp* list, int32_t from, Exp* node, bool reversed);

}  // namespace trevanne::flow
