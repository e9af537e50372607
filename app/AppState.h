// Values that every window of the desktop program shares: the title, the count of open modal
// dialogs (no window may close underneath one), the current help topic, and the hooks by
// which the active movie window and the deferred-update machinery take part in commands.
#pragma once

#include <qnamespace.h>
#include <functional>
#include <string>

#include "core/Platform.h"

namespace trevanne::app {

inline constexpr char kAppTitle[] = "Trevanne 3.01";

// A dialog with a fixed border: a title and a close button, nothing to minimise or maximise.
inline constexpr Qt::WindowFlags kFixedDialog =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Open modal dialogs of the program.
int& ModalCount();

// Counts one modal dialog for its lifetime.
class ModalScope {
 public:
  ModalScope() { ++ModalCount(); }
  ~ModalScope() { --ModalCount(); }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

// Around every modal dialog of the program: the timeline drag ends, the main timer is off and
// the arrow cursor shows while it is up, and all is put back however the dialog ends.
class ModalDialogScope {
 public:
  ModalDialogScope();
  ~ModalDialogScope();
  ModalDialogScope(const ModalDialogScope&) = delete;
  ModalDialogScope& operator=(const ModalDialogScope&) = delete;

 private:
  ModalScope modal_;
  bool timerWasOn_;
  CursorShape cursor_;
};

// The help page that context help opens; the active window sets it, empty means the
// introduction.
std::string& HelpTopic();

struct AppHooks {
  // Ends a selection drag in the active movie window's timeline; run before every modal
  // dialog, so that no drag goes on underneath it.
  std::function<void()> endTimelineDrag;
  // Runs the pending deferred update at once, so that a command sees current views.
  std::function<void()> flushPendingUpdate;
  // Drops the pending deferred update unrun (on exit).
  std::function<void()> dropPendingUpdate;
};

AppHooks& Hooks();
void EndTimelineDrag();
void FlushPendingUpdate();
void DropPendingUpdate();

}  // namespace trevanne::app
