// Arbitrary bytes as a movie, then everything the views ask of its characters: the dump of
// every tag, bounds, descriptions and dependencies. Nothing may crash, hang or leak.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/ErrorManager.h"
#include "core/Platform.h"
#include "fuzz/FuzzHost.h"
#include "model/Flash.h"
#include "model/MovieDump.h"
#include "model/TagNames.h"
#include "swf/SwfCompression.h"
#include "swf/SwfRecords.h"
#include "swf/SwfStream.h"

namespace {

using namespace trevanne;

// Dependencies take a scratch export each; a few characters exercise them well enough.
constexpr int32_t kDependencyChecks = 40;

void AskTheViews(Flash& movie) {
  DumpMovie(movie, true);
  const Dict& dict = movie.MovieDict;
  for (int32_t i = 1; i <= dict.ChrTags().Count(); ++i) {
    Tag* tag = dict.GetChrTag(i);
    SwfRect bounds;
    tag->GetBounds(bounds);
    SymbolText(tag);
    SymbolDetails(tag);
    if (i <= kDependencyChecks) tag->FindRelatedIDs();
  }
  for (int32_t i = 1; i <= dict.SpeTags().Count(); ++i) SpecialTagText(dict.GetSpeTag(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput(data, size);
  if (size > (1u << 20)) return 0;
  try {
    SwfStream stream;
    stream.WriteBytes(data, static_cast<int32_t>(size));
    stream.SetPos(1);
    CompressionInfo info;
    const BodyState body = InflateBody(stream, info);
    Flash movie;
    try {
      movie.ImportFrom(stream, body.signatureDone, body.version);
    } catch (const MyException&) {
    }
    AskTheViews(movie);
  } catch (const MyException&) {
  }
  fuzz::CheckAndClearLog();
  return 0;
}
