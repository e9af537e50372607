// Arbitrary bytes as a movie, listed as the movie window lists it: every entry list (the
// layers of the first frames), the data report, and the dependencies of every character found
// all at once, which must be those that each character finds alone. Nothing may crash, hang,
// leak or run away with memory on the way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ErrorManager.h"
#include "core/Platform.h"
#include "decompiler/ScriptEntries.h"
#include "decompiler/oMyText.h"
#include "swf/RelatedIDs.h"
#include "swf/SwfCompression.h"
#include "swf/oFlash.h"
#include "swf/oSwfStream.h"
#include "timeline/SwfReport.h"
#include "timeline/oFlashInfo.h"

namespace {

using namespace trevanne;

constexpr int32_t kLayerFrames = 64;

void LoadFromMemory(const uint8_t* data, size_t size, Flash& movie) {
  SwfStream stream;
  stream.WriteBytes(data, static_cast<int32_t>(size));
  stream.SetPos(1);
  CompressionInfo info;
  const BodyState body = InflateBody(stream, info);
  movie.ImportFrom(stream, body.signatureDone, body.version);
}

std::vector<std::vector<uint16_t>> RelatedIDsOf(const Dict& dict) {
  std::vector<std::vector<uint16_t>> ids;
  for (oBaseObj* obj : dict.ChrTags().Items())
    ids.push_back(static_cast<Tag*>(obj)->RelatedIDs().Items());
  return ids;
}

void CompareDependencies(Flash& movie) {
  std::vector<std::vector<uint16_t>> alone;
  try {
    for (oBaseObj* obj : movie.MovieDict.ChrTags().Items())
      static_cast<Tag*>(obj)->FindRelatedIDs();
    alone = RelatedIDsOf(movie.MovieDict);
  } catch (const MyException&) {
    return;  // one at a time, an export too deep to finish: nothing to compare with
  }
  FindAllRelatedIDs(movie.MovieDict);
  if (RelatedIDsOf(movie.MovieDict) != alone) __builtin_trap();
}

class NoLines final : public ScriptTextTarget {
 public:
  void AddLine(const std::string&) override {}
};

template <class Build>
void Try(Build build) {
  try {
    build();
  } catch (const MyException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HeadlessPlatform platform(/*quiet=*/true);
  SetPlatform(&platform);
  if (size > (1u << 18)) return 0;
  Flash movie;
  Try([&] { LoadFromMemory(data, size, movie); });
  Try([&] { CompareDependencies(movie); });
  ObjList entries;
  Try([&] { BuildInstanceNameEntries(movie, entries); });
  Try([&] { BuildFrameLabelEntries(movie, entries); });
  Try([&] { BuildScriptEntries(movie, entries); });
  Try([&] { BuildLibraryEntries(movie, entries); });
  Try([&] { BuildSpecialTagEntries(movie, entries); });
  Try([&] { BuildFrameEntries(movie, entries); });
  for (int32_t f = 1; f <= std::min(movie.Frames.Count(), kLayerFrames); ++f)
    Try([&] { BuildLayerEntries(movie, f, entries); });
  NoLines out;
  Try([&] { WriteSwfDataText(movie, SwfReportSource{}, out, /*pcode=*/true, 6); });
  Errors().ResetErrors();
  return 0;
}
