/*
 * Checks a growable byte and bit stream whose positions start at 1 and whose bits run from the top
 * of a byte downwards. Tests fill a stream, rewind it, then read, examine or overwrite, watching
 * size, position and bit mask. Two kinds of failure are kept apart: hard errors throw and leave a
 * critical line in the log, while doubtful steps put a question to the fake platform and throw
 * when it answers No. Later tests cover capacity growth, copies and moves, truncation and files.
 * Under AddressSanitizer, reads between the data and the capacity must also be reported.
 */
#include "swf/BitStream.h"

#include "core/MyUtils.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

class BitStreamTest : public test::ModelTest {
 protected:
  // Writing leaves the position after the last byte, so the rewind to 1 is what lets a test read
  // from the start.
  static void Fill(BitStream& s, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) s.WriteByte(b);
    s.SetPos(1);
  }
};

TEST_F(BitStreamTest, ReadingAnEmptyStreamIsEndOfData) {
  BitStream s;
  EXPECT_THROW(s.ReadByte(), MyException);
  EXPECT_EQ(Log().back(), "BitStream: End of data. [Critical Error]");
  EXPECT_THROW(s.ReadBit(), MyException);
  EXPECT_THROW(s.ExamineByte(), MyException);
}

TEST_F(BitStreamTest, SetPosAcceptsOneToSizePlusOne) {
  BitStream s;
  Fill(s, {1, 2, 3});
  // For three bytes, position 4 is the legal end position, where the next write would append. 0
  // and 5 are the nearest values outside the range.
  s.SetPos(4);
  EXPECT_TRUE(s.AtEnd());
  EXPECT_THROW(s.SetPos(0), MyException);
  EXPECT_THROW(s.SetPos(5), MyException);
  EXPECT_EQ(Log().back(), "BitStream: Invalid position. [Critical Error]");
}

TEST_F(BitStreamTest, BitsAreWrittenMostSignificantFirst) {
  BitStream s;
  s.WriteBit(true);
  s.WriteBit(false);
  s.WriteBit(true);
  // The mask names the next bit to use: 128 at the start of a byte, then 64, 32 and 16 after three
  // bits. Aligning moves to the next byte and leaves the five unused bits zero, so 101 becomes
  // 10100000, or 0xA0.
  EXPECT_EQ(s.BitMask(), 16);
  s.ByteAlign();
  EXPECT_EQ(s.Size(), 1);
  EXPECT_EQ(s.Data()[0], 0xA0);
  EXPECT_EQ(s.Pos(), 2);
}

TEST_F(BitStreamTest, ExamineNBitsLeavesThePositionAlone) {
  BitStream s;
  Fill(s, {0xB0, 0x0F});
  // 0xB0 is 10110000, so its first five bits are 10110, or 0x16. The ReadBit that follows must
  // still see the very first bit.
  EXPECT_EQ(s.ExamineNBits(5), 0x16u);
  EXPECT_TRUE(s.ReadBit());
  EXPECT_EQ(s.ExamineNBits(12), 0x601u);  // 0110000 then 00001
  EXPECT_FALSE(s.ReadBit());
  // 33 bits would not fit the 32-bit result. The 20-bit request has a legal width, but two bits of
  // the sixteen are used and 14 remain.
  EXPECT_THROW(s.ExamineNBits(33), MyException);
  EXPECT_THROW(s.ExamineNBits(20), MyException);  // past the end, position restored
  EXPECT_EQ(s.Pos(), 1);
  EXPECT_EQ(s.BitMask(), 32);
}

TEST_F(BitStreamTest, WritingInsideTheDataOverwrites) {
  BitStream s;
  Fill(s, {1, 2, 3});
  s.SetPos(2);
  s.WriteByte(9);
  EXPECT_EQ(s.Size(), 3);
  EXPECT_EQ(s.Data()[1], 9);
  s.SetPos(1);
  s.WriteBit(true);  // bits inside existing data are overwritten in place
  s.ByteAlign();
  // Only the top bit of the old value 1 is replaced: 00000001 becomes 10000001. Aligning must not
  // clear the seven bits below it.
  EXPECT_EQ(s.Data()[0], 0x81);
}

