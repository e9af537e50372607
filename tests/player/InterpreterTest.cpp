// The ActionScript interpreter on small movies of assembled bytecode: conversions and
// comparisons by SWF version, scope, registers, closures, prototypes, exceptions, enumeration
// and the order of frame events, and the bounds that keep a bad script from taking the player.
#include <gtest/gtest.h>

#include "actions/ActionCodes.h"
#include "player/PlayerEngine.h"
#include "player/avm1/AvmPlayer.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne::test {
namespace {

// The action codes by the names of the one action table.
namespace Op = AC;

// Assembles bytecode by hand, wraps it in small movies, plays them and compares the lines their
// scripts trace with literal lists. Scripts go through InterpreterTest::Run when one script a
// frame is enough; tests that need placed clips, extra files or input build their own Movie and
// keep Run's order: SetScriptsEnabled, Load, Restart, then ticks or input. The assembler chains
// read backwards from a call: the last argument is pushed first, then the count, then for a method
// the object and its name. Helpers return pieces to be joined with add, so what a piece leaves on
// the stack matters.
constexpr uint8_t kDoAction = 12;

// Headers need the length of a body as it stands inside a longer script, where its own End is not
// wanted. A size one too large would pull the first byte of the following code into the body.
size_t SizeOf(const Asm& code) {
  return code.bytes().size() - 1;  // without the closing End
}

// A DefineFunction2 record and its body.
Asm Function2(const std::string& name, uint8_t registers, uint16_t flags,
              const std::vector<std::pair<uint8_t, std::string>>& params, const Asm& body) {
  Bytes head;
  head.str(name).u16(static_cast<uint32_t>(params.size())).u8(registers).u16(flags);
  // A parameter given register 0 is not put in a register but set by name, which is how the
  // MovieClipLoader test can read its e with var.
  for (const auto& [reg, pname] : params) head.u8(reg).str(pname);
  // The length goes last in the header: a script that reaches the definition skips this many bytes
  // to get past the body.
  head.u16(static_cast<uint32_t>(SizeOf(body)));
  return Asm().act(Op::DefineFunction2, head.vec()).add(body);
}

// try { body } catch (name) { handler } finally { last }
Asm TryCatch(const Asm& body, const std::string& name, const Asm& handler, const Asm* last) {
  Bytes head;
  // 3 announces a catch and a finally, 1 a catch alone. The three sizes stand in the order in
  // which the bodies are appended below, and the finally size must be 0 when last is null, since
  // no bytes follow for it.
  head.u8(last ? 3 : 1)
      .u16(static_cast<uint32_t>(SizeOf(body)))
      .u16(static_cast<uint32_t>(SizeOf(handler)))
      .u16(static_cast<uint32_t>(last ? SizeOf(*last) : 0))
      .str(name);
  Asm t = Asm().act(Op::Try, head.vec()).add(body).add(handler);
  if (last) t.add(*last);
  return t;
}

// Makes exactly two actions, a push and the trace itself. The skip count of 2 in WaitForFrame,
// WaitForFrameOf and the ifFrameLoaded step of the clip action test depends on that.
Asm Trace(const std::string& text) {
  return Asm().str(text).act(Op::Trace);
}

// One test can run several movies, because Run loads a fresh movie and starts a fresh list of
// lines on the same player.
class InterpreterTest : public PlayerTest {
 protected:
  // Runs the frames' scripts (one script a frame) for frames frame intervals; the trace lines.
  std::vector<std::string> Run(int version, const std::vector<Asm>& frames, int ticks = 1,
                               int64_t budget = 0) {
    Movie movie = Stage100().version(static_cast<uint8_t>(version));
    movie.frameCount(static_cast<uint16_t>(frames.size()));
    for (const Asm& script : frames) movie.tag(kDoAction, script.bytes()).showFrame();
    movie.end();
    std::vector<std::string> lines;
    // The callback is replaced on each call before the movie is loaded, so the lines gathered here
    // come from this movie's scripts and not from the previous row of a table.
    player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
    Load(movie);
    // The budget has to be in place before Restart, because Restart already runs the first frame's
    // script; an endless script there would otherwise run without the limit asked for.
    player.Engine()->SetScriptStepBudget(budget);
    player.Restart();
    // Starts at 1 because Restart plays the first interval: ticks = 3 on a movie of two frames
    // gives frame 1, frame 2 and frame 1 again.
    for (int t = 1; t < ticks; ++t) player.Tick();
    return lines;
  }
  std::vector<std::string> Run(int version, const Asm& script) {
    return Run(version, std::vector<Asm>{script});
  }
};

using Lines = std::vector<std::string>;

// One row of a table that goes through Run. expected lists the whole trace in order, so an empty
// list is a claim too: the script gave up before it traced anything.
struct VersionCase {
  const char* name;
  int version;
  Asm script;
  Lines expected;
};

// Several rows hand the same bytecode to versions 6 and 7 and differ in the result: undefined
// joined to x gives x before 7 and undefinedx from 7. In the getter row each call appends one mark
// to what the nested read returns, and the innermost read gives undefined, so 65 calls leave 65
// marks behind that word. In the prototype cycle row the whole script ends, so even the Trace
// after the failed lookup is missing.
TEST_F(InterpreterTest, ConvertsAndComparesAsEachVersionDoes) {
  // Takes the code by value so that it can append to its own copy. Nested twice, it traces the top
  // of the stack and then what lay below, which is how the count rows show that nothing was taken:
  // 4294967297 cut to 32 bits would be 1 and swallow the a, but the trace gives undefined and then
  // a.
  const auto traceOf = [](Asm a) { return a.act(Op::Trace); };
  // Where a row chains objects and calls, the argument count of the outer call is pushed before
  // the object it is called on: in the Sound row the first 0 belongs to getTransform, the second
  // to the constructor. In the octal row 037777777777 is 2^32 - 1 and wraps to -1, and
  // 0x1999999981ffffff keeps its low 32 bits, 0x81ffffff, which is -2113929217 as a signed number.
  const VersionCase cases[] = {
      {"undefined joins as empty before 7",
       6,
       traceOf(Asm().push(Values().undef()).str("x").act(Op::Add2)),
       {"x"}},
      {"undefined joins by name from 7",
       7,
       traceOf(Asm().push(Values().undef()).str("x").act(Op::Add2)),
       {"undefinedx"}},
      {"undefined is 0 before 7",
       6,
       traceOf(Asm().push(Values().undef()).act(Op::ToNumber)),
       {"0"}},
      {"undefined is NaN from 7",
       7,
       traceOf(Asm().push(Values().undef()).act(Op::ToNumber)),
       {"NaN"}},
      {"trace writes undefined in every version",
       6,
       traceOf(Asm().push(Values().undef())),
       {"undefined"}},
      {"version 4 Add reads texts as numbers",
       4,
       traceOf(Asm().str("3").str("4").act(Op::Add)),
       {"7"}},
      {"names ignore case before 7",
       6,
       Asm().str("Foo").num(1).act(Op::SetVariable).add(traceOf(Asm().var("foo"))),
       {"1"}},
      {"names keep case from 7",
       7,
       Asm().str("Foo").num(1).act(Op::SetVariable).add(traceOf(Asm().var("foo"))),
       {"undefined"}},
      {"15 significant digits",
       7,
       traceOf(Asm().push(Values().f64(0.1)).push(Values().f64(0.2)).act(Op::Add2)),
       {"0.3"}},
      {"large numbers in exponent form", 7, traceOf(Asm().push(Values().f64(1e21))), {"1e+21"}},
      {"small numbers in exponent form", 7, traceOf(Asm().push(Values().f64(1.5e-7))), {"1.5e-7"}},
      {"division by zero", 7, traceOf(Asm().num(1).num(0).act(Op::Divide)), {"Infinity"}},
      {"text equals number", 7, traceOf(Asm().str("1").num(1).act(Op::Equals2)), {"true"}},
      {"null equals undefined",
       7,
       traceOf(Asm().push(Values().null().undef()).act(Op::Equals2)),
       {"true"}},
      {"NaN equals nothing",
       7,
       traceOf(Asm().push(Values().f64(NAN).f64(NAN)).act(Op::Equals2)),
       {"false"}},
      {"strict equality keeps kinds apart",
       7,
       traceOf(Asm().str("1").num(1).act(Op::StrictEquals)),
       {"false"}},
      {"texts compare by character", 7, traceOf(Asm().str("a").str("b").act(Op::Less2)), {"true"}},
      {"a surrogate pair sorts as the character it makes",
       7,
       traceOf(Asm().str("\xEF\xBD\xA1").str("\xED\xA0\x80\xED\xB0\x82").act(Op::Less2)),
       {"true"}},
      {"an array count past the 32-bit range takes nothing",
       7,
       traceOf(traceOf(Asm().str("a").push(Values().f64(4294967297.0)).act(0x42))),
       {"undefined", "a"}},
      {"an object count past the 32-bit range takes nothing",
       7,
       traceOf(traceOf(Asm().str("a").push(Values().f64(-1)).act(Op::InitObject))),
       {"undefined", "a"}},
      {"looking up through a prototype cycle gives up the script",
       7,
       Asm()
           .str("o")
           .num(0)
           .act(Op::InitObject)
           .act(Op::DefineLocal)
           .var("o")
           .str("__proto__")
           .var("o")
           .act(Op::SetMember)
           .add(traceOf(Asm().var("o").str("x").act(Op::GetMember)))
           .add(Trace("not reached")),
       {}},
      {"a sound's transform sends each side to its own speaker",
       7,
       traceOf(Asm()
                   .num(0)
                   .num(0)
                   .str("Sound")
                   .act(Op::NewObject)
                   .str("getTransform")
                   .act(Op::CallMethod)
                   .str("ll")
                   .act(Op::GetMember)),
       {"100"}},
      {"a getter reading its own property nests 65 deep, then reads undefined",
       7,
       Asm()
           .str("o")
           .num(0)
           .act(Op::InitObject)
           .act(Op::DefineLocal)
           .push(Values().null())
           .add(
               Function2("", 1, 0, {},
                         Asm()
                             .var("this")
                             .str("k")
                             .act(Op::GetMember)
                             .str("!")
                             .act(Op::Add2)
                             .act(Op::Return)))
           .str("k")
           .num(3)
           .var("o")
           .str("addProperty")
           .act(Op::CallMethod)
           .act(Op::Pop)
           .add(traceOf(Asm().var("o").str("k").act(Op::GetMember))),
       {"undefined" + std::string(65, '!')}},
      {"an object inherits an array's elements but joins without them",
       7,
       Asm()
           .str("o")
           .num(0)
           .act(Op::InitObject)
           .act(Op::DefineLocal)
           .var("o")
           .str("__proto__")
           .str("a")
           .num(1)
           .act(0x42)
           .act(Op::SetMember)
           .add(traceOf(Asm().var("o").num(0).act(Op::GetMember)))
           .var("o")
           .str("length")
           .num(2)
           .act(Op::SetMember)
           .add(traceOf(Asm().num(0).var("o").str("join").act(Op::CallMethod))),
       {"a", "undefined,undefined"}},
      {"a string object owns a length a script may change",
       7,
       Asm()
           .str("s")
           .str("abc")
           .num(1)
           .str("String")
           .act(Op::NewObject)
           .act(Op::DefineLocal)
           .add(traceOf(
               Asm().str("length").num(1).var("s").str("hasOwnProperty").act(Op::CallMethod)))
           .var("s")
           .str("length")
           .str("x")
           .act(Op::SetMember)
           .add(traceOf(Asm().var("s").str("length").act(Op::GetMember))),
       {"true", "x"}},
      {"comparison with NaN is undefined",
       7,
       traceOf(Asm().push(Values().f64(NAN)).num(1).act(Op::Less2)),
       {"undefined"}},
      {"not of a text before 7 reads it as a number",
       6,
       traceOf(Asm().str("0").act(Op::Not)),
       {"true"}},
      {"texts count UTF-16 units from 6",
       6,
       traceOf(Asm()
                   .str("\xC3\xA4\xF0\x9F\x98\x80"
                        "b")
                   .str("length")
                   .act(Op::GetMember)),
       {"4"}},
      {"texts count bytes before 6",
       5,
       traceOf(Asm()
                   .str("\xC3\xA4"
                        "b")
                   .str("length")
                   .act(Op::GetMember)),
       {"3"}},
      {"not of a text from 7 asks whether it is empty",
       7,
       traceOf(Asm().str("0").act(Op::Not)),
       {"false"}},
      {"a zero before the digits reads them as octal, wrapping at 32 bits; a blank does not",
       7,
       traceOf(Asm().str("-010").act(Op::ToNumber))
           .add(traceOf(Asm().str(" 010").act(Op::ToNumber)))
           .add(traceOf(Asm().str("037777777777").act(Op::ToNumber)))
           .add(traceOf(Asm().str("0x1999999981ffffff").act(Op::ToNumber))),
       {"-8", "10", "-1", "-2113929217"}},
      {"Boolean of nothing is undefined",
       7,
       traceOf(Asm().num(0).str("Boolean").act(Op::CallFunction)),
       {"undefined"}},
  };
  // A row loads its own movie, so it starts without the variables of the row before. EXPECT lets
  // the remaining rows run after a failure.
  for (const VersionCase& c : cases) {
    EXPECT_EQ(Run(c.version, c.script), c.expected) << c.name;
  }
}

// o[name] = value, with value pushed by the Asm given.
Asm SetMemberOf(const std::string& object, const std::string& name, const Asm& value) {
  // value must leave exactly one value on the stack, above the object and the name. It may be
  // longer than a push, such as the nested InitObject calls in the super tests.
  return Asm().var(object).str(name).add(value).act(Op::SetMember);
}
Asm TraceMember(const std::string& object, const std::string& name) {
  return Asm().var(object).str(name).act(Op::GetMember).act(Op::Trace);
}
// for (k in object) trace(k);
Asm TraceNamesOf(const std::string& object) {
  // The enumeration leaves a null beneath the names, which ends the loop. StoreRegister copies the
  // top without popping it, so Equals2 can use up the name against null while register 0 still
  // holds it for the trace. Register 0 is overwritten, so the script around this must not keep
  // anything there.
  return Asm()
      .var(object)
      .act(Op::EnumerateValue)
      .label("next")
      .act(Op::StoreRegister, {0})
      .push(Values().null())
      .act(Op::Equals2)
      .branchIf("done")
      .push(Values().reg(0))
      .act(Op::Trace)
      .jump("next")
      .label("done");
}

// Setting index n makes the length n + 1 in signed 32 bits: 2147483647 gives -2147483648, and
// 4294967295 counts as -1 and gives 0. The digits of a longer index wrap as they are read:
// 302231454903659441160191 is 2^78 + 2147483647, so it comes out like 2147483647. When the length
// is set to 50, the element at 100000 goes and the one at 1 stays.
TEST_F(InterpreterTest, ArrayLengthsWrapAtThirtyTwoBits) {
  const Asm newArray = Asm().str("a").num(0).act(Op::InitArray).act(Op::SetVariable);
  const Asm one = Asm().num(1);
  // In the last row the names come newest first, 3 before 0. Slots 1 and 2 are not listed, because
  // setting index 3 does not create them, while slot 0 is listed although its value is undefined.
  const VersionCase cases[] = {
      {"an index past the end makes the length one more, wrapping to negative",
       7,
       Asm()
           .add(newArray)
           .add(SetMemberOf("a", "3", one))
           .add(SetMemberOf("a", "2147483647", one))
           .add(TraceMember("a", "length"))
           .add(SetMemberOf("a", "4294967295", one))
           .add(TraceMember("a", "length"))
           .add(TraceNamesOf("a")),
       {"-2147483648", "0", "4294967295", "2147483647"}},
      {"digits past 32 bits wrap as they are read",
       7,
       Asm()
           .add(newArray)
           .add(SetMemberOf("a", "302231454903659441160191", one))
           .add(TraceMember("a", "length")),
       {"-2147483648"}},
      {"a far index and a shorter length: what lies past the new end goes",
       7,
       Asm()
           .add(newArray)
           .add(SetMemberOf("a", "1", one))
           .add(SetMemberOf("a", "100000", one))
           .add(TraceMember("a", "length"))
           .add(SetMemberOf("a", "length", Asm().num(50)))
           .add(TraceMember("a", "length"))
           .add(TraceNamesOf("a")),
       {"100001", "50", "1"}},
      {"for..in names an element set to undefined but no slot never set",
       7,
       Asm()
           .str("a")
           .push(Values().undef())
           .num(1)
           .act(Op::InitArray)
           .act(Op::SetVariable)
           .add(SetMemberOf("a", "3", one))
           .add(TraceNamesOf("a")),
       {"3", "0"}},
  };
  for (const VersionCase& c : cases) {
    EXPECT_EQ(Run(c.version, c.script), c.expected) << c.name;
  }
}

// The setter is pushed before the getter because addProperty takes the name, the getter and the
// setter, and the last argument goes first. Each function leaves its value on the stack at its end
// label, where it waits as an argument.
TEST_F(InterpreterTest, AWatcherSeesTheValueAnInheritedVirtualPropertyHolds) {
  // p = {x: 3}; p.addProperty("x", function () { trace("get"); },
  //                            function (v) { trace("set " + v); });
  // o = {__proto__: p}; o.watch("x", function (name, old, v) { trace(old); return v; });
  // o.x = 4;
  const Asm script = Asm()
                         .str("p")
                         .str("x")
                         .num(3)
                         .num(1)
                         .act(Op::InitObject)
                         .act(Op::SetVariable)
                         .function("", {"v"}, "setEnd")
                         .str("set ")
                         .var("v")
                         .act(Op::Add2)
                         .act(Op::Trace)
                         .label("setEnd")
                         .function("", {}, "getEnd")
                         .add(Trace("get"))
                         .label("getEnd")
                         .str("x")
                         .num(3)
                         .var("p")
                         .str("addProperty")
                         .act(Op::CallMethod)
                         .act(Op::Pop)
                         .str("o")
                         .str("__proto__")
                         .var("p")
                         .num(1)
                         .act(Op::InitObject)
                         .act(Op::SetVariable)
                         .function("", {"name", "old", "v"}, "watchEnd")
                         .var("old")
                         .act(Op::Trace)
                         .var("v")
                         .act(Op::Return)
                         .label("watchEnd")
                         .str("x")
                         .num(2)
                         .var("o")
                         .str("watch")
                         .act(Op::CallMethod)
                         .act(Op::Pop)
                         .add(SetMemberOf("o", "x", Asm().num(4)));
  // A call of the getter would trace get. The missing line shows that the watcher is handed the 3
  // that p.x held before addProperty covered it. What the watcher returns, 4, then goes to the
  // inherited setter, which traces set 4.
  EXPECT_EQ(Run(7, script), (Lines{"3", "set 4"}));
}

// With no radix, a 0x prefix may be followed by a blank and a sign, so 0x -100 is -256, but a sign
// before the prefix gives NaN. With radix 36 and a sign in front, x is a digit of value 33: 33 *
// 36^3 + 36^2 = 1540944. Without the sign the prefix is skipped and 100 gives 1296. A leading 0
// means octal if octal digits are all that follows: -0100 is -64, but -0100z is -100, and 077 with
// a blank after it is 77.
TEST_F(InterpreterTest, ParseIntReadsPrefixesAsThePlayerDoes) {
  struct Case {
    const char* text;
    int radix;  // 0: none given
    const char* expected;
  };
  const Case cases[] = {
      {"0x123", 0, "291"},
      {"0x -100", 0, "-256"},
      {"0x+0X100", 0, "0"},
      {" 0x-100", 0, "0"},
      {"-0x100", 0, "NaN"},
      {"-0x100", 36, "1540944"},
      {" -0x100", 36, "-1540944"},
      {"0x100", 36, "1296"},
      {"-0100", 0, "-64"},
      {"-0100z", 0, "-100"},
      {"077 ", 0, "77"},
      {"  077", 0, "77"},
      {"010", 2, "2"},
      {"100", 1, "NaN"},
      {"11", 3, "4"},
      {"0x", 16, "NaN"},
      {"+0x123", 33, "NaN"},
      {"12aaa", 0, "12"},
  };
  for (const Case& c : cases) {
    Asm call = Asm();
    // The radix is the second argument, so it is pushed before the text. When it is 0 the push is
    // left out and the count drops to 1, which leaves the choice of base to the text.
    if (c.radix) call.num(c.radix);
    call.str(c.text).num(c.radix ? 2 : 1).str("parseInt").act(Op::CallFunction).act(Op::Trace);
    EXPECT_EQ(Run(7, call), (Lines{c.expected})) << c.text << " radix " << c.radix;
  }
}

// An object whose valueOf and toString trace their names, as o.
Asm NoisyObject(const std::string& o) {
  // Both functions trace before they return, so the lines show which conversion was asked for, how
  // often and in which order. Both give a 1, as a number or as a text, which lets the converting
  // action go on. The labels are built from o, so that several such objects can stand in one
  // script.
  return Asm()
      .str(o)
      .str("valueOf")
      .function("", {}, o + "v")
      .add(Trace(o + ".valueOf"))
      .num(1)
      .act(Op::Return)
      .label(o + "v")
      .str("toString")
      .function("", {}, o + "s")
      .add(Trace(o + ".toString"))
      .str("1")
      .act(Op::Return)
      .label(o + "s")
      .num(2)
      .act(Op::InitObject)
      .act(Op::SetVariable);
}

// The target nowhere is not a clip, yet the values are converted. Property 7 asks a for a number
// and property 13 asks b for a text. startDrag's operands are converted from the top of the stack
// down: a below the target, then the flag b, then the four bounds.
TEST_F(InterpreterTest, ClipActionsConvertTheirOperandsAsThePlayerDoes) {
  const Asm script = Asm()
                         .add(NoisyObject("a"))
                         .add(NoisyObject("b"))
                         .add(NoisyObject("c"))
                         // setProperty("nowhere", _visible, a): converted though no clip is there
                         .str("nowhere")
                         .num(7)
                         .var("a")
                         .act(Op::SetProperty)
                         // setProperty("nowhere", _name, b)
                         .str("nowhere")
                         .num(13)
                         .var("b")
                         .act(Op::SetProperty)
                         // startDrag("nowhere", a, flag b = 1, bounds c c c c)
                         .add(Trace("drag"))
                         .var("c")
                         .var("c")
                         .var("c")
                         .var("c")
                         .var("b")
                         .var("a")
                         .str("nowhere")
                         .act(Op::StartDrag)
                         // ifFrameLoaded(a) trace("loaded")
                         .var("a")
                         .act(0x8D, Bytes().u8(2).vec())
                         .add(Trace("loaded"));
  // There are four c lines because the same object was pushed for each bound. ifFrameLoaded asks a
  // for its toString, not its valueOf, and then runs the two actions of the last Trace, as the
  // frame counts as loaded.
  EXPECT_EQ(Run(8, script),
            (Lines{"a.valueOf", "b.toString", "drag", "a.valueOf", "b.valueOf", "c.valueOf",
                   "c.valueOf", "c.valueOf", "c.valueOf", "a.toString", "loaded"}));
}

// ifFrameLoaded: the two actions of a Trace that follow run when the frame counts as loaded.
Asm WaitForFrame(uint16_t frame, const Asm& then) {
  // The number after the frame is how many actions are skipped when the frame is not loaded,
  // counted in actions and not in bytes. then must therefore be two actions long, as a Trace is.
  return Asm().act(0x8A, Bytes().u16(frame).u8(2).vec()).add(then);
}
// Takes the frame from the stack, where it may be a number or a label, and counts from 1;
// WaitForFrame has it in the action itself and counts from 0. The same limit is therefore 16001
// here and 16000 there.
Asm WaitForFrameOf(const Values& frame, const Asm& then) {
  return Asm().push(frame).act(0x8D, Bytes().u8(2).vec()).add(then);
}

// The movie has one frame, yet frame 2 counts as loaded: the check is against a fixed limit and
// not the movie's own count. The two numbers just past the limit, 16001 in the action and 16002 on
// the stack, skip their Trace. 2147483649 is past the signed 32-bit range and wraps to a negative
// number, below the limit. A number with a fraction, 16002.5, and the label abc, which the movie
// does not define, count as loaded too.
TEST_F(InterpreterTest, FramesCountAsLoadedUpToTheFrameLimit) {
  const Asm script = WaitForFrame(2, Trace("past the end"))
                         .add(WaitForFrame(16000, Trace("at the limit")))
                         .add(WaitForFrame(16001, Trace("past the limit")))
                         .add(WaitForFrameOf(Values().f64(16001), Trace("1-based limit")))
                         .add(WaitForFrameOf(Values().f64(16002), Trace("1-based past")))
                         .add(WaitForFrameOf(Values().f64(2147483649.0), Trace("wrapped")))
                         .add(WaitForFrameOf(Values().f64(16002.5), Trace("fraction")))
                         .add(WaitForFrameOf(Values().str("abc"), Trace("label")));
  EXPECT_EQ(Run(7, script), (Lines{"past the end", "at the limit", "1-based limit", "wrapped",
                                   "fraction", "label"}));
}

// 3e9 does not fit a signed 32-bit number. The clip keeps frame 1, but the stop takes effect: one
// Tick follows, and the f2 line would appear if the clip had moved or played on.
TEST_F(InterpreterTest, FrameNumbersPastTheIntRangeStayWhereTheClipIs) {
  // _root.gotoAndStop(3e9); trace(_root._currentframe); and a frame 2 that is not reached.
  const Asm script = Asm()
                         .push(Values().f64(3e9))
                         .num(1)
                         .var("_root")
                         .str("gotoAndStop")
                         .act(Op::CallMethod)
                         .act(Op::Pop)
                         .var("_root")
                         .str("_currentframe")
                         .act(Op::GetMember)
                         .act(Op::Trace);
  EXPECT_EQ(Run(7, {script, Trace("f2")}, 2), (Lines{"1"}));
}

// The first x is found in the object that the with block puts in front of the scope; after the
// label the same name is undefined, so the object was taken away again. Register 1 keeps its text
// after the Pop, because StoreRegister copied it there.
TEST_F(InterpreterTest, WithAndRegistersAndArguments) {
  // with ({x: 5}) trace(x);  r1 = "kept"; trace(r1)
  const Asm with = Asm()
                       .str("x")
                       .num(5)
                       .num(1)
                       .act(Op::InitObject)
                       .with("end")
                       .var("x")
                       .act(Op::Trace)
                       .label("end")
                       .var("x")
                       .act(Op::Trace)
                       .str("kept")
                       .act(Op::StoreRegister, {1})
                       .act(Op::Pop)
                       .push(Values().reg(1))
                       .act(Op::Trace);
  EXPECT_EQ(Run(7, with), (Lines{"5", "undefined", "kept"}));

  // function add(a, b) in registers 1 and 2; function self() preloads this into register 1.
  const Asm body = Asm().push(Values().reg(1).reg(2)).act(Op::Add2).act(Op::Return);
  // Has no Return: the call still leaves a result on the stack, which the caller pops.
  const Asm self = Asm().push(Values().reg(1)).act(Op::Trace);
  // The register counts include register 0: add uses 1 and 2 and so asks for 3, self uses 1 and
  // asks for 2. The call to add pushes 3, then 2, then the count 2, so a is 2, b is 3 and the
  // trace is 5.
  const Asm calls = Function2("add", 3, 0x2A, {{1, "a"}, {2, "b"}}, body)
                        .add(Function2("self", 2, 0x01, {}, self))
                        .num(3)
                        .num(2)
                        .num(2)
                        .str("add")
                        .act(Op::CallFunction)
                        .act(Op::Trace)
                        .num(0)
                        .str("self")
                        .act(Op::CallFunction)
                        .act(Op::Pop);
  EXPECT_EQ(Run(7, calls), (Lines{"5", "_level0"}));

  // An argument count beyond the stack, however large, takes what the stack holds.
  const Asm huge = Asm().str("x").push(Values().f64(1e308)).str("String").act(Op::CallFunction);
  EXPECT_EQ(Run(7, Asm(huge).act(Op::Trace)), (Lines{"x"}));
}

// n lives in the scope of the call to make, and the returned function keeps that scope after make
// has ended. The first call raises n to 1 and its result is popped, the second traces 2. The name
// f is pushed before make is called, so that SetVariable finds the name below the result.
TEST_F(InterpreterTest, ClosuresKeepTheirScope) {
  // function make() { var n = 0; return function () { n = n + 1; return n; }; }
  // f = make(); f(); trace(f());
  const Asm script = Asm()
                         .function("make", {}, "makeEnd")
                         .str("n")
                         .num(0)
                         .act(Op::DefineLocal)
                         .function("", {}, "innerEnd")
                         .str("n")
                         .var("n")
                         .num(1)
                         .act(Op::Add2)
                         .act(Op::SetVariable)
                         .var("n")
                         .act(Op::Return)
                         .label("innerEnd")
                         .act(Op::Return)
                         .label("makeEnd")
                         .str("f")
                         .num(0)
                         .str("make")
                         .act(Op::CallFunction)
                         .act(Op::SetVariable)
                         .num(0)
                         .str("f")
                         .act(Op::CallFunction)
                         .act(Op::Pop)
                         .num(0)
                         .str("f")
                         .act(Op::CallFunction)
                         .act(Op::Trace)
                         .var("n")
                         .act(Op::Trace);
  // The last line reads n from the main timeline, where it is undefined: the inner SetVariable
  // changed the n of make's scope and made none outside.
  EXPECT_EQ(Run(7, script), (Lines{"2", "undefined"}));
}

// Found by fuzzing: a compare function that changes the array it sorts, and answers without
// any order, read past the array's end. The sort works on the elements as they were and stays
// within them.
TEST_F(InterpreterTest, ASortWhoseCompareFunctionChangesTheArrayStaysInIt) {
  // a = [3, 1, 2, 5, 4]; a.sort(function (x, y) { a.pop(); return 1; }); trace(a.length);
  // trace(a);
  const Asm script = Asm()
                         .str("a")
                         .num(4)
                         .num(5)
                         .num(2)
                         .num(1)
                         .num(3)
                         .num(5)
                         .act(Op::InitArray)
                         .act(Op::SetVariable)
                         .function("", {}, "compareEnd")
                         .num(0)
                         .var("a")
                         .str("pop")
                         .act(Op::CallMethod)
                         .act(Op::Pop)
                         .num(1)
                         .act(Op::Return)
                         .label("compareEnd")
                         .num(1)
                         .var("a")
                         .str("sort")
                         .act(Op::CallMethod)
                         .act(Op::Pop)
                         .var("a")
                         .str("length")
                         .act(Op::GetMember)
                         .act(Op::Trace)
                         .var("a")
                         .act(Op::Trace);
  // A compare that always answers 1 moves each pivot past the rest of its range.
  EXPECT_EQ(Run(7, script), (Lines{"5", "1,2,5,4,3"}));
}

// InitArray takes its first element from the top of the stack, so x is pushed before o to give o,
// x. toString finds f by name when it is called, so f has to be set before sortOn runs. The array
// sorted is an empty literal; what matters here is the reading of the field names.
TEST_F(InterpreterTest, SortOnFieldsWhoseToStringGrowsTheListReadsItWhole) {
  // o.toString = function () { f.push("y"); return "b"; }; f = [o, "x"]; [].sortOn(f);
  // trace(f.length);
  const Asm script = Asm()
                         .str("o")
                         .num(0)
                         .act(Op::InitObject)
                         .act(Op::SetVariable)
                         .var("o")
                         .str("toString")
                         .function("", {}, "toStringEnd")
                         .str("y")
                         .num(1)
                         .var("f")
                         .str("push")
                         .act(Op::CallMethod)
                         .act(Op::Pop)
                         .str("b")
                         .act(Op::Return)
                         .label("toStringEnd")
                         .act(Op::SetMember)
                         .str("f")
                         .str("x")
                         .var("o")
                         .num(2)
                         .act(Op::InitArray)
                         .act(Op::SetVariable)
                         .var("f")
                         .num(1)
                         .num(0)
                         .act(Op::InitArray)
                         .str("sortOn")
                         .act(Op::CallMethod)
                         .act(Op::Pop)
                         .var("f")
                         .str("length")
                         .act(Op::GetMember)
                         .act(Op::Trace);
  // Two elements and one y: toString was called once, and what it pushed while the list was being
  // read stayed in the list.
  EXPECT_EQ(Run(7, script), (Lines{"3"}));
}

// With 2, 0, 1 the pivot 2 is compared with 0 and with 1, and both are smaller. 2 goes to the end,
// and the rest starts with 1, so 1 is compared with 0. A call traces its pair before it answers,
// which fixes the order as well as the number of comparisons.
TEST_F(InterpreterTest, SortComparesInThePlayersOrder) {
  // a = [2, 0, 1]; a.sort(function (x, y) { trace(x + "," + y); return x - y; }); trace(a);
  const Asm script = Asm()
                         .str("a")
                         .num(1)
                         .num(0)
                         .num(2)
                         .num(3)
                         .act(Op::InitArray)
                         .act(Op::SetVariable)
                         .function("", {"x", "y"}, "compareEnd")
                         .var("x")
                         .str(",")
                         .act(Op::Add2)
                         .var("y")
                         .act(Op::Add2)
                         .act(Op::Trace)
                         .var("x")
                         .var("y")
                         .act(Op::Subtract)
                         .act(Op::Return)
                         .label("compareEnd")
                         .num(1)
                         .var("a")
                         .str("sort")
                         .act(Op::CallMethod)
                         .act(Op::Pop)
                         .var("a")
                         .act(Op::Trace);
  // The first element of each range is the pivot, compared from the left, then from the right.
  EXPECT_EQ(Run(7, script), (Lines{"2,0", "2,1", "1,0", "0,1,2"}));
}

// The constructor's body is empty, its end label following at once. Giving o a greet of its own
// must not write through to F.prototype; the third line reads the prototype again after the
// assignment and still finds hi.
TEST_F(InterpreterTest, ObjectsInheritThroughPrototypes) {
  // F = function () {}; F.prototype.greet = "hi"; o = new F();
  // trace(o.greet); trace(o instanceof F); o.greet = "own"; trace(F.prototype.greet)
  const Asm script = Asm()
                         .str("F")
                         .function("", {}, "fEnd")
                         .label("fEnd")
                         .act(Op::SetVariable)
                         .var("F")
                         .str("prototype")
                         .act(Op::GetMember)
                         .str("greet")
                         .str("hi")
                         .act(Op::SetMember)
                         .str("o")
                         .num(0)
                         .str("F")
                         .act(Op::NewObject)
                         .act(Op::SetVariable)
                         .var("o")
                         .str("greet")
                         .act(Op::GetMember)
                         .act(Op::Trace)
                         .var("o")
                         .var("F")
                         .act(Op::InstanceOf)
                         .act(Op::Trace)
                         .var("o")
                         .str("greet")
                         .str("own")
                         .act(Op::SetMember)
                         .var("F")
                         .str("prototype")
                         .act(Op::GetMember)
                         .str("greet")
                         .act(Op::GetMember)
                         .act(Op::Trace)
                         .var("o")
                         .str("toString")
                         .num(0)
                         .act(Op::StrictEquals);
  EXPECT_EQ(Run(7, script), (Lines{"hi", "true", "hi"}));
}

TEST_F(InterpreterTest, ExceptionsReachTheirCatchAndFinally) {
  const Asm finally = Trace("finally");
  // The throw ends the try body, so the Trace behind it is skipped. The handler finds the thrown
  // value under the name e; then come the finally body and the code after the statement.
  const Asm caught = TryCatch(Asm().str("boom").act(Op::Throw).add(Trace("not reached")), "e",
                              Asm().var("e").act(Op::Trace), &finally)
                         .add(Trace("after"));
  EXPECT_EQ(Run(7, caught), (Lines{"boom", "finally", "after"}));

  // A throw inside a called function reaches the caller's catch; one nobody catches ends the
  // script quietly.
  const Asm thrower =
      Asm()
          .function("thrower", {}, "tEnd")
          .str("deep")
          .act(Op::Throw)
          .label("tEnd")
          .add(TryCatch(Asm().num(0).str("thrower").act(Op::CallFunction), "e",
                        Asm().str("caught ").var("e").act(Op::Add2).act(Op::Trace), nullptr))
          .str("loose")
          .act(Op::Throw)
          .add(Trace("not reached"));
  EXPECT_EQ(Run(7, thrower), (Lines{"caught deep"}));
  // An uncaught throw is an ordinary end for a script: it must not log a line of the interpreter's
  // own, as the runaway scripts below do.
  for (const std::string& line : Log()) EXPECT_EQ(line.find("Avm1"), std::string::npos) << line;
}

TEST_F(InterpreterTest, ForInGivesTheNewestPropertyFirst) {
  // for (k in {a: 1, b: 2, c: 3}) trace(k);
  const Asm script = Asm()
                         .str("a")
                         .num(1)
                         .str("b")
                         .num(2)
                         .str("c")
                         .num(3)
                         .num(3)
                         .act(Op::InitObject)
                         .act(Op::EnumerateValue)
                         .label("loop")
                         .act(Op::StoreRegister, {0})
                         .push(Values().null())
                         .act(Op::Equals2)
                         .branchIf("done")
                         .push(Values().reg(0))
                         .act(Op::Trace)
                         .jump("loop")
                         .label("done");
  // The literal's pairs are read from the top of the stack, c first: a is the newest.
  EXPECT_EQ(Run(7, script), (Lines{"a", "b", "c"}));
}

// Three intervals play frames 1, 2 and 1 again. The first has no enter line, because the handler
// is set by the script of that very frame; in the two that follow it runs before the frame's own
// script.
TEST_F(InterpreterTest, EnterFrameRunsBeforeTheFrameScripts) {
  // Frame 1 defines onEnterFrame and traces f1; frame 2 traces f2.
  const Asm first = Asm()
                        .str("onEnterFrame")
                        .function("", {}, "hEnd")
                        .add(Trace("enter"))
                        .label("hEnd")
                        .act(Op::SetVariable)
                        .add(Trace("f1"));
  EXPECT_EQ(Run(7, {first, Trace("f2")}, 3), (Lines{"f1", "enter", "f2", "enter", "f1"}));
}

// Covers the limits on call depth, on nested with blocks and on steps. The empty trace shows that
// the script as a whole is given up, not just the call or block that went too deep, since the
// Trace after it would run otherwise.
TEST_F(InterpreterTest, RunawayScriptsStopWithAWarning) {
  // function r() { r(); } r();
  const Asm recursion = Asm()
                            .function("r", {}, "rEnd")
                            .num(0)
                            .str("r")
                            .act(Op::CallFunction)
                            .label("rEnd")
                            .num(0)
                            .str("r")
                            .act(Op::CallFunction)
                            .add(Trace("not reached"));
  EXPECT_TRUE(Run(7, recursion).empty());
  EXPECT_TRUE(Logged("Avm1: 256 levels of recursion were exceeded in one action list. [Warning]"));

  // A frame that calls itself (the Call action), and with blocks nested past the stack's depth.
  EXPECT_TRUE(Run(7, Asm().num(1).act(0x9E).add(Trace("not reached"))).empty());
  Asm nested;
  const auto end = [](int i) { return std::to_string(i).insert(0, 1, 'w'); };
  for (int i = 0; i < 1100; ++i) nested.num(0).act(Op::InitObject).with(end(i));
  nested.add(Trace("deepest"));
  // The labels close from the innermost block outward, though they all fall on the same place, the
  // end of the script.
  for (int i = 1099; i >= 0; --i) nested.label(end(i));
  EXPECT_TRUE(Run(7, nested).empty());
  EXPECT_TRUE(Logged("Avm1: with blocks nested too deep. [Warning]"));

  // An endless loop in frame 1 stops the movie's scripts; the frames play on without them.
  const Asm endless = Asm().label("top").num(1).act(Op::Increment).act(Op::Pop).jump("top");
  // The budget of 100000 steps ends the loop. The second interval is there for the claim about the
  // whole movie: frame 2 is played, but its Trace must not appear.
  EXPECT_TRUE(Run(7, {endless, Trace("f2")}, 2, 100000).empty());
  // Counts from 0, so 1 is the second frame, which the single Tick reached.
  EXPECT_EQ(player.FrameNum(), 1);
  EXPECT_TRUE(Logged("Avm1: a script ran too long: the movie's scripts are stopped. [Warning]"));
}

}  // namespace
}  // namespace trevanne::test

