// Source movies loaded from bytes, the partial movies built from them, and an outline of what a
// partial movie writes, read from its bytes without the library's readers.
#pragma once

#include <set>
#include <string>

#include "model/Flash.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne::test {

inline bool DefinesCharacter(uint16_t code) {
  static const std::set<uint16_t> codes = {2,  6,  7,  10, 11, 14, 20, 21, 22, 32,
                                           33, 34, 35, 36, 37, 38, 39, 46, 48, 60};
  return codes.count(code) != 0;
}

// One word per tag written: "|" for a ShowFrame; otherwise the code, then "#ID" for a
// character, ":ID@DEPTH" for a PlaceObject or RemoveObject, "@DEPTH" or ":ID@DEPTH" for a
// PlaceObject2 and "@DEPTH" for a RemoveObject2.
inline std::string Outline(const ByteVec& fws) {
  std::string out;
  for (const TagRec& t : SplitTags(fws)) {
    const auto word = [&t](size_t at) { return std::to_string(t.body[at] | t.body[at + 1] << 8); };
    std::string w = t.code == 1 ? "|" : std::to_string(t.code);
    if (DefinesCharacter(t.code)) {
      w += "#" + word(0);
    } else if (t.code == 4 || t.code == 5) {
      w += ":" + word(0) + "@" + word(2);
    } else if (t.code == 26) {
      w += ((t.body[0] & 0x02) ? ":" + word(3) : std::string()) + "@" + word(1);
    } else if (t.code == 28) {
      w += "@" + word(0);
    }
    out += (out.empty() ? "" : " ") + w;
  }
  return out;
}

// The tags written of one code, in file order.
inline std::vector<ByteVec> BodiesOf(const ByteVec& fws, uint16_t code) {
  std::vector<ByteVec> bodies;
  for (const TagRec& t : SplitTags(fws)) {
    if (t.code == code) bodies.push_back(t.body);
  }
  return bodies;
}

class PartialMovieTest : public ModelTest {
 protected:
  void Load(const ByteVec& file) { LoadMovie(source, file); }
  Tag* Symbol(int32_t id) { return source.MovieDict.FindChrTag(id); }
  // What the partial movie writes.
  static std::string Written(Flash& part) { return Outline(SavedBytes(part)); }
  // The partial movie as a file loads it.
  static void Reload(Flash& part, Flash& again) { LoadMovie(again, SavedBytes(part)); }

  Flash source;
};

// A movie of these frames, a ShowFrame after each.
inline ByteVec FramesMovie(std::initializer_list<Tags> frames, uint8_t version = 6) {
  Movie movie;
  movie.version(version).frameCount(static_cast<uint16_t>(frames.size()));
  for (const Tags& frame : frames) movie.tags(frame).showFrame();
  return movie.end().fws();
}

}  // namespace trevanne::test
