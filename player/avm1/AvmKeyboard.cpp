// Keys and the keyboard focus of a playing movie: the key handlers of the clip or button that
// has the focus, the keyPress handlers of buttons and clips, Tab moving the focus, Enter and
// Space pressing what has it, and the roll-overs that follow the focus.
#include <exception>
#include <string>
#include <vector>

#include "actions/ButtonConditions.h"
#include "actions/ClipActions.h"
#include "model/ButtonTags.h"
#include "model/Tag.h"
#include "player/avm1/AvmFocus.h"
#include "player/avm1/AvmMachine.h"
#include "player/avm1/AvmPlayer.h"

namespace trevanne::avm1 {

namespace {

namespace ButtonCondition {
constexpr uint16_t IdleToOverUp = 0x0001, OverUpToIdle = 0x0002, OverUpToOverDown = 0x0004,
                   OverDownToOverUp = 0x0008;
}  // namespace ButtonCondition

// The key a keyPress handler names: its own numbers for the special keys, else the character.
int HandlerKey(int code, int ascii) {
  static const std::pair<int, int> special[] = {{37, 1},  {39, 2},  {36, 3},  {35, 4},  {45, 5},
                                                {46, 6},  {8, 8},   {13, 13}, {38, 14}, {40, 15},
                                                {33, 16}, {34, 17}, {9, 18},  {27, 19}};
  for (const auto& [keyCode, key] : special) {
    if (code == keyCode) return key;
  }
  return ascii >= 32 && ascii < 128 ? ascii : 0;
}

// Runs work with the faults of the scripts it calls turned into warnings.
template <typename Work>
void Guarded(AvmMachine& m, Work work) {
  try {
    work();
  } catch (const ScriptThrow&) {
  } catch (const ScriptAbort& a) {
    m.Warn(a.reason);
  } catch (const std::exception& e) {
    m.Warn(std::string("a script stopped: ") + e.what());
  }
}

bool IsButtonTag(const Tag* t) {
  return t && (t->TagID == TagCode::DefineButton || t->TagID == TagCode::DefineButton2);
}

}  // namespace

void AvmPlayer::FocusedKeyEvent(bool down) {
  AvmObject* focused = focus::Current(*machine_);
  if (!focused || !(focused->cls == ObjClass::Clip || focus::IsButton(*machine_, focused))) return;
  const Value handler = machine_->GetOf(focused, down ? "onKeyDown" : "onKeyUp");
  if (handler.IsObject() && handler.o->IsCallable())
    machine_->SafeCall(handler, Value(focused), {});
}

bool AvmPlayer::RunKeyPress(int code, int ascii) {
  const int key = HandlerKey(code, ascii);
  if (key == 0) return false;
  bool taken = false;
  for (player::Timeline* t : AllTimelines()) {
    AvmObject* holder = machine_->ClipObject(t);
    if (const ClipActionList* events = t->Node ? t->Node->ClipEvents : nullptr) {
      for (int32_t i = 1; i <= events->Count() && holder->timeline; ++i) {
        const ClipAction* a = events->GetClipAction(i);
        if (!(a->EventFlags & ClipAction::KeyPressEvent) || a->KeyCode != key) continue;
        machine_->RunScript(a->Script, holder);
        taken = true;
      }
    }
    if (!taken && holder->timeline) taken = RunButtonKeyPress(*t, holder, key);
  }
  return taken;
}

// The first visible button of the timeline with a handler of the key runs its handlers of it.
bool AvmPlayer::RunButtonKeyPress(player::Timeline& t, AvmObject* holder, int key) {
  for (auto& [depth, node] : t.MutableEntries()) {
    const auto* button =
        IsButtonTag(node->Character) ? As<DefineButton2Tag>(node->Character) : nullptr;
    if (!button) continue;
    const Value visible = machine_->GetOf(machine_->CharacterObject(node.get(), &t), "_visible");
    if (!visible.IsUndefined() && !machine_->ToBoolean(visible)) continue;
    std::vector<const ASWC*> due;
    for (int32_t i = 1; i <= button->Conditions.Count(); ++i) {
      const ASWC* c = button->Conditions.GetASWC(i);
      if (((c->Condition >> 9) & 0x7F) == key) due.push_back(c);
    }
    if (due.empty()) continue;
    // The scripts run after the search: they may change the display list searched.
    for (const ASWC* c : due) machine_->RunScript(c->Script, holder);
    return true;
  }
  return false;
}

void AvmPlayer::MoveFocusByTab(bool backwards) {
  AvmObject* next = focus::NextInTabOrder(*machine_, backwards);
  if (next) MoveFocus(next);
}

void AvmPlayer::MoveFocus(AvmObject* target) {
  AvmMachine& m = *machine_;
  if (target == focus::Current(m)) return;
  Guarded(m, [&] {
    // The keyboard and the mouse roll the highlight over before the focus events.
    focus::QueueHighlight(m, target);
    RunHighlights();
    focus::TakeFocus(m, target, false);
  });
}

void AvmPlayer::PressFocused() {
  AvmMachine& m = *machine_;
  AvmObject* focused = focus::Current(m);
  // Without the focus rectangle the keyboard does not press what has the focus.
  const Value rect = m.GetOf(m.RootClip(), "_focusrect");
  if (!focused || (!rect.IsUndefined() && !m.ToBoolean(rect))) return;
  if (focused->cls == ObjClass::Clip) {
    CallHandler(focused, "onPress");
    CallHandler(focused, "onRelease");
    return;
  }
  Hit hit;
  if (!focus::IsButton(m, focused) || !focus::PlaceOf(m, focused, hit.timeline, hit.node)) return;
  RunButton(hit, ButtonCondition::OverUpToOverDown, "onPress");
  RunButton(hit, ButtonCondition::OverDownToOverUp, "onRelease");
}

void AvmPlayer::TypeIntoFocused(int code, int ascii) {
  AvmMachine& m = *machine_;
  Guarded(m, [&] { focus::Type(m, code, ascii); });
}

void AvmPlayer::RunHighlights() {
  AvmMachine& m = *machine_;
  // A roll-over's handler may move the focus again: a few rounds, then the rest waits.
  for (int round = 0; round < 8; ++round) {
    const std::vector<focus::Highlight> due = focus::TakeHighlights(m);
    if (due.empty()) return;
    for (const focus::Highlight& h : due) {
      const char* handler = h.over ? "onRollOver" : "onRollOut";
      if (h.object->cls == ObjClass::Clip) {
        CallHandler(h.object, handler);
        continue;
      }
      Hit hit;
      if (focus::PlaceOf(m, h.object, hit.timeline, hit.node))
        RunButton(hit, h.over ? ButtonCondition::IdleToOverUp : ButtonCondition::OverUpToIdle,
                  handler);
    }
  }
}

}  // namespace trevanne::avm1
