/*
 * Keeps one tool window that plays a scratch movie written from a tag, a frame, a layer or a range
 * of frames. The preview functions near the end write that movie through WriteAndShow and hand its
 * path to the form; with no window open they do nothing. While the window is up, a timer advances
 * the player and brings the track bar and buttons into line with it, and the user's commands go
 * from those controls to the player. TheForm holds the open window and is cleared before the
 * window is taken down. The window's place is read on construction and saved on destruction.
 */
#include "app/Preview.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "app/AppState.h"
#include "app/HelpBrowser.h"
#include "app/MainForm.h"
#include "app/PlayerView.h"
#include "app/PreviewForm.h"
#include "app/QtPlatform.h"
#include "app/WindowPlacement.h"
#include "core/ScratchFolder.h"
#include "core/Settings.h"
#include "core/StatusManager.h"
#include "core/UserFolders.h"
#include "model/ExportSwitches.h"
#include "model/Tag.h"
#include "writers/SaveFlashSwf.h"
#include "writers/SaveFrameSwf.h"
#include "writers/SaveLayerSwf.h"
#include "writers/SaveTagSwf.h"

namespace trevanne::app {
namespace {

constexpr char kHelpPage[] = "d01preview.html";
// EnablePlayControls looks these object names up, so the actions must have been created before its
// first call. The 20 characters leave room for the longest name and its terminator.
constexpr char kPlayActions[][20] = {"ActionStop", "ActionRewind",      "ActionStepBack",
                                     "ActionPlay", "ActionStepForward", "ActionGoToEnd"};
// When the settings cannot be read at all.
constexpr PreviewSettings kUnreadablePlace{20, 20, 290, 295};

// The open window; it clears this itself, first thing, when it closes or goes, so that nothing
// that runs while it is taken down sees it.
TPreviewForm*& TheForm() {
  // Returned by reference, so that the functions here can assign the one shared pointer as well as
  // read it.
  static TPreviewForm* form = nullptr;
  return form;
}

// Player calls whose failure leaves the window as it is.
template <class Call>
void Guarded(Call call) {
  // Only exceptions derived from std::exception stop here. What the call did before it threw is
  // not undone.
  try {
    call();
  } catch (const std::exception&) {
  }
}

}  // namespace

// The order matters: the view comes before the connections to its player, and the bottom panel
// before the zoom menu, which hangs on the panel's button. ReadPlace runs after the design size is
// set and replaces it. The timer is only set up here; showEvent starts it.
TPreviewForm::TPreviewForm(QWidget* mainWindow, const std::string& settingsFile)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow),
      settings_(settingsFile) {
  // Closing deletes the window, so its place is saved by the destructor after a close as well as
  // after ClosePreview.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Preview"));
  setMinimumSize(230, 110);
  resize(kDesignWidth, kDesignHeight);
  view_ = new TPlayerView;
  // The picture fills the area, and scrolls in it when a zoom makes it larger than the screen.
  scroller_ = new QScrollArea;
  scroller_->setFrameShape(QFrame::NoFrame);
  // The view follows the scroll area's size unless its own minimum is larger; ZoomWithin uses that
  // to make it scroll.
  scroller_->setWidgetResizable(true);
  scroller_->setWidget(view_);
  view_->installEventFilter(this);  // the size label follows the picture area
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(scroller_, 1);
  layout->addWidget(CreateBottomPanel());
  CreateZoomMenu();
  ConnectButtons();
  // F1 and F5 are the main window's keys, which reach into this tool window of it: its context
  // help shows this window's page, its F5 hands the keyboard back here.
  timer_.setInterval(kPollInterval);
  connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
  ReadPlace();
  // The first scratch movie is what ShowEmptyMovie plays, the second what WriteAndShow redirects
  // imports to.
  WriteFileIfMissing(ScratchPath(kClearMovieFile), ClearMovieBytes());
  WriteFileIfMissing(ScratchPath(kDummyMovieFile), DummyMovieBytes());
  movieSize_ = kFallbackMovieSize;
  lastFrameSeen_ = kNoFrameSeen;
}

