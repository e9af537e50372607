// The texts of the hex dump's rows and status line, and a tag's record as written on its own.
#include "views/HexDump.h"

#include "model/Flash.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::ByteVec;

// Byte i holds the value i, so up to 256 bytes a hex cell that was left alone reads the same as
// its own offset.
ByteVec Counting(int n) {
  ByteVec bytes;
  for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(i));
  return bytes;
}

TEST(HexTextTest, Rows) {
  ByteVec bytes = Counting(20);
  // The overwritten bytes try the character column: 0xE9 and 0x80 come out as é and €, as in
  // Windows-1252, while 0x81 and 0x7F have nothing to print and become a dot. A blank stays a
  // blank.
  bytes[1] = 'A', bytes[2] = ' ', bytes[3] = 0xE9, bytes[4] = 0x80, bytes[5] = 0x81;
  bytes[6] = 0x7F, bytes[7] = 0xFF;
  const HexRowText first = RowText(bytes, 0);
  EXPECT_EQ(first.Offset, "00000000");
  EXPECT_EQ(first.Hex, (std::vector<std::string>{"00", "41", "20", "E9", "80", "81", "7F", "FF",
                                                 "08", "09", "0A", "0B", "0C", "0D", "0E", "0F"}));
  EXPECT_EQ(first.Chars, (std::vector<std::string>{".", "A", " ", "é", "€", ".", ".", "ÿ", ".", ".",
                                                   ".", ".", ".", ".", ".", "."}));
  // Twenty bytes leave four for the second row, and its lists hold four cells without padding. An
  // offset equal to the size, as in the next check, gives an empty row.
  const HexRowText last = RowText(bytes, 16);
  EXPECT_EQ(last.Offset, "00000010");
  EXPECT_EQ(last.Hex, (std::vector<std::string>{"10", "11", "12", "13"}));
  EXPECT_EQ(last.Chars.size(), 4u);
  EXPECT_TRUE(RowText(bytes, 20).Offset.empty());
  EXPECT_TRUE(RowText({}, 0).Hex.empty());
  // The offset is printed as passed, not rounded down to a multiple of 16; 0xABC is the last byte
  // of 0xABD.
  EXPECT_EQ(RowText(ByteVec(0xABD), 0xABC).Offset, "00000ABC");
}

TEST(HexTextTest, RowLinesKeepTheCharactersInTheirColumn) {
  ByteVec bytes(17, 'a');
  bytes[0] = 0x3F, bytes[16] = 0xE9;
  EXPECT_EQ(HexRowLine(bytes, 0),
            "00000000  3F 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61  ?aaaaaaaaaaaaaaa");
  // Fifteen missing cells of three characters each make the 45 blanks, so the character column
  // starts where it does in a full row.
  EXPECT_EQ(HexRowLine(bytes, 16), "00000010  E9" + std::string(45, ' ') + "  é");
  EXPECT_EQ(HexRowLine(bytes, 17), "");
}

TEST(HexTextTest, StatusTexts) {
  // Words and longs are little-endian: 3F 03 05 20 reads as 033Fh and 2005033Fh. With nine bytes,
  // offset 5 is the last with room for a long and 7 the last with room for a word. Longs are
  // signed in decimal, so FF212005h gives -14606331, while words are not. Short decimals and an
  // absent character are filled with blanks to keep the later fields in place.
  const ByteVec bytes = {0x3F, 0x03, 0x05, 0x20, 0x21, 0xFF, 0xFF, 0xFF, 0xFF};
  const struct {
    int offset;
    bool decimal;
    const char* text;
  } cases[] = {
      {0, false, "[00000000h] 3Fh \"?\" Word:033Fh Long:2005033Fh"},
      {0, true, "[00000000h=0] 3Fh=63  \"?\" Word:033Fh=831   Long:2005033Fh=537199423"},
      {2, true, "[00000002h=2] 05h=5       Word:2005h=8197  Long:FF212005h=-14606331"},
      {3, false, "[00000003h] 20h     Word:2120h Long:FFFF2120h"},  // a blank is no character
      {4, false, "[00000004h] 21h \"!\" Word:FF21h Long:FFFFFF21h"},
      {5, true, "[00000005h=5] FFh=255 \"ÿ\" Word:FFFFh=65535 Long:FFFFFFFFh=-1"},
      {6, false, "[00000006h] FFh \"ÿ\" Word:FFFFh "},  // the third-last: no long
      {7, false, "[00000007h] FFh \"ÿ\" Word:FFFFh "},
      {8, false, "[00000008h] FFh \"ÿ\" "},
      {8, true, "[00000008h=8] FFh=255 \"ÿ\" "},
      {9, false, ""},
      {-1, false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HexStatusText(bytes, c.offset, c.decimal), c.text) << c.offset << " " << c.decimal;
}

class TagRecordTest : public test::ModelTest {};

TEST_F(TagRecordTest, ADisabledTagIsWrittenWithItsHeaderLength) {
  // A two-byte header holds lengths up to 62, since 63 marks a 32-bit length that follows and
  // makes six bytes. The three-byte body shows that a long header is kept even where a short one
  // would do.
  const struct {
    size_t body;
    bool longHeader;
    int headerLength;
  } cases[] = {{0, false, 2}, {62, false, 2}, {63, false, 6}, {3, true, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const ByteVec body(c.body, 0x5A);
    Flash movie;
    test::LoadMovie(movie, test::Movie().tag(24, body, c.longHeader).showFrame().end().fws());
    Tag* protect = movie.MovieDict.FindSpeTag(24);
    ASSERT_NE(protect, nullptr);
    protect->Enabled = false;  // written all the same
    const WrittenRecord record = WriteTagRecord(*protect);
    EXPECT_EQ(record.Bytes, test::TagRecord(24, body, c.longHeader));
    EXPECT_EQ(record.HeaderLength, c.headerLength);
    EXPECT_FALSE(protect->Enabled);
  }
}

TEST_F(TagRecordTest, AFileThatCannotBeWrittenIsLogged) {
  const ByteVec data = {1, 2, 3};
  // The folder does not exist, so creating the file fails; the call must both log one message and
  // throw.
  EXPECT_THROW(SaveHexBytes(data, "/no/such/folder/x.bin"), MyException);
  ASSERT_EQ(Log().size(), 1u);
  // rfind from position 0 tests for a beginning, which leaves the rest of the message open.
  EXPECT_EQ(Log().front().rfind("BitStream.SaveFile: Error creating", 0), 0u) << Log().front();
}

}  // namespace
}  // namespace trevanne
