/*
 * Extracts the playback commands that a script is certain to reach in order: stop, play, frame
 * steps and gotos. The walk ends at the first action that branches or retargets, and skips others
 * it has no use for. The last pushed value is carried over one action only, which lets a
 * GotoFrame2 be resolved by LiteralGoto when its frame is a literal.
 */
#include "player/TimelineActions.h"

#include <cmath>
#include <cstdlib>

#include "actions/Act.h"
#include "actions/ActScript.h"
#include "actions/PushData.h"

namespace trevanne::player {
namespace {

namespace Code {
inline constexpr uint16_t NextFrame = 0x04, PrevFrame = 0x05, Play = 0x06, Stop = 0x07,
                          SetTarget2 = 0x20;
}  // namespace Code

// Where straight-line reading ends: control flow, and anything that retargets the actions
// after it to another timeline.
bool EndsStraightLine(uint16_t code) {
  switch (code) {
    case ActCode::End:
    case ActCode::If:
    case ActCode::Jump:
    case ActCode::With:
    case ActCode::SetTarget:
    case Code::SetTarget2:
    case ActCode::DefineFunction:
    case ActCode::DefineFunction2:
    case ActCode::WaitForFrame:
    case ActCode::WaitForFrame2:
    case ActCode::Try:
      return true;
    default:
      return false;
  }
}

bool IsDigits(const std::string& s) {
  // Nine digits at most keep the atoi result within int; signs and spaces are refused too.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The goto of a GotoFrame2 whose frame is the literal pushed right before it; false when the
// frame is computed, or names another timeline.
bool LiteralGoto(const PushData* value, const GotoFrame2Act& act, TimelineAction& out) {
  // On false, out may already be partly filled, so the caller has to drop it.
  if (!value) return false;
  out.AndPlay = act.Play & 1;
  const int bias = act.HasSceneBias ? act.SceneBias : 0;
  std::string text;
  switch (value->ValueType) {
    case PushType::Integer:
    case PushType::Float:
    case PushType::Double: {
      const double n = value->GetValue();
      // Tested before the cast, as converting NaN or a huge double to int is undefined. Pushed
      // frames count from 1 and Frame from 0: 5 with a bias of 10 gives 14.
      if (!std::isfinite(n) || n < 1 || n > 65536) return false;
      out.What = TimelineAction::GotoFrame;
      out.Frame = static_cast<int>(n) - 1 + bias;
      return true;
    }
    case PushType::String:
    case PushType::Constant8:
    case PushType::Constant16:
      text = value->PlainText();
      break;
    default:
      return false;
  }
  if (IsDigits(text)) {
    out.What = TimelineAction::GotoFrame;
    out.Frame = std::atoi(text.c_str()) - 1 + bias;
    // The text "0" without a bias gives -1 and is refused.
    return out.Frame >= 0;
  }
  // These characters mark a path to another timeline, or a fraction such as "3.5"; other text is
  // taken as a label.
  if (text.empty() || text.find_first_of(":/.") != std::string::npos) return false;
  out.What = TimelineAction::GotoLabel;
  out.Label = text;
  return true;
}

}  // namespace

std::vector<TimelineAction> TimelineActionsOf(const tActScript& script) {
  std::vector<TimelineAction> actions;
  const PushData* lastPushed = nullptr;
  for (const oBaseObj* obj : script.Items()) {
    const Act* act = static_cast<const Act*>(obj);
    if (EndsStraightLine(act->ActionID)) break;
    const PushData* pushedBefore = lastPushed;
    // Cleared at every action, so a value counts only for the one directly after its push.
    lastPushed = nullptr;
    TimelineAction a;
    switch (act->ActionID) {
      case Code::Stop:
        a.What = TimelineAction::Stop;
        break;
      case Code::Play:
        a.What = TimelineAction::Play;
        break;
      case Code::NextFrame:
        a.What = TimelineAction::NextFrame;
        break;
      case Code::PrevFrame:
        a.What = TimelineAction::PrevFrame;
        break;
      case ActCode::GotoFrame:
        // The break leaves the switch and stores the action; a failed cast falls to the continue,
        // which stores nothing.
        if (const auto* g = ActAs<GotoFrameAct>(act, ActCode::GotoFrame)) {
          a.What = TimelineAction::GotoFrame;
          a.Frame = g->Frame;
          break;
        }
        continue;
      case ActCode::GotoLabel:
        if (const auto* g = ActAs<GotoLabelAct>(act, ActCode::GotoLabel)) {
          a.What = TimelineAction::GotoLabel;
          a.Label = g->Label;
          break;
        }
        continue;
      case ActCode::GotoFrame2:
        if (const auto* g = ActAs<GotoFrame2Act>(act, ActCode::GotoFrame2)) {
          if (LiteralGoto(pushedBefore, *g, a)) break;
        }
        continue;
      case ActCode::Push:
        if (const auto* push = ActAs<PushAct>(act, ActCode::Push)) {
          const int32_t n = push->Values.Count();
          // Values count from 1, so index n is the last one pushed, the top of the stack that the
          // goto takes.
          if (n > 0) lastPushed = push->Value(n);
        }
        continue;
      default:
        continue;
    }
    actions.push_back(a);
  }
  return actions;
}

}  // namespace trevanne::player
