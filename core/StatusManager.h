// Long operations report here: a stack of busy levels whose innermost text and progress the
// status bar and progress bar show, with the busy cursor while any level is open.
#pragma once

#include <string>
#include <vector>

namespace trevanne {

class StatusBarView;
class ProgressBarView;

class StatusManager {
 public:
  ~StatusManager();

  void AttachStatusBar(StatusBarView* bar);
  void AttachProgressBar(ProgressBarView* bar);

  void StartBusy(const std::string& text);
  void EndBusy();
  void SetProgress(int percent);

  int SessionNo() const { return static_cast<int>(levels_.size()); }
  // The innermost level's text ("..." appended) and percent; "Ready." and 0 when idle.
  std::string CurrentText() const;
  int CurrentPercent() const;

 private:
  struct Level {
    std::string text;
    int percent;
  };
  void RefreshDisplay();

  StatusBarView* statusBar_ = nullptr;
  ProgressBarView* progressBar_ = nullptr;
  std::vector<Level> levels_;
};

// The process-wide status manager.
StatusManager& Status();

// Pairs StartBusy with EndBusy on every path out of a scope.
class BusyScope {
 public:
  explicit BusyScope(const std::string& text) { Status().StartBusy(text); }
  ~BusyScope() { Status().EndBusy(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace trevanne