TEST_F(BitStreamTest, ByteAccessWhileUnalignedAsksAndAligns) {
  BitStream s;
  Fill(s, {0xFF, 0x42});
  // One bit read moves the mask off 128. When the question is accepted, the rest of 0xFF is
  // skipped and the read gives the second byte; the queued No further down turns the same
  // situation into an exception.
  s.ReadBit();
  EXPECT_EQ(s.ReadByte(), 0x42);
  EXPECT_EQ(platform.questions, std::vector<std::string>{"BitStream.ReadByte: BitMask<>128"});
  s.SetPos(1);
  s.ReadBit();
  platform.answers = {Answer::No};
  EXPECT_THROW(s.ExamineWord(), MyException);
  EXPECT_EQ(platform.questions.back(), "BitStream.ExamineWord: BitMask<>128");
}

TEST_F(BitStreamTest, ExamineChecksTheBytesLeftFirst) {
  BitStream s;
  Fill(s, {0x34, 0x12, 0x78, 0x56});
  // Words and longs are little-endian: 0x34, 0x12 reads as 0x1234. Both calls start at position 1,
  // since examining does not advance.
  EXPECT_EQ(s.ExamineWord(), 0x1234);
  EXPECT_EQ(s.ExamineLong(), 0x56781234u);
  s.SetPos(2);
  // From position 2 three bytes remain and a long needs four. That must fail outright, without a
  // question first.
  EXPECT_THROW(s.ExamineLong(), MyException);
  EXPECT_TRUE(platform.questions.empty());
}

TEST_F(BitStreamTest, GrowthStepDoublesEveryThirdGrowth) {
  BitStream s;
  std::vector<int32_t> capacities;
  for (int i = 0; i < 10240; ++i) {
    const int32_t before = s.Capacity();
    s.WriteByte(static_cast<uint8_t>(i));
    if (s.Capacity() != before) capacities.push_back(s.Capacity());
  }
  // The steps are 1024 three times, 2048 three times, then 4096: 3072 + 2048 is 5120, and 9216 +
  // 4096 is 13312. Writing 10240 bytes is just enough to force the seventh growth.
  EXPECT_EQ(capacities, (std::vector<int32_t>{1024, 2048, 3072, 5120, 7168, 9216, 13312}));
}

TEST_F(BitStreamTest, DataAtGivesOnlyBytesOfTheData) {
  BitStream s;
  Fill(s, {1, 2, 3});
  EXPECT_EQ(s.DataAt(2, 2)[1], 3);
  // An empty range at the end position is valid and points just past the data.
  EXPECT_EQ(s.DataAt(4, 0), s.Data() + 3);
  // In turn: a range running one byte over, a position below 1, an empty range beyond the end
  // position, and a negative count.
  for (const auto& [pos, n] : {std::pair<int64_t, int64_t>{3, 2}, {0, 1}, {5, 0}, {1, -1}}) {
    EXPECT_THROW(s.DataAt(pos, n), MyException) << pos << " " << n;
    EXPECT_EQ(Log().back(), "BitStream: End of data. [Critical Error]");
  }
}

TEST_F(BitStreamTest, CopiesHoldTheDataAndTheRoomAfterIt) {
  BitStream s;
  Fill(s, {1, 2, 3});
  s.SetPos(3);
  BitStream copy(s);
  EXPECT_EQ(copy.Size(), 3);
  EXPECT_EQ(copy.Capacity(), s.Capacity());
  EXPECT_EQ(copy.Pos(), 3);
  EXPECT_EQ(copy.ReadByte(), 3);
  BitStream assigned;
  assigned = copy;
  assigned.SetPos(1);
  EXPECT_EQ(assigned.ReadByte(), 1);
  // The read above left the position at 2, so this overwrites the second byte. The source still
  // holding 2 there shows that the copies own separate buffers.
  assigned.WriteByte(9);
  EXPECT_EQ(s.Data()[1], 2);
  BitStream moved(std::move(assigned));
  EXPECT_EQ(moved.Size(), 3);
  EXPECT_EQ(moved.Data()[1], 9);
  EXPECT_EQ(assigned.Size(), 0);  // NOLINT(bugprone-use-after-move): left empty on purpose
  assigned.WriteByte(4);
  EXPECT_EQ(assigned.Size(), 1);
}

