/*
 * Builds small movies tag by tag, loads them and checks what the dictionary holds, finds and
 * writes. Characters go into one list and special tags such as fonts' information or exported
 * names into another; both are numbered from 1 and keep file order. A ChrID is the number from the
 * file, while a VirID is the key by which loaded tags refer to one another, with 0 for none. The
 * export tests compare saved bytes with expected ones, then check the log, the questions put to
 * the user and the recursion counter Depth.
 */
#include "model/Dict.h"

#include <algorithm>
#include <set>

#include "model/AssetTags.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/TagFactory.h"
#include "swf/SwfStream.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MovieBytes.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::MinimalCharacterBody;
using test::MinimalSpecialBody;
using test::Movie;
using test::PlaceObjectBody;
using test::TagRecord;
using test::Tags;
using test::TranslateMatrix;

// A zero translation stored in fields one bit wide. A width of zero bits also means no movement
// but gives other bytes, so the width matters wherever saved bytes are compared.
const ByteVec kNoMove = TranslateMatrix(1, 0, 0);

// The body of a DefineShape that serves as some character.
ByteVec EmptyShape(uint16_t id) {
  return MinimalCharacterBody(TagCode::DefineShape, id);
}

// Keeps list order and duplicates, so a comparison also checks both. The cast is unchecked: the
// list must hold tags and no other kind of object.
std::vector<int32_t> ChrIDs(const ObjList& tags) {
  std::vector<int32_t> ids;
  for (oBaseObj* obj : tags.Items()) ids.push_back(static_cast<Tag*>(obj)->ChrID);
  return ids;
}

// Holds two movies so that a saved file can be loaded while the movie it came from stays as it
// was, ready to be saved again or inspected.
class DictTest : public test::ModelTest {
 protected:
  // The reference points into the fixture's own movie, so a second Load in the same test changes
  // what it refers to.
  Dict& Load(const Movie& m) {
    test::LoadMovie(movie, m.fws());
    return movie.MovieDict;
  }
  // The movie saved, loaded again: what a saved file holds.
  Flash& Reloaded() {
    test::LoadMovie(copy, test::SavedBytes(movie));
    return copy;
  }

  Flash movie;
  Flash copy;
};

