// Hostile and extreme scripts: the decompiler stays within bounds of time, memory and stack,
// and its text stays complete (as p-code where the structure would cost too much).
#include <chrono>
#include <iterator>
#include <random>
#include <set>

#include "actions/ActionFactory.h"
#include "actions/PcodeText.h"
#include "actions/PushData.h"
#include "tests/decompiler/Flash5Fixture.h"

namespace trevanne {
namespace {

using test::Asm;
using test::Bytes;
using test::Lines;
using test::Values;

class Decompile5LimitsTest : public test::Flash5Test {
 protected:
  Lines DecompiledScript() {
    StringListTarget lines;
    MyText writer(lines, false);
    DecompileFlash5(script, writer, false);
    return lines.Lines;
  }
  // The p-code listing of the script, which the decompiler falls back to.
  Lines Listing() {
    StringListTarget lines;
    MyText writer(lines, false);
    PcodeListing(script, writer);
    return lines.Lines;
  }
  Act* Append(Act* act) {
    script.AddObj(act);
    return act;
  }
  void AppendPush(const std::string& text) {
    auto* push = static_cast<PushAct*>(Append(NewAct(0x96, &script)));
    auto* value = static_cast<PushString*>(NewPushData(PushType::String, &push->Values));
    value->Value = text;
    push->Values.AddObj(value);
  }
};

TEST_F(Decompile5LimitsTest, NestingBeyondTheCapShowsAsPcode) {
  // 100,000 ifs, each inside the one before, all ending at the last action: no file can encode
  // branches that long, so the script is built in memory.
  std::vector<Act*> ifs;
  for (int k = 0; k < 100000; ++k) {
    AppendPush("x");
    Append(NewAct(0x1C, &script));
    ifs.push_back(Append(NewAct(0x9D, &script)));
  }
  Append(NewAct(0x07, &script));
  Act* end = Append(NewAct(0x00, &script));
  for (Act* branch : ifs) branch->SetLink(end);
  EXPECT_EQ(DecompiledScript(), Listing());
  EXPECT_TRUE(Logged("DecodeActSrc: blocks nested too deep, p-code listing shown. [Warning]"));
  // What a file can hold: thirteen thousand With blocks inside each other.
  Errors().ResetErrors();
  Asm withs;
  for (int k = 0; k < 13000; ++k) withs.with("end");
  test::ReadScript(script, withs.act(0x07).label("end").bytes());
  EXPECT_EQ(DecompiledScript(), Listing());
  EXPECT_TRUE(Logged("DecodeActSrc: blocks nested too deep, p-code listing shown. [Warning]"));
}

TEST_F(Decompile5LimitsTest, LoopsEnteredAtTheirTestNestedDeep) {
  // Each loop jumps to its test, which branches back to the action after the jump; built in
  // memory, so that the nesting is not limited by the branch offsets.
  const auto build = [&](int depth) {
    script.Clear();
    std::vector<Act*> jumps;
    for (int k = 0; k < depth; ++k) jumps.push_back(Append(NewAct(0x99, &script)));
    Append(NewAct(0x07, &script));
    for (int k = depth - 1; k >= 0; --k) {
      AppendPush("x");
      Act* test = script.GetAct(script.Count());
      Append(NewAct(0x1C, &script));
      Act* branch = Append(NewAct(0x9D, &script));
      jumps[static_cast<size_t>(k)]->SetLink(test);
      branch->SetLink(script.GetAct(script.IndexOf(jumps[static_cast<size_t>(k)]) + 1));
    }
    Append(NewAct(0x00, &script));
  };
  build(200);
  const Lines text = DecompiledScript();
  ASSERT_EQ(text.size(), 401u);
  EXPECT_EQ(text.front(), "    while (x) {");
  EXPECT_EQ(text[200], std::string(4 * 201, ' ') + "stop();");
  build(5000);
  EXPECT_EQ(DecompiledScript(), Listing());
}

TEST_F(Decompile5LimitsTest, TenThousandChainedConditions) {
  Asm code = Asm().str("x").var("a0");
  for (int k = 1; k < 10000; ++k) {
    const std::string next = "n" + std::to_string(k);
    code.act(0x4C).act(0x12).branchIf(next).act(0x17).var("a" + std::to_string(k)).label(next);
  }
  const Lines lines = Decompiled(code.act(0x1D));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("    x = a0 && (a1) && (a2) && (a3) && (a4", 0), 0u);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 12), " && (a9999);");
  EXPECT_TRUE(Log().empty());
}

