// TextFormat objects and the formats of text fields, on small movies of assembled bytecode:
// how each property coerces what a script writes (by SWF version), what the constructor keeps,
// how a field's runs of formatted text split, merge and answer for a range, and how a field
// measures its text with an embedded font.
#include <gtest/gtest.h>

#include "actions/ActionCodes.h"
#include "player/PlayerEngine.h"
#include "player/avm1/AvmFonts.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne::test {
namespace {

namespace Op = AC;
// The SWF tag code for DoAction, under which Run stores the script in the movie's frame.
constexpr uint8_t kDoAction = 12;
using Lines = std::vector<std::string>;

// name = new TextFormat(args...)
Asm NewFormat(const std::string& name, const std::vector<Values>& args = {}) {
  // The variable's name goes on the stack first and stays under everything NewObject consumes, so
  // SetVariable finds the name with the new object above it.
  Asm a = Asm().str(name);
  // Arguments are pushed last to first, because the action pops the count and then takes the first
  // argument from the top. Pushed in reading order, the font and the left margin would change
  // places.
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.push(*it);
  return a.num(static_cast<int32_t>(args.size()))
      .str("TextFormat")
      .act(Op::NewObject)
      .act(Op::SetVariable);
}

// SetMember pops the value, then the property name, then the object, so the pushes run the other
// way. v should hold a single value: a second one would shift the name and the object out of
// place.
Asm SetProp(const std::string& obj, const std::string& prop, const Values& v) {
  return Asm().var(obj).str(prop).push(v).act(Op::SetMember);
}

// Prints one property as one line. An unset format property prints as "null", which is how the
// cases below tell "not set" from false or 0.
Asm TraceProp(const std::string& obj, const std::string& prop) {
  return Asm().var(obj).str(prop).act(Op::GetMember).act(Op::Trace);
}

// obj.method(args...), its result left on the stack.
Asm Call(const std::string& obj, const std::string& method, const std::vector<Values>& args) {
  // Leaves the stack as CallMethod wants it: arguments in reverse, their count, the object, and
  // the method name on top. A caller that doesn't use the result follows it with Op::Pop.
  Asm a;
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.push(*it);
  return a.num(static_cast<int32_t>(args.size())).var(obj).str(method).act(Op::CallMethod);
}

Values Str(const std::string& s) {
  return Values().str(s);
}
// Pushes a double even for whole numbers, so NAN, INFINITY and 4294967295 reach the player
// unchanged. Asm::num pushes a 32-bit integer and serves for counts, depths and indices.
Values Num(double d) {
  return Values().f64(d);
}

class TextFormatTest : public PlayerTest {
 protected:
  // Plays a movie of one frame holding the script and returns what it traced, one entry for each
  // call of the trace callback. The lines are read as soon as Restart returns, so a script has to
  // do all its tracing by then. A test may call it repeatedly; each call builds and loads a movie
  // of its own.
  Lines Run(int version, const Asm& script, uint16_t fontTag = 0, const ByteVec& font = {}) {
    Movie movie = Stage100().version(static_cast<uint8_t>(version));
    // The font tag precedes the script, so the font is defined by the time the script measures
    // text. A fontTag of 0 means a movie without a font.
    if (fontTag) movie.tag(fontTag, font);
    movie.tag(kDoAction, script.bytes()).showFrame().end();
    Lines lines;
    // The callback is installed before the movie is loaded and restarted, so no early trace is
    // missed.
    player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
    Load(movie);
    player.Restart();
    return lines;
  }
};

// One write and the text that Trace prints when the same property is read back under the given SWF
// version.
struct CoercionCase {
  int version;
  const char* property;
  Values written;
  std::string expected;
};

TEST_F(TextFormatTest, PropertiesCoerceWhatIsWrittenByVersion) {
  // Margins stop at 0 in version 8, but an indent may go negative there and is held at 0 only in
  // version 7. Names are compared with their case: "Center" leaves align unset, whereas an unknown
  // display falls back to "block". A font name is cut to 64 characters.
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
    // The format is made anew in each case, so what is read back can come only from this write or
    // from the defaults.
    const Lines lines = Run(
        c.version,
        NewFormat("f").add(SetProp("f", c.property, c.written)).add(TraceProp("f", c.property)));
    EXPECT_EQ(lines, Lines{c.expected}) << c.property << " in version " << c.version;
  }
}

