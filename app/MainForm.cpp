/*
 * Runs the main window: it opens movies as MDI child windows, builds the menus and tool bar, and
 * keeps settings, recent files and window place. StartUp has to succeed before ShowAsStored, since
 * it takes the instance lock and reads the layout that is then applied. Commands find the active
 * child window, act on it through RunCommand, and call UpdateActions where the set of windows or
 * the preview changes. Actions are found by their object names, which tie creation, menus and
 * handlers together. On closing, closeEvent asks, saves the settings and then frees the child
 * windows.
 */
#include "app/MainForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <filesystem>

#include "app/AppState.h"
#include "app/CommandGuard.h"
#include "app/ConfirmForm.h"
#include "app/ErrorLogForm.h"
#include "app/ExportForm.h"
#include "app/ExtractForm.h"
#include "app/HelpBrowser.h"
#include "app/Icons.h"
#include "app/MovieChild.h"
#include "app/PreferencesForm.h"
#include "app/Preview.h"
#include "app/SwfForm.h"
#include "app/UpdateManager.h"
#include "app/WindowPlacement.h"
#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "core/StatusManager.h"
#include "core/UserFolders.h"

namespace trevanne::app {
namespace {

// In pixels, measured with the menu's font.
constexpr int kRecentCaptionWidth = 250;
const QString kOpenFilter =
    QStringLiteral("Flash Movie (*.swf);;Projector Files (*.exe);;All files (*)");
const QString kSaveFilter = QStringLiteral("Flash Movie (*.swf);;All files (*)");

// A null window gives nullptr, so callers can pass on whatever the MDI area reports as active.
MovieChild* ChildOf(QMdiSubWindow* window) {
  return window ? As<MovieChild>(window->widget()) : nullptr;
}

// Qt reads a single ampersand in a menu text as the mark of the access key; "A&B.swf" has to be
// given as "A&&B.swf" to appear as written.
QString MenuText(QString text) {
  return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Makes the path independent of the current folder, since it goes into the recent files and the
// remembered dialog folders.
std::string AbsolutePath(const QString& path) {
  return FromQt(QFileInfo(path).absoluteFilePath());
}

// A dialog's start folder; "*" leaves the dialog's own.
void StartIn(QFileDialog& dialog, const std::string& folder) {
  if (folder != "*" && !folder.empty()) dialog.setDirectory(ToQt(folder));
}

}  // namespace

// The lock's path does not depend on programFolder, so copies of the program in different folders
// contend for the same lock.
AppPaths AppPaths::ForProgram(const std::string& programFolder) {
  return {programFolder, SettingsFilePath(programFolder), RuntimeFolder() + "/trevanne-3.01.lock"};
}

// Leaves out folders after the first part, one more each time, until the text fits:
// "/home/user/films/a.swf" becomes "/.../user/films/a.swf", then "/.../films/a.swf", then
// "/.../a.swf". An absolute path begins with an empty part, which is where the leading slash comes
// from.
QString PathEllipsis(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  const QStringList parts = path.split(QLatin1Char('/'));
  const QString ellipsis = QStringLiteral("...");
  for (int k = 2; k < parts.size(); ++k) {
    const QString candidate =
        parts.first() + QLatin1Char('/') + ellipsis + QLatin1Char('/') + parts.mid(k).join('/');
    if (metrics.horizontalAdvance(candidate) <= width) return candidate;
  }
  // Even the bare file name is too wide, so characters go from the left and the extension stays
  // readable.
  return metrics.elidedText(path, Qt::ElideLeft, width);
}

// The order of the Create calls matters: CreateMenus and ConnectActions look up actions that
// CreateActions has named, and ConnectActions also needs fileMenu_. UpdateActions comes last for
// the same reason. The size set here is provisional; ReadSettings replaces it.
TMainForm::TMainForm(const AppPaths& paths, const QStringList& commandLineFiles)
    : paths_(paths), commandLineFiles_(commandLineFiles), settings_(paths.settingsFile) {
  setWindowTitle(QString::fromLatin1(kAppTitle));
  setWindowIcon(QIcon(QStringLiteral(":/icons/trevanne.png")));
  mdi_ = new QMdiArea;
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Lets eventFilter see double clicks on the empty area between the movie windows.
  mdi_->viewport()->installEventFilter(this);
  setCentralWidget(mdi_);
  errorForm_ = new TErrorForm(this);
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  // The timer serves one callback at a time, whichever was last given to SetTimerCallback; an
  // empty one makes a tick do nothing.
  connect(timer_, &QTimer::timeout, this, [this] {
    if (timerCallback_) RunGuarded(timerCallback_);
  });
  platform_.SetOwner(this);
  platform_.SetMainTimer(timer_);
  // This hook captures this, so the destructor has to clear it before the window is gone.
  Hooks().endTimelineDrag = [this] {
    if (MovieChild* movie = ActiveMovieWindow()) movie->EndTimelineDrag();
  };
  AttachUpdateTimer(
      timer_, [this](std::function<void()> callback) { SetTimerCallback(std::move(callback)); });
  Hooks().flushPendingUpdate = [] { FlushUpdate(); };
  Hooks().dropPendingUpdate = [] { DropUpdate(); };
  CreateActions();
  CreateMenus();
  CreateStatusBar();
  ConnectActions();
  resize(MainSettings::kDesignWidth, MainSettings::kDesignHeight);
  UpdateActions();
}

// Undoes by hand what would otherwise outlast the window or go too late. The status panels and
// hooks are reachable from outside and must be detached first. The child windows are freed here
// because Qt would delete them in the base class destructor, when members such as settings_ and
// platform_ no longer exist.
TMainForm::~TMainForm() {
  Status().AttachStatusBar(nullptr);
  Status().AttachProgressBar(nullptr);
  Hooks().endTimelineDrag = nullptr;
  Hooks().flushPendingUpdate = nullptr;
  Hooks().dropPendingUpdate = nullptr;
  DropUpdate();
  DetachUpdateTimer();
  ClosePreview();
  FreeChildren();
  CloseHelpWindows();
}

// The object name is the key by which Action finds the action again, so it must be unique among
// the main window's actions.
QAction* TMainForm::NewAction(const char* name, const char* caption, const char* hint) {
  auto* action = new QAction(QString::fromLatin1(caption), this);
  action->setObjectName(QString::fromLatin1(name));
  if (hint) {
    action->setStatusTip(QString::fromLatin1(hint));
    action->setToolTip(QString::fromLatin1(hint));
  }
  return action;
}

// Gives nullptr for an unknown name, and callers use the result unchecked. A name changed in
// CreateActions must therefore change in the menu lists, ConnectActions and UpdateActions as well.
QAction* TMainForm::Action(const char* name) const {
  return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// Creates the actions without handlers; ConnectActions adds those. The window owns them, so menus,
// tool bar and popup can share the same objects and their enabled state.
void TMainForm::CreateActions() {
  QStyle* s = style();
  NewAction("ActionOpen", "&Open...", "Open SWF file")->setShortcut(Qt::Key_F3);
  Action("ActionOpen")->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
  NewAction("ActionSave", "Save &as...", "Save as SWF file")->setShortcut(Qt::Key_F2);
  Action("ActionSave")->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
  NewAction("ActionSaveText", "Save Swf Data as &Text");
  NewAction("ActionClose", "&Close", "Close SWF file");
  NewAction("ActionCloseAll", "Close &all", "Close All SWF Files");
  NewAction("ActionSaveSymbols", "Save All Library &Symbols as Swf...");
  NewAction("ActionSaveLayers", "Save All &Layers as Swf");
  NewAction("ActionExportAll", "&Export All...");
  NewAction("ActionPref", "&Preferences...");
  NewAction("ActionQuit", "E&xit", "Exit Application");
  QAction* preview = NewAction("ActionPreview", "&Preview Window", "Open/Close Preview Window");
  preview->setShortcut(Qt::Key_F5);
  preview->setCheckable(true);
  preview->setIcon(s->standardIcon(QStyle::SP_MediaPlay));
  NewAction("ActionCascade", "&Cascade")->setIcon(DrawnIcon(IconKind::Cascade));
  NewAction("ActionTileHorizontal", "Tile &Horizontally")
      ->setIcon(DrawnIcon(IconKind::TileHorizontally));
  NewAction("ActionTileVertical", "&Tile Vertically")->setIcon(DrawnIcon(IconKind::TileVertically));
  NewAction("ActionMinimizeAll", "&Minimize All");
  QAction* contents = NewAction("ActionContents", "&Contents", "Help Contents");
  contents->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
  contents->setIcon(DrawnIcon(IconKind::Help));
  NewAction("ActionContext", "Context &Help")->setShortcut(Qt::Key_F1);
  NewAction("ActionWhats", "&What's New");
  NewAction("ActionAbout", "&About");
  // A program built without its player has no preview to open.
  preview->setEnabled(PreviewAvailable());
}

void TMainForm::CreateMenus() {
  fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
  for (const char* name :
       {"ActionOpen", "ActionSave", "ActionSaveText", "ActionClose", "ActionCloseAll"}) {
    fileMenu_->addAction(Action(name));
  }
  fileMenu_->addSeparator();
  QMenu* batch = fileMenu_->addMenu(QStringLiteral("&Batch"));
  batch->addAction(Action("ActionSaveSymbols"));
  batch->addAction(Action("ActionSaveLayers"));
  fileMenu_->addAction(Action("ActionExportAll"));
  fileMenu_->addAction(Action("ActionPref"));
  // Kept as the anchor for RebuildRecentMenu, which inserts the recent files in front of it.
  exitSeparator_ = fileMenu_->addSeparator();
  fileMenu_->addAction(Action("ActionQuit"));

  windowMenu_ = menuBar()->addMenu(QStringLiteral("&Window"));
  for (const char* name : {"ActionPreview", "ActionCascade", "ActionTileHorizontal",
                           "ActionTileVertical", "ActionMinimizeAll"}) {
    windowMenu_->addAction(Action(name));
  }
  // The list is built when the menu opens, so windows opened, closed or renamed in the meantime
  // need no upkeep.
  connect(windowMenu_, &QMenu::aboutToShow, this, [this] { RebuildWindowList(); });

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  for (const char* name : {"ActionContents", "ActionWhats", "ActionAbout"})
    help->addAction(Action(name));
  // Reachable by its key alone, as in every window of the program.
  addAction(Action("ActionContext"));

  QToolBar* tools = addToolBar(QStringLiteral("Main"));
  tools->setObjectName(QStringLiteral("MainToolBar"));
  tools->setMovable(false);
  for (const char* name : {"ActionOpen", "ActionSave", "ActionPreview", "ActionCascade",
                           "ActionTileHorizontal", "ActionTileVertical", "ActionContents"}) {
    tools->addAction(Action(name));
  }

  popupMenu_ = new QMenu(this);
  for (const char* name :
       {"ActionOpen", "ActionClose", "ActionCloseAll", "ActionPreview", "ActionCascade",
        "ActionTileHorizontal", "ActionTileVertical", "ActionContents", "ActionAbout"}) {
    popupMenu_->addAction(Action(name));
  }
  // The area hands its viewport's context-menu events to itself; the point is the viewport's.
  mdi_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(mdi_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popupMenu_->exec(mdi_->viewport()->mapToGlobal(at)); });
}

void TMainForm::CreateStatusBar() {
  statusText_ = new QLabel;
  statusText_->setMinimumWidth(220);
  progress_ = new QProgressBar;
  progress_->setTextVisible(false);
  progress_->setFixedWidth(160);
  // Ties the bar to the height of the text beside it, so that it does not make the status bar
  // taller.
  progress_->setMaximumHeight(statusText_->sizeHint().height() + 2);
  statusBar()->addWidget(statusText_);
  statusBar()->addWidget(progress_);
  // The panels wrap the widgets but are not yet in use: StartUp attaches them to Status(), and the
  // destructor detaches them.
  statusPanel_ = std::make_unique<StatusPanel>(statusText_);
  progressPanel_ = std::make_unique<ProgressPanel>(progress_);
}

void TMainForm::ConnectActions() {
  // Wraps a handler in RunCommand. Close All and Preferences are connected directly because their
  // methods call RunCommand themselves; Exit ends in closeEvent, which guards its own steps.
  const auto command = [this](const char* name, std::function<void()> fn) {
    connect(Action(name), &QAction::triggered, this, [fn] { RunCommand(fn); });
  };
  command("ActionOpen", [this] { OpenCommand(); });
  command("ActionSave", [this] { SaveCommand(); });
  command("ActionClose", [this] {
    // The frame has WA_DeleteOnClose, so closing it also destroys the movie window inside.
    if (QMdiSubWindow* window = ActiveSubWindow()) window->close();
  });
  connect(Action("ActionCloseAll"), &QAction::triggered, this, [this] { CloseAllCommand(); });
  connect(Action("ActionPref"), &QAction::triggered, this, [this] { PreferencesCommand(); });
  connect(Action("ActionQuit"), &QAction::triggered, this, [this] {
    DropPendingUpdate();
    close();
  });
  command("ActionCascade", [this] { mdi_->cascadeSubWindows(); });
  command("ActionTileHorizontal", [this] { TileWindows(Qt::Horizontal); });
  command("ActionTileVertical", [this] { TileWindows(Qt::Vertical); });
  command("ActionMinimizeAll", [this] { MinimizeAll(); });
  command("ActionPreview", [this] { TogglePreview(); });
  command("ActionContents", [this] {
    Platform().SetCursor(CursorShape::Busy);
    ShowHelpTopic(kHelpContents, this);
    Platform().SetCursor(CursorShape::Arrow);
  });
  command("ActionContext", [this] { ContextHelp(); });
  command("ActionSaveText", [this] {
    if (MovieChild* movie = ActiveMovieWindow()) movie->SaveSwfDataAsText();
  });
  command("ActionSaveSymbols", [this] {
    if (MovieChild* movie = ActiveMovieWindow()) movie->SaveAllSymbols();
  });
  command("ActionSaveLayers", [this] {
    if (MovieChild* movie = ActiveMovieWindow()) movie->SaveAllLayers();
  });
  command("ActionExportAll", [this] {
    if (auto* form = As<TSwfForm>(ActiveMovieWindow()))
      ExportContents(form->Movie(), form->FileName(), nullptr);
  });
  command("ActionWhats", [this] { ShowHelpTopic("c02new.html", this); });
  command("ActionAbout", [this] { ShowAbout(); });
  // What can be saved may change without a change of window, so the state is worked out again each
  // time the menu opens.
  connect(fileMenu_, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  // Qt sends a null window when the area has no active one any more; the help topic is then
  // cleared.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    MovieChild* child = ChildOf(window);
    // The window remembers the topic it replaces before it sets its own.
    if (child) RunGuarded([child] { child->Activated(); });
    HelpTopic() = child ? child->HelpTopicName() : std::string();
    UpdateActions();
  });
}

// The instance check comes first, so that a refused start reads neither the recent files nor the
// window layout. On false the window has not been placed and no status panel is attached.
bool TMainForm::StartUp() {
  if (!CheckSingleInstance()) return false;
  ReadRecentFiles();
  Status().AttachStatusBar(statusPanel_.get());
  Status().AttachProgressBar(progressPanel_.get());
  // Takes over the text that was current before the panel was attached.
  statusText_->setText(ToQt(Status().CurrentText()));
  ReadSettings();
  return true;
}

// Decides whether this instance may run beside another. If the lock is held,
// DontAllowMultiInstance refuses outright, ConfirmMultiInstance asks, and with neither set the
// program starts. ReadSettings runs later, so the switches have to be fetched from the file here.
bool TMainForm::CheckSingleInstance() {
  ReReadConfirmations();
  std::error_code ec;
  // The error code keeps a failure from throwing; the lock attempt below then shows whether the
  // folder can be used.
  std::filesystem::create_directories(std::filesystem::path(paths_.lockFile).parent_path(), ec);
  // A member rather than a local, because QLockFile gives up its lock when it is destroyed.
  lock_ = std::make_unique<QLockFile>(ToQt(paths_.lockFile));
  lock_->setStaleLockTime(0);  // a lock is stale only when its process is gone
  bool start = true;
  // Does not wait. Only LockFailedError means that another process holds the lock; with other
  // errors, such as a folder without write permission, the program starts without one.
  if (!lock_->tryLock(0) && lock_->error() == QLockFile::LockFailedError) {
    if (Prefs().DontAllowMultiInstance) {
      start = false;
    } else if (Prefs().ConfirmMultiInstance) {
      const ConfirmResult r =
          Confirm(FromQt(QStringLiteral("%1 is already running. Continue").arg(kAppTitle)), this);
      Prefs().ConfirmMultiInstance = !r.dontShowAgain;
      start = r.answer == Answer::Yes;
    }
  }
  WriteConfirmationsBack();
  return start;
}

// A failure is reported but does not stop the start; the menu is then built from whatever entries
// recent_ holds.
void TMainForm::ReadRecentFiles() {
  try {
    recent_.Read(settings_.Read());
  } catch (const std::exception&) {
    platform_.ShowMessage("MRUinit: internal error", {});
  }
  RebuildRecentMenu();
}

// Reads the layout first, since MainWindowPlace works from it and from the screens present now.
void TMainForm::ReadSettings() {
  setWindowTitle(QString::fromLatin1(kAppTitle));
  const IniFile ini = settings_.Read();
  ReadMainSettings(ini, paths_.programFolder, layout_);
  ReadPreferences(ini, Prefs());
  const bool stored = MainPlaceStored(ini);
  const QRect place = MainWindowPlace(stored, layout_, AvailableScreenAreas(), PrimaryScreenArea());
  // Without a stored place the window opens at its normal size, whatever state the layout holds;
  // ShowAsStored reads it from here.
  if (!stored) layout_.State = WindowState::Normal;
  move(place.topLeft());
  resize(place.size());
}

void TMainForm::ShowAsStored() {
  switch (layout_.State) {
    case WindowState::Maximized:
      showMaximized();
      break;
    case WindowState::Minimized:
      showMinimized();
      break;
    case WindowState::Normal:
      show();
      break;
  }
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Show events come again, for instance after the window was hidden; the start-up work below must
  // run once.
  if (shownOnce_) return;
  shownOnce_ = true;
  setAcceptDrops(true);
  // After the window is up, so that it shows while the movies load.
  if (!commandLineFiles_.isEmpty()) {
    // A zero timer runs once control is back in the event loop. The files are queued ahead of the
    // preview.
    QTimer::singleShot(0, this, [this] { OpenFiles(commandLineFiles_); });
  }
  if (layout_.PreviewOpen) {
    QTimer::singleShot(0, this, [this] { RunCommand([this] { OpenPreviewWindow(); }); });
  }
}

// Removes the old entries, then inserts the new ones between two separators of their own. An empty
// list leaves neither entries nor separators.
void TMainForm::RebuildRecentMenu() {
  for (QAction* a : recentActions_) {
    fileMenu_->removeAction(a);
    delete a;
  }
  recentActions_.clear();
  const std::vector<std::string>& entries = recent_.Entries();
  if (entries.empty()) return;
  const QFontMetrics metrics(fileMenu_->font());
  recentActions_.push_back(new QAction(this));
  recentActions_.back()->setSeparator(true);
  for (size_t i = 0; i < entries.size(); ++i) {
    const QString caption = QStringLiteral("&%1 ").arg(i + 1) +
                            MenuText(PathEllipsis(ToQt(entries[i]), metrics, kRecentCaptionWidth));
    auto* item = new QAction(caption, this);
    item->setStatusTip(ToQt(entries[i]));
    // A copy, because OpenFile changes the list the entry comes from while the command is still
    // running.
    const std::string path = entries[i];
    connect(item, &QAction::triggered, this, [this, path] { OpenFileCommand(path); });
    recentActions_.push_back(item);
  }
  recentActions_.push_back(new QAction(this));
  recentActions_.back()->setSeparator(true);
  // Inserting each one before the same anchor keeps their order.
  for (QAction* a : recentActions_) fileMenu_->insertAction(exitSeparator_, a);
}

// The entries hold plain window pointers. Since they are thrown away and rebuilt whenever the menu
// opens, they refer to windows that exist at that moment.
void TMainForm::RebuildWindowList() {
  for (QAction* a : windowListActions_) {
    windowMenu_->removeAction(a);
    delete a;
  }
  windowListActions_.clear();
  const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
  if (windows.isEmpty()) return;
  windowListActions_.push_back(windowMenu_->addSeparator());
  for (int i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* window = windows[i];
    QAction* item =
        windowMenu_->addAction(QStringLiteral("&%1 ").arg(i + 1) + MenuText(window->windowTitle()));
    item->setCheckable(true);
    item->setChecked(window == mdi_->activeSubWindow());
    connect(item, &QAction::triggered, this, [this, window] { mdi_->setActiveSubWindow(window); });
    windowListActions_.push_back(item);
  }
}

QMdiSubWindow* TMainForm::ActiveSubWindow() const {
  // Without the focus (as under a dialog) the MDI area reports no active window.
  QMdiSubWindow* active = mdi_->activeSubWindow();
  return active ? active : mdi_->currentSubWindow();
}

MovieChild* TMainForm::ActiveChild() const {
  return ChildOf(ActiveSubWindow());
}

// nullptr also when a child window is active that is not a movie window; commands on movies then
// do nothing.
MovieChild* TMainForm::ActiveMovieWindow() const {
  MovieChild* child = ActiveChild();
  return child && child->IsMovieWindow() ? child : nullptr;
}

std::vector<MovieChild*> TMainForm::Children() const {
  std::vector<MovieChild*> children;
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    if (MovieChild* child = ChildOf(window)) children.push_back(child);
  }
  return children;
}

