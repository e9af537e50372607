/*
 * Paints the pictures at run time on a transparent 32 by 32 pixmap. Draw selects the picture by
 * kind and composes the window arrangements from DrawWindow calls.
 */
#include "app/Icons.h"

#include <QPainter>
#include <QPixmap>

namespace trevanne::app {
namespace {

constexpr int kSize = 32;
const QColor kFrame(0x1f, 0x4e, 0x79);
const QColor kTitle(0x5b, 0x8d, 0xc0);

// A small window: frame, title bar and white client area.
void DrawWindow(QPainter& p, const QRect& r) {
  p.setPen(QPen(kFrame, 2));
  p.setBrush(Qt::white);
  p.drawRect(r);
  // The 2-pixel pen is centred on the edge and reaches one pixel inside, so the bar starts there
  // and leaves the left and top frame whole.
  p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 1, 5), kTitle);
}

QPixmap Draw(IconKind kind) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (kind) {
    case IconKind::Cascade:
      DrawWindow(p, QRect(3, 3, 18, 15));
      // Painted second, its white inside covers the first window's lower right corner and puts it
      // in front.
      DrawWindow(p, QRect(11, 13, 18, 15));
      break;
    case IconKind::TileHorizontally:
      DrawWindow(p, QRect(3, 3, 26, 12));
      DrawWindow(p, QRect(3, 17, 26, 12));
      break;
    case IconKind::TileVertically:
      DrawWindow(p, QRect(3, 3, 12, 26));
      DrawWindow(p, QRect(17, 3, 12, 26));
      break;
    case IconKind::Help: {
      p.setPen(Qt::NoPen);
      p.setBrush(kFrame);
      p.drawEllipse(QRect(2, 2, 28, 28));
      QFont font = p.font();
      font.setBold(true);
      font.setPixelSize(22);
      p.setFont(font);
      p.setPen(Qt::white);
      p.drawText(QRect(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
  }
  return pixmap;
}

}  // namespace

QIcon DrawnIcon(IconKind kind) {
  return QIcon(Draw(kind));
}

}  // namespace trevanne::app
