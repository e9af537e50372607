/*
 * Builds the lists of instance names, frame labels, library symbols, special tags, frames and
 * layers from loaded movies and compares them entry by entry with tables. Most tests share one
 * movie, loaded anew before each test, and one entries list, which each builder refills from
 * scratch. Entries are numbered from 1 and table rows from 0, hence the i - 1 in the loops.
 * Characters and owners are compared as pointers into the loaded movie, so an equal ID isn't
 * enough, and a null owner stands for the main timeline.
 */
#include "views/FlashInfo.h"

#include <string>
#include <tuple>
#include <vector>

#include "core/StatusManager.h"
#include "model/SpriteTags.h"
#include "tests/decompiler/ScriptFixtures.h"
#include "tests/support/MovieBytes.h"
#include "tests/timeline/TimelineFixture.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::FrameLabelBody;
using test::PlaceObject2Body;

// A placement without the move flag, so it adds a new instance. The ID may name a character that
// doesn't exist, as 99 does below.
ByteVec Named(uint16_t id, uint16_t depth, const std::string& name) {
  return PlaceObject2Body({.depth = depth, .id = id, .name = name});
}

// The sound's ID and a zero flag byte, so no loop, envelope or range data follows.
ByteVec StartSound(uint16_t id) {
  return Bytes().u16(id).u8(0);
}

// Shape 1; sprite 2 that shows it as "inner" under the label "in" and has a frame script;
// button 3 with a script; sound 4, only ever started; shape 5, shown by sprite 6 alone; an
// imported symbol 7. The main timeline places 1, 2 (with clip actions) and 3 under a label,
// starts the sound beside an anchor and a placement whose character is missing, then has a
// frame without tags and a removal.
ByteVec MovieWithLists() {
  const ByteVec sprite2 = test::SpriteBody(2, 1,
                                           test::Tags()
                                               .tag(26, Named(1, 1, "inner"))
                                               .tag(43, FrameLabelBody("in"))
                                               .tag(12, test::DoActionOf({0x07}))
                                               .showFrame()
                                               .end());
  test::Place2 clip;
  clip.depth = 2, clip.id = 2, clip.name = "clip", clip.clipActions = test::kLoadHandler;
  return test::Movie()
      .frameCount(4)
      .tag(24, {})
      .tag(2, test::MinimalCharacterBody(2, 1))
      .tag(39, sprite2)
      .tag(7, test::ButtonWithActions(3))
      .tag(14, test::MinimalCharacterBody(14, 4))
      .tag(2, test::MinimalCharacterBody(2, 5))
      .tag(39, test::SpriteBody(6, 1, test::Tags().tag(26, test::PlaceAt(5, 1)).showFrame().end()))
      .tag(57, test::MinimalCharacterBody(57, 7))
      .tag(56, test::ExportAssetsBody({{2, "clip2"}}))
      .tag(26, Named(1, 1, "Ball"))
      .tag(26, PlaceObject2Body(clip))
      .tag(26, test::PlaceAt(3, 3))
      .tag(43, FrameLabelBody("start"))
      .tag(12, test::DoActionOf({0x06}))
      .showFrame()
      .tag(15, StartSound(4))
      .tag(43, FrameLabelBody("anchor", 1))
      .tag(26, Named(99, 5, "lost"))
      .tag(41, Bytes{1, 2})
      .showFrame()
      .showFrame()
      .tag(28, test::RemoveObject2Body(1))
      .showFrame()
      .end()
      .fws();
}

class FlashInfoTest : public test::ModelTest {
 protected:
  void SetUp() override { test::LoadMovie(movie, MovieWithLists()); }
  Tag* Chr(int32_t id) { return movie.MovieDict.FindChrTag(id); }
  // The cast isn't checked: pass only the ID of a sprite.
  DefineSpriteTag* Sprite(int32_t id) { return static_cast<DefineSpriteTag*>(Chr(id)); }
  template <class Entry>
  const Entry& At(int32_t no) {
    // Entries count from 1. Entry must be the type the last builder stored, and the reference ends
    // with the next build.
    return *entries.GetAs<Entry>(no);
  }

