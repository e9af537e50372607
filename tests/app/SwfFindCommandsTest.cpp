/*
 * Drives the search through a movie's scripts as a user would: a small movie is built in memory,
 * written to the test's home folder and opened in a main window, then the search window is opened
 * by its action, filled in and run. Results are read from the list of found lines and from the
 * status label. Choosing a row of that list is checked against the current tab, the Scripts list
 * and the cursor of the script pane. The expected texts hold whole script lines with their
 * indentation, so a change in how scripts are written out shows up here too.
 */
#include "app/SwfFindCommands.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>

#include "app/SwfForm.h"
#include "app/SwfLists.h"
#include "app/UpdateManager.h"
#include "core/ErrorManager.h"
#include "decompiler/ScriptEntries.h"
#include "tests/app/AppTest.h"
#include "tests/support/ActionAsm.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using app::TSwfForm;
using test::Asm;

// Frame 1: score = 0; trace("Score"); frame 2: a = 1; b = 2; scored = 1; stop();
test::ByteVec ScoreMovie() {
  return test::Movie()
      .version(6)
      .frameCount(2)
      .tag(12, Asm().str("score").num(0).op(0x1D).str("Score").op(0x26).bytes())
      .showFrame()
      .tag(12, Asm()
                   .str("a")
                   .num(1)
                   .op(0x1D)
                   .str("b")
                   .num(2)
                   .op(0x1D)
                   .str("scored")
                   .num(1)
                   .op(0x1D)
                   .op(0x07)
                   .bytes())
      .showFrame()
      .end()
      .fws();
}

class SwfFindCommandsTest : public test::AppTest {
 protected:
  // Starts a new main window on each call and lets go of the one before, so a window pointer from
  // an earlier call must not be used afterwards. The result is null when the active child is no
  // movie window.
  TSwfForm* Open(const test::ByteVec& bytes) {
    const std::string path = home + "/m.swf";
    test::WriteFileBytes(path, bytes);
    form = StartMainForm();
    form->OpenFileCommand(path);
    return dynamic_cast<TSwfForm*>(form->ActiveChild());
  }
  // The search window as Ctrl+F opens it, with the pattern and the options filled in and
  // searched.
  app::TFindScriptsForm* Search(TSwfForm* w, const QString& pattern, bool ignoreCase = false,
                                bool regex = false, bool wholeWords = false) {
    // Goes through the action, so the search window is made the way the program makes it. Options
    // are set on every call, which keeps a box ticked by an earlier search from leaking into the
    // next one.
    w->Action(app::SwfAction::FindInScripts)->trigger();
    app::TFindScriptsForm* dialog = w->FindCommands().FindWindow();
    if (!dialog) return nullptr;
    dialog->PatternEdit()->setText(pattern);
    dialog->IgnoreCaseBox()->setChecked(ignoreCase);
    dialog->RegexBox()->setChecked(regex);
    dialog->WholeWordsBox()->setChecked(wholeWords);
    dialog->FindNow();
    return dialog;
  }
  // Gives the rows as the user reads them: script name, line number counted from 1, then the
  // script line with its indentation, as in "Frame 2:3:     scored = 1;".
  static std::vector<std::string> Listed(const app::TFindScriptsForm* dialog) {
    std::vector<std::string> lines;
    for (int i = 0; i < dialog->HitList()->count(); ++i)
      lines.push_back(dialog->HitList()->item(i)->text().toStdString());
    return lines;
  }

  std::unique_ptr<app::TMainForm> form;
};

