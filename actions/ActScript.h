// An action script: the ordered actions of one piece of bytecode. It imports a byte range
// either trusting the bytes in order (plain import) or following the control flow so that
// bytes no branch reaches are dropped (safe import, the preference SafeASImport), turns the
// relative branch offsets into links and back, and writes itself.
// Invariants after an import: the last action is an End action, every action has its Pos, the
// positions increase along the list, and every link refers to an action of this script.
#pragma once

#include <cstdint>
#include <vector>

#include "actions/Act.h"
#include "core/As.h"
#include "core/ObjList.h"
#include "core/ScopeGuard.h"

namespace trevanne {

class SwfStream;
class TryAct;

// What a script asks of the movie that holds it: the movie's SWF version, which decides how
// the script's texts and operators read. The movie answers; the actions never look above
// themselves.
class ScriptHost {
 public:
  virtual uint8_t ScriptVersion() const = 0;

 protected:
  ~ScriptHost() = default;
};

class tActScript : public ObjList {
 public:
  OWN_OBJECT_ID(tActScript, ActScript);
  int32_t SwfVersion = -1;  // cached version of the movie holding the script

  tActScript();
  void Clear() override;

  Act* GetAct(int32_t no) const { return GetAs<Act>(no); }

  // Imports exactly length bytes of s (the position of s always advances by length).
  void ImportFrom(SwfStream& s, int32_t length);
  // Writes the script as the current ScriptExportMode says.
  void ExportTo(SwfStream& s);

  void AddEndAct();
  // The action at pos; otherwise the next one after pos, otherwise the last (with warnings).
  Act* ActAtPos(int32_t pos);
  void FixLinksAfterImport();
  void UpdatePositions();
  void FixLinksBeforeExport();
  void UpdateIsJumpedFlags();
  // 1-based position of act in this script; 0 for none or an action of another script.
  int32_t IndexOf(const Act* act) {
    if (act && act->Index >= 1 && act->Index <= Count() && Items()[act->Index - 1] == act)
      return act->Index;
    return IndexOfUncached(act);
  }
  uint8_t GetSwfVersion();
  bool IsEmpty() const;

 private:
  void PlainImport(SwfStream& s, int32_t length);
  void SafeImport(SwfStream& s);
  void MarkReachable(const SwfStream& s, std::vector<uint8_t>& visited);
  void ImportMarked(SwfStream& s, const std::vector<uint8_t>& visited);
  // Appends an imported action and links constants to the pool in force.
  void Append(Act* act, const Act*& pool);
  // Where a branching action leads, from its fields as read; none for other kinds.
  Act* TargetOf(Act* act, int32_t index, const char* waitLinkError, const char* wait2LinkError);
  Act* LinkedTarget(Act* act, const char* linkError);
  void LinkTryBlocks(TryAct& block);
  void SizeTryBlocks(TryAct& block);
  void IndexAll();
  int32_t IndexOfUncached(const Act* act);

  // The positions of the actions in list order, for ActAtPos; rebuilt when the list changed.
  std::vector<int32_t> positions_;
};

// How every action script is written while an operation runs: 0 as itself, 1 as Stop and End
// (bytes 07 00), 2 as a single End (byte 00).
enum : uint8_t { kKeepScripts = 0, kStopScripts = 1, kRemoveScripts = 2 };
uint8_t ScriptExportMode();

// Sets ScriptExportMode for the scope's lifetime and restores the previous value on every way
// out; the only way to change it.
class ScriptExportModeScope : public SwitchScope<uint8_t> {
 public:
  explicit ScriptExportModeScope(uint8_t mode);
};

}  // namespace trevanne
