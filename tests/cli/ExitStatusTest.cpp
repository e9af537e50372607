// No success that was not: a failed write to standard output, a movie read only in part and a
// save of one say so, and the exit status follows.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::ByteVec;
using test::RunCli;

// The header declares three frames while the data holds one, and there is no end tag. The flag
// chooses whether the data stops cleanly after that frame or within a further tag.
ByteVec ThreeFramesDeclaredOneRead(bool cutInsideATag) {
  ByteVec file = test::Movie().frameCount(3).tag(43, test::FrameLabelBody("one")).showFrame().fws();
  if (cutInsideATag) {
    const ByteVec label = test::TagRecord(43, test::FrameLabelBody("two"));
    // Four bytes are fewer than the label record needs, so its body is incomplete.
    file.insert(file.end(), label.begin(), label.begin() + 4);
  }
  const uint32_t length = static_cast<uint32_t>(file.size());
  // The SWF header keeps the file length little-endian in bytes 4 to 7. It is written again after
  // the append so that the length agrees with the data and the missing frames are what the reader
  // notices.
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(length >> (8 * i));
  return file;
}

TEST(ExitStatusTest, AFailedWriteToStandardOutputIsAnError) {
  // On Linux each write to this device fails with "no space left"; systems without it skip the
  // test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  test::TempFile movie("exit-full.swf", test::Movie().showFrame().end().fws());
  for (const char* command : {"tags", "dump", "info", "report", "timeline"}) {
    SCOPED_TRACE(command);
    const auto r = test::RunCliWithOutput({command, movie.path()}, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("write error: No space left on device\n"), std::string::npos) << r.err;
  }
}

struct PartialRead {
  const char* what;
  bool cutInsideATag;
  int status;        // without --strict
  int strictStatus;  // with it
};

TEST(ExitStatusTest, AMovieReadInPartIsWarnedOfAndFailsUnderStrict) {
  const PartialRead cases[] = {
      {"the data ends between two tags", false, 0, 1},
      {"the data ends inside a tag", true, 0, 1},
  };
  // Both cases give the same text, since the cut tag comes after the one complete frame.
  const std::string warning = "Movie.ImportFrom: movie read in part, 1 of 3 frames. [Warning]";
  for (const PartialRead& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFile movie("exit-part.swf", ThreeFramesDeclaredOneRead(c.cutInsideATag));
    const auto plain = RunCli({"tags", movie.path()});
    EXPECT_EQ(plain.status, c.status) << plain.err;
    EXPECT_NE(plain.err.find(warning), std::string::npos) << plain.err;
    const auto strict = RunCli({"tags", "--strict", movie.path()});
    EXPECT_EQ(strict.status, c.strictStatus) << strict.err;
    EXPECT_NE(strict.err.find(warning), std::string::npos) << strict.err;

    test::TempFile out("exit-part-out.swf");
    // Saving a partial movie still succeeds; the loss is told on standard error, naming the output
    // file.
    const auto saved = RunCli({"save", "--force", movie.path(), out.path()});
    EXPECT_EQ(saved.status, c.status);
    EXPECT_NE(saved.err.find("the movie was read in part; " + out.path() + " holds the "),
              std::string::npos)
        << saved.err;
  }
}

}  // namespace
}  // namespace trevanne
