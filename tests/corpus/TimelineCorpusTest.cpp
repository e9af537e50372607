// Every real movie builds its timeline data without a critical error, with exactly one cell for
// each depth the display list holds in each frame, and every sprite measures its bounds.
#include <set>
#include <tuple>

#include "model/Flash.h"
#include "model/SpriteTags.h"
#include "tests/support/Corpus.h"
#include "tests/support/FakePlatform.h"
#include "timeline/DisplayList.h"
#include "timeline/TimelineInfo.h"
#include "timeline/TimelineReplay.h"

namespace trevanne {
namespace {

// Loads one corpus movie per parameter, builds its timeline data, and replays the movie frame by
// frame to check that data against the display list. After the replay has been reset, each sprite
// is measured twice, and the log gathered along the way is searched for critical errors.
class TimelineCorpusTest : public test::ModelTest,
                           public testing::WithParamInterface<std::string> {};

// Compares two sets of depths per frame, those on the display list and those whose row has a cell
// there, so a missing cell and a surplus one both fail.
void ExpectCellsMatchTheReplay(Flash& movie, const ttimelineinfo& info) {
  for (int32_t f = 1; f <= info.FrameCount; ++f) {
    GotoFrame(movie.Frames, f, &movie.MovieDict);
    std::set<int32_t> occupied;
    for (const Layer* layer : LayersOf(movie.Frames).Items()) occupied.insert(layer->Depth);
    std::set<int32_t> withCells;
    for (const auto& row : info.Layers) {
      // A cell of 0 means that the depth is empty in that frame.
      if (row->CellAt(f) != 0) withCells.insert(row->Depth);
    }
    ASSERT_EQ(withCells, occupied) << "frame " << f;
  }
  for (const auto& row : info.Layers) {
    // front() and back() need a row with at least one cell, hence the ASSERT.
    ASSERT_GT(row->CellCount(), 0);
    EXPECT_NE(row->Cells.front(), 0);
    EXPECT_NE(row->Cells.back(), 0);
    // The last cell's frame counts the first one in: FirstFrame 3 with 4 cells ends at frame 6.
    EXPECT_LE(row->FirstFrame + row->CellCount() - 1, info.FrameCount);
  }
  // The loop leaves the movie at its last frame, so the display list is put back before the caller
  // goes on to the sprites.
  ResetDisplayList(movie.Frames);
}

TEST_P(TimelineCorpusTest, EveryMovieBuildsItsTimelineDataAndItsSpritesBounds) {
  const std::string& name = GetParam();
  REQUIRE_CORPUS_MOVIE(name, "corpus");
  Flash movie;
  bool cancelled = true;
  movie.LoadFromFile(name, cancelled);
  ASSERT_FALSE(cancelled);
  Errors().ResetErrors();
  ttimelineinfo info;
  BuildTimelineInfo(&movie, &info);
  EXPECT_EQ(info.FrameCount, movie.Frames.Count());
  ExpectCellsMatchTheReplay(movie, info);
  for (oBaseObj* obj : movie.MovieDict.ChrTags().Items()) {
    auto* sprite = dynamic_cast<DefineSpriteTag*>(obj);
    if (!sprite) continue;
    SwfRect bounds, again;
    sprite->GetBounds(bounds);
    // The first call must leave BoundsValid set, and a second call must give the same four edges
    // as the first.
    sprite->GetBounds(again);
    EXPECT_TRUE(sprite->Frames.BoundsValid);
    EXPECT_EQ(std::make_tuple(bounds.Xmin, bounds.Xmax, bounds.Ymin, bounds.Ymax),
              std::make_tuple(again.Xmin, again.Xmax, again.Ymin, again.Ymax));
  }
  for (const std::string& line : Log())
    EXPECT_EQ(line.find("[Critical Error]"), std::string::npos) << line;
}

INSTANTIATE_CORPUS_TESTS(TimelineCorpusTest, "corpus");

}  // namespace
}  // namespace trevanne