// Neither an unknown name nor null clears an alignment already set. A format that never had one
// reads "null" after the same kind of write, as the "Center" case above shows.
TEST_F(TextFormatTest, AnAlignmentItDoesNotKnowLeavesTheOneItHad) {
  const Lines lines = Run(8, NewFormat("f")
                                 .add(SetProp("f", "align", Str("right")))
                                 .add(SetProp("f", "align", Str("middle")))
                                 .add(TraceProp("f", "align"))
                                 .add(SetProp("f", "align", Values().null()))
                                 .add(TraceProp("f", "align")));
  EXPECT_EQ(lines, (Lines{"right", "right"}));
}

// The constructor follows other rules than the setters, even in version 8. 10.9 becomes 10, where
// rounding would give 11, and a left margin of -10.9 becomes -10, where the setter would store 0.
// An undefined argument (underline) and a missing one (indent) both stay unset and read "null".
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
  // InitArray takes its first element from the top of the stack, so the pushes 3.5, -2.5, 1.2 make
  // the array [1.2, -2.5, 3.5]. The name is pushed after the array exists, and StackSwap moves it
  // below the array for SetVariable.
  Asm stops = Asm()
                  .push(Values().f64(3.5).f64(-2.5).f64(1.2))
                  .num(3)
                  .act(Op::InitArray)
                  .str("list")
                  .act(Op::StackSwap)
                  .act(Op::SetVariable);
  // The first trace shows that tab stops start out unset. The second shows version 8 rounding
  // applied to each element in array order: 1.2 to 1, -2.5 to -2 and 3.5 to 4.
  const Lines lines = Run(8, stops.add(NewFormat("f"))
                                 .add(TraceProp("f", "tabStops"))
                                 .add(Asm().var("f").str("tabStops").var("list").act(Op::SetMember))
                                 .add(TraceProp("f", "tabStops")));
  EXPECT_EQ(lines, (Lines{"null", "1,-2,4"}));
}

// Only the b of "abc" is made bold, which splits the text into three runs. A property on which the
// runs of a range disagree reads "null".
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
  // Asks for the format of a range given by no, one or two indices and traces its bold property.
  const auto traceRange = [](std::vector<Values> range) {
    return Call("t", "getTextFormat", range).str("bold").act(Op::GetMember).act(Op::Trace);
  };
  // The end index is exclusive: (0, 1) covers only a and gives false, (1, 2) covers only b and
  // gives true, as does the single index 1. The empty range (2, 2) has no text to answer for and
  // gives "null", as does the whole text, whose runs differ.
  script.add(traceRange({}))
      .add(traceRange({Num(1)}))
      .add(traceRange({Num(0), Num(1)}))
      .add(traceRange({Num(1), Num(2)}))
      .add(traceRange({Num(2), Num(2)}))
      .add(Call("t", "getNewTextFormat", {}).str("font").act(Op::GetMember).act(Op::Trace));
  EXPECT_EQ(Run(8, script), (Lines{"null", "true", "false", "true", "null", "Times New Roman"}));
}

// The query covers the whole text, including the break between the two paragraphs. If the break
// kept the default size of 12, the sizes would differ and the answer would be "null" instead of
// 20.
TEST_F(TextFormatTest, AParagraphBreakOfHtmlHasTheFormatOfTheTextBeforeIt) {
  const Asm script =
      Call("_root", "createTextField", {Str("t"), Num(1), Num(0), Num(0), Num(50), Num(20)})
          .act(Op::Pop)
          .add(SetProp("t", "html", Values().boolean(true)))
          .add(SetProp("t", "multiline", Values().boolean(true)))
          .add(SetProp("t", "htmlText",
                       Str("<p><font size=\"20\">a</font></p><p><font size=\"20\">b</font></p>")))
          .add(Call("t", "getTextFormat", {}).str("size").act(Op::GetMember).act(Op::Trace));
  EXPECT_EQ(Run(8, script), Lines{"20"});
}

