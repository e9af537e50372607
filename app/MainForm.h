// The main window: one multiple-document frame around the movie windows, with the commands
// that open, save and close movies, the recent files, the settings file, the single-instance
// check, help, and the 100 ms timer that deferred work runs on.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/QtPlatform.h"
#include "core/IniFile.h"
#include "core/Settings.h"

namespace trevanne {
class Flash;
class Tag;
struct tWindowSource;
struct ttimelineinfo;
}  // namespace trevanne

class QAction;
class QFontMetrics;
class QLabel;
class QLockFile;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QTimer;

namespace trevanne::app {

class MovieChild;
class TErrorForm;

// Where this run keeps its files.
struct AppPaths {
  std::string programFolder;
  std::string settingsFile;
  std::string lockFile;  // the single-instance lock
  // The folders of a normal run (TREVANNE_HOME moves the settings file and the lock).
  static AppPaths ForProgram(const std::string& programFolder);
};

// A recent file's menu caption: the path shortened with an ellipsis in place of folders from
// its middle, so that it fits width pixels; a path that has no room even for its file name
// is cut at its left.
QString PathEllipsis(const QString& path, const QFontMetrics& metrics, int width);

class TMainForm final : public QMainWindow {
 public:
  static constexpr int kManyFiles = 15;

  TMainForm(const AppPaths& paths, const QStringList& commandLineFiles);
  ~TMainForm() override;

  // Start-up once the windows exist: the single-instance check, the recent files, the status
  // bar, the settings. False when this process is to end at once.
  bool StartUp();
  // Shows the window in its stored state.
  void ShowAsStored();

  // The commands (each a guarded command that shows the error log at its end).
  void OpenFileCommand(const std::string& path);
  void OpenFiles(const QStringList& paths);
  void SaveActiveMovie(const std::string& path);
  void CloseAllCommand();
  void PreferencesCommand();
  // Shows a movie built in memory: the window that shows an equal source comes to the front
  // (and the movie is dropped), else a new window shows it.
  void ShowMovie(std::unique_ptr<Flash> movie, const tWindowSource& source);
  // The batch exports of a movie window.
  // The batch dialogs start in the folder last used, else in movieFolder (the program's own
  // folder, not writable once installed, only when the movie has none).
  void BatchSymbols(Flash& movie, const std::string& movieFolder);
  void BatchLayers(Flash& movie, const ttimelineinfo& timeline, const std::string& movieFolder);
  // "Export All..." (only null) and "Export Selected...".
  void ExportContents(Flash& movie, const std::string& moviePath, const Tag* only);

  QMdiSubWindow* ActiveSubWindow() const;
  MovieChild* ActiveChild() const;
  // The active child when it is a movie window proper.
  MovieChild* ActiveMovieWindow() const;
  std::vector<MovieChild*> Children() const;
  QMdiArea* MdiArea() const { return mdi_; }
  QAction* Action(const char* name) const;
  QMenu* FileMenu() const { return fileMenu_; }
  QMenu* WindowMenu() const { return windowMenu_; }
  QMenu* PopupMenu() const { return popupMenu_; }
  QLabel* StatusText() const { return statusText_; }
  const RecentFiles& Recent() const { return recent_; }
  const SettingsFile& Settings() const { return settings_; }
  const MainSettings& Layout() const { return layout_; }
  QTimer* MainTimer() const { return timer_; }
  // The one callback that the main timer runs, installed by the deferred-update machinery.
  void SetTimerCallback(std::function<void()> callback) { timerCallback_ = std::move(callback); }
  void UpdateActions();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* NewAction(const char* name, const char* caption, const char* hint = nullptr);
  void CreateActions();
  void CreateMenus();
  void CreateStatusBar();
  void ConnectActions();

  bool CheckSingleInstance();
  void ReadRecentFiles();
  void ReadSettings();
  void RebuildRecentMenu();
  void RebuildWindowList();

  void OpenCommand();
  void SaveCommand();
  void OpenFile(const std::string& path);
  QMdiSubWindow* AddMovieWindow(QWidget* form);
  static void GiveKeysToTheForm(QMdiSubWindow& window, const QWidget& form);
  std::string BatchFolder(const std::string& movieFolder) const;
  bool ConfirmManyFiles(int count);
  void CloseAllWindows();
  void FreeChildren();
  void TileWindows(Qt::Orientation stripes);
  void MinimizeAll();
  void ShowAbout();
  void ContextHelp();
  // Closes the preview window when it is open, else opens it for the active movie window.
  void TogglePreview();
  void OpenPreviewWindow();

  // The confirmation keys, re-read before a question while the file takes writes; with a
  // read-only file the switches in memory are the only ones there are.
  void ReReadConfirmations();
  void WriteConfirmationsBack();
  void ReadPreferencesFromFile();
  // The preferences and the non-geometry keys of "Main"; true when the file was written.
  bool CloseQuery();
  void SaveAndFreeAll();
  void CaptureGeometry();

  AppPaths paths_;
  QStringList commandLineFiles_;
  SettingsFile settings_;
  bool settingsTakeWrites_ = true;
  MainSettings layout_;
  RecentFiles recent_;
  std::unique_ptr<QLockFile> lock_;
  QtPlatform platform_;
  std::unique_ptr<StatusPanel> statusPanel_;
  std::unique_ptr<ProgressPanel> progressPanel_;
  std::function<void()> timerCallback_;
  bool shownOnce_ = false;

  QMdiArea* mdi_;
  TErrorForm* errorForm_;
  QTimer* timer_;
  QMenu* fileMenu_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  QMenu* popupMenu_ = nullptr;
  QAction* exitSeparator_ = nullptr;
  std::vector<QAction*> recentActions_;
  std::vector<QAction*> windowListActions_;
  QLabel* statusText_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

}  // namespace trevanne::app
