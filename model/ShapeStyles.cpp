#include "model/Shapes.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "core/MyUtils.h"
#include "model/Dict.h"
#include "model/TagBody.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {
namespace {

// Edge deltas have NumBits + 2 bits with a 4-bit NumBits; move-to sizes have 5 bits; style
// bit counts have 4.
constexpr int kMaxEdgeBits = 17;
constexpr int kMaxMoveBits = 31;
constexpr int kMaxStyleBits = 15;

int IndexBits(int32_t index) {
  return CalcMinBits(static_cast<uint32_t>(index), false);
}

// Bit fields gathered into as few stream writes as they fit into.
class BitPacker {
 public:
  explicit BitPacker(SwfStream& s) : s_(s) {}
  BitPacker& Put(uint32_t value, int n) {
    if (bits_ + n > 64) Flush();
    acc_ = acc_ << n | (value & ((uint64_t{1} << n) - 1));
    bits_ += n;
    return *this;
  }
  void Flush() {
    if (bits_ > 32) {
      bits_ -= 32;
      s_.WriteNBits(static_cast<uint32_t>(acc_ >> bits_), 32);
    }
    if (bits_ > 0) s_.WriteNBits(static_cast<uint32_t>(acc_), bits_);
    acc_ = 0;
    bits_ = 0;
  }

