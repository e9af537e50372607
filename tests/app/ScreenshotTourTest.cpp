// A tour of the desktop program for a reviewer's eyes: opens a movie, visits each tab, the
// timeline and its legend, the preview and each dialog, and writes one PNG of each into a
// folder. It runs only when asked (scripts/screenshots sets the two variables below).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <cstdlib>

#include "app/ErrorLogForm.h"
#include "app/HelpBrowser.h"
#include "app/Preview.h"
#include "app/SwfForm.h"
#include "app/SwfLists.h"
#include "app/TimelineHost.h"
#include "app/TimelineLegend.h"
#include "app/UpdateManager.h"
#include "core/ErrorManager.h"
#include "tests/app/AppTest.h"

namespace trevanne {
namespace {

using test::ModalScript;

// Holds the main window, the target folder and the picture counter that the steps of the tour
// share. Pictures are numbered in the order they are taken, so the files sort in tour order.
class ScreenshotTour : public test::AppTest {
 protected:
  ScreenshotTour() {
    const char* folder = std::getenv("TREVANNE_SCREENSHOTS");
    const char* movie = std::getenv("TREVANNE_SCREENSHOT_MOVIE");
    // Both variables are needed. If either is missing, folder_ stays empty, and the test takes
    // that as its sign to skip.
    if (folder && movie) {
      folder_ = QString::fromLocal8Bit(folder);
      movie_ = QString::fromLocal8Bit(movie);
    }
  }

  void Shoot(QWidget* widget, const QString& name) {
    // A missing widget is passed over before the counter moves, so it leaves no gap in the
    // numbering.
    if (!widget) return;
    // The number is padded to two digits: the first picture, "main-empty", is saved as
    // 01-main-empty.png.
    const QString file = QDir(folder_).filePath(
        QStringLiteral("%1-%2.png").arg(++count_, 2, 10, QLatin1Char('0')).arg(name));
    EXPECT_TRUE(widget->grab().save(file)) << file.toStdString();
  }
  // Lets the windows settle (and the preview play) for ms milliseconds.
  static void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    // Keeps handling events instead of sleeping through the whole time, so timers and repaints go
    // on. The short sleep keeps the loop from using a full processor core.
    while (clock.elapsed() < ms) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(5);
    }
  }
  // The dialog that command brings up, photographed and then cancelled.
  void ShootDialog(QAction* command, const QString& name) {
    // Returns before a handler is queued; one left over from a disabled command would be used up
    // by the next dialog.
    if (!command || !command->isEnabled()) return;
    // Queued before the trigger, because a modal dialog can hold trigger() until it is closed. The
    // name is copied, as the handler runs later.
    modals.Then([this, name](QWidget* dialog) {
      Shoot(dialog, name);
      if (auto* d = dynamic_cast<QDialog*>(dialog)) {
        d->reject();
      } else {
        dialog->close();
      }
    });
    command->trigger();
    Settle(50);
  }

  void VisitTabs(app::TSwfForm* w) {
    QTabWidget* tabs = w->Tabs();
    for (int tab = 0; tab < tabs->count(); ++tab) {
      // Hidden tabs are skipped, so the set of pictures depends on the movie window.
      if (!tabs->isTabVisible(tab)) continue;
      tabs->setCurrentIndex(tab);
      const QList<QTableView*> lists = tabs->currentWidget()->findChildren<QTableView*>();
      if (!lists.isEmpty() && lists.first()->model()->rowCount() > 0) {
        lists.first()->setFocus(Qt::MouseFocusReason);
        // Picks the second row, or the only one: five rows give min(1, 4) = 1, one row gives
        // min(1, 0) = 0. The row count check above keeps the index from becoming -1.
        app::SelectRow(lists.first(), std::min(1, lists.first()->model()->rowCount() - 1));
      }
      // Carries out the pending update for the new selection before the window is photographed.
      app::FlushUpdate();
      Settle(100);
      // Turns the tab's label into part of a file name: "&Two Words" would give tab-Two-Words.
      QString name = tabs->tabText(tab).remove(QLatin1Char('&'));
      Shoot(window(), QStringLiteral("tab-") + name.replace(QLatin1Char(' '), QLatin1Char('-')));
    }
  }