namespace trevanne::test {
namespace {

constexpr uint8_t kDefineSprite = 39, kPlaceObject2 = 26;

// A movie whose frame 1 places an empty sprite as "box" and a sprite holding it as "outer",
// then runs script.
Movie NestedClips(const Asm& script) {
  // box is a child of outer, so scripts reach it as outer.box. Sprite 1 is defined before sprite 2
  // places it, and the main timeline places outer before the script tag, so the script finds both
  // names when it runs.
  Movie movie = Stage100().version(7);
  movie.tag(kDefineSprite, SpriteBody(1, 1, Tags().showFrame().end().bytes()));
  Place2 inner;
  inner.id = 1;
  inner.name = "box";
  movie.tag(
      kDefineSprite,
      SpriteBody(2, 1,
                 Tags().tag(kPlaceObject2, PlaceObject2Body(inner)).showFrame().end().bytes()));
  Place2 outer;
  outer.id = 2;
  outer.name = "outer";
  // 200 and 400 are twips, 20 to the pixel: outer stands at _x 10 and _y 20, the numbers the path
  // test reads back.
  outer.matrix = Translate(16, 200, 400);
  movie.tag(kPlaceObject2, PlaceObject2Body(outer));
  movie.tag(12, script.bytes()).showFrame().end();
  return movie;
}

// Neither placement has a name, so the player makes up instance1 and instance2, counting the text
// field as it counts the sprite. Scripts see the depths in the file with 16384 taken off: 1
// becomes -16383 and 2 becomes -16382. The movie is built here because Run places nothing.
TEST_F(InterpreterTest, TextFieldsTakeInstanceNamesAndDepthsLikeSprites) {
  constexpr uint8_t kDefineEditText = 37;
  Movie movie = Stage100().version(7);
  movie.tag(kDefineEditText, Bytes().u16(3).add(MinRect(0, 100, 0, 100)).u16(0).str("").vec());
  movie.tag(kDefineSprite, SpriteBody(1, 1, Tags().showFrame().end().bytes()));
  Place2 text, sprite;
  text.id = 3;
  text.depth = 1;
  sprite.id = 1;
  sprite.depth = 2;
  movie.tag(kPlaceObject2, PlaceObject2Body(text)).tag(kPlaceObject2, PlaceObject2Body(sprite));
  // trace(getInstanceAtDepth(-16383)); trace(its getDepth()); trace(getInstanceAtDepth(-16382))
  const auto atDepth = [](double depth) {
    // Leaves the clip it finds on the stack. The getDepth call in the script relies on that: its
    // argument count 0 is pushed first, and the clip then lies where the call expects its object.
    return Asm().num(depth).num(1).var("this").str("getInstanceAtDepth").act(Op::CallMethod);
  };
  const Asm script = Asm()
                         .add(atDepth(-16383))
                         .act(Op::Trace)
                         .num(0)
                         .add(atDepth(-16383))
                         .str("getDepth")
                         .act(Op::CallMethod)
                         .act(Op::Trace)
                         .add(atDepth(-16382))
                         .act(Op::Trace);
  movie.tag(kDoAction, script.bytes()).showFrame().end();
  std::vector<std::string> lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  Load(movie);
  player.Restart();
  EXPECT_EQ(lines, (Lines{"_level0.instance1", "-16383", "_level0.instance2"}));
}

// The same clip is reached by dots and by slashes, and in slash form a colon splits the clip's
// path from the variable. Traced, a clip gives its dotted path whichever way it was named, while
// _target answers in slash form.
TEST_F(InterpreterTest, TargetsNameClipsBySlashAndDotPaths) {
  std::vector<std::string> lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  // With the target set to outer/box, bare names such as _target and _parent are looked up from
  // that clip, so _parent is outer. The last steps set the target again and show that _target then
  // names the main timeline with a single slash.
  const Asm script = Asm()
                         .var("outer")
                         .act(0x26)
                         .var("outer.box")
                         .act(0x26)
                         .var("/outer/box")
                         .act(0x26)
                         .var("_root.outer._x")
                         .act(0x26)
                         .var("/outer:_y")
                         .act(0x26)
                         .act(0x8B, Bytes().str("outer/box").vec())
                         .var("_target")
                         .act(0x26)
                         .var("_parent")
                         .act(0x26)
                         .act(0x8B, Bytes().str("").vec())
                         .var("_target")
                         .act(0x26);
  Load(NestedClips(script));
  player.Restart();
  EXPECT_EQ(lines, (Lines{"_level0.outer", "_level0.outer.box", "_level0.outer.box", "10", "20",
                          "/outer/box", "_level0.outer", "/"}));
}

}  // namespace
}  // namespace trevanne::test

