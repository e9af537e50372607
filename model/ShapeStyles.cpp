#include "model/ShapeStyles.h"

#include "core/MyUtils.h"
#include "model/Dict.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {
namespace {

bool KindOfType(uint8_t type, FillKind& kind) {
  switch (type) {
    case 0x00:
      kind = FillKind::Solid;
      return true;
    case 0x10:
    case 0x12:
      kind = FillKind::Gradient;
      return true;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
      kind = FillKind::Bitmap;
      return true;
    default:
      return false;
  }
}

FillStyle* MakeFillStyle(FillKind kind, bool withAlpha, uint8_t type) {
  switch (kind) {
    case FillKind::Solid:
      return NewObj<FSSolid>(nullptr, withAlpha, type);
    case FillKind::Gradient:
      return NewObj<FSGradient>(nullptr, withAlpha, type);
    case FillKind::Bitmap:
      break;
  }
  return NewObj<FSBitmap>(nullptr, withAlpha, type);
}

}  // namespace

// ---- shared helpers ----

std::string ColorText(const SwfColor& c) {
  std::string text = "#" + c.HexText();
  if (c.HasAlpha) text += HexDigits(c.A, 2);
  return text;
}

uint16_t ReadStyleCount(SwfStream& s) {
  const uint8_t count = s.ReadByte();
  return count == 0xFF ? s.ReadWord() : count;
}

void WriteStyleCount(SwfStream& s, ObjList& list, const char* question) {
  if (list.Count() > kMaxStyles) {
    AskContinue(question);
    list.SetCapacity(kMaxStyles);
  }
  if (list.Count() >= 0xFF) {
    s.WriteByte(0xFF);
    s.WriteWord(static_cast<uint16_t>(list.Count()));
  } else {
    s.WriteByte(static_cast<uint8_t>(list.Count()));
  }
}

void WriteGradCount(SwfStream& s, ObjList& list, const char* question) {
  if (list.Count() > kMaxGradRecs) {
    AskContinue(question);
    list.SetCapacity(kMaxGradRecs);
  }
  s.WriteByte(static_cast<uint8_t>(list.Count()));
}

FillKind ChooseFillKind(uint8_t type, const char* unknownQuestion, const char* totallyUnknown) {
  FillKind kind = FillKind::Solid;
  if (KindOfType(type, kind)) return kind;
  AskContinue(unknownQuestion);
  if (KindOfType(type & 0xF0, kind)) return kind;
  CriticalError(totallyUnknown);
}

std::string FillTypeName(FillKind kind, uint8_t type) {
  switch (type) {
    case 0x00:
      return "solid";
    case 0x10:
      return "linear gradient";
    case 0x12:
      return "radial gradient";
    case 0x40:
      return "repeating bitmap";
    case 0x41:
      return "clipped bitmap";
    case 0x42:
      return "non-smoothed repeating bitmap";
    case 0x43:
      return "non-smoothed clipped bitmap";
    default:
      break;
  }
  const char* name = kind == FillKind::Solid      ? "solid"
                     : kind == FillKind::Gradient ? "gradient"
                                                  : "bitmap";
  return std::string(name) + " (type 0x" + HexDigits(type, 2) + ")";
}

// ---- line styles ----

LineStyleX::LineStyleX(bool withAlpha) : Color(withAlpha) {
  ObjectID = ObjID::LineStyleX;
  Color.Parent = this;
}

void LineStyleX::Clear() {
  Width = 1;
  Color.Clear();
}

void LineStyleX::ImportFrom(SwfStream& s) {
  Clear();
  Width = s.ReadWord();
  Color.ImportFrom(s);
}

void LineStyleX::ExportTo(SwfStream& s) const {
  s.WriteWord(Width);
  Color.ExportTo(s);
}

void LineStyleX::Dump(DumpWriter& w, const std::string& name) const {
  w.Field(name, "width " + std::to_string(Width) + " " + ColorText(Color));
}

LineStyleXList::LineStyleXList(bool withAlpha) : WithAlpha(withAlpha) {
  ObjectID = ObjID::LineStyleXList;
  SetDelta(16);
}

