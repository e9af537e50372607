// The error log window, the confirmation dialog and the preferences dialog.
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/ConfirmForm.h"
#include "app/ErrorLogForm.h"
#include "app/MovieChild.h"
#include "app/PreferencesForm.h"
#include "core/ErrorManager.h"
#include "swf/BitStream.h"
#include "tests/app/AppTest.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::ModalScript;

class ErrorLogTest : public test::AppTest {
 protected:
  // ShowErrorLog is not passed this form, yet the tests read its rows from it: having one alive is
  // enough for the log to be shown in a window. With none alive, the debug box is used instead, as
  // ErrorLogWithoutWindowTest checks.
  app::TErrorForm form{nullptr};
};

// CriticalError logs its message and then throws; swallowing the exception lets one case log
// several errors in a row.
void LogCritical(const std::string& msg) {
  try {
    CriticalError(msg);
  } catch (const MyException&) {
  }
}

// The question a save asks before it replaces a file, answered as the test says.
void AskOverwrite(test::FakePlatform& platform, Answer answer, const std::string& folder) {
  const std::string path = folder + "/taken.swf";
  // The content doesn't matter; the file has to exist so that SaveFile asks its question.
  test::WriteFileBytes(path, {1, 2, 3});
  platform.answers.push_back(answer);
  try {
    BitStream().SaveFile(path, false);
  } catch (const MyException&) {
  }
}

// Each case fills the log through the real logging calls and compares the summary text. Kinds with
// a count of zero are left out, a count of one is singular, and errors come before warnings, which
// come before questions.
TEST_F(ErrorLogTest, CountTextCountsEachKindOfLine) {
  const struct {
    const char* what;
    std::function<void()> log;
    const char* text;
  } cases[] = {
      {"a warning", [] { Warning("Dict.AddChrTag:invalid ChrID"); }, "1 warning"},
      {"errors and warnings",
       [] {
         for (int i = 0; i < 3; ++i) Warning("A:b");
         LogCritical("Flash.LoadFromFile:Not a SWF file");
         LogCritical("BitStream.ReadBits:past the end");
       },
       "2 errors, 3 warnings"},
      {"a declined overwrite", [&] { AskOverwrite(platform, Answer::No, home); }, "1 question"},
      {"a warning and an accepted overwrite",
       [&] {
         Warning("A:b");
         AskOverwrite(platform, Answer::Yes, home);
       },
       "1 warning, 1 question"},
      {"many warnings",
       [] {
         for (int i = 0; i < 40; ++i) Warning("A:b");
       },
       "40 warnings"},
  };
  for (const auto& c : cases) {
    // The log is shared by the whole process, so lines from the previous case would be counted
    // too.
    Errors().ResetErrors();
    c.log();
    EXPECT_EQ(app::ErrorCountText(Errors().Log()), c.text) << c.what;
  }
}

// Two warnings are logged, so the second sits in row 1 and is numbered 2. The log and the list are
// both emptied by the time ShowErrorLog returns, which is why the window's contents are copied out
// in the step.
TEST_F(ErrorLogTest, ShowsTheNumberedLinesOnceAndEmptiesTheLog) {
  Warning("Tag.ImportFrom:Possible parse error, adjusting for tag length");
  Warning("Dict.AddChrTag:invalid ChrID");
  int rows = -1;
  QString count, second;
  bool timerOnWhileShown = true;
  modals.Then([&](QWidget* w) {
    rows = form.List()->rowCount();
    count = form.CountText();
    second = form.List()->item(1, 0)->text() + " " + form.List()->item(1, 1)->text();
    // The platform timer is off while the window is up and on again afterwards; the initial true
    // makes sure that the step really set this value.
    timerOnWhileShown = platform.timerOn;
    ModalScript::Click("&Close")(w);
  });
  app::ShowErrorLog();
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(count, "2 warnings");
  EXPECT_EQ(second, "2 Dict.AddChrTag: invalid ChrID. [Warning]");
  EXPECT_FALSE(timerOnWhileShown);
  EXPECT_TRUE(platform.timerOn);
  EXPECT_EQ(Errors().ErrorCount(), 0);
  EXPECT_EQ(form.List()->rowCount(), 0);
  EXPECT_EQ(modals.titles, QStringList{"Error Log"});

  app::ShowErrorLog();  // nothing logged: nothing shown
  EXPECT_EQ(modals.titles.size(), 1);
}

