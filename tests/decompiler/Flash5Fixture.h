// Decompiling bytecode fixtures with the Flash 5/6 decompiler in tests.
#pragma once

#include <string>
#include <vector>

#include "actions/ActScript.h"
#include "core/MyText.h"
#include "decompiler/Decompile5.h"
#include "tests/actions/ScriptFixture.h"
#include "tests/support/ActionAsm.h"
#include "tests/support/FakePlatform.h"

namespace trevanne::test {

using Lines = std::vector<std::string>;

class Flash5Test : public ModelTest {
 protected:
  // The text of the script, line by line (top-level statements are one level deep).
  Lines Decompiled(const ByteVec& bytes, bool forced = false) {
    ReadScript(script, bytes);
    StringListTarget lines;
    MyText writer(lines, false);
    DecompileFlash5(script, writer, forced);
    return lines.Lines;
  }
  Lines Decompiled(const Asm& code, bool forced = false) {
    return Decompiled(code.bytes(), forced);
  }
  // The single line of a one-statement script, without its indentation.
  std::string Line(const Asm& code, bool forced = false) {
    const Lines lines = Decompiled(code, forced);
    if (lines.size() != 1) return "(" + std::to_string(lines.size()) + " lines)";
    return lines[0].substr(lines[0].find_first_not_of(' '));
  }
  int Count(const std::string& logLine) const {
    int n = 0;
    for (const std::string& l : Log()) n += l == logLine;
    return n;
  }

  tActScript script;
};

}  // namespace trevanne::test
