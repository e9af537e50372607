// An object of the ActionScript 1/2 machine: named properties in the order they were made
// (with their enumeration and write flags, and getter/setter pairs of addProperty), a
// prototype link, and the state of the built-in class it belongs to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "player/avm1/AvmValue.h"

namespace trevanne {
class tActScript;
class Act;
namespace player {
class Timeline;
}
}  // namespace trevanne

namespace trevanne::avm1 {

class AvmMachine;
class AvmObject;
struct CompiledScript;

using Args = std::vector<Value>;
// A built-in function: self is the object it was called on (none for plain calls).
using NativeFn = Value (*)(AvmMachine& m, AvmObject* self, Args& args);

// The i-th argument of a native call; undefined past those the script gave.
inline Value Arg(const Args& a, size_t i) {
  return i < a.size() ? a[i] : Value();
}

enum class ObjClass : uint8_t {
  Object,
  Function,
  Array,
  Boolean,
  Number,
  String,
  Date,
  Clip,
  Super,
  Other
};

namespace PropFlag {
inline constexpr uint8_t DontEnum = 1, DontDelete = 2, ReadOnly = 4;
// Made for a later SWF version than the movie's: listed by for..in, but lookups pass it by.
inline constexpr uint8_t LaterVersion = 8;
}  // namespace PropFlag

// A built-in's own state that is no script value (a text format, a text field's formatted
// text); it holds no objects, so the collector need not look into it.
struct NativeState {
  virtual ~NativeState() = default;
};

struct Property {
  std::string key;  // the name as looked up (lower case where names ignore case)
  std::string name;
  Value value;
  AvmObject* getter = nullptr;
  AvmObject* setter = nullptr;
  uint8_t flags = 0;
  bool dead = false;
  uint32_t serial = 0;  // tells a getter/setter pair from one made again under the same name  //
                        // removed; dropped at the next compaction
  // Of a named property of an array: how many elements the array had when it was made, which
  // places it among the elements where the order they were made in shows.
  uint32_t elementsBefore = 0;
};

// What a script-defined function runs: a range of actions of a compiled script.
struct FunctionCode {
  const CompiledScript* script = nullptr;
  int begin = 0, end = 0;  // indices of the body's first action and the one after it
  std::vector<std::string> params;
  std::vector<uint8_t> paramRegisters;  // DefineFunction2: 0 for a named parameter
  uint16_t flags = 0;                   // DefineFunction2's preload flags
  int registerCount = 0;
  bool hasOwnRegisters = false;
  std::string name;
};

class AvmObject {
 public:
  ObjClass cls = ObjClass::Object;
  AvmObject* proto = nullptr;
  bool marked = false;

  // Functions
  NativeFn native = nullptr;
  const FunctionCode* code = nullptr;
  std::vector<AvmObject*> scope;  // the scope chain where the function was defined
  AvmObject* homeClip = nullptr;  // the timeline the function was defined on
  // A constructor's native that makes the instance (new Array, new Date ...).
  NativeFn construct = nullptr;

  // Arrays: the elements from index 0; the length scripts see is their count unless an index
  // far past the end or a length out of range set another (kept while the count stays).
  std::vector<Value> elements;
  int32_t lengthOverride = 0;
  size_t lengthAtCount = SIZE_MAX;
  // The indices of the elements in the order scripts made them, kept once one was made
  // anywhere but at the end; for..in follows it while it still names every element.
  std::vector<uint32_t> elementOrder;
  // Boolean, Number, String, Date wrappers; the object of a Super reference
  Value primitive;
  AvmObject* superThis = nullptr;
  // Clips
  player::Timeline* timeline = nullptr;
  // Interfaces a prototype implements (implements)
  std::vector<AvmObject*> interfaces;
  // watch(): name key -> callback and its user data
  struct Watch {
    std::string key;
    AvmObject* callback;
    Value data;
  };
  std::vector<Watch> watches;
  // Any further native state (a built-in's own data), owned by the object.
  std::unordered_map<std::string, Value> internal;
  std::unique_ptr<NativeState> state;

  bool IsCallable() const { return native || code; }

  Property* Find(const std::string& key);
  const Property* Find(const std::string& key) const;
  // Adds or replaces the value; keeps the flags and the place of an existing property.
  Property& Put(const std::string& key, const std::string& name, Value v);
  bool Remove(const std::string& key);
  // The live properties, oldest first.
  const std::vector<Property>& Properties() const {
    Compact();
    return props_;
  }
  std::vector<Property>& Properties() {
    Compact();
    return props_;
  }

 private:
  // Removing marks the property, so that emptying a large object stays linear.
  void Compact() const;
  void Reindex() const;
  mutable std::vector<Property> props_;
  mutable std::unordered_map<std::string, uint32_t> index_;  // used once the object grows
  mutable size_t dead_ = 0;
};

}  // namespace trevanne::avm1
