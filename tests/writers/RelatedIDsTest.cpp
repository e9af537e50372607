#include "writers/RelatedIDs.h"

#include <map>
#include <vector>

#include "model/Flash.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using IDs = std::vector<uint16_t>;

ByteVec Place(uint16_t id, uint16_t depth) {
  return test::PlaceObject2Body({.depth = depth, .id = id});
}

ByteVec SpriteShowing(uint16_t id, std::initializer_list<uint16_t> shown) {
  test::Tags tags;
  uint16_t depth = 1;
  for (uint16_t character : shown) tags.tag(26, Place(character, depth++));
  return test::SpriteBody(id, 1, tags.showFrame().end());
}

// A button showing one character, without a script.
ByteVec ButtonShowing(uint16_t id, uint16_t character) {
  return Bytes().u16(id).add(test::ButtonRecord(0x0F, character, 1, test::NoMatrix())).u8(0).u8(0);
}

// A DefineButtonSound whose first slot plays sound (no sound info), the others nothing.
ByteVec ButtonSound(uint16_t button, uint16_t sound) {
  return Bytes().u16(button).u16(sound).u8(0).u16(0).u16(0).u16(0);
}

ByteVec TextIn(uint16_t id, uint16_t font) {
  test::TextStyle style;
  style.flags = 0x88, style.font = font, style.height = 240;
  return Bytes()
      .u16(id)
      .add(test::MinRect(0, 100, 0, 100))
      .add(test::NoMatrix())
      .u8(1)
      .u8(1)
      .add(style.bytes())
      .add(test::GlyphRun(1, {{0, 0}}, 1, 1))
      .u8(0);
}

// Dependencies shared many times over, special tags before and after their characters, export
// names (one of them twice), and a cycle: a button whose sound slot names a sprite that shows
// the button, so that neither can stand for its whole export.
ByteVec MovieWithDependencies() {
  return test::Movie()
      .tag(8, Bytes{0xFF, 0xD8, 0xFF, 0xD9})
      .tag(2, test::MinimalCharacterBody(2, 1))
      .tag(6, test::MinimalCharacterBody(6, 2))
      .tag(2, test::Shape()
                  .fill(test::BitmapFill(2))
                  .fill1(1)
                  .moveTo(0, 0)
                  .lineTo(100, 0)
                  .lineTo(100, 100)
                  .lineTo(0, 0)
                  .tagBody(3, 1))
      .tag(14, test::MinimalCharacterBody(14, 4))
      .tag(7, ButtonShowing(5, 3))
      .tag(17, ButtonSound(5, 4))
      .tag(23, test::MinimalSpecialBody(23, 5))
      .tag(39, SpriteShowing(6, {3, 5, 1}))
      .tag(39, SpriteShowing(7, {6, 3, 1}))
      .tag(10, test::MinimalCharacterBody(10, 8))
      .tag(13, test::MinimalSpecialBody(13, 8))
      .tag(11, TextIn(9, 8))
      .tag(56, test::ExportAssetsBody({{6, "six"}, {3, "three"}}))
      .tag(56, test::ExportAssetsBody({{6, "six"}}))
      .tag(7, ButtonShowing(10, 1))
      .tag(39, SpriteShowing(11, {10, 9}))
      .tag(17, ButtonSound(10, 11))
      .tag(39, SpriteShowing(12, {11, 7}))
      .tag(39, SpriteShowing(13, {10, 11}))
      .tag(39, SpriteShowing(14, {10, 12}))
      .tag(26, Place(12, 1))
      .showFrame()
      .end()
      .fws();
}

class RelatedIDsTest : public test::ModelTest {
 protected:
  void SetUp() override { test::LoadMovie(movie, MovieWithDependencies()); }

  // Each character's IDs as Tag::FindRelatedIDs finds them, one character at a time.
  std::map<int32_t, IDs> OneByOne() {
    std::map<int32_t, IDs> ids;
    for (oBaseObj* obj : movie.MovieDict.ChrTags().Items()) {
      auto* tag = static_cast<Tag*>(obj);
      tag->FindRelatedIDs();
      ids[tag->ChrID] = tag->RelatedIDs().Items();
    }
    return ids;
  }
  std::map<int32_t, IDs> AllAtOnce() {
    FindAllRelatedIDs(movie.MovieDict);
    std::map<int32_t, IDs> ids;
    for (oBaseObj* obj : movie.MovieDict.ChrTags().Items()) {
      auto* tag = static_cast<Tag*>(obj);
      ids[tag->ChrID] = tag->RelatedIDs().Items();
    }
    return ids;
  }

