/*
 * Hosts the timeline grid in a Qt widget. The grid knows only an abstract canvas, plain
 * coordinates and its own key and button types, and this code translates between those and Qt.
 * Repaint has the grid draw into an off-screen image, and paintEvent merely copies that image to
 * the screen; the grid asks for a new picture through its Invalidate event. Input and focus events
 * are passed on to the grid, which may be dragging when the data or the focus goes away, so both
 * of those cases end the drag.
 */
#include "app/TimelineGridWidget.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <optional>

#include "app/QtPlatform.h"
#include "app/TimelineIcons.h"
#include "core/ErrorManager.h"

namespace trevanne::app {
namespace {

// Sizes are in pixels, not points, so the text keeps its proportion to the pixel-sized cells
// whatever the screen's resolution.
QFont GridQFont(GridFont font) {
  QFont f(QStringLiteral("Arial"));
  switch (font) {
    case GridFont::Small:
      f.setPixelSize(9);
      break;
    case GridFont::Letter:
      f.setPixelSize(11);
      break;  // a 13-pixel cell
    case GridFont::Bullet:
      f.setPixelSize(15);
      break;
  }
  return f;
}

QColor SystemQColor(const QPalette& palette, SystemColor color) {
  switch (color) {
    case SystemColor::WindowFrame:
      return palette.color(QPalette::Shadow);
    case SystemColor::ButtonFace:
      return palette.color(QPalette::Button);
    case SystemColor::ButtonHighlight:
      return palette.color(QPalette::Light);
    case SystemColor::ButtonShadow:
      return palette.color(QPalette::Dark);
    case SystemColor::Light3D:
      return palette.color(QPalette::Midlight);
    case SystemColor::Window:
      return palette.color(QPalette::Base);
    case SystemColor::ButtonText:
      return palette.color(QPalette::ButtonText);
    case SystemColor::GrayText:
      return palette.color(QPalette::Disabled, QPalette::WindowText);
    case SystemColor::InfoBackground:
      return palette.color(QPalette::ToolTipBase);
    case SystemColor::InfoText:
      return palette.color(QPalette::ToolTipText);
  }
  // Reached only by a value outside the enumeration.
  return Qt::black;
}

// Draws the grid's shapes on an image. Right and bottom edges are exclusive: Fill(2, 3, 5, 4)
// covers three pixels of one row. The palette and icons are held by reference, so they must
// outlive the canvas, and the image stays in use by the painter until the canvas is destroyed.
class PainterCanvas final : public GridCanvas {
 public:
  PainterCanvas(QImage& image, const QPalette& palette, const std::vector<QImage>& icons)
      : painter_(&image), palette_(palette), icons_(icons) {}