// Deleting the form directly sends no Close event, so the shared pointer is cleared here too. The
// help topic goes back only if it is still this window's page. The place can still be read,
// because the QWidget part is destroyed after this body.
TPreviewForm::~TPreviewForm() {
  if (TheForm() == this) TheForm() = nullptr;
  timer_.stop();
  if (HelpTopic() == kHelpPage) HelpTopic() = helpBefore_;
  WritePlace();
}

// Adds Shift to the given key, and a negative icon means none. The object name is how Action finds
// the action later; adding it to the window lets its shortcut work without a click on the button.
QAction* TPreviewForm::NewAction(const char* name, const char* caption, int key, int icon) {
  auto* action = new QAction(QString::fromLatin1(caption), this);
  action->setObjectName(QString::fromLatin1(name));
  action->setToolTip(QString::fromLatin1(caption));
  action->setShortcut(QKeySequence(Qt::SHIFT | key));
  if (icon >= 0) action->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
  addAction(action);
  return action;
}

// Searches all descendants, so it also finds the scale actions that belong to the zoom menu. An
// unknown name gives nullptr.
QAction* TPreviewForm::Action(const char* name) const {
  return findChild<QAction*>(QString::fromLatin1(name));
}

player::Player& TPreviewForm::Player() {
  return view_->Player();
}

QWidget* TPreviewForm::CreateBottomPanel() {
  auto* panel = new QWidget;
  panel->setFixedHeight(kBottomPanelHeight);
  trackBar_ = new QSlider(Qt::Horizontal);
  trackBar_->setTickPosition(QSlider::TicksBelow);
  trackBar_->setPageStep(1);
  // Positions count from 1 while the player's frames count from 0; PollTrackBar and TrackBarMoved
  // convert between them.
  trackBar_->setRange(1, 1);
  trackBar_->setEnabled(false);
  // Tight buttons, so that the row fits the narrowest window.
  auto* tools = new QHBoxLayout;
  tools->setSpacing(0);
  const auto button = [this, tools](QAction* action) {
    auto* b = new QToolButton;
    // The button takes its icon, tooltip and enabled state from the action, so the rest of the
    // code only has to switch the actions.
    b->setDefaultAction(action);
    b->setAutoRaise(true);
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(20, 20);
    tools->addWidget(b);
  };
  button(NewAction("ActionStop", "Stop", Qt::Key_S, QStyle::SP_MediaStop));
  button(NewAction("ActionRewind", "Rewind", Qt::Key_R, QStyle::SP_MediaSkipBackward));
  button(NewAction("ActionStepBack", "Step Back", Qt::Key_B, QStyle::SP_MediaSeekBackward));
  button(NewAction("ActionPlay", "Play", Qt::Key_P, QStyle::SP_MediaPlay));
  button(NewAction("ActionStepForward", "Step Forward", Qt::Key_F, QStyle::SP_MediaSeekForward));
  button(NewAction("ActionGoToEnd", "Go to End", Qt::Key_E, QStyle::SP_MediaSkipForward));
  EnablePlayControls(false);
  sizeLabel_ = new QLabel;
  resizeButton_ = new QToolButton;
  resizeButton_->setText(QStringLiteral("Resize Window"));
  resizeButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  resizeButton_->setPopupMode(QToolButton::InstantPopup);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(trackBar_, 1);
  top->addWidget(sizeLabel_);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addLayout(tools);
  row->addStretch();
  row->addWidget(resizeButton_);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(2, 2, 2, 2);
  column->setSpacing(2);
  column->addLayout(top);
  column->addLayout(row);
  return panel;
}

