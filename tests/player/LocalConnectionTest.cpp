// LocalConnection inside one player: messages arrive after the frame's scripts, with their
// arguments copied as the message format carries them, and senders hear how they went.
#include <gtest/gtest.h>

#include "actions/ActionCodes.h"
#include "player/PlayerEngine.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne::test {
namespace {

namespace Op = AC;

// Assembles one bytecode script, plays it as a one-frame movie and compares the full list of
// traced lines, so order is checked along with content. The script makes a receiver r and a sender
// s in the same player, then sends twice through s. Function bodies sit inline, each closed by a
// label that its function header names.
constexpr uint8_t kDoAction = 12;

using Lines = std::vector<std::string>;

// name = new LocalConnection();
Asm NewConnection(const std::string& name) {
  // The name goes on the stack first and stays under the constructor's operands (argument count 0,
  // then the class name) until SetVariable takes it with the new object. Nothing is left behind,
  // so the piece can be added between any two statements.
  return Asm().str(name).num(0).str("LocalConnection").act(Op::NewObject).act(Op::SetVariable);
}

class LocalConnectionTest : public PlayerTest {};

// Operands are pushed last to first, so each call reads backwards. The first send names "CHAN"
// while r connected as "chan", and it still arrives: names match regardless of case. Nobody
// listens on "other", so the one onStatus handler traces "status" for the first send and "error"
// for the second. "sent" leads the list although it is traced last in the script, because neither
// send runs a handler at once.
TEST_F(LocalConnectionTest, MessagesArriveAfterTheScriptsWithCopiedArguments) {
  // r.got = function (d, a, f) { trace(d.getTime()); trace(a[1]); trace(typeof f); }
  const Asm received = Asm()
                           .num(0)
                           .var("d")
                           .str("getTime")
                           .act(Op::CallMethod)
                           .act(Op::Trace)
                           .var("a")
                           .num(1)
                           .act(Op::GetMember)
                           .act(Op::Trace)
                           .var("f")
                           .act(Op::TypeOf)
                           .act(Op::Trace);
  // s.send("CHAN", "got", new Date(5), [1, this], function () {}); s.send("other", "got")
  const Asm script = Asm()
                         .add(NewConnection("r"))
                         .var("r")
                         .str("got")
                         .function("", {"d", "a", "f"}, "gotEnd")
                         .add(received)
                         .label("gotEnd")
                         .act(Op::SetMember)
                         .str("chan")
                         .num(1)
                         .var("r")
                         .str("connect")
                         .act(Op::CallMethod)
                         .act(Op::Pop)
                         .add(NewConnection("s"))
                         .var("s")
                         .str("onStatus")
                         .function("", {"info"}, "statusEnd")
                         .var("info")
                         .str("level")
                         .act(Op::GetMember)
                         .act(Op::Trace)
                         .label("statusEnd")
                         .act(Op::SetMember)
                         .function("", {}, "emptyEnd")
                         .label("emptyEnd")
                         .var("this")
                         .num(1)
                         .num(2)
                         .act(Op::InitArray)
                         .num(5)
                         .num(1)
                         .str("Date")
                         .act(Op::NewObject)
                         .str("got")
                         .str("CHAN")
                         .num(5)
                         .var("s")
                         .str("send")
                         .act(Op::CallMethod)
                         .act(Op::Pop)
                         .str("got")
                         .str("other")
                         .num(2)
                         .var("s")
                         .str("send")
                         .act(Op::CallMethod)
                         .act(Op::Pop)
                         .str("sent")
                         .act(Op::Trace);
  Movie movie = Stage100().version(7);
  // The action tag must come before showFrame to belong to frame 1.
  movie.frameCount(1).tag(kDoAction, script.bytes()).showFrame().end();
  Lines lines;
  // The callback holds lines by reference, so no script may trace once this test body has
  // returned.
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  LoadBytes(player, movie.fws());
  player.Restart();
  // Gives what the script queued a further pass after the frame that Restart plays.
  player.Tick();
  // The clip in the array arrives undefined, the function as a plain object.
  EXPECT_EQ(lines, (Lines{"sent", "5", "undefined", "object", "status", "error"}));
}

}  // namespace
}  // namespace trevanne::test