  Flash movie;
  ObjList entries;
};

TEST_F(FlashInfoTest, InstanceNamesAndFrameLabelsInTimelineOrder) {
  BuildInstanceNameEntries(movie, entries);
  // The main timeline comes first, then the sprites. The placement of the missing character 99 is
  // listed with a null character, while the unnamed button gets no entry.
  const std::tuple<DefineSpriteTag*, int32_t, Tag*, std::string> names[] = {
      {nullptr, 1, Chr(1), "Ball"},
      {nullptr, 1, Chr(2), "clip"},
      {nullptr, 2, nullptr, "lost"},
      {Sprite(2), 1, Chr(1), "inner"},
  };
  ASSERT_EQ(entries.Count(), 4);
  for (int32_t i = 1; i <= entries.Count(); ++i) {
    const auto& e = At<InstanceNameEntry>(i);
    EXPECT_EQ(e.ObjectID, 60);
    EXPECT_EQ(std::tie(e.Owner, e.FrameIndex, e.Character, e.Name), names[i - 1]) << i;
  }

  // Refills the same list: 3 entries afterwards, not 4 + 3.
  BuildFrameLabelEntries(movie, entries);
  const std::tuple<DefineSpriteTag*, int32_t, std::string, bool> labels[] = {
      {nullptr, 1, "start", false},
      {nullptr, 2, "anchor", true},
      {Sprite(2), 1, "in", false},
  };
  ASSERT_EQ(entries.Count(), 3);
  for (int32_t i = 1; i <= entries.Count(); ++i) {
    const auto& e = At<FrameLabelEntry>(i);
    EXPECT_EQ(e.ObjectID, 61);
    EXPECT_EQ(std::tie(e.Owner, e.FrameIndex, e.Label, e.Anchor), labels[i - 1]) << i;
  }
  // No status session may stay open once the builders return.
  EXPECT_EQ(Status().SessionNo(), 0);
}

TEST_F(FlashInfoTest, LibraryUsesUsedByAndTheTimeline) {
  BuildLibraryEntries(movie, entries);
  // A symbol only started as a sound is on the timeline all the same; " Timeline" follows the
  // blank that ends every ID.
  const std::tuple<Tag*, int, std::string, std::string> expected[] = {
      {Chr(1), 0, "", "2  Timeline"},
      {Chr(2), EntryActions::Actions, "1 ", "Timeline"},
      {Chr(3), EntryActions::ButtonActions, "", "Timeline"},
      {Chr(4), 0, "", "Timeline"},
      {Chr(5), 0, "", "6 "},
      {Chr(6), 0, "5 ", ""},
      {Chr(7), 0, "", ""},
  };
  ASSERT_EQ(entries.Count(), 7);
  for (int32_t i = 1; i <= entries.Count(); ++i) {
    const auto& e = At<LibraryEntry>(i);
    EXPECT_EQ(e.ObjectID, 63);
    // The braces widen the flags to int, the type in the table, without allowing a narrowing
    // conversion.
    EXPECT_EQ(std::make_tuple(e.Character, int{e.ActionFlags}, e.Uses, e.UsedBy), expected[i - 1])
        << i;
  }
  EXPECT_EQ(movie.Frames.CurrentFrame, 0);
  EXPECT_EQ(Status().SessionNo(), 0);
}

