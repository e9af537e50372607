// Builds SWF bytes in test code, independently of the library's own writers, so that readers
// are checked against bytes made another way: Bytes for byte fields, Bits for bit-packed
// records, Movie for whole files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <set>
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
  // Zero bits up to the next byte boundary.
  Bits& align();
  // Whole bytes; aligns first.
  Bits& add(const ByteVec& bytes);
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
  Movie& version(uint8_t v) {
    version_ = v;
    return *this;
  }
  Movie& stage(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);
  Movie& rate(uint16_t r) {
    rate_ = r;
    return *this;
  }
  Movie& frameCount(uint16_t n) {
    frameCount_ = n;
    return *this;
  }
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

// A MATRIX with scale (16.16 fixed point) and translation, 28 bits per scale value and 20 per
// translation value.
ByteVec ScaleMatrix(int32_t scaleX, int32_t scaleY, int32_t tx, int32_t ty);
// A CXFORM (or CXFORMWITHALPHA) with both terms, in 10 bits per value; the fourth value of
// each list is left out without alpha.
ByteVec ColorTransform(std::initializer_list<int32_t> mult, std::initializer_list<int32_t> add,
                       bool withAlpha);
// A DefineBitsLossless(2) body: the ID, format, size, for format 3 the colour count - 1, and
// the pixel data (with the colour table first for format 3) deflated.
ByteVec LosslessBody(uint16_t id, uint8_t format, uint16_t width, uint16_t height,
                     const ByteVec& pixels, int colours = 0);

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
// ---- shapes ----
// Widths follow the usual encoder rule (the bit length, one more for signed fields, one more
// again for negative powers of two), falling back to the exact width where that rule asks
// for more than the count field holds; widen(n) makes every width n bits wider.

// A RECT with the smallest widths of that rule.
ByteVec MinRect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);
// A MATRIX with only a translation (none at all: one zero byte).
ByteVec TranslateMatrix(int32_t x, int32_t y);

struct GradStop {
  uint8_t ratio;
  uint32_t rgb;
  uint8_t alpha = 255;
};

struct Fill {
  uint8_t type = 0x00;
  uint32_t rgb = 0;
  uint8_t alpha = 255;
  std::vector<GradStop> stops;
  uint16_t bitmap = 0;
  ByteVec matrix{0x00};
  ByteVec bytes(bool withAlpha) const;
};
Fill Solid(uint32_t rgb, uint8_t alpha = 255);
Fill Linear(std::vector<GradStop> stops, uint8_t type = 0x10);
Fill Radial(std::vector<GradStop> stops);
Fill BitmapFill(uint16_t bitmap, uint8_t type = 0x41, ByteVec matrix = {0x00});

struct Line {
  uint16_t width;
  uint32_t rgb;
  uint8_t alpha = 255;
  ByteVec bytes(bool withAlpha) const;
};

class Shape {
 public:
  Shape& fill(const Fill& f) {
    fills_.push_back(f);
    return *this;
  }
  Shape& line(uint16_t width, uint32_t rgb, uint8_t alpha = 255);
  // Style changes: consecutive calls make one record, up to the next edge.
  Shape& moveTo(int32_t x, int32_t y);
  Shape& fill0(uint32_t index);
  Shape& fill1(uint32_t index);
  Shape& lineStyle(uint32_t index);
  Shape& newStyles(std::vector<Fill> fills, std::vector<Line> lines);
  // Straight edges from the pen: horizontal or vertical when one delta is 0.
  Shape& lineTo(int32_t x, int32_t y);
  // A general line with exactly these deltas, also when one of them is 0.
  Shape& edge(int32_t dx, int32_t dy);
  Shape& curveTo(int32_t cx, int32_t cy, int32_t ax, int32_t ay);
  Shape& widen(int bits) {
    widen_ = bits;
    return *this;
  }

  // SHAPEWITHSTYLE of DefineShape `version` (1, 2 or 3; 3 has RGBA colours).
  ByteVec bytes(int version) const;
  // SHAPE: no style arrays, the bit counts those of the indices used.
  ByteVec edges(bool withAlpha = true) const;
  // A DefineShape body: the ID, the bounds of the pen's path and the shape.
  ByteVec tagBody(uint16_t id, int version) const;

