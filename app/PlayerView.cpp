/*
 * Moves the player on by measured time and paints its current picture. The view starts no timer,
 * so AdvanceClock has to be called repeatedly; it requests the repaints in which paintEvent
 * renders the image afresh.
 */
#include "app/PlayerView.h"

#include <QPainter>

#include "player/PlayerEngine.h"

namespace trevanne::app {

TPlayerView::TPlayerView(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setFocusPolicy(Qt::StrongFocus);
  // The whole inside is drawn on every paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  clock_.start();
}

void TPlayerView::RestartClock() {
  clock_.restart();
  sinceRepaint_ = 0;
}

void TPlayerView::AdvanceClock() {
  // Restarted before the check for a movie, so that time spent without one is not passed to the
  // next.
  const double seconds = static_cast<double>(clock_.restart()) / 1000.0;
  if (!player_.Loaded()) return;
  player_.Advance(seconds);
  sinceRepaint_ += seconds;
  const double rate = player_.Engine()->FrameRate();
  // At 12 frames a second, repaints requested here are at least 1/12 s apart; without a positive
  // rate each call requests one.
  if (rate > 0 && sinceRepaint_ < 1.0 / rate) return;
  sinceRepaint_ = 0;
  update();
}

void TPlayerView::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  const QRect inside = contentsRect();
  if (inside.isEmpty()) return;
  QPainter painter(this);
  if (!player_.Loaded()) {
    painter.fillRect(inside, Qt::white);
    return;
  }
  const QSize size =
      inside.size().boundedTo(QSize(player::Player::kMaxImageSide, player::Player::kMaxImageSide));
  const QImage image =
      player_.Engine()->RenderImage(size, player_.ScaleModeValue(), player_.Background());
  painter.drawImage(inside.topLeft(), image);
}

}  // namespace trevanne::app
