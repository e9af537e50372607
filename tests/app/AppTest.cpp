/*
 * Answers modal dialogs from inside the blocking calls that open them, and gives each GUI test a
 * folder of its own. An application-wide event filter notices a modal window's Show event, records
 * its title and text, and runs the next queued step from a zero timer. Steps must therefore be
 * queued before the code that opens the dialog is run. The fixture resets the process-wide modal
 * count and help topic on construction, and its path, movie and settings helpers all work in the
 * test's folder.
 */
#include "tests/app/AppTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/AppState.h"
#include "app/ConfirmForm.h"
#include "core/UserFolders.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne::test {

ModalScript::ModalScript() {
  qApp->installEventFilter(this);
}

ModalScript::~ModalScript() {
  qApp->removeEventFilter(this);
}

ModalScript& ModalScript::Then(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

// The match is on the exact text, so the mnemonic's "&" must be in caption; with duplicates the
// first child found wins, and nullptr means no match.
QAbstractButton* ModalScript::Button(QWidget* dialog, const QString& caption) {
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    if (b->text() == caption) return b;
  }
  return nullptr;
}

ModalScript::Step ModalScript::Click(const QString& caption) {
  return [caption](QWidget* dialog) {
    QAbstractButton* b = Button(dialog, caption);
    ASSERT_NE(b, nullptr) << caption.toStdString() << " in " << dialog->windowTitle().toStdString();
    b->click();
  };
}

QString ModalScript::TextOf(QWidget* dialog) {
  if (auto* box = dynamic_cast<QMessageBox*>(dialog)) return box->text();
  if (auto* confirm = dynamic_cast<app::TConfirmForm*>(dialog)) return confirm->QuestionText();
  return {};
}

// Returns false in all cases, so the filter observes the Show event and the dialog still handles
// it.
bool ModalScript::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->isWindow() && widget->isModal()) {
      titles.push_back(widget->windowTitle());
      texts.push_back(TextOf(widget));
      // The step runs after a trip through the event loop, by which time the dialog may be gone;
      // the guarded pointer turns that into a no-op.
      QPointer<QWidget> dialog(widget);
      // Once the dialog's own event loop runs.
      QTimer::singleShot(0, widget, [this, dialog] {
        if (dialog) Act(dialog);
      });
    }
  }
  return false;
}

void ModalScript::Act(QWidget* dialog) {
  if (steps_.empty()) {
    if (auto* d = dynamic_cast<QDialog*>(dialog)) {
      d->reject();
    } else {
      dialog->close();
    }
    return;
  }
  // The step is taken off the queue before it runs, because clicking a button may open another
  // dialog whose own step is then taken while this one is still on the stack.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  step(dialog);
}

AppTest::AppTest() {
  std::string base = HomeOverride();
  if (base.empty()) base = std::filesystem::temp_directory_path().string();
  std::filesystem::create_directories(base);
  std::string pattern = base + "/apptest-XXXXXX";
  // mkdtemp overwrites the X's in pattern itself, so on success pattern holds the name of the new
  // folder.
  home = mkdtemp(pattern.data()) ? pattern : base;
  app::ModalCount() = 0;
  app::HelpTopic().clear();
}

AppTest::~AppTest() {
  std::error_code ec;
  // The error_code overloads keep a missing settings file or a failed removal from throwing out of
  // the destructor.
  std::filesystem::permissions(home + "/zek30.ini", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(home, ec);
}

app::AppPaths AppTest::Paths() const {
  return {home, home + "/zek30.ini", home + "/trevanne.lock"};
}

std::unique_ptr<app::TMainForm> AppTest::StartMainForm(const QStringList& files) {
  auto form = std::make_unique<app::TMainForm>(Paths(), files);
  EXPECT_TRUE(form->StartUp());
  form->show();
  ProcessEvents();
  return form;
}

std::string AppTest::WriteMovie(const std::string& name, bool compressed) {
  Movie movie;
  movie.version(6).tag(9, {0x33, 0x66, 0x99}).tag(43, Bytes().str("start")).showFrame().end();
  const std::string path = home + "/" + name;
  WriteFileBytes(path, compressed ? movie.cws() : movie.fws());
  return path;
}

std::string AppTest::SettingsText() const {
  const ByteVec bytes = ReadFileBytes(home + "/zek30.ini");
  return std::string(bytes.begin(), bytes.end());
}

void AppTest::WriteSettings(const std::string& text) const {
  WriteFileBytes(home + "/zek30.ini", ByteVec(text.begin(), text.end()));
}

// Handling one event may post others, so the queue is run several times.
void AppTest::ProcessEvents() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

}  // namespace trevanne::test

namespace trevanne::test {

// done() is tested before any event is processed, so a condition that already holds returns at
// once.
bool AppTest::WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

}  // namespace trevanne::test
