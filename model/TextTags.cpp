/*
 * Text tags are parsed into records and fields, which the export and the dump then work from
 * instead of the original bytes. In static text the order of the records carries meaning: a font
 * set by a style record applies to the glyph records after it until another style names a font,
 * and BuildText depends on that. Fonts are held as references that go through the tag's
 * dictionary, so TagDict has to be in place before a body is read. Flag bits decide which optional
 * fields exist, and reading, writing and dumping test the same bits so that the three stay in
 * step.
 */
#include "model/TextTags.h"

#include <algorithm>

#include "core/ErrorManager.h"
#include "model/Dict.h"
#include "model/FontTags.h"
#include "model/TagBody.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {

// ---- records ----

TextRec0::TextRec0() {
  ObjectID = ObjID::TextRec0;
  Entries.Parent = this;
  Entries.SetDelta(64);
}

void TextRec0::ImportFrom(SwfStream& s, int count, int glyphBits, int advanceBits) {
  Clear();
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<int32_t>(s.ReadUBits(glyphBits));
    Entries.AddItem({index, s.ReadSBits(advanceBits)});
  }
  // Pairs are packed without gaps: 3 entries of 5 + 9 bits take 42 bits, and the align skips the 6
  // bits left in the sixth byte so that the next record starts on a whole byte.
  s.ByteAlign();
}

void TextRec0::ExportTo(SwfStream& s, int glyphBits, int advanceBits) {
  // The count goes out as a single byte. A count of 256 would be written as 0, which the list
  // reader takes for the end of all records.
  if (Entries.Count() > 255) {
    AskContinue("TextRec0.ExportTo:Count>255");
    Entries.SetCapacity(255);
  }
  s.WriteByte(static_cast<uint8_t>(Entries.Count()));
  for (const Long2& e : Entries.Items()) {
    s.WriteNBits(static_cast<uint32_t>(e.a), glyphBits);
    // Advances may be negative. The cast keeps the two's complement pattern, and ReadSBits
    // restores the sign, provided advanceBits leaves room for the sign bit.
    s.WriteNBits(static_cast<uint32_t>(e.b), advanceBits);
  }
  s.ByteAlign();
}

TextRec1X::TextRec1X(bool withAlpha) : Color(withAlpha) {
  ObjectID = ObjID::TextRec1X;
  Color.Parent = this;
}

void TextRec1X::Clear() {
  // The top bit is what TextRecXList::ImportFrom uses to tell a style record from a glyph count,
  // so even a cleared record must keep it.
  Flags = 0x80;
  Font.Reset();
  Color.Clear();
  XOffset = YOffset = 0;
  TextHeight = 0;
}

// RecDict must be set before this runs, since the font reference is read through it. A field whose
// flag is off takes no bytes and keeps its earlier value.
void TextRec1X::ImportFrom(SwfStream& s) {
  Flags = s.ReadByte();
  if (Has(HasFont)) Font.Read(s, RecDict);
  if (Has(HasColor)) Color.ImportFrom(s);
  // Offsets are signed: the word 0xFFEC becomes -20.
  if (Has(HasXOffset)) XOffset = static_cast<int16_t>(s.ReadWord());
  if (Has(HasYOffset)) YOffset = static_cast<int16_t>(s.ReadWord());
  // The height depends on the font flag but is stored after the offsets, so it can't be read
  // together with the font.
  if (Has(HasFont)) TextHeight = s.ReadWord();
}

// Fields go out in the order ImportFrom reads them. Whoever changes a field must set its flag as
// well, because the flags alone decide what is written.
void TextRec1X::ExportTo(SwfStream& s) const {
  s.WriteByte(Flags);
  if (Has(HasFont)) Font.Write(s, RecDict, "TextRec1X.ExportTo:recovering fontID");
  if (Has(HasColor)) Color.ExportTo(s);
  if (Has(HasXOffset)) s.WriteWord(static_cast<uint16_t>(XOffset));
  if (Has(HasYOffset)) s.WriteWord(static_cast<uint16_t>(YOffset));
  if (Has(HasFont)) s.WriteWord(TextHeight);
}

// ---- record list ----

TextRecXList::TextRecXList() {
  ObjectID = ObjID::TextRecXList;
  SetDelta(16);
}

