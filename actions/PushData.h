// One value of a Push action: the type byte of the file and the value. Unknown kinds keep the
// rest of the Push body as raw bytes. Constants refer to the ConstantPool action that was in
// force where the Push was read; the script importer sets that reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "actions/ActMemory.h"
#include "core/As.h"
#include "core/BaseObj.h"

namespace trevanne {

class Act;
class SwfStream;

namespace PushType {
inline constexpr uint8_t String = 0, Float = 1, Null = 2, Undefined = 3, Register = 4, Boolean = 5,
                         Double = 6, Integer = 7, Constant8 = 8, Constant16 = 9;
}  // namespace PushType

class PushData : public oBaseObj, public PooledMemory {
 public:
  OWN_OBJECT_ID(PushData, PushData);
  uint8_t ValueType = 0;

  PushData();

  virtual void ImportBodyFrom(SwfStream& s, int32_t length) = 0;
  virtual void ExportBodyTo(SwfStream& s) = 0;
  virtual double GetValue() const { return 0; }
  // The four text forms of a value, over the bytes of the movie (no decoding, no escaping).
  virtual std::string TypedText() const = 0;
  virtual std::string PlainText() const = 0;
  virtual std::string QuotedText() const { return PlainText(); }
  virtual std::string PcodeText() const = 0;

  // The type byte, then the body within length bytes (the type byte included).
  void ImportFrom(SwfStream& s, int32_t length);
  void ExportTo(SwfStream& s);
};

class PushString : public PushData {
 public:
  std::string Value;
  void Clear() override { Value.clear(); }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double GetValue() const override;
  std::string TypedText() const override { return "'" + Value + "'(string)"; }
  std::string PlainText() const override { return Value; }
  std::string QuotedText() const override { return "\"" + Value + "\""; }
  std::string PcodeText() const override { return "'" + Value + "'"; }
};

class PushFloat : public PushData {
 public:
  float Value = 0;
  void Clear() override { Value = 0; }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double GetValue() const override { return Value; }
  std::string TypedText() const override;
  std::string PlainText() const override;
  std::string PcodeText() const override;
};

// Null and undefined (no bytes) and the unknown kinds (the rest of the Push body).
class PushRaw : public PushData {
 public:
  std::vector<uint8_t> Data;
  void Clear() override { Data.clear(); }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  std::string TypedText() const override;
  std::string PlainText() const override;
  std::string PcodeText() const override;
};

class PushRegister : public PushData {
 public:
  uint8_t Register = 0;
  void Clear() override { Register = 0; }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double GetValue() const override { return Register; }
  std::string TypedText() const override { return PlainText(); }
  std::string PlainText() const override { return "Reg#" + std::to_string(Register); }
  std::string PcodeText() const override { return "r:" + std::to_string(Register); }
};

class PushBoolean : public PushData {
 public:
  uint8_t Value = 0;
  void Clear() override { Value = 0; }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double GetValue() const override { return Value ? 1 : 0; }
  std::string TypedText() const override { return Value ? "True(boolean)" : "False(boolean)"; }
  std::string PlainText() const override { return Value ? "true" : "false"; }
  std::string PcodeText() const override { return Value ? "TRUE" : "FALSE"; }
};

class PushDouble : public PushData {
 public:
  double Value = 0;
  void Clear() override { Value = 0; }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double GetValue() const override { return Value; }
  std::string TypedText() const override;
  std::string PlainText() const override;
  std::string PcodeText() const override;
};

class PushInteger : public PushData {
 public:
  int32_t Value = 0;
  void Clear() override { Value = 0; }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double GetValue() const override { return Value; }
  std::string TypedText() const override { return PlainText() + "(longint)"; }
  std::string PlainText() const override { return std::to_string(Value); }
  std::string PcodeText() const override { return PlainText(); }
};

// Types 8 (one-byte index) and 9 (two-byte index) into the constant pool.
class PushConstant : public PushData {
 public:
  int32_t Index = 0;          // 0-based
  const Act* Pool = nullptr;  // the ConstantPool in force; not owned

  void Clear() override { Index = 0, Pool = nullptr; }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double GetValue() const override;
  std::string TypedText() const override;
  std::string PlainText() const override { return Entry(); }
  std::string QuotedText() const override { return "\"" + Entry() + "\""; }
  std::string PcodeText() const override { return "'" + Entry() + "'"; }
  // The pool entry: "?" without a pool, "!ERROR!" for an index outside it.
  std::string Entry() const { return EntryText(); }
  const std::string& EntryText() const;
};

// A new value object for a type byte, owned by parent.
PushData* NewPushData(uint8_t type, oBaseObj* parent);

// The name of a special double constant whose bits equal x exactly; none otherwise.
const char* SpecialDoubleName(double x);

}  // namespace trevanne
