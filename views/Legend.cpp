#include "views/Legend.h"

namespace trevanne {
namespace {

// The title bar of a tool window: the window heights below are the outer ones.
constexpr int kTitleBar = 27;

struct ModeRow {
  uint32_t Rgb;
  const char* Text;
};

constexpr ModeRow kAnimationRows[] = {
    {0xCCCCFF, "Coordinate/Scale change"},
    {0xFFCC66, "Color/Alpha change"},
    {0xCCFFCC, "Shape Tweening"},
    {0xFFCCFF, "Mask Layer"},
    {0xFFFFFF, "No Change"},
};

constexpr ModeRow kSymbolTypeRows[] = {
    {0x99CCCC, "MovieClip"},   {0xCCCC99, "Button"}, {0xCCCCCC, "Shape"},
    {0x99CC99, "Shape Tween"}, {0xCC99CC, "Text"},   {0x9999CC, "Editable Text"},
    {0xFFEEDD, "Imported"},    {0xFFFFFF, "Other"},
};

LegendRow SoundRow(int textTop, int swatchTop, int swatchHeight, uint32_t rgb, const char* text) {
  LegendRow row;
  row.TextTop = textTop;
  row.SwatchTop = swatchTop;
  row.SwatchHeight = swatchHeight;
  row.Rgb = rgb;
  row.Text = text;
  return row;
}

template <size_t N>
void AddModeRows(LegendContent& content, const ModeRow (&rows)[N]) {
  int top = 60;
  for (const ModeRow& m : rows) {
    LegendRow row;
    row.TextTop = top;
    row.SwatchTop = top + 1;
    row.Rgb = m.Rgb;
    row.Text = m.Text;
    content.Rows.push_back(row);
    top += 16;
  }
}

}  // namespace

LegendContent LegendFor(int colorMode) {
  LegendContent content;
  content.Rows = {
      SoundRow(4, 10, 6, 0x00FF00, "Streaming Sound Head"),
      SoundRow(20, 26, 6, 0x008000, "Streaming Sound Data"),
      SoundRow(36, 37, 11, 0xFFEE00, "Start Sound"),
  };
  if (colorMode == 1) {
    content.Caption = "Symbol Types Legend";
    content.WindowHeight = 216;
    AddModeRows(content, kSymbolTypeRows);
  } else {
    content.Caption = "Animation Info Legend";
    content.WindowHeight = 165;
    AddModeRows(content, kAnimationRows);
  }
  content.ClientHeight = content.WindowHeight - kTitleBar;
  return content;
}

}  // namespace trevanne
