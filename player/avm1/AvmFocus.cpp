// Keyboard focus and the selection of text fields: Selection's methods and its onSetFocus
// listeners, the onSetFocus/onKillFocus handlers of what gains and loses the focus, the
// highlight (roll-over) that follows the focus, replaceSel and typing into a focused input
// text, and the tabIndex of clips, buttons and text fields.
#include "player/avm1/AvmFocus.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>

#include "model/TextTags.h"
#include "player/DisplayTree.h"
#include "player/avm1/AvmMachine.h"
#include "player/avm1/AvmTextFields.h"

namespace trevanne::avm1::focus {
namespace {

// What an object counts as for the focus. None also covers a clip whose timeline is gone, so code
// that sees Holder::Clip may use the timeline without testing it.
enum class Holder { None, Clip, Button, Text };

// The constructor is looked up by name on each call. When Global holds no object under that name,
// the answer is false.
bool IsInstance(AvmMachine& m, AvmObject* o, const char* className) {
  const Value ctor = m.GetOf(m.Global(), className);
  return ctor.IsObject() && m.InstanceOf(o, ctor.o);
}

// Clips are told by their cls alone; the rest by their class, so an instance of neither TextField
// nor Button can never hold the focus.
Holder HolderOf(AvmMachine& m, AvmObject* o) {
  if (!o) return Holder::None;
  if (o->cls == ObjClass::Clip) return o->timeline ? Holder::Clip : Holder::None;
  if (IsInstance(m, o, "TextField")) return Holder::Text;
  if (IsInstance(m, o, "Button")) return Holder::Button;
  return Holder::None;
}

// Buttons and text fields know the path of their place; clips find theirs on the stage.
std::string PathOf(AvmMachine& m, AvmObject* o) {
  if (o->cls == ObjClass::Clip) return m.TargetPath(o);
  const auto it = o->internal.find("targetPath");
  return it != o->internal.end() && it->second.IsString() ? it->second.s : std::string();
}

// A clip's parent comes from its timeline, that of a button or text field from its path without
// the last part: "_level0.panel.ok" gives the object at "_level0.panel". A path without a dot has
// no parent.
AvmObject* ParentOf(AvmMachine& m, AvmObject* o) {
  if (o->cls == ObjClass::Clip) {
    player::Timeline* t = o->timeline;
    return t && t->Parent ? m.ClipObject(t->Parent) : nullptr;
  }
  const std::string path = PathOf(m, o);
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? nullptr : m.ResolveTarget(m.RootClip(), path.substr(0, dot));
}

// The path of a button or text field must lead back to the very same object. One whose place has
// since gone to another object of that name counts as gone, though its path still resolves.
bool OnStage(AvmMachine& m, AvmObject* o) {
  if (o->cls == ObjClass::Clip) return o->timeline != nullptr;
  const std::string path = PathOf(m, o);
  return !path.empty() && m.ResolveTarget(m.RootClip(), path) == o;
}

// Clips keep their visibility in an internal slot, the others in _visible. Either one counts as
// visible while nothing is set.
bool HiddenItself(AvmMachine& m, AvmObject* o) {
  if (o->cls == ObjClass::Clip) {
    const auto it = o->internal.find("visible");
    return it != o->internal.end() && !m.ToBoolean(it->second);
  }
  const Value v = m.GetOf(o, "_visible");
  return !v.IsUndefined() && !m.ToBoolean(v);
}

// Hidden itself or inside a hidden clip.
bool Hidden(AvmMachine& m, AvmObject* o) {
  // Bounds the climb, so that a chain of parents that never ended could not hang the player. When
  // the bound is reached the object counts as shown.
  int guard = 0;
  for (AvmObject* at = o; at && guard < player::PlayerWorld::kMaxNesting * 4; ++guard) {
    if (HiddenItself(m, at)) return true;
    at = ParentOf(m, at);
  }
  return false;
}

// Every holder must be on the stage and visible. That is enough for buttons and text fields, while
// a clip also needs focusEnabled or one of a button's handlers.
bool CanTakeFocus(AvmMachine& m, AvmObject* o) {
  const Holder holder = HolderOf(m, o);
  if (holder == Holder::None || !OnStage(m, o) || Hidden(m, o)) return false;
  if (holder != Holder::Clip) return true;
  // The main timeline never takes the focus.
  if (!o->timeline->Parent) return false;
  return m.ToBoolean(m.GetOf(o, "focusEnabled")) || ActsAsButton(m, o);
}

// ---- the selection of a text field, in UTF-16 units ----

struct Range {
  size_t begin = 0, end = 0;
};

// Selection indices count these units, so a character outside the basic plane takes up two of
// them.
std::u16string UnitsOf(AvmMachine& m, AvmObject* field) {
  return ToUnits(m.ToString(m.GetOf(field, "text")));
}

// Brings a stored index into 0..length. The negated comparison also sends NaN to 0, which keeps it
// away from the cast to size_t. For a text of 5 units, 9 gives 5 and 2.7 gives 2.
size_t Stored(AvmObject* field, const char* name, size_t length) {
  const auto it = field->internal.find(name);
  if (it == field->internal.end() || !it->second.IsNumber() || !(it->second.n > 0)) return 0;
  const double n = it->second.n;
  return n >= static_cast<double>(length) ? length : static_cast<size_t>(n);
}

// The selection kept for the field, within its text as it is now.
Range SelectionOf(AvmObject* field, size_t length) {
  Range r{Stored(field, "selectionBegin", length), Stored(field, "selectionEnd", length)};
  // The two ends may have been stored in either order. ReplaceSel and Edit subtract begin from end
  // without a test, so they depend on this swap.
  if (r.begin > r.end) std::swap(r.begin, r.end);
  return r;
}

// Stores the ends as given, neither ordered nor fitted to the text. SelectionOf does both on
// reading, because the text may have become shorter in the meantime.
void Select(AvmObject* field, size_t begin, size_t end) {
  field->internal["selectionBegin"] = Value(static_cast<double>(begin));
  field->internal["selectionEnd"] = Value(static_cast<double>(end));
}

void SelectAll(AvmMachine& m, AvmObject* field) {
  Select(field, 0, UnitsOf(m, field).size());
}

// Null also when a clip or button has the focus, so the selection methods and typing leave those
// alone.
AvmObject* FocusedField(AvmMachine& m) {
  AvmObject* f = Current(m);
  return f && HolderOf(m, f) == Holder::Text ? f : nullptr;
}

// ---- Selection ----

AvmObject* HighlightQueue(AvmMachine& m) {
  // The queue is one flat array of pairs, an object followed by true for a roll-over or false for
  // a roll-out. QueueHighlight and TakeHighlights must agree on this layout.
  Value& queue = m.Global()->internal["highlights"];
  if (!queue.IsObject()) queue = Value(m.NewArray());
  return queue.o;
}

// The object last rolled over, kept apart from the focus: a focused text field is not highlighted,
// and the focus can move without the highlight.
AvmObject* Highlighted(AvmMachine& m) {
  const auto it = m.Global()->internal.find("highlighted");
  return it != m.Global()->internal.end() && it->second.IsObject() ? it->second.o : nullptr;
}

void SetCurrent(AvmMachine& m, AvmObject* o) {
  m.Global()->internal["focus"] = o ? Value(o) : Value();
}

// The loser hears first, then the winner, then Selection's listeners. TakeFocus has stored the new
// holder by then, so a handler that moves the focus again starts from the new state.
void TellChange(AvmMachine& m, AvmObject* old, AvmObject* now) {
  if (old) m.CallMethod(Value(old), "onKillFocus", {Value(now)});
  if (now) m.CallMethod(Value(now), "onSetFocus", {Value(old)});
  const Value selection = m.GetOf(m.Global(), "Selection");
  m.CallMethod(selection, "broadcastMessage", {Value("onSetFocus"), Value(old), Value(now)});
}

// Check comes first, so a holder that was hidden or removed loses the focus before the answer is
// made. No focus reads as null, not undefined.
Value GetFocus(AvmMachine& m, AvmObject*, Args&) {
  Check(m);
  AvmObject* f = Current(m);
  return f ? Value(PathOf(m, f)) : Value::Null();
}

// Null or undefined takes the focus away and answers true. A string is resolved as a path from the
// root clip; a path that leads nowhere, or a value of another type, answers false and leaves the
// focus where it was.
Value SetFocus(AvmMachine& m, AvmObject*, Args& a) {
  const Value target = Arg(a, 0);
  if (target.IsNullish()) return Value(Give(m, nullptr));
  AvmObject* o = target.IsObject()   ? target.o
                 : target.IsString() ? m.ResolveTarget(m.RootClip(), target.s)
                                     : nullptr;
  return Value(o && Give(m, o));
}

// Answers -1 when no text field has the focus, which tells that case from a caret at 0.
Value SelectionIndex(AvmMachine& m, bool end) {
  AvmObject* field = FocusedField(m);
  if (!field) return Value(-1);
  const Range r = SelectionOf(field, UnitsOf(m, field).size());
  return Value(static_cast<double>(end ? r.end : r.begin));
}

Value GetBeginIndex(AvmMachine& m, AvmObject*, Args&) {
  return SelectionIndex(m, false);
}
Value GetEndIndex(AvmMachine& m, AvmObject*, Args&) {
  return SelectionIndex(m, true);
}

// Fits an argument into 0..length just as Stored does for a kept index: what is not above zero,
// NaN included, becomes 0, and what lies past the end becomes length.
size_t IndexArg(AvmMachine& m, const Args& a, size_t i, size_t length) {
  const double n = m.ToNumber(Arg(a, i));
  if (!(n > 0)) return 0;
  return n >= static_cast<double>(length) ? length : static_cast<size_t>(n);
}

// Acts on the focused text field and does nothing without one. On "hello", setSelection(9, 2)
// stores 5 and 2, which later read back as begin 2 and end 5.
Value SetSelection(AvmMachine& m, AvmObject*, Args& a) {
  AvmObject* field = FocusedField(m);
  if (!field) return {};
  const size_t length = UnitsOf(m, field).size();
  Select(field, IndexArg(m, a, 0, length), IndexArg(m, a, 1, length));
  return {};
}

// Replaces the field's selection (the caret where nothing is selected) with the text and
// leaves the caret after it.
Value ReplaceSel(AvmMachine& m, AvmObject* self, Args& a) {
  // The field need not have the focus. A call without arguments changes nothing, while an empty
  // string deletes the selection.
  if (!self || a.empty() || HolderOf(m, self) != Holder::Text) return {};
  std::u16string units = UnitsOf(m, self);
  const Range r = SelectionOf(self, units.size());
  const std::u16string insert = ToUnits(m.ToString(a[0]));
  // The size is tested before anything changes, so a refused insert leaves both text and selection
  // as they were. With "abcdef", selection 2 to 4 and "XYZ", the result has 6 - 2 + 3 = 7 units
  // and the caret lands at 5.
  if (units.size() - (r.end - r.begin) + insert.size() > AvmMachine::kMaxString) return {};
  units.replace(r.begin, r.end - r.begin, insert);
  m.SetOf(self, "text", Value(FromUnits(units)));
  const size_t caret = r.begin + insert.size();
  Select(self, caret, caret);
  return {};
}

// ---- typing ----

// The field's type setting starts from its character's flag.
bool IsInputField(AvmMachine& m, AvmObject* field) {
  return m.ToString(m.GetOf(field, "type")) == "input";
}

// The field's text with the key applied at its selection; false when the key changes nothing.
// Puts c in place of the selection and the caret after it.
bool Insert(std::u16string& units, Range& r, char16_t c) {
  units.replace(r.begin, r.end - r.begin, 1, c);
  r.begin = r.end = r.begin + 1;
  return true;
}

// A caret move answers false although r has changed, so the caller has to store r whatever the
// answer.
bool Edit(std::u16string& units, Range& r, int code, int ascii) {
  constexpr int kBackspace = 8, kDelete = 46, kLeft = 37, kRight = 39, kHome = 36, kEnd = 35;
  const bool selected = r.begin != r.end;
  if (code == kBackspace || code == kDelete) {
    // With nothing selected, Backspace widens the range by one unit to the left and Delete by one
    // to the right, and a single erase serves every case. In "cat" with the caret at 2, Backspace
    // erases 1 to 2, leaving "ct" and the caret at 1. At the edge of the text the range stays
    // empty and nothing changes.
    if (!selected && code == kBackspace && r.begin > 0) --r.begin;
    if (!selected && code == kDelete && r.end < units.size()) ++r.end;
    if (r.begin == r.end) return false;
    units.erase(r.begin, r.end - r.begin);
    r.end = r.begin;
    return true;
  }
  if (code == kLeft || code == kRight || code == kHome || code == kEnd) {
    // With a selection, Left and Right go to its near edge and no further. Otherwise they step one
    // unit, and the added or subtracted comparison is 0 at the edge of the text, so the unsigned
    // position cannot wrap below zero.
    const size_t at = code == kHome   ? 0
                      : code == kEnd  ? units.size()
                      : code == kLeft ? (selected ? r.begin : r.begin - (r.begin > 0))
                                      : (selected ? r.end : r.end + (r.end < units.size()));
    r = {at, at};
    return false;
  }
  if (ascii < 32 || ascii >= 127) return false;
  return Insert(units, r, static_cast<char16_t>(ascii));
}

// ---- tabIndex ----

// Clips and buttons keep a 32-bit index; what does not fit (NaN too) becomes the lowest.
double ClipIndex(double n) {
  // The fraction is cut off towards zero, which makes the two limits differ: -2147483648.5 becomes
  // -2147483648 and still fits, while 2147483648 does not.
  if (!std::isfinite(n) || n >= 2147483648.0 || n <= -2147483649.0) return INT_MIN;
  return std::trunc(n);
}

Value GetTabIndex(AvmMachine&, AvmObject* self, Args&) {
  if (!self) return {};
  const auto it = self->internal.find("tabIndex");
  return it == self->internal.end() ? Value() : it->second;
}

// What does not read as a number, given while no index is set, becomes an ordinary property
// of the object, which from then on hides the index.
bool StoredAsProperty(AvmMachine& m, AvmObject* self, const Value& v) {
  // Undefined, numbers and booleans are left to StoreTabIndex. Of the rest, "3" reads as a number
  // and becomes an index, "abc" becomes a property, but once an index is set "abc" goes the
  // numeric way too.
  if (v.IsUndefined() || v.IsNumber() || v.kind == Kind::Boolean) return false;
  if (self->internal.count("tabIndex") || !std::isnan(m.ToNumber(v))) return false;
  self->Put(m.Key("tabIndex"), "tabIndex", v);
  return true;
}

// Undefined removes the slot, so the index reads as undefined again and StoredAsProperty again
// sees an object without one.
void StoreTabIndex(AvmObject* self, const Value& v, double index) {
  if (v.IsUndefined())
    self->internal.erase("tabIndex");
  else
    self->internal["tabIndex"] = Value(index);
}

// Serves buttons as well as clips: Install puts it on both prototypes.
Value SetClipTabIndex(AvmMachine& m, AvmObject* self, Args& a) {
  const Value v = Arg(a, 0);
  if (self && !StoredAsProperty(m, self, v)) StoreTabIndex(self, v, ClipIndex(m.ToNumber(v)));
  return {};
}

// Text fields keep theirs unsigned.
Value SetFieldTabIndex(AvmMachine& m, AvmObject* self, Args& a) {
  const Value v = Arg(a, 0);
  if (self && !StoredAsProperty(m, self, v)) StoreTabIndex(self, v, ToUint32(m.ToNumber(v)));
  return {};
}

// Null when the class or its prototype is not an object; callers then leave out what they would
// have installed.
AvmObject* PrototypeOf(AvmMachine& m, const char* className) {
  const Value ctor = m.GetOf(m.Global(), className);
  const Value proto = ctor.IsObject() ? m.GetOf(ctor.o, "prototype") : Value();
  return proto.IsObject() ? proto.o : nullptr;
}

// The accessor sits on the prototype while the index lives in the internal slot of each object, so
// one pair of natives serves every instance. The flags are assigned whole, and 0 leaves the
// property enumerable.
void TabIndexAccessor(AvmMachine& m, const char* className, NativeFn set, uint8_t flags) {
  AvmObject* proto = PrototypeOf(m, className);
  if (!proto) return;
  Property& p = proto->Put(m.Key("tabIndex"), "tabIndex", Value());
  p.getter = m.NewNative(GetTabIndex);
  p.setter = m.NewNative(set);
  p.flags = flags;
}

}  // namespace

// Answers the stored holder without asking whether it is still on the stage or visible; a caller
// that needs this runs Check first.
AvmObject* Current(AvmMachine& m) {
  const auto it = m.Global()->internal.find("focus");
  return it != m.Global()->internal.end() && it->second.IsObject() ? it->second.o : nullptr;
}

bool ActsAsButton(AvmMachine& m, AvmObject* clip) {
  for (const char* name : {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut",
                           "onDragOver", "onDragOut"}) {
    if (m.Has(clip, name)) return true;
  }
  return false;
}

bool IsButton(AvmMachine& m, AvmObject* o) {
  return HolderOf(m, o) == Holder::Button;
}

// Looks through the parent clip's entries for the node whose character object is o itself. The two
// out parameters are written only when the answer is true, and clips always answer false.
bool PlaceOf(AvmMachine& m, AvmObject* o, player::Timeline*& timeline, player::DisplayNode*& node) {
  AvmObject* parent = o && o->cls != ObjClass::Clip ? ParentOf(m, o) : nullptr;
  player::Timeline* t = parent && parent->cls == ObjClass::Clip ? parent->timeline : nullptr;
  if (!t) return false;
  for (auto& [depth, n] : t->MutableEntries()) {
    if (n->Sprite || m.CharacterObject(n.get(), t) != o) continue;
    timeline = t;
    node = n.get();
    return true;
  }
  return false;
}

void QueueHighlight(AvmMachine& m, AvmObject* target) {
  constexpr size_t kMaxQueued = 4096;
  AvmObject* queue = HighlightQueue(m);
  // The limit is tested once, before up to two pairs are added, so 4094 elements can still grow to
  // 4098. A call turned away here also leaves the highlighted record alone, which keeps it in step
  // with the queue.
  if (queue->elements.size() >= kMaxQueued) return;
  if (AvmObject* old = Highlighted(m))
    queue->elements.insert(queue->elements.end(), {Value(old), Value(false)});
  // A text field or no target still rolls out the object lit before, but lights nothing in its
  // place.
  const Holder holder = HolderOf(m, target);
  const bool lit = holder == Holder::Clip || holder == Holder::Button;
  if (lit) queue->elements.insert(queue->elements.end(), {Value(target), Value(true)});
  m.Global()->internal["highlighted"] = lit ? Value(target) : Value();
}

std::vector<Highlight> TakeHighlights(AvmMachine& m) {
  std::vector<Highlight> out;
  AvmObject* queue = HighlightQueue(m);
  // The queue is emptied in one go, so whatever is queued while the caller works through the
  // result waits for the next call.
  const std::vector<Value> items = std::exchange(queue->elements, {});
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    if (items[i].IsObject()) out.push_back({items[i].o, items[i + 1].b});
  }
  return out;
}

