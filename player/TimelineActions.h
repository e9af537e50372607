// The part of a frame script that moves timelines. Frame scripts run as straight-line code:
// only the timeline actions before the first branch, With, SetTarget or function definition
// count, so that the engine never runs both arms of an if.
#pragma once

#include <string>
#include <vector>

namespace trevanne {

class tActScript;

namespace player {

struct TimelineAction {
  enum Kind { Stop, Play, GotoFrame, GotoLabel, NextFrame, PrevFrame };
  Kind What = Stop;
  int Frame = 0;         // 0-based, for GotoFrame
  std::string Label;     // for GotoLabel
  bool AndPlay = false;  // a goto that plays on; other gotos stop there
};

std::vector<TimelineAction> TimelineActionsOf(const tActScript& script);

}  // namespace player
}  // namespace trevanne
