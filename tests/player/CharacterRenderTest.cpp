// The characters beyond plain shapes: JPEG bitmaps in their three tags, morph shapes at a
// ratio, static text from glyphs, edit text, buttons in their Up state, video placeholders.
#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include "player/EditTextLayout.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne {
namespace {

using namespace test;

// Builds small movies from raw tag bodies, renders a frame and checks the colour of chosen pixels.
// The pattern repeats: define a character, place it by its id on a stage of 100 x 100 pixels, show
// the frame, then probe points inside and outside the expected area. Coordinates in tags are
// twips, 20 to a pixel, while the probes are pixels, so 1000 in a shape is pixel 50. One test
// draws nothing and checks the plain text taken from HTML.
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

class CharacterRenderTest : public PlayerTest {};

// ---- JPEG ----

// A 16 x 16 JPEG of one colour, as an encoder writes it.
ByteVec JpegOf(QRgb color) {
  // One flat colour at the highest quality keeps the JPEG loss small, so a probe can use a narrow
  // tolerance.
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The buffer must be open for writing before save, which then fills bytes through it.
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 100);
  return ByteVec(bytes.begin(), bytes.end());
}

// The JPEG split as DefineBits keeps it: the tables (quantisation and Huffman) as a stream of
// their own for JPEGTables, and the image without them.
void SplitTables(const ByteVec& jpeg, ByteVec& tables, ByteVec& image) {
  // Both streams begin with their own start marker, FF D8. The copy therefore starts at offset 2,
  // behind the marker of the source.
  tables = {0xFF, 0xD8};
  image = {0xFF, 0xD8};
  size_t p = 2;
  // Up to the start of scan (DA) the file is a chain of marked segments with a length. After it
  // comes compressed data that can't be walked this way.
  while (p + 4 <= jpeg.size() && jpeg[p] == 0xFF && jpeg[p + 1] != 0xDA) {
    // The length is big-endian and counts its own two bytes but not the marker. A length of 67
    // thus means 69 bytes to copy and to step over.
    const size_t length = jpeg[p + 2] << 8 | jpeg[p + 3];
    // DB marks quantisation tables and C4 Huffman tables; other segments stay with the image.
    ByteVec& to = jpeg[p + 1] == 0xDB || jpeg[p + 1] == 0xC4 ? tables : image;
    to.insert(to.end(), jpeg.begin() + p, jpeg.begin() + p + 2 + length);
    p += 2 + length;
  }
  // The rest, from the start of scan on, goes over whole and brings the end marker with it. The
  // tables have none yet and get theirs below.
  image.insert(image.end(), jpeg.begin() + p, jpeg.end());
  tables.push_back(0xFF);
  tables.push_back(0xD9);
}

ByteVec WithId(uint16_t id, const ByteVec& data) {
  return Bytes().u16(id).add(data).vec();
}

TEST_F(CharacterRenderTest, JpegBitmapsOfEveryTag) {
  const ByteVec jpeg = JpegOf(qRgb(200, 40, 40));
  ByteVec tables, image;
  SplitTables(jpeg, tables, image);
  // One alpha byte for each of the 16 x 16 pixels, 256 in all, at about half opacity.
  const ByteVec alpha = Deflate(ByteVec(256, 0x80));
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, ByteVec>> tags;
    uint32_t expected;
  };
  // C82828 is the colour 200, 40, 40. Under alpha 128 it mixes with the white stage: 200 * 128/255
  // + 127 is about 227 (E3), and 40 gives about 147 (93).
  const std::vector<Case> cases = {
      {"DefineBits with JPEGTables", {{8, tables}, {6, WithId(1, image)}}, 0xC82828},
      {"DefineBitsJPEG2", {{21, WithId(1, jpeg)}}, 0xC82828},
      {"DefineBitsJPEG2 with the erroneous header",
       {{21, WithId(1, Bytes{0xFF, 0xD9, 0xFF, 0xD8}.add(jpeg))}},
       0xC82828},
      {"DefineBitsJPEG3 with alpha",
       {{35, Bytes().u16(1).u32(static_cast<uint32_t>(jpeg.size())).add(jpeg).add(alpha)}},
       0xE39393},
  };
  // A new movie for each case, so tables or bitmaps of one can't help another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Movie movie = Stage100();
    for (const auto& [code, body] : c.tags) movie.tag(code, body);
    const ByteVec shape = RectShape(2, 0, 0, 320, 320,
                                    BitmapFill(1, 0x41, ScaleMatrix(20 * 65536, 20 * 65536, 0, 0)));
    // A scale of 20, in 16.16 fixed point, makes one bitmap pixel 20 twips wide. The bitmap then
    // fills the 320-twip square exactly, which is 16 pixels on the stage.
    const QImage picture = Show(movie.tag(32, shape).tag(26, Place(2, 1)).showFrame().end());
    EXPECT_TRUE(Near(PixelAt(picture, 8, 8), c.expected, 10));
    EXPECT_TRUE(Near(PixelAt(picture, 30, 30), kWhite));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(Log().empty()) << Log().front();
  }
}

