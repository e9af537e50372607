// A range of frames of the movie's main timeline written as a movie of its own, optionally
// with only some depths: the first frame as the display list shows it, each later frame with
// its own tags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne {

class Flash;

// The depths a range keeps; without a list every depth is kept.
using tVisibleDepths = std::vector<uint16_t>;

// first and last are clamped to the movie's frames and taken in order; a movie without frames
// leaves movie empty. With visible depths, the later frames leave out the placements and
// removals of other depths, every sound stream tag and, unless withFrameActions, the frame
// actions (the first frame leaves its frame actions out alike). withoutClipDepth writes masks
// as ordinary instances. The display list is rewound afterwards, also on failure.
void BuildFrameRangeMovie(Flash& movie, Flash* source, int32_t first, int32_t last,
                          bool withFrameActions, bool withoutClipDepth, uint8_t actionsMode,
                          const tVisibleDepths* visibleDepths);
void SaveFlashSwf(Flash* source, int32_t first, int32_t last, bool withFrameActions, bool overwrite,
                  bool withoutClipDepth, uint8_t actionsMode, const std::string& file,
                  const tVisibleDepths* visibleDepths);

}  // namespace trevanne
