// The platform services of the model on Qt: the continue question, the message boxes, the
// choice of an embedded movie, the main timer, the cursor, the clipboard, and the status bar
// and progress bar that the status manager drives.
#pragma once

#include <QString>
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

// The status bar's first panel.
class StatusPanel final : public StatusBarView {
 public:
  explicit StatusPanel(QLabel* label) : label_(label) {}
  std::string PanelText() const override;
  void SetPanelText(const std::string& text) override;
  void Repaint() override;

 private:
  QLabel* label_;
};

class ProgressPanel final : public ProgressBarView {
 public:
  explicit ProgressPanel(QProgressBar* bar) : bar_(bar) {}
  void SetRange(int min, int max) override;
  int Position() const override;
  void SetPosition(int position) override;
  void Repaint() override;

 private:
  QProgressBar* bar_;
};

}  // namespace trevanne::app
