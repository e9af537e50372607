// Builds SWF bytes in test code, independently of the library's own writers, so that readers
// are checked against bytes made another way: Bytes for byte fields, Bits for bit-packed
// records, Movie for whole files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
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

// A run of tag records: a timeline, or the tags of a sprite's body.
class Tags {
 public:
  Tags& tag(uint16_t code, const ByteVec& body, bool longHeader = false);
  Tags& showFrame() { return tag(1, {}); }
  Tags& end() { return tag(0, {}); }
  Tags& raw(const ByteVec& bytes);

  const ByteVec& bytes() const { return data_; }
  operator const ByteVec&() const { return data_; }

 private:
  ByteVec data_;
};

// ---- tag bodies ----

// A MATRIX with only a translation, its values in nbits bits each.
ByteVec TranslateMatrix(int nbits, int32_t tx, int32_t ty);
// The body of a character tag kept raw: its ID, then the rest.
ByteVec CharacterBody(uint16_t id, const ByteVec& rest = {});
ByteVec PlaceObjectBody(uint16_t id, uint16_t depth, const ByteVec& matrix,
                        const ByteVec& cxform = {});
ByteVec RemoveObjectBody(uint16_t id, uint16_t depth);
ByteVec RemoveObject2Body(uint16_t depth);

// A PlaceObject2: the flags follow from the fields that are set. The name comes before the
// clip depth, as players read them.
struct Place2 {
  bool move = false;
  uint16_t depth = 1;
  std::optional<uint16_t> id = std::nullopt;
  std::optional<ByteVec> matrix = std::nullopt;
  std::optional<ByteVec> cxform = std::nullopt;  // with alpha
  std::optional<uint16_t> ratio = std::nullopt;
  std::optional<std::string> name = std::nullopt;
  std::optional<uint16_t> clipDepth = std::nullopt;
  std::optional<ByteVec> clipActions = std::nullopt;  // the raw bytes of the clip action list
};
ByteVec PlaceObject2Body(const Place2& p);

ByteVec SpriteBody(uint16_t id, uint16_t frameCount, const ByteVec& tags);
// anchor < 0: no byte after the name.
ByteVec FrameLabelBody(const std::string& name, int anchor = -1);

struct Asset {
  uint16_t id;
  std::string name;
};
ByteVec ExportAssetsBody(const std::vector<Asset>& assets);
ByteVec ImportAssetsBody(const std::string& url, const std::vector<Asset>& assets);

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
  Movie& tags(const Tags& t) { return rawTags(t.bytes()); }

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

// ---- records of fonts, texts, buttons, sounds and media ----

// A MATRIX with only a translation, in nbits per value (0 writes the 5-bit count 0).
ByteVec Translate(int nbits, int32_t x, int32_t y);
// The identity MATRIX: no scale, no rotation, translation bits 0.
inline ByteVec NoMatrix() {
  return Translate(0, 0, 0);
}
// A CXFORM (or CXFORMWITHALPHA) that only adds, in nbits per term.
ByteVec AddColor(int nbits, std::initializer_list<int32_t> terms);

// A glyph outline: fill bits 1, line bits 0, a move to (dx, dy) that selects fill style 1,
// then straight edges given as (dx, dy) pairs in 2 + edgeBits bits each, then the end record.
ByteVec Glyph(int32_t dx, int32_t dy, std::initializer_list<std::pair<int32_t, int32_t>> edges,
              int edgeBits = 6);
// A DefineFont body: the ID, the offset table, the glyphs.
ByteVec DefineFontBody(uint16_t id, const std::vector<ByteVec>& glyphs);

// A DefineFont2 body without layout: narrow offsets and codes unless the flags say otherwise.
struct Font2 {
  uint16_t id = 1;
  uint8_t flags = 0;
  uint8_t language = 0;
  std::string name = "Arial";
  std::vector<ByteVec> glyphs;
  std::vector<uint16_t> codes;
  ByteVec layout;  // appended as it is (ascent, descent, leading, advances, bounds, kerning)
  ByteVec body() const;
};

// A DefineFontInfo body, or with a language byte a DefineFontInfo2 body; codes as given.
ByteVec FontInfoBody(uint16_t font, const std::string& name, uint8_t flags, const ByteVec& codes,
                     int language = -1);

// A text style record (flags with the top bit, the fields as flagged) and a glyph record.
struct TextStyle {
  uint8_t flags = 0x80;
  uint16_t font = 0;
  ByteVec color;
  int16_t x = 0, y = 0;
  uint16_t height = 0;
  ByteVec bytes() const;
};
// A glyph record: the count byte, then (index, advance) pairs in the given widths.
ByteVec GlyphRun(uint8_t countByte, std::initializer_list<std::pair<uint32_t, int32_t>> entries,
                 int glyphBits, int advanceBits);

// A button record: flags, character, depth, matrix (and for DefineButton2 a colour transform).
ByteVec ButtonRecord(uint8_t flags, uint16_t character, uint16_t depth, const ByteVec& matrix,
                     const ByteVec& cxform = {});

// JPEG data: optional leading bytes, SOI, one segment before the frame, a baseline frame header.
ByteVec Jpeg(uint16_t width, uint16_t height, const ByteVec& before = {});

// The tags of a plain movie in file order, split without the library's readers.
struct TagRec {
  uint16_t code;
  ByteVec body;
  bool longHeader;
  bool operator==(const TagRec&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TagRec& tag);
std::vector<TagRec> SplitTags(const ByteVec& fws);
std::vector<uint16_t> TagCodes(const ByteVec& fws);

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
