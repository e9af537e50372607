// How fast the player engine draws a frame: a 550 x 400 frame of typical content (200 shapes
// with solid and gradient fills and outlines, a bitmap, a line of static text), and a frame
// of 5,000 shapes. The figure that counts is frames a second on one core.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "player/Player.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;

// A closed polygon of `corners` corners around (cx, cy), up to radius twips from it.
test::Shape Polygon(std::mt19937& random, int32_t cx, int32_t cy, int32_t radius, int corners,
                    bool gradient) {
  test::Shape shape;
  if (gradient) {
    const auto rgb = [&random] { return static_cast<uint32_t>(random() & 0xFFFFFF); };
    test::Fill fill = test::Linear({{0, rgb()}, {128, rgb()}, {255, rgb()}});
    fill.matrix = test::ScaleMatrix(radius * 4, radius * 4, cx, cy);  // the square over the polygon
    shape.fill(fill);
  } else {
    shape.fill(test::Solid(static_cast<uint32_t>(random() & 0xFFFFFF),
                           static_cast<uint8_t>(200 + random() % 56)));
  }
  shape.line(static_cast<uint16_t>(20 + random() % 21), static_cast<uint32_t>(random() & 0xFFFFFF));
  const auto point = [&](int i) {
    const double angle = 6.2831853 * i / corners;
    const double r = radius * (0.5 + (random() % 500) / 1000.0);
    return std::pair<int32_t, int32_t>{cx + static_cast<int32_t>(r * std::cos(angle)),
                                       cy + static_cast<int32_t>(r * std::sin(angle))};
  };
  const auto first = point(0);
  shape.moveTo(first.first, first.second).fill1(1).lineStyle(1);
  for (int i = 1; i < corners; ++i) {
    const auto p = point(i);
    if (i % 3 == 0)
      shape.curveTo((first.first + p.first) / 2, (first.second + p.second) / 2, p.first, p.second);
    else
      shape.lineTo(p.first, p.second);
  }
  shape.lineTo(first.first, first.second);
  return shape;
}

ByteVec Place(uint16_t id, uint16_t depth) {
  test::Place2 p;
  p.depth = depth;
  p.id = id;
  p.matrix = test::TranslateMatrix(0, 0);
  return test::PlaceObject2Body(p);
}

// A 64 x 64 bitmap of colour bands, a shape it fills, placed under the rest.
void AddBitmap(test::Movie& movie, uint16_t bitmapId, uint16_t shapeId, uint16_t depth) {
  Bytes pixels;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) pixels.u8(0xFF).u8(x * 4).u8(y * 4).u8(128);
  movie.tag(20, test::LosslessBody(bitmapId, 5, 64, 64, pixels));
  const test::Fill fill =
      test::BitmapFill(bitmapId, 0x41, test::ScaleMatrix(40 * 65536, 40 * 65536, 6000, 2000));
  movie.tag(32, test::Shape()
                    .fill(fill)
                    .moveTo(6000, 2000)
                    .fill1(1)
                    .lineTo(8560, 2000)
                    .lineTo(8560, 4560)
                    .lineTo(6000, 4560)
                    .lineTo(6000, 2000)
                    .tagBody(shapeId, 3));
  movie.tag(26, Place(shapeId, depth));
}

// A font of one glyph (a rounded box) and a text of 40 of them.
void AddText(test::Movie& movie, uint16_t fontId, uint16_t textId, uint16_t depth) {
  const ByteVec glyph = test::Glyph(
      100, -900, {{800, 0}, {100, 100}, {0, 700}, {-100, 100}, {-800, 0}, {0, -900}}, 10);
  movie.tag(10, test::DefineFontBody(fontId, {glyph}));
  test::TextStyle style;
  style.flags = 0x8F;
  style.font = fontId;
  style.color = {0x20, 0x20, 0x20};
  style.x = 400;
  style.y = 7600;
  style.height = 240;
  Bytes body;
  body.u16(textId)
      .add(test::MinRect(0, 11000, 0, 8000))
      .add(test::NoMatrix())
      .u8(1)
      .u8(10)
      .add(style.bytes());
  test::Bits run;
  run.u(40, 8);
  for (int i = 0; i < 40; ++i) run.u(0, 1).s(250, 10);
  body.add(run.bytes()).u8(0);
  movie.tag(11, body.vec());
  movie.tag(26, Place(textId, depth));
}

std::string WriteMovie(const std::string& name, int shapes, bool typical) {
  std::mt19937 random(7);
  test::Movie movie;
  movie.version(6).stage(0, 11000, 0, 8000).tag(9, {0xF0, 0xF0, 0xE0});
  uint16_t id = 1, depth = 1;
  if (typical) AddBitmap(movie, id, static_cast<uint16_t>(id + 1), depth++), id += 2;
  for (int i = 0; i < shapes; ++i, ++id, ++depth) {
    const int32_t radius = typical ? 200 + random() % 600 : 100 + random() % 200;
    const test::Shape shape = Polygon(random, random() % 11000, random() % 8000, radius,
                                      8 + random() % 12, typical && i % 4 == 0);
    movie.tag(32, shape.tagBody(id, 3));
    movie.tag(26, Place(id, depth));
  }
  if (typical) AddText(movie, id, static_cast<uint16_t>(id + 1), depth);
  const std::string path = "/tmp/trevanne-bench-" + name + ".swf";
  test::WriteFileBytes(path, movie.showFrame().end().fws());
  return path;
}

// With pictures, still shapes are copied from the raster cache after the first frames; without
// them every frame is rasterised anew, as for content that moves.
void RenderFrames(benchmark::State& state, const std::string& path) {
  player::Player player;
  player.SetPictureCache(state.range(0) == 1);
  player.SetMovie(path);
  player.RenderRgba(550, 400);  // the characters are converted once, before timing
  for (auto _ : state) benchmark::DoNotOptimize(player.RenderRgba(550, 400).data());
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderTypicalFrame(benchmark::State& state) {
  static const std::string path = WriteMovie("typical", 200, true);
  RenderFrames(state, path);
}

void BM_Render5000Shapes(benchmark::State& state) {
  static const std::string path = WriteMovie("5000", 5000, false);
  RenderFrames(state, path);
}

BENCHMARK(BM_RenderTypicalFrame)
    ->ArgName("pictures")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK(BM_Render5000Shapes)
    ->ArgName("pictures")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();

}  // namespace
}  // namespace trevanne
