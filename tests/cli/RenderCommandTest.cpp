// trevanne-cli render: its options, the files it writes, and the frame it shows.
#include <zlib.h>

#include <cstdlib>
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
  // Stage sizes are in twips, twenty to a pixel, so 600 x 400 gives the 30 x 20 pixels that the
  // tests expect. The stop action sits between the first and second showFrame tags, which makes it
  // a script of frame 2, and the two frames after it are reached only by playing past it or
  // jumping.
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
  // Width and height end at byte 24: 8 bytes of signature, 4 of chunk length, 4 of chunk type,
  // then two 4-byte numbers. A shorter or foreign file gives 0 x 0, so the size comparison fails
  // instead of reading past the end.
  if (png.size() < 24 || png[1] != 'P' || png[2] != 'N' || png[3] != 'G') return {0, 0};
  const auto u32 = [&](size_t p) {
    return png[p] << 24 | png[p + 1] << 16 | png[p + 2] << 8 | png[p + 3];
  };
  // IHDR is the first chunk of a PNG, so its data starts at byte 16 and no search for it is
  // needed.
  return {u32(16), u32(20)};
}

// The colours (0xRRGGBB) of an 8-bit RGB PNG, row by row, as the writer of render writes it
// (one IDAT stream, the five filters); empty for anything else.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  // The index is not checked, and an empty picture has no pixels at all, so a test must assert the
  // width before it asks for a colour.
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Walks the chunks to learn the size and to gather the packed rows, inflates them in one go, then
// undoes each row's filter with the help of the row above it.
Picture RgbPng(const test::ByteVec& png) {
  const auto u32 = [&](size_t p) {
    // The cast makes the whole expression unsigned, so a first byte of 0x80 or more does not turn
    // a length negative.
    return uint32_t{png[p]} << 24 | png[p + 1] << 16 | png[p + 2] << 8 | png[p + 3];
  };
  Picture picture;
  test::ByteVec packed;
  // Chunks start after the 8-byte signature. Each has 12 bytes around its data: length and type
  // before it, a checksum after it. The checksum is stepped over, not verified.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = u32(at);
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    // A chunk that claims more data than the file holds ends the reading here, which keeps the
    // copy of IDAT data below within the buffer.
    if (at + 12 + length > png.size()) return {};
    // The header's data starts at offset 8 of the chunk, so its depth is at 16 and its colour type
    // at 17. Depth 8 with type 2 means three bytes a pixel, which the stride and the filters below
    // rely on.
    if (type == "IHDR" && (png[at + 16] != 8 || png[at + 17] != 2)) return {};
    if (type == "IHDR") picture.width = u32(at + 8), picture.height = u32(at + 12);
    if (type == "IDAT")
      packed.insert(packed.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    at += 12 + length;
  }
  const size_t stride = static_cast<size_t>(picture.width) * 3;
  // Each row is preceded by one filter byte. A picture of 64 x 48 has a stride of 192 and so needs
  // 193 * 48 = 9264 bytes.
  test::ByteVec rows((stride + 1) * picture.height);
  uLongf size = rows.size();
  // On entry size is the room in rows, on return the bytes written. Fewer bytes than the header
  // promises also give an empty picture, since the missing rows would otherwise read as black.
  if (uncompress(rows.data(), &size, packed.data(), packed.size()) != Z_OK || size != rows.size())
    return {};
  // PNG filters treat the row above the first one as zeros.
  std::vector<uint8_t> previous(stride, 0), line(stride);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t filter = rows[y * (stride + 1)];
    const uint8_t* raw = &rows[y * (stride + 1) + 1];
    for (size_t i = 0; i < stride; ++i) {
      // The neighbours are the same colour channel of the pixel to the left, above, and above
      // left, hence the step of 3 bytes. The first pixel of a row has zeros to its left.
      const int a = i >= 3 ? line[i - 3] : 0, b = previous[i], c = i >= 3 ? previous[i - 3] : 0;
      // These are the distances of a + b - c from a, b and c, with the common terms cancelled. For
      // a = 10, b = 20, c = 12 the estimate is 18 and the distances are 8, 2 and 6, so b is
      // chosen. Ties prefer a, then b.
      const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
      const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      const int predictions[] = {0, a, b, (a + b) / 2, paeth};
      // The sum wraps at 256 as the format asks: 200 + 100 is stored as 44. The test on filter
      // keeps the index inside the five predictions.
      line[i] = static_cast<uint8_t>(raw[i] + (filter <= 4 ? predictions[filter] : 0));
    }
    for (int x = 0; x < picture.width; ++x)
      picture.pixels.push_back(uint32_t{line[3 * x]} << 16 | line[3 * x + 1] << 8 |
                               line[3 * x + 2]);
    // The next row is predicted from the decoded bytes, not from the filtered ones.
    previous = line;
  }
  return picture;
}

