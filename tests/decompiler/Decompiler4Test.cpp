#include "decompiler/Decompiler4.h"

#include <chrono>

#include "actions/ActScript.h"
#include "core/MyText.h"
#include "tests/actions/ScriptFixture.h"
#include "tests/decompiler/ScriptAsm.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::ScriptAsm;
using Lines = std::vector<std::string>;

// Action codes of the fixtures.
enum : uint8_t {
  // Codes from 0x80 up carry a length and data in the SWF format, so the tests write them with act
  // and a body, or through helpers such as push. Lower codes are a single byte, written with op.
  kNextFrame = 0x04,
  kPlay = 0x06,
  kStop = 0x07,
  kAdd = 0x0A,
  kSubtract = 0x0B,
  kMultiply = 0x0C,
  kEquals = 0x0E,
  kNot = 0x12,
  kGetVariable = 0x1C,
  kSetVariable = 0x1D,
  kSetTarget2 = 0x20,
  kStringAdd = 0x21,
  kGetProperty = 0x22,
  kSetProperty = 0x23,
  kCloneSprite = 0x24,
  kTrace = 0x26,
  kStartDrag = 0x27,
  kDefineLocal = 0x3C,
  kGotoFrame = 0x81,
  kGetURL = 0x83,
  kConstantPool = 0x88,
  kWaitForFrame = 0x8A,
  kSetTarget = 0x8B,
  kGotoLabel = 0x8C,
  kPush = 0x96,
  kGetURL2 = 0x9A,
  kGotoFrame2 = 0x9F,
};

// A top-level statement stands one step in and the body of a block two. Label lines such as "@1:"
// start at column 0.
const std::string kIndent1 = "    ", kIndent2 = "        ";

class Decompiler4Test : public test::ModelTest {
 protected:
  Lines Text(const ByteVec& bytes) {
    test::ReadScript(script, bytes);
    script.SwfVersion = 4;
    return Decompiled();
  }
  Lines Decompiled() {
    StringListTarget lines;
    MyText writer(lines, false);
    DecompileFlash4(script, writer);
    return lines.Lines;
  }
  // One line in from the left.
  static Lines Indented(Lines lines) {
    // The parameter is a copy, so the caller's list stays as it was. Empty strings are indented
    // too, so expectations with a bare empty line or a label have to be spelled out without this
    // helper.
    for (auto& line : lines) line = kIndent1 + line;
    return lines;
  }
  tActScript script;
};

// A pushed string becomes a variable name once GetVariable takes it: "a" prints as a. A second
// GetVariable on n works on a computed name, so it prints as Eval(n).
TEST_F(Decompiler4Test, VariablesAndOperators) {
  // r = (a + 1) * n's value, s = - a
  const ByteVec bytes = ScriptAsm()
                            .push({"r", "a"})
                            .op(kGetVariable)
                            .push({"1"})
                            .op(kAdd)
                            .push({"n"})
                            .op(kGetVariable)
                            .op(kGetVariable)
                            .op(kMultiply)
                            .op(kSetVariable)
                            .push({"s", "0", "a"})
                            .op(kGetVariable)
                            .op(kSubtract)
                            .push({"1"})
                            .op(kAdd)
                            .op(kSetVariable)
                            .push({"x", "1"})
                            .op(kSetVariable)
                            .build();
  // The operand pushed first is the left one. In the first statement a and 1 join to a + 1, which
  // gets parentheses as an operand of the product. In the second, 0 minus a prints as a sign
  // without the zero. The pushed strings "1" print without quotes because they read as numbers.
  EXPECT_EQ(Text(bytes), Indented({"Set Variable: \"r\" = (a + 1) * Eval(n)",
                                   "Set Variable: \"s\" = ( - a) + 1", "Set Variable: \"x\" = 1"}));
  EXPECT_TRUE(Log().empty());
}

// Covers the jumps to a frame by number, by label and by a value from the stack, with and without
// a Play behind them.
TEST_F(Decompiler4Test, GotoForms) {
  // The record counts frames from 0 and the text from 1, so 0 prints as 1 and 2 as 3. After
  // GotoFrame or GotoLabel, a Play that follows directly is folded into the jump line; without one
  // the line says Stop.
  const ByteVec bytes = ScriptAsm()
                            .act(kGotoFrame, Bytes().u16(0))
                            .op(kPlay)
                            .act(kGotoFrame, Bytes().u16(2))
                            .act(kGotoLabel, Bytes().str("intro"))
                            .op(kPlay)
                            .push({"f"})
                            .act(kGotoFrame2, Bytes().u8(1))
                            .push({"f"})
                            .act(kGotoFrame2, Bytes().u8(2))  // scene bias flag only: stop
                            .op(kPlay)
                            .build();
  // GotoFrame2 takes play or stop from bit 0 of its flags: 1 plays, 2 stops. It does not absorb a
  // following action, so the last Play remains a statement of its own and eleven action codes and
  // pushes yield six lines.
  EXPECT_EQ(Text(bytes),
            Indented({"Go to and Play (1)", "Go to and Stop (3)", "Go to and Play (\"intro\")",
                      "Go to and Play (\"f\")", "Go to and Stop (\"f\")", "Play"}));
}