// The cap applies to the rows and not to the count: 1500 lines give the text "1500 errors" but
// kMaxErrorLogRows rows, the last being index 999 with the number 1000. These lines carry no kind
// marker and count as errors. A second Fill replaces the rows instead of adding to them.
TEST_F(ErrorLogTest, ShowsAtMostAThousandRowsOfALongerLog) {
  std::vector<std::string> log;
  for (int i = 1; i <= 1500; ++i) log.push_back("line " + std::to_string(i));
  form.Fill(log);
  EXPECT_EQ(form.CountText(), "1500 errors");
  EXPECT_EQ(form.List()->rowCount(), app::kMaxErrorLogRows);
  EXPECT_EQ(form.List()->item(999, 0)->text(), "1000");
  EXPECT_EQ(form.List()->item(999, 1)->text(), "line 1000");
  form.Fill({"only"});
  EXPECT_EQ(form.CountText(), "1 error");
  EXPECT_EQ(form.List()->rowCount(), 1);
}

// Emptying must not depend on showing, or a suppressed log would keep growing from one call to the
// next.
TEST_F(ErrorLogTest, SuppressedLogIsNotShownButStillEmptied) {
  Prefs().SupressErrorLog = true;
  Warning("A:b");
  app::ShowErrorLog();
  EXPECT_TRUE(modals.titles.isEmpty());
  EXPECT_EQ(Errors().ErrorCount(), 0);
}

// A plain TEST rather than the fixture, because ErrorLogTest would create the form. The message
// calls both warnings errors, since it uses the total number of lines.
TEST(ErrorLogWithoutWindowTest, ReportsTheCountInTheDebugBoxAndEmptiesTheLog) {
  test::FakePlatform platform;
  Errors().ResetErrors();
  Warning("A:b");
  Warning("C:d");
  app::ShowErrorLog();
  EXPECT_EQ(platform.debugMessages,
            std::vector<std::string>{"Cannot show 2 errors, ErrorForm=nil"});
  EXPECT_EQ(Errors().ErrorCount(), 0);
}

class ConfirmTest : public test::AppTest {};

// Closing by the title bar and pressing Escape are different answers, Closed and No. The box's
// state is returned with either button, so it is checked for both Yes and No.
TEST_F(ConfirmTest, AnswersAndTheDoNotShowAgainBox) {
  struct Case {
    std::function<void(app::TConfirmForm*)> act;
    bool check;
    Answer answer;
  };
  const Case cases[] = {
      {[](app::TConfirmForm* f) { f->YesButton()->click(); }, true, Answer::Yes},
      {[](app::TConfirmForm* f) { f->NoButton()->click(); }, true, Answer::No},
      {[](app::TConfirmForm* f) { f->close(); }, false, Answer::Closed},  // the title bar's close
      {[](app::TConfirmForm* f) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(f, &escape);
       },
       false, Answer::No},
  };
  for (const Case& c : cases) {
    // Capturing c by reference is fine here because Confirm blocks until the step has run.
    modals.Then([&](QWidget* w) {
      auto* form = dynamic_cast<app::TConfirmForm*>(w);
      ASSERT_NE(form, nullptr);
      EXPECT_GE(form->width(), 199);
      EXPECT_LT(form->YesButton()->x(), form->NoButton()->x());
      form->DontShowAgain()->setChecked(c.check);
      c.act(form);
    });
    const app::ConfirmResult r = app::Confirm("Close all swf windows", nullptr);
    EXPECT_EQ(r.answer, c.answer);
    EXPECT_EQ(r.dontShowAgain, c.check);
    // The same answer is also kept for later reading, apart from the returned result.
    EXPECT_EQ(app::LastConfirm().answer, c.answer);
  }
  EXPECT_EQ(modals.titles.front(), "Confirmation");
  // The question mark is added by the dialog; the caller passes the bare phrase.
  EXPECT_EQ(modals.texts.front(), "Close all swf windows?");
}

// A movie window as the preferences dialog sees it.
class FakeMovieWindow final : public app::MovieChild {
 public:
  QWidget* Widget() override { return nullptr; }
  bool OpenFromFile(const std::string&) override { return false; }
  void SaveMovieAs(const std::string&) override {}
  std::string FileName() const override { return {}; }
  std::string HelpTopicName() const override { return {}; }
  bool IsMovieWindow() const override { return true; }
  // Counting the calls lets a test tell a button that acted from one that was merely closed over.
  void SaveOptionsAsDefault() override { ++saves; }
  void LoadDefaultOptions() override { ++loads; }
  int saves = 0, loads = 0;
};

class PrefFormTest : public test::AppTest {};