// Save and Close need some child window, while the exports depend on what the active movie holds.
// The preview's check mark follows the actual window, not the last click.
void TMainForm::UpdateActions() {
  const bool any = !mdi_->subWindowList().isEmpty();
  for (const char* name : {"ActionSave", "ActionClose", "ActionCloseAll"})
    Action(name)->setEnabled(any);
  MovieChild* movie = ActiveMovieWindow();
  Action("ActionSaveText")->setEnabled(movie && movie->HasTextToSave());
  Action("ActionSaveSymbols")->setEnabled(movie && movie->HasLibrarySymbols());
  Action("ActionSaveLayers")->setEnabled(movie && movie->HasLayers());
  Action("ActionExportAll")->setEnabled(As<TSwfForm>(movie) != nullptr);
  Action("ActionPreview")->setChecked(PreviewOpen());
}

void TMainForm::TogglePreview() {
  // In the preview the key hands the keyboard back; from here it opens and closes the preview.
  if (QWidget* preview = PreviewWindow(); preview && preview->isActiveWindow()) {
    activateWindow();
    raise();
    return;
  }
  if (PreviewOpen()) {
    ClosePreview();
  } else {
    OpenPreviewWindow();
  }
  UpdateActions();
}

void TMainForm::OpenPreviewWindow() {
  if (!PreviewAvailable()) return;
  OpenPreview(this);
  // OpenPreview may leave no window behind, hence the test.
  if (QWidget* preview = PreviewWindow()) {
    // Closed by its own frame, it goes later: the check mark follows then.
    connect(preview, &QObject::destroyed, this, [this] { UpdateActions(); });
  }
  UpdateActions();
  // Comes after the opening, so that a preview opened while a movie is active learns of that
  // movie's selection.
  if (MovieChild* movie = ActiveMovieWindow()) movie->SelectionChanged(SkipUpdate::AllButPreview);
}

