// A tag's bytes as the hex view shows them: rows of an offset, sixteen hex bytes and their
// characters, and the record as written with the length of its header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne {

class Tag;

inline constexpr int kHexBytesPerRow = 16;

// The texts of one row of the dump, starting at offset: fewer than sixteen bytes on the last
// row, nothing at all from the end of the data on.
struct HexRowText {
  std::string Offset;              // eight upper-case hex digits
  std::vector<std::string> Hex;    // two upper-case hex digits a byte
  std::vector<std::string> Chars;  // a character a byte (UTF-8), "." below 32
};
HexRowText RowText(const std::vector<uint8_t>& bytes, int offset);
// The row as one line of text: the offset, the hex bytes (the last row padded so that the
// characters stay in their column) and the characters, the three parts two blanks apart;
// empty from the end of the data on.
std::string HexRowLine(const std::vector<uint8_t>& bytes, int offset);
// The character a byte stands for in the dump: bytes below 32 (and those the Windows
// character set leaves undefined) show as ".".
std::string HexCharText(uint8_t byte);

// The value under the mouse for the byte at offset; empty when offset is not in the data.
std::string HexStatusText(const std::vector<uint8_t>& bytes, int offset, bool decimal);

// A tag's record as written on its own (header and body), with the length of its header: 6 for
// the long form, else 2.
struct WrittenRecord {
  std::vector<uint8_t> Bytes;
  int HeaderLength = 0;
};
// Writes the tag with its Enabled flag forced on for the moment.
WrittenRecord WriteTagRecord(Tag& tag);

// Writes bytes to the file name, replacing what is there.
void SaveHexBytes(const std::vector<uint8_t>& bytes, const std::string& name);

}  // namespace trevanne