void TPreviewForm::CreateZoomMenu() {
  zoomMenu_ = new QMenu(this);
  static constexpr const char* kZoomCaptions[] = {"&1 25%",  "&2 50%",  "&3 75%", "&4 100%",
                                                  "&5 150%", "&6 200%", "&7 400%"};
  // Captions and factors are paired by index, so both lists need the same order and length.
  for (size_t i = 0; i < std::size(kZoomFactors); ++i) {
    const double factor = kZoomFactors[i];
    connect(zoomMenu_->addAction(QString::fromLatin1(kZoomCaptions[i])), &QAction::triggered, this,
            [this, factor] { Zoom(factor); });
  }
  zoomMenu_->addSeparator();
  scales_ = new QActionGroup(this);
  const struct {
    const char* name;
    const char* caption;
    const char* scale;
  } choices[] = {{"ActionShowAll", "&Show All", "ShowAll"},
                 {"ActionNoBorder", "&No Border", "NoBorder"},
                 {"ActionExactFit", "&Exact Fit", "ExactFit"}};
  for (const auto& choice : choices) {
    QAction* item = zoomMenu_->addAction(QString::fromLatin1(choice.caption));
    item->setObjectName(QString::fromLatin1(choice.name));
    item->setCheckable(true);
    scales_->addAction(item);
    // The choices array is gone when the action fires. The copied pointer stays valid because it
    // points to a string literal.
    const char* scale = choice.scale;
    connect(item, &QAction::triggered, this, [this, scale] { SetScale(scale); });
  }
  Action("ActionShowAll")->setChecked(true);
  resizeButton_->setMenu(zoomMenu_);
  auto* resizeKey = new QAction(this);
  resizeKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_W));
  addAction(resizeKey);
  connect(resizeKey, &QAction::triggered, resizeButton_, &QToolButton::showMenu);
}

void TPreviewForm::ConnectButtons() {
  // The player is part of view_, which lives as long as the window, so the handlers may keep this
  // reference.
  player::Player& p = Player();
  const auto button = [this](const char* name, std::function<void()> fn) {
    // The clock restarts even after a failed command, so that time from before the click is not
    // played afterwards.
    connect(Action(name), &QAction::triggered, this, [this, fn] {
      Guarded(fn);
      view_->RestartClock();
      view_->update();
    });
  };
  button("ActionStop", [&p] { p.Stop(); });
  button("ActionPlay", [&p] { p.Play(); });
  button("ActionRewind", [&p] { p.Rewind(); });
  button("ActionStepForward", [&p] { p.Forward(); });
  button("ActionStepBack", [&p] { p.Back(); });
  // The end is where the movie stays, as it does when it is stopped already.
  button("ActionGoToEnd", [&p] {
    p.Stop();
    // Frames count from 0, so the last of 30 is frame 29.
    p.GotoFrame(p.TotalFrames() - 1);
  });
  connect(trackBar_, &QSlider::valueChanged, this,
          [this](int position) { TrackBarMoved(position); });
}

void TPreviewForm::EnablePlayControls(bool on) {
  for (const char* name : kPlayActions) Action(name)->setEnabled(on);
}

void TPreviewForm::SetScale(const char* scale) {
  Player().SetScale(scale);
  // Asks the player for the mode again, so the check marks show what it holds and not what was
  // requested.
  const std::string chosen = Player().Scale();
  Action("ActionShowAll")->setChecked(chosen == "ShowAll");
  Action("ActionNoBorder")->setChecked(chosen == "NoBorder");
  Action("ActionExactFit")->setChecked(chosen == "ExactFit");
  view_->update();
}

// Stops and replaces the old movie first, then sets scale, file, background and playing state. The
// controls are enabled only for more than one frame, and the clock restarts last, so that loading
// time is not played.
void TPreviewForm::ShowMovieFile(const std::string& path, const std::string& bg, bool play) {
  BusyScope busy("Updating preview");
  player::Player& p = Player();
  try {
    p.SetPlaying(false);
    p.SetMovie(" ");
    SetScale("ShowAll");
    p.SetPlaying(false);
    // Guarded on its own: if the file cannot be set, the background, playing state and size below
    // are still dealt with.
    Guarded([&] { p.SetMovie(path); });
    p.SetBGColor(bg);
    p.SetPlaying(play);
    movieSize_ = MovieSizeOfFile(path);
  } catch (const std::exception&) {
    // Zoom computes from movieSize_, so it must hold a size even when the file's cannot be had.
    movieSize_ = kFallbackMovieSize;
  }
  // Stays false when the frame count cannot be read, which leaves the controls off.
  bool several = false;
  Guarded([&] { several = p.TotalFrames() > 1; });
  trackBar_->setEnabled(several);
  EnablePlayControls(several);
  // A movie of another length at the same frame number still gets its own track bar.
  lastFrameSeen_ = kNoFrameSeen;
  view_->RestartClock();
  view_->update();
}

