// Mouse and keyboard input for the scripts of a playing movie: the Mouse and Key listeners,
// the mouse and key events of every clip, and the buttons (and clips with button handlers)
// under the mouse, found by their bounds.
#include <cmath>

#include "actions/ButtonConditions.h"
#include "actions/ClipActions.h"
#include "model/ButtonTags.h"
#include "model/Tag.h"
#include "model/TextTags.h"
#include "player/ScriptDrawing.h"
#include "player/avm1/AvmMachine.h"
#include "player/avm1/AvmPlayer.h"
#include "swf/SwfRecords.h"

namespace trevanne::avm1 {

namespace {

namespace ClipEvent {
// Each value is a single bit, which ClipsEvent passes to RunClipEvents to pick the matching event
// actions of a clip.
constexpr uint32_t MouseMove = 0x08, MouseDown = 0x10, MouseUp = 0x20, KeyDown = 0x40, KeyUp = 0x80;
}  // namespace ClipEvent

namespace ButtonCondition {
// RunButton tests these bits against the Condition of each button action with a bitwise and, so
// one action can answer to several transitions. A press passes 0x0004, a release over the same
// button 0x0008.
constexpr uint16_t OverUpToOverDown = 0x0004, OverDownToOverUp = 0x0008;
}  // namespace ButtonCondition

bool IsButton(const Tag* t) {
  return t && (t->TagID == TagCode::DefineButton || t->TagID == TagCode::DefineButton2);
}

// Multiplies the matrices from t up to its outermost parent, each parent on the left, so the
// result takes a point of t's own space to the stage. The root adds nothing, having no parent, and
// the guard ends the walk after 256 levels.
player::Matrix2D StageMatrix(const player::Timeline* t) {
  player::Matrix2D m;
  int guard = 0;
  while (t && t->Node && t->Parent && guard++ < 256) {
    m = t->Node->Matrix * m;
    t = t->Parent;
  }
  return m;
}

// Takes the stage point back through the inverse of m instead of transforming the rectangle, so
// rotated and skewed characters are tested exactly against their bounds. With a = d = 2, b = c = 0
// and a shift of (100, 0), the point (140, 20) becomes (20, 10). Edges count as inside.
bool Inside(const player::Matrix2D& m, const SwfRect& r, double x, double y) {
  // The point in the character's space, against its bounds.
  const double det = m.a * m.d - m.b * m.c;
  // A character scaled to nothing has no inverse matrix; without this test the divisions below
  // would be by zero.
  if (det == 0) return false;
  const double dx = x - m.tx, dy = y - m.ty;
  const double lx = (m.d * dx - m.c * dy) / det, ly = (-m.b * dx + m.a * dy) / det;
  return lx >= r.Xmin && lx <= r.Xmax && ly >= r.Ymin && ly <= r.Ymax;
}

// Whether anything drawn in the timeline (whose stage matrix is m) covers the point.
// What scripts drew on the timeline covers the stage point (m: the timeline to the stage).
bool DrawingCovers(const player::Timeline& t, const player::Matrix2D& m, double x, double y) {
  const double det = m.a * m.d - m.b * m.c;
  if (!t.Drawing || det == 0) return false;
  const double dx = x - m.tx, dy = y - m.ty;
  return t.Drawing->Covers((m.d * dx - m.c * dy) / det, (m.a * dy - m.b * dx) / det);
}

// Searches the script drawing first, then the children, and stops at the first that covers the
// point. Nested sprites recurse with their matrix already multiplied in; other characters count by
// their bounds, not their outline.
bool Covers(player::Timeline& t, const player::Matrix2D& m, double x, double y, int level) {
  if (level > player::PlayerWorld::kMaxNesting) return false;
  if (DrawingCovers(t, m, x, y)) return true;
  for (auto& [depth, node] : t.MutableEntries()) {
    const player::Matrix2D nm = m * node->Matrix;
    if (node->Sprite) {
      if (Covers(*node->Sprite, nm, x, y, level + 1)) return true;
      continue;
    }
    if (!node->Character) continue;
    SwfRect r(0, 0, 0, 0);
    node->Character->GetBounds(r);
    if (Inside(nm, r, x, y)) return true;
  }
  return false;
}

// The topmost edit text under the point, in stage twips, and the timeline holding it.
player::DisplayNode* FieldAt(player::Timeline& t, double x, double y, int level,
                             player::Timeline*& holder) {
  if (level > player::PlayerWorld::kMaxNesting) return nullptr;
  const player::Matrix2D m = StageMatrix(&t);
  auto& entries = t.MutableEntries();
  // Walked from the last entry back, so that what lies on top is found first. The holder is set
  // only together with a found node, and the caller needs both to get the field's script object.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    player::DisplayNode& node = *it->second;
    if (node.Sprite) {
      if (player::DisplayNode* inner = FieldAt(*node.Sprite, x, y, level + 1, holder)) return inner;
      continue;
    }
    if (!node.Character || node.Character->TagID != TagCode::DefineEditText) continue;
    SwfRect r(0, 0, 0, 0);
    node.Character->GetBounds(r);
    if (!Inside(m * node.Matrix, r, x, y)) continue;
    holder = &t;
    return &node;
  }
  return nullptr;
}

}  // namespace

