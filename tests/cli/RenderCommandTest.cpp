// trevanne-cli render: its options, the files it writes, and the frame it shows.
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::RunCli;

// Four frames of a 30 x 20 pixel stage; frame 2 stops the movie.
test::ByteVec FourFrames() {
  // The stage is given in twips, 20 to a pixel: 600 / 20 = 30 and 400 / 20 = 20. The stop action
  // follows the first ShowFrame and therefore runs in frame 2.
  return test::Movie()
      .stage(0, 600, 0, 400)
      .frameCount(4)
      .showFrame()
      .tag(12, Bytes().act(0x07).act(0))
      .showFrame()
      .showFrame()
      .showFrame()
      .end()
      .fws();
}

#ifdef TREVANNE_HAVE_PLAYER

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const test::ByteVec& png) {
  // After the 8-byte signature and the 8 bytes of length and type of the first chunk come the
  // width at 16 and the height at 20, so 24 bytes are needed. Anything shorter, or without the
  // letters PNG, gives 0 x 0, which fails the caller's comparison instead of reading past the end.
  if (png.size() < 24 || png[1] != 'P' || png[2] != 'N' || png[3] != 'G') return {0, 0};
  // PNG numbers are stored with the highest byte first.
  const auto u32 = [&](size_t p) {
    return png[p] << 24 | png[p + 1] << 16 | png[p + 2] << 8 | png[p + 3];
  };
  return {u32(16), u32(20)};
}

TEST(RenderCommandTest, WritesTheFrameAtTheStageSizeOrTheSizeAsked) {
  test::TempFile movie("four.swf", FourFrames());
  test::TempFile out("four.png");
  // With no frame or size given, frame 1 is rendered at the stage's own size.
  auto r = RunCli({"render", movie.path(), "-o", out.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, out.path() + ": 30x20, frame 1\n");
  EXPECT_EQ(PngSize(out.read()), std::make_pair(30, 20));
  EXPECT_EQ(r.err, "");
  // The second run writes over the first picture without a force option. It also tries the long
  // spelling of the output option and a colour without a leading #; of the picture itself just the
  // size is checked.
  r = RunCli({"render", movie.path(), "--output=" + out.path(), "--size", "64x48", "--scale",
              "exactfit", "--bg", "FF8000"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(PngSize(out.read()), std::make_pair(64, 48));
}

TEST(RenderCommandTest, PlaysToTheFrameAskedOrToWhereAScriptStops) {
  test::TempFile movie("four.swf", FourFrames());
  test::TempFile out("frame.png");
  struct Case {
    std::vector<std::string> options;
    std::string frame;
  };
  // Playing towards the last frame ends at the stop in frame 2, while --jump goes straight to
  // frame 4. A numbered frame is reached in spite of the stop, and 9 is cut down to the last
  // frame, 4.
  for (const Case& c : std::vector<Case>{{{"--frame", "last"}, "2"},
                                         {{"--frame", "last", "--jump"}, "4"},
                                         {{"--frame", "3"}, "3"},
                                         {{"--frame", "9"}, "4"},
                                         {{"--frame", "3", "--jump"}, "3"}}) {
    std::vector<std::string> args = {"render", movie.path(), "-o", out.path()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = RunCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The option's value labels a failure; each case has at least two options, so index 1 exists.
    EXPECT_EQ(r.out, out.path() + ": 30x20, frame " + c.frame + "\n") << c.options[1];
  }
}

TEST(RenderCommandTest, AllWritesEveryFrame) {
  test::TempFile movie("four.swf", FourFrames());
  const std::filesystem::path folder =
      std::filesystem::path(movie.path()).parent_path() / "all-frames";
  // Pictures left by an earlier run would satisfy the checks below, so the folder is removed first
  // and the command has to create it.
  std::filesystem::remove_all(folder);
  const auto r = RunCli({"render", movie.path(), "--all", folder.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  // All four pictures are expected although the script stops in frame 2. Their numbers start at 1
  // and are padded to four digits.
  for (const char* name : {"frame-0001.png", "frame-0002.png", "frame-0003.png", "frame-0004.png"})
    EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
  EXPECT_NE(r.out.find("frame-0004.png: 30x20, frame 4\n"), std::string::npos) << r.out;
  std::filesystem::remove_all(folder);
}

TEST(RenderCommandTest, RefusesBadOptionsAndMissingMovies) {
  test::TempFile movie("four.swf", FourFrames());
  // Each set is wrong in one way: no output, a size without a height, a zero width, a width of
  // 9000, an unknown scale mode, a colour that is not hexadecimal, and frame 0 where frames count
  // from 1.
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{},
                                             {"-o", "x.png", "--size", "10"},
                                             {"-o", "x.png", "--size", "0x10"},
                                             {"-o", "x.png", "--size", "9000x10"},
                                             {"-o", "x.png", "--scale", "fit"},
                                             {"-o", "x.png", "--bg", "red"},
                                             {"-o", "x.png", "--frame", "0"}}) {
    std::vector<std::string> args = {"render", movie.path()};
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_EQ(RunCli(args).status, 2) << (options.empty() ? "no output" : options.back());
  }
  const auto missing = RunCli({"render", movie.path() + ".gone", "-o", "x.png"});
  // Status 1 means well-formed options but a failed run; status 2 above is for wrong usage.
  EXPECT_EQ(missing.status, 1);
  const auto unwritable = RunCli({"render", movie.path(), "-o", "/nonexistent-folder/x.png"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "1\tPlayer.SavePng: cannot write the file. [Warning]\n");
}

#else

// Built when the player engine is absent. The options are valid, so the expected status is 1 and
// not the usage error 2.
TEST(RenderCommandTest, SaysItIsUnavailableWithoutThePlayerEngine) {
  test::TempFile movie("four.swf", FourFrames());
  const auto r = RunCli({"render", movie.path(), "-o", "x.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("unavailable"), std::string::npos);
}

#endif

}  // namespace
}  // namespace trevanne
