/*
 * Reads and writes clip event handlers inside a fixed span of bytes. The list's import peeks for a
 * zero end flag, measures the next handler without moving, and then lets that handler read its own
 * flags, size and script. A handler that throws is dropped and reading resumes at its measured
 * end. Export recomputes the combined flags and patches each handler's size in afterwards. Wide
 * must be right before either direction runs, because it sets the width of the flag words.
 */
#include "actions/ClipActions.h"

#include <algorithm>

#include "core/ErrorManager.h"
#include "swf/SwfStream.h"

namespace trevanne {

// ---- ClipAction ----

ClipAction::ClipAction() {
  ObjectID = ObjID::ClipAction;
  Script.Parent = this;
}

void ClipAction::Clear() {
  EventFlags = 0;
  Script.Clear();
  KeyCode = 0;
}

void ClipAction::ImportFrom(SwfStream& s) {
  Clear();
  EventFlags = Wide ? s.ReadLong() : s.ReadWord();
  const uint32_t size = s.ReadLong();
  // The stored size counts the key byte: with size 10, one byte is the key and 9 are left for the
  // script.
  if (Wide && (EventFlags & KeyPressEvent)) {
    KeyCode = s.ReadByte();
    if (size > 0) Script.ImportFrom(s, static_cast<int32_t>(size - 1));
  } else if (size > 0) {
    Script.ImportFrom(s, static_cast<int32_t>(size));
  }
}

void ClipAction::ExportTo(SwfStream& s) {
  if (Wide)
    s.WriteLong(EventFlags);
  else
    s.WriteWord(static_cast<uint16_t>(EventFlags));
  // The size is known only after the script is written, so a zero holds its place. With sizePos
  // 100 and end 115 the patched value is 115 - 100 - 4 = 11, which leaves out the size field
  // itself.
  const int32_t sizePos = s.Pos();
  s.WriteLong(0);
  // 16-bit flags never hold the key-press bit.
  if (EventFlags & KeyPressEvent) s.WriteByte(static_cast<uint8_t>(KeyCode));
  Script.ExportTo(s);
  const int32_t end = s.Pos();
  s.SetPos(sizePos);
  s.WriteLong(static_cast<uint32_t>(end - sizePos - 4));
  s.SetPos(end);
}

// ---- ClipActionList ----

ClipActionList::ClipActionList() {
  ObjectID = ObjID::ClipActionList;
  SetDelta(16);
}

void ClipActionList::Clear() {
  ObjList::Clear();
  Reserved = 0;
}

uint32_t ClipActionList::ReadFlags(SwfStream& s) const {
  return Wide ? s.ReadLong() : s.ReadWord();
}

void ClipActionList::WriteFlags(SwfStream& s, uint32_t flags) const {
  if (Wide)
    s.WriteLong(flags);
  else
    s.WriteWord(static_cast<uint16_t>(flags));
}

int32_t ClipActionList::NextHandlerSize(SwfStream& s, int32_t end) const {
  const int32_t start = s.Pos();
  const int64_t left = static_cast<int64_t>(end) - start;
  if (left < FlagBytes() + 4) return 0;
  s.SetPos(start + FlagBytes());
  const uint32_t size = s.ExamineLong();
  s.SetPos(start);
  // Compared in 64 bits, so a huge stored size cannot wrap and seem to fit. With Wide set, a size
  // of 10 gives 4 + 4 + 10 = 18 below.
  if (size > left - FlagBytes() - 4) return 0;
  return FlagBytes() + 4 + static_cast<int32_t>(size);
}

void ClipActionList::ImportFrom(SwfStream& s, int32_t length) {
  const int32_t start = s.Pos();
  const int32_t end =
      std::min<int64_t>(static_cast<int64_t>(start) + std::max(length, 0), s.Size() + 1);
  Clear();
  Reserved = s.ReadWord();
  if (Reserved != 0) Warning("ClipActionList.ImportFrom:Unkown<>0");
  const uint32_t allEvents = ReadFlags(s);
  for (;;) {
    const int32_t left = end - s.Pos();
    if (left < FlagBytes()) {
      // A short end flag: it ends the list where it stands.
      if (left > 0) s.SetPos(end);
      break;
    }
    if ((Wide ? s.ExamineLong() : s.ExamineWord()) == 0) {
      s.SetPos(s.Pos() + FlagBytes());
      break;
    }
    const int32_t handlerStart = s.Pos();
    const int32_t handlerSize = NextHandlerSize(s, end);
    if (handlerSize == 0) break;  // a handler the list's bytes cannot hold
    auto* handler = NewObj<ClipAction>(this);
    handler->Wide = Wide;
    try {
      handler->ImportFrom(s);
    } catch (const MyException&) {
      // The handler was not added to the list yet, so freeing it leaves no entry behind.
      FreeObj(handler, this);
      AskContinue("ClipActsList.ImportFrom:error importing ClipActions");
      s.SetPos(handlerStart + handlerSize);
      continue;
    }
    AddObj(handler);
  }
  if (s.Pos() < end) {
    Warning("ClipActLst.ImportFrom:endflag found, " + std::to_string(end - s.Pos()) +
            " bytes not imported");
  }
  // A dropped handler can cause this difference too.
  if (allEvents != CombinedFlags()) Warning("ClipActLst.ImportFrom:or'd flags changed");
}

void ClipActionList::ExportTo(SwfStream& s) {
  s.WriteWord(Reserved);
  WriteFlags(s, CombinedFlags());
  for (oBaseObj* obj : Items()) static_cast<ClipAction*>(obj)->ExportTo(s);
  WriteFlags(s, 0);
}

uint32_t ClipActionList::CombinedFlags() const {
  uint32_t flags = 0;
  for (oBaseObj* obj : Items()) flags |= static_cast<const ClipAction*>(obj)->EventFlags;
  return flags;
}

}  // namespace trevanne