// The folder is remembered before the file is read, so it is kept even if the reading fails.
void TMainForm::OpenCommand() {
  QFileDialog dialog(this, QStringLiteral("Open SWF File"), QString(), kOpenFilter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  StartIn(dialog, layout_.OpenSwfDir);
  {
    // Covers the dialog alone. closeEvent refuses to close the window while a modal dialog is
    // counted, and the opening below should not fall under that.
    ModalDialogScope scope;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  }
  // The file name's completion list is a window of its own: it goes with the dialog, not
  // over the error log that the opening may bring up.
  for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
    if (QAbstractItemView* list = completer->popup()) list->hide();
  }
  const std::string path = AbsolutePath(dialog.selectedFiles().first());
  layout_.OpenSwfDir = PathOf(path);
  OpenFile(path);
}

void TMainForm::OpenFileCommand(const std::string& path) {
  RunCommand([this, path] { OpenFile(path); });
}

// Finishes the old movie's business before the new window becomes active: a pending update is
// carried out and the view state stored. The path enters the recent files before reading, so a
// file that fails is listed too. An exception goes on to the caller after the actions are updated.
void TMainForm::OpenFile(const std::string& path) {
  FlushPendingUpdate();
  if (MovieChild* active = ActiveMovieWindow()) active->StoreViewState();
  recent_.Add(path);
  RebuildRecentMenu();
  auto* form = new TSwfForm(this);
  QMdiSubWindow* window = AddMovieWindow(form);
  bool cancelled = false;
  try {
    cancelled = form->OpenFromFile(path);
  } catch (...) {
    UpdateActions();
    throw;  // the window stays with what was read
  }
  // The frame owns the form, so this removes both.
  if (cancelled) delete window;
  UpdateActions();
}

