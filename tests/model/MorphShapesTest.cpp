/*
 * Feeds hand-built morph shape bodies through import, text dump and export, and compares each
 * result with literal bytes or text. Style lists are first driven alone, in both directions; whole
 * tags then go through ReadTag with the fixture's dictionary, mostly built from the shared Tween()
 * sample. The last tests load and save complete movies, where the order of definitions and the
 * borders between tags matter. Import and export problems show up either as questions recorded by
 * the platform or as lines in the log, so tests look at both.
 */
#include "model/MorphShapes.h"

#include <functional>

#include "tests/model/ShapeFixtures.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::Morph;
using test::MorphSolid;
using test::Shape;

class MorphShapesTest : public test::CountingTest {
 protected:
  // Handed to the fill style import and to ReadTag. The test framework builds a new fixture for
  // each test, so characters registered by one test are not seen by the next.
  Dict dict;
};

// ---- styles: one table, both directions ----

TEST_F(MorphShapesTest, FillStylesBothDirections) {
  // Each row holds a label, the encoded list with its leading count byte, and the expected dump.
  // Colours appear in the dump as they are given to the builders, and bitmap ID 0xFFFF must print
  // as 65535, not as -1. The last row also expects a complaint, yet type 0x11 has to survive the
  // trip unchanged.
  test::CheckBothDirections(
      test::StyleCodec<MorphFillStyleList>(
          platform, [&](MorphFillStyleList& l, SwfStream& s) { l.ImportFrom(s, &dict); }),
      {
          {"solid",
           Bytes().u8(1).add(MorphSolid(0xFF0000FF, 0x00FF0080).bytes()),
           {},
           "fill styles: 1\n  fill 1: solid #FF0000FF -> #00FF0080\n"},
          {"radial gradient",
           Bytes().u8(1).add(test::MorphLinear({{0, 0x000000FF, 10, 0xFFFFFF00}}, 0x12).bytes()),
           {},
           "fill styles: 1\n  fill 1: radial gradient\n    start matrix: translate 0 0\n"
           "    end matrix: translate 0 0\n    stop 1: ratio 0 #000000FF -> ratio 10 #FFFFFF00\n"},
          {"bitmap",
           Bytes().u8(1).add(test::MorphBitmap(0xFFFF, 0x42).bytes()),
           {},
           "fill styles: 1\n  fill 1: non-smoothed repeating bitmap\n    bitmap: 65535\n"
           "    start matrix: translate 0 0\n    end matrix: translate 0 0\n"},
          {"type 0x11 reads as a gradient and keeps its type",
           Bytes().u8(1).add(test::MorphLinear({}, 0x11).bytes()),
           {},
           "fill styles: 1\n  fill 1: gradient (type 0x11)\n    start matrix: translate 0 0\n"
           "    end matrix: translate 0 0\n",
           {false, "MorphFillStyleList.ImportFrom: unknown type"}},
      });
}

TEST_F(MorphShapesTest, LineStylesBothDirections) {
  // The 13 bytes are the count 1, two little-endian widths (20, 0 is 20 and 40, 0 is 40), then
  // four bytes for the start colour and four for the end colour.
  test::CheckBothDirections(
      test::StyleCodec<MorphLineStyleList>(
          platform, [](MorphLineStyleList& l, SwfStream& s) { l.ImportFrom(s); }),
      {
          {"one line style",
           Bytes{1, 20, 0, 40, 0, 1, 2, 3, 4, 5, 6, 7, 8},
           {},
           "line styles: 1\n  line 1: width 20 -> 40 #01020304 -> #05060708\n"},
      });
}

// ---- whole morph shapes ----

Morph Tween() {
  // Both outlines have the same sequence of line, line, curve, line, so their edges pair up. Only
  // the start edges select styles; the end edges carry a bare move. Builder coordinates are
  // absolute, while the records hold differences: curveTo(50, 150, 0, 100) from the point 100, 100
  // becomes control -50 50 and anchor -50 -50.
  return Morph()
      .fill(MorphSolid(0xFF0000FF, 0x0000FFFF))
      .fill(test::MorphLinear({{0, 0x000000FF, 0, 0x000000FF}, {255, 0xFFFFFFFF, 128, 0x808080FF}}))
      .line(20, 60, 0x000000FF, 0xFF000080)
      .startBounds(0, 100, 0, 100)
      .endBounds(-50, 50, -20, 300)
      .startEdges(Shape()
                      .moveTo(0, 0)
                      .fill0(1)
                      .fill1(2)
                      .lineStyle(1)
                      .lineTo(100, 0)
                      .lineTo(100, 100)
                      .curveTo(50, 150, 0, 100)
                      .lineTo(0, 0))
      .endEdges(Shape()
                    .moveTo(-50, -20)
                    .lineTo(50, -20)
                    .lineTo(50, 300)
                    .curveTo(0, 250, -50, 300)
                    .lineTo(-50, -20));
}

