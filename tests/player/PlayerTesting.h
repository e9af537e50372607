// Helpers of the player tests: a rendered frame as an image, and how closely two pictures
// match.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

#include "player/Player.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne::test {

// The current frame of p at the size given.
QImage RenderImage(player::Player& p, int width, int height);

// The share of pixels within kTolerance levels in every channel: of the pixels where the
// reference differs from its background, and of all.
struct Match {
  double DrawnWithin = 1, AllWithin = 1;
  int Drawn = 0;
  int Worst = 0;  // the largest channel difference
};
inline constexpr int kTolerance = 8;
Match Compare(const QImage& ours, const QImage& reference, uint32_t background);

// The colour (0xRRGGBB) at a pixel.
uint32_t PixelAt(const QImage& image, int x, int y);

// Loads a movie given as bytes into p (through a temporary file).
void LoadBytes(player::Player& p, const std::vector<uint8_t>& swf,
               const std::string& name = "movie.swf");

// A movie of a 100 x 100 pixel stage (2000 x 2000 twips), version 6, 12 frames a second.
Movie Stage100();

// A shape tag body of one rectangle filled with fill (twips).
ByteVec RectShape(uint16_t id, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Fill& fill,
                  int version = 3);

// Places character id at depth with a translation.
ByteVec Place(uint16_t id, uint16_t depth, int32_t x = 0, int32_t y = 0);

class PlayerTest : public ModelTest {
 protected:
  // Loads the movie, plays from its first frame to frame (1-based) as `render --frame` does,
  // and renders the stage.
  QImage Show(const Movie& movie, int frame = 1, int width = 100, int height = 100);
  void Load(const Movie& movie) { LoadBytes(player, movie.fws()); }

  player::Player player;
};

// Colours within the tolerance of the reference test.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = kTolerance);

}  // namespace trevanne::test
