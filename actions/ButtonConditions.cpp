#include "actions/ButtonConditions.h"

#include <algorithm>

#include "core/ErrorManager.h"
#include "swf/SwfStream.h"

namespace trevanne {

// ---- ASWC ----

ASWC::ASWC() {
  ObjectID = ObjID::ASWC;
  Script.Parent = this;
}

void ASWC::Clear() {
  Condition = 0;
  Script.Clear();
}

void ASWC::ImportFrom(SwfStream& s, int32_t length) {
  Clear();
  Condition = s.ReadWord();
  Script.ImportFrom(s, length - 2);
}

void ASWC::ExportTo(SwfStream& s) {
  s.WriteWord(Condition);
  Script.ExportTo(s);
}

// ---- ASWCList ----

ASWCList::ASWCList() {
  ObjectID = ObjID::ASWCList;
  SetDelta(16);
}

void ASWCList::ImportFrom(SwfStream& s, int32_t length) {
  const int32_t start = s.Pos();
  const int32_t end =
      std::min<int64_t>(static_cast<int64_t>(start) + std::max(length, 0), s.Size() + 1);
  Clear();
  for (;;) {
    // A record needs its size field and its condition word; fewer bytes end the list.
    if (end - s.Pos() < 4) break;
    const uint16_t size = s.ReadWord();
    const int32_t left = end - s.Pos();
    // A size that reaches past the list makes this the last record, as size 0 does.
    const bool last = size == 0 || size - 2 > left;
    auto* record = NewObj<ASWC>(this);
    try {
      record->ImportFrom(s, last ? left : size - 2);
    } catch (const MyException&) {
      FreeObj(record, this);
      AskContinue("ASWCList.ImportFrom:error importing ASWC");
      if (last) break;
      continue;
    }
    AddObj(record);
    if (last) break;
  }
}

void ASWCList::ExportTo(SwfStream& s) {
  for (int32_t i = 1; i <= Count(); ++i) {
    const int32_t start = s.Pos();
    s.WriteWord(0);
    GetASWC(i)->ExportTo(s);
    if (i == Count()) break;
    const int32_t end = s.Pos();
    if (end - start > 65535) CriticalError("ASWCList.ExportTo:ASWC size>65535");
    s.SetPos(start);
    s.WriteWord(static_cast<uint16_t>(end - start));
    s.SetPos(end);
  }
}

}  // namespace trevanne
