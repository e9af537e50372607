/*
 * Checks the bit-packed records of the format: rectangles, matrices, colour transforms and
 * colours. Most are tested in both directions from tables that pair exact bytes with field values,
 * through a codec of small functions that make, write, read and list a record. The recurring
 * subject is field width: values in a group share one bit count, stored in a field of four or five
 * bits, so writers pick a width and clamp with a warning what cannot fit. The remaining tests
 * cover copying and joining, point transformation and the texts for the property panel.
 */
#include "swf/SwfRecords.h"

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "swf/SwfStream.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"
#include "tests/support/TestVectors.h"

namespace trevanne {
namespace {

using test::Bits;
using test::ByteVec;

class SwfRecordsTest : public test::ModelTest {};

using test::ReadFrom;
using test::Written;

// The width is that of the magnitude, plus a sign bit when signed: 11000 takes 14 + 1 bits,
// INT32_MIN 32 + 1. This is one more than needed for negative powers of two, as -4 gives 4 though
// three bits could hold it.
TEST_F(SwfRecordsTest, CalcMinBits) {
  const struct {
    int64_t value;
    bool isSigned;
    int bits;
  } cases[] = {{0, true, 1},      {0, false, 0},         {1, false, 1},          {1, true, 2},
               {11000, true, 15}, {-1, true, 2},         {-4, true, 4},          {-5, true, 4},
               {65536, true, 18}, {INT32_MIN, true, 33}, {UINT32_MAX, false, 32}};
  for (const auto& c : cases) EXPECT_EQ(CalcMinBits(c.value, c.isSigned), c.bits) << c.value;
  // For a list the widest value decides: -9 takes four bits and a sign.
  EXPECT_EQ(CalcMinBits({3, -9, 0}, true), 5);
}

// The usual width is kept while it is within the maximum, so -4 still gets 4. -65536 would get 18,
// above the limit of 17, but two's complement holds it in exactly 17, so that is used. 65536
// really needs 18, and 0 reports that no width fits. The minimum lifts a lone zero to 2.
TEST_F(SwfRecordsTest, SignedFieldWidthFallsBackToTheExactWidth) {
  const struct {
    std::vector<int32_t> values;
    int minBits, maxBits, bits;
  } cases[] = {
      {{0, 0}, 0, 31, 1},         {{0}, 2, 17, 2},           {{-4, 3}, 0, 31, 4},
      {{-65536}, 2, 17, 17},      {{65535}, 2, 17, 17},      {{65536}, 2, 17, 0},
      {{INT32_MIN, 0}, 0, 31, 0}, {{-(1 << 30)}, 0, 31, 31},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SignedFieldWidth(c.values, c.minBits, c.maxBits), c.bits) << c.values[0];
}

using RectValues = std::tuple<int32_t, int32_t, int32_t, int32_t>;
using RectVectors = test::VectorCodec<SwfRect, RectValues>;

TEST_F(SwfRecordsTest, RectBothDirections) {
  // Builds a function that sets the four fields, so that a table row can describe a record by its
  // values.
  const auto rect = [](int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax) {
    return [=](SwfRect& r) { r.Xmin = xMin, r.Xmax = xMax, r.Ymin = yMin, r.Ymax = yMax; };
  };
  // In the first row 0x78 opens with 01111, the width 15 that 11000 needs. The last row has a
  // value whose usual width would be 32, more than a five-bit count can state, so it is written
  // with 31.
  test::CheckBothDirections(
      RectVectors{
          .make = [](const auto&) { return std::make_shared<SwfRect>(); },
          .write = [](SwfRect& r, SwfStream& s, const auto&) { r.ExportTo(s); },
          .read = [](SwfRect& r, SwfStream& s, const auto&) { r.ImportFrom(s); },
          .values = [](SwfRect& r) { return RectValues(r.Xmin, r.Xmax, r.Ymin, r.Ymax); },
      },
      {
          {"11000 by 8000",
           {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00},
           rect(0, 11000, 0, 8000)},
          {"empty", test::Rect(1, 0, 0, 0, 0), rect(0, 0, 0, 0)},
          {"negative", test::Rect(6, -20, 20, -1, 1), rect(-20, 20, -1, 1)},
          {"-2^30: the exact width fits", test::Rect(31, -(1 << 30), 0, 0, 0),
           rect(-(1 << 30), 0, 0, 0)},
      });
  // None of these values may be clamped, not even -2^30, the lowest that 31 bits can hold.
  EXPECT_TRUE(Log().empty());
}

TEST_F(SwfRecordsTest, ValuesBeyondTheCountFieldAreClampedWithAWarning) {
  const SwfRect huge(-2147483647, 2147483647, 0, 0);
  // A five-bit count ends at 31, and 31 signed bits reach from -2^30 to 2^30 - 1.
  const int32_t limit = (1 << 30) - 1;
  EXPECT_EQ(Written([&](SwfStream& s) { huge.ExportTo(s); }),
            test::Rect(31, -limit - 1, limit, 0, 0));
  EXPECT_TRUE(Logged("SwfRect.ExportTo: value out of range, clamped. [Warning]"));

  SwfMatrix m;
  // Only one value is out of range, yet both translations are written with 31 bits because they
  // share the count.
  m.TranslateX = INT32_MIN;
  EXPECT_EQ(Written([&](SwfStream& s) { m.ExportTo(s); }),
            Bits().bit(0).bit(0).u(31, 5).s(-limit - 1, 31).s(0, 31).bytes());
  EXPECT_TRUE(Logged("SwfMatrix.ExportTo: value out of range, clamped. [Warning]"));

  CXForm cx;
  cx.HasAdd = true;
  // The colour transform has a four-bit count, so the width ends at 15 and the value at 16383.
  // Green and blue are zero but take the same 15 bits.
  cx.AddR = 40000;
  EXPECT_EQ(Written([&](SwfStream& s) { cx.ExportTo(s); }),
            Bits().bit(1).bit(0).u(15, 4).s(16383, 15).s(0, 15).s(0, 15).bytes());
  EXPECT_TRUE(Logged("CXForm.ExportTo: value out of range, clamped. [Warning]"));
}

// A bounds rectangle transformed near the clamp of TransformPoint still writes a valid RECT.
TEST_F(SwfRecordsTest, TransformedBoundsNearTheClampWriteAValidRect) {
  SwfMatrix m;
  m.HasScale = true;
  // Almost 32768 in 16.16 fixed point. Times 100000 that is about 3.3 billion, beyond 32 bits, so
  // TransformPoint stops at plus or minus 2147483647.
  m.ScaleX = m.ScaleY = 0x7FFFFFFF;
  SwfRect r(-100000, 100000, -100000, 100000);
  m.FindMinTransformedRect(r);
  EXPECT_EQ(r.Xmax, 2147483647);
  EXPECT_EQ(r.Xmin, -2147483647);
  SwfRect back;
  ReadFrom(Written([&](SwfStream& s) { r.ExportTo(s); }),
           [&](SwfStream& s) { back.ImportFrom(s); });
  // The bounds are clamped a second time on writing, to the 31-bit limit, so the rectangle read
  // back is smaller but well formed.
  EXPECT_EQ(back.Xmax, (1 << 30) - 1);
}

using MatrixValues =
    std::tuple<bool, bool, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool>;
using MatrixVectors = test::VectorCodec<SwfMatrix, MatrixValues>;

TEST_F(SwfRecordsTest, MatrixBothDirections) {
  const MatrixVectors codec{
      .make = [](const auto&) { return std::make_shared<SwfMatrix>(); },
      .write = [](SwfMatrix& m, SwfStream& s, const auto&) { m.ExportTo(s); },
      .read = [](SwfMatrix& m, SwfStream& s, const auto&) { m.ImportFrom(s); },
      .values =
          [](SwfMatrix& m) {
            return MatrixValues(m.HasScale, m.HasRotate, m.ScaleX, m.ScaleY, m.RotateSkew0,
                                m.RotateSkew1, m.TranslateX, m.TranslateY, m.ZeroTranslateBits);
          },
  };
  // Scale and rotation each have a flag and are left out when it is off, while the translation
  // count is always there. In the last row 65536 needs 17 + 1 bits, -4 needs 4 and 200 needs 8 +
  // 1, each pair under its own count. The row with zero translate bits shows that a count of 0 is
  // remembered and written again, where a zero translation otherwise takes one bit per value.
  test::CheckBothDirections(
      codec,
      {
          {"identity", Bits().bit(0).bit(0).u(1, 5).s(0, 1).s(0, 1).bytes(), [](SwfMatrix&) {}},
          {"zero translate bits", Bits().bit(0).bit(0).u(0, 5).bytes(),
           [](SwfMatrix& m) { m.ZeroTranslateBits = true; }},
          {"translate -1", Bits().bit(0).bit(0).u(2, 5).s(-1, 2).s(-1, 2).bytes(),
           [](SwfMatrix& m) { m.TranslateX = m.TranslateY = -1; }},
          {"scale and rotate",
           Bits()
               .bit(1)
               .u(18, 5)
               .s(65536, 18)
               .s(-32768, 18)
               .bit(1)
               .u(4, 5)
               .s(3, 4)
               .s(-4, 4)
               .u(9, 5)
               .s(200, 9)
               .s(0, 9)
               .bytes(),
           [](SwfMatrix& m) {
             m.HasScale = m.HasRotate = true;
             m.ScaleX = 65536, m.ScaleY = -32768, m.RotateSkew0 = 3, m.RotateSkew1 = -4;
             m.TranslateX = 200, m.TranslateY = 0;
           }},
      });
}

TEST_F(SwfRecordsTest, ZeroTranslationReadWithACountIsWrittenWithOneBit) {
  SwfMatrix m;
  ReadFrom(Bits().bit(0).bit(0).u(3, 5).s(0, 3).s(0, 3).bytes(),
           [&](SwfStream& s) { m.ImportFrom(s); });
  // The flag records a count of 0, not a translation of zero. Here the count was 3, so the matrix
  // is written in its usual form with one bit per value and does not return the bytes it was read
  // from.
  EXPECT_FALSE(m.ZeroTranslateBits);
  EXPECT_EQ(Written([&](SwfStream& s) { m.ExportTo(s); }),
            Bits().bit(0).bit(0).u(1, 5).s(0, 1).s(0, 1).bytes());
}

using CXFormValues =
    std::tuple<bool, bool, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>;
// Extra data for a table row. Alpha is fixed when a CXForm is constructed, so it has to reach the
// make function; rows that leave it out get a transform without alpha.
struct WithAlpha {
  bool alpha = false;
};
using CXFormVectors = test::VectorCodec<CXForm, CXFormValues, WithAlpha>;

TEST_F(SwfRecordsTest, CXFormBothDirections) {
  const CXFormVectors codec{
      .make = [](const auto& row) { return std::make_shared<CXForm>(row.context.alpha); },
      .write = [](CXForm& cx, SwfStream& s, const auto&) { cx.ExportTo(s); },
      .read = [](CXForm& cx, SwfStream& s, const auto&) { cx.ImportFrom(s); },
      .values =
          [](CXForm& c) {
            return CXFormValues(c.HasAdd, c.HasMult, c.AddR, c.AddG, c.AddB, c.AddA, c.MultR,
                                c.MultG, c.MultB, c.MultA);
          },
  };
  // The flag for adding comes before the one for multiplying, but the multiplied values are
  // written first. All values share one width: 10 needs 4 + 1 bits, 256 needs 9 + 1. A transform
  // with neither part still states a width of 1.
  test::CheckBothDirections(codec,
                            {
                                {"nothing", Bits().bit(0).bit(0).u(1, 4).bytes(), [](CXForm&) {}},
                                {"add only: the mult side counts as one bit",
                                 Bits().bit(1).bit(0).u(5, 4).s(10, 5).s(-3, 5).s(0, 5).bytes(),
                                 [](CXForm& c) {
                                   c.HasAdd = true;
                                   c.AddR = 10, c.AddG = -3, c.AddB = 0;
                                 }},
                                {"mult with alpha, mult written first",
                                 Bits()
                                     .bit(1)
                                     .bit(1)
                                     .u(10, 4)
                                     .s(256, 10)
                                     .s(128, 10)
                                     .s(0, 10)
                                     .s(64, 10)
                                     .s(0, 10)
                                     .s(0, 10)
                                     .s(0, 10)
                                     .s(-255, 10)
                                     .bytes(),
                                 [](CXForm& c) {
                                   c.HasAdd = c.HasMult = true;
                                   c.MultR = 256, c.MultG = 128, c.MultB = 0, c.MultA = 64;
                                   // Unset add values are written as zeros. This one needs nine
                                   // bits but takes the ten that 256 demands.
                                   c.AddA = -255;
                                 },
                                 {},
                                 {.alpha = true}},
                            });
}

TEST_F(SwfRecordsTest, ColorsWithAndWithoutAlpha) {
  SwfColor rgba(true);
  ReadFrom({1, 2, 3, 4}, [&](SwfStream& s) { rgba.ImportFrom(s); });
  EXPECT_EQ(rgba.A, 4);
  SwfColor rgb;
  // The target has no alpha, so just the three colours are taken over and three bytes are written.
  rgb.CopyFrom(&rgba);
  EXPECT_EQ(rgb.HexText(), "010203");
  EXPECT_EQ(Written([&](SwfStream& s) { rgb.ExportTo(s); }), (ByteVec{1, 2, 3}));
  SwfColor other(true);
  other.CopyFrom(&rgb);  // alpha is copied only between colours that both have it
  EXPECT_EQ(other.A, 255);
  SwfRect notAColor;
  // A record of another type is ignored, so the red value copied before stays.
  other.CopyFrom(&notAColor);
  EXPECT_EQ(other.R, 1);
}

TEST_F(SwfRecordsTest, RectCopyUnionAndEmptyBounds) {
  SwfRect a(0, 100, 0, 100), b(-50, 20, 10, 300);
  a.Union(&b);
  // The union takes the lower of the two minima and the higher of the two maxima on each axis: -50
  // comes from b and 100 from a.
  EXPECT_EQ(std::tie(a.Xmin, a.Xmax, a.Ymin, a.Ymax), std::make_tuple(-50, 100, 0, 300));
  SwfColor notARect;
  // Union and CopyFrom both ignore a record that is not a rectangle.
  a.Union(&notARect);
  a.CopyFrom(&notARect);
  EXPECT_EQ(a.Xmin, -50);
  a.SetEmptyBounds();
  // Empty bounds are not zero-sized: they measure 20 units each way, which is one pixel.
  EXPECT_EQ(std::tie(a.Xmin, a.Xmax, a.Ymin, a.Ymax), std::make_tuple(0, 20, 0, 20));
}

TEST_F(SwfRecordsTest, TransformPoint) {
  SwfMatrix m;
  m.HasScale = m.HasRotate = true;
  // Scale and skew are 16.16 fixed point, where 65536 is 1. So 131072 is 2, and the 32768 below is
  // 0.5.
  m.ScaleX = 131072, m.ScaleY = 65536;  // x twice as wide
  m.RotateSkew0 = 0, m.RotateSkew1 = 32768;
  m.TranslateX = 10, m.TranslateY = -10;
  int32_t x = 100, y = 40;
  m.TransformPoint(x, y);
  EXPECT_EQ(x, 230);  // 2*100 + 0.5*40 + 10
  // RotateSkew0 is zero, so x adds nothing: 40 - 10.
  EXPECT_EQ(y, 30);
  SwfRect r(0, 10, 0, 20);
  m.FindMinTransformedRect(r);
  // The corner (0, 0) goes to (10, -10) and the corner (10, 20) to (2*10 + 0.5*20 + 10, 20 - 10),
  // or (40, 10). These two hold the extremes of all four corners.
  EXPECT_EQ(std::tie(r.Xmin, r.Xmax, r.Ymin, r.Ymax), std::make_tuple(10, 40, -10, 10));
}

TEST_F(SwfRecordsTest, PropertyPanelTexts) {
  SwfMatrix m;
  m.TranslateX = 150, m.TranslateY = -46;
  // Positions are stored in twentieths of a pixel: 150 / 20 is 7.5 and -46 / 20 is -2.3.
  EXPECT_EQ(m.PositionText(), "X:7.5 Y:-2.3 ");
  m.HasScale = true;
  m.ScaleX = m.ScaleY = 32768;
  // Equal scales are shown as one figure, and differing ones further down as two.
  EXPECT_EQ(m.ScaleRotationText(), "S% 50 ");
  m.ScaleX = 65536 * 2;
  EXPECT_EQ(m.ScaleRotationText(), "X% 200 Y% 50 ");
  SwfMatrix r;
  r.HasScale = r.HasRotate = true;
  r.ScaleX = r.ScaleY = 0;
  r.RotateSkew0 = 65536, r.RotateSkew1 = -65536;
  // Skews of equal size and opposite sign make a pure rotation, shown as one angle. With the same
  // sign in the next case it is no rotation, so the two axes get separate angles.
  EXPECT_EQ(r.ScaleRotationText(), "R: 90 ");
  r.RotateSkew1 = 65536;
  EXPECT_EQ(r.ScaleRotationText(), "SH: -90 SV: 90 ");
  SwfMatrix flipped;
  // HasScale is not set here, yet the negative ScaleY shows up in the text as a turn of 180
  // degrees.
  flipped.ScaleY = -65536;
  EXPECT_EQ(flipped.ScaleRotationText(), "SH: 180 ");

  CXForm cx(true);
  cx.HasAdd = cx.HasMult = true;
  cx.AddR = 10, cx.AddA = -5, cx.MultG = 128, cx.MultA = 256;
  // Added values follow a fixed plus sign, hence +-5. Multipliers are parts of 256, so 128 is 50%,
  // and the alpha multiplier of 256 is left out because it changes nothing.
  EXPECT_EQ(cx.Text(), "R+10 A+-5 G%50 ");
  CXForm noAlpha;
  noAlpha.HasAdd = true;
  noAlpha.AddA = 7;
  // The value in AddA is ignored because this transform was made without alpha.
  EXPECT_EQ(noAlpha.Text(), "");
}

}  // namespace
}  // namespace trevanne
