/*
 * Builds small SWF movies in memory, replays their timelines with Goto and checks the resulting
 * display list, then how its entries are exported, measured and described as text. A replay
 * applies the tags of one frame after another to the same list and marks what the last applied
 * frame changed; an export writes entries back as complete placements, preceded by the character
 * definitions they need. Entries stand in the order they were placed, not by depth, and entries
 * and frames are numbered from 1. A pair such as {1, 0x03} is an entry's depth and its change
 * bits.
 */
#include "timeline/DisplayList.h"

#include <tuple>

#include "model/Dict.h"
#include "model/DisplayTags.h"
#include "model/SpriteTags.h"
#include "model/VideoTags.h"
#include "swf/SwfStream.h"
#include "tests/timeline/TimelineFixture.h"
#include "timeline/LayerType.h"
#include "timeline/TimelineReplay.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::PlaceAt;
using test::TagRecord;
using test::Tags;

using DisplayListTest = test::TimelineTest;
using EntryList = std::vector<std::pair<int, int>>;

TEST_F(DisplayListTest, ReplayGoesForwardFrameByFrameRestartsBackwardAndClampsTheFrame) {
  Load(test::MovieOf({
      Tags().tag(2, test::Character(2, 1)).tag(2, test::Character(2, 2)).tag(26, PlaceAt(1, 1)),
      Tags().tag(26, test::MoveTo(1, 20, 0)).tag(26, PlaceAt(2, 3)),
      Tags().tag(28, test::RemoveObject2Body(1)).tag(26, PlaceAt(1, 2)),
  }));
  // Change bits describe only the frame applied last: depth 3 has 0x03 in frame 2 but 0 in frame
  // 3, even when one request leads from frame 1 to frame 3. Depth 2 follows depth 3 because it was
  // placed later.
  const EntryList frame1{{1, 0x03}}, frame2{{1, 0x02}, {3, 0x03}}, frame3{{3, 0}, {2, 0x03}};
  // Asking for the frame shown applies nothing: its placement would add an entry again.
  const struct {
    int32_t asked, shown;
    EntryList entries;
  } steps[] = {{1, 1, frame1}, {2, 2, frame2},  {2, 2, frame2}, {3, 3, frame3},
               {0, 1, frame1}, {99, 3, frame3}, {2, 2, frame2}, {-4, 1, frame1}};
  // The steps share one movie, so each starts from the frame the previous one left. A request for
  // 99 ends at frame 3, the last, while 0 and -4 end at frame 1.
  for (const auto& step : steps) {
    Goto(step.asked);
    EXPECT_EQ(movie.Frames.CurrentFrame, step.shown) << "asked " << step.asked;
    EXPECT_EQ(Entries(), step.entries) << "asked " << step.asked;
  }
  ResetDisplayList(movie.Frames);
  EXPECT_EQ(List().Count(), 0);
  // Frame 0 means that no frame has been applied yet, so the next replay begins with frame 1.
  EXPECT_EQ(movie.Frames.CurrentFrame, 0);
  EXPECT_TRUE(Log().empty());
}

