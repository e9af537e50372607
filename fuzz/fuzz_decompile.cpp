// Arbitrary bytes as bytecode through the Flash 5/6 decompiler: the script read with both
// imports and decompiled as a version 5 and a version 7 script and as a forced version 4 one, into
// a coloured rich-text target with action addresses shown and into a plain list. Nothing may crash,
// hang, overflow the stack, leak or run away with memory.
#include <cstddef>
#include <cstdint>

#include "actions/ActScript.h"
#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "core/Platform.h"
#include "core/Preferences.h"
#include "decompiler/Decompile5.h"
#include "fuzz/FuzzHost.h"
#include "swf/SwfStream.h"

namespace {

using namespace trevanne;

void Decompile(tActScript& script, bool forced) {
  Prefs().DEBUGACT1 = forced;
  Prefs().MXColors = !forced;
  RecordingRichText rich;
  MyText colored(rich, true);
  DecompileFlash5(script, colored, forced);
  colored.ApplyColors();
  StringListTarget lines;
  MyText plain(lines, false);
  DecompileFlash5(script, plain, forced);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput(data, size);
  if (size > (1u << 20)) return 0;
  for (bool safe : {true, false}) {
    Prefs().SafeASImport = safe;
    try {
      tActScript script;
      SwfStream in;
      in.WriteBytes(data, static_cast<int32_t>(size));
      in.SetPos(1);
      script.ImportFrom(in, static_cast<int32_t>(size));
      script.SwfVersion = 5;
      Decompile(script, false);
      // The actions of version 7 decompile as statements, blocks and functions of their own.
      script.SwfVersion = 7;
      Decompile(script, false);
      script.SwfVersion = 4;
      Decompile(script, true);
    } catch (const MyException&) {
    }
  }
  Prefs() = Preferences();
  fuzz::CheckAndClearLog();
  return 0;
}