TEST_F(FlashInfoTest, UsedByCountsEveryUseOfEveryUser) {
  // Sprite 3 uses shape 1 directly and through sprite 2; shape 1 has the same ID as shape 4.
  const ByteVec file =
      test::Movie()
          .tag(2, test::MinimalCharacterBody(2, 1))
          .tag(39,
               test::SpriteBody(2, 1, test::Tags().tag(26, test::PlaceAt(1, 1)).showFrame().end()))
          .tag(39, test::SpriteBody(3, 1,
                                    test::Tags()
                                        .tag(26, test::PlaceAt(2, 1))
                                        .tag(26, test::PlaceAt(1, 2))
                                        .showFrame()
                                        .end()))
          .tag(2, test::MinimalCharacterBody(2, 1))
          .showFrame()
          .end()
          .fws();
  Flash other;
  test::LoadMovie(other, file);
  BuildLibraryEntries(other, entries);
  ASSERT_EQ(entries.Count(), 4);
  EXPECT_EQ(At<LibraryEntry>(1).UsedBy, "2 3 ");
  // Shape 1 appears once although sprite 3 also reaches it through sprite 2, and it comes first
  // although sprite 2 is placed before it.
  EXPECT_EQ(At<LibraryEntry>(3).Uses, "1 2 ");
  // The second definition of ID 1 shows the same users as the first, because uses are matched by
  // ID.
  EXPECT_EQ(At<LibraryEntry>(4).UsedBy, "2 3 ");
}

TEST_F(FlashInfoTest, SpecialTagsOfTheDictionaryThenOfEachTimeline) {
  BuildSpecialTagEntries(movie, entries);
  // The fourth tag of frame 2, after the sound start, the anchor label and the placement. The
  // assertion below guards this position if the movie changes.
  Tag* serial = movie.Frames.GetFrame(2)->GetTag(4);
  ASSERT_EQ(serial->TagID, 41);
  // ExportAssets comes before ImportAssets although the file has them the other way round: the
  // imported symbol is a character and follows the other dictionary tags. Tags found in a
  // timeline's frames come last.
  const std::tuple<uint16_t, DefineSpriteTag*, int32_t> expected[] = {
      {24, nullptr, 1},  // Protect
      {56, nullptr, 1},  // ExportAssets
      {57, nullptr, 1},  // ImportAssets, a character
      {41, nullptr, 2},  // SerialNumber, in its frame
  };
  ASSERT_EQ(entries.Count(), 4);
  for (int32_t i = 1; i <= entries.Count(); ++i) {
    const auto& e = At<SpecialTagEntry>(i);
    EXPECT_EQ(e.ObjectID, 64);
    EXPECT_EQ(std::make_tuple(e.SpecialTag->TagID, e.Owner, e.FrameIndex), expected[i - 1]) << i;
  }
  // The entry points at the tag in the frame, not at a copy.
  EXPECT_EQ(At<SpecialTagEntry>(4).SpecialTag, serial);
}

TEST_F(FlashInfoTest, ASpecialTagReadInASpriteThatFailedHasNoFrame) {
  // The sprite's import reads the imported symbol 3, then meets a shape it cannot read; No to
  // going on drops the sprite with its frames, and Yes reads on after it.
  const ByteVec sprite = test::SpriteBody(
      2, 1,
      test::Tags().tag(57, test::MinimalCharacterBody(57, 3)).tag(22, Bytes{4, 0, 0xFF}).end());
  Flash dropped;
  // The answers are used in this order, and the check after loading proves that four questions
  // were asked.
  platform.answers = {Answer::No, Answer::No, Answer::No, Answer::Yes};
  test::LoadMovie(dropped, test::Movie().tag(39, sprite).showFrame().end().fws());
  ASSERT_EQ(platform.answers.size(), 0u);
  ASSERT_EQ(dropped.MovieDict.FindChrTag(2), nullptr);
  // The imported symbol outlives the sprite in whose frame it was read.
  ASSERT_NE(dropped.MovieDict.FindChrTag(3), nullptr);
  BuildSpecialTagEntries(dropped, entries);
  ASSERT_EQ(entries.Count(), 1);
  EXPECT_EQ(At<SpecialTagEntry>(1).SpecialTag, dropped.MovieDict.FindChrTag(3));
  // 0 stands for no frame, as real ones count from 1. The frame that held the tag went with the
  // sprite, so it must not be looked up.
  EXPECT_EQ(At<SpecialTagEntry>(1).FrameIndex, 0);
}