void TPreviewForm::ShowEmptyMovie() {
  player::Player& p = Player();
  const std::string path = ScratchPath(kClearMovieFile);
  try {
    p.SetPlaying(false);
    p.SetMovie(" ");
    // Stretches the empty movie over the whole area. ShowMovieFile sets ShowAll again, so this
    // mode does not carry over to the next movie.
    SetScale("ExactFit");
    p.SetMovie(path);
    p.SetBGColor("FFFFFF");
    p.SetPlaying(true);
    movieSize_ = MovieSizeOfFile(path);
  } catch (const std::exception&) {
    movieSize_ = kFallbackMovieSize;
  }
  trackBar_->setEnabled(false);
  EnablePlayControls(false);
  lastFrameSeen_ = kNoFrameSeen;
  view_->RestartClock();
  view_->update();
}

void TPreviewForm::SetBackground(const std::string& bg) {
  Player().SetBGColor(bg);
  view_->update();
}

void TPreviewForm::Zoom(double factor) {
  const QScreen* shown = screen();
  // Without a screen an empty rectangle is passed, which ZoomWithin takes as no limit.
  ZoomWithin(factor, shown ? shown->availableGeometry() : QRect());
}

void TPreviewForm::ZoomWithin(double factor, const QRect& room) {
  const PixelSize client = ZoomedClientSize(movieSize_, factor, kBottomPanelHeight);
  const QSize wanted(client.Width, client.Height);
  const QSize frame = frameGeometry().size() - geometry().size();
  // The room is for the whole window but wanted is without its frame, so the frame is taken off
  // first. A frame adding 16 by 39 pixels in a 1920 by 1040 area leaves 1904 by 1001.
  const QSize fitted = room.isEmpty() ? wanted : wanted.boundedTo(room.size() - frame);
  const QSize picture(client.Width, client.Height - kBottomPanelHeight);
  // A window that was cut down keeps the full picture as the view's minimum size, and so scrolls.
  // Otherwise the minimum is lifted, so that the view can shrink again after an earlier large
  // zoom.
  view_->setMinimumSize(fitted == wanted ? QSize(0, 0) : picture);
  resize(fitted);
  if (room.isEmpty()) return;
  // The whole window inside the screen's free area.
  QRect placed = frameGeometry();
  // Right and bottom are pulled in first, left and top last, so the top left corner wins if the
  // window does not fit.
  placed.moveRight(std::min(placed.right(), room.right()));
  placed.moveBottom(std::min(placed.bottom(), room.bottom()));
  placed.moveLeft(std::max(placed.left(), room.left()));
  placed.moveTop(std::max(placed.top(), room.top()));
  move(placed.topLeft());
}

// The player moves on first, so the controls show the frame it has just reached.
void TPreviewForm::Poll() {
  view_->AdvanceClock();
  PollControls();
}

// Guarded separately, so a failure in the track bar does not keep the buttons from being updated.
void TPreviewForm::PollControls() {
  Guarded([this] { PollTrackBar(); });
  Guarded([this] { PollButtons(); });
}

void TPreviewForm::PollTrackBar() {
  player::Player& p = Player();
  const int frame = p.FrameNum();
  // The track bar is touched only when the frame has changed. Loading a movie resets the
  // remembered frame to force one pass.
  if (frame == lastFrameSeen_) return;
  lastFrameSeen_ = frame;
  if (frame == -1) {
    trackBar_->setEnabled(false);
    return;
  }
  // Without this, setRange and setValue would send valueChanged, and TrackBarMoved would take the
  // poll for a move by the user.
  const QSignalBlocker quiet(trackBar_);
  trackBar_->setRange(1, p.TotalFrames());
  if (trackBar_->minimum() == trackBar_->maximum()) {
    trackBar_->setEnabled(false);
  } else {
    // Frame 0 shows as position 1; in a movie of 10 frames the last, frame 9, shows as 10.
    trackBar_->setValue(frame + 1);
    trackBar_->setEnabled(true);
  }
}