TEST_F(DisplayListTest, EachPlacementFormSetsItsFlagsAndChangeBits) {
  const Tags characters = Tags()
                              .tag(2, test::Character(2, 1))
                              .tag(7, test::ButtonWithActions(2))
                              .tag(46, test::Character(46, 3));
  const ByteVec shape = PlaceAt(1, 1);
  const ByteVec morph = test::PlaceObject2Body({.depth = 1, .id = 3, .ratio = 100});
  const ByteVec coloured =
      test::PlaceObjectBody(1, 1, test::NoMatrix(), test::AddColor(5, {1, 2, 3}));
  const ByteVec mask = test::PlaceObject2Body({.depth = 1, .id = 1, .clipDepth = 4});
  // This move carries only a colour, yet for a morph the ratio counts as changed too, which gives
  // 0x04 + 0x08 = 0x0C. The entry keeps the character and ratio it had, so its flags grow to 0x1B.
  const ByteVec recolour =
      test::PlaceObject2Body({.move = true, .depth = 1, .cxform = test::AddColor(5, {1, 2, 3, 4})});
  const ByteVec replace = test::PlaceObject2Body({.move = true, .depth = 1, .id = 2});
  const ByteVec clip = test::PlaceObject2Body({.move = true, .depth = 1, .clipDepth = 9});
  // With neither the move flag nor a character there is nothing to place or to move, so the entry
  // from frame 1 must come through unchanged.
  const ByteVec neither = test::PlaceObject2Body({.depth = 1});
  const ByteVec elsewhere = test::MoveTo(9, 20, 20);
  const struct {
    const char* what;
    ByteVec before;  // at depth 1 in frame 1, if any
    uint16_t code;   // the tag of frame 2
    ByteVec body;
    // The change bits add up from 0x01 for the character, 0x02 matrix, 0x04 colour, 0x08 ratio,
    // 0x10 clip depth and 0x80 for a button with actions. Placing such a button with a matrix
    // therefore gives 0x83, and replacing a shape by it without a matrix gives 0x81.
    int flags, changes, chrID, clipDepthSet;
  } cases[] = {
      // clang-format off
      {"PlaceObject with a colour transform",     {},    4,  coloured,      0x0E, 0x07, 1, 0},
      {"place of a button with actions",          {},    26, PlaceAt(2, 1), 0x06, 0x83, 2, 0},
      {"place of a morph shape with a ratio",     {},    26, morph,         0x12, 0x09, 3, 0},
      {"place of a mask",                         {},    26, mask,          0x42, 0x11, 1, 1},
      {"move of a tweened morph without a ratio", morph, 26, recolour,      0x1B, 0x0C, 3, 0},
      {"replace by a button with actions",        shape, 26, replace,       0x07, 0x81, 2, 0},
      {"move that sets a clip depth",             shape, 26, clip,          0x47, 0x10, 1, 1},
      {"neither move nor character",              shape, 26, neither,       0x06, 0,    1, 0},
      {"move of an empty depth",                  shape, 26, elsewhere,     0x06, 0,    1, 0},
      // clang-format on
  };
  for (const auto& c : cases) {
    Tags frame1 = characters;
    // With an empty body depth 1 stays free in frame 1, so the tag of frame 2 is the first
    // placement there; otherwise it meets an existing entry.
    if (!c.before.empty()) frame1.tag(26, c.before);
    Load(test::MovieOf({frame1, Tags().tag(c.code, c.body)}));
    Goto(2);
    ASSERT_EQ(List().Count(), 1) << c.what;
    const Layer& entry = *List().GetLayer(1);
    EXPECT_EQ(entry.Flags, c.flags) << c.what;
    EXPECT_EQ(entry.Changes, c.changes) << c.what;
    EXPECT_EQ(entry.Touched, c.changes != 0 ? 1 : 0) << c.what;
    EXPECT_EQ(entry.ReadID, c.chrID) << c.what;
    // ReadID is the character ID as it stands in the file, while VirID is the ID the program uses
    // for the same character.
    EXPECT_EQ(entry.VirID, Vir(c.chrID)) << c.what;
    EXPECT_EQ(entry.ClipDepthSet, c.clipDepthSet) << c.what;
    // The flag of the list is set in each case, including the two where the entry itself has no
    // change bits.
    EXPECT_EQ(List().Changed, 1) << c.what;
  }
  EXPECT_TRUE(Log().empty());
}

TEST_F(DisplayListTest, AMoveWithClipActionsTakesThemWithAWarning) {
  Load(test::MovieOf({
      Tags().tag(39, test::Character(39, 1)).tag(26, PlaceAt(1, 1)),
      Tags().tag(26, test::PlaceObject2Body(
                         {.move = true, .depth = 1, .clipActions = test::kLoadHandler})),
  }));
  Goto(2);
  const Layer& entry = *List().GetLayer(1);
  // Clip actions have their own change bit, and the warning does not stop them from being taken
  // over.
  EXPECT_EQ(entry.Changes, 0x40);
  ASSERT_NE(entry.ClipActions, nullptr);
  EXPECT_EQ(entry.ClipActions->Count(), 1);
  EXPECT_TRUE(test::WasWarned("LayerList.ApplyTag:PO2_Move and HasMCActs"));
}

TEST_F(DisplayListTest, PlacementsAtAnOccupiedDepthKeepBothAndLookupsMeanTheFirst) {
  Load(test::MovieOf({
      Tags()
          .tag(2, test::Character(2, 1))
          .tag(2, test::Character(2, 2))
          .tag(2, test::Character(2, 3))
          .tag(26, PlaceAt(1, 5))
          .tag(4, test::PlaceObjectBody(2, 5, test::NoMatrix()))
          .tag(26, PlaceAt(3, 5)),
      Tags().tag(26, test::MoveTo(5, 40, 0)).tag(5, test::RemoveObjectBody(3, 5)),
      Tags().tag(5, test::RemoveObjectBody(9, 5)),
  }));
  Goto(1);
  ASSERT_EQ(List().Count(), 3);
  EXPECT_EQ(List().FindByDepth(5), 1);
  EXPECT_EQ(List().FindByDepthAndChr(5, Vir(2)), 2);
  // Character 9 is not at this depth, so the lookup falls back to the first entry there instead of
  // returning 0, which is the answer for an empty depth.
  EXPECT_EQ(List().FindByDepthAndChr(5, Vir(9)), 1);
  EXPECT_EQ(List().FindByDepth(6), 0);
  // The move reaches the first entry only; the removal by character takes the third.
  Goto(2);
  EXPECT_EQ(Entries(), (EntryList{{5, 0x02}, {5, 0}}));
  // Character 3 was the third entry, so its removal leaves characters 1 and 2 in their places.
  EXPECT_EQ(List().GetLayer(2)->ReadID, 2);
  // A character that is not at the depth removes the first entry there.
  Goto(3);
  ASSERT_EQ(List().Count(), 1);
  EXPECT_EQ(List().GetLayer(1)->ReadID, 2);
  EXPECT_EQ(List().FirstAtDepth(5), List().GetLayer(1));
}

