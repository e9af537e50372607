// Keyboard focus: Selection.setFocus and getFocus, the events of a change, what may take the
// focus and what takes it away, the selection of a focused text field, the tabIndex of clips
// and text fields, the order Tab follows, the keys that reach what has the focus and the
// highlight that follows it.
#include <gtest/gtest.h>

#include <functional>

#include "actions/ActionCodes.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne::test {
namespace {

namespace Op = AC;
using Lines = std::vector<std::string>;

// SWF tag codes for the movie that FocusTest::Run assembles; the codes must match the record
// bodies written there, because the player reads a body by its code.
constexpr uint8_t kDoAction = 12, kDefineSprite = 39, kPlaceObject2 = 26, kDefineEditText = 37,
                  kDefineButton2 = 34;

// GetMember takes the name from the top of the stack and the object from beneath it, so the object
// is pushed first. The value stays on the stack for Traced, Discarded or another action to use up.
Asm Member(const std::string& object, const std::string& name) {
  return Asm().var(object).str(name).act(Op::GetMember);
}

// Leaves nothing on the stack, unlike Member and CallOn, so it is added to a script bare. The
// value fragment must leave exactly one value, or SetMember would take the wrong name and object.
Asm SetMember(const std::string& object, const std::string& name, const Asm& value) {
  return Asm().var(object).str(name).add(value).act(Op::SetMember);
}

// object.method(args), its result left on the stack.
Asm CallOn(const std::string& object, const std::string& method, const std::vector<Asm>& args) {
  Asm call;
  // Arguments go on last first, so that the first one lies just under the count. For
  // setSelection(1, 99) the pushes are 99, 1, 2, then the object and the method name.
  for (auto it = args.rbegin(); it != args.rend(); ++it) call.add(*it);
  return call.num(static_cast<int32_t>(args.size())).var(object).str(method).act(Op::CallMethod);
}

// Uses up the one value that the fragment leaves, and turns it into one line of the Lines a test
// compares.
Asm Traced(const Asm& value) {
  return Asm().add(value).act(Op::Trace);
}

// For calls made for their effect: it drops the result, which would otherwise stay on the stack
// beneath whatever the script does next.
Asm Discarded(const Asm& value) {
  return Asm().add(value).act(Op::Pop);
}

// Wrapped as a fragment so that it can stand as an argument: SetFocus(Null()) is how the tests
// take the focus away from whatever has it.
Asm Null() {
  return Asm().push(Values().null());
}

// object.name = function(params) { trace(prefix + " " + each parameter ...); }
Asm Tracer(const std::string& object, const std::string& name, const std::string& prefix,
           const std::vector<std::string>& params) {
  // Several tracers end up in one script, and their labels must not collide there. The counter
  // outlives the call, so the first tracer ends at "end1", the next at "end2".
  static int functions = 0;
  const std::string end = "end" + std::to_string(++functions);
  Asm body = Asm().str(prefix);
  // Joins the text as it goes: the running string is on the stack, then a space and the parameter
  // are added to it. With prefix "moved" and values null and _level0.a the line is "moved null
  // _level0.a"; without parameters it is the prefix alone.
  for (const std::string& p : params) body.str(" ").act(Op::Add2).var(p).act(Op::Add2);
  // Object and name are pushed before the function so that they lie beneath it when SetMember
  // runs. The label closes the function body; SetMember comes after it and so belongs to the
  // script that installs the handler, not to the handler.
  return Asm()
      .var(object)
      .str(name)
      .function("", params, end)
      .add(body.act(Op::Trace))
      .label(end)
      .act(Op::SetMember);
}

// A listener object of Selection whose onSetFocus traces "moved OLD NEW".
Asm SelectionListener() {
  // The name "listener" waits on the stack while InitObject, given a count of 0, makes an empty
  // object; SetVariable then joins the two. The object has to exist before Tracer can put a method
  // on it and before addListener receives it.
  return Asm()
      .str("listener")
      .num(0)
      .act(Op::InitObject)
      .act(Op::SetVariable)
      .add(Tracer("listener", "onSetFocus", "moved", {"was", "now"}))
      .add(Discarded(CallOn("Selection", "addListener", {Asm().var("listener")})));
}

// Leaves setFocus's answer on the stack, so callers wrap it in Traced to see whether the target
// was accepted, or in Discarded.
Asm SetFocus(const Asm& target) {
  return CallOn("Selection", "setFocus", {target});
}

// for (name in object) if (name == "tabIndex") trace("enumerated");
Asm TraceIfTabIndexEnumerates(const std::string& object) {
  static int loops = 0;
  // The first label raises the counter and the second reads the raised value, so both carry the
  // same number, as in "top1" and "done1", and two loops in one script stay apart.
  const std::string top = "top" + std::to_string(++loops), end = "done" + std::to_string(loops);
  // EnumerateValue leaves a null with the member names above it. StoreRegister copies the top
  // value without removing it, the comparison with null uses it up, and register 0 still has the
  // name for the second comparison. Running down to the null also leaves the stack as it was
  // before the loop.
  return Asm()
      .var(object)
      .act(Op::EnumerateValue)
      .label(top)
      .act(Op::StoreRegister, {0})
      .push(Values().null())
      .act(Op::Equals2)
      .branchIf(end)
      .push(Values().reg(0))
      .str("tabIndex")
      .act(Op::Equals2)
      .act(Op::Not)
      .branchIf(top)
      .add(Traced(Asm().str("enumerated")))
      .jump(top)
      .label(end);
}

// Run maps these kinds to the characters it defines; a new kind needs a character there and a
// branch in the choice of place.id, whose last branch takes whatever is not named as a Clip.
enum class Kind { Text, ReadOnlyText, Button, TabButton, Clip };

// The position may be left out where a test does not depend on it; such instances all lie on top
// of each other at the stage's corner. Twenty twips make a pixel, so 1000 is 50 pixels.
struct Instance {
  Kind kind;
  const char* name;
  int32_t x = 0, y = 0;  // twips
};

// A button's scripts: "press" and "release" on a click, key on its key (a keyPress code:
// the character, or 18 for Tab).
ByteVec ButtonBody(uint16_t id, uint16_t keyCode, const std::string& key) {
  // A button condition is a 16-bit field with mouse transitions in the low bits and the key code
  // in the top seven, hence the shift by 9: Tab's 18 becomes 0x2400 and 'a', 97, becomes 0xC200.
  constexpr uint16_t kPress = 0x0004, kRelease = 0x0008;
  const std::pair<uint16_t, std::string> conditions[] = {
      {kPress, "press"}, {kRelease, "release"}, {static_cast<uint16_t>(keyCode << 9), key}};
  Bytes body;
  // The offset is counted from its own position: two bytes for itself and one for the zero that
  // ends the empty list of parts make 3.
  body.u16(id).u8(0).u16(3).u8(0);  // no parts; the conditions start after the offset and end
  for (size_t i = 0; i < std::size(conditions); ++i) {
    const ByteVec script = Traced(Asm().str(conditions[i].second)).bytes();
    const bool last = i + 1 == std::size(conditions);
    // The size leads from this condition to the next, so it includes its own two bytes and the two
    // of the flags: a 10-byte script gives 14. Zero marks the last condition, whatever its length.
    body.u16(last ? 0 : static_cast<uint32_t>(4 + script.size())).u16(conditions[i].first);
    body.add(script);
  }
  return body.vec();
}

// Run builds a movie, plays its first frame and feeds it input through Press or a callback, and
// the tests compare the lines traced. Handlers are written as scripts that trace, so the order of
// the lines is the order in which the player called them.
class FocusTest : public PlayerTest {
 protected:
  // A version 8 movie of the instances (an edit text holding "test", a button, a sprite
  // holding a 10 x 10 pixel square) whose first frame runs script; the trace lines, with
  // those of the keys pressed afterwards (T Tab, S Shift+Tab, N Enter, a the A key).
  Lines Run(const std::vector<Instance>& instances, const Asm& script, const std::string& keys = "",
            const std::function<void()>& input = {}) {
    Movie movie = Stage100().version(8);
    constexpr uint16_t kHasText = 0x0080, kReadOnly = 0x0008;
    // The two texts differ in the read-only flag alone: id 3 can be typed into, id 6 cannot. No
    // flag announces a font, colour or layout, so the variable name, empty here, and the initial
    // text follow the flags directly. The bounds come to 50 x 20 pixels.
    for (const uint16_t flags : {kHasText, static_cast<uint16_t>(kHasText | kReadOnly)}) {
      const uint16_t id = flags & kReadOnly ? 6 : 3;
      movie.tag(kDefineEditText,
                Bytes().u16(id).add(MinRect(0, 1000, 0, 400)).u16(flags).str("").str("test").vec());
    }
    movie.tag(kDefineButton2, ButtonBody(4, 'a', "key a"));
    // 18 is Tab as a button condition names it; Press sends the same key to the player as key code
    // 9.
    movie.tag(kDefineButton2, ButtonBody(7, 18, "tab taken"));
    // Shape, sprite and placements come in this order because each refers by id to what was
    // defined before it: the sprite places shape 5, and a clip instance places sprite 1.
    movie.tag(32, RectShape(5, 0, 0, 200, 200, Solid(0x00FF00)));
    movie.tag(kDefineSprite,
              SpriteBody(1, 1, Tags().tag(kPlaceObject2, Place(5, 1)).showFrame().end().bytes()));
    // Depths rise in the order of the list, so a test's list is also its display order, which
    // decides between equal tab indices.
    uint16_t depth = 1;
    for (const Instance& i : instances) {
      Place2 place;
      place.id = i.kind == Kind::Text           ? 3
                 : i.kind == Kind::ReadOnlyText ? 6
                 : i.kind == Kind::Button       ? 4
                 : i.kind == Kind::TabButton    ? 7
                                                : 1;
      place.depth = depth++;
      place.name = i.name;
      place.matrix = TranslateMatrix(i.x, i.y);
      movie.tag(kPlaceObject2, PlaceObject2Body(place));
    }
    // The script shares the frame with the placements and follows them, so it can refer to the
    // instances by the names given above.
    movie.tag(kDoAction, script.bytes()).showFrame().end();
    Lines lines;
    player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
    Load(movie);
    player.Restart();
    // Keys arrive after the frame's script has finished and no Tick is made in between or
    // afterwards. The expected lines therefore come from the first frame and from the input
    // itself.
    for (const char k : keys) Press(k);
    if (input) input();
    return lines;
  }
  // The usual stage, one of each kind that most often matters, all at the same position; tests
  // that depend on place or tab order pass their own list.
  Lines Run(const Asm& script) {
    return Run({{Kind::Text, "text"}, {Kind::Button, "button"}, {Kind::Clip, "clip"}}, script);
  }

