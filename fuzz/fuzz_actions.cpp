// Arbitrary bytes as bytecode: a script read with both imports, written, read again and
// written again, listed as p-code in both modes; and the same bytes as clip event lists of
// both widths and as button condition lists. A script that the plain import read and the
// system wrote must read back as the same script (the safe import may drop more on the second
// reading: a branch out of the script keeps the bytes after it reachable only the first time).
// Nothing may crash, hang, leak or run away with memory on the way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "actions/ActScript.h"
#include "actions/ButtonConditions.h"
#include "actions/ClipActions.h"
#include "actions/PcodeText.h"
#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "core/Platform.h"
#include "core/Preferences.h"
#include "fuzz/FuzzHost.h"
#include "swf/SwfStream.h"

namespace {

using namespace trevanne;

SwfStream StreamOf(const uint8_t* data, size_t size) {
  SwfStream s;
  s.WriteBytes(data, static_cast<int32_t>(size));
  s.SetPos(1);
  return s;
}

void Written(tActScript& script, SwfStream& out) {
  script.ExportTo(out);
}

void ListBothWays(tActScript& script) {
  for (bool debug : {false, true}) {
    Prefs().DEBUGACT2 = debug;
    RecordingRichText rich;
    MyText writer(rich, true);
    PcodeListing(script, writer);
    writer.ApplyColors();
  }
  Prefs().DEBUGACT2 = false;
}

void Script(const uint8_t* data, size_t size, bool safe) {
  Prefs().SafeASImport = safe;
  tActScript script;
  SwfStream in = StreamOf(data, size);
  script.ImportFrom(in, static_cast<int32_t>(size));
  ListBothWays(script);
  SwfStream once;
  Written(script, once);
  tActScript again;
  SwfStream back = StreamOf(once.Data(), static_cast<size_t>(once.Size()));
  again.ImportFrom(back, once.Size());
  SwfStream twice;
  Written(again, twice);
  // Read alike twice only when every question was answered Yes both times.
  if (!safe && !fuzz::Host().Declined() &&
      (twice.Size() != once.Size() ||
       !std::equal(once.Data(), once.Data() + once.Size(), twice.Data())))
    std::abort();
}

template <class List>
void ListRoundTrip(const uint8_t* data, size_t size, List& list) {
  SwfStream in = StreamOf(data, size);
  list.ImportFrom(in, static_cast<int32_t>(size));
  SwfStream out;
  list.ExportTo(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput(data, size);
  if (size > (1u << 20)) return 0;
  for (bool safe : {true, false}) {
    try {
      Script(data, size, safe);
    } catch (const MyException&) {
    }
  }
  Prefs().SafeASImport = true;
  for (bool wide : {false, true}) {
    try {
      ClipActionList clips;
      clips.Wide = wide;
      ListRoundTrip(data, size, clips);
    } catch (const MyException&) {
    }
  }
  try {
    ASWCList conditions;
    ListRoundTrip(data, size, conditions);
  } catch (const MyException&) {
  }
  fuzz::CheckAndClearLog();
  return 0;
}
