// Keyboard focus as scripts see it: the one object (a clip, button or text field) that has
// it, the selection of a focused text field, and the events that tell of a change.
#pragma once

namespace trevanne::avm1 {

class AvmMachine;
class AvmObject;

namespace focus {

// Selection's methods, replaceSel and the tab properties of clips, buttons and text fields.
void Install(AvmMachine& m);
// The object that has the focus; none when nothing has.
AvmObject* Current(AvmMachine& m);
// Moves the focus to target (none takes it away) and tells of the change, unless target
// cannot take it; false then.
bool Give(AvmMachine& m, AvmObject* target);
// A clip about to leave the stage takes the focus with it when it or something inside it
// has it.
void ClipLeaving(AvmMachine& m, AvmObject* clip);
// The focus goes when what has it left the stage or was hidden.
void Check(AvmMachine& m);

}  // namespace focus
}  // namespace trevanne::avm1
