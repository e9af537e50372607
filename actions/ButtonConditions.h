// The condition scripts of a DefineButton2 tag: BUTTONCONDACTION records, each a condition
// word and a script. Every record but the last starts with the size of the record; the last
// has size 0 and takes what is left. The list stays inside the bytes it is given.
#pragma once

#include <cstdint>

#include "actions/ActScript.h"
#include "core/ObjList.h"

namespace trevanne {

class SwfStream;

class ASWC : public oBaseObj {
 public:
  uint16_t Condition = 0;  // the condition flags word as read
  tActScript Script;

  ASWC();
  void Clear() override;
  void ImportFrom(SwfStream& s, int32_t length);
  void ExportTo(SwfStream& s);
};

class ASWCList : public ObjList {
 public:
  ASWCList();

  ASWC* GetASWC(int32_t no) const { return GetAs<ASWC>(no); }
  void ImportFrom(SwfStream& s, int32_t length);
  void ExportTo(SwfStream& s);
};

}  // namespace trevanne
