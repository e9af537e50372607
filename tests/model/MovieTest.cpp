/*
 * Loads movies assembled tag by tag, then checks the resulting frames, the dictionary, the log and
 * the bytes of a save. Loading sorts tags three ways: definitions go to the dictionary's character
 * list, tags about assets or characters to its special list, and the rest stay in their frame.
 * Saving merges them again, putting a definition ahead of the tag that uses it, so the expected
 * bytes often differ in order from the input. MovieTest works in memory on one Flash object that
 * is loaded again and again, while MovieFileTest goes through real files for compression, missing
 * files and projectors.
 */
#include "model/Flash.h"

#include <filesystem>
#include <functional>
#include <set>

#include "core/ScratchFolder.h"
#include "model/AssetTags.h"
#include "model/ControlTags.h"
#include "model/DisplayTags.h"
#include "model/SpriteTags.h"
#include "model/TagNames.h"
#include "swf/SwfCompression.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MovieBytes.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::MinimalCharacterBody;
using test::MinimalSpecialBody;
using test::Movie;
using test::Place2;
using test::PlaceObject2Body;
using test::PlaceObjectBody;
using test::SpriteBody;
using test::TagRecord;
using test::Tags;
using test::TranslateMatrix;

// A matrix without translation, for placements whose position does not matter to the test.
const ByteVec kNoMove = TranslateMatrix(1, 0, 0);

// The body of a DefineShape that serves as some character.
ByteVec EmptyShape(uint16_t id) {
  return MinimalCharacterBody(TagCode::DefineShape, id);
}

// A DoInitAction of a sprite: its ID, then one End action.
ByteVec InitClipBody(uint16_t spriteId) {
  return Bytes().u16(spriteId).u8(0);
}

// Lists tag codes in list order, so a comparison checks order as well as content. The cast is
// unchecked: the list must hold nothing but tags, as frames and the two dictionary lists do.
std::vector<uint16_t> Codes(const ObjList& tags) {
  std::vector<uint16_t> codes;
  for (oBaseObj* obj : tags.Items()) codes.push_back(static_cast<Tag*>(obj)->TagID);
  return codes;
}

class MovieTest : public test::ModelTest {
 protected:
  // Can be called repeatedly on the same movie; tests rely on the new file replacing the old
  // contents. The error log is separate, so a test that loads twice and compares logs calls
  // ResetErrors in between.
  Flash& Load(const ByteVec& file) {
    test::LoadMovie(movie, file);
    return movie;
  }
  Flash& Load(const Movie& m) { return Load(m.fws()); }
  ByteVec Saved() { return test::SavedBytes(movie); }
  // Frame numbers start at 1, not 0.
  Frame* FrameNo(int no) { return movie.Frames.GetFrame(no); }
  Dict& dict() { return movie.MovieDict; }
  // Gives null both when the ID is unknown and when it belongs to a character that is not a
  // sprite.
  DefineSpriteTag* Sprite(int32_t id) {
    return dynamic_cast<DefineSpriteTag*>(dict().FindChrTag(id));
  }

  // Shared by all helpers above. After a load that throws, it still holds the frames read up to
  // that point, and tests inspect them.
  Flash movie;
};

TEST_F(MovieTest, EveryCodeIsKeptWhereItBelongs) {
  // Being ordered sets, these double as the expected order of the dictionary lists, because the
  // loop below adds its tags with ascending codes.
  const std::set<uint16_t> characters = {2,  6,  7,  10, 11, 14, 20, 21, 22, 32, 33,
                                         34, 35, 36, 37, 38, 39, 46, 48, 57, 60};
  const std::set<uint16_t> specials = {8, 9, 13, 17, 23, 24, 56, 58, 59, 61, 62};
  // Those that belong to a character name character 102; the video frame names a stream that
  // is not there.
  const std::set<uint16_t> related = {13, 17, 23, 56, 59, 62};
  Movie m;
  m.tag(2, EmptyShape(102));
  // Codes found in neither set are collected here while the movie is built, and are expected to
  // stay in the frame in the same order.
  std::vector<uint16_t> frameCodes;
  // Runs from 3 to 64 and then jumps to 100 as a sample of an unknown code. ShowFrame and End are
  // left out because they shape the timeline and are added after the loop.
  for (uint16_t code = 3; code <= 100; code = code == 64 ? 100 : code + 1) {
    ByteVec body = Bytes().u16(102).fill(3, 0);  // for the tags kept raw
    // Each character gets the ID 100 + code, for example 106 for code 6, so the ID alone tells
    // which tag a dictionary entry came from.
    if (characters.count(code)) body = MinimalCharacterBody(code, 100 + code);
    if (related.count(code) && code != 56) body = MinimalSpecialBody(code, 102);
    if (code == 56) body = test::ExportAssetsBody({{102, "e"}});
    // Names stream 99, which is defined nowhere, so this tag must end up without a related
    // character.
    if (code == 61) body = MinimalSpecialBody(code, 99);
    if (code == 9) body = {1, 2, 3};
    if (code == 12) body = {0};
    if (code == 15) body = Bytes().u16(102).u8(0);
    if (code == 4) body = PlaceObjectBody(102, 1, kNoMove);
    if (code == 5) body = test::RemoveObjectBody(102, 1);
    if (code == 26) body = PlaceObject2Body({.depth = 2});
    if (code == 28) body = test::RemoveObject2Body(1);
    if (code == 43) body = test::FrameLabelBody("label");
    m.tag(code, body);
    if (!characters.count(code) && !specials.count(code)) frameCodes.push_back(code);
  }
  Load(m.showFrame().end());
  EXPECT_TRUE(Log().empty()) << Log().front();
  ASSERT_EQ(movie.Frames.Count(), 1);
  EXPECT_EQ(Codes(*FrameNo(1)), frameCodes);
  // The list starts as 2, 2, 6, 7 and so on, since the set contains 2 as well. The search begins
  // at the second element, so the duplicate is erased and the leading 2 stays.
  std::vector<uint16_t> chrCodes = {2};
  chrCodes.insert(chrCodes.end(), characters.begin(), characters.end());
  chrCodes.erase(std::find(chrCodes.begin() + 1, chrCodes.end(), 2));
  EXPECT_EQ(Codes(dict().ChrTags()), chrCodes);
  for (oBaseObj* obj : dict().ChrTags().Items()) {
    const auto* tag = static_cast<Tag*>(obj);
    if (tag->TagID != 2) {
      EXPECT_EQ(tag->ChrID, 100 + tag->TagID) << tag->TagID;
    }
  }
  EXPECT_EQ(Codes(dict().SpeTags()), std::vector<uint16_t>(specials.begin(), specials.end()));
  for (oBaseObj* obj : dict().SpeTags().Items()) {
    const auto* tag = static_cast<Tag*>(obj);
    // Tags tied to a character hold the dictionary's own ID for it, not the file's ID 102. A value
    // of 0 means there is no related character.
    EXPECT_EQ(tag->RelatedVirID, related.count(tag->TagID) ? dict().VirIDOfChrID(102) : 0u)
        << tag->TagID;
  }
}

