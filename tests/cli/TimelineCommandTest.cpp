// trevanne-cli timeline: the ruler, the frame markers and one row of cells per layer.
#include <gtest/gtest.h>

#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::PlaceObject2Body;
using test::RunCli;
using test::Tags;

// Places a new character with a matrix that moves it by nothing. The masking layer below is placed
// without a matrix.
test::ByteVec Place(uint16_t id, uint16_t depth) {
  return PlaceObject2Body({.depth = depth, .id = id, .matrix = test::TranslateMatrix(0, 0)});
}

TEST(TimelineCommandTest, PrintsTheRulerTheFrameMarkersAndACharacterPerCell) {
  // One element per frame. Depth 1 shows the codes in turn: placed in frame 1 (bullet), moved in
  // frame 2 (x), unchanged in 3 (-), recoloured in 4 (c), and empty (.) from frame 7, where it is
  // removed. Depth 4 gets a new ratio in frame 6 (t). Depth 2 is placed with a clip depth of 3 and
  // shows M, so the row of depth 3 is marked m.
  const Tags frames[] = {
      Tags()
          .tag(2, test::MinimalCharacterBody(2, 1))
          .tag(46, test::MinimalCharacterBody(46, 2))
          .tag(26, Place(1, 1))
          .tag(26, Place(1, 3))
          .tag(43, test::FrameLabelBody("start")),
      Tags()
          .tag(26,
               PlaceObject2Body({.move = true, .depth = 1, .matrix = test::TranslateMatrix(20, 0)}))
          .tag(12, Bytes{0}),
      Tags()
          .tag(26, PlaceObject2Body({.depth = 2, .id = 1, .clipDepth = 3}))
          .tag(45, Bytes{0, 0, 0, 0}),
      Tags().tag(26, PlaceObject2Body(
                         {.move = true, .depth = 1, .cxform = test::AddColor(5, {1, 2, 3, 4})})),
      Tags().tag(26, PlaceObject2Body({.depth = 4, .id = 2, .ratio = 0})),
      Tags().tag(26, PlaceObject2Body({.move = true, .depth = 4, .ratio = 100})),
      Tags().tag(28, test::RemoveObject2Body(1)),
      Tags(),
      Tags()
          .tag(28, test::RemoveObject2Body(2))
          .tag(28, test::RemoveObject2Body(3))
          .tag(28, test::RemoveObject2Body(4))
          .tag(26, Place(1, 5)),
      Tags(),
      Tags(),
      Tags(),
  };
  test::Movie movie;
  movie.frameCount(12);
  for (const Tags& frame : frames) movie.tags(frame).showFrame();
  test::TempFile file("timeline.swf", movie.end().fws());
  const auto r = RunCli({"timeline", file.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  // Cells start at column 7, after the depth labels, and ruler numbers start over their frame: 10
  // begins at column 7 + 9 = 16. The marker line has L for the label in frame 1, a for the action
  // in 2, s for the sound tag in 3, and a bar at frame 9, where depths 2 to 4 are cleared and
  // depth 5 is placed. The highest depth comes first.
  EXPECT_EQ(r.out,
            "       1   5    10\n"
            "       Las     |\n"
            "    5  ........\u2022---\n"
            "    4  ....\u2022t--....\n"
            "    3m \u2022-------....\n"
            "    2  ..M-----....\n"
            "    1  \u2022x-c--......\n");
  EXPECT_EQ(r.err, "");
  const std::string reversed = RunCli({"timeline", "--reversed", file.path()}).out;
  // Skips the ruler and the marker line by cutting after the second newline; --reversed then lists
  // the lowest depth first.
  EXPECT_EQ(reversed.substr(reversed.find('\n', reversed.find('\n') + 1) + 1),
            "    1  \u2022x-c--......\n"
            "    2  ..M-----....\n"
            "    3m \u2022-------....\n"
            "    4  ....\u2022t--....\n"
            "    5  ........\u2022---\n");
}

TEST(TimelineCommandTest, RulerNumbersNeverRunTogether) {
  test::Movie movie;
  movie.frameCount(10010);
  // As many ShowFrames as the header promises, since a different count gives a warning.
  for (int f = 0; f < 10010; ++f) movie.showFrame();
  test::TempFile file("long.swf", movie.end().fws());
  const auto r = RunCli({"timeline", file.path()});
  EXPECT_EQ(r.status, 0);
  const std::string ruler = r.out.substr(0, r.out.find('\n'));
  // 10005 would touch 10000 and is left out.
  const size_t at9995 = ruler.find("9995");
  // An assertion, because substr would throw if the number were not found.
  ASSERT_NE(at9995, std::string::npos);
  // The number 10000 covers the cells of frames 10000 to 10004, so 10005 would follow without a
  // gap. The five blanks are the cells of frames 10005 to 10009.
  EXPECT_EQ(ruler.substr(at9995), "9995 10000     10010");
  // Frame 10000 is 9999 cells to the right of the first cell, which is at column 7.
  EXPECT_EQ(ruler.find("10000"), 7u + 9999);
}

}  // namespace
}  // namespace trevanne
