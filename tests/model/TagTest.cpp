/*
 * Exercises the reading and writing that tags share: header forms, length handling, raw bodies,
 * disabled tags and default texts. The fixture puts bytes into a stream, has the factory make the
 * tag type for the code in the header, and imports it; the tests then compare the written bytes,
 * the stream position and the logged messages. The position matters as much as the content, since
 * the next tag is read from wherever the import stops. Tests that run several reads reset the
 * errors between those whose messages they compare.
 */
#include "model/Tag.h"

#include <memory>

#include "model/ControlTags.h"
#include "model/Dict.h"
#include "model/TagFactory.h"
#include "swf/SwfStream.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::TagRecord;

// Owns the tags it reads until the test ends, so a pointer from Read stays valid after further
// reads, although the stream is refilled by each of them.
class TagTest : public test::ModelTest {
 protected:
  // Runs before the members are destroyed, so the dictionary and stream still exist while the tags
  // are freed.
  ~TagTest() override {
    for (Tag* tag : tags_) FreeObj(tag, nullptr);
  }

  // Reads the first tag of bytes with the tag type its code asks for; dataEnd as the frame
  // reader passes it (0: the end of the bytes).
  Tag* Read(const ByteVec& bytes, int32_t dataEnd = 0) {
    stream.Clear();
    stream.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Stream positions count from 1, so a fully read stream stands at Size() + 1.
    stream.SetPos(1);
    // The header word holds the code in its upper ten bits and the length in its lower six. It is
    // examined rather than consumed because ImportFrom reads the header itself.
    Tag* tag = NewTag(stream.ExamineWord() >> 6, nullptr);
    // Stored before the import, so that a tag whose import throws is freed as well.
    tags_.push_back(tag);
    tag->ImportFrom(stream, &dict, dataEnd);
    return tag;
  }

  static ByteVec Written(Tag* tag) {
    SwfStream out;
    tag->ExportTo(out);
    return {out.Data(), out.Data() + out.Size()};
  }

  // Written over the start of other bytes: the road for writing into the middle of data.
  static ByteVec WrittenOver(Tag* tag, size_t junk) {
    SwfStream out;
    const ByteVec filler(junk, 0xEE);
    out.WriteBytes(filler.data(), static_cast<int32_t>(filler.size()));
    out.SetPos(1);
    tag->ExportTo(out);
    // Takes what lies before the write position, not the whole stream: over three filler bytes a
    // two-byte ShowFrame leaves one behind, which must not count as part of the tag.
    return {out.Data(), out.Data() + out.Pos() - 1};
  }

  SwfStream stream;
  Dict dict;

 private:
  std::vector<Tag*> tags_;
};

TEST_F(TagTest, HeaderFormsAreKeptOrChosenByLength) {
  const ByteVec body10 = Bytes().fill(10, 7);
  // A six-bit length of 63 means that a 32-bit length follows, so 62 bytes is the longest body
  // with a two-byte header, and 63 bytes need six. A short body that was read with a long header
  // keeps it, or the file would not be written back unchanged.
  const struct {
    const char* what;
    ByteVec record;
    uint16_t code;
    bool longHeader;
    int headerSize;
  } cases[] = {
      {"ShowFrame", {0x40, 0x00}, 1, false, 2},
      {"62 bytes short", TagRecord(100, Bytes().fill(62, 1)), 100, false, 2},
      {"63 bytes long", TagRecord(100, Bytes().fill(63, 1)), 100, true, 6},
      {"short body read long stays long", TagRecord(100, body10, true), 100, true, 6},
      {"PlaceObject2 read long", TagRecord(26, Bytes().u8(0x21).u16(1).str("abcdef"), true), 26,
       true, 6},
  };
  for (const auto& c : cases) {
    Tag* tag = Read(c.record);
    EXPECT_EQ(tag->TagID, c.code) << c.what;
    EXPECT_EQ(tag->LongHeader, c.longHeader) << c.what;
    EXPECT_EQ(stream.Pos(), stream.Size() + 1) << c.what;
    EXPECT_EQ(Written(tag), c.record) << c.what;
    EXPECT_EQ(WrittenOver(tag, 3), c.record) << c.what;
    EXPECT_EQ(tag->HeaderSize(), c.headerSize) << c.what;
    EXPECT_EQ(tag->GetBodyLength(), static_cast<int32_t>(c.record.size()) - c.headerSize) << c.what;
  }
  EXPECT_TRUE(Log().empty());
}