  void Fill(int left, int top, int right, int bottom, GridColor color) override {
    // Empty or reversed rectangles draw nothing. Frame relies on this: a frame two pixels wide has
    // no inside left to fill.
    if (right > left && bottom > top) {
      painter_.fillRect(QRect(left, top, right - left, bottom - top), ToQ(color));
    }
  }
  void Frame(int left, int top, int right, int bottom, GridColor outline, GridColor fill) override {
    Fill(left, top, right, bottom, outline);
    Fill(left + 1, top + 1, right - 1, bottom - 1, fill);
  }
  void Line(int x1, int y1, int x2, int y2, GridColor color) override {
    // The end point is left out: the pixels run from the start towards it.
    if (x1 == x2) {
      // Running down from 2 to 5 fills rows 2 to 4; running up from 5 to 2 fills rows 3 to 5, so
      // the start is drawn and the end is not. Slanted lines draw nothing.
      Fill(x1, y2 > y1 ? y1 : y2 + 1, x1 + 1, y2 > y1 ? y2 : y1 + 1, color);
    } else if (y1 == y2) {
      Fill(x2 > x1 ? x1 : x2 + 1, y1, x2 > x1 ? x2 : x1 + 1, y1 + 1, color);
    }
  }
  void Text(int x, int y, const std::string& text, GridFont font, GridColor color) override {
    painter_.setFont(GridQFont(font));
    painter_.setPen(ToQ(color));
    // The rectangle only anchors the text, with y as its top edge rather than the baseline;
    // TextDontClip lets longer text run past it.
    painter_.drawText(QRect(x, y, 4000, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                      ToQt(text));
  }
  GridSize TextExtent(const std::string& text, GridFont font) override {
    const QFontMetrics metrics(GridQFont(font));
    return {metrics.horizontalAdvance(ToQt(text)), metrics.height()};
  }
  void Invert(int left, int top, int right, int bottom) override {
    if (right <= left || bottom <= top) return;
    // XOR with white flips the colour bits of what is already painted, so inverting the same area
    // twice restores it. The normal mode must come back afterwards, or later drawing would be
    // mixed with the picture too.
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_.fillRect(QRect(left, top, right - left, bottom - top), Qt::white);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  void Icon(int index, int x, int y) override {
    if (index >= 0 && index < static_cast<int>(icons_.size())) {
      painter_.drawImage(x, y, icons_[static_cast<size_t>(index)]);
    }
  }

 private:
  QColor ToQ(GridColor color) const {
    if (color.IsSystem) return SystemQColor(palette_, color.System);
    // fromRgb ignores the alpha byte, so a plain RGB number gives an opaque colour.
    return QColor::fromRgb(static_cast<QRgb>(color.Rgb));
  }

  QPainter painter_;
  const QPalette& palette_;
  const std::vector<QImage>& icons_;
};

std::optional<GridKey> GridKeyOf(int key) {
  switch (key) {
    case Qt::Key_Left:
      return GridKey::Left;
    case Qt::Key_Right:
      return GridKey::Right;
    case Qt::Key_Up:
      return GridKey::Up;
    case Qt::Key_Down:
      return GridKey::Down;
    case Qt::Key_Home:
      return GridKey::Home;
    case Qt::Key_End:
      return GridKey::End;
    case Qt::Key_PageUp:
      return GridKey::PageUp;
    case Qt::Key_PageDown:
      return GridKey::PageDown;
    case Qt::Key_Insert:
      return GridKey::Insert;
    case Qt::Key_A:
      return GridKey::A;
    case Qt::Key_C:
      return GridKey::C;
    case Qt::Key_G:
      return GridKey::G;
    case Qt::Key_Q:
      return GridKey::Q;
    default:
      return std::nullopt;
  }
}

GridModifiers ModifiersOf(Qt::KeyboardModifiers mods) {
  // The order is shift, control, alt, and has to match that of GridModifiers.
  return {mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::ControlModifier),
          mods.testFlag(Qt::AltModifier)};
}

// The letter keys reach the grid only with their modifier; the others always.
bool GridTakes(GridKey key, GridModifiers mods) {
  switch (key) {
    case GridKey::A:
      return mods.Ctrl;
    case GridKey::C:
    case GridKey::G:
    case GridKey::Q:
      return mods.Alt;
    default:
      return true;
  }
}

}  // namespace

TFrames::TFrames(QWidget* parent) : QWidget(parent), image_(1, 1, QImage::Format_RGB32) {
  if (image_.isNull()) CriticalError("Timeline: Cannot create bitmap");
  for (int i = 0; i < kTimelineIconCount; ++i) {
    icons_.push_back(DrawTimelineIcon(static_cast<TimelineIcon>(i)));
  }
  // Qt does not erase the background before painting, which is enough because the image made by
  // Repaint covers the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Moves are wanted with no button held as well.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  grid_.Events.Invalidate = [this] { Repaint(); };
}

TFrames::~TFrames() = default;

void TFrames::SetData(ttimelineinfo* data, int32_t layerCount, int32_t frameCount) {
  // The drag is ended while the grid still has the data it was started on.
  if (!data && grid_.Dragging()) grid_.MouseRelease();
  grid_.SetData(data);
  grid_.SetCounts(layerCount, frameCount);
  setFocusPolicy(data ? Qt::StrongFocus : Qt::NoFocus);
  // A new focus policy does not take away focus the widget already has.
  if (!data && hasFocus()) clearFocus();
  Repaint();
}

void TFrames::SyncSize() {
  grid_.SetSize(width(), height());
}

void TFrames::Repaint() {
  SyncSize();
  // At least one pixel each way, since an image with a zero side is null.
  const QSize size(std::max(1, width()), std::max(1, height()));
  if (image_.size() != size) {
    QImage resized(size, QImage::Format_RGB32);
    if (resized.isNull()) return;  // keeps the last picture rather than failing in an event
    image_ = std::move(resized);
  }
  // A new image has undefined pixels and a kept one the last picture, so whatever the grid leaves
  // unpainted would show either.
  image_.fill(palette().color(QPalette::Midlight));
  {
    // The block ends the canvas, and with it the painter on image_, before the image is drawn to
    // the screen.
    PainterCanvas canvas(image_, palette(), icons_);
    grid_.Paint(canvas);
  }
  update();
}

void TFrames::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void TFrames::resizeEvent(QResizeEvent*) {
  Repaint();
}

bool TFrames::MayTakeFocus() const {
  // With no WillFocus callback set, having data is enough.
  return grid_.HasData() && (!WillFocus || WillFocus());
}

void TFrames::mousePressEvent(QMouseEvent* event) {
  if (!grid_.HasData()) return;
  // A refusal by WillFocus stops only the focus; the press still goes to the grid.
  if (!hasFocus() && MayTakeFocus()) setFocus(Qt::MouseFocusReason);
  const GridButton button = event->button() == Qt::LeftButton    ? GridButton::Left
                            : event->button() == Qt::RightButton ? GridButton::Right
                                                                 : GridButton::None;
  const QPoint pos = event->position().toPoint();
  const QPoint global = event->globalPosition().toPoint();
  grid_.MousePress(button, pos.x(), pos.y(), global.x(), global.y());
}

void TFrames::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  grid_.MouseMove(pos.x(), pos.y());
}

void TFrames::mouseReleaseEvent(QMouseEvent*) {
  grid_.MouseRelease();
}

void TFrames::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) grid_.DoubleClick();
}

