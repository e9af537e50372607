/*
 * Checks how button tags are read, measured and written back, mostly on movies built in memory,
 * loaded into a Flash and saved again. Records are tested on their own in both directions first,
 * then inside whole buttons together with their scripts, sounds and colour transforms. A button
 * refers to other characters by ID, so the tests also follow what is written before it, what comes
 * after it, and what happens when an ID finds nothing. The last tests measure buttons made of
 * other buttons, where depth and repetition matter.
 */
#include "model/ButtonTags.h"

#include "model/Dict.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"
#include "tests/support/TagTesting.h"
#include "tests/support/TestVectors.h"

namespace trevanne {
namespace {

using test::AddColor;
using test::ButtonRecord;
using test::Bytes;
using test::ByteVec;
using test::Movie;
using test::NoMatrix;
using test::TagRecord;
using test::Translate;

class ButtonTagsTest : public test::ModelTest {};

// An empty shape: enough to be a state of a button.
const ByteVec kShape = test::MinimalCharacterBody(TagCode::DefineShape, 1);
// CXFORMWITHALPHA with neither term, as the writer encodes it.
const ByteVec kNoCxform = test::Bits().bit(false).bit(false).u(1, 4).bytes();

// The list's count, then the first record's flags, character, depth, translation and, in a
// version 2 record, the colour transform's red addend.
using RecordValues = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>;
// Carried by each test vector to choose the record list's version before anything is read or
// written. It is false unless a row says otherwise.
struct ListContext {
  bool version2 = false;
};
using ButtonRecordVectors = test::VectorCodec<ButRecList, RecordValues, ListContext>;

// Returns a function that fills an empty list with one record, so that a row can state the same
// values once for both directions. The type of record follows the list's ObjectID, not an
// argument, and addR has no effect on a version 1 list.
std::function<void(ButRecList&)> OneRecord(uint8_t flags, uint16_t character, uint16_t depth,
                                           int32_t x, int32_t y, int32_t addR = 0) {
  return [=](ButRecList& list) {
    const bool version2 = list.ObjectID == ObjID::ButRec2List;
    ButRec* rec = version2 ? NewObj<ButRec2>(nullptr) : NewObj<ButRec>(nullptr);
    rec->Flags = flags, rec->Character.IdAsRead = character, rec->Depth = depth;
    rec->Matrix.TranslateX = x, rec->Matrix.TranslateY = y;
    // A zero translation can be stored with no bits at all, as NoMatrix has it, or with a width of
    // one bit. This flag selects the first form. The record written at the end of the PlaceObject2
    // test leaves it unset and gets the one-bit form.
    rec->Matrix.ZeroTranslateBits = x == 0 && y == 0;
    if (auto* rec2 = dynamic_cast<ButRec2*>(rec))
      rec2->ColorTransform.HasAdd = true, rec2->ColorTransform.AddR = addR;
    list.AddObj(rec);
  };
}

TEST_F(ButtonTagsTest, RecordsBothDirections) {
  const ButtonRecordVectors codec{
      .make = [](const auto& row) { return std::make_shared<ButRecList>(row.context.version2); },
      .write = [](ButRecList& list, SwfStream& s, const auto&) { list.ExportTo(s); },
      .read = [](ButRecList& list, SwfStream& s, const auto&) { list.ImportFrom(s, nullptr); },
      .values =
          [](ButRecList& list) {
            // An empty list has no first record to look at, so it is reported as all zeros.
            // Records are numbered from 1.
            if (list.Count() == 0) return RecordValues(0, 0, 0, 0, 0, 0, 0);
            const ButRec* r = list.GetRec(1);
            const auto* r2 = dynamic_cast<const ButRec2*>(r);
            return RecordValues(list.Count(), r->Flags, r->Character.IdAsRead, r->Depth,
                                r->Matrix.TranslateX, r->Matrix.TranslateY,
                                r2 ? r2->ColorTransform.AddR : 0);
          },
  };
  // Each list ends with its end byte.
  test::CheckBothDirections(
      codec,
      {
          {"version 1", Bytes().add(ButtonRecord(0x0F, 3, 1, NoMatrix())).u8(0),
           OneRecord(0x0F, 3, 1, 0, 0)},
          {"the two high bits of the flags byte are written back as read",
           Bytes().add(ButtonRecord(0xC1, 7, 2, Translate(8, 100, -40))).u8(0),
           OneRecord(0xC1, 7, 2, 100, -40)},
          {"version 2 with a colour transform",
           Bytes()
               .add(ButtonRecord(0x08, 3, 5, Translate(6, 20, 0), AddColor(9, {-255, 0, 0, 0})))
               .u8(0),
           OneRecord(0x08, 3, 5, 20, 0, -255),
           {},
           {true}},
      });
  // The character resolves to nothing here: each write recovered the ID as read.
  EXPECT_TRUE(test::WasWarned("ButRec.ExportTo:recovering ButtonID"));
}

TEST_F(ButtonTagsTest, DamagedRecordIsDroppedAfterTheQuestion) {
  // Each body holds one whole record and then a second that stops after its character ID, before
  // the depth. The version 2 body also has the menu byte and the action offset in front, and its
  // whole record ends with a colour transform.
  const ByteVec bodies[] = {
      Bytes().u16(2).add(ButtonRecord(0x01, 1, 1, NoMatrix())).u8(0x02).u16(1),
      Bytes()
          .u16(2)
          .u8(0)
          .u16(0)
          .add(ButtonRecord(0x01, 1, 1, NoMatrix(), kNoCxform))
          .u8(0x02)
          .u16(1),
  };
  const char* const questions[] = {"ButRecList.ImportFrom: error importing ButtonRecord",
                                   "ButRec2List.ImportFrom: error importing ButtonRecord2"};
  for (int v = 0; v < 2; ++v) {
    // Both passes share one platform, so the errors and the questions of the first have to be
    // cleared. Otherwise the second pass would find two questions where it expects exactly one.
    Errors().ResetErrors();
    platform.questions.clear();
    Flash movie;
    test::LoadMovie(movie,
                    Movie().tag(2, kShape).tag(v == 0 ? 7 : 34, bodies[v]).showFrame().end().fws());
    const auto* button = dynamic_cast<ButtonTag*>(movie.MovieDict.FindChrTag(2));
    ASSERT_NE(button, nullptr);
    // The whole record survives and just the broken one is dropped. ButtonTag serves both versions
    // here, so one cast covers tags 7 and 34.
    EXPECT_EQ(button->Records().Count(), 1);
    EXPECT_EQ(platform.questions, std::vector<std::string>{questions[v]});
  }
}

// The offset includes its own two bytes: 2 + 17 bytes of records, end byte included, make 19. An
// offset of 0 says that no conditions follow. The saved file must equal the input, so the offset
// has to come out right when it is written again.
TEST_F(ButtonTagsTest, ActionOffsetCountsFromItsFieldToTheEndOfTheRecords) {
  // Two records of 8 bytes: flags, ID, depth, a two-byte matrix, a one-byte colour transform.
  const ByteVec records = Bytes()
                              .add(ButtonRecord(0x01, 1, 1, Translate(4, 5, -3), kNoCxform))
                              .add(ButtonRecord(0x08, 1, 2, Translate(4, 5, -3), kNoCxform))
                              .u8(0);
  // Guards the 19 below. The matrix takes 2 flag bits, 5 bits of width and two 4-bit values, 15
  // bits in two bytes. With flags, ID, depth and the one-byte transform a record has 1 + 2 + 2 + 2
  // + 1 = 8 bytes, and the end byte brings two records to 17.
  ASSERT_EQ(records.size(), 17u);
  const ByteVec conditions = Bytes().u16(0).u16(0x0008).u8(0x07).u8(0x00);
  const ByteVec withConditions = Bytes().u16(2).u8(0).u16(19).add(records).add(conditions);
  const ByteVec without = Bytes().u16(2).u8(1).u16(0).add(records);
  for (const bool conditional : {true, false}) {
    const ByteVec& body = conditional ? withConditions : without;
    const ByteVec file = Movie()
                             .tag(2, kShape)
                             .tag(34, body)
                             .tag(26, Bytes().u8(0x02).u16(1).u16(2))
                             .showFrame()
                             .end()
                             .fws();
    Flash movie;
    test::LoadMovie(movie, file);
    const auto* button = dynamic_cast<DefineButton2Tag*>(movie.MovieDict.FindChrTag(2));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->HasActions(), conditional);
    EXPECT_EQ(test::SavedBytes(movie), file);
  }
  EXPECT_TRUE(Log().empty());
}

TEST_F(ButtonTagsTest, ButtonScriptsAreParsedAndWrittenBack) {
  // The first script is a stop action and the end action, the second the end action alone. The end
  // action counts as an entry of Script, giving 2 and 1, but does not make HasActions true.
  for (const ByteVec& actions : {ByteVec{0x07, 0x00}, ByteVec{0x00}}) {
    Flash movie;
    const ByteVec file =
        Movie()
            .tag(2, kShape)
            .tag(7, Bytes().u16(2).add(ButtonRecord(0x0F, 1, 1, NoMatrix())).u8(0).add(actions))
            .tag(4, Bytes().u16(2).u16(1).u8(0))
            .showFrame()
            .end()
            .fws();
    test::LoadMovie(movie, file);
    const auto* button = dynamic_cast<DefineButtonTag*>(movie.MovieDict.FindChrTag(2));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Script.Count(), static_cast<int32_t>(actions.size()));  // one-byte actions
    EXPECT_EQ(button->HasActions(), actions.size() == 2);
    EXPECT_EQ(test::SavedBytes(movie), file);
  }
}