// Blocks have to be recovered from branches. A forward branch skips the body when its condition
// holds, so the printed condition is the opposite: "not a" becomes If (a), and plain b becomes If
// not(b). A jump at the end of a body that goes forward marks an Else, and one that goes back to
// the test marks a loop.
TEST_F(Decompiler4Test, IfElseAndLoopBlocks) {
  // if (a) { stop; play; nextFrame }   if (not b) stop else play   while (c) stop
  const ByteVec bytes = ScriptAsm()
                            .push({"a"})
                            .op(kGetVariable)
                            .op(kNot)
                            .branchIf("endIf")
                            .op(kStop)
                            .op(kPlay)
                            .op(kNextFrame)
                            .label("endIf")
                            .push({"b"})
                            .op(kGetVariable)
                            .branchIf("else")
                            .op(kStop)
                            .jump("endElse")
                            .label("else")
                            .op(kPlay)
                            .label("endElse")
                            .label("loop")
                            .push({"c"})
                            .op(kGetVariable)
                            .op(kNot)
                            .branchIf("endLoop")
                            .op(kStop)
                            .jump("loop")
                            .label("endLoop")
                            .build();
  // No label or jump line may appear here, since the blocks account for all the branches. The end
  // of the second If and the start of the loop share one address, and the End If still has to come
  // before the Loop line.
  EXPECT_EQ(Text(bytes),
            (Lines{kIndent1 + "If (a)", kIndent2 + "Stop", kIndent2 + "Play",
                   kIndent2 + "Go to Next Frame", kIndent1 + "End If", kIndent1 + "If not(b)",
                   kIndent2 + "Stop", kIndent1 + "Else", kIndent2 + "Play", kIndent1 + "End If",
                   kIndent1 + "Loop While (c)", kIndent2 + "Stop", kIndent1 + "End Loop"}));
}

TEST_F(Decompiler4Test, BackwardBranchesAndLabels) {
  // Only a Jump gives its target a label; an If back names it in its own line.
  const ByteVec bytes = ScriptAsm()
                            .label("top")
                            .op(kStop)
                            .push({"a"})
                            .op(kGetVariable)
                            .push({"1"})
                            .op(kEquals)
                            .branchIf("top")
                            .build();
  // The condition and the target share one line, and the target gets no "@1:" line of its own.
  EXPECT_EQ(Text(bytes), Indented({"Stop", "If (a = 1) jump to @1"}));
  const ByteVec jumped =
      ScriptAsm().label("top").op(kStop).push({"a"}).branchIf("top").jump("top").build();
  // The string "a" is tested without GetVariable, so it stays a quoted literal. The Jump adds the
  // "@1:" line in column 0, which is why this expectation does not use Indented.
  EXPECT_EQ(Text(jumped), (Lines{"@1:", kIndent1 + "Stop", kIndent1 + "If \"a\" jump to @1",
                                 kIndent1 + "Jump to @1"}));
}

TEST_F(Decompiler4Test, FrameLoadedAndTellTargetBlocks) {
  // WaitForFrame holds a frame counted from 0 and the number of actions to skip: 2 prints as frame
  // 3, and 1 puts just the Stop inside the block. SetTarget carries its target in the record,
  // while SetTarget2 takes it from the stack.
  const ByteVec bytes = ScriptAsm()
                            .act(kWaitForFrame, Bytes().u16(2).u8(1))
                            .op(kStop)
                            .act(kSetTarget, Bytes().str("/a"))
                            .op(kPlay)
                            .act(kSetTarget, Bytes().str(""))
                            .push({"/b"})
                            .op(kSetTarget2)
                            .op(kStop)
                            .build();
  EXPECT_EQ(
      Text(bytes),
      (Lines{kIndent1 + "If Frame Is Loaded (3)", kIndent2 + "Stop", kIndent1 + "End Frame Loaded",
             kIndent1 + "Begin Tell Target (\"/a\")", kIndent2 + "Play",
             kIndent1 + "End Tell Target", kIndent1 + "Begin Tell Target (\"/b\")",
             kIndent2 + "Stop", kIndent1 + "End Tell Target "}));
}