bool TFrames::event(QEvent* event) {
  // The grid's keys win over the window's shortcuts while it has the focus.
  if (event->type() == QEvent::ShortcutOverride && grid_.HasData()) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const auto key = GridKeyOf(keyEvent->key());
    if (key && GridTakes(*key, ModifiersOf(keyEvent->modifiers()))) {
      // Accepting makes Qt deliver the key to keyPressEvent instead of firing a matching shortcut.
      // Ctrl+A is claimed this way, a plain A is not.
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void TFrames::keyPressEvent(QKeyEvent* event) {
  const auto key = GridKeyOf(event->key());
  // A key the grid does not use goes to the base class, which lets it travel on to the parent
  // widget.
  if (key && grid_.KeyDown(*key, ModifiersOf(event->modifiers()))) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TFrames::focusInEvent(QFocusEvent* event) {
  // Focus can also arrive by Tab or from code, without the check in mousePressEvent, so it is
  // checked again here and given back if refused.
  if (!MayTakeFocus()) {
    clearFocus();
    return;
  }
  QWidget::focusInEvent(event);
  grid_.SetFocused(true);
  Repaint();
  if (Entered) Entered();
}

void TFrames::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  grid_.SetFocused(false);
  // Ends the drag as if the button had been let go. The real release may still arrive later, so
  // MouseRelease can also be called with no drag going on.
  if (grid_.Dragging()) {
    grid_.MouseRelease();
  } else {
    Repaint();
  }
}

}  // namespace trevanne::app
