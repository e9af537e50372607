// What scripts load: movies in levels above the main one and their own _root, a movie that
// locks its root, each movie's own exported symbols and registered classes, and the pages
// getURL asks for.
#include <gtest/gtest.h>

#include <QBuffer>

#include "actions/ActionCodes.h"
#include "player/PlayerEngine.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne::test {
namespace {

namespace Op = AC;

constexpr uint8_t kDoAction = 12;
constexpr uint16_t kDefineSprite = 39, kExportAssets = 56, kInitClip = 59;
constexpr uint8_t kGetUrl = 0x83, kGetUrl2 = 0x9A, kTargetIsClip = 0x40;

using Lines = std::vector<std::string>;

Asm Trace(const std::string& text) {
  return Asm().str(text).act(Op::Trace);
}
Asm TraceVar(const std::string& name) {
  return Asm().var(name).act(Op::Trace);
}
// getURL(url, target) as the GetURL action gives it.
Asm GetUrl(const std::string& url, const std::string& target) {
  return Asm().act(kGetUrl, Bytes().str(url).str(target).vec());
}
// The same from the stack, with the flags of GetURL2.
Asm GetUrl2(const std::string& url, const std::string& target, uint8_t flags = 0) {
  return Asm().str(url).str(target).act(kGetUrl2, {flags});
}
// attachMovie(id, name, depth) on the timeline of the script, left on the stack.
Asm Attach(const std::string& id, const std::string& name, int depth) {
  return Asm()
      .num(depth)
      .str(name)
      .str(id)
      .num(3)
      .var("this")
      .str("attachMovie")
      .act(Op::CallMethod);
}

// A movie of one frame per script; extra tags go before the first frame.
ByteVec MovieOf(const std::vector<Asm>& frames, const Tags& definitions = {}) {
  Movie m = Stage100().version(7);
  m.frameCount(static_cast<uint16_t>(frames.size())).tags(definitions);
  for (const Asm& script : frames) m.tag(kDoAction, script.bytes()).showFrame();
  return m.end().fws();
}

// Sprite 1, exported as name, tracing text when its frame runs.
Tags ExportedTracer(const std::string& name, const std::string& text) {
  Tags t;
  t.tag(kDefineSprite,
        SpriteBody(1, 1, Tags().tag(kDoAction, Trace(text).bytes()).showFrame().end()));
  t.tag(kExportAssets, ExportAssetsBody({{1, name}}));
  return t;
}

class LoadingTest : public PlayerTest {
 protected:
  Lines Play(const ByteVec& movie, int ticks) {
    lines.clear();
    player.SetScriptsEnabled(true, [this](const std::string& line) { lines.push_back(line); });
    LoadBytes(player, movie);
    player.Restart();
    for (int t = 1; t < ticks; ++t) player.Tick();
    return lines;
  }
  // What the scripts trace, also after Play.
  Lines lines;
};

TEST_F(LoadingTest, LevelsPlayTheirMoviesWithTheirOwnRoot) {
  // The level's movie keeps a function that answers its _root.
  const Asm level = Asm()
                        .function("where", {}, "end")
                        .var("_root")
                        .act(Op::Return)
                        .label("end")
                        .add(TraceVar("_root"));
  TempFile file("level.swf", MovieOf({level}));
  // Loads and unloads wait for the end of the frame's scripts.
  const Asm load = Asm().add(GetUrl2("level.swf", "_level1")).add(TraceVar("_level1"));
  const Asm unload = Asm()
                         .num(0)
                         .var("_level1")
                         .str("where")
                         .act(Op::CallMethod)
                         .act(Op::Trace)
                         .add(TraceVar("_root"))
                         .add(GetUrl("", "_level1"))
                         .add(TraceVar("_level1"));
  const Asm after = Asm().add(TraceVar("_level1")).act(Op::Stop);
  EXPECT_EQ(Play(MovieOf({load, unload, after}), 3),
            (Lines{"undefined", "_level1", "_level1", "_level0", "_level1", "undefined"}));
}

TEST_F(LoadingTest, ClicksReachTheClipsOfLevels) {
  // The level draws a square clip (0..50 pixels) that traces when pressed.
  const auto draw = [](const char* method, std::initializer_list<int> args) {
    Asm code;
    for (auto it = std::rbegin(args); it != std::rend(args); ++it) code.num(*it);
    return code.num(static_cast<int32_t>(args.size()))
        .var("c")
        .str(method)
        .act(Op::CallMethod)
        .act(Op::Pop);
  };
  const Asm level = Asm()
                        .str("c")
                        .num(1)
                        .str("c")
                        .num(2)
                        .var("this")
                        .str("createEmptyMovieClip")
                        .act(Op::CallMethod)
                        .act(Op::SetVariable)
                        .add(draw("beginFill", {0xFF0000}))
                        .add(draw("lineTo", {50, 0}))
                        .add(draw("lineTo", {50, 50}))
                        .add(draw("lineTo", {0, 50}))
                        .add(draw("endFill", {}))
                        .var("c")
                        .str("onPress")
                        .function("", {}, "pressEnd")
                        .add(TraceVar("this"))
                        .label("pressEnd")
                        .act(Op::SetMember);
  TempFile file("level.swf", MovieOf({level}));
  Play(MovieOf({GetUrl2("level.swf", "_level1")}), 1);
  for (const double at : {25.0, 75.0}) {
    player.MouseDown(at, at);
    player.MouseUp(at, at);
  }
  EXPECT_EQ(lines, (Lines{"_level1.c"}));
}

TEST_F(LoadingTest, AMovieLoadedIntoLevelZeroTakesThePlaceOfTheMainMovie) {
  // The main movie's variables, frames and levels go; _level0 plays the new movie.
  TempFile level("level.swf", MovieOf({Trace("level")}));
  TempFile next("next.swf", MovieOf({Asm().add(TraceVar("v")).add(TraceVar("_level1")),
                                     Asm().add(Trace("next 2")).act(Op::Stop)}));
  const Asm first = Asm().str("v").num(1).act(Op::SetVariable).add(GetUrl2("level.swf", "_level1"));
  const Asm second = GetUrl2("next.swf", "_level0");
  EXPECT_EQ(Play(MovieOf({first, second, Trace("old 3")}), 3),
            (Lines{"level", "undefined", "undefined", "next 2"}));
}

// A PNG of a red picture of 40 x 20 pixels.
ByteVec RedPng() {
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(QColor(255, 0, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return ByteVec(bytes.begin(), bytes.end());
}

TEST_F(LoadingTest, PicturesLoadIntoClipsByWhatTheFileHolds) {
  // A PNG named .gif loads, shows and sizes its clip; a text named .png does not load.
  TempFile picture("picture.gif", RedPng());
  TempFile text("text.png", Bytes().raw("hello").vec());
  const auto clipWithV = [](const std::string& name, int depth) {
    return Asm()
        .num(depth)
        .str(name)
        .num(2)
        .var("this")
        .str("createEmptyMovieClip")
        .act(Op::CallMethod)
        .str("v")
        .num(1)
        .act(Op::SetMember);
  };
  const Asm load = Asm()
                       .add(clipWithV("a", 1))
                       .add(clipWithV("b", 2))
                       .add(GetUrl2("picture.gif", "a", kTargetIsClip))
                       .add(GetUrl2("text.png", "b", kTargetIsClip));
  Asm after;
  for (const char* name : {"a", "a.v", "a._width", "a._height", "b.v"}) after.add(TraceVar(name));
  after.act(Op::Stop);
  EXPECT_EQ(Play(MovieOf({load, after}), 2), (Lines{"_level0.a", "undefined", "40", "20", "1"}));
  const QImage shown = RenderImage(player, 100, 100);
  EXPECT_TRUE(Near(PixelAt(shown, 30, 10), 0xFF0000));
  EXPECT_TRUE(Near(PixelAt(shown, 50, 10), 0xFFFFFF));
}

TEST_F(LoadingTest, AMovieThatLocksItsRootSeesItsClipAsRoot) {
  const Asm kid = Asm()
                      .add(TraceVar("_root"))
                      .var("this")
                      .str("_lockroot")
                      .push(Values().boolean(true))
                      .act(Op::SetMember)
                      .add(TraceVar("_root"))
                      .add(TraceVar("_level0"));
  TempFile file("kid.swf", MovieOf({kid}));
  const Asm holder = Asm()
                         .num(1)
                         .str("holder")
                         .num(2)
                         .var("this")
                         .str("createEmptyMovieClip")
                         .act(Op::CallMethod)
                         .act(Op::Pop)
                         .add(GetUrl2("kid.swf", "holder", kTargetIsClip));
  EXPECT_EQ(Play(MovieOf({holder}), 1), (Lines{"_level0", "_level0.holder", "_level0"}));
}

TEST_F(LoadingTest, EachMovieAttachesItsOwnSymbolsWithItsOwnClasses) {
  // The loaded movie exports a symbol of the same name; its init clip runs on its own root.
  const Asm init = TraceVar("this");
  Tags library = ExportedTracer("thing", "own thing");
  ByteVec initBody = Bytes().u16(1).vec();
  const ByteVec initCode = init.bytes();
  initBody.insert(initBody.end(), initCode.begin(), initCode.end());
  library.tag(kInitClip, initBody);
  const Asm attachOwn = Asm().add(Attach("thing", "t", 1)).act(Op::Trace);
  TempFile file("library.swf", MovieOf({attachOwn}, library));
  // The main movie registers a class for its "thing"; the loaded movie's is not of it.
  const Asm main = Asm()
                       .function("", {}, "ctorEnd")
                       .add(Trace("made"))
                       .label("ctorEnd")
                       .str("C")
                       .act(Op::StackSwap)
                       .act(Op::SetVariable)
                       .var("C")
                       .str("thing")
                       .num(2)
                       .var("Object")
                       .str("registerClass")
                       .act(Op::CallMethod)
                       .act(Op::Pop)
                       .add(GetUrl2("library.swf", "_level1"))
                       .add(Attach("thing", "m", 1))
                       .act(Op::Trace);
  EXPECT_EQ(Play(MovieOf({main}, ExportedTracer("thing", "main thing")), 1),
            (Lines{"made", "_level0.m", "main thing", "_level1", "_level1.t", "own thing"}));
}

TEST_F(LoadingTest, ALevelsMovieDrawsWithItsOwnBitmaps) {
  // Both movies define bitmap 1: the loaded movie's shape fills with its own red one.
  constexpr uint16_t kLossless = 20, kDefineShape3 = 32;
  const auto bitmap = [](uint32_t rgb) {
    return LosslessBody(1, 5, 1, 1, {0xFF, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
  };
  Tags redSquare;
  redSquare.tag(kLossless, bitmap(0xFF0000));
  redSquare.tag(kDefineShape3,
                RectShape(2, 0, 0, 2000, 2000,
                          BitmapFill(1, 0x41, ScaleMatrix(20 * 65536, 20 * 65536, 0, 0))));
  redSquare.tag(26, Place(2, 1));
  TempFile file("level.swf", MovieOf({Asm()}, redSquare));
  Tags blue;
  blue.tag(kLossless, bitmap(0x0000FF));
  Play(MovieOf({GetUrl2("level.swf", "_level1")}, blue), 1);
  EXPECT_TRUE(Near(PixelAt(RenderImage(player, 100, 100), 50, 50), 0xFF0000));
}

// name = new className(); name.onLoad = function (ok) { trace(ok); trace(this); };
// name.load(url)
Asm LoadWithHandler(const std::string& name, const std::string& className, const std::string& url) {
  return Asm()
      .str(name)
      .num(0)
      .str(className)
      .act(Op::NewObject)
      .act(Op::SetVariable)
      .var(name)
      .str("onLoad")
      .function("", {"ok"}, name + "End")
      .add(TraceVar("ok"))
      .add(TraceVar("this"))
      .label(name + "End")
      .act(Op::SetMember)
      .str(url)
      .num(1)
      .var(name)
      .str("load")
      .act(Op::CallMethod)
      .act(Op::Pop);
}

TEST_F(LoadingTest, DataLoadsFromFilesBesideTheMovieAfterTheFrame) {
  TempFile vars("vars.txt", Bytes().raw("a=x+y&b=%26").vec());
  TempFile doc("doc.xml", Bytes().raw("<d>t</d>").vec());
  // A posting load shows what it posts: the variables of the clip.
  const Asm first = Asm()
                        .str("v")
                        .str("1 2")
                        .act(Op::SetVariable)
                        .add(GetUrl2("vars.txt", "", 0x82))
                        .add(LoadWithHandler("x", "XML", "doc.xml"))
                        .add(LoadWithHandler("y", "LoadVars", "missing.txt"));
  const Asm third = Asm().add(TraceVar("a")).add(TraceVar("b")).act(Op::Stop);
  EXPECT_EQ(Play(MovieOf({first, Asm(), third}), 3),
            (Lines{"Navigator::fetch:", "  URL: vars.txt", "  Method: POST",
                   "  Mime-Type: application/x-www-form-urlencoded", "  Body: v=1+2", "true",
                   "<d>t</d>", "false", "onLoad=%5Btype%20Function%5D", "x y", "&"}));
}

TEST_F(LoadingTest, PagesOpenInTheWindowsThePlayerNames) {
  // "blank" in any case is a new window; other names stay as they are. Targets of clips and
  // levels load movies and open no page.
  const Asm script = Asm()
                         .add(GetUrl("https://example.com/0", "bLaNk"))
                         .add(GetUrl2("https://example.com/1", "_BLANK"))
                         .add(GetUrl2("https://example.com/2", "_parent"))
                         .add(GetUrl("https://example.com/3", ""))
                         .add(GetUrl2("https://example.com/4", "blanket"))
                         .add(GetUrl2("https://example.com/5", "nowhere", kTargetIsClip))
                         .add(GetUrl2("https://example.com/6", "_level0"))
                         .add(GetUrl("https://example.com/7", "_level2"));
  const auto page = [](const std::string& n, const std::string& window) {
    return Lines{"Navigator::navigate_to_url:", "  URL: https://example.com/" + n,
                 "  Target: " + window};
  };
  Lines expected;
  for (const auto& [n, window] : std::vector<std::pair<std::string, std::string>>{
           {"0", "_blank"}, {"1", "_blank"}, {"2", "_parent"}, {"3", ""}, {"4", "blanket"}}) {
    const Lines lines = page(n, window);
    expected.insert(expected.end(), lines.begin(), lines.end());
  }
  EXPECT_EQ(Play(MovieOf({script}), 1), expected);
}

}  // namespace
}  // namespace trevanne::test