LineStyleX* LineStyleXList::AddStyle(uint16_t width, const SwfColor& color) {
  auto* style = NewObj<LineStyleX>(nullptr, WithAlpha);
  style->Width = width;
  style->Color.CopyFrom(&color);
  AddObj(style);
  return style;
}

void LineStyleXList::ImportFrom(SwfStream& s) {
  Clear();
  const uint16_t count = ReadStyleCount(s);
  for (int i = 0; i < count; ++i) {
    if (!ReadListItem(s, *this, NewObj<LineStyleX>(nullptr, WithAlpha),
                      "LineStyleXList.ImportFrom:Error importing style",
                      [&](LineStyleX& style) { style.ImportFrom(s); }))
      break;
  }
}

void LineStyleXList::ExportTo(SwfStream& s) {
  WriteStyleCount(s, *this, "LineStyleXList.ExportTo:Count>32767");
  for (oBaseObj* obj : Items()) static_cast<LineStyleX*>(obj)->ExportTo(s);
}

void LineStyleXList::Dump(DumpWriter& w) const {
  w.Begin("line styles: " + std::to_string(Count()));
  for (int32_t i = 1; i <= Count(); ++i) GetStyle(i)->Dump(w, "line " + std::to_string(i));
  w.End();
}

// ---- gradients ----

GradRecX::GradRecX(bool withAlpha) : Color(withAlpha) {
  ObjectID = ObjID::GradRecX;
  Color.Parent = this;
}

void GradRecX::Clear() {
  Ratio = 0;
  Color.Clear();
}

void GradRecX::ImportFrom(SwfStream& s) {
  Clear();
  Ratio = s.ReadByte();
  Color.ImportFrom(s);
}

void GradRecX::ExportTo(SwfStream& s) const {
  s.WriteByte(Ratio);
  Color.ExportTo(s);
}

GradRecXList::GradRecXList(bool withAlpha) : WithAlpha(withAlpha) {
  ObjectID = ObjID::GradRecXList;
  SetDelta(16);
}

GradRecX* GradRecXList::AddRec(uint8_t ratio, const SwfColor& color) {
  auto* rec = NewObj<GradRecX>(nullptr, WithAlpha);
  rec->Ratio = ratio;
  rec->Color.CopyFrom(&color);
  AddObj(rec);
  return rec;
}

void GradRecXList::ImportFrom(SwfStream& s) {
  Clear();
  const uint8_t count = s.ReadByte();
  for (int i = 0; i < count; ++i) {
    if (!ReadListItem(s, *this, NewObj<GradRecX>(nullptr, WithAlpha),
                      "GradRecXList.ImportFrom:error importing Gradient Record",
                      [&](GradRecX& rec) { rec.ImportFrom(s); }))
      break;
  }
}

void GradRecXList::ExportTo(SwfStream& s) {
  WriteGradCount(s, *this, "GradRecXList.ExportTo:Count>255");
  for (oBaseObj* obj : Items()) static_cast<GradRecX*>(obj)->ExportTo(s);
}

void GradRecXList::Dump(DumpWriter& w) const {
  for (int32_t i = 1; i <= Count(); ++i) {
    const GradRecX* rec = GetRec(i);
    w.Field("stop " + std::to_string(i),
            "ratio " + std::to_string(rec->Ratio) + " " + ColorText(rec->Color));
  }
}

// ---- fill styles ----

void FillStyleBase::ImportFrom(SwfStream& s, Dict* dict) {
  Clear();
  Type = s.ReadByte();
  ImportBodyFrom(s, dict);
}

void FillStyleBase::ExportTo(SwfStream& s) {
  s.WriteByte(Type);
  ExportBodyTo(s);
}

FillStyle::FillStyle(bool withAlpha, uint8_t type) : FillStyleBase(type), WithAlpha(withAlpha) {
  ObjectID = ObjID::FillStyle;
}

FSSolid::FSSolid(bool withAlpha, uint8_t type) : FillStyle(withAlpha, type), Color(withAlpha) {
  Color.Parent = this;
}

void FSSolid::Clear() {
  Color.Clear();
}

void FSSolid::ImportBodyFrom(SwfStream& s, Dict*) {
  Color.ImportFrom(s);
}

void FSSolid::ExportBodyTo(SwfStream& s) {
  Color.ExportTo(s);
}

