// The player area of the preview window: the project's player component, drawn into the
// frame's inside at the scale mode and background the player holds, and kept playing on the
// wall clock.
#pragma once

#include <QElapsedTimer>
#include <QFrame>

#include "player/Player.h"

namespace trevanne::app {

class TPlayerView final : public QFrame {
 public:
  explicit TPlayerView(QWidget* parent = nullptr);

  player::Player& Player() { return player_; }
  const player::Player& Player() const { return player_; }

  // Lets the time since the last call pass for the player, and repaints once a frame
  // interval of the movie has gone by: sprites play on even when the main timeline stops.
  void AdvanceClock();
  // The clock starts anew, as after a jump or a new movie.
  void RestartClock();

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Clicks, moves and keys reach the movie's buttons, clips and listeners when scripts run.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  // Tab and Shift+Tab move the focus of the movie, not of the window, while one plays.
  bool focusNextPrevChild(bool next) override;

 private:
  // A point of the view as a point of the stage in pixels from its top left, through the
  // scale mode the picture is drawn with.
  QPointF StagePoint(QPointF viewPoint) const;
  // The size the picture is drawn at.
  QSize PictureSize() const;

  player::Player player_;
  QElapsedTimer clock_;
  double sinceRepaint_ = 0;
};

}  // namespace trevanne::app
