/*
 * Converts the small bit-packed records between stream and memory and turns some of them into
 * display text. Reading takes a width from a count field, reads the values with their sign and
 * then aligns to a byte. Writing derives one shared width from the current values, through
 * SignedFieldWidth or a similar calculation inside CXForm, and clamps with a warning what the
 * count field cannot describe. Each ExportTo must keep the field order of its ImportFrom.
 */
#include "swf/SwfRecords.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "swf/SwfStream.h"

namespace trevanne {

// Counts the significant bits of the magnitude: 5 has three, so it needs 3 bits unsigned and 4
// signed. Zero returns first because __builtin_clzll is undefined for it. The magnitude is negated
// as unsigned so that the lowest int64_t does not overflow.
int CalcMinBits(int64_t value, bool isSigned) {
  if (value == 0) return isSigned ? 1 : 0;
  const uint64_t magnitude =
      value > 0 ? static_cast<uint64_t>(value) : 0 - static_cast<uint64_t>(value);
  const int length = 64 - __builtin_clzll(magnitude);
  return value > 0 ? length + (isSigned ? 1 : 0) : length + 1;
}

// The widest value decides; an empty list gives 0.
int CalcMinBits(std::initializer_list<int64_t> values, bool isSigned) {
  int bits = 0;
  for (int64_t v : values) bits = std::max(bits, CalcMinBits(v, isSigned));
  return bits;
}

// Complementing a negative value gives the number whose bits must fit beside the sign bit: -4
// becomes 3, which has two bits, so the width is 3. Both 0 and -1 take one bit.
int ExactSignedBits(int64_t value) {
  const uint64_t u = static_cast<uint64_t>(value < 0 ? ~value : value);
  return (u == 0 ? 0 : 64 - __builtin_clzll(u)) + 1;
}

int SignedFieldWidth(std::span<const int32_t> values, int minBits, int maxBits) {
  // The widest value is the one of greatest magnitude.
  uint32_t magnitude = 0;
  for (int32_t v : values)
    magnitude =
        std::max(magnitude, v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v));
  // For -1073741824 and a maxBits of 31 this asks for 32 bits, so the exact pass below runs and
  // finds that 31 are enough.
  int bits = std::max(minBits, CalcMinBits(magnitude, true));
  if (bits <= maxBits) return bits;
  bits = minBits;
  for (int32_t v : values) bits = std::max(bits, ExactSignedBits(v));
  return bits <= maxBits ? bits : 0;
}

namespace {

// The width of a group of signed fields that share one count field of at most maxBits; when
// even the exact width does not fit, the largest width with the values clamped into it and a
// warning naming the record.
template <size_t N>
int ClampedFieldWidth(int32_t (&values)[N], int maxBits, const char* record) {
  // Even when all values are zero the width is 1, so a result of 0 can only mean that nothing
  // fits.
  const int bits = SignedFieldWidth(values, 0, maxBits);
  if (bits != 0) return bits;
  // At 31 bits the range is -1073741824 to 1073741823. The values are changed in place, which is
  // why callers pass local copies and the record itself stays as it was.
  const int32_t high = (1 << (maxBits - 1)) - 1;
  const int32_t low = -high - 1;
  for (int32_t& v : values) v = std::clamp(v, low, high);
  Warning(std::string(record) + ".ExportTo:value out of range, clamped");
  return maxBits;
}

// The cast keeps the two's-complement pattern and WriteNBits takes its low bits, so -3 in three
// bits is written as 101.
template <size_t N>
void WriteSignedFields(SwfStream& s, const int32_t (&values)[N], int bits) {
  for (int32_t v : values) s.WriteNBits(static_cast<uint32_t>(v), bits);
}

}  // namespace

// ---- SwfRect ----

void SwfRect::ImportFrom(SwfStream& s) {
  // A count of 0 is valid: ReadSBits then returns 0 for each edge without reading bits.
  const int n = static_cast<int>(s.ReadUBits(5));
  Xmin = s.ReadSBits(n);
  Xmax = s.ReadSBits(n);
  Ymin = s.ReadSBits(n);
  Ymax = s.ReadSBits(n);
  s.ByteAlign();
}

void SwfRect::ExportTo(SwfStream& s) const {
  int32_t values[4] = {Xmin, Xmax, Ymin, Ymax};
  // For the default size, 11000 needs 15 bits, so the record takes 5 + 4 * 15 = 65 bits and
  // alignment makes that 9 bytes.
  const int n = ClampedFieldWidth(values, 31, "SwfRect");
  s.WriteNBits(static_cast<uint32_t>(n), 5);
  WriteSignedFields(s, values, n);
  s.ByteAlign();
}

