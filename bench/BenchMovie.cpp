// How fast whole movies load and save: a generated movie of 2,000 frames of 100 small tags
// each, with 20,000 characters that its placements use (about 20 MB uncompressed).
#include <benchmark/benchmark.h>

#include "bench/HeapCounter.h"
#include "core/Platform.h"
#include "model/Flash.h"
#include "swf/SwfStream.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;

constexpr int kFrames = 2000;
constexpr int kTagsPerFrame = 100;
constexpr int kCharacters = 20000;

// A lossless bitmap character: its payload is kept as read.
test::ByteVec Bitmap(int id) {
  Bytes body;
  body.u16(id).u8(3).u16(16).u16(16).u8(255);
  for (int i = 0; i < 840; ++i) body.u8(static_cast<uint8_t>(i * 7 + id));
  return test::TagRecord(20, body);
}

const test::ByteVec& GeneratedMovie() {
  static const test::ByteVec file = [] {
    test::Movie movie;
    movie.frameCount(kFrames);
    Bytes tags;
    const int perFrame = kCharacters / kFrames;
    for (int f = 0; f < kFrames; ++f) {
      int written = 0;
      for (int c = 0; c < perFrame; ++c, ++written) {
        const int id = f * perFrame + c + 1;
        tags.add(Bitmap(id));
        // Place the new character at its own depth, with a matrix.
        tags.add(test::TagRecord(
            26, Bytes().u8(0x06).u16(c + 1).u16(id).add(
                    test::Bits().bit(0).bit(0).u(11, 5).s(f, 11).s(c, 11).bytes())));
        ++written;
      }
      for (; written < kTagsPerFrame - 1; ++written) {
        // Moves of what is placed, and a label now and then.
        if (written % 20 == 0)
          tags.add(test::TagRecord(43, Bytes().str("f" + std::to_string(f))));
        else
          tags.add(test::TagRecord(
              26,
              Bytes()
                  .u8(0x05)
                  .u16(written % perFrame + 1)
                  .add(test::Bits().bit(0).bit(0).u(9, 5).s(written, 9).s(f % 200, 9).bytes())));
      }
      tags.add(test::TagRecord(1, {}));
    }
    tags.add(test::TagRecord(0, {}));
    return movie.rawTags(tags).fws();
  }();
  return file;
}

void LoadInto(Flash& movie) {
  const test::ByteVec& file = GeneratedMovie();
  SwfStream stream;
  stream.WriteBytes(file.data(), static_cast<int32_t>(file.size()));
  stream.SetPos(1);
  movie.ImportFrom(stream, false, 0);
}

// The heap an operation takes at its peak, as a multiple of the movie's size; the movie's own
// bytes (as a file in memory) are not counted.
double PeakRatio(int64_t before, double size) {
  return static_cast<double>(bench::HeapPeak() - before) / size;
}

void BM_LoadMovie(benchmark::State& state) {
  const double size = static_cast<double>(GeneratedMovie().size());
  double ratio = 0;
  for (auto _ : state) {
    const int64_t before = bench::HeapInUse();
    bench::ResetHeapPeak();
    Flash movie;
    LoadInto(movie);
    benchmark::DoNotOptimize(movie.Frames.Count());
    ratio = PeakRatio(before, size);
  }
  state.counters["MB/s"] =
      benchmark::Counter(size * state.iterations() / 1e6, benchmark::Counter::kIsRate);
  state.counters["movie MB"] = size / 1e6;
  state.counters["peak/size"] = ratio;
}

void BM_SaveMovie(benchmark::State& state) {
  Flash movie;
  LoadInto(movie);
  const double size = static_cast<double>(GeneratedMovie().size());
  double ratio = 0;
  for (auto _ : state) {
    const int64_t before = bench::HeapInUse();
    bench::ResetHeapPeak();
    SwfStream out;
    out.SetDelta(32768);
    movie.ExportTo(out);
    benchmark::DoNotOptimize(out.Size());
    ratio = PeakRatio(before, size);
  }
  state.counters["MB/s"] =
      benchmark::Counter(size * state.iterations() / 1e6, benchmark::Counter::kIsRate);
  state.counters["peak/size"] = ratio;
}

BENCHMARK(BM_LoadMovie)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMovie)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trevanne