  Flash movie;
};

TEST_F(RelatedIDsTest, AllAtOnceFindWhatEachCharacterFindsAlone) {
  const std::map<int32_t, IDs> alone = OneByOne();
  EXPECT_EQ(alone.at(7), (IDs{2, 3, 4, 5, 1, 6}));
  EXPECT_EQ(alone.at(9), (IDs{8}));
  EXPECT_EQ(alone.at(12), (IDs{1, 10, 8, 9, 11, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(alone.at(13), (IDs{1, 8, 9, 11, 10}));
  EXPECT_EQ(AllAtOnce(), alone);
  int progressCalls = 0;
  FindAllRelatedIDs(movie.MovieDict, [&](int32_t done, int32_t count) {
    EXPECT_EQ(done, ++progressCalls);
    EXPECT_EQ(count, 14);
  });
  EXPECT_EQ(progressCalls, 14);
}

TEST_F(RelatedIDsTest, DisabledTagsAreLeftOutAsTheWriterLeavesThemOut) {
  movie.MovieDict.FindChrTag(3)->Enabled = false;
  movie.MovieDict.FindChrTag(11)->Enabled = false;
  const std::map<int32_t, IDs> alone = OneByOne();
  EXPECT_EQ(alone.at(7), (IDs{2, 4, 5, 1, 6}));
  EXPECT_EQ(AllAtOnce(), alone);
}

TEST_F(RelatedIDsTest, LeavesNothingMarkedForTheNextExport) {
  const ByteVec before = test::SavedBytes(movie);
  FindAllRelatedIDs(movie.MovieDict);
  for (const ObjList* list : {&movie.MovieDict.ChrTags(), &movie.MovieDict.SpeTags()}) {
    for (oBaseObj* obj : list->Items()) EXPECT_FALSE(static_cast<Tag*>(obj)->Exported);
  }
  EXPECT_EQ(movie.MovieDict.Depth, 0);
  EXPECT_EQ(movie.MovieDict.GetExportObserver(), nullptr);
  EXPECT_EQ(test::SavedBytes(movie), before);
}

TEST_F(RelatedIDsTest, ChainsBeyondTheLimitAreRefused) {
  // Sprite n shows sprite n - 1: 1 + 2 + ... + 9 IDs for ten sprites.
  test::Movie chain;
  chain.tag(2, test::MinimalCharacterBody(2, 1));
  for (uint16_t id = 2; id <= 10; ++id) chain.tag(39, SpriteShowing(id, {uint16_t(id - 1)}));
  Flash chained;
  test::LoadMovie(chained, chain.showFrame().end().fws());
  FindAllRelatedIDs(chained.MovieDict, {}, 45);
  EXPECT_EQ(chained.MovieDict.FindChrTag(10)->RelatedIDs().Count(), 9);
  EXPECT_THROW(FindAllRelatedIDs(chained.MovieDict, {}, 44), MyException);
  EXPECT_TRUE(Logged("RelatedIDs.FindAllRelatedIDs: too many dependencies. [Critical Error]"));
  for (oBaseObj* obj : chained.MovieDict.ChrTags().Items())
    EXPECT_FALSE(static_cast<Tag*>(obj)->Exported);
  EXPECT_EQ(chained.MovieDict.GetExportObserver(), nullptr);
}

TEST_F(RelatedIDsTest, ExportsFullOfTagsWithoutIDsAreRefused) {
  // Every text replays the font with its 3,000 font infos and finds one ID.
  test::Movie movieBytes;
  movieBytes.tag(10, test::MinimalCharacterBody(10, 1));
  for (int i = 0; i < 3000; ++i) movieBytes.tag(13, test::MinimalSpecialBody(13, 1));
  for (uint16_t id = 2; id <= 1501; ++id) movieBytes.tag(11, TextIn(id, 1));
  Flash fonts;
  test::LoadMovie(fonts, movieBytes.showFrame().end().fws());
  Errors().ResetErrors();
  EXPECT_THROW(FindAllRelatedIDs(fonts.MovieDict), MyException);
  EXPECT_TRUE(Logged("RelatedIDs.FindAllRelatedIDs: dependencies too complex. [Critical Error]"));
  EXPECT_EQ(fonts.MovieDict.GetExportObserver(), nullptr);
}

}  // namespace
}  // namespace trevanne
