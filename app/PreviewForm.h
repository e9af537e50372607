// The preview window: the player area above, the frame track bar, the play buttons, the size
// of the player area and the zoom menu below. It plays the scratch movie that the entry points
// of app/fPreview.h write, and polls the player every 25 ms to keep the controls current.
#pragma once

#include <QTimer>
#include <QWidget>
#include <string>

#include "app/PreviewFiles.h"
#include "core/IniFile.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QRect;
class QScrollArea;
class QSlider;
class QToolButton;

namespace trevanne::player {
class Player;
}

namespace trevanne::app {

class TPlayerView;

class TPreviewForm final : public QWidget {
 public:
  static constexpr int kDesignWidth = 359, kDesignHeight = 416;
  static constexpr int kBottomPanelHeight = 65;
  static constexpr int kPollInterval = 25;
  static constexpr int kNoFrameSeen = -1000;
  // The zoom menu's factors, in menu order.
  static constexpr double kZoomFactors[] = {0.25, 0.5, 0.75, 1, 1.5, 2, 4};

  // The settings file keeps the window's place ("Preview"); the fixed movies are written to
  // the scratch folder when they are not there yet.
  TPreviewForm(QWidget* mainWindow, const std::string& settingsFile);
  ~TPreviewForm() override;

  // Loads the movie of path over the background bg (RRGGBB), playing or not, at Show All.
  void ShowMovieFile(const std::string& path, const std::string& bg, bool play);
  // Shows the empty movie, stretched over the player area.
  void ShowEmptyMovie();
  void SetBackground(const std::string& bg);
  // The window's client area fitted to the movie at a zoom factor of the menu.
  // A window larger than the screen's free area is cut to it, and the picture scrolls.
  void Zoom(double factor);
  void ZoomWithin(double factor, const QRect& room);
  QScrollArea* PictureArea() const { return scroller_; }
  // One round of the 25 ms timer: the player's clock, then the controls.
  void Poll();
  // The track bar follows the player's frame, Stop and Play its playing state.
  void PollControls();

  player::Player& Player();
  TPlayerView* PlayerView() const { return view_; }
  QSlider* TrackBar() const { return trackBar_; }
  QLabel* SizeLabel() const { return sizeLabel_; }
  QToolButton* ResizeButton() const { return resizeButton_; }
  QMenu* ZoomMenu() const { return zoomMenu_; }
  // "ActionStop", "ActionRewind", "ActionStepBack", "ActionPlay", "ActionStepForward",
  // "ActionGoToEnd", the scale choices "ActionShowAll", "ActionNoBorder", "ActionExactFit".
  QAction* Action(const char* name) const;
  PixelSize MovieSize() const { return movieSize_; }
  int LastFrameSeen() const { return lastFrameSeen_; }
  QTimer& PollTimer() { return timer_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* NewAction(const char* name, const char* caption, int key, int icon);
  QWidget* CreateBottomPanel();
  void CreateZoomMenu();
  void ConnectButtons();
  void SetScale(const char* scale);
  void EnablePlayControls(bool on);
  void TrackBarMoved(int position);
  void PollTrackBar();
  void PollButtons();
  void ShowPlayerAreaSize();
  void ReadPlace();
  void WritePlace() const;

  QWidget* mainWindow_;
  SettingsFile settings_;
  TPlayerView* view_;
  QScrollArea* scroller_ = nullptr;
  QSlider* trackBar_ = nullptr;
  QLabel* sizeLabel_ = nullptr;
  QToolButton* resizeButton_ = nullptr;
  QMenu* zoomMenu_ = nullptr;
  QActionGroup* scales_ = nullptr;
  QTimer timer_;
  PixelSize movieSize_ = kFallbackMovieSize;
  int lastFrameSeen_ = kNoFrameSeen;
  std::string helpBefore_;
};

// The open preview window; nullptr while it is closed.
TPreviewForm* ThePreviewForm();

}  // namespace trevanne::app
