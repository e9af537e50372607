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
