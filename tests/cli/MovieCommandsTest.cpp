// The movie-level commands: info's background and frame count, save with its compression
// options and overwrite rule, tags and dump listings.
#include <gtest/gtest.h>
#include <filesystem>

#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::RunCli;

// Returns the builder and not the bytes, so a test can still change a field or choose the plain or
// the compressed form.
test::Movie LabelledMovie() {
  return test::Movie()
      .frameCount(2)
      .tag(9, Bytes{0x10, 0x20, 0x30})
      .tag(43, Bytes().str("intro"))
      .showFrame()
      .showFrame()
      .end();
}

TEST(MovieCommandsTest, InfoCountsTheFramesReadAndNamesTheBackground) {
  // The header claims five frames while the tags show two. Info must report the two it read, and
  // the mismatch is a warning that leaves the status at 0.
  test::TempFile movie("bg.swf", LabelledMovie().frameCount(5).fws());
  const auto r = RunCli({"info", movie.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Frame count: 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Background color: #102030\n"), std::string::npos);
  EXPECT_EQ(r.err, "1\tMovie.ImportFrom: Frame count changed. [Warning]\n");
  test::TempFile plain("nobg.swf", test::Movie().showFrame().end().fws());
  EXPECT_NE(RunCli({"info", plain.path()}).out.find("Background color: undefined\n"),
            std::string::npos);
}

TEST(MovieCommandsTest, SaveKeepsCompressionUnlessAskedAndNeverOverwritesUnasked) {
  test::TempFile packed("in.swf", LabelledMovie().cws());
  test::TempFile out("out.swf");
  // The first save runs without --force, so nothing may stand at its destination.
  std::remove(out.path().c_str());
  EXPECT_EQ(RunCli({"save", packed.path(), out.path()}).status, 0);
  test::ByteVec saved = out.read();
  // Guards the indexing of bytes 0 and 9 below.
  ASSERT_GT(saved.size(), 10u);
  EXPECT_EQ(saved[0], 'C');
  // Compressed data starts at byte 8, so byte 9 is the second byte of the zlib header. Its top two
  // bits give the level: 2 for the default, 3 for the maximum that --max-compress must produce.
  EXPECT_EQ(saved[9] >> 6, 2);  // zlib's default level

  const auto refused = RunCli({"save", packed.path(), out.path()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("use --force"), std::string::npos);
  EXPECT_EQ(out.read(), saved);

  EXPECT_EQ(RunCli({"save", "--force", "--max-compress", packed.path(), out.path()}).status, 0);
  EXPECT_EQ(out.read()[9] >> 6, 3);
  EXPECT_EQ(RunCli({"save", "--force", "--no-compress", packed.path(), out.path()}).status, 0);
  // Unpacking has to give back the built movie byte for byte, header included.
  EXPECT_EQ(out.read(), LabelledMovie().fws());
  EXPECT_EQ(RunCli({"save", packed.path()}).status, 2);
}

TEST(MovieCommandsTest, TagsListsTimelineCharactersAndSpecials) {
  // The body of a sprite: character 7, one frame, then its own ShowFrame and End records.
  const test::ByteVec sprite =
      Bytes().u16(7).u16(1).add(test::TagRecord(1, {})).add(test::TagRecord(0, {}));
  // The placement's flags 0x22 announce a character and a name. Its body is one byte of flags, two
  // of depth, two of character and five for "clip" with its closing zero, which makes the listed
  // length of 10.
  test::TempFile movie("list.swf", test::Movie()
                                       .frameCount(1)
                                       .tag(39, sprite)
                                       .tag(26, Bytes().u8(0x22).u16(3).u16(7).str("clip"))
                                       .tag(9, Bytes{0, 0, 0})
                                       .showFrame()
                                       .end()
                                       .fws());
  const auto r = RunCli({"tags", movie.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("frame 1\n  PlaceObject2\tdepth=3\tuses=7\tname=\"clip\"\tlength=10\n"),
            std::string::npos)
      << r.out;
  // A sprite's own frames are listed beneath it, indented one level.
  EXPECT_NE(r.out.find("character\tSymbol 7 MovieClip\t1 frames\n  frame 1\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("special\tSetBkgColor\t#000000\n"), std::string::npos) << r.out;
}

// Values stand two spaces deeper than the tag they belong to, and strings are quoted.
TEST(MovieCommandsTest, DumpShowsParsedValues) {
  test::TempFile movie("dump.swf", LabelledMovie().fws());
  const auto r = RunCli({"dump", movie.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("  SetBkgColor\n    color: #102030\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    FrameLabel\n      name: \"intro\"\n"), std::string::npos) << r.out;
}

TEST(MovieCommandsTest, ProjectorWithSeveralMoviesNeedsACandidate) {
  const test::ByteVec one = test::Movie().version(5).showFrame().end().fws();
  const test::ByteVec two = LabelledMovie().fws();
  // Two movies lie between stretches of filler, so they have to be found by searching the file and
  // not at a fixed place.
  test::TempFile exe("projector.exe",
                     Bytes().raw("MZ").fill(100).add(one).fill(50).add(two).fill(20));
  const auto listed = RunCli({"info", exe.path()});
  // With several movies and no choice the command fails, and the table of candidates goes to the
  // error output.
  EXPECT_EQ(listed.status, 1);
  EXPECT_NE(listed.err.find("#\tVersion\tLength\tOffset\n1\t5\t"), std::string::npos) << listed.err;
  // Candidates count from 1 in file order. The second one alone has a background colour, which
  // proves that the right movie was read.
  const auto chosen = RunCli({"info", "--candidate", "2", exe.path()});
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_NE(chosen.out.find("Background color: #102030\n"), std::string::npos);
}

}  // namespace
}  // namespace trevanne

namespace trevanne {
namespace {

// A save that cannot be written leaves what was there; one over its own input replaces it
// whole.
TEST(MovieCommandsTest, SaveNeverDestroysTheFileItReplaces) {
  const test::ByteVec bytes =
      test::Movie().tag(43, test::FrameLabelBody("a")).showFrame().end().fws();
  test::TempFile movie("save-self.swf", bytes);
  test::TempFolder folder("save-into-folder.swf");
  std::filesystem::create_directories(folder.path());
  // With --force given, the overwrite rule cannot be the reason for the refusal; the folder itself
  // must be.
  const auto intoFolder = test::RunCli({"save", "--force", movie.path(), folder.path()});
  EXPECT_EQ(intoFolder.status, 1);
  EXPECT_NE(intoFolder.err.find("Is a directory"), std::string::npos) << intoFolder.err;
  EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
  const auto nowhere = test::RunCli({"save", movie.path(), "/nonexistent-folder/out.swf"});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_NE(nowhere.err.find("Error creating /nonexistent-folder/out.swf"), std::string::npos)
      << nowhere.err;

  // Input and output are the same file, so the movie must be read completely before its
  // replacement takes the place.
  const auto self = test::RunCli({"save", "--force", movie.path(), movie.path()});
  EXPECT_EQ(self.status, 0) << self.err;
  // Nothing was changed in the movie, so saving it must reproduce the same bytes.
  EXPECT_EQ(movie.read(), bytes);
}

}  // namespace
}  // namespace trevanne
