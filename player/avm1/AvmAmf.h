// The AMF0 form of script values, as NetConnection calls and SharedObject files carry them:
// arrays strict or associative by what they hold, objects of registered classes typed by
// their alias, objects seen before written as references, and what does not travel (clips,
// functions inside objects) left out or undefined.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {

class AmfWriter {
 public:
  explicit AmfWriter(AvmMachine& m) : m_(m) {}

  // Shared object files keep every array as an associative one.
  void WriteArraysAssociative() { associativeArrays_ = true; }

  // A value; at the top level (an argument of a call) a function goes as an object.
  void Write(const Value& v, bool topLevel = false);
  void WriteU8(uint8_t b) { bytes_.push_back(b); }
  void WriteU16(uint32_t v);
  void WriteU32(uint32_t v);
  // A name or short text: its length in two bytes, then its UTF-8.
  void WriteName(const std::string& s);
  // A strict array of values, each at the top level (the arguments of a call).
  void WriteArguments(const std::vector<Value>& args);
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // Counts as an object of the reference table without being written (the envelope's own).
  void CountReference() { ++refCount_; }
  // Values past this many bytes are written undefined.
  void SetLimit(size_t bytes) { limit_ = bytes; }

 private:
  void WriteObject(AvmObject* o, bool topLevel);
  void WriteArray(AvmObject* a);
  void WriteNumber(double n);
  void WriteString(const std::string& s);
  // The properties written for an object: its own in the order they were made, then those
  // of its prototypes; a getter's property is written undefined without calling it.
  void WriteProperties(AvmObject* o, bool elementsToo);
  void WriteProperty(const std::string& name, const Value& v);
  bool Travels(const Value& v) const;
  std::string AliasOf(AvmObject* o);
  bool Full() const { return bytes_.size() >= limit_; }
  void Remember(AvmObject* o) { refs_.emplace(o, refCount_++); }

  AvmMachine& m_;
  std::vector<uint8_t> bytes_;
  std::unordered_map<AvmObject*, uint32_t> refs_;  // reference index of each object written
  uint32_t refCount_ = 0;
  size_t limit_ = AvmMachine::kMaxString;
  int depth_ = 0;
  bool associativeArrays_ = false;
};

// The bytes of the file a shared object of that name and data is kept in; 0 with no data.
size_t SharedObjectSize(AvmMachine& m, const std::string& name, AvmObject* data);

}  // namespace trevanne::avm1