TEST_F(TagTest, TheDeclaredLengthWinsOverTheBodyReader) {
  // Gives the reader something to run into: the position must end at the start of this tag whether
  // the body reader stopped early or went too far.
  const ByteVec next = TagRecord(100, {0xAB});
  // RemoveObject2 (28) needs two of its four bytes; the wording of the warning depends on whether
  // the rest is zero. RemoveObject (5) needs four bytes but has two, so it reads into the next tag
  // and has to be moved back.
  const struct {
    const char* what;
    ByteVec record;
    const char* warning;
  } cases[] = {
      {"stops early before zero bytes", TagRecord(28, Bytes().u16(3).u16(0)),
       "Tag.ImportFrom: Removing unnecessary bytes, adjusting for tag length tagid=28 chrid=-1. "
       "[Warning]"},
      {"stops early before data", TagRecord(28, Bytes().u16(3).u16(9)),
       "Tag.ImportFrom: Possible parse error, adjusting for tag length tagid=28 chrid=-1. "
       "[Warning]"},
      {"reads past the body", TagRecord(5, Bytes().u16(3)),
       "Tag.ImportFrom: Removing unnecessary bytes, adjusting for tag length tagid=5 chrid=-1. "
       "[Warning]"},
  };
  for (const auto& c : cases) {
    Errors().ResetErrors();
    Read(Bytes().add(c.record).add(next));
    EXPECT_EQ(Log(), std::vector<std::string>{c.warning}) << c.what;
    EXPECT_EQ(stream.Pos(), static_cast<int32_t>(c.record.size()) + 1) << c.what;
  }
}

TEST_F(TagTest, ALengthBeyondTheDataIsCutToTheData) {
  const std::string warning =
      "Tag.ImportFrom: tag length exceeds the data, shortened tagid=100. [Warning]";
  // A long length that would wrap the position back onto the header.
  auto* huge =
      static_cast<oGenericTag*>(Read(Bytes().u16(100 << 6 | 63).u32(0xFFFFFFFA).raw("abc")));
  // As a signed number 0xFFFFFFFA is -6, exactly the size of the long header, so adding it
  // unchecked would lead back to the start of the tag. Cut to the data, the body is the three
  // bytes that are there.
  EXPECT_EQ(huge->Data, (ByteVec{'a', 'b', 'c'}));
  EXPECT_EQ(stream.Pos(), stream.Size() + 1);
  EXPECT_EQ(Log(), std::vector<std::string>{warning});

  Errors().ResetErrors();
  auto* cut = static_cast<oGenericTag*>(Read(Bytes().u16(100 << 6 | 20).raw("abcde")));
  EXPECT_EQ(cut->Data.size(), 5u);
  EXPECT_EQ(Log(), std::vector<std::string>{warning});

  // The end of a sprite's body bounds its tags as the end of the data does.
  Errors().ResetErrors();
  // The end is given as the position just past the last usable byte. The header takes positions 1
  // and 2, so an end of 5 leaves two of the four declared bytes, though the stream holds more.
  auto* inSprite = static_cast<oGenericTag*>(Read(Bytes().u16(100 << 6 | 4).raw("abcdef"), 5));
  EXPECT_EQ(inSprite->Data, (ByteVec{'a', 'b'}));
  EXPECT_EQ(stream.Pos(), 5);
  EXPECT_EQ(Log(), std::vector<std::string>{warning});
}

TEST_F(TagTest, AHeaderCutByTheEndOfTheDataIsCritical) {
  // The header announces a four-byte length, but two bytes remain. Without a length there is
  // nothing to shorten to, so this throws instead of warning.
  EXPECT_THROW(Read(Bytes().u16(100 << 6 | 63).u16(5)), MyException);
  EXPECT_EQ(Log().back(), "BitStream: End of data. [Critical Error]");
  // The header may not take its length from beyond the end it was given.
  Errors().ResetErrors();
  // The length is complete in the stream, but an end of 5 leaves just positions 3 and 4 for it.
  EXPECT_THROW(Read(Bytes().u16(100 << 6 | 63).u32(1).u8(9), 5), MyException);
  EXPECT_EQ(Log().back(), "BitStream: End of data. [Critical Error]");
}

TEST_F(TagTest, RefusedBodyQuestionEndsTheImport) {
  // Set before the read, because the question comes up in the middle of the import; refusing it
  // turns the body error into an exception.
  platform.answers = {Answer::No};
  // A PlaceObject whose matrix runs off the end of the data.
  EXPECT_THROW(Read(TagRecord(4, Bytes().u16(1).u16(1).u8(0xFF))), MyException);
  EXPECT_EQ(platform.questions,
            std::vector<std::string>{"Tag.ImportFrom: Error importing tag body"});
}

TEST_F(TagTest, GenericTagsAreWrittenBackByteForByte) {
  const ByteVec records[] = {
      TagRecord(100, Bytes().raw("any\x01\x02").u32(0xDEADBEEF)),  // unknown code
      TagRecord(1023, {}),                                         // the highest code
      // A character whose data is kept raw: a lossless bitmap, its pixels not zlib data.
      TagRecord(20, Bytes().u16(40000).u8(5).u16(2).u16(2).fill(70, 0x5A)),
      TagRecord(8, Bytes{0xFF, 0xD8, 0xFF, 0xD9}),  // JPEGTables
      TagRecord(24, Bytes().raw("md5")),            // Protect
  };
  for (const ByteVec& record : records) EXPECT_EQ(Written(Read(record)), record);
  // 40000 does not fit a signed 16-bit number, so this fails if the ID is ever read as signed.
  EXPECT_EQ(Read(records[2])->ChrID, 40000);
  EXPECT_EQ(Read(records[0])->ReferencedChrID(), -1);
  EXPECT_TRUE(Log().empty());
}