// Two boxes depend on another: maximum compression needs compressed saving, and the warning needs
// multiple instances to be allowed. LoadFrom starts with both conditions unmet, so both dependents
// are disabled, and each click then flips its master box and must update the dependent at once.
TEST_F(PrefFormTest, EnablingRulesWhenFilledAndOnEveryClick) {
  app::TPrefForm form(nullptr, nullptr);
  Preferences prefs;
  prefs.SaveCompressed = false;
  prefs.DontAllowMultiInstance = true;
  form.LoadFrom(prefs);
  QCheckBox* compressed = form.Box("Save &Compressed SWF as Compressed");
  QCheckBox* maximum = form.Box("&Use Maximum Compression");
  QCheckBox* dontAllow = form.Box("Do not Allow M&ultiple Instance (recommended)");
  QCheckBox* warn = form.Box("Display Warning on &Multiple Instance");
  EXPECT_FALSE(maximum->isEnabled());
  EXPECT_FALSE(warn->isEnabled());
  compressed->click();
  EXPECT_TRUE(maximum->isEnabled());
  dontAllow->click();
  EXPECT_TRUE(warn->isEnabled());
  compressed->click();
  EXPECT_FALSE(maximum->isEnabled());
}

// Pointers to members set the listed switches to true in one object and false in the other.
// Loading and storing each in turn shows that a box carries its switch both ways, and not just
// that it matches a default.
TEST_F(PrefFormTest, EveryBoxCarriesItsSwitch) {
  app::TPrefForm form(nullptr, nullptr);
  Preferences on;
  Preferences off;
  for (bool Preferences::*f :
       {&Preferences::LayerSortingReversed, &Preferences::SafeASImport,
        &Preferences::SupressErrorLog, &Preferences::DontAllowMultiInstance,
        &Preferences::ConfirmMultiInstance, &Preferences::ConfirmOnCloseAll,
        &Preferences::ConfirmOnExit, &Preferences::SaveCompressed, &Preferences::MaxCompress,
        &Preferences::EnableASNativeComments, &Preferences::EnableOtherComments,
        &Preferences::MXColors, &Preferences::F5ModeDefault, &Preferences::DEBUGACT1,
        &Preferences::DEBUGACT2, &Preferences::Support0KeyFrame}) {
    on.*f = true;
    off.*f = false;
  }
  Preferences back;
  form.LoadFrom(on);
  form.StoreTo(back);
  EXPECT_TRUE(back.Support0KeyFrame && back.LayerSortingReversed && back.DEBUGACT1);
  form.LoadFrom(off);
  // StoreTo must write into the existing preferences and leave alone what the dialog doesn't show,
  // so 7 has to survive.
  back.IndentSize = 7;  // no box of its own
  form.StoreTo(back);
  EXPECT_FALSE(back.SafeASImport || back.MXColors || back.ConfirmOnExit || back.Support0KeyFrame);
  EXPECT_EQ(back.IndentSize, 7);
  EXPECT_TRUE(form.Box("Support \"Zero Key Frames\" for Video &Preview"));
}

// The second tab depends on the movie window passed in: with nullptr it is hidden, though it still
// exists at index 1.
TEST_F(PrefFormTest, TheSwfWindowTabOnlyWithAMovieWindowAndItsButtonsActAtOnce) {
  {
    app::TPrefForm form(nullptr, nullptr);
    EXPECT_EQ(form.Tabs()->tabText(0), "&General");
    EXPECT_FALSE(form.Tabs()->isTabVisible(1));
  }
  FakeMovieWindow movie;
  modals.Then([&](QWidget* w) {
    auto* form = dynamic_cast<app::TPrefForm*>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Tabs()->isTabVisible(1));
    EXPECT_EQ(form->Tabs()->tabText(1), "&Swf Window");
    form->Box("&Reverse Layer Order in Timeline")->setChecked(true);
    form->SaveOptionsButton()->click();
    form->LoadOptionsButton()->click();
    ModalScript::Click("&Cancel")(w);
  });
  // Cancel returns false and drops the changed box, but the save and load had already happened
  // when their buttons were clicked.
  EXPECT_FALSE(app::EditPreferences(&movie, nullptr));
  EXPECT_EQ(movie.saves, 1);
  EXPECT_EQ(movie.loads, 1);
  EXPECT_FALSE(Prefs().LayerSortingReversed);  // Cancel keeps the switches

  modals.Then([&](QWidget* w) {
    auto* form = dynamic_cast<app::TPrefForm*>(w);
    form->Box("&Reverse Layer Order in Timeline")->setChecked(true);
    form->Tabs()->setCurrentIndex(1);
    form->SaveOptionsButton()->setFocus();
    // Return is sent while the save button has the focus. If that button took the key, saves would
    // rise to 2 and the dialog would stay open; instead the dialog is accepted and the count stays
    // at 1.
    QTest::keyClick(form->SaveOptionsButton(), Qt::Key_Return);  // OK, not the button
  });
  EXPECT_TRUE(app::EditPreferences(&movie, nullptr));
  EXPECT_TRUE(Prefs().LayerSortingReversed);
  EXPECT_EQ(movie.saves, 1);
}

}  // namespace
}  // namespace trevanne