 private:
  SwfStream& s_;
  uint64_t acc_ = 0;
  int bits_ = 0;
};

int32_t SignExtend(uint32_t raw, int n) {
  if (n <= 0) return 0;
  if (n >= 32) return static_cast<int32_t>(raw);
  const uint32_t sign = 1u << (n - 1);
  return static_cast<int32_t>(((raw & ((sign << 1) - 1)) ^ sign) - sign);
}

// Two signed fields of n bits, read in one go when they fit.
void ReadSignedPair(SwfStream& s, int n, int32_t& a, int32_t& b) {
  if (2 * n > 32) {
    a = s.ReadSBits(n);
    b = s.ReadSBits(n);
    return;
  }
  const uint32_t raw = s.ReadUBits(2 * n);
  a = SignExtend(raw >> n, n);
  b = SignExtend(raw, n);
}

void WriteStyleBits(SwfStream& s, int fillBits, int lineBits) {
  if (fillBits > kMaxStyleBits || lineBits > kMaxStyleBits)
    CriticalError("StyleChangeRec.ExportTo:nbits>15");
  s.WriteNBits(static_cast<uint32_t>(fillBits << 4 | lineBits), 8);
}

// The style arrays of the outline form: no fills and one black hairline, with the bits that
// select them.
void WriteOutlineStyles(SwfStream& s, bool withAlpha) {
  s.WriteByte(0);
  s.WriteByte(1);
  s.WriteWord(1);
  for (int i = 0; i < 3; ++i) s.WriteByte(0);
  if (withAlpha) s.WriteByte(255);
}
constexpr int kOutlineFillBits = 0, kOutlineLineBits = 1;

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

std::string WidthNote(const DumpWriter& w, const char* name, int bits) {
  return w.ShowWidths() ? " (" + std::string(name) + " " + std::to_string(bits) + ")" : "";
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

FillStyle::FillStyle(bool withAlpha, uint8_t type) : WithAlpha(withAlpha), Type(type) {
  ObjectID = ObjID::FillStyle;
}

void FillStyle::ImportFrom(SwfStream& s, Dict* dict) {
  Clear();
  Type = s.ReadByte();
  ImportBodyFrom(s, dict);
}

void FillStyle::ExportTo(SwfStream& s) {
  s.WriteByte(Type);
  ExportBodyTo(s);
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

FillStyleXList::FillStyleXList(bool withAlpha) : WithAlpha(withAlpha) {
  ObjectID = ObjID::FillStyleXList;
  SetDelta(64);
}

void FillStyleXList::ImportFrom(SwfStream& s, Dict* dict) {
  Clear();
  const uint16_t count = ReadStyleCount(s);
  for (int i = 0; i < count; ++i) {
    const uint8_t type = s.ExamineByte();
    const FillKind kind = ChooseFillKind(type, "FillStyleXList.ImportFrom:unknown type",
                                         "FillStyleXList.ImportFrom:totally unknown type");
    if (!ReadListItem(s, *this, MakeFillStyle(kind, WithAlpha, type),
                      "FillStyleXList.ImportFrom:error importing style",
                      [&](FillStyle& style) { style.ImportFrom(s, dict); }))
      break;
  }
}

void FillStyleXList::ExportTo(SwfStream& s) {
  WriteStyleCount(s, *this, "FillStyleXList.ExportTo:Count>32677");
  for (oBaseObj* obj : Items()) static_cast<FillStyle*>(obj)->ExportTo(s);
}

void FillStyleXList::ExportPreTagsTo(SwfStream& s) {
  for (oBaseObj* obj : Items()) static_cast<FillStyle*>(obj)->ExportPreTagsTo(s);
}

void FillStyleXList::Dump(DumpWriter& w) const {
  w.Begin("fill styles: " + std::to_string(Count()));
  for (int32_t i = 1; i <= Count(); ++i) GetStyle(i)->Dump(w, "fill " + std::to_string(i));
  w.End();
}

// ---- record memory ----

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define TREVANNE_PLAIN_RECORD_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TREVANNE_PLAIN_RECORD_MEMORY 1
#endif
#endif

// Records of one size, carved from 64 KB blocks and recycled through a free list; the blocks
// go back to the system when the last record of that size is freed, so closing a movie
// returns its memory.
class RecordPool {
 public:
  void* Take(size_t size) {
    ++live_;
    if (free_) {
      Node* node = free_;
      free_ = node->next;
      return node;
    }
    if (left_ < size) {
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockBytes));
      next_ = blocks_.back().get();
      left_ = kBlockBytes;
    }
    void* p = next_;
    next_ += size;
    left_ -= size;
    return p;
  }

  void Give(void* p) {
    auto* node = static_cast<Node*>(p);
    node->next = free_;
    free_ = node;
    if (--live_ == 0) {
      blocks_.clear();
      free_ = nullptr;
      next_ = nullptr;
      left_ = 0;
    }
  }

 private:
  struct Node {
    Node* next;
  };
  static constexpr size_t kBlockBytes = 64 * 1024;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  Node* free_ = nullptr;
  std::byte* next_ = nullptr;
  size_t left_ = 0;
  size_t live_ = 0;
};

constexpr size_t kRecordAlign = 16;
constexpr size_t kPooledSizes = 16;  // records up to 256 bytes

size_t RoundedSize(size_t size) {
  return (size + kRecordAlign - 1) / kRecordAlign * kRecordAlign;
}

// Never destroyed: records of movies that outlive the statics are freed into it at exit.
RecordPool* const recordPools = new RecordPool[kPooledSizes + 1];

RecordPool& PoolFor(size_t rounded) {
  return recordPools[rounded / kRecordAlign];
}

bool Pooled(size_t rounded) {
#ifdef TREVANNE_PLAIN_RECORD_MEMORY
  (void)rounded;
  return false;
#else
  return rounded / kRecordAlign <= kPooledSizes;
#endif
}

}  // namespace

void* ShapeRec::operator new(size_t size) {
  const size_t rounded = RoundedSize(size);
  return Pooled(rounded) ? PoolFor(rounded).Take(rounded) : ::operator new(size);
}

void* ShapeRec::operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void ShapeRec::operator delete(void* p, size_t size) noexcept {
  if (!p) return;
  const size_t rounded = RoundedSize(size);
  if (Pooled(rounded))
    PoolFor(rounded).Give(p);
  else
    ::operator delete(p);
}