// A field method is called on an object that is no field, with the format itself as argument. The
// call must neither fail nor turn f into a field: _x reads 0, and the size of 30 is still there
// afterwards.
TEST_F(TextFormatTest, AFormatThatBorrowsTheFieldsMethodsStaysAFormat) {
  // f.__proto__ = TextField.prototype; f.setTextFormat(f); f._x; f.__proto__ = back
  const Asm proto = Asm().var("TextField").str("prototype").act(Op::GetMember);
  // The prototype is swapped by writing __proto__, and the original is put back before size is
  // read, so the last trace asks f as an ordinary format.
  Asm script = NewFormat("f", {Str("Arial"), Num(30)});
  script.add(Asm().var("f").str("__proto__").add(proto).act(Op::SetMember))
      .add(Asm().var("f").num(1).var("f").str("setTextFormat"))
      .act(Op::CallMethod)
      .act(Op::Pop)
      .add(TraceProp("f", "_x"))
      .add(Asm().var("f").str("__proto__"))
      .add(Asm().var("TextFormat").str("prototype").act(Op::GetMember))
      .act(Op::SetMember)
      .add(TraceProp("f", "size"));
  EXPECT_EQ(Run(8, script), (Lines{"0", "30"}));
}

// setTextFormat changes only the text present at the time: "abc" becomes 30, but assigning new
// text goes back to the default 12. After setNewTextFormat, the next assigned text is 30 as well.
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

// A font "Box" whose a advances 512 units of its em of 1024, b 300 and the blank 256, with an
// ascent of 800 and a descent of 224; scale scales every unit (20 for a DefineFont3).
ByteVec BoxFont(int scale) {
  // The flag 0x80 announces the layout block appended below. Codes are in ascending order, and
  // glyphs, advances and bounds all follow that order, so a new character needs an entry in each
  // of them.
  Font2 font;
  font.flags = 0x80;
  font.name = "Box";
  font.codes = {' ', 'a', 'b'};
  // All glyphs share one outline; the widths the tests expect come from the advances alone.
  for (size_t i = 0; i < font.codes.size(); ++i)
    font.glyphs.push_back(Glyph(0, 0, {{10, 0}, {0, 10}, {-10, 0}}));
  Bytes layout;
  // Ascent, descent and leading come first, then the advances. At scale 20 the largest value is
  // 800 * 20 = 16000, which still fits a signed 16-bit field.
  layout.u16(800 * scale).u16(224 * scale).u16(0);
  for (int advance : {256, 512, 300}) layout.u16(static_cast<uint32_t>(advance * scale));
  // A rectangle whose coordinates have zero bits needs just its 5-bit length, padded to one byte,
  // so one zero byte per glyph is a complete record.
  for (size_t i = 0; i < font.codes.size(); ++i) layout.u8(0);  // empty bounds
  layout.u16(0);                                                // no kerning pairs
  font.layout = layout.vec();
  return font.body();
}

// A text with its settings and the two lines that MeasureScript traces for it. indent and bullet
// come last with defaults, so the cases that don't need them can leave them out.
struct MeasureCase {
  const char* text;
  const char* align;
  bool wordWrap;
  double fieldWidth, letterSpacing, leading;
  Lines expected;  // textWidth, textHeight
  double indent = 0;
  bool bullet = false;
};

