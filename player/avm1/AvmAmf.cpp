/*
 * Turns script values into AMF0 bytes and works out how large a shared object's file would be.
 * Write puts simple kinds down on the spot and hands objects to WriteObject, which picks a form
 * and comes back to Write for what the object holds. These nested calls share one byte buffer, one
 * table of objects already written and one depth count, so reference numbers run on from value to
 * value for as long as the same writer is used. The choice of associative arrays must be made
 * before the first value, since bytes already written stay as they are.
 */
#include "player/avm1/AvmAmf.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace trevanne::avm1 {
namespace {

// Write and WriteObject call each other on the native stack. An object met at this depth is
// written undefined with a warning.
constexpr int kMaxNesting = 256;
// Ends the walk in WriteProperties even when proto links form a ring.
constexpr int kMaxProtoChain = 256;

// The byte that opens each value. kObjectEnd opens none: it closes a property list, after an empty
// name of two zero bytes.
enum Marker : uint8_t {
  kNumber = 0x00,
  kBoolean = 0x01,
  kString = 0x02,
  kObject = 0x03,
  kNull = 0x05,
  kUndefined = 0x06,
  kReference = 0x07,
  kEcmaArray = 0x08,
  kObjectEnd = 0x09,
  kStrictArray = 0x0A,
  kDate = 0x0B,
  kLongString = 0x0C,
  kXml = 0x0F,
  kTypedObject = 0x10,
};

// Also false when the global object holds no object under that name, so a missing class has no
// instances.
bool IsInstance(AvmMachine& m, AvmObject* o, const char* className) {
  const Value ctor = m.GetOf(m.Global(), className);
  return ctor.IsObject() && m.InstanceOf(o, ctor.o);
}

bool Hidden(const Property& p) {
  return p.dead || (p.flags & PropFlag::DontEnum);
}

}  // namespace

void AmfWriter::WriteU16(uint32_t v) {
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
  bytes_.push_back(static_cast<uint8_t>(v));
}

void AmfWriter::WriteU32(uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<uint8_t>(v >> shift));
}

