// LocalConnection between the connections of the movies one player runs: a message sent is
// delivered after the frame's scripts, its arguments copied as the player's message format
// carries them (dates, XML, arrays and objects; clips and text fields arrive undefined,
// functions as plain objects).
#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {
namespace {

constexpr size_t kMaxQueued = 256;
constexpr int kMaxCopyDepth = 64;
constexpr const char* kReceivers = "localConnection.receivers";
constexpr const char* kQueue = "localConnection.queue";
constexpr const char* kName = "localConnection.name";

// Connections are named without regard to case; a name without a domain is of this one.
std::string ConnectionKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (key.empty() || key[0] == '_' || key.find(':') != std::string::npos) return key;
  return "localhost:" + key;
}

// A hidden object of the globals: the receivers by name, or the queue of messages.
AvmObject* Store(AvmMachine& m, const char* which, bool array) {
  Value& slot = m.Global()->internal[which];
  if (!slot.IsObject()) slot = Value(array ? m.NewArray() : m.NewObject(nullptr));
  return slot.o;
}

bool IsInstance(AvmMachine& m, AvmObject* o, const char* className) {
  const Value ctor = m.GetOf(m.Global(), className);
  return ctor.IsObject() && m.InstanceOf(o, ctor.o);
}

bool IsElementName(const std::string& s, size_t& index) {
  if (s.empty() || s.size() > 9 || (s.size() > 1 && s[0] == '0')) return false;
  index = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    index = index * 10 + static_cast<size_t>(c - '0');
  }
  return true;
}

class Copier {
 public:
  explicit Copier(AvmMachine& m) : m_(m) {}

  Value Copy(const Value& v, int depth = 0) {
    if (!v.IsObject()) return v;
    AvmObject* o = v.o;
    if (auto it = copies_.find(o); it != copies_.end()) return Value(it->second);
    if (depth > kMaxCopyDepth) return {};
    // Functions inside a message stay behind; one sent on its own arrives as an object.
    if (depth > 0 && o->IsCallable()) return {};
    if (o->cls == ObjClass::Clip || IsInstance(m_, o, "TextField") || IsInstance(m_, o, "Button"))
      return {};
    if (o->cls == ObjClass::Date) return Made(o, "Date", o->primitive);
    if (IsInstance(m_, o, "XML")) return Made(o, "XML", Value(m_.ToString(v)));
    AvmObject* copy = o->cls == ObjClass::Array ? m_.NewArray() : m_.NewPlain();
    // Only an object the copy is inside of is met again as the same copy (a cycle); one
    // reached twice otherwise arrives as two.
    copies_[o] = copy;
    // A copy: the getters the elements' copies run may change the array.
    const std::vector<Value> items = o->elements;
    for (const Value& e : items) copy->elements.push_back(Copy(e, depth + 1));
    for (const std::string& name : m_.EnumNames(o)) {
      size_t index = 0;
      if (IsElementName(name, index) && index < o->elements.size()) continue;
      const Value value = m_.GetOf(o, name);
      if (value.IsObject() && value.o->IsCallable()) continue;
      m_.SetOf(copy, name, Copy(value, depth + 1));
    }
    copies_.erase(o);
    return Value(copy);
  }

 private:
  Value Made(AvmObject* original, const char* className, const Value& from) {
    Args args{from};
    const Value made = m_.Construct(m_.GetOf(m_.Global(), className), args);
    if (made.IsObject()) copies_[original] = made.o;
    return made;
  }

  AvmMachine& m_;
  std::map<AvmObject*, AvmObject*> copies_;
};

Value Construct(AvmMachine&, AvmObject* self, Args&) {
  return Value(self);
}

Value Connect(AvmMachine& m, AvmObject* self, Args& a) {
  const Value name = Arg(a, 0);
  if (!self || !name.IsString() || name.s.empty() || self->internal.count(kName))
    return Value(false);
  AvmObject* receivers = Store(m, kReceivers, false);
  const std::string key = ConnectionKey(name.s);
  if (receivers->internal.count(key)) return Value(false);
  receivers->internal[key] = Value(self);
  self->internal[kName] = Value(key);
  return Value(true);
}

Value Close(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  auto it = self->internal.find(kName);
  if (it == self->internal.end()) return {};
  Store(m, kReceivers, false)->internal.erase(it->second.s);
  self->internal.erase(it);
  return {};
}

bool IsReservedMethod(const std::string& method) {
  for (const char* name :
       {"send", "connect", "close", "allowDomain", "allowInsecureDomain", "domain"}) {
    if (method == name) return true;
  }
  return false;
}

Value Send(AvmMachine& m, AvmObject* self, Args& a) {
  const Value name = Arg(a, 0), method = Arg(a, 1);
  if (!self || !name.IsString() || !method.IsString() || method.s.empty() ||
      IsReservedMethod(method.s))
    return Value(false);
  AvmObject* queue = Store(m, kQueue, true);
  if (queue->elements.size() >= kMaxQueued) return Value(false);
  // The arguments travel as they are now.
  Copier copier(m);
  std::vector<Value> message{Value(self), Value(ConnectionKey(name.s)), method};
  for (size_t i = 2; i < a.size(); ++i) message.push_back(copier.Copy(a[i]));
  queue->elements.push_back(Value(m.NewArray(std::move(message))));
  return Value(true);
}

Value Domain(AvmMachine&, AvmObject*, Args&) {
  return Value("localhost");
}

void TellStatus(AvmMachine& m, const Value& sender, const char* level) {
  AvmObject* info = m.NewPlain();
  m.SetOf(info, "level", Value(level));
  m.CallMethod(sender, "onStatus", {Value(info)});
}

void Deliver(AvmMachine& m, const AvmObject& message) {
  const std::vector<Value>& parts = message.elements;
  if (parts.size() < 3) return;
  const auto& receivers = Store(m, kReceivers, false)->internal;
  const auto it = receivers.find(m.ToString(parts[1]));
  if (it == receivers.end()) {
    TellStatus(m, parts[0], "error");
    return;
  }
  const Value receiver = it->second;
  m.CallMethod(receiver, m.ToString(parts[2]), Args(parts.begin() + 3, parts.end()));
  TellStatus(m, parts[0], "status");
}

}  // namespace

void InstallLocalConnection(AvmMachine& m) {
  AvmObject* proto = m.NewPlain();
  AvmObject* ctor = m.NewNative(Construct);
  ctor->construct = Construct;
  m.Define(ctor, "prototype", Value(proto), PropFlag::DontEnum | PropFlag::DontDelete);
  m.Define(proto, "constructor", Value(ctor));
  m.Define(m.Global(), "LocalConnection", Value(ctor));
  m.DefineNative(proto, "connect", Connect, 1);
  m.DefineNative(proto, "close", Close);
  m.DefineNative(proto, "send", Send, 2);
  m.DefineNative(proto, "domain", Domain);
}

void DeliverLocalMessages(AvmMachine& m) {
  auto found = m.Global()->internal.find(kQueue);
  if (found == m.Global()->internal.end() || !found->second.IsObject()) return;
  // What the receivers send now waits for the next frame.
  const std::vector<Value> messages = std::exchange(found->second.o->elements, {});
  for (const Value& message : messages) {
    if (!message.IsObject()) continue;
    try {
      Deliver(m, *message.o);
    } catch (const ScriptThrow&) {
      // Nobody catches what a receiver throws.
    } catch (const ScriptAbort& abort) {
      m.Warn(abort.reason);
    }
  }
}

}  // namespace trevanne::avm1
