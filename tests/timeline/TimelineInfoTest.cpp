/*
 * Loads small movies through the timeline fixture, builds the row table from their replayed
 * display lists and compares rows, cells and frame flags with expected bit values. The tests call
 * Load before Build, because Build reads the fixture's movie and fills the info member that the
 * lookups then search. Building again replaces the rows instead of adding to them, and after a
 * normal or a failed replay the movie must be back at frame 0 with an empty display list.
 */
#include "timeline/TimelineInfo.h"

#include <map>
#include <stdexcept>

#include "core/Preferences.h"
#include "tests/timeline/TimelineFixture.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::PlaceAt;
using test::Tags;

class TimelineInfoTest : public test::TimelineTest {
 protected:
  void Build() { BuildTimelineInfo(&movie, &info); }
  // Looks a row up by depth, since its position depends on the sorting preference. A missing row
  // throws, so the test fails with the depth named. The reference points at a row that info holds.
  const ttlLayer& Row(int32_t depth) {
    for (const auto& layer : info.Layers) {
      if (layer->Depth == depth) return *layer;
    }
    throw std::runtime_error("no row of depth " + std::to_string(depth));
  }
  std::vector<int32_t> RowDepths() {
    std::vector<int32_t> depths;
    for (const auto& layer : info.Layers) depths.push_back(layer->Depth);
    return depths;
  }

  ttimelineinfo info;
};

// Frames 1 to count with the given tags in the frames named.
test::ByteVec Frames(int count, const std::map<int, Tags>& tags) {
  test::Movie movie;
  movie.frameCount(static_cast<uint16_t>(count));
  for (int f = 1; f <= count; ++f) {
    // A frame the map doesn't name still gets its ShowFrame, so the keys are true frame numbers. A
    // key above count would be ignored.
    const auto it = tags.find(f);
    if (it != tags.end()) movie.tags(it->second);
    movie.showFrame();
  }
  return movie.end().fws();
}

TEST_F(TimelineInfoTest, ATimelineWithoutFramesHasNoRows) {
  Load(test::Movie().frameCount(0).end().fws());
  // Set beforehand to show that building clears the counts but leaves this number alone.
  info.FirstFrameNumber = 7;
  Build();
  EXPECT_EQ(info.LayerCount(), 0);
  EXPECT_EQ(info.FrameCount, 0);
  EXPECT_EQ(info.FirstFrameNumber, 7);
  BuildTimelineInfo(nullptr, &info);
  EXPECT_EQ(info.LayerCount(), 0);
  // Passes by returning without a crash.
  BuildTimelineInfo(&movie, nullptr);
}

TEST_F(TimelineInfoTest, ARowStartsAtItsFirstFrameAndEndsAtItsLastOccupiedOne) {
  Load(Frames(20, {{1, Tags().tag(2, test::Character(2, 1)).tag(26, PlaceAt(1, 1))},
                   {2, Tags().tag(26, test::MoveTo(1, 20, 0))},
                   {4, Tags().tag(28, test::RemoveObject2Body(1))},
                   {5, Tags().tag(26, PlaceAt(1, 2))},
                   {10, Tags().tag(26, PlaceAt(1, 1))},
                   {11, Tags().tag(28, test::RemoveObject2Body(1))}}));
  Build();
  ASSERT_EQ(info.LayerCount(), 2);
  EXPECT_EQ(info.FrameCount, 20);
  const ttlLayer& one = Row(1);
  EXPECT_EQ(one.FirstFrame, 1);
  const uint16_t shape = 0x0100 | TimelineCell::Occupied;
  // Placed in frame 1 (0x03), moved in frame 2 (0x02), untouched in frame 3, empty from 4 to 9,
  // placed again in 10. The removal in frame 11 adds no cell, so the row has 10.
  EXPECT_EQ(one.Cells, (std::vector<uint16_t>{shape | 0x03, shape | 0x02, shape, 0, 0, 0, 0, 0, 0,
                                              shape | 0x03}));
  EXPECT_EQ(one.CellAt(3), shape);
  // CellAt takes frame numbers; 11 and 0 lie outside the row and read as an empty cell.
  EXPECT_EQ(one.CellAt(11), 0);
  EXPECT_EQ(one.CellAt(0), 0);
  const ttlLayer& two = Row(2);
  EXPECT_EQ(two.FirstFrame, 5);
  EXPECT_EQ(two.CellAt(5), shape | 0x03);
  // The row starts at frame 5 and stays occupied to the end: 20 - 5 + 1 = 16 cells.
  EXPECT_EQ(two.CellCount(), 16);
  EXPECT_EQ(two.Visible, 1);
  // The display list is left rewound.
  EXPECT_EQ(movie.Frames.CurrentFrame, 0);
  EXPECT_EQ(List().Count(), 0);
}

