/*
 * Draws a player's picture inside a sunken frame, moves the player on by the wall clock and passes
 * mouse and keyboard input to it. The owner calls AdvanceClock repeatedly; it advances the player
 * and requests a repaint when one is due, and paintEvent then renders the picture. Painting and
 * mouse mapping use the same picture size and scale mode, so a click reaches the stage point drawn
 * under it. The engine is used only once a movie is loaded, a check that StagePoint leaves to its
 * callers.
 */
#include "app/PlayerView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "player/PlayerEngine.h"

namespace trevanne::app {

TPlayerView::TPlayerView(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setFocusPolicy(Qt::StrongFocus);
  // Scripts see the mouse move over the stage without a button held.
  setMouseTracking(true);
  // The whole inside is drawn on every paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Started here so that the first restart() in AdvanceClock has a time to measure from.
  clock_.start();
}

// Dropping the elapsed time keeps a slow load or a pause from being played as one long step.
void TPlayerView::RestartClock() {
  clock_.restart();
  sinceRepaint_ = 0;
}

void TPlayerView::AdvanceClock() {
  // Restarted before the test for a movie, so that time spent without one is not handed to the
  // next.
  const double seconds = static_cast<double>(clock_.restart()) / 1000.0;
  if (!player_.Loaded()) return;
  player_.Advance(seconds);
  sinceRepaint_ += seconds;
  const double rate = player_.Engine()->FrameRate();
  // At 12 frames a second the interval is about 0.083 s: with calls 0.05 s apart, the first
  // returns here and the second, at 0.1 s, repaints. A rate of zero or less repaints on every
  // call.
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
    // The opaque paint attribute leaves the background to this method, so the area must be filled
    // even without a movie.
    painter.fillRect(inside, Qt::white);
    return;
  }
  const QImage image =
      player_.Engine()->RenderImage(PictureSize(), player_.ScaleModeValue(), player_.Background());
  painter.drawImage(inside.topLeft(), image);
}

// Each side is limited on its own. In a view larger than the limit the picture sits at the top
// left and does not fill the area.
QSize TPlayerView::PictureSize() const {
  return contentsRect().size().boundedTo(
      QSize(player::Player::kMaxImageSide, player::Player::kMaxImageSide));
}

// Inverts the transform the picture is rendered with, then turns twips into pixels from the
// stage's corner: with the stage's left at 100, an x of 500 twips gives (500 - 100) / 20 = 20. A
// transform that cannot be inverted gives (0, 0). A movie must be loaded.
QPointF TPlayerView::StagePoint(QPointF viewPoint) const {
  const player::PlayerEngine* engine = player_.Engine();
  bool invertible = false;
  const QTransform toView = engine->ViewTransform(PictureSize(), player_.ScaleModeValue());
  const QPointF twips = toView.inverted(&invertible).map(viewPoint - contentsRect().topLeft());
  if (!invertible) return {};
  const QRectF stage = engine->Stage();
  return {(twips.x() - stage.left()) / 20, (twips.y() - stage.top()) / 20};
}

void TPlayerView::mousePressEvent(QMouseEvent* event) {
  QFrame::mousePressEvent(event);
  if (!player_.Loaded() || event->button() != Qt::LeftButton) return;
  const QPointF at = StagePoint(event->position());
  player_.MouseDown(at.x(), at.y());
  // Shows the effect of the click at once instead of at the next frame interval.
  update();
}

void TPlayerView::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  if (!player_.Loaded() || event->button() != Qt::LeftButton) return;
  const QPointF at = StagePoint(event->position());
  player_.MouseUp(at.x(), at.y());
  update();
}

// Requests no repaint, unlike a press or release; what a move changes shows at the next one.
void TPlayerView::mouseMoveEvent(QMouseEvent* event) {
  QFrame::mouseMoveEvent(event);
  if (!player_.Loaded()) return;
  const QPointF at = StagePoint(event->position());
  player_.MouseMove(at.x(), at.y());
}

namespace {

// The key code scripts read (Key.getCode): letters and digits as their upper-case ASCII code,
// the others as the reference player numbers them; 0 for keys it has no code for.
int MovieKeyCode(int qtKey) {
  // Qt numbers these keys by their upper-case ASCII codes, so Key_A passes through as 65.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return qtKey;
  static const std::pair<int, int> kCodes[] = {
      {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Backtab, 9},  {Qt::Key_Return, 13},
      {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},  {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
      {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27}, {Qt::Key_Space, 32},   {Qt::Key_PageUp, 33},
      {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},    {Qt::Key_Home, 36},    {Qt::Key_Left, 37},
      {Qt::Key_Up, 38},       {Qt::Key_Right, 39},  {Qt::Key_Down, 40},    {Qt::Key_Insert, 45},
      {Qt::Key_Delete, 46}};
  for (const auto& [key, code] : kCodes)
    if (key == qtKey) return code;
  return 0;
}

// Only a single character below 0x80 counts: "a" gives 97, while the empty text of an arrow key
// gives 0.
int MovieAscii(const QKeyEvent& event) {
  const QString text = event.text();
  return text.size() == 1 && text.at(0).unicode() < 0x80 ? text.at(0).unicode() : 0;
}

}  // namespace

// Without a movie the base class gets the key and can let it travel on to the parent. With one the
// key ends here, even when its code is 0.
void TPlayerView::keyPressEvent(QKeyEvent* event) {
  if (!player_.Loaded()) return QFrame::keyPressEvent(event);
  player_.KeyDown(MovieKeyCode(event->key()), MovieAscii(*event));
  update();
}

// On false, QWidget treats Tab as an ordinary key and sends it to keyPressEvent, which is how it
// reaches the movie.
bool TPlayerView::focusNextPrevChild(bool next) {
  return player_.Loaded() ? false : QFrame::focusNextPrevChild(next);
}

void TPlayerView::keyReleaseEvent(QKeyEvent* event) {
  if (!player_.Loaded()) return QFrame::keyReleaseEvent(event);
  player_.KeyUp(MovieKeyCode(event->key()), MovieAscii(*event));
  update();
}

}  // namespace trevanne::app
