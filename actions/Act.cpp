/*
 * Reads and writes one action record at a time, the strings inside it, and the values of a push.
 * Act::ImportFrom and Act::ExportTo handle the code byte and the 16-bit length; between them the
 * virtual body methods read and write the fields of each kind. Import clears the action, lets the
 * body parse, then puts the stream where the header says the record ends. Export writes the body
 * first and fills in the length afterwards. Branch offsets and sizes pass through here as plain
 * numbers: the script turns them into links once all records are read, and back before they are
 * written.
 */
#include "actions/Act.h"

#include <algorithm>
#include <cstring>

#include "actions/PushData.h"
#include "core/ErrorManager.h"
#include "swf/SwfStream.h"

namespace trevanne {
namespace {

// Writes a count field of a list that may hold more entries than the field can count; the
// user decides whether the first 65535 are written.
uint16_t CountToWrite(size_t count, const char* question) {
  if (count <= 65535) return static_cast<uint16_t>(count);
  // Returns when the user goes on; a refusal throws and no count is written. With 70000 entries
  // the list is then cut after entry 65535.
  AskContinue(question);
  return 65535;
}

// Reads a counted list of strings that starts inside its record. An entry cannot start past
// the record's end: a count larger than the record holds is an error, not a reason to read the
// records that follow as entries (which would let a short record cost as much as the script).
void ReadStrings(SwfStream& s, uint16_t count, int32_t end, std::vector<std::string>& list,
                 const char* overrun) {
  // Each string takes at least its terminator, so the bytes left bound the entries: a count of
  // 65535 with 10 bytes left reserves 10. The max covers a position already past the end.
  list.reserve(std::min<size_t>(count, static_cast<size_t>(std::max(end - s.Pos(), 0))));
  for (uint16_t i = 0; i < count; ++i) {
    if (s.Pos() >= end) CriticalError(overrun);
    list.push_back(ReadStringWithin(s, end));
  }
}

// Takes the count from CountToWrite, which keeps it within the list's size.
void WriteStrings(SwfStream& s, const std::vector<std::string>& list, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) s.WriteString(list[i]);
}

}  // namespace

std::string ReadStringWithin(SwfStream& s, int32_t end) {
  const int32_t pos = s.Pos();
  // Positions are 1-based, so Size() + 1 is the first one past the data and stop is exclusive.
  // From position 5 with end 12 in a stream of 9 bytes, stop is 10 and five bytes are searched.
  const int32_t stop = std::min(end, s.Size() + 1);
  // Even an empty string needs its zero byte, so an empty range is an error.
  if (!s.Aligned() || pos >= stop) CriticalError("BitStream:End of data");
  const uint8_t* start = s.DataAt(pos, stop - pos);
  const void* zero = std::memchr(start, 0, static_cast<size_t>(stop - pos));
  if (!zero) {
    // Takes the bytes up to stop as consumed before failing. If the user goes on, ImportFrom finds
    // the position at the record's end and has nothing to adjust.
    s.SetPos(stop);
    CriticalError("BitStream:End of data");
  }
  const auto length = static_cast<int32_t>(static_cast<const uint8_t*>(zero) - start);
  // Steps over the terminator too: "abc" at position 5 has length 3 and leaves the stream at 9.
  s.SetPos(pos + length + 1);
  return std::string(reinterpret_cast<const char*>(start), static_cast<size_t>(length));
}

// ---- Act ----

Act::Act() {
  ObjectID = ObjID::Act;
}

// Index is left alone as well; IndexOfUncached checks a cached index against the list before using
// it.
void Act::Clear() {
  Length = 0;
  DecoderMark = -1;
  IsJumped = false;
}

void Act::ImportBodyFrom(SwfStream& s, int32_t length) {
  s.SetPos(s.Pos() + length);
}

void Act::ExportBodyTo(SwfStream&) {}

