// Text fields' content as scripts use it: their text in plain and HTML form, style sheets
// with the formats they give, and the settings and place of fields and their copies.
#include <gtest/gtest.h>

#include "actions/ActionCodes.h"
#include "player/PlayerEngine.h"
#include "player/avm1/AvmTextFields.h"
#include "player/avm1/AvmValue.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne::test {
namespace {

namespace Op = AC;
using Lines = std::vector<std::string>;

// Runs assembled ActionScript bytecode inside small movies and compares the lines it traces with
// those expected. The helpers return Asm pieces that a test joins with add; Run wraps the result
// in a one-frame movie, loads and restarts it, and hands back the traced lines. The pieces share
// one operand stack, so each must leave it as the next expects: a call leaves its result, which
// has to be popped, traced or stored. One test builds its own movie for a field defined by a tag,
// and another checks the restrict rule with no player at all.
constexpr uint8_t kDoAction = 12;

// obj.name(args...) with the arguments given first to last; its result stays on the stack.
Asm Call(const std::string& obj, const std::string& name, const Values& args, int count) {
  // Values land on the stack in the order written and the first argument must end up on top, so
  // callers list the last argument first: replaceText(1, 2, "XY") is written
  // str("XY").i32(2).i32(1). count must equal the number of values, as nothing here derives it.
  return Asm().push(args).num(count).var(obj).str(name).act(Op::CallMethod);
}

Asm SetMember(const std::string& obj, const std::string& name, const Values& value) {
  // The object, name and value are all consumed, so nothing is left on the stack.
  return Asm().var(obj).str(name).push(value).act(Op::SetMember);
}

Asm TraceMember(const std::string& obj, const std::string& name) {
  return Asm().var(obj).str(name).act(Op::GetMember).act(Op::Trace);
}

// _root.createTextField("t", 1, 0, 0, 100, 20)
Asm CreateField() {
  // The values run from height back to name. The call's result is popped so that the piece leaves
  // the stack as it found it.
  return Call("_root", "createTextField", Values().i32(20).i32(100).i32(0).i32(0).i32(1).str("t"),
              6)
      .act(Op::Pop);
}

class TextFieldScriptTest : public PlayerTest {
 protected:
  Lines Run(const Asm& script, int version = 8) {
    Movie movie = Stage100().version(static_cast<uint8_t>(version));
    movie.tag(kDoAction, script.bytes()).showFrame().end();
    // A test may run several scripts on one fixture, so lines of an earlier run are dropped first.
    lines_.clear();
    // The trace handler is installed before loading so that no line of the script can be missed.
    player.SetScriptsEnabled(true, [this](const std::string& line) { lines_.push_back(line); });
    Load(movie);
    player.Restart();
    // This is a copy: lines traced after the return, as by key handlers, reach only lines_.
    return lines_;
  }

