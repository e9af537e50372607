// Keyboard focus as scripts see it: Selection.setFocus and getFocus, the events of a change,
// what may take the focus and what takes it away, the selection of a focused text field, and
// the tabIndex of clips and text fields.
#include <gtest/gtest.h>

#include "actions/ActionCodes.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne::test {
namespace {

namespace Op = AC;
using Lines = std::vector<std::string>;

constexpr uint8_t kDoAction = 12, kDefineSprite = 39, kPlaceObject2 = 26, kDefineEditText = 37,
                  kDefineButton2 = 34;

Asm Member(const std::string& object, const std::string& name) {
  return Asm().var(object).str(name).act(Op::GetMember);
}

Asm SetMember(const std::string& object, const std::string& name, const Asm& value) {
  return Asm().var(object).str(name).add(value).act(Op::SetMember);
}

// object.method(args), its result left on the stack.
Asm CallOn(const std::string& object, const std::string& method, const std::vector<Asm>& args) {
  Asm call;
  for (auto it = args.rbegin(); it != args.rend(); ++it) call.add(*it);
  return call.num(static_cast<int32_t>(args.size())).var(object).str(method).act(Op::CallMethod);
}

Asm Traced(const Asm& value) {
  return Asm().add(value).act(Op::Trace);
}

Asm Discarded(const Asm& value) {
  return Asm().add(value).act(Op::Pop);
}

Asm Null() {
  return Asm().push(Values().null());
}

// object.name = function(params) { trace(prefix + " " + each parameter ...); }
Asm Tracer(const std::string& object, const std::string& name, const std::string& prefix,
           const std::vector<std::string>& params) {
  static int functions = 0;
  const std::string end = "end" + std::to_string(++functions);
  Asm body = Asm().str(prefix);
  for (const std::string& p : params) body.str(" ").act(Op::Add2).var(p).act(Op::Add2);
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
  return Asm()
      .str("listener")
      .num(0)
      .act(Op::InitObject)
      .act(Op::SetVariable)
      .add(Tracer("listener", "onSetFocus", "moved", {"was", "now"}))
      .add(Discarded(CallOn("Selection", "addListener", {Asm().var("listener")})));
}

Asm SetFocus(const Asm& target) {
  return CallOn("Selection", "setFocus", {target});
}

// for (name in object) if (name == "tabIndex") trace("enumerated");
Asm TraceIfTabIndexEnumerates(const std::string& object) {
  static int loops = 0;
  const std::string top = "top" + std::to_string(++loops), end = "done" + std::to_string(loops);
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

class FocusTest : public PlayerTest {
 protected:
  // A version 8 movie with an input text "text" holding "test", a button "button" and an
  // empty sprite "clip", whose first frame runs script; the trace lines.
  Lines Run(const Asm& script) {
    Movie movie = Stage100().version(8);
    constexpr uint16_t kHasText = 0x0080;
    movie.tag(kDefineEditText,
              Bytes().u16(3).add(MinRect(0, 1000, 0, 400)).u16(kHasText).str("").str("test").vec());
    movie.tag(kDefineButton2, Bytes().u16(4).u8(0).u16(0).u8(0).vec());
    movie.tag(kDefineSprite, SpriteBody(1, 1, Tags().showFrame().end().bytes()));
    const std::pair<uint16_t, const char*> instances[] = {{3, "text"}, {4, "button"}, {1, "clip"}};
    uint16_t depth = 1;
    for (const auto& [id, name] : instances) {
      Place2 place;
      place.id = id;
      place.depth = depth++;
      place.name = name;
      movie.tag(kPlaceObject2, PlaceObject2Body(place));
    }
    movie.tag(kDoAction, script.bytes()).showFrame().end();
    Lines lines;
    player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
    Load(movie);
    player.Restart();
    return lines;
  }
};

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
  const Asm focusPad =
      Asm()
          .add(SetMember("pad", "focusEnabled", Asm().push(Values().boolean(true))))
          .add(Discarded(SetFocus(Asm().var("pad"))));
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

struct TabIndexCase {
  const char* set;
  Asm value;
  const char* clip;  // as the clip reads it back
  const char* text;  // as the text field reads it back
};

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

TEST_F(FocusTest, ATextGivenBeforeAnyTabIndexStaysAsGiven) {
  const Asm script = Asm()
                         .add(SetMember("clip", "tabIndex", Asm().str("first")))
                         .add(SetMember("clip", "tabIndex", Asm().str("second")))
                         .add(Traced(Member("clip", "tabIndex")));
  EXPECT_EQ(Run(script), (Lines{"second"}));
}

TEST_F(FocusTest, ButtonsAndTextFieldsListTheirTabIndexClipsDoNot) {
  const Asm script = Asm()
                         .add(TraceIfTabIndexEnumerates("text"))
                         .add(TraceIfTabIndexEnumerates("button"))
                         .add(SetMember("clip", "tabIndex", Asm().num(1)))
                         .add(TraceIfTabIndexEnumerates("clip"));
  EXPECT_EQ(Run(script), (Lines{"enumerated", "enumerated"}));
}

}  // namespace
}  // namespace trevanne::test