void AmfWriter::WriteName(const std::string& s) {
  // A longer name is cut, so that the two-byte length always matches the bytes that follow it.
  const size_t n = std::min<size_t>(s.size(), 0xFFFF);
  WriteU16(static_cast<uint32_t>(n));
  bytes_.insert(bytes_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

void AmfWriter::WriteNumber(double n) {
  // The highest byte goes first whatever the machine's own order: 1.0 has the bits
  // 0x3FF0000000000000 and is written as the marker, 3F, F0 and six zero bytes.
  uint64_t bits = 0;
  std::memcpy(&bits, &n, sizeof bits);
  WriteU8(kNumber);
  for (int shift = 56; shift >= 0; shift -= 8)
    bytes_.push_back(static_cast<uint8_t>(bits >> shift));
}

void AmfWriter::WriteString(const std::string& s) {
  // A text of 65535 bytes still takes the short form; one byte more needs the four-byte length.
  if (s.size() <= 0xFFFF) {
    WriteU8(kString);
    WriteName(s);
    return;
  }
  WriteU8(kLongString);
  WriteU32(static_cast<uint32_t>(s.size()));
  bytes_.insert(bytes_.end(), s.begin(), s.end());
}

void AmfWriter::WriteArguments(const std::vector<Value>& args) {
  WriteU8(kStrictArray);
  WriteU32(static_cast<uint32_t>(args.size()));
  for (const Value& v : args) Write(v, true);
}

bool AmfWriter::Travels(const Value& v) const {
  return !(v.IsObject() && v.o->IsCallable());
}

void AmfWriter::Write(const Value& v, bool topLevel) {
  switch (v.kind) {
    case Kind::Undefined:
      return WriteU8(kUndefined);
    case Kind::Null:
      return WriteU8(kNull);
    case Kind::Boolean:
      WriteU8(kBoolean);
      return WriteU8(v.b ? 1 : 0);
    case Kind::Number:
      return WriteNumber(v.n);
    case Kind::String:
      return WriteString(v.s);
    case Kind::Object:
      break;
  }
  AvmObject* o = v.o;
  const bool displayObject =
      o->cls == ObjClass::Clip || IsInstance(m_, o, "TextField") || IsInstance(m_, o, "Button");
  // A function in an array becomes undefined here, so later elements keep their index. As a
  // property it never gets this far, because WriteProperty drops it together with its name.
  if (Full() || displayObject || (!topLevel && !Travels(v))) return WriteU8(kUndefined);
  const auto seen = refs_.find(o);
  // A reference has only 16 bits for the index. An object numbered above 0xFFFF is written out
  // again instead.
  if (seen != refs_.end() && seen->second <= 0xFFFF) {
    WriteU8(kReference);
    return WriteU16(seen->second);
  }
  // Writing counts against the scripts' step budget, a step a value.
  if (!m_.Step()) {
    m_.Halt();
    throw ScriptAbort{"a script ran too long: the movie's scripts are stopped"};
  }
  if (depth_ >= kMaxNesting) {
    m_.Warn("AMF: values nested too deeply to write");
    return WriteU8(kUndefined);
  }
  ++depth_;
  WriteObject(o, topLevel);
  --depth_;
}

void AmfWriter::WriteObject(AvmObject* o, bool topLevel) {
  if (o->cls == ObjClass::Date) {
    Remember(o);
    WriteNumber(o->primitive.n);
    // WriteNumber has just added nine bytes, a marker and the eight of the double, so this place
    // is the marker, now changed from number to date.
    bytes_[bytes_.size() - 9] = kDate;
    return WriteU16(0);  // the time zone, which the player leaves at 0
  }
  if (!topLevel || !o->IsCallable()) {
    if (IsInstance(m_, o, "XML")) {
      const std::string text = m_.ToString(Value(o));
      WriteU8(kXml);
      WriteU32(static_cast<uint32_t>(text.size()));
      bytes_.insert(bytes_.end(), text.begin(), text.end());
      return;
    }
    if (o->cls == ObjClass::Array) return WriteArray(o);
  }
  // Must come before the properties: one that leads back to this object then finds its index and
  // becomes a reference instead of recursing.
  Remember(o);
  const std::string alias = AliasOf(o);
  if (alias.empty()) {
    WriteU8(kObject);
  } else {
    WriteU8(kTypedObject);
    WriteName(alias);
  }
  WriteProperties(o, false);
  WriteU16(0);
  WriteU8(kObjectEnd);
}

void AmfWriter::WriteArray(AvmObject* a) {
  Remember(a);
  // Named indices (a getter made with addProperty) count in the length as elements do.
  size_t length = a->elements.size();
  bool named = false;
  for (const Property& p : a->Properties()) {
    size_t index = 0;
    if (Hidden(p) || p.name == "length") continue;
    if (IndexOfName(p.name, index)) {
      // With two elements and a getter at index 5 the length becomes 6. The cap keeps a huge index
      // from asking for more slots than an array may have.
      length = std::max(length, std::min(index + 1, AvmMachine::kMaxElements));
    } else {
      named = true;
    }
  }
  if (named || associativeArrays_) {
    WriteU8(kEcmaArray);
    WriteU32(static_cast<uint32_t>(length));
    WriteProperties(a, true);
    WriteU16(0);
    WriteU8(kObjectEnd);
    return;
  }
  WriteU8(kStrictArray);
  WriteU32(static_cast<uint32_t>(length));
  for (size_t i = 0; i < length && !Full(); ++i) {
    if (i < a->elements.size()) {
      Write(a->elements[i]);
      continue;
    }
    // Past the stored elements an index can exist only as a named property. Getters are not
    // called, and gaps are written undefined to hold their place.
    const Property* p = a->Find(std::to_string(i));
    Write(p && !p->getter && !p->setter ? p->value : Value());
  }
}

void AmfWriter::WriteProperty(const std::string& name, const Value& v) {
  if (!Travels(v) || Full()) return;
  WriteName(name);
  Write(v);
}

void AmfWriter::WriteProperties(AvmObject* o, bool elementsToo) {
  std::unordered_set<std::string> seen;
  size_t nextElement = 0;
  // Keeps elements and named properties in the order they were made: if a property came after two
  // elements, its elementsBefore of 2 sends out elements 0 and 1 first, and the rest follow later.
  const auto elementsUpTo = [&](size_t end) {
    // Bounded again each time: what an XML value's toString runs may shorten the elements.
    for (; nextElement < std::min(end, o->elements.size()); ++nextElement) {
      if (o->elements[nextElement].IsHole()) continue;
      WriteProperty(std::to_string(nextElement), o->elements[nextElement]);
    }
  };
  int hops = 0;
  for (AvmObject* at = o; at && hops < kMaxProtoChain; at = at->proto, ++hops) {
    // A copy, for the same reason.
    const std::vector<Property> properties = at->Properties();
    for (const Property& p : properties) {
      if (at == o && elementsToo) elementsUpTo(p.elementsBefore);
      // The walk starts at the object itself, so a property already met there shadows one with the
      // same key further up the chain.
      if (Hidden(p) || !seen.insert(p.key).second) continue;
      if (p.name == "__constructor__" || (elementsToo && p.name == "length")) continue;
      WriteProperty(p.name, p.getter || p.setter ? Value() : p.value);
    }
    if (at == o && elementsToo) elementsUpTo(o->elements.size());
  }
}

std::string AmfWriter::AliasOf(AvmObject* o) {
  // The class is the one the object was made by, as its own properties say; an inherited
  // constructor or one behind a getter does not count.
  for (const char* name : {"__constructor__", "constructor"}) {
    const Property* p = o->Find(m_.Key(name));
    if (!p || p->getter || p->setter || !p->value.IsObject()) continue;
    AvmObject* ctor = p->value.o;
    const auto alias = ctor->internal.find("classAlias");
    if (alias == ctor->internal.end()) continue;
    const auto& registered = m_.RegisteredClasses();
    const auto it = registered.find(alias->second.s);
    // The alias counts only while the registry still maps it to this very constructor. Once
    // another class has taken the alias, objects of the old one are written untyped.
    if (it != registered.end() && it->second == ctor) return alias->second.s;
  }
  return {};
}

size_t SharedObjectSize(AvmMachine& m, const std::string& name, AvmObject* data) {
  if (!data) return 0;
  // One writer serves all the properties, so an object held by two of them is written once and
  // referenced the second time.
  AmfWriter body(m);
  body.WriteArraysAssociative();
  bool any = false;
  const std::vector<Property> properties = data->Properties();
  for (const Property& p : properties) {
    if (Hidden(p) || (p.value.IsObject() && p.value.o->IsCallable())) continue;
    // Each entry is a name, a value and a closing zero byte.
    body.WriteName(p.name);
    body.Write(p.getter || p.setter ? Value() : p.value);
    body.WriteU8(0);
    any = true;
  }
  if (!any) return 0;
  // The file's header: its marker and length, "TCSO", the name, and the AMF version.
  const size_t header = 2 + 4 + 4 + 6 + 2 + std::min<size_t>(name.size(), 0xFFFF) + 4;
  return header + body.Bytes().size();
}

}  // namespace trevanne::avm1