// One callable handler among the three is enough to make a clip act as a button. The values are
// read afresh at each hit test, so a script can add or remove handlers at any time.
bool AvmPlayer::HasButtonHandlers(AvmObject* clip) {
  for (const char* name : {"onPress", "onRelease", "onReleaseOutside"}) {
    const Value h = machine_->GetOf(clip, name);
    if (h.IsObject() && h.o->IsCallable()) return true;
  }
  return false;
}

// The topmost button or clip with button handlers under the point, in stage twips.
AvmPlayer::Hit AvmPlayer::HitAt(player::Timeline& t, double x, double y, int level) {
  if (level > player::PlayerWorld::kMaxNesting) return {};
  const player::Matrix2D m = StageMatrix(&t);
  auto& entries = t.MutableEntries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    player::DisplayNode& node = *it->second;
    if (node.Sprite) {
      // Children are asked before the clip that holds them, so a button inside a clip with
      // handlers takes the press from that clip.
      Hit inner = HitAt(*node.Sprite, x, y, level + 1);
      if (inner.timeline || inner.clip) return inner;
      // A clip with no script object yet cannot carry handlers set by a script, so none is made
      // here just for the test.
      AvmObject* clip = machine_->ExistingClip(node.Sprite.get());
      if (clip && HasButtonHandlers(clip) && Covers(*node.Sprite, m * node.Matrix, x, y, level))
        return {nullptr, nullptr, clip};
      continue;
    }
    if (!IsButton(node.Character)) continue;
    SwfRect r(0, 0, 0, 0);
    node.Character->GetBounds(r);
    if (Inside(m * node.Matrix, r, x, y)) return {&t, &node, nullptr};
  }
  return {};
}

// A clip hit has just its handler method. A button runs the actions stored in its tag first and
// then, when the instance has a name, the method a script put on its object. An empty hit does
// nothing.
void AvmPlayer::RunButton(const Hit& hit, uint16_t condition, const char* handler) {
  if (hit.clip) {
    CallHandler(hit.clip, handler);
    return;
  }
  if (!hit.timeline || !hit.node) return;
  AvmObject* holder = machine_->ClipObject(hit.timeline);
  const Tag* character = hit.node->Character;
  if (const auto* b2 = As<DefineButton2Tag>(character)) {
    // The condition list counts from 1. Every entry whose bits include the condition runs, not
    // just the first.
    for (int32_t i = 1; i <= b2->Conditions.Count(); ++i) {
      const ASWC* c = b2->Conditions.GetASWC(i);
      if (c->Condition & condition) machine_->RunScript(c->Script, holder);
    }
  } else if (const auto* b1 = As<DefineButtonTag>(character)) {
    // The older button tag has one script without conditions, which runs on release.
    if (condition == ButtonCondition::OverDownToOverUp) machine_->RunScript(b1->Script, holder);
  }
  if (!hit.node->Name.empty()) {
    AvmObject* button = machine_->CharacterObject(hit.node, hit.timeline);
    const Value h = machine_->GetOf(button, handler);
    if (h.IsObject() && h.o->IsCallable()) machine_->SafeCall(h, Value(button), {});
  }
}

// A click gives the focus to the selectable text under it and takes it from anything else.
void AvmPlayer::FocusByClick(double x, double y) {
  AvmObject* field = nullptr;
  player::Timeline* holder = nullptr;
  // Relies on pressed_ being set for this click already: when a button or clip was hit, no field
  // is looked for and MoveFocus gets null.
  player::DisplayNode* node =
      pressed_.timeline || pressed_.clip ? nullptr : FieldAt(root_, x, y, 0, holder);
  if (node) {
    field = machine_->CharacterObject(node, holder);
    // The field's setting starts from its character's flag.
    if (!machine_->ToBoolean(machine_->GetOf(field, "selectable"))) field = nullptr;
  }
  MoveFocus(field);
}