// Property numbers arrive as strings on the stack, below them the target. Numbers in the table
// turn into names, numbers outside it keep their value in the text, and a string that is no number
// prints as an ordinary quoted expression.
TEST_F(Decompiler4Test, PropertiesByNumber) {
  const ByteVec bytes = ScriptAsm()
                            .push({"v", "/a", "0"})
                            .op(kGetProperty)
                            .op(kSetVariable)
                            .push({"v", "/a", "25"})
                            .op(kGetProperty)
                            .op(kSetVariable)
                            .push({"v", "/a", "p"})
                            .op(kGetProperty)
                            .op(kSetVariable)
                            .push({"", "16", "1"})
                            .op(kSetProperty)
                            .push({"/a", "16", "0"})
                            .op(kSetProperty)
                            .push({"", "2", "50"})
                            .op(kSetProperty)
                            .push({"/a", "-1", "5"})
                            .op(kSetProperty)
                            .build();
  // Reading and setting use different names: _x is a script name, X Scale a display name. For High
  // quality an empty target is left out and "/a" is shown, whereas X Scale prints the empty target
  // as well.
  EXPECT_EQ(Text(bytes),
            Indented({"Set Variable: \"v\" = GetProperty ( \"/a\",_x )",
                      "Set Variable: \"v\" = GetProperty ( \"/a\",_unknown propery 25 )",
                      "Set Variable: \"v\" = GetProperty ( \"/a\",\"p\" )",
                      "Set Property (High quality) = 1", "Set Property (\"/a\", High quality) = 0",
                      "Set Property (\"\", X Scale) = 50",
                      "Set Property (\"/a\", Unknown Propery -1) = 5"}));
}

TEST_F(Decompiler4Test, UrlForms) {
  // GetURL keeps address and window as strings inside the record, so they are constants and the
  // text can be chosen from them alone.
  auto url = [](const std::string& u, const std::string& t) {
    return Bytes().act(kGetURL, Bytes().str(u).str(t)).act(0x00).vec();
  };
  // GetURL2 takes address and target from the stack and has just the flags in its record. As the
  // cases show, the low two bits select GET (1) or POST (2), 0x40 means a movie target and 0x80
  // means variables.
  auto url2 = [](const std::string& u, const std::string& t, uint8_t flags) {
    return ScriptAsm().push({u, t}).act(kGetURL2, Bytes().u8(flags)).build();
  };
  // The address is an expression, "FSCommand:" joined to the variable cmd. The prefix is
  // recognised inside the concatenation and taken off, which leaves cmd without quotes as the
  // command.
  const ByteVec fsCommand2 = ScriptAsm()
                                 .push({"FSCommand:"})
                                 .push({"cmd"})
                                 .op(kGetVariable)
                                 .op(kStringAdd)
                                 .push({"arg"})
                                 .act(kGetURL2, Bytes().u8(0))
                                 .build();
  // The target is again computed. Its leading "_level" makes this a Load Movie even though the
  // flags are 0.
  const ByteVec level2 = ScriptAsm()
                             .push({"m.swf", "_level"})
                             .push({"n"})
                             .op(kGetVariable)
                             .op(kStringAdd)
                             .act(kGetURL2, Bytes().u8(0))
                             .build();
  // An empty address turns a load into an unload, as with "_level1" and with flags 0x40. In the
  // combined flags 0x81 is 0x80 + 1, variables by GET, and 0x42 is 0x40 + 2, a movie target by
  // POST.
  const struct {
    ByteVec bytes;
    std::string line;
  } cases[] = {
      {url("FSCommand:quit", "true"), "FS Command (\"quit\", \"true\")"},
      {url("m.swf", "_level1"), "Load Movie(\"m.swf\", _level1)"},
      {url("", "_level1"), "Unload Movie(_level1)"},
      {url("a.html", ""), "Get URL (\"a.html\")"},
      {url("a.html", "_blank"), "Get URL (\"a.html\", window=\"_blank\")"},
      {fsCommand2, "FS Command (cmd, \"arg\")"},
      {url2("v.txt", "", 0x81), "Load Variables(\"v.txt\", vars=GET)"},
      {url2("v.txt", "/a", 0x80), "Load Variables(\"v.txt\", \"/a\")"},
      {level2, "Load Movie(\"m.swf\", \"_level\" & n)"},
      {url2("m.swf", "/a", 0x42), "Load Movie(\"m.swf\", \"/a\", vars=POST)"},
      {url2("", "/a", 0x40), "Unload Movie(\"/a\")"},
      {url2("a.html", "", 0x00), "Get URL (\"a.html\")"},
      {url2("a.html", "_top", 0x02), "Get URL (\"a.html\", window=\"_top\", vars=POST)"},
  };
  // Comparing with a list of one line also proves that no further line was written.
  for (const auto& c : cases) EXPECT_EQ(Text(c.bytes), Lines{kIndent1 + c.line});
}

