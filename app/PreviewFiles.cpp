#include "app/PreviewFiles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>

#include "core/AtomicFile.h"

namespace trevanne::app {
namespace {

constexpr uint16_t kShowFrame = 1, kDefineShape = 2, kSetBackgroundColor = 9, kPlaceObject2 = 26,
                   kDefineShape3 = 32, kDefineSprite = 39, kExportAssets = 56, kImportAssets = 57;
constexpr uint8_t kHasCharacter = 0x02, kHasMatrix = 0x04;
constexpr uint8_t kSolidFill = 0x00, kRadialFill = 0x12;
// Frames per second in 8.8 fixed point: 12 * 256 is 0x0C00, stored as the bytes 00 0C.
constexpr uint16_t kTwelveFps = 12 * 256;
constexpr int32_t kStageWidth = 550 * 20, kStageHeight = 400 * 20;

// Bits that value needs in two's complement, sign bit included: 7 needs 4, 8 needs 5 and 0 needs
// 1. A negative value is measured by its complement, so -8 counts as 7 and also needs 4; this
// avoids negating the lowest int32_t, which would overflow.
int SignedBits(int32_t value) {
  const uint32_t magnitude = static_cast<uint32_t>(value < 0 ? ~value : value);
  return 1 + std::bit_width(magnitude);
}

int SignedBits(std::initializer_list<int32_t> values) {
  int bits = 1;
  for (int32_t v : values) bits = std::max(bits, SignedBits(v));
  return bits;
}

// Bit fields most significant bit first, whole numbers little-endian after a byte boundary.
class BitWriter {
 public:
  // Bits above the lowest n are dropped, which lets SBits pass a negative number as its unsigned
  // pattern: -3 in 3 bits is written as 101.
  void UBits(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) Bit((value >> i) & 1);
  }
  void SBits(int32_t value, int n) { UBits(static_cast<uint32_t>(value), n); }
  void Align() {
    while (bitsUsed_ != 0) Bit(false);
  }
  void U8(uint8_t v) {
    Align();
    bytes_.push_back(v);
  }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Text(const std::string& text) {
    for (char c : text) U8(static_cast<uint8_t>(c));
    U8(0);
  }
  void Bytes(const std::vector<uint8_t>& bytes) {
    Align();
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  void Rgb(uint32_t rgb) {
    U8(static_cast<uint8_t>(rgb >> 16));
    U8(static_cast<uint8_t>(rgb >> 8));
    U8(static_cast<uint8_t>(rgb));
  }
  void Rect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
    // All four values share one width, itself stored in 5 bits. For the stage, 11000 needs 15
    // bits, so 5 + 4 * 15 = 65 bits are padded to 9 bytes.
    const int n = SignedBits({xmin, xmax, ymin, ymax});
    UBits(static_cast<uint32_t>(n), 5);
    for (int32_t v : {xmin, xmax, ymin, ymax}) SBits(v, n);
    Align();
  }
  // A MATRIX that scales by 16.16 fixed-point scale (none when 0) and does not move.
  void Matrix(int32_t scale = 0) {
    Bit(scale != 0);
    if (scale != 0) {
      const int n = SignedBits(scale);
      UBits(static_cast<uint32_t>(n), 5);
      SBits(scale, n);
      SBits(scale, n);
    }
    Bit(false);   // no rotation
    UBits(0, 5);  // no translation
    Align();
  }
  void Tag(uint16_t code, const BitWriter& body) {
    const size_t length = body.bytes_.size();
    // A short body's length sits in the low 6 bits beside the code. The value 63 there announces a
    // 32-bit length, so 62 bytes is the longest short body. An empty ShowFrame is 1 << 6, the
    // bytes 40 00.
    if (length < 63) {
      U16(static_cast<uint16_t>(code << 6 | length));
    } else {
      U16(static_cast<uint16_t>(code << 6 | 63));
      U32(static_cast<uint32_t>(length));
    }
    Bytes(body.bytes_);
  }
  void Tag(uint16_t code) { Tag(code, BitWriter()); }

  // The finished bytes; an open byte is padded.
  std::vector<uint8_t> Finish() {
    Align();
    return bytes_;
  }

 private:
  void Bit(bool on) {
    // The byte is appended with its first bit, so bytes_ already counts an open byte, and its
    // unwritten bits are zero. Tag relies on this when it takes a body's size without Finish.
    if (bitsUsed_ == 0) bytes_.push_back(0);
    if (on) bytes_.back() |= static_cast<uint8_t>(0x80 >> bitsUsed_);
    bitsUsed_ = (bitsUsed_ + 1) % 8;
  }

