// Timeline data written out by hand for the grid's tests: rows of cells from a first frame,
// and frame flags, without a movie behind them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "timeline/TimelineInfo.h"

namespace trevanne::test {

// Cell words: a key (placed) cell, an unchanged present one, and a key that masks.
inline constexpr uint16_t kKey = 0x21, kSame = 0x20, kMaskKey = 0x31;

struct RowOfCells {
  int32_t Depth;
  int32_t FirstFrame;
  std::vector<uint16_t> Cells;
};

inline ttlLayer& AddRow(ttimelineinfo& info, const RowOfCells& row) {
  auto layer = std::make_unique<ttlLayer>();
  layer->Depth = row.Depth;
  layer->FirstFrame = row.FirstFrame;
  layer->Cells = row.Cells;
  info.Layers.push_back(std::move(layer));
  return *info.Layers.back();
}

inline void SetFrames(ttimelineinfo& info, int32_t frames) {
  info.FrameCount = frames;
  info.FrameFlags.assign(static_cast<size_t>(frames), 0);
}

// Rows of the given depths, each with one key cell in frame 1 and unchanged cells after it.
inline void FillInfo(ttimelineinfo& info, int32_t frames, std::initializer_list<int32_t> depths) {
  SetFrames(info, frames);
  for (int32_t depth : depths) {
    std::vector<uint16_t> cells(static_cast<size_t>(frames), kSame);
    if (!cells.empty()) cells[0] = kKey;
    AddRow(info, {depth, 1, cells});
  }
}

// Layers of depths n .. 1, filled as above.
inline void FillLayers(ttimelineinfo& info, int32_t frames, int32_t layers) {
  SetFrames(info, frames);
  for (int32_t depth = layers; depth >= 1; --depth) {
    std::vector<uint16_t> cells(static_cast<size_t>(frames), kSame);
    if (!cells.empty()) cells[0] = kKey;
    AddRow(info, {depth, 1, cells});
  }
}

}  // namespace trevanne::test
