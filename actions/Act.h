// One action record of SWF bytecode. The header's length always wins over what a body parser
// consumed; records the system does not model keep their body as raw bytes, so that every
// script is written back byte for byte. Branching records hold a link to the action they
// reach, the in-memory form of the relative offsets of the file (converted by the script).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "actions/ActMemory.h"
#include "actions/ActionCodes.h"
#include "actions/PushData.h"
#include "core/As.h"
#include "core/ObjList.h"

namespace trevanne {

class SwfStream;

class Act : public oBaseObj, public PooledMemory {
 public:
  OWN_OBJECT_ID(Act, Act);
  uint16_t ActionID = 0;
  int32_t Pos = 0;     // 1-based offset of the record inside its script
  int32_t Length = 0;  // body length of the header; recomputed on export
  int32_t DecoderMark = -1;
  int32_t Index = -1;  // cached 1-based position in the script, -1 until asked
  bool IsJumped = false;

  Act();
  // Keeps ActionID and Pos, which the importer sets around the record's import.
  void Clear() override;

  virtual void ImportBodyFrom(SwfStream& s, int32_t length);
  virtual void ExportBodyTo(SwfStream& s);
  virtual Act* GetLink() const { return nullptr; }
  virtual void SetLink(Act*) {}

  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
  // Bytes of the whole record as last read or written.
  int32_t RecordSize() const { return ActionID < 0x80 ? 1 : 3 + Length; }
  int32_t RecordEnd() const { return Pos + RecordSize(); }
};

// The six branching kinds share the link.
class LinkedAct : public Act {
 public:
  Act* Link = nullptr;

  void Clear() override;
  Act* GetLink() const override { return Link; }
  void SetLink(Act* act) override { Link = act; }
};

class GotoFrameAct : public Act {
 public:
  uint16_t Frame = 0;  // 0-based
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class GetURLAct : public Act {
 public:
  std::string URL, Target;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class StoreRegisterAct : public Act {
 public:
  uint8_t Register = 0;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class ConstantPoolAct : public Act {
 public:
  std::vector<std::string> Pool;  // in file order, duplicates kept
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class WaitForFrameAct : public LinkedAct {
 public:
  uint16_t Frame = 0;
  uint8_t SkipCount = 0;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class SetTargetAct : public Act {
 public:
  std::string Target;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class GotoLabelAct : public Act {
 public:
  std::string Label;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class WaitForFrame2Act : public LinkedAct {
 public:
  uint8_t SkipCount = 0;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class WithAct : public LinkedAct {
 public:
  uint16_t Size = 0;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class PushAct : public Act {
 public:
  ObjList Values;  // of PushData

  PushAct();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  PushData* Value(int32_t no) const { return static_cast<PushData*>(Values.GetObj(no)); }
};

class JumpAct : public LinkedAct {
 public:
  int16_t Offset = 0;  // from the end of the record
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class IfAct : public JumpAct {};

class GetURL2Act : public Act {
 public:
  uint8_t Method = 0;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class DefineFunctionAct : public LinkedAct {
 public:
  std::string Name;
  std::vector<std::string> Params;
  int32_t CodeSize = 0;  // bytes of the body after the record
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

// A function with registers of its own (SWF 7): each parameter lives in a register (0: a named
// local instead) and the flags preload this, arguments, super, _root, _parent and _global into
// the first registers, in that order, or suppress them.
class DefineFunction2Act : public LinkedAct {
 public:
  struct Param {
    uint8_t Register = 0;
    std::string Name;
  };
  enum : uint16_t {
    PreloadThis = 0x0001,
    SuppressThis = 0x0002,
    PreloadArguments = 0x0004,
    SuppressArguments = 0x0008,
    PreloadSuper = 0x0010,
    SuppressSuper = 0x0020,
    PreloadRoot = 0x0040,
    PreloadParent = 0x0080,
    PreloadGlobal = 0x0100,
  };
  std::string Name;
  uint8_t RegisterCount = 0;
  uint16_t Flags = 0;  // the two flag bytes, first byte low
  std::vector<Param> Params;
  int32_t CodeSize = 0;  // bytes of the body after the record
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  // The register each preloaded value goes to (0: not preloaded), as players assign them.
  uint8_t PreloadRegister(uint16_t preloadFlag) const;
};

// try { } catch { } finally { } (SWF 7): the three blocks follow the record in that order. The
// catch takes the thrown value into a variable or a register. Each block's end is kept as the
// action after it, so that the sizes follow when the blocks change.
class TryAct : public Act {
 public:
  enum : uint8_t { HasCatch = 0x01, HasFinally = 0x02, CatchInRegister = 0x04 };
  uint8_t Flags = 0;
  uint16_t TrySize = 0, CatchSize = 0, FinallySize = 0;
  std::string CatchName;
  uint8_t CatchRegister = 0;
  Act* TryEnd = nullptr;      // the first action after the try block
  Act* CatchEnd = nullptr;    // ... after the catch block
  Act* FinallyEnd = nullptr;  // ... after the finally block
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

// The flags byte (bit 0 play, bit 1 scene bias follows) and, when the record holds it, the
// 16-bit scene bias, which players read after the flags.
class GotoFrame2Act : public Act {
 public:
  uint8_t Play = 0;
  bool HasSceneBias = false;
  uint16_t SceneBias = 0;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

// Every other code: no body below 0x80, raw bytes from 0x80 on.
class GenericAct : public Act {
 public:
  std::vector<uint8_t> Body;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

// A zero-terminated string of an action body that ends at the 1-based position end: a string
// whose terminator is not inside the record is the end of the data, as at the end of a stream.
// (Read on, such strings would let many short records each hold the rest of the script.)
std::string ReadStringWithin(SwfStream& s, int32_t end);

// The action as its modelled type when it has that code and type; none otherwise.
template <class T>
T* ActAs(Act* act, uint16_t code) {
  return act && act->ActionID == code ? As<T>(act) : nullptr;
}
template <class T>
const T* ActAs(const Act* act, uint16_t code) {
  return act && act->ActionID == code ? As<T>(act) : nullptr;
}

}  // namespace trevanne
