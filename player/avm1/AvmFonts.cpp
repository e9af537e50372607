/*
 * Reads the metrics of a movie's embedded fonts and the anti-aliasing settings of its texts, then
 * answers lookups and measurements from them. The first lookup fills a FontLibrary, kept as native
 * state of an object on the machine's Global, from the dictionary and then the root clip's frames.
 * It is filled just once, so both must be in place by then. Font bodies pass through
 * ReadFontMetrics, which drops those without layout data, and the FontMetrics methods scale the
 * stored em units to a requested size. A built-in device font offers the same measurements without
 * any movie data.
 */
#include "player/avm1/AvmFonts.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "model/Dict.h"
#include "model/FontTags.h"
#include "model/Frame.h"
#include "model/Tag.h"
#include "player/DisplayTree.h"
#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {
namespace {

constexpr uint16_t kDefineFont2 = 48, kDefineFont3 = 75, kTextSettings = 74;
constexpr uint8_t kHasLayout = 0x80, kWideOffsets = 0x08, kWideCodes = 0x04, kItalic = 0x02,
                  kBold = 0x01;
// Caps the fonts and, separately, the text settings that a movie can make the library hold.
constexpr size_t kMaxFonts = 1024;

// Little-endian fields of a body; a read past the end sets failed and answers 0.
class BodyReader {
 public:
  // Keeps a reference, so the bytes must outlive the reader.
  explicit BodyReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  // Stays set once a read has failed, so several fields can be read in a row and tested together
  // afterwards. The position does not move on a failed read, and a shorter read may still succeed
  // after it.
  bool failed = false;
  size_t pos = 0;

  uint32_t U8() { return Take(1); }
  uint32_t U16() { return Take(2); }
  uint32_t U32() { return Take(4); }
  // The cast to 16 bits restores the sign: 0xFFFE reads as -2.
  int32_t S16() { return static_cast<int16_t>(Take(2)); }
  std::string Text(size_t n) {
    if (pos + n > bytes_.size()) return failed = true, std::string();
    std::string s(bytes_.begin() + static_cast<std::ptrdiff_t>(pos),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
    return s;
  }
  // A bounds rectangle: its bit fields are skipped to the next byte.
  void SkipRect() {
    if (pos >= bytes_.size()) return void(failed = true);
    // The top five bits of the first byte give the width of each of the four fields that follow.
    // For a first byte of 0x38 the width is 7, so 5 + 28 = 33 bits take up 5 bytes.
    const size_t bits = 5 + 4 * static_cast<size_t>(bytes_[pos] >> 3);
    pos += (bits + 7) / 8;
    if (pos > bytes_.size()) failed = true;
  }

 private:
  uint32_t Take(size_t n) {
    if (pos + n > bytes_.size()) return failed = true, 0;
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(bytes_[pos + i]) << (8 * i);
    pos += n;
    return v;
  }
  const std::vector<uint8_t>& bytes_;
};

// A NUL left at the end of a stored name would keep it from matching the name asked for in byName.
std::string WithoutNul(std::string s) {
  const size_t nul = s.find('\0');
  return nul == std::string::npos ? s : s.substr(0, nul);
}

// The font bodies of a movie: its dictionary's DefineFont2 tags and the DefineFont3 tags of
// its frames (kept unparsed by the model), each read once.
class FontLibrary : public NativeState {
 public:
  // The lookups hand out pointers into this vector, which would dangle if it grew. LibraryOf
  // finishes filling it before the first one is given out.
  std::vector<FontMetrics> fonts;
  std::multimap<std::string, size_t> byName;  // indices into fonts, in reading order
  std::map<int32_t, TextSettings> settings;   // by text character
  // Doubles as the mark that the library has been filled: LibraryOf looks through the movie only
  // while this is empty.
  std::set<const Tag*> seen;