void TextRecXList::ImportFrom(SwfStream& s, Dict* dict) {
  Clear();
  GlyphBitsRead = s.ReadByte();
  AdvanceBitsRead = s.ReadByte();
  bool afterStyle = false;
  for (;;) {
    // The byte is only peeked at, because it belongs to the record: it is either the style flags
    // or the glyph count, and the branch that is chosen consumes it.
    const uint8_t first = s.ExamineByte();
    if (first == 0) {
      s.ReadByte();
      return;
    }
    // A style record is never followed by another: its successor's whole byte is a count.
    const bool style = (first & 0x80) && !afterStyle;
    // Declared outside the try block so that the handler can release a record that failed halfway
    // and never joined the list.
    oBaseObj* rec = nullptr;
    try {
      if (style) {
        auto* styleRec = NewObj<TextRec1X>(this, WithAlpha);
        rec = styleRec;
        styleRec->RecDict = dict;
        styleRec->ImportFrom(s);
      } else {
        auto* glyphRec = NewObj<TextRec0>(this);
        rec = glyphRec;
        // Right after a style all eight bits count, so 0x85 means 133 glyphs there, while anywhere
        // else the same byte starts a style record.
        const int count = afterStyle ? s.ReadByte() : s.ReadByte() & 0x7F;
        glyphRec->ImportFrom(s, count, GlyphBitsRead, AdvanceBitsRead);
      }
      AddObj(rec);
    } catch (const MyException&) {
      FreeObj(rec, this);
      AskContinue("TextRecXList.ImportFrom:error importing text record");
      // A body cut off before its closing zero byte leaves the loop here, keeping the records read
      // so far.
      if (s.AtEnd()) return;
    }
    afterStyle = style;
  }
}

// Works in two passes, because one pair of widths stands ahead of the records and serves all of
// them. The first pass finds the widest values: a largest index of 37 needs 6 bits, and an advance
// of 300 needs 10 with its sign. The second pass writes each glyph record with those widths.
void TextRecXList::ExportTo(SwfStream& s) {
  int glyphBits = 0, advanceBits = 0;
  for (oBaseObj* obj : Items()) {
    const auto* glyphs = As<TextRec0>(obj);
    if (!glyphs) continue;
    for (const Long2& e : glyphs->Entries.Items()) {
      glyphBits = std::max(glyphBits, CalcMinBits(static_cast<uint32_t>(e.a), false));
      advanceBits = std::max(advanceBits, CalcMinBits(e.b, true));
    }
  }
  s.WriteByte(static_cast<uint8_t>(glyphBits));
  s.WriteByte(static_cast<uint8_t>(advanceBits));
  for (oBaseObj* obj : Items()) {
    if (auto* glyphs = As<TextRec0>(obj)) {
      glyphs->ExportTo(s, glyphBits, advanceBits);
    } else {
      // The import puts only two record types in the list, so whatever is not a glyph record is
      // cast to a style unchecked. Adding a third type means changing this branch, DumpTo and
      // BuildText.
      static_cast<TextRec1X*>(obj)->ExportTo(s);
    }
  }
  // The zero byte ends the list; the import stops at it.
  s.WriteByte(0);
}

void TextRecXList::ExportFontsTo(Dict* dict, SwfStream& s) const {
  for (oBaseObj* obj : Items()) {
    const auto* style = As<TextRec1X>(obj);
    if (!style) continue;
    // Without the flag no font id is written, so the reference must not pull a font into the
    // export either.
    if (style->Has(TextRec1X::HasFont)) style->Font.ExportDependency(dict, s);
  }
}