// ---- morph shapes ----

TEST_F(CharacterRenderTest, MorphShapesShowTheRatioOfTheirPlacement) {
  // The square moves from pixels 0 to 50 at the start to pixels 50 to 100 at the end, with the
  // same order of corners so that edges pair up.
  const Shape start =
      Shape().moveTo(0, 0).fill0(1).lineTo(0, 1000).lineTo(1000, 1000).lineTo(1000, 0).lineTo(0, 0);
  const Shape end = Shape()
                        .moveTo(1000, 1000)
                        .lineTo(1000, 2000)
                        .lineTo(2000, 2000)
                        .lineTo(2000, 1000)
                        .lineTo(1000, 1000);
  const ByteVec morph =
      Morph().fill(MorphSolid(0xFF0000FF, 0x0000FFFF)).startEdges(start).endEdges(end).tagBody(1);
  struct Case {
    uint16_t ratio;
    int x, y;  // the centre of the square
    uint32_t color;
    int outX, outY;  // a point outside it
  };
  // The ratio runs from 0 to 65535. At 32768 the square is halfway, from pixel 25 to 75, and its
  // colour is an even mix of red and blue, 7F0080.
  for (const Case& c : {Case{0, 25, 25, kRed, 75, 75}, Case{32768, 50, 50, 0x7F0080, 10, 10},
                        Case{65535, 75, 75, kBlue, 25, 25}}) {
    SCOPED_TRACE(c.ratio);
    Place2 p;
    p.id = 1;
    p.matrix = TranslateMatrix(0, 0);
    p.ratio = c.ratio;
    const QImage image =
        Show(Stage100().tag(46, morph).tag(26, PlaceObject2Body(p)).showFrame().end());
    EXPECT_TRUE(Near(PixelAt(image, c.x, c.y), c.color, 2));
    EXPECT_TRUE(Near(PixelAt(image, c.outX, c.outY), kWhite));
  }
}

// ---- text ----

// A glyph of the whole em square, standing on the baseline.
ByteVec SquareGlyph() {
  // Glyph y grows downwards and the baseline is 0, so the outline starts at -1024 and its edges go
  // right, down, left and up.
  return Glyph(0, -1024, {{1024, 0}, {0, 1024}, {-1024, 0}, {0, -1024}}, 10);
}

