/*
 * Keeps a stack of busy levels and mirrors its top on the attached bars and the cursor. StartBusy
 * and EndBusy push and pop a level, then redraw through RefreshDisplay; SetProgress changes the
 * innermost level and updates the progress bar directly. Either bar may be absent, so both
 * pointers are tested before use.
 */
#include "core/StatusManager.h"

#include <algorithm>

#include "core/ErrorManager.h"
#include "core/Platform.h"

namespace trevanne {

StatusManager& Status() {
  static StatusManager manager;
  return manager;
}

StatusManager::~StatusManager() {
  if (!levels_.empty()) {
    Platform().SetCursor(CursorShape::Arrow);
    DebugWarning("StatusManager.Finalization:SessionNo>0");
  }
}

// The bar is borrowed, not owned: pass null before destroying it, because RefreshDisplay keeps
// using the pointer. A bar that throws on this first write is dropped again.
void StatusManager::AttachStatusBar(StatusBarView* bar) {
  statusBar_ = bar;
  if (!bar) return;
  try {
    bar->SetPanelText("");
  } catch (...) {
    statusBar_ = nullptr;
    DebugWarning("Error with StatusBar.Panels[0].Text");
  }
}

void StatusManager::AttachProgressBar(ProgressBarView* bar) {
  progressBar_ = bar;
  if (bar) bar->SetRange(0, 100);
}

void StatusManager::StartBusy(const std::string& text) {
  if (SessionNo() > 100) AskContinue("StartBusy:SessionNo>100");
  levels_.push_back({text + "...", 0});
  RefreshDisplay();
}

void StatusManager::EndBusy() {
  if (levels_.empty()) {
    DebugWarning("EndBusy:Session=0");
    return;
  }
  levels_.pop_back();
  RefreshDisplay();
}

void StatusManager::SetProgress(int percent) {
  percent = std::clamp(percent, 0, 100);
  // Stored per level, so an outer level at 40 shows 40 again once the inner one ends.
  if (!levels_.empty()) levels_.back().percent = percent;
  if (progressBar_ && progressBar_->Position() != percent) {
    progressBar_->SetPosition(percent);
    progressBar_->Repaint();
  }
}

std::string StatusManager::CurrentText() const {
  return levels_.empty() ? "Ready." : levels_.back().text;
}

int StatusManager::CurrentPercent() const {
  return levels_.empty() ? 0 : levels_.back().percent;
}

void StatusManager::RefreshDisplay() {
  const std::string text = CurrentText();
  const int percent = CurrentPercent();
  if (statusBar_ && statusBar_->PanelText() != text) statusBar_->SetPanelText(text);
  if (progressBar_ && progressBar_->Position() != percent) progressBar_->SetPosition(percent);
  Platform().SetCursor(levels_.empty() ? CursorShape::Arrow : CursorShape::Busy);
  if (statusBar_) statusBar_->Repaint();
  if (progressBar_) progressBar_->Repaint();
}

}  // namespace trevanne