void Act::ImportFrom(SwfStream& s) {
  Clear();
  ActionID = s.ReadByte();
  // Codes below 0x80 are a single byte, without a length field or a body.
  Length = ActionID >= 0x80 ? s.ReadWord() : 0;
  const int32_t p = s.Pos();
  try {
    ImportBodyFrom(s, Length);
  } catch (const MyException&) {
    // If the user goes on, the fields read so far stay and the position is corrected below. A
    // refusal throws to the script, which frees the action.
    AskContinue("Act.ImportFrom:Error importing action");
  }
  // Computed in 64 bits so that a position near the top of int32_t cannot overflow.
  const int64_t end = static_cast<int64_t>(p) + Length;
  if (s.Pos() == end) return;
  Warning("Act.ImportFrom:Possible parse error, adjusting for action length");
  // A record that claims more bytes than the script holds owns all that is left of it.
  if (end > s.Size() + 1) {
    // Moved before the throw, so that a script import that goes on finds the end of the data
    // instead of reading the rest as records.
    s.SetPos(s.Size() + 1);
    CriticalError("BitStream:End of data");
  }
  s.SetPos(end);
}

void Act::ExportTo(SwfStream& s) {
  // The length patch and the rollback below both count on the record being the last thing in the
  // stream.
  if (s.Pos() != s.Size() + 1) {
    // Writing into the middle of data: go through a scratch stream.
    SwfStream record;
    // The empty scratch stream is at its own end, so this call takes the appending path; it also
    // sets Length.
    ExportTo(record);
    s.WriteBytes(record.Data(), record.Size());
    return;
  }
  const int32_t start = s.Pos();
  s.WriteByte(static_cast<uint8_t>(ActionID));
  // Holds the place of the length, which is known once the body is written.
  if (ActionID >= 0x80) s.WriteWord(0);
  const int32_t bodyStart = s.Pos();
  try {
    ExportBodyTo(s);
    const int32_t length = s.Pos() - bodyStart;
    if (length > 65535) CriticalError("Act.ExportTo:Action length>65535");
    if (ActionID < 0x80 && length != 0)
      CriticalError("Act.ExportTo:(ActionID<$80) and (ActiongLength<>0)");
    // Set after both checks, so a refused export keeps the former length.
    Length = length;
  } catch (...) {
    // Removes the partial record: with start 11 and size 14, the four bytes 11 to 14 go. The
    // stream is as before when the error reaches the caller.
    s.DeleteBytes(start, s.Size() - start + 1);
    throw;
  }
  if (ActionID < 0x80) return;
  const int32_t end = s.Pos();
  // The length sits right after the code byte. For a record at 1 with a five-byte body, the body
  // starts at 4, the word goes to 2 and 3, and the position returns to 9 for the next record.
  s.SetPos(start + 1);
  s.WriteWord(static_cast<uint16_t>(Length));
  s.SetPos(end);
}

void LinkedAct::Clear() {
  Act::Clear();
  // The target belongs to the script's list, so the pointer is dropped, not freed.
  Link = nullptr;
}

// ---- fixed bodies ----

void GotoFrameAct::Clear() {
  Act::Clear();
  Frame = 0;
}
// Bodies of fixed size ignore the length; ImportFrom corrects the position if the header
// disagrees.
void GotoFrameAct::ImportBodyFrom(SwfStream& s, int32_t) {
  Frame = s.ReadWord();
}
void GotoFrameAct::ExportBodyTo(SwfStream& s) {
  s.WriteWord(Frame);
}

void GetURLAct::Clear() {
  Act::Clear();
  URL.clear();
  Target.clear();
}
void GetURLAct::ImportBodyFrom(SwfStream& s, int32_t length) {
  // Both strings share this end, so the second gets what the first leaves.
  const int32_t end = s.Pos() + length;
  URL = ReadStringWithin(s, end);
  Target = ReadStringWithin(s, end);
}
void GetURLAct::ExportBodyTo(SwfStream& s) {
  s.WriteString(URL);
  s.WriteString(Target);
}

