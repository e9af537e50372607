// The timeline data of a movie window: one record per depth that the main timeline ever
// occupies, with one cell per frame that tells what happened at that depth, and one flag byte
// per frame for its labels, actions and sounds. Built once by replaying the timeline; the grid
// only reads it, apart from the visible flag that the user toggles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace trevanne {

class Flash;

// Cell word: 0 when the depth is empty in the frame; else the low byte holds the LayerChange
// bits of the frame with Occupied, and the high byte the SymbolType of the instance.
namespace TimelineCell {
inline constexpr uint16_t Occupied = 0x20;
}  // namespace TimelineCell

namespace TimelineFrame {
inline constexpr uint8_t Label = 0x01, Actions = 0x02, Refilled = 0x04, Anchor = 0x08,
                         StartSound = 0x20, StreamHead = 0x40, StreamBlock = 0x80;
}  // namespace TimelineFrame

struct ttlLayer {
  int32_t Depth = 0;
  uint8_t Visible = 1;
  uint8_t Masked = 0;      // some mask of the timeline covers this depth
  int32_t FirstFrame = 0;  // the frame of the first cell
  std::vector<uint16_t> Cells;

  int32_t CellCount() const { return static_cast<int32_t>(Cells.size()); }
  // The cell of a frame (1-based); 0 outside the cells.
  uint16_t CellAt(int32_t frame) const;
};

struct ttimelineinfo {
  std::vector<std::unique_ptr<ttlLayer>> Layers;  // in row order
  std::vector<uint8_t> FrameFlags;                // TimelineFrame bits, index frame - 1
  int32_t FrameCount = 0;
  int32_t FirstFrameNumber = 1;  // the number that the grid shows for frame 1

  int32_t LayerCount() const { return static_cast<int32_t>(Layers.size()); }
  // Frees the records and forgets the frames; the first frame number stays.
  void Clear();
  // Stored only for 1 <= frame <= FrameCount.
  void SetFrameFlags(int32_t frame, uint8_t bits);
  uint8_t GetFrameFlags(int32_t frame) const;
};

// Fills info from the movie's main timeline, the rows by depth (the greatest first, or the
// smallest with LayerSortingReversed). A failed replay leaves the records of the frames before
// it, and the display list rewound.
void BuildTimelineInfo(Flash* movie, ttimelineinfo* info);

}  // namespace trevanne
