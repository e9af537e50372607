// The platform services of the model on Qt: the continue question, the message boxes, the
// choice of an embedded movie, the main timer, the cursor, the clipboard, and the status bar
// and progress bar that the status manager drives.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "core/Platform.h"

class QLabel;
class QProgressBar;
class QTimer;
class QWidget;

namespace trevanne::app {

QString ToQt(const std::string& text);
std::string FromQt(const QString& text);
// Texts of the model use a carriage return as their line break.
QString DialogText(const std::string& text);

class QtPlatform final : public PlatformServices {
 public:
  // Installs itself as the model's platform until it goes.
  QtPlatform();
  ~QtPlatform() override;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  // The window that dialogs are centred on, and the main window's 100 ms timer.
  void SetOwner(QWidget* owner) { owner_ = owner; }
  void SetMainTimer(QTimer* timer) { timer_ = timer; }

  Answer AskQuestion(const std::string& message, const std::string& question) override;
  void ShowDebugMessage(const std::string& text) override;
  bool MainTimerEnabled() const override;
  void SetMainTimerEnabled(bool on) override;
  CursorShape Cursor() const override { return busy_ ? CursorShape::Busy : CursorShape::Arrow; }
  void SetCursor(CursorShape shape) override;
  void CopyToClipboard(const std::string& text) override;
  void ShowMessage(const std::string& text, const std::string& caption) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  int ChooseSwfCandidate(const std::string& sourceName,
                         const std::vector<SwfCandidate>& candidates) override;

 private:
  QWidget* owner_ = nullptr;
  QTimer* timer_ = nullptr;
  bool busy_ = false;
};

// Paints a widget at once at most once an interval and leaves the paints in between to the
// event loop: loading a movie of thousands of sprites opens a busy session for each, and
// painting the status bar for every one of them took seconds.
class PaintPacer {
 public:
  // Milliseconds of a steady clock; unset means the system's.
  using Clock = std::function<int64_t()>;
  static constexpr int64_t kIntervalMs = 40;

  explicit PaintPacer(Clock clock = {});
  void Repaint(QWidget* widget);

 private:
  Clock clock_;
  int64_t lastPaint_;
};

// The status bar's first panel.
class StatusPanel final : public StatusBarView {
 public:
  explicit StatusPanel(QLabel* label, PaintPacer::Clock clock = {})
      : label_(label), pacer_(std::move(clock)) {}
  std::string PanelText() const override;
  void SetPanelText(const std::string& text) override;
  void Repaint() override;

 private:
  QLabel* label_;
  PaintPacer pacer_;
};

class ProgressPanel final : public ProgressBarView {
 public:
  explicit ProgressPanel(QProgressBar* bar, PaintPacer::Clock clock = {})
      : bar_(bar), pacer_(std::move(clock)) {}
  void SetRange(int min, int max) override;
  int Position() const override;
  void SetPosition(int position) override;
  void Repaint() override;

 private:
  QProgressBar* bar_;
  PaintPacer pacer_;
};

}  // namespace trevanne::app
