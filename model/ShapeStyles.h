// The vector-shape model: fill and line styles, gradients, the three shape records and the two
// shape containers, and the DefineShape tags built on them. Everything is parsed into objects
// and written back field by field; bit widths are recomputed on writing, never copied. A
// with-alpha flag, fixed when an object is made, makes every colour below it RGBA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "core/ErrorManager.h"
#include "core/ObjList.h"
#include "model/Tag.h"
#include "swf/SwfRecords.h"
#include "swf/SwfStream.h"

namespace trevanne {

class Dict;
class DumpWriter;

namespace ObjID {
inline constexpr uint8_t LineStyleX = 39, LineStyleXList = 40, FillStyle = 41, FillStyleXList = 42,
                         GradRecX = 43, GradRecXList = 44, CurvedEdgeRec = 45, StraightEdgeRec = 46,
                         StyleChangeRec = 47, ShapeX = 48, ShapeWithStyle = 49;
}  // namespace ObjID

// ---- helpers shared with the morph shapes ----

// Style arrays that hold more than this are cut on writing (after a question).
inline constexpr int32_t kMaxStyles = 32767;
// Gradients hold at most this many records (their count is one byte).
inline constexpr int32_t kMaxGradRecs = 255;

// One byte; 0xFF is followed by the real count as a u16 (honoured in every shape version).
uint16_t ReadStyleCount(SwfStream& s);
// Asks question and cuts the list when it is over kMaxStyles, then writes the count: 255 or
// more as 0xFF and a u16.
void WriteStyleCount(SwfStream& s, ObjList& list, const char* question);
// Asks question and cuts the list when it is over kMaxGradRecs, then writes the count byte.
void WriteGradCount(SwfStream& s, ObjList& list, const char* question);

enum class FillKind { Solid, Gradient, Bitmap };
// The fill class of a type byte: by the whole byte, else (after the question) by its high
// nibble, else the critical error.
FillKind ChooseFillKind(uint8_t type, const char* unknownQuestion, const char* totallyUnknown);
// The dump's name of a fill type, with the type byte when it is not the kind's usual one.
std::string FillTypeName(FillKind kind, uint8_t type);
// A colour as the dump shows it inside a line: #RRGGBB, or #RRGGBBAA with alpha.
std::string ColorText(const SwfColor& color);

// Reads one list item into item (made unowned): on success it joins list; on a reading error
// the item is freed and the user asked whether to go on without it. False when the data ran
// out with it: the items after it cannot be read either and are not tried.
template <class T, class Read>
bool ReadListItem(SwfStream& s, ObjList& list, T* item, const char* question, Read read) {
  try {
    read(*item);
  } catch (const MyException&) {
    FreeObj(item, nullptr);
    AskContinue(question);
    return !s.AtEnd();
  } catch (...) {
    FreeObj(item, nullptr);
    throw;
  }
  list.AddObj(item);
  return true;
}

// ---- line styles, gradients ----

class LineStyleX : public oBaseObj {
 public:
  uint16_t Width = 1;  // twips
  SwfColor Color;

  explicit LineStyleX(bool withAlpha);
  void Clear() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
  void Dump(DumpWriter& w, const std::string& name) const;
};

class LineStyleXList : public ObjList {
 public:
  bool WithAlpha;

  explicit LineStyleXList(bool withAlpha);
  LineStyleX* GetStyle(int32_t no) const { return GetAs<LineStyleX>(no); }
  LineStyleX* AddStyle(uint16_t width, const SwfColor& color);
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
  void Dump(DumpWriter& w) const;
};

class GradRecX : public oBaseObj {
 public:
  uint8_t Ratio = 0;
  SwfColor Color;

  explicit GradRecX(bool withAlpha);
  void Clear() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
};

class GradRecXList : public ObjList {
 public:
  bool WithAlpha;

  explicit GradRecXList(bool withAlpha);
  GradRecX* GetRec(int32_t no) const { return GetAs<GradRecX>(no); }
  GradRecX* AddRec(uint8_t ratio, const SwfColor& color);
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
  void Dump(DumpWriter& w) const;
};

// ---- fill styles ----

class FillStyle : public oBaseObj {
 public:
  bool WithAlpha;
  uint8_t Type;  // as read; written back unchanged

  FillStyle(bool withAlpha, uint8_t type);
  FillStyle(const FillStyle&) = delete;
  FillStyle& operator=(const FillStyle&) = delete;

