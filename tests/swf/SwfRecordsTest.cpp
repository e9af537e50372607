#include "swf/SwfRecords.h"

#include <functional>
#include <vector>

#include "swf/SwfStream.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bits;
using test::ByteVec;

class SwfRecordsTest : public test::ModelTest {};

ByteVec Written(const std::function<void(SwfStream&)>& write) {
  SwfStream s;
  write(s);
  return {s.Data(), s.Data() + s.Size()};
}

void ReadFrom(const ByteVec& bytes, const std::function<void(SwfStream&)>& read) {
  SwfStream s;
  s.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  s.SetPos(1);
  read(s);
  EXPECT_EQ(s.Pos(), s.Size() + 1) << "the record did not end where its bytes end";
}

TEST_F(SwfRecordsTest, CalcMinBits) {
  const struct {
    int64_t value;
    bool isSigned;
    int bits;
  } cases[] = {{0, true, 1},      {0, false, 0},         {1, false, 1},          {1, true, 2},
               {11000, true, 15}, {-1, true, 2},         {-4, true, 4},          {-5, true, 4},
               {65536, true, 18}, {INT32_MIN, true, 33}, {UINT32_MAX, false, 32}};
  for (const auto& c : cases) EXPECT_EQ(CalcMinBits(c.value, c.isSigned), c.bits) << c.value;
  EXPECT_EQ(CalcMinBits({3, -9, 0}, true), 5);
}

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

struct RectCase {
  SwfRect rect;
  ByteVec bytes;
};

TEST_F(SwfRecordsTest, RectBothDirections) {
  const RectCase cases[] = {
      {SwfRect(0, 11000, 0, 8000), {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00}},
      {SwfRect(0, 0, 0, 0), test::Rect(1, 0, 0, 0, 0)},
      {SwfRect(-20, 20, -1, 1), test::Rect(6, -20, 20, -1, 1)},
      {SwfRect(-(1 << 30), 0, 0, 0), test::Rect(31, -(1 << 30), 0, 0, 0)},  // exact width fits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Written([&](SwfStream& s) { c.rect.ExportTo(s); }), c.bytes);
    SwfRect read;
    ReadFrom(c.bytes, [&](SwfStream& s) { read.ImportFrom(s); });
    EXPECT_EQ(std::tie(read.Xmin, read.Xmax, read.Ymin, read.Ymax),
              std::tie(c.rect.Xmin, c.rect.Xmax, c.rect.Ymin, c.rect.Ymax));
  }
  EXPECT_TRUE(Log().empty());
}

TEST_F(SwfRecordsTest, ValuesBeyondTheCountFieldAreClampedWithAWarning) {
  const SwfRect huge(-2147483647, 2147483647, 0, 0);
  const int32_t limit = (1 << 30) - 1;
  EXPECT_EQ(Written([&](SwfStream& s) { huge.ExportTo(s); }),
            test::Rect(31, -limit - 1, limit, 0, 0));
  EXPECT_TRUE(Logged("SwfRect.ExportTo: value out of range, clamped. [Warning]"));

  SwfMatrix m;
  m.TranslateX = INT32_MIN;
  EXPECT_EQ(Written([&](SwfStream& s) { m.ExportTo(s); }),
            Bits().bit(0).bit(0).u(31, 5).s(-limit - 1, 31).s(0, 31).bytes());
  EXPECT_TRUE(Logged("SwfMatrix.ExportTo: value out of range, clamped. [Warning]"));

  CXForm cx;
  cx.HasAdd = true;
  cx.AddR = 40000;
  EXPECT_EQ(Written([&](SwfStream& s) { cx.ExportTo(s); }),
            Bits().bit(1).bit(0).u(15, 4).s(16383, 15).s(0, 15).s(0, 15).bytes());
  EXPECT_TRUE(Logged("CXForm.ExportTo: value out of range, clamped. [Warning]"));
}

// A bounds rectangle transformed near the clamp of TransformPoint still writes a valid RECT.
TEST_F(SwfRecordsTest, TransformedBoundsNearTheClampWriteAValidRect) {
  SwfMatrix m;
  m.HasScale = true;
  m.ScaleX = m.ScaleY = 0x7FFFFFFF;
  SwfRect r(-100000, 100000, -100000, 100000);
  m.FindMinTransformedRect(r);
  EXPECT_EQ(r.Xmax, 2147483647);
  EXPECT_EQ(r.Xmin, -2147483647);
  SwfRect back;
  ReadFrom(Written([&](SwfStream& s) { r.ExportTo(s); }),
           [&](SwfStream& s) { back.ImportFrom(s); });
  EXPECT_EQ(back.Xmax, (1 << 30) - 1);
}