// The stand-ins that tests use for "some character" must be bodies the readers accept whole.
TEST_F(TagTest, MinimalBodiesReadWithoutMessagesAndAreWrittenBackAsTheyAre) {
  // The special bodies below refer to character 7, so it has to be in the dictionary before they
  // are read. It is not put in tags_, so the fixture does not free it.
  Tag* owner = NewTag(TagCode::DefineShape, nullptr);
  owner->ChrID = 7;
  dict.AddChrTag(owner);
  const uint16_t characters[] = {2,  6,  7,  10, 11, 14, 20, 21, 22, 32, 33,
                                 34, 35, 36, 37, 38, 39, 46, 48, 57, 60};
  for (const uint16_t code : characters) {
    const ByteVec record = TagRecord(code, test::MinimalCharacterBody(code, 300));
    Tag* tag = Read(record);
    EXPECT_EQ(tag->ChrID, 300) << code;
    EXPECT_EQ(Written(tag), record) << code;
  }
  for (const uint16_t code : {13, 17, 23, 59, 61, 62}) {
    const ByteVec record = TagRecord(code, test::MinimalSpecialBody(code, 7));
    Tag* tag = Read(record);
    EXPECT_EQ(Written(tag), record) << code;
    // Code 61 is checked for its bytes alone; the other special tags must also report the
    // character they belong to.
    if (code != 61) {
      EXPECT_EQ(tag->ReferencedChrID(), 7) << code;
    }
  }
  EXPECT_TRUE(Log().empty()) << ::testing::PrintToString(Log());
}

TEST_F(TagTest, DisabledTagsWriteNothing) {
  // Tries each of the three ways to write a tag, since each must respect Enabled by itself.
  Tag* tag = Read(TagRecord(100, {1, 2, 3}));
  tag->Enabled = false;
  EXPECT_TRUE(Written(tag).empty());
  SwfStream out;
  tag->ExportToEx(out, 1, 2);
  tag->ExportWithRelated(out);
  EXPECT_EQ(out.Size(), 0);
}

TEST_F(TagTest, FrameLabelKeepsItsAnchorByteOnlyWhenItHasOne) {
  // A missing anchor byte and a zero one both mean "no anchor" but differ in the file, so presence
  // is held apart from the value.
  const struct {
    ByteVec body;
    bool hasAnchorByte;
    bool namedAnchor;
  } cases[] = {
      {test::FrameLabelBody("intro"), false, false},
      {test::FrameLabelBody("intro", 1), true, true},
      {test::FrameLabelBody("intro", 0), true, false},
  };
  for (const auto& c : cases) {
    auto* label = static_cast<FrameLabelTag*>(Read(TagRecord(43, c.body)));
    EXPECT_EQ(label->Name, "intro");
    EXPECT_EQ(label->HasAnchorByte, c.hasAnchorByte);
    EXPECT_EQ(label->IsNamedAnchor(), c.namedAnchor);
    EXPECT_EQ(Written(label), TagRecord(43, c.body));
  }
  EXPECT_TRUE(Log().empty());
}

TEST_F(TagTest, SetBkgColorIsRgb) {
  auto* color = static_cast<SetBkgColorTag*>(Read(TagRecord(9, {0x12, 0xAB, 0xFF})));
  EXPECT_EQ(color->Color.HexText(), "12ABFF");
  EXPECT_EQ(Written(color), TagRecord(9, {0x12, 0xAB, 0xFF}));
}

TEST_F(TagTest, DumpTextShowsTheStartOfTheBody) {
  // Control bytes become underscores while the space stays, and the count is that of the raw
  // bytes.
  EXPECT_EQ(Read(TagRecord(100, Bytes().raw("AB\x01\x1F C")))->DumpText(), "6 bytes \"AB__ C\"");
  EXPECT_EQ(Read(TagRecord(100, {}))->DumpText(), "0 bytes \"\"");
  // A hundred characters are shown in full; a longer body is cut there and gets an ellipsis, while
  // the count still gives its whole length.
  const std::string hundred(100, 'x');
  EXPECT_EQ(Read(TagRecord(100, Bytes().raw(hundred)))->DumpText(),
            "100 bytes \"" + hundred + "\"");
  EXPECT_EQ(Read(TagRecord(100, Bytes().raw(hundred + "yz")))->DumpText(),
            "102 bytes \"" + hundred + "...\"");
}

TEST_F(TagTest, DefaultBoundsAreTheEmptyRectangle) {
  // Starts from values that differ from the expected ones, so a GetBounds that leaves the
  // rectangle untouched fails.
  SwfRect rect(5, 5, 5, 5);
  Read(TagRecord(100, {}))->GetBounds(rect);
  EXPECT_EQ(std::tie(rect.Xmin, rect.Xmax, rect.Ymin, rect.Ymax), std::make_tuple(0, 20, 0, 20));
}

}  // namespace
}  // namespace trevanne