// A rejected tag must raise a critical error and leave the dictionary as it was. The tag of the
// wrong kind gets a valid ChrID of 1, so that its ObjectID alone can be the cause; the DoAction
// tag has the right kind but no ChrID.
TEST_F(DictTest, RegistrationErrorsAreCritical) {
  Dict dict;
  Tag* noChr = NewTag(TagCode::DoAction, nullptr);
  Tag* notATag = NewTag(TagCode::DefineShape, nullptr);
  notATag->ObjectID = ObjID::Frame;
  notATag->ChrID = 1;
  const struct {
    std::function<void()> call;
    const char* error;
  } cases[] = {
      {[&] { dict.AddChrTag(nullptr); }, "Dict.AddChrTag: invalid pointer"},
      {[&] { dict.AddChrTag(notATag); }, "Dict.AddChrTag: Unexpected ObjectID"},
      {[&] { dict.AddChrTag(noChr); }, "Dict.AddChrTag: invalid ChrID"},
      {[&] { dict.AddSpeTag(nullptr); }, "Dict.AddSpeTag: invalid pointer"},
      {[&] { dict.AddSpeTag(notATag); }, "Dict.AddSpeTag: Unexpected ObjectID"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(c.call(), MyException) << c.error;
    // The log grows from case to case, so the newest entry is the one that belongs to this call.
    EXPECT_EQ(Log().back(), std::string(c.error) + ". [Critical Error]");
  }
  // Two counts that add up to zero prove that neither list took a tag. The test therefore still
  // owns both and has to free them.
  EXPECT_EQ(dict.ChrTags().Count() + dict.SpeTags().Count(), 0);
  // Undoes the false kind set above, so that FreeObj gets the object as NewTag made it.
  notATag->ObjectID = ObjID::Tag;
  FreeObj(notATag, nullptr);
  FreeObj(noChr, nullptr);
}

// Being tied to another dictionary is no reason to refuse a tag: it is logged and then added like
// the rest.
TEST_F(DictTest, ATagOfAnotherDictionaryIsTakenWithAWarning) {
  Dict dict, other;
  Tag* tag = NewTag(TagCode::DefineShape, nullptr);
  tag->ChrID = 3;
  tag->TagDict = &other;
  dict.AddChrTag(tag);
  EXPECT_EQ(Log(), std::vector<std::string>{"addchrtag: dict<>self. [Warning]"});
  // The key is the tag's own address, which makes it unique among living tags even where two share
  // a ChrID.
  EXPECT_EQ(tag->VirID, reinterpret_cast<VirKey>(tag));
  EXPECT_EQ(tag->Parent, &dict.ChrTags());
}

// Two characters share ID 5, and two background tags follow one font information tag. Lookups by
// number must settle on the earlier one, while lookups by key can still tell the duplicates apart.
TEST_F(DictTest, LookupsFindTheFirstMatch) {
  Dict& dict = Load(Movie()
                        .tag(2, MinimalCharacterBody(2, 5))
                        .tag(2, MinimalCharacterBody(2, 40000))
                        .tag(22, MinimalCharacterBody(22, 5))
                        .tag(13, MinimalSpecialBody(13, 40000))
                        .tag(9, {1, 2, 3})
                        .tag(9, {4, 5, 6})
                        .showFrame()
                        .end());
  EXPECT_TRUE(Log().empty());
  // The second character with ID 5 is kept, not merged. 40000 is above 32767, so it would come out
  // negative if the ID passed through a signed 16-bit value.
  ASSERT_EQ(ChrIDs(dict.ChrTags()), (std::vector<int32_t>{5, 40000, 5}));
  Tag* first5 = dict.GetChrTag(1);
  Tag* big = dict.GetChrTag(2);
  EXPECT_EQ(dict.VirIDOfChrID(5), first5->VirID);
  EXPECT_EQ(dict.FindChrTag(5), first5);
  EXPECT_EQ(dict.ChrIDOfVirID(big->VirID), 40000);
  EXPECT_EQ(dict.FindByVirID(big->VirID), big);
  EXPECT_NE(dict.GetChrTag(3)->VirID, first5->VirID);

  // A failed search has a fixed answer for each direction: a null tag, -1 for a ChrID and 0 for a
  // VirID. Those same values passed in as keys match nothing.
  EXPECT_EQ(dict.FindByVirID(0), nullptr);
  EXPECT_EQ(dict.ChrIDOfVirID(0), -1);
  EXPECT_EQ(dict.ChrIDOfVirID(12345), -1);
  EXPECT_EQ(dict.VirIDOfChrID(-1), 0u);
  EXPECT_EQ(dict.VirIDOfChrID(6), 0u);

  // The special tags are numbered 1 for code 13, then 2 and 3 for the two of code 9, so number 2
  // is the first match. The colour below comes from that tag too: 010203 and not 040506.
  EXPECT_EQ(dict.FindSpeTag(9), dict.GetSpeTag(2));
  EXPECT_EQ(dict.FindSpeTag(24), nullptr);
  // Both the code and the character must match. The information tag refers to 40000, so asking for
  // the same code with character 5 finds nothing.
  EXPECT_EQ(dict.FindRelatedSpeTag(13, big->VirID), dict.GetSpeTag(1));
  EXPECT_EQ(dict.FindRelatedSpeTag(13, first5->VirID), nullptr);
  EXPECT_EQ(dict.BkgColorHex(), "010203");

  // Access by number is stricter than a search: with three characters, number 4 throws instead of
  // giving null.
  EXPECT_THROW(dict.GetChrTag(4), MyException);
  EXPECT_EQ(Log().back(), "ObjList.GetObj: Invalid No. [Critical Error]");

  // A tag that leaves the dictionary is no longer found.
  Tag* taken = dict.TakeTag(big);
  EXPECT_EQ(dict.FindByVirID(taken->VirID), nullptr);
  EXPECT_EQ(dict.VirIDOfChrID(40000), 0u);
  // TakeTag hands the tag to the caller, who now has to free it.
  FreeObj(taken, nullptr);
}

TEST_F(DictTest, BackgroundIsWhiteWithoutSetBkgColor) {
  EXPECT_EQ(Load(Movie().showFrame().end()).BkgColorHex(), "FFFFFF");
  // Bytes become two digits with a leading zero, so 0x0A is written as 0A.
  EXPECT_EQ(Load(Movie().tag(9, {0x0A, 0xB0, 0xFF}).showFrame().end()).BkgColorHex(), "0AB0FF");
}

// Names are gathered across several ExportAssets tags. Character 5 is exported as a, b and then a
// again, and the repeated name is listed once.
TEST_F(DictTest, ExportNamesOfACharacter) {
  Dict& dict = Load(Movie()
                        .tag(2, EmptyShape(5))
                        .tag(2, EmptyShape(6))
                        .tag(56, test::ExportAssetsBody({{5, "a"}, {5, "b"}}))
                        .tag(56, test::ExportAssetsBody({{5, "a"}}))
                        .tag(12, {0})
                        .showFrame()
                        .end());
  EXPECT_EQ(dict.ExportNamesOf(dict.GetChrTag(1)), "a, b");
  EXPECT_EQ(dict.ExportNamesOf(dict.GetChrTag(2)), "");
  // A tag without exported names and a null pointer both give an empty text rather than an error,
  // so callers need no check of their own.
  EXPECT_EQ(dict.ExportNamesOf(movie.Frames.GetFrame(1)->GetTag(1)), "");
  EXPECT_EQ(dict.ExportNamesOf(nullptr), "");
}

// Special tags are tied to their characters after reading, which lets an export stand before the
// shape it names. A character that is still absent by then leaves the key at 0 and one warning.
TEST_F(DictTest, ResolveRelatedFindsLaterCharactersAndWarnsAboutMissingOnes) {
  Dict& dict = Load(Movie()
                        .tag(56, test::ExportAssetsBody({{5, "later"}}))
                        .tag(13, MinimalSpecialBody(13, 12))
                        .tag(2, EmptyShape(5))
                        .showFrame()
                        .end());
  EXPECT_EQ(Log(), std::vector<std::string>{
                       "Related Character 12 not found for DefineFontInfo. [Warning]"});
  EXPECT_EQ(dict.GetSpeTag(1)->RelatedVirID, dict.GetChrTag(1)->VirID);
  EXPECT_EQ(dict.GetSpeTag(2)->RelatedVirID, 0u);
}

// A saved movie keeps every character in the frame it was read in, used or not.
TEST_F(DictTest, ExportWritesEachCharacterOnceInTheFrameItWasRead) {
  Load(Movie()
           .frameCount(3)
           .tag(2, EmptyShape(5))
           .tag(2, EmptyShape(6))  // used by nothing
           .showFrame()
           .tag(4, PlaceObjectBody(5, 1, kNoMove))
           .showFrame()
           .tag(4, PlaceObjectBody(5, 2, kNoMove))
           .tag(5, test::RemoveObjectBody(5, 1))
           .showFrame()
           .end());
  // Output equal to input rules out writing characters at their first use: shape 5 would then move
  // to frame 2, and the unused shape 6 would be lost. The later placement and the removal must not
  // bring a second definition of shape 5.
  EXPECT_EQ(test::SavedBytes(movie), Movie()
                                         .frameCount(3)
                                         .tag(2, EmptyShape(5))
                                         .tag(2, EmptyShape(6))
                                         .showFrame()
                                         .tag(4, PlaceObjectBody(5, 1, kNoMove))
                                         .showFrame()
                                         .tag(4, PlaceObjectBody(5, 2, kNoMove))
                                         .tag(5, test::RemoveObjectBody(5, 1))
                                         .showFrame()
                                         .end()
                                         .fws());
  EXPECT_TRUE(Log().empty());
}

TEST_F(DictTest, AForwardReferenceIsWrittenAsReadWithAWarning) {
  Load(Movie().tag(4, PlaceObjectBody(7, 1, kNoMove)).tag(2, EmptyShape(7)).showFrame().end());
  auto* place = static_cast<PlaceObjectTag*>(movie.Frames.GetFrame(1)->GetTag(1));
  // A placement looks up its character while it is being read, when shape 7 is not yet in the
  // dictionary. The key stays 0 even after the shape arrives, so the writer falls back on the
  // number it read and warns.
  EXPECT_EQ(place->Character.Vir, 0u);
  // The shape read after the placement stays after it.
  EXPECT_EQ(
      test::SavedBytes(movie),
      Movie().tag(4, PlaceObjectBody(7, 1, kNoMove)).tag(2, EmptyShape(7)).showFrame().end().fws());
  EXPECT_EQ(Log(),
            std::vector<std::string>{"PlaceObjectTag.ExportBodyTo: recovering ChrID. [Warning]"});
}

TEST_F(DictTest, ExportAssetsKeepTheirOrderAndFollowTheirCharacter) {
  const Movie m = Movie()
                      .tag(2, EmptyShape(5))
                      .tag(2, EmptyShape(6))
                      .tag(56, test::ExportAssetsBody({{5, "one"}, {6, "six"}, {5, "two"}}))
                      .tag(56, test::ExportAssetsBody({{5, "one"}}))  // the same again
                      .showFrame()
                      .end();
  Load(m);
  const ByteVec saved = test::SavedBytes(movie);
  // The names are written one to a tag, as early as their characters allow without changing their
  // order. "one" follows shape 5 at once; "six" must wait for shape 6; "two" comes after "six"
  // although shape 5 has long been written. The repeated "one" is left out.
  EXPECT_EQ(saved, Movie()
                       .tag(2, EmptyShape(5))
                       .tag(56, test::ExportAssetsBody({{5, "one"}}))
                       .tag(2, EmptyShape(6))
                       .tag(56, test::ExportAssetsBody({{6, "six"}}))
                       .tag(56, test::ExportAssetsBody({{5, "two"}}))
                       .showFrame()
                       .end()
                       .fws());
  // Saved again from the saved file: the same bytes.
  EXPECT_EQ(test::SavedBytes(Reloaded()), saved);
  EXPECT_TRUE(Log().empty());
}

TEST_F(DictTest, AFirstUseWritesTheCharacterWithAllItsExportNames) {
  Dict& dict = Load(Movie()
                        .tag(2, EmptyShape(5))
                        .tag(56, test::ExportAssetsBody({{5, "one"}, {5, "two"}}))
                        .showFrame()
                        .end());
  SwfStream out;
  // Starts a new export pass, in which no character counts as written yet. Without that fresh
  // start the first call below could not be told from the second.
  dict.PrepareExport();
  dict.ExportVirTagTo(dict.VirIDOfChrID(5), out);
  // A second request for the same character adds no bytes, which is what lets placements ask for
  // their character without checking first.
  dict.ExportVirTagTo(dict.VirIDOfChrID(5), out);
  EXPECT_EQ(ByteVec(out.Data(), out.Data() + out.Size()),
            Bytes()
                .add(TagRecord(2, EmptyShape(5)))
                .add(TagRecord(56, test::ExportAssetsBody({{5, "one"}})))
                .add(TagRecord(56, test::ExportAssetsBody({{5, "two"}})))
                .vec());
}

TEST_F(DictTest, MissingDependenciesWarn) {
  Dict& dict = Load(Movie().tag(13, MinimalSpecialBody(13, 12)).showFrame().end());
  // Loading has already warned about the missing character 12; clearing the log leaves just what
  // the calls below produce.
  Errors().ResetErrors();
  SwfStream out;
  dict.PrepareExport();
  dict.ExportVirTagTo(0, out);
  EXPECT_TRUE(Log().empty());
  // Keys are tag addresses, so the address of the stream is a nonzero key that cannot belong to a
  // tag here. Unlike key 0, which is passed over silently, it warns.
  dict.ExportVirTagTo(reinterpret_cast<VirKey>(&out), out);
  dict.ExportSpecialTagTo(TagCode::JpegTables, out, true);
  dict.ExportSpecialTagTo(TagCode::Protect, out, false);
  dict.ExportRelatedPreTagTo(TagCode::DefineButtonSound, 1, true, out);
  dict.ExportRelatedPreTagTo(TagCode::DefineButtonSound, 1, false, out);
  dict.ExportRelatedTagTo(TagCode::InitClip, 1, out);
  // Six calls leave three entries: one for the unknown key and one for each pair of calls with
  // true and false. The absent InitClip is skipped without a word.
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "Dict.ExportVirtualTagTo: tag not in dictionary. [Warning]",
                       "Dict.ExportSpecialTagTo: tag not found in dict. [Warning]",
                       "Dict.ExportRelatedPreTagTo: tag not found in dict. [Warning]"}));
  EXPECT_EQ(out.Size(), 0);
  EXPECT_EQ(dict.Depth, 0);
}

