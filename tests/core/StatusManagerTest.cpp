/*
 * Checks the nested busy levels and what they show in the status bar, the progress bar and the
 * cursor. StartBusy opens a level with its own text and progress, and EndBusy returns to the level
 * outside it or to the idle display. A fake records both bars and counts writes, so the tests can
 * also see that unchanged values are not sent again. The remaining tests cover unbalanced, very
 * deep and failing use.
 */
#include "core/StatusManager.h"

#include "core/Platform.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

// One object plays both bars. The starting text "x", position -1 and range -1,-1 differ from what
// attaching sets, so a missing call cannot go unnoticed.
struct FakeBars : StatusBarView, ProgressBarView {
  std::string PanelText() const override { return text; }
  void SetPanelText(const std::string& t) override {
    // Throws before the text or the counter changes, so a failed write is not counted.
    if (failText) throw std::runtime_error("no panel");
    text = t;
    ++textWrites;
  }
  void SetRange(int lo, int hi) override { range = {lo, hi}; }
  int Position() const override { return position; }
  void SetPosition(int p) override {
    position = p;
    ++positionWrites;
  }
  void Repaint() override { ++repaints; }

  std::string text = "x";
  bool failText = false;
  int textWrites = 0, position = -1, positionWrites = 0, repaints = 0;
  std::pair<int, int> range{-1, -1};
};

class StatusManagerTest : public test::ModelTest {
 protected:
  StatusManagerTest() {
    status.AttachStatusBar(&bars);
    status.AttachProgressBar(&bars);
  }
  // Closes levels that a test leaves open, such as the 102 of the depth test, while the bars are
  // still alive.
  ~StatusManagerTest() override {
    while (status.SessionNo() > 0) status.EndBusy();
  }
  // Declared before status, so it is destroyed after it and the manager's pointers to it stay
  // valid throughout.
  FakeBars bars;
  StatusManager status;
};

TEST_F(StatusManagerTest, AttachingClearsThePanelAndSetsTheRange) {
  EXPECT_EQ(bars.text, "");
  EXPECT_EQ(bars.range, std::make_pair(0, 100));
}

TEST_F(StatusManagerTest, NestedLevelsShowTheInnermost) {
  status.StartBusy("Loading SWF");
  EXPECT_EQ(bars.text, "Loading SWF...");
  EXPECT_EQ(platform.cursor, CursorShape::Busy);
  // Progress is limited to the range 0 to 100, so 150 shows as 100.
  status.SetProgress(150);
  EXPECT_EQ(bars.position, 100);
  status.StartBusy("Importing frames");
  EXPECT_EQ(bars.text, "Importing frames...");
  EXPECT_EQ(bars.position, 0);
  status.SetProgress(-5);
  status.SetProgress(40);
  status.EndBusy();
  EXPECT_EQ(bars.text, "Loading SWF...");
  // Progress belongs to the level: the inner one went to 40, and closing it brings back the outer
  // level's 100.
  EXPECT_EQ(bars.position, 100);
  status.EndBusy();
  EXPECT_EQ(bars.text, "Ready.");
  EXPECT_EQ(bars.position, 0);
  EXPECT_EQ(platform.cursor, CursorShape::Arrow);
  EXPECT_GT(bars.repaints, 0);
}

TEST_F(StatusManagerTest, UnchangedValuesAreNotWrittenAgain) {
  status.StartBusy("A");
  status.EndBusy();
  // Counted after one full level, when the bar already stands at 0, so neither opening B nor
  // setting 0 should move it again.
  const int writes = bars.textWrites, positions = bars.positionWrites;
  status.StartBusy("B");
  status.SetProgress(0);  // already 0
  EXPECT_EQ(bars.positionWrites, positions);
  EXPECT_EQ(bars.textWrites, writes + 1);
}

TEST_F(StatusManagerTest, EndBusyWithoutALevelShowsTheDebugBox) {
  status.StartBusy("A");
  status.EndBusy();
  const std::string shown = bars.text;
  // One EndBusy too many gives a debug message, not an exception, and leaves the panel as it was.
  status.EndBusy();
  EXPECT_EQ(platform.debugMessages, std::vector<std::string>{"EndBusy: Session=0"});
  EXPECT_EQ(bars.text, shown);
}

TEST_F(StatusManagerTest, TheHundredAndSecondLevelAsks) {
  for (int i = 0; i < 101; ++i) status.StartBusy("x");
  EXPECT_TRUE(platform.questions.empty());
  // 101 levels are already open, so the count is above 100 for the first time. The question is
  // asked and the level opens; the next one is answered No, throws and is not counted, which
  // leaves 102.
  status.StartBusy("x");
  EXPECT_EQ(platform.questions, std::vector<std::string>{"StartBusy: SessionNo>100"});
  platform.answers = {Answer::No};
  EXPECT_THROW(status.StartBusy("x"), MyException);
  EXPECT_EQ(status.SessionNo(), 102);
}

TEST_F(StatusManagerTest, BusyScopeClosesItsLevelOnAnException) {
  try {
    // Works on the shared Status() manager, not the fixture's own. Its destructor closes the level
    // while the exception unwinds.
    BusyScope busy("Saving SWF");
    EXPECT_EQ(Status().SessionNo(), 1);
    throw MyException("x");
  } catch (const MyException&) {
  }
  EXPECT_EQ(Status().SessionNo(), 0);
}

TEST_F(StatusManagerTest, FailingStatusBarIsForgotten) {
  FakeBars broken;
  broken.failText = true;
  // Attaching clears the panel text, so the failure already happens here and not at the first
  // StartBusy.
  status.AttachStatusBar(&broken);
  EXPECT_EQ(platform.debugMessages,
            std::vector<std::string>{"Error with StatusBar.Panels[0].Text"});
  // The panel would accept text again, but the manager has dropped it after the failure, so the
  // write count stays at 0.
  broken.failText = false;
  status.StartBusy("A");
  EXPECT_EQ(broken.textWrites, 0);
}

}  // namespace
}  // namespace trevanne