// The frame's menu binds keys of its own (Ctrl+W closes): where the window inside uses one of
// them, the frame lets it go, so that the key is never an ambiguous overload.
void TMainForm::GiveKeysToTheForm(QMdiSubWindow& window, const QWidget& form) {
  QList<QKeySequence> formKeys;
  // Collects what the form uses first, then takes just those keys from the frame's actions: an
  // action with Ctrl+W and another key loses Ctrl+W if the form has it, and keeps the other.
  for (const QAction* action : form.actions()) formKeys += action->shortcuts();
  if (!window.systemMenu()) return;
  for (QAction* action : window.systemMenu()->actions()) {
    QList<QKeySequence> keys = action->shortcuts();
    keys.removeIf([&formKeys](const QKeySequence& key) { return formKeys.contains(key); });
    action->setShortcuts(keys);
  }
}

// Puts form into a frame that owns it from then on; deleting or closing the frame destroys the
// form.
QMdiSubWindow* TMainForm::AddMovieWindow(QWidget* form) {
  QMdiSubWindow* window = mdi_->addSubWindow(form);
  window->setAttribute(Qt::WA_DeleteOnClose);
  GiveKeysToTheForm(*window, *form);
  connect(window, &QObject::destroyed, this, [this] {
    // Put off to the event loop because the area may still list the window while it is being
    // destroyed, and the test for an empty list would fail.
    QTimer::singleShot(0, this, [this] {
      // With the last movie window gone the preview plays nothing any more.
      if (mdi_->subWindowList().isEmpty()) ClearPreview();
      UpdateActions();
    });
  });
  // Each new window a step below and right of the one before, at its stored size as far as
  // the main window has room for it.
  const int step = 24 * (static_cast<int>(mdi_->subWindowList().size() - 1) % 8);
  window->resize(form->size().boundedTo(mdi_->viewport()->size()));
  // The new window is already in the list, hence the minus one: the first sits at 0, the fourth at
  // 24 * 3 = 72, and the ninth starts again at 0.
  window->move(step, step);
  window->show();
  return window;
}