TEST_F(ButtonTagsTest, SoundsGoBeforeTheButtonAndItsAttachedTagsAfterIt) {
  const ByteVec sound = Bytes().u16(5).u8(0).u32(1).u8(0x80);
  const ByteVec button = Bytes().u16(2).add(ButtonRecord(0x0F, 1, 1, NoMatrix())).u8(0).u8(0);
  // Only the third slot holds a sound.
  const ByteVec buttonSound = Bytes().u16(2).u16(0).u16(0).u16(5).u8(0x04).u16(3).u16(0);
  const ByteVec cxform = Bytes().u16(2).add(AddColor(9, {255, 0, 0}));
  const ByteVec file = Movie()
                           .tag(14, sound)
                           .tag(2, kShape)
                           .tag(7, button)
                           .tag(17, buttonSound)
                           .tag(23, cxform)
                           .tag(4, Bytes().u16(2).u16(1).u8(0))
                           .showFrame()
                           .end()
                           .fws();
  Flash movie;
  test::LoadMovie(movie, file);
  const auto* attached = dynamic_cast<DefineButtonSoundTag*>(movie.MovieDict.FindSpeTag(17));
  ASSERT_NE(attached, nullptr);
  // The attached tag is linked to its button by the dictionary's own number for character 2, not
  // by the ID in the file.
  EXPECT_EQ(attached->RelatedVirID, movie.MovieDict.VirIDOfChrID(2));
  EXPECT_FALSE(attached->Slots[1].Present);
  EXPECT_TRUE(attached->Slots[2].Present);
  EXPECT_EQ(attached->Slots[2].Info.LoopCount, 3);

  const ByteVec saved = test::SavedBytes(movie);
  // The order differs from the input, which had the sound first and the button sound before the
  // colour transform. The shape comes out first, then the sound, then the button that needs both,
  // with tag 23 and then tag 17 behind it. This puts the colour transform at index 3 and the
  // button sound at index 4.
  EXPECT_EQ(test::TagCodes(saved), (std::vector<uint16_t>{2, 14, 7, 23, 17, 4, 1, 0}));
  const auto tags = test::SplitTags(saved);
  EXPECT_EQ(tags[4].body, buttonSound);
  EXPECT_EQ(tags[3].body, cxform);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ButtonTagsTest, StateDefinedLaterKeepsItsIdWithAWarning) {
  // No character 9 exists in this movie, so the record cannot be tied to one. The ID as read is
  // kept and written, which leaves the body unchanged.
  const ByteVec button = Bytes().u16(2).add(ButtonRecord(0x0F, 9, 1, NoMatrix())).u8(0).u8(0);
  const ByteVec file =
      Movie().tag(7, button).tag(4, Bytes().u16(2).u16(1).u8(0)).showFrame().end().fws();
  const auto tags = test::SplitTags(test::Resaved(file));
  ASSERT_EQ(tags.front().code, 7);
  EXPECT_EQ(tags.front().body, button);
  EXPECT_TRUE(test::WasWarned("ButRec.ExportTo:recovering ButtonID"));
}

