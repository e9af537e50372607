// How fast the timeline data of a long movie builds: a generated main timeline of 20,000
// frames that keeps 200 depths occupied, with moves, colour changes, removals and placements,
// a mask, labels and frame actions; and how fast its display list goes through every frame.
#include <benchmark/benchmark.h>

#include "bench/HeapCounter.h"
#include "model/Flash.h"
#include "swf/SwfStream.h"
#include "tests/support/SwfBuilder.h"
#include "timeline/DisplayList.h"
#include "timeline/TimelineInfo.h"
#include "timeline/TimelineReplay.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::PlaceObject2Body;
using test::TagRecord;

// Ten changes a frame over 200 depths touch each depth once every 20 frames.
constexpr int kFrames = 20000;
constexpr int kDepths = 200;
constexpr int kMovesPerFrame = 10;

test::ByteVec Place(uint16_t depth) {
  return TagRecord(
      26, PlaceObject2Body({.depth = depth, .id = 1, .matrix = test::TranslateMatrix(depth, 0)}));
}

const test::ByteVec& GeneratedMovie() {
  static const test::ByteVec file = [] {
    Bytes tags;
    // Character 1 is a shape (tag 2) and character 2 a sprite (tag 39).
    tags.add(TagRecord(2, test::MinimalCharacterBody(2, 1)));
    tags.add(TagRecord(39, test::MinimalCharacterBody(39, 2)));
    // Frame 1 fills every depth, so the moves in later frames have an object to act on.
    for (int d = 1; d <= kDepths; ++d) tags.add(Place(static_cast<uint16_t>(d)));
    // Makes the object at depth 100 a mask up to depth 120. The loop below reaches depth 100 only
    // with k = 9, so it is moved but never removed.
    tags.add(TagRecord(26, PlaceObject2Body({.move = true, .depth = 100, .clipDepth = 120})));
    tags.add(TagRecord(1, {}));
    for (int f = 2; f <= kFrames; ++f) {
      for (int k = 0; k < kMovesPerFrame; ++k) {
        // Frame 2 covers depths 21 to 30, frame 19 covers 191 to 200, and frame 20 starts again at
        // 1.
        const auto depth = static_cast<uint16_t>((f * kMovesPerFrame + k) % kDepths + 1);
        if (k == 0 && f % 250 == 0) {
          // The removal has to come first, since a placement without the move flag needs a free
          // depth. Doing both in one frame keeps all 200 depths occupied; frame 250 does this at
          // depth 101, frame 500 at depth 1.
          tags.add(TagRecord(28, test::RemoveObject2Body(depth)));
          tags.add(TagRecord(26, PlaceObject2Body({.depth = depth, .id = 2})));
        } else if (k == 1) {
          tags.add(TagRecord(
              26, PlaceObject2Body(
                      {.move = true, .depth = depth, .cxform = test::AddColor(5, {1, 2, 3, 4})})));
        } else {
          tags.add(TagRecord(26, PlaceObject2Body({.move = true,
                                                   .depth = depth,
                                                   .matrix = test::TranslateMatrix(f % 500, k)})));
        }
      }
      if (f % 100 == 0) tags.add(TagRecord(43, test::FrameLabelBody("f" + std::to_string(f))));
      if (f % 50 == 0) tags.add(TagRecord(12, Bytes{0x07, 0x00}));
      tags.add(TagRecord(1, {}));
    }
    tags.add(TagRecord(0, {}));
    return test::Movie().frameCount(kFrames).rawTags(tags).fws();
  }();
  return file;
}

void LoadInto(Flash& movie) {
  const test::ByteVec& file = GeneratedMovie();
  SwfStream stream;
  stream.WriteBytes(file.data(), static_cast<int32_t>(file.size()));
  stream.SetPos(1);
  // The file is uncompressed, so nothing has read its signature yet: hence false and version 0,
  // where an inflated body would bring its own values.
  movie.ImportFrom(stream, false, 0);
}

void BM_BuildTimelineInfo(benchmark::State& state) {
  Flash movie;
  LoadInto(movie);
  double peakMB = 0;
  int64_t cells = 0;
  for (auto _ : state) {
    // Taken before the build and subtracted from the peak, so that the loaded movie does not
    // count.
    const int64_t before = bench::HeapInUse();
    bench::ResetHeapPeak();
    ttimelineinfo info;
    BuildTimelineInfo(&movie, &info);
    peakMB = static_cast<double>(bench::HeapPeak() - before) / 1e6;
    // Restarted in each pass; otherwise the counter would grow with the number of iterations.
    cells = 0;
    for (const auto& layer : info.Layers) cells += layer->CellCount();
    benchmark::DoNotOptimize(info.LayerCount());
  }
  state.counters["frames"] = kFrames;
  state.counters["rows"] = kDepths;
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["peak MB"] = peakMB;
}

void BM_ReplayEveryFrame(benchmark::State& state) {
  Flash movie;
  LoadInto(movie);
  for (auto _ : state) {
    // Frames are visited in ascending order, and the reset after the last one lets the next pass
    // start again from frame 1 with a fresh display list.
    for (int32_t f = 1; f <= kFrames; ++f) GotoFrame(movie.Frames, f, &movie.MovieDict);
    benchmark::DoNotOptimize(LayersOf(movie.Frames).Count());
    ResetDisplayList(movie.Frames);
  }
  // kIsRate divides by the time of the whole run, so the frames of all iterations are multiplied
  // in.
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(kFrames) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}

BENCHMARK(BM_BuildTimelineInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayEveryFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trevanne