// The file declares 3 frames, yet the label after the third ShowFrame makes a fourth. Both numbers
// must live side by side: the header keeps 3 and the frame list has 4.
TEST_F(MovieTest, ImportKeepsTheHeaderAndCountsTheFramesRead) {
  Load(Movie()
           .version(5)
           .stage(-100, 5000, 20, 4000)
           .rate(0x1880)
           .frameCount(3)
           .showFrame()
           .showFrame()
           .tag(9, {0x10, 0x20, 0x30})
           .showFrame()
           .tag(43, test::FrameLabelBody("last"))  // the last frame has no ShowFrame
           .end());
  EXPECT_EQ(std::tie(movie.Xmin, movie.Xmax, movie.Ymin, movie.Ymax),
            std::make_tuple(-100, 5000, 20, 4000));
  EXPECT_EQ(movie.FrameRate, 0x1880);
  EXPECT_EQ(movie.Version(), 5);
  // The movie takes its background colour from the tag even though that tag stands in the third
  // frame.
  EXPECT_EQ(std::tie(movie.BkgR, movie.BkgG, movie.BkgB), std::make_tuple(0x10, 0x20, 0x30));
  ASSERT_EQ(movie.Frames.Count(), 4);
  EXPECT_EQ(FrameNo(4)->Labels(), "last");
  // Tags after the last ShowFrame make a frame that the file did not count.
  EXPECT_TRUE(Log().empty()) << Log().front();
  EXPECT_EQ(dict().Header.FrameCount, 3);
  // The background colour stays where it stood, the last frame stays unfinished.
  EXPECT_EQ(Saved(), Movie()
                         .version(5)
                         .stage(-100, 5000, 20, 4000)
                         .rate(0x1880)
                         .frameCount(3)
                         .showFrame()
                         .showFrame()
                         .tag(9, {0x10, 0x20, 0x30})
                         .showFrame()
                         .tag(43, test::FrameLabelBody("last"))
                         .end()
                         .fws());
}

TEST_F(MovieTest, AnEndTagInsideTheTimelineEndsItOnlyWithoutADeclaredFrameCount) {
  // An End tag sits between two labels, so the labels of the frame tell whether reading went past
  // it.
  const Tags timeline = Tags()
                            .tag(43, test::FrameLabelBody("a"))
                            .end()
                            .tag(43, test::FrameLabelBody("b"))
                            .showFrame()
                            .end();
  // With one frame declared and none finished yet, the inner End is skipped with a warning and
  // label b still joins the frame.
  Load(Movie().frameCount(1).tags(timeline));
  ASSERT_EQ(movie.Frames.Count(), 1);
  EXPECT_EQ(FrameNo(1)->Labels(), "a, b");
  EXPECT_EQ(Log(),
            std::vector<std::string>{"Frame.ImportFrom: Unexpected EndTag found. [Warning]"});

  Errors().ResetErrors();
  // With a declared count of 0, the first End closes the timeline. Label b and the ShowFrame
  // behind it are not read.
  Load(Movie().frameCount(0).tags(timeline));
  ASSERT_EQ(movie.Frames.Count(), 1);
  EXPECT_EQ(FrameNo(1)->Labels(), "a");
  EXPECT_TRUE(Log().empty()) << Log().front();  // an unfinished frame the file did not count
}

TEST_F(MovieTest, AMovieWithoutEndTagLoadsWithAWarning) {
  Load(Movie()
           .frameCount(1)
           .tag(10, MinimalCharacterBody(TagCode::DefineFont, 12))
           .tag(13, MinimalSpecialBody(TagCode::DefineFontInfo, 12))
           .tag(9, {1, 2, 3})
           .showFrame());
  EXPECT_EQ(Log(), std::vector<std::string>{"Movie.ImportFrom: End tag missing. [Warning]"});
  EXPECT_EQ(movie.Frames.Count(), 1);
  EXPECT_EQ(movie.BkgB, 3);
  // The link from the font info to font 12 must be made even though no End tag closes the movie.
  EXPECT_NE(dict().FindSpeTag(13)->RelatedVirID, 0u);
  EXPECT_EQ(dict().Header.FrameCount, 1);
}