void StoreRegisterAct::Clear() {
  Act::Clear();
  Register = 0;
}
void StoreRegisterAct::ImportBodyFrom(SwfStream& s, int32_t) {
  Register = s.ReadByte();
}
void StoreRegisterAct::ExportBodyTo(SwfStream& s) {
  s.WriteByte(Register);
}

void ConstantPoolAct::Clear() {
  Act::Clear();
  Pool.clear();
}
void ConstantPoolAct::ImportBodyFrom(SwfStream& s, int32_t length) {
  const int32_t end = s.Pos() + length;
  const uint16_t count = s.ReadWord();
  // Entries are appended, which relies on the Clear in ImportFrom. After an overrun the strings
  // already read stay in the pool.
  ReadStrings(s, count, end, Pool, "ConstantPoolAct.ImportBodyFrom:Pool.Count beyond the action");
}
void ConstantPoolAct::ExportBodyTo(SwfStream& s) {
  const uint16_t count =
      CountToWrite(Pool.size(), "ConstantPoolAct.ExportBodyTo:Pool.Count out of range");
  s.WriteWord(count);
  WriteStrings(s, Pool, count);
}

void WaitForFrameAct::Clear() {
  LinkedAct::Clear();
  Frame = 0;
  SkipCount = 0;
}
void WaitForFrameAct::ImportBodyFrom(SwfStream& s, int32_t) {
  Frame = s.ReadWord();
  // Counts actions, not bytes: for action 3 a count of 2 links to action 6.
  SkipCount = s.ReadByte();
}
void WaitForFrameAct::ExportBodyTo(SwfStream& s) {
  s.WriteWord(Frame);
  s.WriteByte(SkipCount);
}

void SetTargetAct::Clear() {
  Act::Clear();
  Target.clear();
}
void SetTargetAct::ImportBodyFrom(SwfStream& s, int32_t length) {
  Target = ReadStringWithin(s, s.Pos() + length);
}
void SetTargetAct::ExportBodyTo(SwfStream& s) {
  s.WriteString(Target);
}

void GotoLabelAct::Clear() {
  Act::Clear();
  Label.clear();
}
void GotoLabelAct::ImportBodyFrom(SwfStream& s, int32_t length) {
  Label = ReadStringWithin(s, s.Pos() + length);
}
void GotoLabelAct::ExportBodyTo(SwfStream& s) {
  s.WriteString(Label);
}

void WaitForFrame2Act::Clear() {
  LinkedAct::Clear();
  SkipCount = 0;
}
void WaitForFrame2Act::ImportBodyFrom(SwfStream& s, int32_t) {
  SkipCount = s.ReadByte();
}
void WaitForFrame2Act::ExportBodyTo(SwfStream& s) {
  s.WriteByte(SkipCount);
}

void WithAct::Clear() {
  LinkedAct::Clear();
  Size = 0;
}
void WithAct::ImportBodyFrom(SwfStream& s, int32_t) {
  // Bytes from the end of this record to the end of the block, which the script turns into Link.
  Size = s.ReadWord();
}
void WithAct::ExportBodyTo(SwfStream& s) {
  s.WriteWord(Size);
}

void JumpAct::Clear() {
  LinkedAct::Clear();
  Offset = 0;
}
void JumpAct::ImportBodyFrom(SwfStream& s, int32_t) {
  // The cast restores the sign: 0xFFFB is -5, which from the five-byte record at position 20 leads
  // from its end, 25, back to 20.
  Offset = static_cast<int16_t>(s.ReadWord());
}
void JumpAct::ExportBodyTo(SwfStream& s) {
  s.WriteWord(static_cast<uint16_t>(Offset));
}

void GetURL2Act::Clear() {
  Act::Clear();
  Method = 0;
}
void GetURL2Act::ImportBodyFrom(SwfStream& s, int32_t) {
  Method = s.ReadByte();
}
void GetURL2Act::ExportBodyTo(SwfStream& s) {
  s.WriteByte(Method);
}

