// Fonts and their information tags. A font is parsed far enough to know its glyph outlines,
// name, flags and code table, but its body is always written back from the raw copy taken
// when it was read, so a font round-trips exactly even when parts of it fail to parse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ObjList.h"
#include "model/Shapes.h"
#include "model/Tag.h"

namespace trevanne {

// What DefineFont and DefineFont2 share: the raw body, the glyphs, the related font
// information tags and the bounds.
class FontTag : public Tag {
 public:
  std::vector<uint8_t> Raw;  // the body after the character ID, written back unchanged
  ObjList Glyphs;            // ShapeX outlines, in glyph order

  FontTag();
  void Clear() override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportPostTagsTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;

  int32_t GlyphCount() const { return Glyphs.Count(); }
  // The codes of the glyphs, in glyph order; none when the font has no code table.
  virtual const WordList* CodeTable() const = 0;
  // A blank and the name in double quotes for each of the font's information tags.
  std::string InfoNames() const;

 protected:
  // Reads the character ID and takes the rest of the body as the raw copy, which raw then
  // holds for parsing.
  void ReadIdAndRaw(SwfStream& s, int32_t length, SwfStream& raw);
  // Reads count glyphs one after the other; a glyph that fails is dropped with the warning.
  void ReadGlyphs(SwfStream& raw, int32_t count, const char* failure);
  void DumpGlyphs(DumpWriter& w) const;
};

class DefineFontTag : public FontTag {
 public:
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void DumpBody(DumpWriter& w) override;
  // The code table of its DefineFontInfo2, else of its DefineFontInfo.
  const WordList* CodeTable() const override;
};

class DefineFont2Tag : public FontTag {
 public:
  enum : uint16_t { WideCodes = 0x04, WideOffsets = 0x08, HasLayout = 0x80 };

  uint16_t Flags = 0;  // the flags byte low, the language byte high
  std::string FontName;
  WordList Codes;
  uint16_t Ascent = 0, Descent = 0, Leading = 0;
  WordList Advances;
  ObjList GlyphBounds;  // of SwfRect
  WordList Kerning;     // triples: code 1, code 2, adjustment

  DefineFont2Tag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void DumpBody(DumpWriter& w) override;
  const WordList* CodeTable() const override { return &Codes; }
  bool Has(uint16_t flag) const { return Flags & flag; }

 private:
  void ReadLayout(SwfStream& raw, int32_t glyphCount);
};

// DefineFontInfo: the name, flags and code table of a DefineFont, a special tag related to
// it. The body after the font ID is kept raw and written back unchanged.
class DefineFontInfoTag : public Tag {
 public:
  enum : uint8_t { WideCodes = 0x01 };

  CharRef Font;
  std::vector<uint8_t> Raw;
  std::string FontName;
  uint8_t Flags = 0;
  WordList CodeTable;
  bool Parsed = false;

  DefineFontInfoTag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
  int32_t ReferencedChrID() const override;
  // The parsed name; read again from the raw copy when parsing failed; "???" if that fails.
  std::string NameText() const;

 protected:
  virtual void ReadLanguage(SwfStream&) {}
  // The number of codes when the font is unknown, from the bytes that remain.
  virtual int32_t CodeCountWithoutFont(int32_t) const { return 0; }
  virtual void DumpLanguage(DumpWriter&) const {}

 private:
  void Parse(SwfStream& raw);
};

// The font information of Flash MX: a language byte after the flags, and a code table that is
// read to the end of the body when the font is unknown.
class DefineFontInfo2Tag : public DefineFontInfoTag {
 public:
  uint8_t Language = 0;

  void Clear() override;

 protected:
  void ReadLanguage(SwfStream& raw) override;
  int32_t CodeCountWithoutFont(int32_t remaining) const override;
  void DumpLanguage(DumpWriter& w) const override;
};

}  // namespace trevanne
