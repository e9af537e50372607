// Every symbol, every layer and every frame of every real movie written as a movie of its own
// loads again without a critical error, defines every character it uses before the first use
// and no character twice, and dumps.
#include <functional>
#include <map>
#include <string>

#include "model/Flash.h"
#include "model/MovieDump.h"
#include "model/SpriteTags.h"
#include "tests/support/Corpus.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MovieBytes.h"
#include "timeline/TimelineInfo.h"
#include "views/BatchExtract.h"
#include "writers/SaveFlashSwf.h"
#include "writers/SaveFrameSwf.h"
#include "writers/SaveTagSwf.h"

namespace trevanne {
namespace {

class PartialMovieCorpusTest : public test::ModelTest,
                               public testing::WithParamInterface<std::string> {};

// Messages that say a reference found no character where it should have been.
bool SaysUnresolved(const std::string& line) {
  return line.find("recovering") != std::string::npos ||
         line.find("not in dictionary") != std::string::npos ||
         line.find("not found for") != std::string::npos;
}

bool AnyUnresolved(const std::vector<std::string>& log) {
  for (const std::string& line : log) {
    if (SaysUnresolved(line)) return true;
  }
  return false;
}

std::map<int32_t, int> DefinitionsByID(const Flash& movie) {
  std::map<int32_t, int> count;
  for (oBaseObj* obj : movie.MovieDict.ChrTags().Items()) ++count[static_cast<Tag*>(obj)->ChrID];
  return count;
}

// What the whole movie yields, used as the yardstick for its parts: a part is not blamed for an
// unresolved reference or a repeated ID that the source already had.
struct SourceFacts {
  bool cleanReferences = false;  // saving the movie itself finds every character
  std::map<int32_t, int> definitions;
};

// Builds one part, writes it, reads it back and checks it.
void CheckPart(const SourceFacts& source, const std::string& what,
               const std::function<void(Flash&)>& build) {
  SCOPED_TRACE(what);
  Errors().ResetErrors();
  Flash part;
  build(part);
  const test::ByteVec bytes = test::SavedBytes(part);
  // Messages from building and first saving are dropped here, so the checks below see only what
  // loading, saving and dumping the copy log.
  Errors().ResetErrors();
  Flash again;
  test::LoadMovie(again, bytes);
  // The bytes are not needed; saving runs so that references without a character get logged.
  test::SavedBytes(again);
  DumpMovie(again, false);
  for (const std::string& line : Errors().Log()) {
    EXPECT_EQ(line.find("[Critical Error]"), std::string::npos) << line;
    if (source.cleanReferences) {
      EXPECT_FALSE(SaysUnresolved(line)) << line;
    }
  }
  for (const auto& [id, n] : DefinitionsByID(again)) {
    const auto it = source.definitions.find(id);
    // An ID defined twice in the source may occur twice in the part, and one the source lacks may
    // occur once, hence the lower bound of 1.
    EXPECT_LE(n, std::max(1, it == source.definitions.end() ? 0 : it->second)) << "ID " << id;
  }
}

SourceFacts FactsOf(Flash& movie) {
  Errors().ResetErrors();
  // Saving the untouched movie fills the log that decides cleanReferences, so the log must be read
  // before the next reset.
  test::SavedBytes(movie);
  SourceFacts facts;
  facts.cleanReferences = !AnyUnresolved(Errors().Log());
  facts.definitions = DefinitionsByID(movie);
  return facts;
}

// Checks each frame as a movie of its own. frames must belong to timeline, which is the movie or
// one of its sprites; frame numbers start at 1.
void CheckEveryFrame(const SourceFacts& facts, oBaseObj* timeline, FrameList& frames,
                     const std::string& where) {
  for (int32_t n = 1; n <= frames.Count(); ++n) {
    CheckPart(facts, where + " frame " + std::to_string(n), [&](Flash& part) {
      BuildFrameMovie(part, frames.GetFrame(n), timeline, true, 0, false);
    });
  }
}

TEST_P(PartialMovieCorpusTest, EverySymbolLayerAndFrameMakesAMovieThatLoadsWithItsCharacters) {
  const std::string& name = GetParam();
  REQUIRE_CORPUS_MOVIE(name, "corpus");
  Flash movie;
  // Starts true so that a load that never sets it fails the assertion.
  bool cancelled = true;
  movie.LoadFromFile(name, cancelled);
  ASSERT_FALSE(cancelled);
  const SourceFacts facts = FactsOf(movie);
  for (oBaseObj* obj : movie.MovieDict.ChrTags().Items()) {
    auto* tag = static_cast<Tag*>(obj);
    for (int mode : {0, 1, 2}) {
      CheckPart(facts, "symbol " + std::to_string(tag->ChrID) + " mode " + std::to_string(mode),
                [&](Flash& part) { BuildSymbolMovie(tag, part, 0, mode); });
    }
    // A sprite has a timeline of its own, so its frames are tried as well as the symbol.
    if (auto* sprite = dynamic_cast<DefineSpriteTag*>(tag))
      CheckEveryFrame(facts, sprite, sprite->Frames, "sprite " + std::to_string(tag->ChrID));
  }
  CheckEveryFrame(facts, &movie, movie.Frames, "movie");
  ttimelineinfo info;
  BuildTimelineInfo(&movie, &info);
  for (const auto& layer : info.Layers) {
    // The set holds one depth, so the part covers the full frame range with that layer alone. It
    // outlives the call that takes its address.
    const tVisibleDepths depths{static_cast<uint16_t>(layer->Depth)};
    CheckPart(facts, "layer " + std::to_string(layer->Depth), [&](Flash& part) {
      BuildFrameRangeMovie(part, &movie, 1, movie.Frames.Count(), false, false, 2, &depths);
    });
  }
}

INSTANTIATE_CORPUS_TESTS(PartialMovieCorpusTest, "corpus");

}  // namespace
}  // namespace trevanne
