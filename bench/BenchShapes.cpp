// How fast shapes are read and written back, and how dependency-first export grows with the
// number of characters. Both movies are generated here with the test builder.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "core/Platform.h"
#include "model/Flash.h"
#include "swf/SwfCompression.h"
#include "swf/SwfStream.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;

// It sits at namespace scope because SetPlatform is given its address, so it has to outlive every
// benchmark that runs.
HeadlessPlatform quietHost(/*quiet=*/true);

// A shape of `edges` edges, mostly straight lines with some curves, deltas up to 2000 twips.
test::Shape RandomShape(std::mt19937& random, int edges) {
  // The remainder is 0 to 4000, so deltas run from -2000 to 2000. The cast comes before the
  // subtraction because the generator's result is unsigned and would wrap for remainders under
  // 2000.
  const auto delta = [&] { return static_cast<int32_t>(random() % 4001) - 2000; };
  test::Shape shape;
  shape.fill(test::Solid(random() & 0xFFFFFF, 0xFF))
      .line(20, 0x000000)
      .moveTo(0, 0)
      .fill0(1)
      .lineStyle(1);
  // The running pen position: the builder is given these sums, not the deltas.
  int32_t x = 0, y = 0;
  for (int i = 0; i < edges; ++i) {
    // Edges 3, 7, 11 and so on are curves, so 200 edges give 150 lines and 50 curves.
    if (i % 4 == 3) {
      // Declarators and comma operands are evaluated left to right, so the draws keep one fixed
      // order. Passing delta() calls straight as arguments would leave the order to the compiler.
      const int32_t cx = x + delta(), cy = y + delta();
      x = cx + delta(), y = cy + delta();
      shape.curveTo(cx, cy, x, y);
    } else {
      x += delta(), y += delta();
      shape.lineTo(x, y);
    }
  }
  return shape;
}

struct ShapeMovie {
  ByteVec file;
  int64_t shapeBytes = 0;  // the shape tags, headers included
};

const ShapeMovie& ManyShapes() {
  // Built on the first call only. The benchmarks call this ahead of their loops, so generation is
  // not timed, and the fixed seed gives them all the same bytes.
  static const ShapeMovie movie = [] {
    std::mt19937 random(11);
    ShapeMovie m;
    test::Movie builder;
    for (int id = 1; id <= 5000; ++id) {
      // Tag 32 is DefineShape3, which the 3 given to tagBody has to match.
      const ByteVec record =
          test::TagRecord(32, RandomShape(random, 200).tagBody(static_cast<uint16_t>(id), 3));
      m.shapeBytes += static_cast<int64_t>(record.size());
      builder.rawTags(record);
    }
    m.file = builder.showFrame().end().fws();
    return m;
  }();
  return movie;
}

void Load(const ByteVec& file, Flash& movie) {
  SwfStream stream;
  stream.WriteBytes(file.data(), static_cast<int32_t>(file.size()));
  // Writing leaves the position after the data; positions count from 1, so this goes back to the
  // first byte.
  stream.SetPos(1);
  CompressionInfo info;
  const BodyState body = InflateBody(stream, info);
  movie.ImportFrom(stream, body.signatureDone, body.version);
}

// Reading the movie and writing every shape back; freeing the movie afterwards (closing it)
// is timed only when the argument is 1.
void BM_ParseAndReencodeShapes(benchmark::State& state) {
  SetPlatform(&quietHost);
  const ShapeMovie& input = ManyShapes();
  const bool timeFreeing = state.range(0) == 1;
  for (auto _ : state) {
    auto movie = std::make_unique<Flash>();
    Load(input.file, *movie);
    SwfStream out;
    out.SetCapacity(input.shapeBytes + 1024);
    // The cast is unchecked and relies on the character list holding only Tag objects.
    for (oBaseObj* tag : movie->MovieDict.ChrTags().Items()) static_cast<Tag*>(tag)->ExportTo(out);
    benchmark::DoNotOptimize(out.Size());
    if (!timeFreeing) state.PauseTiming();
    // An explicit reset places the freeing inside the pause. Left to the end of the scope, it
    // would always be timed, as the freeing of out is.
    movie.reset();
    if (!timeFreeing) state.ResumeTiming();
  }
  // All three shape benchmarks use the same byte count, so their rates can be compared directly.
  state.SetBytesProcessed(state.iterations() * input.shapeBytes);
  state.counters["shape MB"] = static_cast<double>(input.shapeBytes) / 1e6;
}

