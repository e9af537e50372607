// trevanne [MOVIE...]: the desktop program of Trevanne.
#include <QApplication>
#include <QStringList>

#include "app/MainForm.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("trevanne"));
  QApplication::setApplicationVersion(QStringLiteral("3.01"));
  QApplication::setDesktopFileName(QStringLiteral("trevanne"));
  QStringList files = QApplication::arguments();
  files.removeFirst();
  using trevanne::app::AppPaths;
  trevanne::app::TMainForm form(
      AppPaths::ForProgram(QApplication::applicationDirPath().toStdString()), files);
  if (!form.StartUp()) return 0;
  form.ShowAsStored();
  return QApplication::exec();
}