// Sprite k places sprite k - 1; sprite 2 places shape 1; the main timeline places the last.
Movie ChainOfSprites(int sprites) {
  Movie m;
  m.tag(2, EmptyShape(1));
  // Sixty sprites get IDs 2 to 61, which with shape 1 makes 61 characters. A sprite is defined
  // after the one it places, so the file has no forward references.
  for (int id = 2; id <= sprites + 1; ++id) {
    m.tag(39, test::SpriteBody(
                  id, 1, Tags().tag(4, PlaceObjectBody(id - 1, 1, kNoMove)).showFrame().end()));
  }
  return m.tag(4, PlaceObjectBody(sprites + 1, 1, kNoMove)).showFrame().end();
}

TEST_F(DictTest, ADeepChainOfDependenciesAsksOnceAndYesFinishes) {
  Load(ChainOfSprites(60));
  ASSERT_TRUE(Log().empty());
  // Reloaded saves first, and that is where the question comes up. Finding 61 characters
  // afterwards shows that going on past the limit lost none.
  EXPECT_EQ(ChrIDs(Reloaded().MovieDict.ChrTags()).size(), 61u);
  EXPECT_EQ(platform.questions,
            std::vector<std::string>{"Dict.ExportVirTagTo: Recursion>MaxRecursion"});
  EXPECT_EQ(movie.MovieDict.Depth, 0);

  // Questions pile up over the test, so the first one must go before the second save is counted.
  platform.questions.clear();
  platform.answers = {Answer::No};
  SwfStream out;
  EXPECT_THROW(movie.ExportTo(out), MyException);
  EXPECT_EQ(platform.questions.size(), 1u);
  // The counter must return to zero even when an exception ends the export, or the next save would
  // start part of the way to the limit.
  EXPECT_EQ(movie.MovieDict.Depth, 0);
  // The frame and the timeline are closed all the same.
  ASSERT_GE(out.Size(), 4);
  // An empty ShowFrame has code 1 and length 0, stored as 1 * 64 = 0x0040 with the low byte first;
  // the two zero bytes after it are the End tag.
  EXPECT_EQ(ByteVec(out.Data() + out.Size() - 4, out.Data() + out.Size()),
            (ByteVec{0x40, 0, 0, 0}));
}

