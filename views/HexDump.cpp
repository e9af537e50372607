#include "views/HexDump.h"

#include <algorithm>

#include "core/MyUtils.h"
#include "core/ScopeGuard.h"
#include "model/Tag.h"
#include "swf/SwfStream.h"

namespace trevanne {
namespace {

// value's decimal text followed by blanks up to width.
std::string LeftAligned(int64_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width)
    text.append(static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

}  // namespace

HexRowText RowText(const std::vector<uint8_t>& bytes, int offset) {
  HexRowText row;
  const int count = static_cast<int>(bytes.size());
  if (offset < 0 || offset >= count) return row;
  row.Offset = HexDigits(static_cast<uint32_t>(offset), 8);
  const int end = std::min(count, offset + kHexBytesPerRow);
  for (int i = offset; i < end; ++i) {
    row.Hex.push_back(HexDigits(bytes[static_cast<size_t>(i)], 2));
    row.Chars.push_back(HexCharText(bytes[static_cast<size_t>(i)]));
  }
  return row;
}

std::string HexRowLine(const std::vector<uint8_t>& bytes, int offset) {
  const HexRowText row = RowText(bytes, offset);
  if (row.Offset.empty()) return {};
  std::string line = row.Offset + " ";
  for (const std::string& hex : row.Hex) line += " " + hex;
  line.append(3 * (kHexBytesPerRow - row.Hex.size()) + 2, ' ');
  for (const std::string& c : row.Chars) line += c;
  return line;
}

std::string HexCharText(uint8_t byte) {
  if (byte < 32 || byte == 127) return ".";
  const std::string text = MovieTextToUtf8(std::string(1, static_cast<char>(byte)), 5);
  return text.rfind("\\x", 0) == 0 ? "." : text;
}

std::string HexStatusText(const std::vector<uint8_t>& bytes, int offset, bool decimal) {
  const int count = static_cast<int>(bytes.size());
  if (offset < 0 || offset >= count) return {};
  const auto at = [&](int i) { return static_cast<uint32_t>(bytes[static_cast<size_t>(i)]); };
  const uint32_t byte = at(offset);
  std::string text = "[" + HexDigits(static_cast<uint32_t>(offset), 8) + "h";
  text += decimal ? "=" + std::to_string(offset) + "] " : "] ";
  text += HexDigits(byte, 2) + "h" + (decimal ? "=" + LeftAligned(byte, 3) : "") + " ";
  text += byte >= 33 ? "\"" + HexCharText(static_cast<uint8_t>(byte)) + "\" " : "    ";
  if (offset + 1 < count) {
    const uint32_t word = byte + 256 * at(offset + 1);
    text += "Word:" + HexDigits(word, 4) + "h" + (decimal ? "=" + LeftAligned(word, 5) : "") + " ";
  }
  if (offset + 3 < count) {
    const uint32_t value = byte | at(offset + 1) << 8 | at(offset + 2) << 16 | at(offset + 3) << 24;
    text += "Long:" + HexDigits(value, 8) + "h";
    if (decimal) text += "=" + std::to_string(static_cast<int32_t>(value));
  }
  return text;
}

WrittenRecord WriteTagRecord(Tag& tag) {
  const SwitchScope<bool> enabled(tag.Enabled, true);
  SwfStream stream;
  tag.ExportTo(stream);
  WrittenRecord record;
  record.Bytes.assign(stream.Data(), stream.Data() + stream.Size());
  const size_t size = record.Bytes.size();
  if (size >= 2) {
    const int shortLength = record.Bytes[0] & 0x3F;
    record.HeaderLength = shortLength == 0x3F && size >= 6 ? 6 : 2;
  }
  return record;
}

void SaveHexBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
  SwfStream stream;
  stream.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SaveFile(name, /*overwrite=*/true);
}

}  // namespace trevanne
