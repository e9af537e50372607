// The three shape records (style change, straight edge, curved edge) with the running state
// of a shape that reads or writes them. Bit widths are recomputed on writing, never copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "core/As.h"
#include "model/ShapeStyles.h"
#include "swf/SwfRecords.h"
#include "swf/SwfStream.h"

namespace trevanne {

class DumpWriter;

// ---- helpers shared with the shapes ----

// The bits a style index takes (none for 0).
inline int StyleIndexBits(int32_t index) {
  return CalcMinBits(static_cast<uint32_t>(index), false);
}
// The fill and line index bits, four bits each; more than 15 is a critical error.
void WriteStyleBits(SwfStream& s, int fillBits, int lineBits);
// The style arrays of the outline form: no fills and one black hairline, with the bits that
// select them.
void WriteOutlineStyles(SwfStream& s, bool withAlpha);
inline constexpr int kOutlineFillBits = 0, kOutlineLineBits = 1;

// ---- shape records ----

// The running values of one shape while its records are read.
struct ShapeReadState {
  bool WithAlpha = false;
  Dict* ShapeDict = nullptr;
  int FillBits = 0;
  int LineBits = 0;
};

// The running values of one shape while its records are written. In outline form every
// record is written as a plain outline in line style 1, and no fills.
struct ShapeWriteState {
  bool WithAlpha = false;
  bool Outline = false;
  int FillBits = 0;
  int LineBits = 0;
  // The bits the records after a new-styles record need; set by the shape before it writes
  // such a record.
  int NextFillBits = 0;
  int NextLineBits = 0;
};

class ShapeRec : public oBaseObj {
 public:
  // A large movie holds millions of records: they are carved from blocks of their own.
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p, size_t size) noexcept;

  // Reads the record, its first six bits (the type bits and what follows them) included.
  void ImportFrom(SwfStream& s, ShapeReadState& state);
  // Reads the record whose first six bits the shape has read already.
  virtual void ImportFrom(SwfStream& s, ShapeReadState& state, uint32_t head) = 0;
  virtual void ExportTo(SwfStream& s, ShapeWriteState& state) = 0;
  // Raises the bits to what the record's style indices need (edges need none).
  virtual void UpdateStyleBits(int& /*fillBits*/, int& /*lineBits*/) const {}
  virtual bool HasNewStyles() const { return false; }
  virtual void ExportPreTagsTo(SwfStream&) {}
  virtual void Dump(DumpWriter& w) const = 0;
};

class StyleChangeRec : public ShapeRec {
 public:
  OWN_OBJECT_ID(StyleChangeRec, StyleChangeRec);
  enum : uint8_t {
    MoveTo = 0x01,
    HasFillStyle0 = 0x02,
    HasFillStyle1 = 0x04,
    HasLineStyle = 0x08,
    HasNewStylesFlag = 0x10,
  };

  bool WithAlpha;
  uint8_t Flags = 0;
  int32_t MoveDeltaX = 0, MoveDeltaY = 0;
  int32_t FillStyle0 = 0, FillStyle1 = 0, LineStyle = 0;
  // The widths as read, for the dump.
  uint8_t ReadMoveBits = 0, ReadFillBits = 0, ReadLineBits = 0;

  explicit StyleChangeRec(bool withAlpha);
  void Clear() override;
  bool Has(uint8_t flag) const { return Flags & flag; }
  // The new style arrays, made when first asked for.
  FillStyleXList& NewFillStyles();
  LineStyleXList& NewLineStyles();

  using ShapeRec::ImportFrom;
  void ImportFrom(SwfStream& s, ShapeReadState& state, uint32_t head) override;
  void ExportTo(SwfStream& s, ShapeWriteState& state) override;
  void UpdateStyleBits(int& fillBits, int& lineBits) const override;
  bool HasNewStyles() const override { return Has(HasNewStylesFlag); }
  void ExportPreTagsTo(SwfStream& s) override;
  void Dump(DumpWriter& w) const override;

 private:
  void ExportNewStyles(SwfStream& s, ShapeWriteState& state);
  Owned<FillStyleXList> newFills_{this};
  Owned<LineStyleXList> newLines_{this};
};

class StraightEdgeRec : public ShapeRec {
 public:
  bool GeneralLine = true;
  bool Vertical = false;
  int32_t DeltaX = 0, DeltaY = 0;
  uint8_t ReadBits = 0;  // NumBits + 2 as read

  StraightEdgeRec() { ObjectID = ObjID::StraightEdgeRec; }
  void Clear() override;
  using ShapeRec::ImportFrom;
  void ImportFrom(SwfStream& s, ShapeReadState& state, uint32_t head) override;
  void ExportTo(SwfStream& s, ShapeWriteState& state) override;
  void Dump(DumpWriter& w) const override;
};

class CurvedEdgeRec : public ShapeRec {
 public:
  int32_t ControlDeltaX = 0, ControlDeltaY = 0;
  int32_t AnchorDeltaX = 0, AnchorDeltaY = 0;
  uint8_t ReadBits = 0;  // NumBits + 2 as read

  CurvedEdgeRec() { ObjectID = ObjID::CurvedEdgeRec; }
  void Clear() override;
  using ShapeRec::ImportFrom;
  void ImportFrom(SwfStream& s, ShapeReadState& state, uint32_t head) override;
  void ExportTo(SwfStream& s, ShapeWriteState& state) override;
  void Dump(DumpWriter& w) const override;
};

// Reads records into list up to the end record, which it reads too; a record that does not
// read asks errorQuestion, and the records after one that ran out of data are not tried.
void ImportShapeRecords(SwfStream& s, ObjList& list, ShapeReadState& state,
                        const char* errorQuestion);

}  // namespace trevanne
