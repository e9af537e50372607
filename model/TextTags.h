// Static text (DefineText, DefineText2) as a list of style and glyph records, re-encoded with
// recomputed bit widths; its visible text is rebuilt from the glyph indices through the code
// tables of its fonts. Edit-text fields (DefineEditText) are parsed field by field.
#pragma once

#include <cstdint>
#include <string>

#include "core/As.h"
#include "core/ObjList.h"
#include "model/Tag.h"
#include "swf/SwfRecords.h"

namespace trevanne {

class Dict;

// A run of glyphs: (glyph index, advance) pairs, the index in a, the advance in b.
class TextRec0 : public oBaseObj {
 public:
  OWN_OBJECT_ID(TextRec0, TextRec0);
  Long2List Entries;

  TextRec0();
  void Clear() override { Entries.Clear(); }
  void ImportFrom(SwfStream& s, int count, int glyphBits, int advanceBits);
  void ExportTo(SwfStream& s, int glyphBits, int advanceBits);
};

// A change of font, colour, position or height for the glyph records that follow.
class TextRec1X : public oBaseObj {
 public:
  OWN_OBJECT_ID(TextRec1X, TextRec1X);
  enum : uint8_t { HasXOffset = 0x01, HasYOffset = 0x02, HasColor = 0x04, HasFont = 0x08 };

  uint8_t Flags = 0x80;  // read and written whole
  CharRef Font;
  SwfColor Color;
  int16_t XOffset = 0, YOffset = 0;
  uint16_t TextHeight = 0;
  Dict* RecDict = nullptr;

  explicit TextRec1X(bool withAlpha = false);
  void Clear() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
  bool Has(uint8_t flag) const { return Flags & flag; }
};

class TextRecXList : public ObjList {
 public:
  bool WithAlpha = false;
  // The widths the file used, shown by the dump with widths; writing recomputes them.
  uint8_t GlyphBitsRead = 0, AdvanceBitsRead = 0;

  TextRecXList();
  void ImportFrom(SwfStream& s, Dict* dict);
  void ExportTo(SwfStream& s);
  // Exports the fonts of the style records.
  void ExportFontsTo(Dict* dict, SwfStream& s) const;
  void DumpTo(DumpWriter& w) const;
};

class DefineTextTag : public Tag {
 public:
  SwfRect Bounds;
  SwfMatrix Matrix;
  TextRecXList Records;

  explicit DefineTextTag(bool withAlpha = false);
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportPreTagsTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;
  void DumpBody(DumpWriter& w) override;
  // The characters of the glyphs, through the code tables of the fonts; cached after the first
  // request; "!!Error!!" when it cannot be built.
  const std::string& Text() const;

 private:
  std::string BuildText() const;
  mutable std::string text_;
  mutable bool textCached_ = false;
};

class DefineEditTextTag : public Tag {
 public:
  enum : uint16_t {
    HasFont = 0x0001,
    HasMaxLength = 0x0002,
    HasTextColor = 0x0004,
    HasText = 0x0080,
    HasLayout = 0x2000,
  };

  SwfRect Bounds;
  uint16_t Flags = 0;  // the first flag byte low, the second high
  CharRef Font;
  uint16_t FontHeight = 0;
  SwfColor TextColor{true};
  uint16_t MaxLength = 0;
  uint8_t Align = 0;
  uint16_t LeftMargin = 0, RightMargin = 0, Indent = 0, Leading = 0;
  std::string VariableName;
  std::string InitialText;

  DefineEditTextTag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportPreTagsTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;
  void DumpBody(DumpWriter& w) override;
  bool Has(uint16_t flag) const { return Flags & flag; }
  // "Left", "Right", "Center", "Justify", or "?" and the number.
  std::string AlignName() const;
};

}  // namespace trevanne
