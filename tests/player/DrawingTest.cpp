// The drawing API: what scripts draw shows below a clip's instances, counts in its bounds and
// answers hitTest by its shape when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "actions/ActionCodes.h"
#include "player/PlayerEngine.h"
#include "player/ScriptDrawing.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne::test {
namespace {

namespace Op = AC;

constexpr uint8_t kDoAction = 12;

using Lines = std::vector<std::string>;

// clip.method(args...), its answer left on the stack.
Asm Call(const std::string& clip, const std::string& method, const std::vector<double>& args) {
  Asm code;
  for (auto it = args.rbegin(); it != args.rend(); ++it) code.push(Values().f64(*it));
  return code.num(static_cast<int32_t>(args.size())).var(clip).str(method).act(Op::CallMethod);
}
Asm Do(const std::string& clip, const std::string& method, const std::vector<double>& args) {
  return Call(clip, method, args).act(Op::Pop);
}

// c = createEmptyMovieClip("c", 1), then a filled triangle (0,0) (100,0) (0,100) on it.
Asm ClipWithTriangle() {
  return Asm()
      .num(1)
      .str("c")
      .num(2)
      .var("this")
      .str("createEmptyMovieClip")
      .act(Op::CallMethod)
      .act(Op::Pop)
      .add(Do("c", "beginFill", {0xFF0000}))
      .add(Do("c", "moveTo", {0, 0}))
      .add(Do("c", "lineTo", {100, 0}))
      .add(Do("c", "lineTo", {0, 100}))
      .add(Do("c", "endFill", {}));
}

class DrawingTest : public PlayerTest {
 protected:
  Lines Play(const Asm& script) {
    Movie movie = Stage100().version(7);
    movie.frameCount(1).tag(kDoAction, script.bytes()).showFrame().end();
    lines.clear();
    player.SetScriptsEnabled(true, [this](const std::string& line) { lines.push_back(line); });
    LoadBytes(player, movie.fws());
    player.Restart();
    return lines;
  }
  // What the scripts trace, also after Play.
  Lines lines;
};

TEST_F(DrawingTest, HitTestAsksTheBoxOrTheShape) {
  // The triangle's box holds (80, 80); the triangle does not.
  Asm script = ClipWithTriangle();
  script.var("c").str("_width").act(Op::GetMember).act(Op::Trace);
  for (const auto& point :
       std::vector<std::vector<double>>{{80, 80, 0}, {80, 80, 1}, {10, 10, 1}, {150, 150, 0}})
    script.add(Call("c", "hitTest", point)).act(Op::Trace);
  // A copy keeps the drawing; the original then clears its own.
  script.push(Values().i32(2).str("d").i32(2))
      .var("c")
      .str("duplicateMovieClip")
      .act(Op::CallMethod)
      .act(Op::Pop);
  script.add(Do("c", "clear", {}));
  script.add(Call("d", "hitTest", {10, 10, 1})).act(Op::Trace);
  script.add(Call("c", "hitTest", {10, 10, 0})).act(Op::Trace);
  EXPECT_EQ(Play(script), (Lines{"100", "true", "false", "true", "false", "true", "false"}));
}

TEST_F(DrawingTest, ACopyReplacingItsOriginalKeepsTheDrawing) {
  // The copy goes to the original's own depth, which frees the original's timeline.
  Asm script = ClipWithTriangle();
  script.push(Values().i32(1).str("d").i32(2))
      .var("c")
      .str("duplicateMovieClip")
      .act(Op::CallMethod)
      .act(Op::Pop);
  script.add(Call("d", "hitTest", {10, 10, 1})).act(Op::Trace);
  EXPECT_EQ(Play(script), (Lines{"true"}));
}

TEST(ScriptDrawingTest, CopiesPastTheBoundOfAllDrawingsStartEmpty) {
  const size_t before = player::ScriptDrawing::LiveEdges();
  player::ScriptDrawing drawing;
  drawing.BeginFill(0xFFFF0000);
  for (size_t i = 0; i < player::ScriptDrawing::kMaxEdges + 10; ++i)
    drawing.LineTo(static_cast<double>(i % 2), 0);
  std::vector<std::unique_ptr<player::ScriptDrawing>> copies;
  for (int i = 0; i < 8; ++i) copies.push_back(std::make_unique<player::ScriptDrawing>(drawing));
  const auto drawn =
      std::count_if(copies.begin(), copies.end(), [](const auto& copy) { return !copy->Empty(); });
  EXPECT_EQ(drawn, player::ScriptDrawing::kMaxLiveEdges / player::ScriptDrawing::kMaxEdges - 1);
  player::ScriptDrawing more;
  more.LineStyle(1, 0xFF000000);
  more.LineTo(5, 5);
  EXPECT_TRUE(more.Empty());
  // What a drawing no longer holds is free for the next one.
  copies.front()->Clear();
  EXPECT_FALSE(player::ScriptDrawing(drawing).Empty());
  copies.clear();
  drawing.Clear();
  EXPECT_EQ(player::ScriptDrawing::LiveEdges(), before);
}

TEST_F(DrawingTest, DrawnFillsAndLinesShow) {
  Asm script = ClipWithTriangle();
  script.add(Do("c", "lineStyle", {4, 0x0000FF}))
      .add(Do("c", "moveTo", {0, 90}))
      .add(Do("c", "lineTo", {100, 90}));
  Play(script);
  const QImage picture = RenderImage(player, 100, 100);
  EXPECT_TRUE(Near(PixelAt(picture, 20, 20), 0xFF0000));
  EXPECT_TRUE(Near(PixelAt(picture, 80, 80), 0xFFFFFF));
  EXPECT_TRUE(Near(PixelAt(picture, 50, 90), 0x0000FF));
}

}  // namespace
}  // namespace trevanne::test
