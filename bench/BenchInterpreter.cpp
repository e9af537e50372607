// How fast the ActionScript interpreter runs: a frame script of a loop of 10 million simple
// actions (register locals, arithmetic, member reads and writes), and a frame of a movie with
// 1,000 sprite instances that each move themselves in onEnterFrame. The figures that count:
// the loop under 2 s, the frames above 60 a second, on one core.
#include <benchmark/benchmark.h>

#include <string>

#include "player/Player.h"
#include "tests/support/ActionAsm.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Asm;
using test::Bytes;
using test::Values;

constexpr uint8_t kDoAction = 12, kDefineSprite = 39, kPlaceObject2 = 26;

// The actions of one pass of the loop below.
constexpr int kActionsPerPass = 14;
constexpr int kPasses = 10000000 / kActionsPerPass;

// function f() { var i = 0 (r1); var o = {x: 0} (r2);
//   while (i < kPasses) { o.x = o.x + i; i++; } }  f();
test::ByteVec LoopScript() {
  const Asm body = Asm()
                       .num(0)
                       .act(0x87, {1})
                       .act(0x17)
                       .str("x")
                       .num(0)
                       .num(1)
                       .act(0x43)
                       .act(0x87, {2})
                       .act(0x17)
                       .label("top")
                       .push(Values().reg(1).i32(kPasses))
                       .act(0x48)
                       .act(0x12)
                       .branchIf("done")
                       .push(Values().reg(2).str("x").reg(2).str("x"))
                       .act(0x4E)
                       .push(Values().reg(1))
                       .act(0x47)
                       .act(0x4F)
                       .push(Values().reg(1))
                       .act(0x50)
                       .act(0x87, {1})
                       .act(0x17)
                       .jump("top")
                       .label("done");
  const test::ByteVec code = body.bytes();
  Bytes head;
  head.str("f").u16(0).u8(3).u16(0x2A).u16(static_cast<uint32_t>(code.size() - 1));
  Bytes script;
  script.act(0x8E, head.vec());
  script.add(test::ByteVec(code.begin(), code.end() - 1));
  script.add(Asm().num(0).str("f").act(0x3D).act(0x17).bytes());
  return script.vec();
}

void BM_ScriptLoopOfTenMillionActions(benchmark::State& state) {
  test::Movie movie = test::Movie().version(7);
  movie.tag(kDoAction, LoopScript()).showFrame().end();
  const test::TempFile file("bench-loop.swf", movie.fws());
  player::Player p;
  p.SetScriptsEnabled(true);
  p.SetScriptStepBudget(100000000);
  p.SetMovie(file.path());
  for (auto _ : state) p.Restart();
  state.counters["actions"] = static_cast<double>(kPasses) * kActionsPerPass;
}
BENCHMARK(BM_ScriptLoopOfTenMillionActions)->Unit(benchmark::kMillisecond);

constexpr int kClips = 1000;

// 1,000 instances c0 .. c999 of an empty sprite; the frame script gives each
// onEnterFrame = function () { this._x = this._x + 1; }.
test::Movie ClipsMovie() {
  test::Movie movie = test::Movie().version(7);
  movie.tag(kDefineSprite, test::SpriteBody(1, 1, test::Tags().showFrame().end().bytes()));
  for (int i = 0; i < kClips; ++i) {
    test::Place2 place;
    place.depth = static_cast<uint16_t>(i + 1);
    place.id = 1;
    place.name = std::string(1, 'c').append(std::to_string(i));
    movie.tag(kPlaceObject2, test::PlaceObject2Body(place));
  }
  const Asm handler =
      Asm().var("this").str("_x").var("this").str("_x").act(0x4E).num(1).act(0x47).act(0x4F);
  const Asm script = Asm()
                         .str("f")
                         .function("", {}, "fEnd")
                         .add(handler)
                         .label("fEnd")
                         .act(0x1D)
                         .str("i")
                         .num(0)
                         .act(0x1D)
                         .label("top")
                         .var("i")
                         .num(kClips)
                         .act(0x48)
                         .act(0x12)
                         .branchIf("done")
                         .str("c")
                         .var("i")
                         .act(0x47)
                         .act(0x1C)
                         .str("onEnterFrame")
                         .var("f")
                         .act(0x4F)
                         .str("i")
                         .var("i")
                         .act(0x50)
                         .act(0x1D)
                         .jump("top")
                         .label("done");
  movie.tag(kDoAction, script.bytes()).showFrame().end();
  return movie;
}

void BM_FrameOfThousandScriptedClips(benchmark::State& state) {
  const test::TempFile file("bench-clips.swf", ClipsMovie().fws());
  player::Player p;
  p.SetScriptsEnabled(true);
  p.SetMovie(file.path());
  p.Restart();
  for (auto _ : state) p.Tick();
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameOfThousandScriptedClips)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trevanne
