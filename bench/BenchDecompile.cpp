// How fast the Flash 5/6 decompiler turns a script into text: a generated frame script of
// typical compiled code (assignments, calls, nested ifs, loops, for-in, conditional and
// short-circuit expressions) at growing lengths to show that the cost grows linearly, and the
// shapes that cost most per action (long expressions, long chains of conditions, a deep stack
// copied by every block) to show that none grows faster than quadratically. Figures are the
// time per script and the actions per second.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "actions/ActScript.h"
#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "decompiler/Decompile5.h"
#include "swf/SwfStream.h"
#include "tests/support/ActionAsm.h"

namespace trevanne {
namespace {

using test::Asm;
using test::Values;

// One piece of typical code, 126 actions; n makes its labels its own.
void TypicalCode(Asm& code, int n) {
  const std::string k = std::to_string(n);
  // a = b + c * 2;  obj.method (x, "s");  f (a);
  code.str("a").var("b").var("c").num(2).act(0x0C).act(0x47).act(0x1D);
  code.str("s").var("x").num(2).var("obj").str("method").act(0x52).act(0x17);
  code.var("a").push(Values().i32(1).str("f")).act(0x3D).act(0x17);
  // if (a > 10) { trace (a); if (b == 1) { b = 0; } else { b = 1; } }
  code.var("a").num(10).act(0x67).act(0x12).branchIf("endif" + k);
  code.var("a").act(0x26);
  code.var("b").num(1).act(0x49).act(0x12).branchIf("else" + k);
  code.str("b").num(0).act(0x1D).jump("endelse" + k);
  code.label("else" + k).str("b").num(1).act(0x1D).label("endelse" + k);
  code.label("endif" + k);
  // i = 0; while (i < n) { i++; list.push (i * 2); }
  code.str("i").num(0).act(0x1D);
  code.label("while" + k).var("i").var("n").act(0x48).act(0x12).branchIf("endwhile" + k);
  code.str("i").var("i").act(0x50).act(0x1D);
  code.var("i").num(2).act(0x0C).num(1).var("list").str("push").act(0x52).act(0x17);
  code.jump("while" + k).label("endwhile" + k);
  // for (var p in o) { total = total + o[p]; }
  code.var("o").act(0x55).label("forin" + k).act(0x87, {0}).push(Values().null()).act(0x49);
  code.branchIf("endforin" + k).push(Values().str("p").reg(0)).act(0x3C);
  code.str("total").var("total").var("o").var("p").act(0x4E).act(0x47).act(0x1D);
  code.jump("forin" + k).label("endforin" + k);
  // v = c ? "yes" : "no";  w = a || b && c;
  code.str("v").var("c").branchIf("then" + k).str("no").jump("cend" + k);
  code.label("then" + k).str("yes").label("cend" + k).act(0x1D);
  code.str("w").var("a").act(0x4C).branchIf("or" + k).act(0x17).var("b").act(0x4C).act(0x12);
  code.branchIf("and" + k).act(0x17).var("c").label("and" + k).label("or" + k).act(0x1D);
  // mc._x = mc._x + 5; gotoAndPlay (3);
  code.var("mc").str("_x").var("mc").str("_x").act(0x4E).num(5).act(0x47).act(0x4F);
  code.act(0x81, test::Bytes().u16(2)).act(0x06);
}

const test::ByteVec& TypicalScript(int actions) {
  static std::map<int, test::ByteVec> made;
  auto found = made.find(actions);
  if (found != made.end()) return found->second;
  Asm code;
  for (int n = 0; static_cast<int>(code.records()) < actions; ++n) TypicalCode(code, n);
  return made[actions] = code.bytes();
}

void Import(tActScript& script, const test::ByteVec& bytes) {
  SwfStream s;
  s.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  s.SetPos(1);
  script.ImportFrom(s, static_cast<int32_t>(bytes.size()));
}

void Decompile(benchmark::State& state, const test::ByteVec& bytes) {
  tActScript script;
  Import(script, bytes);
  int64_t lines = 0;
  for (auto _ : state) {
    StringListTarget text;
    MyText writer(text, false);
    DecompileFlash5(script, writer, false);
    lines = static_cast<int64_t>(text.Lines.size());
    Errors().ResetErrors();
  }
  state.counters["actions"] = script.Count();
  state.counters["lines"] = static_cast<double>(lines);
  state.SetItemsProcessed(state.iterations() * script.Count());
}

void BM_DecompileTypical(benchmark::State& state) {
  Decompile(state, TypicalScript(static_cast<int>(state.range(0))));
}

// v = "s0" + "s" + "s" ...: an expression as deep as the script is long.
void BM_DecompileLongExpression(benchmark::State& state) {
  Asm code = Asm().str("v").str("s0");
  for (int64_t k = 1; k < state.range(0); ++k) code.str("s").act(0x47);
  Decompile(state, code.act(0x1D).bytes());
}

// x = a0 && a1 && ... : every condition a trial decoding of its own.
void BM_DecompileChainedConditions(benchmark::State& state) {
  Asm code = Asm().str("x").var("a0");
  for (int64_t k = 1; k < state.range(0); ++k) {
    const std::string next = "n" + std::to_string(k);
    code.act(0x4C).act(0x12).branchIf(next).act(0x17).var("a" + std::to_string(k)).label(next);
  }
  Decompile(state, code.act(0x1D).bytes());
}

// A stack as long as the script that every block copies, until the budget ends it.
void BM_DecompileDeepStack(benchmark::State& state) {
  Asm code;
  const int64_t n = state.range(0);
  for (int64_t k = 0; k < n; ++k) code.num(static_cast<int32_t>(k));
  for (int64_t k = 0; k < n; ++k) {
    const std::string end = "e" + std::to_string(k);
    code.var("c").branchIf(end).act(0x07).label(end);
  }
  Decompile(state, code.bytes());
}

BENCHMARK(BM_DecompileTypical)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompileLongExpression)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompileChainedConditions)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompileDeepStack)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trevanne
