/*
 * Builds SWF test data byte by byte: tag bodies, whole movies, and the temporary files and folders
 * that hold them. Bytes appends whole-byte fields in little-endian order, while Bits collects
 * single bits, highest first, and packs them for the bit-packed records. The body functions return
 * a payload without a tag header; TagRecord adds the header, Movie gathers the tags and fws or cws
 * puts the file header in front. Shape and Morph record drawing calls first and encode them later,
 * because field widths depend on values that come later in the record list. SplitTags goes the
 * other way and cuts an uncompressed movie back into tags for comparison.
 */
#include "tests/support/SwfBuilder.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace trevanne::test {

Bytes& Bytes::u8(uint32_t v) {
  data_.push_back(static_cast<uint8_t>(v));
  return *this;
}

Bytes& Bytes::u16(uint32_t v) {
  // The low byte goes first and u8 drops the higher bits, so 0x1234 becomes 34 12 and a value
  // above 0xFFFF loses its upper part.
  return u8(v).u8(v >> 8);
}

Bytes& Bytes::u32(uint32_t v) {
  return u16(v).u16(v >> 16);
}

Bytes& Bytes::str(const std::string& s) {
  return raw(s).u8(0);
}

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

// The two 32-bit halves go high half first, though each half is little-endian inside. 1.0 has the
// bits 3FF00000 00000000 and is written as 00 00 F0 3F 00 00 00 00.
Bytes& Bytes::f64(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return u32(static_cast<uint32_t>(bits >> 32)).u32(static_cast<uint32_t>(bits));
}

// Writes the code alone, without a length field. Actions that carry a body need the overload
// below, even when the body is empty.
Bytes& Bytes::act(uint8_t code) {
  return u8(code);
}

Bytes& Bytes::act(uint8_t code, const ByteVec& body) {
  return actWithLength(code, static_cast<uint16_t>(body.size()), body);
}

// The length is written as given and is not checked against the body, so a test can build an
// action whose stated length disagrees with its content.
Bytes& Bytes::actWithLength(uint8_t code, uint16_t length, const ByteVec& body) {
  return u8(code).u16(length).add(body);
}

Bits& Bits::u(uint32_t value, int n) {
  // Runs from bit n - 1 down to bit 0, so u(5, 4) appends 0101. Bits of the value above n are
  // dropped, and n = 0 appends nothing.
  for (int i = n - 1; i >= 0; --i) bits_.push_back((value >> i) & 1);
  return *this;
}

Bits& Bits::align() {
  while (bits_.size() % 8 != 0) bits_.push_back(false);
  return *this;
}

// Aligns first, so the added bytes start on a byte boundary; encode relies on this when it puts
// style lists in the middle of a shape's bit stream.
Bits& Bits::add(const ByteVec& bytes) {
  align();
  for (uint8_t b : bytes) u(b, 8);
  return *this;
}