// Opens a movie that is already in memory. A window with the same source is brought to the front
// instead of opening a second one. Otherwise the new form takes over the movie; if that throws,
// the window stays, as in OpenFile.
void TMainForm::ShowMovie(std::unique_ptr<Flash> movie, const tWindowSource& source) {
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    auto* form = As<TSwfForm>(window->widget());
    if (form && form->Source() == source) {
      mdi_->setActiveSubWindow(window);
      window->raise();
      return;  // the movie goes with the pointer
    }
  }
  if (MovieChild* active = ActiveMovieWindow()) active->StoreViewState();
  auto* form = new TSwfForm(this);
  AddMovieWindow(form);
  try {
    form->OpenWithMovie(std::move(movie), source);
  } catch (...) {
    UpdateActions();
    throw;
  }
  UpdateActions();
}

void TMainForm::BatchSymbols(Flash& movie, const std::string& movieFolder) {
  ExtractSymbolsDialog(this, movie, BatchFolder(movieFolder), settings_);
}

void TMainForm::BatchLayers(Flash& movie, const ttimelineinfo& timeline,
                            const std::string& movieFolder) {
  ExtractLayersDialog(this, movie, timeline, BatchFolder(movieFolder), settings_);
}

// A movie without a folder of its own falls back to the program's folder.
std::string TMainForm::BatchFolder(const std::string& movieFolder) const {
  return movieFolder.empty() ? paths_.programFolder : movieFolder;
}

