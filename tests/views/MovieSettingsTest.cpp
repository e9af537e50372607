/*
 * Checks the movie settings from both ends: the values read from and written to a movie, and the
 * parsers that turn typed text into those values. The movie tests load a small sample, apply
 * settings, save, load the result again and compare tag by tag, which shows that nothing but the
 * intended values moved. CurrentSettings follows an applied change, while LoadedSettings keeps the
 * values from loading.
 */
#include "views/MovieSettings.h"

#include <algorithm>

#include "model/Flash.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::ByteVec;
using test::Movie;
using test::SplitTags;
using test::TagRec;

class MovieSettingsTest : public test::ModelTest {
 protected:
  // A shape placed in frame 1, a label in frame 2, the colour standing in frame 2.
  static Movie Sample(bool withColour) {
    Movie m;
    // The rate is 8.8 fixed point, so 12 frames a second is stored as 3072.
    m.version(6).stage(-200, 11000, 40, 8000).rate(12 * 256).frameCount(2);
    m.tag(2, test::MinimalCharacterBody(2, 1))
        .tag(26, test::PlaceObject2Body({.depth = 1, .id = 1}))
        .showFrame();
    // The colour comes after the first frame has ended, so it is found even though it does not
    // stand in frame 1.
    if (withColour) m.tag(9, {0x33, 0x66, 0x99});
    m.tag(43, test::FrameLabelBody("two")).showFrame().end();
    return m;
  }

  Flash movie;
};

TEST_F(MovieSettingsTest, TheHeaderAndTheColourAsReadAndAsLoaded) {
  test::LoadMovie(movie, Sample(true).fws());
  // The order differs from that of stage(): here both minimums come first, then both maximums.
  const MovieSettings expected{-200, 40, 11000, 8000, 3072, true, 0x33, 0x66, 0x99};
  EXPECT_EQ(CurrentSettings(movie), expected);
  EXPECT_EQ(LoadedSettings(movie), expected);

  Flash plain;
  test::LoadMovie(plain, Sample(false).fws());
  EXPECT_FALSE(CurrentSettings(plain).HasBkgColor);
  EXPECT_FALSE(LoadedSettings(plain).HasBkgColor);
}

TEST_F(MovieSettingsTest, AModifiedMovieSavesAndReloadsWithTheNewValuesAndNothingElse) {
  test::LoadMovie(movie, Sample(true).fws());
  const ByteVec before = test::SavedBytes(movie);
  const MovieSettings loaded = LoadedSettings(movie);
  // Each number differs from the sample's, so a value that failed to be written would show. The
  // rate 128 is half a frame a second.
  const MovieSettings changed{-20, 0, 100000, 250, 128, true, 0xAB, 0xCD, 0xEF};
  ApplySettings(movie, changed);
  EXPECT_EQ(LoadedSettings(movie), loaded);  // what Reset goes back to

  const ByteVec after = test::SavedBytes(movie);
  Flash reloaded;
  test::LoadMovie(reloaded, after);
  EXPECT_EQ(CurrentSettings(reloaded), changed);
  EXPECT_EQ(reloaded.Version(), 6);
  EXPECT_EQ(reloaded.Frames.Count(), 2);
  // The message is built only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(Log().empty()) << Log().front();

  // The same tags in the same order; only the colour's body differs.
  std::vector<TagRec> expected = SplitTags(before);
  const auto color = std::find_if(expected.begin(), expected.end(),
                                  [](const TagRec& tag) { return tag.code == 9; });
  // Guards the write through the iterator; the new colour is three bytes like the old one.
  ASSERT_NE(color, expected.end());
  color->body = {0xAB, 0xCD, 0xEF};
  EXPECT_EQ(SplitTags(after), expected);
}

TEST_F(MovieSettingsTest, WithoutAColourTagNoneIsMade) {
  test::LoadMovie(movie, Sample(false).fws());
  const std::vector<TagRec> before = SplitTags(test::SavedBytes(movie));
  // Asks for a colour, but there is no tag to hold it: the request is dropped while the stage and
  // rate still take effect, as the reload shows.
  ApplySettings(movie, {0, 0, 2000, 2000, 256, true, 1, 2, 3});
  const ByteVec after = test::SavedBytes(movie);
  EXPECT_EQ(SplitTags(after), before);
  Flash reloaded;
  test::LoadMovie(reloaded, after);
  EXPECT_EQ(CurrentSettings(reloaded), (MovieSettings{0, 0, 2000, 2000, 256, false}));
}

TEST(MovieSettingsParseTest, StageCoordinates) {
  // Twenty twips make a pixel, and either decimal sign is accepted. Blanks are dropped even
  // between digits, so " 1 2 " is 12 and gives 240. The limit of 100000 applies after rounding:
  // 5000.05 gives 100001 and is refused, while -5000.02 gives -100000.4 and rounds back into
  // range.
  const struct {
    const char* text;
    std::optional<int32_t> twips;
  } cases[] = {
      {"12,5", 250},
      {"12.5", 250},
      {" 1 2 ", 240},
      {"-5000", -100000},
      {"5000", 100000},
      {"5000.05", std::nullopt},
      {"-5000.02", -100000},  // rounds in
      {"0.024", 0},
      {"+3", 60},
      {"", std::nullopt},
      {"1x", std::nullopt},
      {"1.2.3", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1e3", 20000},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseStageCoordinate(c.text), c.twips) << c.text;
}

TEST(MovieSettingsParseTest, FrameRates) {
  // The text is multiplied by 256 and rounded, and the result must lie from 1 to 65000. 0.001
  // gives 0.256, rounds to 0 and is refused; 0.002 gives 0.512 and becomes 1. 253.91 rounds to
  // 65001, just too much.
  const struct {
    const char* text;
    std::optional<uint16_t> rate;
  } cases[] = {
      {"12", 3072},
      {"0.5", 128},
      {"0,5", 128},
      {"0", std::nullopt},
      {"0.001", std::nullopt},
      {"0.002", 1},
      {"253.90625", 65000},
      {"253.91", std::nullopt},
      {"300", std::nullopt},
      {"-1", std::nullopt},
      {"fast", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFrameRate(c.text), c.rate) << c.text;
}

TEST(MovieSettingsParseTest, RgbCodes) {
  using Rgb = std::array<uint8_t, 3>;
  EXPECT_EQ(ParseRgbCode("00ff7F"), (Rgb{0x00, 0xFF, 0x7F}));
  EXPECT_EQ(ParseRgbCode("A0B1C2"), (Rgb{0xA0, 0xB1, 0xC2}));
  // Exactly six hex digits are wanted. Three of these have the right length but hold a number
  // sign, a blank or an x; unlike in coordinates, a blank is not skipped.
  for (const char* bad : {"", "FFFFF", "FFFFFFF", "#FFFFF", "GG0000", "12 456", "0x1234"})
    EXPECT_EQ(ParseRgbCode(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace trevanne