ByteVec Bits::bytes() const {
  // Rounds up to whole bytes, and the unused low bits of the last byte stay 0: 9 bits give 2
  // bytes.
  ByteVec out((bits_.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits_.size(); ++i) {
    if (bits_[i]) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  return out;
}

// All four values share one width, which is itself stored in 5 bits. The order is both x values,
// then both y values. The caller must pick a width that holds the largest value with its sign;
// MinRect works it out instead.
ByteVec Rect(int nbits, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
  return Bits().u(nbits, 5).s(xmin, nbits).s(xmax, nbits).s(ymin, nbits).s(ymax, nbits).bytes();
}

// The header word holds the code in its upper 10 bits and the length in its lower 6. Code 9 with 3
// bytes gives 9 * 64 + 3 = 0x0243, written 43 02. A length field of 63 announces a 32-bit length,
// so bodies of 63 bytes or more must take the long form; longHeader forces it for short ones too.
ByteVec TagRecord(uint16_t code, const ByteVec& body, bool longHeader) {
  Bytes out;
  if (body.size() >= 63 || longHeader)
    out.u16(code << 6 | 63).u32(static_cast<uint32_t>(body.size()));
  else
    out.u16(code << 6 | static_cast<uint16_t>(body.size()));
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

ByteVec PlaceObjectBody(uint16_t id, uint16_t depth, const ByteVec& matrix, const ByteVec& cxform) {
  return Bytes().u16(id).u16(depth).add(matrix).add(cxform);
}

ByteVec RemoveObjectBody(uint16_t id, uint16_t depth) {
  return Bytes().u16(id).u16(depth);
}

ByteVec RemoveObject2Body(uint16_t depth) {
  return Bytes().u16(depth);
}

ByteVec PlaceObject2Body(const Place2& p) {
  // Each flag tells whether a field is present, not whether it is nonzero, so a ratio or clip
  // depth set to 0 still gets its bit and its bytes.
  const uint8_t flags = (p.move ? 0x01 : 0) | (p.id ? 0x02 : 0) | (p.matrix ? 0x04 : 0) |
                        (p.cxform ? 0x08 : 0) | (p.ratio ? 0x10 : 0) | (p.name ? 0x20 : 0) |
                        (p.clipDepth ? 0x40 : 0) | (p.clipActions ? 0x80 : 0);
  Bytes out;
  out.u8(flags).u16(p.depth);
  // After the depth the optional fields follow in the order of their flag bits, 0x02 up to 0x80. A
  // reader finds each one by the flags alone, so this order must not change.
  if (p.id) out.u16(*p.id);
  if (p.matrix) out.add(*p.matrix);
  if (p.cxform) out.add(*p.cxform);
  if (p.ratio) out.u16(*p.ratio);
  if (p.name) out.str(*p.name);
  if (p.clipDepth) out.u16(*p.clipDepth);
  if (p.clipActions) out.add(*p.clipActions);
  return out;
}

// The tags go in as given; the caller supplies the End tag that closes the sprite.
ByteVec SpriteBody(uint16_t id, uint16_t frameCount, const ByteVec& tags) {
  return Bytes().u16(id).u16(frameCount).add(tags);
}

ByteVec FrameLabelBody(const std::string& name, int anchor) {
  Bytes out;
  out.str(name);
  // A negative anchor leaves the byte out altogether, while 0 writes a zero byte.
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
  // After the URL an import list has the same layout as an export list, count included, so the
  // export builder is reused.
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

// Appends the bytes without a header or any check, which lets a test place cut or malformed
// records among proper tags.
Movie& Movie::rawTags(const ByteVec& bytes) {
  tags_.insert(tags_.end(), bytes.begin(), bytes.end());
  return *this;
}

// Finds the narrowest two's complement width that holds all four stage bounds, starting at 1. A
// bound of 11000 needs 15 bits, since 14 bits end at 8191. The frame rate and frame count follow
// the rectangle, then the collected tags; no End tag is added.
ByteVec Movie::body() const {
  int nbits = 1;
  for (int32_t v : {xmin_, xmax_, ymin_, ymax_}) {
    int need = 1;
    while (need < 32 && (v < -(1 << (need - 1)) || v >= (1 << (need - 1)))) ++need;
    nbits = std::max(nbits, need);
  }
  return Bytes()
      .add(Rect(nbits, xmin_, xmax_, ymin_, ymax_))
      .u16(rate_)
      .u16(frameCount_)
      .add(tags_)
      .vec();
}

ByteVec Movie::fws() const {
  const ByteVec b = body();
  // The length field counts the whole file, and the 8 covers the header itself: 3 signature bytes,
  // 1 version byte and 4 length bytes.
  return Bytes().raw("FWS").u8(version_).u32(static_cast<uint32_t>(b.size() + 8)).add(b).vec();
}

// The 8 header bytes stay uncompressed and the length is that of the movie before compression, the
// same number fws writes. Everything after the header goes through Deflate.
ByteVec Movie::cws(int level) const {
  const ByteVec b = body();
  return Bytes()
      .raw("CWS")
      .u8(version_)
      .u32(static_cast<uint32_t>(b.size() + 8))
      .add(Deflate(b, level))
      .vec();
}

ByteVec Deflate(const ByteVec& data, int level) {
  // zlib needs room for the worst case up front. compress2 then overwrites length with the size it
  // used, and the resize below cuts the buffer to that.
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
  // With a width of 0 no translation values follow the width field, so the matrix is 7 bits padded
  // to a single byte.
  if (nbits > 0) b.s(x, nbits).s(y, nbits);
  return b.bytes();
}

ByteVec AddColor(int nbits, std::initializer_list<int32_t> terms) {
  Bits b;
  // The first bit announces add terms and the second multiply terms. The caller passes three
  // terms, or four where the tag carries alpha.
  b.bit(true).bit(false).u(nbits, 4);
  for (int32_t t : terms) b.s(t, nbits);
  return b.bytes();
}

// Scales are 16.16 fixed point, so 65536 means 1.0, and 28 signed bits hold scales from -2048 to
// just under 2048. The false bit between the two pairs says there is no rotation. The fixed widths
// keep the record's size the same for any arguments.
ByteVec ScaleMatrix(int32_t scaleX, int32_t scaleY, int32_t tx, int32_t ty) {
  return Bits()
      .bit(true)
      .u(28, 5)
      .s(scaleX, 28)
      .s(scaleY, 28)
      .bit(false)
      .u(20, 5)
      .s(tx, 20)
      .s(ty, 20)
      .bytes();
}

ByteVec ColorTransform(std::initializer_list<int32_t> mult, std::initializer_list<int32_t> add,
                       bool withAlpha) {
  const size_t terms = withAlpha ? 4 : 3;
  Bits b;
  // The add flag comes before the multiply flag, yet the multiply terms are written first. Ten
  // signed bits hold -512 to 511, and a multiplier of 256 means 1.0.
  b.bit(true).bit(true).u(10, 4);
  size_t i = 0;
  for (int32_t t : mult) {
    // Extra terms are skipped, so a list of four can be used for a transform without alpha.
    // Missing terms are not filled in, so a list must have at least three, or four with alpha.
    if (i++ < terms) b.s(t, 10);
  }
  i = 0;
  for (int32_t t : add) {
    if (i++ < terms) b.s(t, 10);
  }
  return b.bytes();
}

ByteVec LosslessBody(uint16_t id, uint8_t format, uint16_t width, uint16_t height,
                     const ByteVec& pixels, int colours) {
  Bytes out;
  out.u16(id).u8(format).u16(width).u16(height);
  // Format 3 has a colour table, and its size is stored minus one so that 256 colours fit in a
  // byte. The pixels argument must already start with that table, as both are compressed together.
  if (format == 3) out.u8(static_cast<uint32_t>(colours - 1));
  return out.add(Deflate(pixels)).vec();
}

ByteVec Glyph(int32_t dx, int32_t dy, std::initializer_list<std::pair<int32_t, int32_t>> edges,
              int edgeBits) {
  Bits b;
  b.u(1, 4).u(0, 4);                                             // fill bits 1, line bits 0
  b.bit(false).u(0x05, 5).u(15, 5).s(dx, 15).s(dy, 15).u(1, 1);  // move to, fill style 1
  for (const auto& [ex, ey] : edges) {
    // Each edge is a straight general line. The 4-bit field stores the width minus 2, which is why
    // the deltas take edgeBits + 2 bits: edgeBits 10 gives 12-bit deltas, -2048 to 2047.
    b.bit(true).bit(true).u(edgeBits, 4).bit(true).s(ex, edgeBits + 2).s(ey, edgeBits + 2);
  }
  // A zero type bit with five zero flags ends the shape records.
  b.bit(false).u(0, 5);
  return b.bytes();
}

ByteVec DefineFontBody(uint16_t id, const std::vector<ByteVec>& glyphs) {
  Bytes out;
  out.u16(id);
  // Offsets count from the start of the offset table, so the first one equals the table's size.
  // Two glyphs of 10 and 12 bytes get offsets 4 and 14, and a reader can get the glyph count as 4
  // / 2.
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
  // The table has one entry more than there are glyphs, for the offset of the code table. With
  // 2-byte entries and two glyphs of 10 bytes the entries are 6, 16 and 26.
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
  // Without the wide flag each code is cut to its low byte. The codes are written as listed and
  // are not matched against the glyph count.
  for (uint16_t c : codes) wideCodes ? out.u16(c) : out.u8(c);
  return out.add(layout).vec();
}

ByteVec FontInfoBody(uint16_t font, const std::string& name, uint8_t flags, const ByteVec& codes,
                     int language) {
  Bytes out;
  out.u16(font).u8(static_cast<uint32_t>(name.size())).raw(name).u8(flags);
  // A negative language omits the byte, as DefineFontInfo has none; DefineFontInfo2 needs a value
  // of 0 or more here.
  if (language >= 0) out.u8(static_cast<uint32_t>(language));
  return out.add(codes).vec();
}

// The fields do not follow the order of their flag bits. Font and height share flag 0x08, but the
// height comes last, after the colour and both offsets. The colour bytes are added as given, so
// the caller chooses between three and four of them.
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

// The count byte is independent of the number of entries, so a test can state a count that does
// not match. Both widths must agree with those written in the header of the text tag.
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

// Builds the markers that carry the image size but no scan data, so the result can be measured and
// not decoded. JPEG numbers are big-endian, hence the single bytes instead of u16, and the height
// comes before the width. The bytes in before land ahead of the start marker.
ByteVec Jpeg(uint16_t width, uint16_t height, const ByteVec& before) {
  Bytes out;
  out.add(before).u8(0xFF).u8(0xD8);
  out.u8(0xFF).u8(0xE0).u8(0).u8(6).raw("JFIF");  // APP0, length 6
  // The length 11 includes its own 2 bytes: 2 + 1 precision + 2 height + 2 width + 1 count + 3 for
  // the component.
  out.u8(0xFF).u8(0xC0).u8(0).u8(11).u8(8);       // SOF0, length, precision
  out.u8(height >> 8).u8(height & 0xFF).u8(width >> 8).u8(width & 0xFF);
  out.u8(1).u8(1).u8(0x11).u8(0);  // one component
  return out.u8(0xFF).u8(0xD9).vec();
}

// Expects an uncompressed movie and does not look at the signature. It reads on to the end of the
// data, so tags after an End tag are returned as well, and a single leftover byte is ignored. A
// cut header or body throws.
std::vector<TagRec> SplitTags(const ByteVec& fws) {
  if (fws.size() < 9) throw std::runtime_error("SplitTags: no header");
  const int nbits = fws[8] >> 3;
  // Skips the 8 header bytes, the rectangle rounded up to whole bytes, and 4 bytes of frame rate
  // and count. With 15-bit bounds the rectangle is 65 bits, or 9 bytes, so the tags start at 21.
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
    // longHeader is kept because the same code and body can be stored with either header, and a
    // comparison may need to tell them apart.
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

// ---- shapes ----

namespace {

// Counts the bits of an unsigned value: 0 gives 0, 5 gives 3.
int BitLength(uint64_t u) {
  int n = 0;
  for (; u; u >>= 1) ++n;
  return n;
}

// The usual encoder rule: bit length plus one, so negative powers of two get one bit more
// than they need.
int RuleSignedBits(int32_t v) {
  if (v == 0) return 1;
  // Widened to 64 bits because the lowest int32_t has no positive counterpart in 32 bits.
  const int64_t wide = v;
  return BitLength(static_cast<uint64_t>(wide < 0 ? -wide : wide)) + 1;
}

// Gives the true two's complement width: -4 fits in 3 bits here, where RuleSignedBits gives 4.
int ExactSignedBits(int32_t v) {
  int n = 1;
  while (n < 32 && (v < -(int64_t{1} << (n - 1)) || v >= (int64_t{1} << (n - 1)))) ++n;
  return n;
}

// Picks one width for a group of values. The usual rule is tried first, and the exact widths are
// used if it exceeds maxBits: -65536 takes 18 bits by the rule but fits the limit of 17 exactly.
// Widening then adds spare bits without going past maxBits, so 17 stays 17.
int SignedWidth(std::initializer_list<int32_t> values, int minBits, int maxBits, int widen) {
  int bits = minBits;
  for (int32_t v : values) bits = std::max(bits, RuleSignedBits(v));
  if (bits > maxBits) {
    bits = minBits;
    for (int32_t v : values) bits = std::max(bits, ExactSignedBits(v));
  }
  return std::min(bits + widen, std::max(bits, maxBits));
}

void AddColor(Bytes& out, uint32_t rgb, uint8_t alpha, bool withAlpha) {
  out.u8(rgb >> 16).u8(rgb >> 8).u8(rgb);
  if (withAlpha) out.u8(alpha);
}

// Takes the colour as 0xRRGGBBAA, unlike AddColor, which takes 0xRRGGBB and a separate alpha.
void AddRgba(Bytes& out, uint32_t rgba) {
  out.u8(rgba >> 24).u8(rgba >> 16).u8(rgba >> 8).u8(rgba);
}

void AddStyleCount(Bytes& out, size_t n) {
  // 0xFF marks a 16-bit count, so 255 itself must use the long form and becomes FF FF 00.
  if (n >= 255)
    out.u8(0xFF).u16(static_cast<uint32_t>(n));
  else
    out.u8(static_cast<uint32_t>(n));
}

}  // namespace

ByteVec MinRect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
  const int n = SignedWidth({xmin, xmax, ymin, ymax}, 1, 31, 0);
  return Rect(n, xmin, xmax, ymin, ymax);
}

ByteVec TranslateMatrix(int32_t x, int32_t y) {
  // A width field of 0 needs no values, so this fits in one byte. The general path would use one
  // bit per value and take 9 bits, or two bytes.
  if (x == 0 && y == 0) return {0x00};
  const int n = SignedWidth({x, y}, 1, 31, 0);
  return Bits().bit(0).bit(0).u(n, 5).s(x, n).s(y, n).bytes();
}

ByteVec Fill::bytes(bool withAlpha) const {
  Bytes out;
  out.u8(type);
  // The high half of the type picks the layout: 0x0_ is a solid colour, 0x1_ a gradient with its
  // matrix and stops, and the rest are bitmaps with an id and a matrix.
  switch (type & 0xF0) {
    case 0x00:
      AddColor(out, rgb, alpha, withAlpha);
      break;
    case 0x10:
      out.add(matrix).u8(static_cast<uint32_t>(stops.size()));
      for (const GradStop& stop : stops) {
        out.u8(stop.ratio);
        AddColor(out, stop.rgb, stop.alpha, withAlpha);
      }
      break;
    default:
      out.u16(bitmap).add(matrix);
      break;
  }
  return out.vec();
}

Fill Solid(uint32_t rgb, uint8_t alpha) {
  Fill f;
  f.rgb = rgb;
  f.alpha = alpha;
  return f;
}

Fill Linear(std::vector<GradStop> stops, uint8_t type) {
  Fill f;
  f.type = type;
  f.stops = std::move(stops);
  return f;
}

Fill Radial(std::vector<GradStop> stops) {
  return Linear(std::move(stops), 0x12);
}

Fill BitmapFill(uint16_t bitmap, uint8_t type, ByteVec matrix) {
  Fill f;
  f.type = type;
  f.bitmap = bitmap;
  f.matrix = std::move(matrix);
  return f;
}

ByteVec Line::bytes(bool withAlpha) const {
  Bytes out;
  out.u16(width);
  AddColor(out, rgb, alpha, withAlpha);
  return out.vec();
}

Shape& Shape::line(uint16_t width, uint32_t rgb, uint8_t alpha) {
  lines_.push_back({width, rgb, alpha});
  return *this;
}

// Consecutive setters share one change record, so moveTo, fill1 and lineStyle in a row become a
// single record with three flags. Repeating a setter overwrites its earlier value. An edge in
// between starts a new record. The reference is good until records_ next grows.
Shape::Record& Shape::change() {
  if (records_.empty() || records_.back().kind != Record::Change)
    records_.emplace_back(Record::Change);
  return records_.back();
}

// Moves the current point and stretches the bounds that tagBody writes. Line thickness is not
// counted.
void Shape::pen(int32_t x, int32_t y) {
  x_ = x, y_ = y;
  minX_ = std::min(minX_, x), maxX_ = std::max(maxX_, x);
  minY_ = std::min(minY_, y), maxY_ = std::max(maxY_, y);
}

Shape& Shape::moveTo(int32_t x, int32_t y) {
  Record& r = change();
  r.flags |= 0x01;
  // A move stores absolute coordinates, while the edge records below store differences from the
  // current point.
  r.v[0] = x;
  r.v[1] = y;
  pen(x, y);
  return *this;
}

Shape& Shape::fill0(uint32_t index) {
  Record& r = change();
  r.flags |= 0x02;
  r.fill0 = index;
  return *this;
}

Shape& Shape::fill1(uint32_t index) {
  Record& r = change();
  r.flags |= 0x04;
  r.fill1 = index;
  return *this;
}

Shape& Shape::lineStyle(uint32_t index) {
  Record& r = change();
  r.flags |= 0x08;
  r.line = index;
  return *this;
}

Shape& Shape::newStyles(std::vector<Fill> fills, std::vector<Line> lines) {
  Record& r = change();
  r.flags |= 0x10;
  r.newFills = std::move(fills);
  r.newLines = std::move(lines);
  return *this;
}

Shape& Shape::lineTo(int32_t x, int32_t y) {
  Record r(Record::Straight);
  r.v[0] = x - x_;
  r.v[1] = y - y_;
  // An edge along one axis takes the shorter form with a single delta. A line of zero length also
  // lands there and is encoded as vertical with delta 0.
  r.general = r.v[0] != 0 && r.v[1] != 0;
  records_.push_back(r);
  pen(x, y);
  return *this;
}

Shape& Shape::edge(int32_t dx, int32_t dy) {
  lineTo(x_ + dx, y_ + dy);
  // Forces the general form with both deltas, even where one is 0 and lineTo would have chosen the
  // short form.
  records_.back().general = true;
  return *this;
}

Shape& Shape::curveTo(int32_t cx, int32_t cy, int32_t ax, int32_t ay) {
  Record r(Record::Curve);
  // The anchor is stored relative to the control point, not to the pen. From (0, 0) with control
  // (10, 0) and anchor (10, 10) the deltas are 10, 0, 0, 10.
  r.v[0] = cx - x_, r.v[1] = cy - y_, r.v[2] = ax - cx, r.v[3] = ay - cy;
  records_.push_back(r);
  // The control point also counts towards the bounds, so the box may be larger than the curve but
  // does not cut it.
  pen(cx, cy);
  pen(ax, ay);
  return *this;
}

int Shape::segmentBits(size_t from, bool fill) const {
  int bits = 0;
  for (size_t i = from; i < records_.size(); ++i) {
    const Record& r = records_[i];
    if (r.kind != Record::Change) continue;
    if (fill && (r.flags & 0x02)) bits = std::max(bits, BitLength(r.fill0));
    if (fill && (r.flags & 0x04)) bits = std::max(bits, BitLength(r.fill1));
    if (!fill && (r.flags & 0x08)) bits = std::max(bits, BitLength(r.line));
    // The test comes after the indexes are counted because a record with new styles still writes
    // its own indexes at the old width. The new widths start with the next record.
    if (r.flags & 0x10) break;
  }
  return bits;
}

// Walks the records in order, with fillBits and lineBits as the widths in force. They must equal
// the values the caller wrote just before, and they change whenever a record brings new styles.
void Shape::encode(Bits& out, bool withAlpha, int fillBits, int lineBits) const {
  for (size_t i = 0; i < records_.size(); ++i) {
    const Record& r = records_[i];
    if (r.kind == Record::Curve) {
      // The field holds the width minus 2 in 4 bits, so widths run from 2 to 17.
      const int n = SignedWidth({r.v[0], r.v[1], r.v[2], r.v[3]}, 2, 17, widen_);
      out.u(2, 2).u(n - 2, 4).s(r.v[0], n).s(r.v[1], n).s(r.v[2], n).s(r.v[3], n);
    } else if (r.kind == Record::Straight) {
      const bool vertical = r.v[0] == 0;
      const int n = r.general ? SignedWidth({r.v[0], r.v[1]}, 2, 17, widen_)
                              : SignedWidth({vertical ? r.v[1] : r.v[0]}, 2, 17, widen_);
      // For a horizontal line of 100 the width is 8, giving 11, 0110, 0 for not general, 0 for not
      // vertical, then 8 bits of delta: 16 bits in all.
      out.u(3, 2).u(n - 2, 4).bit(r.general);
      if (r.general)
        out.s(r.v[0], n).s(r.v[1], n);
      else
        out.bit(vertical).s(vertical ? r.v[1] : r.v[0], n);
    } else {
      // A change record needs at least one flag, since six zero bits would read as the end of the
      // shape.
      out.u(0, 1).u(r.flags, 5);
      if (r.flags & 0x01) {
        const int n = SignedWidth({r.v[0], r.v[1]}, 0, 31, widen_);
        out.u(n, 5).s(r.v[0], n).s(r.v[1], n);
      }
      if (r.flags & 0x02) out.u(r.fill0, fillBits);
      if (r.flags & 0x04) out.u(r.fill1, fillBits);
      if (r.flags & 0x08) out.u(r.line, lineBits);
      if (r.flags & 0x10) {
        Bytes styles;
        AddStyleCount(styles, r.newFills.size());
        for (const Fill& f : r.newFills) styles.add(f.bytes(withAlpha));
        AddStyleCount(styles, r.newLines.size());
        for (const Line& l : r.newLines) styles.add(l.bytes(withAlpha));
        out.add(styles.vec());
        // The width covers both the new list's size and the largest index used up to the next
        // style change, so an index beyond the list is still written whole. Two fills with an
        // index of 5 need 3 bits, not 2.
        fillBits = std::max(BitLength(r.newFills.size()), segmentBits(i + 1, true)) + widen_;
        lineBits = std::max(BitLength(r.newLines.size()), segmentBits(i + 1, false)) + widen_;
        out.u(fillBits, 4).u(lineBits, 4);
      }
    }
  }
  out.u(0, 6).align();
}

ByteVec Shape::bytes(int version) const {
  // Versions 1 and 2 store colours as RGB; alpha values set on the styles are dropped there.
  const bool withAlpha = version >= 3;
  Bytes out;
  AddStyleCount(out, fills_.size());
  for (const Fill& f : fills_) out.add(f.bytes(withAlpha));
  AddStyleCount(out, lines_.size());
  for (const Line& l : lines_) out.add(l.bytes(withAlpha));
  const int fillBits = std::max(BitLength(fills_.size()), segmentBits(0, true)) + widen_;
  const int lineBits = std::max(BitLength(lines_.size()), segmentBits(0, false)) + widen_;
  Bits bits;
  bits.u(fillBits, 4).u(lineBits, 4);
  encode(bits, withAlpha, fillBits, lineBits);
  return out.add(bits.bytes()).vec();
}

// Writes the records without style lists in front, as a morph keeps its styles apart. The widths
// therefore come from the indexes alone, and are 0 plus any widening when none is used.
ByteVec Shape::edges(bool withAlpha) const {
  const int fillBits = segmentBits(0, true) + widen_;
  const int lineBits = segmentBits(0, false) + widen_;
  Bits bits;
  bits.u(fillBits, 4).u(lineBits, 4);
  encode(bits, withAlpha, fillBits, lineBits);
  return bits.bytes();
}

ByteVec Shape::tagBody(uint16_t id, int version) const {
  return Bytes().u16(id).add(MinRect(minX_, maxX_, minY_, maxY_)).add(bytes(version)).vec();
}

ByteVec MorphFill::bytes() const {
  Bytes out;
  out.u8(type);
  // Uses the same type split as Fill::bytes, but each property comes as a start and end pair, and
  // colours always carry alpha.
  switch (type & 0xF0) {
    case 0x00:
      AddRgba(out, startRgba);
      AddRgba(out, endRgba);
      break;
    case 0x10:
      out.add(startMatrix).add(endMatrix).u8(static_cast<uint32_t>(stops.size()));
      for (const MorphStop& stop : stops) {
        out.u8(stop.startRatio);
        AddRgba(out, stop.startRgba);
        out.u8(stop.endRatio);
        AddRgba(out, stop.endRgba);
      }
      break;
    default:
      out.u16(bitmap).add(startMatrix).add(endMatrix);
      break;
  }
  return out.vec();
}

MorphFill MorphSolid(uint32_t startRgba, uint32_t endRgba) {
  MorphFill f;
  f.startRgba = startRgba;
  f.endRgba = endRgba;
  return f;
}

MorphFill MorphLinear(std::vector<MorphStop> stops, uint8_t type) {
  MorphFill f;
  f.type = type;
  f.stops = std::move(stops);
  return f;
}

MorphFill MorphBitmap(uint16_t bitmap, uint8_t type) {
  MorphFill f;
  f.type = type;
  f.bitmap = bitmap;
  return f;
}

Morph& Morph::line(uint16_t startWidth, uint16_t endWidth, uint32_t startRgba, uint32_t endRgba) {
  // Lines are encoded at once while the count is kept apart, because tagBody must write the count
  // before them.
  lines_.u16(startWidth).u16(endWidth);
  AddRgba(lines_, startRgba);
  AddRgba(lines_, endRgba);
  ++lineCount_;
  return *this;
}

Morph& Morph::startBounds(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
  startBounds_ = MinRect(xmin, xmax, ymin, ymax);
  return *this;
}

Morph& Morph::endBounds(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
  endBounds_ = MinRect(xmin, xmax, ymin, ymax);
  return *this;
}

ByteVec Morph::tagBody(uint16_t id) const {
  Bytes rest;
  AddStyleCount(rest, fills_.size());
  for (const MorphFill& f : fills_) rest.add(f.bytes());
  AddStyleCount(rest, static_cast<size_t>(lineCount_));
  rest.add(lines_).add(start_.edges(true));
  // The offset counts from just after its own field to the end edges, which is the size of styles
  // plus start edges. A forced value replaces it, so a test can store one that does not match.
  const uint32_t offset = forceOffset_ ? offset_ : static_cast<uint32_t>(rest.size());
  return Bytes()
      .u16(id)
      .add(startBounds_)
      .add(endBounds_)
      .u32(offset)
      .add(rest)
      .add(end_.edges(true))
      .vec();
}

// ---- stand-in characters ----

namespace {

// A 32-bit lossless bitmap of one opaque black pixel: format, width, height, zlib data.
ByteVec OnePixelLossless() {
  // The pixel's first byte is alpha, so FF 00 00 00 is opaque black. The id is left to the caller.
  return Bytes().u8(5).u16(1).u16(1).add(Deflate({0xFF, 0, 0, 0})).vec();
}

// Serves both text tags, which differ in the colour form of their style records; with no records
// the bodies are the same.
ByteVec EmptyText(uint16_t id) {
  // Bounds, identity matrix, glyph and advance bits, the end of the records.
  return Bytes().u16(id).add(MinRect(0, 0, 0, 0)).add(NoMatrix()).u8(0).u8(0).u8(0).vec();
}

}  // namespace

// Gives a small body for each tag code that defines a character, so tests can fill a movie with
// any kind of id. A code without a case throws, so a new character tag must be added here.
ByteVec MinimalCharacterBody(uint16_t code, uint16_t id) {
  switch (code) {
    case 2:
      return Shape().tagBody(id, 1);
    case 22:
      return Shape().tagBody(id, 2);
    case 32:
      return Shape().tagBody(id, 3);
    case 46:
      return Morph().tagBody(id);
    case 10:
      return Bytes().u16(id);  // no offset table, no glyphs
    case 48: {
      Font2 font;
      font.id = id;
      font.name = "";
      return font.body();
    }
    case 11:
    case 33:
      return EmptyText(id);
    case 37:  // bounds, no flags, an empty variable name
      return Bytes().u16(id).add(MinRect(0, 0, 0, 0)).u16(0).str("");
    case 7:  // the end of the records, then an action script of only the End action
      return Bytes().u16(id).u8(0).u8(0);
    case 34:  // menu flags, no action offset, the end of the records
      return Bytes().u16(id).u8(0).u16(0).u8(0);
    case 14:  // uncompressed 5.5 kHz 8-bit mono, no samples
      return Bytes().u16(id).u8(0x00).u32(0);
    case 6:
    case 21:
      return Bytes().u16(id).add(Jpeg(1, 1));
    case 35: {
      const ByteVec jpeg = Jpeg(1, 1);
      // The 32-bit field is the JPEG's size, which tells where the alpha data begins. One
      // compressed 0xFF byte makes the single pixel opaque.
      return Bytes().u16(id).u32(static_cast<uint32_t>(jpeg.size())).add(jpeg).add(Deflate({0xFF}));
    }
    case 20:
    case 36:
      return Bytes().u16(id).add(OnePixelLossless());
    case 38:
      return Bytes().u16(id).str("");
    case 39:
      // The frame count of 1 matches the one ShowFrame tag in the sprite.
      return SpriteBody(id, 1, Tags().showFrame().end());
    case 57:
      return ImportAssetsBody("lib.swf", {{id, "asset"}});
    case 60:  // one frame of 16 x 16 pixels, no flags, Sorenson H.263
      return Bytes().u16(id).u16(1).u16(16).u16(16).u8(0).u8(2);
    default:
      throw std::invalid_argument("MinimalCharacterBody: tag " + std::to_string(code) +
                                  " defines no character");
  }
}

// Counterpart for tags that define no character themselves but refer to one: each body starts with
// the id of that character.
ByteVec MinimalSpecialBody(uint16_t code, uint16_t relatedId) {
  switch (code) {
    case 13:
      return FontInfoBody(relatedId, "", 0, {});
    case 62:
      // The final 0 is the language byte, which tag 13 lacks.
      return FontInfoBody(relatedId, "", 0, {}, 0);
    case 17:  // four empty sound slots
      return Bytes().u16(relatedId).u16(0).u16(0).u16(0).u16(0);
    case 23:  // a CXFORM with neither term, in the one bit the writer gives it
      return Bytes().u16(relatedId).add(Bits().bit(false).bit(false).u(1, 4).bytes());
    case 59:
      return Bytes().u16(relatedId).u8(0);
    case 61:  // frame number 0
      return Bytes().u16(relatedId).u16(0);
    default:
      throw std::invalid_argument("MinimalSpecialBody: tag " + std::to_string(code) +
                                  " belongs to no character");
  }
}

namespace {

std::string TestFolder() {
  // Set up once per process on first use. The process id in the name keeps test programs that run
  // at the same time out of each other's files.
  static const std::string folder = [] {
    auto dir =
        std::filesystem::temp_directory_path() / ("trevanne-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  return folder;
}

}  // namespace

// The file exists from construction to destruction. Two live objects with the same name share one
// path, so the second overwrites the first and whichever ends first deletes it.
TempFile::TempFile(const std::string& name, const ByteVec& contents)
    : path_(TestFolder() + "/" + name) {
  WriteFileBytes(path_, contents);
}

TempFile::~TempFile() {
  // With an error code a failed or needless removal is ignored instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove(path_, ec);
}

ByteVec TempFile::read() const {
  return ReadFileBytes(path_);
}

// Clears whatever an earlier user of the name left behind, but does not create the folder.
TempFolder::TempFolder(const std::string& name) : path_(TestFolder() + "/" + name) {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Lists the names directly inside the folder, subfolders included but not entered. A folder that
// does not exist gives an empty set.
std::set<std::string> TempFolder::Files() const {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path_, ec))
    names.insert(entry.path().filename().string());
  return names;
}

// A file that cannot be opened gives an empty result, the same as an empty file.
ByteVec ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteVec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const ByteVec& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace trevanne::test