struct MatrixCase {
  const char* name;
  std::function<void(SwfMatrix&)> set;
  ByteVec bytes;
};

TEST_F(SwfRecordsTest, MatrixBothDirections) {
  const MatrixCase cases[] = {
      {"identity", [](SwfMatrix&) {}, Bits().bit(0).bit(0).u(1, 5).s(0, 1).s(0, 1).bytes()},
      {"zero translate bits", [](SwfMatrix& m) { m.ZeroTranslateBits = true; },
       Bits().bit(0).bit(0).u(0, 5).bytes()},
      {"translate -1", [](SwfMatrix& m) { m.TranslateX = m.TranslateY = -1; },
       Bits().bit(0).bit(0).u(2, 5).s(-1, 2).s(-1, 2).bytes()},
      {"scale and rotate",
       [](SwfMatrix& m) {
         m.HasScale = m.HasRotate = true;
         m.ScaleX = 65536, m.ScaleY = -32768, m.RotateSkew0 = 3, m.RotateSkew1 = -4;
         m.TranslateX = 200, m.TranslateY = 0;
       },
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
           .bytes()},
  };
  for (const auto& c : cases) {
    SwfMatrix m;
    c.set(m);
    EXPECT_EQ(Written([&](SwfStream& s) { m.ExportTo(s); }), c.bytes) << c.name;
    SwfMatrix read;
    ReadFrom(c.bytes, [&](SwfStream& s) { read.ImportFrom(s); });
    EXPECT_EQ(std::tie(read.HasScale, read.HasRotate, read.ScaleX, read.ScaleY, read.RotateSkew0,
                       read.RotateSkew1, read.TranslateX, read.TranslateY, read.ZeroTranslateBits),
              std::tie(m.HasScale, m.HasRotate, m.ScaleX, m.ScaleY, m.RotateSkew0, m.RotateSkew1,
                       m.TranslateX, m.TranslateY, m.ZeroTranslateBits))
        << c.name;
  }
}

TEST_F(SwfRecordsTest, ZeroTranslationReadWithACountIsWrittenWithOneBit) {
  SwfMatrix m;
  ReadFrom(Bits().bit(0).bit(0).u(3, 5).s(0, 3).s(0, 3).bytes(),
           [&](SwfStream& s) { m.ImportFrom(s); });
  EXPECT_FALSE(m.ZeroTranslateBits);
  EXPECT_EQ(Written([&](SwfStream& s) { m.ExportTo(s); }),
            Bits().bit(0).bit(0).u(1, 5).s(0, 1).s(0, 1).bytes());
}

struct CXFormCase {
  const char* name;
  bool alpha;
  std::function<void(CXForm&)> set;
  ByteVec bytes;
};

TEST_F(SwfRecordsTest, CXFormBothDirections) {
  const CXFormCase cases[] = {
      {"nothing", false, [](CXForm&) {}, Bits().bit(0).bit(0).u(1, 4).bytes()},
      {"add only: the mult side counts as one bit", false,
       [](CXForm& c) {
         c.HasAdd = true;
         c.AddR = 10, c.AddG = -3, c.AddB = 0;
       },
       Bits().bit(1).bit(0).u(5, 4).s(10, 5).s(-3, 5).s(0, 5).bytes()},
      {"mult with alpha, mult written first", true,
       [](CXForm& c) {
         c.HasAdd = c.HasMult = true;
         c.MultR = 256, c.MultG = 128, c.MultB = 0, c.MultA = 64;
         c.AddA = -255;
       },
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
           .bytes()},
  };
  for (const auto& c : cases) {
    CXForm cx(c.alpha);
    c.set(cx);
    EXPECT_EQ(Written([&](SwfStream& s) { cx.ExportTo(s); }), c.bytes) << c.name;
    CXForm read(c.alpha);
    ReadFrom(c.bytes, [&](SwfStream& s) { read.ImportFrom(s); });
    EXPECT_EQ(std::tie(read.HasAdd, read.HasMult, read.AddR, read.AddG, read.AddB, read.AddA,
                       read.MultR, read.MultG, read.MultB, read.MultA),
              std::tie(cx.HasAdd, cx.HasMult, cx.AddR, cx.AddG, cx.AddB, cx.AddA, cx.MultR,
                       cx.MultG, cx.MultB, cx.MultA))
        << c.name;
  }
}