TEST(RenderCommandTest, TheScaleModeAndTheBackgroundColourShow) {
  // A red stage of 30 x 20 pixels drawn at 64 x 48: shown whole, with orange bands above and
  // below; stretched to fit, red everywhere.
  test::TempFile movie(
      "red.swf",
      test::Movie()
          .stage(0, 600, 0, 400)
          .tag(2, test::Shape()
                      .fill(test::Solid(0xFF0000))
                      .moveTo(0, 0)
                      .fill1(1)
                      .lineTo(600, 0)
                      .lineTo(600, 400)
                      .lineTo(0, 400)
                      .lineTo(0, 0)
                      .tagBody(1, 1))
          .tag(26, test::PlaceObject2Body({.depth = 1, .id = 1, .matrix = test::NoMatrix()}))
          .showFrame()
          .end()
          .fws());
  test::TempFile out("red.png");
  const std::vector<std::string> render = {"render", movie.path(), "-o",   out.path(),
                                           "--size", "64x48",      "--bg", "FF8000"};
  ASSERT_EQ(RunCli(render).status, 0);
  Picture shown = RgbPng(out.read());
  // Stops the test if the file could not be decoded, before At would index an empty vector.
  ASSERT_EQ(shown.width, 64);
  // The stage grows by the smaller of 64/30 and 48/20, about 2.13, and is then 42.7 rows high.
  // That leaves about 2.7 rows of background at the top and at the bottom, so row 0 is orange and
  // row 24 is red.
  EXPECT_EQ(shown.At(32, 0), 0xFF8000u);
  EXPECT_EQ(shown.At(32, 24), 0xFF0000u);
  std::vector<std::string> stretched = render;
  // The second run writes to the same path, so the picture read after it also shows that an
  // existing PNG is replaced.
  stretched.insert(stretched.end(), {"--scale", "exactfit"});
  ASSERT_EQ(RunCli(stretched).status, 0);
  shown = RgbPng(out.read());
  ASSERT_EQ(shown.width, 64);
  EXPECT_EQ(shown.At(32, 0), 0xFF0000u);
  EXPECT_EQ(shown.At(0, 47), 0xFF0000u);
}

TEST(RenderCommandTest, WritesTheFrameAtTheStageSizeOrTheSizeAsked) {
  test::TempFile movie("four.swf", FourFrames());
  test::TempFile out("four.png");
  auto r = RunCli({"render", movie.path(), "-o", out.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, out.path() + ": 30x20, frame 1\n");
  EXPECT_EQ(PngSize(out.read()), std::make_pair(30, 20));
  EXPECT_EQ(r.err, "");
  // The long form of the output option with an equals sign is covered here, the short one above.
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
  // Playing to the last frame halts at the stop in frame 2, while a jump goes straight to frame 4.
  // A number is reached in spite of the stop, and one past the end is held to the frame count, so
  // 9 gives 4.
  for (const Case& c : std::vector<Case>{{{"--frame", "last"}, "2"},
                                         {{"--frame", "last", "--jump"}, "4"},
                                         {{"--frame", "3"}, "3"},
                                         {{"--frame", "9"}, "4"},
                                         {{"--frame", "3", "--jump"}, "3"}}) {
    std::vector<std::string> args = {"render", movie.path(), "-o", out.path()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = RunCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, out.path() + ": 30x20, frame " + c.frame + "\n") << c.options[1];
  }
}

TEST(RenderCommandTest, AllWritesEveryFrame) {
  test::TempFile movie("four.swf", FourFrames());
  const std::filesystem::path folder =
      std::filesystem::path(movie.path()).parent_path() / "all-frames";
  // Files left by an earlier run would satisfy the checks below even if nothing were written.
  std::filesystem::remove_all(folder);
  const auto r = RunCli({"render", movie.path(), "--all", folder.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* name : {"frame-0001.png", "frame-0002.png", "frame-0003.png", "frame-0004.png"})
    EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
  // Frames 3 and 4 lie behind the stop of frame 2, so their presence shows that the stop does not
  // cut the series short.
  EXPECT_NE(r.out.find("frame-0004.png: 30x20, frame 4\n"), std::string::npos) << r.out;
  std::filesystem::remove_all(folder);
}

TEST(RenderCommandTest, RefusesBadOptionsAndMissingMovies) {
  test::TempFile movie("four.swf", FourFrames());
  // A wrong command line exits with 2, whereas a movie that cannot be read or a picture that
  // cannot be written exits with 1. In the size form, 0x10 is a width of zero, not a hexadecimal
  // number.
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
  EXPECT_EQ(missing.status, 1);
  const auto unwritable = RunCli({"render", movie.path(), "-o", "/nonexistent-folder/x.png"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "1\tPlayer.SavePng: cannot write the file. [Warning]\n");
}

// trevanne-cli hands the drawing and playing commands to the player program beside it; a copy
// of trevanne-cli without that sibling still reads movies and says that it cannot draw.
TEST(RenderCommandTest, NeedsThePlayerProgramBesideTheTool) {
  test::TempFile movie("alone.swf", FourFrames());
  test::TempFolder folder("tool-alone");
  std::filesystem::create_directories(folder.path());
  const std::string alone = folder.path() + "/trevanne-cli";
  // Only the tool itself is copied, so the new folder has no player program for it to find.
  std::filesystem::copy_file(TREVANNE_CLI, alone);
  const std::vector<std::vector<std::string>> drawing = {
      {"render", movie.path(), "-o", folder.path() + "/x.png"}, {"run", movie.path()}};
  for (const auto& args : drawing) {
    const auto r = test::RunCliProgram(alone, args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_TRUE(test::ErrorsAre(r, "unavailable")) << args[0];
  }
  // Reading a movie needs no player, so this command must succeed from the same lone copy.
  const auto info = test::RunCliProgram(alone, {"info", movie.path()});
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("Frame count: 4"), std::string::npos) << info.out;
}

#else

TEST(RenderCommandTest, SaysItIsUnavailableWithoutThePlayerEngine) {
  test::TempFile movie("four.swf", FourFrames());
  const auto r = RunCli({"render", movie.path(), "-o", "x.png"});
  // The command is still known in a build without the player, so it fails with 1 and not with the
  // 2 of a usage error.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("unavailable"), std::string::npos);
}

#endif

}  // namespace
}  // namespace trevanne
