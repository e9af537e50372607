// Exporting a movie's contents: every picture of a movie of 1,000 bitmaps (half 64 x 64 JPEGs,
// half 64 x 64 32-bit lossless bitmaps, which go through the PNG encoder), and the SVG of one
// shape of 5,000 edges. The figures: MB/s of picture files written and of the pixels behind
// them (beside Qt's PNG encoder alone on the same bitmaps), and milliseconds an SVG.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <cmath>
#include <filesystem>

#include "export/ExportTarget.h"
#include "export/MovieExport.h"
#include "export/ShapeSvg.h"
#include "model/Flash.h"
#include "model/Shapes.h"
#include "player/PictureExport.h"
#include "player/PlayerEngine.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;

ByteVec Jpeg64() {
  player::EnsureQtApplication();
  QImage image(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 85);
  return ByteVec(bytes.begin(), bytes.end());
}

std::string ThousandBitmaps() {
  const ByteVec jpeg = Jpeg64();
  ByteVec argb;
  for (int i = 0; i < 64 * 64; ++i)
    argb.insert(argb.end(), {0xFF, uint8_t(i), uint8_t(i >> 4), 0x80});
  test::Movie movie;
  for (uint16_t id = 1; id <= 1000; ++id) {
    if (id % 2)
      movie.tag(21, Bytes().u16(id).add(jpeg), true);
    else
      movie.tag(36, test::LosslessBody(id, 5, 64, 64, argb), true);
  }
  const std::string path = "/tmp/trevanne-bench-bitmaps.swf";
  test::WriteFileBytes(path, movie.showFrame().end().fws());
  return path;
}

void BM_ExportThousandBitmaps(benchmark::State& state) {
  static const std::string path = ThousandBitmaps();
  Flash movie;
  bool cancelled = false;
  movie.LoadFromFile(path, cancelled);
  const std::string folder = "/tmp/trevanne-bench-export";
  int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();  // clearing the last run's files is no part of an export
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
    ExportTarget::Listener listener;
    listener.Written = [&bytes](const std::string& file) {
      bytes += static_cast<int64_t>(std::filesystem::file_size(file));
    };
    ExportTarget target(folder, listener);
    player::PictureExport pictures(path);
    ExportMovie(movie, {ExportKind::Images}, target, &pictures);
  }
  std::filesystem::remove_all(folder);
  state.SetBytesProcessed(bytes);
  state.counters["files/s"] = benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  // The files are small (the pictures compress well): the rate of pixels behind them says more.
  constexpr double kPixelBytes = 1000.0 * 64 * 64 * 4;
  state.counters["pixel_bytes/s"] =
      benchmark::Counter(kPixelBytes * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
}

// The yardstick: Qt's PNG encoder alone on the 500 lossless bitmaps of the movie above.
void BM_PngEncoderAlone(benchmark::State& state) {
  player::EnsureQtApplication();
  QImage image(64, 64, QImage::Format_ARGB32);
  for (int i = 0; i < 64 * 64; ++i)
    image.setPixel(i % 64, i / 64, qRgba(255, i & 0xFF, (i >> 4) & 0xFF, 0x80));
  int64_t bytes = 0;
  for (auto _ : state) {
    for (int i = 0; i < 500; ++i) bytes += static_cast<int64_t>(player::PngBytes(image).size());
  }
  state.SetBytesProcessed(bytes);
}

// One shape: a star of 5,000 edges, every third one curved, with a gradient and an outline.
void BM_ShapeSvg5000Edges(benchmark::State& state) {
  test::Shape shape;
  test::Fill fill = test::Linear({{0, 0xFF0000}, {255, 0x0000FF}});
  fill.matrix = test::ScaleMatrix(4000, 4000, 0, 0);
  shape.fill(fill).line(40, 0x000000);
  const auto point = [](int i) {
    const double angle = 6.2831853 * i / 5000, r = i % 2 ? 3000 : 2000;
    return std::pair<int32_t, int32_t>{static_cast<int32_t>(r * std::cos(angle)),
                                       static_cast<int32_t>(r * std::sin(angle))};
  };
  shape.moveTo(point(0).first, point(0).second).fill1(1).lineStyle(1);
  for (int i = 1; i < 5000; ++i) {
    const auto p = point(i);
    if (i % 3 == 0)
      shape.curveTo((point(i - 1).first + p.first) / 2 + 10, (point(i - 1).second + p.second) / 2,
                    p.first, p.second);
    else
      shape.lineTo(p.first, p.second);
  }
  shape.lineTo(point(0).first, point(0).second);
  const std::string path = "/tmp/trevanne-bench-star.swf";
  test::WriteFileBytes(path,
                       test::Movie().tag(32, shape.tagBody(1, 3), true).showFrame().end().fws());
  Flash movie;
  bool cancelled = false;
  movie.LoadFromFile(path, cancelled);
  const auto* tag = static_cast<const DefineShapeTag*>(movie.MovieDict.FindChrTag(1));
  for (auto _ : state) benchmark::DoNotOptimize(ShapeSvg(*tag, {}).size());
}

BENCHMARK(BM_ExportThousandBitmaps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngEncoderAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShapeSvg5000Edges)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trevanne
