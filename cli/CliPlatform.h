// The platform services on a terminal: questions answered by a policy (or asked on the
// terminal), debug boxes and busy progress on standard error, the error log printed numbered.
#pragma once

#include <cstdio>
#include <string>

#include "core/Platform.h"

namespace trevanne::cli {

enum class AnswerPolicy {
  Yes,     // every question is answered Yes
  Strict,  // questions about damaged data are answered No; resource questions stay Yes
  Ask,     // the terminal asks
};

class CliPlatform final : public PlatformServices {
 public:
  explicit CliPlatform(AnswerPolicy policy);
  ~CliPlatform() override;
  CliPlatform(const CliPlatform&) = delete;
  CliPlatform& operator=(const CliPlatform&) = delete;

  Answer AskQuestion(const std::string& message, const std::string& question) override;
  void ShowDebugMessage(const std::string& text) override;
  void ShowMessage(const std::string& text, const std::string& caption) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  // Takes the candidate of --candidate N; without it, lists the candidates and cancels.
  int ChooseSwfCandidate(const std::string& sourceName,
                         const std::vector<SwfCandidate>& candidates) override;

  // The 1-based candidate of --candidate, 0 when none was given.
  void SetCandidate(int candidate) { candidate_ = candidate; }

  bool Strict() const { return policy_ == AnswerPolicy::Strict; }

  // True for the questions about resources that --strict still answers Yes.
  static bool IsResourceQuestion(const std::string& message);

 private:
  AnswerPolicy policy_;
  int candidate_ = 0;
  class ProgressLine;
  ProgressLine* progress_ = nullptr;
};

// In a run over several movies, the line that names the movie before the first problem it
// prints on standard error; empty for none. It is printed once.
void SetProblemHeading(const std::string& heading);
void WriteProblemHeading();

// Prints the error log to standard error as "number<TAB>line" and resets it; returns whether
// anything was logged.
bool FlushErrorLog();

}  // namespace trevanne::cli
