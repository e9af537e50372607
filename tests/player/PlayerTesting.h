// Helpers of the player tests: a rendered frame as an image, and how closely two pictures
// match.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

#include "player/Player.h"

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
void LoadBytes(player::Player& p, const std::vector<uint8_t>& swf, const std::string& name = "movie.swf");

}  // namespace trevanne::test
