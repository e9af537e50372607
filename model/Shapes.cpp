#include "model/Shapes.h"

#include <algorithm>
#include <vector>

#include "model/Dict.h"
#include "model/TagBody.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {

// ---- shapes ----

namespace {

// Raises the bits to what the records from `from` up to and including the next record with
// new styles need: those records are written with the same bits (a record with new styles
// writes its own indices before its new arrays).
void RaiseForSegment(const std::vector<oBaseObj*>& records, size_t from, size_t end, int& fillBits,
                     int& lineBits) {
  for (size_t i = from; i < end; ++i) {
    const auto* rec = As<StyleChangeRec>(records[i]);
    if (!rec) continue;  // edges have no style indices
    rec->UpdateStyleBits(fillBits, lineBits);
    if (rec->HasNewStyles()) return;
  }
}

}  // namespace

ShapeX::ShapeX(bool withAlpha) : ShapeX(withAlpha, ObjID::ShapeX, 64) {}

ShapeX::ShapeX(bool withAlpha, uint8_t objectId, int32_t delta) : WithAlpha(withAlpha) {
  ObjectID = objectId;
  SetDelta(delta);
}

void ShapeX::ImportFrom(SwfStream& s, Dict* dict) {
  Clear();
  ShapeReadState state{WithAlpha, dict};
  state.FillBits = ReadFillBits = static_cast<uint8_t>(s.ReadUBits(4));
  state.LineBits = ReadLineBits = static_cast<uint8_t>(s.ReadUBits(4));
  ImportRecords(s, state, "ShapeX.ImportFrom:error importing shape record");
}

void ShapeX::ImportRecords(SwfStream& s, ShapeReadState& state, const char* errorQuestion) {
  ImportShapeRecords(s, *this, state, errorQuestion);
}

void ShapeX::ExportTo(SwfStream& s, int fillBits, int lineBits) {
  ShapeWriteState state{WithAlpha, false, fillBits, lineBits};
  RaiseForSegment(Items(), 0, Items().size(), state.FillBits, state.LineBits);
  WriteStyleBits(s, state.FillBits, state.LineBits);
  ExportRecords(s, state, -1);
}

void ShapeX::ExportRecords(SwfStream& s, ShapeWriteState& state, int32_t limit) {
  const std::vector<oBaseObj*>& records = Items();
  const size_t n =
      limit < 0 ? records.size() : std::min(records.size(), static_cast<size_t>(limit));
  for (size_t i = 0; i < n; ++i) {
    auto* rec = static_cast<ShapeRec*>(records[i]);
    if (As<StyleChangeRec>(rec) && rec->HasNewStyles() && !state.Outline) {
      state.NextFillBits = state.NextLineBits = 0;
      RaiseForSegment(records, i + 1, n, state.NextFillBits, state.NextLineBits);
    }
    rec->ExportTo(s, state);
  }
  s.WriteNBits(0, 6);
  s.ByteAlign();
}

void ShapeX::ExportPreTagsTo(SwfStream& s) {
  for (int32_t i = Count(); i >= 1; --i) GetRec(i)->ExportPreTagsTo(s);
}

void ShapeX::DumpRecords(DumpWriter& w) const {
  w.Width("fill bits", ReadFillBits);
  w.Width("line bits", ReadLineBits);
  w.Begin("records: " + std::to_string(Count()));
  for (oBaseObj* obj : Items()) static_cast<const ShapeRec*>(obj)->Dump(w);
  w.End();
}

void ShapeX::Dump(DumpWriter& w) const {
  DumpRecords(w);
}

ShapeWithStyle::ShapeWithStyle(bool withAlpha)
    : ShapeX(withAlpha, ObjID::ShapeWithStyle, 256), FillStyles(withAlpha), LineStyles(withAlpha) {
  FillStyles.Parent = this;
  LineStyles.Parent = this;
}

void ShapeWithStyle::Clear() {
  ShapeX::Clear();
  FillStyles.Clear();
  LineStyles.Clear();
  ReadFillBits = ReadLineBits = 0;
}

void ShapeWithStyle::ImportFrom(SwfStream& s, Dict* dict) {
  Clear();
  FillStyles.ImportFrom(s, dict);
  LineStyles.ImportFrom(s);
  ShapeReadState state{WithAlpha, dict};
  state.FillBits = ReadFillBits = static_cast<uint8_t>(s.ReadUBits(4));
  state.LineBits = ReadLineBits = static_cast<uint8_t>(s.ReadUBits(4));
  ImportRecords(s, state, "ShapeWithStyle.ImportFrom:error importing shape record");
}

void ShapeWithStyle::ExportTo(SwfStream& s) {
  FillStyles.ExportTo(s);
  LineStyles.ExportTo(s);
  ShapeWriteState state{WithAlpha, false, StyleIndexBits(FillStyles.Count()),
                        StyleIndexBits(LineStyles.Count())};
  RaiseForSegment(Items(), 0, Items().size(), state.FillBits, state.LineBits);
  WriteStyleBits(s, state.FillBits, state.LineBits);
  ExportRecords(s, state, -1);
}

void ShapeWithStyle::ExportOutlineTo(SwfStream& s, int32_t limit) {
  WriteOutlineStyles(s, WithAlpha);
  ShapeWriteState state{WithAlpha, true, kOutlineFillBits, kOutlineLineBits};
  WriteStyleBits(s, state.FillBits, state.LineBits);
  ExportRecords(s, state, std::max(limit, 0));
}

void ShapeWithStyle::ExportPreTagsTo(SwfStream& s) {
  ShapeX::ExportPreTagsTo(s);
  FillStyles.ExportPreTagsTo(s);
}

void ShapeWithStyle::Dump(DumpWriter& w) const {
  FillStyles.Dump(w);
  LineStyles.Dump(w);
  DumpRecords(w);
}

// ---- DefineShape, DefineShape2, DefineShape3 ----

DefineShapeTag::DefineShapeTag(uint16_t code) : Shape(code == TagCode::DefineShape3) {
  TagID = code;
  Bounds.Parent = this;
  Shape.Parent = this;
}

void DefineShapeTag::Clear() {
  Tag::Clear();
  Bounds.Clear();
  Shape.Clear();
  read_ = false;
}

void DefineShapeTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  read_ = true;
  ReadBodyCopy(s, length, [this](SwfStream& body) {
    ChrID = body.ReadWord();
    Bounds.ImportFrom(body);
    Shape.ImportFrom(body, TagDict);
  });
}

void DefineShapeTag::ExportBodyTo(SwfStream& s) {
  if (!read_) LongHeader = true;
  s.WriteWord(static_cast<uint16_t>(ChrID));
  Bounds.ExportTo(s);
  Shape.ExportTo(s);
}

void DefineShapeTag::ExportBodyToEx(SwfStream& s, int a, int b) {
  if (!read_) LongHeader = true;
  s.WriteWord(static_cast<uint16_t>(a));
  Bounds.ExportTo(s);
  Shape.ExportOutlineTo(s, b);
}

void DefineShapeTag::ExportPreTagsTo(SwfStream& s) {
  Shape.ExportPreTagsTo(s);
}

void DefineShapeTag::GetBounds(SwfRect& rect) {
  rect.CopyFrom(&Bounds);
}

void DefineShapeTag::DumpBody(DumpWriter& w) {
  w.Rect("bounds", Bounds);
  Shape.Dump(w);
}

}  // namespace trevanne
