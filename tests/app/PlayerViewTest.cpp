// The preview's player area hands clicks and keys (Tab too) to the movie's scripts, at the stage
// point under the mouse whatever the picture's scale.
#include <gtest/gtest.h>
#include <QTest>

#include "app/PlayerView.h"
#include "tests/app/AppTest.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne::test {
namespace {

constexpr uint16_t kDefineSprite = 39, kPlaceObject2 = 26, kDoAction = 12;

// name.event = function () { trace (text); }
Asm Handler(const std::string& name, const std::string& event, const std::string& text) {
  return Asm()
      .var(name)
      .str(event)
      .function("", {}, event + "End")
      .str(text)
      .act(0x26)
      .label(event + "End")
      .act(0x4F);
}

class PlayerViewTest : public AppTest {};

TEST_F(PlayerViewTest, ClicksAndKeysReachTheMovieAtTheStagePointUnderTheMouse) {
  // A 20 x 20 pixel clip "pad" at (10, 10) of a 100 x 100 stage; its press and release trace,
  // and so does a Key listener.
  Movie movie = Stage100().version(7);
  movie.tag(32, RectShape(1, 0, 0, 400, 400, Solid(0xFF0000)));
  movie.tag(kDefineSprite,
            SpriteBody(2, 1, Tags().tag(kPlaceObject2, Place(1, 1)).showFrame().end().bytes()));
  Place2 pad;
  pad.id = 2;
  pad.name = "pad";
  pad.matrix = TranslateMatrix(200, 200);
  movie.tag(kPlaceObject2, PlaceObject2Body(pad));
  const Asm keys = Asm()
                       .str("keys")
                       .num(0)
                       .act(0x43)
                       .act(0x1D)
                       .add(Handler("keys", "onKeyDown", "key"))
                       .var("keys")
                       .num(1)
                       .var("Key")
                       .str("addListener")
                       .act(0x52)
                       .act(0x17);
  Asm script = Handler("pad", "onPress", "press").add(Handler("pad", "onRelease", "release"));
  movie.tag(kDoAction, script.add(keys).bytes()).showFrame().end();

  app::TPlayerView view;
  std::vector<std::string> lines;
  view.Player().SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  view.resize(202, 202);  // the stage drawn twice its size inside a one-pixel frame
  view.show();
  LoadBytes(view.Player(), movie.fws());
  view.Player().Restart();
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(1 + 30, 1 + 30));    // stage (15, 15)
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(1 + 150, 1 + 150));  // outside the pad
  QTest::keyClick(&view, Qt::Key_A);
  // Tab and Shift+Tab (after Shift itself) are the movie's, not the window's.
  QTest::keyClick(&view, Qt::Key_Tab);
  QTest::keyClick(&view, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(lines, (std::vector<std::string>{"press", "release", "key", "key", "key", "key"}));
}

}  // namespace
}  // namespace trevanne::test