TEST_F(MorphShapesTest, AMorphReencodesToTheBytesItWasReadFrom) {
  const ByteVec body = Tween().tagBody(7);
  test::TagPtr tag = test::ReadTag(dict, TagCode::DefineMorph, body);
  EXPECT_EQ(tag->ChrID, 7);
  // Byte equality holds because Tween() is already encoded the way the exporter writes it; the
  // offset test below feeds it bodies that are not.
  EXPECT_EQ(tag->BodyBytes(), body);
  EXPECT_TRUE(Log().empty()) << Log().front();
  EXPECT_EQ(test::DumpOf(*tag),
            "start bounds: x 0..100 y 0..100 twips\n"
            "end bounds: x -50..50 y -20..300 twips\n"
            "fill styles: 2\n"
            "  fill 1: solid #FF0000FF -> #0000FFFF\n"
            "  fill 2: linear gradient\n"
            "    start matrix: translate 0 0\n"
            "    end matrix: translate 0 0\n"
            "    stop 1: ratio 0 #000000FF -> ratio 0 #000000FF\n"
            "    stop 2: ratio 255 #FFFFFFFF -> ratio 128 #808080FF\n"
            "line styles: 1\n"
            "  line 1: width 20 -> 60 #000000FF -> #FF000080\n"
            "start edges\n"
            "  records: 5\n"
            "    style change: move to 0 0, fill style 0 = 1, fill style 1 = 2, line style = 1\n"
            "    line: dx 100\n"
            "    line: dy 100\n"
            "    curve: control -50 50 anchor -50 -50\n"
            "    line: dy -100\n"
            "end edges\n"
            "  records: 5\n"
            "    style change: move to -50 -20\n"
            "    line: dx 100\n"
            "    line: dy 320\n"
            "    curve: control -50 -50 anchor -50 50\n"
            "    line: dy -320\n");
  // The offset line is left out of the plain dump and appears when the second argument is true.
  // Comparing plain dumps therefore still works for two tags whose offsets differ.
  EXPECT_EQ(test::DumpOf(*tag).find("offset"), std::string::npos);
  EXPECT_NE(test::DumpOf(*tag, true).find("offset: "), std::string::npos);
}

TEST_F(MorphShapesTest, TheOffsetIsIgnoredOnReadingAndRecomputedOnWriting) {
  const ByteVec right = Tween().tagBody(7);
  // Only the stored offset is wrong here. If the import used it to find the end edges, the
  // re-encoded body would differ from the right one.
  test::TagPtr wrong = test::ReadTag(dict, TagCode::DefineMorph, Tween().offset(3).tagBody(7));
  EXPECT_EQ(wrong->BodyBytes(), right);

  Morph wide = Tween();
  // Repeats Tween()'s start edges and adds widen(3), so the geometry is the same. The dumps must
  // agree, and writing must return to the bytes of the unwidened shape.
  wide.startEdges(Shape()
                      .moveTo(0, 0)
                      .fill0(1)
                      .fill1(2)
                      .lineStyle(1)
                      .lineTo(100, 0)
                      .lineTo(100, 100)
                      .curveTo(50, 150, 0, 100)
                      .lineTo(0, 0)
                      .widen(3));
  test::TagPtr fromWide = test::ReadTag(dict, TagCode::DefineMorph, wide.tagBody(7));
  EXPECT_EQ(test::DumpOf(*fromWide),
            test::DumpOf(*test::ReadTag(dict, TagCode::DefineMorph, right)));
  EXPECT_EQ(fromWide->BodyBytes(), right);
}