void FSSolid::Dump(DumpWriter& w, const std::string& name) const {
  w.Field(name, FillTypeName(Kind(), Type) + " " + ColorText(Color));
}

FSGradient::FSGradient(bool withAlpha, uint8_t type)
    : FillStyle(withAlpha, type), Gradient(withAlpha) {
  Matrix.Parent = this;
  Gradient.Parent = this;
}

void FSGradient::Clear() {
  Matrix.Clear();
  Gradient.Clear();
}

void FSGradient::ImportBodyFrom(SwfStream& s, Dict*) {
  Matrix.ImportFrom(s);
  Gradient.ImportFrom(s);
}

void FSGradient::ExportBodyTo(SwfStream& s) {
  Matrix.ExportTo(s);
  Gradient.ExportTo(s);
}

void FSGradient::Dump(DumpWriter& w, const std::string& name) const {
  w.Begin(name + ": " + FillTypeName(Kind(), Type));
  w.Matrix("matrix", Matrix);
  Gradient.Dump(w);
  w.End();
}

FSBitmap::FSBitmap(bool withAlpha, uint8_t type) : FillStyle(withAlpha, type) {
  Matrix.Parent = this;
}

void FSBitmap::Clear() {
  Bitmap.Reset();
  BitmapDict = nullptr;
  Matrix.Clear();
}

void FSBitmap::ImportBodyFrom(SwfStream& s, Dict* dict) {
  BitmapDict = dict;
  Bitmap.Read(s, dict);
  Matrix.ImportFrom(s);
}

void FSBitmap::ExportBodyTo(SwfStream& s) {
  Bitmap.Write(s, BitmapDict, "FSBitmap.ExportBodyTo:recovering BmpID");
  Matrix.ExportTo(s);
}

void FSBitmap::ExportPreTagsTo(SwfStream& s) {
  Bitmap.ExportDependency(BitmapDict, s);
}

void FSBitmap::Dump(DumpWriter& w, const std::string& name) const {
  w.Begin(name + ": " + FillTypeName(Kind(), Type));
  w.Field("bitmap", Bitmap.IdAsRead);
  w.Matrix("matrix", Matrix);
  w.End();
}

void FillStyleArray::ImportFrom(SwfStream& s, Dict* dict) {
  Clear();
  const uint16_t count = ReadStyleCount(s);
  for (int i = 0; i < count; ++i) {
    const uint8_t type = s.ExamineByte();
    const FillKind kind = ChooseFillKind(type, texts_->UnknownType, texts_->TotallyUnknownType);
    if (!ReadListItem(s, *this, NewStyle(kind, type), texts_->ImportError,
                      [&](FillStyleBase& style) { style.ImportFrom(s, dict); }))
      break;
  }
}

void FillStyleArray::ExportTo(SwfStream& s) {
  WriteStyleCount(s, *this, texts_->TooMany);
  for (oBaseObj* obj : Items()) static_cast<FillStyleBase*>(obj)->ExportTo(s);
}

void FillStyleArray::ExportPreTagsTo(SwfStream& s) {
  for (oBaseObj* obj : Items()) static_cast<FillStyleBase*>(obj)->ExportPreTagsTo(s);
}

void FillStyleArray::Dump(DumpWriter& w) const {
  w.Begin("fill styles: " + std::to_string(Count()));
  for (int32_t i = 1; i <= Count(); ++i) GetStyle(i)->Dump(w, "fill " + std::to_string(i));
  w.End();
}

namespace {

constexpr FillStyleArray::Texts kFillStyleTexts{
    "FillStyleXList.ImportFrom:unknown type", "FillStyleXList.ImportFrom:totally unknown type",
    "FillStyleXList.ImportFrom:error importing style", "FillStyleXList.ExportTo:Count>32677"};

}  // namespace

FillStyleXList::FillStyleXList(bool withAlpha)
    : FillStyleArray(kFillStyleTexts), WithAlpha(withAlpha) {
  ObjectID = ObjID::FillStyleXList;
  SetDelta(64);
}

FillStyle* FillStyleXList::NewStyle(FillKind kind, uint8_t type) const {
  return MakeFillStyle(kind, WithAlpha, type);
}

}  // namespace trevanne