 private:
  struct Record {
    enum Kind { Change, Straight, Curve };
    explicit Record(Kind k) : kind(k) {}
    Kind kind;
    uint8_t flags = 0;
    int32_t v[4] = {};  // move x y / deltas / control and anchor
    uint32_t fill0 = 0, fill1 = 0, line = 0;
    std::vector<Fill> newFills;
    std::vector<Line> newLines;
    bool general = false;
  };
  Record& change();
  void pen(int32_t x, int32_t y);
  void encode(Bits& out, bool withAlpha, int fillBits, int lineBits) const;
  int segmentBits(size_t from, bool fill) const;

  std::vector<Fill> fills_;
  std::vector<Line> lines_;
  std::vector<Record> records_;
  int32_t x_ = 0, y_ = 0;
  int32_t minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  int widen_ = 0;
};

// Morph styles: colours as 0xRRGGBBAA.
struct MorphStop {
  uint8_t startRatio;
  uint32_t startRgba;
  uint8_t endRatio;
  uint32_t endRgba;
};

struct MorphFill {
  uint8_t type = 0x00;
  uint32_t startRgba = 0, endRgba = 0;
  std::vector<MorphStop> stops;
  uint16_t bitmap = 0;
  ByteVec startMatrix{0x00}, endMatrix{0x00};
  ByteVec bytes() const;
};
MorphFill MorphSolid(uint32_t startRgba, uint32_t endRgba);
MorphFill MorphLinear(std::vector<MorphStop> stops, uint8_t type = 0x10);
MorphFill MorphBitmap(uint16_t bitmap, uint8_t type = 0x41);

class Morph {
 public:
  Morph& fill(const MorphFill& f) {
    fills_.push_back(f);
    return *this;
  }
  Morph& line(uint16_t startWidth, uint16_t endWidth, uint32_t startRgba, uint32_t endRgba);
  Morph& startBounds(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);
  Morph& endBounds(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);
  Morph& startEdges(const Shape& s) {
    start_ = s;
    return *this;
  }
  Morph& endEdges(const Shape& s) {
    end_ = s;
    return *this;
  }
  // Stores this offset in place of the right one.
  Morph& offset(uint32_t value) {
    offset_ = value;
    forceOffset_ = true;
    return *this;
  }
  ByteVec tagBody(uint16_t id) const;

 private:
  std::vector<MorphFill> fills_;
  Bytes lines_;
  int lineCount_ = 0;
  ByteVec startBounds_ = MinRect(0, 0, 0, 0), endBounds_ = MinRect(0, 0, 0, 0);
  Shape start_, end_;
  uint32_t offset_ = 0;
  bool forceOffset_ = false;
};

// ---- stand-in characters ----

// The smallest valid body of a character tag, for tests that only need "some character" of a
// code: an empty shape (2, 22, 32) or morph shape (46), a font without glyphs (10, 48), an
// empty text (11, 33) or edit text (37), a button without records (7, 34), a sound without
// samples (14), a bitmap of one pixel with its header (6, 21, 35, 20, 36), a DefineMovie
// without a name (38), a sprite of one empty frame (39), an import of one asset (57), a video
// stream of one frame (60). Each reads without a message and is written back as it is (a
// DefineBits also wants the movie's JPEGTables when it is written). Throws for other codes.
ByteVec MinimalCharacterBody(uint16_t code, uint16_t id);
// The smallest valid body of a special tag that belongs to the character relatedId: font
// information without codes (13, 62), a button sound without sounds (17), a button colour
// transform without terms (23), an init clip of one End action (59), a video frame without
// data (61). Throws for other codes.
ByteVec MinimalSpecialBody(uint16_t code, uint16_t relatedId);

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

// A folder under the test's temporary folder, absent at first (the code under test makes it)
// and removed with everything in it with the object.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  // The names of the files in it.
  std::set<std::string> Files() const;

 private:
  std::string path_;
};

ByteVec ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const ByteVec& bytes);

}  // namespace trevanne::test