// ---- style change records ----

StyleChangeRec::StyleChangeRec(bool withAlpha) : WithAlpha(withAlpha) {
  ObjectID = ObjID::StyleChangeRec;
}

void StyleChangeRec::Clear() {
  Flags = 0;
  MoveDeltaX = MoveDeltaY = 0;
  FillStyle0 = FillStyle1 = LineStyle = 0;
  ReadMoveBits = ReadFillBits = ReadLineBits = 0;
  newFills_.reset();
  newLines_.reset();
}

FillStyleXList& StyleChangeRec::NewFillStyles() {
  if (!newFills_) newFills_.reset(NewObj<FillStyleXList>(this, WithAlpha));
  return *newFills_;
}

LineStyleXList& StyleChangeRec::NewLineStyles() {
  if (!newLines_) newLines_.reset(NewObj<LineStyleXList>(this, WithAlpha));
  return *newLines_;
}

void ShapeRec::ImportFrom(SwfStream& s, ShapeReadState& state) {
  ImportFrom(s, state, s.ReadUBits(6));
}

void StyleChangeRec::ImportFrom(SwfStream& s, ShapeReadState& state, uint32_t head) {
  Clear();
  if (head & 0x20) Warning("StyleChangeRec.ImportFrom:unexpected value");
  Flags = static_cast<uint8_t>(head & 0x1F);
  if (Has(MoveTo)) {
    ReadMoveBits = static_cast<uint8_t>(s.ReadUBits(5));
    ReadSignedPair(s, ReadMoveBits, MoveDeltaX, MoveDeltaY);
  }
  if (Has(HasFillStyle0)) FillStyle0 = static_cast<int32_t>(s.ReadUBits(state.FillBits));
  if (Has(HasFillStyle1)) FillStyle1 = static_cast<int32_t>(s.ReadUBits(state.FillBits));
  if (Has(HasLineStyle)) LineStyle = static_cast<int32_t>(s.ReadUBits(state.LineBits));
  if (Has(HasNewStylesFlag)) {
    s.ByteAlign();
    NewFillStyles().ImportFrom(s, state.ShapeDict);
    NewLineStyles().ImportFrom(s);
    state.FillBits = ReadFillBits = static_cast<uint8_t>(s.ReadUBits(4));
    state.LineBits = ReadLineBits = static_cast<uint8_t>(s.ReadUBits(4));
  }
}

void StyleChangeRec::ExportTo(SwfStream& s, ShapeWriteState& state) {
  const uint8_t flags = state.Outline ? Flags | HasLineStyle : Flags;
  BitPacker bits(s);
  bits.Put(flags, 6);  // the type bit 0, then the flags
  if (flags & MoveTo) {
    const int n = SignedFieldWidth(std::array{MoveDeltaX, MoveDeltaY}, 0, kMaxMoveBits);
    if (n == 0) CriticalError("StyleChangeRec.ExportTo:nbits>31");
    bits.Put(static_cast<uint32_t>(n), 5);
    bits.Put(static_cast<uint32_t>(MoveDeltaX), n).Put(static_cast<uint32_t>(MoveDeltaY), n);
  }
  if (flags & HasFillStyle0) bits.Put(state.Outline ? 0 : FillStyle0, state.FillBits);
  if (flags & HasFillStyle1) bits.Put(state.Outline ? 0 : FillStyle1, state.FillBits);
  if (flags & HasLineStyle) bits.Put(state.Outline ? 1 : LineStyle, state.LineBits);
  bits.Flush();
  if (flags & HasNewStylesFlag) ExportNewStyles(s, state);
}

