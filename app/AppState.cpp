/*
 * Keeps the program-wide values in function-local statics, each built on first use and handed out
 * by reference, so that callers read and write one shared object. The hook wrappers do nothing
 * while their hook is unset.
 */
#include "app/AppState.h"

namespace trevanne::app {

int& ModalCount() {
  static int count = 0;
  return count;
}

ModalDialogScope::ModalDialogScope()
    : timerWasOn_(Platform().MainTimerEnabled()), cursor_(Platform().Cursor()) {
  EndTimelineDrag();
  Platform().SetMainTimerEnabled(false);
  Platform().SetCursor(CursorShape::Arrow);
}

// This body runs before modal_ is destroyed, so the dialog still counts as open while cursor and
// timer go back.
ModalDialogScope::~ModalDialogScope() {
  Platform().SetCursor(cursor_);
  Platform().SetMainTimerEnabled(timerWasOn_);
}

std::string& HelpTopic() {
  static std::string topic;
  return topic;
}

AppHooks& Hooks() {
  static AppHooks hooks;
  return hooks;
}

void EndTimelineDrag() {
  if (Hooks().endTimelineDrag) Hooks().endTimelineDrag();
}

void FlushPendingUpdate() {
  if (Hooks().flushPendingUpdate) Hooks().flushPendingUpdate();
}

void DropPendingUpdate() {
  if (Hooks().dropPendingUpdate) Hooks().dropPendingUpdate();
}

}  // namespace trevanne::app
