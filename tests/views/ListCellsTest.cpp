/*
 * Checks the icons and texts that list views show in their cells. One test feeds state bits
 * straight to the icon functions. The other loads a two-frame movie, builds the layer, label and
 * frame lists from it, and asks CellOf for single cells by list kind, row and column, with one
 * context shared by the calls.
 */
#include "views/ListCells.h"

#include <gtest/gtest.h>

#include "core/ObjList.h"
#include "decompiler/ScriptEntries.h"
#include "tests/support/MovieBytes.h"
#include "tests/timeline/TimelineFixture.h"
#include "views/FlashInfo.h"

namespace trevanne {
namespace {

TEST(ListCellsTest, IconsFollowTheStateBits) {
  // Bits 1 and 2 combine into four icons, but bit 4 overrides them: 4 and 7 both give 25.
  struct Case {
    int bits, frameIcon;
  } frames[] = {{0, 19}, {2, 20}, {1, 21}, {3, 22}, {7, 25}, {4, 25}};
  for (const Case& c : frames) EXPECT_EQ(FrameStateIcon(c.bits), c.frameIcon) << c.bits;
  // The bits are not simply added up. 0x200 wins over 0x400 when 0x100 is clear, so 0x600 looks
  // like 0x200; with 0x100 and 0x400 both set, 0x200 makes no difference.
  const std::pair<uint16_t, int> sounds[] = {{0, kNoIcon}, {0x100, 6},  {0x200, 41}, {0x600, 41},
                                             {0x300, 43},  {0x500, 42}, {0x700, 42}, {0x400, 40}};
  for (auto [flags, icon] : sounds) EXPECT_EQ(SoundFlagsIcon(flags), icon) << flags;
  // Bits 1 and 4 share icon 14, alone or joined with each other's partner 2 they differ: 3 gives
  // 18, but 6 gives 0, as does 7.
  const std::pair<uint8_t, int> actions[] = {{0, kNoIcon}, {1, 14}, {2, 15}, {3, 18},
                                             {4, 14},      {5, 18}, {6, 0},  {7, 0}};
  for (auto [bits, icon] : actions) EXPECT_EQ(LayerActionsIcon(bits), icon) << int(bits);
}

class ListCellsMovieTest : public test::TimelineTest {};

TEST_F(ListCellsMovieTest, RowsShowFrameNumbersOfTheWindowAndMissingSymbols) {
  // Frame 1 places shape 1 and the missing character 9; frame 2 labels itself.
  Load(test::MovieOf({test::Tags()
                          .tag(2, test::BoxShape(1, 20, 20))
                          .tag(26, test::PlaceAt(1, 1))
                          .tag(26, test::PlaceAt(9, 2)),
                      test::Tags().tag(43, test::FrameLabelBody("go"))}));
  // With 10 as the last value, the movie's second frame is numbered 11 in both the label and the
  // frame list. The context points into the movie, which must outlive it.
  ListContext context{&movie.MovieDict, 6, 10};
  ObjList layers, labels, frames;
  BuildLayerEntries(movie, 1, layers);
  BuildFrameLabelEntries(movie, labels);
  BuildFrameEntries(movie, frames);
  // Stops the test before rows are indexed. Row 0 is the missing character 9, whose text is marked
  // with a question mark instead of failing.
  ASSERT_EQ(layers.Count(), 2);  // the greatest depth first
  EXPECT_EQ(CellOf(EntryList::Layers, *layers.Items()[0], 1, context).Text, "?Symbol 9");
  EXPECT_EQ(CellOf(EntryList::Layers, *layers.Items()[1], 1, context),
            (ListCell{"Symbol 1 Graphic", 1}));
  EXPECT_EQ(CellOf(EntryList::Layers, *layers.Items()[1], 0, context), (ListCell{"1", 24}));
  ASSERT_EQ(labels.Count(), 1);
  EXPECT_EQ(CellOf(EntryList::FrameLabels, *labels.Items()[0], 0, context),
            (ListCell{"\"go\"", 50}));
  EXPECT_EQ(CellOf(EntryList::FrameLabels, *labels.Items()[0], 1, context),
            (ListCell{"Timeline", 19}));
  EXPECT_EQ(CellOf(EntryList::FrameLabels, *labels.Items()[0], 2, context).Text, "11");
  EXPECT_EQ(CellOf(EntryList::Frames, *frames.Items()[1], 0, context).Text, "11");
  // The frame list shows a label bare, whereas the label list above puts it in quotes.
  EXPECT_EQ(CellOf(EntryList::Frames, *frames.Items()[1], 3, context).Text, "go");
}

}  // namespace
}  // namespace trevanne
