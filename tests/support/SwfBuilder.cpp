#include "tests/support/SwfBuilder.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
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

Bytes& Bytes::f32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return u32(bits);
}

Bytes& Bytes::f64(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return u32(static_cast<uint32_t>(bits >> 32)).u32(static_cast<uint32_t>(bits));
}

Bytes& Bytes::act(uint8_t code) { return u8(code); }

Bytes& Bytes::act(uint8_t code, const ByteVec& body) {
  return actWithLength(code, static_cast<uint16_t>(body.size()), body);
}

Bytes& Bytes::actWithLength(uint8_t code, uint16_t length, const ByteVec& body) {
  return u8(code).u16(length).add(body);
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