TEST_F(DisplayListTest, AFrameKeepsItsActionsLabelsSoundsAndWhetherItEmptiedTheList) {
  // The sound's character ID, 4, followed by an empty set of play options.
  const ByteVec startSound = Bytes().u16(4).u8(0);
  Load(test::MovieOf({
      Tags().tag(2, test::Character(2, 1)).tag(14, test::Character(14, 4)).tag(26, PlaceAt(1, 1)),
      Tags()
          .tag(28, test::RemoveObject2Body(1))
          .tag(28, test::RemoveObject2Body(7))
          .tag(26, PlaceAt(1, 2))
          .tag(12, Bytes{0x07, 0x00})
          .tag(43, test::FrameLabelBody("go"))
          .tag(43, test::FrameLabelBody("top", 1))
          .tag(43, test::FrameLabelBody("end", 0))
          .tag(15, startSound)
          .tag(15, startSound)
          .tag(45, Bytes{0, 0, 0, 0})
          .tag(19, Bytes{1, 2}),
      Tags().tag(43, test::FrameLabelBody("here", 1)).tag(18, Bytes{0, 0, 0, 0}),
      Tags().tag(26, PlaceAt(1, 3)),
  }));
  Goto(1);
  EXPECT_EQ(List().FrameState(), 0x03);
  Goto(2);
  const LayerList& list = List();
  // Removing depth 1 takes out the only entry, which marks the list as emptied, and the placement
  // after it marks it as refilled. The removal at depth 7 finds nothing and has no effect.
  EXPECT_EQ(std::tie(list.Emptied, list.Refilled), std::make_tuple(uint8_t{1}, uint8_t{1}));
  EXPECT_EQ(list.FrameState(), 0x0F);
  EXPECT_EQ(list.FrameActions.size(), 1u);
  // Labels are joined with commas, and one whose extra byte is 1 goes last, after a space. An
  // extra byte of 0 counts as an ordinary label, so "end" comes before "top" although it was read
  // later.
  EXPECT_EQ(list.LabelsText(), "go, end top");
  // The frame holds started sounds, a stream head and a stream block, which together give 0x700.
  // Frame 3 has a stream head alone and gives 0x200.
  EXPECT_EQ(list.SoundFlags, 0x700);
  // Starting the same sound twice is kept as two entries.
  EXPECT_EQ(list.StartedSounds, (std::vector<uint16_t>{4, 4}));
  // The reference taken in frame 2 is used on purpose after further replays: they fill the same
  // list object, and labels, sounds and marks of the earlier frame must be gone from it.
  Goto(3);
  EXPECT_EQ(list.LabelsText(), "here");
  EXPECT_EQ(list.SoundFlags, 0x200);
  EXPECT_EQ(list.FrameState(), 0x03);
  EXPECT_TRUE(list.StartedSounds.empty());
  // A placement into a list that was not emptied is no refill.
  Goto(4);
  EXPECT_EQ(list.FrameState(), 0x03);
  EXPECT_EQ(list.Refilled, 0);
}

TEST_F(DisplayListTest, AFailedReplayLeavesTheListEmptyAndTheNextReplayComplete) {
  Load(test::MovieOf({
      Tags().tag(39, test::Character(39, 1)).tag(26, PlaceAt(1, 1)),
      Tags()
          .tag(26, PlaceAt(1, 2))
          .tag(26, test::PlaceObject2Body(
                       {.move = true, .depth = 1, .clipActions = test::kLoadHandler})),
  }));
  Goto(1);
  // The move's warning passes the log's limit, and the user stops there.
  for (int i = 0; i < 100; ++i) Warning("filler");
  // The next warning brings up a question to the user, and the answer No turns it into an
  // exception. By then the placement at depth 2 has already been applied, so the list is caught
  // halfway through frame 2.
  platform.answers.push_back(Answer::No);
  EXPECT_THROW(Goto(2), MyException);
  EXPECT_EQ(List().Count(), 0);
  // Back at frame 0, the next Goto starts again from frame 1. Had the replay stayed at frame 1
  // with the half-applied list, depth 2 would be placed a second time.
  EXPECT_EQ(movie.Frames.CurrentFrame, 0);
  Goto(2);
  EXPECT_EQ(Entries(), (EntryList{{1, 0x40}, {2, 0x03}}));
}