void DefineFunctionAct::Clear() {
  LinkedAct::Clear();
  Name.clear();
  Params.clear();
  CodeSize = 0;
}
void DefineFunctionAct::ImportBodyFrom(SwfStream& s, int32_t length) {
  const int32_t end = s.Pos() + length;
  Name = ReadStringWithin(s, end);
  const uint16_t count = s.ReadWord();
  ReadStrings(s, count, end, Params,
              "DefineFunctionAct.ImportBodyFrom:Params.Count beyond the action");
  CodeSize = s.ReadWord();
}
void DefineFunctionAct::ExportBodyTo(SwfStream& s) {
  s.WriteString(Name);
  const uint16_t count =
      CountToWrite(Params.size(), "DefineFunctionAct.ExportBodyTo:Params.Count out of range");
  s.WriteWord(count);
  WriteStrings(s, Params, count);
  // The cast loses nothing after FixLinksBeforeExport, which limits the size to 0..65535.
  s.WriteWord(static_cast<uint16_t>(CodeSize));
}

void DefineFunction2Act::Clear() {
  LinkedAct::Clear();
  Name.clear();
  RegisterCount = 0;
  Flags = 0;
  Params.clear();
  CodeSize = 0;
}
void DefineFunction2Act::ImportBodyFrom(SwfStream& s, int32_t length) {
  const int32_t end = s.Pos() + length;
  Name = ReadStringWithin(s, end);
  // The register count and the flags stand between this count and the parameters it counts, so the
  // order of these reads matters.
  const uint16_t count = s.ReadWord();
  RegisterCount = s.ReadByte();
  Flags = s.ReadWord();
  // Each parameter takes at least two bytes: a count beyond the record is not read on.
  Params.reserve(std::min<size_t>(count, static_cast<size_t>(std::max(end - s.Pos(), 0)) / 2));
  for (uint16_t i = 0; i < count; ++i) {
    if (s.Pos() >= end)
      CriticalError("DefineFunction2Act.ImportBodyFrom:Params.Count beyond the action");
    Param param;
    param.Register = s.ReadByte();
    param.Name = ReadStringWithin(s, end);
    Params.push_back(std::move(param));
  }
  CodeSize = s.ReadWord();
}
void DefineFunction2Act::ExportBodyTo(SwfStream& s) {
  s.WriteString(Name);
  const uint16_t count =
      CountToWrite(Params.size(), "DefineFunction2Act.ExportBodyTo:Params.Count out of range");
  s.WriteWord(count);
  s.WriteByte(RegisterCount);
  s.WriteWord(Flags);
  for (uint16_t i = 0; i < count; ++i) {
    s.WriteByte(Params[i].Register);
    s.WriteString(Params[i].Name);
  }
  s.WriteWord(static_cast<uint16_t>(CodeSize));
}
// Expects a single preload flag. With Flags 0x0041, this gets register 1 and _root register 2,
// while arguments gives 0.
uint8_t DefineFunction2Act::PreloadRegister(uint16_t preloadFlag) const {
  static constexpr uint16_t kOrder[] = {PreloadThis, PreloadArguments, PreloadSuper,
                                        PreloadRoot, PreloadParent,    PreloadGlobal};
  uint8_t reg = 1;
  for (uint16_t flag : kOrder) {
    // A value that is not preloaded takes no register, so the later ones move down.
    if (!(Flags & flag)) continue;
    if (flag == preloadFlag) return reg;
    ++reg;
  }
  return 0;
}

