// TrueType files of the fonts of a movie: the glyph outlines of DefineFont or DefineFont2 as
// quadratic contours in a 1024-unit em square, a Unicode character map from the font's code
// table, and the advances, ascent, descent and kerning pairs of DefineFont2's layout where it
// has one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne {

class FontTag;

// The font's name from the tag or its font information; "Font <ID>" when it has none.
std::string FontNameOf(const FontTag& font);

std::vector<uint8_t> TrueTypeFile(const FontTag& font);

}  // namespace trevanne