// At 20 pixels a advances 10 pixels, b 117 twips (5.85 pixels) and the blank 5; a line is
// 312 + 87 twips high.
Asm MeasureScript(const MeasureCase& c) {
  // The format is set as the field's new text format before the text is assigned, since assigned
  // text takes that one. The script leaves t and f defined and traces textWidth and then
  // textHeight, so whatever a test appends begins at the third line.
  return Call("_root", "createTextField",
              {Str("t"), Num(1), Num(0), Num(0), Num(c.fieldWidth), Num(100)})
      .act(Op::Pop)
      .add(SetProp("t", "embedFonts", Values().boolean(true)))
      .add(SetProp("t", "multiline", Values().boolean(true)))
      .add(SetProp("t", "wordWrap", Values().boolean(c.wordWrap)))
      .add(NewFormat("f", {Str("Box"), Num(20)}))
      .add(SetProp("f", "align", Str(c.align)))
      .add(SetProp("f", "letterSpacing", Num(c.letterSpacing)))
      .add(SetProp("f", "leading", Num(c.leading)))
      .add(SetProp("f", "indent", Num(c.indent)))
      .add(SetProp("f", "bullet", Values().boolean(c.bullet)))
      .add(Asm().var("f").num(1).var("t").str("setNewTextFormat"))
      .act(Op::CallMethod)
      .act(Op::Pop)
      .add(SetProp("t", "text", Str(c.text)))
      .add(TraceProp("t", "textWidth"))
      .add(TraceProp("t", "textHeight"));
}

// Sums are made in twips, 20 to the pixel, and cut to whole pixels: "ab" is 200 + 117 = 317 twips,
// or 15.85, and reads 15. Letter spacing follows the last letter too: 317 + 40 = 357 twips reads
// 17. A blank at the end counts when aligned left but not when right or centered; one at the start
// still counts.
TEST_F(TextFormatTest, FieldsMeasureTheirTextWithTheEmbeddedFont) {
  // Wrapping has the field's width less 4 pixels: 50 leaves 46, so four letters of 10 fit and ten
  // make three lines, 3 * 399 = 1197 twips, reading 59. Leading of 5 pixels counts once for two
  // lines (798 + 100 = 898 twips, 44) and once for a single line (499 twips, 24). Empty text has
  // no height, and a closing break adds no line.
  const MeasureCase cases[] = {
      {"ab", "left", false, 100, 0, 0, {"15", "19"}},
      {"ab ", "left", false, 100, 0, 0, {"20", "19"}},
      {"ab ", "right", false, 100, 0, 0, {"15", "19"}},
      {" ab", "center", false, 100, 0, 0, {"20", "19"}},
      {"ab", "left", false, 100, 1, 0, {"17", "19"}},
      {"aaaa aaaa", "left", true, 50, 0, 0, {"45", "39"}},
      {"aaaa aaaa", "center", true, 50, 0, 0, {"40", "39"}},
      {"aaaa aaaa", "left", false, 50, 0, 0, {"85", "19"}},
      {"aaaaaaaaaa", "left", true, 50, 0, 0, {"40", "59"}},
      {"a\ra", "left", false, 100, 0, 5, {"10", "44"}},
      {"a", "left", false, 100, 0, 5, {"10", "24"}},
      {"", "left", false, 100, 0, 5, {"0", "0"}},
      {"a\r", "left", false, 100, 0, 0, {"10", "19"}},
      // The indent and the bullet narrow the first line and are no part of its width.
      {"aaaa aaaa", "left", true, 90, 0, 0, {"85", "19"}},
      {"aaaa aaaa", "left", true, 90, 0, 0, {"45", "39"}, 0, true},
      {"aaaa aaaa", "left", true, 90, 0, 0, {"45", "39"}, 40},
      {"aa", "left", false, 100, 0, 0, {"20", "19"}, 20},
  };
  for (const MeasureCase& c : cases) {
    // Tag 48 is DefineFont2, whose em is 1024 units, hence the font at scale 1.
    EXPECT_EQ(Run(8, MeasureScript(c), 48, BoxFont(1)), c.expected) << '"' << c.text << '"';
  }
}

// multiline is switched off only after the text is set and measured, so the third line shows the
// height of the same text in a field that isn't multiline.
TEST_F(TextFormatTest, AFieldThatIsNotMultilineBreaksItsTextToo) {
  // expected stays empty, since this script traces more than the two usual lines and is checked by
  // index below.
  MeasureCase c{"a\ra\r\na", "left", false, 100, 0, 0, {}};
  Asm script = MeasureScript(c);
  script.add(SetProp("t", "multiline", Values().boolean(false))).add(TraceProp("t", "textHeight"));
  const Lines lines = Run(8, script, 48, BoxFont(1));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "79");  // four lines of 399 twips: \r\n breaks twice
}

