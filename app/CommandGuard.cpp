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

}  // namespace

void RunCommand(const std::function<void()>& command) {
  Guarded([&] {
    FlushPendingUpdate();
    command();
  });
  Guarded(ShowErrorLog);
}

void RunGuarded(const std::function<void()>& work) {
  Guarded(work);
  Guarded(ShowErrorLog);
}

}  // namespace trevanne::app
