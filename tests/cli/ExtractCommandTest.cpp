// trevanne-cli extract, symbols and layers: the parts they write, their defaults, their count
// messages and their usage errors.
#include <gtest/gtest.h>

#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"
#include "tests/writers/PartialMovieFixture.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::PlaceObject2Body;
using test::RunCli;
using test::Tags;

// Puts a character on a depth; the outlines below show it as 26:id@depth.
ByteVec Place(uint16_t id, uint16_t depth) {
  return PlaceObject2Body({.depth = depth, .id = id, .matrix = test::TranslateMatrix(0, 0)});
}
// Without a character id the tag changes whatever already stands on the depth, so it depends on an
// earlier Place there. Outlines show it as 26@depth.
ByteVec Move(uint16_t depth) {
  return PlaceObject2Body({.move = true, .depth = depth, .matrix = test::TranslateMatrix(20, 0)});
}

// Shape 1 on depths 1 and 2, button 3 with one record, sprite 4 of two frames; frame 2 moves
// depth 1 and runs a script.
ByteVec Sample() {
  // The single record has all four state bits set (0x0F), so shape 1 appears in each button state.
  // That is why extracting the button in its default mode gives four frames. The zero 16-bit field
  // means no actions follow the records, and the last zero ends the record list.
  const ByteVec button =
      Bytes()
          .u16(3)
          .u8(0)
          .u16(0)
          .add(test::ButtonRecord(0x0F, 1, 1, test::NoMatrix(), test::AddColor(1, {0, 0, 0, 0})))
          .u8(0);
  const ByteVec sprite = test::SpriteBody(
      4, 2, Tags().tag(26, Place(1, 1)).showFrame().tag(26, Move(1)).showFrame().end());
  return test::FramesMovie({
      Tags()
          .tag(2, test::MinimalCharacterBody(2, 1))
          .tag(34, button)
          .tag(39, sprite)
          .tag(26, Place(1, 1))
          .tag(26, Place(1, 2)),
      Tags().tag(26, Move(1)).tag(12, Bytes{0x06, 0x00}),
  });
}

// The expected movie as an outline: tag codes in order, #id for a definition, :id@depth for a
// placement, a bar at the end of each frame and 0 for the end tag.
struct ExtractCase {
  std::vector<std::string> options;
  std::string written;
};

// A single frame is written as its finished state: the move on depth 1 is folded into a plain
// placement, and --touched-only drops depth 2, which frame 2 leaves alone. A range keeps the move
// as a change in its second frame, and 2..1 reads the same as 1..2. Choosing depths leaves out the
// frame script unless --frame-actions asks for it; with depth 2 alone the second frame is
// therefore empty.
TEST(ExtractCommandTest, WritesTheChosenPartWithItsDefaults) {
  test::TempFile movie("extract-in.swf", Sample());
  test::TempFile out("extract-out.swf");
  const ExtractCase cases[] = {
      {{"--symbol", "3"},
       "43 2#1 26:1@1 | 43 5:1@1 26:1@1 | 43 5:1@1 26:1@1 | 43 5:1@1 26:1@1 | 0"},
      {{"--symbol", "3", "--mode", "1"}, "2#1 34#3 4:3@1 | 0"},
      {{"--symbol", "1", "--mode=0"}, "2#1 | 0"},
      {{"--symbol", "4"}, "2#1 26:1@1 | 26@1 | 0"},
      {{"--frame", "2"}, "2#1 26:1@1 26:1@2 12 | 0"},
      {{"--frame", "2", "--touched-only"}, "2#1 26:1@1 12 | 0"},
      {{"--frame", "1", "--sprite", "4"}, "2#1 26:1@1 | 0"},
      {{"--frames", "2..1"}, "2#1 26:1@1 26:1@2 | 26@1 12 | 0"},
      {{"--frames", "1..2", "--depths", "2"}, "2#1 26:1@2 | | 0"},
      {{"--frames", "1..2", "--depths", "1,2"}, "2#1 26:1@1 26:1@2 | 26@1 | 0"},
      {{"--frames", "1..2", "--depths", "1,2", "--frame-actions"},
       "2#1 26:1@1 26:1@2 | 26@1 12 | 0"},
  };
  for (const ExtractCase& c : cases) {
    std::vector<std::string> args = {"extract", movie.path(), out.path()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = RunCli(args);
    // The trace reads the second option, so each case needs at least two words.
    SCOPED_TRACE(c.options.front() + " " + c.options[1]);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::Outline(out.read()), c.written);
  }
}