  std::vector<uint8_t> bytes_;
  int bitsUsed_ = 0;
};

// The styles a style change selects; the others stay as they were.
struct Styles {
  // An unset member writes no index; 0 is still a choice and selects no fill or no line.
  std::optional<int> fill0 = {}, fill1 = {}, line = {};
};

// Shape records with the pen kept: every position given is absolute.
class ShapeRecords {
 public:
  // Writes the index widths at once, so it has to be constructed right after the style arrays.
  // Until End, nothing else may write to out: the records are one unbroken bit stream.
  ShapeRecords(BitWriter& out, int fillBits, int lineBits)
      : out_(out), fillBits_(fillBits), lineBits_(lineBits) {
    out_.UBits(static_cast<uint32_t>(fillBits), 4);
    out_.UBits(static_cast<uint32_t>(lineBits), 4);
  }

  void MoveTo(int32_t x, int32_t y, const Styles& styles = {}) {
    out_.UBits(0, 1);  // a style change
    out_.UBits(0, 1);  // no new styles
    // The flags go out as line, fill 1, fill 0, but the indices after the coordinates as fill 0,
    // fill 1, line; the format fixes both orders. A move counts from the shape's origin, so x and
    // y are written as given, without subtracting the pen.
    out_.UBits(styles.line.has_value(), 1);
    out_.UBits(styles.fill1.has_value(), 1);
    out_.UBits(styles.fill0.has_value(), 1);
    out_.UBits(1, 1);
    const int n = SignedBits({x, y});
    out_.UBits(static_cast<uint32_t>(n), 5);
    out_.SBits(x, n);
    out_.SBits(y, n);
    if (styles.fill0) out_.UBits(static_cast<uint32_t>(*styles.fill0), fillBits_);
    if (styles.fill1) out_.UBits(static_cast<uint32_t>(*styles.fill1), fillBits_);
    if (styles.line) out_.UBits(static_cast<uint32_t>(*styles.line), lineBits_);
    x_ = x, y_ = y;
  }
  void LineTo(int32_t x, int32_t y) {
    const int32_t dx = x - x_, dy = y - y_;
    // The width is stored less 2 in 4 bits, so it runs from 2 to 17 and each difference must lie
    // between -65536 and 65535.
    const int n = std::max(2, SignedBits({dx, dy}));
    out_.UBits(0b11, 2);
    out_.UBits(static_cast<uint32_t>(n - 2), 4);
    if (dx != 0 && dy != 0) {
      out_.UBits(1, 1);
      out_.SBits(dx, n);
      out_.SBits(dy, n);
    } else {
      // An upright or level edge stores one difference. From (0, 0) to (0, 100), the second flag
      // is 1 for vertical and only 100 follows.
      out_.UBits(0, 1);
      out_.UBits(dx == 0, 1);
      out_.SBits(dx == 0 ? dy : dx, n);
    }
    x_ = x, y_ = y;
  }
  void CurveTo(int32_t cx, int32_t cy, int32_t x, int32_t y) {
    // The end point counts from the control point, not from the pen: from (0, 0) by way of (10, 0)
    // to (10, 10), the values are 10, 0, 0, 10.
    const int32_t cdx = cx - x_, cdy = cy - y_, adx = x - cx, ady = y - cy;
    const int n = std::max(2, SignedBits({cdx, cdy, adx, ady}));
    out_.UBits(0b10, 2);
    out_.UBits(static_cast<uint32_t>(n - 2), 4);
    for (int32_t d : {cdx, cdy, adx, ady}) out_.SBits(d, n);
    x_ = x, y_ = y;
  }
  void End() {
    // A style change with no flag set is the end mark.
    out_.UBits(0, 6);
    out_.Align();
  }

