// What a movie window shows: a whole movie, one symbol, a frame, a frame range or some layers
// of a movie. Two windows with equal sources show the same thing, so opening it again only
// brings the open window to the front.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne {

struct tWindowSource {
  // The movie file; for a special view "Special View " and the symbol's display name.
  std::string FileName;
  int32_t ChrID = -1;  // the symbol shown alone; -1 for a timeline
  std::string SymbolName;
  // Frame number of the window's frame 1 in the source movie.
  int32_t FirstFrameNo = 1;
  int32_t FrameFrom = -1, FrameTo = -1;  // -1 when not a range
  std::vector<uint16_t> Depths;          // the layers of a layer selection
  bool WholeMovie = false;
  bool SpecialView = false;  // a shape, bitmap, font or morph shape drawn in its parts
  bool Special = false;      // opened with the "special" variant
  // The movie a special view's symbol comes from: views of two movies' "Symbol 1" differ.
  std::string MoviePath;

  void Reset() { *this = tWindowSource(); }
  bool operator==(const tWindowSource&) const = default;
};

// «a.swf Sprite 3 Frames(2..9) Layers(1,4)»: the parts that are not empty, joined by blanks.
// A window caption (forCaption) cuts a long layer list short with "...", and tells a symbol
// opened with the "special" variant from the plain one by " (special)".
std::string WindowSourceText(const tWindowSource& source, bool withFileName, bool forCaption);

}  // namespace trevanne
