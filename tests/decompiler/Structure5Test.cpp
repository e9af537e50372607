// Control structures rebuilt from the branches of Flash 5/6 bytecode, as the compilers of that
// time wrote them.
#include "core/Preferences.h"
#include "tests/decompiler/Flash5Fixture.h"

namespace trevanne {
namespace {

using test::Asm;
using test::Bytes;
using test::Lines;
using test::Values;

class Structure5Test : public test::Flash5Test {};

// Pushes the text itself as a literal, so it comes back in quotes; TraceVar pushes the value of a
// variable and comes back as a bare name.
Asm Trace(const std::string& text) {
  return Asm().str(text).act(0x26);
}

Asm TraceVar(const std::string& name) {
  return Asm().var(name).act(0x26);
}

// name = name + 1, the way the compilers increment.
Asm Increment(const std::string& name) {
  // The name goes on the stack first, as the target for 0x1D, and the value above it. 0x50 adds
  // one to the value, then 0x1D takes both. This exact order is what the tests expect back as i++.
  return Asm().str(name).var(name).act(0x50).act(0x1D);
}

// name < limit
Asm Below(const std::string& name, int32_t limit) {
  // Leaves the truth value on the stack. Callers add 0x12 where the branch leaves a block when the
  // test fails, and leave it out where the branch goes back to repeat a loop.
  return Asm().var(name).num(limit).act(0x48);
}

TEST_F(Structure5Test, Ifs) {
  // One action that prints as one line, so the body of a block is easy to tell from its frame.
  const Asm stop = Asm().act(0x07);
  // The branch skips the body when x is true, so the body runs when x is false and the condition
  // comes out negated.
  EXPECT_EQ(Decompiled(Asm().var("x").branchIf("L").add(stop).label("L")),
            (Lines{"    if (!x) {", "        stop();", "    }"}));
  // The same bytes with the second argument set: the negation is spelled as the word not instead
  // of the exclamation mark.
  EXPECT_EQ(Decompiled(Asm().var("x").branchIf("L").add(stop).label("L"), true),
            (Lines{"    if (not x) {", "        stop();", "    }"}));
  // With 0x12 in the stream the branch skips when x is false. The two negations cancel and the
  // plain condition remains.
  EXPECT_EQ(Decompiled(Asm().var("x").act(0x12).branchIf("L").add(stop).label("L")),
            (Lines{"    if (x) {", "        stop();", "    }"}));
  // The same cancelling for a comparison: the text keeps i < 3 and does not turn into a negated or
  // reversed test.
  EXPECT_EQ(Decompiled(Asm().add(Below("i", 3)).act(0x12).branchIf("L").add(stop).label("L")),
            (Lines{"    if (i < 3) {", "        stop();", "    }"}));
  // if (x) stop (); else play ();
  EXPECT_EQ(
      Decompiled(Asm()
                     .var("x")
                     .act(0x12)
                     .branchIf("else")
                     .add(stop)
                     .jump("end")
                     .label("else")
                     .act(0x06)
                     .label("end")),
      (Lines{"    if (x) {", "        stop();", "    } else {", "        play();", "     }"}));
  // if (x) ... else if (y) ... else ...
  EXPECT_EQ(Decompiled(Asm()
                           .var("x")
                           .act(0x12)
                           .branchIf("L1")
                           .add(stop)
                           .jump("end")
                           .label("L1")
                           .var("y")
                           .act(0x12)
                           .branchIf("L2")
                           .act(0x06)
                           .jump("end")
                           .label("L2")
                           .act(0x04)
                           .label("end")),
            (Lines{"    if (x) {", "        stop();", "    } else if (y) {", "        play();",
                   "    } else {", "        nextFrame();", "     }"}));
}

// A loop is known by its closing jump back to the test at the top. Jumps inside the body are told
// apart by their target: the one to end is a break, the one to top a continue.
TEST_F(Structure5Test, WhileLoopsWithBreakAndContinue) {
  EXPECT_EQ(Decompiled(Asm()
                           .label("top")
                           .add(Below("i", 10))
                           .act(0x12)
                           .branchIf("end")
                           .add(Increment("i"))
                           .jump("top")
                           .label("end")),
            (Lines{"    while (i < 10) {", "        i++;", "    }"}));
  // Each inner if guards a single jump: L1 and L2 are where control goes when x or y is false. The
  // last jump to top closes the loop and must not be printed as another continue.
  EXPECT_EQ(
      Decompiled(Asm()
                     .label("top")
                     .add(Below("i", 10))
                     .act(0x12)
                     .branchIf("end")
                     .var("x")
                     .act(0x12)
                     .branchIf("L1")
                     .jump("end")
                     .label("L1")
                     .var("y")
                     .act(0x12)
                     .branchIf("L2")
                     .jump("top")
                     .label("L2")
                     .add(Increment("i"))
                     .jump("top")
                     .label("end")),
      (Lines{"    while (i < 10) {", "        if (x) {", "            break;", "        }",
             "        if (y) {", "            continue;", "        }", "        i++;", "    }"}));
}

TEST_F(Structure5Test, ForLoopsAndDoWhile) {
  // for (i = 0; i < 10; i++) { trace (i); continue; trace (99); }
  Prefs().SafeASImport = false;
  // The jump to next lands on the increment and not on the test. That makes i++ the step of a for
  // loop and the jump a continue; a jump to top would skip the step. The trace of 99 can't be
  // reached, yet it is expected in the text.
  const Asm loop = Asm()
                       .str("i")
                       .num(0)
                       .act(0x1D)
                       .label("top")
                       .add(Below("i", 10))
                       .act(0x12)
                       .branchIf("end")
                       .add(TraceVar("i"))
                       .jump("next")
                       .num(99)
                       .act(0x26)
                       .label("next")
                       .add(Increment("i"))
                       .jump("top")
                       .label("end");
  test::ReadScript(script, loop.bytes(), false);
  StringListTarget lines;
  MyText writer(lines, false);
  DecompileFlash5(script, writer, false);
  // The assignment before the loop stays a statement of its own, so the first part of the for
  // header is empty.
  EXPECT_EQ(lines.Lines, (Lines{"    i = 0;", "    for ( ; i < 10 ; i++) {", "        trace (i);",
                                "        continue;", "        trace (99);", "    }"}));
  // Here the test comes last and the branch goes backwards when it holds, so there is no 0x12 and
  // the condition is printed as it stands.
  EXPECT_EQ(Decompiled(Asm()
                           .label("top")
                           .add(TraceVar("i"))
                           .add(Increment("i"))
                           .add(Below("i", 10))
                           .branchIf("top")),
            (Lines{"    do {", "        trace (i);", "        i++;", "    } while (i < 10);"}));
}

// Enumeration leaves the property names on the stack above a null. A round stores the next name in
// register 0, leaves the loop if it equals null, and otherwise assigns the register to the loop
// variable. In the second stream the break goes to clean, where a small loop takes off the
// remaining names up to the null. That loop must leave no text, while the normal exit jumps past
// it to end.
TEST_F(Structure5Test, ForIn) {
  // for (x in obj) trace (x); and for (var x in obj) ...
  for (const uint8_t store : {0x1D, 0x3C}) {
    // The two streams differ in one action: 0x1D assigns to an existing variable, 0x3C declares a
    // local one and so adds var to the header.
    EXPECT_EQ(Decompiled(Asm()
                             .str("obj")
                             .act(0x46)
                             .label("top")
                             .act(0x87, {0})
                             .push(Values().null())
                             .act(0x49)
                             .branchIf("end")
                             .push(Values().str("x").reg(0))
                             .act(store)
                             .add(TraceVar("x"))
                             .jump("top")
                             .label("end")),
              (Lines{store == 0x1D ? "    for (x in obj) {" : "    for (var x in obj) {",
                     "        trace (x);", "    }"}));
  }
  // With a break the compiler pops what is left of the enumeration after the loop.
  EXPECT_EQ(Decompiled(Asm()
                           .var("o")
                           .act(0x55)
                           .label("top")
                           .act(0x87, {0})
                           .push(Values().null())
                           .act(0x49)
                           .branchIf("end")
                           .push(Values().str("k").reg(0))
                           .act(0x3C)
                           .var("k")
                           .branchIf("skip")
                           .jump("clean")
                           .label("skip")
                           .jump("top")
                           .label("clean")
                           .push(Values().null())
                           .act(0x49)
                           .act(0x12)
                           .branchIf("clean")
                           .label("end")
                           .act(0x07)),
            (Lines{"    for (var k in o) {", "        if (!k) {", "            break;", "        }",
                   "    }", "    stop();"}));
}

// Here branches choose a value instead of a statement, so both paths must meet with one value on
// the stack for 0x1D to store. In the last stream the types of a and b are compared first: if they
// differ, false is pushed, otherwise the values kept in registers 1 and 2 are compared. The whole
// pattern folds into one ===.
TEST_F(Structure5Test, ConditionalAndShortCircuitExpressions) {
  // The branch is taken when c is true, so the value for true stands second in the stream. The
  // text has to swap them: 1 at L1 comes before 2.
  EXPECT_EQ(Line(Asm()
                     .str("v")
                     .var("c")
                     .branchIf("L1")
                     .num(2)
                     .jump("L2")
                     .label("L1")
                     .num(1)
                     .label("L2")
                     .act(0x1D)),
            "v = c ? 1 : 2;");
  // Builds x = a op right. The left value is duplicated because the branch uses up one copy; the
  // other is the result if the right side is skipped.
  const auto shortCircuit = [](bool isAnd, const Asm& right) {
    Asm code = Asm().str("x").var("a").act(0x4C);
    // Without the not, a true left side skips the right one, which is ||. With it a false left
    // side does, which is &&.
    if (isAnd) code.act(0x12);
    // On the path that goes on, 0x17 first drops the spare copy of a. Otherwise two values would
    // lie under the store where the paths meet.
    return code.branchIf("L").act(0x17).add(right).label("L").act(0x1D);
  };
  EXPECT_EQ(Line(shortCircuit(false, Asm().num(2))), "x = a || 2;");
  EXPECT_EQ(Line(shortCircuit(true, Asm().num(2))), "x = a && 2;");
  // A variable on the right is expected in parentheses, unlike the number in the two cases above.
  EXPECT_EQ(Line(shortCircuit(false, Asm().var("b"))), "x = a || (b);");
  // a === b as the compiler writes it with type checks.
  EXPECT_EQ(Line(Asm()
                     .str("v")
                     .var("a")
                     .act(0x87, {1})
                     .act(0x44)
                     .var("b")
                     .act(0x87, {2})
                     .act(0x44)
                     .act(0x49)
                     .branchIf("L1")
                     .push(Values().boolean(false))
                     .jump("L2")
                     .label("L1")
                     .push(Values().reg(1).reg(2))
                     .act(0x49)
                     .label("L2")
                     .act(0x1D)),
            "v = ((a) === (b));");
}

// The tests all stand before the bodies, and the jump after the last test leads to default. The
// first test uses x while it is still on the stack; the later one fetches it again from register
// 0, and both must be seen as the same switch value.
TEST_F(Structure5Test, Switch) {
  // The jumps to end print as break. The default body simply runs on to end, so it has no break
  // and an empty line follows it.
  EXPECT_EQ(Decompiled(Asm()
                           .var("x")
                           .act(0x87, {0})
                           .num(1)
                           .act(0x66)
                           .branchIf("case1")
                           .push(Values().reg(0).i32(2))
                           .act(0x66)
                           .branchIf("case2")
                           .jump("default")
                           .label("case1")
                           .add(Trace("a"))
                           .jump("end")
                           .label("case2")
                           .add(Trace("b"))
                           .jump("end")
                           .label("default")
                           .add(Trace("c"))
                           .label("end")),
            (Lines{"    switch (x) {", "        case 1:", "            trace (\"a\");",
                   "            break;", "        case 2:", "            trace (\"b\");",
                   "            break;", "        default : ", "            trace (\"c\");", "",
                   "    }"}));
}

// The target of a jump decides its meaning across two nested blocks: switchEnd belongs to the
// switch and gives break, top belongs to the loop and gives continue.
TEST_F(Structure5Test, ContinueInsideASwitchContinuesTheLoop) {
  // Case 1 goes straight back to the test and so skips i++, while case 2 and default reach it.
  // Printing the jump of case 1 as a break would change what the loop does.
  EXPECT_EQ(
      Decompiled(Asm()
                     .label("top")
                     .add(Below("i", 10))
                     .act(0x12)
                     .branchIf("end")
                     .var("x")
                     .act(0x87, {0})
                     .num(1)
                     .act(0x66)
                     .branchIf("case1")
                     .push(Values().reg(0).i32(2))
                     .act(0x66)
                     .branchIf("case2")
                     .jump("default")
                     .label("case1")
                     .jump("top")
                     .label("case2")
                     .add(Trace("b"))
                     .jump("switchEnd")
                     .label("default")
                     .add(Trace("d"))
                     .label("switchEnd")
                     .add(Increment("i"))
                     .jump("top")
                     .label("end")),
      (Lines{"    while (i < 10) {", "        switch (x) {", "            case 1:",
             "                continue;", "            case 2:", "                trace (\"b\");",
             "                break;", "            default : ", "                trace (\"d\");",
             "", "        }", "        i++;", "    }"}));
}

// The with range covers both stop and play, but the if ends between them. The inner block is
// closed at endif, and play is printed at the outer level, neither lost nor repeated.
TEST_F(Structure5Test, ABlockPastItsRangeEndsWithIt) {
  // The With block reaches beyond the if around it: what lies beyond follows the if, once.
  EXPECT_EQ(Decompiled(Asm()
                           .var("c")
                           .branchIf("endif")
                           .var("o")
                           .with("endwith")
                           .act(0x07)
                           .label("endif")
                           .act(0x06)
                           .label("endwith")),
            (Lines{"    if (!c) {", "        with (o) {", "            stop();", "        }",
                   "    }", "    play();"}));
}

// These blocks carry their extent in the opening action, as a length or a number of actions, so
// they are closed without any branch.
TEST_F(Structure5Test, BlocksAndFunctions) {
  EXPECT_EQ(Decompiled(Asm().var("o").with("end").act(0x07).label("end")),
            (Lines{"    with (o) {", "        stop();", "    }"}));
  // The frame is stored counting from 0 and shown counting from 1, hence 4 becomes 5. The 1 after
  // it is the number of actions that belong to the block.
  EXPECT_EQ(Decompiled(Asm().act(0x8A, Bytes().u16(4).u8(1)).act(0x06)),
            (Lines{"    ifFrameLoaded (5) {", "        play();", "    }"}));
  // The frame is now an expression on the stack. The added 0 is not shown, so the text has f
  // alone.
  EXPECT_EQ(Decompiled(Asm().var("f").num(0).act(0x47).act(0x8D, {1}).act(0x06)),
            (Lines{"    ifFrameLoaded (f) {", "        play();", "    }"}));
  EXPECT_EQ(Decompiled(Asm().function("f", {"a", "b"}, "end").var("a").act(0x3E).label("end")),
            (Lines{"    function f (a, b) {", "        return (a);", "    }"}));
  // A function without a name stays on the stack as a value. The store after its end label
  // completes the statement, which is why the closing brace carries a semicolon.
  EXPECT_EQ(
      Decompiled(
          Asm().str("v").function("", {"a"}, "end").var("a").act(0x3E).label("end").act(0x1D)),
      (Lines{"    v = function  (a) {", "        return (a);", "    };"}));
  // The number pushed inside the block is still there at its end. It gives no text, and the
  // changed stack depth is reported in the log instead.
  EXPECT_EQ(Decompiled(Asm().var("o").with("end").num(1).label("end")),
            (Lines{"    with (o) {", "    }"}));
  EXPECT_TRUE(Logged("With block: Stack changed. [Warning]"));
}

// Jumps that fit no loop or condition leave a comment in the text, so a reader can see that
// something was there.
TEST_F(Structure5Test, JumpsThatAreNoStructure) {
  EXPECT_EQ(Decompiled(Asm().label("L").jump("L")), (Lines{"    //infinite loop"}));
  // The target is the very next action, so the jump has no effect and only an empty comment marks
  // it.
  EXPECT_EQ(Decompiled(Asm().jump("L").label("L").act(0x07)), (Lines{"    //", "    stop();"}));
  Prefs().SafeASImport = false;
  // The jump passes over stop. With SafeASImport off both sides are still printed, and the comment
  // alone shows where control leaves the straight path.
  test::ReadScript(script, Asm().jump("L").act(0x07).label("L").act(0x06).bytes(), false);
  StringListTarget lines;
  MyText writer(lines, false);
  DecompileFlash5(script, writer, false);
  EXPECT_EQ(lines.Lines, (Lines{"    // branch @3", "    stop();", "    play();"}));
}

// The target of the branch is the branch itself, so a walk that follows it must not go round for
// ever. The loop has no body because its condition was pushed before the label.
TEST_F(Structure5Test, ABranchToItselfEnds) {
  // It closes a loop of its own and the text goes on after it.
  EXPECT_EQ(Decompiled(Asm().var("x").label("L").branchIf("L").act(0x07)),
            (Lines{"    do {", "    } while (x);", "    stop();"}));
  // The branch uses up one copy of k and 0x17 drops the other, which appears as the statement k
  // after the inner loop. The outer loop must still close at its own jump.
  EXPECT_EQ(Decompiled(Asm()
                           .label("top")
                           .add(Below("i", 10))
                           .act(0x12)
                           .branchIf("end")
                           .var("k")
                           .act(0x4C)
                           .label("self")
                           .branchIf("self")
                           .act(0x17)
                           .jump("top")
                           .label("end")),
            (Lines{"    while (i < 10) {", "        do {", "        } while (k);", "        k;",
                   "    }"}));
}

TEST_F(Structure5Test, ValuesNeverUsed) {
  // The 0 is the argument count and f the name. A call may have effects, so its unused result is
  // kept as a statement with a note, whereas the bare literal below vanishes.
  EXPECT_EQ(Decompiled(Asm().push(Values().i32(0).str("f")).act(0x3D).act(0x07)),
            (Lines{"    (f());// not popped", "    stop();"}));
  // Pushed literals left over are dropped.
  EXPECT_EQ(Decompiled(Asm().num(1).act(0x07)), (Lines{"    stop();"}));
}

}  // namespace
}  // namespace trevanne
