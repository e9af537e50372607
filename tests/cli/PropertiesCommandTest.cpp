// trevanne-cli properties: the property panel of the movie, of each frame and of each library
// symbol, the groups chosen by options.
#include <gtest/gtest.h>

#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::RunCli;

// Runs the command once for each choice of options and checks which sections appear, in which
// order, and which stay away.
TEST(PropertiesCommandTest, PrintsTheChosenGroupsInTheirOrder) {
  test::TempFile movie("properties.swf", test::Movie()
                                             .frameCount(2)
                                             .tag(2, test::MinimalCharacterBody(2, 1))
                                             .tag(26, test::PlaceObject2Body({.depth = 1, .id = 1}))
                                             .showFrame()
                                             .tag(43, test::FrameLabelBody("two"))
                                             .showFrame()
                                             .end()
                                             .fws());
  // Only the frame count is set by this test; the other values are what the builder writes when
  // not told otherwise.
  const std::string all =
      "All\n  Swf version: 6\n  Width: 550\n  Height: 400\n  Frame rate: 12\n  Frame count: 2\n";
  // A frame's time is that of its start: at 12 frames a second frame 2 begins after 1/12 = 0.083
  // s, printed as 0.08, and frame 1 at 0.00.
  const std::string frame2 =
      "Frame 2\n  Time (sec.): 0.08\n  Label: two\n  Has frame actions: no\n";
  const std::string symbol = "Symbol 1 Graphic\n  Tag ID: DefineShape (2)\n";
  // No option means all three groups. In the last case --library is given before --frames, yet the
  // frames are still expected first, so the order of the options does not matter.
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> shown, hidden;  // shown in this order
  } cases[] = {
      {{}, {all, "Frame 1\n", frame2, symbol}, {}},
      {{"--movie"}, {all}, {"Frame 1\n", symbol}},
      {{"--frames"}, {"Frame 1\n  Time (sec.): 0.00\n", frame2}, {all, symbol}},
      {{"--library", "--frames"}, {"Frame 1\n", symbol}, {all}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"properties", movie.path()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = RunCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The search resumes behind the previous match, which makes the order of the parts count. A
    // part that is not found leaves the position alone, so the later ones are still checked.
    size_t from = 0;
    for (const std::string& part : c.shown) {
      const size_t at = r.out.find(part, from);
      EXPECT_NE(at, std::string::npos) << part << "\n" << r.out;
      if (at != std::string::npos) from = at + part.size();
    }
    // Unwanted parts are searched from the start of the output, wherever they might stand.
    for (const std::string& part : c.hidden)
      EXPECT_EQ(r.out.find(part), std::string::npos) << part << "\n" << r.out;
  }
  const auto missing = RunCli({"properties", movie.path() + ".none"});
  EXPECT_EQ(missing.status, 1);
  // A movie that cannot be opened must leave standard output empty.
  EXPECT_EQ(missing.out, "");
}

}  // namespace
}  // namespace trevanne