// Follows the player's real state, so the buttons change even when the movie stops by itself. Play
// stays off for a single frame, and nothing changes until FrameLoaded(1) holds.
void TPreviewForm::PollButtons() {
  player::Player& p = Player();
  if (!p.FrameLoaded(1)) return;
  const bool playing = p.IsPlaying();
  Action("ActionStop")->setEnabled(playing);
  Action("ActionPlay")->setEnabled(!playing && p.TotalFrames() > 1);
}

// Position 5 asks for frame 4. A target that is already showing returns early, so the clock is not
// restarted for nothing.
void TPreviewForm::TrackBarMoved(int position) {
  Guarded([&] {
    player::Player& p = Player();
    if (!trackBar_->isEnabled() || p.TotalFrames() <= 1) return;
    const int target = position - 1;
    if (p.FrameNum() == target) return;
    p.SetFrameNum(target);
    view_->RestartClock();
    view_->update();
  });
}

void TPreviewForm::ShowPlayerAreaSize() {
  // The 2 pixels are the view's frame, one on each side: a view of 552 by 402 shows as "550x400".
  sizeLabel_->setText(QStringLiteral("%1x%2").arg(view_->width() - 2).arg(view_->height() - 2));
}

// Settings that cannot be read give the fixed place, others the stored values. Either way
// PreviewPlace works out the final rectangle from it, the main window and the screens.
void TPreviewForm::ReadPlace() {
  const IniFile ini = settings_.Read();
  PreviewSettings place;
  if (ini.Failed()) {
    place = kUnreadablePlace;
  } else {
    ReadPreviewSettings(ini, place);
  }
  const QRect mainFrame = mainWindow_ ? mainWindow_->frameGeometry() : QRect();
  const QRect placed =
      PreviewPlace(PreviewPlaceStored(ini), place, mainFrame, AvailableScreenAreas());
  move(placed.topLeft());
  resize(placed.size());
}

void TPreviewForm::WritePlace() const {
  // x() and y() include the window frame, width() and height() do not. That matches move and
  // resize in ReadPlace, so the place does not drift by the frame's thickness from one session to
  // the next.
  const PreviewSettings place{x(), y(), width(), height()};
  // Guarded because the destructor calls this, and an exception leaving a destructor would end the
  // program.
  Guarded([&] { settings_.Update([&](IniFile& ini) { WritePreviewSettings(ini, place); }); });
}

bool TPreviewForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    // The test keeps a repeated activation from saving this window's own page as the topic to go
    // back to.
    if (HelpTopic() != kHelpPage) helpBefore_ = HelpTopic();
    HelpTopic() = kHelpPage;
  } else if (event->type() == QEvent::WindowDeactivate) {
    if (HelpTopic() == kHelpPage) HelpTopic() = helpBefore_;
  } else if (event->type() == QEvent::Close) {
    // Closed is gone: the entry points see no window from here on.
    if (TheForm() == this) TheForm() = nullptr;
  }
  return QWidget::event(event);
}

void TPreviewForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  timer_.start();
}

void TPreviewForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isVisible()) view_->update();
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  // Follows the view and not the window, since a large zoom can make the view bigger than the area
  // that shows it.
  if (watched == view_ && event->type() == QEvent::Resize) ShowPlayerAreaSize();
  return QWidget::eventFilter(watched, event);
}

// ---- entry points ----