TEST_F(FlashInfoTest, SpecialCodes) {
  // Codes 56 and 57 are in neither table, though the list above shows such tags too.
  const uint32_t special[] = {3,  16, 24, 25, 27, 29, 30, 31, 40, 41,
                              42, 44, 47, 49, 53, 58, 61, 63, 777};
  const uint32_t other[] = {0, 1, 2, 9, 12, 15, 26, 28, 39, 43, 45, 46, 48, 59, 60, 62};
  for (uint32_t code : special) EXPECT_TRUE(IsSpecialTagCode(code)) << code;
  for (uint32_t code : other) EXPECT_FALSE(IsSpecialTagCode(code)) << code;
}

TEST_F(FlashInfoTest, FramesAsTheReplayLeavesThem) {
  BuildFrameEntries(movie, entries);
  // In these rows 0x01 goes with Changed, and 0x08 appears only in frame 1, the one with a frame
  // script. Frame 2 starts sound 4; frame 3 has no tags and keeps just 0x02; the removal alone
  // counts as a change in frame 4.
  const std::tuple<int32_t, std::string, int, int, std::vector<uint16_t>, bool> expected[] = {
      {1, "start", 0x0B, 0, {}, true},
      {2, "anchor", 0x03, 0x100, {4}, true},
      {3, "", 0x02, 0, {}, false},
      {4, "", 0x03, 0, {}, true},
  };
  ASSERT_EQ(entries.Count(), 4);
  for (int32_t i = 1; i <= entries.Count(); ++i) {
    const auto& e = At<FrameEntry>(i);
    EXPECT_EQ(e.ObjectID, 65);
    EXPECT_EQ(std::make_tuple(e.FrameIndex, e.LabelsText, e.FrameState, int{e.SoundFlags},
                              e.StartedSounds, e.Changed),
              expected[i - 1])
        << i;
  }
  EXPECT_EQ(movie.Frames.CurrentFrame, 0);
}

TEST_F(FlashInfoTest, LayersOfAFrameGreatestDepthFirst) {
  BuildLayerEntries(movie, 2, entries);
  // Only depth 5 was placed in frame 2, so only it is touched; the others stand from frame 1.
  // Sprite 2 has both flags: a script of its own, and clip actions on this instance. A name prefix
  // ends with a blank, and is empty for an unnamed instance.
  const std::tuple<uint16_t, Tag*, int, std::string, bool> expected[] = {
      {5, nullptr, 0, "[lost] ", true},
      {3, Chr(3), EntryActions::ButtonActions, "", false},
      {2, Chr(2), EntryActions::Actions | EntryActions::ClipActions, "[clip] ", false},
      {1, Chr(1), 0, "[Ball] ", false},
  };
  ASSERT_EQ(entries.Count(), 4);
  for (int32_t i = 1; i <= entries.Count(); ++i) {
    const auto& e = At<LayerEntry>(i);
    EXPECT_EQ(e.ObjectID, 66);
    EXPECT_EQ(e.FrameIndex, 2);
    EXPECT_EQ(e.LayerCopy.Depth, e.Depth);
    // The copy refers back to the entry that holds it, so an entry copied elsewhere would need
    // this pointer set again.
    EXPECT_EQ(e.LayerCopy.Parent, &e);
    EXPECT_EQ(std::make_tuple(e.Depth, e.Character, int{e.Actions}, e.NamePrefix,
                              e.LayerCopy.Touched != 0),
              expected[i - 1])
        << i;
  }
  // The ID read from the file is kept even though no character was found for it.
  EXPECT_EQ(At<LayerEntry>(1).LayerCopy.ReadID, 99);
  // A frame beyond the last shows the last, and the copies stay what they were.
  BuildLayerEntries(movie, 9, entries);
  // Frame 9 is taken as frame 4, where the removal of depth 1 leaves depths 5, 3 and 2.
  EXPECT_EQ(entries.Count(), 3);
  EXPECT_EQ(At<LayerEntry>(1).FrameIndex, 4);
}

}  // namespace
}  // namespace trevanne
