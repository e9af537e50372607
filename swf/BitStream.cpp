/*
 * Reads and writes bytes, little-endian numbers and bit fields in a block of memory that grows on
 * demand, and moves it to and from files. pos_ counts from 1, with size_ + 1 as the place where
 * writing appends; bitMask_ is the next bit in the byte at pos_, with 128 meaning a byte boundary.
 * Bits run from the highest to the lowest, and byte operations first pass through RequireAligned.
 * The buffer may be larger than size_, and that slack is closed to access under AddressSanitizer.
 */
#include "swf/BitStream.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include <sanitizer/asan_interface.h>

#include "core/AtomicFile.h"
#include "core/ErrorManager.h"
#include "core/MyUtils.h"

namespace trevanne {

BitStream::BitStream() {
  ObjectID = ObjID::BitStream;
}

// Takes over the capacity but copies just the first size_ bytes, since the slack of the source may
// be poisoned.
BitStream::BitStream(const BitStream& other)
    : oBaseObj(other),
      buffer_(other.buffer_.size()),
      delta_(other.delta_),
      growCount_(other.growCount_),
      bitMask_(other.bitMask_),
      pos_(other.pos_) {
  std::copy_n(other.buffer_.data(), other.size_, buffer_.data());
  SetSize(other.size_);
}

BitStream& BitStream::operator=(const BitStream& other) {
  if (this != &other) {
    // The copy is made in full before this stream changes, so a failed allocation leaves it as it
    // was.
    BitStream copy(other);
    *this = std::move(copy);
  }
  return *this;
}

BitStream::BitStream(BitStream&& other) noexcept : oBaseObj(other) {
  *this = std::move(other);
}

BitStream& BitStream::operator=(BitStream&& other) noexcept {
  if (this == &other) return *this;
  // The old buffer is released by the assignment below, so its slack is opened first.
  OpenSlack();
  oBaseObj::operator=(other);
  buffer_ = std::move(other.buffer_);
  delta_ = other.delta_;
  growCount_ = other.growCount_;
  bitMask_ = other.bitMask_;
  pos_ = other.pos_;
  size_ = other.size_;
  // The source ends as an empty stream at position 1 and can be used again.
  other.buffer_.clear();
  other.size_ = 0;
  other.pos_ = 1;
  other.bitMask_ = 128;
  return *this;
}

BitStream::~BitStream() {
  OpenSlack();
}

void BitStream::PoisonSlack() {
  // Both parts are marked anew, since bytes may have passed from slack to data since the last
  // call.
  ASAN_UNPOISON_MEMORY_REGION(buffer_.data(), size_);
  ASAN_POISON_MEMORY_REGION(buffer_.data() + size_, buffer_.size() - size_);
}

void BitStream::OpenSlack() {
  ASAN_UNPOISON_MEMORY_REGION(buffer_.data(), buffer_.size());
}

void BitStream::Clear() {
  growCount_ = 0;
  SetCapacity(0);
}

// Sets the room in the buffer; asking for less than size_ cuts the data and pulls a position
// behind the cut back to n + 1. Cutting ten bytes to five moves position 8 to 6.
void BitStream::SetCapacity(int64_t n) {
  if (n < 0) n = 0;
  if (n > std::numeric_limits<int32_t>::max())
    CriticalError("BitStream.SetCapacity:Size exceeds maximum");
  if (n < size_) {
    SetSize(n);
    if (n + 1 < pos_) {
      pos_ = static_cast<int32_t>(n + 1);
      bitMask_ = 128;
    }
  }
  if (n == Capacity()) return;
  const bool grows = n > Capacity();
  OpenSlack();
  try {
    GrowMem(buffer_, n);
  } catch (...) {
    // The slack was opened for the resize; setting the size again restores the state before the
    // error goes on.
    SetSize(size_);
    throw;
  }
  SetSize(size_);
  // The third growth doubles the step and restarts the count, so a stream that keeps growing
  // reallocates less often.
  if (grows && ++growCount_ > 2) {
    delta_ *= 2;
    growCount_ = 0;
  }
}

// pos counts from 1. An empty range right behind the data is allowed: with ten bytes, position 11
// and n 0 pass, while position 9 and n 3 do not.
const uint8_t* BitStream::DataAt(int64_t pos, int64_t n) const {
  if (pos < 1 || n < 0 || pos - 1 + n > size_) EndOfData();
  return buffer_.data() + (pos - 1);
}

void BitStream::SetPos(int64_t p) {
  if (p < 1 || p > static_cast<int64_t>(size_) + 1) CriticalError("BitStream:Invalid position");
  pos_ = static_cast<int32_t>(p);
  bitMask_ = 128;
}

// The whole block becomes the data, with no slack, and reading starts at its beginning. Its size
// is checked before the old buffer is given up.
void BitStream::AttachBuffer(std::vector<uint8_t>&& block) {
  if (block.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    CriticalError("BitStream.AttachBuffer:Size exceeds maximum");
  OpenSlack();
  buffer_ = std::move(block);
  SetSize(Capacity());
  pos_ = 1;
  bitMask_ = 128;
}

void BitStream::EndOfData() {
  CriticalError("BitStream:End of data");
}

// Asks before going on from the middle of a byte, then skips the bits left in it, which moves pos_
// forward by one.
void BitStream::RequireAligned(const char* operation) {
  if (bitMask_ == 128) return;
  AskContinue(std::string("BitStream.") + operation + ":BitMask<>128");
  ByteAlign();
}

// Grows in whole steps of delta_: from capacity 10 with a step of 4, a need for 15 gives 18.
void BitStream::GrowForAppend(int64_t bytes) {
  const int64_t needed = static_cast<int64_t>(size_) + bytes;
  if (needed <= Capacity()) return;
  int64_t capacity = Capacity();
  while (capacity < needed) capacity += delta_;
  SetCapacity(capacity);
}

void BitStream::PutByteAtEnd(uint8_t b) {
  if (size_ == Capacity()) GrowForAppend(1);
  // size_ grows first, so that the byte written next lies inside the data and not in the slack.
  SetSize(size_ + 1);
  buffer_[size_ - 1] = b;
}

uint8_t BitStream::ReadByte() {
  RequireAligned("ReadByte");
  if (pos_ > size_) EndOfData();
  return buffer_[pos_++ - 1];
}

void BitStream::WriteByte(uint8_t b) {
  RequireAligned("WriteByte");
  if (pos_ > size_)
    PutByteAtEnd(b);
  else
    buffer_[pos_ - 1] = b;
  ++pos_;
}

uint8_t BitStream::ExamineByte() {
  if (pos_ > size_) EndOfData();
  // Aligning may step to the next byte, so the end is tested again afterwards.
  RequireAligned("ExamineByte");
  if (pos_ > size_) EndOfData();
  return buffer_[pos_ - 1];
}

uint16_t BitStream::ExamineWord() {
  if (static_cast<int64_t>(pos_) + 1 > size_) EndOfData();
  RequireAligned("ExamineWord");
  if (static_cast<int64_t>(pos_) + 1 > size_) EndOfData();
  const uint8_t* p = &buffer_[pos_ - 1];
  // The low byte comes first: 34 12 reads as 0x1234.
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t BitStream::ExamineLong() {
  if (static_cast<int64_t>(pos_) + 3 > size_) EndOfData();
  RequireAligned("ExamineLong");
  if (static_cast<int64_t>(pos_) + 3 > size_) EndOfData();
  const uint8_t* p = &buffer_[pos_ - 1];
  // The top byte is widened to unsigned before the shift, which could otherwise reach the sign bit
  // of an int.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void BitStream::AdvanceBit() {
  bitMask_ >>= 1;
  if (bitMask_ == 0) {
    bitMask_ = 128;
    ++pos_;
  }
}

bool BitStream::ReadBit() {
  if (pos_ > size_) EndOfData();
  const bool bit = buffer_[pos_ - 1] & bitMask_;
  AdvanceBit();
  return bit;
}

void BitStream::WriteBit(bool bit) {
  // A new byte starts as zero, so bits not yet written in it read as 0.
  if (pos_ > size_) PutByteAtEnd(0);
  if (bit)
    buffer_[pos_ - 1] |= bitMask_;
  else
    buffer_[pos_ - 1] &= static_cast<uint8_t>(~bitMask_);
  AdvanceBit();
}

// Reads n bits, highest first, and moves past them. n must not exceed 32; zero or less reads
// nothing, which also keeps the shift by 64 - n below 64.
uint32_t BitStream::TakeBits(int n) {
  if (n <= 0) return 0;
  const int used = std::countl_zero(bitMask_);  // bits of the current byte already consumed
  const int64_t bitsLeft = (static_cast<int64_t>(size_) - pos_ + 1) * 8 - used;
  if (bitsLeft < n) {
    // Take what is there bit by bit, so the position ends where a reader of single bits ends.
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) value = value << 1 | (ReadBit() ? 1u : 0u);
    return value;
  }
  // The n bits lie within the next five bytes; read them as one big-endian word.
  const uint8_t* p = &buffer_[pos_ - 1];
  uint64_t word = 0;
  // With 64 bits left at least eight whole bytes remain from p, so the wide load stays inside the
  // data; nearer the end, just the bytes needed are gathered.
  if (bitsLeft >= 64) {
    std::memcpy(&word, p, 8);
    word = __builtin_bswap64(word);
  } else {
    const int bytes = (used + n + 7) / 8;
    for (int i = 0; i < bytes; ++i) word |= static_cast<uint64_t>(p[i]) << (56 - 8 * i);
  }
  // The left shift drops the used bits and the right shift keeps n: in 10110100 with two bits
  // used, n 3 gives 110, which is 6, and the mask moves on to 4.
  const uint32_t value = static_cast<uint32_t>((word << used) >> (64 - n));
  const int consumed = used + n;
  pos_ += consumed / 8;
  bitMask_ = static_cast<uint8_t>(128 >> (consumed % 8));
  return value;
}

uint32_t BitStream::ExamineNBits(int n) {
  if (n > 32) CriticalError("BitStream.ExamineNBits:nBits>32");
  const int32_t savedPos = pos_;
  const uint8_t savedMask = bitMask_;
  try {
    const uint32_t value = TakeBits(n);
    pos_ = savedPos;
    bitMask_ = savedMask;
    return value;
  } catch (...) {
    // The position is put back on failure too, because TakeBits may have moved to the end before
    // the error.
    pos_ = savedPos;
    bitMask_ = savedMask;
    throw;
  }
}

void BitStream::ByteAlign() {
  if (bitMask_ != 128) {
    bitMask_ = 128;
    ++pos_;
  }
}

// When too little is left, out gets what there is and the position moves to the end before the
// error is reported.
void BitStream::ReadBytes(uint8_t* out, int32_t n) {
  if (n <= 0) return;
  RequireAligned("ReadByte");
  const int64_t available = static_cast<int64_t>(size_) - pos_ + 1;
  const int32_t taken = static_cast<int32_t>(available < n ? available : n);
  if (taken > 0) std::copy_n(buffer_.data() + (pos_ - 1), taken, out);
  pos_ += taken;
  if (taken < n) EndOfData();
}

// Overwrites from the position on and extends the data where needed: with size 10, position 9 and
// five bytes, the size becomes 13. data must not point into this buffer, which growing may move.
void BitStream::WriteBytes(const uint8_t* data, int32_t n) {
  if (n <= 0) return;
  RequireAligned("WriteByte");
  const int64_t end = static_cast<int64_t>(pos_) - 1 + n;
  if (end > size_) {
    GrowForAppend(end - size_);
    SetSize(end);
  }
  std::copy_n(data, n, &buffer_[pos_ - 1]);
  pos_ += n;
}

// Closes the gap and keeps the position on the same byte: after deleting three bytes at 4,
// position 9 becomes 6, while 5, inside the gap, becomes 4.
void BitStream::DeleteBytes(int32_t pos, int32_t count) {
  if (pos < 1 || count <= 0 || pos > size_) return;
  count = std::min<int32_t>(count, size_ - pos + 1);
  std::copy(buffer_.begin() + (pos - 1 + count), buffer_.begin() + size_,
            buffer_.begin() + (pos - 1));
  SetSize(size_ - count);
  if (pos_ >= pos + count)
    pos_ -= count;
  else if (pos_ > pos)
    pos_ = pos, bitMask_ = 128;
}

void BitStream::ReadInto(BitStream& dest, int32_t n) {
  if (n <= 0) return;
  RequireAligned("ReadByte");
  const int64_t available = static_cast<int64_t>(size_) - pos_ + 1;
  const int32_t taken = static_cast<int32_t>(available < n ? available : n);
  const uint8_t* from = buffer_.data() + (pos_ - 1);
  if (&dest == this) {
    // Writing into the same stream may move the buffer under from, so the bytes are copied out
    // first, and the position passes them before they are written behind it.
    const std::vector<uint8_t> copy(from, from + taken);
    pos_ += taken;
    dest.WriteBytes(copy.data(), taken);
  } else {
    dest.WriteBytes(from, taken);
    pos_ += taken;
  }
  if (taken < n) EndOfData();
}

namespace {

// Closes the file on each way out of LoadFile, an exception included.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

void BitStream::SaveFile(const std::string& name, bool overwrite) {
  std::error_code ec;
  if (!overwrite && std::filesystem::exists(name, ec))
    AskContinue("Overwrite existing file " + name);
  AtomicFile file(name);
  if (!file.Created())
    CriticalError("BitStream.SaveFile:Error creating " + name + ": " + file.Error());
  // Writes the data without the slack, and commits only after the write succeeded.
  if (!file.Write(buffer_.data(), static_cast<size_t>(size_)) || !file.Commit())
    CriticalError("BitStream.SaveFile:Error saving " + name + ": " + file.Error());
}

void BitStream::LoadFile(const std::string& name) {
  LoadFile(name, std::numeric_limits<int64_t>::max());
}

void BitStream::LoadFile(const std::string& name, int64_t maxBytes) {
  std::error_code ec;
  if (!std::filesystem::exists(name, ec))
    CriticalError("BitStream.LoadFile:File not found " + name);
  // The old content is dropped only once the file is known to exist; a failure after this leaves
  // the stream empty or without the file's data.
  Clear();
  File file(std::fopen(name.c_str(), "rb"));
  if (!file) CriticalError("BitStream.LoadFile:Error accessing " + name);
  const auto length = std::filesystem::file_size(name, ec);
  if (ec) CriticalError("BitStream.LoadFile:Error accessing " + name);
  // Loads at most maxBytes from the start of the file; a negative limit loads nothing.
  int64_t wanted =
      static_cast<int64_t>(length) < maxBytes ? static_cast<int64_t>(length) : maxBytes;
  if (wanted < 0) wanted = 0;
  if (wanted > std::numeric_limits<int32_t>::max())
    CriticalError("BitStream.LoadFile:Error loading " + name);
  SetCapacity(wanted);
  SetSize(wanted);
  if (wanted > 0 &&
      std::fread(buffer_.data(), 1, wanted, file.get()) != static_cast<size_t>(wanted)) {
    Clear();
    CriticalError("BitStream.LoadFile:Error loading " + name);
  }
  pos_ = 1;
  bitMask_ = 128;
}

}  // namespace trevanne