// Taking the focus away needs no permission, so a null target always succeeds.
bool Give(AvmMachine& m, AvmObject* target, bool highlight) {
  if (target && !CanTakeFocus(m, target)) return false;
  TakeFocus(m, target, highlight);
  return true;
}

void TakeFocus(AvmMachine& m, AvmObject* target, bool highlight) {
  AvmObject* old = Current(m);
  const bool field = target && HolderOf(m, target) == Holder::Text;
  // Focusing a text field selects all of it, even when it has the focus already.
  if (field) SelectAll(m, target);
  // Focusing again rolls the highlight out and over again.
  if (highlight) QueueHighlight(m, target);
  // When the holder stays the same, its selection and highlight have been renewed above, but no
  // focus event is sent.
  if (target == old) return;
  SetCurrent(m, target);
  TellChange(m, old, target);
}

namespace {
// What leaves the stage has its focus and highlight taken without events of its own.
void Drop(AvmMachine& m) {
  // With the record erased, the next QueueHighlight queues no roll-out for the object. Give adds
  // nothing to the queue either, but onKillFocus and Selection's listeners are still called.
  m.Global()->internal.erase("highlighted");
  Give(m, nullptr, false);
}
}  // namespace

bool Type(AvmMachine& m, int code, int ascii) {
  AvmObject* field = FocusedField(m);
  if (!field || !IsInputField(m, field)) return false;
  std::u16string units = UnitsOf(m, field);
  Range r = SelectionOf(field, units.size());
  const Value maxChars = m.GetOf(field, "maxChars");
  // Only a number above zero limits the field; maxChars left unset, or 0, does not.
  const bool full = maxChars.IsNumber() && maxChars.n > 0 && units.size() >= maxChars.n;
  // Enter starts a new paragraph in a multiline field.
  constexpr int kEnter = 13;
  const bool newLine = code == kEnter && m.ToBoolean(m.GetOf(field, "multiline"));
  const bool inserts = (ascii >= 32 && ascii < 127) || newLine;
  // A full field still takes a character that replaces a selection, since the text does not grow.
  // With maxChars 5 and "hello", X is refused at a bare caret, but with "ll" selected it gives
  // "heXo".
  if ((full && inserts && r.begin == r.end) || units.size() >= AvmMachine::kMaxString) return false;
  // restrict lets in only its characters, turning the case of one it has in the other.
  const Value restrict = m.GetOf(field, "restrict");
  if (!newLine && ascii >= 32 && ascii < 127 && restrict.IsString()) {
    const auto let = RestrictedChar(ToUnits(restrict.s), static_cast<char16_t>(ascii));
    if (!let) return false;
    ascii = *let;
  }
  // Enter goes straight to Insert because its code 13 lies outside the printable range that Edit
  // accepts.
  const bool changed = newLine ? Insert(units, r, u'\r') : Edit(units, r, code, ascii);
  if (changed) m.SetOf(field, "text", Value(FromUnits(units)));
  // Stored even when the text is unchanged, or the arrows, Home and End would have no effect. It
  // comes before onChanged, so the handler finds the new caret in place.
  Select(field, r.begin, r.end);
  if (changed) m.CallMethod(Value(field), "onChanged", {Value(field)});
  return changed;
}