 private:
  BitWriter& out_;
  int fillBits_, lineBits_;
  int32_t x_ = 0, y_ = 0;
};

std::vector<uint8_t> WholeMovie(uint8_t version, uint16_t frameCount, BitWriter& tags) {
  BitWriter header;
  header.Rect(0, kStageWidth, 0, kStageHeight);
  header.U16(kTwelveFps);
  header.U16(frameCount);
  const std::vector<uint8_t> rest = header.Finish(), body = tags.Finish();
  std::vector<uint8_t> bytes = {'F', 'W', 'S', version};
  // The length covers the whole file, including the 4 bytes before this field and its own 4, so
  // both parts have to be finished first.
  const uint32_t length = static_cast<uint32_t>(bytes.size() + 4 + rest.size() + body.size());
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

BitWriter PlaceAtDepthOne(uint16_t id) {
  BitWriter place;
  place.U8(kHasCharacter | kHasMatrix);
  place.U16(1);
  place.U16(id);
  place.Matrix();
  return place;
}

BitWriter ExportAs(uint16_t id, const std::string& name) {
  BitWriter body;
  body.U16(1);
  body.U16(id);
  body.Text(name);
  return body;
}

// Four strokes, each from a corner of the stage to its centre.
BitWriter CrossShape() {
  constexpr int32_t kHalfLine = 80;
  BitWriter shape;
  shape.U16(1);
  // A stroke is centred on its path, so the bounds reach half a line width beyond the stage.
  shape.Rect(-kHalfLine, kStageWidth + kHalfLine, -kHalfLine, kStageHeight + kHalfLine);
  shape.U8(0);  // no fills
  shape.U8(1);
  shape.U16(2 * kHalfLine);
  shape.Rgb(0x000000);
  ShapeRecords records(shape, 0, 1);
  const int32_t cx = kStageWidth / 2, cy = kStageHeight / 2;
  bool first = true;
  for (auto [x, y] :
       {std::pair{0, 0}, {kStageWidth, 0}, {0, kStageHeight}, {kStageWidth, kStageHeight}}) {
    // The line style stays selected, so later moves only reposition the pen.
    records.MoveTo(x, y, first ? Styles{.line = 1} : Styles{});
    records.LineTo(cx, cy);
    first = false;
  }
  records.End();
  return shape;
}

// The substitute picture: a disc with a radial gradient, a star on it and a dot in its middle,
// every boundary carrying the fills of both its sides.
constexpr int32_t kDiscRadius = 550, kStarOuter = 430, kStarInner = 190, kDotRadius = 110;
constexpr int kDiscCurves = 144, kStarPoints = 48, kDotCurves = 16;
constexpr int kFillDisc = 1, kFillStar = 2, kFillDot = 3;

// Approximates a circle by equal quadratic curves. Each control point lies where the tangents at
// the curve's two ends meet, so neighbours join smoothly: for 16 curves and radius 110, that is
// 110 / cos(11.25 degrees), about 112.2 from the centre.
void Circle(ShapeRecords& records, int32_t radius, int curves, const Styles& styles) {
  const double step = 2 * std::numbers::pi / curves;
  const double controlRadius = radius / std::cos(step / 2);
  records.MoveTo(radius, 0, styles);
  for (int i = 1; i <= curves; ++i) {
    const double mid = (i - 0.5) * step, end = i * step;
    records.CurveTo(
        static_cast<int32_t>(std::lround(controlRadius * std::cos(mid))),
        static_cast<int32_t>(std::lround(controlRadius * std::sin(mid))),
        i == curves ? radius : static_cast<int32_t>(std::lround(radius * std::cos(end))),
        i == curves ? 0 : static_cast<int32_t>(std::lround(radius * std::sin(end))));
  }
}

void Star(ShapeRecords& records, const Styles& styles) {
  const double step = std::numbers::pi / kStarPoints;
  records.MoveTo(kStarOuter, 0, styles);
  for (int i = 1; i <= 2 * kStarPoints; ++i) {
    const double radius = i % 2 ? kStarInner : kStarOuter;
    records.LineTo(
        i == 2 * kStarPoints ? kStarOuter
                             : static_cast<int32_t>(std::lround(radius * std::cos(i * step))),
        i == 2 * kStarPoints ? 0 : static_cast<int32_t>(std::lround(radius * std::sin(i * step))));
  }
}

BitWriter PictureShape(uint16_t id = 1) {
  BitWriter shape;
  shape.U16(id);
  shape.Rect(-kDiscRadius, kDiscRadius, -kDiscRadius, kDiscRadius);
  shape.U8(3);
  shape.U8(kRadialFill);
  // The gradient square is 32768 twips wide; the disc's edge is its rim.
  shape.Matrix(static_cast<int32_t>(std::lround(65536.0 * kDiscRadius / 16384)));
  const std::pair<uint8_t, uint32_t> stops[] = {
      {0, 0xFFFFFF}, {96, 0xFFF2A0}, {176, 0xF0A020}, {255, 0xB04010}};
  shape.U8(static_cast<uint8_t>(std::size(stops)));
  for (auto [ratio, rgb] : stops) {
    shape.U8(ratio);
    shape.Rgb(rgb);
    shape.U8(0xFF);
  }
  for (uint32_t rgb : {0x2050C0u, 0xFFFFFFu}) {
    shape.U8(kSolidFill);
    shape.Rgb(rgb);
    shape.U8(0xFF);
  }
  shape.U8(0);  // no lines
  ShapeRecords records(shape, 2, 0);
  // Drawn counter-clockwise on the y-down stage: the inside is on the left, fill 0.
  Circle(records, kDiscRadius, kDiscCurves, {.fill0 = kFillDisc, .fill1 = 0});
  Star(records, {.fill0 = kFillStar, .fill1 = kFillDisc});
  Circle(records, kDotRadius, kDotCurves, {.fill0 = kFillDot, .fill1 = kFillStar});
  records.End();
  return shape;
}

}  // namespace

// The shape has to be defined before it is placed, and placed before the ShowFrame that displays
// it; tag 0 ends the movie.
std::vector<uint8_t> ClearMovieBytes() {
  BitWriter tags;
  BitWriter white;
  white.Rgb(0xFFFFFF);
  tags.Tag(kSetBackgroundColor, white);
  tags.Tag(kDefineShape, CrossShape());
  tags.Tag(kPlaceObject2, PlaceAtDepthOne(1));
  tags.Tag(kShowFrame);
  tags.Tag(0);
  return WholeMovie(4, 1, tags);
}

// Nothing is placed on the main timeline, so played by itself the movie shows only its background;
// the picture is defined and exported by name.
std::vector<uint8_t> DummyMovieBytes() {
  BitWriter tags;
  BitWriter background;
  background.Rgb(0x00CCFF);
  tags.Tag(kSetBackgroundColor, background);
  tags.Tag(kDefineShape3, PictureShape());
  tags.Tag(kExportAssets, ExportAs(1, kDummyAssetName));
  tags.Tag(kExportAssets, ExportAs(1, kDummyAssetName));
  BitWriter sprite;
  // A sprite's body opens with its id and frame count, then holds a tag stream with an end tag of
  // its own.
  sprite.U16(2);
  sprite.U16(1);
  sprite.Tag(kPlaceObject2, PlaceAtDepthOne(1));
  sprite.Tag(kShowFrame);
  sprite.Tag(0);
  tags.Tag(kDefineSprite, sprite);
  tags.Tag(kExportAssets, ExportAs(2, kDummyAssetName));
  tags.Tag(kShowFrame);
  tags.Tag(0);
  return WholeMovie(5, 1, tags);
}

// ---- imported symbols ----

namespace {

// Reads the tags of an uncompressed movie; every read is checked against the end.
class TagReader {
 public:
  explicit TagReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  // The offset of the first tag; 0 when the bytes hold no whole uncompressed header.
  size_t FirstTag() const {
    if (bytes_.size() < 9 || bytes_[0] != 'F' || bytes_[1] != 'W' || bytes_[2] != 'S') return 0;
    const size_t rectBits = 5 + 4 * static_cast<size_t>(bytes_[8] >> 3);
    const size_t first = 8 + (rectBits + 7) / 8 + 4;
    return first <= bytes_.size() ? first : 0;
  }
  // The tag at pos: its code, where its body starts and how long it is; false past the end.
  bool TagAt(size_t pos, uint16_t& code, size_t& body, size_t& length) const {
    if (pos + 2 > bytes_.size()) return false;
    const uint16_t head = static_cast<uint16_t>(bytes_[pos] | bytes_[pos + 1] << 8);
    code = head >> 6;
    length = head & 63;
    body = pos + 2;
    if (length == 63) {
      if (body + 4 > bytes_.size()) return false;
      length = static_cast<size_t>(bytes_[body]) | static_cast<size_t>(bytes_[body + 1]) << 8 |
               static_cast<size_t>(bytes_[body + 2]) << 16 |
               static_cast<size_t>(bytes_[body + 3]) << 24;
      body += 4;
    }
    return length <= bytes_.size() - body;
  }
  // The character IDs an ImportAssets body names.
  std::vector<uint16_t> ImportedIDs(size_t body, size_t length) const {
    const size_t end = body + length;
    size_t pos = SkipString(body, end);
    if (pos + 2 > end) return {};
    const uint16_t count = static_cast<uint16_t>(bytes_[pos] | bytes_[pos + 1] << 8);
    pos += 2;
    std::vector<uint16_t> ids;
    for (uint16_t i = 0; i < count && pos + 2 <= end; ++i) {
      ids.push_back(static_cast<uint16_t>(bytes_[pos] | bytes_[pos + 1] << 8));
      pos = SkipString(pos + 2, end);
    }
    return ids;
  }

