// What the legend of the timeline explains in each colour mode: the sound marks of the header
// row, then the cell colours of the mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne {

struct LegendRow {
  int TextTop = 0;  // the text is at x 20, 141 pixels wide
  int SwatchLeft = 5, SwatchTop = 0, SwatchWidth = 11, SwatchHeight = 11;
  uint32_t Rgb = 0;
  std::string Text;
};

struct LegendContent {
  std::string Caption;
  int WindowHeight = 0;  // with the title bar of a tool window
  int ClientHeight = 0;
  std::vector<LegendRow> Rows;  // only the rows that show
};

inline constexpr int kLegendClientWidth = 168;
inline constexpr int kLegendTextLeft = 20, kLegendTextWidth = 141;

// Mode 0 explains animations, 1 symbol types.
LegendContent LegendFor(int colorMode);

}  // namespace trevanne
