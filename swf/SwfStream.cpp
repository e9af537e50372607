/*
 * Builds typed SWF fields on the byte and bit operations of BitStream. Integers and strings are
 * taken straight from the buffer when the cursor is aligned and the whole value lies inside it,
 * and byte by byte otherwise. The cursor is shared by all methods: pos_ is a 1-based byte position
 * and bitMask_ has one bit set, marking the next bit within that byte.
 */
#include "swf/SwfStream.h"

#include <bit>
#include <cstring>

#include "core/ErrorManager.h"

namespace trevanne {

SwfStream::SwfStream() {
  ObjectID = ObjID::SwfStream;
}

uint16_t SwfStream::ReadWord() {
  // The last byte of the word is at pos_ + 1, so with 10 bytes the fast path works up to position
  // 9. The sum is 64-bit so that it cannot overflow.
  if (Aligned() && static_cast<int64_t>(pos_) + 1 <= size_) {
    const uint8_t* p = &buffer_[pos_ - 1];
    pos_ += 2;
    return static_cast<uint16_t>(p[0] | p[1] << 8);
  }
  // The low byte is read in a statement of its own because C++ does not fix the order in which the
  // operands of | are evaluated.
  const uint8_t lo = ReadByte();
  return static_cast<uint16_t>(lo | ReadByte() << 8);
}

void SwfStream::WriteWord(uint16_t w) {
  WriteByte(static_cast<uint8_t>(w));
  WriteByte(static_cast<uint8_t>(w >> 8));
}

uint32_t SwfStream::ReadLong() {
  if (Aligned() && static_cast<int64_t>(pos_) + 3 <= size_) {
    const uint8_t* p = &buffer_[pos_ - 1];
    pos_ += 4;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(ReadByte()) << (8 * i);
  return value;
}

void SwfStream::WriteLong(uint32_t l) {
  for (int i = 0; i < 4; ++i) WriteByte(static_cast<uint8_t>(l >> (8 * i)));
}

uint32_t SwfStream::ReadUBits(int n) {
  if (n > 32) CriticalError("SwfStreame.ReadUBits:nBits>32");
  return TakeBits(n);
}

int32_t SwfStream::ReadSBits(int n) {
  if (n > 32) CriticalError("SwfStream.ReadSBits:nBits>32");
  if (n <= 0) return 0;
  const uint32_t raw = TakeBits(n);
  if (n == 32) return static_cast<int32_t>(raw);
  // Flipping the sign bit and subtracting it extends the sign: for n = 3 and raw 5, 5 ^ 4 is 1 and
  // 1 - 4 is -3.
  const uint32_t sign = 1u << (n - 1);
  return static_cast<int32_t>((raw ^ sign) - sign);
}

void SwfStream::WriteNBits(uint32_t value, int n) {
  if (n > 32) CriticalError("SwfStream.WriteNBits:nBits>32");
  if (n <= 0) return;
  // The bytes the n bits touch, as one big-endian window: the bits written replace the ones
  // there and every other bit stays, as single-bit writes would leave them.
  const int used = std::countl_zero(bitMask_);
  // used counts the bits already taken from the current byte. A mask of 32 gives 2, and 7 more
  // bits make 9, touching two bytes. The most is 7 + 32 = 39 bits, so the window always fits into
  // 64.
  const int total = used + n;
  const int bytes = (total + 7) / 8;
  const int64_t end = static_cast<int64_t>(pos_) - 1 + bytes;
  if (end > size_) {
    if (end > Capacity()) GrowForAppend(end - size_);
    const int64_t oldSize = size_;
    SetSize(end);
    // New bytes start as zero, so the unwritten bits of the last byte are defined.
    for (int64_t i = oldSize; i < end; ++i) buffer_[i] = 0;
  }
  uint8_t* p = &buffer_[pos_ - 1];
  const uint64_t ones = (uint64_t{1} << n) - 1;
  if (static_cast<int64_t>(pos_) - 1 + 8 <= WritableEnd()) {
    // Eight bytes at once; the bytes past the field are written back as they were.
    uint64_t window;
    std::memcpy(&window, p, 8);
    window = __builtin_bswap64(window);
    const int shift = 64 - total;
    window = (window & ~(ones << shift)) | (value & ones) << shift;
    window = __builtin_bswap64(window);
    std::memcpy(p, &window, 8);
  } else {
    uint64_t window = 0;
    for (int i = 0; i < bytes; ++i) window = window << 8 | p[i];
    const int shift = bytes * 8 - total;
    window = (window & ~(ones << shift)) | (value & ones) << shift;
    for (int i = bytes - 1; i >= 0; --i, window >>= 8) p[i] = static_cast<uint8_t>(window);
  }
  // A total of 9 moves one byte on and leaves the mask at 64.
  pos_ += total / 8;
  bitMask_ = static_cast<uint8_t>(128 >> (total % 8));
}

float SwfStream::ReadFloat() {
  return std::bit_cast<float>(ReadLong());
}

void SwfStream::WriteFloat(float f) {
  WriteLong(std::bit_cast<uint32_t>(f));
}

double SwfStream::ReadDouble() {
  const uint64_t high = ReadLong();
  const uint64_t low = ReadLong();
  return std::bit_cast<double>(high << 32 | low);
}

void SwfStream::WriteDouble(double d) {
  const uint64_t bits = std::bit_cast<uint64_t>(d);
  WriteLong(static_cast<uint32_t>(bits >> 32));
  WriteLong(static_cast<uint32_t>(bits));
}

std::string SwfStream::ReadString() {
  if (Aligned() && pos_ <= size_) {
    const uint8_t* start = &buffer_[pos_ - 1];
    // Without a terminator in the remaining data, the byte loop below takes over.
    const void* zero = std::memchr(start, 0, size_ - pos_ + 1);
    if (zero) {
      const auto length = static_cast<const uint8_t*>(zero) - start;
      pos_ += static_cast<int32_t>(length) + 1;
      return std::string(reinterpret_cast<const char*>(start), length);
    }
  }
  std::string text;
  for (uint8_t b = ReadByte(); b != 0; b = ReadByte()) text += static_cast<char>(b);
  return text;
}

void SwfStream::WriteString(const std::string& text) {
  // A zero byte inside text would end the string early when it is read back.
  WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
  WriteByte(0);
}

void SwfStream::CopyFrom(BitStream& source, int32_t n) {
  source.ReadInto(*this, n);
}

}  // namespace trevanne