namespace trevanne::test {
namespace {

// box starts at _x 0, so the handler traces 1 and then 2. The script installs it during Restart,
// and the two Ticks run it once each with box as this.
TEST_F(InterpreterTest, ClipsRunTheirOwnOnEnterFrame) {
  std::vector<std::string> lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  // outer.box.onEnterFrame = function () { this._x = this._x + 1; trace(this._x); };
  const Asm script = Asm()
                         .var("outer.box")
                         .str("onEnterFrame")
                         .function("", {}, "fEnd")
                         .var("this")
                         .str("_x")
                         .var("this")
                         .str("_x")
                         .act(0x4E)
                         .num(1)
                         .act(0x47)
                         .act(0x4F)
                         .var("this")
                         .str("_x")
                         .act(0x4E)
                         .act(0x26)
                         .label("fEnd")
                         .act(0x4F);
  Load(NestedClips(script));
  player.Restart();
  player.Tick();
  player.Tick();
  EXPECT_EQ(lines, (Lines{"1", "2"}));
}

}  // namespace
}  // namespace trevanne::test

namespace trevanne::test {
namespace {

// name = function () { super(); trace(name); } (no super call for the first class)
Asm ClassOf(const std::string& name, bool callsSuper) {
  Asm body;
  // super() is a method call without a name: the count 0, super itself, and undefined where the
  // name would be. The result is popped, as the constructor has no use for it. The call comes
  // before the Trace, so the base class speaks first.
  if (callsSuper) body.num(0).var("super").push(Values().undef()).act(0x52).act(0x17);
  body.add(Trace(name));
  return Asm().str(name).function("", {}, name + "End").add(body).label(name + "End").act(0x1D);
}

// Both links are made before C is constructed, since the super calls go through them. The order A,
// B, C shows that super in B leads to A and not back to B, although the object being built is a C
// throughout. The final true comes from testing that object against A, two links up.
TEST_F(InterpreterTest, SuperReachesEveryClassOfAChain) {
  // C extends B extends A; new C()
  const Asm script = ClassOf("A", false)
                         .add(ClassOf("B", true))
                         .add(ClassOf("C", true))
                         .var("B")
                         .var("A")
                         .act(0x69)
                         .var("C")
                         .var("B")
                         .act(0x69)
                         .num(0)
                         .str("C")
                         .act(0x40)
                         .var("A")
                         .act(0x54)
                         .act(0x26);
  EXPECT_EQ(Run(7, script), (Lines{"A", "B", "C", "true"}));
}

TEST_F(InterpreterTest, SuperCallsTheConstructorAboveTheObjectTheMethodIsOn) {
  // o = {__constructor__: F, m: function () { trace(super()); }}; o.m();
  // o.__proto__ = {__proto__: {__constructor__: F}}; o.m();
  // o.__proto__ = _root; _root.__constructor__ = F; o.m();
  const Asm callM = Asm().num(0).var("o").str("m").act(Op::CallMethod).act(Op::Pop);
  // Builds o with two members in one InitObject, __constructor__ and m. In the nested literal the
  // inner object is the value of the outer one's __proto__, so its InitObject comes first and the
  // outer count of 1 follows.
  const Asm script = Asm()
                         .str("F")
                         .function("", {}, "fEnd")
                         .str("made")
                         .act(Op::Return)
                         .label("fEnd")
                         .act(Op::SetVariable)
                         .str("o")
                         .str("__constructor__")
                         .var("F")
                         .str("m")
                         .function("", {}, "mEnd")
                         .num(0)
                         .var("super")
                         .push(Values().undef())
                         .act(Op::CallMethod)
                         .act(Op::Trace)
                         .label("mEnd")
                         .num(2)
                         .act(Op::InitObject)
                         .act(Op::SetVariable)
                         .add(callM)
                         .add(SetMemberOf("o", "__proto__",
                                          Asm()
                                              .str("__proto__")
                                              .str("__constructor__")
                                              .var("F")
                                              .num(1)
                                              .act(Op::InitObject)
                                              .num(1)
                                              .act(Op::InitObject)))
                         .add(callM)
                         .add(SetMemberOf("o", "__proto__", Asm().var("_root")))
                         .add(SetMemberOf("_root", "__constructor__", Asm().var("F")))
                         .add(callM);
  // A constructor stored on o itself is not above the object that m is on, so the first call gives
  // undefined. One that o.__proto__ inherits is found and gives made. A clip in the prototype's
  // place leads nowhere again, although its __constructor__ is set.
  EXPECT_EQ(Run(7, script), (Lines{"undefined", "made", "undefined"}));
}

// F asks ASnew from inside its own body, so the answer is about the call to F: false when F is
// called as a function, true when new calls it.
TEST_F(InterpreterTest, BuiltInsByNumberAndByList) {
  // ASnew = ASnative(2, 0); function F() { trace(ASnew()); } F(); new F();
  const Asm asNew = Asm()
                        .str("ASnew")
                        .num(0)
                        .num(2)
                        .num(2)
                        .str("ASnative")
                        .act(Op::CallFunction)
                        .act(Op::SetVariable)
                        .function("F", {}, "fEnd")
                        .num(0)
                        .str("ASnew")
                        .act(Op::CallFunction)
                        .act(Op::Trace)
                        .label("fEnd")
                        .num(0)
                        .str("F")
                        .act(Op::CallFunction)
                        .act(Op::Pop)
                        .num(0)
                        .str("F")
                        .act(Op::NewObject)
                        .act(Op::Pop);
  EXPECT_EQ(Run(7, asNew), (Lines{"false", "true"}));
  // d = new Date(1234); ASSetNative(d, 103, "x,,6y,8z", 16): x is getTime, the empty name
  // skips setTime, y is made for version 6 movies on, z only for version 8 ones.
  const Asm setNative = Asm()
                            .str("d")
                            .num(1234)
                            .num(1)
                            .str("Date")
                            .act(Op::NewObject)
                            .act(Op::SetVariable)
                            .num(16)
                            .str("x,,6y,8z")
                            .num(103)
                            .var("d")
                            .num(4)
                            .str("ASSetNative")
                            .act(Op::CallFunction)
                            .act(Op::Pop)
                            .num(0)
                            .var("d")
                            .str("x")
                            .act(Op::CallMethod)
                            .act(Op::Trace)
                            .add(TraceMember("d", "z"))
                            .add(TraceNamesOf("d"));
  // 1234 shows that x reached getTime. The movie is version 7, so z reads undefined, yet for..in
  // still lists it. The names come newest first, the reverse of their order in the text.
  EXPECT_EQ(Run(7, setNative), (Lines{"1234", "undefined", "z", "y", "x"}));
  // o = {}; ASSetNativeAccessor(o, 200, "x", 0): x reads through Math.abs (number 0 of
  // Math's table) with nothing, and is listed.
  const Asm setAccessor = Asm()
                              .str("o")
                              .num(0)
                              .act(Op::InitObject)
                              .act(Op::SetVariable)
                              .num(0)
                              .str("x")
                              .num(200)
                              .var("o")
                              .num(4)
                              .str("ASSetNativeAccessor")
                              .act(Op::CallFunction)
                              .act(Op::Pop)
                              .add(TraceMember("o", "x"))
                              .add(TraceNamesOf("o"));
  // Math.abs without an argument gives NaN, so this value shows that the getter was really called;
  // a missing member would have traced undefined.
  EXPECT_EQ(Run(7, setAccessor), (Lines{"NaN", "x"}));
}

// The prototype's names come first, and within one object the newest first. s is on both objects
// but is given once, at its place among o's own names: after b, not after a.
TEST_F(InterpreterTest, ForInGivesAPrototypesNamesBeforeTheObjectsOwn) {
  // p = {a: 1, s: 1}; o = {b: 2, s: 2}; o.__proto__ = p; for (k in o) trace(k);
  const Asm script = Asm()
                         .str("p")
                         .str("a")
                         .num(1)
                         .str("s")
                         .num(1)
                         .num(2)
                         .act(Op::InitObject)
                         .act(Op::SetVariable)
                         .str("o")
                         .str("b")
                         .num(2)
                         .str("s")
                         .num(2)
                         .num(2)
                         .act(Op::InitObject)
                         .act(Op::SetVariable)
                         .add(SetMemberOf("o", "__proto__", Asm().var("p")))
                         .add(TraceNamesOf("o"));
  EXPECT_EQ(Run(7, script), (Lines{"a", "b", "s"}));
}

TEST_F(InterpreterTest, SuperFollowsAPrototypeChangedAfterItWasTaken) {
  // T = function () {}; T.prototype.m = function () {
  //   var s = super;
  //   this.__proto__ = {__proto__: Array.prototype, __constructor__: Array};
  //   trace(s(1, 2)); trace(this.length); };
  // o = new T(); o.m();
  const Asm method = Asm()
                         .function("", {}, "mEnd")
                         .str("s")
                         .var("super")
                         .act(Op::DefineLocal)
                         .add(SetMemberOf("this", "__proto__",
                                          Asm()
                                              .str("__proto__")
                                              .var("Array")
                                              .str("prototype")
                                              .act(Op::GetMember)
                                              .str("__constructor__")
                                              .var("Array")
                                              .num(2)
                                              .act(Op::InitObject)))
                         .num(2)
                         .num(1)
                         .num(2)
                         .var("s")
                         .push(Values().undef())
                         .act(Op::CallMethod)
                         .act(Op::Trace)
                         .add(TraceMember("this", "length"))
                         .label("mEnd");
  // method leaves a function value on the stack, above T.prototype and the name m, where SetMember
  // expects it. T needs no body, as the work is done when o.m() runs after the construction.
  const Asm script = Asm()
                         .str("T")
                         .function("", {}, "tEnd")
                         .label("tEnd")
                         .act(Op::SetVariable)
                         .var("T")
                         .str("prototype")
                         .act(Op::GetMember)
                         .str("m")
                         .add(method)
                         .act(Op::SetMember)
                         .str("o")
                         .num(0)
                         .str("T")
                         .act(Op::NewObject)
                         .act(Op::SetVariable)
                         .num(0)
                         .var("o")
                         .str("m")
                         .act(Op::CallMethod)
                         .act(Op::Pop);
  // super was taken while T.prototype was still in place, yet the call reaches Array, the
  // constructor of the new prototype. The result traces as 1,2, and the length of 2 on this shows
  // that the call worked on the object itself.
  EXPECT_EQ(Run(7, script), (Lines{"1,2", "2"}));
}

// The transform is fetched from mc anew for each step, so the 100 must have been stored with the
// clip and not merely in an object the script held. The matrix is not written here: its tx of 5
// comes from _x.
TEST_F(InterpreterTest, AClipsTransformReadsAndWritesItsColourAndMatrix) {
  // mc = createEmptyMovieClip("mc", 1); mc._x = 5;
  // mc.transform.colorTransform = new flash.geom.ColorTransform(1, 1, 1, 1, 100, 0, 0, 0);
  // trace(mc.transform.colorTransform.redOffset); trace(mc.transform.matrix.tx);
  const auto transformOf = [](Asm a) {
    a.var("mc").str("transform").act(Op::GetMember);
    return a;
  };
  Asm colour = Asm();
  // The constructor's eight arguments from last to first: the 100 is the fifth, redOffset, and the
  // four 1s are the multipliers.
  for (int v : {0, 0, 0, 100, 1, 1, 1, 1}) colour.num(v);
  colour.num(8).var("flash").str("geom").act(Op::GetMember).str("ColorTransform");
  colour.act(Op::NewMethod);
  const Asm script = Asm()
                         .str("mc")
                         .num(1)
                         .str("mc")
                         .num(2)
                         .var("_root")
                         .str("createEmptyMovieClip")
                         .act(Op::CallMethod)
                         .act(Op::SetVariable)
                         .add(SetMemberOf("mc", "_x", Asm().num(5)))
                         .add(transformOf(Asm()))
                         .str("colorTransform")
                         .add(colour)
                         .act(Op::SetMember)
                         .add(transformOf(Asm()))
                         .str("colorTransform")
                         .act(Op::GetMember)
                         .str("redOffset")
                         .act(Op::GetMember)
                         .act(Op::Trace)
                         .add(transformOf(Asm()))
                         .str("matrix")
                         .act(Op::GetMember)
                         .str("tx")
                         .act(Op::GetMember)
                         .act(Op::Trace);
  EXPECT_EQ(Run(8, script), (Lines{"100", "5"}));
}

// The interval is in milliseconds and is the second argument, so it is pushed first. Both
// intervals are set during Restart; the two Ticks after it give one line each, although 1 ms would
// fit many times into a frame.
TEST_F(InterpreterTest, IntervalsRunByTheFrameClock) {
  // setInterval(function () { trace("tick"); }, 1) runs once a frame; one of 1 second (12
  // frames at 12 frames a second) not within three frames.
  const Asm script = Asm()
                         .num(1)
                         .function("", {}, "fEnd")
                         .add(Trace("tick"))
                         .label("fEnd")
                         .num(2)
                         .str("setInterval")
                         .act(0x3D)
                         .act(0x17)
                         .num(1000)
                         .function("", {}, "gEnd")
                         .add(Trace("second"))
                         .label("gEnd")
                         .num(2)
                         .str("setInterval")
                         .act(0x3D)
                         .act(0x17);
  EXPECT_EQ(Run(7, {script}, 3), (Lines{"tick", "tick"}));
}

// Uses NestedClips because duplicateMovieClip needs a clip that is already there. The call is made
// on outer, so the copy becomes its sibling on the main timeline, _level0.copy. After the removal
// the name made leads nowhere and traces undefined.
TEST_F(InterpreterTest, ScriptsMakeAndRemoveClips) {
  std::vector<std::string> lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  // c = createEmptyMovieClip("made", 5); trace(c); trace(c.getDepth()); outer.box is
  // duplicated as "copy" at depth 6; made.removeMovieClip(); trace(made)
  const Asm script = Asm()
                         .str("c")
                         .num(5)
                         .str("made")
                         .num(2)
                         .var("this")
                         .str("createEmptyMovieClip")
                         .act(0x52)
                         .act(0x1D)
                         .var("c")
                         .act(0x26)
                         .num(0)
                         .var("c")
                         .str("getDepth")
                         .act(0x52)
                         .act(0x26)
                         .num(6)
                         .str("copy")
                         .num(2)
                         .var("outer")
                         .str("duplicateMovieClip")
                         .act(0x52)
                         .act(0x17)
                         .var("copy")
                         .act(0x26)
                         .num(0)
                         .var("made")
                         .str("removeMovieClip")
                         .act(0x52)
                         .act(0x17)
                         .var("made")
                         .act(0x26);
  Load(NestedClips(script));
  player.Restart();
  EXPECT_EQ(lines, (Lines{"_level0.made", "5", "_level0.copy", "undefined"}));
}

// createEmptyMovieClip(name, depth) of this, left on the stack.
Asm EmptyClip(const std::string& name, double depth) {
  return Asm().num(depth).str(name).num(2).var("this").str("createEmptyMovieClip").act(0x52);
}

TEST_F(InterpreterTest, ClipsLoadTheMoviesBesideTheirMovie) {
  const auto movieTracing = [](const Asm& script) {
    Movie m = Stage100().version(7);
    m.frameCount(1).tag(kDoAction, script.bytes()).showFrame().end();
    return m.fws();
  };
  TempFile kid("kid.swf", movieTracing(Trace("kid")));
  // The script asks for flat.swf, and this file answers it: the parent is loaded as
  // case__test.swf, and a file with the same case__ prefix counts as lying beside it. kid.swf is
  // found without the prefix.
  TempFile flat("case__flat.swf", movieTracing(Asm().var("a").act(Op::Trace)));
  // holder.loadMovie("kid.swf"); loadMovie("flat.swf?a=x%20y", "_level0.other") (which traces
  // a); a URL loads nothing.
  const Asm script = Asm()
                         .str("kid.swf")
                         .num(1)
                         .add(EmptyClip("holder", 1))
                         .str("loadMovie")
                         .act(0x52)
                         .act(0x17)
                         .add(EmptyClip("other", 2))
                         .act(0x17)
                         .str("flat.swf?a=x%20y")
                         .str("_level0.other")
                         .act(0x9A, {0x40})
                         .str("http://example.com/kid.swf")
                         .str("_level0.holder")
                         .act(0x9A, {0x40})
                         .var("holder")
                         .str("v")
                         .num(1)
                         .act(Op::SetMember)
                         .add(Trace("parent"));
  // The load clears holder.v; then holder.unloadMovie() leaves holder empty but in place.
  const Asm unload = Asm()
                         .var("holder")
                         .str("v")
                         .act(Op::GetMember)
                         .act(Op::Trace)
                         .num(0)
                         .var("holder")
                         .str("unloadMovie")
                         .act(0x52)
                         .act(0x17);
  const Asm after = Asm().var("holder").act(0x26).add(Trace("end")).act(0x07);
  // The three frames separate the steps: the first asks for the loads, the second reads holder.v
  // and unloads, the third looks at what is left. A script in the first frame would still see the
  // state before the loads.
  Movie parent = Stage100().version(7);
  parent.frameCount(3).tag(kDoAction, script.bytes()).showFrame();
  parent.tag(kDoAction, unload.bytes()).showFrame().tag(kDoAction, after.bytes()).showFrame().end();
  std::vector<std::string> lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  LoadBytes(player, parent.fws(), "case__test.swf");
  player.Restart();
  player.Tick();
  player.Tick();
  // parent comes first although its Trace is the last step of the script: the loads wait until the
  // script has ended. Both loaded movies run their scripts before the second frame's, whose
  // undefined shows that the load cleared v. x y is the a of the query with %20 read as a blank.
  // kid appears once, as the web address loaded nothing into holder.
  EXPECT_EQ(lines, (Lines{"parent", "kid", "x y", "undefined", "_level0.holder", "end"}));
}

TEST_F(InterpreterTest, MovieClipLoadersHearHowTheirLoadsWent) {
  Movie kidMovie = Stage100().version(7);
  kidMovie.frameCount(1).tag(kDoAction, Trace("kid").bytes()).showFrame().end();
  TempFile kid("kid.swf", kidMovie.fws());
  // Both parameters have register 0 and are therefore set by name, so the error handler can read e
  // with var. The other two handlers leave them unread.
  const auto handler = [](const char* event, const Asm& body) {
    return Asm()
        .var("l")
        .str(event)
        .add(Function2("", 1, 0, {{0, "c"}, {0, "e"}}, body))
        .act(Op::SetMember);
  };
  // EmptyClip leaves the new clip on the stack, and there it serves as the second argument of
  // loadClip; the file name is pushed above it as the first.
  const auto loadClip = [](const char* url, const char* clip, double depth) {
    return Asm()
        .add(EmptyClip(clip, depth))
        .str(url)
        .num(2)
        .var("l")
        .str("loadClip")
        .act(Op::CallMethod)
        .act(Op::Pop);
  };
  // l = new MovieClipLoader(); its handlers trace; it loads kid.swf and a file that is not there.
  const Asm script = Asm()
                         .str("l")
                         .num(0)
                         .str("MovieClipLoader")
                         .act(Op::NewObject)
                         .act(Op::DefineLocal)
                         .add(handler("onLoadComplete", Trace("complete")))
                         .add(handler("onLoadInit", Trace("init")))
                         .add(handler("onLoadError", Asm().var("e").act(Op::Trace)))
                         .add(loadClip("kid.swf", "a", 1))
                         .add(loadClip("missing.swf", "b", 2));
  Movie parent = Stage100().version(7);
  parent.frameCount(1).tag(kDoAction, script.bytes()).showFrame().end();
  std::vector<std::string> lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  LoadBytes(player, parent.fws());
  player.Restart();
  // Restart alone goes through both loads. complete comes before the loaded movie has run; init
  // comes after its first frame's script has traced kid. The missing file reports URLNotFound
  // between the two and has neither complete nor init.
  EXPECT_EQ(lines, (Lines{"complete", "URLNotFound", "kid", "init"}));
}

}  // namespace
}  // namespace trevanne::test

