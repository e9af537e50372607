// Absurd input is declined with a warning and never costs unbounded time or memory: huge
// bitmaps, deep or wide sprite trees, shapes of millions of edges, masks of masks.
#include <chrono>

#include <gtest/gtest.h>

#include "model/Flash.h"
#include "player/CharacterCache.h"
#include "player/DisplayTree.h"
#include "player/PlayerEngine.h"
#include "tests/player/PlayerTesting.h"

namespace trevanne {
namespace {

using namespace test;

// The tests build movies in memory whose numbers sit just past a limit or far beyond it, then run
// them through the fixture's player. They check the exact warning text and, beside it, the
// picture, the instance count or the time taken. Where the warnings spell out a number, it is
// written literally, while some loops and counts follow the player's own constants. The last test
// hands a loaded movie's dictionary to a separate character cache.
constexpr uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF;

class LimitsTest : public PlayerTest {};

TEST_F(LimitsTest, BitmapsLargerThan8192PixelsAreDeclined) {
  // Only the width passes the limit: one row of 9000 pixels at four bytes each, so 36000 bytes are
  // enough to trigger it.
  const ByteVec bitmap = LosslessBody(1, 5, 9000, 1, ByteVec(9000 * 4, 0xFF));
  const ByteVec shape = RectShape(2, 0, 0, 2000, 2000,
                                  BitmapFill(1, 0x40, ScaleMatrix(20 * 65536, 20 * 65536, 0, 0)));
  const QImage image =
      Show(Stage100().tag(20, bitmap).tag(32, shape).tag(26, Place(2, 1)).showFrame().end());
  EXPECT_TRUE(Near(PixelAt(image, 50, 50), kWhite));
  EXPECT_TRUE(Logged("BitmapDecoder.Decode: bitmap larger than 8192 x 8192. [Warning]"));
}

TEST_F(LimitsTest, SpritesNestDeeperThan64NoFurther) {
  // Sprite 2 holds itself; a chain of 10000 sprites holds each the one before.
  const ByteVec self =
      SpriteBody(2, 1, Tags().tag(26, Place(1, 1)).tag(26, Place(2, 2)).showFrame().end());
  Movie movie = Stage100().tag(32, RectShape(1, 0, 0, 1000, 1000, Solid(kRed))).tag(39, self);
  // Sprite 3 places 2, sprite 4 places 3, and so on up to 10002, which the main timeline places.
  // Nesting therefore starts at the high ids and is cut off long before it gets down to shape 1.
  for (uint16_t id = 3; id < 10003; ++id)
    movie.tag(39, SpriteBody(id, 1, Tags().tag(26, Place(id - 1, 1)).showFrame().end()));
  const auto start = std::chrono::steady_clock::now();
  const QImage image = Show(movie.tag(26, Place(10002, 1)).showFrame().end());
  // The clock starts after the chain is built, so the bound covers loading and drawing.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_TRUE(Near(PixelAt(image, 25, 25), kWhite));  // the shape lies too deep
  EXPECT_TRUE(Logged("Timeline.Place: sprites nested deeper than 64. [Warning]"));
  EXPECT_LE(player.Engine()->World()->Instances(), player::PlayerWorld::kMaxNesting + 1);
}

TEST_F(LimitsTest, InstancesBeyondTheBudgetAreNotMade) {
  // Six levels of sprites that each place the level below ten times: a million shapes.
  Tags shapes;
  // A depth holds one character at a time, so ten copies need ten different depths.
  for (uint16_t d = 1; d <= 10; ++d) shapes.tag(26, Place(1, d));
  Movie movie = Stage100()
                    .tag(32, RectShape(1, 0, 0, 20, 20, Solid(kRed)))
                    .tag(39, SpriteBody(2, 1, shapes.showFrame().end()));
  // Sprite 2 holds 10 shapes, sprite 3 holds 100, and sprite 7 would hold 1000000, well over the
  // budget even before counting the sprites.
  for (uint16_t id = 3; id <= 7; ++id) {
    Tags level;
    for (uint16_t d = 1; d <= 10; ++d) level.tag(26, Place(id - 1, d));
    movie.tag(39, SpriteBody(id, 1, level.showFrame().end()));
  }
  Load(movie.tag(26, Place(7, 1)).showFrame().end());
  // Equality checks both sides: the budget is used up to the last instance and not exceeded.
  EXPECT_EQ(player.Engine()->World()->Instances(), player::PlayerWorld::kMaxInstances);
  EXPECT_TRUE(Logged("Timeline.Place: more than 200000 instances. [Warning]"));
  EXPECT_FALSE(player.RenderRgba(50, 50).empty());
}

TEST_F(LimitsTest, ShapesOfMoreThanAMillionEdgesAreDeclined) {
  Shape shape;
  shape.fill(Solid(kRed)).moveTo(0, 0).fill1(1);
  // Each round adds two edges, so a limit of 1000000 gives 500001 rounds and 1000002 edges.
  for (int i = 0; i < player::CharacterCache::kMaxEdges / 2 + 1; ++i)
    shape.lineTo(1000, 0).lineTo(0, 0);
  const QImage image =
      Show(Stage100().tag(32, shape.tagBody(1, 3), true).tag(26, Place(1, 1)).showFrame().end());
  EXPECT_TRUE(Near(PixelAt(image, 50, 50), kWhite));
  EXPECT_TRUE(Logged("ShapeGeometry.Build: more than 1000000 edges. [Warning]"));
}

TEST_F(LimitsTest, TextsOfMoreThanAMillionGlyphEdgesStopThere) {
  // 255 copies of a glyph of 4000 edges.
  Shape glyph;
  glyph.moveTo(0, 0).fill1(1);
  // One glyph stays far below the limit; the sum over the run passes it, as 255 x 4000 is 1020000.
  for (int i = 0; i < 2000; ++i) glyph.lineTo(1000, -1000).lineTo(0, 0);
  TextStyle style;
  style.flags = 0x8F;
  style.font = 1;
  style.color = {0, 0, 0};
  style.height = 400;
  Bits run;
  run.u(255, 8);
  // The entry widths, 1 bit for the glyph index and 8 for the advance, must match the two bytes
  // written before the text record below.
  for (int i = 0; i < 255; ++i) run.u(0, 1).s(10, 8);
  const ByteVec text = Bytes()
                           .u16(2)
                           .add(MinRect(0, 2000, 0, 2000))
                           .add(NoMatrix())
                           .u8(1)
                           .u8(8)
                           .add(style.bytes())
                           .add(run.bytes())
                           .u8(0)
                           .vec();
  Show(Stage100()
           .tag(10, DefineFontBody(1, {glyph.edges(false)}), true)
           .tag(11, text, true)
           .tag(26, Place(2, 1))
           .showFrame()
           .end());
  EXPECT_TRUE(Logged("ShapeGeometry.Build: more than 1000000 edges. [Warning]"));
}

TEST_F(LimitsTest, MasksInsideMasksDeeperThan64AreIgnored) {
  Movie movie = Stage100().tag(32, RectShape(1, 0, 0, 2000, 2000, Solid(kRed)));
  for (uint16_t d = 1; d <= 70; ++d) {
    Place2 mask;
    mask.depth = d;
    mask.id = 1;
    mask.matrix = NoMatrix();
    // Each mask reaches up to depth 1000, so it encloses the later masks and the shape at depth
    // 500. That makes 70 nested masks, six over the limit.
    mask.clipDepth = 1000;
    movie.tag(26, PlaceObject2Body(mask));
  }
  const QImage image = Show(movie.tag(26, Place(1, 500)).showFrame().end());
  // Every mask covers the whole stage, so the shape stays visible whether a mask is applied or
  // ignored.
  EXPECT_TRUE(Near(PixelAt(image, 50, 50), kRed));
  EXPECT_TRUE(Logged("Renderer.DrawMask: masks nested deeper than 64. [Warning]"));
}

TEST_F(LimitsTest, ImagesOutsideTheSizeLimitAreRefused) {
  Load(Stage100().showFrame().end());
  EXPECT_TRUE(player.RenderRgba(0, 10).empty());
  EXPECT_TRUE(player.RenderRgba(10, 8193).empty());
  EXPECT_TRUE(Logged("Player.Render: image size outside 1 .. 8192. [Warning]"));
}

TEST_F(LimitsTest, ShapesAreConvertedOncePerCharacter) {
  Load(Stage100()
           .tag(32, RectShape(1, 0, 0, 1000, 1000, Solid(kRed)))
           .tag(26, Place(1, 1))
           .showFrame()
           .end());
  const Dict& dict = player.LoadedMovie()->MovieDict;
  player::CharacterCache cache(dict);
  const Tag& shape = *dict.FindChrTag(1);
  const player::ShapeDrawing* first = cache.Shape(shape);
  // Stops here on null, since two null results would compare equal below.
  ASSERT_NE(first, nullptr);
  // Compares addresses: the second call must return the same drawing, not an equal copy.
  EXPECT_EQ(cache.Shape(shape), first);
}

}  // namespace
}  // namespace trevanne
