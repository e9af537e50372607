/*
 * Checks SwfStream by writing values, returning to the first byte and comparing what is read back,
 * or the raw bytes, with the expected result. Positions count from 1, and reading and writing
 * share one position, so a test has to set it back between the two. Bit fields run from the
 * highest bit of a byte downwards and may cross byte boundaries.
 */
#include "swf/SwfStream.h"

#include <algorithm>

#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

class SwfStreamTest : public test::ModelTest {
 protected:
  static void Load(SwfStream& s, const test::ByteVec& bytes) {
    s.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPos(1);
  }
  static test::ByteVec Bytes(const SwfStream& s) { return {s.Data(), s.Data() + s.Size()}; }
};

TEST_F(SwfStreamTest, SignedAndUnsignedBitFields) {
  SwfStream s;
  // The fields take 3 + 3 + 32 + 1 = 39 bits without gaps. Binary 111 is -1 when signed and 7 when
  // unsigned, and the last bit reads as 1 only if the zero-width read before it consumed nothing.
  Load(s, test::Bits().u(7, 3).u(7, 3).u(0x80000000, 32).u(1, 1).bytes());
  EXPECT_EQ(s.ReadSBits(3), -1);
  EXPECT_EQ(s.ReadUBits(3), 7u);
  EXPECT_EQ(s.ReadSBits(32), INT32_MIN);
  EXPECT_EQ(s.ReadSBits(0), 0);
  EXPECT_EQ(s.ReadUBits(1), 1u);
  EXPECT_THROW(s.ReadUBits(33), MyException);
  EXPECT_EQ(Log().back(), "SwfStreame.ReadUBits: nBits>32. [Critical Error]");
  EXPECT_THROW(s.ReadSBits(33), MyException);
  EXPECT_EQ(Log().back(), "SwfStream.ReadSBits: nBits>32. [Critical Error]");
  EXPECT_THROW(s.WriteNBits(0, 33), MyException);
  EXPECT_EQ(Log().back(), "SwfStream.WriteNBits: nBits>32. [Critical Error]");
}

// Every width from 1 to 32 at every bit offset reads back what was written.
TEST_F(SwfStreamTest, BitFieldsRoundTripAtEveryOffset) {
  for (int offset = 0; offset < 8; ++offset) {
    for (int n = 1; n <= 32; ++n) {
      // Width 32 is a case of its own because shifting a 32-bit value by 32 is undefined.
      const uint32_t value = 0xA5C3F00Fu & (n == 32 ? 0xFFFFFFFFu : (1u << n) - 1);
      SwfStream s;
      s.WriteNBits(0x55, offset);
      s.WriteNBits(value, n);
      // This closing 1 bit shows whether the read of the field stopped exactly at its end.
      s.WriteNBits(1, 1);
      s.ByteAlign();
      s.SetPos(1);
      s.ReadUBits(offset);
      EXPECT_EQ(s.ReadUBits(n), value) << offset << "/" << n;
      EXPECT_EQ(s.ReadUBits(1), 1u);
    }
  }
}

// A field written inside the data replaces exactly its bits, near the end of the buffer and
// far from it; a field that passes the end appends zero bits after itself.
TEST_F(SwfStreamTest, BitFieldsWrittenInsideTheDataReplaceOnlyTheirBits) {
  // The widest case, offset 7 plus 32 bits, ends at bit 39 and so reaches the last of 5 bytes;
  // with 12 bytes, seven more follow it.
  for (const size_t bytes : {size_t{5}, size_t{12}}) {
    for (int offset = 0; offset < 8; ++offset) {
      for (int n = 1; n <= 32; ++n) {
        SwfStream s;
        s.SetCapacity(static_cast<int64_t>(bytes));  // no room beyond the data
        Load(s, std::vector<uint8_t>(bytes, 0xFF));
        s.ReadUBits(offset);
        s.WriteNBits(0, n);
        const size_t end = static_cast<size_t>(offset + n);
        ASSERT_EQ(static_cast<size_t>(s.Size()), std::max(bytes, (end + 7) / 8))
            << offset << "/" << n;
        for (size_t bit = 0; bit < static_cast<size_t>(s.Size()) * 8; ++bit) {
          // Bit 0 is the top bit of the first byte: bit 10 is found in byte 1 under mask 0x20.
          const bool set = s.Data()[bit / 8] & (0x80 >> bit % 8);
          const bool expected =
              bit < static_cast<size_t>(offset) || (bit >= end && bit < bytes * 8);
          ASSERT_EQ(set, expected)
              << bytes << " bytes, offset " << offset << ", width " << n << ", bit " << bit;
        }
      }
    }
  }
}

TEST_F(SwfStreamTest, BitFieldPastTheEndFails) {
  SwfStream s;
  Load(s, {0xFF});
  EXPECT_THROW(s.ReadUBits(9), MyException);
  // The one byte there is gets used up before the read fails.
  EXPECT_TRUE(s.AtEnd());
}

TEST_F(SwfStreamTest, IntegersAreLittleEndian) {
  SwfStream s;
  s.WriteWord(0x1234);
  s.WriteLong(0xDEADBEEF);
  EXPECT_EQ(Bytes(s), (test::ByteVec{0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE}));
  s.SetPos(1);
  EXPECT_EQ(s.ReadWord(), 0x1234);
  EXPECT_EQ(s.ReadLong(), 0xDEADBEEFu);
}

TEST_F(SwfStreamTest, DoubleIsStoredHighHalfFirst) {
  SwfStream s;
  s.WriteDouble(1.0);
  // The bits of 1.0 are 0x3FF0000000000000; the half 0x3FF00000 comes first, and each half starts
  // with its lowest byte.
  EXPECT_EQ(Bytes(s), (test::ByteVec{0x00, 0x00, 0xF0, 0x3F, 0, 0, 0, 0}));
  s.WriteFloat(1.5f);
  s.SetPos(1);
  EXPECT_EQ(s.ReadDouble(), 1.0);
  EXPECT_EQ(s.ReadFloat(), 1.5f);
}

TEST_F(SwfStreamTest, StringsAreZeroTerminated) {
  SwfStream s;
  s.WriteString("gotoAndPlay");
  s.WriteString("");
  // Eleven characters and a zero, then a lone zero for the empty string.
  EXPECT_EQ(s.Size(), 13);
  s.SetPos(1);
  EXPECT_EQ(s.ReadString(), "gotoAndPlay");
  EXPECT_EQ(s.ReadString(), "");
  SwfStream open;
  Load(open, {'a', 'b'});
  EXPECT_THROW(open.ReadString(), MyException);
}

TEST_F(SwfStreamTest, CopyFromMovesBytesBetweenStreams) {
  SwfStream from, to;
  Load(from, {1, 2, 3, 4});
  from.ReadByte();
  to.CopyFrom(from, 2);
  EXPECT_EQ(Bytes(to), (test::ByteVec{2, 3}));
  EXPECT_EQ(from.Pos(), 4);
  // Only one byte is left, and it is copied before the failure is raised.
  EXPECT_THROW(to.CopyFrom(from, 5), MyException);
  EXPECT_EQ(Bytes(to), (test::ByteVec{2, 3, 4}));
}

}  // namespace
}  // namespace trevanne
