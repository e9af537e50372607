// How fast the movie window's entry lists and the data report build for a generated movie of
// 5,000 characters and 2,000 frames: 1,000 bitmaps, 1,500 shapes filled with them, 500
// buttons showing shapes, and 2,000 sprites that each show three shapes or buttons and one of
// the twenty sprites before them (chains of nested sprites, as real libraries have); the main
// timeline keeps 200 named instances of them moving, with labels and frame scripts. The
// library is also measured with two and four times the characters, and the way it was done
// before, one character's export written and read back at a time, for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

#include "bench/HeapCounter.h"
#include "core/MyText.h"
#include "decompiler/ScriptEntries.h"
#include "model/Flash.h"
#include "swf/SwfStream.h"
#include "tests/support/SwfBuilder.h"
#include "views/FlashInfo.h"
#include "views/SwfReport.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::PlaceObject2Body;
using test::TagRecord;

constexpr int kFrames = 2000;
constexpr int kDepths = 200;

// The characters of the movie of a scale: 5,000 for scale 1.
struct Library {
  explicit Library(int scale)
      : bitmaps(1000 * scale), shapes(1500 * scale), buttons(500 * scale), sprites(2000 * scale) {}
  int bitmaps, shapes, buttons, sprites;
  uint16_t FirstShape() const { return static_cast<uint16_t>(bitmaps + 1); }
  uint16_t FirstButton() const { return static_cast<uint16_t>(FirstShape() + shapes); }
  uint16_t FirstSprite() const { return static_cast<uint16_t>(FirstButton() + buttons); }
};

uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352d;
  x ^= x >> 15;
  return x;
}

test::ByteVec FilledShape(uint16_t id, uint16_t bitmap) {
  return test::Shape()
      .fill(test::BitmapFill(bitmap))
      .fill1(1)
      .moveTo(0, 0)
      .lineTo(200, 0)
      .lineTo(200, 200)
      .lineTo(0, 0)
      .tagBody(id, 1);
}

test::ByteVec ButtonOf(uint16_t id, uint16_t shape) {
  return Bytes().u16(id).add(test::ButtonRecord(0x0F, shape, 1, test::NoMatrix())).u8(0).u8(0);
}

test::ByteVec SpriteOf(const Library& library, uint16_t id) {
  test::Tags tags;
  for (uint16_t depth = 1; depth <= 3; ++depth) {
    const uint32_t pick = Mix(id * 7u + depth) % (library.shapes + library.buttons);
    tags.tag(26, PlaceObject2Body(
                     {.depth = depth, .id = static_cast<uint16_t>(library.FirstShape() + pick)}));
  }
  if (id > library.FirstSprite()) {
    const int back = 1 + static_cast<int>(Mix(id) % 20);
    const auto inner = static_cast<uint16_t>(std::max<int>(library.FirstSprite(), id - back));
    tags.tag(26, PlaceObject2Body({.depth = 4, .id = inner}));
  }
  return test::SpriteBody(id, 1, tags.showFrame().end());
}

test::ByteVec GenerateMovie(int scale) {
  const Library library(scale);
  Bytes tags;
  for (int i = 1; i <= library.bitmaps; ++i)
    tags.add(TagRecord(20, test::MinimalCharacterBody(20, static_cast<uint16_t>(i))));
  for (int i = 0; i < library.shapes; ++i)
    tags.add(TagRecord(2, FilledShape(static_cast<uint16_t>(library.FirstShape() + i),
                                      static_cast<uint16_t>(1 + i % library.bitmaps))));
  for (int i = 0; i < library.buttons; ++i)
    tags.add(TagRecord(7, ButtonOf(static_cast<uint16_t>(library.FirstButton() + i),
                                   static_cast<uint16_t>(library.FirstShape() + i))));
  for (int i = 0; i < library.sprites; ++i)
    tags.add(TagRecord(39, SpriteOf(library, static_cast<uint16_t>(library.FirstSprite() + i))));
  for (int f = 1; f <= kFrames; ++f) {
    for (int k = 0; k < 5; ++k) {
      const auto depth = static_cast<uint16_t>((f * 5 + k) % kDepths + 1);
      if (f <= kDepths / 5 + 1) {
        const auto sprite =
            static_cast<uint16_t>(library.FirstSprite() + Mix(depth) % library.sprites);
        tags.add(TagRecord(26, PlaceObject2Body({.depth = depth,
                                                 .id = sprite,
                                                 .matrix = test::TranslateMatrix(depth, 0),
                                                 .name = "i" + std::to_string(depth)})));
      } else {
        tags.add(TagRecord(
            26, PlaceObject2Body(
                    {.move = true, .depth = depth, .matrix = test::TranslateMatrix(f % 500, k)})));
      }
    }
    if (f % 50 == 0) tags.add(TagRecord(43, test::FrameLabelBody("f" + std::to_string(f))));
    if (f % 10 == 0) tags.add(TagRecord(12, Bytes{0x07, 0x00}));
    tags.add(TagRecord(1, {}));
  }
  tags.add(TagRecord(0, {}));
  return test::Movie().frameCount(kFrames).rawTags(tags).fws();
}