void AvmPlayer::Broadcast(const char* object, const char* message) {
  // The object and its broadcastMessage are looked up at each event, so a script's replacement
  // takes effect. With no such method the message is dropped.
  const Value o = machine_->GetOf(machine_->Global(), object);
  const Value broadcast = machine_->Get(o, "broadcastMessage");
  if (broadcast.IsObject()) machine_->SafeCall(broadcast, o, {Value(message)});
}

void AvmPlayer::ClipsEvent(uint32_t event, const char* method) {
  // The clips are gathered before any handler runs, since handlers may add or remove timelines. A
  // clip made by one of these handlers therefore does not get the same event.
  const std::vector<player::Timeline*> timelines = AllTimelines();
  std::vector<AvmObject*> clips;
  for (player::Timeline* t : timelines) {
    AvmObject* clip = machine_->ExistingClip(t);
    // A clip placed with event actions needs a script object to run them on, even if no script has
    // referred to it yet.
    if (!clip && t->Node && t->Node->ClipEvents) clip = machine_->ClipObject(t);
    if (clip) clips.push_back(clip);
  }
  for (AvmObject* clip : clips) {
    RunClipEvents(clip, event);
    if (method) CallHandler(clip, method);
  }
}

void AvmPlayer::Mouse(MouseAction action, double x, double y) {
  machine_->ResetBudget();
  // Stored before any handler runs, so that scripts called by this event find the new position.
  machine_->Global()->internal["mouseX"] = Value(x);
  machine_->Global()->internal["mouseY"] = Value(y);
  switch (action) {
    case MouseAction::Move:
      ClipsEvent(ClipEvent::MouseMove, "onMouseMove");
      Broadcast("Mouse", "onMouseMove");
      break;
    case MouseAction::Down: {
      ClipsEvent(ClipEvent::MouseDown, "onMouseDown");
      Broadcast("Mouse", "onMouseDown");
      // Tested after the clip events and listeners, so the hit reflects whatever they moved. It
      // stays in pressed_ until the release, which compares against it.
      pressed_ = HitOnStage(x, y);
      FocusByClick(x, y);
      RunButton(pressed_, ButtonCondition::OverUpToOverDown, "onPress");
      break;
    }
    case MouseAction::Up: {
      ClipsEvent(ClipEvent::MouseUp, "onMouseUp");
      Broadcast("Mouse", "onMouseUp");
      const Hit now = HitOnStage(x, y);
      // Released over what was pressed runs the release. Elsewhere, a clip gets onReleaseOutside
      // and a button gets nothing; whatever lies under the mouse now is not told.
      const bool same = (pressed_.clip && pressed_.clip == now.clip) ||
                        (pressed_.node && pressed_.node == now.node);
      if (same)
        RunButton(pressed_, ButtonCondition::OverDownToOverUp, "onRelease");
      else if (pressed_.clip)
        CallHandler(pressed_.clip, "onReleaseOutside");
      pressed_ = {};
      break;
    }
  }
  RunHighlights();
  world_.RunQueuedScripts();
}

void AvmPlayer::Key(bool down, int code, int ascii) {
  machine_->ResetBudget();
  AvmObject* global = machine_->Global();
  global->internal["keyCode"] = Value(code);
  global->internal["keyAscii"] = Value(ascii);
  // The presence of the entry means that the key is held, so key-up erases it instead of storing
  // false. Codes share an entry by their low eight bits: 16 and 272 both give keyDown16.
  const std::string held = "keyDown" + std::to_string(code & 0xFF);
  if (down)
    global->internal[held] = Value(true);
  else
    global->internal.erase(held);
  // A clip's or button's onKeyDown and onKeyUp are for the one that has the focus.
  ClipsEvent(down ? ClipEvent::KeyDown : ClipEvent::KeyUp, nullptr);
  FocusedKeyEvent(down);
  Broadcast("Key", down ? "onKeyDown" : "onKeyUp");
  constexpr int kTab = 9, kEnter = 13, kSpace = 32, kShift = 16;
  // A key that RunKeyPress takes goes no further. Otherwise Tab moves the focus, backwards or
  // forwards by whether Shift is held, while Enter and Space both press the focused object and are
  // offered to it as typing.
  if (down && !RunKeyPress(code, ascii)) {
    if (code == kTab) MoveFocusByTab(global->internal.count("keyDown" + std::to_string(kShift)));
    if (code == kEnter || code == kSpace) PressFocused();
    if (code != kTab) TypeIntoFocused(code, ascii);
  }
  RunHighlights();
  world_.RunQueuedScripts();
}

}  // namespace trevanne::avm1