// An empty morph pins down where the offset counts from. The four bytes after the offset field
// belong to the start shape, which gives 4; the last two zero bytes are the end edges' own bit
// counts and end record.
TEST_F(MorphShapesTest, EmptyStartEdgesGiveAnOffsetOfFour) {
  test::TagPtr tag = test::ReadTag(dict, TagCode::DefineMorph, Morph().tagBody(1));
  const ByteVec rect = test::MinRect(0, 0, 0, 0);
  // Two style counts, the bit counts and the end record.
  EXPECT_EQ(tag->BodyBytes(),
            Bytes().u16(1).add(rect).add(rect).u32(4).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).vec());
}

TEST_F(MorphShapesTest, CountsUseTheEscapeAndTheirLimits) {
  MorphLineStyleList lines;
  for (int i = 0; i < 255; ++i) lines.AddObj(NewObj<MorphLineStyle>(nullptr));
  // A count of 255 no longer fits the single byte, because 0xFF is the escape: it is followed by
  // the count as a little-endian 16-bit number, giving FF FF 00. Each line style takes 12 bytes,
  // two widths of 2 and two colours of 4, so the whole list is 3 + 3060 bytes.
  ByteVec out = test::Written([&](SwfStream& s) { lines.ExportTo(s); });
  EXPECT_EQ(ByteVec(out.begin(), out.begin() + 3), (ByteVec{0xFF, 0xFF, 0x00}));
  EXPECT_EQ(out.size(), 3u + 255 * 12);
  SwfStream s = test::StreamOf(out);
  lines.ImportFrom(s);
  EXPECT_EQ(lines.Count(), 255);

  // Brings the list to 32768, one above the limit. Export shortens the list itself and not just
  // the written count, which is why Count() is checked after writing.
  for (int i = 255; i < 32768; ++i) lines.AddObj(NewObj<MorphLineStyle>(nullptr));
  test::Written([&](SwfStream& w) { lines.ExportTo(w); });
  EXPECT_EQ(lines.Count(), 32767);
  MorphFillStyleList fills;
  for (int i = 0; i < 32768; ++i) fills.AddObj(NewObj<MFSSolid>(nullptr));
  test::Written([&](SwfStream& w) { fills.ExportTo(w); });
  EXPECT_EQ(fills.Count(), 32767);
  // Gradient records have no escape, so 256 of them are cut to the 255 that one byte can hold.
  MorphGradRecList grad;
  for (int i = 0; i < 256; ++i) grad.AddObj(NewObj<MorphGradRec>(nullptr));
  EXPECT_EQ(test::Written([&](SwfStream& w) { grad.ExportTo(w); })[0], 255);
  // One question per list that was too long, in the order of the exports. The first export with
  // 255 line styles adds none.
  EXPECT_EQ(platform.questions,
            (std::vector<std::string>{"MorphLineStyleList.ExportTo: Count>32767",
                                      "MorphFillStyleList.ExportTo: Count>32767",
                                      "MorphGradRecList.ExportTo: Count>255"}));
}

TEST_F(MorphShapesTest, DamagedStylesAskAndDropTheItem) {
  // Each row declares two items but supplies one whole item and the start of a second. A solid
  // fill needs 1 + 8 bytes, a line style 12 and a gradient record 10, so the bytes run out inside
  // item two and one item must remain.
  const struct {
    std::function<int(SwfStream&)> read;
    ByteVec bytes;
    std::vector<std::string> questions;
  } cases[] = {
      {[this](SwfStream& s) {
         MorphFillStyleList l;
         l.ImportFrom(s, &dict);
         return l.Count();
       },
       Bytes{2, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x00, 1},
       {"MorphFillStyleList.ImportFrom: error importing style"}},
      {[](SwfStream& s) {
         MorphLineStyleList l;
         l.ImportFrom(s);
         return l.Count();
       },
       Bytes().u8(2).fill(12, 1).u8(1),
       {"MorphLineStyleList.ImportFrom: Error importing style"}},
      {[](SwfStream& s) {
         MorphGradRecList l;
         l.ImportFrom(s);
         return l.Count();
       },
       Bytes().u8(2).fill(10, 1).u8(1),
       {"MorphGradRecList.ImportFrom: error importing Gradient Record"}},
  };
  for (const auto& c : cases) {
    // Questions pile up across imports, so they are cleared before each row to let the comparison
    // see that row alone.
    platform.questions.clear();
    SwfStream s = test::StreamOf(c.bytes);
    EXPECT_EQ(c.read(s), 1) << c.questions.front();
    EXPECT_EQ(platform.questions, c.questions);
  }
  // Type 0x30 is not read as a gradient the way 0x11 is: the import logs a critical error and
  // throws instead of asking.
  MorphFillStyleList fills;
  SwfStream s = test::StreamOf(Bytes{1, 0x30, 0, 0});
  EXPECT_THROW(fills.ImportFrom(s, &dict), MyException);
  EXPECT_TRUE(Logged("MorphFillStyleList.ImportFrom: totally unknown type. [Critical Error]"));
}

