// How values and expressions print in Flash 5/6 text.
#include <cmath>
#include <limits>

#include "core/Preferences.h"
#include "decompiler/ExpNames.h"
#include "tests/decompiler/Flash5Fixture.h"

namespace trevanne {
namespace {

using test::Asm;
using test::Values;

class ExpStr5Test : public test::Flash5Test {
 protected:
  // "v = " and the expression computed by code.
  std::string Assigned(const Asm& code, bool forced = false) {
    // Action 0x1D stores the value in v. For "v = -x;" with 7 characters, substr(4, 2) drops the 4
    // in front and the semicolon and leaves "-x". A line that does not start with "v = " is
    // returned whole, so a failed comparison shows what was printed.
    const std::string line = Line(Asm().str("v").add(code).act(0x1D), forced);
    return line.rfind("v = ", 0) == 0 ? line.substr(4, line.size() - 5) : line;
  }
};

TEST_F(ExpStr5Test, Operators) {
  const Asm x = Asm().var("x"), y = Asm().var("y");
  // x is pushed first and is therefore the left operand.
  const auto op = [&](uint8_t code) { return Asm().add(x).add(y).act(code); };
  // A constant on the left of a comparison is moved to the right and the operator turned round: 5
  // < x prints as x > 5, but 5 < 6 stays. A Not is merged into the operator where a counterpart is
  // printed, so its negation is x <= 5; x === y keeps the "!" and parentheses. Two Nots cancel,
  // and 0 - x and x xor 4294967295 print as the unary - and ~. The numeric add wraps variables in
  // Number, but not number literals or the result of a subtraction.
  const struct {
    Asm code;
    std::string text;
  } cases[] = {
      {Asm().num(1).num(2).act(0x47), "1 + 2"},
      {Asm().num(1).num(2).act(0x47).num(3).act(0x0C), "(1 + 2) * 3"},
      {Asm().num(3).num(1).num(2).act(0x47).act(0x0C), "3 * (1 + 2)"},
      {Asm().num(0).add(x).act(0x0B), "-x"},
      {Asm().str("0").add(x).act(0x0B), "-x"},
      {Asm().num(5).add(x).act(0x48), "x > 5"},
      {Asm().num(5).add(x).act(0x48).act(0x12), "x <= 5"},
      {Asm().add(x).num(5).act(0x48).act(0x12), "x >= 5"},
      {Asm().num(5).num(6).act(0x48), "5 < 6"},
      {Asm().add(x).push(Values().f64(4294967295.0)).act(0x62), "~x"},
      // From version 5 on "+" joins strings: the Flash 4 add stays numeric.
      {op(0x0A), "Number(x) + Number(y)"},
      {Asm().add(x).num(1).act(0x0A), "Number(x) + 1"},
      {Asm().num(2).add(x).num(1).act(0x0B).act(0x0A), "2 + (x - 1)"},
      {op(0x0D), "x / y"},
      {op(0x3F), "x % y"},
      {op(0x0E), "x == y"},
      {op(0x0E).act(0x12), "x <> y"},
      {op(0x0F), "x < y"},
      {op(0x10), "x and y"},
      {op(0x11), "x or y"},
      {op(0x13), "x eq y"},
      {op(0x13).act(0x12), "x ne y"},
      {op(0x29).act(0x12), "x ge y"},
      {op(0x68).act(0x12), "x le y"},
      {op(0x21), "x add y"},
      {op(0x68), "x gt y"},
      {op(0x49), "x == y"},
      {op(0x49).act(0x12), "x != y"},
      {op(0x66), "x === y"},
      {op(0x66).act(0x12), "!(x === y)"},
      {op(0x67), "x > y"},
      {op(0x67).act(0x12), "x <= y"},
      {op(0x60), "x & y"},
      {op(0x61), "x | y"},
      {op(0x62), "x ^ y"},
      {op(0x63), "x << y"},
      {op(0x64), "x >> y"},
      {op(0x65), "x >>> y"},
      {op(0x54), "x instanceof y"},
      {Asm().add(x).act(0x12), "!x"},
      {Asm().add(x).act(0x12).act(0x12), "x"},
      {Asm().add(x).add(y).act(0x47).act(0x12), "!(x + y)"},
      {Asm().push(Values().boolean(true)).act(0x12), "false"},
  };
  for (const auto& c : cases) EXPECT_EQ(Assigned(c.code), c.text);
  // The forced form spells the operator as a word.
  EXPECT_EQ(Assigned(Asm().add(x).act(0x12), true), "not x");
}

TEST_F(ExpStr5Test, Literals) {
  // The second text is for the forced form, which differs just for strings that read as numbers:
  // "10" loses its quotes, and "-2.50" becomes -2.5 because it passes through a number. "1a" is no
  // number and stays quoted. A string that is a single line feed prints as newline, while a line
  // feed inside a longer string is escaped as \n.
  const struct {
    Values values;
    std::string text, forcedText;
  } cases[] = {
      {Values().str("a\"b\tc"), "\"a\\\"b\\tc\"", "\"a\\\"b\\tc\""},
      {Values().str(std::string("\b\f\r\n'\\") + "\x01"), "\"\\b\\f\\r\\n\\'\\\\\\x01\"",
       "\"\\b\\f\\r\\n\\'\\\\\\x01\""},
      {Values().str(""), "\"\"", "\"\""},
      {Values().str("\n"), "newline", "newline"},
      {Values().str("10"), "\"10\"", "10"},
      {Values().str("1a"), "\"1a\"", "\"1a\""},
      {Values().str("-2.50"), "\"-2.50\"", "-2.5"},
      {Values().f64(3.141592653589793), "Math.PI", "Math.PI"},
      {Values().f64(2.5), "2.5", "2.5"},
      // The values that have no literal print as the globals holding them.
      {Values().f64(std::numeric_limits<double>::infinity()), "Infinity", "Infinity"},
      {Values().f64(-std::numeric_limits<double>::infinity()), "-Infinity", "-Infinity"},
      {Values().f64(std::numeric_limits<double>::quiet_NaN()), "NaN", "NaN"},
      {Values().f32(std::numeric_limits<float>::quiet_NaN()), "NaN", "NaN"},
      {Values().f64(-0.0), "-0", "-0"},
      {Values().f32(-0.0f), "-0", "-0"},
      {Values().f32(0.5f), "0.5", "0.5"},
      {Values().i32(-7), "-7", "-7"},
      {Values().null(), "null", "null"},
      {Values().undef(), "undefined", "undefined"},
      {Values().boolean(false), "false", "false"},
  };
  for (const auto& c : cases) {
    // Both columns come from the same bytes, so the flag alone causes the difference.
    EXPECT_EQ(Assigned(Asm().push(c.values)), c.text);
    EXPECT_EQ(Assigned(Asm().push(c.values), true), c.forcedText);
  }
  // A register never stored reads as itself.
  EXPECT_EQ(Assigned(Asm().push(Values().reg(2))), "r:2");
}

TEST_F(ExpStr5Test, NamesAndPaths) {
  // Names that read as a variable or a slash path print as they are. Others, such as an empty
  // name, one with a dot or one that starts with a digit, need eval with the name in quotes.
  const struct {
    std::string name, text;
  } cases[] = {
      {"/:score", "/:score"},  {"a.b", "eval (\"a.b\")"},  {"../x", "../x"},
      {"", "eval (\"\")"},     {"_root/a:b", "_root/a:b"}, {"/../x", "/../x"},
      {"a/", "eval (\"a/\")"}, {"$x", "eval (\"$x\")"},    {"/:$version", "getVersion()"},
      {"1x", "eval (\"1x\")"},
  };
  for (const auto& c : cases) EXPECT_EQ(Assigned(Asm().var(c.name)), c.text) << c.name;
  // The first GetVariable yields the value of a, and the second uses that value as a name, so eval
  // gets an unquoted argument.
  EXPECT_EQ(Assigned(Asm().var("a").act(0x1C)), "eval (a)");
  EXPECT_EQ(Assigned(Asm().var("o").str("m").act(0x4E)), "o.m");
  // Names that cannot follow a dot go inside brackets.
  EXPECT_EQ(Assigned(Asm().var("o").str("a b").act(0x4E)), "o[\"a b\"]");
  // After a dot, g.h would read as two member steps, o.g and then h.
  EXPECT_EQ(Assigned(Asm().var("o").str("g.h").act(0x4E)), "o[\"g.h\"]");
  // A leading $ is accepted after a dot, although the same kind of name needs eval as a plain
  // variable.
  EXPECT_EQ(Assigned(Asm().var("o").str("$v").act(0x4E)), "o.$v");
  // A method call takes the argument count first, then the object and the name; the 0 means no
  // arguments.
  EXPECT_EQ(Assigned(Asm().num(0).var("o").str("1st").act(0x52)), "o[\"1st\"]()");
  // The member name is itself an expression here, so it stands in the brackets without quotes.
  EXPECT_EQ(Assigned(Asm().var("o").var("i").act(0x4E)), "o[i]");
  EXPECT_EQ(Assigned(Asm().var("o").var("i").act(0x4E).str("m").act(0x4E)), "o[i].m");
}

TEST_F(ExpStr5Test, FunctionsAndCalls) {
  const Asm x = Asm().var("x");
  // Arguments are pushed last to first, then their count, then the callee: 2, 1, 2, "f" is f(1,
  // 2). Arrays follow the same order, and for an object the count is of name and value pairs, so
  // four values go with a 2. An undefined method name calls the object itself, and an undefined
  // object leaves a plain delete. With an empty target a property prints as a bare name; its index
  // may be an integer, a double or a numeric string.
  const struct {
    Asm code;
    std::string text;
  } cases[] = {
      {Asm().add(x).act(0x44), "typeof (x)"},
      {Asm().add(x).act(0x14), "length (x)"},
      {Asm().push(Values().undef()).act(0x4A), "Number (undefined)"},
      {Asm().add(x).num(1).num(2).act(0x15), "substring (x, 1, 2)"},
      {Asm().act(0x34), "getTimer()"},
      {Asm().push(Values().str("").i32(6)).act(0x22), "_alpha"},
      {Asm().push(Values().str("mc").f64(0)).act(0x22), "getProperty(\"mc\", _x)"},
      {Asm().push(Values().str("").str("1")).act(0x22), "_y"},
      {Asm().push(Values().str("").i32(40)).act(0x22), "_unknown propery#40"},
      {Asm().push(Values().i32(2).i32(1).i32(2).str("f")).act(0x3D), "f(1, 2)"},
      {Asm().push(Values().i32(0).i32(3)).act(0x3D), "3()"},
      {Asm().push(Values().i32(1).i32(1).str("Foo")).act(0x40), "new Foo (1)"},
      {Asm().num(1).num(1).add(x).str("m").act(0x52), "x.m(1)"},
      {Asm().num(0).add(x).var("k").act(0x52), "x[k]()"},
      {Asm().num(0).add(x).push(Values().undef()).act(0x52), "x()"},
      {Asm().num(0).add(x).str("C").act(0x53), "new x.C()"},
      {Asm().push(Values().i32(3).i32(2).i32(1).i32(3)).act(0x42), "[1, 2, 3]"},
      {Asm().push(Values().str("a").i32(1).str("b").i32(2).i32(2)).act(0x43), "{a:1, b:2}"},
      {Asm().add(x).act(0x50), "(x+1)"},
      {Asm().add(x).act(0x51), "(x-1)"},
      {Asm().add(x).str("m").act(0x3A), "delete x.m"},
      {Asm().push(Values().undef().str("m")).act(0x3A), "delete m"},
      {Asm().str("m").act(0x3B), "delete m"},
      {Asm().add(x).act(0x45), "targetPath (x)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Assigned(c.code), c.text);
}

TEST_F(ExpStr5Test, Comments) {
  // b is pushed before a so that the call reads ASnative(a, b).
  const auto call = [](double a, double b) {
    return Asm().push(Values().f64(b).f64(a).i32(2).str("ASnative")).act(0x3D);
  };
  // The Pop (0x17) turns the call into a statement. The pair 900, 200 is in the table of known
  // functions and gets a comment; 1, 1 below is not and gets none.
  EXPECT_EQ(Line(Asm().add(call(900, 200)).act(0x17)),
            "ASnative(900, 200) /* MovieClip.tabIndex <ASnative(900, 200) getter function> */ ;");
  EXPECT_EQ(Line(Asm().add(call(1, 1)).act(0x17)), "ASnative(1, 1);");
  // 0xFF00 is 65280 in decimal; the comment pads the colour to six hexadecimal digits.
  EXPECT_EQ(
      Line(Asm().push(Values().i32(0xFF00).i32(1)).var("c").str("setRGB").act(0x52).act(0x17)),
      "c.setRGB(65280 /* 0x00FF00 */);");
  // Both switches stay off for the rest of the test, so the checks that expect comments have to
  // come before this.
  Prefs().EnableASNativeComments = false;
  Prefs().EnableOtherComments = false;
  EXPECT_EQ(Line(Asm().add(call(900, 200)).act(0x17)), "ASnative(900, 200);");
  EXPECT_EQ(
      Line(Asm().push(Values().i32(0xFF00).i32(1)).var("c").str("setRGB").act(0x52).act(0x17)),
      "c.setRGB(65280);");
  // Pins the sizes of the two name tables, so adding or removing an entry means changing these
  // numbers.
  EXPECT_EQ(KnownIdentifierCount(), 357);
  EXPECT_EQ(ASNativeCount(), 279);
}

TEST_F(ExpStr5Test, ColoursOfTheSchemes) {
  test::ReadScript(script,
                   Asm().str("this").push(Values().str("").i32(6)).act(0x22).act(0x1D).bytes());
  for (bool mx : {true, false}) {
    Prefs().MXColors = mx;
    RecordingRichText rich;
    MyText writer(rich, true);
    DecompileFlash5(script, writer, false);
    // Comes after the whole text is written and before the recorded ranges are compared.
    writer.ApplyColors();
    const ColorSlots& c = mx ? kNewColors : kClassicColors;
    // The ranges below are offsets into this exact line, so other text would make them
    // meaningless. Each runs from its start up to, but not including, its end: "this" fills 4 to 8
    // after the indent. The last one ends at 19, one past the 18 characters of the line.
    ASSERT_EQ(rich.Lines, test::Lines{"    this = _alpha;"});
    // "this" in the keyword colour, " = " plain, "_alpha" a property.
    EXPECT_EQ(rich.Colored, (std::vector<RecordingRichText::ColoredRange>{{4, 8, c.KeywordColor},
                                                                          {8, 11, c.TextColor},
                                                                          {11, 17, c.PropertyColor},
                                                                          {17, 19, c.TextColor}}));
    // The global colour set has to follow the preference too.
    EXPECT_EQ(ScriptColors().KeywordColor, c.KeywordColor);
  }
}

}  // namespace
}  // namespace trevanne