  QWidget* window() const { return main_.get(); }

  QString folder_, movie_;
  int count_ = 0;
  // Owns the main window; window() only lends the pointer and gives null until the test has
  // started the form.
  std::unique_ptr<app::TMainForm> main_;
};

TEST_F(ScreenshotTour, EveryWindowAndDialog) {
  if (folder_.isEmpty()) GTEST_SKIP() << "TREVANNE_SCREENSHOTS and TREVANNE_SCREENSHOT_MOVIE";
  QDir().mkpath(folder_);
  main_ = StartMainForm();
  // A fixed size keeps the pictures comparable from one run to the next.
  main_->resize(1280, 800);
  Shoot(window(), QStringLiteral("main-empty"));
  main_->OpenFileCommand(movie_.toStdString());
  Settle(200);
  auto* w = dynamic_cast<app::TSwfForm*>(main_->ActiveChild());
  // Stops the tour here if the movie did not open, since the steps below use w.
  ASSERT_NE(w, nullptr) << "no movie window for " << movie_.toStdString();
  main_->MdiArea()->subWindowList().first()->showMaximized();
  app::OpenPreview(main_.get());
  VisitTabs(w);

  w->Tabs()->setCurrentIndex(app::TabTimeline);
  if (w->Tabs()->isTabVisible(app::TabTimeline)) {
    w->Timeline()->SelectInTimeline(1, 1, 3, 2, false, false);
    app::FlushUpdate();
    Settle(100);
    Shoot(window(), QStringLiteral("timeline-block"));
    // The first toggle shows the legend for its picture, and the second puts it away again before
    // the tour goes on.
    w->Timeline()->ToggleLegend();
    Settle(50);
    Shoot(app::TtlForm::SharedLegend(), QStringLiteral("legend"));
    w->Timeline()->ToggleLegend();
  }
  Settle(500);  // the preview plays a little
  Shoot(app::PreviewWindow(), QStringLiteral("preview"));

  w->Tabs()->setCurrentIndex(app::TabLibrary);
  // Selects a library entry and reports the change, so that the commands are brought up to date
  // before the dialogs are tried. ShootDialog passes over those that are disabled.
  app::SelectRow(w->ListView(EntryList::Library), 0);
  w->SelectionChanged(app::SkipUpdate::Nothing);
  app::FlushUpdate();
  const struct {
    QAction* command;
    const char* name;
  } dialogs[] = {
      {w->Action("ActionMovieInfo"), "movie-information"},
      {w->Action("ActionBkgColor"), "background-colour"},
      {w->Action("ActionChangeFont"), "script-font"},
      {w->Action("ActionHexView"), "hex-view"},
      {w->Action("ActionSaveSelected"), "save-selected"},
      {main_->Action("ActionPref"), "preferences"},
      {main_->Action("ActionSaveSymbols"), "batch-symbols"},
      {main_->Action("ActionSaveLayers"), "batch-layers"},
      {main_->Action("ActionOpen"), "open"},
      {main_->Action("ActionAbout"), "about"},
  };
  for (const auto& d : dialogs) ShootDialog(d.command, QString::fromLatin1(d.name));

  main_->Action("ActionContents")->trigger();
  Settle(100);
  Shoot(app::HelpWindow(), QStringLiteral("help"));
  app::CloseHelpWindows();

  // Gives the log an entry to show in its picture.
  Errors().Warning("A problem of the movie, as the error log shows it");
  // Set by the handler when the log comes up as a modal dialog. Otherwise the loop below looks for
  // a visible log window, so the log is not photographed twice.
  bool shot = false;
  modals.Then([&](QWidget* dialog) {
    Shoot(dialog, QStringLiteral("error-log"));
    shot = true;
    dialog->close();
  });
  app::ShowErrorLog();
  Settle(50);
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!shot && dynamic_cast<app::TErrorForm*>(top) && top->isVisible()) {
      Shoot(top, QStringLiteral("error-log"));
    }
  }
  app::ClosePreview();
}

}  // namespace
}  // namespace trevanne