// The tab stops are added to f after MeasureScript has given the field its text, so setTextFormat
// has to apply f to that text again before the width is read.
TEST_F(TextFormatTest, TabsReachTheNextTabStopAndStayPastTheLast) {
  MeasureCase c{"a\ta\ta", "left", false, 100, 0, 0, {}};
  Asm script = MeasureScript(c);
  Asm stops = Asm().push(Values().f64(30)).num(1).act(Op::InitArray);
  script.add(Asm().var("f").str("tabStops").add(stops).act(Op::SetMember))
      .add(Asm().var("f").num(1).var("t").str("setTextFormat"))
      .act(Op::CallMethod)
      .act(Op::Pop)
      .add(TraceProp("t", "textWidth"));
  const Lines lines = Run(8, script, 48, BoxFont(1));
  // Stops the test if a trace is absent, because the next check indexes the third line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "50");  // a, to 30, a, then no further stop, a
}

// The same text, alignment and font measure 15 in version 8, where the closing blank is dropped.
// Version 7 keeps its 5 pixels: 417 twips, or 20.85, reads 20.
TEST_F(TextFormatTest, BeforeVersion8BlanksAtTheEndCountWhateverTheAlignment) {
  const MeasureCase c{"ab ", "right", false, 100, 0, 0, {"20", "19"}};
  EXPECT_EQ(Run(7, MeasureScript(c), 48, BoxFont(1)), c.expected);
}

// Booleans choose between "left" and "none", and names match in any case, unlike those of
// TextFormat.align. The string "true" is not taken for the boolean, and the number 1 and null also
// give "none".
TEST_F(TextFormatTest, AutoSizeReadsItsModeAsThePlayerDoes) {
  const std::pair<Values, const char*> cases[] = {{Values().boolean(true), "left"},
                                                  {Values().boolean(false), "none"},
                                                  {Str("RIGHT"), "right"},
                                                  {Str("center"), "center"},
                                                  {Str("true"), "none"},
                                                  {Num(1), "none"},
                                                  {Values().null(), "none"}};
  for (const auto& [written, expected] : cases) {
    const Asm script =
        Call("_root", "createTextField", {Str("t"), Num(1), Num(0), Num(0), Num(10), Num(10)})
            .act(Op::Pop)
            .add(SetProp("t", "autoSize", written))
            .add(TraceProp("t", "autoSize"));
    EXPECT_EQ(Run(8, script), Lines{expected}) << expected;
  }
}

// A field of 1 x 100 pixels at (0, 0) that sizes itself to "ab" in the box font: 117 + 200 twips
// of text and the gutter of 2 pixels each side; the middle falls on whole twips.
TEST_F(TextFormatTest, AFieldThatSizesItselfKeepsTheEdgeItNames) {
  // The new width is 317 + 80 = 397 twips (19.85) and the height 399 + 80 = 479 (23.95). "right"
  // keeps the edge at 20 twips, so x is 20 - 397 = -377, or -18.85. "center" halves the
  // difference, -188.5, and lands on -189 twips, or -9.45. "none" leaves the box alone.
  const std::pair<const char*, Lines> cases[] = {{"left", {"0", "19.85", "23.95"}},
                                                 {"right", {"-18.85", "19.85", "23.95"}},
                                                 {"center", {"-9.45", "19.85", "23.95"}},
                                                 {"none", {"0", "1", "100"}}};
  for (const auto& [mode, expected] : cases) {
    MeasureCase c{"ab", "left", false, 1, 0, 0, {}};
    Asm script = MeasureScript(c);
    script.add(SetProp("t", "autoSize", Str(mode)))
        .add(TraceProp("t", "_x"))
        .add(TraceProp("t", "_width"))
        .add(TraceProp("t", "_height"));
    Lines lines = Run(8, script, 48, BoxFont(1));
    // Drops the two lines MeasureScript always traces first, leaving _x, _width and _height to
    // compare.
    lines.erase(lines.begin(), lines.begin() + 2);  // textWidth and textHeight
    EXPECT_EQ(lines, expected) << mode;
  }
}

