// Movies made of frames for the timeline tests, loaded as a file is, with their main timeline's
// display list at hand.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/Flash.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"
#include "tests/support/TagTesting.h"
#include "timeline/DisplayList.h"
#include "timeline/TimelineReplay.h"

namespace trevanne::test {

// A movie of these frames, a ShowFrame after each, its declared frame count the right one.
inline ByteVec MovieOf(std::initializer_list<Tags> frames, uint8_t version = 6) {
  Movie movie;
  movie.version(version).frameCount(static_cast<uint16_t>(frames.size()));
  for (const Tags& frame : frames) movie.tags(frame).showFrame();
  return movie.end().fws();
}

// A character of that code; a shape with bounds 0..width, 0..height twips when code is 2 and
// a size is given.
inline ByteVec Character(uint16_t code, uint16_t id) {
  return MinimalCharacterBody(code, id);
}
inline ByteVec BoxShape(uint16_t id, int32_t width, int32_t height) {
  return Shape()
      .moveTo(0, 0)
      .lineTo(width, 0)
      .lineTo(width, height)
      .lineTo(0, height)
      .lineTo(0, 0)
      .tagBody(id, 1);
}

// A DefineButton whose script stops the movie.
inline ByteVec ButtonWithActions(uint16_t id) {
  return Bytes().u16(id).u8(0).u8(0x07).u8(0);
}

inline ByteVec PlaceAt(uint16_t id, uint16_t depth) {
  return PlaceObject2Body({.depth = depth, .id = id, .matrix = TranslateMatrix(0, 0)});
}
inline ByteVec MoveTo(uint16_t depth, int32_t x, int32_t y) {
  return PlaceObject2Body({.move = true, .depth = depth, .matrix = TranslateMatrix(x, y)});
}

// A version 6 clip action list with one load handler that does nothing.
inline const ByteVec kLoadHandler = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};

class TimelineTest : public ModelTest {
 protected:
  void Load(const ByteVec& file) { LoadMovie(movie, file); }
  void Goto(int32_t n) { GotoFrame(movie.Frames, n, &movie.MovieDict); }
  LayerList& List() { return LayersOf(movie.Frames); }
  Dict& Chars() { return movie.MovieDict; }
  VirKey Vir(int32_t id) { return movie.MovieDict.VirIDOfChrID(id); }
  // Depth and change bits of every entry, in list order.
  std::vector<std::pair<int, int>> Entries() {
    std::vector<std::pair<int, int>> entries;
    for (const Layer* layer : List().Items()) entries.emplace_back(layer->Depth, layer->Changes);
    return entries;
  }

  Flash movie;
};

}  // namespace trevanne::test
