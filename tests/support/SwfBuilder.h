// Builds SWF bytes in test code, independently of the library's own writers, so that readers
// are checked against bytes made another way: Bytes for byte fields, Bits for bit-packed
// records, Movie for whole files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace trevanne::test {

using ByteVec = std::vector<uint8_t>;

class Bytes {
 public:
  Bytes() = default;
  Bytes(std::initializer_list<uint8_t> bytes) : data_(bytes) {}

  Bytes& u8(uint32_t v);
  Bytes& u16(uint32_t v);
  Bytes& u32(uint32_t v);
  Bytes& str(const std::string& s);  // zero-terminated
  Bytes& raw(const std::string& s);  // no terminator
  Bytes& add(const ByteVec& bytes);
  Bytes& add(const Bytes& bytes) { return add(bytes.data_); }
  Bytes& fill(size_t n, uint8_t value = 0);
  Bytes& f32(float v);
  // A double as SWF actions store it: two little-endian 32-bit halves, the high half first.
  Bytes& f64(double v);
  // An action record: the code alone below 0x80, else the code, the body length and the body.
  Bytes& act(uint8_t code);
  Bytes& act(uint8_t code, const ByteVec& body);
  // An action record whose length field says length whatever the body holds.
  Bytes& actWithLength(uint8_t code, uint16_t length, const ByteVec& body);

  const ByteVec& vec() const { return data_; }
  size_t size() const { return data_.size(); }
  operator const ByteVec&() const { return data_; }

 private:
  ByteVec data_;
};

// Bit fields, most significant bit first; bytes() pads the last byte with zero bits.
class Bits {
 public:
  Bits& u(uint32_t value, int n);
  Bits& s(int32_t value, int n) { return u(static_cast<uint32_t>(value), n); }
  Bits& bit(bool b) { return u(b ? 1 : 0, 1); }
  ByteVec bytes() const;

 private:
  std::vector<bool> bits_;
};

// A RECT with the given count of bits per value.
ByteVec Rect(int nbits, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);

// A tag record: short header when the body is under 63 bytes (unless forced long).
ByteVec TagRecord(uint16_t code, const ByteVec& body, bool longHeader = false);

class Movie {
 public:
  Movie& version(uint8_t v) { version_ = v; return *this; }
  Movie& stage(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);
  Movie& rate(uint16_t r) { rate_ = r; return *this; }
  Movie& frameCount(uint16_t n) { frameCount_ = n; return *this; }
  Movie& tag(uint16_t code, const ByteVec& body, bool longHeader = false);
  Movie& showFrame() { return tag(1, {}); }
  Movie& end() { return tag(0, {}); }
  Movie& rawTags(const ByteVec& bytes);

  // Header fields after the signature, version and length: RECT, rate, count, then the tags.
  ByteVec body() const;
  ByteVec fws() const;
  // "CWS" with the body deflated at the given zlib level.
  ByteVec cws(int level = -1) const;

 private:
  uint8_t version_ = 6;
  int32_t xmin_ = 0, xmax_ = 11000, ymin_ = 0, ymax_ = 8000;
  uint16_t rate_ = 12 * 256;
  uint16_t frameCount_ = 1;
  ByteVec tags_;
};

ByteVec Deflate(const ByteVec& data, int level = -1);

// A file under the test's temporary folder that is removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& name, const ByteVec& contents = {});
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }
  ByteVec read() const;

 private:
  std::string path_;
};

ByteVec ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const ByteVec& bytes);

}  // namespace trevanne::test