// ---- writing the display list ----

class Po2ExportTest : public DisplayListTest {
 protected:
  // PrepareExport comes before each write, and tests that export several times expect the
  // character definitions in front of the placements every time.
  ByteVec Exported(const std::function<void(SwfStream&)>& write) {
    Chars().PrepareExport();
    return test::Written(write);
  }
};

TEST_F(Po2ExportTest, TheRecordHeaderIsLongFrom63BytesOfBody) {
  Load(test::MovieOf({Tags().tag(2, test::Character(2, 7))}));
  // Flags, depth, character ID and the closing zero of the name take 1 + 2 + 2 + 1 = 6 bytes, so
  // names of 56 and 57 characters give the two sizes. A short record header has six bits for the
  // length, and the value 63 in them announces the long form.
  for (size_t nameLength : {56u, 57u}) {  // bodies of 62 and 63 bytes
    Layer entry;
    entry.Flags = PlaceObject2Tag::HasCharacter | PlaceObject2Tag::HasName | PlaceObject2Tag::Move;
    entry.Depth = 3;
    entry.VirID = Vir(7);
    entry.ReadID = 7;
    entry.Name = std::string(nameLength, 'n');
    // The entry has the move flag, but it is written as a new placement, so the flag byte is 0x22
    // and not 0x23.
    const ByteVec body = Bytes().u8(0x22).u16(3).u16(7).str(entry.Name);
    EXPECT_EQ(Exported([&](SwfStream& s) { entry.ExportAsPo2Tag(s, false, &Chars()); }),
              Bytes().add(TagRecord(2, test::Character(2, 7))).add(TagRecord(26, body)).vec());
    // The move flag is left out of the written tag only; the entry itself must not change.
    EXPECT_EQ(entry.Flags, 0x23);
  }
  EXPECT_TRUE(Log().empty());
}

TEST_F(Po2ExportTest, AnEntryWhoseCharacterIsGoneIsWrittenWithTheIdAsRead) {
  // Neither ID has a definition in this movie, so there is no character tag to write ahead of the
  // placements.
  Load(test::MovieOf({Tags().tag(26, PlaceAt(40, 1)).tag(26, PlaceAt(0xFFFF, 2))}));
  Goto(1);
  const ByteVec written =
      Exported([&](SwfStream& s) { List().ExportFrameAsPo2Tags(s, false, true, &Chars()); });
  EXPECT_EQ(written, Bytes()
                         .add(TagRecord(26, Bytes().u8(0x06).u16(1).u16(40).u8(0)))
                         .add(TagRecord(26, Bytes().u8(0x06).u16(2).u16(0xFFFF).u8(0)))
                         .vec());
  // Both entries are written, but only ID 40 is reported; 0xFFFF passes without a warning.
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"Layer.ExportAsPo2Tag: recovering ChrID 40. [Warning]"}));
}

TEST_F(Po2ExportTest, AFrameIsWrittenAsPlacementsThenItsActionsAndLabels) {
  const ByteVec mask = test::PlaceObject2Body({.depth = 4, .id = 2, .name = "m", .clipDepth = 6});
  Load(test::MovieOf({
      Tags()
          .tag(2, test::Character(2, 1))
          .tag(2, test::Character(2, 2))
          .tag(26, PlaceAt(1, 1))
          .tag(26, mask),
      Tags()
          .tag(26, test::MoveTo(4, 20, 0))
          .tag(12, Bytes{0x07, 0x00})
          .tag(43, test::FrameLabelBody("two")),
  }));
  Goto(2);
  // The tag holds the whole state of the entry, not just the move: the character, name and clip
  // depth come from frame 1 and the matrix from frame 2. The flags are 0x02 + 0x04 + 0x20 + 0x40 =
  // 0x66.
  const ByteVec movedMask =
      Bytes().u8(0x66).u16(4).u16(2).add(test::TranslateMatrix(20, 0)).str("m").u16(6);
  const ByteVec actionsAndLabel =
      Bytes().add(TagRecord(12, Bytes{0x07, 0x00})).add(TagRecord(43, test::FrameLabelBody("two")));
  // Depth 1 did not change in frame 2, so neither its placement nor the definition of its
  // character is written.
  EXPECT_EQ(Exported([&](SwfStream& s) { List().ExportFrameAsPo2Tags(s, false, false, &Chars()); }),
            Bytes()
                .add(TagRecord(2, test::Character(2, 2)))
                .add(TagRecord(26, movedMask))
                .add(actionsAndLabel)
                .vec());
  // Every entry, and masks written as plain placements.
  const ByteVec plainMask =
      Bytes().u8(0x26).u16(4).u16(2).add(test::TranslateMatrix(20, 0)).str("m");
  // Without the clip depth the flags drop from 0x66 to 0x26 and the last two bytes are gone. Each
  // definition stands directly before the placement that needs it, not in a block at the start.
  EXPECT_EQ(Exported([&](SwfStream& s) { List().ExportFrameAsPo2Tags(s, true, true, &Chars()); }),
            Bytes()
                .add(TagRecord(2, test::Character(2, 1)))
                .add(TagRecord(26, Bytes().u8(0x06).u16(1).u16(1).u8(0)))
                .add(TagRecord(2, test::Character(2, 2)))
                .add(TagRecord(26, plainMask))
                .add(actionsAndLabel)
                .vec());
  EXPECT_TRUE(Log().empty());
}