  // Reads the type byte and the body; the dictionary resolves bitmap fills.
  void ImportFrom(SwfStream& s, Dict* dict);
  void ExportTo(SwfStream& s);
  virtual FillKind Kind() const = 0;
  virtual void ExportPreTagsTo(SwfStream&) {}
  virtual void Dump(DumpWriter& w, const std::string& name) const = 0;

 protected:
  virtual void ImportBodyFrom(SwfStream& s, Dict* dict) = 0;
  virtual void ExportBodyTo(SwfStream& s) = 0;
};

class FSSolid : public FillStyle {
 public:
  SwfColor Color;

  explicit FSSolid(bool withAlpha, uint8_t type = 0x00);
  void Clear() override;
  FillKind Kind() const override { return FillKind::Solid; }
  void Dump(DumpWriter& w, const std::string& name) const override;

 protected:
  void ImportBodyFrom(SwfStream& s, Dict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
};

class FSGradient : public FillStyle {
 public:
  SwfMatrix Matrix;
  GradRecXList Gradient;

  explicit FSGradient(bool withAlpha, uint8_t type = 0x10);
  void Clear() override;
  FillKind Kind() const override { return FillKind::Gradient; }
  void Dump(DumpWriter& w, const std::string& name) const override;

 protected:
  void ImportBodyFrom(SwfStream& s, Dict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
};

class FSBitmap : public FillStyle {
 public:
  CharRef Bitmap;  // 0xFFFF after a reset
  Dict* BitmapDict = nullptr;
  SwfMatrix Matrix;

  explicit FSBitmap(bool withAlpha, uint8_t type = 0x40);
  void Clear() override;
  FillKind Kind() const override { return FillKind::Bitmap; }
  void ExportPreTagsTo(SwfStream& s) override;
  void Dump(DumpWriter& w, const std::string& name) const override;

 protected:
  void ImportBodyFrom(SwfStream& s, Dict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
};

class FillStyleXList : public ObjList {
 public:
  bool WithAlpha;

  explicit FillStyleXList(bool withAlpha);
  FillStyle* GetStyle(int32_t no) const { return GetAs<FillStyle>(no); }
  void ImportFrom(SwfStream& s, Dict* dict);
  void ExportTo(SwfStream& s);
  void ExportPreTagsTo(SwfStream& s);
  void Dump(DumpWriter& w) const;
};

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

// ---- shapes ----

// A list of shape records without style arrays: glyph outlines and the edges of morphs.
class ShapeX : public ObjList {
 public:
  bool WithAlpha;
  uint8_t ReadFillBits = 0, ReadLineBits = 0;  // as read, for the dump

  explicit ShapeX(bool withAlpha = false);
  ShapeRec* GetRec(int32_t no) const { return GetAs<ShapeRec>(no); }

  void ImportFrom(SwfStream& s, Dict* dict = nullptr);
  // The bits start at the given values and are raised to what the records need.
  void ExportTo(SwfStream& s, int fillBits = 0, int lineBits = 0);
  // The fills of the records' new styles, from the last record to the first.
  void ExportPreTagsTo(SwfStream& s);
  void Dump(DumpWriter& w) const;

 protected:
  ShapeX(bool withAlpha, uint8_t objectId, int32_t delta);
  void ImportRecords(SwfStream& s, ShapeReadState& state, const char* errorQuestion);
  // Writes the first limit records (all when limit < 0), then the end record.
  void ExportRecords(SwfStream& s, ShapeWriteState& state, int32_t limit);
  void DumpRecords(DumpWriter& w) const;
};

class ShapeWithStyle : public ShapeX {
 public:
  FillStyleXList FillStyles;
  LineStyleXList LineStyles;

  explicit ShapeWithStyle(bool withAlpha);
  void Clear() override;

  void ImportFrom(SwfStream& s, Dict* dict);
  void ExportTo(SwfStream& s);
  // The outline form of the first limit records.
  void ExportOutlineTo(SwfStream& s, int32_t limit);
  void ExportPreTagsTo(SwfStream& s);
  void Dump(DumpWriter& w) const;
};

// DefineShape, DefineShape2 and DefineShape3 (RGBA colours).
class DefineShapeTag : public Tag {
 public:
  SwfRect Bounds;
  ShapeWithStyle Shape;

  explicit DefineShapeTag(uint16_t code = TagCode::DefineShape);
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  // The body with character ID a and the outline of the first b records.
  void ExportBodyToEx(SwfStream& s, int a, int b) override;
  void ExportPreTagsTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;
  void DumpBody(DumpWriter& w) override;

 private:
  bool read_ = false;  // a shape the system made (not read) is written with the long header
};

}  // namespace trevanne
