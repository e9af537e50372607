#include "model/SoundTags.h"

#include "core/ErrorManager.h"
#include "model/Dict.h"
#include "model/TagBody.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"

namespace trevanne {
namespace {

const char* SoundFormatName(int format) {
  switch (format) {
    case 0:
      return "uncompressed";
    case 1:
      return "ADPCM";
    case 2:
      return "MP3";
    case 3:
      return "uncompressed little-endian";
    case 6:
      return "Nellymoser";
    default:
      return "unknown";
  }
}

const char* const kRateNames[4] = {"5.5 kHz", "11 kHz", "22 kHz", "44 kHz"};

}  // namespace

// ---- envelope ----

void SoundEnvRec::ImportFrom(SwfStream& s) {
  Pos44 = s.ReadLong();
  LeftLevel = s.ReadWord();
  RightLevel = s.ReadWord();
}

void SoundEnvRec::ExportTo(SwfStream& s) const {
  s.WriteLong(Pos44);
  s.WriteWord(LeftLevel);
  s.WriteWord(RightLevel);
}

SoundEnvList::SoundEnvList() {
  ObjectID = ObjID::SoundEnvList;
  SetDelta(16);
}

void SoundEnvList::ImportFrom(SwfStream& s) {
  Clear();
  const int count = s.ReadByte();
  for (int i = 0; i < count; ++i) {
    auto* rec = NewObj<SoundEnvRec>(this);
    try {
      rec->ImportFrom(s);
      AddObj(rec);
    } catch (const MyException&) {
      FreeObj(rec, this);
      AskContinue("SoundEnvLst.ImportFrom:error importing sound envelope");
      // Every further entry would fail the same way once the data has ended.
      if (s.AtEnd()) break;
    }
  }
}

void SoundEnvList::ExportTo(SwfStream& s) {
  if (Count() > 255) {
    AskContinue("SoundEnvList.ExportTo:Count>255");
    SetCapacity(255);
  }
  s.WriteByte(static_cast<uint8_t>(Count()));
  for (oBaseObj* obj : Items()) static_cast<SoundEnvRec*>(obj)->ExportTo(s);
}

// ---- SOUNDINFO ----

SoundInfoRec::SoundInfoRec() {
  ObjectID = ObjID::SoundInfoRec;
  Envelope.Parent = this;
}

void SoundInfoRec::Clear() {
  Flags = 0;
  InPoint = OutPoint = 0;
  LoopCount = 0;
  Envelope.Clear();
}

void SoundInfoRec::ImportFrom(SwfStream& s) {
  Clear();
  Flags = s.ReadByte();
  if (Has(HasInPoint)) InPoint = s.ReadLong();
  if (Has(HasOutPoint)) OutPoint = s.ReadLong();
  if (Has(HasLoops)) LoopCount = s.ReadWord();
  if (Has(HasEnvelope)) Envelope.ImportFrom(s);
}

void SoundInfoRec::ExportTo(SwfStream& s) {
  s.WriteByte(Flags);
  if (Has(HasInPoint)) s.WriteLong(InPoint);
  if (Has(HasOutPoint)) s.WriteLong(OutPoint);
  if (Has(HasLoops)) s.WriteWord(LoopCount);
  if (Has(HasEnvelope)) Envelope.ExportTo(s);
}

void SoundInfoRec::DumpTo(DumpWriter& w) const {
  std::string sync;
  if (Flags & 0x20) sync += " stop";
  if (Flags & 0x10) sync += " no-multiple";
  w.Field("info flags", std::to_string(Flags) + sync);
  if (Has(HasInPoint)) w.Field("in point", InPoint);
  if (Has(HasOutPoint)) w.Field("out point", OutPoint);
  if (Has(HasLoops)) w.Field("loops", LoopCount);
  if (!Has(HasEnvelope)) return;
  w.Begin("envelope: " + std::to_string(Envelope.Count()) + " points");
  for (oBaseObj* obj : Envelope.Items()) {
    const auto* rec = static_cast<const SoundEnvRec*>(obj);
    w.Line("at " + std::to_string(rec->Pos44) + " left " + std::to_string(rec->LeftLevel) +
           " right " + std::to_string(rec->RightLevel));
  }
  w.End();
}

// ---- DefineSound ----

void tDefineSoundTag::Clear() {
  oGenericChrTag::Clear();
  InfoRead = false;
  Format = Rate = Size = Type = 0;
  SampleCount = 0;
}

void tDefineSoundTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  oGenericChrTag::ImportBodyFrom(s, length);
  SwfStream info;
  LoadStream(info, Data);
  try {
    const uint8_t format = info.ReadByte();
    SampleCount = info.ReadLong();
    Format = format >> 4;
    Rate = (format >> 2) & 3;
    Size = (format >> 1) & 1;
    Type = format & 1;
    InfoRead = true;
  } catch (const MyException&) {
    SampleCount = 0;
    Warning("tDefineSoundTag.ImportBodyFrom:error reading sound info");
  }
}

void tDefineSoundTag::DumpBody(DumpWriter& w) {
  if (InfoRead) {
    w.Field("format", std::to_string(Format) + " (" + SoundFormatName(Format) + ")");
    w.Field("rate", std::to_string(Rate) + " (" + kRateNames[Rate & 3] + ")");
    w.Field("sample size", Size ? "16 bit" : "8 bit");
    w.Field("channels", Type ? "stereo" : "mono");
    w.Field("sample count", SampleCount);
  } else {
    w.Field("format", "unreadable");
  }
  w.Bytes("data", Data);
}

// ---- StartSound ----

StartSoundTag::StartSoundTag() {
  Info.Parent = this;
}

void StartSoundTag::Clear() {
  Tag::Clear();
  Sound.Reset();
  Info.Clear();
}

void StartSoundTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  ReadBodyCopy(s, length, [this](SwfStream& body) {
    Sound.Read(body, TagDict);
    Info.ImportFrom(body);
  });
}

void StartSoundTag::ExportBodyTo(SwfStream& s) {
  Sound.Write(s, TagDict, "StartSoundTag.ExportBodyTo:recovering sound ID");
  Info.ExportTo(s);
}

void StartSoundTag::ExportPreTagsTo(SwfStream& s) {
  Sound.ExportDependency(TagDict, s);
}

void StartSoundTag::DumpBody(DumpWriter& w) {
  w.Field("sound", Sound.IdAsRead);
  Info.DumpTo(w);
}

}  // namespace trevanne
