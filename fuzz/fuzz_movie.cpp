// Arbitrary bytes as a movie: load it from memory, save it, dump it, write the outlines of its
// shapes, build its timeline data and write its last frame from the display list, write its
// first symbols, its last frame and its first layer as partial movies, load the saved bytes
// and save again: a movie that loaded without a word saves again to the same bytes. Nothing
// may crash, hang, leak or run away with memory on the way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "actions/ActScript.h"
#include "core/ErrorManager.h"
#include "core/Platform.h"
#include "fuzz/FuzzHost.h"
#include "model/Flash.h"
#include "model/MovieDump.h"
#include "model/Shapes.h"
#include "swf/SwfCompression.h"
#include "swf/SwfStream.h"
#include "timeline/DisplayList.h"
#include "timeline/TimelineInfo.h"
#include "timeline/TimelineReplay.h"
#include "writers/SaveFlashSwf.h"
#include "writers/SaveFrameSwf.h"
#include "writers/SaveTagSwf.h"

namespace {

using namespace trevanne;

// Loads bytes into movie as Flash.LoadFromFile does after reading the file.
void LoadFromMemory(const uint8_t* data, size_t size, Flash& movie) {
  SwfStream stream;
  stream.WriteBytes(data, static_cast<int32_t>(size));
  stream.SetPos(1);
  CompressionInfo info;
  const BodyState body = InflateBody(stream, info);
  movie.ImportFrom(stream, body.signatureDone, body.version);
}

void SaveToMemory(Flash& movie, SwfStream& out) {
  movie.ExportTo(out);
}

// What else reads the parsed values: the dump with the widths, and the outline form of each
// shape at a few lengths, as the drawing animation writes it.
void ExerciseReaders(Flash& movie) {
  DumpMovie(movie, /*showWidths=*/true);
  for (oBaseObj* obj : movie.MovieDict.ChrTags().Items()) {
    auto* tag = static_cast<Tag*>(obj);
    if (tag->TagID != TagCode::DefineShape && tag->TagID != TagCode::DefineShape2 &&
        tag->TagID != TagCode::DefineShape3)
      continue;
    const int records = static_cast<DefineShapeTag*>(tag)->Shape.Count();
    for (int n : {0, 1, records / 2, records}) {
      SwfStream outline;
      tag->ExportToEx(outline, n, n);
    }
  }
}

// The timeline grid's data, and the last frame as the frame writer writes it.
void ExerciseTimeline(Flash& movie) {
  ttimelineinfo info;
  BuildTimelineInfo(&movie, &info);
  GotoFrame(movie.Frames, movie.Frames.Count(), &movie.MovieDict);
  movie.MovieDict.PrepareExport();
  SwfStream frame;
  LayersOf(movie.Frames).ExportFrameAsPo2Tags(frame, false, true, &movie.MovieDict);
  ResetDisplayList(movie.Frames);
}

// A few symbols in each view, the last frame and the first layer as the writers of partial
// movies build them, each saved.
void ExercisePartialMovies(Flash& movie) {
  constexpr int kSymbols = 16;
  const auto save = [](Flash& part) {
    SwfStream out;
    part.ExportTo(out);
  };
  int symbols = 0;
  for (oBaseObj* obj : movie.MovieDict.ChrTags().Items()) {
    if (++symbols > kSymbols) break;
    for (int mode : {0, 1, 2}) {
      Flash part;
      BuildSymbolMovie(obj, part, kStopScripts, mode);
      save(part);
    }
  }
  const int32_t frames = movie.Frames.Count();
  if (frames == 0) return;
  Flash frame;
  BuildFrameMovie(frame, movie.Frames.GetFrame(frames), &movie, true, kKeepScripts, false);
  save(frame);
  const tVisibleDepths depths{1};
  Flash layer;
  BuildFrameRangeMovie(layer, &movie, 1, frames, false, true, kRemoveScripts, &depths);
  save(layer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput(data, size);
  if (size > (1u << 20)) return 0;
  SwfStream saved;
  bool cleanLoad = false;
  try {
    Flash movie;
    LoadFromMemory(data, size, movie);
    SaveToMemory(movie, saved);
    cleanLoad = Errors().Log().empty();
    ExerciseReaders(movie);
    ExerciseTimeline(movie);
    ExercisePartialMovies(movie);
  } catch (const MyException&) {
  }
  if (saved.Size() > 0) {
    try {
      Errors().ResetErrors();
      Flash again;
      LoadFromMemory(saved.Data(), static_cast<size_t>(saved.Size()), again);
      SwfStream resaved;
      SaveToMemory(again, resaved);
      const bool same = resaved.Size() == saved.Size() &&
                        std::memcmp(resaved.Data(), saved.Data(), saved.Size()) == 0;
      if (cleanLoad && Errors().Log().empty() && !same) std::abort();  // a save changed the movie
    } catch (const MyException&) {
    }
  }
  fuzz::CheckAndClearLog();
  return 0;
}
