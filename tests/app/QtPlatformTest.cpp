/*
 * Runs the Qt version of the platform services against real widgets and checks what the user sees
 * and what the caller gets back. The fixture puts the Qt platform in place, so calls such as
 * AskContinue or Platform().AskYesNo open real boxes. A test that has to answer a box queues a
 * handler with modals.Then before the call that opens it, because that call returns only after the
 * box is answered. The titles and texts collected in modals, the log and the application's
 * override cursor are then compared with what was expected.
 */
#include "app/QtPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "app/SelectSwfDialog.h"
#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "core/StatusManager.h"
#include "tests/app/AppTest.h"

namespace trevanne {
namespace {

using test::ModalScript;

class QtPlatformTest : public test::AppTest {
 protected:
  // The timer is already running when the platform receives it, so a pause during a question and
  // the restart afterwards both show in isActive().
  QtPlatformTest() {
    timer.setInterval(100);
    timer.start();
    qt.SetMainTimer(&timer);
  }
  // What the question box showed and the state around it.
  void ExpectQuestionScope(QWidget*) {
    // Runs inside the modal handler, so both samples are taken while the box is still open.
    timerDuringDialog = timer.isActive();
    cursorDuringDialog = Platform().Cursor();
  }

  // Declared before qt, which is given its address, so it is constructed first and destroyed last.
  QTimer timer;
  app::QtPlatform qt;  // installed over the fake platform for this test
  // This and the cursor below start at the values the test rejects, so a first case whose handler
  // never ran would fail.
  bool timerDuringDialog = true;
  CursorShape cursorDuringDialog = CursorShape::Busy;
};

TEST_F(QtPlatformTest, TheContinueQuestionsFourAnswersAndTheFlagsTheySet) {
  struct Case {
    const char* button;
    const char* logged;
    // False means that AskContinue leaves by throwing MyException instead of returning.
    bool continues;
    // What a second question in the same command does without being asked (nullptr: asked).
    const char* secondLogged;
  };
  // The two "to All" answers are logged under their own name once. The question after them gets no
  // box and is logged as a plain [Yes] or [No].
  const Case cases[] = {
      {"&Yes", " [Yes]", true, nullptr},
      {"&No", " [No]", false, nullptr},
      {"Yes to &All", " [YesToAll]", true, " [Yes]"},
      {"N&o to All", " [NoToAll]", false, " [No]"},
  };
  for (const Case& c : cases) {
    // Drops the answer remembered from the case before. Without it, the question after "Yes to
    // All" would be answered with no box and the "No to All" handler would not be used.
    Errors().ResetErrors();
    // Busy before the question makes both changes visible: Arrow while the box is up, Busy again
    // afterwards.
    Platform().SetCursor(CursorShape::Busy);
    modals.Then([&](QWidget* box) {
      // The state has to be sampled before the click, since the click ends the question.
      ExpectQuestionScope(box);
      ModalScript::Click(QString::fromLatin1(c.button))(box);
    });
    bool continued = true;
    try {
      AskContinue("Tag.ImportFrom:bad length");
    } catch (const MyException&) {
      continued = false;
    }
    EXPECT_EQ(continued, c.continues) << c.button;
    // The log keeps the question on one line, puts a space after the colon and appends the answer.
    // On screen the same text has a line break before "Do you want".
    EXPECT_EQ(Log().back(),
              std::string("Tag.ImportFrom: bad length. Do you want to continue?") + c.logged);
    EXPECT_FALSE(timerDuringDialog);
    EXPECT_EQ(cursorDuringDialog, CursorShape::Arrow);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(Platform().Cursor(), CursorShape::Busy);

    const int shown = static_cast<int>(modals.titles.size());
    if (c.secondLogged) {
      // After "No to All" this call throws as well. The exception is swallowed because only the
      // box count and the log line matter here.
      try {
        AskContinue("Second:question");
      } catch (const MyException&) {
      }
      EXPECT_EQ(static_cast<int>(modals.titles.size()), shown) << c.button;
      EXPECT_EQ(Log().back(),
                std::string("Second: question. Do you want to continue?") + c.secondLogged);
    }
  }
  EXPECT_EQ(modals.titles.front(), "Confirm");
  // The carriage return of the question is a line break on screen.
  EXPECT_EQ(modals.texts.front(), "Tag.ImportFrom: bad length.\nDo you want to continue?");
  // The override cursor belongs to the whole application, so it is cleared before the next test.
  Platform().SetCursor(CursorShape::Arrow);
}

TEST_F(QtPlatformTest, MessageBoxesShowCarriageReturnsAsLineBreaks) {
  EXPECT_EQ(app::DialogText("Previously extracted SWF will be deleted.\rContinue?"),
            "Previously extracted SWF will be deleted.\nContinue?");
  // A CR LF pair becomes one line break, not two, and a lone CR becomes one as well.
  EXPECT_EQ(app::DialogText("a\r\nb\rc"), "a\nb\nc");

  modals.Then(ModalScript::Click("&No"));
  EXPECT_FALSE(Platform().AskYesNo("ZEK SWF Extraction Module",
                                   "Previously extracted SWF will be deleted.\rContinue?"));
  modals.Then(ModalScript::Click("&Yes"));
  EXPECT_TRUE(Platform().AskYesNo("ZEK SWF Extraction Module", "Again?"));
  Platform().ShowMessage("File not found : /x.swf", {});
  DebugWarning("EndBusy:Session=0");
  // The list is in order of appearance. The last two boxes had no handler queued, yet their titles
  // and texts are recorded too.
  EXPECT_EQ(modals.titles, (QStringList{"ZEK SWF Extraction Module", "ZEK SWF Extraction Module",
                                        "Trevanne 3.01", "Debug Warning"}));
  EXPECT_EQ(modals.texts[0], "Previously extracted SWF will be deleted.\nContinue?");
  EXPECT_EQ(modals.texts[2], "File not found : /x.swf");
  EXPECT_EQ(modals.texts[3], "EndBusy: Session=0");
}

TEST_F(QtPlatformTest, CursorAndClipboard) {
  Platform().SetCursor(CursorShape::Busy);
  // Qt keeps override cursors on a stack. A second push here would survive the single change to
  // Arrow below, and overrideCursor() would not be null.
  Platform().SetCursor(CursorShape::Busy);  // once, not stacked
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Platform().SetCursor(CursorShape::Arrow);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  CopyToClipboard("on the clipboard");
  EXPECT_EQ(QApplication::clipboard()->text(), "on the clipboard");
}

TEST_F(QtPlatformTest, TheStatusManagerDrivesTheStatusBarAndProgressBar) {
  QLabel label;
  QProgressBar bar;
  // Both panels hold pointers to the widgets, so they are declared after them and go away first.
  app::StatusPanel panel(&label);
  app::ProgressPanel progress(&bar);
  StatusManager status;
  status.AttachStatusBar(&panel);
  status.AttachProgressBar(&progress);
  EXPECT_EQ(bar.maximum(), 100);
  status.StartBusy("Loading SWF");
  status.SetProgress(40);
  EXPECT_EQ(label.text(), "Loading SWF...");
  EXPECT_EQ(bar.value(), 40);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Ending the only session restores the idle text, the zero bar and the normal cursor together.
  status.EndBusy();
  EXPECT_EQ(label.text(), "Ready.");
  EXPECT_EQ(bar.value(), 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Counts the paints a widget gets.
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  // Returning false passes the event on, so the widget still paints as usual while being counted.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(QtPlatformTest, ABurstOfBusySessionsPaintsTheStatusBarOnceAnInterval) {
  QLabel label;
  QProgressBar bar;
  label.show();
  bar.show();
  // Delivers the first paints of the newly shown widgets before the counters are attached, so
  // these are not counted.
  ProcessEvents();
  int64_t now = 1000;
  // Captures now by reference, so both panels see time move only when the test changes it.
  const auto clock = [&now] { return now; };
  app::StatusPanel panel(&label, clock);
  app::ProgressPanel progress(&bar, clock);
  StatusManager status;
  status.AttachStatusBar(&panel);
  status.AttachProgressBar(&progress);
  PaintCounter labelPaints(&label), barPaints(&bar);
  status.StartBusy("Loading SWF");
  status.SetProgress(10);
  // These sessions are nested in "Loading SWF" and the clock stands still, so a thousand status
  // changes add nothing to the one paint each widget already had.
  for (int i = 0; i < 500; ++i) {
    status.StartBusy("Importing frames");
    status.EndBusy();
  }
  EXPECT_EQ(labelPaints.paints, 1);
  EXPECT_EQ(barPaints.paints, 1);
  // Moves time by exactly one interval, which is already enough for the next paint.
  now += app::PaintPacer::kIntervalMs;
  status.SetProgress(60);
  status.StartBusy("Importing frames");
  EXPECT_EQ(labelPaints.paints, 2);
  EXPECT_EQ(barPaints.paints, 2);
  // What was left unpainted is painted once the event loop runs.
  EXPECT_EQ(label.text(), "Importing frames...");
  // Two calls, one for the inner session and one for "Loading SWF"; only then is the status
  // "Ready."
  status.EndBusy();
  status.EndBusy();
  const int before = labelPaints.paints;
  ProcessEvents();
  EXPECT_GT(labelPaints.paints, before);
  EXPECT_EQ(label.text(), "Ready.");
}

TEST_F(QtPlatformTest, TheCandidateChoice) {
  // The fields come in a different order from the columns: 400000, 5, 99 is shown as 5, 99, 400000
  // after the row number.
  const std::vector<PlatformServices::SwfCandidate> candidates = {
      {300000, 6, 1234, "/scratch/tmp_0.swf"}, {400000, 5, 99, "/scratch/tmp_1.swf"}};
  std::string previewed;
  modals.Then([&](QWidget* w) {
    auto* dialog = dynamic_cast<app::TSelSwfDlg*>(w);
    ASSERT_NE(dialog, nullptr);
    QTreeWidget* list = dialog->List();
    EXPECT_EQ(list->headerItem()->text(0), "#");
    EXPECT_EQ(list->headerItem()->text(3), "Offset");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // The first column counts from one, so the item at index 1 reads "2".
    EXPECT_EQ(list->topLevelItem(1)->text(0), "2");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "5");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "99");
    EXPECT_EQ(list->topLevelItem(1)->text(3), "400000");
    EXPECT_FALSE(dialog->OpenButton()->isEnabled());
    EXPECT_FALSE(dialog->PreviewButton()->isEnabled());
    // Preview and Open stay disabled until a row is current, so this must come before the clicks.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_TRUE(dialog->OpenButton()->isEnabled());
    dialog->Previewer = [&](const std::string& file) { previewed = file; };
    dialog->PreviewButton()->click();
    dialog->OpenButton()->click();
  });
  // The result is the zero-based index into candidates, not the number shown in the list.
  EXPECT_EQ(Platform().ChooseSwfCandidate("/movies/projector.exe", candidates), 1);
  EXPECT_EQ(previewed, "/scratch/tmp_1.swf");
  EXPECT_EQ(modals.titles.back(), "Select SWF File");

  modals.Then([](QWidget* w) {
    auto* dialog = dynamic_cast<app::TSelSwfDlg*>(w);
    // A row is selected before cancelling, to show that Cancel gives -1 and not the selected index
    // 0.
    dialog->List()->setCurrentItem(dialog->List()->topLevelItem(0));
    ModalScript::Click("&Cancel")(w);
  });
  EXPECT_EQ(Platform().ChooseSwfCandidate("/movies/projector.exe", candidates), -1);
}

}  // namespace
}  // namespace trevanne
