// What the GUI tests share: a folder of their own for the settings file and the lock, movies
// to open, and a script of what to do with each modal dialog as it comes up.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/MainForm.h"
#include "tests/support/FakePlatform.h"

class QAbstractButton;
class QWidget;

namespace trevanne::test {

// Acts on modal dialogs as they are shown, in order: each step gets the next one that comes
// up, inside its own event loop. A dialog with no step left is cancelled, so that a test never
// hangs on one; every dialog's title and text are recorded.
class ModalScript final : public QObject {
 public:
  using Step = std::function<void(QWidget*)>;
  ModalScript();
  ~ModalScript() override;

  ModalScript& Then(Step step);
  // The button captioned caption (with its "&") of the dialog.
  static QAbstractButton* Button(QWidget* dialog, const QString& caption);
  static Step Click(const QString& caption);
  // The text of a message box, or the question of a confirmation dialog.
  static QString TextOf(QWidget* dialog);

  QStringList titles;
  QStringList texts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Act(QWidget* dialog);
  std::deque<Step> steps_;
};

class AppTest : public ModelTest {
 protected:
  AppTest();
  ~AppTest() override;

  app::AppPaths Paths() const;
  // A started and shown main window over this test's folder.
  std::unique_ptr<app::TMainForm> StartMainForm(const QStringList& files = {});
  // A small movie file in this test's folder.
  std::string WriteMovie(const std::string& name, bool compressed = false);
  std::string SettingsText() const;
  void WriteSettings(const std::string& text) const;
  // Lets queued events run (the command line opens its files from the event loop).
  static void ProcessEvents();
  // Runs the event loop until done() holds or ms milliseconds have passed.
  static bool WaitUntil(const std::function<bool()>& done, int ms = 2000);

  std::string home;
  ModalScript modals;
};

}  // namespace trevanne::test