TEST_F(Decompiler4Test, DragAndDuplicate) {
  // StartDrag pops the target, the lock flag and the constrain flag, and then the four edges if
  // constrain is set. In the first push "mc" is on top, 0 is lock, 1 is constrain, and below them
  // lie 50, 100, 0 and 0 as bottom, right, top and left.
  const ByteVec bytes = ScriptAsm()
                            .push({"0", "0", "100", "50", "1", "0", "mc"})
                            .op(kStartDrag)
                            .push({"0", "1", "mc"})
                            .op(kStartDrag)
                            .push({"c"})
                            .op(kGetVariable)
                            .push({"c", "mc"})
                            .op(kStartDrag)
                            .push({"a", "b", "1"})
                            .op(kCloneSprite)
                            .build();
  // In the third drag neither flag is a constant, so whether edges lie on the stack is decided at
  // run time. The text shows both options with [if ...] and POP? in place of the edges.
  EXPECT_EQ(Text(bytes),
            Indented({"Start Drag (\"mc\", L=0,T=0,R=100,B=50)", "Start Drag (\"mc\", lockcenter)",
                      "Start Drag (\"mc\", [if c] L=POP?,T=POP?,R=POP?,B=POP?, "
                      "[if \"c\"]lockcenter)",
                      "Duplicate Movie Clip (\"a\", \"b\", 1)"}));
}

TEST_F(Decompiler4Test, FunctionsAndOneOperandStatements) {
  // Functions wrap the value on top of the stack, so the nesting reads inside out. The Pop removes
  // "t" without printing a line, which leaves getTimer on top for chr and ord.
  const ByteVec bytes = ScriptAsm()
                            .push({"s", "1", "2"})
                            .op(0x15)  // substring
                            .op(0x14)  // length
                            .op(0x30)  // random
                            .op(0x18)  // int
                            .op(kTrace)
                            .op(0x34)  // getTimer
                            .push({"t"})
                            .op(0x17)  // pop
                            .op(0x33)  // chr
                            .op(0x32)  // ord
                            .op(kNot)
                            .op(0x25)  // removeClip
                            .push({"f"})
                            .act(0x9E, {})  // call, a raw record
                            .build();
  EXPECT_EQ(Text(bytes),
            Indented({"Trace(Int (Random (Length (Substring (\"s\", 1, 2)))))",
                      "Remove Movie Clip (not (Ord (Chr (GetTimer))))", "Call (\"f\")"}));
}

TEST_F(Decompiler4Test, PushValuesOfLaterTools) {
  // Integers, doubles, booleans, null, undefined and pool entries print as values; a register
  // has no Flash 4 form; the pool itself prints nothing.
  const ByteVec pool = Bytes().u16(2).str("x").str("12");
  // A type byte comes before each value: 7 integer, 6 double, 5 boolean, 2 null, 3 undefined, 8
  // pool index, 4 register, 1 float. Null and undefined have no data. Pool index 0 is "x" and 1 is
  // "12".
  const ByteVec values = Bytes()
                             .u8(7)
                             .u32(7)
                             .u8(6)
                             .f64(2.5)
                             .u8(5)
                             .u8(1)
                             .u8(2)
                             .u8(3)
                             .u8(8)
                             .u8(0)
                             .u8(8)
                             .u8(1)
                             .u8(4)
                             .u8(1)
                             .u8(1)
                             .f32(0.5f);
  // The pool record must come before the Push that refers to it.
  const ByteVec bytes = Bytes().act(kConstantPool, pool).act(kPush, values).act(0x00);
  // Nothing uses the nine values, so they are listed from the top of the stack down: the float
  // pushed last comes first and the integer 7 last. The line before the warning is truly empty,
  // without an indent.
  EXPECT_EQ(Text(bytes), (Lines{"", kIndent1 + "*** WARNING:stack not empty ***", kIndent1 + "0.5",
                                kIndent1 + "!UNKNOWN DATA TYPE!", kIndent1 + "12",
                                kIndent1 + "\"x\"", kIndent1 + "undefined", kIndent1 + "null",
                                kIndent1 + "true", kIndent1 + "2.5", kIndent1 + "7"}));
}