TEST_F(CharacterRenderTest, StaticTextDrawsTheGlyphsOfItsFontAtItsHeight) {
  const ByteVec font = DefineFontBody(1, {SquareGlyph()});
  TextStyle style;
  // Flags for a style record that carries font, colour and both offsets, matching the fields set
  // below.
  style.flags = 0x8F;
  style.font = 1;
  style.color = {0x00, 0x80, 0x00};
  style.x = 200;
  style.y = 1000;
  // A height of 400 makes the glyph 20 pixels square. With the offsets it covers x 10 to 30 and y
  // 30 to 50, and the advance of 600 starts the second at x 40.
  style.height = 400;
  // The 1 and 11 are the bit widths of glyph index and advance. GlyphRun must be given the same
  // two; 11 signed bits reach 1023, enough for 600.
  const ByteVec text = Bytes()
                           .u16(2)
                           .add(MinRect(0, 2000, 0, 2000))
                           .add(NoMatrix())
                           .u8(1)
                           .u8(11)
                           .add(style.bytes())
                           .add(GlyphRun(2, {{0, 600}, {0, 600}}, 1, 11))
                           .u8(0)
                           .vec();
  const QImage image =
      Show(Stage100().tag(10, font).tag(11, text).tag(26, Place(2, 1)).showFrame().end());
  EXPECT_TRUE(Near(PixelAt(image, 20, 40), 0x008000));
  EXPECT_TRUE(Near(PixelAt(image, 35, 40), kWhite));  // between the glyphs: the advance
  EXPECT_TRUE(Near(PixelAt(image, 50, 40), 0x008000));
  EXPECT_TRUE(Near(PixelAt(image, 20, 25), kWhite));  // above the glyphs: their height
}

ByteVec EditTextBody(uint16_t id, int32_t width, int32_t height, uint16_t flags, uint16_t font,
                     const std::string& text) {
  // Font, height, colour and text are written whatever the flags say, so the caller's flags must
  // announce exactly these optional fields or a reader loses its place.
  return Bytes()
      .u16(id)
      .add(MinRect(0, width, 0, height))
      .u16(flags)
      .u16(font)
      .u16(400)
      .u8(0x80)
      .u8(0x00)
      .u8(0x00)
      .u8(0xFF)  // dark red
      .str("")
      .str(text)
      .vec();
}

constexpr uint16_t kHasFontColorText = 0x0001 | 0x0004 | 0x0080;
constexpr uint16_t kUseOutlines = 0x0100;

TEST_F(CharacterRenderTest, EditTextUsesItsEmbeddedGlyphsWhenItAsksForThem) {
  Font2 font;
  font.glyphs = {SquareGlyph()};
  font.codes = {'A'};
  const ByteVec edit = EditTextBody(2, 2000, 2000, kHasFontColorText | kUseOutlines, 1, "AA");
  const QImage image =
      Show(Stage100().tag(48, font.body()).tag(37, edit).tag(26, Place(2, 1)).showFrame().end());
  // The first glyph after the two-pixel gutter, its top clipped by the bounds.
  EXPECT_TRUE(Near(PixelAt(image, 12, 10), 0x800000));
  // The first glyph spans x 2 to 22, so 23 lies in the gap before the second.
  EXPECT_TRUE(Near(PixelAt(image, 23, 10), kWhite));
  EXPECT_TRUE(Near(PixelAt(image, 33, 10), 0x800000));
  EXPECT_TRUE(Near(PixelAt(image, 12, 30), kWhite));
}

// What a script writes into a field is what the stage shows, in the field's font and place.
TEST_F(CharacterRenderTest, EditTextShowsTheTextAScriptGaveIt) {
  Font2 font;
  font.glyphs = {SquareGlyph()};
  font.codes = {'A'};
  const ByteVec edit = EditTextBody(2, 2000, 2000, kHasFontColorText | kUseOutlines, 1, "");
  const Asm script = Asm().var("f").str("text").str("AA").act(0x4F);  // f.text = "AA"
  player.SetScriptsEnabled(true, [](const std::string&) {});
  const QImage image = Show(Stage100()
                                .tag(48, font.body())
                                .tag(37, edit)
                                .tag(26, PlaceObject2Body({.depth = 1, .id = 2, .name = "f"}))
                                .tag(12, script.bytes())
                                .showFrame()
                                .end());
  EXPECT_TRUE(Near(PixelAt(image, 12, 10), 0x800000));
  EXPECT_TRUE(Near(PixelAt(image, 23, 10), kWhite));
  EXPECT_TRUE(Near(PixelAt(image, 33, 10), 0x800000));
}

