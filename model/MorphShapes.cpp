#include "model/MorphShapes.h"

#include "model/Dict.h"
#include "model/TagBody.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {
namespace {

MorphFillStyle* MakeMorphFillStyle(FillKind kind, uint8_t type) {
  switch (kind) {
    case FillKind::Solid:
      return NewObj<MFSSolid>(nullptr, type);
    case FillKind::Gradient:
      return NewObj<MFSGradient>(nullptr, type);
    case FillKind::Bitmap:
      break;
  }
  return NewObj<MFSBitmap>(nullptr, type);
}

std::string Tween(const std::string& start, const std::string& end) {
  return start + " -> " + end;
}

void DumpMatrices(DumpWriter& w, const SwfMatrix& start, const SwfMatrix& end) {
  w.Matrix("start matrix", start);
  w.Matrix("end matrix", end);
}

constexpr FillStyleArray::Texts kMorphFillStyleTexts{
    "MorphFillStyleList.ImportFrom:unknown type",
    "MorphFillStyleList.ImportFrom:totally unknown type",
    "MorphFillStyleList.ImportFrom:error importing style",
    "MorphFillStyleList.ExportTo:Count>32767"};

}  // namespace

// ---- line styles ----

MorphLineStyle::MorphLineStyle() {
  ObjectID = ObjID::MorphLineStyle;
  StartColor.Parent = this;
  EndColor.Parent = this;
}

void MorphLineStyle::Clear() {
  StartWidth = EndWidth = 0;
  StartColor.Clear();
  EndColor.Clear();
}

void MorphLineStyle::ImportFrom(SwfStream& s) {
  Clear();
  StartWidth = s.ReadWord();
  EndWidth = s.ReadWord();
  StartColor.ImportFrom(s);
  EndColor.ImportFrom(s);
}

void MorphLineStyle::ExportTo(SwfStream& s) const {
  s.WriteWord(StartWidth);
  s.WriteWord(EndWidth);
  StartColor.ExportTo(s);
  EndColor.ExportTo(s);
}

void MorphLineStyle::Dump(DumpWriter& w, const std::string& name) const {
  w.Field(name, "width " + Tween(std::to_string(StartWidth), std::to_string(EndWidth)) + " " +
                    Tween(ColorText(StartColor), ColorText(EndColor)));
}

MorphLineStyleList::MorphLineStyleList() {
  ObjectID = ObjID::MorphLineStyleList;
  SetDelta(16);
}

void MorphLineStyleList::ImportFrom(SwfStream& s) {
  Clear();
  const uint16_t count = ReadStyleCount(s);
  for (int i = 0; i < count; ++i) {
    if (!ReadListItem(s, *this, NewObj<MorphLineStyle>(nullptr),
                      "MorphLineStyleList.ImportFrom:Error importing style",
                      [&](MorphLineStyle& style) { style.ImportFrom(s); }))
      break;
  }
}

void MorphLineStyleList::ExportTo(SwfStream& s) {
  WriteStyleCount(s, *this, "MorphLineStyleList.ExportTo:Count>32767");
  for (oBaseObj* obj : Items()) static_cast<MorphLineStyle*>(obj)->ExportTo(s);
}

void MorphLineStyleList::Dump(DumpWriter& w) const {
  w.Begin("line styles: " + std::to_string(Count()));
  for (int32_t i = 1; i <= Count(); ++i) GetStyle(i)->Dump(w, "line " + std::to_string(i));
  w.End();
}

// ---- gradients ----

MorphGradRec::MorphGradRec() {
  ObjectID = ObjID::MorphGradRec;
  StartColor.Parent = this;
  EndColor.Parent = this;
}

void MorphGradRec::Clear() {
  StartRatio = EndRatio = 0;
  StartColor.Clear();
  EndColor.Clear();
}

void MorphGradRec::ImportFrom(SwfStream& s) {
  Clear();
  StartRatio = s.ReadByte();
  StartColor.ImportFrom(s);
  EndRatio = s.ReadByte();
  EndColor.ImportFrom(s);
}