void TryAct::Clear() {
  Act::Clear();
  Flags = 0;
  TrySize = CatchSize = FinallySize = 0;
  CatchName.clear();
  CatchRegister = 0;
  // Three ends do not fit the single link of LinkedAct, so the script sets these itself in
  // LinkTryBlocks.
  TryEnd = CatchEnd = FinallyEnd = nullptr;
}
void TryAct::ImportBodyFrom(SwfStream& s, int32_t length) {
  const int32_t end = s.Pos() + length;
  Flags = s.ReadByte();
  TrySize = s.ReadWord();
  CatchSize = s.ReadWord();
  FinallySize = s.ReadWord();
  // The flag decides whether a register byte or a name follows. Export makes the same test, so
  // whoever changes the flag must fill the matching field.
  if (Flags & CatchInRegister) {
    CatchRegister = s.ReadByte();
  } else {
    CatchName = ReadStringWithin(s, end);
  }
}
void TryAct::ExportBodyTo(SwfStream& s) {
  s.WriteByte(Flags);
  s.WriteWord(TrySize);
  s.WriteWord(CatchSize);
  s.WriteWord(FinallySize);
  if (Flags & CatchInRegister) {
    s.WriteByte(CatchRegister);
  } else {
    s.WriteString(CatchName);
  }
}

void GotoFrame2Act::Clear() {
  Act::Clear();
  Play = 0;
  HasSceneBias = false;
  SceneBias = 0;
}
void GotoFrame2Act::ImportBodyFrom(SwfStream& s, int32_t length) {
  Play = s.ReadByte();
  // A record too short for the bias keeps its bytes as they are; players skip by the length.
  if ((Play & 2) && length >= 3) {
    SceneBias = s.ReadWord();
    // Set after the read, so a failed read does not leave a bias to export.
    HasSceneBias = true;
  }
}
void GotoFrame2Act::ExportBodyTo(SwfStream& s) {
  s.WriteByte(Play);
  // Follows what was read, not bit 1 of Play: a one-byte record with that bit set is written back
  // as one byte.
  if (HasSceneBias) s.WriteWord(SceneBias);
}

void GenericAct::Clear() {
  Act::Clear();
  Body.clear();
}
void GenericAct::ImportBodyFrom(SwfStream& s, int32_t length) {
  // Bytes from the position to the end of the data: 3 at position 8 of 10.
  const int32_t available = s.Size() - s.Pos() + 1;
  Body.resize(static_cast<size_t>(std::clamp(length, 0, std::max(available, 0))));
  s.ReadBytes(Body.data(), static_cast<int32_t>(Body.size()));
  // Fails after the read, so a length of 10 with 3 bytes available leaves those 3 in Body.
  if (length > available) CriticalError("BitStream:End of data");
}
void GenericAct::ExportBodyTo(SwfStream& s) {
  s.WriteBytes(Body.data(), static_cast<int32_t>(Body.size()));
}

// ---- Push ----

PushAct::PushAct() {
  Values.Parent = this;
  Values.SetDelta(16);
}

void PushAct::Clear() {
  Act::Clear();
  Values.Clear();
}

void PushAct::ImportBodyFrom(SwfStream& s, int32_t length) {
  const int32_t start = s.Pos();
  // Values take two bytes or more but for null and undefined: room for that many, a few at most.
  Values.ReserveItems(std::clamp((length + 1) / 2, 1, 8));
  while (s.Pos() - start < length && !s.AtEnd()) {
    // Looks without moving: the value's own import starts at the type byte, which the length
    // passed to it includes.
    const uint8_t type = s.ExamineByte();
    if (type >= 10) Warning("Unknown push data type");
    PushData* value = NewPushData(type, &Values);
    try {
      value->ImportFrom(s, length - (s.Pos() - start));
    } catch (const MyException&) {
      // The value is not in the list yet, so it has to be freed here.
      FreeObj(value, &Values);
      AskContinue("PushAct.ImportBodyFrom:error importing push data");
      continue;
    }
    Values.AddObj(value);
  }
}

void PushAct::ExportBodyTo(SwfStream& s) {
  // List items are numbered from 1.
  for (int32_t i = 1; i <= Values.Count(); ++i) Value(i)->ExportTo(s);
}

}  // namespace trevanne