// ---- video ----

ByteVec VideoFrame(uint16_t stream, uint16_t number) {
  // The ID of the stream and the number of the frame, followed by two bytes of frame data.
  return Bytes().u16(stream).u16(number).u8(0x80).u8(0x11);
}

TEST_F(DisplayListTest, AMoveOfAVideoWritesTheFramesUpToItsRatioRightAfterIt) {
  Tags frame3;
  // The pictures 1 to 12 arrive only in frame 3, after the move in frame 2 that already asks for
  // picture 9.
  for (uint16_t n = 1; n <= 12; ++n) frame3.tag(61, VideoFrame(1, n));
  Load(test::MovieOf({
      Tags()
          .tag(60, test::Character(60, 1))
          .tag(26, test::PlaceObject2Body({.depth = 1, .id = 1, .ratio = 0}))
          .tag(61, VideoFrame(1, 0)),
      Tags().tag(26, test::PlaceObject2Body({.move = true, .depth = 1, .ratio = 9})),
      frame3,
  }));
  Goto(2);
  auto* stream = dynamic_cast<VideoStreamTag*>(Chars().FindChrTag(1));
  ASSERT_NE(stream, nullptr);
  // CurrentVideoFrame is one more than the ratio, because ratios count pictures from 0.
  EXPECT_EQ(stream->CurrentVideoFrame, 10);

  const auto tags = test::SplitTags(test::SavedBytes(movie));
  std::vector<int> frame2;
  size_t i = 0;
  while (tags[i].code != 1) ++i;
  // Tag 1 ends a frame, so this collects the codes between the first and the second of them, which
  // is frame 2.
  for (++i; tags[i].code != 1; ++i) frame2.push_back(tags[i].code);
  // Picture 0 was written in frame 1, so the move is followed by pictures 1 to 9, nine tags
  // brought forward from frame 3.
  EXPECT_EQ(frame2, (std::vector<int>{26, 61, 61, 61, 61, 61, 61, 61, 61, 61}));
  EXPECT_TRUE(Log().empty());
}

TEST_F(DisplayListTest, SavingReplaysOnlyTimelinesThatPlaceAVideo) {
  const auto framesReplayedBySave = [&](uint16_t code) {
    Load(test::MovieOf({
        Tags().tag(code, test::Character(code, 1)).tag(26, PlaceAt(1, 1)),
        Tags().tag(26, test::MoveTo(1, 20, 0)),
        Tags().tag(26, test::MoveTo(1, 40, 0)),
    }));
    test::SavedBytes(movie);
    // Loading leaves the timeline at frame 0, so any other number here shows that saving has
    // replayed it, and how far.
    return movie.Frames.CurrentFrame;
  };
  EXPECT_EQ(framesReplayedBySave(2), 0);
  EXPECT_EQ(framesReplayedBySave(60), 3);
}

TEST_F(DisplayListTest, TheReplayShowsEachVideoStreamAtTheRatioOfItsLastInstance) {
  Load(test::MovieOf({Tags()
                          .tag(60, test::Character(60, 1))
                          .tag(26, test::PlaceObject2Body({.depth = 1, .id = 1, .ratio = 4}))
                          .tag(26, test::PlaceObject2Body({.depth = 2, .id = 1, .ratio = 7}))
                          .tag(26, test::PlaceObject2Body({.depth = 3, .id = 1}))}));
  auto* stream = dynamic_cast<VideoStreamTag*>(Chars().FindChrTag(1));
  Goto(1);
  // The entry at depth 3 has no ratio and does not count, so depth 2 decides: 7 + 1 = 8.
  EXPECT_EQ(stream->CurrentVideoFrame, 8);
  // A changed value is planted here to show that the stream is set again even though frame 1 is
  // already the current frame.
  stream->CurrentVideoFrame = 1;
  Goto(1);  // also when nothing is applied
  EXPECT_EQ(stream->CurrentVideoFrame, 8);
}

// ---- bounds ----