TEST_F(MovieTest, DataEndingInsideATagHeaderIsCriticalAndKeepsWhatWasRead) {
  // The single raw byte is half of a two-byte tag header, so the third read of the timeline cannot
  // even learn which tag follows.
  const ByteVec file =
      Movie().frameCount(2).tag(43, test::FrameLabelBody("a")).showFrame().rawTags({0x40}).fws();
  // The error leaves Load as an exception, but the frame completed before it stays in the movie.
  EXPECT_THROW(Load(file), MyException);
  EXPECT_EQ(Log().back(), "BitStream: End of data. [Critical Error]");
  ASSERT_EQ(movie.Frames.Count(), 1);
  EXPECT_EQ(FrameNo(1)->Labels(), "a");
}

TEST_F(MovieTest, AHugeTagLengthIsCutToTheData) {
  // A length of 63 in the short header means that a 32-bit length follows. Here it claims nearly 4
  // GB while three bytes are left; the tag must shrink to those three instead of overflowing a
  // position or reserving that much.
  Load(Movie().showFrame().rawTags(Bytes().u16(100 << 6 | 63).u32(0xFFFFFFFA).raw("xyz")));
  EXPECT_EQ(Log(),
            (std::vector<std::string>{
                "Tag.ImportFrom: tag length exceeds the data, shortened tagid=100. [Warning]",
                "Movie.ImportFrom: End tag missing. [Warning]"}));
  // The tag after the ShowFrame opens a second, unfinished frame.
  ASSERT_EQ(movie.Frames.Count(), 2);
  EXPECT_EQ(static_cast<oGenericTag*>(FrameNo(2)->GetTag(1))->Data, (ByteVec{'x', 'y', 'z'}));
}

TEST_F(MovieTest, AFailedTagIsLeftAtItsEnd) {
  // The name runs to the end of the data; the tag after it has no zero byte.
  const ByteVec place = Bytes().u8(0x20).u16(1).raw("abc");
  // Answers are used up in the order the questions come: No drops the placement, Yes lets the
  // frame go on.
  platform.answers = {Answer::No, Answer::Yes};
  Load(Movie().tag(26, place).tag(100, {'x', 'y'}));
  EXPECT_EQ(platform.questions,
            (std::vector<std::string>{"Tag.ImportFrom: Error importing tag body",
                                      "Frame.ImportFrom: Error importing tag"}));
  ASSERT_EQ(movie.Frames.Count(), 1);
  // Finding tag 100 intact shows that reading resumed at the stated end of the failed tag, not
  // where its parser stopped.
  EXPECT_EQ(Codes(*FrameNo(1)), std::vector<uint16_t>{100});
}

// Three sprites end in three irregular ways, each followed by more tags of the parent. A sprite
// that read too far would swallow those tags, so the parent's placements serve as the check.
TEST_F(MovieTest, ASpriteReadsNoFurtherThanItsBody) {
  const ByteVec label = TagRecord(43, test::FrameLabelBody("in"));
  Load(Movie()
           .frameCount(1)
           // No End, and a frame count that promises more.
           .tag(39, SpriteBody(3, 2, Tags().raw(label).showFrame()))
           // The End comes while the count says more frames follow.
           .tag(39, SpriteBody(4, 3, Tags().raw(label).showFrame().raw(label).end()))
           // The last frame has no ShowFrame and no End.
           .tag(39, SpriteBody(5, 2, Tags().raw(label).showFrame().raw(label)))
           .tag(4, PlaceObjectBody(3, 1, kNoMove))
           .tag(4, PlaceObjectBody(4, 2, kNoMove))
           .tag(4, PlaceObjectBody(5, 3, kNoMove))
           .showFrame()
           .end());
  // Sprite 3 declares 2 frames and has 1, sprite 4 declares 3 and has 2. Sprite 5 declares 2 and
  // its unfinished frame counts as the second, so it raises no warning.
  EXPECT_EQ(Log(), std::vector<std::string>(2, "Movie.ImportFrom: Frame count changed. [Warning]"));
  EXPECT_EQ(dict().ChrTags().Count(), 3);
  EXPECT_EQ(Sprite(3)->Frames.Count(), 1);
  EXPECT_EQ(Sprite(4)->Frames.Count(), 2);
  EXPECT_EQ(Sprite(5)->Frames.Count(), 2);
  // The three definitions went to the dictionary, which leaves three placements in the frame.
  EXPECT_EQ(Codes(*FrameNo(1)), std::vector<uint16_t>(3, 4));
  // Saving writes the real frame counts, adds the missing End tags and moves each sprite directly
  // ahead of its placement. The unfinished last frames of sprites 4 and 5 still get no ShowFrame.
  EXPECT_EQ(Saved(), Movie()
                         .frameCount(1)
                         .tag(39, SpriteBody(3, 1, Tags().raw(label).showFrame().end()))
                         .tag(4, PlaceObjectBody(3, 1, kNoMove))
                         .tag(39, SpriteBody(4, 2, Tags().raw(label).showFrame().raw(label).end()))
                         .tag(4, PlaceObjectBody(4, 2, kNoMove))
                         .tag(39, SpriteBody(5, 2, Tags().raw(label).showFrame().raw(label).end()))
                         .tag(4, PlaceObjectBody(5, 3, kNoMove))
                         .showFrame()
                         .end()
                         .fws());
}