// _width and _height describe the upright rectangle around the turned box, so a quarter turn swaps
// 100 and 30. Writing _width sets the box before scaling: 20 under an _xscale of 200 reads back as
// 40, and _x stays at 5.
TEST_F(TextFormatTest, AFieldsSizeIsItsBoxScaledAndTurned) {
  const Asm script =
      Call("_root", "createTextField", {Str("t"), Num(1), Num(5), Num(5), Num(100), Num(30)})
          .act(Op::Pop)
          .add(SetProp("t", "_rotation", Num(90)))
          .add(TraceProp("t", "_width"))
          .add(TraceProp("t", "_height"))
          .add(SetProp("t", "_rotation", Num(0)))
          .add(SetProp("t", "_xscale", Num(200)))
          .add(SetProp("t", "_width", Num(20)))
          .add(TraceProp("t", "_width"))
          .add(TraceProp("t", "_x"));
  EXPECT_EQ(Run(8, script), (Lines{"30", "100", "40", "5"}));
}

// The clip has no drawing of its own, so its bounds come from the field alone: 50 to 50 + 100
// across and 40 to 40 + 30 down.
TEST_F(TextFormatTest, AClipsBoundsHoldTheFieldsAScriptMadeOnIt) {
  Asm script = Call("_root", "createEmptyMovieClip", {Str("mc"), Num(1)})
                   .act(Op::Pop)
                   .add(Call("mc", "createTextField",
                             {Str("t"), Num(1), Num(50), Num(40), Num(100), Num(30)}))
                   .act(Op::Pop);
  // Each turn calls getBounds(_root) afresh and traces one side. _root is pushed first because it
  // is the argument; the count, the clip and the method name go above it.
  for (const char* bound : {"xMin", "xMax", "yMin", "yMax"}) {
    script.push(Values().str("_root"))
        .act(Op::GetVariable)
        .num(1)
        .var("mc")
        .str("getBounds")
        .act(Op::CallMethod)
        .str(bound)
        .act(Op::GetMember)
        .act(Op::Trace);
  }
  EXPECT_EQ(Run(8, script), (Lines{"50", "150", "40", "70"}));
}

// CloneSprite takes the source, the new name and the depth, pushed in that order. The copy has the
// position and rotation of t, but its width reads 0 although t is 10 pixels wide.
TEST_F(TextFormatTest, ADuplicateOfAFieldStandsWhereItStandsWithAnEmptyBox) {
  Asm script =
      Call("_root", "createTextField", {Str("t"), Num(1), Num(0), Num(0), Num(10), Num(10)})
          .act(Op::Pop)
          .add(SetProp("t", "_x", Num(5)))
          .add(SetProp("t", "_rotation", Num(5)))
          .add(SetProp("t", "_visible", Values().boolean(false)))
          .add(SetProp("t", "variable", Str("v")))
          .var("t")
          .str("c")
          .num(2)
          .act(Op::CloneSprite);
  script.add(TraceProp("c", "_x")).add(TraceProp("c", "_rotation")).add(TraceProp("c", "_width"));
  EXPECT_EQ(Run(8, script), (Lines{"5", "5", "0"}));
}

// "Subpixel" with a capital is not a known name, so gridFitType stays "pixel", while "advanced" is
// accepted. A thickness given as a string is read as a number and may be negative.
TEST_F(TextFormatTest, DrawingSettingsKeepTheirValueForANameTheyDoNotKnow) {
  const Asm script =
      Call("_root", "createTextField", {Str("t"), Num(1), Num(0), Num(0), Num(10), Num(10)})
          .act(Op::Pop)
          .add(TraceProp("t", "antiAliasType"))
          .add(TraceProp("t", "gridFitType"))
          .add(SetProp("t", "antiAliasType", Str("advanced")))
          .add(SetProp("t", "gridFitType", Str("Subpixel")))
          .add(SetProp("t", "thickness", Str("-3.5")))
          .add(TraceProp("t", "antiAliasType"))
          .add(TraceProp("t", "gridFitType"))
          .add(TraceProp("t", "thickness"))
          .add(TraceProp("t", "sharpness"));
  EXPECT_EQ(Run(8, script), (Lines{"normal", "pixel", "advanced", "pixel", "-3.5", "0"}));
}