  Lines lines_;  // outlives each run: the player may trace later
};

TEST_F(TextFieldScriptTest, HtmlTextReadsBackAsThePlayerWritesIt) {
  const Asm script =
      Asm()
          .add(CreateField())
          .add(SetMember("t", "html", Values().boolean(true)))
          .add(SetMember("t", "multiline", Values().boolean(true)))
          .add(SetMember("t", "htmlText", Values().str("<p align='right'>a<b>b</b></p>")))
          .add(TraceMember("t", "text"))
          .add(TraceMember("t", "htmlText"))
          .add(SetMember("t", "html", Values().boolean(false)))
          .add(TraceMember("t", "htmlText"));
  // Tags and attributes come back in upper case with double quotes, and the FONT element spells
  // out defaults the script never gave. The closed paragraph of a multiline field reads as "\r" in
  // the plain text. With html off, htmlText gives that same plain text.
  EXPECT_EQ(Run(script), (Lines{"ab\r",
                                "<P ALIGN=\"RIGHT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" "
                                "COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">a<B>b</B>"
                                "</FONT></P>",
                                "ab\r"}));
}

TEST_F(TextFieldScriptTest, NewTextTakesTheAlignmentOfTheLastParagraphOfTheHtml) {
  // Leaves the align value on the stack, so each use below is followed by a Trace.
  const Asm newAlign = Call("t", "getNewTextFormat", Values(), 0).str("align").act(Op::GetMember);
  const Asm script = Asm()
                         .add(CreateField())
                         .add(SetMember("t", "html", Values().boolean(true)))
                         .add(SetMember("t", "htmlText", Values().str("<p align='right'>a</p>")))
                         .add(newAlign)
                         .act(Op::Trace)
                         .add(SetMember("t", "htmlText", Values().str("")))
                         .add(newAlign)
                         .act(Op::Trace);
  // The "right" of the first assignment must not linger after the second.
  EXPECT_EQ(Run(script), (Lines{"right", "left"}));
}

// var name = new TextField.StyleSheet();
Asm NewStyleSheet(const std::string& name) {
  // The variable's name is pushed first and waits beneath the constructor call, so that
  // SetVariable finds the name with the new object above it.
  return Asm()
      .str(name)
      .num(0)
      .var("TextField")
      .str("StyleSheet")
      .act(Op::NewMethod)
      .act(Op::SetVariable);
}

// { key: value, ... } left on the stack.
Asm Literal(const std::vector<std::pair<std::string, Values>>& fields) {
  Asm a;
  for (const auto& [key, value] : fields) a.str(key).push(value);
  // InitObject takes the number of pairs, not of stack entries, so every field must hold exactly
  // one value.
  return a.num(static_cast<int32_t>(fields.size())).act(Op::InitObject);
}

TEST_F(TextFieldScriptTest, StyleObjectsTransformAsThePlayerReadsThem) {
  // var f = s.transform({...}); trace(f.size) ...
  const Asm script = Asm()
                         .add(NewStyleSheet("s"))
                         .str("f")
                         .add(Literal({{"fontSize", Values().str("42px")},
                                       {"marginLeft", Values().i32(-5)},
                                       {"leading", Values().str("x")},
                                       {"kerning", Values().str("true")},
                                       {"textAlign", Values().str("CENTER")},
                                       {"color", Values().str("#456")},
                                       {"fontFamily", Values().str("  A ,, B")}}))
                         .num(1)
                         .var("s")
                         .str("transform")
                         .act(Op::CallMethod)
                         .act(Op::SetVariable)
                         .add(TraceMember("f", "size"))
                         .add(TraceMember("f", "leftMargin"))
                         .add(TraceMember("f", "leading"))
                         .add(TraceMember("f", "kerning"))
                         .add(TraceMember("f", "align"))
                         .add(TraceMember("f", "color"))
                         .add(TraceMember("f", "font"))
                         .add(Call("s", "transform", Values().null(), 1))
                         .act(Op::Trace);
  // In order: "42px" loses its unit; a negative margin becomes 0, as does a leading that is no
  // number; "true" becomes a boolean; CENTER is lowered. The three-digit colour is refused and
  // gives null. In the font list blanks before a name and empty names go, but the blank after A
  // stays. A null style gives null.
  EXPECT_EQ(Run(script), (Lines{"42", "0", "0", "true", "center", "null", "A ,B", "null"}));
}

TEST_F(TextFieldScriptTest, AStyledFieldReadsItsTextAsHtmlAndKeepsTheMarkupItWasGiven) {
  // setStyle takes the name and then the style, so the literal is pushed before ".red". The
  // field's html is never switched on: the style sheet alone makes the assigned text read as
  // markup.
  const Asm script = Asm()
                         .add(CreateField())
                         .add(NewStyleSheet("s"))
                         .add(Literal({{"color", Values().str("#FF0000")}}))
                         .str(".red")
                         .num(2)
                         .var("s")
                         .str("setStyle")
                         .act(Op::CallMethod)
                         .act(Op::Pop)
                         .var("t")
                         .str("styleSheet")
                         .var("s")
                         .act(Op::SetMember)
                         .add(SetMember("t", "text", Values().str("<span class='red'>a</span>b")))
                         .add(TraceMember("t", "text"))
                         .add(TraceMember("t", "htmlText"))
                         .add(Call("t", "getTextFormat", Values().i32(0), 1))
                         .str("color")
                         .act(Op::GetMember)
                         .act(Op::Trace)
                         .add(Call("s", "getStyleNames", Values(), 0))
                         .act(Op::Trace)
                         .add(SetMember("t", "styleSheet", Values().i32(4)))
                         .add(TraceMember("t", "styleSheet"))
                         .add(TraceMember("t", "htmlText"));
  // 16711680 is 0xFF0000, the colour that the class gave the first character. htmlText returns the
  // markup unchanged while the sheet is set. Assigning 4, which is no style sheet, removes it, and
  // htmlText falls back to the plain text.
  EXPECT_EQ(Run(script),
            (Lines{"ab", "<span class='red'>a</span>b", "16711680", ".red", "undefined", "ab"}));
}

TEST_F(TextFieldScriptTest, FieldsStartFromTheirCharactersFlagsAndCopiesStartAgain) {
  constexpr uint8_t kDefineEditText = 37, kPlaceObject2 = 26;
  constexpr uint16_t kMultiline = 0x0020, kBorder = 0x0800;
  // The first reads come before any assignment, so they show what the character's flags give. The
  // original is then changed before CloneSprite, which lets the lines for c tell what is copied
  // from what starts afresh.
  const Asm script = Asm()
                         .add(TraceMember("t", "_x"))
                         .add(TraceMember("t", "multiline"))
                         .add(TraceMember("t", "background"))
                         .add(TraceMember("t", "type"))
                         .add(SetMember("t", "_alpha", Values().f64(0.5)))
                         .add(TraceMember("t", "_alpha"))
                         .add(SetMember("t", "condenseWhite", Values().str("yes")))
                         .add(TraceMember("t", "condenseWhite"))
                         .add(SetMember("t", "multiline", Values().boolean(false)))
                         .add(SetMember("t", "type", Values().str("dynamic")))
                         .var("t")
                         .str("c")
                         .num(5)
                         .act(Op::CloneSprite)
                         .add(TraceMember("c", "multiline"))
                         .add(TraceMember("c", "_alpha"))
                         .add(TraceMember("c", "condenseWhite"))
                         .add(TraceMember("c", "type"))
                         .add(Call("_root", "createTextField",
                                   Values().i32(10).i32(10).i32(4).i32(3).i32(7).str("n"), 6))
                         .act(Op::Pop)
                         .add(TraceMember("n", "_x"))
                         .add(TraceMember("n", "type"))
                         .add(TraceMember("n", "_width"));
  // Run is not used because the field must come from a tag: it is defined and placed in the same
  // frame ahead of the script, so t exists when the script starts.
  Movie movie = Stage100().version(8);
  movie
      .tag(kDefineEditText,
           Bytes().u16(3).add(MinRect(120, 220, 0, 100)).u16(kMultiline | kBorder).str("").vec())
      .tag(kPlaceObject2, PlaceObject2Body({.depth = 1, .id = 3, .name = "t"}))
      .tag(kDoAction, script.bytes())
      .showFrame()
      .end();
  Lines lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  Load(movie);
  player.Restart();
  // The copy keeps only whether it takes input.
  EXPECT_EQ(lines, (Lines{"6", "true", "true", "input", "0.390625", "true", "true", "0.390625",
                          "false", "dynamic", "3", "dynamic", "10"}));
}

TEST_F(TextFieldScriptTest, EnterStartsAParagraphInAMultilineInputOnly) {
  // t.onChanged = function () { trace(escape(this.text)); }
  const Asm listen = Asm()
                         .var("t")
                         .str("onChanged")
                         .function("", {}, "end")
                         .var("this")
                         .str("text")
                         .act(Op::GetMember)
                         .num(1)
                         .str("escape")
                         .act(Op::CallFunction)
                         .act(Op::Trace)
                         .label("end")
                         .act(Op::SetMember);
  for (const bool multiline : {true, false}) {
    SCOPED_TRACE(multiline ? "multiline" : "single line");
    // The field is given the focus at the end of the script so that the keys sent below go to it.
    const Asm script = Asm()
                           .add(CreateField())
                           .add(SetMember("t", "type", Values().str("input")))
                           .add(SetMember("t", "multiline", Values().boolean(multiline)))
                           .add(listen)
                           .add(Call("Selection", "setFocus", Values().str("t"), 1))
                           .act(Op::Pop);
    Run(script);
    player.Tick();
    constexpr int kEnter = 13;
    // Each pair is a key code and the character it types; Enter is 13 in both.
    for (const auto& [code, ascii] : {std::pair<int, int>{'A', 'a'}, {kEnter, kEnter}}) {
      player.KeyDown(code, ascii);
      player.KeyUp(code, ascii);
    }
    // The keys are sent after Run has returned, so lines_ is read here. In a single-line field
    // Enter leaves the text alone, onChanged is not called, and no second line appears.
    EXPECT_EQ(lines_, multiline ? (Lines{"a", "a%0D"}) : (Lines{"a"}));
  }
}

TEST(TextFieldRestrictTest, RestrictLetsInItsCharactersAndTurnsTheCaseOfOthers) {
  struct Case {
    const char16_t* restrict;
    char16_t typed;
    // The character let into the field, perhaps in the other case, or nullopt when it is refused.
    std::optional<char16_t> let;
  };
  // "true" and "false" are merely sets of letters: "false" holds an a, so A is turned into it,
  // while "true" holds none and refuses it. The dot in "0.1" is a plain character and makes no
  // range. A leading ^ lets in all but what follows, so q turns into the permitted Q; a later ^
  // takes characters out again, as m from a-z. An escaped hyphen stands for itself, leaving just
  // a, - and z.
  const Case cases[] = {
      {u"false", u'a', u'a'}, {u"false", u'A', u'a'},        {u"true", u'a', std::nullopt},
      {u"0.1", u'0', u'0'},   {u"0.1", u'2', std::nullopt},  {u"a-z", u'Q', u'q'},
      {u"^a-z", u'q', u'Q'},  {u"^a-z", u'1', u'1'},         {u"a-z^m", u'm', std::nullopt},
      {u"a\\-z", u'-', u'-'}, {u"a\\-z", u'b', std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(avm1::FromUnits(c.restrict) + " " + avm1::FromUnits(std::u16string(1, c.typed)));
    EXPECT_EQ(avm1::RestrictedChar(c.restrict, c.typed), c.let);
  }
}

TEST_F(TextFieldScriptTest, ReplaceTextKeepsTheFormatsAroundAndRemovingTakesTheField) {
  // t.setTextFormat(0, 1, bold); t.replaceText(1, 2, "XY")
  const Asm script = Asm()
                         .add(CreateField())
                         .add(SetMember("t", "text", Values().str("abc")))
                         .str("f")
                         .num(0)
                         .str("TextFormat")
                         .act(Op::NewObject)
                         .act(Op::SetVariable)
                         .add(SetMember("f", "bold", Values().boolean(true)))
                         .var("f")
                         .push(Values().i32(1).i32(0))
                         .num(3)
                         .var("t")
                         .str("setTextFormat")
                         .act(Op::CallMethod)
                         .act(Op::Pop)
                         .add(Call("t", "replaceText", Values().str("XY").i32(2).i32(1), 3))
                         .act(Op::Pop)
                         .add(TraceMember("t", "text"))
                         .add(TraceMember("t", "length"))
                         .add(Call("t", "getTextFormat", Values().i32(0), 1))
                         .str("bold")
                         .act(Op::GetMember)
                         .act(Op::Trace)
                         .add(Call("t", "removeTextField", Values(), 0))
                         .act(Op::Pop)
                         .var("t")
                         .act(Op::Trace);
  // The range from 1 up to but not including 2 is the b alone, so "abc" becomes "aXYc" with length
  // 4. The first character lies outside it and stays bold. Once the field is removed, its name
  // reads as undefined.
  EXPECT_EQ(Run(script), (Lines{"aXYc", "4", "true", "undefined"}));
}

}  // namespace
}  // namespace trevanne::test
