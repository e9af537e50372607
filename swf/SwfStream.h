// The SWF field encodings on top of the bit stream: little-endian integers, bit fields (most
// significant bit first), floating-point values and zero-terminated strings.
#pragma once

#include <cstdint>
#include <string>

#include "swf/BitStream.h"

namespace trevanne {

class SwfStream : public BitStream {
 public:
  SwfStream();

  uint16_t ReadWord();
  void WriteWord(uint16_t w);
  uint32_t ReadLong();
  void WriteLong(uint32_t l);

  uint32_t ReadUBits(int n);
  int32_t ReadSBits(int n);
  void WriteNBits(uint32_t value, int n);

  float ReadFloat();
  void WriteFloat(float f);
  // Two little-endian 32-bit halves, the high half first: the layout of SWF actions.
  double ReadDouble();
  void WriteDouble(double d);

  std::string ReadString();
  void WriteString(const std::string& text);

  // Reads n bytes from source and writes them here.
  void CopyFrom(BitStream& source, int32_t n);
};

}  // namespace trevanne