  // T Tab, S Shift+Tab, N Enter, B Backspace, L Left, a lower-case letter its key.
  void Press(char key) {
    constexpr int kTab = 9, kShift = 16, kEnter = 13, kBackspace = 8, kLeft = 37;
    // A letter's key code is that of its capital while its character stays lower-case: 'a' is sent
    // as code 65 with character 97. Left carries no character, and the remaining keys use their
    // code as the character, as in 9 and 9 for Tab.
    const int code = key == 'T' || key == 'S' ? kTab
                     : key == 'N'             ? kEnter
                     : key == 'B'             ? kBackspace
                     : key == 'L'             ? kLeft
                                              : key - 'a' + 'A';
    const int ascii = key >= 'a' && key <= 'z' ? key : code == kLeft ? 0 : code;
    // Shift goes down before Tab and comes up after it, so the player sees it held for the whole
    // stroke.
    if (key == 'S') player.KeyDown(kShift, 0);
    player.KeyDown(code, ascii);
    player.KeyUp(code, ascii);
    if (key == 'S') player.KeyUp(kShift, 0);
  }
};

// Giving the focus to its holder again, or clearing it twice, adds no line. On a real change the
// loser is told first, then the winner, then the listeners. The button has no onKillFocus tracer,
// so its loss shows only as the listener's "moved" line.
TEST_F(FocusTest, AChangeTellsTheLoserTheWinnerAndTheListenersOnce) {
  const Asm script = Asm()
                         .add(Tracer("text", "onSetFocus", "text gains from", {"was"}))
                         .add(Tracer("text", "onKillFocus", "text loses to", {"now"}))
                         .add(Tracer("button", "onSetFocus", "button gains from", {"was"}))
                         .add(SelectionListener())
                         .add(Discarded(SetFocus(Asm().var("text"))))
                         .add(Discarded(SetFocus(Asm().var("text"))))
                         .add(Traced(CallOn("Selection", "getFocus", {})))
                         .add(Discarded(SetFocus(Asm().var("button"))))
                         .add(Discarded(SetFocus(Null())))
                         .add(Discarded(SetFocus(Null())))
                         .add(Traced(CallOn("Selection", "getFocus", {})));
  EXPECT_EQ(Run(script),
            (Lines{"text gains from null", "moved null _level0.text", "_level0.text",
                   "text loses to _level0.button", "button gains from _level0.text",
                   "moved _level0.text _level0.button", "moved _level0.button null", "null"}));
}

// The root is refused even with focusEnabled set, and the clip until it is set. The pad gets in
// through its onRelease handler alone, and is named by a path string instead of a reference. An
// undefined target answers true and clears the focus, hence the closing "true" and "null".
TEST_F(FocusTest, OnlyClipsThatAskForItOrActAsButtonsTakeTheFocus) {
  const Asm script =
      Asm()
          .add(SetMember("_root", "focusEnabled", Asm().push(Values().boolean(true))))
          .add(Traced(SetFocus(Asm().var("_root"))))
          .add(Traced(SetFocus(Asm().var("clip"))))
          .add(SetMember("clip", "focusEnabled", Asm().push(Values().boolean(true))))
          .add(Traced(SetFocus(Asm().var("clip"))))
          .add(Discarded(CallOn("_root", "createEmptyMovieClip", {Asm().str("pad"), Asm().num(9)})))
          .add(Tracer("pad", "onRelease", "", {}))
          .add(Traced(SetFocus(Asm().str("_level0.pad"))))
          .add(Traced(CallOn("Selection", "getFocus", {})))
          .add(Traced(SetFocus(Asm().var("nothing"))))
          .add(Traced(CallOn("Selection", "getFocus", {})));
  EXPECT_EQ(Run(script), (Lines{"false", "false", "true", "true", "_level0.pad", "true", "null"}));
}

TEST_F(FocusTest, TheFocusLeavesWhatIsHiddenOrRemoved) {
  // Used twice, because hiding the pad costs it the focus and making it visible again does not
  // give it back.
  const Asm focusPad =
      Asm()
          .add(SetMember("pad", "focusEnabled", Asm().push(Values().boolean(true))))
          .add(Discarded(SetFocus(Asm().var("pad"))));
  // The markers "hidden" and "removed" come after the "moved" lines, which shows that the focus
  // leaves during the assignment or the call and not at some later point. The last part removes
  // the parent of a focused field, and the listener still receives the field's full path.
  const Asm script =
      Asm()
          .add(SelectionListener())
          .add(Discarded(CallOn("_root", "createEmptyMovieClip", {Asm().str("pad"), Asm().num(9)})))
          .add(focusPad)
          .add(SetMember("pad", "_visible", Asm().push(Values().boolean(false))))
          .add(Traced(Asm().str("hidden")))
          .add(Traced(SetFocus(Asm().var("pad"))))
          .add(SetMember("pad", "_visible", Asm().push(Values().boolean(true))))
          .add(focusPad)
          .add(Discarded(CallOn("pad", "removeMovieClip", {})))
          .add(Traced(Asm().str("removed")))
          .add(
              Discarded(CallOn("_root", "createEmptyMovieClip", {Asm().str("box"), Asm().num(10)})))
          .add(Discarded(CallOn("box", "createTextField",
                                {Asm().str("field"), Asm().num(1), Asm().num(0), Asm().num(0),
                                 Asm().num(100), Asm().num(20)})))
          .add(Discarded(SetFocus(Asm().var("box.field"))))
          .add(Discarded(CallOn("box", "removeMovieClip", {})))
          .add(Traced(CallOn("Selection", "getFocus", {})));
  EXPECT_EQ(Run(script),
            (Lines{"moved null _level0.pad", "moved _level0.pad null", "hidden", "false",
                   "moved null _level0.pad", "moved _level0.pad null", "removed",
                   "moved null _level0.box.field", "moved _level0.box.field null", "null"}));
}

// The focus is lost in the middle of the first removal, so the handler asks for a second removal
// of the same clip. The script must carry on past it, with no focus and with pad no longer
// resolving to anything.
TEST_F(FocusTest, AClipRemovedByItsOwnKillFocusHandlerGoesOnce) {
  // pad.onKillFocus = function () { pad.removeMovieClip(); }, run by pad.removeMovieClip().
  const Asm script =
      Asm()
          .add(Discarded(CallOn("_root", "createEmptyMovieClip", {Asm().str("pad"), Asm().num(9)})))
          .add(SetMember("pad", "focusEnabled", Asm().push(Values().boolean(true))))
          .add(Asm()
                   .var("pad")
                   .str("onKillFocus")
                   .function("", {}, "handled")
                   .add(Discarded(CallOn("pad", "removeMovieClip", {})))
                   .label("handled")
                   .act(Op::SetMember))
          .add(Discarded(SetFocus(Asm().var("pad"))))
          .add(Discarded(CallOn("pad", "removeMovieClip", {})))
          .add(Traced(CallOn("Selection", "getFocus", {})))
          .add(Traced(Asm().var("pad")));
  EXPECT_EQ(Run(script), (Lines{"null", "undefined"}));
}

// Unfocused, the text has its caret at 0, giving "|test", and Selection answers -1. Focusing
// selects all 5 characters, so the next replacement leaves "|" with the caret at 1. That caret
// survives the new text, giving "t|ext" and caret 2. An end of 99 is cut to the length, 5.
TEST_F(FocusTest, FocusingATextFieldSelectsAllOfIt) {
  const Asm replace = Discarded(CallOn("text", "replaceSel", {Asm().str("|")}));
  const Asm script =
      Asm()
          .add(replace)
          .add(Traced(Member("text", "text")))
          .add(Traced(CallOn("Selection", "getBeginIndex", {})))
          .add(Discarded(SetFocus(Asm().var("text"))))
          .add(Traced(CallOn("Selection", "getEndIndex", {})))
          .add(replace)
          .add(Traced(Member("text", "text")))
          .add(SetMember("text", "text", Asm().str("text")))
          .add(replace)
          .add(Traced(Member("text", "text")))
          .add(Traced(CallOn("Selection", "getCaretIndex", {})))
          .add(Discarded(SetFocus(Asm().var("text"))))
          .add(Discarded(CallOn("Selection", "setSelection", {Asm().num(1), Asm().num(99)})))
          .add(Traced(CallOn("Selection", "getBeginIndex", {})))
          .add(Traced(CallOn("Selection", "getEndIndex", {})));
  EXPECT_EQ(Run(script), (Lines{"|test", "-1", "5", "|", "t|ext", "2", "1", "5"}));
}

// One value and the two ways it reads back: clips keep the index as a signed 32-bit number, text
// fields as an unsigned one.
struct TabIndexCase {
  const char* set;
  Asm value;
  const char* clip;  // as the clip reads it back
  const char* text;  // as the text field reads it back
};

// The same 32 bits read differently: -4 comes back from the text field as 4294967296 - 4 =
// 4294967292, and 2147483648 from the clip as -2147483648. Fractions are cut, so 1.9 gives 1, and
// undefined takes the index away again.
TEST_F(FocusTest, TabIndexKeepsA32BitNumberOfEachKind) {
  const TabIndexCase cases[] = {
      {"a negative", Asm().num(-4), "-4", "4294967292"},
      {"past the signed range", Asm().push(Values().f64(2147483648.0)), "-2147483648",
       "2147483648"},
      {"a fraction", Asm().push(Values().f64(1.9)), "1", "1"},
      {"not a number once set", Asm().str("x"), "-2147483648", "0"},
      {"undefined", Asm().push(Values().undef()), "undefined", "undefined"},
  };
  for (const TabIndexCase& c : cases) {
    SCOPED_TRACE(c.set);
    const Asm script = Asm()
                           .add(SetMember("clip", "tabIndex", Asm().num(7)))
                           .add(SetMember("text", "tabIndex", Asm().num(7)))
                           .add(SetMember("clip", "tabIndex", c.value))
                           .add(SetMember("text", "tabIndex", c.value))
                           .add(Traced(Member("clip", "tabIndex")))
                           .add(Traced(Member("text", "tabIndex")));
    EXPECT_EQ(Run(script), (Lines{c.clip, c.text}));
  }
}

// The second string replaces the first unconverted, so one non-number does not make the clip start
// converting. The text field has no such state: its first "3" already reads back as a number.
TEST_F(FocusTest, ANonNumberGivenBeforeAnyTabIndexStaysAsGiven) {
  const Asm script = Asm()
                         .add(SetMember("clip", "tabIndex", Asm().str("first")))
                         .add(SetMember("clip", "tabIndex", Asm().str("second")))
                         .add(Traced(Member("clip", "tabIndex")))
                         .add(SetMember("text", "tabIndex", Asm().str("3")))
                         .add(Traced(Member("text", "tabIndex").act(Op::TypeOf)));
  EXPECT_EQ(Run(script), (Lines{"second", "number"}));
}

// The text and the button list tabIndex without having been given one, while the clip does not
// list it even after an assignment.
TEST_F(FocusTest, ButtonsAndTextFieldsListTheirTabIndexClipsDoNot) {
  const Asm script = Asm()
                         .add(TraceIfTabIndexEnumerates("text"))
                         .add(TraceIfTabIndexEnumerates("button"))
                         .add(SetMember("clip", "tabIndex", Asm().num(1)))
                         .add(TraceIfTabIndexEnumerates("clip"));
  EXPECT_EQ(Run(script), (Lines{"enumerated", "enumerated"}));
}

TEST_F(FocusTest, TabGoesRowByRowThroughWhatTakesPartAndShiftTabGoesBack) {
  // Input texts and buttons take part unless tabEnabled is false, clips once it is true.
  const std::vector<Instance> stage = {
      {Kind::Text, "b", 2000, 1000}, {Kind::Text, "a", 1000, 1000}, {Kind::ReadOnlyText, "r", 0, 0},
      {Kind::Button, "c", 0, 2000},  {Kind::Clip, "d", 1000, 2000}, {Kind::Clip, "e", 2000, 2000},
      {Kind::Text, "f", 3000, 0}};
  const Asm script = Asm()
                         .add(SelectionListener())
                         .add(SetMember("e", "tabEnabled", Asm().push(Values().boolean(true))))
                         .add(SetMember("f", "tabEnabled", Asm().push(Values().boolean(false))));
  EXPECT_EQ(Run(stage, script, "TTTTTSS"),
            (Lines{"moved null _level0.a", "moved _level0.a _level0.b", "moved _level0.b _level0.c",
                   "moved _level0.c _level0.e", "moved _level0.e _level0.a",
                   "moved _level0.a _level0.e", "moved _level0.e _level0.c"}));
}

TEST_F(FocusTest, OnceAnyHasATabIndexTabGoesByIndexAlone) {
  // Equal indices keep the display order; -1 keeps an object out; a tabIndex brings in a clip.
  const std::vector<Instance> stage = {{Kind::Text, "a"},   {Kind::Text, "b"},
                                       {Kind::Button, "c"}, {Kind::Clip, "d"},
                                       {Kind::Text, "e"},   {Kind::Text, "unindexed"}};
  const Asm script = Asm()
                         .add(SelectionListener())
                         .add(SetMember("a", "tabIndex", Asm().num(3)))
                         .add(SetMember("b", "tabIndex", Asm().num(1)))
                         .add(SetMember("c", "tabIndex", Asm().num(-1)))
                         .add(SetMember("d", "tabIndex", Asm().num(2)))
                         .add(SetMember("e", "tabIndex", Asm().num(1)));
  EXPECT_EQ(Run(stage, script, "TTTTT"),
            (Lines{"moved null _level0.b", "moved _level0.b _level0.e", "moved _level0.e _level0.d",
                   "moved _level0.d _level0.a", "moved _level0.a _level0.b"}));
}

// The focused button hears a key before the listeners of Key do, and its own reaction comes last:
// press and release for Enter, the key condition for a. The clip's handler stays silent because
// the clip lacks the focus.
TEST_F(FocusTest, WhatHasTheFocusHearsTheKeysAndEnterPressesIt) {
  const Asm script = Asm()
                         .add(Tracer("button", "onKeyDown", "button down", {}))
                         .add(Tracer("clip", "onKeyDown", "clip down", {}))
                         .add(Tracer("keys", "onKeyDown", "listener", {}))
                         .add(Discarded(CallOn("Key", "addListener", {Asm().var("keys")})))
                         .add(Discarded(SetFocus(Asm().var("button"))));
  // The keys object has to exist before the tracer sets a handler on it, so its creation goes in
  // front of the rest of the script.
  const Asm withListener =
      Asm().str("keys").num(0).act(Op::InitObject).act(Op::SetVariable).add(script);
  EXPECT_EQ(
      Run({{Kind::Button, "button"}, {Kind::Clip, "clip"}}, withListener, "Na"),
      (Lines{"button down", "listener", "press", "release", "button down", "listener", "key a"}));
}

// The button takes Tab without having the focus itself, and the focus then stays on a. In the
// second run the same key moves it to b, so visibility alone makes the difference.
TEST_F(FocusTest, AButtonsKeyPressHandlerTakesTabFromTheFocus) {
  const std::vector<Instance> stage = {
      {Kind::Text, "a", 0, 0}, {Kind::Text, "b", 0, 1000}, {Kind::TabButton, "t", 0, 2000}};
  const Asm script = Asm().add(SelectionListener()).add(Discarded(SetFocus(Asm().var("a"))));
  EXPECT_EQ(Run(stage, script, "T"), (Lines{"moved null _level0.a", "tab taken"}));
  // Hidden, the button hears no keys.
  const Asm hidden =
      Asm().add(script).add(SetMember("t", "_visible", Asm().push(Values().boolean(false))));
  EXPECT_EQ(Run(stage, hidden, "T"), (Lines{"moved null _level0.a", "moved _level0.a _level0.b"}));
}

// The rolls wait until the script ends, so "done" comes first, and then run in the order of the
// setFocus calls. Giving the button the focus a second time rolls it out and over again, although
// it does not change the focus.
TEST_F(FocusTest, GivingTheFocusRollsItsHighlightOverOnceTheScriptIsDone) {
  const Asm script = Asm()
                         .add(Tracer("clip", "onRollOver", "clip over", {}))
                         .add(Tracer("clip", "onRollOut", "clip out", {}))
                         .add(Tracer("button", "onRollOver", "button over", {}))
                         .add(Tracer("button", "onRollOut", "button out", {}))
                         .add(SetMember("clip", "focusEnabled", Asm().push(Values().boolean(true))))
                         .add(Discarded(SetFocus(Asm().var("clip"))))
                         .add(Discarded(SetFocus(Asm().var("button"))))
                         .add(Discarded(SetFocus(Asm().var("button"))))
                         .add(Discarded(SetFocus(Asm().var("text"))))
                         .add(Traced(Asm().str("done")));
  EXPECT_EQ(Run(script), (Lines{"done", "clip over", "clip out", "button over", "button out",
                                "button over", "button out"}));
}

TEST_F(FocusTest, AClickFocusesASelectableTextAndAnyOtherClickTakesTheFocus) {
  // Texts are 50 x 20 pixels, the clip's square 10 x 10.
  const std::vector<Instance> stage = {
      {Kind::Text, "a", 0, 0}, {Kind::Text, "r", 0, 600}, {Kind::Clip, "c", 0, 1000}};
  const Asm script = Asm()
                         .add(SelectionListener())
                         .add(SetMember("r", "selectable", Asm().push(Values().boolean(false))))
                         .add(Tracer("c", "onPress", "c pressed", {}));
  const std::pair<double, double> clicks[] = {{10, 10}, {10, 35}, {10, 10}, {5, 55}, {90, 90}};
  // Clicks are given in pixels through the input callback, as Press knows only keys.
  const Lines lines = Run(stage, script, "", [&] {
    for (const auto& [x, y] : clicks) {
      player.MouseDown(x, y);
      player.MouseUp(x, y);
    }
  });
  EXPECT_EQ(lines, (Lines{"moved null _level0.a", "moved _level0.a null", "moved null _level0.a",
                          "moved _level0.a null", "c pressed"}));
}

TEST_F(FocusTest, KeysTypeIntoTheInputTextThatHasTheFocus) {
  // a.onChanged = function () { trace(a.text); }
  const Asm changed = Asm()
                          .var("a")
                          .str("onChanged")
                          .function("", {}, "changedEnd")
                          .add(Traced(Member("a", "text")))
                          .label("changedEnd")
                          .act(Op::SetMember);
  // Focusing selects "test", so x replaces all of it. Left then puts the caret between x and y
  // without a change event, Backspace removes the x, and z goes in before the y.
  const Asm script = Asm().add(changed).add(Discarded(SetFocus(Asm().var("a"))));
  EXPECT_EQ(Run({{Kind::Text, "a"}}, script, "xyLBz"), (Lines{"x", "xy", "y", "zy"}));
  // The handler still watches a while the focus is on r, so the empty result shows that the key
  // did not reach a.
  const Asm readOnly = Asm().add(changed).add(Discarded(SetFocus(Asm().var("r"))));
  EXPECT_EQ(Run({{Kind::Text, "a"}, {Kind::ReadOnlyText, "r"}}, readOnly, "x"), Lines{});
}

// The handler gives the focus back to whatever had it before, null included, which is itself a
// change and calls the handler again from within. The closing trace of "after" is the probe: no
// lines at all means that the script was cut off before reaching it.
TEST_F(FocusTest, FocusHandlersThatMoveTheFocusForeverStopAtTheRecursionLimit) {
  // listener.onSetFocus = function (was, now) { Selection.setFocus(was); }: text and button
  // take the focus from each other until the calls go too deep.
  const Asm pingPong =
      Asm()
          .str("listener")
          .num(0)
          .act(Op::InitObject)
          .act(Op::SetVariable)
          .var("listener")
          .str("onSetFocus")
          .function("", {"was", "now"}, "pingEnd")
          .add(Discarded(SetFocus(Asm().var("was"))))
          .label("pingEnd")
          .act(Op::SetMember)
          .add(Discarded(CallOn("Selection", "addListener", {Asm().var("listener")})))
          .add(Discarded(SetFocus(Asm().var("text"))))
          .add(Discarded(SetFocus(Asm().var("button"))))
          .add(Traced(Asm().str("after")));
  // The script stops there, as scripts past the recursion limit do.
  EXPECT_EQ(Run(pingPong), Lines{});
}

}  // namespace
}  // namespace trevanne::test