// Unlike the main timeline, where a declared frame count lets reading continue past an End, a
// sprite stops at its first End although it declares 2 frames.
TEST_F(MovieTest, AnEndTagAlwaysEndsASprite) {
  const ByteVec label = TagRecord(43, test::FrameLabelBody("in"));
  Load(Movie()
           .tag(39, SpriteBody(6, 2, Tags().raw(label).end().raw(label).showFrame().end()))
           .tag(43, test::FrameLabelBody("parent"))
           .showFrame()
           .end());
  // The first warning is for the count dropping from 2 to 1. The second is for the bytes left
  // behind the End, which are skipped by means of the tag's length.
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "Movie.ImportFrom: Frame count changed. [Warning]",
                       "Tag.ImportFrom: Possible parse error, adjusting for tag length tagid=39 "
                       "chrid=6. [Warning]"}));
  ASSERT_EQ(Sprite(6)->Frames.Count(), 1);
  EXPECT_EQ(Sprite(6)->Frames.GetFrame(1)->Labels(), "in");
  EXPECT_EQ(FrameNo(1)->Labels(), "parent");
}

TEST_F(MovieTest, ATagHeaderAtTheEndOfASpriteTakesNothingFromTheParent) {
  // The sprite's body ends with the first half of a long header; the parent's label follows.
  Load(Movie()
           .tag(39, SpriteBody(3, 1, Tags().showFrame().raw(Bytes().u16(100 << 6 | 63))))
           .tag(43, test::FrameLabelBody("parent"))
           .showFrame()
           .end());
  // Adds up the tags over all frames of the sprite, so the check does not depend on whether the
  // broken header left an empty frame behind.
  int spriteTags = 0;
  for (oBaseObj* frame : Sprite(3)->Frames.Items())
    spriteTags += static_cast<Frame*>(frame)->Count();
  EXPECT_EQ(spriteTags, 0);
  EXPECT_EQ(FrameNo(1)->Labels(), "parent");
  EXPECT_EQ(platform.questions, std::vector<std::string>{"Frame.ImportFrom: Error importing tag"});
}

TEST_F(MovieTest, SplitAssetTagsKeepToTheirLength) {
  const std::string next = "next";
  // The assets field is the number of names that must survive. In the last row the tag declares
  // two names, but the second lacks its zero byte within the tag, so just the first is kept.
  const struct {
    const char* what;
    uint16_t code;
    ByteVec body;
    int assets;
    std::vector<std::string> log;
  } cases[] = {
      {"exact", 56, test::ExportAssetsBody({{1, "a"}, {1, "b"}}), 2, {}},
      {"zero padding",
       56,
       Bytes().add(test::ExportAssetsBody({{1, "a"}, {1, "b"}})).u16(0),
       2,
       {"Tag.ImportFrom: Removing unnecessary bytes, adjusting for tag length tagid=56 chrid=-1. "
        "[Warning]"}},
      {"trailing data",
       57,
       Bytes().add(test::ImportAssetsBody("u", {{1, "a"}, {2, "b"}})).u8(7),
       2,
       {"Tag.ImportFrom: Possible parse error, adjusting for tag length tagid=57 chrid=-1. "
        "[Warning]"}},
      {"last name cut by the length",
       56,
       Bytes().u16(2).u16(1).str("a").u16(1).raw("b"),
       1,
       {"BitStream: End of data. [Critical Error]",
        "Frame.SeperateExportAssets: Error importing tag. Do you want to continue? [Yes]",
        "Tag.ImportFrom: Removing unnecessary bytes, adjusting for tag length tagid=56 chrid=-1. "
        "[Warning]"}},
  };
  for (const auto& c : cases) {
    Errors().ResetErrors();
    // Shape 1 gives the exported names a character to refer to, and the label straight after the
    // asset tag reveals any read beyond the tag's length.
    Load(Movie()
             .tag(2, EmptyShape(1))
             .tag(c.code, c.body)
             .tag(43, test::FrameLabelBody(next))
             .showFrame()
             .end());
    EXPECT_EQ(Log(), c.log) << c.what;
    EXPECT_EQ(FrameNo(1)->Labels(), next) << c.what;
    std::vector<std::string> names;
    // Exports are kept in the special list and imports in the character list, so both are
    // searched. Each entry contributes one name because loading splits a tag into one per asset.
    for (const ObjList* list : {&dict().ChrTags(), &dict().SpeTags()}) {
      for (oBaseObj* obj : list->Items()) {
        if (const auto* e = dynamic_cast<ExportAssetsTag*>(obj)) names.push_back(e->AssetName);
        if (const auto* i = dynamic_cast<ImportAssetsTag*>(obj)) names.push_back(i->AssetName);
      }
    }
    const std::vector<std::string> all = {"a", "b"};
    // The expected names are the first c.assets entries of a, b, which also checks that the order
    // is kept.
    EXPECT_EQ(names, std::vector<std::string>(all.begin(), all.begin() + c.assets)) << c.what;
  }
}