void TMainForm::ExportContents(Flash& movie, const std::string& moviePath, const Tag* only) {
  // Like the batch dialogs, the export starts beside the movie rather than in the program's
  // folder, which is not writable once installed.
  const std::string movieFolder = std::filesystem::path(moviePath).parent_path().string();
  ExportDialog(this, movie, moviePath, only, BatchFolder(movieFolder), settings_);
}

bool TMainForm::ConfirmManyFiles(int count) {
  ModalDialogScope scope;
  QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kAppTitle),
                  QStringLiteral("Opening %1 files may consume system resources. Do you want to "
                                 "continue?")
                      .arg(count),
                  QMessageBox::Yes | QMessageBox::No, this);
  // Escape counts as No, since that is the box's one rejecting button.
  return box.exec() == QMessageBox::Yes;
}

// One RunCommand spans the whole list, question included. A MyException ends just the file it came
// from; another kind of exception leaves the loop and the remaining files stay unopened. The
// question comes when there are more than kManyFiles, not at exactly that number.
void TMainForm::OpenFiles(const QStringList& paths) {
  RunCommand([this, paths] {
    if (paths.size() > kManyFiles && !ConfirmManyFiles(static_cast<int>(paths.size()))) return;
    for (const QString& path : paths) {
      try {
        OpenFile(AbsolutePath(path));
      } catch (const MyException&) {
        // Logged; the next file opens all the same and the log shows once at the end.
      }
    }
  });
}