TEST(ExtractCommandTest, TheActionsOptionRewritesEveryScript) {
  test::TempFile movie("extract-actions.swf", Sample());
  test::TempFile out("extract-actions-out.swf");
  // The sample has one script, so one body is expected each time. "stop" replaces the actions,
  // while "remove" keeps the tag with just the zero byte that ends an action list.
  const struct {
    const char* mode;
    ByteVec script;
  } cases[] = {{"keep", {0x06, 0x00}}, {"stop", {0x07, 0x00}}, {"remove", {0x00}}};
  for (const auto& c : cases) {
    const auto r =
        RunCli({"extract", movie.path(), out.path(), "--frames", "1..2", "--actions", c.mode});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::BodiesOf(out.read(), 12), std::vector<ByteVec>{c.script}) << c.mode;
  }
}

TEST(ExtractCommandTest, UsageErrorsAndMissingPartsFail) {
  test::TempFile movie("extract-usage.swf", Sample());
  const std::string in = movie.path(), out = movie.path() + ".out";
  // Status 2 means the command line itself is wrong; status 1 means it was understood but the
  // movie lacks the part. Symbol 1 exists but is a shape, so asking for it as a sprite gives
  // status 1 too.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"extract", in, out}, 2, "give one of --symbol, --frame and --frames"},
      {{"extract", in, out, "--symbol", "1", "--frame", "1"},
       2,
       "give one of --symbol, --frame and --frames"},
      {{"extract", in, out, "--frame", "1", "--mode", "1"}, 2, "--mode does not go with this part"},
      {{"extract", in, out, "--symbol", "1", "--depths", "1"},
       2,
       "--depths does not go with this part"},
      {{"extract", in, out, "--symbol", "1", "--mode", "3"}, 2, "--mode takes 0, 1 or 2"},
      {{"extract", in, out, "--frames", "1-2"}, 2, "--frames takes A..B"},
      {{"extract", in, out, "--frames", "1..2", "--depths", "1,x"}, 2, "--depths takes depths"},
      {{"extract", in, out, "--symbol", "1", "--actions", "drop"},
       2,
       "--actions takes keep, stop or remove"},
      {{"extract", in, "--symbol", "1"}, 2, "give the movie to read and the file to write"},
      {{"extract", in, out, "--symbol", "9"}, 1, "the movie has no symbol 9"},
      {{"extract", in, out, "--frame", "1", "--sprite", "1"}, 1, "the movie has no sprite 1"},
      {{"extract", in, out, "--frame", "3"}, 1, "the timeline has 2 frames"},
  };
  for (const auto& c : cases) {
    const auto r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(test::ErrorsAre(r, c.err));
  }
}

TEST(ExtractCommandTest, SymbolsWritesTheChosenTypesAndCountsThem) {
  test::TempFile movie("symbols-in.swf", Sample());
  test::TempFolder folder("symbols-out");
  // Types may come in any order. The file name carries the character id in five digits and its
  // type, so button 3 becomes Symbol00003_Button.swf.
  auto r = RunCli({"symbols", movie.path(), folder.path(), "--types", "buttons,graphics"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2 symbols extracted\n");
  EXPECT_EQ(folder.Files(),
            (std::set<std::string>{"Symbol00001_Graphic.swf", "Symbol00003_Button.swf"}));
  // Without --types the sprite is written too. The two files from the first run are still there,
  // so overwriting is reported.
  r = RunCli({"symbols", movie.path(), folder.path()});
  EXPECT_EQ(r.out, "3 symbols extracted\n");
  EXPECT_NE(r.err.find("Overwrite existing file " + folder.path() + "/Symbol00001_Graphic.swf"),
            std::string::npos);
  r = RunCli({"symbols", movie.path(), folder.path(), "--types", "clips"});
  EXPECT_EQ(r.status, 2);
  // The parent of this folder is a regular file, so the folder cannot be created; that is status
  // 1, whereas the unknown type above is a usage error.
  r = RunCli({"symbols", movie.path(), movie.path() + "/sub"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Could not create folder \n" + movie.path() + "/sub/"), std::string::npos)
      << r.err;
}

TEST(ExtractCommandTest, LayersWritesEveryLayerAndCountsThem) {
  test::TempFile movie("layers-in.swf", Sample());
  test::TempFolder folder("layers-out");
  // The first number in a file name counts layers from the greatest depth down, the second is the
  // depth: Layer00002_00001 is the second layer, on depth 1. It keeps its placement and its move
  // but not the frame script.
  const auto r = RunCli({"layers", movie.path(), folder.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2 Layers extracted\n");
  EXPECT_EQ(folder.Files(),
            (std::set<std::string>{"Layer00001_00002.swf", "Layer00002_00001.swf"}));
  EXPECT_EQ(test::Outline(test::ReadFileBytes(folder.path() + "/Layer00002_00001.swf")),
            "2#1 26:1@1 | 26@1 | 0");
}

}  // namespace
}  // namespace trevanne