// One import tag for characters 5, 6 and 7 is split on loading. On saving, each piece is written
// where its own character is first needed, so 5 and 7 stand before their placements.
TEST_F(MovieTest, AnImportOfThreeAssetsIsWrittenAsThreeTags) {
  Load(Movie()
           .tag(57, test::ImportAssetsBody("lib.swf", {{5, "a"}, {6, "b"}, {7, "c"}}))
           .tag(4, PlaceObjectBody(5, 1, kNoMove))
           .tag(4, PlaceObjectBody(7, 2, kNoMove))
           .showFrame()
           .end());
  EXPECT_EQ(Codes(dict().ChrTags()), std::vector<uint16_t>(3, 57));
  EXPECT_EQ(SymbolText(dict().FindChrTag(6)), "Symbol 6 Imported [b]");
  // The asset nothing places is kept after the frame's tags.
  EXPECT_EQ(Saved(), Movie()
                         .tag(57, test::ImportAssetsBody("lib.swf", {{5, "a"}}), true)
                         .tag(4, PlaceObjectBody(5, 1, kNoMove))
                         .tag(57, test::ImportAssetsBody("lib.swf", {{7, "c"}}), true)
                         .tag(4, PlaceObjectBody(7, 2, kNoMove))
                         .tag(57, test::ImportAssetsBody("lib.swf", {{6, "b"}}), true)
                         .showFrame()
                         .end()
                         .fws());
  EXPECT_TRUE(Log().empty());
}

TEST_F(MovieTest, CharacterIdsAbove32767AreUnsigned) {
  // Read as a signed 16-bit number, 40000 would turn into -25536, so lookup, display text and
  // saving are all tried with it. Character 65534 does not exist at all, but the removal that
  // names it must still be kept.
  const Movie m = Movie()
                      .tag(2, EmptyShape(40000))
                      .tag(26, PlaceObject2Body({.depth = 1, .id = 40000}))
                      .tag(5, test::RemoveObjectBody(65534, 1))
                      .tag(56, test::ExportAssetsBody({{40000, "big"}}))
                      .showFrame()
                      .end();
  Load(m);
  Tag* shape = dict().FindChrTag(40000);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(SymbolText(shape), "Symbol 40000 Graphic [big]");
  EXPECT_EQ(SpecialTagText(dict().GetSpeTag(1)), "Symbol 40000 as \"big\"");
  // Must run before the log is checked, since the warning about character 65534 comes from
  // writing. The saved bytes also show the export name moving up behind its shape, while 65534 is
  // written back unchanged.
  const ByteVec saved = Saved();
  EXPECT_EQ(saved, Movie()
                       .tag(2, EmptyShape(40000))
                       .tag(56, test::ExportAssetsBody({{40000, "big"}}))
                       .tag(26, PlaceObject2Body({.depth = 1, .id = 40000}))
                       .tag(5, test::RemoveObjectBody(65534, 1))
                       .showFrame()
                       .end()
                       .fws());
  EXPECT_EQ(Log(),
            std::vector<std::string>{"RemoveObjectTag.ExportBodyTo: recovering ChrID. [Warning]"});
}

// Sprite 3 is defined in frame 1, but its only user is the init clip in frame 2. A save writes
// both together at the end of frame 2, after the label and with the sprite first.
TEST_F(MovieTest, ASpriteThatExistsForItsInitClipSurvivesASave) {
  const ByteVec sprite = SpriteBody(3, 1, Tags().showFrame().end());
  Load(Movie()
           .frameCount(2)
           .tag(39, sprite)
           .showFrame()
           .tag(59, InitClipBody(3))  // nothing places sprite 3
           .tag(43, test::FrameLabelBody("two"))
           .showFrame()
           .end());
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Saved(), Movie()
                         .frameCount(2)
                         .showFrame()
                         .tag(43, test::FrameLabelBody("two"))
                         .tag(39, sprite)
                         .tag(59, InitClipBody(3))
                         .showFrame()
                         .end()
                         .fws());
}

TEST_F(MovieTest, InitClipsOfAPlacedSpriteEndItsFrame) {
  const ByteVec sprite = SpriteBody(3, 1, Tags().showFrame().end());
  // The init clip is read ahead of the placement and the frame's actions. In the saved movie it
  // follows both, directly before the ShowFrame.
  const Movie m = Movie()
                      .tag(39, sprite)
                      .tag(59, InitClipBody(3))
                      .tag(4, PlaceObjectBody(3, 1, kNoMove))
                      .tag(12, {0})
                      .showFrame()
                      .end();
  Load(m);
  EXPECT_TRUE(Sprite(3)->HasInitClip());
  EXPECT_EQ(Saved(), Movie()
                         .tag(39, sprite)
                         .tag(4, PlaceObjectBody(3, 1, kNoMove))
                         .tag(12, {0})
                         .tag(59, InitClipBody(3))
                         .showFrame()
                         .end()
                         .fws());
}

TEST_F(MovieTest, ADeclaredFrameCountReservesNoMoreThanTheDataHolds) {
  // The body claims 65535 frames but holds a single ShowFrame.
  Load(Movie().tag(39, SpriteBody(3, 65535, Tags().showFrame().end())).showFrame().end());
  ASSERT_NE(Sprite(3), nullptr);
  EXPECT_EQ(Sprite(3)->Frames.Count(), 1);
  // The declared count is not enough to justify a large allocation, so the capacity must stay
  // small even though the file asks for 65535.
  EXPECT_LE(Sprite(3)->Frames.Capacity(), 256);
  EXPECT_EQ(SymbolDetails(Sprite(3)), "1 frames");
}

// Sprite 1 holds sprite 2, which holds sprite 3, and so on down to sprite depth.
ByteVec NestedSprites(int depth, int id = 1) {
  // Calls itself with the next ID until id reaches depth. A depth of 2 gives sprite 1 holding
  // sprite 2, and each level adds its own label and one ShowFrame after the nested definition.
  Tags inner;
  if (id < depth) inner.tag(39, NestedSprites(depth, id + 1));
  return SpriteBody(id, 1, inner.tag(43, test::FrameLabelBody("in")).showFrame().end());
}

