/*
 * Reads, writes and dumps fonts and the tags that name them and list their glyphs' codes. The
 * bytes after the ID are kept in Raw and also parsed from a second stream into glyphs, codes and
 * layout. Exports write the ID and Raw, so a change to a parsed field does not reach the file.
 * Fonts and their information tags find each other through the dictionary by VirID; a font must be
 * registered first for its glyph count to guide the parsing of its information tag.
 */
#include "model/FontTags.h"

#include "core/ErrorManager.h"
#include "model/Dict.h"
#include "model/TagBody.h"
#include "swf/SwfRecords.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {
namespace {

std::string NumbersText(const WordList& list) {
  std::string text;
  for (uint16_t v : list.Items()) text += (text.empty() ? "" : " ") + std::to_string(v);
  return text;
}

// The name is stored as a length byte and that many characters, without an end mark; a length of 0
// gives an empty name.
std::string ReadNameOfLength(SwfStream& s) {
  std::string name(s.ReadByte(), '\0');
  s.ReadBytes(reinterpret_cast<uint8_t*>(name.data()), static_cast<int32_t>(name.size()));
  return name;
}

void DumpCodes(DumpWriter& w, const WordList& codes) {
  w.Field("code count", codes.Count());
  if (codes.Count() > 0) w.Field("codes", NumbersText(codes));
}

}  // namespace

// ---- fonts ----

FontTag::FontTag() {
  Glyphs.Parent = this;
  Glyphs.SetDelta(32);
}

void FontTag::Clear() {
  Tag::Clear();
  Raw.clear();
  Glyphs.Clear();
}

void FontTag::ReadIdAndRaw(SwfStream& s, int32_t length, SwfStream& raw) {
  ChrID = s.ReadWord();
  // The ID takes 2 bytes of the length. The lower limit of 0 keeps a length of 1 from becoming a
  // huge size.
  Raw.resize(static_cast<size_t>(std::max(length - 2, 0)));
  s.ReadBytes(Raw.data(), static_cast<int32_t>(Raw.size()));
  LoadStream(raw, Raw);
}

// Reads the shapes one after the other. One that fails is freed and left out and the next is read
// from where the reading stopped, so Glyphs may hold fewer than count and later glyphs move up.
// Only MyException is handled like this.
void FontTag::ReadGlyphs(SwfStream& raw, int32_t count, const char* failure) {
  for (int32_t i = 0; i < count; ++i) {
    auto* glyph = NewObj<ShapeX>(&Glyphs);
    try {
      glyph->ImportFrom(raw, TagDict);
      Glyphs.AddObj(glyph);
    } catch (const MyException&) {
      FreeObj(glyph, &Glyphs);
      Warning(failure);
      if (raw.AtEnd()) return;
    }
  }
}

void FontTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(static_cast<uint16_t>(ChrID));
  s.WriteBytes(Raw.data(), static_cast<int32_t>(Raw.size()));
}

// Information tags follow the font they belong to. They are found by VirID, so a changed character
// ID does not break the link.
void FontTag::ExportPostTagsTo(SwfStream& s) {
  if (!TagDict) return;
  TagDict->ExportRelatedTagTo(TagCode::NewFontInfo, VirID, s);
  TagDict->ExportRelatedTagTo(TagCode::DefineFontInfo, VirID, s);
}

void FontTag::GetBounds(SwfRect& rect) {
  rect.Xmin = rect.Ymin = -1600;
  rect.Xmax = rect.Ymax = 1600;
}

std::string FontTag::InfoNames() const {
  std::string text;
  if (!TagDict) return text;
  for (uint16_t code : {TagCode::DefineFontInfo, TagCode::NewFontInfo}) {
    if (const auto* info = As<DefineFontInfoTag>(TagDict->FindRelatedSpeTag(code, VirID)))
      text += " \"" + info->NameText() + "\"";
  }
  return text;
}

void FontTag::DumpGlyphs(DumpWriter& w) const {
  w.Begin("glyphs: " + std::to_string(GlyphCount()));
  for (int32_t i = 1; i <= GlyphCount(); ++i) {
    w.Field("glyph " + std::to_string(i),
            std::to_string(Glyphs.GetAs<ShapeX>(i)->Count()) + " records");
  }
  w.End();
}

void DefineFontTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  SwfStream raw;
  ReadIdAndRaw(s, length, raw);
  if (raw.Size() < 4) return;
  const uint16_t firstOffset = raw.ExamineWord();
  if (firstOffset % 2 != 0) AskContinue("DefineFontTag.ImportBodyFrom:(ofstab0 mod 2)<>0");
  // The first offset counts from the start of the table, so it equals the table's size, at 2 bytes
  // an entry: 20 means 10 glyphs. ExamineWord does not move on, so the loop below skips the whole
  // table, the first entry included.
  const int32_t count = firstOffset / 2;
  for (int32_t i = 0; i < count; ++i) raw.ReadWord();
  ReadGlyphs(raw, count, "DefineFontTag.ImportBodyFrom:error importing shape");
}

