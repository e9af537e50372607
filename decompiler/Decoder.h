// Statement decoding: straight-line action code turned into expression and statement nodes by
// simulating the action stack. The control-flow actions are handed to the structuring step,
// which calls DecodeBlock again for every range it finds.
#pragma once

#include <cstdint>
#include <vector>

#include "actions/ActScript.h"
#include "core/ObjList.h"
#include "decompiler/Exp.h"

namespace trevanne {

class Act;
class tActScript;

// Construct codes of statement nodes.
namespace ConstructCode {
// TellTargetResume: the return to an outer tellTarget after an inner one ended (no text).
inline constexpr int32_t TellTargetResume = 310;
inline constexpr int32_t GotoAndPlay = 100, TellTargetBegin = 200, TellTargetEnd = 300,
                         AssignValue = 400, PostIncrementValue = 450, MemberAssignValue = 500,
                         MemberPostIncrementValue = 550, ForInVariable = 600;
// A local kept in a register: its assignment as a statement (the first one declares it), as a
// value, and its name read where a register kept a value that was assigned to a variable.
inline constexpr int32_t RegisterAssign = 410, RegisterDeclare = 411, RegisterAssignValue = 412,
                         ForInRegister = 610, ForInRegisterDeclare = 611;
// The variable (or local, or member) a value was assigned to, read where a duplicate of the
// value is used again.
inline constexpr int32_t AssignedRead = 420;
inline constexpr int32_t DoWhileStart = 700, DoWhileEnd = 710, IfThen = 720, IfElse = 730,
                         While = 740, For = 745, ForIn = 750, ForInLocal = 755, Conditional = 760,
                         StrictEqualsCheck = 761, And = 770, Or = 780, Switch = 785,
                         SwitchCase = 786, Break = 801, Continue = 802, InfiniteLoop = 811,
                         EmptyJump = 812;
// Loops whose first jump goes to the test after the body (the layout of Ming, swfc and MTASC):
// as while and as for with an increment; and loops without a test, ended by a jump back.
inline constexpr int32_t TestFirstWhile = 746, TestFirstFor = 747, ForeverStart = 815,
                         ForeverEnd = 816;
}  // namespace ConstructCode

inline constexpr int16_t kMarkComputed = 910;
inline constexpr int16_t kMarkNotPopped = 920;

namespace NestCode {
inline constexpr int32_t DoWhile = 1000, While = 1001, ForIn = 1002, Switch = 1003;
}  // namespace NestCode

// One enclosing loop or switch.
struct NestRecord {
  int32_t Start = 0;
  int32_t End = 0;
  int32_t ContinueTarget = -1;
  int32_t BreakTarget = -1;
  Exp* Node = nullptr;
  std::vector<Exp*>* Jumps = nullptr;  // the Jump nodes decoded while this is the innermost
  int32_t NestCode = 0;
};

// The enclosing loops and switches, innermost last; each record owns its jump list.
class NestList {
 public:
  NestList();
  ~NestList();
  NestList(const NestList&) = delete;
  NestList& operator=(const NestList&) = delete;

  int32_t Count() const { return Records.Count(); }
  NestRecord Get(int32_t no) const { return Records.GetItem(no); }
  void Replace(int32_t no, const NestRecord& record) { Records.ReplaceItem(no, record); }
  NestRecord Innermost() const { return Records.GetItem(Count()); }
  // Pushes a record with an empty jump list.
  void Begin(NestRecord record);
  // Pops the innermost record and frees its jump list; "EndNest:NestList.Count=0" when none.
  void EndNest();
  // Pops the records above no (left open by structures that overlap); the jumps that a switch
  // did not classify go to the record below it.
  void CloseAbove(int32_t no);
  // Becomes a copy of other, with jump lists of its own.
  void CopyFrom(const NestList& other);

  Long4ListOf<NestRecord> Records;

 private:
  void FreeAll();
};

// The locals of the function being decoded that live in registers, by register number.
struct RegisterLocals {
  std::vector<int32_t> Name;      // the pool's name index; -1: no local (yet)
  std::vector<uint8_t> Declared;  // whether an assignment declared it already
  bool InFunction = false;        // outside functions there is nothing to declare locals in

