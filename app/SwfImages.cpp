#include "app/SwfImages.h"

#include <QPainter>
#include <QPixmap>
#include <array>

namespace trevanne::app {
namespace {

// A picture: a rounded tile of a colour with a short mark on it; an empty mark draws an
// outline only, a zero colour nothing.
struct Picture {
  unsigned rgb;
  const char* mark;
};

// Indices without a role of their own keep a neutral tile.
constexpr std::array<Picture, kSwfImageCount> kPictures{{
    {0x8E44AD, "A"},   // 0 several kinds of actions
    {0x2E86C1, "G"},   // 1 shape
    {0xD35400, "B"},   // 2 button
    {0x27AE60, "M"},   // 3 movie clip
    {0x7F8C8D, "T"},   // 4 text
    {0x8E44AD, "a"},   // 5 frame script
    {0xC0392B, "S"},   // 6 sound
    {0x34495E, "F"},   // 7 font
    {0x16A085, "P"},   // 8 bitmap
    {0x5DADE2, "m"},   // 9 morph shape
    {0x1E8449, "V"},   // 10 movie
    {0x95A5A6, "I"},   // 11 imported
    {0x566573, "E"},   // 12 editable text
    {0x943126, "v"},   // 13 video
    {0x8E44AD, "a"},   // 14 frame script
    {0x6C3483, "c"},   // 15 clip script
    {0xA04000, "b"},   // 16 button script
    {0x1F618D, "*"},   // 17 the whole movie
    {0x7D3C98, "ac"},  // 18 frame and clip scripts
    {0xBDC3C7, ""},    // 19 frame unchanged, stage empty; the main timeline
    {0x85929E, ""},    // 20 frame unchanged, stage not empty
    {0xF5B041, ""},    // 21 frame changed, stage empty
    {0xCA6F1E, ""},    // 22 frame changed, stage not empty
    {0xD5DBDB, ""},    // 23 layer untouched
    {0x5499C7, ""},    // 24 layer touched
    {0x28B463, "R"},   // 25 stage emptied and refilled
    {0x2874A6, "L"},   // 26 long scripts
    {0x2874A6, "W"},   // 27 word wrap
    {0xE74C3C, "Z"},   // 28 colourise
    {0x2874A6, "f"},   // 29 font
    {0xF1C40F, "C"},   // 30 background colour
    {0x566573, "Cp"},  // 31 copy
    {0x566573, "Sv"},  // 32 save
    {0x8E44AD, "a"},   // 33 scripts column
    {0x117A65, "Tr"},  // 34 trace
    {0xB03A2E, "5"},   // 35 Flash 5 mode
    {0x229954, ">"},   // 36 actions in the preview
    {0xCB4335, "||"},  // 37 actions as stop in the preview
    {0x2471A3, "i"},   // 38 movie information
    {0xC0392B, "S"},   // 39 sounds column
    {0xE59866, "s"},   // 40 stream block
    {0xDC7633, "H"},   // 41 stream head
    {0xBA4A00, "Sb"},  // 42 start sound and stream block
    {0xA04000, "Sh"},  // 43 start sound and stream head
    {0x7D3C98, "N*"},  // 44 open special
    {0x6E2C00, "p"},   // 45 p-code
    {0x1A5276, "sw"},  // 46 save selected
    {0xE5E7E9, ""},    // 47 nothing selected
    {0x7D3C98, "N"},   // 48 open in a new window
    {0xB7950B, "#"},   // 49 named anchor
    {0xD4AC0D, "L"},   // 50 frame label
}};

QPixmap Draw(const Picture& picture) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color(QRgb(picture.rgb));
  painter.setPen(color.darker(140));
  painter.setBrush(color);
  painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
  if (*picture.mark) {
    QFont font = painter.font();
    font.setPixelSize(picture.mark[1] ? 7 : 10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(color.lightness() > 150 ? Qt::black : Qt::white);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(picture.mark));
  }
  return pixmap;
}

}  // namespace

QIcon SwfIcon(int index) {
  static std::array<QIcon, kSwfImageCount> icons;
  if (index < 0 || index >= kSwfImageCount) return {};
  QIcon& icon = icons[static_cast<size_t>(index)];
  if (icon.isNull()) icon = QIcon(Draw(kPictures[static_cast<size_t>(index)]));
  return icon;
}

}  // namespace trevanne::app