// However the user answers, a chain that file data can make as long as it likes stops at a
// depth that the stack still holds.
TEST_F(DictTest, AChainBeyondAnyAnswerFailsBeforeTheStackDoes) {
  Load(ChainOfSprites(2100));
  ASSERT_TRUE(Log().empty());
  EXPECT_THROW(test::SavedBytes(movie), MyException);
  EXPECT_EQ(Log().back(), "Dict.ExportVirTagTo: Recursion too deep. [Critical Error]");
  // Going deeper brings the question up again, and the default answer lets the export continue
  // each time. The final stop is therefore not up to the user.
  EXPECT_GT(platform.questions.size(), 1u);
  EXPECT_EQ(movie.MovieDict.Depth, 0);
}

TEST_F(DictTest, FindRelatedIDsListsWhatTheWriterWritesWithTheTag) {
  Dict& dict =
      Load(Movie()
               .tag(2, EmptyShape(1))
               .tag(2, EmptyShape(2))
               .tag(39, test::SpriteBody(
                            3, 1, Tags().tag(4, PlaceObjectBody(1, 1, kNoMove)).showFrame().end()))
               .tag(39, test::SpriteBody(4, 1,
                                         Tags()
                                             .tag(4, PlaceObjectBody(3, 1, kNoMove))
                                             .tag(4, PlaceObjectBody(2, 2, kNoMove))
                                             .showFrame()
                                             .end()))
               .tag(56, test::ExportAssetsBody({{4, "clip"}}))
               .showFrame()
               .end());
  Tag* outer = dict.FindChrTag(4);
  outer->FindRelatedIDs();
  // Dependencies come before what needs them: sprite 3 needs shape 1, so 1 precedes 3, and shape 2
  // follows as the second placement. The sprite's own ID 4 is not in its list.
  EXPECT_EQ(outer->RelatedIDs().Items(), (std::vector<uint16_t>{1, 3, 2}));
  Tag* shape = dict.FindChrTag(1);
  shape->FindRelatedIDs();
  EXPECT_TRUE(shape->RelatedIDs().Items().empty());
  Tag* exported = dict.FindSpeTag(TagCode::ExportAssets);
  exported->FindRelatedIDs();
  // For the export tag, character 4 is itself a dependency, so it is added after everything it
  // needs.
  EXPECT_EQ(exported->RelatedIDs().Items(), (std::vector<uint16_t>{1, 3, 2, 4}));
  EXPECT_TRUE(Log().empty());
}

}  // namespace
}  // namespace trevanne