 private:
  size_t SkipString(size_t pos, size_t end) const {
    while (pos < end && bytes_[pos] != 0) ++pos;
    return pos + 1;
  }
  const std::vector<uint8_t>& bytes_;
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

std::vector<uint8_t> ImportsAsStandIn(const std::vector<uint8_t>& movie) {
  const TagReader reader(movie);
  size_t pos = reader.FirstTag();
  if (pos == 0) return movie;
  BitWriter tags;
  bool replaced = false;
  uint16_t code = 0;
  size_t body = 0, length = 0;
  while (reader.TagAt(pos, code, body, length)) {
    const size_t next = body + length;
    if (code == kImportAssets) {
      for (uint16_t id : reader.ImportedIDs(body, length))
        tags.Tag(kDefineShape3, PictureShape(id));
      replaced = true;
    } else {
      tags.Bytes(std::vector<uint8_t>(movie.begin() + static_cast<std::ptrdiff_t>(pos),
                                      movie.begin() + static_cast<std::ptrdiff_t>(next)));
    }
    pos = next;
    if (code == 0) break;
  }
  if (!replaced) return movie;
  std::vector<uint8_t> out(movie.begin(),
                           movie.begin() + static_cast<std::ptrdiff_t>(reader.FirstTag()));
  const std::vector<uint8_t> rest = tags.Finish();
  out.insert(out.end(), rest.begin(), rest.end());
  const auto length32 = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i)
    out[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(length32 >> (8 * i));
  return out;
}

void ShowImportsAsStandIn(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> movie((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  in.close();
  std::vector<uint8_t> shown = ImportsAsStandIn(movie);
  if (shown != movie) WriteFile(path, shown);
}

void WriteFileIfMissing(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec) || ec) return;
  WriteFileAtomically(path, bytes.data(), bytes.size());
}

// Does not look at the signature, so the bytes after the first 8 have to be uncompressed.
PixelSize MovieSizeOfHeader(const uint8_t* data, size_t size) {
  constexpr size_t kRectStart = 8;  // signature, version, file length
  if (size <= kRectStart) return kFallbackMovieSize;
  const size_t bitsAvailable = (size - kRectStart) * 8;
  size_t bit = kRectStart * 8;
  // Does no bounds check itself: the size test above covers the 5-bit width, and the test below
  // covers the four values.
  const auto take = [&](int n) {
    uint32_t value = 0;
    for (int i = 0; i < n; ++i, ++bit) value = value << 1 | ((data[bit / 8] >> (7 - bit % 8)) & 1);
    return value;
  };
  const int n = static_cast<int>(take(5));
  if (5 + 4 * static_cast<size_t>(n) > bitsAvailable) return kFallbackMovieSize;
  int64_t v[4];
  for (int64_t& value : v) {
    // With n = 4, the bits 1101 read as 13; the top bit is set, so 13 - 16 gives -3.
    const uint32_t raw = take(n);
    // Sign extension of an n-bit field.
    value = n == 0 ? 0 : static_cast<int64_t>(raw) - ((raw >> (n - 1)) & 1 ? int64_t{1} << n : 0);
  }
  // 20 twips make a pixel and a remainder is cut off: edges 0 and 11000 give 550. Swapped edges
  // still give a positive size.
  return {static_cast<int>(std::llabs(v[1] - v[0]) / 20),
          static_cast<int>(std::llabs(v[3] - v[2]) / 20)};
}

PixelSize MovieSizeOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return kFallbackMovieSize;
  // Room for the largest rectangle: 5 + 4 * 31 bits fill 17 bytes, 25 with the 8 before them. A
  // shorter file passes its real count on and gets the fallback size if its rectangle is cut off.
  uint8_t head[30];
  in.read(reinterpret_cast<char*>(head), sizeof head);
  return MovieSizeOfHeader(head, static_cast<size_t>(in.gcount()));
}

// The minimum of 32 applies to the scaled picture, before the panel and the 2 extra pixels are
// added. A 550 by 400 movie at factor 0.5 with a panel of 40 gives 277 by 242.
PixelSize ZoomedClientSize(PixelSize movie, double factor, int bottomPanelHeight) {
  const auto scaled = [factor](int pixels) {
    return std::max(static_cast<int>(std::nearbyint(pixels * factor)), 32);
  };
  return {scaled(movie.Width) + 2, scaled(movie.Height) + bottomPanelHeight + 2};
}

}  // namespace trevanne::app