TEST_F(CharacterRenderTest, EditTextWithoutOutlinesUsesASystemFontWithinItsBounds) {
  Font2 font;
  // The field is 50 x 30 pixels, and sixteen wide letters at 20 pixels overflow it, which puts the
  // clipping to the test.
  const ByteVec edit = EditTextBody(2, 1000, 600, kHasFontColorText, 1, "WWWWWWWWWWWWWWWW");
  const QImage image =
      Show(Stage100().tag(48, font.body()).tag(37, edit).tag(26, Place(2, 1)).showFrame().end());
  // The shapes of a system font differ between machines, so dark pixels are counted on both sides
  // of the bounds instead of probing fixed points.
  int inside = 0, outside = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const bool dark = qRed(image.pixel(x, y)) < 200 || qGreen(image.pixel(x, y)) < 200;
      (x < 50 && y < 30 ? inside : outside) += dark;
    }
  }
  // A low floor out of 1500 pixels shows that text was drawn; outside, a single dark pixel fails
  // the test.
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
}

// ---- buttons, video ----

TEST_F(CharacterRenderTest, ButtonsShowTheirUpState) {
  const ByteVec noColor{0x00};
  // The first record is for the Up state (0x01), the second for Over (0x02). The zero byte after
  // them ends the list.
  const ByteVec button = Bytes()
                             .u16(3)
                             .u8(0)
                             .u16(0)
                             .add(ButtonRecord(0x01, 1, 1, NoMatrix(), noColor))
                             .add(ButtonRecord(0x02, 2, 2, NoMatrix(), noColor))
                             .u8(0)
                             .vec();
  // Placed at 500 twips, the red square covers pixels 25 to 75. The blue one would reach past 80,
  // so white there proves that the Over record is not drawn.
  const QImage image = Show(Stage100()
                                .tag(32, RectShape(1, 0, 0, 1000, 1000, Solid(kRed)))
                                .tag(32, RectShape(2, 0, 0, 2000, 2000, Solid(kBlue)))
                                .tag(34, button)
                                .tag(26, Place(3, 1, 500, 500))
                                .showFrame()
                                .end());
  EXPECT_TRUE(Near(PixelAt(image, 50, 50), kRed));
  EXPECT_TRUE(Near(PixelAt(image, 80, 80), kWhite));
}

TEST_F(CharacterRenderTest, AButtonColourTransformTintsAFirstButton) {
  const ByteVec button =
      Bytes().u16(3).add(ButtonRecord(0x0F, 1, 1, NoMatrix())).u8(0).act(0).vec();
  // Factors are in 256ths. Red 255 times 0 gives 0, and blue 0 times 1 plus 255 gives 255, so the
  // red square turns blue.
  const ByteVec tint = Bytes().u16(3).add(ColorTransform({0, 256, 256}, {0, 0, 255}, false)).vec();
  const QImage image = Show(Stage100()
                                .tag(32, RectShape(1, 0, 0, 1000, 1000, Solid(kRed)))
                                .tag(7, button)
                                .tag(23, tint)
                                .tag(26, Place(3, 1))
                                .showFrame()
                                .end());
  EXPECT_TRUE(Near(PixelAt(image, 25, 25), kBlue));
}

TEST_F(CharacterRenderTest, HtmlEditTextShowsItsTextWithoutTags) {
  // Entities are decoded, br and the end of a paragraph break the line, tag names match in either
  // case, and the last paragraph adds no line break.
  EXPECT_EQ(player::PlainTextOfHtml(
                "<P ALIGN=\"LEFT\"><FONT SIZE=\"12\">a &amp; b</FONT></P><p>c&lt;d<br>e</p>"),
            "a & b\nc<d\ne");
}

TEST_F(CharacterRenderTest, VideoStreamsShowAPlaceholderOfTheirSize) {
  // Width and height, 50 and 25, are in pixels here and not in twips. No frame data follows, so
  // the grey area is all there is to show.
  const ByteVec stream = Bytes().u16(1).u16(10).u16(50).u16(25).u8(0).u8(2).vec();
  const QImage image = Show(Stage100().tag(60, stream).tag(26, Place(1, 1)).showFrame().end());
  EXPECT_TRUE(Near(PixelAt(image, 20, 5), 0x404040));
  EXPECT_TRUE(Near(PixelAt(image, 20, 40), kWhite));
  EXPECT_TRUE(Near(PixelAt(image, 60, 5), kWhite));
}

}  // namespace
}  // namespace trevanne