void SwfRect::CopyFrom(const oBaseObj* other) {
  const auto* r = As<SwfRect>(other);
  if (!r) return;
  Xmin = r->Xmin, Xmax = r->Xmax, Ymin = r->Ymin, Ymax = r->Ymax;
}

// The bounds already held here count too. To collect the bounds of several rectangles, start from
// a copy of the first, as a cleared one already covers 0..11000 by 0..8000.
void SwfRect::Union(const oBaseObj* other) {
  const auto* r = As<SwfRect>(other);
  if (!r) return;
  Xmin = std::min(Xmin, r->Xmin);
  Xmax = std::max(Xmax, r->Xmax);
  Ymin = std::min(Ymin, r->Ymin);
  Ymax = std::max(Ymax, r->Ymax);
}

// ---- SwfColor ----

void SwfColor::ImportFrom(SwfStream& s) {
  R = s.ReadByte();
  G = s.ReadByte();
  B = s.ReadByte();
  if (HasAlpha) A = s.ReadByte();
}

void SwfColor::ExportTo(SwfStream& s) const {
  s.WriteByte(R);
  s.WriteByte(G);
  s.WriteByte(B);
  if (HasAlpha) s.WriteByte(A);
}

void SwfColor::CopyFrom(const oBaseObj* other) {
  const auto* c = As<SwfColor>(other);
  if (!c) return;
  R = c->R, G = c->G, B = c->B;
  // HasAlpha itself is never copied, because it fixes how many bytes this colour reads and writes.
  // Without alpha on both sides, A keeps its value.
  if (HasAlpha && c->HasAlpha) A = c->A;
}

std::string SwfColor::HexText() const {
  return HexDigits(static_cast<uint32_t>(R) << 16 | static_cast<uint32_t>(G) << 8 | B, 6);
}

// ---- SwfMatrix ----

void SwfMatrix::Clear() {
  HasScale = HasRotate = false;
  // Scale and skew are 16.16 fixed point, so 65536 is a factor of 1.
  ScaleX = ScaleY = 65536;
  RotateSkew0 = RotateSkew1 = 0;
  TranslateX = TranslateY = 0;
  ZeroTranslateBits = false;
}

void SwfMatrix::ImportFrom(SwfStream& s) {
  // Scale and skew are optional in the file. Clearing first gives a missing part its identity
  // values instead of those of an earlier read.
  Clear();
  HasScale = s.ReadBit();
  if (HasScale) {
    const int n = static_cast<int>(s.ReadUBits(5));
    ScaleX = s.ReadSBits(n);
    ScaleY = s.ReadSBits(n);
  }
  HasRotate = s.ReadBit();
  if (HasRotate) {
    const int n = static_cast<int>(s.ReadUBits(5));
    RotateSkew0 = s.ReadSBits(n);
    RotateSkew1 = s.ReadSBits(n);
  }
  const int n = static_cast<int>(s.ReadUBits(5));
  // Zero translation can be stored with a count of 0 or with explicit zero bits. The flag keeps
  // the two apart for ExportTo.
  ZeroTranslateBits = n == 0;
  TranslateX = s.ReadSBits(n);
  TranslateY = s.ReadSBits(n);
  s.ByteAlign();
}

void SwfMatrix::ExportTo(SwfStream& s) const {
  s.WriteBit(HasScale);
  if (HasScale) {
    int32_t values[2] = {ScaleX, ScaleY};
    const int n = ClampedFieldWidth(values, 31, "SwfMatrix");
    s.WriteNBits(static_cast<uint32_t>(n), 5);
    WriteSignedFields(s, values, n);
  }
  s.WriteBit(HasRotate);
  if (HasRotate) {
    int32_t values[2] = {RotateSkew0, RotateSkew1};
    const int n = ClampedFieldWidth(values, 31, "SwfMatrix");
    s.WriteNBits(static_cast<uint32_t>(n), 5);
    WriteSignedFields(s, values, n);
  }
  // Two zeros without the flag still go through the width calculation, giving a count of 1 and two
  // zero bits. A translation that is no longer zero is written in full whatever the flag says.
  if (TranslateX != 0 || TranslateY != 0 || !ZeroTranslateBits) {
    int32_t values[2] = {TranslateX, TranslateY};
    const int n = ClampedFieldWidth(values, 31, "SwfMatrix");
    s.WriteNBits(static_cast<uint32_t>(n), 5);
    WriteSignedFields(s, values, n);
  } else {
    s.WriteNBits(0, 5);
  }
  s.ByteAlign();
}

