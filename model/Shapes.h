// The vector shapes: the two shape containers (records alone, and records with their style
// arrays) and the DefineShape tags built on them. Everything is parsed into objects and
// written back field by field.
#pragma once

#include <cstdint>

#include "model/ShapeRecords.h"
#include "model/ShapeStyles.h"
#include "model/Tag.h"
#include "swf/SwfRecords.h"
#include "swf/SwfStream.h"

namespace trevanne {

class Dict;
class DumpWriter;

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
