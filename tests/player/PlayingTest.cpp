// Playing: the component's interface, sprites with their own timelines, colour transforms down
// the tree, masks, the background, the scale modes and the timeline actions of frame scripts.
#include <gtest/gtest.h>

#include "player/PlayerEngine.h"
#include "tests/player/PlayerTesting.h"

namespace trevanne {
namespace {

using namespace test;

// Builds small movies tag by tag, plays them through player::Player and checks the frame number,
// the playing state and sampled pixels. A test usually loads with Load or Show, steps with calls
// such as Play, Tick, PlayTo or PlayToEnd, then renders and compares one pixel at a time with
// Near. Shape coordinates are twips, 20 to a pixel, so 2000 spans the 100 pixel stage; pixel
// positions refer to the size rendered. The fixture's one player lives through a whole test, so a
// later Load or setting acts on what earlier steps left.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

class PlayingTest : public PlayerTest {};

// Three frames; a red square placed in the first.
Movie ThreeFrames() {
  // The second and third frames carry no tags, so the square placed in the first stays on the
  // display list throughout.
  return Stage100()
      .tag(32, RectShape(1, 0, 0, 2000, 2000, Solid(kRed)))
      .tag(26, Place(1, 1))
      .showFrame()
      .showFrame()
      .showFrame()
      .end();
}

TEST_F(PlayingTest, TheComponentReportsAndMovesItsFrame) {
  // With no movie the count is 0 and the frame number -1; the same pair must come back once the
  // movie is unloaded.
  EXPECT_EQ(player.TotalFrames(), 0);
  EXPECT_EQ(player.FrameNum(), -1);
  EXPECT_FALSE(player.IsPlaying());
  Load(ThreeFrames());
  EXPECT_EQ(player.TotalFrames(), 3);
  EXPECT_EQ(player.FrameNum(), 0);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_TRUE(player.FrameLoaded(2));
  // FrameLoaded counts from 0, so 3 is one past the last of three frames.
  EXPECT_FALSE(player.FrameLoaded(3));
  // A target past the end is held to the last frame: 3 becomes 2.
  player.GotoFrame(player.TotalFrames());  // "Go to End"
  EXPECT_EQ(player.FrameNum(), 2);
  // Below the start it is held to the first frame: -4 becomes 0.
  player.SetFrameNum(-4);
  EXPECT_EQ(player.FrameNum(), 0);
  player.Forward();
  player.Forward();
  EXPECT_EQ(player.FrameNum(), 2);
  player.Back();
  EXPECT_EQ(player.FrameNum(), 1);
  player.Play();
  EXPECT_TRUE(player.Playing());
  // Rewind must also end the playing begun just above, not only go back to frame 0.
  player.Rewind();
  EXPECT_EQ(player.FrameNum(), 0);
  EXPECT_FALSE(player.IsPlaying());
  player.SetMovie(" ");
  EXPECT_EQ(player.FrameNum(), -1);
  EXPECT_EQ(player.TotalFrames(), 0);
  // A movie without a ShowFrame still counts as loaded but has no current frame, and rendering it
  // must yield pixels all the same.
  Load(Stage100().end());  // no frame at all
  EXPECT_TRUE(player.Loaded());
  EXPECT_EQ(player.FrameNum(), -1);
  EXPECT_FALSE(player.RenderRgba(10, 10).empty());
}

TEST_F(PlayingTest, FramesAdvanceAtTheFrameRateOfTheCallersClock) {
  Load(ThreeFrames());  // 12 frames a second
  player.Play();
  // A frame lasts 1/12 s, about 0.083. This 0.05 is too short alone, but it is kept: with the next
  // 0.04 it makes 0.09, enough for one frame.
  player.Advance(0.05);
  EXPECT_EQ(player.FrameNum(), 0);
  player.Advance(0.04);
  EXPECT_EQ(player.FrameNum(), 1);
  // Two more frame times: 1 to 2, then past the end to 0.
  player.Advance(2 / 12.0 + 0.001);
  EXPECT_EQ(player.FrameNum(), 0);  // looped
  player.Stop();
  player.Advance(1);
  EXPECT_EQ(player.FrameNum(), 0);
}

TEST_F(PlayingTest, ScaleAndBackgroundAreProperties) {
  Load(ThreeFrames());
  EXPECT_EQ(player.Scale(), "ShowAll");
  player.SetScale("NoBorder");
  // An unknown mode name is ignored and leaves the earlier value in place.
  player.SetScale("Stretch");
  EXPECT_EQ(player.Scale(), "NoBorder");
  // The movie has no background tag, so the colour reads as white.
  EXPECT_EQ(player.BGColor(), "FFFFFF");
  player.SetBGColor("00cc80");
  // Text that is not a hexadecimal colour is ignored as well; the value kept reads back in upper
  // case.
  player.SetBGColor("blue");
  EXPECT_EQ(player.BGColor(), "00CC80");
}

TEST_F(PlayingTest, AFrameTheCallerHoldsIsNotDrawnOverByTheNext) {
  // The engine draws each frame into the pixels of the one before when nobody holds them.
  Load(ThreeFrames());
  // The reference is used again after SetMovie, so this relies on the player keeping the same
  // engine when its movie changes.
  player::PlayerEngine& engine = *player.Engine();
  const auto render = [&](uint32_t background) {
    return engine.RenderImage(QSize(20, 20), player::ScaleMode::ShowAll, background);
  };
  const QImage red = render(kWhite);
  // With no movie nothing covers the background, so the next two pictures are one plain colour.
  player.SetMovie(" ");
  const QImage blue = render(kBlue);
  const QImage green = render(kGreen);
  // Checked only after all three renders: had the engine reused pixels still held here, red would
  // show a later background by now.
  EXPECT_TRUE(Near(PixelAt(red, 5, 5), kRed));
  EXPECT_TRUE(Near(PixelAt(blue, 5, 5), kBlue));
  EXPECT_TRUE(Near(PixelAt(green, 5, 5), kGreen));
}

TEST_F(PlayingTest, TheBackgroundIsTheFirstOfTheMainTimeline) {
  // The sprite's own background tag comes first in the file but must not count; of the two on the
  // main timeline the earlier, blue, wins.
  const ByteVec spriteTags = Tags().tag(9, {0x11, 0x22, 0x33}).showFrame().end();
  Load(Stage100()
           .tag(39, SpriteBody(1, 1, spriteTags))
           .tag(9, {0x00, 0x00, 0xFF})
           .tag(9, {0xFF, 0, 0})
           .showFrame()
           .end());
  EXPECT_EQ(player.BGColor(), "0000FF");
  const QImage image = RenderImage(player, 10, 10);
  EXPECT_TRUE(Near(PixelAt(image, 5, 5), kBlue));
}

TEST_F(PlayingTest, ScaleModesFitTheStage) {
  // A stage of 100 x 50 pixels: its first quarter red, the rest blue; drawn into 50 x 100.
  const Movie movie = Movie()
                          .stage(0, 2000, 0, 1000)
                          .tag(32, RectShape(1, 0, 0, 500, 1000, Solid(kRed)))
                          .tag(32, RectShape(2, 500, 0, 2000, 1000, Solid(kBlue)))
                          .tag(26, Place(1, 1))
                          .tag(26, Place(2, 2))
                          .showFrame()
                          .end();
  Load(movie);
  // ShowAll takes the smaller scale, 50 / 100 = 0.5. The stage becomes 50 x 25, centred from y
  // 37.5 to 62.5, so y 20 lies outside it; red ends at x 12.5.
  player.SetScale("ShowAll");
  QImage image = RenderImage(player, 50, 100);
  EXPECT_TRUE(Near(PixelAt(image, 5, 20), kWhite));  // letterbox in the background colour
  EXPECT_TRUE(Near(PixelAt(image, 5, 50), kRed));
  EXPECT_TRUE(Near(PixelAt(image, 30, 50), kBlue));
  // ExactFit scales each axis alone, x by 0.5 and y by 2, so the stage reaches every corner.
  player.SetScale("ExactFit");
  image = RenderImage(player, 50, 100);
  EXPECT_TRUE(Near(PixelAt(image, 5, 5), kRed));
  EXPECT_TRUE(Near(PixelAt(image, 20, 95), kBlue));
  // NoBorder takes the larger scale, 2. The stage becomes 200 x 100 and loses 75 pixels on either
  // side, while red covers only its first 50.
  player.SetScale("NoBorder");
  image = RenderImage(player, 50, 100);
  EXPECT_TRUE(Near(PixelAt(image, 1, 5), kBlue));  // the red quarter is cut off
}

TEST_F(PlayingTest, SpritesPlayTheirOwnTimelinesAndLoop) {
  Place2 toBlue;
  toBlue.move = true;
  toBlue.depth = 1;
  toBlue.id = 2;
  // Red, then blue by a move at the same depth. On looping, the first frame's plain placement
  // would be ignored if depth 1 were still taken, so red returns only if the wrap undoes the move.
  const ByteVec spriteTags =
      Tags().tag(26, Place(1, 1)).showFrame().tag(26, PlaceObject2Body(toBlue)).showFrame().end();
  Load(Stage100()
           .tag(32, RectShape(1, 0, 0, 2000, 2000, Solid(kRed)))
           .tag(32, RectShape(2, 0, 0, 2000, 2000, Solid(kBlue)))
           .tag(39, SpriteBody(3, 2, spriteTags))
           .tag(26, Place(3, 1))
           .showFrame()
           .showFrame()
           .showFrame()
           .end());
  // The two-frame sprite runs out of step with the three-frame movie: its frames are 0, 1, 0 while
  // the movie's are 0, 1, 2.
  const uint32_t expected[] = {kRed, kBlue, kRed};
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    player.PlayTo(frame, 10);
    EXPECT_TRUE(Near(PixelAt(RenderImage(player, 10, 10), 5, 5), expected[frame]));
  }
  // Stopped, the movie's sprites still play.
  player.Stop();
  // One tick takes the sprite from red to blue, while the movie's own frame stays at 2.
  player.Tick();
  EXPECT_EQ(player.FrameNum(), 2);
  EXPECT_TRUE(Near(PixelAt(RenderImage(player, 10, 10), 5, 5), kBlue));
}

// As the reference player: a placement without Move at a taken depth is ignored, and a move
// that names a character swaps it only between shapes (or morphs, or static texts); a sprite
// stays and takes only the move's other fields.
TEST_F(PlayingTest, PlacementsFollowTheReferencePlayersDisplayListRules) {
  const ByteVec greenSprite = Tags().tag(26, Place(1, 1)).showFrame().end();
  Place2 moveToBlue;
  moveToBlue.move = true;
  moveToBlue.depth = 1;
  moveToBlue.id = 2;
  Place2 moveToSprite = moveToBlue;
  moveToSprite.id = 4;
  // The first placement goes into frame 1 and the second into frame 2, so the second always meets
  // a taken depth.
  const auto movie = [&](const ByteVec& first, const ByteVec& second) {
    return Stage100()
        .tag(32, RectShape(1, 0, 0, 2000, 2000, Solid(kGreen)))
        .tag(32, RectShape(2, 0, 0, 2000, 2000, Solid(kBlue)))
        .tag(32, RectShape(3, 0, 0, 2000, 2000, Solid(kRed)))
        .tag(39, SpriteBody(4, 1, greenSprite))
        .tag(26, first)
        .showFrame()
        .tag(26, second)
        .showFrame()
        .end();
  };
  // The colour tells which character survived: shape 3 is red, shape 2 blue, and sprite 4 shows
  // the green of shape 1.
  const struct {
    const char* what;
    ByteVec first, second;
    uint32_t shown;
  } cases[] = {
      {"a second placement at the depth", Place(3, 1), Place(2, 1), kRed},
      {"a move between shapes", Place(3, 1), PlaceObject2Body(moveToBlue), kBlue},
      {"a move of a sprite to a shape", Place(4, 1), PlaceObject2Body(moveToBlue), kGreen},
      {"a move of a shape to a sprite", Place(3, 1), PlaceObject2Body(moveToSprite), kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Show counts frames from 1, so 2 is the frame holding the second placement.
    EXPECT_TRUE(Near(PixelAt(Show(movie(c.first, c.second), 2), 50, 50), c.shown));
  }
}

TEST_F(PlayingTest, ColourTransformsComposeDownTheTree) {
  // The inner transform halves red, the outer adds 100 to it: 255 / 2 + 100.
  Place2 inner;
  inner.id = 1;
  inner.matrix = NoMatrix();
  // A multiplier of 256 means one, so 128 halves red.
  inner.cxform = ColorTransform({128, 256, 256, 256}, {0, 0, 0, 0}, true);
  Place2 outer;
  outer.id = 2;
  outer.matrix = NoMatrix();
  outer.cxform = ColorTransform({256, 256, 256, 256}, {100, 0, 0, 0}, true);
  const QImage image =
      Show(Stage100()
               .tag(32, RectShape(1, 0, 0, 2000, 2000, Solid(kRed)))
               .tag(39, SpriteBody(2, 1, Tags().tag(26, PlaceObject2Body(inner)).showFrame().end()))
               .tag(26, PlaceObject2Body(outer))
               .showFrame()
               .end());
  // 255 * 128 / 256 is 127, plus 100 gives 227, or 0xE3. Applied the other way round, the sum
  // would be cut to 255 and then halved to 127. The tolerance of 2 allows for rounding.
  EXPECT_TRUE(Near(PixelAt(image, 50, 50), 0xE30000, 2));
}

TEST_F(PlayingTest, MasksClipTheDepthsTheyCover) {
  Place2 mask;
  mask.depth = 1;
  mask.id = 1;
  mask.matrix = NoMatrix();
  // The clip reaches depth 2 inclusive: the red shape there is cut to the mask's left half, while
  // the blue one at depth 3 is untouched.
  mask.clipDepth = 2;
  const QImage image = Show(Stage100()
                                .tag(32, RectShape(1, 0, 0, 1000, 2000, Solid(kGreen)))
                                .tag(32, RectShape(2, 0, 0, 2000, 1000, Solid(kRed)))
                                .tag(32, RectShape(3, 1500, 1500, 2000, 2000, Solid(kBlue)))
                                .tag(26, PlaceObject2Body(mask))
                                .tag(26, Place(2, 2))
                                .tag(26, Place(3, 3))
                                .showFrame()
                                .end());
  EXPECT_TRUE(Near(PixelAt(image, 25, 25), kRed));    // masked, inside the mask
  EXPECT_TRUE(Near(PixelAt(image, 75, 25), kWhite));  // masked, outside the mask
  EXPECT_TRUE(Near(PixelAt(image, 25, 75), kWhite));  // the mask itself is not drawn
  EXPECT_TRUE(Near(PixelAt(image, 90, 90), kBlue));   // above the mask's depths
}

// ---- frame scripts ----

struct ScriptCase {
  const char* name;
  ByteVec script;  // the script of frame 1, End included
  int frame;       // where playing to the end stops (0-based)
  // What IsPlaying must say at the end. It is true just where no stop took effect and the movie
  // ran to its last frame, 3.
  bool playing;
};

// Builds a push action with one integer. Type byte 7 marks a 32-bit integer, and the cast keeps
// the bits of a negative value.
ByteVec Push(int32_t value) {
  return Bytes().act(0x96, Bytes().u8(7).u32(static_cast<uint32_t>(value))).vec();
}

std::vector<ScriptCase> ScriptCases() {
  // The goto action 0x81 counts frames from 0, while a number pushed for 0x9F counts from 1, so 2
  // and a pushed 3 both end at frame 2. Labels match whatever their case: "two" finds "Two". For
  // the computed goto the sum is not worked out and the jump is skipped, yet the stop after it
  // still runs. A branch or SetTarget instead ends the run, so the stop behind it has no effect.
  return {
      {"stop", Bytes().act(0x07).act(0), 0, false},
      {"gotoFrame stops there", Bytes().act(0x81, Bytes().u16(2)).act(0), 2, false},
      {"gotoAndPlay", Bytes().act(0x81, Bytes().u16(1)).act(0x06).act(0), 3, true},
      {"gotoLabel", Bytes().act(0x8C, Bytes().str("two")).act(0), 1, false},
      {"nextFrame", Bytes().act(0x04).act(0), 1, false},
      {"gotoAndStop of a literal", Bytes().add(Push(3)).act(0x9F, {0x00}).act(0), 2, false},
      {"gotoAndStop of a literal label",
       Bytes().act(0x96, Bytes().u8(0).str("two")).act(0x9F, {0x00}).act(0), 1, false},
      {"a computed goto is not run",
       Bytes().add(Push(1)).add(Push(2)).act(0x0A).act(0x9F, {0x00}).act(0x07).act(0), 0, false},
      {"after a branch nothing runs",
       Bytes().add(Push(1)).act(0x9D, Bytes().u16(1)).act(0x07).act(0), 3, true},
      {"after SetTarget nothing runs", Bytes().act(0x8B, Bytes().str("clip")).act(0x07).act(0), 3,
       true},
  };
}

TEST_F(PlayingTest, FrameScriptsMoveTheTimelineAsStraightLineCodeWithoutTheInterpreter) {
  // Set once, before the loop; the setting has to last through every Load that follows.
  player.SetScriptsEnabled(false);
  for (const ScriptCase& c : ScriptCases()) {
    SCOPED_TRACE(c.name);
    Load(Stage100()
             .tag(12, c.script)
             .showFrame()
             .tag(43, FrameLabelBody("Two"))
             .showFrame()
             .showFrame()
             .showFrame()
             .end());
    // Playing ends where the script stopped the movie, or else at the last of the four frames.
    player.PlayToEnd();
    EXPECT_EQ(player.FrameNum(), c.frame);
    EXPECT_EQ(player.IsPlaying(), c.playing);
  }
}

TEST_F(PlayingTest, AStopInTheFirstFrameHoldsAMovieStartedAfterLoading) {
  Load(Stage100().tag(12, Bytes().act(0x07).act(0)).showFrame().showFrame().end());
  // The stop in the first frame's script must win over this first call.
  player.Play();
  EXPECT_FALSE(player.IsPlaying());
  player.Play();  // once the script ran, playing is the caller's to choose
  player.Tick();
  EXPECT_EQ(player.FrameNum(), 1);
}

TEST_F(PlayingTest, SpriteScriptsMoveTheirSprite) {
  // The sprite stops in its second frame, blue; the movie plays on.
  Place2 toBlue;
  toBlue.move = true;
  toBlue.depth = 1;
  toBlue.id = 2;
  // The third frame moves the sprite back to red, and so would looping to the first, so blue at
  // the end proves that the sprite's stop was obeyed.
  const ByteVec spriteTags = Tags()
                                 .tag(26, Place(1, 1))
                                 .showFrame()
                                 .tag(26, PlaceObject2Body(toBlue))
                                 .tag(12, Bytes().act(0x07).act(0))
                                 .showFrame()
                                 .tag(26, PlaceObject2Body([] {
                                        Place2 p;
                                        p.move = true;
                                        p.depth = 1;
                                        p.id = 1;
                                        return p;
                                      }()))
                                 .showFrame()
                                 .end();
  Load(Stage100()
           .tag(32, RectShape(1, 0, 0, 2000, 2000, Solid(kRed)))
           .tag(32, RectShape(2, 0, 0, 2000, 2000, Solid(kBlue)))
           .tag(39, SpriteBody(3, 3, spriteTags))
           .tag(26, Place(3, 1))
           .showFrame()
           .showFrame()
           .showFrame()
           .showFrame()
           .end());
  player.PlayToEnd();
  // Had the stop reached the main timeline instead, the movie would stand at frame 1.
  EXPECT_EQ(player.FrameNum(), 3);
  EXPECT_TRUE(Near(PixelAt(RenderImage(player, 10, 10), 5, 5), kBlue));
}

}  // namespace
}  // namespace trevanne