void TextRecXList::DumpTo(DumpWriter& w) const {
  w.Width("glyph bits", GlyphBitsRead);
  w.Width("advance bits", AdvanceBitsRead);
  w.Begin("records: " + std::to_string(Count()));
  for (oBaseObj* obj : Items()) {
    if (const auto* glyphs = As<TextRec0>(obj)) {
      std::string entries;
      const auto& items = glyphs->Entries.Items();
      for (const Long2& e : items) entries += " " + std::to_string(e.a) + "/" + std::to_string(e.b);
      w.Field("glyphs " + std::to_string(items.size()), "index/advance" + entries);
      continue;
    }
    const auto* style = static_cast<const TextRec1X*>(obj);
    w.Begin("style");
    std::string flags;
    if (style->Has(TextRec1X::HasFont)) flags += " font";
    if (style->Has(TextRec1X::HasColor)) flags += " color";
    if (style->Has(TextRec1X::HasXOffset)) flags += " x";
    if (style->Has(TextRec1X::HasYOffset)) flags += " y";
    // The number comes first and the names of the set bits follow: 0x8C is shown as "140 font
    // color".
    w.Field("flags", std::to_string(style->Flags) + flags);
    if (style->Has(TextRec1X::HasFont)) w.Field("font", style->Font.IdAsRead);
    if (style->Has(TextRec1X::HasColor)) w.Color("color", style->Color);
    if (style->Has(TextRec1X::HasXOffset)) w.Field("x offset", style->XOffset);
    if (style->Has(TextRec1X::HasYOffset)) w.Field("y offset", style->YOffset);
    if (style->Has(TextRec1X::HasFont)) w.Field("height", style->TextHeight);
    w.End();
  }
  w.End();
}

// ---- DefineText, DefineText2 ----

DefineTextTag::DefineTextTag(bool withAlpha) {
  Bounds.Parent = this;
  Matrix.Parent = this;
  Records.Parent = this;
  // Must be set before the import, which passes it to each style record it creates.
  Records.WithAlpha = withAlpha;
}

void DefineTextTag::Clear() {
  Tag::Clear();
  Bounds.Clear();
  Matrix.Clear();
  Records.Clear();
  // Text() keeps its first result until this point. Changing Records alone does not refresh it.
  text_.clear();
  textCached_ = false;
}

void DefineTextTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  ReadBodyCopy(s, length, [this](SwfStream& body) {
    ChrID = body.ReadWord();
    Bounds.ImportFrom(body);
    Matrix.ImportFrom(body);
    // The dictionary is handed on so that each style record can resolve its font.
    Records.ImportFrom(body, TagDict);
  });
}

void DefineTextTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(static_cast<uint16_t>(ChrID));
  Bounds.ExportTo(s);
  Matrix.ExportTo(s);
  Records.ExportTo(s);
}

void DefineTextTag::ExportPreTagsTo(SwfStream& s) {
  Records.ExportFontsTo(TagDict, s);
}

void DefineTextTag::GetBounds(SwfRect& rect) {
  rect.CopyFrom(&Bounds);
}

const std::string& DefineTextTag::Text() const {
  if (!textCached_) {
    try {
      text_ = BuildText();
    } catch (const std::exception&) {
      // The error text is cached like a normal result, so a build that failed is not tried again
      // until Clear.
      text_ = "!!Error!!";
    }
    textCached_ = true;
  }
  return text_;
}

// Walks the records with the code table of the current font. A style without a font leaves the
// table as it is; a font that can't be found, or is no font tag, sets it to null, and glyphs are
// then skipped until the next font. With a table of 72, 105 the indices 1, 0, 5 give "iH?".
std::string DefineTextTag::BuildText() const {
  std::string text;
  const WordList* codes = nullptr;
  for (oBaseObj* obj : Records.Items()) {
    if (const auto* style = As<TextRec1X>(obj)) {
      if (!style->Has(TextRec1X::HasFont)) continue;
      const Tag* font = TagDict ? TagDict->FindByVirID(style->Font.Vir) : nullptr;
      const auto* fontTag = As<FontTag>(font);
      codes = fontTag ? fontTag->CodeTable() : nullptr;
      continue;
    }
    if (!codes) continue;
    for (const Long2& e : static_cast<const TextRec0*>(obj)->Entries.Items()) {
      // The unsigned cast turns a negative index into a huge one (-1 becomes 4294967295), so the
      // one comparison below covers both ends of the range.
      const uint64_t index = static_cast<uint32_t>(e.a);
      if (index < static_cast<uint64_t>(codes->Count())) {
        text += static_cast<char>(codes->Items()[index] & 0xFF);
      } else {
        text += '?';
      }
    }
  }
  return text;
}

void DefineTextTag::DumpBody(DumpWriter& w) {
  w.Rect("bounds", Bounds);
  w.Matrix("matrix", Matrix);
  Records.DumpTo(w);
  w.Text("text", Text());
}

// ---- DefineEditText ----

DefineEditTextTag::DefineEditTextTag() {
  Bounds.Parent = this;
  TextColor.Parent = this;
}