namespace {

// Clamps before narrowing: -1 becomes 0 and 7 becomes 2, where a plain cast would turn -1 into
// 255.
uint8_t ScriptMode(int actionsMode) {
  return static_cast<uint8_t>(std::clamp(actionsMode, 0, 2));
}

// Writes the scratch movie with imported symbols pointing at the substitute library, and
// shows it; a failure of the writer shows the empty movie instead.
template <class Write>
void WriteAndShow(const std::string& bg, bool play, Write write) {
  TPreviewForm* form = TheForm();
  if (!form) return;
  const std::string path = ScratchPath(kPreviewMovieFile);
  try {
    // The scopes last to the end of the try block, so they cover the write and
    // ShowImportsAsStandIn but not the showing of the movie.
    SwitchScope<bool> redirect(Switches().ImportRedirection, true);
    SwitchScope<std::string> target(Switches().RedirectedImportPath, ScratchPath(kDummyMovieFile));
    // A scratch file read at once: never compressed, so that its imports can be drawn.
    SwitchScope<bool> plain(Prefs().SaveCompressed, false);
    write(path);
    ShowImportsAsStandIn(path);
  } catch (const std::exception&) {
    form->ShowEmptyMovie();
    // Returns so that a partly written file is not shown.
    return;
  }
  form->ShowMovieFile(path, bg, play);
}

std::string SettingsFileOf(QWidget* mainWindow) {
  if (auto* main = As<TMainForm>(mainWindow)) return main->Settings().Path();
  return SettingsFilePath(FromQt(QCoreApplication::applicationDirPath()));
}

}  // namespace

bool PreviewAvailable() {
  return true;
}

void OpenPreview(QWidget* mainWindow) {
  if (TPreviewForm* form = TheForm()) {
    form->show();
    form->raise();
    form->activateWindow();
    return;
  }
  auto* form = new TPreviewForm(mainWindow, SettingsFileOf(mainWindow));
  // Set before show(), so that code run by the events of showing already finds the window.
  TheForm() = form;
  form->show();
}

void ClosePreview() {
  // Deleting a null pointer does nothing, so no open window is needed. The destructor resets the
  // pointer.
  delete TheForm();
}

bool PreviewOpen() {
  return TheForm() != nullptr;
}

QWidget* PreviewWindow() {
  return TheForm();
}

TPreviewForm* ThePreviewForm() {
  return TheForm();
}

void PreviewTag(Tag& tag, int actionsMode, const std::string& bg, bool play) {
  // The lambda runs before WriteAndShow returns, so capturing the arguments by reference is
  // enough, as in the functions below.
  WriteAndShow(bg, play, [&](const std::string& path) {
    SaveTagSwf(&tag, path, true, SaveSelectedSymbolMode(tag.TagID), ScriptMode(actionsMode));
  });
}

void PreviewFrame(Frame& frame, oBaseObj& timeline, bool all, const std::string& bg,
                  int actionsMode) {
  WriteAndShow(bg, true, [&](const std::string& path) {
    SaveFrameSwf(&frame, &timeline, path, true, all, false, ScriptMode(actionsMode));
  });
}

void PreviewLayer(Layer& layer, Dict& dict, const SwfRect& bounds, const std::string& bg,
                  int actionsMode) {
  WriteAndShow(bg, true, [&](const std::string& path) {
    SaveLayerSwf(&layer, &dict, &bounds, true, ScriptMode(actionsMode), true, path);
  });
}

void PreviewFrames(Flash& movie, int from, int to, const std::string& bg, int actionsMode,
                   bool withoutClipDepth, const std::vector<uint16_t>& depths) {
  if (!TheForm()) return;
  // No depth to show is nothing to show.
  if (depths.empty()) {
    ClearPreview();
    return;
  }
  WriteAndShow(bg, true, [&](const std::string& path) {
    // Passed on by address; it lives until SaveFlashSwf has returned.
    const tVisibleDepths visible(depths.begin(), depths.end());
    SaveFlashSwf(&movie, from, to, true, true, withoutClipDepth, ScriptMode(actionsMode), path,
                 &visible);
  });
}

void ClearPreview() {
  if (TPreviewForm* form = TheForm()) form->ShowEmptyMovie();
}

void SetPreviewBkgColor(const std::string& bg) {
  if (TPreviewForm* form = TheForm()) form->SetBackground(bg);
}

}  // namespace trevanne::app