TEST_F(Decompile5LimitsTest, DeepExpressionsPrintWhole) {
  Asm code = Asm().str("v").str("s0");
  for (int k = 1; k < 100000; ++k) code.str("s").act(0x47);
  const Lines lines = Decompiled(code.act(0x1D));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 12), "    v = ((((");
  // Indentation, "v = ", the parentheses of every sum but the outermost, the strings, ";".
  EXPECT_EQ(lines[0].size(), 4 + 4 + 99998 * 2 + 4 + 99999 * 6 + 1);
  EXPECT_TRUE(Log().empty());
}

TEST_F(Decompile5LimitsTest, CopiesThatWouldDoubleShowAsPcode) {
  // dup; add2 forty times would print a term 2^40 times.
  Asm code = Asm().str("v").var("x");
  for (int k = 0; k < 40; ++k) code.act(0x4C).act(0x47);
  test::ReadScript(script, code.act(0x1D).bytes());
  EXPECT_EQ(DecompiledScript(), Listing());
  EXPECT_TRUE(Logged("EKExpStr5: text too large, p-code listing shown. [Warning]"));
  // Eight times is a term 256 times: text.
  Errors().ResetErrors();
  code = Asm().str("v").var("x");
  for (int k = 0; k < 8; ++k) code.act(0x4C).act(0x47);
  EXPECT_EQ(Line(code.act(0x1D)).size(), 4 + 256 + 255 * 3 + 254 * 2 + 1);
}

TEST_F(Decompile5LimitsTest, WorkBeyondTheBudgetShowsAsPcode) {
  // Every block copies a stack of twenty thousand values.
  Asm code;
  for (int k = 0; k < 20000; ++k) code.num(k);
  for (int k = 0; k < 20000; ++k) {
    const std::string end = "e" + std::to_string(k);
    code.var("c").branchIf(end).act(0x07).label(end);
  }
  test::ReadScript(script, code.bytes());
  EXPECT_EQ(DecompiledScript(), Listing());
  EXPECT_TRUE(Logged("DecodeActSrc: too much work, p-code listing shown. [Warning]"));
}

TEST_F(Decompile5LimitsTest, BranchesOfEveryPatternAtOnce) {
  // Scripts of the actions that structure depends on, with branches to random places.
  std::mt19937 random(5);
  const uint8_t plain[] = {0x1C, 0x12, 0x17, 0x4C, 0x4D, 0x49, 0x1D, 0x07, 0x46,
                           0x55, 0x50, 0x66, 0x3C, 0x47, 0x26, 0x42, 0x3D, 0x52};
  for (int round = 0; round < 300; ++round) {
    const int count = 20 + static_cast<int>(random() % 180);
    Asm code;
    for (int k = 0; k < count; ++k) {
      code.label("L" + std::to_string(k));
      const std::string target = "L" + std::to_string(random() % count);
      switch (random() % 8) {
        case 0:
          code.branchIf(target);
          break;
        case 1:
          code.jump(target);
          break;
        case 2:
          code.push(Values().str("x").null().reg(random() % 3));
          break;
        case 3:
          code.act(0x87, {static_cast<uint8_t>(random() % 3)});
          break;
        case 4:
          if (random() % 4 == 0) {
            code.with(target);
            break;
          }
          [[fallthrough]];
        default:
          code.act(plain[random() % std::size(plain)]);
          break;
      }
    }
    Prefs().SafeASImport = false;
    test::ReadScript(script, code.bytes(), false);
    std::vector<const Act*> shown;
    StringListTarget lines;
    MyText writer(lines, false);
    ASSERT_NO_THROW(DecompileFlash5(script, writer, false, &shown)) << round;
    // Every statement-making action of the script shows.
    std::set<const Act*> seen(shown.begin(), shown.end());
    for (int32_t i = 1; i <= script.Count(); ++i) {
      const uint16_t id = script.GetAct(i)->ActionID;
      if ((id == 0x07 || id == 0x26 || id == 0x94) && !seen.count(script.GetAct(i))) {
        std::string text;
        for (const std::string& line : lines.Lines) text += line + "\n";
        for (const std::string& line : Listing()) text += line + "\n";
        for (const std::string& line : Log()) text += line + "\n";
        ADD_FAILURE() << "round " << round << ": action " << i << " missing\n" << text;
        break;
      }
    }
    Errors().ResetErrors();
  }
}

}  // namespace
}  // namespace trevanne
