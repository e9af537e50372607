// Scripts as the compilers lay them out (the authoring tool, Ming, swfc, MTASC), each with the
// exact text it must come back as: the same program, never another one.
#include "tests/decompiler/Flash5Fixture.h"

namespace trevanne {
namespace {

using test::Asm;
using test::Lines;
using test::Values;

struct Layout {
  const char* what;
  Asm code;
  Lines text;
};

class CompilerLayoutsTest : public test::Flash5Test {
 protected:
  void Expect(const std::vector<Layout>& layouts) {
    for (const Layout& layout : layouts)
      EXPECT_EQ(Decompiled(layout.code), layout.text) << layout.what;
  }
};

// These are the action codes the rows use often; codes needed once or twice stand as plain numbers
// in the rows. kStoreRegister is the only one here from 0x80 up, the range in which SWF actions
// carry operands, so it is written through Store, which adds the register number.
enum : uint8_t {
  kStop = 0x07,
  kNot = 0x12,
  kPop = 0x17,
  kSetVariable = 0x1D,
  kTrace = 0x26,
  kCall = 0x3D,
  kReturn = 0x3E,
  kDefineLocal = 0x3C,
  kTypeOf = 0x44,
  kEnumerate = 0x46,
  kAdd2 = 0x47,
  kLess2 = 0x48,
  kEquals2 = 0x49,
  kToString = 0x4B,
  kDup = 0x4C,
  kSwap = 0x4D,
  kGetMember = 0x4E,
  kSetMember = 0x4F,
  kIncrement = 0x50,
  kEnumerate2 = 0x55,
  kStoreRegister = 0x87,
};

// Storing copies the top of the stack and leaves it there. A plain assignment therefore needs a
// kPop after it, and without the kPop the value goes on into the next expression.
Asm Store(uint8_t r) {
  return Asm().act(kStoreRegister, {r});
}
Asm Reg(uint8_t r) {
  return Asm().push(Values().reg(r));
}
Asm TraceVar(const std::string& name) {
  return Asm().var(name).act(kTrace);
}

// c ? a : b as every compiler writes it: the false value first, the true one at the target.
Asm Choice(const std::string& c, const std::string& a, const std::string& b) {
  // With c true the branch skips b and lands on a; with c false b is pushed and the jump passes
  // over a, so exactly one value is left. The labels are made from the name of the condition, so a
  // script can hold only one choice for each c.
  return Asm().var(c).branchIf("T" + c).var(b).jump("E" + c).label("T" + c).var(a).label("E" + c);
}
// a || b and a && b.
Asm Or(const Asm& a, const Asm& b, const std::string& l) {
  // The branch uses up the duplicate. If a is true, the original is left as the result; if not,
  // kPop drops it and b takes its place. The label l must be unique in the script, so nested
  // operators are given different ones.
  return Asm().add(a).act(kDup).branchIf(l).act(kPop).add(b).label(l);
}
Asm And(const Asm& a, const Asm& b, const std::string& l) {
  // kNot changes only the duplicate, so the branch is taken when a is false and the untouched a is
  // the result.
  return Asm().add(a).act(kDup).act(kNot).branchIf(l).act(kPop).add(b).label(l);
}
// for-in over the variable o: the enumeration, then header, body and the jump back.
Asm ForIn(uint8_t enumerate, const Asm& header, const Asm& body) {
  Asm code = Asm().var("o");
  // kEnumerate expects the name of the variable on the stack, kEnumerate2 the object itself.
  if (enumerate == kEnumerate) code = Asm().str("o");
  // The enumeration leaves the property names on the stack above a null. Each pass copies the top
  // one to register 0 and compares it with null, which also removes it, and the header then
  // fetches the name from the register. For an object without properties the first comparison
  // already meets the null, and the body never runs.
  return code.act(enumerate)
      .label("top")
      .add(Store(0))
      .push(Values().null())
      .act(kEquals2)
      .branchIf("end")
      .add(header)
      .add(body)
      .jump("top")
      .label("end");
}

// A register first stored in a function is declared there with var, and later stores are plain
// assignments. The condition is compiled as kLess2 and kNot with a branch out of the loop, and has
// to come back as the positive n test. kIncrement stored to its own register reads as ++, while an
// addition stays written out.
TEST_F(CompilerLayoutsTest, LocalsKeptInRegisters) {
  // function f (n) { var s = ""; var i = 0; while (i < n) { s = s + "x"; i++; } return s; }
  const Asm loop = Asm()
                       .function("f", {"n"}, "end")
                       .str("")
                       .add(Store(1))
                       .act(kPop)
                       .num(0)
                       .add(Store(2))
                       .act(kPop)
                       .label("top")
                       .add(Reg(2))
                       .var("n")
                       .act(kLess2)
                       .act(kNot)
                       .branchIf("out")
                       .add(Reg(1))
                       .str("x")
                       .act(kAdd2)
                       .add(Store(1))
                       .act(kPop)
                       .add(Reg(2))
                       .act(kIncrement)
                       .add(Store(2))
                       .act(kPop)
                       .jump("top")
                       .label("out")
                       .add(Reg(1))
                       .act(kReturn)
                       .label("end");
  // In g, the first Reg(1) only saves the caller's value, which lies on the stack until the last
  // Store puts it back, so neither shows in the text. In h, the Store without a kPop leaves the
  // result for the trace, so the assignment is printed inside it. In k, the 7 stored outside does
  // not count, so the register reads r:1 there, but after the function it is _loc1_ again.
  Expect({
      {"a while loop over locals",
       loop,
       {"    function f (n) {", "        var _loc1_ = \"\";", "        var _loc2_ = 0;",
        "        while (_loc2_ < n) {", "            _loc1_ = _loc1_ + \"x\";",
        "            _loc2_++;", "        }", "        return (_loc1_);", "    }"}},
      {"the save and restore around a function's use of a register",
       Asm()
           .function("g", {}, "end")
           .add(Reg(1))
           .num(5)
           .add(Store(1))
           .act(kPop)
           .add(Reg(1))
           .act(kTrace)
           .add(Store(1))
           .act(kPop)
           .label("end"),
       {"    function g () {", "        var _loc1_ = 5;", "        trace (_loc1_);", "    }"}},
      {"a register read before anything is stored in it", Reg(2).act(kTrace), {"    trace (r:2);"}},
      {"a local assigned where its value is used",
       Asm()
           .function("h", {}, "end")
           .num(5)
           .add(Store(1))
           .act(kPop)
           .push(Values().i32(0).str("f"))
           .act(kCall)
           .add(Store(1))
           .act(kTrace)
           .label("end"),
       {"    function h () {", "        var _loc1_ = 5;", "        trace ((_loc1_ = f()));",
        "    }"}},
      {"a function's registers are its own; no declaring outside functions",
       Asm()
           .num(7)
           .add(Store(1))
           .act(kPop)
           .function("k", {}, "end")
           .add(Reg(1))
           .act(kTrace)
           .label("end")
           .add(Reg(1))
           .act(kTrace),
       {"    _loc1_ = 7;", "    function k () {", "        trace (r:1);", "    }",
        "    trace (_loc1_);"}},
  });
}

// A value that is used twice must be computed once in the text as well: f() printed both in the
// assignment and in the trace would be called twice. In the first row, with i at 4, the stack
// holds 5, 5 after kDup; the name and kSwap put the upper one in place for kSetVariable, and the
// other 5 is left for the return.
TEST_F(CompilerLayoutsTest, ValuesAreHeldNotEvaluatedAgain) {
  // The rows differ in where the second copy waits, on the stack after kDup or in a register after
  // Store. In w = h = 10, both names are pushed first, h is set, and register 0 then supplies the
  // 10 for w. In the last row the register has to read as r, because printing {} again would mean
  // a different object.
  Expect({
      {"return ++i; with a duplicate (Ming)",
       Asm().var("i").act(kIncrement).act(kDup).str("i").act(kSwap).act(kSetVariable).act(kReturn),
       {"    return (++i);"}},
      {"trace (x = f ()); with a duplicate",
       Asm()
           .push(Values().i32(0).str("f"))
           .act(kCall)
           .act(kDup)
           .str("x")
           .act(kSwap)
           .act(kSetVariable)
           .act(kTrace),
       {"    trace ((x = f()));"}},
      {"trace (x = f ()); with a register (the authoring tool)",
       Asm()
           .str("x")
           .push(Values().i32(0).str("f"))
           .act(kCall)
           .add(Store(0))
           .act(kSetVariable)
           .add(Reg(0))
           .act(kTrace),
       {"    trace ((x = f()));"}},
      {"w = h = 10;",
       Asm()
           .push(Values().str("w").str("h").i32(10))
           .add(Store(0))
           .act(kSetVariable)
           .add(Reg(0))
           .act(kSetVariable),
       {"    w = (h = 10);"}},
      {"var r = {}; with (r) kept in a register",
       Asm()
           .str("r")
           .num(0)
           .act(0x43)
           .add(Store(1))
           .act(kDefineLocal)
           .add(Reg(1))
           .with("end")
           .act(kStop)
           .label("end"),
       {"    var r = {};", "    with (r) {", "        stop();", "    }"}},
  });
}

// The loop variable is whatever the header assigns register 0 to: a variable, a local, a member or
// another register. How its pushes are split must not alter the text, so the first two rows expect
// the same lines.
TEST_F(CompilerLayoutsTest, ForInHoweverThePushesAreGrouped) {
  // The body traces k in all rows but the last, so in the member row the traced name and the loop
  // variable differ on purpose. The last row copies register 0 to register 3 and traces that,
  // which makes _loc3_ the variable.
  const Asm body = TraceVar("k");
  Expect({
      {"one push of name and register",
       ForIn(kEnumerate2, Asm().push(Values().str("k").reg(0)).act(kSetVariable), body),
       {"    for (k in o) {", "        trace (k);", "    }"}},
      {"two pushes (the authoring tool)",
       ForIn(kEnumerate2, Asm().str("k").add(Reg(0)).act(kSetVariable), body),
       {"    for (k in o) {", "        trace (k);", "    }"}},
      {"a local, enumerating a name",
       ForIn(kEnumerate, Asm().str("k").add(Reg(0)).act(kDefineLocal), body),
       {"    for (var k in o) {", "        trace (k);", "    }"}},
      {"a member",
       ForIn(kEnumerate2, Asm().var("a").str("p").add(Reg(0)).act(kSetMember), body),
       {"    for (a.p in o) {", "        trace (k);", "    }"}},
      {"a local kept in a register",
       Asm()
           .function("f", {}, "end")
           .add(ForIn(kEnumerate2, Reg(0).add(Store(3)).act(kPop), Reg(3).act(kTrace)))
           .label("end"),
       {"    function f () {", "        for (var _loc3_ in o) {", "            trace (_loc3_);",
        "        }", "    }"}},
  });
}

// name = name + step, as the compilers write i += step.
Asm AddTo(const std::string& name, int32_t step) {
  // The bytecode does not tell i += 8 from i = i + 8, so the tests expect the long form.
  return Asm().str(name).var(name).num(step).act(kAdd2).act(kSetVariable);
}
// Leaves the result of the comparison on the stack; the caller adds the branch, with a kNot before
// it when the branch leaves the loop.
Asm Below(const std::string& name, const std::string& limit) {
  return Asm().var(name).var(limit).act(kLess2);
}
// init; jump to the test; body; increment; test; branch back while it holds (Ming, swfc, MTASC).
Asm TestFirstLoop(const std::string& v, const Asm& body, const std::string& l) {
  // The prefix l keeps the labels of nested loops apart. A body can jump to "next" to reach the
  // increment or to "test" to pass over it, but an end label is left to the caller. With n at 8
  // the first test, 0 < 8, enters the body, the increment makes i 8, and the second test falls
  // through after one pass.
  return Asm()
      .str(v)
      .num(0)
      .act(kSetVariable)
      .jump(l + "test")
      .label(l + "body")
      .add(body)
      .label(l + "next")
      .add(AddTo(v, 8))
      .label(l + "test")
      .add(Below(v, "n"))
      .branchIf(l + "body");
}

TEST_F(CompilerLayoutsTest, LoopsEnteredAtTheirTest) {
  // When x is false this passes over the jump that follows it, so that jump becomes the break
  // inside if (x).
  const Asm skipIfX = Asm().var("x").act(kNot).branchIf("skip");
  // The continue goes to Atest and so skips the increment, which a while loop with the increment
  // as its last statement does too; a for header would run it. The if-else jumps to Anext instead,
  // and there the increment is expected in the for header. The brace that ends an else stands one
  // column deeper than its if, and the expected lines have to keep that space.
  Expect({
      {"for (i = 0; i < n; i += 8) without continue",
       TestFirstLoop("i", TraceVar("i"), "A"),
       {"    i = 0;", "    while (i < n) {", "        trace (i);", "        i = i + 8;", "    }"}},
      {"with continue and break",
       TestFirstLoop("i",
                     Asm()
                         .var("x")
                         .act(kNot)
                         .branchIf("L1")
                         .jump("Atest")
                         .label("L1")
                         .var("y")
                         .act(kNot)
                         .branchIf("L2")
                         .jump("Aend")
                         .label("L2")
                         .add(TraceVar("i")),
                     "A")
           .label("Aend"),
       {"    i = 0;", "    while (i < n) {", "        if (x) {", "            continue;",
        "        }", "        if (y) {", "            break;", "        }", "        trace (i);",
        "        i = i + 8;", "    }"}},
      {"an if-else before the increment",
       TestFirstLoop("i",
                     Asm()
                         .var("x")
                         .branchIf("L1")
                         .add(TraceVar("i"))
                         .jump("Anext")
                         .label("L1")
                         .add(TraceVar("j")),
                     "A"),
       {"    i = 0;", "    for ( ; i < n ; i = i + 8) {", "        if (!x) {",
        "            trace (i);", "        } else {", "            trace (j);", "         }",
        "    }"}},
      {"nested",
       TestFirstLoop("i", TestFirstLoop("j", TraceVar("j"), "B"), "A"),
       {"    i = 0;", "    while (i < n) {", "        j = 0;", "        while (j < n) {",
        "            trace (j);", "            j = j + 8;", "        }", "        i = i + 8;",
        "    }"}},
      {"for (;;) with a break",
       Asm()
           .label("top")
           .add(skipIfX)
           .jump("end")
           .label("skip")
           .add(TraceVar("i"))
           .jump("top")
           .label("end")
           .act(kStop),
       {"    while (true) {", "        if (x) {", "            break;", "        }",
        "        trace (i);", "    }", "    stop();"}},
  });
}

// These loops place the increment before the test and leave through a branch at the top, unlike
// TestFirstLoop, which branches back at the bottom.
TEST_F(CompilerLayoutsTest, TheShapesOfTheAuthoringTool) {
  const Asm stop = Asm().act(kStop);
  // init; jump to the test; increment; test; branch out; body; jump back to the increment.
  const auto forLoop = [](const std::string& l, const Asm& body) {
    // The first pass must jump over the increment, or i would start at 1. With n at 1, the test 0
    // < 1 enters the body, the jump back raises i to 1, and the next test branches to the end. A
    // continue in the body goes to "next", so the increment runs and can be printed in the for
    // header.
    return Asm()
        .str("i")
        .num(0)
        .act(kSetVariable)
        .jump(l + "test")
        .label(l + "next")
        .add(AddTo("i", 1))
        .label(l + "test")
        .add(Below("i", "n"))
        .act(kNot)
        .branchIf(l + "end")
        .add(body)
        .jump(l + "next")
        .label(l + "end");
  };
  // The nested loops share the variable i and differ only in their label prefixes, so they must be
  // told apart by their jumps. The do-while has no kNot, since its branch goes back while the
  // condition holds. In the switch, x is evaluated once: the first comparison uses the copy that
  // Store left on the stack, and the second reads register 0. The jump after the last comparison
  // leads to the default.
  Expect({
      {"for (i = 0; i < n; i++) with the increment first",
       forLoop("A", Asm()
                        .var("x")
                        .act(kNot)
                        .branchIf("L1")
                        .jump("Anext")
                        .label("L1")
                        .var("y")
                        .act(kNot)
                        .branchIf("L2")
                        .jump("Aend")
                        .label("L2")
                        .add(TraceVar("i"))),
       {"    i = 0;", "    for ( ; i < n ; i = i + 1) {", "        if (x) {",
        "            continue;", "        }", "        if (y) {", "            break;", "        }",
        "        trace (i);", "    }"}},
      {"nested for loops with the increment first",
       forLoop("A", forLoop("B", TraceVar("i"))),
       {"    i = 0;", "    for ( ; i < n ; i = i + 1) {", "        i = 0;",
        "        for ( ; i < n ; i = i + 1) {", "            trace (i);", "        }", "    }"}},
      {"while (true) with a break",
       Asm()
           .label("top")
           .push(Values().boolean(true))
           .act(kNot)
           .branchIf("end")
           .var("x")
           .act(kNot)
           .branchIf("skip")
           .jump("end")
           .label("skip")
           .add(TraceVar("i"))
           .jump("top")
           .label("end"),
       {"    while (true) {", "        if (x) {", "            break;", "        }",
        "        trace (i);", "    }"}},
      {"do-while",
       Asm()
           .label("top")
           .add(TraceVar("i"))
           .add(AddTo("i", 1))
           .var("i")
           .var("n")
           .act(kLess2)
           .branchIf("top"),
       {"    do {", "        trace (i);", "        i = i + 1;", "    } while (i < n);"}},
      {"else-if chain",
       Asm()
           .var("x")
           .act(kNot)
           .branchIf("L1")
           .add(stop)
           .jump("end")
           .label("L1")
           .var("y")
           .act(kNot)
           .branchIf("L2")
           .act(0x06)
           .jump("end")
           .label("L2")
           .act(0x04)
           .label("end"),
       {"    if (x) {", "        stop();", "    } else if (y) {", "        play();", "    } else {",
        "        nextFrame();", "     }"}},
      {"switch",
       Asm()
           .var("x")
           .add(Store(0))
           .num(1)
           .act(0x66)
           .branchIf("case1")
           .push(Values().reg(0).i32(2))
           .act(0x66)
           .branchIf("case2")
           .jump("default")
           .label("case1")
           .add(TraceVar("a"))
           .jump("end")
           .label("case2")
           .add(TraceVar("b"))
           .jump("end")
           .label("default")
           .add(TraceVar("c"))
           .label("end"),
       {"    switch (x) {", "        case 1:", "            trace (a);", "            break;",
        "        case 2:", "            trace (b);", "            break;",
        "        default : ", "            trace (c);", "", "    }"}},
  });
}

TEST_F(CompilerLayoutsTest, NestedTellTarget) {
  // An empty name ends the current target, so each script closes its blocks with target("").
  const auto target = [](const std::string& name) {
    return Asm().act(0x8B, test::Bytes().str(name).vec());
  };
  // This leaves the outer target's path on the stack, where it waits under the inner block until
  // 0x20 takes it.
  const Asm outerTarget = Asm().push(Values().str("").i32(11)).act(0x22);
  // After the inner block ends, 0x20 goes back to the outer target, so stop() belongs to "a" and
  // no third tellTarget may appear. The rows differ only in when the outer path is fetched, before
  // the inner block or after it through _target, and both must give the same nesting.
  Expect({
      {"the outer target read before the inner one and set again after it",
       Asm()
           .add(target("a"))
           .add(outerTarget)
           .add(target("b"))
           .act(0x06)
           .add(target(""))
           .act(0x20)
           .act(kStop)
           .add(target("")),
       {"    tellTarget (\"a\") {", "        tellTarget (\"b\") {", "            play();",
        "        };", "        stop();", "    };"}},
      {"the outer target read from _target after the inner one",
       Asm()
           .add(target("a"))
           .add(target("b"))
           .act(0x06)
           .add(target(""))
           .var("_target")
           .act(0x20)
           .act(kStop)
           .add(target("")),
       {"    tellTarget (\"a\") {", "        tellTarget (\"b\") {", "            play();",
        "        };", "        stop();", "    };"}},
  });
}

TEST_F(CompilerLayoutsTest, ParenthesesWhereTheGrammarNeedsThem) {
  // The name goes on the stack before the value, and the assignment turns each expression into one
  // complete statement.
  const auto assigned = [](const Asm& value) {
    return Asm().str("v").add(value).act(kSetVariable);
  };
  // The right operand of && and || is put in parentheses in every row, the left one only where
  // precedence calls for it. So a || (b) is wrapped under &&, which binds tighter, while a && (b)
  // stands bare in front of ||. The negation is compiled as 0 minus the value and must cover the
  // whole choice; without the parentheses it would apply to c alone. A member read from -1 needs
  // them for the same reason.
  Expect({
      {"x + (c ? a : b)",
       assigned(Asm().var("x").add(Choice("c", "a", "b")).act(kAdd2)),
       {"    v = x + (c ? (a) : (b));"}},
      {"-(c ? a : b)",
       assigned(Asm().num(0).add(Choice("c", "a", "b")).act(0x0B)),
       {"    v = -(c ? (a) : (b));"}},
      {"(c ? a : b).length",
       assigned(Asm().add(Choice("c", "a", "b")).str("length").act(kGetMember)),
       {"    v = (c ? (a) : (b)).length;"}},
      {"(a || b) && c",
       assigned(And(Or(Asm().var("a"), Asm().var("b"), "L1"), Asm().var("c"), "L2")),
       {"    v = (a || (b)) && (c);"}},
      {"a && b || c",
       assigned(Or(And(Asm().var("a"), Asm().var("b"), "L1"), Asm().var("c"), "L2")),
       {"    v = a && (b) || (c);"}},
      {"!(a && b)",
       assigned(And(Asm().var("a"), Asm().var("b"), "L1").act(kNot)),
       {"    v = !(a && (b));"}},
      {"(a || b) == c",
       assigned(Or(Asm().var("a"), Asm().var("b"), "L1").var("c").act(kEquals2)),
       {"    v = (a || (b)) == c;"}},
      {"(-1).x", assigned(Asm().num(-1).str("x").act(kGetMember)), {"    v = (-1).x;"}},
      {"(typeof x).length",
       assigned(Asm().var("x").act(kTypeOf).str("length").act(kGetMember)),
       {"    v = (typeof (x)).length;"}},
  });
}

// A pushed undefined has to appear wherever it is an operand, as dropping it would leave trace or
// String without its argument. Only a return of it shrinks to a bare return, which gives the same
// value. The last row concerns names: 1x = 1 would not parse, so the assignment is written as a
// call to set with the name in quotes.
TEST_F(CompilerLayoutsTest, UndefinedIsAValue) {
  const Asm undef = Asm().push(Values().undef());
  Expect({
      {"trace", Asm().add(undef).act(kTrace), {"    trace (undefined);"}},
      {"String",
       Asm().str("v").add(undef).act(kToString).act(kSetVariable),
       {"    v = String (undefined);"}},
      {"typeof",
       Asm().str("v").add(undef).act(kTypeOf).act(kSetVariable),
       {"    v = typeof (undefined);"}},
      {"return; returns undefined", Asm().add(undef).act(kReturn), {"    return;"}},
      {"a name that is no identifier",
       Asm().str("1x").num(1).act(kSetVariable),
       {"    set (\"1x\", 1);"}},
  });
}

}  // namespace
}  // namespace trevanne