  void TakeSettings(const oGenericTag& tag) {
    BodyReader r(tag.Data);
    const int32_t id = static_cast<int32_t>(r.U16());
    const uint32_t flags = r.U8();
    const uint32_t thickness = r.U32(), sharpness = r.U32();
    if (r.failed || settings.size() >= kMaxFonts) return;
    TextSettings s;
    // The top two bits choose the type and the next three the grid fit. Flags of 0x50 give 1 and
    // 2, so "advanced" and "subpixel"; a grid value above 2 falls back to "none".
    s.antiAliasType = (flags >> 6) == 1 ? "advanced" : "normal";
    static const char* const grids[] = {"none", "pixel", "subpixel"};
    const uint32_t grid = (flags >> 3) & 7;
    s.gridFitType = grid < std::size(grids) ? grids[grid] : "none";
    s.thickness = FloatOf(thickness);
    s.sharpness = FloatOf(sharpness);
    // The first settings read for a text stay; emplace ignores later ones with the same id.
    settings.emplace(id, s);
  }

  // Takes the bits as they are instead of converting the number: 0x3F800000 becomes 1.0.
  static double FloatOf(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

  void Take(const Tag* tag) {
    if (!tag || fonts.size() >= kMaxFonts || !seen.insert(tag).second) return;
    std::optional<FontMetrics> font;
    if (const auto* font2 = As<DefineFont2Tag>(tag)) {
      font = ReadFontMetrics(font2->Raw, false);
      if (font) font->id = tag->ChrID;
    } else if (const auto* generic = dynamic_cast<const oGenericTag*>(tag);
               generic && tag->TagID == kDefineFont3 && generic->Data.size() > 2) {
      // An unparsed body starts with the font's id, low byte first, which is cut off so that both
      // kinds reach ReadFontMetrics starting at their flags. Bytes 05 01 make the id 261.
      const std::vector<uint8_t> body(generic->Data.begin() + 2, generic->Data.end());
      font = ReadFontMetrics(body, true);
      if (font) font->id = generic->Data[0] | (generic->Data[1] << 8);
    }
    if (!font) return;
    byName.emplace(font->name, fonts.size());
    fonts.push_back(std::move(*font));
  }

  void TakeFrames(const FrameList& frames) {
    for (const oBaseObj* item : frames.Items()) {
      const auto* frame = dynamic_cast<const Frame*>(item);
      if (!frame) continue;
      for (const oBaseObj* t : frame->Items()) {
        const auto* tag = dynamic_cast<const Tag*>(t);
        if (tag && (tag->TagID == kDefineFont2 || tag->TagID == kDefineFont3)) Take(tag);
        const auto* generic = dynamic_cast<const oGenericTag*>(t);
        if (generic && generic->TagID == kTextSettings) TakeSettings(*generic);
      }
    }
  }
};

FontLibrary& LibraryOf(AvmMachine& m) {
  Value& holder = m.Global()->internal["fontLibrary"];
  if (!holder.IsObject()) holder = Value(m.NewPlain());
  auto* library = dynamic_cast<FontLibrary*>(holder.o->state.get());
  if (!library) {
    holder.o->state = std::make_unique<FontLibrary>();
    library = static_cast<FontLibrary*>(holder.o->state.get());
  }
  if (library->seen.empty()) {
    if (Dict* dict = m.GetDict()) {
      // The dictionary goes first, so its fonts come before those of the frames under the same
      // name, and FindEmbeddedFont prefers the earlier one.
      for (const oBaseObj* item : dict->ChrTags().Items())
        library->Take(dynamic_cast<const Tag*>(item));
    }
    AvmObject* root = m.RootClip();
    if (root && root->timeline) library->TakeFrames(root->timeline->Frames());
    library->seen.insert(nullptr);  // looked once, even in a movie without fonts
  }
  return *library;
}

// The tables follow one another without offsets of their own, so each must be read in full and in
// this order to reach the next.
void ReadCodesAndLayout(BodyReader& r, FontMetrics& f, uint8_t flags, size_t count,
                        size_t codesAt) {
  r.pos = codesAt;
  std::vector<uint16_t> codes(count);
  for (uint16_t& code : codes) code = static_cast<uint16_t>(flags & kWideCodes ? r.U16() : r.U8());
  f.ascent = r.U16();
  f.descent = r.U16();
  f.leading = r.S16();
  // A code that occurs twice keeps its first advance, but its second one is still read, which
  // keeps the position right.
  for (uint16_t code : codes) f.advances.emplace(code, r.S16());
  // The bounds are not used, but their length varies, so they have to be stepped over one by one
  // to find the kerning table.
  for (size_t i = 0; i < count && !r.failed; ++i) r.SkipRect();
  const size_t kerningCount = r.U16();
  for (size_t i = 0; i < kerningCount && !r.failed; ++i) {
    const uint16_t a = static_cast<uint16_t>(flags & kWideCodes ? r.U16() : r.U8());
    const uint16_t b = static_cast<uint16_t>(flags & kWideCodes ? r.U16() : r.U8());
    const int32_t adjustment = r.S16();
    // A pair cut off by the end of the body is left out; the complete ones before it stay.
    if (!r.failed) f.kerning[{a, b}] = adjustment;
  }
}

}  // namespace

// A code without an advance of its own gets otherAdvance. An advance of 512 in an em of 1024 is 6
// at size 12.
double FontMetrics::Advance(uint16_t code, double size) const {
  const auto it = advances.find(code);
  return (it == advances.end() ? otherAdvance : it->second) * size / emSquare;
}

double FontMetrics::Kerning(uint16_t left, uint16_t right, double size) const {
  const auto it = kerning.find({left, right});
  return it == kerning.end() ? 0 : it->second * size / emSquare;
}

// A twip is a twentieth of a pixel, and the result is rounded down: the device font's ascent of
// 905 at size 12 gives 217.2, so 217.
double FontMetrics::AscentTwips(double size) const {
  return std::floor(ascent * size * 20 / emSquare);
}

double FontMetrics::DescentTwips(double size) const {
  return std::floor(descent * size * 20 / emSquare);
}

std::optional<FontMetrics> ReadFontMetrics(const std::vector<uint8_t>& body, bool font3) {
  BodyReader r(body);
  FontMetrics f;
  const uint8_t flags = static_cast<uint8_t>(r.U8());
  r.U8();  // language
  f.name = WithoutNul(r.Text(r.U8()));
  f.bold = flags & kBold;
  f.italic = flags & kItalic;
  // DefineFont3 measures in units twenty times finer, 1024 * 20 = 20480.
  f.emSquare = font3 ? 20480 : 1024;
  const size_t count = r.U16();
  const size_t offsetsAt = r.pos;
  // Steps over the glyph offsets, 4 or 2 bytes each, to the code table's own offset right behind
  // them. If the count leads past the end, the next read fails and no font is returned.
  r.pos += count * (flags & kWideOffsets ? 4 : 2);
  const size_t codeTableOffset = flags & kWideOffsets ? r.U32() : r.U16();
  if (r.failed || !(flags & kHasLayout)) return std::nullopt;
  // The code table's offset counts from the start of the offset table, not from the start of the
  // body.
  ReadCodesAndLayout(r, f, flags, count, offsetsAt + codeTableOffset);
  if (r.failed && f.advances.empty()) return std::nullopt;
  return f;
}

// A font of the wanted style wins; failing that, the first one read under the name serves whatever
// its style. Null when the name is unknown.
const FontMetrics* FindEmbeddedFont(AvmMachine& m, const std::string& name, bool bold,
                                    bool italic) {
  const FontLibrary& library = LibraryOf(m);
  const FontMetrics* any = nullptr;
  const auto [begin, end] = library.byName.equal_range(name);
  for (auto it = begin; it != end; ++it) {
    const FontMetrics& f = library.fonts[it->second];
    if (f.bold == bold && f.italic == italic) return &f;
    if (!any) any = &f;
  }
  return any;
}

// When several fonts share an id, the first one read is found.
const FontMetrics* FindEmbeddedFontById(AvmMachine& m, int32_t id) {
  for (const FontMetrics& f : LibraryOf(m).fonts) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

std::optional<TextSettings> FindTextSettings(AvmMachine& m, int32_t textId) {
  const FontLibrary& library = LibraryOf(m);
  const auto it = library.settings.find(textId);
  if (it == library.settings.end()) return std::nullopt;
  return it->second;
}

// Proportions of a common sans-serif face: ascent, descent and leading of the em, and one
// average advance for every character but the blank.
const FontMetrics& DeviceFont() {
  // Built on the first call and shared from then on. In its em of 1000, a blank at size 10 is 2.78
  // wide and any other character 5.56.
  static const FontMetrics font = [] {
    FontMetrics f;
    f.name = "_sans";
    f.emSquare = 1000;
    f.ascent = 905;
    f.descent = 212;
    f.leading = 33;
    f.otherAdvance = 556;
    f.advances[' '] = 278;
    return f;
  }();
  return font;
}

}  // namespace trevanne::avm1