TEST_F(MorphShapesTest, BoundsAreTheUnionOfStartAndEnd) {
  test::TagPtr tag = test::ReadTag(dict, TagCode::DefineMorph, Tween().tagBody(7));
  SwfRect r;
  tag->GetBounds(r);
  // Each side comes from whichever shape reaches further: x runs from -50 (end) to 100 (start), y
  // from -20 to 300 (both end).
  EXPECT_EQ(std::tie(r.Xmin, r.Xmax, r.Ymin, r.Ymax), std::make_tuple(-50, 100, -20, 300));
}

// Builds a two-frame movie in which morph 2 is filled with bitmap 5. The flag picks which
// definition comes first; the morph is placed in the second frame, one frame after both
// definitions.
test::Movie BitmapAndMorph(bool bitmapFirst) {
  const ByteVec bitmap = Bytes().u16(5).u8(3).u16(1).u16(1).u8(0).u8(0).vec();
  const ByteVec morph = Morph()
                            .fill(test::MorphBitmap(5))
                            .startEdges(Shape().moveTo(0, 0).fill0(1).lineTo(9, 0))
                            .endEdges(Shape().lineTo(9, 9))
                            .tagBody(2);
  test::Movie movie;
  if (bitmapFirst) movie.tag(TagCode::DefineBitsLossless, bitmap);
  movie.tag(TagCode::DefineMorph, morph);
  if (!bitmapFirst) movie.tag(TagCode::DefineBitsLossless, bitmap);
  movie.showFrame()
      .tag(TagCode::PlaceObject2, Bytes().u8(0x12).u16(1).u16(2).u16(0))
      .showFrame()
      .end();
  return movie.frameCount(2);
}

TEST_F(MorphShapesTest, BitmapFillsAreWrittenBeforeTheMorph) {
  Flash movie;
  test::LoadMovie(movie, BitmapAndMorph(true).fws());
  // The bitmap is placed nowhere itself and is reached through the morph's fill. Both definitions
  // must stay in frame 1 although the placement is in frame 2.
  EXPECT_EQ(
      test::TagCodes(test::SavedBytes(movie)),
      (std::vector<uint16_t>{TagCode::DefineBitsLossless, TagCode::DefineMorph, TagCode::ShowFrame,
                             TagCode::PlaceObject2, TagCode::ShowFrame, TagCode::End}));
  EXPECT_TRUE(Log().empty()) << Log().front();

  // With the morph first, its bitmap is not yet known when the fill is read. The saved bytes are
  // not compared here, just the warning that saving raises.
  Flash later;
  test::LoadMovie(later, BitmapAndMorph(false).fws());
  test::SavedBytes(later);
  EXPECT_TRUE(Logged("MFSBitmap.ExportBodyTo: recovering BmpID. [Warning]"));
}

TEST_F(MorphShapesTest, TruncatedBodiesNeverCrashNorReadBeyondTheirTag) {
  const ByteVec body = Tween().tagBody(7);
  // Tries each length from an empty body up to one byte short of the full one. The tag header
  // states the shortened length, so the cut falls inside the morph and not at the end of the file.
  for (size_t length = 0; length < body.size(); ++length) {
    Errors().ResetErrors();
    Flash movie;
    test::LoadMovie(movie,
                    test::Movie()
                        .tag(TagCode::DefineMorph, ByteVec(body.begin(), body.begin() + length))
                        .showFrame()
                        .end()
                        .fws());
    // Exactly one frame shows that the ShowFrame after the damaged tag was still read as a tag of
    // its own.
    EXPECT_EQ(movie.Frames.Count(), 1) << length;
    // Saving sends whatever was partly read through the export code as well.
    test::SavedBytes(movie);
  }
}

}  // namespace
}  // namespace trevanne
