// Scripts over clips, buttons, bitmaps and filters: what the built-ins of the display answer
// on small movies of assembled bytecode.
#include <gtest/gtest.h>

#include "actions/ActionCodes.h"
#include "player/PlayerEngine.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne::test {
namespace {

namespace Op = AC;
using Lines = std::vector<std::string>;

constexpr uint8_t kDoAction = 12;

// obj.method(args...) with the arguments pushed by args (last argument first), its result left
// on the stack.
Asm CallOn(const Asm& obj, const std::string& method, int argCount, const Asm& args = Asm()) {
  return Asm().add(args).num(argCount).add(obj).str(method).act(Op::CallMethod);
}

Asm EmptyClip(const std::string& name, double depth) {
  return CallOn(Asm().var("this"), "createEmptyMovieClip", 2, Asm().num(depth).str(name));
}

// trace(value.name) of the value on the stack.
Asm TraceMember(const std::string& name) {
  return Asm().str(name).act(Op::GetMember).act(Op::Trace);
}

class ClipScriptsTest : public PlayerTest {
 protected:
  // Plays a movie of one frame running script; the trace lines.
  Lines Run(int version, const Asm& script, int ticks = 1) {
    Movie movie = Stage100().version(static_cast<uint8_t>(version));
    movie.frameCount(1).tag(kDoAction, script.bytes()).showFrame().end();
    Lines lines;
    player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
    Load(movie);
    player.Restart();
    for (int t = 1; t < ticks; ++t) player.Tick();
    return lines;
  }
};

TEST_F(ClipScriptsTest, AClipWithoutBoundsAnswersThePlayersValueForNone) {
  // a = createEmptyMovieClip("a", 1); trace(a.getBounds(this).xMin);
  // trace(a.getRect(a).yMax); trace(a.getBounds(this).xMax)
  const Asm script = Asm()
                         .str("a")
                         .add(EmptyClip("a", 1))
                         .act(Op::DefineLocal)
                         .add(CallOn(Asm().var("a"), "getBounds", 1, Asm().var("this")))
                         .add(TraceMember("xMin"))
                         .add(CallOn(Asm().var("a"), "getRect", 1, Asm().var("a")))
                         .add(TraceMember("yMax"))
                         .add(CallOn(Asm().var("a"), "getBounds", 1, Asm().var("this")))
                         .add(TraceMember("xMax"));
  // Seen from another clip, version 8 rounds the corners; from the clip itself it does not.
  EXPECT_EQ(Run(7, script), (Lines{"6710886.35", "6710886.35", "6710886.35"}));
  EXPECT_EQ(Run(8, script), (Lines{"6710886.4", "6710886.35", "6710886.4"}));
}

}  // namespace
}  // namespace trevanne::test
