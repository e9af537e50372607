/*
 * Turns movies built in memory into pictures and measures how far those pictures are from what is
 * expected. A movie's bytes go through a temporary file into the player, which plays to a frame
 * and renders it to RGBA bytes that become a QImage. That image is then compared whole against a
 * reference or pixel by pixel against a colour, in both cases by channel differences and without
 * alpha.
 */
#include "tests/player/PlayerTesting.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/support/SwfBuilder.h"

namespace trevanne::test {

QImage RenderImage(player::Player& p, int width, int height) {
  const std::vector<uint8_t> rgba = p.RenderRgba(width, height);
  if (rgba.empty()) return {};
  // The inner QImage merely borrows the bytes of rgba. Converting to another format makes a copy,
  // without which the result would point into a vector freed on return.
  return QImage(rgba.data(), width, height, QImage::Format_RGBA8888)
      .convertToFormat(QImage::Format_RGB32);
}

Match Compare(const QImage& ours, const QImage& reference, uint32_t background) {
  Match m;
  // Pictures of different sizes count as no match at all, with the largest possible difference.
  if (ours.size() != reference.size()) return {0, 0, 0, 255};
  int drawnWithin = 0, allWithin = 0;
  const int total = reference.width() * reference.height();
  for (int y = 0; y < reference.height(); ++y) {
    for (int x = 0; x < reference.width(); ++x) {
      const QRgb r = reference.pixel(x, y), o = ours.pixel(x, y);
      const int d = std::max({std::abs(qRed(r) - qRed(o)), std::abs(qGreen(r) - qGreen(o)),
                              std::abs(qBlue(r) - qBlue(o))});
      m.Worst = std::max(m.Worst, d);
      const bool within = d <= kTolerance;
      allWithin += within;
      // Whether a pixel is drawn is judged by the reference, so a stray pixel of ours on its
      // background lowers AllWithin but not DrawnWithin.
      if ((r & 0xFFFFFF) != (background & 0xFFFFFF)) {
        ++m.Drawn;
        drawnWithin += within;
      }
    }
  }
  m.AllWithin = static_cast<double>(allWithin) / total;
  m.DrawnWithin = m.Drawn ? static_cast<double>(drawnWithin) / m.Drawn : 1;
  return m;
}

uint32_t PixelAt(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xFFFFFF;
}

void LoadBytes(player::Player& p, const std::vector<uint8_t>& swf, const std::string& name) {
  TempFile file(name, swf);
  p.SetMovie(file.path());
}

Movie Stage100() {
  // The movie is left open: callers add their tags, then showFrame and end.
  return Movie().version(6).stage(0, 2000, 0, 2000);
}

ByteVec RectShape(uint16_t id, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Fill& fill,
                  int version) {
  return Shape()
      .fill(fill)
      .moveTo(x0, y0)
      .fill1(1)
      .lineTo(x1, y0)
      .lineTo(x1, y1)
      .lineTo(x0, y1)
      .lineTo(x0, y0)
      .tagBody(id, version);
}

ByteVec Place(uint16_t id, uint16_t depth, int32_t x, int32_t y) {
  Place2 p;
  p.depth = depth;
  p.id = id;
  p.matrix = TranslateMatrix(x, y);
  return PlaceObject2Body(p);
}

QImage PlayerTest::Show(const Movie& movie, int frame, int width, int height) {
  Load(movie);
  // EXPECT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(player.Loaded());
  // PlayTo counts frames from 0, Show from 1.
  player.PlayTo(frame - 1, 100);
  return RenderImage(player, width, height);
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const int a = actual >> shift & 0xFF, e = expected >> shift & 0xFF;
    if (std::abs(a - e) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "%06X is not near %06X", actual & 0xFFFFFF,
                    expected & 0xFFFFFF);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace trevanne::test
