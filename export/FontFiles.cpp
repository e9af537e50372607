/*
 * Turns the outlines, code table and layout of a font tag into the bytes of one TrueType file.
 * TrueTypeFile first collects glyphs and the code-to-glyph map, then lays out glyph data, offsets
 * and widths in a single loop that also gathers FontMetrics. The header tables are built from
 * those metrics, so they can only follow that loop. Each table is a separate byte vector written
 * through BigEndian, and Assemble joins them under a directory with checksums. Glyph numbers are
 * positions in the glyph vector, and the same numbers are used by cmap, kern, loca and hmtx.
 */
#include "export/FontFiles.h"

#include <algorithm>
#include <map>

#include "export/ShapeOutline.h"
#include "model/Dict.h"
#include "model/FontTags.h"
#include "model/Shapes.h"

namespace trevanne {
namespace {

// Units per em, as written to head. GlyphOf takes outline coordinates without scaling, so they
// must already be in this unit, and the default metrics are fractions of it.
constexpr int kEm = 1024;

// Byte buffer whose writers return the buffer itself, so a table can be written as one chain in
// file order. Values wider than a writer's size lose their high bits: u16(0x12345) stores 23 45.
class BigEndian {
 public:
  BigEndian& u8(uint32_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  BigEndian& u16(uint32_t v) { return u8(v >> 8).u8(v); }
  // The value is narrowed to 16 bits in two's complement, so -2 is stored as FF FE. Callers that
  // may exceed the range clamp first.
  BigEndian& s16(int32_t v) { return u16(static_cast<uint16_t>(static_cast<int16_t>(v))); }
  BigEndian& u32(uint32_t v) { return u16(v >> 16).u16(v); }
  BigEndian& zeros(size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  BigEndian& add(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  std::vector<uint8_t> bytes;
};

// Saturates instead of wrapping, so a coordinate of 40000 becomes 32767 and stays on its own side
// of the origin.
int16_t Clamp16(int32_t v) {
  return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

struct GlyphPoint {
  int16_t x, y;
  bool onCurve;
};

// A glyph without contours keeps its box at zero and is still valid: a blank has only an advance.
struct Glyph {
  std::vector<std::vector<GlyphPoint>> contours;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  uint16_t advance = 0;
};

// The contours of a glyph in font units, y up; each contour's closing point is implied.
Glyph GlyphOf(const ShapeX& outline) {
  Glyph glyph;
  const std::vector<OutlineEdge> edges = CollectEdges(outline);
  std::vector<OutlinePiece> pieces = FillPieces(edges, 0, 1);
  if (pieces.empty()) {
    // Glyphs drawn with fill style 0 only on their outer side: take every edge as it runs.
    for (const OutlineEdge& e : edges) pieces.push_back({e.From, e.Control, e.To, e.Curved});
  }
  // Movie coordinates grow downwards and font coordinates upwards, hence the negated y.
  const auto point = [](const OutlinePoint& p, bool on) {
    return GlyphPoint{Clamp16(p.x), Clamp16(-p.y), on};
  };
  for (const Contour& contour : JoinContours(pieces)) {
    std::vector<GlyphPoint>& points = glyph.contours.emplace_back();
    // A contour's start is written once and then only the end of each piece, since every piece
    // begins where the previous one ended. A curve puts its control point, off the curve, before
    // its end.
    points.push_back(point(contour.front().From, true));
    for (const OutlinePiece& piece : contour) {
      if (piece.Curved) points.push_back(point(piece.Control, false));
      points.push_back(point(piece.To, true));
    }
    // A closed contour comes back to its start, which TrueType implies. Four lines around a square
    // give five points, and dropping the last leaves four. The size test keeps a contour of a
    // single point from becoming empty.
    if (points.size() > 1 && points.back().onCurve && points.back().x == points.front().x &&
        points.back().y == points.front().y)
      points.pop_back();
  }
  // The first point sets the box outright. Starting from the zeros would pull the origin into the
  // box of a glyph that lies away from it. Control points count too, so the box may be larger than
  // the curve itself.
  bool first = true;
  for (const auto& contour : glyph.contours) {
    for (const GlyphPoint& p : contour) {
      glyph.xMin = first ? p.x : std::min(glyph.xMin, p.x);
      glyph.xMax = first ? p.x : std::max(glyph.xMax, p.x);
      glyph.yMin = first ? p.y : std::min(glyph.yMin, p.y);
      glyph.yMax = first ? p.y : std::max(glyph.yMax, p.y);
      first = false;
    }
  }
  return glyph;
}

// A simple glyph record: contour count, box, last point of each contour, flags, then all x and all
// y. No contours gives no bytes, which loca shows as two equal offsets.
std::vector<uint8_t> GlyfData(const Glyph& g) {
  BigEndian out;
  if (g.contours.empty()) return {};
  out.s16(static_cast<int32_t>(g.contours.size())).s16(g.xMin).s16(g.yMin).s16(g.xMax).s16(g.yMax);
  // Each contour is stored as the index of its last point, counted through the whole glyph:
  // contours of 4 and 3 points give 3 and 6.
  size_t end = 0;
  for (const auto& contour : g.contours)
    out.u16(static_cast<uint32_t>((end += contour.size()) - 1));
  out.u16(0);  // no instructions
  // Only the on-curve bit is used. With the short and repeat bits clear, each point has its own
  // flag and each coordinate is a 16-bit difference.
  for (const auto& contour : g.contours)
    for (const GlyphPoint& p : contour) out.u8(p.onCurve ? 1 : 0);
  // Coordinates are differences from the previous point, carried on across contours: x values 10,
  // 30, 25 are stored as 10, 20, -5. The start goes back to zero before the y values.
  int32_t last = 0;
  for (const auto& contour : g.contours)
    for (const GlyphPoint& p : contour) out.s16(p.x - last), last = p.x;
  last = 0;
  for (const auto& contour : g.contours)
    for (const GlyphPoint& p : contour) out.s16(p.y - last), last = p.y;
  // Padding to four bytes keeps the next glyph's loca offset aligned.
  if (out.bytes.size() % 4) out.zeros(4 - out.bytes.size() % 4);
  return out.bytes;
}

// Format 4: runs of consecutive codes that map to consecutive glyphs, then the closing segment.
std::vector<uint8_t> CmapTable(const std::map<uint16_t, uint16_t>& glyphOfCode) {
  struct Segment {
    uint16_t start, end, glyph;
  };
  std::vector<Segment> segments;
  for (const auto& [code, glyph] : glyphOfCode) {
    // 0xFFFF is left out because the format needs it for the closing segment added after the loop.
    if (code == 0xFFFF) continue;
    // A run grows only while code and glyph advance together. Codes 65, 66, 67 on glyphs 1, 2, 3
    // make one segment; if 67 were on glyph 9, it would start a second one. The map's ascending
    // order gives the sorted segments that readers search.
    if (!segments.empty() && segments.back().end + 1 == code &&
        segments.back().glyph + (code - segments.back().start) == glyph)
      segments.back().end = code;
    else
      segments.push_back({code, code, glyph});
  }
  segments.push_back({0xFFFF, 0xFFFF, 0});
  const uint32_t count = static_cast<uint32_t>(segments.size());
  // Search hints for a binary search: the largest power of two not above the count, and its
  // logarithm. Three segments give power 2 and log 1, so the header holds 4, 1 and 2.
  uint32_t power = 1, log = 0;
  while (power * 2 <= count) power *= 2, ++log;
  BigEndian sub;
  sub.u16(4)
      .u16(16 + 8 * count)
      .u16(0)
      .u16(count * 2)
      .u16(power * 2)
      .u16(log)
      .u16(2 * count - 2 * power);
  for (const Segment& s : segments) sub.u16(s.end);
  // A reserved word that the format puts between the end codes and the start codes.
  sub.u16(0);
  for (const Segment& s : segments) sub.u16(s.start);
  // The delta is added to a code modulo 65536. A run from code 65 on glyph 1 stores 65472, and 65
  // + 65472 wraps to 1. The closing segment stores 1, which takes 0xFFFF to glyph 0.
  for (const Segment& s : segments) sub.u16(static_cast<uint16_t>(s.glyph - s.start));
  // Range offsets of zero tell the reader to use the delta alone, so no glyph array follows.
  for (size_t i = 0; i < segments.size(); ++i) sub.u16(0);
  BigEndian cmap;
  cmap.u16(0).u16(1).u16(3).u16(1).u32(12).add(sub.bytes);  // Windows, Unicode BMP
  return cmap.bytes;
}

std::vector<uint8_t> NameTable(const std::string& family) {
  const std::string full = family;
  // Family, style, full name and PostScript name, listed by ascending ID because the records must
  // be sorted.
  const std::vector<std::pair<uint16_t, std::string>> names = {
      {1, family}, {2, "Regular"}, {4, full}, {6, family}};
  BigEndian strings;
  BigEndian table;
  table.u16(0)
      .u16(static_cast<uint32_t>(names.size()))
      .u16(6 + 12 * static_cast<uint32_t>(names.size()));
  for (const auto& [id, text] : names) {
    std::string value = text;
    if (id == 6) {  // PostScript names hold printable ASCII without blanks
      for (char& c : value) c = (c > 32 && c < 127 && c != '/' && c != '%') ? c : '-';
      value = value.substr(0, 63);
    }
    // Offsets count from the start of the string storage, which begins after the records: 6 + 12 *
    // 4 = 54 bytes into the table.
    const size_t offset = strings.bytes.size();
    // One 16-bit unit is written per byte, so the stored length is twice the size. A byte outside
    // ASCII becomes a question mark.
    for (unsigned char c : value) strings.u16(c < 128 ? c : '?');
    table.u16(3)
        .u16(1)
        .u16(0x409)
        .u16(id)
        .u16(static_cast<uint32_t>(value.size() * 2))
        .u16(static_cast<uint32_t>(offset));
  }
  return table.add(strings.bytes).bytes;
}

// Format 0 of the kern table: the pairs by left and right glyph; empty without pairs.
std::vector<uint8_t> KernTable(const DefineFont2Tag& font,
                               const std::map<uint16_t, uint16_t>& glyphOfCode) {
  std::map<uint32_t, int16_t> pairs;  // left << 16 | right
  const std::vector<uint16_t>& triples = font.Kerning.Items();
  // Kerning is a flat list of left code, right code and adjustment; an incomplete triple at the
  // end is ignored.
  for (size_t i = 0; i + 2 < triples.size(); i += 3) {
    const auto left = glyphOfCode.find(triples[i]), right = glyphOfCode.find(triples[i + 1]);
    if (left == glyphOfCode.end() || right == glyphOfCode.end()) continue;
    // The combined key sorts pairs by left and then right glyph, the order the table requires.
    // When a pair occurs twice, the first adjustment is kept.
    pairs.emplace(uint32_t(left->second) << 16 | right->second,
                  static_cast<int16_t>(triples[i + 2]));
  }
  // A subtable's length is 16 bits: at most 10,920 pairs fit.
  while (pairs.size() > 10920) pairs.erase(std::prev(pairs.end()));
  if (pairs.empty()) return {};
  const uint32_t n = static_cast<uint32_t>(pairs.size());
  uint32_t power = 1, log = 0;
  while (power * 2 <= n) power *= 2, ++log;
  BigEndian kern;
  kern.u16(0)
      .u16(1)
      .u16(0)
      .u16(14 + 6 * n)
      .u16(0x0001)
      .u16(n)
      .u16(6 * power)
      .u16(log)
      .u16(6 * (n - power));
  for (const auto& [glyphs, value] : pairs) kern.u32(glyphs).s16(value);
  return kern.bytes;
}

// Sum of the data as big-endian 32-bit words, wrapping on overflow, with missing bytes at the end
// read as zero. The bytes 1, 2, 3, 4, 5 give 0x01020304 + 0x05000000 = 0x06020304.
uint32_t CheckSum(const std::vector<uint8_t>& data) {
  uint32_t sum = 0;
  for (size_t i = 0; i < data.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < data.size() ? data[i + k] : 0);
    sum += word;
  }
  return sum;
}

// The tables (sorted by tag) under their directory; head's checksum adjustment is made last.
std::vector<uint8_t> Assemble(std::map<std::string, std::vector<uint8_t>> tables) {
  const uint32_t count = static_cast<uint32_t>(tables.size());
  uint32_t power = 1, log = 0;
  while (power * 2 <= count) power *= 2, ++log;
  BigEndian font;
  font.u32(0x00010000).u16(count).u16(power * 16).u16(log).u16(count * 16 - power * 16);
  // Table data starts after the 12-byte header and 16 bytes per directory entry: ten tables put
  // the first one at 172.
  uint32_t offset = 12 + 16 * count;
  size_t headAt = 0;
  for (const auto& [tag, data] : tables) {
    for (char c : tag) font.u8(static_cast<uint8_t>(c));
    font.u32(CheckSum(data)).u32(offset).u32(static_cast<uint32_t>(data.size()));
    if (tag == "head") headAt = offset;
    // The directory holds the true length, while the next offset moves on by the length rounded up
    // to four: 5 bytes take up 8. The second loop must pad by the same rule.
    offset += static_cast<uint32_t>((data.size() + 3) & ~size_t(3));
  }
  for (auto& [tag, data] : tables) {
    font.add(data);
    font.zeros(((data.size() + 3) & ~size_t(3)) - data.size());
  }
  // Computed over the whole file while the adjustment field, 8 bytes into head, is still zero.
  // Writing it earlier would change the sum. The tables must therefore include head.
  const uint32_t adjustment = 0xB1B0AFBA - CheckSum(font.bytes);
  for (int i = 0; i < 4; ++i)
    font.bytes[headAt + 8 + i] = static_cast<uint8_t>(adjustment >> (24 - 8 * i));
  return font.bytes;
}

// What the tables of the font's header say about all of its glyphs.
struct FontMetrics {
  uint16_t glyphs = 0;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int16_t ascent = 0, descent = 0;
  uint16_t maxPoints = 0, maxContours = 0, maxAdvance = 0;
  uint16_t firstCode = 0x20, lastCode = 0x20;
};

// Counts stop at 65535 instead of wrapping to a small number.
uint16_t Capped(size_t v) {
  return static_cast<uint16_t>(std::min<size_t>(v, 0xFFFF));
}

// Widens the font's totals by one glyph. The box starts at zero, so it always contains the origin.
void Measure(const Glyph& g, FontMetrics& m) {
  m.xMin = std::min(m.xMin, g.xMin), m.yMin = std::min(m.yMin, g.yMin);
  m.xMax = std::max(m.xMax, g.xMax), m.yMax = std::max(m.yMax, g.yMax);
  size_t points = 0;
  for (const auto& c : g.contours) points += c.size();
  m.maxPoints = std::max(m.maxPoints, Capped(points));
  m.maxContours = std::max(m.maxContours, Capped(g.contours.size()));
  m.maxAdvance = std::max(m.maxAdvance, g.advance);
}

std::vector<uint8_t> HeadTable(const FontMetrics& m) {
  BigEndian t;
  t.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5F0F3CF5);  // versions, adjustment, magic
  t.u16(0x000B).u16(kEm).zeros(16);                          // flags, em, dates
  t.s16(m.xMin).s16(m.yMin).s16(m.xMax).s16(m.yMax);
  // The long loca format must match the 32-bit offsets that TrueTypeFile writes.
  t.u16(0).u16(8).s16(2).s16(1).s16(0);  // style, smallest size, direction, long loca, format
  return t.bytes;
}

std::vector<uint8_t> HheaTable(const FontMetrics& m) {
  BigEndian t;
  // Descent is held as a positive distance below the baseline, while this field wants it negative.
  t.u32(0x00010000).s16(m.ascent).s16(-m.descent).s16(0).u16(m.maxAdvance);
  t.s16(m.xMin).s16(0).s16(m.xMax);  // bearings and extent
  t.s16(1).s16(0).s16(0).zeros(8);   // an upright caret, reserved
  t.s16(0).u16(m.glyphs);            // metric format, one metric a glyph
  return t.bytes;
}

std::vector<uint8_t> MaxpTable(const FontMetrics& m) {
  BigEndian t;
  t.u32(0x00010000).u16(m.glyphs).u16(m.maxPoints).u16(m.maxContours);
  t.zeros(4).u16(2).zeros(16);  // no composites, two zones, no instructions
  return t.bytes;
}

std::vector<uint8_t> Os2Table(const FontMetrics& m) {
  BigEndian t;
  t.u16(3).s16(kEm / 2).u16(400).u16(5).u16(0);   // version, width, weight, width class, embedding
  t.zeros(16).s16(kEm / 20).s16(kEm / 4).s16(0);  // sub- and superscripts, strikeout, class
  t.zeros(10 + 16).u32(0x20202020).u16(0x40);     // PANOSE, ranges, vendor, regular
  t.u16(m.firstCode).u16(m.lastCode);
  t.s16(m.ascent).s16(-m.descent).s16(0).u16(static_cast<uint16_t>(m.ascent));
  // Unlike the field before it, this descent is a positive distance, so the sign is not turned.
  t.u16(static_cast<uint16_t>(m.descent)).zeros(8).s16(kEm / 2).s16(kEm * 7 / 10);
  t.u16(0).u16(0x20).u16(0);  // default and break characters, context
  return t.bytes;
}

// Glyph 0 is the empty .notdef; the font's glyphs follow, with the layout's advances where
// it has them.
std::vector<Glyph> GlyphsOf(const FontTag& font, const DefineFont2Tag* layout) {
  std::vector<Glyph> glyphs(1);
  glyphs[0].advance = kEm / 2;
  for (int32_t i = 1; i <= font.GlyphCount(); ++i) {
    Glyph g = GlyphOf(*font.Glyphs.GetAs<ShapeX>(i));
    const bool known = layout && i <= layout->Advances.Count();
    // Without a layout advance, the width is the right edge plus 64 units, at least 256: an xMax
    // of 700 gives 764, and an xMax of 100 gives 256.
    g.advance = known ? layout->Advances.GetItem(i)
                      : static_cast<uint16_t>(std::clamp(g.xMax + kEm / 16, kEm / 4, 0xFFFF));
    glyphs.push_back(std::move(g));
  }
  return glyphs;
}

// Item i of the code table names glyph i, up to the shorter of the two lists. A code listed twice
// keeps its first glyph; a font without a code table gives an empty map.
std::map<uint16_t, uint16_t> GlyphsOfCodes(const FontTag& font) {
  std::map<uint16_t, uint16_t> glyphOfCode;
  if (const WordList* codes = font.CodeTable()) {
    for (int32_t i = 1; i <= std::min(codes->Count(), font.GlyphCount()); ++i)
      glyphOfCode.emplace(codes->GetItem(i), static_cast<uint16_t>(i));
  }
  return glyphOfCode;
}

}  // namespace

// A DefineFont2 is asked only for its own name. Other fonts look up their related font
// information, NewFontInfo before DefineFontInfo, and pass over an empty name.
std::string FontNameOf(const FontTag& font) {
  if (const auto* two = As<DefineFont2Tag>(&font)) {
    if (!two->FontName.empty()) return two->FontName;
  } else if (font.TagDict) {
    for (uint16_t code : {TagCode::NewFontInfo, TagCode::DefineFontInfo}) {
      if (const auto* info =
              As<DefineFontInfoTag>(font.TagDict->FindRelatedSpeTag(code, font.VirID))) {
        if (!info->FontName.empty()) return info->FontName;
      }
    }
  }
  return "Font " + std::to_string(font.ChrID);
}

std::vector<uint8_t> TrueTypeFile(const FontTag& font) {
  const auto* two = As<DefineFont2Tag>(&font);
  // Null unless the tag's flags announce a layout; the advances, ascent, descent and kerning all
  // depend on this pointer.
  const DefineFont2Tag* layout = two && (two->Flags & DefineFont2Tag::HasLayout) ? two : nullptr;
  const std::vector<Glyph> glyphs = GlyphsOf(font, layout);
  const std::map<uint16_t, uint16_t> glyphOfCode = GlyphsOfCodes(font);

  FontMetrics metrics;
  metrics.glyphs = Capped(glyphs.size());
  metrics.ascent = Clamp16(layout ? layout->Ascent : kEm * 7 / 8);
  metrics.descent = Clamp16(layout ? layout->Descent : kEm / 8);
  if (!glyphOfCode.empty()) {
    metrics.firstCode = glyphOfCode.begin()->first;
    metrics.lastCode = std::prev(glyphOfCode.end())->first;
  }
  BigEndian glyf, loca, hmtx;
  for (const Glyph& g : glyphs) {
    // Each offset is taken before the glyph is added, and one more follows the loop, because a
    // glyph's length is the difference between neighbouring offsets.
    loca.u32(static_cast<uint32_t>(glyf.bytes.size()));
    glyf.add(GlyfData(g));
    hmtx.u16(g.advance).s16(g.xMin);
    Measure(g, metrics);
  }
  loca.u32(static_cast<uint32_t>(glyf.bytes.size()));

  std::map<std::string, std::vector<uint8_t>> tables;
  tables["head"] = HeadTable(metrics);
  tables["hhea"] = HheaTable(metrics);
  tables["maxp"] = MaxpTable(metrics);
  tables["OS/2"] = Os2Table(metrics);
  tables["cmap"] = CmapTable(glyphOfCode);
  tables["glyf"] = glyf.bytes;
  tables["loca"] = loca.bytes;
  tables["hmtx"] = hmtx.bytes;
  tables["name"] = NameTable(FontNameOf(font));
  // Version 3 of post carries no glyph names, so its 32 bytes are the whole table.
  tables["post"] = BigEndian().u32(0x00030000).zeros(28).bytes;
  if (layout) {
    std::vector<uint8_t> kern = KernTable(*layout, glyphOfCode);
    if (!kern.empty()) tables["kern"] = std::move(kern);
  }
  return Assemble(std::move(tables));
}

}  // namespace trevanne