void ClipLeaving(AvmMachine& m, AvmObject* clip) {
  AvmObject* f = Current(m);
  if (!f || !clip) return;
  // Being inside is judged by path, and the dot after the prefix matters: "_level0.menu" contains
  // "_level0.menu.ok" but not "_level0.menu2". The clip must still have its path when this runs.
  const std::string path = m.TargetPath(clip), focused = PathOf(m, f);
  const bool inside =
      f == clip || (!path.empty() && focused.size() > path.size() &&
                    focused.compare(0, path.size(), path) == 0 && focused[path.size()] == '.');
  if (inside) Drop(m);
}

// Hiding counts through the parents too: a button loses the focus when the clip around it is made
// invisible.
void Check(AvmMachine& m) {
  AvmObject* f = Current(m);
  if (f && (!OnStage(m, f) || Hidden(m, f))) Drop(m);
}

// Selection and the three classes must already be on Global, since whatever is not found there is
// skipped without an error.
void Install(AvmMachine& m) {
  const Value selection = m.GetOf(m.Global(), "Selection");
  if (selection.IsObject()) {
    m.DefineNative(selection.o, "getFocus", GetFocus);
    m.DefineNative(selection.o, "setFocus", SetFocus);
    m.DefineNative(selection.o, "getBeginIndex", GetBeginIndex);
    m.DefineNative(selection.o, "getEndIndex", GetEndIndex);
    // The caret is taken to be at the end of the selection: with 2 to 5 selected it reads 5.
    m.DefineNative(selection.o, "getCaretIndex", GetEndIndex);
    m.DefineNative(selection.o, "setSelection", SetSelection);
  }
  if (AvmObject* field = PrototypeOf(m, "TextField"))
    m.DefineNative(field, "replaceSel", ReplaceSel);
  TabIndexAccessor(m, "MovieClip", SetClipTabIndex, PropFlag::DontEnum);
  // Buttons and text fields list their tabIndex among their properties.
  TabIndexAccessor(m, "Button", SetClipTabIndex, 0);
  TabIndexAccessor(m, "TextField", SetFieldTabIndex, 0);
}

}  // namespace trevanne::avm1::focus