TEST_F(TimelineInfoTest, AMaskCoversTheDepthsAboveItUpToItsClipDepth) {
  Tags frame1 = Tags().tag(2, test::Character(2, 1));
  for (uint16_t depth = 2; depth <= 8; ++depth) frame1.tag(26, PlaceAt(1, depth));
  Load(Frames(
      3,
      {{1, frame1},
       {3, Tags().tag(26, test::PlaceObject2Body({.move = true, .depth = 3, .clipDepth = 6}))}}));
  Build();
  // The mask on depth 3 with clip depth 6 covers 4, 5 and 6, not itself and not 7. It is set only
  // in frame 3, yet marks the whole row.
  for (int32_t depth = 2; depth <= 8; ++depth)
    EXPECT_EQ(Row(depth).Masked, depth >= 4 && depth <= 6 ? 1 : 0) << "depth " << depth;
  EXPECT_EQ(Row(3).CellAt(3), 0x0100 | TimelineCell::Occupied | 0x10);
}

TEST_F(TimelineInfoTest, RowsGoFromTheGreatestDepthDownUnlessReversed) {
  Load(test::MovieOf({Tags()
                          .tag(2, test::Character(2, 1))
                          .tag(26, PlaceAt(1, 1))
                          .tag(26, PlaceAt(1, 5))
                          .tag(26, PlaceAt(1, 3))}));
  Build();
  EXPECT_EQ(RowDepths(), (std::vector<int32_t>{5, 3, 1}));
  // The order is applied while building, so the change shows only after another Build.
  Prefs().LayerSortingReversed = true;
  Build();
  EXPECT_EQ(RowDepths(), (std::vector<int32_t>{1, 3, 5}));
}

TEST_F(TimelineInfoTest, FrameFlagsTellLabelsActionsRefillsAndSounds) {
  const test::ByteVec startSound = Bytes().u16(4).u8(0);
  Load(Frames(6, {{1, Tags()
                          .tag(2, test::Character(2, 1))
                          .tag(14, test::Character(14, 4))
                          .tag(26, PlaceAt(1, 1))},
                  {2, Tags().tag(43, test::FrameLabelBody("a")).tag(12, Bytes{0})},
                  {3, Tags().tag(43, test::FrameLabelBody("b", 1))},
                  {4, Tags().tag(28, test::RemoveObject2Body(1)).tag(26, PlaceAt(1, 2))},
                  {5, Tags().tag(15, startSound).tag(15, startSound).tag(45, Bytes{0, 0, 0, 0})},
                  {6, Tags().tag(19, Bytes{0})}}));
  Build();
  // Frame 2 has label and script (0x03), frame 3 an anchor (0x08), frame 4 empties and refills the
  // list (0x04), frame 5 has two sound starts and a stream head (0x60), frame 6 a stream block
  // (0x80).
  EXPECT_EQ(info.FrameFlags, (std::vector<uint8_t>{0x00, 0x03, 0x08, 0x04, 0x60, 0x80}));
  info.SetFrameFlags(7, 0xFF);
  info.SetFrameFlags(0, 0xFF);
  EXPECT_EQ(info.FrameFlags.size(), 6u);
}

TEST_F(TimelineInfoTest, EntriesSharingADepthShareOneCellPerFrame) {
  Load(Frames(3, {{1, Tags()
                          .tag(2, test::Character(2, 1))
                          .tag(39, test::Character(39, 2))
                          .tag(26, PlaceAt(1, 1))},
                  {2, Tags().tag(26, PlaceAt(2, 1)).tag(26, test::MoveTo(1, 20, 0))},
                  {3, Tags().tag(26, PlaceAt(1, 2))}}));
  Build();
  ASSERT_EQ(info.LayerCount(), 2);
  const ttlLayer& shared = Row(1);
  // Frame 2: the shape's move and the clip's placement in one cell, typed by the shape.
  EXPECT_EQ(shared.Cells, (std::vector<uint16_t>{0x0123, 0x0123, 0x0120}));
  EXPECT_EQ(Row(2).FirstFrame, 3);
}

TEST_F(TimelineInfoTest, AFailedReplayKeepsTheFramesBeforeItAndRewindsTheDisplayList) {
  Load(Frames(
      3,
      {{1, Tags().tag(39, test::Character(39, 1)).tag(26, PlaceAt(1, 1))},
       {2, Tags().tag(26, PlaceAt(1, 2))},
       {3, Tags().tag(26, test::PlaceObject2Body(
                              {.move = true, .depth = 1, .clipActions = test::kLoadHandler}))}}));
  for (int i = 0; i < 100; ++i) Warning("filler");
  // No is the answer waiting when the replay reports frame 3's move with clip actions, which turns
  // that report into an exception.
  platform.answers.push_back(Answer::No);
  EXPECT_THROW(Build(), MyException);
  EXPECT_EQ(movie.Frames.CurrentFrame, 0);
  EXPECT_EQ(List().Count(), 0);
  EXPECT_EQ(RowDepths(), (std::vector<int32_t>{2, 1}));
  // Frames 1 and 2 are kept, so the row has two cells although the movie has three frames.
  EXPECT_EQ(Row(1).CellCount(), 2);
}

}  // namespace
}  // namespace trevanne
