/*
 * Drives the main window through its commands, actions and events, and checks the movie windows,
 * menus, settings and help pages that result. A command that opens a dialog does not return until
 * the dialog is closed, so the answers are queued first with modals.Then and are used up in order.
 * The titles and texts of the dialogs are recorded, also for those that no queued step answers.
 * Preferences exist both in memory behind Prefs() and in the settings file, so a test that plays a
 * second start resets the memory to prove that a value came from the file. One fixture holds the
 * lock file to stand for an instance that is already running.
 */
#include "app/MainForm.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

#include "app/AppState.h"
#include "app/CommandGuard.h"
#include "app/ConfirmForm.h"
#include "app/ErrorLogForm.h"
#include "app/HelpBrowser.h"
#include "app/MovieChild.h"
#include "app/PreferencesForm.h"
#include "app/SwfForm.h"
#include "app/SwfLists.h"
#include "core/ErrorManager.h"
#include "core/StatusManager.h"
#include "tests/app/AppTest.h"
#include "tests/support/SwfBuilder.h"
#include "tests/timeline/TimelineFixture.h"

namespace trevanne {
namespace {

using test::ModalScript;

// Answers the confirmation dialog that comes up.
ModalScript::Step Reply(bool yes, bool dontShowAgain = false) {
  // The answers are captured by value because the step runs long after this function has returned.
  return [yes, dontShowAgain](QWidget* w) {
    auto* form = dynamic_cast<app::TConfirmForm*>(w);
    ASSERT_NE(form, nullptr) << w->windowTitle().toStdString();
    // The box is set before the click, since the click ends the dialog and the box is read with
    // the answer.
    form->DontShowAgain()->setChecked(dontShowAgain);
    (yes ? form->YesButton() : form->NoButton())->click();
  };
}

QString Title(app::MovieChild* child) {
  return child->Widget()->windowTitle();
}

std::vector<QString> RecentCaptions(QMenu* menu) {
  std::vector<QString> captions;
  for (QAction* a : menu->actions()) {
    // A recent file's caption starts with an ampersand and its number, as in "&1 ". The digit sets
    // it apart from entries such as "&Open...", whose mnemonic is a letter.
    if (!a->isSeparator() && a->text().startsWith('&') && a->text()[1].isDigit()) {
      captions.push_back(a->text());
    }
  }
  return captions;
}

void Drop(QWidget* target, const QStringList& paths) {
  auto* mime = new QMimeData;
  QList<QUrl> urls;
  for (const QString& p : paths) urls.push_back(QUrl::fromLocalFile(p));
  mime->setUrls(urls);
  // The window has to accept the drag before a drop means anything, so both events are sent, in
  // the order Qt uses. They share one set of data and do not own it, so it is deleted after the
  // second.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  delete mime;
}

class MainFormTest : public test::AppTest {};

TEST_F(MainFormTest, StartsWithTheTitleAndOpensTheCommandLinesMovies) {
  const std::string movie = WriteMovie("first.swf");
  auto form = StartMainForm({QString::fromStdString(movie)});
  EXPECT_EQ(form->StatusText()->text(), "Ready.");
  ASSERT_EQ(form->Children().size(), 1u);
  auto* window = dynamic_cast<app::TSwfForm*>(form->Children()[0]);
  ASSERT_NE(window, nullptr);
  // Without a saved layout the movie window fills the workspace, and the frame's title names it.
  EXPECT_TRUE(window->parentWidget()->isMaximized());
  EXPECT_EQ(form->windowTitle().toStdString(), "Trevanne 3.01 - [" + movie + "]");
  EXPECT_EQ(Title(window).toStdString(), movie);
  EXPECT_TRUE(window->ScriptPane()->isReadOnly());
  EXPECT_TRUE(window->IsMovieWindow());
  EXPECT_EQ(window->Movie().Version(), 6);
  EXPECT_EQ(window->Tabs()->currentIndex(), app::TabFrames);
  EXPECT_GT(window->ListModel(EntryList::Frames)->rowCount(), 0);
  EXPECT_TRUE(form->Action("ActionSave")->isEnabled());
  EXPECT_TRUE(form->Action("ActionSaveText")->isEnabled());
  // Movies named on the command line enter the recent files just like those opened from the menu.
  EXPECT_EQ(form->Recent().Entries(), std::vector<std::string>{movie});
  EXPECT_TRUE(modals.titles.isEmpty());

  form->Action("ActionClose")->trigger();
  ProcessEvents();
  EXPECT_TRUE(form->Children().empty());
  EXPECT_FALSE(form->Action("ActionSave")->isEnabled());
}

TEST_F(MainFormTest, ActionsCarryTheirCaptionsHintsAndShortcuts) {
  auto form = StartMainForm();
  // The hint is compared with the action's status tip. An empty key demands that the action has no
  // shortcut at all.
  struct Case {
    const char* name;
    const char* caption;
    const char* hint;
    QKeySequence key;
  };
  const Case cases[] = {
      {"ActionOpen", "&Open...", "Open SWF file", QKeySequence(Qt::Key_F3)},
      {"ActionSave", "Save &as...", "Save as SWF file", QKeySequence(Qt::Key_F2)},
      {"ActionCloseAll", "Close &all", "Close All SWF Files", {}},
      {"ActionQuit", "E&xit", "Exit Application", {}},
      {"ActionPreview", "&Preview Window", "Open/Close Preview Window", QKeySequence(Qt::Key_F5)},
      {"ActionContents", "&Contents", "Help Contents", QKeySequence(Qt::SHIFT | Qt::Key_F1)},
      {"ActionContext", "Context &Help", "", QKeySequence(Qt::Key_F1)},
      {"ActionSaveSymbols", "Save All Library &Symbols as Swf...", "", {}},
  };
  for (const Case& c : cases) {
    QAction* a = form->Action(c.name);
    ASSERT_NE(a, nullptr) << c.name;
    EXPECT_EQ(a->text(), c.caption);
    EXPECT_EQ(a->statusTip(), c.hint);
    EXPECT_EQ(a->shortcut(), c.key) << c.name;
  }
  // Without a child window.
  for (const char* name : {"ActionSave", "ActionClose", "ActionCloseAll", "ActionSaveText",
                           "ActionSaveSymbols", "ActionSaveLayers"}) {
    EXPECT_FALSE(form->Action(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(form->Action("ActionPreview")->isCheckable());
}

TEST_F(MainFormTest, TheEmptyMainWindowOffersItsPopUpMenuAndOpensOnADoubleClick) {
  auto form = StartMainForm();
  // A QMdiArea is a scroll area, so mouse and context menu events over its empty space arrive at
  // the viewport, not at the area itself.
  QWidget* area = form->MdiArea()->viewport();
  QStringList items;
  // The menu runs its own event loop inside sendEvent, so the check is put on a timer beforehand.
  // It fires in that loop, reads the entries and closes the menu, which lets sendEvent return.
  QTimer::singleShot(0, [&] {
    for (QAction* a : form->PopupMenu()->actions()) items.push_back(a->text());
    form->PopupMenu()->close();
  });
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20),
                         area->mapToGlobal(QPoint(20, 20)));
  QCoreApplication::sendEvent(area, &menu);
  // Separators would show up as empty texts, so the comparison also demands that the menu has
  // none.
  EXPECT_EQ(items, (QStringList{"&Open...", "&Close", "Close &all", "&Preview Window", "&Cascade",
                                "Tile &Horizontally", "&Tile Vertically", "&Contents", "&About"}));

  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(20, 20),
                    area->mapToGlobal(QPointF(20, 20)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // No step is queued for the file dialog; its recorded title is enough to show that the double
  // click opened it.
  QCoreApplication::sendEvent(area, &click);
  EXPECT_EQ(modals.titles, QStringList{"Open SWF File"});
}

TEST_F(MainFormTest, RecentFilesOncePerPathNewestFirstInTheFileMenu) {
  const std::string a = WriteMovie("a.swf"), b = WriteMovie("b&c.swf");
  auto form = StartMainForm();
  form->OpenFileCommand(a);
  form->OpenFileCommand(b);
  // Opening the first movie again moves it to the front instead of listing it twice.
  form->OpenFileCommand(a);
  EXPECT_EQ(form->Recent().Entries(), (std::vector<std::string>{a, b}));
  const auto captions = RecentCaptions(form->FileMenu());
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_TRUE(captions[0].startsWith("&1 ")) << captions[0].toStdString();
  EXPECT_TRUE(captions[1].startsWith("&2 "));
  // The ampersand in the file name is doubled, as Qt would otherwise take it for a mnemonic and
  // not show it.
  EXPECT_TRUE(captions[1].endsWith("b&&c.swf")) << captions[1].toStdString();
  // Between Preferences and Exit.
  const QList<QAction*> items = form->FileMenu()->actions();
  const auto at = [&](const QString& text) {
    for (int i = 0; i < items.size(); ++i) {
      if (items[i]->text() == text) return i;
    }
    return -1;
  };
  EXPECT_LT(at("&Preferences..."), at(captions[0]));
  EXPECT_LT(at(captions[1]), at("E&xit"));
}

TEST_F(MainFormTest, RecentFilesAreReadWithoutTheGoneOnesAndWrittenAtExit) {
  const std::string kept = WriteMovie("kept.swf");
  // The first entry names a file that was never created, so it is dropped on reading and the
  // second moves up. With ConfirmOnExit off, closing the window asks nothing.
  WriteSettings("[MRUFileList]\n1=" + home + "/gone.swf\n2=" + kept +
                "\n[Preferences]\nConfirmOnExit=0\n");
  auto form = StartMainForm();
  EXPECT_EQ(form->Recent().Entries(), std::vector<std::string>{kept});
  const std::string other = WriteMovie("other.swf");
  form->OpenFileCommand(other);
  EXPECT_TRUE(form->close());
  const IniFile ini = SettingsFile(Paths().settingsFile).Read();
  // The list is numbered afresh at exit with the newest first, and no entry is left over for the
  // file that is gone.
  EXPECT_EQ(ini.ReadString("MRUFileList", "1", ""), other);
  EXPECT_EQ(ini.ReadString("MRUFileList", "2", ""), kept);
  EXPECT_FALSE(ini.Find("MRUFileList", "3").has_value());
}

TEST_F(MainFormTest, PathEllipsisKeepsTheFileName) {
  // How much of the path fits depends on the font, so the test measures the width and checks both
  // ends instead of expecting one exact text.
  const QFontMetrics metrics(QApplication::font());
  const QString shortPath = "/a/b.swf";
  EXPECT_EQ(app::PathEllipsis(shortPath, metrics, 250), shortPath);
  const QString longPath = "/home/someone/projects/very/long/folder/names/that/go/on/movie.swf";
  const QString shown = app::PathEllipsis(longPath, metrics, 250);
  EXPECT_LE(metrics.horizontalAdvance(shown), 250);
  // The folders in the middle give way, while the root and the complete file name stay.
  EXPECT_TRUE(shown.startsWith("/..."));
  EXPECT_TRUE(shown.endsWith("/movie.swf"));
}

TEST_F(MainFormTest, DroppingMoreThanFifteenFilesAsksFirst) {
  const QString movie = QString::fromStdString(WriteMovie("m.swf"));
  auto form = StartMainForm();
  QStringList sixteen;
  // The same movie serves for all entries, as each dropped path gets a window of its own even when
  // it repeats.
  for (int i = 0; i < 16; ++i) sixteen.push_back(movie);
  modals.Then(ModalScript::Click("&No"));
  Drop(form.get(), sixteen);
  // value() gives an empty string when no dialog came up, so the check fails without reading out
  // of range.
  EXPECT_EQ(modals.texts.value(0),
            "Opening 16 files may consume system resources. Do you want to continue?");
  EXPECT_TRUE(form->Children().empty());

  // Fifteen files are still within the limit: no second question is recorded, and all of them
  // open.
  Drop(form.get(), sixteen.mid(1));
  EXPECT_EQ(modals.titles.size(), 1);
  EXPECT_EQ(form->Children().size(), 15u);
}

// Each movie's problems go into the one log, which shows once, when the last movie is open:
// the windows that come up on the way show nothing.
TEST_F(MainFormTest, OpeningSeveralDamagedMoviesShowsTheErrorLogOnceAtTheEnd) {
  QStringList paths;
  for (const char* name : {"a.swf", "b.swf", "c.swf"}) {
    test::ByteVec bytes = test::Movie().tag(2, test::BoxShape(1, 20, 20)).showFrame().end().fws();
    // The frame and end records behind the shape take two bytes each, so cutting six bytes also
    // removes the last two of the shape.
    bytes.resize(bytes.size() - 6);  // cut short inside the shape
    const std::string path = home + "/" + name;
    test::WriteFileBytes(path, bytes);
    paths << QString::fromStdString(path);
  }
  auto form = StartMainForm();
  int rows = 0;
  // Three movies with three questions each and one log need ten steps; twenty leave room to spare.
  for (int i = 0; i < 20; ++i) {  // three questions for each movie, then the log
    modals.Then([&](QWidget* dialog) {
      if (dialog->windowTitle() != "Error Log") return ModalScript::Click("&No")(dialog);
      // The rows are counted before the log is closed. With at least one problem for each movie,
      // three is the least that can be expected.
      rows = app::ErrorForm()->List()->rowCount();
      ModalScript::Click("&Close")(dialog);
    });
  }
  form->OpenFiles(paths);
  EXPECT_EQ(modals.titles.filter("Error Log"), QStringList{"Error Log"});
  EXPECT_EQ(modals.titles.last(), "Error Log");
  EXPECT_GE(rows, 3);
  EXPECT_EQ(form->Children().size(), 3u);
}

// Another instance answered "don't ask again" while this one ran: changing another switch here
// keeps that answer. Return in the dialog is OK.
TEST_F(MainFormTest, PreferencesWriteOnlyTheSwitchesChangedInTheDialog) {
  auto form = StartMainForm();
  ASSERT_TRUE(Prefs().ConfirmMultiInstance);
  // This goes straight to the file, so Prefs() in this process still holds the old value when the
  // dialog is opened.
  ASSERT_TRUE(SettingsFile(Paths().settingsFile).Update([](IniFile& ini) {
    ini.WriteBool("Preferences", "ConfirmMultiInstance", false);
  }));
  modals.Then([](QWidget* dialog) {
    auto* prefs = static_cast<app::TPrefForm*>(dialog);
    QCheckBox* reverse = prefs->Box("&Reverse Layer Order in Timeline");
    ASSERT_NE(reverse, nullptr);
    // With the focus on the check box, the Return key reaches the default button by way of a
    // control that does not use the key itself.
    reverse->setFocus();
    reverse->click();
    QTest::keyClick(reverse, Qt::Key_Return);
  });
  form->PreferencesCommand();
  EXPECT_EQ(modals.titles.size(), 1);
  EXPECT_TRUE(Prefs().LayerSortingReversed);
  // The answer from the other instance has reached this process's memory too, not just survived in
  // the file.
  EXPECT_FALSE(Prefs().ConfirmMultiInstance);
  const IniFile ini = SettingsFile(Paths().settingsFile).Read();
  EXPECT_FALSE(ini.ReadBool("Preferences", "ConfirmMultiInstance", true));
  EXPECT_TRUE(ini.ReadBool("Preferences", "LayerSortingReversed", false));
}

TEST_F(MainFormTest, AMovieThatFailsToLoadShowsTheLogAndKeepsWhatWasRead) {
  const std::string path = home + "/v7.swf";
  // Version 7 is one above the highest that loads without a question.
  test::WriteFileBytes(path, test::Movie().version(7).showFrame().end().fws());
  auto form = StartMainForm();
  QStringList logRows;
  modals.Then(ModalScript::Click("&No"));  // "SWF version greater than 6"
  modals.Then([&](QWidget* w) {
    // The log is read while its dialog is up. Column 1 holds the message, to which the answer
    // given is appended in brackets.
    QTableWidget* list = app::ErrorForm()->List();
    for (int r = 0; r < list->rowCount(); ++r) logRows.push_back(list->item(r, 1)->text());
    ModalScript::Click("&Close")(w);
  });
  form->OpenFileCommand(path);
  EXPECT_EQ(modals.titles, (QStringList{"Confirm", "Error Log"}));
  EXPECT_EQ(logRows, QStringList{"SWF version greater than 6. Do you want to continue? [No]"});
  // Unlike a file that cannot be read at all, a movie refused at the question keeps its window,
  // with the title and tabs in place.
  ASSERT_EQ(form->Children().size(), 1u);
  auto* window = dynamic_cast<app::TSwfForm*>(form->Children()[0]);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Title(window).toStdString(), path);
  EXPECT_EQ(window->Tabs()->currentIndex(), app::TabFrames);
}

TEST_F(MainFormTest, ACancelledLoadClosesItsWindow) {
  auto form = StartMainForm();
  const std::string missing = home + "/missing.swf";
  form->OpenFileCommand(missing);
  // The message is the only thing left of the attempt: the window made for the load is gone from
  // the list of children and, below, from the workspace too.
  EXPECT_EQ(modals.texts, QStringList{QString::fromStdString("File not found : " + missing)});
  EXPECT_TRUE(form->Children().empty());
  EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());

  test::WriteFileBytes(home + "/plain.exe", test::ByteVec(100, 'x'));  // no movie inside
  form->OpenFileCommand(home + "/plain.exe");
  EXPECT_EQ(modals.texts.back(), "Could not find any SWF file!");
  EXPECT_TRUE(form->Children().empty());
}

TEST_F(MainFormTest, SaveAsWritesTheActiveMovie) {
  // The second argument makes the file a compressed one.
  const std::string movie = WriteMovie("packed.swf", true);
  auto form = StartMainForm({QString::fromStdString(movie)});
  const std::string out = home + "/saved.swf";
  form->SaveActiveMovie(out);
  const test::ByteVec bytes = test::ReadFileBytes(out);
  // The signature, version and length of a movie take eight bytes. Requiring more makes it valid
  // to read the first three below.
  ASSERT_GT(bytes.size(), 8u);
  // CWS marks a compressed movie and FWS a plain one, so the copy has kept the compression of its
  // source.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "CWS");
  EXPECT_EQ(Title(form->ActiveChild()).toStdString(), out);
  EXPECT_TRUE(modals.titles.isEmpty());

  // No window closes underneath a modal dialog.
  app::ModalCount() = 1;
  EXPECT_FALSE(form->MdiArea()->subWindowList().first()->close());
  // The counter is shared state that outlives this form. Left at 1, it would go on keeping movie
  // windows from closing.
  app::ModalCount() = 0;
  EXPECT_EQ(form->Children().size(), 1u);
}

TEST_F(MainFormTest, FailuresOfOtherKindsAreShownAndTheProgramGoesOn) {
  const std::string movie = WriteMovie("packed.swf", true);
  auto form = StartMainForm({QString::fromStdString(movie)});
  const std::string out = home + "/no-such-folder/saved.swf";
  form->SaveActiveMovie(out);  // the compressed path throws a plain exception
  EXPECT_EQ(modals.texts, QStringList{QString::fromStdString("File write error: " + out)});

  // RunCommand catches what the command throws and shows its text, so the exception does not reach
  // the test.
  app::RunCommand([] { throw std::runtime_error("Compression error!"); });
  EXPECT_EQ(modals.texts.value(1), "Compression error!");

  // The timer's callback is guarded the same way.
  form->SetTimerCallback([] { throw std::runtime_error("in the timer"); });
  form->MainTimer()->start();
  // The timer may fire more than once before it is stopped, so the wait is for at least a third
  // message, and the check reads that one by its index.
  WaitUntil([&] { return modals.texts.size() > 2; });
  form->MainTimer()->stop();
  EXPECT_EQ(modals.texts.value(2), "in the timer");
  EXPECT_EQ(form->Children().size(), 1u);
}

TEST_F(MainFormTest, CloseAllAsksAndTheBoxSwitchesTheQuestionOff) {
  const QString movie = QString::fromStdString(WriteMovie("m.swf"));
  // One movie opened twice gives two windows, enough to see that No leaves both open.
  auto form = StartMainForm({movie, movie});
  ASSERT_EQ(form->Children().size(), 2u);
  modals.Then(Reply(false, true));  // No with the box checked: nothing changes
  form->CloseAllCommand();
  EXPECT_EQ(modals.texts.back(), "Close all swf windows?");
  EXPECT_EQ(form->Children().size(), 2u);
  EXPECT_TRUE(Prefs().ConfirmOnCloseAll);

  // This time the box comes with Yes, and the switch goes off in memory and in the file.
  modals.Then(Reply(true, true));
  form->CloseAllCommand();
  EXPECT_TRUE(form->Children().empty());
  EXPECT_FALSE(Prefs().ConfirmOnCloseAll);
  EXPECT_FALSE(
      SettingsFile(Paths().settingsFile).Read().ReadBool("Preferences", "ConfirmOnCloseAll", true));

  form->OpenFiles({movie});
  form->CloseAllCommand();  // no question now
  // Both titles come from the two questions above; the third close added none.
  EXPECT_EQ(modals.titles.size(), 2);
  EXPECT_TRUE(form->Children().empty());
}

TEST_F(MainFormTest, ExitAsksOnlyNoKeepsTheProgramRunning) {
  auto form = StartMainForm();
  modals.Then(Reply(false, true));
  EXPECT_FALSE(form->close());
  EXPECT_EQ(modals.texts.back(), "Exit Trevanne 3.01?");
  EXPECT_TRUE(Prefs().ConfirmOnExit);  // the box counts only with Yes

  // Here closing the question without pressing a button lets the exit go ahead, so only an
  // explicit No stops it. The question about a second instance treats the same gesture as a
  // refusal.
  modals.Then([](QWidget* w) { w->close(); });  // the title bar's close button
  EXPECT_TRUE(form->close());
  EXPECT_TRUE(Prefs().ConfirmOnExit);
}

TEST_F(MainFormTest, ExitStoresTheGeometryThePreferencesAndTheQuestionSwitch) {
  auto form = StartMainForm();
  form->setGeometry(30, 40, 700, 500);
  // For a top-level window x() and y() include the frame, while setGeometry() places the area
  // inside it. The position is therefore read back and not assumed to be 30, 40.
  const QRect placed(form->x(), form->y(), form->width(), form->height());
  // This is changed in memory alone; the exit has to carry it into the file.
  Prefs().MaxCompress = true;
  modals.Then(Reply(true, true));
  EXPECT_TRUE(form->close());
  form.reset();
  const IniFile ini = SettingsFile(Paths().settingsFile).Read();
  EXPECT_EQ(ini.ReadInteger("Main", "Left", -1), placed.x());
  EXPECT_EQ(ini.ReadInteger("Main", "Top", -1), placed.y());
  EXPECT_EQ(ini.ReadInteger("Main", "Width", 0), placed.width());
  EXPECT_EQ(ini.ReadInteger("Main", "Height", 0), placed.height());
  EXPECT_EQ(ini.ReadString("Main", "WindowState", ""), "0");
  EXPECT_EQ(ini.ReadString("Preferences", "MaxCompress", ""), "1");
  EXPECT_EQ(ini.ReadString("Preferences", "ConfirmOnExit", ""), "0");

  // The next start places the window as it was and asks no more.
  Prefs() = Preferences();
  // The preferences in memory were just set back to their defaults, so the values checked below
  // can come only from the file.
  auto next = StartMainForm();
  EXPECT_EQ(QRect(next->x(), next->y(), next->width(), next->height()), placed);
  EXPECT_FALSE(Prefs().ConfirmOnExit);
  EXPECT_TRUE(Prefs().MaxCompress);
  EXPECT_TRUE(next->close());
  // The single title is the first exit's question; the second exit found it switched off.
  EXPECT_EQ(modals.titles.size(), 1);
}

TEST_F(MainFormTest, AReadOnlySettingsFileIsNeverWrittenAndShowsNothing) {
  const std::string text = "[Preferences]\nConfirmOnExit=0\n[Main]\nWidth=600\n";
  WriteSettings(text);
  chmod(Paths().settingsFile.c_str(), 0444);
  const std::string movie = WriteMovie("m.swf");
  auto form = StartMainForm({QString::fromStdString(movie)});
  // The opened movie would change the recent files and the new size the stored geometry, so there
  // is something to write at exit. The text must still be the same afterwards, with no message
  // about it.
  form->resize(800, 600);
  EXPECT_TRUE(form->close());
  EXPECT_EQ(SettingsText(), text);
  EXPECT_TRUE(modals.titles.isEmpty());
}

TEST_F(MainFormTest, SwitchesSetWithAReadOnlySettingsFileAreKeptInMemory) {
  WriteSettings("[Preferences]\nConfirmOnCloseAll=1\n");
  chmod(Paths().settingsFile.c_str(), 0444);
  auto form = StartMainForm();
  modals.Then([](QWidget* w) {
    auto* pref = dynamic_cast<app::TPrefForm*>(w);
    // The assertion leaves only this step, not the test, but it records the failure.
    ASSERT_NE(pref, nullptr);
    pref->Box("Display Warning on Close &All")->setChecked(false);
    pref->Box("Suppress Error &Log")->setChecked(true);
    ModalScript::Click("O&K")(w);
  });
  form->PreferencesCommand();
  EXPECT_FALSE(Prefs().ConfirmOnCloseAll);
  EXPECT_TRUE(Prefs().SupressErrorLog);

  // Opening the dialog again does not bring the file's old values back ...
  bool shownChecked = true;
  modals.Then([&](QWidget* w) {
    shownChecked =
        dynamic_cast<app::TPrefForm*>(w)->Box("Display Warning on Close &All")->isChecked();
    ModalScript::Click("&Cancel")(w);
  });
  // The dialog normally starts from the file, which still says 1. A switch that could not be
  // written has to win over it.
  form->PreferencesCommand();
  EXPECT_FALSE(shownChecked);
  // ... nor does the question that the switch turned off.
  form->OpenFiles({QString::fromStdString(WriteMovie("m.swf"))});
  form->CloseAllCommand();
  // Had closing all the windows asked its question, its title would be a third entry here.
  EXPECT_EQ(modals.titles, (QStringList{"Preferences", "Preferences"}));
  EXPECT_TRUE(form->Children().empty());
  EXPECT_EQ(SettingsText(), "[Preferences]\nConfirmOnCloseAll=1\n");
}

TEST_F(MainFormTest, PreferencesDialogStartsFromTheStoredStateAndStoresOk) {
  WriteSettings("[Preferences]\nMXColors=0\nIndentSize=3\n");
  auto form = StartMainForm();
  EXPECT_FALSE(Prefs().MXColors);
  // Another instance changed the file meanwhile: the dialog starts from the file and writes
  // back only the switch changed in it.
  WriteSettings("[Preferences]\nMXColors=1\nSaveCompressed=1\n");
  // Both start out as the opposite of what is expected, so a step that never ran cannot pass.
  bool tabShown = true, colorsShown = false;
  modals.Then([&](QWidget* w) {
    auto* pref = dynamic_cast<app::TPrefForm*>(w);
    tabShown = pref->Tabs()->isTabVisible(1);
    // Read while the dialog is up: the changed file has been taken into memory by then, before
    // anything is confirmed.
    colorsShown = Prefs().MXColors;
    pref->Box("Save &Compressed SWF as Compressed")->setChecked(false);
    ModalScript::Click("O&K")(w);
  });
  form->PreferencesCommand();
  EXPECT_FALSE(tabShown);  // a movie shown as text is no movie window
  EXPECT_TRUE(colorsShown);
  const IniFile ini = SettingsFile(Paths().settingsFile).Read();
  EXPECT_EQ(ini.ReadString("Preferences", "MXColors", ""), "1");
  EXPECT_EQ(ini.ReadString("Preferences", "SaveCompressed", ""), "0");
  // The file read at the start had an IndentSize, the newer one has none. Writing all preferences
  // back instead of the changed one would bring the key back.
  EXPECT_EQ(ini.ReadString("Preferences", "IndentSize", ""), "");
  EXPECT_EQ(ini.ReadString("Main", "OpenSwfDir", ""), "");
}

class SecondInstanceTest : public test::AppTest {
 protected:
  // The base class is constructed first, so the paths are set when the lock is made. The lock is
  // held until the fixture goes, unless a test releases it.
  SecondInstanceTest() : other(QString::fromStdString(Paths().lockFile)) {
    // Zero means that the lock does not expire through age, however long the test takes.
    other.setStaleLockTime(0);
    EXPECT_TRUE(other.tryLock(0));  // the instance that runs already
  }
  bool Start() {
    // The form is local, so each call is a complete start and end of a new instance. The result
    // tells whether that instance may go on.
    app::TMainForm form(Paths(), {});
    return form.StartUp();
  }
  QLockFile other;
};

TEST_F(SecondInstanceTest, AsksOnceAndTheBoxMakesTheNextStartSilent) {
  modals.Then(Reply(true, true));
  EXPECT_TRUE(Start());
  EXPECT_EQ(modals.texts, QStringList{"Trevanne 3.01 is already running. Continue?"});
  EXPECT_FALSE(SettingsFile(Paths().settingsFile)
                   .Read()
                   .ReadBool("Preferences", "ConfirmMultiInstance", true));
  // Without the reset the answer would still be in memory, and the silent second start would prove
  // nothing about the file.
  Prefs() = Preferences();
  EXPECT_TRUE(Start());
  EXPECT_EQ(modals.titles.size(), 1);
}

TEST_F(SecondInstanceTest, AnyAnswerButYesEndsTheNewInstance) {
  modals.Then(Reply(false));
  EXPECT_FALSE(Start());
  // Closing the question counts as a refusal here, so only an explicit Yes lets another instance
  // run.
  modals.Then([](QWidget* w) { w->close(); });
  EXPECT_FALSE(Start());
  // The default is false, so the check passes only if the file itself says that the question is
  // still to be asked.
  EXPECT_TRUE(SettingsFile(Paths().settingsFile)
                  .Read()
                  .ReadBool("Preferences", "ConfirmMultiInstance", false));
}

TEST_F(SecondInstanceTest, NotAllowedEndsItWithoutAQuestion) {
  // This switch goes before the question: the start is refused with no dialog at all.
  WriteSettings("[Preferences]\nDontAllowMultiInstance=1\n");
  EXPECT_FALSE(Start());
  EXPECT_TRUE(modals.titles.isEmpty());
  // Once the lock is free the same setting no longer stands in the way, as it forbids a further
  // instance and not the first one.
  other.unlock();
  EXPECT_TRUE(Start());  // the first instance
}

class HelpTest : public test::AppTest {};

TEST_F(HelpTest, EveryTopicOfTheProgramIsAPageOfItsHelp) {
  for (const char* page :
       {"index.html",          "a00swfwindow.html",    "a01timeline.html",    "a02frames.html",
        "a03library.html",     "a04instance.html",     "a05label.html",       "a06as.html",
        "a07special.html",     "a10hex.html",          "c00intro.html",       "c02new.html",
        "c04about.html",       "d01preview.html",      "d02movinfo.html",     "d03modmovinfo.html",
        "d04preferences.html", "d05batchlibrary.html", "d06batchlayers.html", "d07errorlog.html"}) {
    EXPECT_TRUE(app::HelpPageExists(page)) << page;
  }
  // A name without a page must be refused, or the loop above would pass for any name.
  EXPECT_FALSE(app::HelpPageExists("nothing.html"));
}

TEST_F(HelpTest, ContextHelpPicksThePageAndItsOwner) {
  using app::HelpOwner;
  struct Case {
    const char* topic;
    bool legend, preview;
    const char* page;
    HelpOwner owner;
  };
  // The topic decides the page and the flags only confirm that its owner is there. A trailing star
  // stands for the legend and is taken off the page name. If the flag for the legend or the
  // preview is not set, the help falls back to the introduction in the main window. In the last
  // case both flags are set and change nothing, since the topic belongs to neither.
  const Case cases[] = {
      {"", false, false, "c00intro.html", HelpOwner::MainWindow},
      {"a01timeline.html*", true, false, "a01timeline.html", HelpOwner::Legend},
      {"a01timeline.html*", false, false, "c00intro.html", HelpOwner::MainWindow},
      {"d01preview.html", false, true, "d01preview.html", HelpOwner::Preview},
      {"d01preview.html", false, false, "c00intro.html", HelpOwner::MainWindow},
      {"a03library.html", true, true, "a03library.html", HelpOwner::MainWindow},
  };
  for (const Case& c : cases) {
    const app::ContextHelp help = app::ContextHelpFor(c.topic, c.legend, c.preview);
    EXPECT_EQ(help.page, c.page) << c.topic;
    EXPECT_EQ(help.owner, c.owner) << c.topic;
  }
}

TEST_F(HelpTest, F1ShowsTheActiveWindowsTopic) {
  auto form = StartMainForm();
  form->Action("ActionContext")->trigger();
  EXPECT_EQ(app::HelpWindowPage(), "c00intro.html");
  form->OpenFileCommand(WriteMovie("m.swf"));
  // The movie window is activated explicitly, because context help asks the active window for its
  // topic.
  form->MdiArea()->setActiveSubWindow(form->MdiArea()->subWindowList().first());
  form->Action("ActionContext")->trigger();
  EXPECT_EQ(app::HelpWindowPage(), "a02frames.html");  // the Frames tab is active
  // The two help commands that follow have fixed pages and ignore the movie window that is still
  // active.
  form->Action("ActionWhats")->trigger();
  EXPECT_EQ(app::HelpWindowPage(), "c02new.html");
  form->Action("ActionContents")->trigger();
  EXPECT_EQ(app::HelpWindowPage(), "index.html");
  ASSERT_NE(app::HelpWindow(), nullptr);
  EXPECT_TRUE(app::HelpWindow()->isVisible());
}

}  // namespace
}  // namespace trevanne