void TMainForm::SaveCommand() {
  MovieChild* child = ActiveChild();
  if (!child) return;
  QFileDialog dialog(this, QStringLiteral("Save SWF File"), QString(), kSaveFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Added when the user types a name without an extension.
  dialog.setDefaultSuffix(QStringLiteral("swf"));
  StartIn(dialog, layout_.SaveSwfDir);
  dialog.selectFile(QFileInfo(ToQt(child->FileName())).fileName());
  {
    ModalDialogScope scope;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  }
  const std::string path = AbsolutePath(dialog.selectedFiles().first());
  layout_.SaveSwfDir = PathOf(path);
  // The active window may have changed while the dialog was up, and child may even be gone. The
  // pointer is compared before it is used, so saving happens only if the same window is still
  // active.
  if (ActiveChild() == child) child->SaveMovieAs(path);
}

// Saves without a dialog, and does nothing when no child window is active.
void TMainForm::SaveActiveMovie(const std::string& path) {
  RunCommand([this, path] {
    if (MovieChild* child = ActiveChild()) child->SaveMovieAs(path);
  });
}

void TMainForm::CloseAllCommand() {
  RunCommand([this] { CloseAllWindows(); });
}

// Reads the switch from the file first, so that a choice made in another instance counts here.
void TMainForm::CloseAllWindows() {
  ReReadConfirmations();
  if (Prefs().ConfirmOnCloseAll) {
    const ConfirmResult r = Confirm("Close all swf windows", this);
    // The tick counts only together with Yes: with the switch off the windows close unasked, which
    // someone answering No has not agreed to.
    if (r.answer == Answer::Yes && r.dontShowAgain) Prefs().ConfirmOnCloseAll = false;
    WriteConfirmationsBack();
    if (r.answer == Answer::No) return;
  }
  // Deleting the frames sends them no close event. The preview is cleared directly instead of
  // waiting for the queued call from AddMovieWindow.
  FreeChildren();
  ClearPreview();
  UpdateActions();
}

// Works on a copy of the list, because each deletion changes the area's own. The last window in
// the list goes first.
void TMainForm::FreeChildren() {
  const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) delete *it;
}

// Horizontal stacks full-width stripes, Vertical sets full-height ones side by side. Minimized
// windows are left out and take no share of the space.
void TMainForm::TileWindows(Qt::Orientation stripes) {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : mdi_->subWindowList()) {
    if (!w->isMinimized()) windows.push_back(w);
  }
  if (windows.isEmpty()) return;
  const QRect area = mdi_->viewport()->rect();
  const int n = static_cast<int>(windows.size());
  for (int i = 0; i < n; ++i) {
    // A maximized window has to return to its normal state before it can take a stripe.
    windows[i]->showNormal();
    if (stripes == Qt::Horizontal) {
      // Each edge is computed from the whole height, so rounding leaves no gaps: a height of 100
      // for three windows gives edges at 0, 33, 66 and 100, and the last stripe gets the extra
      // pixel.
      const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
      windows[i]->setGeometry(0, top, area.width(), bottom - top);
    } else {
      const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
      windows[i]->setGeometry(left, 0, right - left, area.height());
    }
  }
}

void TMainForm::MinimizeAll() {
  for (QMdiSubWindow* w : mdi_->subWindowList()) w->showMinimized();
}

void TMainForm::ShowAbout() {
  QMessageBox box(QMessageBox::Information, QStringLiteral("About"),
                  QStringLiteral("<b>%1</b><p>A viewer and decompiler for Flash movies "
                                 "(SWF versions 1 to 6).</p>")
                      .arg(kAppTitle),
                  QMessageBox::Ok, this);
  box.setIconPixmap(windowIcon().pixmap(64, 64));
  InstallHelpKey(&box, "c04about.html");
  ModalDialogScope scope;
  box.exec();
}

void TMainForm::ContextHelp() {
  // The timeline legend is not part of this program yet.
  const auto help = ContextHelpFor(HelpTopic(), false, PreviewOpen());
  // The preview is named as owner only while it is open, so its window exists here; other pages
  // belong to the main window.
  ShowHelpTopic(help.page, help.owner == HelpOwner::Preview ? PreviewWindow() : this);
}