TEST_F(Decompiler4Test, StackFaultsAndEmptyScripts) {
  // Two pops of nothing go below 0; the push after them only brings the depth back up.
  EXPECT_EQ(Text(ScriptAsm().op(kSetVariable).push({"x"}).op(kDefineLocal).build()),
            Indented({"Set Variable: ?POP? = ?POP?", "* UNKNOWN * Code = 3C"}));
  // Both warnings come from SetVariable, which pops a value and a name.
  EXPECT_EQ(Log(), Lines(2, "StrStack.Pop: Stack empty. [Warning]"));
  // A script that was never read holds no actions and gets a warning line, unlike one with just an
  // end record, which yields no lines.
  tActScript empty;
  StringListTarget lines;
  MyText writer(lines, false);
  DecompileFlash4(empty, writer);
  EXPECT_EQ(lines.Lines, Indented({"*** WARNING: no actions exist ****"}));
  EXPECT_EQ(Text(Bytes().act(0x00)), Lines{});
  Bytes full;
  for (int i = 0; i < 2049; ++i) full.u8(0).str("");
  test::ReadScript(script, Bytes().act(kPush, full).act(0x00));
  EXPECT_THROW(Decompiled(), MyException);
  EXPECT_EQ(Log().back(), "StrStack.Push: Stack Full. [Critical Error]");
}

TEST_F(Decompiler4Test, MovieStringsShowDecoded) {
  // The script holds é as the single byte E9 and the output holds it in UTF-8, as C3 A9.
  EXPECT_EQ(Text(ScriptAsm().push({"caf\xE9"}).op(kTrace).build()),
            Indented({"Trace(\"caf\xC3\xA9\")"}));
}

TEST_F(Decompiler4Test, DeepExpressionsStayLinear) {
  // 100,000 concatenations nested to the left, and 100 runs of 1,000 nested to the right: the
  // text costs what it holds, not a copy of the whole operand at every level.
  ScriptAsm left;
  left.push({"v", ""});
  for (int i = 0; i < 100000; ++i) left.push({"a"}).op(kStringAdd);
  left.op(kSetVariable);
  // Right nesting needs all operands on the stack at once. A run peaks at 1,002 values (the name,
  // the text so far and 1,000 strings), well below the 2,049 that overflow it; one run of 100,000
  // would not fit.
  Bytes thousand;
  for (int i = 0; i < 1000; ++i) thousand.u8(0).str("a");
  ScriptAsm right;
  right.push({"v", ""});
  for (int run = 0; run < 100; ++run) {
    right.act(kPush, thousand);
    // The first 999 joins nest the run's own strings, and the last joins the result to the text so
    // far.
    for (int i = 0; i < 1000; ++i) right.op(kStringAdd);
  }
  right.op(kSetVariable);
  const struct {
    ByteVec bytes;
    std::string end;
  } cases[] = {{left.build(), "& \"a\") & \"a\""},
               {right.build(), "\"a\" & \"a\"" + std::string(999, ')')}};
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const Lines lines = Text(c.bytes);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Must stop the test on failure, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    // The 20 is the length of the text up to and including " = ". The start value "" takes 2
    // characters, 100,000 joins add 6 each, and all but the outermost add 2 parentheses: 2 +
    // 600,000 + 199,998 = 800,000.
    EXPECT_EQ(line.size(), kIndent1.size() + 20 + 100000 * 8);
    EXPECT_TRUE(line.starts_with(kIndent1 + "Set Variable: \"v\" = (((")) << line.substr(0, 40);
    // Just the tail is printed on failure, because the line has over 800,000 characters.
    EXPECT_TRUE(line.ends_with(c.end)) << line.substr(line.size() - 40);
    // A loose bound that does not depend on a fast machine. Copying the operand at each level
    // would move about 8 * 100,000² / 2 = 40 billion characters.
    EXPECT_LT(seconds, 10.0);
  }
}

TEST(DecimalNumberTest, WhatParsesAsANumber) {
  // A sign is optional, digits may stand on one side of the point alone, and leading zeros are
  // fine.
  for (const char* yes : {"0", "-1", "+2", "1.5", ".5", "5.", "1e5", "1.5E-3", "007"})
    EXPECT_TRUE(ParsesAsDecimalNumber(yes)) << yes;
  // At least one digit is needed before any exponent and one after its e. Spaces, hexadecimal,
  // named values and a decimal comma are refused.
  for (const char* no :
       {"", "-", ".", "e5", "1e", "1e+", " 1", "1 ", "0x10", "Infinity", "NaN", "1,5", "1.2.3"})
    EXPECT_FALSE(ParsesAsDecimalNumber(no)) << no;
}

}  // namespace
}  // namespace trevanne
