// The services that the model needs from whatever program hosts it. The desktop program
// implements them with Qt, the command-line tool on the terminal, and tests with fakes; the
// model itself never talks to a user interface directly.
#pragma once

#include <string>

namespace trevanne {

enum class Answer { Yes, No, NoToAll, YesToAll, Closed };

enum class CursorShape { Arrow, Busy };

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;

  // The continue question. `message` is the formatted message that raised it (so a host can
  // tell resource questions from questions about damaged data); `question` is the text to
  // show, with a carriage return before "Do you want to continue?".
  virtual Answer AskQuestion(const std::string& message, const std::string& question) = 0;

  // A modal box captioned "Debug Warning" with a single OK button.
  virtual void ShowDebugMessage(const std::string& text) = 0;

  // The main window's 100 ms timer, switched off while a question is up.
  virtual bool MainTimerEnabled() const { return false; }
  virtual void SetMainTimerEnabled(bool) {}

  virtual CursorShape Cursor() const { return CursorShape::Arrow; }
  virtual void SetCursor(CursorShape) {}

  // Failures are ignored silently, as users expect of a copy command.
  virtual void CopyToClipboard(const std::string&) {}
};

// The status bar's first panel, as the status manager sees it.
class StatusBarView {
 public:
  virtual ~StatusBarView() = default;
  virtual std::string PanelText() const = 0;
  virtual void SetPanelText(const std::string& text) = 0;
  virtual void Repaint() {}
};

class ProgressBarView {
 public:
  virtual ~ProgressBarView() = default;
  virtual void SetRange(int min, int max) = 0;
  virtual int Position() const = 0;
  virtual void SetPosition(int position) = 0;
  virtual void Repaint() {}
};

// The host in charge; a headless host that answers Yes and prints debug messages to standard
// error stands in until a program installs its own.
PlatformServices& Platform();
// Installs `services` (not owned); nullptr restores the headless host.
void SetPlatform(PlatformServices* services);

}  // namespace trevanne
