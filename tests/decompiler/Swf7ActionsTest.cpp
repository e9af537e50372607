// The actions of version 7 (functions with registers of their own, try/catch/finally, throw,
// extends, implements, cast) as the compilers lay them out, with the exact text each must come
// back as.
#include "actions/PcodeText.h"
#include "tests/decompiler/Flash5Fixture.h"

namespace trevanne {
namespace {

using test::Asm;
using test::Lines;
using test::Values;

struct Case {
  const char* what;
  Asm code;
  Lines text;
};

class Swf7ActionsTest : public test::Flash5Test {
 protected:
  void Expect(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Decompiled(c.code), c.text) << c.what;
  }
  // The p-code listing of the script, which the decompiler falls back to.
  Lines Listing() {
    StringListTarget lines;
    MyText writer(lines, false);
    PcodeListing(script, writer);
    return lines.Lines;
  }
};

// Codes from 0x80 up carry operand bytes, the lower ones none. Here that is kStoreRegister alone,
// followed by its register number.
enum : uint8_t {
  kPop = 0x17,
  kSetVariable = 0x1D,
  kTrace = 0x26,
  kThrow = 0x2A,
  kCast = 0x2B,
  kImplements = 0x2C,
  kCallMethod = 0x52,
  kReturn = 0x3E,
  kAdd2 = 0x47,
  kGetMember = 0x4E,
  kSetMember = 0x4F,
  kExtends = 0x69,
  kStoreRegister = 0x87,
};

// Preloaded values take the registers from 1 up in a fixed order (this, super, _root, _global for
// the flags here), however the flags are combined. A suppress flag means the function gets no such
// variable.
enum : uint16_t {
  kPreloadThis = 0x0001,
  kSuppressArguments = 0x0008,
  kSuppressSuper = 0x0020,
  kPreloadSuper = 0x0010,
  kPreloadRoot = 0x0040,
  kPreloadGlobal = 0x0100,
};

// With kCatchInRegister the caught value goes into a numbered register, so tryBlock gets an empty
// name and then the number.
enum : uint8_t { kHasCatch = 1, kHasFinally = 2, kCatchInRegister = 4 };

Asm Reg(uint8_t r) {
  return Asm().push(Values().reg(r));
}
// Storing copies the top of the stack and leaves it there, so a plain statement needs a kPop after
// it, while a following kSetMember can use the same value.
Asm Store(uint8_t r) {
  return Asm().act(kStoreRegister, {r});
}

// In f, register 0 means that n stays a named variable, and register 2 belongs to no parameter, so
// the first store to it declares _loc2_. In h the store goes to the register of a, so no var may
// appear.
TEST_F(Swf7ActionsTest, FunctionsWithRegistersOfTheirOwn) {
  // The register count includes register 0: g asks for 5 and uses 1 to 4. A function without a
  // name stays on the stack, where the kSetMember after its end label takes it as the value.
  Expect({
      {"parameters in registers read as their names",
       Asm()
           .function2("sum", 3, kSuppressArguments | kSuppressSuper, {{1, "a"}, {2, "b"}}, "end")
           .add(Reg(1))
           .add(Reg(2))
           .act(kAdd2)
           .act(kReturn)
           .label("end"),
       {"    function sum (a, b) {", "        return (a + b);", "    }"}},
      {"a parameter kept by name (register 0) and a register local",
       Asm()
           .function2("f", 3, 0, {{0, "n"}, {1, "m"}}, "end")
           .var("n")
           .add(Reg(1))
           .act(kAdd2)
           .add(Store(2))
           .act(kPop)
           .add(Reg(2))
           .act(kTrace)
           .label("end"),
       {"    function f (n, m) {", "        var _loc2_ = n + m;", "        trace (_loc2_);",
        "    }"}},
      {"this, super, _root and _global preloaded in order",
       Asm()
           .function2("g", 5, kPreloadThis | kPreloadSuper | kPreloadRoot | kPreloadGlobal, {},
                      "end")
           .add(Reg(1))
           .act(kTrace)
           .add(Reg(2))
           .act(kTrace)
           .add(Reg(3))
           .act(kTrace)
           .add(Reg(4))
           .act(kTrace)
           .label("end"),
       {"    function g () {", "        trace (this);", "        trace (super);",
        "        trace (_root);", "        trace (_global);", "    }"}},
      {"a function literal assigned to a member",
       Asm()
           .var("o")
           .str("m")
           .function2("", 2, kPreloadThis, {}, "end")
           .add(Reg(1))
           .str("x")
           .act(kGetMember)
           .act(kReturn)
           .label("end")
           .act(kSetMember),
       {"    o.m = function  () {", "        return (this.x);", "    };"}},
      {"an assignment to a parameter is no declaration",
       Asm().function2("h", 2, 0, {{1, "a"}}, "end").num(1).add(Store(1)).act(kPop).label("end"),
       {"    function h (a) {", "        a = 1;", "    }"}},
  });
}

// The three labels given to tryBlock are the ends of the try, catch and finally blocks; a missing
// block repeats the label before it and so has length zero. The jumps that close try and catch
// blocks belong to the layout and must leave nothing in the text.
TEST_F(Swf7ActionsTest, TryCatchFinallyAndThrow) {
  Expect({
      {"catch into a variable, as the authoring tool lays it out",
       Asm()
           .tryBlock(kHasCatch, "try", "catch", "catch", "err")
           .str("e")
           .act(kThrow)
           .jump("catch")
           .label("try")
           .var("err")
           .act(kTrace)
           .label("catch"),
       {"    try {", "        throw \"e\";", "    } catch (err) {", "        trace (err);",
        "    }"}},
      {"catch into a register, and a finally block",
       Asm()
           .function2("f", 3, 0, {}, "end")
           .tryBlock(kHasCatch | kHasFinally | kCatchInRegister, "try", "catch", "finally", "", 2)
           .var("g")
           .act(kTrace)
           .jump("catch")
           .label("try")
           .add(Reg(2))
           .act(kTrace)
           .label("catch")
           .str("done")
           .act(kTrace)
           .label("finally")
           .label("end"),
       {"    function f () {", "        try {", "            trace (g);",
        "        } catch (_loc2_) {", "            trace (_loc2_);", "        } finally {",
        "            trace (\"done\");", "        }", "    }"}},
      {"MTASC: jumps to the finally block end the try and the catch blocks",
       Asm()
           .tryBlock(kHasCatch | kHasFinally, "try", "catch", "finally", "e")
           .var("a")
           .act(kTrace)
           .jump("catch")
           .label("try")
           .var("e")
           .act(kTrace)
           .jump("catch")
           .label("catch")
           .var("b")
           .act(kTrace)
           .label("finally"),
       {"    try {", "        trace (a);", "    } catch (e) {", "        trace (e);",
        "    } finally {", "        trace (b);", "    }"}},
      {"try and finally only",
       Asm()
           .tryBlock(kHasFinally, "try", "try", "finally", "")
           .var("a")
           .act(kTrace)
           .label("try")
           .var("b")
           .act(kTrace)
           .label("finally"),
       {"    try {", "        trace (a);", "    } finally {", "        trace (b);", "    }"}},
  });
}

// kSetMember leaves nothing on the stack, so a value needed again is stored just before it. A new
// object must be kept in _loc2_, since writing new C () twice would create two objects; the number
// 0 can be written again.
TEST_F(Swf7ActionsTest, RegistersKeepingTheValueOfAnAssignmentToAComputedMember) {
  // The components' layout: _loc2_ = (a.b.prototype = new C()); _loc2_.f = 1;
  Expect({
      {"the register is a local assigned the assignment",
       Asm()
           .var("a")
           .str("b")
           .act(kGetMember)
           .str("prototype")
           .push(Values().i32(0).str("C"))
           .act(0x40)
           .add(Store(2))
           .act(kSetMember)
           .add(Reg(2))
           .push(Values().str("f").i32(1))
           .act(kSetMember),
       {"    _loc2_ = (a.b.prototype = new C ());", "    _loc2_.f = 1;"}},
      {"a literal kept is repeated",
       Asm()
           .var("a")
           .str("b")
           .act(kGetMember)
           .str("h")
           .num(0)
           .add(Store(0))
           .act(kSetMember)
           .var("a")
           .str("b")
           .act(kGetMember)
           .str("w")
           .add(Reg(0))
           .act(kSetMember),
       {"    a.b.h = 0;", "    a.b.w = 0;"}},
  });
}

TEST_F(Swf7ActionsTest, ClassActions) {
  Expect({
      {"extends: the subclass is pushed first",
       Asm().var("_global").str("B").act(kGetMember).var("A").act(kExtends),
       {"    _global.B extends A;"}},
      {"implements: the constructor, the count and the interfaces",
       Asm().var("J").var("I").num(2).var("A").act(kImplements),
       {"    A implements I, J;"}},
      {"cast: the class, then the object",
       Asm().str("x").var("T").var("o").act(kCast).act(kSetVariable),
       {"    x = cast (o, T);"}},
  });
}

TEST_F(Swf7ActionsTest, BrokenTryBlocksStayActions) {
  // A catch block that its flags leave out would run unseen: the Try stays an action.
  const Lines text = Decompiled(Asm()
                                    .tryBlock(0, "try", "catch", "catch", "")
                                    .var("a")
                                    .act(kTrace)
                                    .label("try")
                                    .var("b")
                                    .act(kTrace)
                                    .label("catch"));
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text[0].find("    // try"), 0u) << ::testing::PrintToString(text);
}

TEST_F(Swf7ActionsTest, NestingBeyondTheCapShowsAsPcode) {
  // Thousands of try blocks inside each other, and of functions: what a file can hold.
  Asm tries;
  // All the blocks end at the one label after the last action, so each lies inside the one before
  // it.
  for (int k = 0; k < 5000; ++k) tries.tryBlock(kHasFinally, "end", "end", "end", "");
  for (const Asm& code : {tries.act(0x07).label("end"), [] {
                            Asm functions;
                            for (int k = 0; k < 5000; ++k)
                              functions.function2("f", 2, 0, {{1, "a"}}, "end");
                            return functions.act(0x07).label("end");
                          }()}) {
    // Cleared for each script, or the warning about the try blocks could satisfy the check for the
    // functions.
    Errors().ResetErrors();
    const Lines text = Decompiled(code);
    EXPECT_EQ(text, Listing());
    EXPECT_TRUE(Logged("DecodeActSrc: blocks nested too deep, p-code listing shown. [Warning]"));
  }
}

}  // namespace
}  // namespace trevanne