// Tag 75 is DefineFont3, whose units are 20 times finer. With every unit scaled by 20, the wrapped
// text must give the same 45 and 39 as the DefineFont2 case above.
TEST_F(TextFormatTest, AVersion8FontMeasuresLikeItsOlderForm) {
  const MeasureCase c{"aaaa aaaa", "left", true, 50, 0, 0, {"45", "39"}};
  EXPECT_EQ(Run(8, MeasureScript(c), 75, BoxFont(20)), c.expected);
}

// No font tag is passed, so "Box" can't be found. With embedFonts on there is no fallback to a
// device font, and both measures are 0.
TEST_F(TextFormatTest, AFieldOfEmbeddedFontsShowsNothingOfAFontTheMovieLacks) {
  const MeasureCase c{"aaaa", "left", false, 100, 0, 0, {"0", "0"}};
  EXPECT_EQ(Run(8, MeasureScript(c)), c.expected);
}

// The field never turns embedFonts on and keeps its default font, so its metrics may differ
// between machines. The test therefore asks only for sizes above zero.
TEST_F(TextFormatTest, AFieldOfDeviceFontsMeasuresWithTheDeviceFont) {
  const Asm script =
      Call("_root", "createTextField", {Str("t"), Num(1), Num(0), Num(0), Num(100), Num(100)})
          .act(Op::Pop)
          .add(SetProp("t", "text", Str("aaaa")))
          .add(TraceProp("t", "textWidth"))
          .add(TraceProp("t", "textHeight"));
  const Lines lines = Run(8, script, 48, BoxFont(1));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_GT(std::stod(lines[0]), 0);
  EXPECT_GT(std::stod(lines[1]), 0);
}

// The first two lines measure the text as embedded, the last two after embedFonts is turned off.
// The width is 15 either way, so it is the height that tells them apart: 16 + 4 = 20 pixels
// against 19 for the embedded 399 twips.
TEST_F(TextFormatTest, DeviceTextMeasuresWithTheMoviesCopyOfItsFontOnWholePixels) {
  MeasureCase c{"ab", "left", false, 100, 0, 0, {}};
  Asm script = MeasureScript(c);
  script.add(SetProp("t", "embedFonts", Values().boolean(false)))
      .add(TraceProp("t", "textWidth"))
      .add(TraceProp("t", "textHeight"));
  const Lines lines = Run(8, script, 48, BoxFont(1));
  ASSERT_EQ(lines.size(), 4u);
  // An ascent of 15.6 and a descent of 4.35 pixels stand on 16 and 4.
  EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), (Lines{"15", "20"}));
}

// The intact font is checked first, so that the cuts are known to come from a body the reader
// understands. Advance answers in pixels and AscentTwips in twips, hence 10 and 312 at the same
// size of 20.
TEST(FontMetricsTest, EveryCutOfAFontBodyReadsWithoutFault) {
  const ByteVec font = BoxFont(1);
  const std::vector<uint8_t> body(font.begin() + 2, font.end());  // after the character ID
  const std::optional<avm1::FontMetrics> whole = avm1::ReadFontMetrics(body, false);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->name, "Box");
  EXPECT_EQ(whole->Advance('a', 20), 10);
  EXPECT_EQ(whole->AscentTwips(20), 312);
  // Tries each shorter length, from an empty body to one lacking its last byte.
  for (size_t n = 0; n < body.size(); ++n) {
    // The cut is copied into a vector of exactly n bytes, so the bytes that follow in the full
    // font can't hide a read past the end.
    const std::vector<uint8_t> cut(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(n));
    const std::optional<avm1::FontMetrics> part = avm1::ReadFontMetrics(cut, false);
    // The reader may refuse a cut or accept it; what it accepts must not claim more advances than
    // the font's three characters.
    if (part) {
      EXPECT_LE(part->advances.size(), 3u);
    }
  }
}

}  // namespace
}  // namespace trevanne::test
