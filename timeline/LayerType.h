// What kind of character a display-list entry shows: the symbol type of the timeline cells and
// the tests that decide the shape-tween, video and button change bits.
#pragma once

#include <cstdint>

namespace trevanne {

class Dict;
class Layer;
class Tag;

namespace SymbolType {
inline constexpr int None = 0, Shape = 1, Button = 2, Text = 3, EditText = 4, MovieClip = 5,
                     MorphShape = 6, Imported = 7, Other = 8;
}  // namespace SymbolType

// The SymbolType of a character tag code; None for codes that are none of them (also for a
// video stream).
int SymbolTypeOfCode(uint32_t tagCode);
// The SymbolType of the entry's character; None when it does not resolve.
int SymbolTypeCode(const Layer& layer, const Dict* dict);

namespace MorphOrVideo {
inline constexpr int Neither = 0, Morph = 1, Video = 2;
}  // namespace MorphOrVideo

// Morph when the entry carries a ratio and shows a morph shape, Video when it carries a ratio
// and shows a video stream.
int MorphOrVideoOf(const Layer& layer, const Dict* dict);

// A DefineButton whose script has actions, or a DefineButton2 with a condition action.
bool IsButtonWithActions(const Tag* tag);

}  // namespace trevanne