TEST_F(DisplayListTest, ASpriteSpansEveryFrameOfItsTimelineAndKeepsTheResult) {
  // The box measures 200 by 100. Frame 1 puts it at X 1000 to 1200 and Y 0 to 100, frame 2 at X 0
  // to 200 and Y 2000 to 2100, and frame 3 removes it.
  const ByteVec sprite = test::SpriteBody(
      5, 3,
      Tags()
          .tag(26, test::PlaceObject2Body(
                       {.depth = 1, .id = 1, .matrix = test::TranslateMatrix(1000, 0)}))
          .showFrame()
          .tag(26, test::MoveTo(1, 0, 2000))
          .showFrame()
          .tag(28, test::RemoveObject2Body(1))
          .showFrame()
          .end());
  // A sprite made to show itself (a file cannot refer to a character before it), and one that
  // shows the first.
  const ByteVec selfish = test::SpriteBody(6, 1, Tags().tag(26, PlaceAt(6, 1)).showFrame().end());
  const ByteVec outer = test::SpriteBody(
      7, 1,
      Tags()
          .tag(26, test::PlaceObject2Body(
                       {.depth = 1, .id = 5, .matrix = test::TranslateMatrix(-100, 0)}))
          .showFrame()
          .end());
  Load(test::Movie()
           .stage(0, 5500, 0, 4000)
           .tag(2, test::BoxShape(1, 200, 100))
           .tag(39, sprite)
           .tag(39, selfish)
           .tag(39, outer)
           .showFrame()
           .end()
           .fws());
  auto* self = dynamic_cast<DefineSpriteTag*>(Chars().FindChrTag(6));
  // The placement is pointed at its own sprite through the internal ID, the link that a loaded
  // file could not contain.
  static_cast<PlaceObject2Tag*>(self->Frames.GetFrame(1)->GetTag(1))->Character.Vir = self->VirID;
  const auto bounds = [&](int32_t id) {
    SwfRect r;
    Chars().FindChrTag(id)->GetBounds(r);
    return std::make_tuple(r.Xmin, r.Xmax, r.Ymin, r.Ymax);
  };
  // The frame that shows nothing counts with the empty bounds.
  EXPECT_EQ(bounds(5), std::make_tuple(0, 1200, 0, 2100));
  auto* spriteTag = dynamic_cast<DefineSpriteTag*>(Chars().FindChrTag(5));
  EXPECT_TRUE(spriteTag->Frames.BoundsValid);
  // Measuring the sprite replayed its timeline, which is left at the last frame; a caller that
  // needs another frame has to go there again.
  EXPECT_EQ(spriteTag->Frames.CurrentFrame, 3);
  // This is the result of sprite 5 shifted by -100 in X: 0 to 1200 becomes -100 to 1100.
  EXPECT_EQ(bounds(7), std::make_tuple(-100, 1100, 0, 2100));
  // The sprite inside itself adds nothing, so the measuring ends and yields the empty bounds, 0 to
  // 20 both ways.
  EXPECT_EQ(bounds(6), std::make_tuple(0, 20, 0, 20));

  SwfRect r;
  GetTimelineBounds(movie.Frames, &Chars(), r);
  // For the main timeline the bounds are the stage rectangle and do not depend on what is placed.
  EXPECT_EQ(std::make_tuple(r.Xmin, r.Xmax, r.Ymin, r.Ymax), std::make_tuple(0, 5500, 0, 4000));
  GotoFrame(spriteTag->Frames, 1, &Chars());
  // Unlike the timeline bounds, these cover only the entries now in the list, so the timeline must
  // be moved to the wanted frame first.
  LayersOf(spriteTag->Frames).GetFrameBounds(r, &Chars());
  EXPECT_EQ(std::make_tuple(r.Xmin, r.Xmax, r.Ymin, r.Ymax), std::make_tuple(1000, 1200, 0, 100));
  GotoFrame(spriteTag->Frames, 3, &Chars());
  LayersOf(spriteTag->Frames).GetFrameBounds(r, &Chars());
  EXPECT_EQ(std::make_tuple(r.Xmin, r.Xmax, r.Ymin, r.Ymax), std::make_tuple(0, 20, 0, 20));
  EXPECT_TRUE(Log().empty());
}

// ---- what a placement shows ----