TEST_F(ButtonTagsTest, AttachedTagsRecoverTheirButtonId) {
  // Neither tag has a button to belong to, as character 8 is absent. That is warned about once for
  // each tag while loading, and again under another text when a body is written.
  const ByteVec file = Movie()
                           .tag(17, Bytes().u16(8).u16(0).u16(0).u16(0).u16(0))
                           .tag(23, Bytes().u16(8).add(AddColor(2, {1, 1, 1})))
                           .showFrame()
                           .end()
                           .fws();
  Flash movie;
  test::LoadMovie(movie, file);
  EXPECT_TRUE(test::WasWarned("Related Character 8 not found for DefineButtonSound"));
  EXPECT_TRUE(test::WasWarned("Related Character 8 not found for DefineButtonCXForm"));
  // BodyBytes has to run before the recovery warnings are looked for, because writing the body is
  // what raises them. The result is ID 8 and four empty slots, ten bytes in all.
  EXPECT_EQ(movie.MovieDict.FindSpeTag(17)->BodyBytes(), (ByteVec{8, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // IDs are stored low byte first, so the first byte is enough to show the 8.
  EXPECT_EQ(movie.MovieDict.FindSpeTag(23)->BodyBytes().front(), 8);
  EXPECT_TRUE(test::WasWarned("DefineButtonSoundTag.ExportBodyTo:recovering ButtonID"));
  EXPECT_TRUE(test::WasWarned("DefineButtonCXFormTag.ExportBodyTo:recovering Button ID"));
}

TEST_F(ButtonTagsTest, RecordAsPlaceObject2WritesItsCharacterFirst) {
  Flash movie;
  test::LoadMovie(movie, Movie().tag(2, kShape).showFrame().end().fws());
  Dict& dict = movie.MovieDict;
  // The records are written directly here, without saving the movie, so the dictionary must be
  // made ready for export by hand.
  dict.PrepareExport();
  ButRec2 rec;
  rec.RecDict = &dict;
  rec.Character.Set(1, &dict);
  rec.Depth = 3;
  rec.Matrix.TranslateX = 20;
  rec.ColorTransform.HasAdd = true;
  rec.ColorTransform.AddG = 7;
  // Written twice on purpose: the shape goes out before the first PlaceObject2 and must not be
  // repeated before the second.
  const ByteVec out = test::Written([&](SwfStream& s) {
    rec.ExportAsPo2Tag(s);
    rec.ExportAsPo2Tag(s);
  });
  // Flags 0x0E stand for a character (2), a matrix (4) and a colour transform (8). The widths are
  // the smallest that hold the signed values: 20 needs 6 bits and 7 needs 4.
  const ByteVec body =
      Bytes().u8(0x0E).u16(3).u16(1).add(Translate(6, 20, 0)).add(AddColor(4, {0, 7, 0, 0}));
  const ByteVec expected =
      Bytes().add(TagRecord(2, kShape)).add(TagRecord(26, body)).add(TagRecord(26, body));
  EXPECT_EQ(out, expected);

  // A version 1 record has no colour transform, so the flags drop to 0x06. Its character was never
  // set, so ID 9 is written as read and no character tag precedes it.
  ButRec plain;
  plain.RecDict = &dict;
  plain.Character.IdAsRead = 9;
  EXPECT_EQ(test::Written([&](SwfStream& s) { plain.ExportAsPo2Tag(s); }),
            TagRecord(26, Bytes().u8(0x06).u16(0).u16(9).add(Translate(1, 0, 0))));
  EXPECT_TRUE(test::WasWarned("ButRec.ExportAsPo2Tag:recovering ButtonID"));
}

TEST_F(ButtonTagsTest, BoundsAreTheUnionOfTheStates) {
  // Two lossless bitmaps of 10 x 10 and 5 x 20 pixels as the states.
  const ByteVec bitmapA = Bytes().u16(1).u8(5).u16(10).u16(10).u8(0x78);
  // In twentieths of a pixel the first bitmap covers 200 by 200 and this one 100 by 400. Moved by
  // 1000 and 500, the second spans 1000 to 1100 and 500 to 900, so the union with the first is 0
  // to 1100 and 0 to 900.
  const ByteVec bitmapB = Bytes().u16(2).u8(5).u16(5).u16(20).u8(0x78);
  const ByteVec button = Bytes()
                             .u16(3)
                             .add(ButtonRecord(0x01, 1, 1, NoMatrix()))
                             .add(ButtonRecord(0x02, 2, 2, Translate(12, 1000, 500)))
                             .u8(0)
                             .u8(0);
  const ByteVec empty = Bytes().u16(4).u8(0).u8(0);
  Flash movie;
  test::LoadMovie(movie, Movie()
                             .tag(20, bitmapA)
                             .tag(20, bitmapB)
                             .tag(7, button)
                             .tag(7, empty)
                             .showFrame()
                             .end()
                             .fws());
  SwfRect rect;
  movie.MovieDict.FindChrTag(3)->GetBounds(rect);
  EXPECT_EQ(std::tie(rect.Xmin, rect.Xmax, rect.Ymin, rect.Ymax), std::make_tuple(0, 1100, 0, 900));
  // The rectangle still holds the previous button's bounds. A button without records must replace
  // them with its own small box, not extend them.
  movie.MovieDict.FindChrTag(4)->GetBounds(rect);
  EXPECT_EQ(std::tie(rect.Xmin, rect.Xmax, rect.Ymin, rect.Ymax), std::make_tuple(0, 20, 0, 20));
}

TEST_F(ButtonTagsTest, BoundsOfDeeplyNestedButtonsStayOnTheStack) {
  Movie m;
  m.tag(2, kShape);
  // Each button shows the one before it, a chain of 2998 buttons down to the shape. The last one
  // is asked first, so no bounds are known yet and the whole chain has to be walked in a single
  // call.
  for (uint16_t id = 2; id < 3000; ++id)
    m.tag(7, Bytes().u16(id).add(ButtonRecord(0x01, id - 1, 1, NoMatrix())).u8(0).u8(0));
  Flash movie;
  test::LoadMovie(movie, m.showFrame().end().fws());
  SwfRect rect;
  movie.MovieDict.FindChrTag(2999)->GetBounds(rect);
  EXPECT_EQ(std::tie(rect.Xmin, rect.Xmax), std::make_tuple(0, 20));
}

TEST_F(ButtonTagsTest, AButtonShownTwiceByEachOfFortyButtonsIsMeasuredOnce) {
  Movie m;
  m.tag(2, test::Shape().moveTo(0, 0).lineTo(200, 0).lineTo(200, 100).tagBody(1, 1));
  // Each button shows its predecessor twice, the second time 20 further right. Measuring every
  // appearance afresh would double the work at each level, about 2 to the power of 40 visits for
  // the last button, so the test ends in reasonable time only if results are reused.
  for (uint16_t id = 2; id <= 41; ++id) {
    m.tag(7, Bytes()
                 .u16(id)
                 .add(ButtonRecord(0x01, id - 1, 1, NoMatrix()))
                 .add(ButtonRecord(0x02, id - 1, 2, Translate(8, 20, 0)))
                 .u8(0)
                 .u8(0));
  }
  Flash movie;
  test::LoadMovie(movie, m.showFrame().end().fws());
  SwfRect rect;
  movie.MovieDict.FindChrTag(41)->GetBounds(rect);
  // Each of the 40 levels adds 20 to the width: 200 + 40 * 20 = 1000. The height stays that of the
  // shape.
  EXPECT_EQ(std::tie(rect.Xmin, rect.Xmax, rect.Ymin, rect.Ymax), std::make_tuple(0, 1000, 0, 100));
}

}  // namespace
}  // namespace trevanne