void SwfMatrix::CopyFrom(const SwfMatrix& other) {
  HasScale = other.HasScale, HasRotate = other.HasRotate;
  ScaleX = other.ScaleX, ScaleY = other.ScaleY;
  RotateSkew0 = other.RotateSkew0, RotateSkew1 = other.RotateSkew1;
  TranslateX = other.TranslateX, TranslateY = other.TranslateY;
  ZeroTranslateBits = other.ZeroTranslateBits;
}

namespace {

int32_t ClampToInt32(double v) {
  // NaN must be caught first, since std::clamp passes it through and std::lround has no defined
  // result for it.
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::lround(std::clamp(v, -2147483647.0, 2147483647.0)));
}

}  // namespace

void SwfMatrix::TransformPoint(int32_t& x, int32_t& y) const {
  // Both inputs are copied before either result is stored, since each output depends on both.
  // Doubles also hold products that would overflow 32 bits. With ScaleX 131072, no rotation and
  // TranslateX 20, an x of 100 becomes 220.
  const double fx = x, fy = y;
  const double nx = (HasScale ? ScaleX * fx / 65536 : fx) +
                    (HasRotate ? RotateSkew1 * fy / 65536 : 0) + TranslateX;
  const double ny = (HasScale ? ScaleY * fy / 65536 : fy) +
                    (HasRotate ? RotateSkew0 * fx / 65536 : 0) + TranslateY;
  x = ClampToInt32(nx);
  y = ClampToInt32(ny);
}

void SwfMatrix::FindMinTransformedRect(SwfRect& rect) const {
  // Under rotation or skew any corner can become the outermost one, so all four are transformed.
  // Taking minimum and maximum afterwards also keeps the edges in order when the matrix mirrors.
  int32_t xs[4] = {rect.Xmin, rect.Xmin, rect.Xmax, rect.Xmax};
  int32_t ys[4] = {rect.Ymin, rect.Ymax, rect.Ymin, rect.Ymax};
  for (int i = 0; i < 4; ++i) TransformPoint(xs[i], ys[i]);
  rect.Xmin = *std::min_element(xs, xs + 4);
  rect.Xmax = *std::max_element(xs, xs + 4);
  rect.Ymin = *std::min_element(ys, ys + 4);
  rect.Ymax = *std::max_element(ys, ys + 4);
}

std::string SwfMatrix::PositionText() const {
  // Twentieths of a pixel become pixels with one decimal: 25 gives 12.5, rounded to 13, shown as
  // 1.3.
  const double x = std::round(TranslateX / 2.0) / 10;
  const double y = std::round(TranslateY / 2.0) / 10;
  return "X:" + FloatText(x) + " " + "Y:" + FloatText(y) + " ";
}

std::string SwfMatrix::ScaleRotationText() const {
  // The length of a transformed unit vector in percent, where 65536 is 100. A rotation by 45
  // degrees stores about 46341 in both terms, which still gives 100, so pure rotation shows no
  // scale.
  const auto percent = [](double a, double b) {
    return static_cast<long>(std::round(std::sqrt(a * a + b * b) / 655.36));
  };
  const long sx = percent(ScaleX, RotateSkew0);
  const long sy = percent(RotateSkew1, ScaleY);
  std::string text;
  if (sx != sy) {
    if (sx != 100) text += "X% " + std::to_string(sx) + " ";
    if (sy != 100) text += "Y% " + std::to_string(sy) + " ";
  } else if (sx != 100) {
    text += "S% " + std::to_string(sx) + " ";
  }
  constexpr double kDegrees = 180 / 3.14159265358979323846;
  // Negated as an integer, so that a zero skew stays +0 and a mirrored matrix gives 180.
  const double minusSkew1 = static_cast<double>(-static_cast<int64_t>(RotateSkew1));
  // h and v are the angles by which the two axes turn. They agree for a pure rotation, which then
  // shows as one R value; otherwise each non-zero angle is shown as a skew.
  const long h = std::lround(std::atan2(minusSkew1, ScaleY) * kDegrees);
  const long v = std::lround(std::atan2(static_cast<double>(RotateSkew0), ScaleX) * kDegrees);
  if (h != v) {
    if (h != 0) text += "SH: " + std::to_string(h) + " ";
    if (v != 0) text += "SV: " + std::to_string(v) + " ";
  } else if (v != 0) {
    text += "R: " + std::to_string(v) + " ";
  }
  return text;
}

// ---- CXForm ----

void CXForm::Clear() {
  HasAdd = HasMult = false;
  AddR = AddG = AddB = AddA = 0;
  // Multipliers are 8.8 fixed point, so 256 leaves a colour unchanged. HasAlpha stays, as it
  // belongs to the kind of record.
  MultR = MultG = MultB = MultA = 256;
}

