// The one in-memory byte buffer through which all SWF data is read and written. Positions are
// 1-based bytes; single bits are addressed most significant first, as SWF bit fields require.
// Invariants after every operation: 1 <= Pos <= Size + 1 and Size <= Capacity. In
// AddressSanitizer builds the bytes between Size and Capacity are poisoned, so that a read past
// the data is reported even though the buffer holds those bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/BaseObj.h"

// AddressSanitizer builds poison the slack past a stream's data, so that a read past the data
// is reported; the other builds leave it alone and keep the fast paths that touch it.
#if defined(__SANITIZE_ADDRESS__)
#define TREVANNE_STREAM_SLACK_POISONED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TREVANNE_STREAM_SLACK_POISONED 1
#endif
#endif

namespace trevanne {

#ifdef TREVANNE_STREAM_SLACK_POISONED
inline constexpr bool kStreamSlackPoisoned = true;
#else
inline constexpr bool kStreamSlackPoisoned = false;
#endif

class BitStream : public oBaseObj {
 public:
  BitStream();
  BitStream(const BitStream& other);
  BitStream& operator=(const BitStream& other);
  // A stream moved from is left empty.
  BitStream(BitStream&& other) noexcept;
  BitStream& operator=(BitStream&& other) noexcept;
  ~BitStream() override;

  void Clear() override;

  int32_t Capacity() const { return static_cast<int32_t>(buffer_.size()); }
  int32_t Delta() const { return delta_; }
  int32_t GrowCount() const { return growCount_; }
  uint8_t BitMask() const { return bitMask_; }
  int32_t Pos() const { return pos_; }
  int32_t Size() const { return size_; }
  bool AtEnd() const { return pos_ > size_; }
  bool Aligned() const { return bitMask_ == 128; }
  // The valid bytes; Data()[Pos() - 1] is the current byte.
  const uint8_t* Data() const { return buffer_.data(); }
  // The n bytes from position pos on, for readers that scan them in place; "BitStream:End of
  // data" unless all of them are data.
  const uint8_t* DataAt(int64_t pos, int64_t n) const;

  void SetCapacity(int64_t n);
  void SetDelta(int32_t n) { delta_ = n > 16 ? n : 16; }
  void SetPos(int64_t p);
  // Takes a block of valid data (the output of decompression) as the whole stream.
  void AttachBuffer(std::vector<uint8_t>&& block);

  uint8_t ReadByte();
  void WriteByte(uint8_t b);
  uint8_t ExamineByte();
  uint16_t ExamineWord();
  uint32_t ExamineLong();

  bool ReadBit();
  void WriteBit(bool bit);
  uint32_t ExamineNBits(int n);
  void ByteAlign();

  // Reads n bytes at the position into out; reading past the end raises "BitStream:End of data"
  // after taking what was there.
  void ReadBytes(uint8_t* out, int32_t n);
  void WriteBytes(const uint8_t* data, int32_t n);
  // Removes count bytes starting at pos, moving the rest down; the position follows the data
  // it was on (or lands on pos when it was inside the removed bytes).
  void DeleteBytes(int32_t pos, int32_t count);
  // Reads n bytes here and writes them to dest, as far as there are bytes to read.
  void ReadInto(BitStream& dest, int32_t n);

  void SaveFile(const std::string& name, bool overwrite);
  void LoadFile(const std::string& name);
  void LoadFile(const std::string& name, int64_t maxBytes);

 protected:
  // Reads n (at most 32) bits without any check of n.
  uint32_t TakeBits(int n);
  // Asks the alignment question for operation when not aligned, then aligns.
  void RequireAligned(const char* operation);
  // Makes room for one more byte at the end.
  void GrowForAppend(int64_t bytes);
  void PutByteAtEnd(uint8_t b);
  // Makes the data end at size, the bytes up to it readable and the slack after it poisoned.
  void SetSize(int64_t size) {
    size_ = static_cast<int32_t>(size);
    if constexpr (kStreamSlackPoisoned) PoisonSlack();
  }
  // The bytes past the data that a write may touch in passing: none where the slack is
  // poisoned.
  int64_t WritableEnd() const {
    return kStreamSlackPoisoned ? size_ : static_cast<int64_t>(buffer_.size());
  }
  // Lifts the poison from the whole buffer, before the buffer itself is resized or copied.
  void OpenSlack();
  void PoisonSlack();

  std::vector<uint8_t> buffer_;  // its size is the capacity
  int32_t delta_ = 1024;
  int32_t growCount_ = 0;
  uint8_t bitMask_ = 128;
  int32_t pos_ = 1;
  int32_t size_ = 0;

 private:
  [[noreturn]] static void EndOfData();
  void AdvanceBit();
};

}  // namespace trevanne
