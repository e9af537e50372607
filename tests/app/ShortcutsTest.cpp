// Every shortcut of every window, pressed once where the user presses it: each key has one
// owner in each window, so none is lost to an ambiguous overload.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "app/AppState.h"
#include "app/HelpBrowser.h"
#include "app/Preview.h"
#include "app/SwfForm.h"
#include "app/TimelineHost.h"
#include "app/TimelineLegend.h"
#include "tests/app/AppTest.h"

namespace trevanne {
namespace {

QStringList& Messages() {
  static QStringList messages;
  return messages;
}

void Record(QtMsgType, const QMessageLogContext&, const QString& text) {
  Messages() << text;
}

class ShortcutsTest : public test::AppTest {
 protected:
  ShortcutsTest() {
    main = StartMainForm({QString::fromStdString(WriteMovie("a.swf"))});
    ProcessEvents();
    movie = dynamic_cast<app::TSwfForm*>(main->ActiveChild());
    previous = qInstallMessageHandler(Record);
    Messages().clear();
  }
  ~ShortcutsTest() override { qInstallMessageHandler(previous); }

  static void Activate(QWidget* window) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ProcessEvents();
  }

  std::unique_ptr<app::TMainForm> main;
  app::TSwfForm* movie = nullptr;
  QtMessageHandler previous = nullptr;
};

// Every key that any action or shortcut of the program binds, pressed in every window: none is
// an ambiguous overload anywhere. The commands they start meet cancelled dialogs.
TEST_F(ShortcutsTest, NoKeyIsAmbiguousInAnyWindow) {
  ASSERT_NE(movie, nullptr);
  app::OpenPreview(main.get());
  QPointer<app::TdlgLegend> legend = new app::TdlgLegend(0);
  const QPointer<app::TSwfForm> window = movie;
  QList<QKeySequence> keys, frameKeys;
  for (QMdiSubWindow* frame : main->MdiArea()->subWindowList()) {
    for (const QAction* action : frame->systemMenu()->actions()) frameKeys += action->shortcuts();
  }
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (const QAction* action : top->findChildren<QAction*>()) keys += action->shortcuts();
    for (const QShortcut* shortcut : top->findChildren<QShortcut*>()) keys += shortcut->keys();
  }
  // The keys of a window frame's menu close or move the window the others are pressed in.
  keys.removeIf([&](const QKeySequence& key) { return key.isEmpty() || frameKeys.contains(key); });
  ASSERT_GT(keys.size(), 30);
  struct Place {
    const char* name;
    std::function<QWidget*()> target;  // where the focus is when the key is pressed
  } places[] = {
      {"main", [&] { return static_cast<QWidget*>(main.get()); }},
      {"script pane", [&] { return window ? window->ScriptPane() : nullptr; }},
      {"frames list", [&] { return window ? window->ListView(EntryList::Frames) : nullptr; }},
      {"preview", [] { return app::PreviewWindow(); }},
      {"legend", [&] { return static_cast<QWidget*>(legend.data()); }},
  };
  for (const Place& place : places) {
    for (const QKeySequence& key : keys) {
      QWidget* target = place.target();
      if (!target) {
        ADD_FAILURE() << place.name << " is gone before " << key.toString().toStdString();
        break;
      }
      Activate(target->window());
      target->setFocus();
      Messages().clear();
      // A key that opens a menu waits in it: the menu closes as soon as it is up.
      QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      });
      QTest::keySequence(target, key);
      ProcessEvents();
      for (const QString& m : Messages()) {
        EXPECT_FALSE(m.contains(QStringLiteral("Ambiguous")))
            << place.name << ": " << m.toStdString();
      }
      app::CloseHelpWindows();
      if (!app::PreviewOpen()) app::OpenPreview(main.get());
    }
  }
  delete legend.data();
  app::ClosePreview();
}

// The keys that used to reach no one, each in the window where it was pressed.
TEST_F(ShortcutsTest, EachWindowsKeysReachItsOwnCommands) {
  ASSERT_NE(movie, nullptr);
  Activate(main.get());
  movie->ScriptPane()->setFocus();
  QAction* wrap = movie->Action("ActionWordWrap");
  const bool wrapped = wrap->isChecked();
  QTest::keyClick(movie->ScriptPane(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_NE(wrap->isChecked(), wrapped) << "Ctrl+W";

  app::OpenPreview(main.get());
  QWidget* preview = app::PreviewWindow();
  ASSERT_NE(preview, nullptr);
  Activate(preview);
  QTest::keyClick(preview, Qt::Key_F1);
  EXPECT_EQ(app::HelpWindowPage(), "d01preview.html");
  app::CloseHelpWindows();
  Activate(preview);
  QTest::keyClick(preview, Qt::Key_F5);  // back to the main window, the preview stays
  ProcessEvents();
  EXPECT_TRUE(app::PreviewOpen());
  EXPECT_EQ(QApplication::activeWindow(), main.get());
  QTest::keyClick(main.get(), Qt::Key_F5);  // from there it closes the preview
  EXPECT_FALSE(app::PreviewOpen());

  auto* legend = new app::TdlgLegend(0);
  Activate(legend);
  QTest::keyClick(legend, Qt::Key_F1);
  EXPECT_EQ(app::HelpWindowPage(), "a01timeline.html");
  delete legend;
}

}  // namespace
}  // namespace trevanne
