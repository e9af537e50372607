// TextFormat objects and the formats of text fields, on small movies of assembled bytecode:
// how each property coerces what a script writes (by SWF version), what the constructor keeps,
// and how a field's runs of formatted text split, merge and answer for a range.
#include <gtest/gtest.h>

#include "actions/ActionCodes.h"
#include "player/PlayerEngine.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne::test {
namespace {

namespace Op = AC;
constexpr uint8_t kDoAction = 12;
using Lines = std::vector<std::string>;

// name = new TextFormat(args...)
Asm NewFormat(const std::string& name, const std::vector<Values>& args = {}) {
  Asm a = Asm().str(name);
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.push(*it);
  return a.num(static_cast<int32_t>(args.size()))
      .str("TextFormat")
      .act(Op::NewObject)
      .act(Op::SetVariable);
}

Asm SetProp(const std::string& obj, const std::string& prop, const Values& v) {
  return Asm().var(obj).str(prop).push(v).act(Op::SetMember);
}

Asm TraceProp(const std::string& obj, const std::string& prop) {
  return Asm().var(obj).str(prop).act(Op::GetMember).act(Op::Trace);
}

// obj.method(args...), its result left on the stack.
Asm Call(const std::string& obj, const std::string& method, const std::vector<Values>& args) {
  Asm a;
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.push(*it);
  return a.num(static_cast<int32_t>(args.size())).var(obj).str(method).act(Op::CallMethod);
}

Values Str(const std::string& s) {
  return Values().str(s);
}
Values Num(double d) {
  return Values().f64(d);
}

class TextFormatTest : public PlayerTest {
 protected:
  Lines Run(int version, const Asm& script) {
    Movie movie = Stage100().version(static_cast<uint8_t>(version));
    movie.tag(kDoAction, script.bytes()).showFrame().end();
    Lines lines;
    player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
    Load(movie);
    player.Restart();
    return lines;
  }
};

struct CoercionCase {
  int version;
  const char* property;
  Values written;
  std::string expected;
};

TEST_F(TextFormatTest, PropertiesCoerceWhatIsWrittenByVersion) {
  const CoercionCase cases[] = {
      {8, "size", Num(2.5), "2"},
      {8, "size", Num(3.5), "4"},
      {8, "size", Num(-2.5), "-2"},
      {7, "size", Num(2.9), "2"},
      {7, "size", Num(-3), "-3"},
      {8, "size", Num(NAN), "-2147483648"},
      {8, "size", Num(4294967295.0), "-2147483648"},
      {8, "size", Values().undef(), "null"},
      {8, "leftMargin", Num(-3), "0"},
      {8, "rightMargin", Num(NAN), "0"},
      {8, "indent", Num(-3), "-3"},
      {7, "indent", Num(-3), "0"},
      {7, "leading", Num(-1), "0"},
      {8, "color", Num(-3), "4294967293"},
      {8, "color", Num(INFINITY), "0"},
      {8, "letterSpacing", Num(2.5), "2.5"},
      {8, "bold", Num(0), "false"},
      {8, "bullet", Str("x"), "true"},
      {8, "url", Num(3), "3"},
      {8, "align", Str("center"), "center"},
      {8, "align", Str("Center"), "null"},
      {8, "display", Str("inline"), "inline"},
      {8, "display", Str("x"), "block"},
      {8, "font", Str(std::string(70, 'f')), std::string(64, 'f')},
  };
  for (const CoercionCase& c : cases) {
    const Lines lines = Run(
        c.version,
        NewFormat("f").add(SetProp("f", c.property, c.written)).add(TraceProp("f", c.property)));
    EXPECT_EQ(lines, Lines{c.expected}) << c.property << " in version " << c.version;
  }
}

TEST_F(TextFormatTest, AnAlignmentItDoesNotKnowLeavesTheOneItHad) {
  const Lines lines = Run(8, NewFormat("f")
                                 .add(SetProp("f", "align", Str("right")))
                                 .add(SetProp("f", "align", Str("middle")))
                                 .add(TraceProp("f", "align"))
                                 .add(SetProp("f", "align", Values().null()))
                                 .add(TraceProp("f", "align")));
  EXPECT_EQ(lines, (Lines{"right", "right"}));
}

TEST_F(TextFormatTest, TheConstructorCutsTowardZeroAndKeepsNegativeMargins) {
  const Lines lines =
      Run(8, NewFormat("f", {Str("Arial"), Num(10.9), Num(-1), Num(1), Num(0), Values().undef(),
                             Str("u"), Str("t"), Str("right"), Num(-10.9)})
                 .add(TraceProp("f", "size"))
                 .add(TraceProp("f", "color"))
                 .add(TraceProp("f", "bold"))
                 .add(TraceProp("f", "underline"))
                 .add(TraceProp("f", "align"))
                 .add(TraceProp("f", "leftMargin"))
                 .add(TraceProp("f", "indent"))
                 .add(TraceProp("f", "display")));
  EXPECT_EQ(lines, (Lines{"10", "4294967295", "true", "null", "right", "-10", "null", "block"}));
}

TEST_F(TextFormatTest, TabStopsAreReadAsAnArrayOfRoundedNumbers) {
  Asm stops = Asm()
                  .push(Values().f64(3.5).f64(-2.5).f64(1.2))
                  .num(3)
                  .act(Op::InitArray)
                  .str("list")
                  .act(Op::StackSwap)
                  .act(Op::SetVariable);
  const Lines lines = Run(8, stops.add(NewFormat("f"))
                                 .add(TraceProp("f", "tabStops"))
                                 .add(Asm().var("f").str("tabStops").var("list").act(Op::SetMember))
                                 .add(TraceProp("f", "tabStops")));
  EXPECT_EQ(lines, (Lines{"null", "1,-2,4"}));
}

TEST_F(TextFormatTest, AFieldAnswersTheFormatItsRangeHasInCommon) {
  // t.setTextFormat(1, 2, bold)
  Asm script =
      Call("_root", "createTextField", {Str("t"), Num(1), Num(0), Num(0), Num(50), Num(20)})
          .act(Op::Pop)
          .add(SetProp("t", "text", Str("abc")))
          .add(NewFormat("bold"))
          .add(SetProp("bold", "bold", Values().boolean(true)))
          .add(Asm().var("bold").num(2).num(1).num(3).var("t").str("setTextFormat"))
          .act(Op::CallMethod)
          .act(Op::Pop);
  const auto traceRange = [](std::vector<Values> range) {
    return Call("t", "getTextFormat", range).str("bold").act(Op::GetMember).act(Op::Trace);
  };
  script.add(traceRange({}))
      .add(traceRange({Num(1)}))
      .add(traceRange({Num(0), Num(1)}))
      .add(traceRange({Num(1), Num(2)}))
      .add(traceRange({Num(2), Num(2)}))
      .add(Call("t", "getNewTextFormat", {}).str("font").act(Op::GetMember).act(Op::Trace));
  EXPECT_EQ(Run(8, script), (Lines{"null", "true", "false", "true", "null", "Times New Roman"}));
}

TEST_F(TextFormatTest, NewTextTakesTheNewTextFormat) {
  Asm script = Asm()
                   .add(Call("_root", "createTextField",
                             {Str("t"), Num(1), Num(0), Num(0), Num(50), Num(20)}))
                   .act(Op::Pop)
                   .add(SetProp("t", "text", Str("abc")))
                   .add(NewFormat("big"))
                   .add(SetProp("big", "size", Num(30)))
                   .add(Asm().var("big").num(1).var("t").str("setTextFormat"))
                   .act(Op::CallMethod)
                   .act(Op::Pop)
                   .add(Call("t", "getTextFormat", {}).str("size").act(Op::GetMember))
                   .act(Op::Trace)
                   .add(SetProp("t", "text", Str("new")))
                   .add(Call("t", "getTextFormat", {}).str("size").act(Op::GetMember))
                   .act(Op::Trace)
                   .add(Asm().var("big").num(1).var("t").str("setNewTextFormat"))
                   .act(Op::CallMethod)
                   .act(Op::Pop)
                   .add(SetProp("t", "text", Str("newer")))
                   .add(Call("t", "getTextFormat", {}).str("size").act(Op::GetMember))
                   .act(Op::Trace);
  EXPECT_EQ(Run(8, script), (Lines{"30", "12", "30"}));
}

}  // namespace
}  // namespace trevanne::test