void DefineEditTextTag::Clear() {
  Tag::Clear();
  Bounds.Clear();
  Flags = 0;
  Font.Reset();
  FontHeight = 0;
  TextColor.Clear();
  MaxLength = 0;
  Align = 0;
  LeftMargin = RightMargin = Indent = Leading = 0;
  VariableName.clear();
  InitialText.clear();
}

// Flags come before the optional fields and decide which follow. With 0x0085 the body holds id,
// bounds, flags, font id, font height, colour, variable name and text. Absent fields are not reset
// here, so a reused tag needs Clear first.
void DefineEditTextTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  ReadBodyCopy(s, length, [this](SwfStream& body) {
    ChrID = body.ReadWord();
    Bounds.ImportFrom(body);
    Flags = body.ReadWord();
    if (Has(HasFont)) {
      Font.Read(body, TagDict);
      FontHeight = body.ReadWord();
    }
    if (Has(HasTextColor)) TextColor.ImportFrom(body);
    if (Has(HasMaxLength)) MaxLength = body.ReadWord();
    if (Has(HasLayout)) {
      Align = body.ReadByte();
      LeftMargin = body.ReadWord();
      RightMargin = body.ReadWord();
      Indent = body.ReadWord();
      Leading = body.ReadWord();
    }
    // The variable name has no flag: it is read and written even when empty, and leaving it out
    // would shift the text after it.
    VariableName = body.ReadString();
    if (Has(HasText)) InitialText = body.ReadString();
  });
}

void DefineEditTextTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(static_cast<uint16_t>(ChrID));
  Bounds.ExportTo(s);
  // Flags are written whole, so bits that have no constant in the class survive a read and a
  // write.
  s.WriteWord(Flags);
  if (Has(HasFont)) {
    Font.Write(s, TagDict, "DefineEditTextTag.ExportBodyTo:recovering FontID");
    s.WriteWord(FontHeight);
  }
  if (Has(HasTextColor)) TextColor.ExportTo(s);
  if (Has(HasMaxLength)) s.WriteWord(MaxLength);
  if (Has(HasLayout)) {
    s.WriteByte(Align);
    s.WriteWord(LeftMargin);
    s.WriteWord(RightMargin);
    s.WriteWord(Indent);
    s.WriteWord(Leading);
  }
  s.WriteString(VariableName);
  if (Has(HasText)) s.WriteString(InitialText);
}

void DefineEditTextTag::ExportPreTagsTo(SwfStream& s) {
  if (Has(HasFont)) Font.ExportDependency(TagDict, s);
}

void DefineEditTextTag::GetBounds(SwfRect& rect) {
  rect.CopyFrom(&Bounds);
}

std::string DefineEditTextTag::AlignName() const {
  switch (Align) {
    case 0:
      return "Left";
    case 1:
      return "Right";
    case 2:
      return "Center";
    case 3:
      return "Justify";
    default:
      return "?" + std::to_string(Align);
  }
}

void DefineEditTextTag::DumpBody(DumpWriter& w) {
  // The position in the table is the bit number, so entries must stay in bit order. A value of
  // 0x2081 has bits 0, 7 and 13 set and is shown as "8321 has-font has-text has-layout".
  static const char* const kFlagNames[16] = {
      "has-font",  "has-max-length", "has-text-color", "read-only", "password", "multiline",
      "word-wrap", "has-text",       "use-outlines",   "html",      "reserved", "border",
      "no-select", "has-layout",     "auto-size",      "reserved"};
  std::string flags;
  for (int bit = 0; bit < 16; ++bit) {
    if (Flags & (1 << bit)) flags += " " + std::string(kFlagNames[bit]);
  }
  w.Rect("bounds", Bounds);
  w.Field("flags", std::to_string(Flags) + flags);
  if (Has(HasFont)) {
    w.Field("font", Font.IdAsRead);
    w.Field("font height", FontHeight);
  }
  if (Has(HasTextColor)) w.Color("text color", TextColor);
  if (Has(HasMaxLength)) w.Field("max length", MaxLength);
  if (Has(HasLayout)) {
    w.Field("align", std::to_string(Align) + " (" + AlignName() + ")");
    w.Field("left margin", LeftMargin);
    w.Field("right margin", RightMargin);
    w.Field("indent", Indent);
    w.Field("leading", Leading);
  }
  w.Text("variable", VariableName);
  if (Has(HasText)) w.Text("text", InitialText);
}

}  // namespace trevanne