  int32_t NameOf(int r) const {
    return r >= 0 && static_cast<size_t>(r) < Name.size() ? Name[static_cast<size_t>(r)] : -1;
  }
  // Makes register r the local called name (a pool name index).
  void Set(int r, int32_t name) {
    if (r < 0) return;
    if (static_cast<size_t>(r) >= Name.size()) {
      Name.resize(static_cast<size_t>(r) + 1, -1);
      Declared.resize(static_cast<size_t>(r) + 1, 0);
    }
    Name[static_cast<size_t>(r)] = name;
  }
  // Whether this is the first assignment of local r (it is then declared).
  bool Declare(int r) {
    if (!InFunction || r < 0 || static_cast<size_t>(r) >= Declared.size() ||
        Declared[static_cast<size_t>(r)])
      return false;
    Declared[static_cast<size_t>(r)] = 1;
    return true;
  }
};

// What all nested block decodings of one script share.
struct DecodeContext {
  DecodeContext(tActScript& script, ExpPool& pool);

  tActScript& Script;
  ExpPool& Pool;
  int32_t ActionCount;
  bool OldVersion;  // SWF version 4 or less
  Exp* Stack;
  Exp* Registers;
  RegisterLocals Locals;
  // By register: the StoreRegister that last kept a value in it without a Pop.
  std::vector<const Act*> RegisterStores;
  NestList* Nest;
  std::vector<Exp*>* Targets;  // every tellTarget statement in decoding order
  // The loop list (start index, If index), grouped by start index: the Ifs of the loops that
  // start at s are LoopIfs[LoopOffsets[s] .. LoopOffsets[s + 1] - 1], in list order.
  std::vector<int32_t> LoopOffsets;
  std::vector<int32_t> LoopIfs;  // also the Jumps back of loops without a test
  // By the index of a Jump that enters a loop at its test: the index of the loop's If; 0 else.
  std::vector<int32_t> TestFirstIf;
  // By the index of a Jump over a for loop's increment to its test (the authoring tool's
  // layout: init; Jump to the test; increment; test; If out; body; Jump back to the
  // increment): the index of the test's If; 0 else.
  std::vector<int32_t> IncrementFirstIf;
  // Actions that a construct stands for without a node of their own (a Play folded into a
  // goto, the Pop of a short-circuit, the branch of a for-in clean-up), by index.
  std::vector<uint8_t> Folded;
  int32_t Depth = 0;
  bool Deep = false;

  Act* At(int32_t index) const {
    return index >= 1 && index <= ActionCount ? Script.GetAct(index) : nullptr;
  }
  void Fold(int32_t index) {
    if (index >= 1 && index < static_cast<int32_t>(Folded.size())) Folded[index] = 1;
  }
  // A new node of act, for the budget.
  Exp* New(const Act* act) { return Pool.New(act); }
  // A copy marked as computed in place; none in deep mode.
  void AddComputedCopy(Exp* statements, const Exp* node);
};

// Blocks may nest this deep; beyond it the script shows as p-code.
inline constexpr int32_t kMaxBlockNesting = 500;
// Decodings nested deeper than this work without stack copies and computed copies.
inline constexpr int32_t kDeepModeDepth = 10;

// Decodes the actions from..to (from below 1 counts as 1, to clipped to the action count)
// into statements, with the context's stack.
void DecodeBlock(int32_t from, int32_t to, Exp* statements, DecodeContext& ctx);

// ---- the structuring step, called by the decoder ----

// The loop-start check before action i: the actions it consumed (0 or the four of the for-in
// clean-up loop).
int32_t LoopStartCheck(DecodeContext& ctx, int32_t i, int32_t to, Exp* statements);
// Each returns the index of the last action it consumed.
int32_t DecodeIf(DecodeContext& ctx, int32_t i, int32_t to, Exp* statements);
int32_t DecodeBlockAction(DecodeContext& ctx, int32_t i, int32_t to, Exp* statements);
// try/catch/finally: its blocks as the children of its node; a Try whose blocks do not lie in
// order within to stays an action of its own.
int32_t DecodeTry(DecodeContext& ctx, int32_t i, int32_t to, Exp* statements);
int32_t DecodeJump(DecodeContext& ctx, int32_t i, int32_t to, Exp* statements);
// The loop entered by the Jump at i at its test; returns the loop's If.
int32_t DecodeTestFirstLoop(DecodeContext& ctx, int32_t i, Exp* statements);
// The for loop whose Jump at i leads over its increment to its test; returns its back jump.
int32_t DecodeIncrementFirstLoop(DecodeContext& ctx, int32_t i, Exp* statements);

}  // namespace trevanne