TEST_F(MovieTest, SpritesNestStopsAtAFixedDepth) {
  // The label after the nested sprites checks that the parent is still read properly, whatever
  // happened inside. Errors are reset so that the two depths do not mix their logs.
  const auto load = [&](int depth) {
    Errors().ResetErrors();
    Load(Movie()
             .tag(39, NestedSprites(depth))
             .tag(43, test::FrameLabelBody("after"))
             .showFrame()
             .end());
  };
  load(32);
  EXPECT_TRUE(Log().empty());
  // Sprites from all levels are registered in the one dictionary of the movie.
  EXPECT_EQ(dict().ChrTags().Count(), 32);

  // One level more fails at the innermost sprite alone. It stays registered as character 33 but
  // without frames, while sprite 32 around it keeps its frame.
  load(33);
  EXPECT_EQ(Log().front(),
            "DefineSpriteTag.ImportBodyFrom: sprites nested too deeply. [Critical Error]");
  EXPECT_EQ(platform.questions.back(), "Tag.ImportFrom: Error importing tag body");
  EXPECT_EQ(dict().ChrTags().Count(), 33);
  EXPECT_EQ(Sprite(32)->Frames.Count(), 1);
  EXPECT_EQ(Sprite(33)->Frames.Count(), 0);
  EXPECT_EQ(FrameNo(1)->Labels(), "after");
}

// A movie of tags that stay in frames, and the sound one of them starts: written back as read.
Movie FrameOnlyMovie() {
  // A colour transform with add terms and no multiply terms. The four terms are 9 bits wide
  // because 255 needs a sign bit on top of its 8 bits.
  const ByteVec alphaAdd =
      test::Bits().bit(true).bit(false).u(9, 4).s(10, 9).s(-3, 9).s(0, 9).s(255, 9).bytes();
  // The sound stands directly before the tag that starts it, which is also where a save puts it;
  // elsewhere it would be moved and the bytes would differ. The placement has no character ID
  // because it changes what is already at depth 3.
  return Movie()
      .frameCount(3)
      .tag(43, test::FrameLabelBody("start", 1))
      .tag(12, Bytes().u8(0x07).u8(0))
      .tag(26, PlaceObject2Body({.move = true,
                                 .depth = 3,
                                 .matrix = TranslateMatrix(8, 100, -50),
                                 .cxform = alphaAdd,
                                 .ratio = 2,
                                 .name = "n",
                                 .clipDepth = 9}))
      .tag(14, MinimalCharacterBody(TagCode::DefineSound, 4))
      .tag(15, Bytes().u16(4).u8(0))
      .showFrame()
      .tag(28, test::RemoveObject2Body(3))
      .tag(100, Bytes().raw("unknown"))
      .tag(1000, Bytes().u8(1), true)
      .tag(18, Bytes().fill(4, 1))
      .tag(19, Bytes().fill(80, 2))
      .showFrame()
      .tag(43, test::FrameLabelBody("end"))
      .showFrame()
      .end();
}

TEST_F(MovieTest, FrameTagsAndUnknownTagsRoundTripToTheSameBytes) {
  const ByteVec file = FrameOnlyMovie().fws();
  Load(file);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Saved(), file);
}

TEST_F(MovieTest, SavingIsRepeatable) {
  // The export names stand behind an init clip and cover two characters, one of them twice, so the
  // first save is free to rearrange them. What counts is that later saves change nothing more.
  Load(Movie()
           .frameCount(2)
           .tag(2, EmptyShape(1))
           .tag(39,
                SpriteBody(2, 1, Tags().tag(4, PlaceObjectBody(1, 1, kNoMove)).showFrame().end()))
           .tag(59, InitClipBody(2))
           .tag(56, test::ExportAssetsBody({{2, "clip"}, {1, "shape"}, {2, "again"}}))
           .showFrame()
           .tag(26, PlaceObject2Body({.depth = 1, .id = 2}))
           .showFrame()
           .end());
  const ByteVec first = Saved();
  // Saving the same movie twice shows that writing leaves nothing behind that alters the next
  // save.
  EXPECT_EQ(Saved(), first);
  // A second Flash object reads the first save, so equality here cannot come from state kept in
  // the original movie.
  Flash copy;
  test::LoadMovie(copy, first);
  EXPECT_EQ(test::SavedBytes(copy), first);
  EXPECT_TRUE(Log().empty());
}

TEST_F(MovieTest, FrameFacts) {
  Load(Movie()
           .frameCount(3)
           .tag(43, test::FrameLabelBody("a"))
           .tag(43, test::FrameLabelBody("b"))
           .tag(12, {0})
           .tag(15, Bytes().u16(1).u8(0))
           .showFrame()
           .tag(26, PlaceObject2Body({.depth = 1, .clipActions = ByteVec{0, 0, 0, 0}}))
           .tag(18, Bytes().fill(4))
           .tag(19, {})
           .showFrame()
           .tag(45, Bytes().fill(4))
           .showFrame()
           .end());
  // Flags of one kind are combined for a frame. A script tag gives action value 1 and clip actions
  // on a placement give 2; tags 18 and 19 together give sound value 6, while tag 45 alone gives 2.
  const struct {
    std::string labels;
    int actions, sounds;
  } expected[] = {{"a, b", 1, 1}, {"", 2, 6}, {"", 0, 2}};
  for (int no = 1; no <= 3; ++no) {
    EXPECT_EQ(FrameNo(no)->FrameNo(), no);
    EXPECT_EQ(FrameNo(no)->Labels(), expected[no - 1].labels);
    EXPECT_EQ(FrameNo(no)->ActionFlags(), expected[no - 1].actions) << no;
    EXPECT_EQ(FrameNo(no)->SoundFlags(), expected[no - 1].sounds) << no;
  }
  // A frame that belongs to no movie has no position, which is reported as 0.
  Frame loose;
  EXPECT_EQ(loose.FrameNo(), 0);
}

