// trevanne-cli modify: the stage, the rate and the background written to a new file, with the
// modify dialog's checks and its words for what they refuse.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::RunCli;

TEST(ModifyCommandTest, ChangesWhatItIsGivenAndRefusesWhatTheDialogRefuses) {
  // Read compressed, with a colour tag; the plain one starts 100 pixels to the right.
  test::TempFile coloured("modify-bg.swf",
                          test::Movie().tag(9, Bytes{0x10, 0x20, 0x30}).showFrame().end().cws());
  // The stage runs from 2000 to 6000 twips, or 100 to 300 pixels across.
  test::TempFile plain("modify-plain.swf",
                       test::Movie().stage(2000, 6000, 0, 4000).showFrame().end().fws());
  test::TempFile out("modify-out.swf");
  // With --size the top left corner stays: 50x60 on the plain movie gives (100,0) to (150,60). A
  // width of 4900 ends at 5000 pixels and passes; 4901 depends on the movie's left edge, so it
  // fails with status 1, while values wrong in themselves give 2. A comma works as the decimal
  // sign, as in "24,5".
  const struct {
    // A reference, so the movies declared above must outlive the table.
    const test::TempFile& in;
    std::vector<std::string> args;
    int status;
    // Looked at just for status 0; the refused cases leave it empty.
    std::vector<std::string> info;  // lines of info on the written movie
    std::string err;
  } cases[] = {
      {coloured,
       {"--size", "320.5x200", "--rate", "24,5", "--bg", "ff0000"},
       0,
       {"Width: 320.5", "Height: 200", "Frame rate: 24.5", "Background color: #FF0000",
        "Compressed: Yes"},
       ""},
      {coloured,
       {"--rect", "-10,-20.5,100,50"},
       0,
       {"Bounding rectangle: (-10,-20.5) (100,50)", "Frame rate: 12", "Background color: #102030"},
       ""},
      {plain,
       {"--size", "50x60", "--bg", "00FF00"},
       0,
       {"Bounding rectangle: (100,0) (150,60)", "Background color: undefined", "Compressed: No"},
       "trevanne-cli modify: the movie has no SetBkgColor tag; --bg changes nothing\n"},
      {plain, {"--size", "4900x1"}, 0, {"Width: 4900"}, ""},
      // From its left edge at 100 pixels, 4901 reach past the largest coordinate.
      {plain, {"--size", "4901x1"}, 1, {}, "Please enter a valid number for X2"},
      {plain, {"--size", "100"}, 2, {}, "--size takes WIDTHxHEIGHT in pixels"},
      {plain, {"--size", "10x-5"}, 2, {}, "--size takes WIDTHxHEIGHT in pixels"},
      {plain, {"--rect", "0,0,abc,10"}, 2, {}, "Please enter a valid number for X2"},
      {plain, {"--rect", "0,0,10"}, 2, {}, "--rect takes X1,Y1,X2,Y2 in pixels"},
      {plain, {"--rect", "0,0,10,5000.05"}, 2, {}, "Please enter a valid number for Y2"},
      {plain, {"--rate", "0"}, 2, {}, "Please enter a valid number for Frame Rate"},
      {plain, {"--rate", "254"}, 2, {}, "Please enter a valid number for Frame Rate"},
      {plain, {"--bg", "12345"}, 2, {}, "Please enter a valid RGB code for color"},
      {plain, {"--bg", "12345G"}, 2, {}, "Please enter a valid RGB code for color"},
      {plain, {"--size", "1x1", "--rect", "0,0,1,1"}, 2, {}, "give --size or --rect, not both"},
      {plain, {}, 2, {}, "give at least one of --size, --rect, --rate and --bg"},
  };
  for (const auto& c : cases) {
    // Joins the first two arguments, so a case with any options needs at least two.
    SCOPED_TRACE(c.args.empty() ? "no change" : c.args[0] + " " + c.args[1]);
    // Clears the file of the previous case; otherwise the rule against overwriting would refuse
    // the next run.
    std::remove(out.path().c_str());
    std::vector<std::string> args = {"modify", c.in.path(), "-o", out.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = RunCli(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(test::ErrorsAre(r, c.err));
    if (c.status != 0) {
      // With the old file removed above, any bytes found here would come from the refused run.
      EXPECT_TRUE(out.read().empty());  // nothing written
      continue;
    }
    // The result is judged by reading the written movie back with info, which also shows that it
    // can be opened.
    const std::string info = RunCli({"info", out.path()}).out;
    // The added line end stops a value from matching the start of a longer one, such as 50 within
    // 500.
    for (const std::string& line : c.info)
      EXPECT_NE(info.find(line + "\n"), std::string::npos) << line << "\n" << info;
  }
}

TEST(ModifyCommandTest, NeedsOneMovieAndAnOutputItMayReplace) {
  test::TempFile in("modify-in.swf", test::Movie().showFrame().end().fws());
  // Three bytes that are no movie are enough to show whether the file was touched.
  test::TempFile out("modify-there.swf", Bytes{1, 2, 3});
  const auto refused = RunCli({"modify", in.path(), "-o", out.path(), "--rate", "30"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("use --force"), std::string::npos) << refused.err;
  // The refusal must leave the old bytes as they were.
  EXPECT_EQ(out.read(), (test::ByteVec{1, 2, 3}));
  // The same request goes through once --force is given, so the existing file was the sole
  // obstacle.
  EXPECT_EQ(RunCli({"modify", in.path(), "-o", out.path(), "--rate", "30", "--force"}).status, 0);
  EXPECT_NE(RunCli({"info", out.path()}).out.find("Frame rate: 30\n"), std::string::npos);
  // There is no default output: leaving out -o is wrong usage.
  EXPECT_EQ(RunCli({"modify", in.path(), "--rate", "30"}).status, 2);
  // The output exists and --force is absent, yet the status is 2 and not 1: the count of movies is
  // checked before the overwrite rule.
  EXPECT_EQ(RunCli({"modify", in.path(), in.path(), "-o", out.path(), "--rate", "30"}).status, 2);
}

}  // namespace
}  // namespace trevanne