void StyleChangeRec::ExportNewStyles(SwfStream& s, ShapeWriteState& state) {
  s.ByteAlign();
  if (state.Outline) {
    WriteOutlineStyles(s, WithAlpha);
    state.FillBits = kOutlineFillBits;
    state.LineBits = kOutlineLineBits;
  } else {
    if (newFills_)
      newFills_->ExportTo(s);
    else
      s.WriteByte(0);
    if (newLines_)
      newLines_->ExportTo(s);
    else
      s.WriteByte(0);
    state.FillBits = std::max(IndexBits(newFills_ ? newFills_->Count() : 0), state.NextFillBits);
    state.LineBits = std::max(IndexBits(newLines_ ? newLines_->Count() : 0), state.NextLineBits);
  }
  WriteStyleBits(s, state.FillBits, state.LineBits);
}

void StyleChangeRec::UpdateStyleBits(int& fillBits, int& lineBits) const {
  if (Has(HasFillStyle0)) fillBits = std::max(fillBits, IndexBits(FillStyle0));
  if (Has(HasFillStyle1)) fillBits = std::max(fillBits, IndexBits(FillStyle1));
  if (Has(HasLineStyle)) lineBits = std::max(lineBits, IndexBits(LineStyle));
}

void StyleChangeRec::ExportPreTagsTo(SwfStream& s) {
  if (newFills_) newFills_->ExportPreTagsTo(s);
}

void StyleChangeRec::Dump(DumpWriter& w) const {
  std::string text;
  const auto part = [&](const std::string& p) { text += (text.empty() ? "" : ", ") + p; };
  if (Has(MoveTo))
    part("move to " + std::to_string(MoveDeltaX) + " " + std::to_string(MoveDeltaY) +
         WidthNote(w, "bits", ReadMoveBits));
  if (Has(HasFillStyle0)) part("fill style 0 = " + std::to_string(FillStyle0));
  if (Has(HasFillStyle1)) part("fill style 1 = " + std::to_string(FillStyle1));
  if (Has(HasLineStyle)) part("line style = " + std::to_string(LineStyle));
  if (!Has(HasNewStylesFlag)) {
    w.Field("style change", text.empty() ? "none" : text);
    return;
  }
  part("new styles");
  w.Begin("style change: " + text);
  if (newFills_) newFills_->Dump(w);
  if (newLines_) newLines_->Dump(w);
  w.Width("fill bits", ReadFillBits);
  w.Width("line bits", ReadLineBits);
  w.End();
}

// ---- edges ----

void StraightEdgeRec::Clear() {
  GeneralLine = true;
  Vertical = false;
  DeltaX = DeltaY = 0;
  ReadBits = 0;
}

void StraightEdgeRec::ImportFrom(SwfStream& s, ShapeReadState&, uint32_t head) {
  Clear();
  if (head >> 4 != 3) Warning("StraightEdgeRec.ImportFrom:unexpected value");
  const int n = static_cast<int>(head & 15) + 2;
  ReadBits = static_cast<uint8_t>(n);
  GeneralLine = s.ReadBit();
  if (GeneralLine) {
    ReadSignedPair(s, n, DeltaX, DeltaY);
    return;
  }
  Vertical = s.ReadBit();
  if (Vertical)
    DeltaY = s.ReadSBits(n);
  else
    DeltaX = s.ReadSBits(n);
}

void StraightEdgeRec::ExportTo(SwfStream& s, ShapeWriteState&) {
  const int n = GeneralLine
                    ? SignedFieldWidth(std::array{DeltaX, DeltaY}, 2, kMaxEdgeBits)
                    : SignedFieldWidth(std::array{Vertical ? DeltaY : DeltaX}, 2, kMaxEdgeBits);
  if (n == 0) CriticalError("StraightEdgeRecord.ExportTo:nbits>17");
  BitPacker bits(s);
  bits.Put(static_cast<uint32_t>(0x60 | (n - 2) << 1 | (GeneralLine ? 1 : 0)), 7);  // types 1 1
  if (GeneralLine)
    bits.Put(static_cast<uint32_t>(DeltaX), n).Put(static_cast<uint32_t>(DeltaY), n);
  else
    bits.Put(Vertical, 1).Put(static_cast<uint32_t>(Vertical ? DeltaY : DeltaX), n);
  bits.Flush();
}