TEST_F(SwfFindCommandsTest, ListsTheLinesOfEveryScriptThatHoldThePattern) {
  TSwfForm* w = Open(ScoreMovie());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Action(app::SwfAction::FindInScripts)->shortcut().toString(), "Ctrl+F");
  struct Case {
    QString pattern;
    bool ignoreCase, regex, wholeWords;
    std::vector<std::string> lines;
  };
  // Plain "score" finds "scored" but not "Score"; ignoring case adds the trace line, and whole
  // words drops "scored". "sc.re" finds nothing because the dot is an ordinary character until the
  // regex box is ticked. "^ *[ab] =" shows that an expression is matched against the script line
  // alone, since "^" would otherwise stand before "Frame".
  const std::vector<Case> cases = {
      {"score", false, false, false, {"Frame 1:1:     score = 0;", "Frame 2:3:     scored = 1;"}},
      {"score",
       true,
       false,
       false,
       {"Frame 1:1:     score = 0;", "Frame 1:2:     trace (\"Score\");",
        "Frame 2:3:     scored = 1;"}},
      {"score", false, false, true, {"Frame 1:1:     score = 0;"}},
      {"sc.re", false, false, false, {}},
      {"^ *[ab] =", false, true, false, {"Frame 2:1:     a = 1;", "Frame 2:2:     b = 2;"}},
      {"STOP|TRACE",
       true,
       true,
       false,
       {"Frame 1:2:     trace (\"Score\");", "Frame 2:4:     stop();"}},
  };
  // The cases run in one movie window, so each search must replace the lines of the one before,
  // including the empty result of "sc.re".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern.toStdString());
    app::TFindScriptsForm* dialog = Search(w, c.pattern, c.ignoreCase, c.regex, c.wholeWords);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Listed(dialog), c.lines);
    EXPECT_EQ(dialog->StatusLabel()->text(), c.lines.empty() ? QString("No line found")
                                             : c.lines.size() == 1
                                                 ? QString("1 line found")
                                                 : QString("%1 lines found").arg(c.lines.size()));
  }
  // The error count must still be zero here, so that the single error counted below can come from
  // the broken expression alone.
  EXPECT_EQ(Errors().ErrorCount(), 0);
  // An expression that does not compile lists nothing and says why in the error log.
  app::TFindScriptsForm* dialog = Search(w, "(score", false, true, false);
  EXPECT_TRUE(Listed(dialog).empty());
  ASSERT_EQ(Errors().ErrorCount(), 1);
  EXPECT_NE(Errors().Log()[0].find("Bad pattern"), std::string::npos) << Errors().Log()[0];
}

// The line the pane's cursor lands on is the line listed, in whatever order the Scripts list
// stands and in the p-code listing as well.
TEST_F(SwfFindCommandsTest, ChoosingALineSelectsItsScriptAndPutsThePaneCursorOnIt) {
  TSwfForm* w = Open(ScoreMovie());
  ASSERT_NE(w, nullptr);
  QTableView* scripts = w->ListView(EntryList::Scripts);
  // Gives -1 when no script row is selected, a value no frame has, so a lost selection fails the
  // comparisons instead of crashing.
  const auto frameOfSelectedScript = [&] {
    const auto* entry = static_cast<const ScriptEntry*>(app::SelectedEntry(scripts));
    return entry ? entry->FrameIndex : -1;
  };
  const auto paneLine = [&] { return w->ScriptPane()->textCursor().block().text().toStdString(); };
  // Starts on another tab, so that finding the Scripts tab current after a row is chosen proves
  // the choice switched to it.
  w->Tabs()->setCurrentIndex(app::TabTimeline);
  app::TFindScriptsForm* dialog = Search(w, "scored|stop", false, true, false);
  ASSERT_EQ(dialog->HitList()->count(), 2);
  // Row 1 is "Frame 2:4", the stop() line. Listed lines count from 1 and text blocks from 0, so
  // the cursor must be in block 3.
  dialog->HitList()->setCurrentRow(1);
  EXPECT_EQ(w->Tabs()->currentIndex(), app::TabScripts);
  EXPECT_EQ(frameOfSelectedScript(), 2);
  EXPECT_EQ(w->ScriptPane()->textCursor().blockNumber(), 3);
  EXPECT_EQ(paneLine(), "    stop();");
  EXPECT_EQ(w->ScriptPane()->textCursor().selectedText().toStdString(), "    stop();");

  // Sorted the other way round, the list's rows move; the line still finds its script.
  QHeaderView* header = scripts->horizontalHeader();
  header->sectionClicked(2);  // by frame
  header->sectionClicked(2);  // by frame, the last first
  ASSERT_EQ(static_cast<ScriptEntry*>(w->ListModel(EntryList::Scripts)->Rows()[0])->FrameIndex, 2);
  // The lines follow the list's order.
  dialog = Search(w, "score");
  EXPECT_EQ(Listed(dialog),
            (std::vector<std::string>{"Frame 2:3:     scored = 1;", "Frame 1:1:     score = 0;"}));
  dialog->HitList()->setCurrentRow(1);
  EXPECT_EQ(frameOfSelectedScript(), 1);
  EXPECT_EQ(w->ScriptPane()->textCursor().blockNumber(), 0);
  dialog->HitList()->setCurrentRow(0);
  EXPECT_EQ(frameOfSelectedScript(), 2);
  EXPECT_EQ(paneLine(), "    scored = 1;");

  // Turned to p-code, the pane's lines are others: choosing a line searches again.
  dialog = Search(w, "stop");
  ASSERT_EQ(Listed(dialog), std::vector<std::string>{"Frame 2:4:     stop();"});
  // The listed line number 4 belongs to the source text and means nothing in the p-code now shown.
  // The first choice of row 0 therefore renews the list; after the second, the row must end with
  // exactly the line the cursor is on.
  w->Action(app::SwfAction::Pcode)->trigger();
  dialog->HitList()->setCurrentRow(0);
  ASSERT_EQ(dialog->HitList()->count(), 1);
  EXPECT_NE(Listed(dialog), std::vector<std::string>{"Frame 2:4:     stop();"});
  dialog->HitList()->setCurrentRow(0);
  const std::string listed = dialog->HitList()->item(0)->text().toStdString();
  EXPECT_TRUE(listed.ends_with(": " + paneLine())) << listed;
  EXPECT_NE(paneLine().find("stop"), std::string::npos) << paneLine();
  EXPECT_EQ(Errors().ErrorCount(), 0);
}

