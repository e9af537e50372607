// How fast scripts are read, written and listed: a generated script of repeated blocks of
// pushes, variable access, arithmetic and forward branches, at two lengths to show that the
// cost grows linearly. Figures are MB/s of bytecode.
#include <benchmark/benchmark.h>

#include "actions/ActScript.h"
#include "actions/PcodeText.h"
#include "core/MyText.h"
#include "core/Platform.h"
#include "core/Preferences.h"
#include "swf/SwfStream.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;

// About `actions` actions: a pool, blocks of ten actions, and an End.
test::ByteVec GeneratedScript(int actions) {
  Bytes script;
  Bytes pool;
  pool.u16(100);
  for (int i = 0; i < 100; ++i) pool.str("name" + std::to_string(i));
  script.act(0x88, pool);
  for (int block = 0; block < actions / 10; ++block) {
    const Bytes skipped = Bytes().act(0x96, Bytes().u8(0).str("value")).act(0x1D);
    script.act(0x96, Bytes().u8(8).u8(block % 100).u8(7).u32(block))
        .act(0x1C)
        .act(0x96, Bytes().u8(6).f64(3.141592653589793))
        .act(0x47)
        .act(0x9D, Bytes().u16(static_cast<uint16_t>(skipped.size())))
        .add(skipped)
        .act(0x99, Bytes().u16(0))
        .act(0x81, Bytes().u16(3))
        .act(0x07);
  }
  return script.act(0x00).vec();
}

const test::ByteVec& Script(int actions) {
  static const test::ByteVec small = GeneratedScript(125000);
  static const test::ByteVec large = GeneratedScript(500000);
  return actions == 125000 ? small : large;
}

void Import(tActScript& script, const test::ByteVec& bytes) {
  SwfStream s;
  s.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  s.SetPos(1);
  script.ImportFrom(s, static_cast<int32_t>(bytes.size()));
}

void ImportWith(benchmark::State& state, bool safe) {
  const test::ByteVec& bytes = Script(static_cast<int>(state.range(0)));
  Prefs().SafeASImport = safe;
  for (auto _ : state) {
    tActScript script;
    Import(script, bytes);
    benchmark::DoNotOptimize(script.Count());
  }
  Prefs().SafeASImport = true;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_ImportSafe(benchmark::State& state) {
  ImportWith(state, true);
}
void BM_ImportPlain(benchmark::State& state) {
  ImportWith(state, false);
}

void BM_Export(benchmark::State& state) {
  const test::ByteVec& bytes = Script(static_cast<int>(state.range(0)));
  tActScript script;
  Import(script, bytes);
  for (auto _ : state) {
    SwfStream out;
    script.ExportTo(out);
    benchmark::DoNotOptimize(out.Size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_Listing(benchmark::State& state) {
  const test::ByteVec& bytes = Script(static_cast<int>(state.range(0)));
  tActScript script;
  Import(script, bytes);
  for (auto _ : state) {
    StringListTarget lines;
    MyText writer(lines, false);
    PcodeListing(script, writer);
    benchmark::DoNotOptimize(lines.Lines.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// Memory questions are answered Yes silently, as a user who opens a large movie does.
HeadlessPlatform quiet(/*quiet=*/true);
const bool installed = (SetPlatform(&quiet), true);

BENCHMARK(BM_ImportSafe)->Arg(125000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPlain)->Arg(125000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Arg(125000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Listing)->Arg(125000)->Arg(500000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trevanne
