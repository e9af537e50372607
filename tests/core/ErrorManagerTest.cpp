/*
 * Exercises the path of a message from warning, critical error or question to the log, the dialog
 * and the exception. A fake platform supplies the answers from a queue and records what it was
 * shown, so the tests can tell a question that was asked from one answered by an earlier reply for
 * all. Questions are logged with their answer, and a refusal raises MyException. Warnings use the
 * same route once their number passes a limit.
 */
#include "core/ErrorManager.h"

#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

class ErrorManagerTest : public test::ModelTest {};

// A colon gets a blank unless one follows or it ends the text. The rule knows nothing of paths, so
// C:\x is split too, and of two adjacent colons just the first gains a blank.
TEST_F(ErrorManagerTest, FormatInsertsABlankAfterColonsThatLackOne) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Dict.AddChrTag:invalid ChrID", "Dict.AddChrTag: invalid ChrID"},
      {"a:b: c:", "a: b: c:"},
      {"File not found C:\\x", "File not found C: \\x"},
      {"no colon", "no colon"},
      {"::", ": :"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorManager::FormatErrorMsg(c.in), c.out) << c.in;
}

TEST_F(ErrorManagerTest, CriticalErrorLogsAndRaises) {
  try {
    CriticalError("SwfStream.ReadSBits:nBits>32");
    // Reached if nothing was raised; without it the test would pass in silence.
    FAIL();
  } catch (const std::exception& e) {  // generic handlers catch it too
    EXPECT_STREQ(e.what(), "SwfStream.ReadSBits: nBits>32");
  }
  // The log adds the severity in brackets, which the exception's text lacks.
  EXPECT_EQ(Log(), std::vector<std::string>{"SwfStream.ReadSBits: nBits>32. [Critical Error]"});
}

TEST_F(ErrorManagerTest, TheHundredAndFirstWarningAsksOnce) {
  for (int i = 0; i < 100; ++i) Warning("W:x");
  EXPECT_TRUE(platform.questions.empty());
  Warning("W:x");
  ASSERT_EQ(platform.questions, std::vector<std::string>{"Warning: ErrorCount>MaxError"});
  EXPECT_EQ(Errors().MaxError(), 200);
  // The 101st warning is logged before its question, so there are 101 + 1 = 102 lines. Agreeing
  // raised the limit from 100 to 200.
  EXPECT_EQ(Errors().ErrorCount(), 102);
  EXPECT_EQ(Log().back(), "Warning: ErrorCount>MaxError. Do you want to continue? [Yes]");
  for (int i = 0; i < 98; ++i) Warning("W:x");  // 200 lines
  EXPECT_EQ(platform.questions.size(), 1u);
  Warning("W:x");
  EXPECT_EQ(platform.questions.size(), 2u);
}

TEST_F(ErrorManagerTest, RefusedWarningQuestionAbortsAndKeepsTheLimit) {
  for (int i = 0; i < 100; ++i) Warning("W:x");
  platform.answers = {Answer::No};
  EXPECT_THROW(Warning("W:x"), MyException);
  // Agreeing would have made this 200; a refusal raises the exception and leaves the limit as it
  // was.
  EXPECT_EQ(Errors().MaxError(), 100);
}

TEST_F(ErrorManagerTest, QuestionTextAndAnswersAreLoggedOnOneLine) {
  platform.answers = {Answer::Yes, Answer::No};
  AskContinue("SWF version greater than 6");
  // The dialog separates message and question with a carriage return, while the log puts a blank
  // there to keep the entry on one line.
  EXPECT_EQ(platform.questionTexts[0], "SWF version greater than 6.\rDo you want to continue?");
  EXPECT_THROW(AskContinue("Frame.ImportFrom:Error importing tag"), MyException);
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "SWF version greater than 6. Do you want to continue? [Yes]",
                       "Frame.ImportFrom: Error importing tag. Do you want to continue? [No]"}));
}

TEST_F(ErrorManagerTest, YesToAllAnswersEveryLaterQuestionUntilReset) {
  platform.answers = {Answer::YesToAll};
  AskContinue("q1");
  AskContinue("q2");
  AskContinue("q3");
  EXPECT_EQ(platform.questions.size(), 1u);
  EXPECT_EQ(Log()[0], "q1. Do you want to continue? [YesToAll]");
  // Later questions get a plain Yes in the log and open no dialog.
  EXPECT_EQ(Log()[2], "q3. Do you want to continue? [Yes]");
  // The reset drops the answer for all, so q4 reaches the platform as the second question.
  Errors().ResetErrors();
  AskContinue("q4");
  EXPECT_EQ(platform.questions.size(), 2u);
}

TEST_F(ErrorManagerTest, NoToAllRefusesEveryLaterQuestionSilently) {
  platform.answers = {Answer::NoToAll};
  EXPECT_THROW(AskContinue("q1"), MyException);
  // The second call still raises and is still logged, but no dialog appears.
  EXPECT_THROW(AskContinue("q2"), MyException);
  EXPECT_EQ(platform.questions.size(), 1u);
  EXPECT_EQ(Log(), (std::vector<std::string>{"q1. Do you want to continue? [NoToAll]",
                                             "q2. Do you want to continue? [No]"}));
}

TEST_F(ErrorManagerTest, ClosedDialogCountsAsNo) {
  platform.answers = {Answer::Closed};
  EXPECT_THROW(AskContinue("q"), MyException);
  EXPECT_EQ(Log().back(), "q. Do you want to continue? [No]");
}

TEST_F(ErrorManagerTest, QuestionTurnsTheTimerOffAndShowsTheArrow) {
  platform.timerOn = true;
  platform.cursor = CursorShape::Busy;
  AskContinue("q");
  // The platform noted these values while the question was open; the checks after them show that
  // timer and cursor are put back once it is answered.
  EXPECT_FALSE(platform.timerDuringQuestion);
  EXPECT_EQ(platform.cursorDuringQuestion, CursorShape::Arrow);
  EXPECT_TRUE(platform.timerOn);
  EXPECT_EQ(platform.cursor, CursorShape::Busy);
}

TEST_F(ErrorManagerTest, DebugWarningShowsWithoutLogging) {
  DebugWarning("EndBusy:Session=0");
  // The text gets the same colon formatting as a logged message.
  EXPECT_EQ(platform.debugMessages, std::vector<std::string>{"EndBusy: Session=0"});
  EXPECT_TRUE(Log().empty());
}

}  // namespace
}  // namespace trevanne