TEST_F(SwfRecordsTest, ColorsWithAndWithoutAlpha) {
  SwfColor rgba(true);
  ReadFrom({1, 2, 3, 4}, [&](SwfStream& s) { rgba.ImportFrom(s); });
  EXPECT_EQ(rgba.A, 4);
  SwfColor rgb;
  rgb.CopyFrom(&rgba);
  EXPECT_EQ(rgb.HexText(), "010203");
  EXPECT_EQ(Written([&](SwfStream& s) { rgb.ExportTo(s); }), (ByteVec{1, 2, 3}));
  SwfColor other(true);
  other.CopyFrom(&rgb);  // alpha is copied only between colours that both have it
  EXPECT_EQ(other.A, 255);
  SwfRect notAColor;
  other.CopyFrom(&notAColor);
  EXPECT_EQ(other.R, 1);
}

TEST_F(SwfRecordsTest, RectCopyUnionAndEmptyBounds) {
  SwfRect a(0, 100, 0, 100), b(-50, 20, 10, 300);
  a.Union(&b);
  EXPECT_EQ(std::tie(a.Xmin, a.Xmax, a.Ymin, a.Ymax), std::make_tuple(-50, 100, 0, 300));
  SwfColor notARect;
  a.Union(&notARect);
  a.CopyFrom(&notARect);
  EXPECT_EQ(a.Xmin, -50);
  a.SetEmptyBounds();
  EXPECT_EQ(std::tie(a.Xmin, a.Xmax, a.Ymin, a.Ymax), std::make_tuple(0, 20, 0, 20));
}

TEST_F(SwfRecordsTest, TransformPoint) {
  SwfMatrix m;
  m.HasScale = m.HasRotate = true;
  m.ScaleX = 131072, m.ScaleY = 65536;  // x twice as wide
  m.RotateSkew0 = 0, m.RotateSkew1 = 32768;
  m.TranslateX = 10, m.TranslateY = -10;
  int32_t x = 100, y = 40;
  m.TransformPoint(x, y);
  EXPECT_EQ(x, 230);  // 2*100 + 0.5*40 + 10
  EXPECT_EQ(y, 30);
  SwfRect r(0, 10, 0, 20);
  m.FindMinTransformedRect(r);
  EXPECT_EQ(std::tie(r.Xmin, r.Xmax, r.Ymin, r.Ymax), std::make_tuple(10, 40, -10, 10));
}

TEST_F(SwfRecordsTest, PropertyPanelTexts) {
  SwfMatrix m;
  m.TranslateX = 150, m.TranslateY = -46;
  EXPECT_EQ(m.PositionText(), "X:7.5 Y:-2.3 ");
  m.HasScale = true;
  m.ScaleX = m.ScaleY = 32768;
  EXPECT_EQ(m.ScaleRotationText(), "S% 50 ");
  m.ScaleX = 65536 * 2;
  EXPECT_EQ(m.ScaleRotationText(), "X% 200 Y% 50 ");
  SwfMatrix r;
  r.HasScale = r.HasRotate = true;
  r.ScaleX = r.ScaleY = 0;
  r.RotateSkew0 = 65536, r.RotateSkew1 = -65536;
  EXPECT_EQ(r.ScaleRotationText(), "R: 90 ");
  r.RotateSkew1 = 65536;
  EXPECT_EQ(r.ScaleRotationText(), "SH: -90 SV: 90 ");
  SwfMatrix flipped;
  flipped.ScaleY = -65536;
  EXPECT_EQ(flipped.ScaleRotationText(), "SH: 180 ");

  CXForm cx(true);
  cx.HasAdd = cx.HasMult = true;
  cx.AddR = 10, cx.AddA = -5, cx.MultG = 128, cx.MultA = 256;
  EXPECT_EQ(cx.Text(), "R+10 A+-5 G%50 ");
  CXForm noAlpha;
  noAlpha.HasAdd = true;
  noAlpha.AddA = 7;
  EXPECT_EQ(noAlpha.Text(), "");
}

}  // namespace
}  // namespace trevanne
