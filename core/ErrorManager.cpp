/*
 * Gathers errors, warnings and answered questions in one log, each line ending in a mark that
 * KindOfLogLine reads back. Critical errors and declined questions are logged first and then
 * thrown as MyException, so the line remains even if a caller swallows the exception. Warnings
 * normally return, but too many of them lead into AskContinue, which may throw. "To all" answers
 * hold until ResetErrors.
 */
#include "core/ErrorManager.h"

#include "core/Platform.h"
#include "core/ScopeGuard.h"

namespace trevanne {

ErrorManager& Errors() {
  static ErrorManager manager;
  return manager;
}

// "FreeObj:p=nil" becomes "FreeObj: p=nil"; a colon at the very end gets no blank. Formatting a
// text twice changes nothing more.
std::string ErrorManager::FormatErrorMsg(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == ':' && i + 1 < text.size() && text[i + 1] != ' ') out += ' ';
  }
  return out;
}

namespace {

constexpr char kCriticalMark[] = " [Critical Error]";
constexpr char kWarningMark[] = " [Warning]";
constexpr char kYesMark[] = " [Yes]", kYesToAllMark[] = " [YesToAll]", kNoMark[] = " [No]",
               kNoToAllMark[] = " [NoToAll]";
// KindOfLogLine takes a line ending in one of these as a question, so a new answer mark has to be
// added here too.
constexpr const char* kAnswerMarks[] = {kYesMark, kYesToAllMark, kNoMark, kNoToAllMark};

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

LogLineKind KindOfLogLine(const std::string& line) {
  if (EndsWith(line, kWarningMark)) return LogLineKind::Warning;
  for (const char* mark : kAnswerMarks) {
    if (EndsWith(line, mark)) return LogLineKind::Question;
  }
  return LogLineKind::Error;  // the critical mark, and a line of unknown kind to be safe
}

void ErrorManager::CriticalError(const std::string& msg) {
  const std::string formatted = FormatErrorMsg(msg);
  log_.push_back(formatted + "." + kCriticalMark);
  throw MyException(formatted);
}

void ErrorManager::Warning(const std::string& msg) {
  log_.push_back(FormatErrorMsg(msg) + "." + kWarningMark);
  if (ErrorCount() > maxError_) {
    AskContinue("Warning:ErrorCount>MaxError");
    maxError_ += 100;
  }
}

namespace {

Answer AskUser(const std::string& formatted, const std::string& question) {
  // The main timer stays off and the arrow cursor up while the question is shown; both are
  // put back whatever the dialog does.
  const bool timerWasOn = Platform().MainTimerEnabled();
  const CursorShape cursor = Platform().Cursor();
  Platform().SetMainTimerEnabled(false);
  Platform().SetCursor(CursorShape::Arrow);
  const ScopeGuard restore([&] {
    Platform().SetCursor(cursor);
    Platform().SetMainTimerEnabled(timerWasOn);
  });
  // A dialog that throws counts as closed, which AskContinue treats as No.
  try {
    return Platform().AskQuestion(formatted, question);
  } catch (...) {
    return Answer::Closed;
  }
}

}  // namespace

void ErrorManager::AskContinue(const std::string& msg) {
  const std::string formatted = FormatErrorMsg(msg);
  std::string question = formatted + ".\rDo you want to continue?";
  Answer answer;
  // An earlier "to all" answer replaces the dialog, but each question is still logged, with the
  // plain Yes or No mark.
  if (yesToAll_) {
    answer = Answer::Yes;
  } else if (noToAll_) {
    answer = Answer::No;
  } else {
    answer = AskUser(formatted, question);
  }
  // The dialog text breaks its line with \r; the log needs it on one line.
  for (char& c : question) {
    if (c == '\r') c = ' ';
  }
  switch (answer) {
    case Answer::Yes:
      log_.push_back(question + kYesMark);
      return;
    case Answer::YesToAll:
      log_.push_back(question + kYesToAllMark);
      yesToAll_ = true;
      return;
    case Answer::NoToAll:
      log_.push_back(question + kNoToAllMark);
      noToAll_ = true;
      throw MyException(formatted);
    case Answer::No:
    case Answer::Closed:
      break;
  }
  log_.push_back(question + kNoMark);
  throw MyException(formatted);
}

// Also run by the constructor, so it sets the starting state as well.
void ErrorManager::ResetErrors() {
  log_.clear();
  yesToAll_ = false;
  noToAll_ = false;
  maxError_ = 100;
}

void ErrorManager::DebugWarning(const std::string& msg) {
  Platform().ShowDebugMessage(FormatErrorMsg(msg));
}

}  // namespace trevanne
