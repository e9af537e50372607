// How fast the Flash 4 decompiler writes a long script: generated blocks of what the Flash 4
// tool compiles (variables, arithmetic, conditions, loops, gotos), at two lengths to show that
// the cost grows linearly. Figures are actions per second.
#include <benchmark/benchmark.h>

#include <string>

#include "actions/ActScript.h"
#include "core/MyText.h"
#include "decompiler/Decompiler4.h"
#include "swf/SwfStream.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;

Bytes PushString(const std::string& s) {
  return Bytes().act(0x96, Bytes().u8(0).str(s));
}

// One block of 30 actions: v = (a + 1) * b; if (not c) v = "x" else play; while (d) n = n - 1;
// go to and play (3).
Bytes Block(int n) {
  const Bytes then = PushString("v").add(PushString("x")).act(0x1D);
  const Bytes otherwise = Bytes().act(0x06);
  const Bytes body =
      PushString("n").add(PushString("n")).act(0x1C).add(PushString("1")).act(0x0B).act(0x1D);
  Bytes block;
  block.add(PushString("v" + std::to_string(n % 100)))
      .add(PushString("a"))
      .act(0x1C)
      .add(PushString("1"))
      .act(0x0A)
      .add(PushString("b"))
      .act(0x1C)
      .act(0x0C)
      .act(0x1D);
  block.add(PushString("c"))
      .act(0x1C)
      .act(0x9D, Bytes().u16(static_cast<uint16_t>(then.size() + 5)));
  block.add(then).act(0x99, Bytes().u16(static_cast<uint16_t>(otherwise.size()))).add(otherwise);
  const int32_t loopBytes = 6 + 1 + 1 + 5 + static_cast<int32_t>(body.size()) + 5;
  block.add(PushString("d"))
      .act(0x1C)
      .act(0x12)
      .act(0x9D, Bytes().u16(static_cast<uint16_t>(body.size() + 5)));
  block.add(body).act(0x99, Bytes().u16(static_cast<uint16_t>(-loopBytes)));
  return block.act(0x81, Bytes().u16(2)).act(0x06);
}

void Import(tActScript& script, int actions) {
  Bytes bytes;
  for (int n = 0; n < actions / 30; ++n) bytes.add(Block(n));
  bytes.act(0x00);
  SwfStream s;
  s.WriteBytes(bytes.vec().data(), static_cast<int32_t>(bytes.size()));
  s.SetPos(1);
  script.ImportFrom(s, static_cast<int32_t>(bytes.size()));
  script.SwfVersion = 4;
}

void BM_DecompileFlash4(benchmark::State& state) {
  tActScript script;
  Import(script, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    StringListTarget lines;
    MyText writer(lines, false);
    DecompileFlash4(script, writer);
    benchmark::DoNotOptimize(lines.Lines.size());
  }
  state.SetItemsProcessed(state.iterations() * script.Count());
}

BENCHMARK(BM_DecompileFlash4)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trevanne
