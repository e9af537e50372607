// Scripts over clips, buttons, bitmaps and filters: what the built-ins of the display answer
// on small movies of assembled bytecode.
#include <cmath>

#include <gtest/gtest.h>

#include "actions/ActionCodes.h"
#include "player/PlayerEngine.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne::test {
namespace {

namespace Op = AC;
using Lines = std::vector<std::string>;

// The tag that carries a frame's bytecode. Tests that need further tag codes name them locally.
constexpr uint8_t kDoAction = 12;

// obj.method(args...) with the arguments pushed by args (last argument first), its result left
// on the stack.
Asm CallOn(const Asm& obj, const std::string& method, int argCount, const Asm& args = Asm()) {
  // CallMethod pops the method name, the object and the argument count before the arguments, so
  // they are pushed in the reverse order. A missing args adds nothing and goes with a count of 0.
  // The result stays on the stack, where the caller may trace it, pop it or use it as the object
  // of the next call.
  return Asm().add(args).num(argCount).add(obj).str(method).act(Op::CallMethod);
}

// The name is the first argument and so is pushed last. The new clip stays on the stack, so a
// caller either pops it or hands it to Local.
Asm EmptyClip(const std::string& name, double depth) {
  return CallOn(Asm().var("this"), "createEmptyMovieClip", 2, Asm().num(depth).str(name));
}

// trace(value.name) of the value on the stack.
Asm TraceMember(const std::string& name) {
  // GetMember takes the name from the top and the object from beneath it, so this has to follow
  // code that leaves exactly the object to be read.
  return Asm().str(name).act(Op::GetMember).act(Op::Trace);
}

// The object at a dotted path of variables and members (flash.geom.Point).
Asm Path(const std::string& path) {
  // For "flash.geom.Point" the code pushes the variable flash, then reads its member geom and that
  // object's member Point, so a single value is left on the stack.
  Asm a;
  size_t start = 0;
  while (start <= path.size()) {
    // Without a further dot, find gives npos, which min turns into the path's length, so the last
    // name runs to the end. Start then becomes one more than the length and the loop ends: for the
    // 16 characters of "flash.geom.Point" it goes 0, 6, 11, 17.
    const size_t dot = std::min(path.find('.', start), path.size());
    const std::string name = path.substr(start, dot - start);
    // Only the first name is looked up as a variable; each later one is a member of the object
    // already on the stack.
    if (start == 0)
      a.var(name);
    else
      a.str(name).act(Op::GetMember);
    start = dot + 1;
  }
  return a;
}

// new package.Class(args...), left on the stack.
Asm New(const std::string& package, const std::string& cls, int argCount, const Asm& args) {
  // NewMethod pops the class name, then the object holding the class, then the count and the
  // arguments. The class is therefore looked up as a member of the package object, not as a
  // variable.
  return Asm().add(args).num(argCount).add(Path(package)).str(cls).act(Op::NewMethod);
}

// The arguments of a call, written first to last (pushed last first).
Asm Numbers(std::vector<double> values) {
  // Walking backwards puts the first number on top: {3, 4} pushes 4 and then 3. Values go in as
  // doubles, so a colour such as 0xFFFF0000, which does not fit a signed 32-bit integer, reaches
  // the script as a positive number.
  Values v;
  for (auto it = values.rbegin(); it != values.rend(); ++it) v.f64(*it);
  return Asm().push(v);
}

// DefineLocal pops the value and then the name, so the name goes beneath it. The value code must
// leave exactly one value, or the name is taken from the wrong place.
Asm Local(const std::string& name, const Asm& value) {
  return Asm().str(name).add(value).act(Op::DefineLocal);
}

Asm Point(double x, double y) {
  return New("flash.geom", "Point", 2, Numbers({x, y}));
}

Asm Rect(double x, double y, double w, double h) {
  return New("flash.geom", "Rectangle", 4, Numbers({x, y, w, h}));
}

// trace(b.getPixel32(x, y))
Asm TracePixel(const std::string& bitmap, double x, double y) {
  // The answer is the ARGB colour as a signed 32-bit number, so opaque colours print as negatives:
  // 0xFFFF0000 appears as -65536, 0xFF0000FF as -16776961.
  return CallOn(Asm().var(bitmap), "getPixel32", 2, Numbers({x, y})).act(Op::Trace);
}

// Adds to the shared player fixture a shortcut for tests whose movie is nothing but one script.
// Tests that need characters, several frames or a step budget build their movie themselves and
// follow the same order: trace callback, Load, Restart, then Tick.
class ClipScriptsTest : public PlayerTest {
 protected:
  // Plays a movie of one frame running script; the trace lines.
  Lines Run(int version, const Asm& script, int ticks = 1) {
    // Each call builds and loads a new movie, so one test can run the same bytecode under several
    // versions and compare the answers.
    Movie movie = Stage100().version(static_cast<uint8_t>(version));
    movie.frameCount(1).tag(kDoAction, script.bytes()).showFrame().end();
    Lines lines;
    // The callback is set before Restart because the first frame's script already runs there; set
    // later, it would miss those traces.
    player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
    Load(movie);
    player.Restart();
    // Restart counts as the first tick, so the loop starts at 1: the default of 1 makes no Tick
    // call, and 3 would make two.
    for (int t = 1; t < ticks; ++t) player.Tick();
    return lines;
  }
};

// The clip is created and never drawn into, so it has no bounds to report. The first and third
// traces ask in the space of this, the second in the clip's own space, and the same bytes run
// under both versions.
TEST_F(ClipScriptsTest, AClipWithoutBoundsAnswersThePlayersValueForNone) {
  // a = createEmptyMovieClip("a", 1); trace(a.getBounds(this).xMin);
  // trace(a.getRect(a).yMax); trace(a.getBounds(this).xMax)
  const Asm script = Asm()
                         .str("a")
                         .add(EmptyClip("a", 1))
                         .act(Op::DefineLocal)
                         .add(CallOn(Asm().var("a"), "getBounds", 1, Asm().var("this")))
                         .add(TraceMember("xMin"))
                         .add(CallOn(Asm().var("a"), "getRect", 1, Asm().var("a")))
                         .add(TraceMember("yMax"))
                         .add(CallOn(Asm().var("a"), "getBounds", 1, Asm().var("this")))
                         .add(TraceMember("xMax"));
  // Seen from another clip, version 8 rounds the corners; from the clip itself it does not.
  EXPECT_EQ(Run(7, script), (Lines{"6710886.35", "6710886.35", "6710886.35"}));
  // Only the first and third answers change from version 7; the second, measured in the clip's own
  // space, keeps its .35.
  EXPECT_EQ(Run(8, script), (Lines{"6710886.4", "6710886.35", "6710886.4"}));
}

// b.getPixel32(1, 1), left on the stack.
Asm PixelOfB() {
  // The number is left untraced so that a script can call a method on it, as the colour transform
  // test does with toString(16).
  return CallOn(Asm().var("b"), "getPixel32", 2, Numbers({1, 1}));
}

// The constructor arguments are width, height, the transparency flag and the fill colour, so this
// bitmap is 4 x 3 and opaque.
TEST_F(ClipScriptsTest, BitmapsKeepTheirPixelsAsThePlayerAnswersThem) {
  // Results of setPixel32, fillRect and dispose are left on the stack. Later calls push their own
  // operands above them, so the traces do not see them.
  const Asm script =
      Asm()
          .add(Local("b", New("flash.display", "BitmapData", 4, Numbers({4, 3, 0, 0x112233}))))
          .add(TracePixel("b", 0, 0))
          // An opaque bitmap keeps no alpha; outside it there is nothing.
          .add(CallOn(Asm().var("b"), "setPixel32", 3, Numbers({1, 1, 0x80FF0000})))
          .add(TracePixel("b", 1, 1))
          .add(TracePixel("b", 9, 9))
          .add(CallOn(Asm().var("b"), "fillRect", 2,
                      Asm().add(Numbers({0x0000FF})).add(Rect(3, 2, 5, 5))))
          .add(TracePixel("b", 3, 2))
          .add(TracePixel("b", 2, 2))
          .add(Asm().var("b").add(TraceMember("width")))
          .add(CallOn(Asm().var("b"), "dispose", 0))
          .add(Asm().var("b").add(TraceMember("width")));
  // The fill 0x112233 comes back as 0xFF112233, which is -15654349, and 0x80FF0000 as 0xFFFF0000,
  // which is -65536: alpha is forced to full in both. The rectangle (3, 2, 5, 5) reaches past the
  // edges and so covers just the pixel (3, 2), leaving (2, 2) as it was. After dispose the width
  // reads -1.
  EXPECT_EQ(Run(8, script),
            (Lines{"-15654349", "-65536", "0", "-16776961", "-15654349", "4", "-1"}));
}

// The bitmap starts fully transparent, and -1 is 0xFFFFFFFF, opaque white, so a hit can come from
// one pixel alone.
TEST_F(ClipScriptsTest, BitmapHitTestsSkipTransparentPixels) {
  // b: 5 x 5 transparent, one opaque white pixel at (2, 4).
  const auto hit = [](double x, double y) {
    // Read from the last pushed, the arguments are the place of the bitmap's corner (0, 0), the
    // alpha threshold 0 and the point to test. With the corner at the origin, the tested point is
    // also the pixel's coordinate.
    return CallOn(Asm().var("b"), "hitTest", 3, Asm().add(Point(x, y)).num(0).add(Point(0, 0)))
        .act(Op::Trace);
  };
  const Asm script =
      Asm()
          .add(Local("b", New("flash.display", "BitmapData", 4, Numbers({5, 5, 1, 0}))))
          .add(CallOn(Asm().var("b"), "setPixel32", 3, Numbers({2, 4, -1})))
          .add(hit(2, 2))
          .add(hit(2, 4))
          .add(hit(10, 10));
  // The threshold is 0, yet the pixel at (2, 2) with alpha 0 does not count as a hit. The point
  // (10, 10) lies outside the 5 x 5 bitmap and misses as well.
  EXPECT_EQ(Run(8, script), (Lines{"false", "true", "false"}));
}

// The arguments of draw are the source, the matrix, a colour transform, a blend mode and the clip
// rectangle. The two nulls only hold the middle places so that the rectangle arrives fifth.
TEST_F(ClipScriptsTest, DrawingABitmapKeepsToTheClipRectangle) {
  // d (blue) takes s (red) moved by (5, 5), only inside (10, 10, 20, 20).
  const Asm script =
      Asm()
          .add(Local("d", New("flash.display", "BitmapData", 4, Numbers({50, 50, 0, 0xFF0000FF}))))
          .add(Local("s", New("flash.display", "BitmapData", 4, Numbers({50, 50, 0, 0xFFFF0000}))))
          .add(Local("t", New("flash.geom", "Matrix", 0, Asm())))
          .add(CallOn(Asm().var("t"), "translate", 2, Numbers({5, 5})))
          .add(CallOn(
              Asm().var("d"), "draw", 5,
              Asm().add(Rect(10, 10, 20, 20)).push(Values().null().null()).var("t").var("s")))
          .add(TracePixel("d", 10, 10))
          .add(TracePixel("d", 29, 29))
          .add(TracePixel("d", 30, 30))
          .add(TracePixel("d", 9, 9));
  // The moved source covers 5 to 49 of the target both ways, so it reaches all four probes and
  // only the rectangle can keep it out. Pixels 10 to 29 turn red, as 10 + 20 - 1 = 29 is the last
  // one inside; 30 and 9, just past either edge, stay blue.
  EXPECT_EQ(Run(8, script), (Lines{"-65536", "-65536", "-16776961", "-16776961"}));
}

// NaN is handled differently in the two calls: as a matrix offset it makes the drawing paint
// nothing, while as the corner of a hit test it counts as 0.
TEST_F(ClipScriptsTest, BitmapCoordinatesOfNaNReachNoPixel) {
  // d.draw(s, a matrix moving by NaN) takes nothing; a hit test from (NaN, NaN) starts at 0.
  const double nan = std::nan("");
  // The matrix is the identity except for its last two numbers, the offsets, so NaN there is the
  // only thing that can stop the drawing.
  const Asm script =
      Asm()
          .add(Local("d", New("flash.display", "BitmapData", 4, Numbers({4, 4, 0, 0xFF0000FF}))))
          .add(Local("s", New("flash.display", "BitmapData", 4, Numbers({4, 4, 0, 0xFFFF0000}))))
          .add(Local("t", New("flash.geom", "Matrix", 6, Numbers({1, 0, 0, 1, nan, nan}))))
          .add(CallOn(Asm().var("d"), "draw", 2, Asm().var("t").var("s")))
          .add(TracePixel("d", 1, 1))
          .add(CallOn(Asm().var("d"), "hitTest", 3,
                      Asm().add(Point(1, 1)).num(0).add(Point(nan, nan))))
          .act(Op::Trace);
  // The pixel (1, 1) is still the blue of d. With the corner read as (0, 0), the point (1, 1)
  // falls on an opaque pixel of the 4 x 4 bitmap, hence true.
  EXPECT_EQ(Run(8, script), (Lines{"-16776961", "true"}));
}

// Clipping works out as follows: columns -1 to 2 lose one and leave 0 to 2, and rows 3 to 10 lose
// row 10 and leave 3 to 9. Relative to the corner (-1, 3), the first remaining pixel (0, 3) is one
// column in, so it lands at (1, 0).
TEST_F(ClipScriptsTest, PixelDissolveCoversTheClippedAreaOncePerCycle) {
  // The area (-1, 3, 4, 8) of a 10 x 10 bitmap is 3 x 7 pixels once clipped, and lands at
  // (1, 0) as the rectangle's corner goes to (0, 0): 20 steps after the first pixel paint all
  // 21 of them and nothing else.
  const auto dissolve = [](double steps) {
    // Read from the last pushed, the arguments are the source bitmap, the source rectangle, the
    // target point, the seed, the number of steps and the fill colour. The bitmap is its own
    // source, and the painted pixels take the fill, opaque red.
    return CallOn(
        Asm().var("b"), "pixelDissolve", 6,
        Asm().add(Numbers({0, steps, -65536})).add(Point(0, 0)).add(Rect(-1, 3, 4, 8)).var("b"));
  };
  // The probes are two opposite corners of the painted area, (1, 0) and (3, 6), and two pixels
  // just outside it, (0, 0) to the left and (1, 7) below.
  const Asm script =
      Asm()
          .add(Local("b", New("flash.display", "BitmapData", 4, Numbers({10, 10, 0, 0}))))
          .add(dissolve(20))
          .act(Op::Pop)
          .add(TracePixel("b", 1, 0))
          .add(TracePixel("b", 3, 6))
          .add(TracePixel("b", 0, 0))
          .add(TracePixel("b", 1, 7))
          // Without a source rectangle nothing is painted and the answer is an error code.
          .add(CallOn(Asm().var("b"), "pixelDissolve", 3,
                      Asm().add(Point(0, 0)).push(Values().null()).var("b")))
          .act(Op::Trace);
  // Painted pixels read -65536. Untouched ones read -16777216, which is 0xFF000000: the fill 0
  // became opaque black because the bitmap has no transparency.
  EXPECT_EQ(Run(8, script), (Lines{"-65536", "-65536", "-16777216", "-16777216", "-4"}));
}

// A DefineText body of the glyphs of font 1 given by index, in one run.
ByteVec StaticText(uint16_t id, std::initializer_list<std::pair<uint32_t, int32_t>> glyphs) {
  // The style goes ahead of the glyph run because it selects the font that the run's indexes refer
  // to.
  TextStyle style;
  style.flags = 0x88, style.font = 1, style.height = 200;
  // The bytes 2 and 8 give the bit widths of glyph indexes and advances, and GlyphRun must be
  // given the same pair or the run is read out of step. Two bits hold indexes 0 to 3, and eight
  // signed bits hold advances up to 127, enough for the 100 used here. The last zero byte ends the
  // text records.
  return Bytes()
      .u16(id)
      .add(MinRect(0, 1000, 0, 1000))
      .add(NoMatrix())
      .u8(2)
      .u8(8)
      .add(style.bytes())
      .add(GlyphRun(static_cast<uint8_t>(glyphs.size()), glyphs, 2, 8))
      .u8(0)
      .vec();
}

// Covers making a snapshot with new and with getTextSnapshot, reading ranges from it, searching
// it, and what becomes of the texts once the clip is duplicated.
TEST_F(ClipScriptsTest, TextSnapshotsReadTheStaticTextsOfAClip) {
  constexpr uint8_t kDefineText = 11, kDefineFont2 = 48, kDefineSprite = 39, kPlace2 = 26;
  Font2 font;
  // Glyphs and codes go by the same index, so glyph 0 is A, 1 is B and 2 is C. Text 3 with glyphs
  // 0 and 1 therefore spells "AB", and text 4 with glyph 2 spells "C".
  font.glyphs = {Glyph(0, 0, {{10, 0}}), Glyph(0, 0, {{10, 0}}), Glyph(0, 0, {{10, 0}})};
  font.codes = {'A', 'B', 'C'};
  // The sprite places its texts before the file defines them, by depth "C" then "AB".
  const ByteVec spriteTags = Tags()
                                 .tag(kPlace2, PlaceObject2Body({.depth = 2, .id = 3}))
                                 .tag(kPlace2, PlaceObject2Body({.depth = 1, .id = 4}))
                                 .showFrame()
                                 .end()
                                 .bytes();
  // Each use makes a new snapshot at that point of the script, which is why the one kept in s
  // cannot stand for the state after the copy.
  const auto snapshotOf = [](const std::string& clip) {
    return Asm().var(clip).num(1).str("TextSnapshot").act(Op::NewObject);
  };
  // The argument count follows the size of the range, so {0} makes a call with the end missing.
  const auto text = [](const Asm& snapshot, std::vector<double> range) {
    return CallOn(snapshot, "getText", static_cast<int>(range.size()), Numbers(range));
  };
  const auto find = [](const char* what, bool caseSensitive) {
    // The call reads findText(0, what, caseSensitive), pushed from the last argument to the first.
    return CallOn(Asm().var("s"), "findText", 3,
                  Asm().push(Values().boolean(caseSensitive).str(what).f64(0)));
  };
  // The copy is made only after the reads and searches on s, since it takes the texts away from
  // kid.
  const Asm script =
      Asm()
          .add(Local("s", snapshotOf("kid")))
          .add(CallOn(CallOn(Asm().var("kid"), "getTextSnapshot", 0), "getCount", 0))
          .act(Op::Trace)
          .add(CallOn(Asm().var("s"), "getText", 3,
                      Asm().push(Values().boolean(true)).add(Numbers({0, 9}))))
          .act(Op::Trace)
          .add(text(Asm().var("s"), {2, 1}))
          .act(Op::Trace)
          .add(text(Asm().var("s"), {0}))
          .act(Op::Trace)
          .add(find("b", false))
          .act(Op::Trace)
          .add(find("b", true))
          .act(Op::Trace)
          // A copy takes the texts from the clip it copies.
          .add(CallOn(Asm().var("kid"), "duplicateMovieClip", 2, Asm().num(5).str("copy")))
          .act(Op::Pop)
          .add(text(snapshotOf("kid"), {0, 9}))
          .act(Op::Trace)
          .add(text(snapshotOf("copy"), {0, 9}))
          .act(Op::Trace);
  Movie movie = Stage100().version(8);
  // The font comes before the texts that use it, while the sprite comes before both texts, so its
  // placements name characters 3 and 4 ahead of their definitions.
  movie.tag(kDefineFont2, font.body())
      .tag(kDefineSprite, SpriteBody(2, 1, spriteTags))
      .tag(kDefineText, StaticText(3, {{0, 100}, {1, 100}}))
      .tag(kDefineText, StaticText(4, {{2, 100}}))
      .tag(kPlace2, PlaceObject2Body({.depth = 1, .id = 2, .name = "kid"}))
      .tag(kDoAction, script.bytes())
      .showFrame()
      .end();
  Lines lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  Load(movie);
  player.Restart();
  // Depth order gives C index 0, A index 1 and B index 2. The end 9 is cut to the three
  // characters, and the third argument true puts a line break between texts. The range 2 to 1
  // still yields one character, "B"; a missing end yields undefined. Searching "b" finds index 2
  // only when case is ignored. After the copy, a new snapshot of kid answers undefined and the
  // copy has "CAB".
  EXPECT_EQ(lines, (Lines{"3", "C\nAB", "B", "undefined", "2", "-1", "undefined", "CAB"}));
}

// The handler is set on the prototype before the clip is created, so the new clip finds it by
// inheritance. The label "end" closes the function body; the SetMember after it belongs to the
// outer script and stores the function.
TEST_F(ClipScriptsTest, ClipsAScriptMakesHearOnConstructAndItsThrowsStopThere) {
  // MovieClip.prototype.onConstruct = function () { trace(this._name); throw "x"; };
  // createEmptyMovieClip("a", 1); trace("after");
  const Asm script = Asm()
                         .add(Path("MovieClip.prototype"))
                         .str("onConstruct")
                         .function("", {}, "end")
                         .var("this")
                         .str("_name")
                         .act(Op::GetMember)
                         .act(Op::Trace)
                         .str("x")
                         .act(Op::Throw)
                         .label("end")
                         .act(Op::SetMember)
                         .add(EmptyClip("a", 1))
                         .act(Op::Pop)
                         .add(Asm().str("after").act(Op::Trace));
  // The name is already set when the handler runs, so it traces "a". The throw ends the handler
  // alone: its warning arrives through the trace callback, and the calling script goes on to
  // "after".
  EXPECT_EQ(Run(8, script), (Lines{"a", "Warning: Uncaught exception, x", "after"}));
}

// The button is character 3 and shows shape 1. Its copies are made from a timeline instance,
// whereas the text field's copy is made from one the script created.
TEST_F(ClipScriptsTest, ButtonsAndTextFieldsDuplicateBesideTheOriginal) {
  constexpr uint8_t kDefineShape = 2, kDefineButton2 = 34, kPlace2 = 26;
  const ByteVec noColor{0x00};
  const ByteVec button =
      Bytes().u16(3).u8(0).u16(0).add(ButtonRecord(0x0F, 1, 1, NoMatrix(), noColor)).u8(0).vec();
  // duplicateMovieClip(b, "b2", 5); trace(b2); duplicateMovieClip(b2, "b3", 5) (in b2's place);
  // trace(b3); createTextField("f", 6, 0, 0, 10, 10);
  // f.text = "hi"; duplicateMovieClip(f, "f2", 7); trace(f2); trace(f2.text)
  const Asm script =
      Asm()
          .var("b")
          .str("b2")
          .num(5)
          .act(Op::CloneSprite)
          .var("b2")
          .act(Op::Trace)
          .var("b2")
          .str("b3")
          .num(5)
          .act(Op::CloneSprite)
          .var("b3")
          .act(Op::Trace)
          .add(CallOn(Asm().var("this"), "createTextField", 6,
                      Asm().push(Values().f64(10).f64(10).f64(0).f64(0).f64(6).str("f"))))
          .act(Op::Pop)
          .var("f")
          .str("text")
          .str("hi")
          .act(Op::SetMember)
          .var("f")
          .str("f2")
          .num(7)
          .act(Op::CloneSprite)
          .var("f2")
          .act(Op::Trace)
          .var("f2")
          .add(TraceMember("text"));
  Movie movie = Stage100().version(8);
  movie.tag(kDefineShape, RectShape(1, 0, 0, 200, 200, Solid(0xFF0000)))
      .tag(kDefineButton2, button)
      .tag(kPlace2, PlaceObject2Body({.depth = 1, .id = 3, .name = "b"}))
      .tag(kDoAction, script.bytes())
      .showFrame()
      .end();
  Lines lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  Load(movie);
  player.Restart();
  // A copy starts as its character made it: a field a script made copies without its text.
  EXPECT_EQ(lines, (Lines{"_level0.b2", "_level0.b3", "_level0.f2", ""}));
}

// object.name = value
Asm SetTo(const std::string& object, const std::string& name, const Asm& value) {
  // SetMember pops the value, the name and the object, and leaves nothing. The value code must
  // leave exactly one value.
  return Asm().var(object).str(name).add(value).act(Op::SetMember);
}

Asm TraceOf(const std::string& object, const std::string& name) {
  return Asm().var(object).add(TraceMember(name));
}

// Each property is written and read back at once, so a trace shows the stored value, not the one
// that was written.
TEST_F(ClipScriptsTest, FiltersKeepWhatScriptsWriteWithinTheirBounds) {
  const auto number = [](double v) { return Numbers({v}); };
  // An angle of 361 wraps to 1 and a quality of 100 stops at 15. Alpha is kept as a byte: 0.5
  // becomes 127, read back as 127 / 255 = 0.498039215686275. The colour -305419896 is 0xEDCBA988
  // as 32 bits, of which the low 24, 0xCBA988, are kept, or 13347208. The type is matched by case,
  // so "INNER" falls to "full".
  const Asm script =
      Asm()
          .add(Local("f", New("flash.filters", "BevelFilter", 0, Asm())))
          .add(TraceOf("f", "angle"))
          .add(SetTo("f", "angle", number(361)))
          .add(TraceOf("f", "angle"))
          .add(SetTo("f", "quality", number(100)))
          .add(TraceOf("f", "quality"))
          .add(SetTo("f", "highlightAlpha", number(0.5)))
          .add(TraceOf("f", "highlightAlpha"))
          .add(SetTo("f", "shadowColor", number(-305419896)))
          .add(TraceOf("f", "shadowColor"))
          .add(SetTo("f", "type", Asm().str("INNER")))
          .add(TraceOf("f", "type"))
          // A gradient's ratios can shorten it, never lengthen it.
          .add(Local("g", New("flash.filters", "GradientGlowFilter", 0, Asm())))
          .add(SetTo("g", "colors", Asm().add(Numbers({1, 2})).num(2).act(Op::InitArray)))
          .add(SetTo("g", "ratios", Asm().add(Numbers({500})).num(1).act(Op::InitArray)))
          .add(TraceOf("g", "colors"))
          .add(TraceOf("g", "ratios"))
          // Clips keep copies of the filters they are given, and give copies back.
          .add(Local("c", CallOn(Asm().var("f"), "clone", 0)))
          .add(Asm().var("c").var("f").act(Op::Equals2).act(Op::Trace))
          .add(TraceOf("c", "angle"))
          .add(Local("mc", EmptyClip("mc", 1)))
          .add(SetTo("mc", "filters", Asm().num(5).var("f").num(2).act(Op::InitArray)))
          .add(SetTo("f", "angle", number(7)))
          .add(Asm().var("mc").str("filters").act(Op::GetMember).add(TraceMember("length")))
          .add(Asm()
                   .var("mc")
                   .str("filters")
                   .act(Op::GetMember)
                   .num(0)
                   .act(Op::GetMember)
                   .add(TraceMember("angle")));
  // One ratio for two colours cuts the colours to the first, and the ratio 500 stops at 255. The
  // clone is a different object with the same angle. The array given to the clip is [f, 5], and
  // its length reads back as 1 because the number is dropped. Setting f.angle to 7 afterwards
  // leaves the clip's copy at 1.
  EXPECT_EQ(Run(8, script), (Lines{"45", "1", "15", "0.498039215686275", "13347208", "full", "1",
                                   "255", "false", "1", "1", "1"}));
}

// The binding is tested in both directions: a write to the variable shows in the field, and a
// write to the field's text changes the variable.
TEST_F(ClipScriptsTest, TextFieldsShowTheVariableTheyAreBoundTo) {
  constexpr uint8_t kDefineEditText = 37, kPlace2 = 26;
  // An edit text without font or text, bound to the variable "v" of its clip.
  const ByteVec field = Bytes().u16(1).add(MinRect(0, 1000, 0, 400)).u8(0).u8(0).str("v").vec();
  // trace(tf.text); v = "bound"; trace(tf.text); tf.text = "back"; trace(v)
  const Asm script = Asm()
                         .add(TraceOf("tf", "text"))
                         .add(Asm().str("v").str("bound").act(Op::SetVariable))
                         .add(TraceOf("tf", "text"))
                         .add(SetTo("tf", "text", Asm().str("back")))
                         .add(Asm().var("v").act(Op::Trace));
  Movie movie = Stage100().version(8);
  movie.tag(kDefineEditText, field)
      .tag(kPlace2, PlaceObject2Body({.depth = 1, .id = 1, .name = "tf"}))
      .tag(kDoAction, script.bytes())
      .showFrame()
      .end();
  Lines lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  Load(movie);
  player.Restart();
  // The first trace is empty because v has not been set yet and the field has no initial text of
  // its own.
  EXPECT_EQ(lines, (Lines{"", "bound", "back"}));
}

// The timeline removes a field and places the same character at the same depth: the new
// instance, which the allocator may well put where the old one stood, has an object of its own.
TEST_F(ClipScriptsTest, AnInstancePlacedWhereARemovedOneStoodHasItsOwnObject) {
  // Both fields have empty variable names, so no binding plays a part here.
  constexpr uint8_t kDefineEditText = 37, kPlace2 = 26, kRemove2 = 28;
  const ByteVec field = Bytes().u16(1).add(MinRect(0, 1000, 0, 400)).u8(0).u8(0).str("").vec();
  Movie movie = Stage100().version(8).frameCount(2);
  // Both instances share the character and the depth and differ only in name. The mark is a member
  // the script invents, so it exists only on the object it was written to. The final Stop holds
  // the movie on its second frame.
  movie.tag(kDefineEditText, field)
      .tag(kPlace2, PlaceObject2Body({.depth = 1, .id = 1, .name = "a"}))
      .tag(kDoAction, SetTo("a", "mark", Asm().str("old")).add(TraceOf("a", "mark")).bytes())
      .showFrame()
      .tag(kRemove2, Bytes().u16(1).vec())
      .tag(kPlace2, PlaceObject2Body({.depth = 1, .id = 1, .name = "b"}))
      .tag(kDoAction, TraceOf("b", "mark").add(Asm().act(Op::Stop)).bytes())
      .showFrame()
      .end();
  Lines lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  Load(movie);
  player.Restart();
  player.Tick();
  // If b had been given the script object of the removed a, the second line would read "old"
  // instead of undefined.
  EXPECT_EQ(lines, (Lines{"old", "undefined"}));
}

// The script sits in a sprite that only the button's record places, so what it traces shows that
// such clips run their frames as timeline clips do.
TEST_F(ClipScriptsTest, ClipsInsideAButtonRunUntilTheButtonGoes) {
  constexpr uint8_t kDefineSprite = 39, kDefineButton2 = 34, kPlace2 = 26, kRemove2 = 28;
  // The sprite traces its path and then "tick" every frame.
  const Asm spriteScript = Asm()
                               .var("this")
                               .act(Op::Trace)
                               .var("this")
                               .str("onEnterFrame")
                               .function("", {}, "end")
                               .add(Asm().str("tick").act(Op::Trace))
                               .label("end")
                               .act(Op::SetMember);
  const ByteVec spriteTags = Tags().tag(kDoAction, spriteScript.bytes()).showFrame().end().bytes();
  const ByteVec button =
      Bytes().u16(3).u8(0).u16(0).add(ButtonRecord(0x0F, 2, 1, NoMatrix(), {0x00})).u8(0).vec();
  Movie movie = Stage100().version(8);
  // The second frame is empty so that the handler gets one full frame in before the third removes
  // the button.
  movie.frameCount(3)
      .tag(kDefineSprite, SpriteBody(2, 1, spriteTags))
      .tag(kDefineButton2, button)
      .tag(kPlace2, PlaceObject2Body({.depth = 1, .id = 3, .name = "b"}))
      .showFrame()
      .showFrame()
      .tag(kRemove2, Bytes().u16(1).vec())
      .showFrame()
      .end();
  Lines lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  Load(movie);
  player.Restart();
  player.Tick();
  player.Tick();  // the third frame removes the button before its clips' enterFrame
  // Restart gives the path, with a generated name for the unnamed sprite, the first Tick gives the
  // one "tick", and the second Tick adds nothing because the button has gone by then.
  EXPECT_EQ(lines, (Lines{"_level0.b.instance1", "tick"}));
}

TEST_F(ClipScriptsTest, BitmapWorkCountsAgainstTheStepBudget) {
  // b = new BitmapData(1000, 1000); then fillRect of all of it, ten times: far past a budget
  // of 100000 actions though the script itself runs few.
  Asm script = Asm().add(Local("b", New("flash.display", "BitmapData", 2, Numbers({1000, 1000}))));
  // Each round fills 1000 x 1000 pixels, a million, for a handful of actions. The Pop drops the
  // call's result so the stack does not grow with the rounds.
  for (int i = 0; i < 10; ++i)
    script
        .add(CallOn(Asm().var("b"), "fillRect", 2,
                    Asm().num(0).add(Asm().var("b").str("rectangle").act(Op::GetMember))))
        .act(Op::Pop);
  // This trace shows whether the script got past the fills; a stopped script never reaches it.
  script.add(Asm().str("after").act(Op::Trace));
  Movie movie = Stage100().version(8);
  movie.tag(kDoAction, script.bytes()).showFrame().end();
  Lines lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  Load(movie);
  // Set between Load and Restart, so that the limit already holds when the first frame's script
  // runs.
  player.Engine()->SetScriptStepBudget(100000);
  player.Restart();
  EXPECT_TRUE(lines.empty());
  // The stop is reported in the player's log and not through the trace callback, which is why the
  // trace lines can be empty while the warning is there.
  EXPECT_TRUE(Logged("Avm1: a script ran too long: the movie's scripts are stopped. [Warning]"));
}

// The rectangle r is changed early on and the later calls use the changed one. The calls to
// distance and interpolate are made on the class itself, so their object is the path to Point.
TEST_F(ClipScriptsTest, PointsAndRectanglesMeasureAndCombine) {
  const Asm script =
      Asm()
          .add(Local("r", Rect(0, 0, 10, 10)))
          .add(TraceOf("r", "right"))
          .add(SetTo("r", "left", Numbers({2})))
          .add(Asm().var("r").act(Op::Trace))
          .add(CallOn(Asm().var("r"), "intersection", 1, Rect(5, 5, 10, 10)).act(Op::Trace))
          .add(CallOn(Asm().var("r"), "union", 1, Rect(20, 20, 1, 1)).act(Op::Trace))
          .add(CallOn(Asm().var("r"), "containsPoint", 1, Point(2, 0)).act(Op::Trace))
          .add(CallOn(Path("flash.geom.Point"), "distance", 2,
                      Asm().add(Point(3, 4)).add(Point(0, 0)))
                   .act(Op::Trace))
          .add(CallOn(Path("flash.geom.Point"), "interpolate", 3,
                      Asm().add(Numbers({0.25})).add(Point(0, 0)).add(Point(10, 10)))
                   .act(Op::Trace))
          .add(Point(3, 4).add(TraceMember("length")));
  // Setting left to 2 keeps the right edge at 10, so the width becomes 8. The union spans 2 to 21
  // by 0 to 21, which gives 19 x 21. The corner (2, 0) counts as inside. Interpolating (10, 10)
  // and (0, 0) by 0.25 weighs the first point by a quarter: 10 x 0.25 = 2.5.
  EXPECT_EQ(Run(8, script), (Lines{"10", "(x=2, y=0, w=8, h=10)", "(x=5, y=5, w=5, h=5)",
                                   "(x=2, y=0, w=19, h=21)", "true", "5", "(x=2.5, y=2.5)", "5"}));
}

// The eight numbers are the four multipliers in the order red, green, blue, alpha, followed by the
// four offsets in the same order.
TEST_F(ClipScriptsTest, ColorTransformsChangeBitmapPixelsChannelByChannel) {
  // t halves red and adds 16 to blue; t.rgb reads the offsets; b's pixels go through t.
  const Asm script =
      Asm()
          .add(Local("t",
                     New("flash.geom", "ColorTransform", 8, Numbers({0.5, 1, 1, 1, 0, 0, 16, 0}))))
          .add(TraceOf("t", "rgb"))
          .add(Local("b", New("flash.display", "BitmapData", 4, Numbers({2, 2, 0, 0xFF804020}))))
          .add(CallOn(Asm().var("b"), "colorTransform", 2,
                      Asm().var("t").add(Asm().var("b").str("rectangle").act(Op::GetMember))))
          .add(CallOn(PixelOfB(), "toString", 1, Asm().num(16)).act(Op::Trace))
          .add(SetTo("t", "rgb", Numbers({0x010203})))
          .add(Asm().var("t").act(Op::Trace));
  // The pixel 0xFF804020 becomes 0xFF404030: red 0x80 halves to 0x40 and blue 0x20 gains 0x10. As
  // a signed number that is -0xBFBFD0, hence the minus sign in base 16. Writing rgb sets the three
  // colour multipliers to 0 and the offsets to 1, 2 and 3, leaving alpha alone.
  EXPECT_EQ(Run(8, script),
            (Lines{"16", "-bfbfd0",
                   "(redMultiplier=0, greenMultiplier=0, blueMultiplier=0, alphaMultiplier=1, "
                   "redOffset=1, greenOffset=2, blueOffset=3, alphaOffset=0)"}));
}

TEST_F(ClipScriptsTest, BitmapsFillScrollAndFindTheirColours) {
  const auto bounds = [] {
    // The mask -1 has all bits set, so only pixels equal to opaque red in every channel count.
    return CallOn(Asm().var("b"), "getColorBoundsRect", 2, Numbers({-1, 0xFFFF0000}))
        .act(Op::Trace);
  };
  // b: 4 x 4 black with a red square at (1, 1, 2, 2).
  const Asm script =
      Asm()
          .add(Local("b", New("flash.display", "BitmapData", 4, Numbers({4, 4, 0, 0xFF000000}))))
          .add(CallOn(Asm().var("b"), "fillRect", 2,
                      Asm().add(Numbers({0xFFFF0000})).add(Rect(1, 1, 2, 2))))
          .add(bounds())
          .add(CallOn(Asm().var("b"), "floodFill", 3, Numbers({0, 0, 0xFF00FF00})))
          .add(TracePixel("b", 3, 3))
          .add(TracePixel("b", 1, 1))
          .add(CallOn(Asm().var("b"), "scroll", 2, Numbers({1, 0})))
          .add(bounds());
  // The black ring is connected, so a flood from (0, 0) reaches (3, 3) and turns it green,
  // -16711936, while the red square stops it. Scrolling by (1, 0) moves the square one pixel
  // right, to columns 2 and 3, still inside the bitmap, so its size is unchanged.
  EXPECT_EQ(Run(8, script),
            (Lines{"(x=1, y=1, w=2, h=2)", "-16711936", "-65536", "(x=2, y=1, w=2, h=2)"}));
}

// The script knows the image only by the name that the export tag ties to character 1; an unknown
// name gives undefined, not an empty bitmap.
TEST_F(ClipScriptsTest, LibraryBitmapsLoadByTheirExportName) {
  constexpr uint8_t kLossless2 = 36, kExportAssets = 56;
  // 2 x 1 pixels, ARGB: opaque red, then transparent.
  const ByteVec pixels{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  const Asm script =
      Asm()
          .add(Local("b",
                     CallOn(Path("flash.display.BitmapData"), "loadBitmap", 1, Asm().str("pic"))))
          .add(TraceOf("b", "width"))
          .add(TracePixel("b", 0, 0))
          .add(CallOn(Path("flash.display.BitmapData"), "loadBitmap", 1, Asm().str("none")))
          .act(Op::Trace);
  Movie movie = Stage100().version(8);
  movie.tag(kLossless2, LosslessBody(1, 5, 2, 1, pixels))
      .tag(kExportAssets, ExportAssetsBody({{1, "pic"}}))
      .tag(kDoAction, script.bytes())
      .showFrame()
      .end();
  Lines lines;
  player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
  Load(movie);
  player.Restart();
  // The width 2 comes from the image, and -65536 is its first pixel, opaque red.
  EXPECT_EQ(lines, (Lines{"2", "-65536", "undefined"}));
}

}  // namespace
}  // namespace trevanne::test
