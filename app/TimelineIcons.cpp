/*
 * Draws the timeline's four small pictures as antialiased shapes, built from two helpers: a
 * slanted sheet and an eye. The coordinates are fixed pixels within a 16 by 16 square, so a larger
 * icon size alone would not scale the drawing.
 */
#include "app/TimelineIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace trevanne::app {
namespace {

const QColor kInk(0x30, 0x30, 0x30);
const QColor kSheet(0xF4, 0xF4, 0xF4);
const QColor kIris(0x2F, 0x6F, 0xB5);

// A sheet seen at a slant, the way layers are stacked.
void DrawSheet(QPainter& p, double dy, const QColor& fill) {
  QPainterPath sheet;
  sheet.moveTo(1.5, 7.5 + dy);
  sheet.lineTo(7.5, 4.5 + dy);
  sheet.lineTo(14.5, 7.5 + dy);
  sheet.lineTo(8.5, 10.5 + dy);
  sheet.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(fill);
  p.drawPath(sheet);
}

void DrawEye(QPainter& p, bool open) {
  QPainterPath lids;
  lids.moveTo(1.5, 8);
  // A quadratic curve reaches only halfway to its control point: the lids peak at y 4.75 and
  // 11.25, which leaves room for the iris of radius 2.6 around y 8.
  lids.quadTo(8, 1.5, 14.5, 8);
  lids.quadTo(8, 14.5, 1.5, 8);
  p.setPen(QPen(open ? kInk : QColor(0x90, 0x90, 0x90), 1));
  p.setBrush(open ? QColor(Qt::white) : QColor(0xE0, 0xE0, 0xE0));
  p.drawPath(lids);
  if (open) {
    p.setPen(Qt::NoPen);
    p.setBrush(kIris);
    p.drawEllipse(QPointF(8, 8), 2.6, 2.6);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(8, 8), 1.1, 1.1);
  } else {
    p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 1.6));
    p.drawLine(QPointF(3, 13), QPointF(13, 3));
  }
}

}  // namespace

QImage DrawTimelineIcon(TimelineIcon icon) {
  QImage image(kTimelineIconSize, kTimelineIconSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  switch (icon) {
    case TimelineIcon::Layer:
      DrawSheet(p, 0, kSheet);
      break;
    case TimelineIcon::AllLayers:
      // Painted from the lowest sheet up, so that each covers part of the one beneath. The offsets
      // 3, 0 and -3 keep the stack between y 1.5 and 13.5.
      DrawSheet(p, 3, QColor(0xD8, 0xD8, 0xD8));
      DrawSheet(p, 0, QColor(0xE8, 0xE8, 0xE8));
      DrawSheet(p, -3, kSheet);
      break;
    case TimelineIcon::Visible:
      DrawEye(p, true);
      break;
    case TimelineIcon::Hidden:
      DrawEye(p, false);
      break;
  }
  return image;
}

}  // namespace trevanne::app
