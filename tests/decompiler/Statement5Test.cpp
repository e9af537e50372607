// How statements decode and print in Flash 5/6 text.
#include "core/Preferences.h"
#include "tests/decompiler/Flash5Fixture.h"

namespace trevanne {
namespace {

using test::Asm;
using test::Bytes;
using test::Lines;
using test::Values;

// Most cases go through Line, which expects a script of one statement. A script that decodes to
// another number of lines comes back as a text such as "(2 lines)", so the comparison fails and
// shows the count.
class Statement5Test : public test::Flash5Test {};

// Here the URL and target are constants inside the action, so nothing is pushed beforehand.
Asm GetURL(const std::string& url, const std::string& target) {
  return Asm().act(0x83, Bytes().str(url).str(target));
}

// A GetURL2 with the flags byte and the URL and target computed by the two parts.
Asm GetURL2(uint8_t flags, const Asm& url, const Asm& target) {
  // The URL is pushed first and the target second, so the target is on top of the stack when the
  // action runs. Swapping the two parts would swap the arguments in the text.
  return Asm().add(url).add(target).act(0x9A, Bytes().u8(flags));
}

TEST_F(Statement5Test, AssignmentsAndTheirComments) {
  EXPECT_EQ(Line(Asm().str("x").num(1).act(0x1D)), "x = 1;");
  // A large number may get its hexadecimal form as a comment, padded to six digits: 100000 is
  // 0x0186A0. The next case shows that size alone does not decide, as 65536 gets none.
  EXPECT_EQ(Line(Asm().str("x").num(100000).act(0x1D)), "x = 100000 /* 0x0186A0 */;");
  EXPECT_EQ(Line(Asm().str("x").num(65536).act(0x1D)), "x = 65536;");
  // A number pushed as a double gets the comment as well.
  EXPECT_EQ(Line(Asm().str("x").push(Values().f64(16711680)).act(0x1D)),
            "x = 16711680 /* 0xFF0000 */;");
  // Stays off for the rest of this test; the cases that follow use only small numbers.
  Prefs().EnableOtherComments = false;
  EXPECT_EQ(Line(Asm().str("x").num(100000).act(0x1D)), "x = 100000;");
  // The value of an assignment stands for the register that restores it.
  EXPECT_EQ(Line(Asm().str("y").num(5).act(0x87, {0}).act(0x1D).push(Values().reg(0)).act(0x26)),
            "trace ((y = 5));");
  // The same for a member. Storing to a register leaves the value on the stack, so SetMember uses
  // up that value and the later push reads the copy. Both belong to one statement, and the
  // assignment is printed once, inside trace.
  EXPECT_EQ(Line(Asm()
                     .str("o")
                     .act(0x1C)
                     .str("m")
                     .num(5)
                     .act(0x87, {0})
                     .act(0x4F)
                     .push(Values().reg(0))
                     .act(0x26)),
            "trace ((o.m = 5));");
  // The register is filled after the increment, so trace receives the new value and the prefix
  // form is right.
  EXPECT_EQ(Line(Asm()
                     .str("x")
                     .var("x")
                     .act(0x50)
                     .act(0x87, {0})
                     .act(0x1D)
                     .push(Values().reg(0))
                     .act(0x26)),
            "trace (++x);");
  // The first read of x stays on the stack below the increment. The inner assignment stores x + 1,
  // then the outer one takes the old value, which is what the postfix form means.
  EXPECT_EQ(Line(Asm().str("y").var("x").str("x").var("x").act(0x50).act(0x1D).act(0x1D)),
            "y = x++;");
  EXPECT_EQ(Line(Asm().str("x").var("x").act(0x51).act(0x1D)), "x--;");
  // The old value left on the stack and then assigned: the value used is the old one.
  EXPECT_EQ(Line(Asm().var("x").str("x").num(5).act(0x1D).act(0x26)), "trace (x; (x = 5));");
  // The member read and the member written have the same object and name, so the increment folds.
  // In the next case the value comes from p and goes to o, and it has to stay a plain assignment.
  EXPECT_EQ(Line(Asm().var("o").str("m").var("o").str("m").act(0x4E).act(0x50).act(0x4F)),
            "o.m++;");
  EXPECT_EQ(Line(Asm().var("o").str("m").var("p").str("m").act(0x4E).act(0x50).act(0x4F)),
            "o.m = (p.m+1);");
  // Action 0x3C takes a name and a value from the stack, action 0x41 only a name.
  EXPECT_EQ(Line(Asm().str("x").num(5).act(0x3C)), "var x = 5;");
  EXPECT_EQ(Line(Asm().str("x").act(0x41)), "var x;");
  // A missing name.
  EXPECT_EQ(Line(Asm().num(1).act(0x1D)), "?  = 1;");
}

TEST_F(Statement5Test, BuiltInStatements) {
  // Jumps with a frame in the action count from 0, so 4 prints as 5, while the frame taken from
  // the stack prints unchanged. A play action after such a jump is merged into gotoAndPlay; a jump
  // alone is gotoAndStop. A pop after a call drops its unused result and makes the call a
  // statement.
  const struct {
    Asm code;
    std::string text;
  } cases[] = {
      {Asm().act(0x07), "stop();"},
      {Asm().act(0x06), "play();"},
      {Asm().act(0x04), "nextFrame();"},
      {Asm().act(0x05), "prevFrame();"},
      {Asm().act(0x08), "toggleHighQuality();"},
      {Asm().act(0x09), "stopAllSounds();"},
      {Asm().act(0x28), "stopDrag();"},
      {Asm().act(0x81, Bytes().u16(4)).act(0x06), "gotoAndPlay (5);"},
      {Asm().act(0x81, Bytes().u16(0)), "gotoAndStop (1);"},
      {Asm().act(0x8C, Bytes().str("end")).act(0x06), "gotoAndPlay (\"end\");"},
      {Asm().num(3).act(0x9F, {1}), "gotoAndPlay (3);"},
      {Asm().num(3).act(0x9F, {0}), "gotoAndStop (3);"},
      // Bit 1 says a scene bias follows; bit 0 alone decides play or stop.
      {Asm().num(3).act(0x9F, Bytes().u8(2).u16(1)), "gotoAndStop (3);"},
      {Asm().num(3).act(0x9F, Bytes().u8(3).u16(1)), "gotoAndPlay (3);"},
      {Asm().var("mc").act(0x25), "removeMovieClip (mc);"},
      {Asm().push(Values().undef()).act(0x3E), "return;"},
      {Asm().var("x").act(0x3E), "return (x);"},
      {Asm().str("5").act(0x9E, {}), "call (\"5\");"},
      {Asm().push(Values().i32(0).str("f")).act(0x3D).act(0x17), "f();"},
      {Asm().push(Values().str("").i32(6).i32(50)).act(0x23), "_alpha  = 50;"},
      {Asm().push(Values().str("mc").i32(0).i32(10)).act(0x23), "setProperty(\"mc\", _x , 10);"},
      {Asm().str("a").str("b").push(Values().i32(16385)).act(0x24),
       "duplicateMovieClip (\"a\", \"b\", 1);"},
      {Asm().str("a").str("b").var("d").num(16384).act(0x47).act(0x24),
       "duplicateMovieClip (\"a\", \"b\", d);"},
      {Asm().str("a").str("b").var("d").act(0x24), "duplicateMovieClip (\"a\", \"b\", d-16384);"},
  };
  // Clip depths are stored with 16384 added, and the text takes that off again: 16385 prints as 1
  // and d + 16384 as d. A depth without the addition has to show the subtraction, d-16384, to keep
  // its meaning.
  for (const auto& c : cases) EXPECT_EQ(Line(c.code), c.text);
}

TEST_F(Statement5Test, StartDragWritesItsRectangleInSourceOrder) {
  // startDrag ("mc", true, 1, 2, 3, 4): left, top, right, bottom, then constrain, lock, target.
  EXPECT_EQ(
      Line(Asm().push(Values().i32(1).i32(2).i32(3).i32(4).i32(1).i32(1).str("mc")).act(0x27)),
      "startDrag (\"mc\", true, 1, 2, 3, 4);");
  // With a rectangle the lock argument must be written even when it is false, because the
  // coordinates come after it. Without a rectangle a false lock is left out, as the next case
  // shows.
  EXPECT_EQ(
      Line(Asm().push(Values().i32(1).i32(2).i32(3).i32(4).i32(1).i32(0).str("mc")).act(0x27)),
      "startDrag (\"mc\", false, 1, 2, 3, 4);");
  EXPECT_EQ(Line(Asm().push(Values().i32(0).i32(0).str("mc")).act(0x27)), "startDrag (\"mc\");");
  EXPECT_EQ(Line(Asm().num(0).var("lock").str("mc").act(0x27)), "startDrag (\"mc\", true);");
  EXPECT_TRUE(Logged("runtime evaluation not possible. [Warning]"));
}

TEST_F(Statement5Test, TheURLFamily) {
  const Asm none = Asm().str("");
  // One action stands for many source functions, told apart by flags, URL and target. Flag values
  // 1 and 2 add GET and POST, 0x40 loads a movie into a clip and 0x80 loads variables. A target of
  // _level and a number selects the Num form, also when the number is computed: "_level" + n gives
  // n. The fscommand prefix is recognised in either case, and a print URL that names no type
  // prints "bmovie".
  const struct {
    Asm code;
    std::string text;
  } cases[] = {
      {GetURL("FSCommand:quit", ""), "fscommand (\"quit\");"},
      {GetURL("fscommand:full", "true"), "fscommand (\"full\", \"true\");"},
      {GetURL("movie.swf", "_level2"), "loadMovieNum (\"movie.swf\", 2);"},
      {GetURL("", "_level2"), "unloadMovieNum (2);"},
      {GetURL("a.htm", ""), "getURL (\"a.htm\");"},
      {GetURL("a.htm", "_blank"), "getURL (\"a.htm\", \"_blank\");"},
      {GetURL2(0x01, Asm().str("a.htm"), Asm().str("_self")),
       "getURL (\"a.htm\", \"_self\", \"GET\");"},
      {GetURL2(0x02, Asm().var("u"), none), "getURL (u, \"\", \"POST\");"},
      {GetURL2(0x00, Asm().var("u"), none), "getURL (u);"},
      {GetURL2(0x80, Asm().str("a.txt"), Asm().str("_root")),
       "loadVariables (\"a.txt\", \"_root\");"},
      {GetURL2(0x80, Asm().str("a.txt"), Asm().str("_level1")), "loadVariablesNum (\"a.txt\", 1);"},
      {GetURL2(0x81, Asm().str("a.txt"), Asm().str("_level").var("n").act(0x21)),
       "loadVariablesNum (\"a.txt\", n, \"GET\");"},
      {GetURL2(0x00, Asm().str("FSCommand:quit"), none), "fscommand (\"quit\");"},
      {GetURL2(0x00, Asm().str("FSCommand:").var("c").act(0x21), Asm().var("a")),
       "fscommand (c, a);"},
      {GetURL2(0x00, Asm().str("print:#bframe"), Asm().str("mc")), "print (\"mc\", \"bframe\");"},
      {GetURL2(0x00, Asm().str("print:"), Asm().str("_level3")), "printNum (3, \"bmovie\");"},
      {GetURL2(0x00, Asm().str("printasbitmap:#bmax"), Asm().str("mc")),
       "printAsBitmap (\"mc\", \"bmax\");"},
      {GetURL2(0x40, Asm().str("a.swf"), Asm().str("mc")), "loadMovie (\"a.swf\", \"mc\");"},
      {GetURL2(0x40, none, Asm().str("mc")), "unloadMovie (\"mc\");"},
      {GetURL2(0x00, Asm().var("u"), Asm().str("_level").var("n").act(0x21)),
       "loadMovieNum (u, n);"},
      {GetURL2(0x00, none, Asm().str("_level4")), "unloadMovieNum (4);"},
  };
  for (const auto& c : cases) EXPECT_EQ(Line(c.code), c.text);
}

TEST_F(Statement5Test, TellTargets) {
  // Blocks span several lines, so these cases compare the whole text. A block ended by its own
  // action closes with "};", one closed by the end of the script with "}".
  EXPECT_EQ(Decompiled(Asm().act(0x8B, Bytes().str("mc")).act(0x06).act(0x8B, Bytes().str(""))),
            (Lines{"    tellTarget (\"mc\") {", "        play();", "    };"}));
  // An end with nothing open opens a block, which the script's end closes.
  EXPECT_EQ(Decompiled(Asm().act(0x8B, Bytes().str("")).act(0x07)),
            (Lines{"    tellTarget (\"\") {", "        stop();", "    }"}));
  // Action 0x20 takes the target from the stack instead of from its own body; the text is the
  // same.
  EXPECT_EQ(Decompiled(Asm().str("../a").act(0x20).act(0x07).str("").act(0x20)),
            (Lines{"    tellTarget (\"../a\") {", "        stop();", "    };"}));
  // Its own target path ends the block too.
  EXPECT_EQ(
      Decompiled(
          Asm().str("mc").act(0x20).act(0x07).push(Values().str("").i32(11)).act(0x22).act(0x20)),
      (Lines{"    tellTarget (\"mc\") {", "        stop();", "    };"}));
}

TEST_F(Statement5Test, CountsFromTheFileAreBounded) {
  // A call that claims two billion arguments takes what is there and a few missing ones.
  std::string missing;
  // Sixteen is the number of placeholders added once the real operands run out, whatever count the
  // file claims.
  for (int k = 0; k < 16; ++k) missing += ", /* Error1000 */";
  // Only a is on the stack, so the text holds a and then sixteen markers. The log gets one warning
  // for the count and one for each placeholder.
  EXPECT_EQ(Line(Asm().var("a").push(Values().i32(2147483647).str("f")).act(0x3D).act(0x17)),
            "f(a" + missing + ");");
  EXPECT_EQ(Count("DecodeBlock: operand count out of range callFunction. [Warning]"), 1);
  EXPECT_EQ(Count("Exp.Push: creating dummy expression. [Warning]"), 16);
  // A negative count is taken as no arguments.
  EXPECT_EQ(Line(Asm().push(Values().i32(-5).str("f")).act(0x3D).act(0x17)), "f();");
  const struct {
    Asm code;
    std::string text;
  } lists[] = {
      {Asm().push(Values().i32(1).i32(2).i32(100000)).act(0x42).act(0x17), "["},
      {Asm().push(Values().i32(1).i32(2).i32(100000)).act(0x43).act(0x17), "{"},
      {Asm().push(Values().i32(100000)).var("o").str("m").act(0x52).act(0x17), "o.m("},
      {Asm().push(Values().i32(100000).str("C")).act(0x40).act(0x17), "new C ("},
  };
  for (const auto& c : lists) {
    // The messages of earlier cases must go first, as the size check below is meant for one case
    // alone.
    Errors().ResetErrors();
    // Compares only the start of the line, as the rest is operands and markers.
    EXPECT_EQ(Line(c.code).rfind(c.text, 0), 0u);
    // The same total as for the call above: one count warning and sixteen placeholders.
    EXPECT_EQ(Log().size(), 17u);
  }
}

TEST_F(Statement5Test, ActionAddressesAndUnknownActions) {
  Prefs().DEBUGACT1 = true;
  // The address is the number of the action that completes the statement, counted from 1: two
  // pushes, then the assignment as action 3 and stop as action 4.
  EXPECT_EQ(Decompiled(Asm().str("x").num(1).act(0x1D).act(0x07)),
            (Lines{"    @3 x = 1;", "    @4 stop();"}));
  // Switched off again because the lines compared below carry no addresses.
  Prefs().DEBUGACT1 = false;
  // An unknown action becomes a comment line with the bytes of its body, and decoding goes on with
  // the action after it.
  EXPECT_EQ(Decompiled(Asm().act(0xA0, Bytes().str("").u16(0).u8(0).u16(0).u16(0)).act(0x07)),
            (Lines{"    // swfAction0xA0  hexdata 0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00 // "
                   "Unknown action",
                   "    stop();"}));
  EXPECT_TRUE(
      Logged("DecodeBlock: unhandled action swfAction0xA0  hexdata "
             "0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00 "
             "// Unknown action. [Warning]"));
  // A missing operand shows as a marker and a warning.
  EXPECT_EQ(Line(Asm().act(0x26)), "trace (/* Error1000 */);");
  // The placeholder lets decoding continue, so the statement is still printed.
  EXPECT_TRUE(Logged("Exp.Push: creating dummy expression. [Warning]"));
}

}  // namespace
}  // namespace trevanne