#if defined(__SANITIZE_ADDRESS__)
#define TREVANNE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC defines a macro, while Clang answers through __has_feature. The call sits in a nested
// condition because a preprocessor without __has_feature could not parse it.
#define TREVANNE_ASAN 1
#endif
#endif

#ifdef TREVANNE_ASAN
// The room between the data and the capacity holds bytes, but none that a reader may see.
TEST_F(BitStreamTest, AReadPastTheDataIsASanitizerReport) {
  BitStream s;
  for (int i = 0; i < 100; ++i) s.WriteByte(static_cast<uint8_t>(i));
  // Index 600 must lie inside the allocation; otherwise the report would come from an ordinary
  // heap overrun and say nothing about the spare room.
  ASSERT_GT(s.Capacity(), 600);
  const auto readAt = [&](int32_t index) {
    // The volatile read keeps the compiler from dropping a load whose value is not used.
    return static_cast<int>(*static_cast<const volatile uint8_t*>(s.Data() + index));
  };
  EXPECT_EQ(readAt(99), 99);
  EXPECT_DEATH(readAt(100), "AddressSanitizer");
  EXPECT_DEATH(readAt(600), "AddressSanitizer");
  s.DeleteBytes(1, 50);
  // Deleting 50 of the 100 bytes makes index 50 the first one past the data, so the forbidden
  // region must grow as the data shrinks. It must also be set up again after the capacity change
  // below.
  EXPECT_DEATH(readAt(50), "AddressSanitizer");
  s.SetCapacity(2000);
  EXPECT_EQ(readAt(49), 99);
  EXPECT_DEATH(readAt(1500), "AddressSanitizer");
}
#endif

TEST_F(BitStreamTest, TruncatingBelowThePositionMovesIt) {
  BitStream s;
  Fill(s, {1, 2, 3, 4, 5});
  s.SetPos(5);
  // A capacity below the size cuts the data. Position 5 would then be invalid, so it falls back to
  // 3, the end position for two bytes.
  s.SetCapacity(2);
  EXPECT_EQ(s.Size(), 2);
  EXPECT_EQ(s.Pos(), 3);
}

TEST_F(BitStreamTest, SaveAndLoadFiles) {
  test::TempFile file("bits.bin");
  BitStream empty;
  empty.SaveFile(file.path(), true);
  EXPECT_TRUE(file.read().empty());

  BitStream s;
  Fill(s, {7, 8, 9});
  // With false as the second argument an existing file brings up a question, and No becomes an
  // exception. With true the file is replaced.
  platform.answers = {Answer::No};
  EXPECT_THROW(s.SaveFile(file.path(), false), MyException);
  EXPECT_EQ(platform.questions.back(), "Overwrite existing file " + file.path());
  s.SaveFile(file.path(), true);

  BitStream loaded;
  loaded.LoadFile(file.path());
  EXPECT_EQ(loaded.Size(), 3);
  EXPECT_EQ(loaded.Pos(), 1);
  EXPECT_EQ(loaded.ReadByte(), 7);
  BitStream head;
  // The second argument limits how many bytes are loaded, here two of three.
  head.LoadFile(file.path(), 2);
  EXPECT_EQ(head.Size(), 2);

  EXPECT_THROW(loaded.LoadFile(file.path() + ".missing"), MyException);
  EXPECT_EQ(Log().back(),
            "BitStream.LoadFile: File not found " + file.path() + ".missing. [Critical Error]");
  EXPECT_THROW(s.SaveFile("/nonexistent-dir/x.swf", true), MyException);
  EXPECT_EQ(Log().back(),
            "BitStream.SaveFile: Error creating /nonexistent-dir/x.swf: No such file or directory. "
            "[Critical Error]");
}

TEST_F(BitStreamTest, ReadBytesTakesWhatIsThereBeforeFailing) {
  BitStream s;
  Fill(s, {1, 2, 3});
  uint8_t out[5] = {};
  s.SetPos(2);
  // Two bytes remain from position 2. They are delivered and the position moves to the end before
  // the exception, so a caller that catches it can still use the partial result.
  EXPECT_THROW(s.ReadBytes(out, 5), MyException);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 3);
  EXPECT_TRUE(s.AtEnd());
}

}  // namespace
}  // namespace trevanne
