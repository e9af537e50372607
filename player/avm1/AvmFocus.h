// Keyboard focus as scripts see it: the one object (a clip, button or text field) that has
// it, the selection of a focused text field, and the events that tell of a change.
#pragma once

#include <vector>

namespace trevanne::player {
class Timeline;
struct DisplayNode;
}  // namespace trevanne::player

namespace trevanne::avm1 {

class AvmMachine;
class AvmObject;

namespace focus {

// Selection's methods, replaceSel and the tab properties of clips, buttons and text fields.
void Install(AvmMachine& m);
// The object that has the focus; none when nothing has.
AvmObject* Current(AvmMachine& m);
// Moves the focus to target (none takes it away) and tells of the change, unless target
// cannot take it; false then. With highlight the clip or button that now has the focus is
// rolled over (and the one before rolled out) once the running script is done.
bool Give(AvmMachine& m, AvmObject* target, bool highlight = true);
// Moves the focus to target whether or not a script could give it there (Tab moves it to
// clips that only take part in the tab order).
void TakeFocus(AvmMachine& m, AvmObject* target, bool highlight);
// Rolls the highlight over to target (none: away), after what the queue holds already.
void QueueHighlight(AvmMachine& m, AvmObject* target);
// The roll-overs and roll-outs due, oldest first, taken from the queue.
struct Highlight {
  AvmObject* object;
  bool over;
};
std::vector<Highlight> TakeHighlights(AvmMachine& m);
// A clip with one of a button's handlers (even one set to undefined) acts as a button.
bool ActsAsButton(AvmMachine& m, AvmObject* clip);
bool IsButton(AvmMachine& m, AvmObject* o);
// The display node of a button or text field object and the timeline that holds it.
bool PlaceOf(AvmMachine& m, AvmObject* o, player::Timeline*& timeline, player::DisplayNode*& node);
// A key typed into the input text that has the focus: a character replaces the selection,
// Backspace and Delete remove, the arrows, Home and End move the caret. The field's onChanged
// hears of a change; false when there was none.
bool Type(AvmMachine& m, int code, int ascii);
// What Tab (backwards: Shift+Tab) moves the focus to from the object that has it: the clips,
// buttons and input texts that take part, in the order of their tabIndex when any has one,
// otherwise by their place on the stage, row by row; none when nothing takes part.
AvmObject* NextInTabOrder(AvmMachine& m, bool backwards);
// A clip about to leave the stage takes the focus with it when it or something inside it
// has it.
void ClipLeaving(AvmMachine& m, AvmObject* clip);
// The focus goes when what has it left the stage or was hidden.
void Check(AvmMachine& m);

}  // namespace focus
}  // namespace trevanne::avm1
