#include "actions/ActScript.h"

#include <algorithm>

#include "actions/ActionFactory.h"
#include "actions/PushData.h"
#include "core/ErrorManager.h"
#include "core/Preferences.h"
#include "core/ScopeGuard.h"
#include "swf/SwfStream.h"

namespace trevanne {
namespace {

uint8_t scriptExportMode = kKeepScripts;

// Thrown when the reachability walk has done far more work than any script needs (only
// hostile data gets there); the walk then ends as it would on a failed record.
struct WalkTooLong {};

// What the reachability walk knows of one record: its code and its bounds.
struct RecordProbe {
  uint16_t code = 0;
  int32_t length = 0;
  int32_t end = 0;  // the position after the record
};

// The header of the record at start; false when the record does not fit in the script (the
// case in which importing it fails).
bool ProbeHeader(const SwfStream& s, int32_t start, RecordProbe& r) {
  if (start < 1 || start > s.Size()) return false;
  const uint8_t* data = s.DataAt(1, s.Size());
  r.code = data[start - 1];
  if (r.code < 0x80) {
    r.length = 0;
    r.end = start + 1;
    return true;
  }
  if (start + 2 > s.Size()) return false;
  r.length = data[start] | data[start + 1] << 8;
  r.end = start + 3 + r.length;
  return r.end <= s.Size() + 1;
}

// Little-endian fields of a record body, read without creating an action and without a
// message, the way the action's parser reads them: numbers may run past the record into the
// script (up to `limit` bytes from the body's start), strings may not.
class BodyReader {
 public:
  BodyReader(const SwfStream& s, const RecordProbe& r, bool numbersPastTheRecord = false)
      : p_(s.DataAt(r.end - r.length,
                    numbersPastTheRecord ? s.Size() + 1 - (r.end - r.length) : r.length)),
        left_(r.length),
        limit_(numbersPastTheRecord ? s.Size() + 1 - (r.end - r.length) : r.length) {}
  bool Ok() const { return ok_; }
  uint32_t U8() { return Take(1, limit_) ? p_[-1] : 0; }
  uint32_t U16() { return Take(2, limit_) ? p_[-2] | p_[-1] << 8 : 0; }
  void String() {
    while (ok_ && Take(1, left_) && p_[-1] != 0) {
    }
  }
  bool InRecord() const { return left_ > 0; }

