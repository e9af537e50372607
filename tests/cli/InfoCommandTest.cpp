/*
 * Checks what the info command prints about a movie's header, and how the command line answers
 * damaged files, files that are no movies and wrong arguments. Tests write a movie to a temporary
 * file where they need one, run the command and look at status, output and errors. The statuses
 * keep to one scheme: 0 for success, 1 for a file that could not be taken, 2 for wrong usage.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::RunCli;

TEST(InfoCommandTest, PrintsTheHeaderOfAPlainMovie) {
  // Stage edges are in twips, twenty to a pixel, so 11000 by 8000 prints as 550 by 400. The rate
  // is 8.8 fixed point: 0x0C is 12 and 0x80 of 256 is a half, giving 12.5.
  test::TempFile movie("plain.swf", test::Movie()
                                        .version(5)
                                        .stage(0, 11000, 0, 8000)
                                        .rate(0x0C80)
                                        .frameCount(2)
                                        .showFrame()
                                        .showFrame()
                                        .end()
                                        .fws());
  const auto r = RunCli({"info", movie.path()});
  EXPECT_EQ(r.status, 0);
  // The whole output is compared, so a plain movie must print no line after "Compressed: No".
  EXPECT_EQ(
      r.out,
      "File: " + movie.path() +
          "\nSwf Version: 5\nWidth: 550\nHeight: 400\nFrame rate: 12.5\nFrame count: 2\n"
          "Bounding rectangle: (0,0) (550,400)\nCenter: (275,200)\nBackground color: undefined\n"
          "Compressed: No\n");
  EXPECT_EQ(r.err, "");
}

TEST(InfoCommandTest, PrintsCompressionFacts) {
  // Negative and uneven edges test the division by twenty: x runs from -200 to 300, or -10 to 15,
  // so the width is 25 and the center 2.5. In y, 10 to 31 gives 0.5 to 1.55 and a height of 1.05.
  const test::Movie m = test::Movie().stage(-200, 300, 10, 31).showFrame().end();
  // Kept in a variable because the size on disk is checked against it.
  const test::ByteVec file = m.cws(9);
  test::TempFile movie("packed.swf", file);
  const auto r = RunCli({"info", movie.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Width: 25\nHeight: 1.05\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Bounding rectangle: (-10,0.5) (15,1.55)\nCenter: (2.5,1.025)\n"),
            std::string::npos);
  // The body excludes the first eight bytes of the file, which stay uncompressed, so they are
  // added back for the full size.
  EXPECT_NE(r.out.find("Compressed: Yes\nCompressed size on disk: " + std::to_string(file.size()) +
                       " bytes\nUncompressed size: " + std::to_string(m.body().size() + 8) +
                       " bytes\nCompression algorithm: Best\n"),
            std::string::npos)
      << r.out;
}

TEST(InfoCommandTest, QuestionsAreLoggedNumberedAndStrictRefusesThem) {
  test::TempFile movie("v7.swf", test::Movie().version(7).showFrame().end().fws());
  auto r = RunCli({"info", movie.path()});
  EXPECT_EQ(r.status, 0);
  // Without --strict the question is answered Yes and logged, and the run still succeeds.
  EXPECT_EQ(r.err, "1\tSWF version greater than 6. Do you want to continue? [Yes]\n");
  r = RunCli({"info", "--strict", movie.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "1\tSWF version greater than 6. Do you want to continue? [No]\n");
  // A refused question stops the command before it prints anything.
  EXPECT_EQ(r.out, "");
}

TEST(InfoCommandTest, DamagedFilesFailWithoutCrashing) {
  // The header claims 100 bytes, but the data ends after nine. The top five bits of 0x78 ask for
  // 15 bits per stage edge, far more than the three bits left.
  test::TempFile truncated("cut.swf", test::Bytes().raw("FWS").u8(6).u32(100).u8(0x78));
  const auto r = RunCli({"info", truncated.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("BitStream: End of data. [Critical Error]"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "nothing was read, nothing is shown";
}

// Each file that is no movie says what it is instead.
TEST(InfoCommandTest, WhatIsNoMovieSaysWhatItIs) {
  test::TempFile empty("empty.swf", {});
  // Five bytes are fewer than the eight that a movie's fixed header takes.
  test::TempFile text("short.swf", test::Bytes().raw("hello"));
  test::TempFolder folder("a-folder.swf");
  std::filesystem::create_directories(folder.path());
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {empty.path(), empty.path() + ": empty file"},
      {text.path(), text.path() + ": not a SWF movie"},
      {folder.path(), folder.path() + ": is a directory"},
      {"/dev/zero", "/dev/zero: cannot read: not a regular file"},
      {"/nonexistent/movie.swf", "File not found : /nonexistent/movie.swf"},
  };
  for (const auto& c : cases) {
    // Systems without this device skip the case. Reading it would never reach an end, so the
    // command has to refuse it by its kind.
    if (c.file == "/dev/zero" && !std::filesystem::exists(c.file)) continue;
    const auto r = RunCli({"info", c.file});
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_EQ(r.err, c.message + "\n");
  }
}

TEST(InfoCommandTest, UsageErrorsAndHelp) {
  EXPECT_EQ(RunCli({}).status, 2);
  EXPECT_EQ(RunCli({"nonsense"}).status, 2);
  EXPECT_EQ(RunCli({"info"}).status, 2);
  // No test creates x.swf, so status 2 instead of 1 shows that the options are judged before the
  // file is opened.
  EXPECT_EQ(RunCli({"info", "--bogus", "x.swf"}).status, 2);
  const auto help = RunCli({"info", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: trevanne-cli info"), std::string::npos);
  EXPECT_EQ(RunCli({"--help"}).status, 0);
  const auto version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("Trevanne ") + TREVANNE_VERSION + "\n");
  // Numbers are taken whole and in range.
  for (const char* candidate : {"1x", "0", "-1", "99999999999", ""})
    EXPECT_EQ(RunCli({"info", "--candidate", candidate, "x.swf"}).status, 2) << candidate;
  const auto missing = RunCli({"info", "/nonexistent/movie.swf"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "File not found : /nonexistent/movie.swf\n");
}

}  // namespace
}  // namespace trevanne
