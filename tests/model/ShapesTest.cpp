#include "model/Shapes.h"

#include <filesystem>
#include <functional>

#include "tests/model/ShapeFixtures.h"
#include "tests/support/TestVectors.h"

namespace trevanne {
namespace {

using test::Bits;
using test::Bytes;
using test::ByteVec;
using test::Fill;
using test::Line;
using test::Linear;
using test::Shape;
using test::Solid;

class ShapesTest : public test::CountingTest {
 protected:
  Dict dict;
};

std::string DumpText(const std::function<void(DumpWriter&)>& dump, bool showWidths = false) {
  DumpWriter w(6, showWidths);
  dump(w);
  return w.Result();
}

// ---- shape records: one table, both directions ----

// A shape record of one kind, and the running bits around it.
struct RecordContext {
  std::function<ShapeRec*()> blank;
  int fillBits = 0, lineBits = 0;
};
using ShapeRecordVectors = test::VectorCodec<ShapeRec, std::string, RecordContext>;
using SetShapeRec = std::function<void(ShapeRec&)>;

ShapeRec* NewStraight() {
  return NewObj<StraightEdgeRec>(nullptr);
}
ShapeRec* NewCurve() {
  return NewObj<CurvedEdgeRec>(nullptr);
}
ShapeRec* NewChange() {
  return NewObj<StyleChangeRec>(nullptr, false);
}

SetShapeRec StraightValues(bool general, bool vertical, int32_t dx, int32_t dy) {
  return test::SetAs<StraightEdgeRec>([=](StraightEdgeRec& r) {
    r.GeneralLine = general, r.Vertical = vertical, r.DeltaX = dx, r.DeltaY = dy;
  });
}

SetShapeRec CurveValues(int32_t cx, int32_t cy, int32_t ax, int32_t ay) {
  return test::SetAs<CurvedEdgeRec>([=](CurvedEdgeRec& r) {
    r.ControlDeltaX = cx, r.ControlDeltaY = cy, r.AnchorDeltaX = ax, r.AnchorDeltaY = ay;
  });
}

SetShapeRec ChangeValues(uint8_t flags, int32_t x, int32_t y, int32_t fill0, int32_t fill1,
                         int32_t line) {
  return test::SetAs<StyleChangeRec>([=](StyleChangeRec& r) {
    r.Flags = flags, r.MoveDeltaX = x, r.MoveDeltaY = y;
    r.FillStyle0 = fill0, r.FillStyle1 = fill1, r.LineStyle = line;
  });
}

ShapeRec* Made(ShapeRec* blank, const SetShapeRec& set) {
  set(*blank);
  return blank;
}

ShapeRec* Straight(bool general, bool vertical, int32_t dx, int32_t dy) {
  return Made(NewStraight(), StraightValues(general, vertical, dx, dy));
}

ShapeRec* Curve(int32_t cx, int32_t cy, int32_t ax, int32_t ay) {
  return Made(NewCurve(), CurveValues(cx, cy, ax, ay));
}

ShapeRec* Change(uint8_t flags, int32_t x, int32_t y, int32_t fill0, int32_t fill1, int32_t line) {
  return Made(NewChange(), ChangeValues(flags, x, y, fill0, fill1, line));
}

std::string RecordDump(const ShapeRec& rec) {
  return DumpText([&](DumpWriter& w) { rec.Dump(w); });
}

TEST_F(ShapesTest, ShapeRecordsBothDirections) {
  const ShapeRecordVectors codec{
      .make = [](const auto& row) { return test::Owned(row.context.blank()); },
      .write =
          [](ShapeRec& rec, SwfStream& s, const auto& row) {
            ShapeWriteState out{false, false, row.context.fillBits, row.context.lineBits};
            rec.ExportTo(s, out);
          },
      .read =
          [](ShapeRec& rec, SwfStream& s, const auto& row) {
            ShapeReadState in{false, nullptr, row.context.fillBits, row.context.lineBits};
            rec.ImportFrom(s, in);
          },
      .values = [](ShapeRec& rec) { return RecordDump(rec); },
      .end = test::RecordEnd::InLastByte,
  };
  const RecordContext edge{NewStraight}, curve{NewCurve}, change{NewChange};
  test::CheckBothDirections(
      codec, {
                 {"general line",
                  Bits().u(3, 2).u(4, 4).bit(1).s(20, 6).s(-3, 6).bytes(),
                  StraightValues(true, false, 20, -3),
                  {},
                  edge},
                 {"general line 1 0 takes two bits",
                  Bits().u(3, 2).u(0, 4).bit(1).s(1, 2).s(0, 2).bytes(),
                  StraightValues(true, false, 1, 0),
                  {},
                  edge},
                 {"vertical line",
                  Bits().u(3, 2).u(6, 4).bit(0).bit(1).s(-64, 8).bytes(),
                  StraightValues(false, true, 0, -64),
                  {},
                  edge},
                 {"horizontal line",
                  Bits().u(3, 2).u(9, 4).bit(0).bit(0).s(1000, 11).bytes(),
                  StraightValues(false, false, 1000, 0),
                  {},
                  edge},
                 {"vertical -65536 in the 17 bits it needs",
                  Bits().u(3, 2).u(15, 4).bit(0).bit(1).s(-65536, 17).bytes(),
                  StraightValues(false, true, 0, -65536),
                  {},
                  edge},
                 {"curve",
                  Bits().u(2, 2).u(3, 4).s(10, 5).s(10, 5).s(10, 5).s(-10, 5).bytes(),
                  CurveValues(10, 10, 10, -10),
                  {},
                  curve},
                 {"curve with -65536",
                  Bits().u(2, 2).u(15, 4).s(-65536, 17).s(5, 17).s(65535, 17).s(0, 17).bytes(),
                  CurveValues(-65536, 5, 65535, 0),
                  {},
                  curve},
                 {"move, fill 0 and line",
                  Bits().u(0, 1).u(0x0B, 5).u(9, 5).s(100, 9).s(-200, 9).u(1, 1).u(2, 2).bytes(),
                  ChangeValues(0x0B, 100, -200, 1, 0, 2),
                  {},
                  {NewChange, 1, 2}},
                 {"fill 1 only",
                  Bits().u(0, 1).u(0x04, 5).u(3, 2).bytes(),
                  ChangeValues(0x04, 0, 0, 0, 3, 0),
                  {},
                  {NewChange, 2, 0}},
                 {"move to 0 0",
                  Bits().u(0, 1).u(0x01, 5).u(1, 5).s(0, 1).s(0, 1).bytes(),
                  ChangeValues(0x01, 0, 0, 0, 0, 0),
                  {},
                  change},
                 {"move to -2^30 in the 31 bits it needs",
                  Bits().u(0, 1).u(0x01, 5).u(31, 5).s(-(1 << 30), 31).s(0, 31).bytes(),
                  ChangeValues(0x01, -(1 << 30), 0, 0, 0, 0),
                  {},
                  change},
             });
  EXPECT_TRUE(Log().empty());
}

TEST_F(ShapesTest, ValuesBeyondTheFieldsAreCriticalErrors) {
  const struct {
    std::function<ShapeRec*()> make;
    const char* logged;
  } cases[] = {
      {[] { return Straight(true, false, 65536, 0); },
       "StraightEdgeRecord.ExportTo: nbits>17. [Critical Error]"},
      {[] { return Straight(false, true, 0, -65537); },
       "StraightEdgeRecord.ExportTo: nbits>17. [Critical Error]"},
      {[] { return Curve(0, 0, 0, 65536); },
       "CurvedEdgeRecord.Exportto: nbits>17. [Critical Error]"},
      {[] { return Change(0x01, 1 << 30, 0, 0, 0, 0); },
       "StyleChangeRec.ExportTo: nbits>31. [Critical Error]"},
  };
  for (const auto& c : cases) {
    ShapeRec* rec = c.make();
    ShapeWriteState out;
    SwfStream s;
    EXPECT_THROW(rec->ExportTo(s, out), MyException);
    EXPECT_TRUE(Logged(c.logged)) << c.logged;
    FreeObj(rec, nullptr);
  }
}

TEST_F(ShapesTest, WrongTypeBitsAreWarnedAndReadOn) {
  const struct {
    std::function<ShapeRec*()> make;
    ByteVec bytes;
    const char* logged;
  } cases[] = {
      {[] { return Change(0, 0, 0, 0, 0, 0); }, Bits().u(1, 1).u(0x04, 5).u(1, 1).bytes(),
       "StyleChangeRec.ImportFrom: unexpected value. [Warning]"},
      {[] { return Straight(true, false, 0, 0); },
       Bits().u(2, 2).u(0, 4).bit(1).s(1, 2).s(1, 2).bytes(),
       "StraightEdgeRec.ImportFrom: unexpected value. [Warning]"},
      {[] { return Curve(0, 0, 0, 0); },
       Bits().u(3, 2).u(0, 4).s(1, 2).s(1, 2).s(1, 2).s(1, 2).bytes(),
       "CurvedEdgeRec.ImportFrom: unexpected value. [Warning]"},
  };
  for (const auto& c : cases) {
    ShapeRec* rec = c.make();
    SwfStream s = test::StreamOf(c.bytes);
    ShapeReadState in{false, nullptr, 1, 1};
    rec->ImportFrom(s, in);
    EXPECT_TRUE(Logged(c.logged)) << c.logged;
    EXPECT_NE(RecordDump(*rec).find("1"), std::string::npos)
        << "the values after the type bits are read";
    FreeObj(rec, nullptr);
  }
}

// ---- styles: one table, both directions (bytes in, values out, the same bytes back) ----

TEST_F(ShapesTest, FillStylesBothDirections) {
  test::CheckBothDirections(
      test::StyleCodec<FillStyleXList>(
          platform, [&](FillStyleXList& l, SwfStream& s) { l.ImportFrom(s, &dict); }),
      {
          {"solid",
           Bytes{1, 0x00, 0xFF, 0x00, 0x00},
           {},
           "fill styles: 1\n  fill 1: solid #FF0000\n"},
          {"solid with alpha",
           Bytes{1, 0x00, 0x11, 0x22, 0x33, 0x44},
           {},
           "fill styles: 1\n  fill 1: solid #11223344\n",
           {true}},
          {"linear gradient",
           Bytes().u8(1).add(Linear({{0, 0xFF0000}, {255, 0x0000FF}}).bytes(false)),
           {},
           "fill styles: 1\n  fill 1: linear gradient\n    matrix: translate 0 0\n"
           "    stop 1: ratio 0 #FF0000\n    stop 2: ratio 255 #0000FF\n"},
          {"radial gradient with alpha",
           Bytes().u8(1).add(test::Radial({{128, 0x00FF00, 0x80}}).bytes(true)),
           {},
           "fill styles: 1\n  fill 1: radial gradient\n    matrix: translate 0 0\n"
           "    stop 1: ratio 128 #00FF0080\n",
           {true}},
          {"clipped bitmap",
           Bytes().u8(1).add(
               test::BitmapFill(7, 0x41, test::TranslateMatrix(20, -20)).bytes(false)),
           {},
           "fill styles: 1\n  fill 1: clipped bitmap\n    bitmap: 7\n"
           "    matrix: translate 20 -20\n"},
          {"type 0x13 reads as a gradient and keeps its type",
           Bytes().u8(1).add(Linear({{0, 0x010203}}, 0x13).bytes(false)),
           {},
           "fill styles: 1\n  fill 1: gradient (type 0x13)\n    matrix: translate 0 0\n    stop 1: "
           "ratio 0 #010203\n",
           {false, "FillStyleXList.ImportFrom: unknown type"}},
          {"type 0x44 reads as a bitmap",
           Bytes().u8(1).add(test::BitmapFill(3, 0x44).bytes(false)),
           {},
           "fill styles: 1\n  fill 1: bitmap (type 0x44)\n    bitmap: 3\n    matrix: translate 0 "
           "0\n",
           {false, "FillStyleXList.ImportFrom: unknown type"}},
          {"type 0x05 reads as a solid fill",
           Bytes{1, 0x05, 1, 2, 3},
           {},
           "fill styles: 1\n  fill 1: solid (type 0x05) #010203\n",
           {false, "FillStyleXList.ImportFrom: unknown type"}},
      });
}

TEST_F(ShapesTest, LineStylesAndGradientsBothDirections) {
  test::CheckBothDirections(
      test::StyleCodec<LineStyleXList>(platform,
                                       [](LineStyleXList& l, SwfStream& s) { l.ImportFrom(s); }),
      {
          {"two line styles with alpha",
           Bytes{2}
               .add(Line{20, 0x000000, 0xFF}.bytes(true))
               .add(Line{1, 0xABCDEF, 0x10}.bytes(true)),
           {},
           "line styles: 2\n  line 1: width 20 #000000FF\n  line 2: width 1 #ABCDEF10\n",
           {true}},
      });
  test::CheckBothDirections(
      test::StyleCodec<GradRecXList>(platform,
                                     [](GradRecXList& l, SwfStream& s) { l.ImportFrom(s); }),
      {
          {"three stops",
           Bytes{3, 0, 1, 2, 3, 128, 4, 5, 6, 255, 7, 8, 9},
           {},
           "stop 1: ratio 0 #010203\nstop 2: ratio 128 #040506\nstop 3: ratio 255 #070809\n"},
      });
}

// ---- counts and their limits ----

template <class List>
void AddSolids(List& list, int n) {
  for (int i = 0; i < n; ++i) list.AddObj(NewObj<FSSolid>(nullptr, false));
}

TEST_F(ShapesTest, StyleCountsUseTheEscapeFrom255) {
  const struct {
    int count;
    ByteVec head;
  } cases[] = {{254, {0xFE}}, {255, {0xFF, 0xFF, 0x00}}, {300, {0xFF, 0x2C, 0x01}}};
  for (const auto& c : cases) {
    FillStyleXList fills(false);
    AddSolids(fills, c.count);
    const ByteVec out = test::Written([&](SwfStream& s) { fills.ExportTo(s); });
    EXPECT_EQ(ByteVec(out.begin(), out.begin() + c.head.size()), c.head) << c.count;
    EXPECT_EQ(out.size(), c.head.size() + 4u * c.count);
    LineStyleXList lines(false);
    for (int i = 0; i < c.count; ++i) lines.AddStyle(1, SwfColor());
    const ByteVec lineOut = test::Written([&](SwfStream& s) { lines.ExportTo(s); });
    EXPECT_EQ(ByteVec(lineOut.begin(), lineOut.begin() + c.head.size()), c.head) << c.count;
  }
  // Read in every shape version, DefineShape included.
  const ByteVec shape = Bytes()
                            .u16(1)
                            .add(test::MinRect(0, 0, 0, 0))
                            .u8(0xFF)
                            .u16(2)
                            .add(Solid(0x112233).bytes(false))
                            .add(Solid(0x445566).bytes(false))
                            .u8(0)
                            .u8(0x20)
                            .u8(0)
                            .vec();
  test::TagPtr tag = test::ReadTag(dict, TagCode::DefineShape, shape);
  EXPECT_EQ(test::As<DefineShapeTag>(tag).Shape.FillStyles.Count(), 2);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ShapesTest, OverlongListsAreCutAfterAQuestion) {
  FillStyleXList fills(false);
  AddSolids(fills, 32768);
  const ByteVec out = test::Written([&](SwfStream& s) { fills.ExportTo(s); });
  EXPECT_EQ(ByteVec(out.begin(), out.begin() + 3), (ByteVec{0xFF, 0xFF, 0x7F}));
  EXPECT_EQ(fills.Count(), 32767);

  LineStyleXList lines(false);
  for (int i = 0; i < 32768; ++i) lines.AddStyle(1, SwfColor());
  test::Written([&](SwfStream& s) { lines.ExportTo(s); });
  EXPECT_EQ(lines.Count(), 32767);

  GradRecXList grad(false);
  for (int i = 0; i < 256; ++i) grad.AddRec(static_cast<uint8_t>(i), SwfColor());
  EXPECT_EQ(test::Written([&](SwfStream& s) { grad.ExportTo(s); })[0], 255);
  EXPECT_EQ(grad.Count(), 255);

  EXPECT_EQ(platform.questions, (std::vector<std::string>{"FillStyleXList.ExportTo: Count>32677",
                                                          "LineStyleXList.ExportTo: Count>32767",
                                                          "GradRecXList.ExportTo: Count>255"}));
  platform.answers = {Answer::No};
  GradRecXList refused(false);
  for (int i = 0; i < 256; ++i) refused.AddRec(0, SwfColor());
  SwfStream s;
  EXPECT_THROW(refused.ExportTo(s), MyException);
}

// ---- damaged styles ----

TEST_F(ShapesTest, AStyleThatFailsIsDroppedAfterAQuestion) {
  const struct {
    std::function<int(SwfStream&)> read;  // returns how many items were kept
    ByteVec bytes;
    const char* question;
  } cases[] = {
      {[this](SwfStream& s) {
         FillStyleXList l(false);
         l.ImportFrom(s, &dict);
         return l.Count();
       },
       Bytes{2, 0x00, 1, 2, 3, 0x00, 1}, "FillStyleXList.ImportFrom: error importing style"},
      {[](SwfStream& s) {
         LineStyleXList l(false);
         l.ImportFrom(s);
         return l.Count();
       },
       Bytes{2, 1, 0, 1, 2, 3, 1}, "LineStyleXList.ImportFrom: Error importing style"},
      // Once the data has run out the rest of a long list is not tried: one question, not
      // 65534.
      {[](SwfStream& s) {
         LineStyleXList l(false);
         l.ImportFrom(s);
         return l.Count();
       },
       Bytes{0xFF, 0xFF, 0xFF, 1, 0, 1, 2, 3}, "LineStyleXList.ImportFrom: Error importing style"},
      {[](SwfStream& s) {
         GradRecXList l(false);
         l.ImportFrom(s);
         return l.Count();
       },
       Bytes{2, 0, 1, 2, 3, 9}, "GradRecXList.ImportFrom: error importing Gradient Record"},
  };
  for (const auto& c : cases) {
    platform.questions.clear();
    SwfStream s = test::StreamOf(c.bytes);
    EXPECT_EQ(c.read(s), 1) << c.question;
    EXPECT_EQ(platform.questions, std::vector<std::string>{c.question});
  }
}

TEST_F(ShapesTest, AnUnknownFillTypeAsksAndATotallyUnknownOneFails) {
  FillStyleXList fills(false);
  SwfStream s = test::StreamOf(Bytes{1, 0x20, 0, 0, 0});
  EXPECT_THROW(fills.ImportFrom(s, &dict), MyException);
  EXPECT_EQ(platform.questions,
            std::vector<std::string>{"FillStyleXList.ImportFrom: unknown type"});
  EXPECT_TRUE(Logged("FillStyleXList.ImportFrom: totally unknown type. [Critical Error]"));

  platform.answers = {Answer::No};
  SwfStream again = test::StreamOf(Bytes{1, 0x13, 0, 0});
  EXPECT_THROW(fills.ImportFrom(again, &dict), MyException);
  EXPECT_EQ(fills.Count(), 0);
}

// ---- whole shapes ----

struct ShapeCase {
  const char* name;
  int version;
  Shape shape;
};

std::vector<ShapeCase> ShapeCases() {
  return {
      {"square", 1,
       Shape()
           .fill(Solid(0xFF0000))
           .line(20, 0x000000)
           .moveTo(0, 0)
           .fill0(1)
           .lineStyle(1)
           .lineTo(200, 0)
           .lineTo(200, 200)
           .lineTo(0, 200)
           .lineTo(0, 0)},
      {"curves and a gradient", 2,
       Shape()
           .fill(Linear({{0, 0xFFFFFF}, {255, 0x000000}}))
           .moveTo(-100, -100)
           .fill1(1)
           .curveTo(0, -150, 100, -100)
           .curveTo(150, 0, 100, 100)
           .edge(-200, 0)
           .lineTo(-100, -100)},
      {"alpha, bitmap fill and new styles", 3,
       Shape()
           .fill(Solid(0x00FF00, 0x80))
           .fill(test::BitmapFill(0xFFFF, 0x40))
           .line(40, 0x102030, 0x40)
           .moveTo(10, 10)
           .fill0(2)
           .lineStyle(1)
           .lineTo(30, 10)
           .lineTo(30, 30)
           .newStyles({Solid(0x0000FF, 0x20), Solid(1), Solid(2)}, {Line{5, 0xFFFFFF, 0xFF}})
           .fill0(3)
           .lineStyle(1)
           .moveTo(0, 0)
           .lineTo(0, -5000)},
      {"no styles", 1, Shape().moveTo(5, 5).lineTo(6, 5)},
      {"wide deltas", 3,
       Shape()
           .fill(Solid(1))
           .moveTo(-(1 << 20), 1 << 20)
           .fill0(1)
           .moveTo(0, 0)
           .edge(-65536, 65535)
           .curveTo(-131072, 65535, -131072, 66535)},
  };
}

TEST_F(ShapesTest, ShapesWrittenWithTheUsualWidthsReencodeToTheSameBytes) {
  const uint16_t codes[] = {0, TagCode::DefineShape, TagCode::DefineShape2, TagCode::DefineShape3};
  for (const ShapeCase& c : ShapeCases()) {
    const ByteVec body = c.shape.tagBody(4, c.version);
    test::TagPtr tag = test::ReadTag(dict, codes[c.version], body);
    EXPECT_EQ(tag->ChrID, 4) << c.name;
    EXPECT_EQ(tag->BodyBytes(), body) << c.name;
  }
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(ShapesTest, ShapesWrittenWithOtherWidthsReencodeToTheSameValues) {
  const uint16_t codes[] = {0, TagCode::DefineShape, TagCode::DefineShape2, TagCode::DefineShape3};
  for (ShapeCase c : ShapeCases()) {
    const ByteVec usual = c.shape.tagBody(4, c.version);
    const ByteVec wide = c.shape.widen(2).tagBody(4, c.version);
    ASSERT_NE(usual, wide);
    test::TagPtr fromUsual = test::ReadTag(dict, codes[c.version], usual);
    test::TagPtr fromWide = test::ReadTag(dict, codes[c.version], wide);
    EXPECT_EQ(test::DumpOf(*fromWide), test::DumpOf(*fromUsual)) << c.name;
    EXPECT_NE(test::DumpOf(*fromWide, true), test::DumpOf(*fromUsual, true))
        << "the widths as read";
    test::TagPtr reread = test::ReadTag(dict, codes[c.version], fromWide->BodyBytes());
    EXPECT_EQ(test::DumpOf(*reread), test::DumpOf(*fromUsual)) << c.name;
    EXPECT_EQ(fromWide->BodyBytes(), usual) << c.name;
  }
  EXPECT_TRUE(Log().empty());
}

TEST_F(ShapesTest, StyleBitsFollowTheStyleCounts) {
  const ByteVec none = Shape().bytes(1);
  EXPECT_EQ(none, (ByteVec{0x00, 0x00, 0x00, 0x00}));
  const ByteVec one = Shape().fill(Solid(0)).line(1, 0).bytes(1);
  EXPECT_EQ(one[one.size() - 2], 0x11);
  for (const ByteVec& shape : {none, one}) {
    ShapeWithStyle parsed(false);
    SwfStream s = test::StreamOf(shape);
    parsed.ImportFrom(s, &dict);
    EXPECT_EQ(test::Written([&](SwfStream& out) { parsed.ExportTo(out); }), shape);
  }
}

TEST_F(ShapesTest, IndicesBeyondTheStyleArraysKeepTheirValues) {
  // Damaged: fill style 5 of a shape with one fill. The index needs three bits, not one.
  const ByteVec body = Shape().fill(Solid(0xFF)).moveTo(0, 0).fill0(5).lineTo(10, 0).tagBody(1, 1);
  test::TagPtr tag = test::ReadTag(dict, TagCode::DefineShape, body);
  const auto* change = static_cast<StyleChangeRec*>(test::As<DefineShapeTag>(tag).Shape.GetRec(1));
  EXPECT_EQ(change->FillStyle0, 5);
  test::TagPtr reread = test::ReadTag(dict, TagCode::DefineShape, tag->BodyBytes());
  EXPECT_EQ(test::DumpOf(*reread), test::DumpOf(*tag));
}

TEST_F(ShapesTest, DumpShowsValuesAndTheWidthsOnlyWhenAsked) {
  const ByteVec body = Shape()
                           .fill(Solid(0xFF0000))
                           .line(20, 0x000000)
                           .moveTo(0, 0)
                           .fill0(1)
                           .lineStyle(1)
                           .lineTo(200, 0)
                           .lineTo(200, 200)
                           .edge(-200, -200)
                           .curveTo(10, 10, 20, 0)
                           .tagBody(1, 1);
  test::TagPtr tag = test::ReadTag(dict, TagCode::DefineShape, body);
  EXPECT_EQ(test::DumpOf(*tag),
            "bounds: x 0..200 y 0..200 twips\n"
            "fill styles: 1\n"
            "  fill 1: solid #FF0000\n"
            "line styles: 1\n"
            "  line 1: width 20 #000000\n"
            "records: 5\n"
            "  style change: move to 0 0, fill style 0 = 1, line style = 1\n"
            "  line: dx 200\n"
            "  line: dy 200\n"
            "  line: dx -200 dy -200\n"
            "  curve: control 10 10 anchor 10 -10\n");
  const std::string wide = test::DumpOf(*tag, true);
  EXPECT_NE(wide.find("fill bits: 1\nline bits: 1\n"), std::string::npos) << wide;
  EXPECT_NE(wide.find("line: dx 200 (bits 9)"), std::string::npos) << wide;
  EXPECT_NE(wide.find("move to 0 0 (bits 1)"), std::string::npos) << wide;
}

// ---- outline form ----

TEST_F(ShapesTest, OutlineFormWritesTheFirstRecordsAsHairlines) {
  for (int version : {1, 3}) {
    const Shape source = Shape()
                             .fill(Solid(0xFF0000))
                             .fill(Solid(0x00FF00))
                             .line(40, 0x0000FF)
                             .moveTo(0, 0)
                             .fill0(2)
                             .fill1(1)
                             .lineTo(100, 0)
                             .lineTo(100, 100)
                             .newStyles({Solid(1)}, {})
                             .fill0(1)
                             .moveTo(50, 50)
                             .lineTo(60, 60);
    const ByteVec body = source.tagBody(3, version);
    test::TagPtr tag =
        test::ReadTag(dict, version == 1 ? TagCode::DefineShape : TagCode::DefineShape3, body);
    ASSERT_EQ(test::As<DefineShapeTag>(tag).Shape.Count(), 5);

    const auto outline = [&](int n) {
      return test::Written([&](SwfStream& s) { tag->ExportBodyToEx(s, 9, n); });
    };
    const ByteVec bounds = test::MinRect(0, 100, 0, 100);
    const Line hairline{1, 0x000000, 0xFF};
    EXPECT_EQ(
        outline(2),
        Bytes()
            .u16(9)
            .add(bounds)
            .add(
                Shape().line(1, 0).moveTo(0, 0).fill0(0).fill1(0).lineStyle(1).lineTo(100, 0).bytes(
                    version))
            .vec())
        << version;
    EXPECT_EQ(outline(5), Bytes()
                              .u16(9)
                              .add(bounds)
                              .add(Shape()
                                       .line(1, 0)
                                       .moveTo(0, 0)
                                       .fill0(0)
                                       .fill1(0)
                                       .lineStyle(1)
                                       .lineTo(100, 0)
                                       .lineTo(100, 100)
                                       .newStyles({}, {hairline})
                                       .fill0(0)
                                       .lineStyle(1)
                                       .moveTo(50, 50)
                                       .lineTo(60, 60)
                                       .bytes(version))
                              .vec())
        << version;
    EXPECT_EQ(outline(0), Bytes().u16(9).add(bounds).add(Shape().line(1, 0).bytes(version)).vec());
    EXPECT_EQ(tag->BodyBytes(), body) << "the records are unchanged";
  }
}

TEST_F(ShapesTest, AShapeMadeHereIsWrittenWithTheLongHeader) {
  Tag* made = NewTag(TagCode::DefineShape, nullptr);
  made->ChrID = 1;
  SwfStream s;
  made->ExportTo(s);
  EXPECT_EQ(s.Size(), 6 + made->BodyLength);
  FreeObj(made, nullptr);

  test::TagPtr read = test::ReadTag(dict, TagCode::DefineShape, Shape().tagBody(1, 1));
  SwfStream r;
  read->ExportTo(r);
  EXPECT_EQ(r.Size(), 2 + read->BodyLength);
}

// ---- damaged shapes ----

TEST_F(ShapesTest, ARecordThatFailsIsDroppedAfterAQuestion) {
  // New styles with a fill type no table knows; what follows its byte reads as a style change
  // and the end of the shape.
  Fill unknown;
  unknown.type = 0x20;
  const ByteVec body = Shape()
                           .fill(Solid(1))
                           .moveTo(0, 0)
                           .fill0(1)
                           .lineTo(10, 0)
                           .newStyles({unknown}, {})
                           .lineTo(20, 0)
                           .tagBody(1, 1);
  test::TagPtr tag = test::ReadTag(dict, TagCode::DefineShape, body);
  const ShapeWithStyle& shape = test::As<DefineShapeTag>(tag).Shape;
  EXPECT_EQ(platform.questions,
            (std::vector<std::string>{"FillStyleXList.ImportFrom: unknown type",
                                      "ShapeWithStyle.ImportFrom: error importing shape record"}));
  ASSERT_GE(shape.Count(), 2);
  EXPECT_EQ(shape.GetRec(2)->ObjectID, ObjID::StraightEdgeRec);

  ShapeX glyph(false);
  SwfStream s = test::StreamOf(Shape().moveTo(0, 0).newStyles({unknown}, {}).edges(false));
  glyph.ImportFrom(s, &dict);
  EXPECT_EQ(platform.questions.back(), "ShapeX.ImportFrom: error importing shape record");
}

TEST_F(ShapesTest, TruncatedBodiesNeverCrashNorReadBeyondTheirTag) {
  const ByteVec body = ShapeCases()[2].shape.tagBody(1, 3);
  for (size_t length = 0; length < body.size(); ++length) {
    Errors().ResetErrors();
    const ByteVec cut(body.begin(), body.begin() + length);
    Flash movie;
    test::LoadMovie(
        movie,
        test::Movie().tag(TagCode::DefineShape3, cut).tag(TagCode::ShowFrame, {}).end().fws());
    EXPECT_EQ(movie.Frames.Count(), 1) << "the tags behind the shape were read, length " << length;
    const ByteVec saved = test::SavedBytes(movie);
    Flash again;
    test::LoadMovie(again, saved);
  }
}

// ---- dependencies ----

test::Movie BitmapAndShape(bool bitmapFirst) {
  const ByteVec bitmap =
      Bytes().u16(5).u8(3).u16(1).u16(1).u8(0).u8(0).vec();  // DefineBitsLossless
  const ByteVec shape =
      Shape().fill(test::BitmapFill(5)).moveTo(0, 0).fill0(1).lineTo(20, 0).tagBody(1, 2);
  test::Movie movie;
  if (bitmapFirst) movie.tag(TagCode::DefineBitsLossless, bitmap);
  movie.tag(TagCode::DefineShape2, shape);
  if (!bitmapFirst) movie.tag(TagCode::DefineBitsLossless, bitmap);
  movie.showFrame().tag(TagCode::PlaceObject, Bytes().u16(1).u16(1).u8(0)).showFrame().end();
  return movie.frameCount(2);
}

TEST_F(ShapesTest, BitmapFillsAreWrittenBeforeTheShape) {
  Flash movie;
  test::LoadMovie(movie, BitmapAndShape(true).fws());
  const std::vector<uint16_t> codes = test::TagCodes(test::SavedBytes(movie));
  EXPECT_EQ(codes, (std::vector<uint16_t>{TagCode::DefineBitsLossless, TagCode::DefineShape2,
                                          TagCode::ShowFrame, TagCode::PlaceObject,
                                          TagCode::ShowFrame, TagCode::End}));
  Tag* shape = movie.MovieDict.FindChrTag(1);
  shape->FindRelatedIDs();
  EXPECT_EQ(shape->RelatedIDs().Items(), std::vector<uint16_t>{5});
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(ShapesTest, ABitmapDefinedLaterIsWrittenWithItsIDAndAWarning) {
  Flash movie;
  test::LoadMovie(movie, BitmapAndShape(false).fws());
  const ByteVec saved = test::SavedBytes(movie);
  EXPECT_TRUE(Logged("FSBitmap.ExportBodyTo: recovering BmpID. [Warning]"));
  Flash again;
  test::LoadMovie(again, saved);
  const auto* shape = static_cast<DefineShapeTag*>(again.MovieDict.FindChrTag(1));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(static_cast<FSBitmap*>(shape->Shape.FillStyles.GetStyle(1))->Bitmap.IdAsRead, 5);
}

TEST_F(ShapesTest, AnUnsetBitmapIsWrittenAsFFFFWithoutAWarning) {
  FSBitmap fill(false, 0x41);
  fill.Clear();
  const ByteVec out = test::Written([&](SwfStream& s) { fill.ExportTo(s); });
  EXPECT_EQ(ByteVec(out.begin(), out.begin() + 3), (ByteVec{0x41, 0xFF, 0xFF}));
  EXPECT_TRUE(Log().empty());
}

TEST_F(ShapesTest, BoundsAreTheShapesRectangle) {
  test::TagPtr tag = test::ReadTag(dict, TagCode::DefineShape, ShapeCases()[1].shape.tagBody(2, 1));
  SwfRect r;
  tag->GetBounds(r);
  EXPECT_EQ(std::tie(r.Xmin, r.Xmax, r.Ymin, r.Ymax), std::make_tuple(-100, 150, -150, 100));
}

// Every shape of the real movies reads back the same values from what it writes.
TEST_F(ShapesTest, CorpusShapesSurviveReencoding) {
  const std::filesystem::path corpus =
      std::filesystem::path(TREVANNE_SOURCE_DIR) / "../shared/corpus";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  int shapes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".swf") continue;
    Flash movie;
    test::LoadMovie(movie, test::ReadFileBytes(entry.path().string()));
    for (oBaseObj* obj : movie.MovieDict.ChrTags().Items()) {
      auto* tag = static_cast<Tag*>(obj);
      if (tag->TagID != TagCode::DefineShape && tag->TagID != TagCode::DefineShape2 &&
          tag->TagID != TagCode::DefineShape3 && tag->TagID != TagCode::DefineMorph)
        continue;
      ++shapes;
      test::TagPtr reread = test::ReadTag(movie.MovieDict, tag->TagID, tag->BodyBytes());
      EXPECT_EQ(test::DumpOf(*reread), test::DumpOf(*tag)) << entry.path() << " " << tag->ChrID;
    }
  }
  EXPECT_GT(shapes, 0);
}

}  // namespace
}  // namespace trevanne