 private:
  bool Take(int32_t n, int32_t available) {
    if (!ok_ || available < n) return ok_ = false;
    p_ += n;
    left_ -= n;
    limit_ -= n;
    return true;
  }
  const uint8_t* p_;
  int32_t left_;   // bytes of the record after the position
  int32_t limit_;  // bytes numbers may take after the position
  bool ok_ = true;
};

// The branch offset of a Jump or If record (0 when the bytes are not there).
int32_t BranchOffset(const SwfStream& s, const RecordProbe& r) {
  BodyReader body(s, r, true);
  const auto offset = static_cast<int16_t>(body.U16());
  return body.Ok() ? offset : 0;
}

// The code size of a DefineFunction record; -1 when its parser would fail.
int32_t FunctionCodeSize(const SwfStream& s, const RecordProbe& r) {
  BodyReader body(s, r, true);
  body.String();
  const uint32_t params = body.U16();
  for (uint32_t i = 0; i < params && body.Ok(); ++i) {
    if (!body.InRecord()) return -1;
    body.String();
  }
  const uint32_t size = body.U16();
  return body.Ok() ? static_cast<int32_t>(size) : -1;
}

// The code size of a DefineFunction2 record; -1 when the body does not hold one.
int32_t Function2CodeSize(const SwfStream& s, const RecordProbe& r) {
  BodyReader body(s, r);
  body.String();
  const uint32_t params = body.U16();
  body.U8();   // register count
  body.U16();  // flags
  for (uint32_t i = 0; i < params && body.Ok(); ++i) {
    body.U8();
    body.String();
  }
  const uint32_t size = body.U16();
  return body.Ok() ? static_cast<int32_t>(size) : -1;
}

// The starts of the catch and finally blocks of a Try record (0 for a block without bytes).
void TryBlockStarts(const SwfStream& s, const RecordProbe& r, int32_t& catchStart,
                    int32_t& finallyStart) {
  catchStart = finallyStart = 0;
  BodyReader body(s, r);
  body.U8();  // flags
  const int32_t trySize = static_cast<int32_t>(body.U16());
  const int32_t catchSize = static_cast<int32_t>(body.U16());
  const int32_t finallySize = static_cast<int32_t>(body.U16());
  if (!body.Ok()) return;
  if (catchSize > 0) catchStart = r.end + trySize;
  if (finallySize > 0) finallyStart = r.end + trySize + catchSize;
}

bool InScript(int64_t p, int32_t size) {
  return p >= 1 && p <= size;
}

}  // namespace

uint8_t ScriptExportMode() {
  return scriptExportMode;
}

ScriptExportModeScope::ScriptExportModeScope(uint8_t mode) : SwitchScope(scriptExportMode, mode) {}

// ---- tActScript ----

tActScript::tActScript() {
  ObjectID = ObjID::ActScript;
  SetDelta(128);
}

void tActScript::Clear() {
  ObjList::Clear();
  SwfVersion = -1;
  positions_.clear();
}

void tActScript::ImportFrom(SwfStream& s, int32_t length) {
  Clear();
  length = std::max(length, 0);
  // A private copy: whatever happens inside, the caller's stream moves by length bytes.
  SwfStream bytes;
  bytes.SetCapacity(length);
  s.ReadInto(bytes, length);
  bytes.SetPos(1);
  if (Prefs().SafeASImport)
    SafeImport(bytes);
  else
    PlainImport(bytes, length);
}

void tActScript::Append(Act* act, const Act*& pool) {
  AddObj(act);
  if (act->ActionID == ActCode::ConstantPool) {
    pool = act;
  } else if (auto* push = ActAs<PushAct>(act, ActCode::Push)) {
    for (oBaseObj* value : push->Values.Items()) {
      // Only the two constant types are read as constants; the type byte spares the others
      // the class test.
      const uint8_t type = static_cast<PushData*>(value)->ValueType;
      if (type != PushType::Constant8 && type != PushType::Constant16) continue;
      if (auto* constant = As<PushConstant>(value)) constant->Pool = pool;
    }
  }
}

void tActScript::PlainImport(SwfStream& s, int32_t length) {
  const Act* pool = nullptr;
  bool declined = false;
  try {
    while (length > 0) {
      const uint8_t code = s.ExamineByte();
      Act* act = NewAct(code, this);
      act->Pos = s.Pos();
      try {
        act->ImportFrom(s);
      } catch (const MyException&) {
        FreeObj(act, this);
        try {
          AskContinue("Script.ImportFrom:Error importing action");
        } catch (const MyException&) {
          declined = true;
          break;
        }
      }
      if (act) Append(act, pool);
      if (code != ActCode::End) continue;
      if (s.AtEnd()) break;
      try {
        AskContinue("tActScript.ImportFrom:unexpected end action");
      } catch (const MyException&) {
        break;
      }
    }
  } catch (const MyException&) {
    try {
      AskContinue("tActScript.ImportFrom:error importing actions");
    } catch (const MyException&) {
      declined = true;
    }
  }
  if (declined) {
    Clear();
    return;
  }
  try {
    AddEndAct();
    FixLinksAfterImport();
  } catch (const MyException&) {
    try {
      AskContinue("tActScript.ImportFrom:error with imported actions");
    } catch (const MyException&) {
      Clear();
      return;
    }
  }
  if (s.Pos() - 1 == length) return;
  try {
    AskContinue("tActScript.ImportFrom:error with script length");
  } catch (const MyException&) {
    Clear();
  }
}

void tActScript::SafeImport(SwfStream& s) {
  std::vector<uint8_t> visited(static_cast<size_t>(s.Size()) + 2, 0);
  try {
    MarkReachable(s, visited);
  } catch (...) {
    Warning("Possible error in actionscript parsing");
  }
  ImportMarked(s, visited);
  try {
    AddEndAct();
    FixLinksAfterImport();
  } catch (const MyException&) {
  }
}

// Pass 1: marks the bytes of every record that some path from the start reaches. Branches
// count from the end of their record, as players take them.
void tActScript::MarkReachable(const SwfStream& s, std::vector<uint8_t>& visited) {
  const int32_t size = s.Size();
  std::vector<int32_t> pending;
  auto later = [&pending](int32_t p) { pending.push_back(p); };
  int64_t budget = 16LL * size + (1 << 20);
  bool firstWalk = true;
  int32_t pos = 1;
  for (;;) {
    while (InScript(pos, size)) {
      const int32_t start = pos;
      if (!firstWalk && visited[start]) break;
      RecordProbe r;
      if (!ProbeHeader(s, start, r)) break;
      budget -= 1 + (r.end - start);
      if (budget < 0) throw WalkTooLong();
      std::fill(visited.begin() + start, visited.begin() + r.end, 1);
      pos = r.end;
      int64_t t = 0;
      switch (r.code) {
        case ActCode::Jump:
          t = r.end + BranchOffset(s, r);
          if (InScript(t, size)) {
            if (visited[t])
              pos = 0;  // ends this walk
            else
              pos = static_cast<int32_t>(t);
          }
          break;
        case ActCode::If:
          t = r.end + BranchOffset(s, r);
          if (InScript(t, size) && !visited[t]) {
            later(pos);
            pos = static_cast<int32_t>(t);
          }
          break;
        case ActCode::DefineFunction:
        case ActCode::DefineFunction2: {
          const int32_t codeSize =
              r.code == ActCode::DefineFunction ? FunctionCodeSize(s, r) : Function2CodeSize(s, r);
          t = r.end + codeSize;
          if (codeSize >= 0 && InScript(t, size) && !visited[t]) {
            later(pos);  // the body, after what follows it
            pos = static_cast<int32_t>(t);
          }
          break;
        }
        case ActCode::Try: {
          int32_t catchStart = 0, finallyStart = 0;
          TryBlockStarts(s, r, catchStart, finallyStart);
          if (finallyStart) later(finallyStart);
          if (catchStart) later(catchStart);
          break;
        }
        default:
          break;
      }
    }
    firstWalk = false;
    pos = 0;
    while (!pending.empty() && pos == 0) {
      const int32_t p = pending.back();
      pending.pop_back();
      if (InScript(p, size) && !visited[p]) pos = p;
    }
    if (pos == 0) return;
  }
}

// Pass 2: imports the marked records; the actions a WaitForFrame guards are taken even when
// the walk did not reach them.
void tActScript::ImportMarked(SwfStream& s, const std::vector<uint8_t>& visited) {
  const Act* pool = nullptr;
  bool checking = true;
  bool warned = false;
  int32_t skipLeft = 0;
  s.SetPos(1);
  try {
    while (!s.AtEnd()) {
      const int32_t pos = s.Pos();
      if (checking && !visited[pos]) {
        s.SetPos(pos + 1);
        if (!warned) Warning("Possible errors in actionscript data");
        warned = true;
        continue;
      }
      Act* act = NewAct(s.ExamineByte(), this);
      if (!checking && --skipLeft < 1) checking = true;
      act->Pos = pos;
      try {
        act->ImportFrom(s);
      } catch (const MyException&) {
        FreeObj(act, this);
        AskContinue("Script.ImportFrom:Error importing action");
        checking = true;
        continue;
      }
      Append(act, pool);
      if (const auto* wait = ActAs<WaitForFrameAct>(act, ActCode::WaitForFrame)) {
        skipLeft = wait->SkipCount;
        checking = false;
      } else if (const auto* wait2 = ActAs<WaitForFrame2Act>(act, ActCode::WaitForFrame2)) {
        skipLeft = wait2->SkipCount;
        checking = false;
      }
    }
  } catch (const MyException&) {
    // A declined question ends the import; what was read stays.
  }
}

void tActScript::AddEndAct() {
  if (Count() > 0 && GetAct(Count())->ActionID == ActCode::End) return;
  Warning("ActScript:adding EndAct");
  Act* end = NewAct(ActCode::End, this);
  // Right after the last record, so that positions keep increasing and a branch to the end
  // of the bytes finds it.
  end->Pos = Count() > 0 ? GetAct(Count())->RecordEnd() : 1;
  AddObj(end);
}

Act* tActScript::ActAtPos(int32_t pos) {
  const auto& items = Items();
  if (positions_.size() != items.size()) {
    positions_.clear();
    positions_.reserve(items.size());
    for (oBaseObj* obj : items) positions_.push_back(static_cast<Act*>(obj)->Pos);
  }
  const auto it = std::lower_bound(positions_.begin(), positions_.end(), pos);
  const size_t found = static_cast<size_t>(it - positions_.begin());
  if (it != positions_.end() && *it == pos) return static_cast<Act*>(items[found]);
  Warning("ActScript.ActAtPos:exact match not found");
  // A position before the script is not its start: players end the script there.
  if (pos >= 1 && it != positions_.end()) return static_cast<Act*>(items[found]);
  Warning("ActScript.ActAtPos:no match found, setting link to last action");
  return items.empty() ? nullptr : static_cast<Act*>(items.back());
}

Act* tActScript::TargetOf(Act* act, int32_t index, const char* waitLinkError,
                          const char* wait2LinkError) {
  int32_t skip = -1;
  const char* linkError = nullptr;
  if (const auto* wait = ActAs<WaitForFrameAct>(act, ActCode::WaitForFrame)) {
    skip = wait->SkipCount;
    linkError = waitLinkError;
  } else if (const auto* wait2 = ActAs<WaitForFrame2Act>(act, ActCode::WaitForFrame2)) {
    skip = wait2->SkipCount;
    linkError = wait2LinkError;
  }
  if (skip >= 0) {
    int32_t target = index + skip + 1;
    if (target > Count()) {
      AskContinue(linkError);
      target = Count();
    }
    return GetAct(target);
  }
  if (const auto* with = ActAs<WithAct>(act, ActCode::With))
    return ActAtPos(with->RecordEnd() + with->Size);
  if (const auto* jump = ActAs<JumpAct>(act, ActCode::Jump))
    return ActAtPos(jump->RecordEnd() + jump->Offset);
  if (const auto* jump = ActAs<JumpAct>(act, ActCode::If))
    return ActAtPos(jump->RecordEnd() + jump->Offset);
  if (const auto* function = ActAs<DefineFunctionAct>(act, ActCode::DefineFunction))
    return ActAtPos(function->RecordEnd() + function->CodeSize);
  if (const auto* function = ActAs<DefineFunction2Act>(act, ActCode::DefineFunction2))
    return ActAtPos(function->RecordEnd() + function->CodeSize);
  return nullptr;
}

void tActScript::FixLinksAfterImport() {
  for (int32_t i = 1; i <= Count(); ++i) {
    Act* act = GetAct(i);
    if (Act* target = TargetOf(act, i, "ActScript.FixLinksAfterImport:WaitForFrame link error",
                               "ActScript.FixLinksAfterImport:WaitForFrame2 link error"))
      act->SetLink(target);
    if (auto* block = ActAs<TryAct>(act, ActCode::Try)) LinkTryBlocks(*block);
  }
}

void tActScript::LinkTryBlocks(TryAct& block) {
  const int32_t tryEnd = block.RecordEnd() + block.TrySize;
  const int32_t catchEnd = tryEnd + block.CatchSize;
  block.TryEnd = ActAtPos(tryEnd);
  block.CatchEnd = ActAtPos(catchEnd);
  block.FinallyEnd = ActAtPos(catchEnd + block.FinallySize);
}

void tActScript::UpdateIsJumpedFlags() {
  for (oBaseObj* obj : Items()) static_cast<Act*>(obj)->IsJumped = false;
  for (int32_t i = 1; i <= Count(); ++i) {
    if (Act* target =
            TargetOf(GetAct(i), i, "ActScript.UpdateIsJumpedFlags:WaitForFrame link error",
                     "ActScript.UpdateIsJumpedFlags:WaitForFrame2 link error"))
      target->IsJumped = true;
  }
}

void tActScript::UpdatePositions() {
  // The bodies' lengths do not depend on the offsets, so these are the final positions.
  SwfStream scratch;
  int32_t pos = 1;
  for (oBaseObj* obj : Items()) {
    auto* act = static_cast<Act*>(obj);
    scratch.DeleteBytes(1, scratch.Size());
    act->ExportTo(scratch);
    act->Pos = pos;
    pos += scratch.Size();
  }
  positions_.clear();
}

Act* tActScript::LinkedTarget(Act* act, const char* linkError) {
  Act* link = act->GetLink();
  if (IndexOf(link) != 0) return link;
  AskContinue(linkError);
  return GetAct(Count());
}

namespace {

// The relative value of a branch, or the critical error when its field cannot hold it.
int32_t Relative(int64_t value, int64_t min, int64_t max, const char* rangeError) {
  if (value < min || value > max) CriticalError(rangeError);
  return static_cast<int32_t>(value);
}

}  // namespace

void tActScript::FixLinksBeforeExport() {
  for (int32_t i = 1; i <= Count(); ++i) {
    Act* act = GetAct(i);
    if (auto* wait = ActAs<WaitForFrameAct>(act, ActCode::WaitForFrame)) {
      int32_t n = IndexOf(wait->Link);
      if (n == 0) {
        AskContinue("ActScript.FixLinksBeforeExport:Waitforframe link error");
        n = Count();
      }
      wait->SkipCount = static_cast<uint8_t>(Relative(
          n - i - 1, 0, 255, "ActScript.FixLinksBeforeExport:Waitforframe relative jump error"));
    } else if (auto* wait2 = ActAs<WaitForFrame2Act>(act, ActCode::WaitForFrame2)) {
      int32_t n = IndexOf(wait2->Link);
      if (n == 0) {
        AskContinue("ActScript.FixLinksBeforeExport:Waitforframe2 link error");
        n = Count();
      }
      wait2->SkipCount = static_cast<uint8_t>(Relative(
          n - i - 1, 0, 255, "ActScript.FixLinksBeforeExport:Waitforframe2 relative jump error"));
    } else if (auto* with = ActAs<WithAct>(act, ActCode::With)) {
      const Act* target = LinkedTarget(act, "ActScript.FixLinksBeforeExport:WithAction link error");
      with->Size = static_cast<uint16_t>(
          Relative(target->Pos - act->RecordEnd(), 0, 65535,
                   "ActScript.FixLinksBeforeExport:WithAction relative jump error"));
    } else if (auto* jump = ActAs<JumpAct>(act, ActCode::Jump)) {
      const Act* target = LinkedTarget(act, "ActScript.FixLinksBeforeExport:JumpAct link error");
      jump->Offset = static_cast<int16_t>(
          Relative(target->Pos - act->RecordEnd(), -32768, 32767,
                   "ActScript.FixLinksBeforeExport:JumpAction relative jump error"));
    } else if (auto* branch = ActAs<JumpAct>(act, ActCode::If)) {
      const Act* target = LinkedTarget(act, "ActScript.FixLinksBeforeExport:IfAct link error");
      branch->Offset = static_cast<int16_t>(
          Relative(target->Pos - act->RecordEnd(), -32768, 32767,
                   "ActScript.FixLinksBeforeExport:IfAction relative jump error"));
    } else if (auto* function = ActAs<DefineFunctionAct>(act, ActCode::DefineFunction)) {
      const Act* target =
          LinkedTarget(act, "ActScript.FixLinksBeforeExport:DefineFunction link error");
      function->CodeSize =
          Relative(target->Pos - act->RecordEnd(), 0, 65535,
                   "ActScript.FixLinksBeforeExport:DefineFunction relative jump error");
    } else if (auto* function2 = ActAs<DefineFunction2Act>(act, ActCode::DefineFunction2)) {
      const Act* target =
          LinkedTarget(act, "ActScript.FixLinksBeforeExport:DefineFunction2 link error");
      function2->CodeSize =
          Relative(target->Pos - act->RecordEnd(), 0, 65535,
                   "ActScript.FixLinksBeforeExport:DefineFunction2 relative jump error");
    } else if (auto* block = ActAs<TryAct>(act, ActCode::Try)) {
      SizeTryBlocks(*block);
    }
  }
}

// A block's size from the positions of the actions around it; a block whose end is lost keeps
// the size it was read with, and so do the blocks after it.
void tActScript::SizeTryBlocks(TryAct& block) {
  const auto size = [&](int32_t from, const Act* to, uint16_t& field) {
    if (IndexOf(to) == 0) return false;
    field = static_cast<uint16_t>(
        Relative(to->Pos - from, 0, 65535, "ActScript.FixLinksBeforeExport:Try block size error"));
    return true;
  };
  if (!size(block.RecordEnd(), block.TryEnd, block.TrySize)) return;
  if (!size(block.TryEnd->Pos, block.CatchEnd, block.CatchSize)) return;
  size(block.CatchEnd->Pos, block.FinallyEnd, block.FinallySize);
}

void tActScript::ExportTo(SwfStream& s) {
  switch (ScriptExportMode()) {
    case kStopScripts:
      s.WriteByte(ActCode::Stop);
      s.WriteByte(ActCode::End);
      return;
    case kRemoveScripts:
      s.WriteByte(ActCode::End);
      return;
    default:
      break;
  }
  AddEndAct();
  UpdatePositions();
  FixLinksBeforeExport();
  for (oBaseObj* obj : Items()) static_cast<Act*>(obj)->ExportTo(s);
}

void tActScript::IndexAll() {
  int32_t i = 0;
  for (oBaseObj* obj : Items()) static_cast<Act*>(obj)->Index = ++i;
}

int32_t tActScript::IndexOfUncached(const Act* act) {
  if (!act) return 0;
  const auto cached = [this, act] {
    return act->Index >= 1 && act->Index <= Count() && Items()[act->Index - 1] == act;
  };
  if (cached()) return act->Index;
  if (act->Parent != this) return 0;
  IndexAll();
  return cached() ? act->Index : 0;
}

uint8_t tActScript::GetSwfVersion() {
  if (SwfVersion < 0) {
    const auto* host = As<ScriptHost>(FindParentOfID(this, ObjID::Flash));
    SwfVersion = host ? host->ScriptVersion() : 5;
  }
  return static_cast<uint8_t>(SwfVersion);
}

bool tActScript::IsEmpty() const {
  if (Count() == 0) return true;
  const Act* only = GetAct(1);
  return Count() == 1 && only->ActionID == ActCode::End && only->Length == 0;
}

}  // namespace trevanne
