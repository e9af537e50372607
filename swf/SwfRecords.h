// The small bit-packed records of the SWF format (RECT, RGB/RGBA, MATRIX, CXFORM) with the rule
// that every writer follows: bit widths are recomputed from the values (CalcMinBits), never
// copied from what was read, and a width never exceeds what its count field can hold.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "core/As.h"
#include "core/BaseObj.h"

namespace trevanne {

class SwfStream;

// Bits needed to write value: the bit length, plus one for signed fields. A negative power of
// two gets one bit more than it needs (-1 takes 2 bits, -4 takes 4).
int CalcMinBits(int64_t value, bool isSigned);
int CalcMinBits(std::initializer_list<int64_t> values, bool isSigned);
// The true two's-complement width of a signed value (-4 takes 3 bits): what a writer uses
// where CalcMinBits asks for more than a count field can hold.
int ExactSignedBits(int64_t value);
// The width of signed fields that share one count field, at least minBits: CalcMinBits when
// that fits into maxBits, else the exact width when that fits; 0 when neither does.
int SignedFieldWidth(std::span<const int32_t> values, int minBits, int maxBits);

class SwfRect : public oBaseObj {
 public:
  OWN_OBJECT_ID(SwfRect, SwfRect);
  int32_t Xmin = 0, Xmax = 11000, Ymin = 0, Ymax = 8000;

  SwfRect() { ObjectID = ObjID::SwfRect; }
  SwfRect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax)
      : Xmin(xmin), Xmax(xmax), Ymin(ymin), Ymax(ymax) {
    ObjectID = ObjID::SwfRect;
  }
  void Clear() override { Xmin = 0, Xmax = 11000, Ymin = 0, Ymax = 8000; }

  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
  // Both take effect only when other is a SwfRect.
  void CopyFrom(const oBaseObj* other);
  void Union(const oBaseObj* other);
  // A one-pixel square: the bounds of a character whose size is unknown.
  void SetEmptyBounds() { Xmin = 0, Xmax = 20, Ymin = 0, Ymax = 20; }
};

class SwfColor : public oBaseObj {
 public:
  OWN_OBJECT_ID(SwfColor, SwfColor);
  bool HasAlpha;  // RGBA or RGB, chosen when the colour is made
  uint8_t R = 255, G = 255, B = 255, A = 255;

  explicit SwfColor(bool hasAlpha = false) : HasAlpha(hasAlpha) { ObjectID = ObjID::SwfColor; }
  void Clear() override { R = G = B = A = 255; }

  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
  void CopyFrom(const oBaseObj* other);
  // Six upper-case hexadecimal digits, red first.
  std::string HexText() const;
};

class SwfMatrix : public oBaseObj {
 public:
  OWN_OBJECT_ID(SwfMatrix, SwfMatrix);
  bool HasScale = false, HasRotate = false;
  bool ZeroTranslateBits = false;  // read with a translate bit count of 0
  int32_t ScaleX = 65536, ScaleY = 65536;
  int32_t RotateSkew0 = 0, RotateSkew1 = 0;
  int32_t TranslateX = 0, TranslateY = 0;

  SwfMatrix() { ObjectID = ObjID::SwfMatrix; }
  void Clear() override;

  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
  void CopyFrom(const SwfMatrix& other);

  void TransformPoint(int32_t& x, int32_t& y) const;
  void FindMinTransformedRect(SwfRect& rect) const;

  // Texts of the property panels.
  std::string PositionText() const;
  std::string ScaleRotationText() const;
};

class CXForm : public oBaseObj {
 public:
  OWN_OBJECT_ID(CXForm, CXForm);
  bool HasAlpha;  // CXFORMWITHALPHA or CXFORM, chosen when the transform is made
  bool HasAdd = false, HasMult = false;
  int32_t AddR = 0, AddG = 0, AddB = 0;
  int32_t MultR = 256, MultG = 256, MultB = 256;
  int32_t AddA = 0, MultA = 256;

  explicit CXForm(bool hasAlpha = false) : HasAlpha(hasAlpha) { ObjectID = ObjID::CXForm; }
  void Clear() override;

  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
  void CopyFrom(const CXForm& other, bool withAlphaFlag);

  std::string Text() const;
};

}  // namespace trevanne