void BM_ParseShapes(benchmark::State& state) {
  SetPlatform(&quietHost);
  const ShapeMovie& input = ManyShapes();
  for (auto _ : state) {
    auto movie = std::make_unique<Flash>();
    Load(input.file, *movie);
    benchmark::DoNotOptimize(movie->MovieDict.ChrTags().Count());
    state.PauseTiming();
    movie.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * input.shapeBytes);
}

void BM_ReencodeShapes(benchmark::State& state) {
  SetPlatform(&quietHost);
  const ShapeMovie& input = ManyShapes();
  Flash movie;
  // Loaded once, ahead of the loop, so only writing is timed; each pass exports the same tags
  // again to a fresh stream.
  Load(input.file, movie);
  for (auto _ : state) {
    SwfStream out;
    out.SetCapacity(input.shapeBytes + 1024);
    for (oBaseObj* tag : movie.MovieDict.ChrTags().Items()) static_cast<Tag*>(tag)->ExportTo(out);
    benchmark::DoNotOptimize(out.Size());
  }
  state.SetBytesProcessed(state.iterations() * input.shapeBytes);
}

// Half the characters are bitmaps, half shapes filled with one of them; every shape is placed,
// a hundred placements to a frame, so that each shape and its bitmap are written at their
// first use.
ByteVec PlacedBitmapShapes(int characters) {
  const int shapes = characters / 2;
  test::Movie builder;
  for (int i = 0; i < shapes; ++i) {
    // Bitmaps take the odd ids and shapes the even id after: i = 0 gives 1 and 2. With 10000
    // characters the last id is 10000, well within 16 bits.
    const uint16_t bitmap = static_cast<uint16_t>(2 * i + 1);
    builder.tag(20, Bytes().u16(bitmap).u8(3).u16(1).u16(1).u8(0).fill(8, 0x55));
    builder.tag(22, test::Shape()
                        .fill(test::BitmapFill(bitmap))
                        .moveTo(0, 0)
                        .fill0(1)
                        .lineTo(20, 0)
                        .lineTo(20, 20)
                        .lineTo(0, 0)
                        .tagBody(static_cast<uint16_t>(bitmap + 1), 2));
  }
  int frames = 0;
  for (int i = 0; i < shapes; ++i) {
    // Flags 0x06 announce a character id and a matrix, so the body is depth, id, matrix. Depths
    // run from 1 to 100 and start again with each frame.
    builder.tag(26, Bytes()
                        .u8(0x06)
                        .u16(static_cast<uint16_t>(i % 100 + 1))
                        .u16(static_cast<uint16_t>(2 * i + 2))
                        .add(test::TranslateMatrix(i, i)));
    // The second test closes a last frame that is not full: 1250 characters make 625 shapes, hence
    // six full frames and one of 25. When the count divides evenly, both tests hold at the same i
    // and one frame is written.
    if (i % 100 == 99 || i == shapes - 1) builder.showFrame(), ++frames;
  }
  return builder.frameCount(static_cast<uint16_t>(frames)).end().fws();
}

void BM_DependencyExport(benchmark::State& state) {
  SetPlatform(&quietHost);
  const int characters = static_cast<int>(state.range(0));
  Flash movie;
  Load(PlacedBitmapShapes(characters), movie);
  for (auto _ : state) {
    SwfStream out;
    movie.ExportTo(out);
    benchmark::DoNotOptimize(out.Size());
  }
  // The N against which the linear fit requested at registration is made.
  state.SetComplexityN(characters);
  state.counters["characters/s"] = benchmark::Counter(
      static_cast<double>(characters), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ParseAndReencodeShapes)
    ->ArgName("freeing")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_ParseShapes)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ReencodeShapes)->Unit(benchmark::kMillisecond)->MinTime(1);
// Range adds both ends and the powers of 2 between them, so the sizes are 1250, 2048, 4096, 8192
// and 10000, not successive doublings of 1250.
BENCHMARK(BM_DependencyExport)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace trevanne
