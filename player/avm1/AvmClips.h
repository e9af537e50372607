// What the machine asks of the player's timelines: timeline control, the numbered properties
// of the old GetProperty/SetProperty actions, duplicating and removing clips.
#pragma once

#include <cstdint>
#include <string>

#include "player/avm1/AvmValue.h"

namespace trevanne {
class Tag;
namespace player {
class Timeline;
}
}  // namespace trevanne

namespace trevanne::avm1 {

class AvmMachine;
class AvmObject;

namespace clips {

// Frame is 0-based; a label when label is set.
void Goto(AvmMachine& m, AvmObject* clip, const Value& frame, bool play, int bias = 0);
void GotoNumber(AvmMachine& m, AvmObject* clip, int frame, bool play);
void GotoLabel(AvmMachine& m, AvmObject* clip, const std::string& label, bool play);
void SetPlaying(AvmObject* clip, bool playing);
void Step(AvmMachine& m, AvmObject* clip, int delta);
// The name of a numbered property (0 _x ... 21 _ymouse); empty for others.
std::string PropertyName(int index);
// The display depth of a script's depth (which counts from -16384).
uint16_t NodeDepth(double scriptDepth);
// A new instance of character in parent, by a script; the clip object of a sprite.
AvmObject* PlaceClip(AvmMachine& m, player::Timeline* parent, Tag* character,
                     const std::string& name, double depth);
void Duplicate(AvmMachine& m, AvmObject* clip, const std::string& name, int depth);
void Remove(AvmMachine& m, AvmObject* clip);
// Runs the scripts of a frame of the clip now (the Call action).
void CallFrame(AvmMachine& m, AvmObject* clip, const Value& frame);
// The frame (0-based) a frame value names on the clip; -1 when none.
int FrameOf(AvmMachine& m, AvmObject* clip, const Value& frame);

}  // namespace clips
}  // namespace trevanne::avm1
