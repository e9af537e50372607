// Shapes as the SWF rules draw them: regions from edges that carry a style on either side,
// lines with round caps and hairlines, alpha, gradients in their square, bitmap fills.
#include <gtest/gtest.h>

#include "tests/player/PlayerTesting.h"

namespace trevanne {
namespace {

using namespace test;

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0x000000;

class ShapeRenderTest : public PlayerTest {
 protected:
  QImage ShowShape(const ByteVec& shapeBody, uint16_t code = 32) {
    return Show(Stage100().tag(code, shapeBody).tag(26, Place(1, 1)).showFrame().end());
  }
};

TEST_F(ShapeRenderTest, EdgesWithAStyleOnEachSideMakeTwoRegionsWhateverTheirOrder) {
  // Two squares side by side; the shared edge has the left one on its right side (fill style
  // 1) and the right one on its left (fill style 0); the edges come out of order.
  const ByteVec shape = Shape()
                            .fill(Solid(kRed))
                            .fill(Solid(kBlue))
                            .moveTo(1000, 0)
                            .fill0(0)
                            .fill1(2)
                            .lineTo(2000, 0)
                            .lineTo(2000, 1000)
                            .lineTo(1000, 1000)
                            .moveTo(1000, 0)
                            .fill0(2)
                            .fill1(1)
                            .lineTo(1000, 1000)
                            .fill0(0)
                            .fill1(1)
                            .lineTo(0, 1000)
                            .lineTo(0, 0)
                            .lineTo(1000, 0)
                            .tagBody(1, 3);
  const QImage image = ShowShape(shape);
  EXPECT_TRUE(Near(PixelAt(image, 25, 25), kRed));
  EXPECT_TRUE(Near(PixelAt(image, 49, 25), kRed));
  EXPECT_TRUE(Near(PixelAt(image, 50, 25), kBlue));
  EXPECT_TRUE(Near(PixelAt(image, 75, 25), kBlue));
  EXPECT_TRUE(Near(PixelAt(image, 50, 75), kWhite));
}

TEST_F(ShapeRenderTest, AnInnerContourWithTheStyleOutsideIsAHole) {
  const ByteVec shape = Shape()
                            .fill(Solid(kRed))
                            .moveTo(0, 0)
                            .fill1(1)
                            .lineTo(2000, 0)
                            .lineTo(2000, 2000)
                            .lineTo(0, 2000)
                            .lineTo(0, 0)
                            .moveTo(500, 500)
                            .fill0(1)
                            .fill1(0)
                            .lineTo(1500, 500)
                            .lineTo(1500, 1500)
                            .lineTo(500, 1500)
                            .lineTo(500, 500)
                            .tagBody(1, 3);
  const QImage image = ShowShape(shape);
  EXPECT_TRUE(Near(PixelAt(image, 10, 50), kRed));
  EXPECT_TRUE(Near(PixelAt(image, 50, 50), kWhite));
}

TEST_F(ShapeRenderTest, CurvedEdgesBendTheRegion) {
  // A half disc: the curve from (0,1000) over (1000,0) to (2000,1000) and back straight.
  const ByteVec shape = Shape()
                            .fill(Solid(kRed))
                            .moveTo(0, 1000)
                            .fill1(1)
                            .curveTo(1000, -1000, 2000, 1000)
                            .lineTo(0, 1000)
                            .tagBody(1, 3);
  const QImage image = ShowShape(shape);
  EXPECT_TRUE(Near(PixelAt(image, 50, 40), kRed));
  EXPECT_TRUE(Near(PixelAt(image, 5, 30), kWhite));  // outside the curve, inside its hull
}

TEST_F(ShapeRenderTest, SolidFillsBlendTheirAlpha) {
  const QImage image = ShowShape(RectShape(1, 0, 0, 2000, 2000, Solid(kRed, 128)));
  EXPECT_TRUE(Near(PixelAt(image, 50, 50), 0xFF7F7F, 2));
}

TEST_F(ShapeRenderTest, LinesHaveTheirWidthAndRoundCaps) {
  const ByteVec shape =
      Shape().line(400, kBlack).moveTo(500, 1000).lineStyle(1).lineTo(1500, 1000).tagBody(1, 3);
  const QImage image = ShowShape(shape);
  EXPECT_TRUE(Near(PixelAt(image, 50, 41), kBlack));  // half of 20 pixels above the line
  EXPECT_TRUE(Near(PixelAt(image, 50, 38), kWhite));
  EXPECT_TRUE(Near(PixelAt(image, 83, 50), kBlack));  // the cap beyond the end
  EXPECT_TRUE(Near(PixelAt(image, 84, 41), kWhite));  // a square cap would cover the corner
}

TEST_F(ShapeRenderTest, LinesThinnerThanAPixelAreHairlines) {
  const ByteVec shape =
      Shape().line(1, kBlack).moveTo(200, 1010).lineStyle(1).lineTo(1800, 1010).tagBody(1, 3);
  const QImage image = ShowShape(shape);
  EXPECT_TRUE(Near(PixelAt(image, 50, 50), kBlack, 64));
  EXPECT_TRUE(Near(PixelAt(image, 50, 52), kWhite));
}

TEST_F(ShapeRenderTest, LinesAreDrawnOverTheFillsOfTheirStyleArrays) {
  // A second style array draws over the first, the fill of the first under its own line.
  const ByteVec shape = Shape()
                            .fill(Solid(kRed))
                            .line(200, kBlack)
                            .moveTo(0, 0)
                            .fill1(1)
                            .lineStyle(1)
                            .lineTo(2000, 0)
                            .lineTo(2000, 2000)
                            .lineTo(0, 2000)
                            .lineTo(0, 0)
                            .newStyles({Solid(kBlue)}, {})
                            .moveTo(1000, 0)
                            .fill1(1)
                            .lineTo(2000, 0)
                            .lineTo(2000, 2000)
                            .lineTo(1000, 2000)
                            .lineTo(1000, 0)
                            .tagBody(1, 3);
  const QImage image = ShowShape(shape);
  EXPECT_TRUE(Near(PixelAt(image, 25, 50), kRed));
  EXPECT_TRUE(Near(PixelAt(image, 1, 50), kBlack));  // the line of the first array
  EXPECT_TRUE(Near(PixelAt(image, 98, 50), kBlue));  // covered by the second array's fill
  EXPECT_TRUE(Near(PixelAt(image, 75, 50), kBlue));
}

TEST_F(ShapeRenderTest, GradientsSpanTheirSquareThroughTheirMatrix) {
  // The square of -16384 .. 16384 scaled to the 2000 twips of the stage, centred on it.
  const ByteVec matrix = ScaleMatrix(4000, 4000, 1000, 1000);
  Fill linear = Linear({{0, kRed}, {255, kBlue}});
  linear.matrix = matrix;
  QImage image = ShowShape(RectShape(1, 0, 0, 2000, 2000, linear));
  EXPECT_TRUE(Near(PixelAt(image, 0, 50), kRed, 12));
  EXPECT_TRUE(Near(PixelAt(image, 99, 50), kBlue, 12));
  EXPECT_TRUE(Near(PixelAt(image, 50, 10), 0x800080, 12));

  Fill radial = Radial({{0, kRed}, {255, kBlue}});
  radial.matrix = matrix;
  image = ShowShape(RectShape(1, 0, 0, 2000, 2000, radial));
  EXPECT_TRUE(Near(PixelAt(image, 50, 50), kRed, 12));
  EXPECT_TRUE(Near(PixelAt(image, 0, 0), kBlue));  // beyond the radius: the last colour
}

// ---- bitmaps ----

struct BitmapCase {
  const char* name;
  uint16_t code;
  uint8_t format;
  ByteVec pixels;  // 2 x 2: the top row, then the bottom one
  int colours;
  uint32_t topLeft, topRight, bottomLeft, bottomRight;  // as drawn over white
};

ByteVec Row32(std::initializer_list<uint32_t> argb) {
  Bytes b;
  for (uint32_t p : argb) b.u8(p >> 24).u8(p >> 16).u8(p >> 8).u8(p);
  return b.vec();
}

std::vector<BitmapCase> BitmapCases() {
  return {
      {"colour-mapped", 20, 3,
       Bytes{0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 2, 3, 0, 0}, 4, kRed,
       0x00FF00, kBlue, kWhite},
      {"colour-mapped with alpha, premultiplied", 36, 3,
       Bytes{0x00, 0xCF, 0x00, 0xCF, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0}, 2, 0x30FF30, kWhite,
       kWhite, 0x30FF30},
      {"15-bit", 20, 4, Bytes{0x7C, 0x00, 0x03, 0xE0, 0x00, 0x1F, 0x7F, 0xFF}, 0, kRed, 0x00FF00,
       kBlue, kWhite},
      {"32-bit", 20, 5, Row32({0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF}), 0, kRed, 0x00FF00,
       kBlue, kWhite},
      {"32-bit with alpha, premultiplied", 36, 5,
       Row32({0xCF00CF00, 0xFFFF0000, 0x00000000, 0x80800000}), 0, 0x30FF30, kRed, kWhite,
       0xFF7F7F},
  };
}

// The 2 x 2 bitmap fills the stage's top-left 20 x 20 pixels, a bitmap pixel 10 pixels wide.
constexpr int32_t kTenPixels = 200 * 65536;

TEST_F(ShapeRenderTest, LosslessBitmapsOfEveryFormat) {
  for (const BitmapCase& c : BitmapCases()) {
    SCOPED_TRACE(c.name);
    const ByteVec bitmap = LosslessBody(1, c.format, 2, 2, c.pixels, c.colours);
    const ByteVec shape = RectShape(2, 0, 0, 400, 400,
                                    BitmapFill(1, 0x43, ScaleMatrix(kTenPixels, kTenPixels, 0, 0)));
    const QImage image =
        Show(Stage100().tag(c.code, bitmap).tag(32, shape).tag(26, Place(2, 1)).showFrame().end());
    EXPECT_TRUE(Near(PixelAt(image, 5, 5), c.topLeft));
    EXPECT_TRUE(Near(PixelAt(image, 15, 5), c.topRight));
    EXPECT_TRUE(Near(PixelAt(image, 5, 15), c.bottomLeft));
    EXPECT_TRUE(Near(PixelAt(image, 15, 15), c.bottomRight));
  }
}

TEST_F(ShapeRenderTest, ClippedBitmapFillsRepeatTheirEdgesAndOthersTile) {
  const ByteVec bitmap = LosslessBody(1, 5, 2, 2, Row32({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
  for (uint8_t type : {0x43, 0x42}) {
    SCOPED_TRACE(type);
    const ByteVec shape = RectShape(2, 0, 0, 1000, 1000,
                                    BitmapFill(1, type, ScaleMatrix(kTenPixels, kTenPixels, 0, 0)));
    const QImage image =
        Show(Stage100().tag(20, bitmap).tag(32, shape).tag(26, Place(2, 1)).showFrame().end());
    const bool clipped = type == 0x43;
    EXPECT_TRUE(Near(PixelAt(image, 25, 5), clipped ? 0x00FF00 : kRed));
    EXPECT_TRUE(Near(PixelAt(image, 25, 25), clipped ? kWhite : kRed));
    EXPECT_TRUE(Near(PixelAt(image, 5, 35), kBlue));
    EXPECT_TRUE(Near(PixelAt(image, 75, 75), kWhite));  // outside the shape
  }
}

TEST_F(ShapeRenderTest, AFillOfAMissingBitmapPaintsNothing) {
  const ByteVec shape = RectShape(2, 0, 0, 1000, 1000, BitmapFill(9, 0x41));
  const QImage image = Show(Stage100().tag(32, shape).tag(26, Place(2, 1)).showFrame().end());
  EXPECT_TRUE(Near(PixelAt(image, 25, 25), kWhite));
}

}  // namespace
}  // namespace trevanne

namespace trevanne {
namespace {

using namespace test;

TEST_F(ShapeRenderTest, PicturesOfStillShapesMatchWhatIsDrawnDirectly) {
  // Shapes at fractional pixel positions, with lines, alpha and a gradient; from the third
  // frame on they come from the raster cache.
  Fill gradient = Linear({{0, 0xFF0000}, {255, 0x0000FF, 128}});
  gradient.matrix = ScaleMatrix(2000, 2000, 700, 700);
  const ByteVec shape = Shape()
                            .fill(gradient)
                            .line(30, 0x008000, 200)
                            .moveTo(100, 100)
                            .fill1(1)
                            .lineStyle(1)
                            .lineTo(1300, 150)
                            .curveTo(1400, 900, 700, 1300)
                            .lineTo(100, 100)
                            .tagBody(1, 3);
  Movie movie = Stage100().tag(32, shape);
  for (uint16_t d = 1; d <= 5; ++d) movie.tag(26, Place(1, d, d * 97, d * 61));
  Load(movie.showFrame().end());
  const QImage direct = RenderImage(player, 100, 100);
  RenderImage(player, 100, 100);
  const QImage cached = RenderImage(player, 100, 100);
  const Match m = Compare(cached, direct, 0xFFFFFF);
  EXPECT_LE(m.Worst, 2);
}

}  // namespace
}  // namespace trevanne
