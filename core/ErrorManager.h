// One road for every problem: critical errors abort the running operation by exception,
// warnings are logged and the operation goes on, questions let the user decide. The log is
// what the error log window (or the command-line tool) shows after each command.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace trevanne {

// The system's own exception; its message is the formatted message text.
class MyException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ErrorManager {
 public:
  ErrorManager() { ResetErrors(); }

  // Inserts a blank after every colon that is followed by something other than a blank.
  static std::string FormatErrorMsg(const std::string& text);

  [[noreturn]] void CriticalError(const std::string& msg);
  void Warning(const std::string& msg);
  // Returns when the user chose to continue, throws MyException otherwise.
  void AskContinue(const std::string& msg);
  void ResetErrors();
  // Shows the formatted msg at once; nothing is logged. Safe during program finalization.
  static void DebugWarning(const std::string& msg);

  int ErrorCount() const { return static_cast<int>(log_.size()); }
  const std::vector<std::string>& Log() const { return log_; }
  int MaxError() const { return maxError_; }

 private:
  std::vector<std::string> log_;
  int maxError_ = 100;
  bool yesToAll_ = false;
  bool noToAll_ = false;
};

// What a line of the log is, read from the mark the error manager ends it with: a critical
// error, a warning, or a question with the user's answer (a declined question is no error).
enum class LogLineKind { Error, Warning, Question };
LogLineKind KindOfLogLine(const std::string& line);

// The process-wide error manager.
ErrorManager& Errors();

[[noreturn]] inline void CriticalError(const std::string& msg) {
  Errors().CriticalError(msg);
}
inline void Warning(const std::string& msg) {
  Errors().Warning(msg);
}
inline void AskContinue(const std::string& msg) {
  Errors().AskContinue(msg);
}
inline void DebugWarning(const std::string& msg) {
  ErrorManager::DebugWarning(msg);
}

}  // namespace trevanne