void StraightEdgeRec::Dump(DumpWriter& w) const {
  std::string text;
  if (GeneralLine)
    text = "dx " + std::to_string(DeltaX) + " dy " + std::to_string(DeltaY);
  else if (Vertical)
    text = "dy " + std::to_string(DeltaY);
  else
    text = "dx " + std::to_string(DeltaX);
  w.Field("line", text + WidthNote(w, "bits", ReadBits));
}

void CurvedEdgeRec::Clear() {
  ControlDeltaX = ControlDeltaY = AnchorDeltaX = AnchorDeltaY = 0;
  ReadBits = 0;
}

void CurvedEdgeRec::ImportFrom(SwfStream& s, ShapeReadState&, uint32_t head) {
  Clear();
  if (head >> 4 != 2) Warning("CurvedEdgeRec.ImportFrom:unexpected value");
  const int n = static_cast<int>(head & 15) + 2;
  ReadBits = static_cast<uint8_t>(n);
  ReadSignedPair(s, n, ControlDeltaX, ControlDeltaY);
  ReadSignedPair(s, n, AnchorDeltaX, AnchorDeltaY);
}

void CurvedEdgeRec::ExportTo(SwfStream& s, ShapeWriteState&) {
  const int n = SignedFieldWidth(
      std::array{ControlDeltaX, ControlDeltaY, AnchorDeltaX, AnchorDeltaY}, 2, kMaxEdgeBits);
  if (n == 0) CriticalError("CurvedEdgeRecord.Exportto:nbits>17");
  BitPacker bits(s);
  bits.Put(static_cast<uint32_t>(0x20 | (n - 2)), 6);  // the type bits 1 0 and NumBits
  for (int32_t v : {ControlDeltaX, ControlDeltaY, AnchorDeltaX, AnchorDeltaY})
    bits.Put(static_cast<uint32_t>(v), n);
  bits.Flush();
}

void CurvedEdgeRec::Dump(DumpWriter& w) const {
  w.Field("curve", "control " + std::to_string(ControlDeltaX) + " " +
                       std::to_string(ControlDeltaY) + " anchor " + std::to_string(AnchorDeltaX) +
                       " " + std::to_string(AnchorDeltaY) + WidthNote(w, "bits", ReadBits));
}

// ---- shapes ----

namespace {

// Raises the bits to what the records from `from` up to and including the next record with
// new styles need: those records are written with the same bits (a record with new styles
// writes its own indices before its new arrays).
void RaiseForSegment(const std::vector<oBaseObj*>& records, size_t from, size_t end, int& fillBits,
                     int& lineBits) {
  for (size_t i = from; i < end; ++i) {
    if (records[i]->ObjectID != ObjID::StyleChangeRec) continue;  // edges have no style indices
    const auto* rec = static_cast<const ShapeRec*>(records[i]);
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
  for (;;) {
    const uint32_t head = s.ReadUBits(6);
    if (head == 0) {
      s.ByteAlign();
      return;
    }
    ShapeRec* rec;
    if (!(head & 0x20))
      rec = NewObj<StyleChangeRec>(nullptr, WithAlpha);
    else if (head & 0x10)
      rec = NewObj<StraightEdgeRec>(nullptr);
    else
      rec = NewObj<CurvedEdgeRec>(nullptr);
    if (!ReadListItem(s, *this, rec, errorQuestion,
                      [&](ShapeRec& r) { r.ImportFrom(s, state, head); }))
      break;
  }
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
    if (rec->ObjectID == ObjID::StyleChangeRec && rec->HasNewStyles() && !state.Outline) {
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
  ShapeWriteState state{WithAlpha, false, IndexBits(FillStyles.Count()),
                        IndexBits(LineStyles.Count())};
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