void CXForm::ImportFrom(SwfStream& s) {
  HasAdd = s.ReadBit();
  HasMult = s.ReadBit();
  const int n = static_cast<int>(s.ReadUBits(4));
  // The add flag comes first in the file, but the multipliers come before the add terms. Terms
  // whose flag is off keep their earlier values, so the flags must be checked before the terms are
  // used.
  if (HasMult) {
    MultR = s.ReadSBits(n);
    MultG = s.ReadSBits(n);
    MultB = s.ReadSBits(n);
    if (HasAlpha) MultA = s.ReadSBits(n);
  }
  if (HasAdd) {
    AddR = s.ReadSBits(n);
    AddG = s.ReadSBits(n);
    AddB = s.ReadSBits(n);
    if (HasAlpha) AddA = s.ReadSBits(n);
  }
  s.ByteAlign();
}

void CXForm::ExportTo(SwfStream& s) const {
  // Indexes 0-3 are the multipliers and 4-7 the add terms, in the order they are written; sideBits
  // and the loops below rely on this.
  int32_t values[8] = {MultR, MultG, MultB, MultA, AddR, AddG, AddB, AddA};
  // The count covers only the terms that are written; the absent side counts as one bit.
  const auto sideBits = [&](int first) {
    int bits = 0;
    for (int i = first; i < first + (HasAlpha ? 4 : 3); ++i)
      bits = std::max(bits, CalcMinBits(values[i], true));
    return bits;
  };
  // Multipliers of 256 alone need 9 bits plus the sign, so n is 10.
  int n = std::max(HasAdd ? sideBits(4) : 1, HasMult ? sideBits(0) : 1);
  // The count field has four bits, so 15 is the limit. A value of -16384 arrives here as 16 bits
  // but fits exactly into 15. Only terms that will be written are measured, so an unused large
  // value cannot cause clamping.
  if (n > 15) {
    int32_t written[8];
    int count = 0;
    for (int side : {0, 4}) {
      if (side == 0 ? !HasMult : !HasAdd) continue;
      for (int i = side; i < side + (HasAlpha ? 4 : 3); ++i) written[count++] = values[i];
    }
    int exact = 1;
    for (int i = 0; i < count; ++i) exact = std::max(exact, ExactSignedBits(written[i]));
    n = exact <= 15 ? exact : 15;
    if (exact > 15) {
      for (int32_t& v : values) v = std::clamp(v, -16384, 16383);
      Warning("CXForm.ExportTo:value out of range, clamped");
    }
  }
  s.WriteBit(HasAdd);
  s.WriteBit(HasMult);
  s.WriteNBits(static_cast<uint32_t>(n), 4);
  const int terms = HasAlpha ? 4 : 3;
  if (HasMult)
    for (int i = 0; i < terms; ++i) s.WriteNBits(static_cast<uint32_t>(values[i]), n);
  if (HasAdd)
    for (int i = 4; i < 4 + terms; ++i) s.WriteNBits(static_cast<uint32_t>(values[i]), n);
  s.ByteAlign();
}

void CXForm::CopyFrom(const CXForm& other, bool withAlphaFlag) {
  // Without the flag the target keeps its own kind of record, though the alpha terms are still
  // copied.
  if (withAlphaFlag) HasAlpha = other.HasAlpha;
  HasAdd = other.HasAdd, HasMult = other.HasMult;
  AddR = other.AddR, AddG = other.AddG, AddB = other.AddB, AddA = other.AddA;
  MultR = other.MultR, MultG = other.MultG, MultB = other.MultB, MultA = other.MultA;
}

// Neutral terms are left out, so an identity transform gives an empty text. A multiplier of 128
// shows as "R%50", and a negative add term keeps its sign after the plus, as in "R+-5".
std::string CXForm::Text() const {
  std::string text;
  const char* names[4] = {"R", "G", "B", "A"};
  const int32_t adds[4] = {AddR, AddG, AddB, AddA};
  const int32_t mults[4] = {MultR, MultG, MultB, MultA};
  const int terms = HasAlpha ? 4 : 3;
  if (HasAdd)
    for (int i = 0; i < terms; ++i)
      if (adds[i] != 0) text += std::string(names[i]) + "+" + std::to_string(adds[i]) + " ";
  if (HasMult)
    for (int i = 0; i < terms; ++i)
      if (mults[i] != 256)
        text += std::string(names[i]) + "%" + std::to_string(std::lround(mults[i] / 2.56)) + " ";
  return text;
}

}  // namespace trevanne
