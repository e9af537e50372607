// The services that the model needs from whatever program hosts it. The desktop program
// implements them with Qt, the command-line tool on the terminal, and tests with fakes; the
// model itself never talks to a user interface directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

  // A plain message box with an OK button (main timer off and arrow cursor while it is up).
  virtual void ShowMessage(const std::string& text, const std::string& caption = {}) = 0;
  // A Yes/No box; true for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;

  // An embedded movie found in a projector file, as the choice lists it.
  struct SwfCandidate {
    int32_t offset;  // 0-based offset of the signature
    uint8_t version;
    uint32_t length;          // the header's file-length field
    std::string scratchFile;  // the cut-out copy, for a preview
  };
  // Lets the user pick one of several candidates found in sourceName: the 0-based index, or
  // -1 when the user cancels.
  virtual int ChooseSwfCandidate(const std::string& sourceName,
                                 const std::vector<SwfCandidate>& candidates) = 0;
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

// Answers Yes to everything and takes the first candidate; prints messages to standard error
// unless quiet. Stands in when no program has installed its own services.
class HeadlessPlatform : public PlatformServices {
 public:
  explicit HeadlessPlatform(bool quiet = false) : quiet_(quiet) {}
  Answer AskQuestion(const std::string&, const std::string&) override { return Answer::Yes; }
  void ShowDebugMessage(const std::string& text) override;
  void ShowMessage(const std::string& text, const std::string& caption) override;
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  int ChooseSwfCandidate(const std::string&, const std::vector<SwfCandidate>&) override {
    return 0;
  }

 private:
  bool quiet_;
};

// The host in charge; a headless host that answers Yes and prints debug messages to standard
// error stands in until a program installs its own.
PlatformServices& Platform();
// Installs `services` (not owned); nullptr restores the headless host.
void SetPlatform(PlatformServices* services);

}  // namespace trevanne
