#include "app/CommandGuard.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "app/AppState.h"
#include "app/ErrorLogForm.h"
#include "app/QtPlatform.h"
#include "core/ErrorManager.h"

namespace trevanne::app {
namespace {

void ShowFailure(const QString& text) {
  ModalDialogScope scope;
  QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kAppTitle), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

// Runs fn; what it throws is reported, never passed on.
void Guarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const MyException&) {
    // Logged when it was raised; the error log shows it.
  } catch (const std::exception& e) {
    ShowFailure(DialogText(e.what()));
  } catch (...) {
    ShowFailure(QStringLiteral("Command.Run: unknown exception"));
  }
}

// Guards run inside guards: a command that opens windows sets off their handlers, and a
// dialog's event loop runs timers. The log shows once, when the outermost one ends.
int& GuardDepth() {
  static int depth = 0;
  return depth;
}

void GuardedThenLog(const std::function<void()>& fn) {
  ++GuardDepth();
  Guarded(fn);
  --GuardDepth();
  if (GuardDepth() == 0) Guarded(ShowErrorLog);
}

}  // namespace

void RunCommand(const std::function<void()>& command) {
  GuardedThenLog([&] {
    FlushPendingUpdate();
    command();
  });
}

void RunGuarded(const std::function<void()>& work) {
  GuardedThenLog(work);
}

}  // namespace trevanne::app
