// Arbitrary bytes as a movie: the text of every script entry through the front door of the
// decompiler, coloured on a rich-text target, as decompiled text and as p-code, in the Flash 4
// wording (the movie read as version 4) and in the Flash 5/6 wording; every placement with
// clip actions as a placed instance; and the script section of the data report. Nothing may
// crash, hang, leak or run away with memory on the way.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "core/Platform.h"
#include "decompiler/DecompileASObj.h"
#include "decompiler/ScriptEntries.h"
#include "fuzz/FuzzHost.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "swf/SwfCompression.h"
#include "swf/SwfStream.h"

namespace {

using namespace trevanne;

// Loads bytes into movie as Flash.LoadFromFile does after reading the file; a movie that
// fails part way keeps what was read.
void LoadFromMemory(const uint8_t* data, size_t size, Flash& movie) {
  try {
    SwfStream stream;
    stream.WriteBytes(data, static_cast<int32_t>(size));
    stream.SetPos(1);
    CompressionInfo info;
    const BodyState body = InflateBody(stream, info);
    movie.ImportFrom(stream, body.signatureDone, body.version);
  } catch (const MyException&) {
  }
}

void Decompile(oBaseObj* object, Flash& movie, int version) {
  for (bool pcode : {false, true}) {
    RecordingRichText pane;
    try {
      DecompileASObj(object, &pane, true, -1, version, &movie.MovieDict, pcode);
    } catch (const MyException&) {
    }
  }
}

void PlacedInstance(const ScriptEntry& entry, Flash& movie, int version) {
  if (!entry.Placement) return;
  StringListTarget lines;
  try {
    DecompilePlacedInstance(&entry.Placement->ClipActions, entry.Placement->Character.Vir, &lines,
                            false, version, &movie.MovieDict, false);
  } catch (const MyException&) {
  }
}

void Run(const uint8_t* data, size_t size, bool asFlash4) {
  Flash movie;
  LoadFromMemory(data, size, movie);
  if (asFlash4) movie.MovieDict.Header.Version = 4;
  const int version = asFlash4 ? 4 : std::max<int>(movie.Version(), 5);
  ObjList entries;
  try {
    BuildScriptEntries(movie, entries);
  } catch (const MyException&) {
  }
  for (oBaseObj* obj : entries.Items()) {
    const auto& entry = *static_cast<ScriptEntry*>(obj);
    Decompile(ScriptEntryObject(entry, movie), movie, version);
    PlacedInstance(entry, movie, version);
  }
  StringListTarget report;
  try {
    WriteScriptEntryTexts(movie, entries, report, false, version);
  } catch (const MyException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput(data, size);
  if (size > (1u << 20)) return 0;
  for (bool asFlash4 : {true, false}) Run(data, size, asFlash4);
  fuzz::CheckAndClearLog();
  return 0;
}
