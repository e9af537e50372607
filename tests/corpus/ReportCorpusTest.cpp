// Every real movie gives its entry lists and its data report without an exception escaping,
// and the dependencies learnt for all characters at once are those each finds alone.
#include <map>
#include <vector>

#include "core/MyText.h"
#include "model/Flash.h"
#include "tests/support/Corpus.h"
#include "tests/support/FakePlatform.h"
#include "views/FlashInfo.h"
#include "views/SwfReport.h"
#include "writers/RelatedIDs.h"

namespace trevanne {
namespace {

// Each parameter names one corpus movie, which both tests load afresh through Load. The first test
// writes the data report with p-code on and off, then builds the frame entries and each frame's
// layer entries and checks their counts against the movie. The second collects every character's
// related IDs one tag at a time, then runs the pass over the whole dictionary and expects the same
// lists.
class ReportCorpusTest : public test::ModelTest, public testing::WithParamInterface<std::string> {};

bool Load(const std::string& name, Flash& movie) {
  // Starting from true makes a load that never clears the flag count as failed.
  bool cancelled = true;
  movie.LoadFromFile(name, cancelled);
  Errors().ResetErrors();
  return !cancelled;
}

TEST_P(ReportCorpusTest, EveryMovieGivesItsReport) {
  const std::string& name = GetParam();
  REQUIRE_CORPUS_MOVIE(name, "corpus");
  Flash movie;
  ASSERT_TRUE(Load(name, movie));
  SwfReportSource source;
  source.FileName = name;
  for (bool pcode : {true, false}) {
    StringListTarget out;
    // The last argument is at least 5: a version 4 movie is written with 5, a version 7 movie with
    // 7.
    EXPECT_NO_THROW(WriteSwfDataText(movie, source, out, pcode, std::max<int>(movie.Version(), 5)));
    // ASSERT stops the test here, since a shorter list would make the fixed indexes 0 and 12 below
    // run past its end.
    ASSERT_GE(out.Lines.size(), 18u);
    EXPECT_EQ(out.Lines[0], "Trevanne 3.01");
    EXPECT_EQ(out.Lines[12], "");
  }
  ObjList frames, layers;
  EXPECT_NO_THROW(BuildFrameEntries(movie, frames));
  EXPECT_EQ(frames.Count(), movie.Frames.Count());
  // Frame numbers start at 1. The same list is filled again for each frame, so entries left from
  // the frame before would upset the count.
  for (int32_t f = 1; f <= movie.Frames.Count(); ++f) {
    EXPECT_NO_THROW(BuildLayerEntries(movie, f, layers));
    EXPECT_EQ(layers.Count(), LayersOf(movie.Frames).Count());
  }
}

TEST_P(ReportCorpusTest, AllCharactersAtOnceFindWhatEachFindsAlone) {
  const std::string& name = GetParam();
  REQUIRE_CORPUS_MOVIE(name, "corpus");
  Flash movie;
  ASSERT_TRUE(Load(name, movie));
  std::vector<std::vector<uint16_t>> alone;
  for (oBaseObj* obj : movie.MovieDict.ChrTags().Items()) {
    auto* tag = static_cast<Tag*>(obj);
    tag->FindRelatedIDs();
    // The IDs are kept by value, because the pass below works on these same tags.
    alone.push_back(tag->RelatedIDs().Items());
  }
  FindAllRelatedIDs(movie.MovieDict);
  std::vector<std::vector<uint16_t>> together;
  for (oBaseObj* obj : movie.MovieDict.ChrTags().Items())
    together.push_back(static_cast<Tag*>(obj)->RelatedIDs().Items());
  // The comparison covers the order of the IDs within a character as well as the order of the
  // characters.
  EXPECT_EQ(together, alone);
}

INSTANTIATE_CORPUS_TESTS(ReportCorpusTest, "corpus");

}  // namespace
}  // namespace trevanne
