#include "model/ShapeRecords.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {
namespace {

// Edge deltas have NumBits + 2 bits with a 4-bit NumBits; move-to sizes have 5 bits; style
// bit counts have 4.
constexpr int kMaxEdgeBits = 17;
constexpr int kMaxMoveBits = 31;
constexpr int kMaxStyleBits = 15;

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

// The NumBits + 2 of the edge record whose first six bits are head; unexpected is the warning
// for type bits other than type's.
uint8_t EdgeBits(uint32_t head, uint32_t type, const char* unexpected) {
  if (head >> 4 != type) Warning(unexpected);
  return static_cast<uint8_t>((head & 15) + 2);
}

std::string WidthNote(const DumpWriter& w, const char* name, int bits) {
  return w.ShowWidths() ? " (" + std::string(name) + " " + std::to_string(bits) + ")" : "";
}

}  // namespace

void WriteStyleBits(SwfStream& s, int fillBits, int lineBits) {
  if (fillBits > kMaxStyleBits || lineBits > kMaxStyleBits)
    CriticalError("StyleChangeRec.ExportTo:nbits>15");
  s.WriteNBits(static_cast<uint32_t>(fillBits << 4 | lineBits), 8);
}

void WriteOutlineStyles(SwfStream& s, bool withAlpha) {
  s.WriteByte(0);
  s.WriteByte(1);
  s.WriteWord(1);
  for (int i = 0; i < 3; ++i) s.WriteByte(0);
  if (withAlpha) s.WriteByte(255);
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

// ---- record lists ----

void ImportShapeRecords(SwfStream& s, ObjList& list, ShapeReadState& state,
                        const char* errorQuestion) {
  for (;;) {
    const uint32_t head = s.ReadUBits(6);
    if (head == 0) {
      s.ByteAlign();
      return;
    }
    ShapeRec* rec;
    if (!(head & 0x20))
      rec = NewObj<StyleChangeRec>(nullptr, state.WithAlpha);
    else if (head & 0x10)
      rec = NewObj<StraightEdgeRec>(nullptr);
    else
      rec = NewObj<CurvedEdgeRec>(nullptr);
    if (!ReadListItem(s, list, rec, errorQuestion,
                      [&](ShapeRec& r) { r.ImportFrom(s, state, head); }))
      break;
  }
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
    state.FillBits =
        std::max(StyleIndexBits(newFills_ ? newFills_->Count() : 0), state.NextFillBits);
    state.LineBits =
        std::max(StyleIndexBits(newLines_ ? newLines_->Count() : 0), state.NextLineBits);
  }
  WriteStyleBits(s, state.FillBits, state.LineBits);
}

void StyleChangeRec::UpdateStyleBits(int& fillBits, int& lineBits) const {
  if (Has(HasFillStyle0)) fillBits = std::max(fillBits, StyleIndexBits(FillStyle0));
  if (Has(HasFillStyle1)) fillBits = std::max(fillBits, StyleIndexBits(FillStyle1));
  if (Has(HasLineStyle)) lineBits = std::max(lineBits, StyleIndexBits(LineStyle));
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
  const int n = ReadBits = EdgeBits(head, 3, "StraightEdgeRec.ImportFrom:unexpected value");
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
  const int n = ReadBits = EdgeBits(head, 2, "CurvedEdgeRec.ImportFrom:unexpected value");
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

}  // namespace trevanne