namespace trevanne::test {
namespace {

TEST_F(InterpreterTest, MouseAndKeysReachClipsAndListeners) {
  // A 20 x 20 pixel square in a sprite placed as "pad" at (10, 10); its onPress and onRelease,
  // a Mouse listener and a Key listener trace.
  std::vector<std::string> lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  Movie movie = Stage100().version(7);
  // 400 twips are 20 pixels, and pad is placed 200 twips in, so it covers 10 to 30 on both axes.
  // The press at 15 and the release at 16 are inside, the clicks at 80 are outside.
  movie.tag(32, RectShape(1, 0, 0, 400, 400, Solid(0xFF0000)));
  movie.tag(kDefineSprite,
            SpriteBody(2, 1, Tags().tag(kPlaceObject2, Place(1, 1)).showFrame().end().bytes()));
  Place2 pad;
  pad.id = 2;
  pad.name = "pad";
  pad.matrix = TranslateMatrix(200, 200);
  movie.tag(kPlaceObject2, PlaceObject2Body(pad));
  // The end label joins the event's and the object's name, so that several handlers can stand in
  // one script without a clash.
  const auto handler = [](const std::string& object, const std::string& name,
                          const std::string& text) {
    return Asm()
        .var(object)
        .str(name)
        .function("", {}, name + object + "End")
        .add(Trace(text))
        .label(name + object + "End")
        .act(0x4F);
  };
  // listener = {}; listener.onMouseDown = ...; Mouse.addListener(listener); likewise for Key.
  const Asm listeners = Asm()
                            .str("listener")
                            .num(0)
                            .act(0x43)
                            .act(0x1D)
                            .add(handler("listener", "onMouseDown", "mouse down"))
                            .add(handler("listener", "onKeyDown", "key down"))
                            .var("listener")
                            .num(1)
                            .var("Mouse")
                            .str("addListener")
                            .act(0x52)
                            .act(0x17)
                            .var("listener")
                            .num(1)
                            .var("Key")
                            .str("addListener")
                            .act(0x52)
                            .act(0x17);
  const Asm script =
      handler("pad", "onPress", "press").add(handler("pad", "onRelease", "release")).add(listeners);
  movie.tag(12, script.bytes()).showFrame().end();
  Load(movie);
  player.Restart();
  player.MouseDown(15, 15);
  player.MouseUp(16, 16);
  player.MouseDown(80, 80);  // outside the pad
  player.MouseUp(80, 80);
  player.KeyDown(65, 97);
  // The listener hears both presses, as it is not tied to a place, and it is told of the first one
  // before the pad's onPress runs. The press and release outside give the pad nothing, and the
  // releases have no listener line because none is set for them.
  EXPECT_EQ(lines, (Lines{"mouse down", "press", "release", "mouse down", "key down"}));
}

}  // namespace
}  // namespace trevanne::test

namespace trevanne::test {
namespace {

// The load event of outer has passed by the time the script of its frame sets onLoad, so loaded
// must not appear. The extra Tick gives a late event the chance to show itself.
TEST_F(InterpreterTest, ClipsAFramePlacesHaveLoadedBeforeItsScript) {
  // outer.onLoad = function () { trace("loaded"); }, given by the frame that placed outer.
  std::vector<std::string> lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  const Asm script = Asm()
                         .var("outer")
                         .str("onLoad")
                         .function("", {}, "onLoadEnd")
                         .add(Trace("loaded"))
                         .label("onLoadEnd")
                         .act(Op::SetMember)
                         .add(Trace("script"));
  Load(NestedClips(script));
  player.Restart();
  player.Tick();
  EXPECT_EQ(lines, (Lines{"script"}));
}

}  // namespace
}  // namespace trevanne::test