TEST_F(MovieTest, MoreThan65535FramesAreCut) {
  Tags frames;
  // 65536 frames are one more than a 16-bit frame count can express. The file declares 0, so the
  // number comes from the frames actually read.
  for (int i = 0; i < 65536; ++i) frames.showFrame();
  Load(Movie().frameCount(0).tags(frames.end()));
  EXPECT_EQ(platform.questions, std::vector<std::string>{"Flash.ImportFrom: Frame count>65535"});
  EXPECT_EQ(movie.Frames.Count(), 65535);
  // The header starts at 0 and is raised to the number of frames kept after the cut.
  EXPECT_EQ(dict().Header.FrameCount, 65535);
}

// ---- files ----

// A sprite dropped after a failure keeps nothing of itself in the tags it registered: saving
// the movie afterwards must not look at the frames that went with it.
TEST_F(MovieTest, TagsOfADroppedSpriteForgetItsFrames) {
  // The sprite's body ends one byte into a tag header.
  const ByteVec sprite = Bytes().u16(5).u16(1).add(test::TagRecord(59, InitClipBody(5))).u8(0);
  platform.answers = {Answer::No, Answer::Yes};  // drop the sprite, go on with the movie
  Load(Movie().tag(39, sprite).showFrame().end());
  EXPECT_EQ(platform.questions,
            (std::vector<std::string>{"Tag.ImportFrom: Error importing tag body",
                                      "Frame.ImportFrom: Error importing tag"}));
  EXPECT_EQ(Sprite(5), nullptr);
  // The init clip was registered before the sprite failed, so it outlives the sprite in the
  // special list. Its TagFrame pointed to one of the sprite's frames and must be null by now.
  ASSERT_EQ(dict().SpeTags().Count(), 1);
  EXPECT_EQ(dict().GetSpeTag(1)->TagFrame, nullptr);
  // The result is not compared; the point is that writing completes without touching the deleted
  // frames.
  Saved();
}

// Adds saving to and loading from real files, along with helpers that look at the raw header and
// body of what was written.
class MovieFileTest : public MovieTest {
 protected:
  // Returns the bytes of the file and removes it again. The TempFile exists just for the length of
  // its statement and serves to supply a path, hence the explicit removal at the end.
  ByteVec SaveAs(const std::string& name) {
    const std::string path = test::TempFile(name).path();
    movie.SaveToFile(path, true);
    ByteVec bytes = test::ReadFileBytes(path);
    std::filesystem::remove(path);
    return bytes;
  }
  // The body after the 8 header bytes, inflated when the file is compressed.
  static ByteVec BodyOf(const ByteVec& file) {
    // The stream is handed over at position 1, past the first signature byte. After inflating, its
    // data starts with the body itself; an uncompressed file still has its 8 header bytes in
    // front, so those are skipped.
    SwfStream s;
    s.WriteBytes(file.data(), static_cast<int32_t>(file.size()));
    s.SetPos(1);
    CompressionInfo info;
    const bool inflated = InflateBody(s, info).signatureDone;
    const int32_t skip = inflated ? 0 : 8;
    return {s.Data() + skip, s.Data() + s.Size()};
  }
  // Bytes 4 to 7 hold the length with the lowest byte first: 0x10, 0x27, 0, 0 gives 0x2710, which
  // is 10000. The top byte is cast first because shifting a value of 0x80 or more by 24 would not
  // fit an int.
  static uint32_t LengthField(const ByteVec& file) {
    return file[4] | file[5] << 8 | file[6] << 16 | static_cast<uint32_t>(file[7]) << 24;
  }
};

TEST_F(MovieFileTest, CompressionFollowsTheFileAndThePreferences) {
  const Movie m = FrameOnlyMovie();
  // A save is compressed when the file was loaded compressed and the preference allows it; the
  // last two rows drop one condition each. MaxCompress picks the level and does not switch
  // compression on by itself.
  const struct {
    bool loadedCompressed, saveCompressed, maxCompress;
    const char* signature;
    const char* level;
  } cases[] = {
      {true, true, false, "CWS", "Default"},
      {true, true, true, "CWS", "Best"},
      {true, false, true, "FWS", nullptr},
      {false, true, true, "FWS", nullptr},
  };
  for (const auto& c : cases) {
    Prefs().SaveCompressed = c.saveCompressed;
    Prefs().MaxCompress = c.maxCompress;
    // Compressed input is packed at level 1, which matches neither expected level name, so the
    // level found in the saved file comes from the save.
    Load(c.loadedCompressed ? m.cws(1) : m.fws());
    const ByteVec file = SaveAs("saved.swf");
    // The level check below reads file[9], so the file must be longer than 9 bytes.
    ASSERT_GT(file.size(), 9u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 3), c.signature);
    EXPECT_EQ(file[3], 6);
    // The length field states the uncompressed size even when the file itself is compressed, hence
    // the comparison with the plain form of the movie.
    EXPECT_EQ(LengthField(file), m.fws().size());
    EXPECT_EQ(BodyOf(file), m.body());
    if (c.level) {
      // Byte 9 is the second byte of the zlib header, directly after the 8 header bytes and the
      // first zlib byte. It carries the compression level.
      EXPECT_EQ(CompressionAlgorithmName(file[9]), c.level);
    }
  }
  EXPECT_TRUE(Log().empty());
}