void TMainForm::PreferencesCommand() {
  RunCommand([this] {
    EndTimelineDrag();
    MovieChild* movie = ActiveMovieWindow();
    // The dialog starts from the file, which another instance may have changed, and writes
    // back only what the user changed in it. With a file that takes no writes, the switches
    // in memory are the ones the user set.
    if (settingsTakeWrites_) ReadPreferencesFromFile();
    // Taken after the file was read and before the dialog changes Prefs(), so the comparison
    // yields the user's changes and not those from the file.
    const Preferences before = Prefs();
    if (!EditPreferences(movie, this)) return;
    // Remembers whether the file took the change; the next re-read depends on it.
    settingsTakeWrites_ = settings_.Update(
        [&before](IniFile& ini) { WriteChangedPreferences(ini, before, Prefs()); });
    if (movie) movie->SelectionChanged(SkipUpdate::Nothing);
  });
}

// A file that could not be read leaves the switches in memory as they are.
void TMainForm::ReadPreferencesFromFile() {
  const IniFile ini = settings_.Read();
  if (!ini.Failed()) ReadPreferences(ini, Prefs());
}

// Skipped once a write has failed: the file then holds older values, and reading them would undo
// what the user chose in this session.
void TMainForm::ReReadConfirmations() {
  if (!settingsTakeWrites_) return;
  const IniFile ini = settings_.Read();
  if (!ini.Failed()) ReadConfirmations(ini, Prefs());
}

void TMainForm::WriteConfirmationsBack() {
  settingsTakeWrites_ = settings_.Update([](IniFile& ini) { WriteConfirmations(ini, Prefs()); });
}

// Trouble with the settings file is reported but does not decide the answer; the program can still
// be closed. The switches are written back whether or not the user agrees to exit.
bool TMainForm::CloseQuery() {
  try {
    ReReadConfirmations();
  } catch (const std::exception&) {
    platform_.ShowMessage("internal error: FC233", {});
  }
  bool exit = true;
  if (Prefs().ConfirmOnExit) {
    const ConfirmResult r = Confirm("Exit " + std::string(kAppTitle), this);
    // With the switch off the program exits unasked, so a tick given with No is not kept.
    if (r.answer == Answer::Yes && r.dontShowAgain) Prefs().ConfirmOnExit = false;
    exit = r.answer != Answer::No;
  }
  try {
    WriteConfirmationsBack();
  } catch (const std::exception&) {
    platform_.ShowMessage("internal error: FC253", {});
  }
  return exit;
}

// A maximized or minimized window reports its present size, which is no use for restoring, so the
// normal geometry is stored instead. Otherwise x() and y() match the move, and width() and
// height() the resize, in ReadSettings.
void TMainForm::CaptureGeometry() {
  if (isMaximized() || isMinimized()) {
    const QRect normal = normalGeometry();
    layout_.Left = normal.x(), layout_.Top = normal.y();
    layout_.Width = normal.width(), layout_.Height = normal.height();
  } else {
    layout_.Left = x(), layout_.Top = y();
    layout_.Width = width(), layout_.Height = height();
  }
  // A window that was minimized from the maximized state counts as maximized.
  layout_.State = isMaximized()   ? WindowState::Maximized
                  : isMinimized() ? WindowState::Minimized
                                  : WindowState::Normal;
}

// The layout is captured and written while the windows still exist; freeing them comes after.
void TMainForm::SaveAndFreeAll() {
  CaptureGeometry();
  layout_.PreviewOpen = PreviewOpen();
  settings_.Update([this](IniFile& ini) {
    WriteMainGeometry(ini, layout_);
    WriteMainOptions(ini, layout_);
    WritePreferences(ini, Prefs());
  });
  // A separate update, so that an error in the recent files leaves the settings written above
  // untouched.
  try {
    settings_.Update([this](IniFile& ini) { recent_.Write(ini); });
  } catch (const std::exception&) {
    platform_.ShowMessage("MRUexit: internal error", {});
  }
  FreeChildren();
  RunGuarded([] {});  // shows what freeing them logged
  CloseHelpWindows();
}

// Refuses to close while a modal dialog is up, without asking. exit starts as false, so an
// exception during the question keeps the window open. Once the user has agreed, the event is
// accepted after the guarded save.
void TMainForm::closeEvent(QCloseEvent* event) {
  bool exit = false;
  RunGuarded([&] { exit = ModalCount() == 0 && CloseQuery(); });
  if (!exit) {
    event->ignore();
    return;
  }
  RunGuarded([this] { SaveAndFreeAll(); });
  event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Links that do not point to local files are skipped; a drop without local files opens nothing.
void TMainForm::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile());
  }
  event->acceptProposedAction();
  if (paths.isEmpty()) return;
  OpenFiles(paths);
  // The program the files were dragged from usually still has the focus.
  activateWindow();
}

// Double clicks on the empty area open a file through the same action as the menu, and the event
// ends here. Clicks inside a movie window go to that window and are not seen by this filter.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mdi_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    Action("ActionOpen")->trigger();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace trevanne::app
