// trevanne [MOVIE...]: the desktop program of Trevanne.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <string_view>

#include "app/MainForm.h"

namespace {

// --help and --version answer on the terminal before anything else starts: no window, no
// settings file, no lock.
bool AnsweredOnTheTerminal(int argc, char** argv) {
  // Starts at 1 to skip the program name. The first match wins, so "--help --version" prints only
  // the help; other arguments are passed over.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--version") {
      std::printf("Trevanne %s\n", TREVANNE_VERSION);
      return true;
    }
    if (arg == "--help" || arg == "-h") {
      std::printf(
          "Usage: trevanne [MOVIE...]\n"
          "Opens each movie (a SWF file, or a projector that holds one) in a window of its own.\n"
          "  -h, --help  show this help\n"
          "  --version   show the version\n");
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredOnTheTerminal(argc, argv)) return 0;
  // Created before the form, so it outlives the form's widgets, and before applicationDirPath,
  // which needs it.
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("trevanne"));
  QApplication::setApplicationVersion(QStringLiteral(TREVANNE_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("trevanne"));
  // Qt takes its own options out of this list, so what remains after the program name is handed on
  // as movies.
  QStringList files = QApplication::arguments();
  files.removeFirst();
  using trevanne::app::AppPaths;
  trevanne::app::TMainForm form(
      AppPaths::ForProgram(QApplication::applicationDirPath().toStdString()), files);
  // When StartUp returns false, the program ends with code 0 without entering the event loop.
  if (!form.StartUp()) return 0;
  form.ShowAsStored();
  return QApplication::exec();
}