TEST(PlacementTextsTest, ThePropertyValuesOfAMatrix) {
  const struct {
    int32_t sx, sy, r0, r1, tx, ty;
    // Scales are 16.16 fixed point, so 65536 is 100% and is left blank. Positions are in
    // twentieths of a pixel, rounded to one decimal with halves going to the even digit: 25 is
    // 1.25 and shows as 1.2, 3 is 0.15 and shows as 0.2, and -1 shows as 0 without a sign. Equal
    // scales or equal angles on both axes merge into Scale or Rotate. In the sixth case the X axis
    // is (1, 1), with length 1.41 and angle 45.
    std::vector<std::string> values;  // X, Y, Scale, X Scale, Y Scale, Rotate, Hor Skew, Ver Skew
  } cases[] = {
      {65536, 65536, 0, 0, 25, -13, {"1.2", "-0.6", "", "", "", "", "", ""}},
      {65536, 65536, 0, 0, -1, 3, {"0", "0.2", "", "", "", "", "", ""}},
      {131072, 131072, 0, 0, 0, 0, {"0", "0", "200", "", "", "", "", ""}},
      {65536, 32768, 0, 0, 0, 0, {"0", "0", "", "", "50", "", "", ""}},
      {0, 0, 65536, -65536, 0, 0, {"0", "0", "", "", "", "90", "", ""}},
      {65536, 65536, 65536, 0, 0, 0, {"0", "0", "", "141", "", "", "", "45"}},
      {-65536, 65536, 0, 0, 0, 0, {"0", "0", "", "", "", "", "", "180"}},
  };
  for (const auto& c : cases) {
    Layer entry;
    entry.Flags = PlaceObject2Tag::HasMatrix;
    entry.Matrix.ScaleX = c.sx, entry.Matrix.ScaleY = c.sy;
    entry.Matrix.RotateSkew0 = c.r0, entry.Matrix.RotateSkew1 = c.r1;
    entry.Matrix.TranslateX = c.tx, entry.Matrix.TranslateY = c.ty;
    const PlacementValues v = entry.DescribePlacement(nullptr);
    EXPECT_EQ((std::vector<std::string>{v.X, v.Y, v.Scale, v.XScale, v.YScale, v.Rotate, v.HorSkew,
                                        v.VerSkew}),
              c.values)
        << c.sx << " " << c.sy << " " << c.r0 << " " << c.r1;
  }
}

TEST(PlacementTextsTest, TheColourValuesAndTheClipDepth) {
  Layer entry;
  // Zero is a possible clip depth, so -1 stands for an entry that has none.
  EXPECT_EQ(entry.DescribePlacement(nullptr).ClipDepth, -1);
  entry.Flags = PlaceObject2Tag::HasColorTransform | PlaceObject2Tag::HasClipDepth;
  entry.ClipDepth = 6;
  CXForm& cx = entry.ColorTransform;
  cx.HasAdd = cx.HasMult = true;
  cx.AddR = 10, cx.AddG = 0, cx.AddB = -5, cx.AddA = 3;
  cx.MultR = 128, cx.MultG = 256, cx.MultB = 0, cx.MultA = 64;
  const PlacementValues v = entry.DescribePlacement(nullptr);
  // Values that change nothing are left blank: an added 0 and a factor of 256, which is 100%. A
  // factor of 0 does matter and is shown as "0"; 128 gives 50 and 64 gives 25.
  EXPECT_EQ((std::vector<std::string>{v.RedAdd, v.GreenAdd, v.BlueAdd, v.AlphaAdd, v.RedMult,
                                      v.GreenMult, v.BlueMult, v.AlphaMult}),
            (std::vector<std::string>{"10", "", "-5", "3", "50", "", "0", "25"}));
  EXPECT_EQ(v.ClipDepth, 6);
  // The matrix flag is not set, so not even a position of 0 is shown.
  EXPECT_TRUE(v.X.empty());
  EXPECT_EQ(entry.ColorText(), "R+10 B+-5 A+3 R%50 B%0 A%25  ");
}

TEST_F(DisplayListTest, AMaskCoversTheDepthsUpToItsClipDepth) {
  const struct {
    int depth, clipDepth;
    std::string text;
    bool masks;
    int first, last;
  } cases[] = {{3, 6, "M4..6", true, 4, 6}, {3, 4, "M4", true, 4, 4}, {3, 3, "M4..3", false, 0, 0}};
  // A mask covers the depths above its own, so depth 3 with clip depth 6 masks 4 to 6. With clip
  // depth 3 the range 4 to 3 is empty: the text still prints it, but MaskedDepths returns false.
  for (const auto& c : cases) {
    Layer entry;
    entry.Flags = PlaceObject2Tag::HasClipDepth;
    entry.Depth = static_cast<uint16_t>(c.depth);
    entry.ClipDepth = static_cast<uint16_t>(c.clipDepth);
    EXPECT_EQ(entry.DetailText(nullptr), c.text);
    int32_t first = 0, last = 0;
    EXPECT_EQ(entry.MaskedDepths(first, last), c.masks) << c.text;
    // The range is compared only when something is masked.
    if (c.masks) {
      EXPECT_EQ(std::tie(first, last), std::tie(c.first, c.last));
    }
  }
}