// NewFontInfo wins when a font has both tags. The table belongs to the tag found; null means that
// there is none.
const WordList* DefineFontTag::CodeTable() const {
  if (!TagDict) return nullptr;
  for (uint16_t code : {TagCode::NewFontInfo, TagCode::DefineFontInfo}) {
    if (const auto* info = As<DefineFontInfoTag>(TagDict->FindRelatedSpeTag(code, VirID)))
      return &info->CodeTable;
  }
  return nullptr;
}

void DefineFontTag::DumpBody(DumpWriter& w) {
  DumpGlyphs(w);
  w.Bytes("body", Raw);
}

DefineFont2Tag::DefineFont2Tag() {
  Codes.Parent = this;
  Advances.Parent = this;
  GlyphBounds.Parent = this;
  Kerning.Parent = this;
}

void DefineFont2Tag::Clear() {
  FontTag::Clear();
  Flags = 0;
  FontName.clear();
  Codes.Clear();
  Ascent = Descent = Leading = 0;
  Advances.Clear();
  GlyphBounds.Clear();
  Kerning.Clear();
}

void DefineFont2Tag::ImportBodyFrom(SwfStream& s, int32_t length) {
  SwfStream raw;
  ReadIdAndRaw(s, length, raw);
  Flags = raw.ReadWord();
  FontName = ReadNameOfLength(raw);
  const int32_t count = raw.ReadWord();
  // A font without glyphs (a device font) may end right here.
  if (count == 0 && raw.AtEnd()) return;
  // The offset table and the code-table offset: the glyphs are read one after the other.
  for (int32_t i = 0; i <= count; ++i) {
    if (Has(WideOffsets))
      raw.ReadLong();
    else
      raw.ReadWord();
  }
  ReadGlyphs(raw, count, "DefineFont2Tag.ImportBodyFrom:error importing shape");
  // The declared count is used, not that of Glyphs, so the codes are counted right even when
  // shapes were dropped.
  for (int32_t i = 0; i < count; ++i)
    Codes.AddItem(Has(WideCodes) ? raw.ReadWord() : raw.ReadByte());
  if (Has(HasLayout)) ReadLayout(raw, count);
}

void DefineFont2Tag::ReadLayout(SwfStream& raw, int32_t glyphCount) {
  Ascent = raw.ReadWord();
  Descent = raw.ReadWord();
  Leading = raw.ReadWord();
  for (int32_t i = 0; i < glyphCount; ++i) Advances.AddItem(raw.ReadWord());
  if (raw.AtEnd()) {
    // Some tools write the layout without bounds and kerning: a font all the same.
    Warning("DefineFont2Tag.ImportBodyFrom:layout without bounds and kerning");
    return;
  }
  for (int32_t i = 0; i < glyphCount; ++i) {
    auto* rect = NewObj<SwfRect>(&GlyphBounds);
    try {
      rect->ImportFrom(raw);
      GlyphBounds.AddObj(rect);
    } catch (const MyException&) {
      FreeObj(rect, &GlyphBounds);
      Warning("DefineFont2Tag.ImportBodyFrom:error in bounds rectangle");
      if (raw.AtEnd()) break;
    }
  }
  const int32_t kerningCount = raw.ReadWord();
  // Each pair adds three items: two codes and the adjustment. Two pairs make 6 items; DumpBody
  // walks the list in the same steps.
  for (int32_t i = 0; i < kerningCount; ++i) {
    Kerning.AddItem(Has(WideCodes) ? raw.ReadWord() : raw.ReadByte());
    Kerning.AddItem(Has(WideCodes) ? raw.ReadWord() : raw.ReadByte());
    Kerning.AddItem(raw.ReadWord());
  }
}

void DefineFont2Tag::DumpBody(DumpWriter& w) {
  static const char* const kFlagNames[8] = {"bold", "italic",     "wide-codes", "wide-offsets",
                                            "ansi", "small-text", "shift-jis",  "has-layout"};
  std::string flags;
  for (int bit = 0; bit < 8; ++bit) {
    if (Flags & (1 << bit)) flags += " " + std::string(kFlagNames[bit]);
  }
  w.Field("flags", std::to_string(Flags & 0xFF) + flags);
  w.Field("language", Flags >> 8);
  w.Text("name", FontName);
  DumpGlyphs(w);
  DumpCodes(w, Codes);
  if (Has(HasLayout)) {
    w.Field("ascent", Ascent);
    w.Field("descent", Descent);
    w.Field("leading", Leading);
    w.Field("advances", NumbersText(Advances));
    w.Begin("glyph bounds: " + std::to_string(GlyphBounds.Count()));
    for (oBaseObj* obj : GlyphBounds.Items()) w.Rect("bounds", *static_cast<SwfRect*>(obj));
    w.End();
    const auto& k = Kerning.Items();
    w.Begin("kerning: " + std::to_string(k.size() / 3));
    for (size_t i = 0; i + 2 < k.size(); i += 3) {
      // The adjustment is kept as an unsigned word, so it is cast back: 65436 prints as -100.
      w.Line(std::to_string(k[i]) + " " + std::to_string(k[i + 1]) + " " +
             std::to_string(static_cast<int16_t>(k[i + 2])));
    }
    w.End();
  }
  w.Bytes("body", Raw);
}

