/*
 * Checks how a window's source is turned into its caption, and how two sources compare. Each test
 * builds a source and matches the whole text or its tail. A frame or character of -1 counts as not
 * set and drops out of the text.
 */
#include "views/WindowSource.h"

#include <gtest/gtest.h>

namespace trevanne {
namespace {

// SymbolName is filled in even when chr is -1, so a caption that wrongly showed it would be
// noticed.
tWindowSource Source(int32_t chr, int32_t from, int32_t to, std::vector<uint16_t> depths,
                     bool whole = false) {
  tWindowSource s;
  s.FileName = "a.swf";
  s.ChrID = chr;
  s.SymbolName = "Sprite 3";
  s.FrameFrom = from;
  s.FrameTo = to;
  s.Depths = std::move(depths);
  s.WholeMovie = whole;
  return s;
}

TEST(WindowSourceTest, CaptionsJoinTheSetPartsWithBlanks) {
  struct Case {
    tWindowSource source;
    const char* caption;
  } cases[] = {
      {Source(3, 2, 9, {1, 4}), "a.swf Sprite 3 Frames(2..9) Layers(1,4)"},
      {Source(3, 5, 5, {7}), "a.swf Sprite 3 Frame 5 Layer 7"},
      // The symbol name shows only for a symbol, the layers not for the whole movie.
      {Source(-1, -1, -1, {1, 4}, true), "a.swf"},
      {Source(-1, 1, 3, {}), "a.swf Frames(1..3)"},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowSourceText(c.source, true, true), c.caption);
  EXPECT_EQ(WindowSourceText(cases[0].source, false, false), "Sprite 3 Frames(2..9) Layers(1,4)");
}

TEST(WindowSourceTest, TheCaptionOfASpecialSymbolWindowSaysSo) {
  tWindowSource s = Source(3, -1, -1, {});
  s.Special = true;
  EXPECT_EQ(WindowSourceText(s, true, true), "a.swf Sprite 3 (special)");
  EXPECT_EQ(WindowSourceText(s, false, false), "Sprite 3");
  // A special view names itself.
  s.SpecialView = true;
  // With no character set, the symbol name drops out, and no "(special)" follows although Special
  // is still true.
  s.ChrID = -1;
  s.FileName = "Special View Shape 1";
  EXPECT_EQ(WindowSourceText(s, true, true), "Special View Shape 1");
}

TEST(WindowSourceTest, OnlyAWindowCaptionCutsALongLayerListShort) {
  std::vector<uint16_t> depths;
  for (uint16_t d = 10000; d < 10040; ++d) depths.push_back(d);
  const tWindowSource s = Source(-1, -1, -1, depths);
  const std::string caption = WindowSourceText(s, true, true);
  EXPECT_EQ(caption.substr(caption.size() - 4), "...)");
  // The list stops right after the depth at which it passed 100 characters.
  EXPECT_GT(caption.size() - 4, 100u);
  // An entry such as ",10014" takes 6 characters, so stopping at the first depth past 100 leaves
  // 101 to 106. The leading "a.swf Layers(" counts towards the limit.
  EXPECT_LT(caption.size() - 4, 107u);
  const std::string full = WindowSourceText(s, true, false);
  EXPECT_EQ(full.substr(full.size() - 7), ",10039)");
}

TEST(WindowSourceTest, SourcesAreEqualFieldByField) {
  tWindowSource a = Source(3, 2, 9, {1, 4}), b = a;
  EXPECT_EQ(a, b);
  b.Depths = {1, 5};
  EXPECT_NE(a, b);
  // Starts again from an equal copy, so the next difference is the only one.
  b = a;
  b.Special = true;
  EXPECT_NE(a, b);
  b = a;
  b.MoviePath = "b.swf";
  EXPECT_NE(a, b);
  b.Reset();
  EXPECT_EQ(b, tWindowSource());
  EXPECT_EQ(b.ChrID, -1);
  EXPECT_EQ(b.FirstFrameNo, 1);
}

}  // namespace
}  // namespace trevanne