TEST_F(DisplayListTest, TweenAndVideoInstancesShowTheirRatio) {
  Load(test::MovieOf(
      {Tags()
           .tag(46, test::Character(46, 1))
           .tag(60, test::Character(60, 2))
           .tag(26,
                test::PlaceObject2Body(
                    {.depth = 1, .id = 1, .matrix = test::TranslateMatrix(20, 40), .ratio = 32767}))
           .tag(26, test::PlaceObject2Body({.depth = 2, .id = 2, .ratio = 9}))
           .tag(26, test::PlaceObject2Body({.depth = 3, .id = 1}))}));
  Goto(1);
  const Layer& morph = *List().GetLayer(1);
  const Layer& video = *List().GetLayer(2);
  // The same ratio field reads differently by kind of character: for a morph 32767 of 65535 is 50
  // percent, and for a video 9 is the tenth picture.
  EXPECT_EQ(morph.DescribePlacement(&Chars()).ShapeTween, "50");
  EXPECT_EQ(morph.DescribePlacement(&Chars()).VideoFrame, "");
  EXPECT_EQ(video.DescribePlacement(&Chars()).VideoFrame, "10");
  EXPECT_EQ(morph.PositionText(), "X:1 Y:2  ");
  EXPECT_EQ(morph.DetailText(&Chars()), " T%50 ");
  EXPECT_EQ(video.DetailText(&Chars()), "F10 ");
  EXPECT_EQ(List().GetLayer(3)->DetailText(&Chars()), "");  // a morph without a ratio
  // An entry without a matrix has no position text at all, rather than zeros.
  EXPECT_EQ(video.PositionText(), "");
}

// ---- kinds of characters ----

TEST_F(DisplayListTest, TheSymbolTypeOfEachCharacterCode) {
  // Each pair is a tag code and the symbol type expected for it. A video stream, code 60, gives 0,
  // the same as a character that is not defined.
  const std::pair<uint16_t, int> kinds[] = {
      {2, 1},  {22, 1}, {32, 1}, {7, 2},  {34, 2}, {11, 3}, {33, 3},
      {37, 4}, {39, 5}, {46, 6}, {57, 7}, {6, 8},  {10, 8}, {14, 8},
      {20, 8}, {21, 8}, {35, 8}, {36, 8}, {38, 8}, {48, 8}, {60, 0},
  };
  Tags frame;
  // Tag 8 supplies the JPEG tables that the bitmap of tag 6 relies on.
  frame.tag(8, Bytes{0xFF, 0xD8, 0xFF, 0xD9});
  uint16_t depth = 0;
  for (const auto& [code, kind] : kinds) {
    // The tag code doubles as the character ID, and each character gets the next depth, so entry i
    // + 1 belongs to kinds[i].
    frame.tag(code, test::Character(code, code));
    frame.tag(26, PlaceAt(code, ++depth));
  }
  frame.tag(26, PlaceAt(999, ++depth));
  Load(test::MovieOf({frame}));
  Goto(1);
  for (size_t i = 0; i < std::size(kinds); ++i)
    EXPECT_EQ(SymbolTypeCode(*List().GetLayer(static_cast<int32_t>(i + 1)), &Chars()),
              kinds[i].second)
        << "code " << kinds[i].first;
  // One entry was placed per depth, so the last depth is also the number of the last entry, the
  // undefined character 999.
  EXPECT_EQ(SymbolTypeCode(*List().GetLayer(depth), &Chars()), 0);
  // The message is evaluated only if the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(DisplayListTest, SpriteActionFlagsTellFrameActionsInitClipsAndClipActions) {
  const ByteVec clipActions =
      test::PlaceObject2Body({.depth = 1, .id = 9, .clipActions = test::kLoadHandler});
  // Flag 1 stands for frame actions or an init clip and flag 2 for clip actions on a placement,
  // and the two add up to 3. The third case has its actions after the first frame, so looking at
  // frame 1 alone would miss them.
  const struct {
    Tags tags;
    bool initClip;
    int flags;
  } cases[] = {
      {Tags().showFrame().end(), false, 0},
      {Tags().showFrame().end(), true, 1},
      {Tags().showFrame().tag(12, Bytes{0}).showFrame().end(), false, 1},
      {Tags().tag(26, clipActions).showFrame().end(), false, 2},
      {Tags().tag(26, clipActions).tag(12, Bytes{0}).showFrame().end(), false, 3},
  };
  for (const auto& c : cases) {
    test::Movie m;
    m.tag(2, test::Character(2, 9)).tag(39, test::SpriteBody(1, 2, c.tags));
    // The init actions are a tag of the main timeline that names sprite 1, so they cannot be found
    // among the sprite's own tags.
    if (c.initClip) m.tag(59, test::MinimalSpecialBody(59, 1));
    Load(m.showFrame().end().fws());
    auto* sprite = dynamic_cast<DefineSpriteTag*>(Chars().FindChrTag(1));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(SpriteActionFlags(sprite->Frames), c.flags);
  }
}

}  // namespace
}  // namespace trevanne
