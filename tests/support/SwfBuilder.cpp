#include "tests/support/SwfBuilder.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace trevanne::test {

Bytes& Bytes::u8(uint32_t v) {
  data_.push_back(static_cast<uint8_t>(v));
  return *this;
}

Bytes& Bytes::u16(uint32_t v) { return u8(v).u8(v >> 8); }

Bytes& Bytes::u32(uint32_t v) { return u16(v).u16(v >> 16); }

Bytes& Bytes::str(const std::string& s) { return raw(s).u8(0); }

Bytes& Bytes::raw(const std::string& s) {
  data_.insert(data_.end(), s.begin(), s.end());
  return *this;
}

Bytes& Bytes::add(const ByteVec& bytes) {
  data_.insert(data_.end(), bytes.begin(), bytes.end());
  return *this;
}

Bytes& Bytes::fill(size_t n, uint8_t value) {
  data_.insert(data_.end(), n, value);
  return *this;
}

Bits& Bits::u(uint32_t value, int n) {
  for (int i = n - 1; i >= 0; --i) bits_.push_back((value >> i) & 1);
  return *this;
}

ByteVec Bits::bytes() const {
  ByteVec out((bits_.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits_.size(); ++i) {
    if (bits_[i]) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  return out;
}

ByteVec Rect(int nbits, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
  return Bits().u(nbits, 5).s(xmin, nbits).s(xmax, nbits).s(ymin, nbits).s(ymax, nbits).bytes();
}

ByteVec TagRecord(uint16_t code, const ByteVec& body, bool longHeader) {
  Bytes out;
  if (body.size() >= 63 || longHeader) out.u16(code << 6 | 63).u32(static_cast<uint32_t>(body.size()));
  else out.u16(code << 6 | static_cast<uint16_t>(body.size()));
  return out.add(body).vec();
}

Tags& Tags::tag(uint16_t code, const ByteVec& body, bool longHeader) {
  return raw(TagRecord(code, body, longHeader));
}

Tags& Tags::raw(const ByteVec& bytes) {
  data_.insert(data_.end(), bytes.begin(), bytes.end());
  return *this;
}

ByteVec TranslateMatrix(int nbits, int32_t tx, int32_t ty) {
  return Bits().bit(false).bit(false).u(nbits, 5).s(tx, nbits).s(ty, nbits).bytes();
}

ByteVec CharacterBody(uint16_t id, const ByteVec& rest) { return Bytes().u16(id).add(rest); }

ByteVec PlaceObjectBody(uint16_t id, uint16_t depth, const ByteVec& matrix, const ByteVec& cxform) {
  return Bytes().u16(id).u16(depth).add(matrix).add(cxform);
}

ByteVec RemoveObjectBody(uint16_t id, uint16_t depth) { return Bytes().u16(id).u16(depth); }

ByteVec RemoveObject2Body(uint16_t depth) { return Bytes().u16(depth); }

ByteVec PlaceObject2Body(const Place2& p) {
  const uint8_t flags = (p.move ? 0x01 : 0) | (p.id ? 0x02 : 0) | (p.matrix ? 0x04 : 0) |
                        (p.cxform ? 0x08 : 0) | (p.ratio ? 0x10 : 0) | (p.name ? 0x20 : 0) |
                        (p.clipDepth ? 0x40 : 0) | (p.clipActions ? 0x80 : 0);
  Bytes out;
  out.u8(flags).u16(p.depth);
  if (p.id) out.u16(*p.id);
  if (p.matrix) out.add(*p.matrix);
  if (p.cxform) out.add(*p.cxform);
  if (p.ratio) out.u16(*p.ratio);
  if (p.name) out.str(*p.name);
  if (p.clipDepth) out.u16(*p.clipDepth);
  if (p.clipActions) out.add(*p.clipActions);
  return out;
}

ByteVec SpriteBody(uint16_t id, uint16_t frameCount, const ByteVec& tags) {
  return Bytes().u16(id).u16(frameCount).add(tags);
}

ByteVec FrameLabelBody(const std::string& name, int anchor) {
  Bytes out;
  out.str(name);
  if (anchor >= 0) out.u8(static_cast<uint32_t>(anchor));
  return out;
}

ByteVec ExportAssetsBody(const std::vector<Asset>& assets) {
  Bytes out;
  out.u16(static_cast<uint32_t>(assets.size()));
  for (const Asset& a : assets) out.u16(a.id).str(a.name);
  return out;
}

ByteVec ImportAssetsBody(const std::string& url, const std::vector<Asset>& assets) {
  return Bytes().str(url).add(ExportAssetsBody(assets));
}

Movie& Movie::stage(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
  xmin_ = xmin, xmax_ = xmax, ymin_ = ymin, ymax_ = ymax;
  return *this;
}

Movie& Movie::tag(uint16_t code, const ByteVec& body, bool longHeader) {
  const ByteVec record = TagRecord(code, body, longHeader);
  tags_.insert(tags_.end(), record.begin(), record.end());
  return *this;
}

Movie& Movie::rawTags(const ByteVec& bytes) {
  tags_.insert(tags_.end(), bytes.begin(), bytes.end());
  return *this;
}

ByteVec Movie::body() const {
  int nbits = 1;
  for (int32_t v : {xmin_, xmax_, ymin_, ymax_}) {
    int need = 1;
    while (need < 32 && (v < -(1 << (need - 1)) || v >= (1 << (need - 1)))) ++need;
    nbits = std::max(nbits, need);
  }
  return Bytes().add(Rect(nbits, xmin_, xmax_, ymin_, ymax_)).u16(rate_).u16(frameCount_).add(tags_).vec();
}

ByteVec Movie::fws() const {
  const ByteVec b = body();
  return Bytes().raw("FWS").u8(version_).u32(static_cast<uint32_t>(b.size() + 8)).add(b).vec();
}

ByteVec Movie::cws(int level) const {
  const ByteVec b = body();
  return Bytes().raw("CWS").u8(version_).u32(static_cast<uint32_t>(b.size() + 8)).add(Deflate(b, level)).vec();
}

ByteVec Deflate(const ByteVec& data, int level) {
  uLongf length = compressBound(data.size());
  ByteVec out(length);
  if (compress2(out.data(), &length, data.data(), data.size(), level) != Z_OK)
    throw std::runtime_error("compress2 failed");
  out.resize(length);
  return out;
}

// ---- records of fonts, texts, buttons, sounds and media ----

ByteVec Translate(int nbits, int32_t x, int32_t y) {
  Bits b;
  b.bit(false).bit(false).u(nbits, 5);
  if (nbits > 0) b.s(x, nbits).s(y, nbits);
  return b.bytes();
}

ByteVec AddColor(int nbits, std::initializer_list<int32_t> terms) {
  Bits b;
  b.bit(true).bit(false).u(nbits, 4);
  for (int32_t t : terms) b.s(t, nbits);
  return b.bytes();
}

ByteVec Glyph(int32_t dx, int32_t dy, std::initializer_list<std::pair<int32_t, int32_t>> edges,
              int edgeBits) {
  Bits b;
  b.u(1, 4).u(0, 4);                                             // fill bits 1, line bits 0
  b.bit(false).u(0x05, 5).u(15, 5).s(dx, 15).s(dy, 15).u(1, 1);  // move to, fill style 1
  for (const auto& [ex, ey] : edges) {
    b.bit(true).bit(true).u(edgeBits, 4).bit(true).s(ex, edgeBits + 2).s(ey, edgeBits + 2);
  }
  b.bit(false).u(0, 5);
  return b.bytes();
}

ByteVec DefineFontBody(uint16_t id, const std::vector<ByteVec>& glyphs) {
  Bytes out;
  out.u16(id);
  size_t offset = glyphs.size() * 2;
  for (const ByteVec& g : glyphs) {
    out.u16(static_cast<uint32_t>(offset));
    offset += g.size();
  }
  for (const ByteVec& g : glyphs) out.add(g);
  return out.vec();
}

ByteVec Font2::body() const {
  const bool wideOffsets = flags & 0x08, wideCodes = flags & 0x04;
  Bytes out;
  out.u16(id).u8(flags).u8(language).u8(static_cast<uint32_t>(name.size())).raw(name);
  out.u16(static_cast<uint32_t>(glyphs.size()));
  const size_t entry = wideOffsets ? 4 : 2;
  size_t offset = (glyphs.size() + 1) * entry;
  const auto offsetField = [&](size_t v) {
    wideOffsets ? out.u32(static_cast<uint32_t>(v)) : out.u16(static_cast<uint32_t>(v));
  };
  for (const ByteVec& g : glyphs) {
    offsetField(offset);
    offset += g.size();
  }
  offsetField(offset);  // the code table
  for (const ByteVec& g : glyphs) out.add(g);
  for (uint16_t c : codes) wideCodes ? out.u16(c) : out.u8(c);
  return out.add(layout).vec();
}

ByteVec FontInfoBody(uint16_t font, const std::string& name, uint8_t flags, const ByteVec& codes,
                     int language) {
  Bytes out;
  out.u16(font).u8(static_cast<uint32_t>(name.size())).raw(name).u8(flags);
  if (language >= 0) out.u8(static_cast<uint32_t>(language));
  return out.add(codes).vec();
}

ByteVec TextStyle::bytes() const {
  Bytes out;
  out.u8(flags);
  if (flags & 0x08) out.u16(font);
  if (flags & 0x04) out.add(color);
  if (flags & 0x01) out.u16(static_cast<uint16_t>(x));
  if (flags & 0x02) out.u16(static_cast<uint16_t>(y));
  if (flags & 0x08) out.u16(height);
  return out.vec();
}

ByteVec GlyphRun(uint8_t countByte, std::initializer_list<std::pair<uint32_t, int32_t>> entries,
                 int glyphBits, int advanceBits) {
  Bits b;
  b.u(countByte, 8);
  for (const auto& [index, advance] : entries) b.u(index, glyphBits).s(advance, advanceBits);
  return b.bytes();
}

ByteVec ButtonRecord(uint8_t flags, uint16_t character, uint16_t depth, const ByteVec& matrix,
                     const ByteVec& cxform) {
  return Bytes().u8(flags).u16(character).u16(depth).add(matrix).add(cxform).vec();
}

ByteVec Jpeg(uint16_t width, uint16_t height, const ByteVec& before) {
  Bytes out;
  out.add(before).u8(0xFF).u8(0xD8);
  out.u8(0xFF).u8(0xE0).u8(0).u8(6).raw("JFIF");  // APP0, length 6
  out.u8(0xFF).u8(0xC0).u8(0).u8(11).u8(8);       // SOF0, length, precision
  out.u8(height >> 8).u8(height & 0xFF).u8(width >> 8).u8(width & 0xFF);
  out.u8(1).u8(1).u8(0x11).u8(0);  // one component
  return out.u8(0xFF).u8(0xD9).vec();
}

std::vector<TagRec> SplitTags(const ByteVec& fws) {
  if (fws.size() < 9) throw std::runtime_error("SplitTags: no header");
  const int nbits = fws[8] >> 3;
  size_t p = 8 + (5 + 4 * nbits + 7) / 8 + 4;
  std::vector<TagRec> tags;
  while (p + 2 <= fws.size()) {
    const uint16_t h = static_cast<uint16_t>(fws[p] | fws[p + 1] << 8);
    p += 2;
    size_t length = h & 63;
    const bool longHeader = length == 63;
    if (longHeader) {
      if (p + 4 > fws.size()) throw std::runtime_error("SplitTags: cut header");
      length = fws[p] | fws[p + 1] << 8 | fws[p + 2] << 16 | static_cast<size_t>(fws[p + 3]) << 24;
      p += 4;
    }
    if (p + length > fws.size()) throw std::runtime_error("SplitTags: cut body");
    tags.push_back({static_cast<uint16_t>(h >> 6),
                    ByteVec(fws.begin() + p, fws.begin() + p + length), longHeader});
    p += length;
  }
  return tags;
}

std::ostream& operator<<(std::ostream& out, const TagRec& tag) {
  static const char* const hex = "0123456789ABCDEF";
  out << "tag " << tag.code << (tag.longHeader ? " (long)" : "") << ":";
  for (uint8_t b : tag.body) out << ' ' << hex[b >> 4] << hex[b & 15];
  return out;
}

std::vector<uint16_t> TagCodes(const ByteVec& fws) {
  std::vector<uint16_t> codes;
  for (const TagRec& t : SplitTags(fws)) codes.push_back(t.code);
  return codes;
}

namespace {

std::string TestFolder() {
  static const std::string folder = [] {
    auto dir = std::filesystem::temp_directory_path() / ("trevanne-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  return folder;
}

}  // namespace

TempFile::TempFile(const std::string& name, const ByteVec& contents) : path_(TestFolder() + "/" + name) {
  WriteFileBytes(path_, contents);
}

TempFile::~TempFile() {
  std::error_code ec;
  std::filesystem::remove(path_, ec);
}

ByteVec TempFile::read() const { return ReadFileBytes(path_); }

ByteVec ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteVec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const ByteVec& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace trevanne::test
