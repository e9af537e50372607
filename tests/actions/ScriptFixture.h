// Reading and writing actions and scripts from bytes in tests.
#pragma once

#include <string>
#include <vector>

#include "actions/Act.h"
#include "actions/ActScript.h"
#include "actions/ActionFactory.h"
#include "actions/PcodeText.h"
#include "core/Preferences.h"
#include "swf/SwfStream.h"
#include "tests/support/SwfBuilder.h"
#include "tests/support/TestVectors.h"

namespace trevanne::test {

// One record read as the importer reads it: the factory by the first byte, then ImportFrom.
inline Act* ReadAct(const ByteVec& bytes, oBaseObj* parent = nullptr) {
  SwfStream s = StreamOf(bytes);
  Act* act = NewAct(s.ExamineByte(), parent);
  act->Pos = 1;
  act->ImportFrom(s);
  return act;
}

inline ByteVec WrittenAct(Act& act) {
  SwfStream s;
  act.ExportTo(s);
  return BytesOf(s);
}

inline void ReadScript(tActScript& script, const ByteVec& bytes, bool safe = true) {
  Prefs().SafeASImport = safe;
  SwfStream s = StreamOf(bytes);
  script.ImportFrom(s, static_cast<int32_t>(bytes.size()));
}

inline ByteVec WrittenScript(tActScript& script) {
  SwfStream s;
  script.ExportTo(s);
  return BytesOf(s);
}

// The codes of the script's actions, in order.
inline std::vector<int> Codes(const tActScript& script) {
  std::vector<int> codes;
  for (int32_t i = 1; i <= script.Count(); ++i) codes.push_back(script.GetAct(i)->ActionID);
  return codes;
}

inline std::vector<std::string> Texts(const tActScript& script) {
  std::vector<std::string> texts;
  for (int32_t i = 1; i <= script.Count(); ++i) texts.push_back(ActText(script.GetAct(i)));
  return texts;
}

}  // namespace trevanne::test
