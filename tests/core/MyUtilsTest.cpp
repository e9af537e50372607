/*
 * Checks the helpers for number and size texts, indentation, memory growth and the clipboard. The
 * text helpers are compared with fixed results at the edges where the format changes. GrowMem is
 * driven through the fixture's queued answers, so one test can refuse and another allow a large
 * allocation.
 */
#include "core/MyUtils.h"

#include <cmath>
#include <limits>

#include "core/Preferences.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

class MyUtilsTest : public test::ModelTest {};

TEST_F(MyUtilsTest, SizeText) {
  // Bytes are shown below 100 * 1024 = 102400. The unit is chosen before rounding, so 1048575
  // stays in KB and reads 1024.00.
  const struct {
    int64_t n;
    const char* text;
  } cases[] = {{-3, "-3 ?"},
               {0, "0"},
               {1, "1 byte"},
               {2, "2 bytes"},
               {102399, "102399 bytes"},
               {102400, "100.00 KB"},
               {1048575, "1024.00 KB"},
               {1048576, "1.00 MB"},
               {5767168, "5.50 MB"}};
  for (const auto& c : cases) EXPECT_EQ(SizeText(c.n), c.text) << c.n;
}

TEST_F(MyUtilsTest, FloatTextIsActionScriptNumberText) {
  // Decimal notation covers magnitudes from 1e-6 to below 1e21 and exponents the rest; negative
  // zero loses its sign.
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {12.5, "12.5"},
      {550, "550"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {1.5e22, "1.5e+22"},
      {1e-6, "0.000001"},
      {1e-7, "1e-7"},
      {1.25e-7, "1.25e-7"},
      {123456789012, "123456789012"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {INFINITY, "Infinity"},
      {-INFINITY, "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatText(c.x), c.text) << c.x;
}

TEST_F(MyUtilsTest, TextHelpers) {
  // Spaces go and the comma becomes a decimal point.
  EXPECT_EQ(NumberText(" 12, 5 "), "12.5");
  EXPECT_EQ(ZeroPadded(7, 3), "007");
  EXPECT_EQ(ZeroPadded(1234, 3), "1234");
  // The sign counts towards the width: 4 places hold "-007".
  EXPECT_EQ(ZeroPadded(-7, 4), "-007");
  EXPECT_EQ(HexDigits(0, 2), "00");
  EXPECT_EQ(HexDigits(0xAB, 2), "AB");
  EXPECT_EQ(HexDigits(0x1234, 2), "1234");
  EXPECT_EQ(HexDigits(0xBEEF, 8), "0000BEEF");
  // The width is a minimum and is itself capped at 16 digits.
  EXPECT_EQ(HexDigits(UINT64_MAX, 20), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(PathOf("/home/user/movie.swf"), "/home/user");
  EXPECT_EQ(PathOf("movie.swf"), ".");
  EXPECT_EQ(Max(3, -4), 3);
}

TEST_F(MyUtilsTest, IndentTextFollowsThePreference) {
  EXPECT_EQ(IndentText(2), "        ");
  Prefs().IndentSize = 0;
  EXPECT_EQ(IndentText(3), "");
  Prefs().IndentSize = 2;
  EXPECT_EQ(IndentText(1), "  ");
}

TEST_F(MyUtilsTest, GrowMemAsksOnlyAboveFiveMegabytes) {
  std::vector<uint8_t> buffer;
  GrowMem(buffer, kGrowMemQuestionBytes);
  EXPECT_TRUE(platform.questions.empty());
  EXPECT_EQ(buffer.size(), static_cast<size_t>(kGrowMemQuestionBytes));
  platform.answers = {Answer::No};
  EXPECT_THROW(GrowMem(buffer, kGrowMemQuestionBytes + 1), MyException);
  EXPECT_EQ(platform.questions,
            std::vector<std::string>{"More than 5 MB memory will be allocated"});
  // A refusal throws before the buffer changes.
  EXPECT_EQ(buffer.size(), static_cast<size_t>(kGrowMemQuestionBytes));
}

TEST_F(MyUtilsTest, FailedAllocationIsACriticalError) {
  std::vector<uint8_t> buffer(10, 1);
  // Yes gets past the question, so the allocation itself is what fails; the buffer must keep its
  // old size.
  platform.answers = {Answer::Yes};
  EXPECT_THROW(GrowMem(buffer, std::numeric_limits<int64_t>::max()), MyException);
  EXPECT_EQ(Log().back(), "MyUtils.GrowMem: Out of memory. [Critical Error]");
  EXPECT_EQ(buffer.size(), 10u);
}

TEST_F(MyUtilsTest, CopyToClipboardGoesToThePlatform) {
  CopyToClipboard("gotoAndPlay(2);");
  EXPECT_EQ(platform.clipboard, "gotoAndPlay(2);");
}

}  // namespace
}  // namespace trevanne
