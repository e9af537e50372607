// A platform for tests: questions get scripted answers (Yes when the script runs out) and are
// recorded with every debug box, timer switch and cursor change.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ErrorManager.h"
#include "core/Platform.h"
#include "core/Preferences.h"

namespace trevanne::test {

// The object registers itself as the current platform for its lifetime. Destruction clears the
// registration without restoring an earlier one, so two must not overlap.
class FakePlatform final : public PlatformServices {
 public:
  FakePlatform() { SetPlatform(this); }
  ~FakePlatform() override { SetPlatform(nullptr); }

  Answer AskQuestion(const std::string& message, const std::string& question) override {
    // The question is recorded before an answer is chosen, and the timer and cursor are copied as
    // they stand now, so a test can check afterwards what the caller had set while it was asking.
    questions.push_back(message);
    questionTexts.push_back(question);
    timerDuringQuestion = timerOn;
    cursorDuringQuestion = cursor;
    // Scripted answers are used up from the front, one for each question.
    if (answers.empty()) return Answer::Yes;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowDebugMessage(const std::string& text) override { debugMessages.push_back(text); }
  bool MainTimerEnabled() const override { return timerOn; }
  void SetMainTimerEnabled(bool on) override { timerOn = on; }
  CursorShape Cursor() const override { return cursor; }
  void SetCursor(CursorShape c) override { cursor = c; }
  void CopyToClipboard(const std::string& text) override { clipboard = text; }
  void ShowMessage(const std::string& text, const std::string& caption) override {
    // Caption and text are joined, so a test expects "Caption: text", or the text alone when there
    // is no caption.
    messages.push_back(caption.empty() ? text : caption + ": " + text);
  }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    yesNoQuestions.push_back(caption + ": " + text);
    return yesNoAnswer;
  }
  int ChooseSwfCandidate(const std::string& source,
                         const std::vector<SwfCandidate>& list) override {
    choiceSource = source;
    choiceCandidates = list;
    return candidateChoice;
  }

  std::deque<Answer> answers;
  std::vector<std::string> questions;  // formatted messages
  std::vector<std::string> questionTexts;
  std::vector<std::string> debugMessages;
  bool timerOn = true;
  // These copies keep their initial values until the first AskQuestion; AskYesNo does not update
  // them.
  bool timerDuringQuestion = true;
  CursorShape cursor = CursorShape::Arrow;
  CursorShape cursorDuringQuestion = CursorShape::Arrow;
  std::string clipboard;
  std::vector<std::string> messages;
  std::vector<std::string> yesNoQuestions;
  bool yesNoAnswer = true;
  std::string choiceSource;
  std::vector<SwfCandidate> choiceCandidates;
  int candidateChoice = 0;
};

// Each test starts with an empty error log, default preferences and a fresh fake platform.
class ModelTest : public ::testing::Test {
 protected:
  // The platform member is built before this body runs, so the fake is already registered when the
  // errors and preferences are reset.
  ModelTest() {
    Errors().ResetErrors();
    Prefs() = Preferences();
  }
  // This body runs before the member is destroyed, so the fake is still registered during the
  // reset.
  ~ModelTest() override { Errors().ResetErrors(); }

  const std::vector<std::string>& Log() const { return Errors().Log(); }
  // The whole line must be equal; part of a line does not count.
  bool Logged(const std::string& line) const {
    for (const auto& l : Log()) {
      if (l == line) return true;
    }
    return false;
  }

  FakePlatform platform;
};

}  // namespace trevanne::test