void MorphGradRec::ExportTo(SwfStream& s) const {
  s.WriteByte(StartRatio);
  StartColor.ExportTo(s);
  s.WriteByte(EndRatio);
  EndColor.ExportTo(s);
}

MorphGradRecList::MorphGradRecList() {
  ObjectID = ObjID::MorphGradRecList;
  SetDelta(16);
}

void MorphGradRecList::ImportFrom(SwfStream& s) {
  Clear();
  const uint8_t count = s.ReadByte();
  for (int i = 0; i < count; ++i) {
    if (!ReadListItem(s, *this, NewObj<MorphGradRec>(nullptr),
                      "MorphGradRecList.ImportFrom:error importing Gradient Record",
                      [&](MorphGradRec& rec) { rec.ImportFrom(s); }))
      break;
  }
}

void MorphGradRecList::ExportTo(SwfStream& s) {
  WriteGradCount(s, *this, "MorphGradRecList.ExportTo:Count>255");
  for (oBaseObj* obj : Items()) static_cast<MorphGradRec*>(obj)->ExportTo(s);
}

void MorphGradRecList::Dump(DumpWriter& w) const {
  for (int32_t i = 1; i <= Count(); ++i) {
    const MorphGradRec* rec = GetRec(i);
    w.Field("stop " + std::to_string(i),
            Tween("ratio " + std::to_string(rec->StartRatio) + " " + ColorText(rec->StartColor),
                  "ratio " + std::to_string(rec->EndRatio) + " " + ColorText(rec->EndColor)));
  }
}

// ---- fill styles ----

MorphFillStyle::MorphFillStyle(uint8_t type) : FillStyleBase(type) {
  ObjectID = ObjID::MorphFillStyle;
}

MFSSolid::MFSSolid(uint8_t type) : MorphFillStyle(type) {
  StartColor.Parent = this;
  EndColor.Parent = this;
}

void MFSSolid::Clear() {
  StartColor.Clear();
  EndColor.Clear();
}

void MFSSolid::ImportBodyFrom(SwfStream& s, Dict*) {
  StartColor.ImportFrom(s);
  EndColor.ImportFrom(s);
}

void MFSSolid::ExportBodyTo(SwfStream& s) {
  StartColor.ExportTo(s);
  EndColor.ExportTo(s);
}

void MFSSolid::Dump(DumpWriter& w, const std::string& name) const {
  w.Field(name,
          FillTypeName(Kind(), Type) + " " + Tween(ColorText(StartColor), ColorText(EndColor)));
}

MFSGradient::MFSGradient(uint8_t type) : MorphFillStyle(type) {
  StartMatrix.Parent = this;
  EndMatrix.Parent = this;
  Gradient.Parent = this;
}

void MFSGradient::Clear() {
  StartMatrix.Clear();
  EndMatrix.Clear();
  Gradient.Clear();
}

void MFSGradient::ImportBodyFrom(SwfStream& s, Dict*) {
  StartMatrix.ImportFrom(s);
  EndMatrix.ImportFrom(s);
  Gradient.ImportFrom(s);
}

void MFSGradient::ExportBodyTo(SwfStream& s) {
  StartMatrix.ExportTo(s);
  EndMatrix.ExportTo(s);
  Gradient.ExportTo(s);
}

void MFSGradient::Dump(DumpWriter& w, const std::string& name) const {
  w.Begin(name + ": " + FillTypeName(Kind(), Type));
  DumpMatrices(w, StartMatrix, EndMatrix);
  Gradient.Dump(w);
  w.End();
}

MFSBitmap::MFSBitmap(uint8_t type) : MorphFillStyle(type) {
  StartMatrix.Parent = this;
  EndMatrix.Parent = this;
}

void MFSBitmap::Clear() {
  Bitmap.Reset();
  BitmapDict = nullptr;
  StartMatrix.Clear();
  EndMatrix.Clear();
}

