// Sounds: the DefineSound character (its samples stay raw; only the format fields are read
// out of them), StartSound, and the SOUNDINFO record that StartSound and DefineButtonSound
// share.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ObjList.h"
#include "model/Tag.h"

namespace trevanne {

class SoundEnvRec : public oBaseObj {
 public:
  uint32_t Pos44 = 0;  // position in samples at 44 kHz
  uint16_t LeftLevel = 0;
  uint16_t RightLevel = 0;

  SoundEnvRec() { ObjectID = ObjID::SoundEnvRec; }
  void Clear() override { Pos44 = 0, LeftLevel = RightLevel = 0; }
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
};

class SoundEnvList : public ObjList {
 public:
  SoundEnvList();
  SoundEnvRec* GetRec(int32_t no) const { return GetAs<SoundEnvRec>(no); }
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
};

class SoundInfoRec : public oBaseObj {
 public:
  enum : uint8_t { HasInPoint = 0x01, HasOutPoint = 0x02, HasLoops = 0x04, HasEnvelope = 0x08 };

  uint8_t Flags = 0;  // kept whole: the sync bits above the four presence bits go back as read
  uint32_t InPoint = 0;
  uint32_t OutPoint = 0;
  uint16_t LoopCount = 0;
  SoundEnvList Envelope;

  SoundInfoRec();
  void Clear() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
  void DumpTo(DumpWriter& w) const;
  bool Has(uint8_t flag) const { return Flags & flag; }
};

// DefineSound: the samples are kept as read; format, rate, size, type and sample count are
// read out of them for display.
class tDefineSoundTag : public oGenericChrTag {
 public:
  bool InfoRead = false;  // the format fields could be read
  uint8_t Format = 0;     // 4 bits
  uint8_t Rate = 0;       // 2 bits
  uint8_t Size = 0;       // 1 bit: 0 8-bit, 1 16-bit samples
  uint8_t Type = 0;       // 1 bit: 0 mono, 1 stereo
  uint32_t SampleCount = 0;

  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void DumpBody(DumpWriter& w) override;
};

class StartSoundTag : public Tag {
 public:
  CharRef Sound;
  SoundInfoRec Info;

  StartSoundTag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportPreTagsTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
};

}  // namespace trevanne