// ---- font information ----

DefineFontInfoTag::DefineFontInfoTag() {
  CodeTable.Parent = this;
  CodeTable.SetDelta(32);
}

void DefineFontInfoTag::Clear() {
  Tag::Clear();
  Font.Reset();
  Raw.clear();
  FontName.clear();
  Flags = 0;
  CodeTable.Clear();
  Parsed = false;
}

void DefineFontInfoTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  Font.Read(s, TagDict);
  RelatedVirID = Font.Vir;
  Raw.resize(static_cast<size_t>(std::max(length - 2, 0)));
  s.ReadBytes(Raw.data(), static_cast<int32_t>(Raw.size()));
  SwfStream raw;
  LoadStream(raw, Raw);
  Parse(raw);
}

void DefineFontInfoTag::Parse(SwfStream& raw) {
  FontName = ReadNameOfLength(raw);
  Flags = raw.ReadByte();
  // A virtual step: DefineFontInfo2Tag takes its language byte here, between the flags and the
  // codes.
  ReadLanguage(raw);
  const bool wide = Flags & WideCodes;
  const auto* font = As<FontTag>(TagDict ? TagDict->FindByVirID(Font.Vir) : nullptr);
  // Positions count from 1, hence the + 1: size 20 at position 11 leaves 10 bytes, or 5 wide
  // codes.
  const int32_t remaining = raw.Size() - raw.Pos() + 1;
  const int32_t count =
      font ? font->GlyphCount() : CodeCountWithoutFont(wide ? remaining / 2 : remaining);
  for (int32_t i = 0; i < count; ++i) CodeTable.AddItem(wide ? raw.ReadWord() : raw.ReadByte());
  // Set last, so a parse that throws leaves it false and NameText falls back on Raw.
  Parsed = true;
}

void DefineFontInfoTag::ExportBodyTo(SwfStream& s) {
  // A copy, so that Font keeps the ID it was read with. RelatedVirID, if set, wins: a tag moved to
  // another font writes that font's ID.
  CharRef current = Font;
  if (RelatedVirID != 0) current.Vir = RelatedVirID;
  current.Write(s, TagDict, "DefineFontInfoTag.ExportBodyTo:recovering FontID");
  s.WriteBytes(Raw.data(), static_cast<int32_t>(Raw.size()));
}

int32_t DefineFontInfoTag::ReferencedChrID() const {
  return Font.IdAsRead == 0xFFFF ? -1 : Font.IdAsRead;
}

std::string DefineFontInfoTag::NameText() const {
  if (Parsed) return FontName;
  // Read without the stream, so that a damaged copy logs nothing.
  if (Raw.empty() || Raw[0] > Raw.size() - 1) return "???";
  // Raw[0] is the name's length: the bytes 3, A, b, c give Abc.
  return std::string(Raw.begin() + 1, Raw.begin() + 1 + Raw[0]);
}

void DefineFontInfoTag::DumpBody(DumpWriter& w) {
  w.Field("font", Font.IdAsRead);
  w.Text("name", NameText());
  static const char* const kFlagNames[6] = {"wide-codes", "bold",      "italic",
                                            "ansi",       "shift-jis", "small-text"};
  std::string flags;
  for (int bit = 0; bit < 6; ++bit) {
    if (Flags & (1 << bit)) flags += " " + std::string(kFlagNames[bit]);
  }
  w.Field("flags", std::to_string(Flags) + flags);
  DumpLanguage(w);
  if (!Parsed) w.Field("parsed", "no");
  DumpCodes(w, CodeTable);
}

void DefineFontInfo2Tag::Clear() {
  DefineFontInfoTag::Clear();
  Language = 0;
}

void DefineFontInfo2Tag::ReadLanguage(SwfStream& raw) {
  Language = raw.ReadByte();
}

// The caller has already halved the byte count for wide codes, so each unit left is one code.
int32_t DefineFontInfo2Tag::CodeCountWithoutFont(int32_t remaining) const {
  return remaining;
}

void DefineFontInfo2Tag::DumpLanguage(DumpWriter& w) const {
  w.Field("language", Language);
}

}  // namespace trevanne