TEST_F(SwfFindCommandsTest, AnotherMovieInTheWindowEmptiesTheList) {
  TSwfForm* w = Open(ScoreMovie());
  ASSERT_NE(w, nullptr);
  app::TFindScriptsForm* dialog = Search(w, "score");
  ASSERT_EQ(dialog->HitList()->count(), 2);
  // The second file holds the same movie, so the pattern would still match. The list can be empty
  // only because loading a movie clears the old hits.
  test::WriteFileBytes(home + "/n.swf", ScoreMovie());
  w->OpenFromFile(home + "/n.swf");
  EXPECT_EQ(dialog->HitList()->count(), 0);
  EXPECT_EQ(dialog->StatusLabel()->text(), "No line found");
  // Index 0 is out of range for the emptied list. The call must do nothing, which the unchanged
  // Frames tab shows.
  w->FindCommands().ShowHit(0);  // a line of the old list is gone
  EXPECT_EQ(w->Tabs()->currentIndex(), app::TabFrames);
}

TEST_F(SwfFindCommandsTest, APatternFoundEverywhereListsTheFirstLinesOnly) {
  constexpr size_t kMax = app::SwfFindCommands::kMaxListedHits;
  Asm stops;
  // Each stop gives one line of its own, so the movie holds five hits more than the list takes.
  // The label must still report the full number found.
  for (size_t i = 0; i < kMax + 5; ++i) stops.op(0x07);
  TSwfForm* w = Open(test::Movie().version(6).tag(12, stops.bytes()).showFrame().end().fws());
  ASSERT_NE(w, nullptr);
  app::TFindScriptsForm* dialog = Search(w, "stop");
  EXPECT_EQ(dialog->HitList()->count(), static_cast<int>(kMax));
  EXPECT_EQ(dialog->StatusLabel()->text(),
            QString("%1 lines found, the first %2 listed").arg(kMax + 5).arg(kMax));
}

TEST_F(SwfFindCommandsTest, AMovieWithoutScriptsHasNothingToFind) {
  TSwfForm* w = Open(test::Movie().version(6).showFrame().end().fws());
  ASSERT_NE(w, nullptr);
  // The enabled state is brought up to date by hand here, so the check does not depend on when the
  // window would do it.
  w->UpdateActions();
  EXPECT_FALSE(w->Action(app::SwfAction::FindInScripts)->isEnabled());
}

}  // namespace
}  // namespace trevanne