void LoadInto(Flash& movie, int scale = 1) {
  static std::map<int, test::ByteVec> files;
  auto it = files.find(scale);
  if (it == files.end()) it = files.emplace(scale, GenerateMovie(scale)).first;
  const test::ByteVec& file = it->second;
  SwfStream stream;
  stream.WriteBytes(file.data(), static_cast<int32_t>(file.size()));
  stream.SetPos(1);
  movie.ImportFrom(stream, false, 0);
}

int64_t UsedIDs(const ObjList& library) {
  int64_t ids = 0;
  for (oBaseObj* obj : library.Items())
    ids += static_cast<LibraryEntry*>(obj)->Character->RelatedIDs().Count();
  return ids;
}

void BM_AllEntryLists(benchmark::State& state) {
  Flash movie;
  LoadInto(movie);
  int64_t ids = 0;
  double peakMB = 0;
  for (auto _ : state) {
    const int64_t before = bench::HeapInUse();
    bench::ResetHeapPeak();
    ObjList frames, library, names, labels, scripts, specials, layers;
    BuildFrameEntries(movie, frames);
    BuildLibraryEntries(movie, library);
    BuildInstanceNameEntries(movie, names);
    BuildFrameLabelEntries(movie, labels);
    BuildScriptEntries(movie, scripts);
    BuildSpecialTagEntries(movie, specials);
    BuildLayerEntries(movie, kFrames, layers);
    peakMB = static_cast<double>(bench::HeapPeak() - before) / 1e6;
    ids = UsedIDs(library);
    benchmark::DoNotOptimize(frames.Count() + layers.Count());
  }
  state.counters["characters"] = movie.MovieDict.ChrTags().Count();
  state.counters["frames"] = movie.Frames.Count();
  state.counters["used IDs"] = static_cast<double>(ids);
  state.counters["peak MB"] = peakMB;
}

// The same at twice and four times the characters: the time per item (character or used ID)
// stays the same when the work follows the movie and the lists.
void BM_Library(benchmark::State& state) {
  Flash movie;
  LoadInto(movie, static_cast<int>(state.range(0)));
  int64_t items = 0;
  for (auto _ : state) {
    ObjList library;
    BuildLibraryEntries(movie, library);
    items = library.Count() + UsedIDs(library);
  }
  state.counters["characters"] = movie.MovieDict.ChrTags().Count();
  state.counters["items"] = static_cast<double>(items);
  state.counters["ns/item"] =
      benchmark::Counter(static_cast<double>(items) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each character's dependencies written and read back on their own.
void BM_LibraryDependenciesOneByOne(benchmark::State& state) {
  Flash movie;
  LoadInto(movie);
  for (auto _ : state) {
    for (oBaseObj* obj : movie.MovieDict.ChrTags().Items())
      static_cast<Tag*>(obj)->FindRelatedIDs();
    benchmark::DoNotOptimize(movie.MovieDict.ChrTags().Count());
  }
}

class NoLines final : public ScriptTextTarget {
 public:
  int64_t bytes = 0;
  void AddLine(const std::string& line) override { bytes += static_cast<int64_t>(line.size()) + 1; }
};

void BM_DataReport(benchmark::State& state) {
  Flash movie;
  LoadInto(movie);
  int64_t bytes = 0;
  for (auto _ : state) {
    NoLines out;
    WriteSwfDataText(movie, SwfReportSource{}, out, /*pcode=*/true, 6);
    bytes = out.bytes;
  }
  state.counters["report MB"] = static_cast<double>(bytes) / 1e6;
}

BENCHMARK(BM_AllEntryLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Library)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryDependenciesOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DataReport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trevanne
