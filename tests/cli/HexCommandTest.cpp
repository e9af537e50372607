// trevanne-cli hex: a tag's record in the hex view's rows, picked by its position in the
// numbered tags listing or by its character.
#include <gtest/gtest.h>

#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::RunCli;

// Positions follow the listing, not the file: the shape is the movie's first tag but is listed as
// #2, after the placement in frame 1.
TEST(HexCommandTest, DumpsTheChosenRecordsWithTheirHeaderLength) {
  // The background tag is given the long header although three bytes would fit the short one, so
  // that both header lengths are covered.
  test::TempFile movie("hex.swf", test::Movie()
                                      .tag(2, test::MinimalCharacterBody(2, 1))
                                      .tag(26, test::PlaceObject2Body({.depth = 1, .id = 1}))
                                      .tag(9, Bytes{0x10, 0x20, 0x30}, /*longHeader=*/true)
                                      .showFrame()
                                      .end()
                                      .fws());
  const auto listed = RunCli({"tags", "--numbered", movie.path()});
  EXPECT_NE(listed.out.find("frame 1\n  #1\tPlaceObject2\tdepth=1\tuses=1\t"), std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("\n#2\tcharacter\tSymbol 1 Graphic"), std::string::npos);
  EXPECT_NE(listed.out.find("\n#3\tspecial\tSetBkgColor\t#102030\n"), std::string::npos);

  // The first two bytes are 0x027F, little-endian: code 9 shifted left by six, plus 0x3F, which
  // says that a four-byte length follows. The row lacks seven of its sixteen bytes, at three
  // columns apiece, and two more columns come before the text: 23 spaces.
  const std::string colour =
      "#3\tspecial\tSetBkgColor\t#102030\nheader: 6 bytes\n"
      "00000000  7F 02 03 00 00 00 10 20 30" +
      std::string(23, ' ') + "....... 0\n";
  // Status 1 is for a well-formed request the movie cannot meet, 2 for a bad or absent option.
  // With both options the tag's record comes first, even though --char was given first.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;  // the start of what is printed
    std::string err;
  } cases[] = {
      {{"--tag", "3"}, 0, colour, ""},
      {{"--tag", "1"},
       0,
       "#1\tPlaceObject2\tdepth=1\tuses=1\tlength=5\nheader: 2 bytes\n00000000  85 06 ",
       ""},
      {{"--char", "1", "--tag", "3"}, 0, colour + "\n#2\tcharacter\tSymbol 1 Graphic", ""},
      {{"--tag", "4"}, 1, "", "no tag 4 in the tags listing"},
      {{"--char", "9"}, 1, "", "no character 9"},
      {{"--tag", "0"}, 2, "", "--tag takes a position from 1"},
      {{"--char", "x"}, 2, "", "--char takes a character ID from 0 to 65535"},
      {{}, 2, "", "give --tag or --char"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"hex", movie.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = RunCli(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Compares just the beginning, so an empty expected text leaves standard output unchecked.
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << r.out;
    EXPECT_TRUE(test::ErrorsAre(r, c.err));
  }
}

}  // namespace
}  // namespace trevanne