TEST_F(MovieFileTest, LoadingAMissingFileIsCancelledWithAMessage) {
  // Starts as false so that the load has to set it. A missing file is reported to the user through
  // a message and leaves the log empty.
  bool cancelled = false;
  movie.LoadFromFile("/nonexistent/movie.swf", cancelled);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(platform.messages, std::vector<std::string>{"File not found : /nonexistent/movie.swf"});
  EXPECT_TRUE(platform.timerOn);
  EXPECT_TRUE(Log().empty());
}

TEST_F(MovieFileTest, AMovieInsideAProjectorIsLoaded) {
  const Movie m = Movie().version(5).tag(43, test::FrameLabelBody("inside")).showFrame().end();
  // Copies the builder before raising the version, so m stays at version 5 for the plain case.
  // Compressed movies need version 6 or later.
  const ByteVec packed = Movie(m).version(6).cws(9);
  for (const bool compressed : {false, true}) {
    const ByteVec& embedded = compressed ? packed : m.fws();
    // The movie starts 40002 bytes into the file and is followed by 100 filler bytes, so the
    // loader must find its start and also cope with data after its end.
    ByteVec exe = Bytes().raw("MZ").fill(40000, 0x90).add(embedded).fill(100, 0x90);
    test::TempFile projector("projector.exe", exe);
    // Starts as true, the opposite of what is expected, so the load has to clear it.
    bool cancelled = true;
    movie.LoadFromFile(projector.path(), cancelled);
    EXPECT_FALSE(cancelled);
    ASSERT_EQ(movie.Frames.Count(), 1);
    EXPECT_EQ(FrameNo(1)->Labels(), "inside");
    EXPECT_EQ(movie.Compression.Compressed, compressed);
  }
  EXPECT_TRUE(Log().empty());

  // A program without a movie inside is treated like a missing file: the load reports itself as
  // cancelled.
  test::TempFile nothing("nothing.exe", Bytes().raw("MZ").fill(1000, 0x90));
  bool cancelled = false;
  movie.LoadFromFile(nothing.path(), cancelled);
  EXPECT_TRUE(cancelled);
}

}  // namespace
}  // namespace trevanne

namespace trevanne {
namespace {

// Movies that a save writes back byte for byte: nothing added, nothing dropped, nothing moved.
struct ExactSave {
  // Shown by SCOPED_TRACE next to a failure, to tell which row it belongs to.
  const char* what;
  // Stored without its End tag, which the loop adds for all rows.
  Movie movie;
};

TEST_F(MovieTest, AnUnchangedMovieSavesToItsOwnBytes) {
  const ByteVec place = PlaceObjectBody(3, 1, kNoMove);
  const ByteVec script = Bytes().u8(0x07).u8(0).vec();  // Stop
  // Every definition here already stands where a save would put it: right before its first use, or
  // at the end of its frame if nothing uses it. A new row has to respect that order, or the save
  // will move tags and the bytes will differ.
  const ExactSave cases[] = {
      {"tags after the last ShowFrame stay in an unfinished frame",
       Movie().frameCount(1).tag(43, test::FrameLabelBody("a")).showFrame().tag(41, {1, 2})},
      {"a sprite whose only frame is unfinished gets no ShowFrame",
       Movie().tag(39, SpriteBody(3, 0, Tags().tag(12, script).end())).tag(4, place).showFrame()},
      {"every background colour stands where it was read, also in a sprite",
       Movie()
           .frameCount(2)
           .tag(9, {1, 2, 3})
           .showFrame()
           .tag(9, {7, 8, 9})
           .tag(39, SpriteBody(3, 1, Tags().tag(9, {4, 5, 6}).showFrame().end()))
           .tag(4, place)
           .tag(9, {10, 11, 12})
           .showFrame()},
      {"characters that nothing uses are kept with their scripts",
       Movie()
           .frameCount(2)
           .tag(2, EmptyShape(6))
           .showFrame()
           .tag(39, SpriteBody(8, 1, Tags().tag(12, script).showFrame().end()))
           .showFrame()},
  };
  for (const ExactSave& c : cases) {
    SCOPED_TRACE(c.what);
    Errors().ResetErrors();
    // The row is const and the builder changes itself when tags are added, so End goes onto a
    // copy.
    const ByteVec file = Movie(c.movie).end().fws();
    Load(file);
    EXPECT_TRUE(Log().empty()) << Log().front();
    EXPECT_EQ(Saved(), file);
  }
}

TEST_F(MovieTest, ExportNamesAfterTheLastShowFrameMoveUpAndAddNoFrame) {
  // The export name is the sole tag after the last ShowFrame. A save writes it behind shape 5 in
  // the first frame, and the frame it leaves empty must not be written as an extra one.
  Load(Movie()
           .tag(2, EmptyShape(5))
           .showFrame()
           .tag(56, test::ExportAssetsBody({{5, "five"}}))
           .end());
  EXPECT_TRUE(Log().empty()) << Log().front();
  EXPECT_EQ(Saved(), Movie()
                         .tag(2, EmptyShape(5))
                         .tag(56, test::ExportAssetsBody({{5, "five"}}))
                         .showFrame()
                         .end()
                         .fws());
}

}  // namespace
}  // namespace trevanne
