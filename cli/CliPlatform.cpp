/*
 * Answers the program's questions and carries its messages on a terminal. A CliPlatform installs
 * itself when constructed and withdraws when destroyed, so it has to outlive the command it
 * serves. The policy settles questions, and only Ask leads to a prompt. Messages and candidate
 * lists go through ProblemLine, which picks the current JSON record or standard error. The problem
 * heading is shared by the whole file: it is set from outside, printed before the first line that
 * goes to standard error, and then cleared.
 */
#include "cli/CliPlatform.h"

#include <unistd.h>

#include <iostream>

#include "cli/JsonLines.h"
#include "core/ErrorManager.h"
#include "core/Platform.h"
#include "core/StatusManager.h"

namespace trevanne::cli {

// Shows the innermost busy level as one line that rewrites itself, only on a terminal.
class CliPlatform::ProgressLine final : public StatusBarView, public ProgressBarView {
 public:
  std::string PanelText() const override { return text_; }
  void SetPanelText(const std::string& text) override { text_ = text; }
  // The range is ignored: the position is printed with a percent sign as it comes, so callers have
  // to pass 0 to 100.
  void SetRange(int, int) override {}
  int Position() const override { return percent_; }
  void SetPosition(int percent) override { percent_ = percent; }
  void Repaint() override {
    // No text or "Ready." means idle. The line is erased only if one was drawn, so an idle repaint
    // writes nothing.
    if (text_.empty() || text_ == "Ready.") {
      if (shown_) std::fputs("\r\033[K", stderr);
      shown_ = false;
      return;
    }
    // Return and erase-to-end come first, so a shorter text leaves no remains of a longer one.
    std::fprintf(stderr, "\r\033[K%s %d%%", text_.c_str(), percent_);
    std::fflush(stderr);
    shown_ = true;
  }

 private:
  std::string text_;
  int percent_ = 0;
  bool shown_ = false;
};

CliPlatform::CliPlatform(AnswerPolicy policy) : policy_(policy) {
  // With standard error redirected there is no progress line, which keeps its control sequences
  // out of files.
  if (isatty(STDERR_FILENO)) {
    progress_ = new ProgressLine;
    Status().AttachStatusBar(progress_);
    Status().AttachProgressBar(progress_);
  }
  SetPlatform(this);
}

CliPlatform::~CliPlatform() {
  SetPlatform(nullptr);
  if (progress_) {
    // Both views are the same object, so both are detached before it is deleted; otherwise
    // Status() would be left with dangling pointers.
    Status().AttachStatusBar(nullptr);
    Status().AttachProgressBar(nullptr);
    delete progress_;
  }
}

bool CliPlatform::IsResourceQuestion(const std::string& message) {
  static const char* const kResourceQuestions[] = {
      "More than 5 MB memory will be allocated",
      "StartBusy: SessionNo>100",
      "Warning: ErrorCount>MaxError",
      "Dict.ExportVirTagTo: Recursion>MaxRecursion",
  };
  for (const char* q : kResourceQuestions) {
    // The whole text has to match. If the wording changes where a question is raised, it must
    // change here too, or Strict will answer it No.
    if (message == q) return true;
  }
  return false;
}

namespace {

Answer AskOnTerminal(const std::string& question) {
  std::string shown = question;
  for (char& c : shown) {
    // A bare carriage return would send the cursor back and let the next line overwrite this one.
    if (c == '\r') c = '\n';
  }
  for (;;) {
    std::cerr << shown << "\n[y]es, [n]o, [N]o to all, [Y]es to all: " << std::flush;
    std::string reply;
    // End of input ends the loop as Closed; without this, a closed standard input would prompt
    // forever.
    if (!std::getline(std::cin, reply)) return Answer::Closed;
    if (reply == "y" || reply == "yes") return Answer::Yes;
    if (reply == "n" || reply == "no") return Answer::No;
    // Case decides here: "n" refuses once, "N" refuses all. Any other reply asks again.
    if (reply == "N") return Answer::NoToAll;
    if (reply == "Y") return Answer::YesToAll;
  }
}

}  // namespace

Answer CliPlatform::AskQuestion(const std::string& message, const std::string& question) {
  switch (policy_) {
    case AnswerPolicy::Yes:
      return Answer::Yes;
    case AnswerPolicy::Strict:
      return IsResourceQuestion(message) ? Answer::Yes : Answer::No;
    case AnswerPolicy::Ask:
      return AskOnTerminal(question);
  }
  return Answer::Yes;
}

namespace {

std::string problemHeading;

// A line about the movie being read: in its JSON record while there is one, so that standard
// output holds only records, else on standard error.
void ProblemLine(const std::string& line) {
  if (CurrentJson()) {
    AddJsonMessage(line);
    return;
  }
  WriteProblemHeading();
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

void CliPlatform::ShowDebugMessage(const std::string& text) {
  ProblemLine("Debug Warning: " + text);
}

void CliPlatform::ShowMessage(const std::string& text, const std::string&) {
  ProblemLine(text);
}

bool CliPlatform::AskYesNo(const std::string& caption, const std::string& text) {
  // Strict also gets true here, since it only refuses in AskQuestion. Under Ask, a closed input
  // counts as no.
  if (policy_ != AnswerPolicy::Ask) return true;
  const Answer a = AskOnTerminal(caption + ": " + text);
  return a == Answer::Yes || a == Answer::YesToAll;
}

int CliPlatform::ChooseSwfCandidate(const std::string& sourceName,
                                    const std::vector<SwfCandidate>& candidates) {
  // Turns the 1-based choice into an index: 2 of 3 returns 1. With 0 (none given) or 5 of 3, the
  // list is printed and -1 cancels.
  if (candidate_ >= 1 && candidate_ <= static_cast<int>(candidates.size())) return candidate_ - 1;
  ProblemLine(sourceName + " holds " + std::to_string(candidates.size()) +
              " movies; choose one with --candidate N:");
  ProblemLine("#\tVersion\tLength\tOffset");
  for (size_t i = 0; i < candidates.size(); ++i) {
    ProblemLine(std::to_string(i + 1) + "\t" + std::to_string(candidates[i].version) + "\t" +
                std::to_string(candidates[i].length) + "\t" + std::to_string(candidates[i].offset));
  }
  return -1;
}

void SetProblemHeading(const std::string& heading) {
  problemHeading = heading;
}

void WriteProblemHeading() {
  if (problemHeading.empty()) return;
  std::fprintf(stderr, "%s\n", problemHeading.c_str());
  problemHeading.clear();
}

bool FlushErrorLog() {
  const auto& log = Errors().Log();
  if (!log.empty()) WriteProblemHeading();
  for (size_t i = 0; i < log.size(); ++i) std::fprintf(stderr, "%zu\t%s\n", i + 1, log[i].c_str());
  // Read before the reset, because log refers to the manager's own list.
  const bool any = !log.empty();
  Errors().ResetErrors();
  return any;
}

}  // namespace trevanne::cli