void MFSBitmap::ImportBodyFrom(SwfStream& s, Dict* dict) {
  BitmapDict = dict;
  Bitmap.Read(s, dict);
  StartMatrix.ImportFrom(s);
  EndMatrix.ImportFrom(s);
}

void MFSBitmap::ExportBodyTo(SwfStream& s) {
  Bitmap.Write(s, BitmapDict, "MFSBitmap.ExportBodyTo:recovering BmpID");
  StartMatrix.ExportTo(s);
  EndMatrix.ExportTo(s);
}

void MFSBitmap::ExportPreTagsTo(SwfStream& s) {
  Bitmap.ExportDependency(BitmapDict, s);
}

void MFSBitmap::Dump(DumpWriter& w, const std::string& name) const {
  w.Begin(name + ": " + FillTypeName(Kind(), Type));
  w.Field("bitmap", Bitmap.IdAsRead);
  DumpMatrices(w, StartMatrix, EndMatrix);
  w.End();
}

MorphFillStyleList::MorphFillStyleList() : FillStyleArray(kMorphFillStyleTexts) {
  ObjectID = ObjID::MorphFillStyleList;
  SetDelta(16);
}

MorphFillStyle* MorphFillStyleList::NewStyle(FillKind kind, uint8_t type) const {
  return MakeMorphFillStyle(kind, type);
}

// ---- DefineMorphShape ----

DefineMorphShapeTag::DefineMorphShapeTag() {
  TagID = TagCode::DefineMorph;
  StartBounds.Parent = this;
  EndBounds.Parent = this;
  FillStyles.Parent = this;
  LineStyles.Parent = this;
  StartEdges.Parent = this;
  EndEdges.Parent = this;
}

void DefineMorphShapeTag::Clear() {
  Tag::Clear();
  StartBounds.Clear();
  EndBounds.Clear();
  ReadOffset = 0;
  FillStyles.Clear();
  LineStyles.Clear();
  StartEdges.Clear();
  EndEdges.Clear();
}

void DefineMorphShapeTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  ReadBodyCopy(s, length, [this](SwfStream& body) {
    ChrID = body.ReadWord();
    StartBounds.ImportFrom(body);
    EndBounds.ImportFrom(body);
    // The end edges follow the start edges directly; the offset is not needed to find them.
    ReadOffset = body.ReadLong();
    FillStyles.ImportFrom(body, TagDict);
    LineStyles.ImportFrom(body);
    StartEdges.ImportFrom(body, TagDict);
    EndEdges.ImportFrom(body, TagDict);
  });
}

void DefineMorphShapeTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(static_cast<uint16_t>(ChrID));
  StartBounds.ExportTo(s);
  EndBounds.ExportTo(s);
  const int32_t offsetPos = s.Pos();
  s.WriteLong(0);
  FillStyles.ExportTo(s);
  LineStyles.ExportTo(s);
  StartEdges.ExportTo(s, 0, 0);
  const int32_t endOfStart = s.Pos();
  s.SetPos(offsetPos);
  s.WriteLong(static_cast<uint32_t>(endOfStart - (offsetPos + 4)));
  s.SetPos(endOfStart);
  EndEdges.ExportTo(s, 0, 0);
}

void DefineMorphShapeTag::ExportPreTagsTo(SwfStream& s) {
  FillStyles.ExportPreTagsTo(s);
  StartEdges.ExportPreTagsTo(s);
  EndEdges.ExportPreTagsTo(s);
}

void DefineMorphShapeTag::GetBounds(SwfRect& rect) {
  rect.CopyFrom(&StartBounds);
  rect.Union(&EndBounds);
}

void DefineMorphShapeTag::DumpBody(DumpWriter& w) {
  w.Rect("start bounds", StartBounds);
  w.Rect("end bounds", EndBounds);
  w.Width("offset", ReadOffset);
  FillStyles.Dump(w);
  LineStyles.Dump(w);
  w.Begin("start edges");
  StartEdges.Dump(w);
  w.End();
  w.Begin("end edges");
  EndEdges.Dump(w);
  w.End();
}

}  // namespace trevanne
