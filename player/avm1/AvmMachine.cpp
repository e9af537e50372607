/*
 * Holds the script objects of a running AVM1 movie and answers how their properties are read,
 * written, deleted, listed, converted and compared. Reads and writes enter through GetOf and
 * SetOf, which first try what arrays, strings, clips and super objects compute for themselves,
 * then walk the prototype chain, where accessors, watchers and __resolve handlers can call back
 * into script. The machine owns its objects in objects_ and hands out raw pointers, which stay
 * good until a Collect finds the object unreachable from its roots. Timed script calls are kept as
 * intervals and run when RunDueIntervals is called with timeMs_ advanced.
 */
#include "player/avm1/AvmMachine.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "actions/ActScript.h"
#include "core/ErrorManager.h"
#include "model/SpriteTags.h"
#include "player/avm1/AvmFocus.h"
#include "player/avm1/AvmTextFields.h"

namespace trevanne::avm1 {
namespace {

// Bounds walks up the prototypes, since a script can assign __proto__ so that the chain loops.
// GetOf aborts the script at this limit, while the other walks that use it just stop.
constexpr int kMaxProtoChain = 256;
constexpr int kMaxWarnings = 50;

// Hiding a button or a text field takes the focus from it.
void AfterStore(AvmMachine& m, AvmObject* self, const std::string& key) {
  // The key is already folded by Key, and this name is all lower case, so one comparison serves
  // case-sensitive and case-insensitive movies.
  if (self->cls == ObjClass::Other && key == "_visible") focus::Check(m);
}

// An index as arrays count lengths: digits with an optional minus, taken modulo 2^32.
bool WrappedIndex(const std::string& s, int32_t& index) {
  // A lone "-" is refused because no digit follows it. The arithmetic is unsigned, so overflow
  // wraps as intended: "4294967295" gives -1, the same as "-1", and "4294967296" gives 0.
  const size_t first = !s.empty() && s[0] == '-' ? 1 : 0;
  if (first >= s.size()) return false;
  uint32_t v = 0;
  for (size_t i = first; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + static_cast<uint32_t>(s[i] - '0');
  }
  index = static_cast<int32_t>(first ? 0u - v : v);
  return true;
}

// A name that is an element's index written the plain way (no sign, no leading zero).
bool PlainIndex(const std::string& s, int64_t& index) {
  // At most ten digits are taken, so the sum can't overflow an int64_t. "0" passes, "01" does not.
  if (s.empty() || s.size() > 10 || (s.size() > 1 && s[0] == '0')) return false;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  index = v;
  return true;
}

// How far past the present elements an array may grow by filling with holes. SetArrayLength and
// SetArrayProperty must use the same limit, or an index kept by name would still make the elements
// grow up to it.
constexpr size_t kMaxElementGap = 65536;

}  // namespace

AvmMachine::AvmMachine(int swfVersion) : version_(swfVersion), caseSensitive_(swfVersion >= 7) {
  // The order matters: functions inherit from functionProto_, which inherits from objectProto_,
  // and Package starts at global_. These must stand before the installers below create natives or
  // define globals.
  objectProto_ = NewObject(nullptr);
  functionProto_ = NewObject(objectProto_);
  global_ = NewObject(nullptr);  // the globals inherit nothing
  stack_.reserve(256);
  InstallBuiltins(*this);
  InstallClipClasses(*this);
  InstallXml(*this);
  InstallPlayerClasses(*this);
  InstallBitmaps(*this);
  InstallTransform(*this);
  focus::Install(*this);
  InstallTextSnapshot(*this);
  InstallFilters(*this);
  InstallExternalInterface(*this);
  InstallTextFields(*this);
  InstallNetwork(*this);
  InstallSound(*this);
  InstallNatives(*this);
}

AvmMachine::~AvmMachine() = default;

Tag* AvmMachine::EmptySprite() {
  // Made on first use and owned by the machine, so callers share one tag and must not delete it.
  if (!emptySprite_) {
    emptySprite_ = std::make_unique<DefineSpriteTag>();
    emptySprite_->TagID = TagCode::DefineSprite;
  }
  return emptySprite_.get();
}

void AvmMachine::SetProtos(AvmObject* array, AvmObject* string, AvmObject* number,
                           AvmObject* boolean, AvmObject* clip) {
  // A null argument leaves the present prototype alone, so the prototypes can be supplied in
  // several calls. Until the array one is set, NewArray falls back to objectProto_.
  if (array) arrayProto_ = array;
  if (string) stringProto_ = string;
  if (number) numberProto_ = number;
  if (boolean) booleanProto_ = boolean;
  if (clip) clipProto_ = clip;
}

void AvmMachine::Trace(const std::string& line) {
  if (trace_) trace_(line);
}

void AvmMachine::Warn(const std::string& what) {
  if (warnings_ >= kMaxWarnings) return;
  // The last of the 50 places goes to the closing notice, so 49 real warnings are logged before
  // it.
  if (++warnings_ == kMaxWarnings) {
    Warning("Avm1:further script problems of this movie are not logged");
    return;
  }
  Warning("Avm1:" + what);
}

// ---- objects ----

AvmObject* AvmMachine::NewObject(AvmObject* proto) {
  // The limit counts objects still held, so a Collect makes room again. Nothing is collected here,
  // hence a pointer just returned stays good while more objects are made.
  if (objects_.size() >= kMaxObjects) {
    throw ScriptAbort{"the movie's scripts made more than " + std::to_string(kMaxObjects) +
                      " objects"};
  }
  objects_.push_back(std::make_unique<AvmObject>());
  AvmObject* o = objects_.back().get();
  o->proto = proto;
  return o;
}

AvmObject* AvmMachine::NewArray(std::vector<Value> elements) {
  AvmObject* a = NewObject(arrayProto_ ? arrayProto_ : objectProto_);
  a->cls = ObjClass::Array;
  a->elements = std::move(elements);
  return a;
}

AvmObject* AvmMachine::NewNative(NativeFn fn, int length) {
  AvmObject* f = NewObject(functionProto_);
  f->cls = ObjClass::Function;
  f->native = fn;
  (void)length;
  return f;
}

std::string AvmMachine::Key(const std::string& name) const {
  // Properties are found by this key, while the name as written is stored beside it for listing.
  // Below version 7 "OnLoad" and "onload" share the key "onload"; only ASCII letters are folded.
  if (caseSensitive_) return name;
  std::string k = name;
  for (char& c : k) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return k;
}

void AvmMachine::Define(AvmObject* obj, const std::string& name, const Value& v, uint8_t flags) {
  // Stores straight into the object, past watchers, setters and the ReadOnly flag that SetOf
  // obeys. The given flags replace the old ones whole.
  obj->Put(Key(name), name, v).flags = flags;
}

void AvmMachine::DefineNative(AvmObject* obj, const std::string& name, NativeFn fn, int length) {
  Define(obj, name, Value(NewNative(fn, length)));
}

AvmObject* AvmMachine::Package(const std::string& path) {
  AvmObject* at = global_;
  size_t start = 0;
  // For "a.b" the steps are "a" on global_, then "b" on what that gave. After the last part start
  // is one past the size, which ends the loop. An existing object is reused, and any other value
  // in the way is replaced by a new object.
  while (start <= path.size()) {
    size_t dot = path.find('.', start);
    if (dot == std::string::npos) dot = path.size();
    const std::string name = path.substr(start, dot - start);
    const Value existing = GetOf(at, name);
    if (existing.IsObject()) {
      at = existing.o;
    } else {
      AvmObject* made = NewPlain();
      Define(at, name, Value(made));
      at = made;
    }
    start = dot + 1;
  }
  return at;
}

AvmObject* AvmMachine::ToObject(const Value& v) {
  // Each call on a string, number or boolean makes a new wrapper, so anything stored on it is lost
  // with it. Undefined and null give nullptr, which GetOf and SetOf accept.
  switch (v.kind) {
    case Kind::Object:
      return v.o;
    case Kind::String: {
      AvmObject* o = NewObject(stringProto_);
      o->cls = ObjClass::String;
      o->primitive = v;
      return o;
    }
    case Kind::Number: {
      AvmObject* o = NewObject(numberProto_);
      o->cls = ObjClass::Number;
      o->primitive = v;
      return o;
    }
    case Kind::Boolean: {
      AvmObject* o = NewObject(booleanProto_);
      o->cls = ObjClass::Boolean;
      o->primitive = v;
      return o;
    }
    default:
      return nullptr;
  }
}

Value AvmMachine::CallAccessor(Property& p, AvmObject* fn, AvmObject* self, Args& args) {
  // Getters and setters that reach their own property again nest only so deep; past that the
  // access answers undefined. A property made anew counts from nothing.
  if (!p.serial) p.serial = ++nextSerial_;
  // Copied because the accessor's script may delete the property or add others, after which p must
  // no longer be touched.
  const uint32_t serial = p.serial;
  int& busy = accessorsBusy_[serial];
  if (busy >= kMaxAccessorNesting) return {};
  ++busy;
  // Lowers the count however the call ends, also when a script exception passes through. It
  // searches the map again by serial, and drops the entry at zero so that the map holds just the
  // accessors now running.
  struct Release {
    AvmMachine& m;
    uint32_t serial;
    ~Release() {
      auto it = m.accessorsBusy_.find(serial);
      if (it != m.accessorsBusy_.end() && --it->second <= 0) m.accessorsBusy_.erase(it);
    }
  } release{*this, serial};
  return Call(Value(fn), Value(self), args);
}

Value AvmMachine::CallGetter(AvmObject* self, Property& p) {
  Args none;
  return CallAccessor(p, p.getter, self, none);
}

int32_t AvmMachine::ArrayLength(const AvmObject* a) {
  // The override counts only while the number of elements is the one it was set for. Code that
  // adds or removes elements directly thus cancels it without having to know of it, and the plain
  // count applies again.
  if (a->lengthAtCount == a->elements.size()) return a->lengthOverride;
  return static_cast<int32_t>(a->elements.size());
}

void AvmMachine::SetArrayLength(AvmObject* a, int32_t length) {
  const int32_t old = ArrayLength(a);
  // Shortening from 5 to 2 cuts the elements to two and removes properties named "2" to "4". A
  // negative length empties the elements and is then remembered as the override.
  if (length < old) {
    // Shortening drops the elements from the new end to the old one, wherever they are kept.
    const int64_t from = std::max<int32_t>(length, 0);
    if (a->elements.size() > static_cast<size_t>(from))
      a->elements.resize(static_cast<size_t>(from));
    // The keys are gathered first because Remove changes the list being walked.
    std::vector<std::string> dropped;
    for (const Property& p : a->Properties()) {
      int64_t i = 0;
      if (PlainIndex(p.key, i) && i >= from && i < old) dropped.push_back(p.key);
    }
    for (const std::string& key : dropped) a->Remove(key);
  } else if (length > old && static_cast<size_t>(length) <= a->elements.size() + kMaxElementGap &&
             static_cast<size_t>(length) <= kMaxElements) {
    a->elements.resize(static_cast<size_t>(length), Value::Hole());
  }
  if (length == static_cast<int32_t>(a->elements.size()) && length >= 0) {
    // No element count reaches SIZE_MAX, so this switches the override off.
    a->lengthAtCount = SIZE_MAX;
  } else {
    a->lengthOverride = length;
    a->lengthAtCount = a->elements.size();
  }
}

// Must be called before the element is stored, since it tells a new element from an overwritten
// one by what is there now. An empty elementOrder means the elements were made in index order,
// which spares plain arrays the list.
void AvmMachine::NoteElementMade(AvmObject* a, size_t i) {
  auto& order = a->elementOrder;
  const size_t size = a->elements.size();
  if (i < size && !a->elements[i].IsHole()) return;
  if (order.empty() && i == size) return;       // made at the end: the order of the indices
  if (order.size() >= size + 1) order.clear();  // it went stale; start again from here
  // The list starts when an element is first made out of turn. With two elements, making 5 and
  // then 3 leaves 0, 1, 5, 3, and EnumNames lists 3, 5, 1, 0.
  if (order.empty()) {
    for (size_t k = 0; k < size; ++k) {
      if (!a->elements[k].IsHole()) order.push_back(static_cast<uint32_t>(k));
    }
  }
  order.push_back(static_cast<uint32_t>(i));
}

namespace {

// The indices of the array's elements, oldest first: as made where that is known.
std::vector<uint32_t> ElementsInOrder(const AvmObject* a) {
  std::vector<uint32_t> indices;
  for (size_t i = 0; i < a->elements.size(); ++i) {
    if (!a->elements[i].IsHole()) indices.push_back(static_cast<uint32_t>(i));
  }
  // Deleting or cutting elements does not update elementOrder, so it is trusted only if it names
  // exactly the indices present, each once. Otherwise index order stands in.
  if (a->elementOrder.size() != indices.size()) return indices;
  std::vector<uint32_t> sorted = a->elementOrder;
  std::sort(sorted.begin(), sorted.end());
  return sorted == indices ? a->elementOrder : indices;
}

}  // namespace

Value AvmMachine::GetArrayProperty(AvmObject* a, const std::string& key, bool& found) {
  // The flag tells an element holding undefined from one that is missing. A hole counts as
  // missing, so GetOf goes on to the prototype for it.
  found = true;
  if (key == "length") return Value(static_cast<double>(ArrayLength(a)));
  size_t i = 0;
  if (IndexOfName(key, i) && i < a->elements.size() && !a->elements[i].IsHole())
    return a->elements[i];
  found = false;
  return {};
}

// True means the store is finished. False leaves SetOf to keep the value as a named property, with
// the length already raised if the index calls for it.
bool AvmMachine::SetArrayProperty(AvmObject* a, const std::string& key, const Value& v) {
  if (key == "length") {
    // An object given as the length may run its valueOf here. NaN changes nothing but still counts
    // as handled, so no property named length is made.
    const double n = ToNumber(v);
    if (!std::isnan(n)) SetArrayLength(a, ToInt32(n));
    return true;
  }
  int32_t wrapped = 0;
  if (!WrappedIndex(key, wrapped)) return false;
  // Read before the elements change, because resizing them cancels an override. With length 3,
  // index 5 gives a grown length of 6, and index 1 leaves 3. The addition is unsigned so that
  // 2147483647 wraps instead of overflowing.
  const int32_t length = ArrayLength(a);
  const int32_t grown =
      wrapped >= length ? static_cast<int32_t>(static_cast<uint32_t>(wrapped) + 1u) : length;
  size_t i = 0;
  // An index far past the end is kept as a named property: a sparse array takes no room.
  const bool dense =
      IndexOfName(key, i) && i < a->elements.size() + kMaxElementGap && i < kMaxElements;
  // Storing at 100000 in an empty array sets the length to 100001 by override, makes no holes, and
  // leaves the value to SetOf as a property named "100000".
  if (!dense) {
    if (grown != length) SetArrayLength(a, grown);
    return false;
  }
  NoteElementMade(a, i);
  if (i >= a->elements.size()) a->elements.resize(i + 1, Value::Hole());
  a->elements[i] = v;
  // Restores a longer length that the resize cancelled: 3 elements with length 100001, stored to
  // at 10, have 11 elements now and get the override 100001 again.
  if (grown != static_cast<int32_t>(a->elements.size())) SetArrayLength(a, grown);
  return true;
}

Value AvmMachine::GetOf(AvmObject* obj, const std::string& name) {
  if (!obj) return {};
  const std::string key = Key(name);
  if (key == "__proto__") return obj->proto ? Value(obj->proto) : Value();
  // The search begins at start, but getters and __resolve handlers run with self as their object.
  // The two differ for super, which looks above the method's own prototype yet acts on the calling
  // object.
  AvmObject* self = obj;
  AvmObject* start = obj;
  if (obj->cls == ObjClass::Super) {
    RebaseSuper(obj);
    self = obj->superThis;
    start = obj->proto;
  } else {
    bool found = false;
    if (obj->cls == ObjClass::Array) {
      Value v = GetArrayProperty(obj, key, found);
      if (found) return v;
    } else if (obj->cls == ObjClass::String && key == "length" && !obj->Find(key)) {
      return Value(static_cast<double>(TextLength(obj->primitive.s, version_)));
    }
    if (obj->cls == ObjClass::Clip) {
      // A clip's own property hides the built-in one of the same name. One with only a setter
      // falls through to the built-in, and if there is none the walk below answers undefined.
      if (Property* p = obj->Find(key)) {
        if (p->getter) return CallGetter(self, *p);
        if (!p->setter) return p->value;
      }
      Value v = GetClipProperty(obj, key, found);
      if (found) return v;
    }
  }
  int hops = 0;
  AvmObject* o = start;
  for (; o && hops < kMaxProtoChain; o = o->proto, ++hops) {
    if (o != obj && o->cls == ObjClass::Array) {
      // An array's elements are found through it as a prototype too.
      bool found = false;
      Value v = GetArrayProperty(o, key, found);
      if (found) return v;
    }
    // A property flagged LaterVersion is stepped over as if absent, so one farther up the chain
    // can still answer.
    if (Property* p = o->Find(key); p && !(p->flags & PropFlag::LaterVersion)) {
      if (p->getter) return CallGetter(self, *p);
      // A setter without a getter reads as undefined and ends the search; neither the prototypes
      // above nor __resolve are asked.
      if (p->setter) return {};
      return p->value;
    }
  }
  // The player gives up the whole script on a chain that goes on past its limit.
  if (o) throw ScriptAbort{"a prototype chain too long to search"};
  return Resolve(self, start, name, key);
}

Value AvmMachine::Resolve(AvmObject* self, AvmObject* start, const std::string& name,
                          const std::string& key) {
  // A missing property asks the nearest __resolve that is an object: a function answers it.
  static const std::string kResolve = "__resolve";
  const std::string resolveKey = Key(kResolve);
  // Asking for __resolve itself must not be answered by a __resolve handler.
  if (key == resolveKey) return {};
  int hops = 0;
  for (AvmObject* o = start; o && hops < kMaxProtoChain; o = o->proto, ++hops) {
    const Property* p = o->Find(resolveKey);
    // Accessors, plain values and clips under this name are passed over and the walk goes on. An
    // object that can't be called ends it with undefined.
    if (!p || p->getter || p->setter) continue;
    if (!p->value.IsObject() || p->value.o->cls == ObjClass::Clip) continue;
    if (!p->value.o->IsCallable()) return {};
    Args args{Value(name)};
    return Call(p->value, Value(self), args);
  }
  return {};
}

void AvmMachine::RebaseSuper(AvmObject* s) {
  AvmObject* self = s->superThis;
  const auto holderIt = s->internal.find("holder");
  AvmObject* holder =
      holderIt != s->internal.end() && holderIt->second.IsObject() ? holderIt->second.o : nullptr;
  const auto depthIt = s->internal.find("depth");
  const int depth = depthIt != s->internal.end() ? static_cast<int>(depthIt->second.n) : -1;
  // The base is the prototype as many steps up as the function was found when it was called,
  // however the chain changed since; a method of the object itself has its base one up. A
  // clip as the base gives super nothing to find.
  AvmObject* base = holder && holder == self ? holder->proto : holder;
  // With depth 0 or 1 the base is the object's prototype, with 2 the prototype of that one. Super
  // then searches from one above the base, so a method doesn't find itself again.
  if (depth >= 0 && self) {
    base = self;
    for (int i = 0; i < std::max(depth, 1) && base; ++i) base = base->proto;
  }
  if (base && base->cls == ObjClass::Clip) base = nullptr;
  s->proto = base ? base->proto : nullptr;
  // Kept in step with the prototype just set; a base left from an earlier call would be out of
  // date when none is found now.
  if (base)
    s->internal["base"] = Value(base);
  else
    s->internal.erase("base");
}

Value AvmMachine::Get(const Value& obj, const std::string& name) {
  if (obj.kind == Kind::Object) return GetOf(obj.o, name);
  // Answered here to avoid making a wrapper object for each length read.
  if (obj.kind == Kind::String && Key(name) == "length")
    return Value(static_cast<double>(TextLength(obj.s, version_)));
  if (obj.IsNullish()) return {};
  return GetOf(ToObject(obj), name);
}

Value AvmMachine::WatchedValue(AvmObject* obj, const std::string& name) {
  // A watcher is told the value a property holds; a getter is not run for it.
  const std::string key = Key(name);
  int hops = 0;
  for (AvmObject* o = obj; o && hops < kMaxProtoChain; o = o->proto, ++hops) {
    // Arrays, clips and the other special kinds compute some properties, so their value must come
    // from GetOf.
    if (o->cls != ObjClass::Object && o->cls != ObjClass::Function) break;
    if (const Property* p = o->Find(key)) {
      // This is the value stored beside the accessor, which is what the watcher gets as the old
      // value.
      if (p->getter || p->setter) return p->value;
      break;
    }
  }
  return GetOf(obj, name);
}

void AvmMachine::RunWatch(AvmObject* obj, const std::string& key, const std::string& name,
                          Value& v) {
  for (size_t i = 0; i < obj->watches.size(); ++i) {
    if (obj->watches[i].key != key) continue;
    // Copied because the erase below destroys the original, while the callback and its data are
    // still needed. What the callback returns goes into v, and SetOf stores that instead of the
    // value assigned.
    AvmObject::Watch w = obj->watches[i];
    // A watcher that sets its own property again must not call itself without end.
    obj->watches.erase(obj->watches.begin() + static_cast<std::ptrdiff_t>(i));
    Args args{Value(name), WatchedValue(obj, name), v, w.data};
    try {
      v = Call(Value(w.callback), Value(obj), args);
    } catch (...) {
      // Puts the watcher back before the exception goes on, so a callback that throws does not end
      // the watch.
      obj->watches.insert(obj->watches.begin() + static_cast<std::ptrdiff_t>(i), w);
      throw;
    }
    obj->watches.insert(obj->watches.begin() + static_cast<std::ptrdiff_t>(i), w);
    return;
  }
}

void AvmMachine::SetOf(AvmObject* obj, const std::string& name, const Value& value) {
  if (!obj || name.empty()) return;
  const std::string key = Key(name);
  // Handled before the watchers, so changing the prototype does not notify them. A value that is
  // no object leaves the object without a prototype.
  if (key == "__proto__") {
    obj->proto = value.IsObject() ? value.o : nullptr;
    return;
  }
  Value v = value;
  if (!obj->watches.empty()) RunWatch(obj, key, name, v);
  AvmObject* self = obj;
  AvmObject* start = obj;
  if (obj->cls == ObjClass::Super) {
    RebaseSuper(obj);
    self = obj->superThis;
    start = obj->proto;
    if (!self) return;
  } else if (obj->cls == ObjClass::Array) {
    if (SetArrayProperty(obj, key, v)) return;
  } else if (obj->cls == ObjClass::Clip) {
    // A clip property that a script has defined on the clip itself takes the store before the
    // built-in of that name.
    if (!obj->Find(key) && SetClipProperty(obj, key, v)) return;
  }
  int hops = 0;
  // Looks for a setter, own or inherited, before anything is stored. An inherited plain value ends
  // the search and is left unchanged; the object gets a property of its own that shadows it, even
  // where the inherited one is ReadOnly.
  for (AvmObject* o = start; o && hops < kMaxProtoChain; o = o->proto, ++hops) {
    Property* p = o->Find(key);
    if (!p) continue;
    if (p->setter) {
      Args args{v};
      CallAccessor(*p, p->setter, self, args);
      return;
    }
    if (p->getter) return;  // a property without setter keeps its value
    if (o == self) {
      // Writing to an own ReadOnly property is silently ignored.
      if (!(p->flags & PropFlag::ReadOnly)) p->value = v;
      AfterStore(*this, self, key);
      return;
    }
    break;
  }
  // For super, self is the calling object, so a store through super lands there and not on a
  // prototype.
  Property& made = self->Put(key, name, v);
  if (self->cls == ObjClass::Array)
    made.elementsBefore = static_cast<uint32_t>(self->elements.size());
  AfterStore(*this, self, key);
}

void AvmMachine::Set(const Value& obj, const std::string& name, const Value& v) {
  // Stores on strings, numbers and other non-objects are dropped, as any wrapper would be gone at
  // once.
  if (obj.kind == Kind::Object) SetOf(obj.o, name, v);
}

bool AvmMachine::HasOwn(AvmObject* obj, const std::string& name) {
  if (!obj) return false;
  const std::string key = Key(name);
  if (key == "__proto__") return obj->proto != nullptr;
  if (obj->Find(key)) return true;
  bool found = false;
  if (obj->cls == ObjClass::Array) GetArrayProperty(obj, key, found);
  // Built-in clip properties count as the clip's own although they are not in its property list.
  if (obj->cls == ObjClass::Clip) GetClipProperty(obj, key, found);
  return found;
}

bool AvmMachine::Has(AvmObject* obj, const std::string& name) {
  int hops = 0;
  for (AvmObject* o = obj; o && hops < kMaxProtoChain; o = o->proto, ++hops) {
    if (HasOwn(o, name)) return true;
  }
  return false;
}

bool AvmMachine::Delete(AvmObject* obj, const std::string& name) {
  if (!obj) return false;
  const std::string key = Key(name);
  if (obj->cls == ObjClass::Array) {
    size_t i = 0;
    if (IndexOfName(key, i)) {
      if (i >= obj->elements.size() || obj->elements[i].IsHole()) return false;
      // A hole keeps the later elements at their indices and the length unchanged.
      obj->elements[i] = Value::Hole();
      return true;
    }
  }
  const Property* p = obj->Find(key);
  if (!p || (p->flags & PropFlag::DontDelete)) return false;
  // Removing a named property also ends the watches on it.
  obj->watches.erase(std::remove_if(obj->watches.begin(), obj->watches.end(),
                                    [&](const AvmObject::Watch& w) { return w.key == key; }),
                     obj->watches.end());
  return obj->Remove(key);
}

std::vector<std::string> AvmMachine::EnumNames(AvmObject* obj) {
  // Newest first along each object, the farthest prototype's names before the nearer ones; a
  // name shadowed by a nearer object comes once, where that object gives it.
  std::vector<std::vector<std::string>> groups;
  std::unordered_set<std::string> seen;
  int hops = 0;
  for (AvmObject* o = obj; o && hops < kMaxProtoChain; o = o->proto, ++hops) {
    std::vector<std::string>& names = groups.emplace_back();
    const auto& props = o->Properties();
    for (auto it = props.rbegin(); it != props.rend(); ++it) {
      // Hidden names are noted as seen too, so a DontEnum property also hides an enumerable one of
      // that name farther up.
      if (!seen.insert(it->key).second) continue;
      if (!(it->flags & PropFlag::DontEnum)) names.push_back(it->name);
    }
    if (o->cls == ObjClass::Array) {
      const std::vector<uint32_t> indices = ElementsInOrder(o);
      for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        names.push_back(std::to_string(*it));
    }
  }
  std::vector<std::string> names;
  // An object given a and then b, over a prototype with c, lists c, b, a.
  for (auto g = groups.rbegin(); g != groups.rend(); ++g)
    names.insert(names.end(), g->begin(), g->end());
  return names;
}

// ---- conversions ----

bool AvmMachine::ToBoolean(const Value& v) const {
  switch (v.kind) {
    case Kind::Undefined:
    case Kind::Null:
      return false;
    case Kind::Boolean:
      return v.b;
    case Kind::Number:
      return !(v.n == 0 || std::isnan(v.n));
    case Kind::String:
      // Up to version 6 a string counts by its number, so "0" is false there; from version 7 any
      // string that isn't empty is true.
      if (version_ >= 7) return !v.s.empty();
      {
        const double n = StringToNumber(v.s, version_);
        return !(n == 0 || std::isnan(n));
      }
    case Kind::Object:
      return true;
  }
  return false;
}

Value AvmMachine::ToPrimitive(const Value& v, bool preferString) {
  if (v.kind != Kind::Object) return v;
  AvmObject* o = v.o;
  if (o->cls == ObjClass::Clip && !preferString) return v;
  // Just one method is tried, without falling back to the other. The result may still be an
  // object, so callers must check for that before converting further.
  const char* first = preferString || o->cls == ObjClass::Date ? "toString" : "valueOf";
  Value fn = GetOf(o, first);
  if (fn.IsObject() && fn.o->IsCallable()) {
    Args none;
    return Call(fn, v, none);
  }
  return v;
}

double AvmMachine::ToNumber(const Value& v) {
  switch (v.kind) {
    case Kind::Undefined:
    case Kind::Null:
      return version_ >= 7 ? NAN : 0;
    case Kind::Boolean:
      return v.b ? 1 : 0;
    case Kind::Number:
      return v.n;
    case Kind::String:
      return StringToNumber(v.s, version_);
    case Kind::Object: {
      if (v.o->cls == ObjClass::Clip) return NAN;
      const Value p = ToPrimitive(v);
      // Stops here because converting an object that stays an object would recurse without end.
      if (p.kind == Kind::Object) return NAN;
      return ToNumber(p);
    }
  }
  return NAN;
}

std::string AvmMachine::ToString(const Value& v) {
  switch (v.kind) {
    case Kind::Undefined:
      return version_ >= 7 ? "undefined" : "";
    case Kind::Null:
      return "null";
    case Kind::Boolean:
      return v.b ? "true" : "false";
    case Kind::Number:
      return NumberToString(v.n);
    case Kind::String:
      return v.s;
    case Kind::Object:
      break;
  }
  AvmObject* o = v.o;
  if (o->cls == ObjClass::Clip && o->timeline) return TargetPath(o);
  if (o->cls == ObjClass::Other) {
    auto path = o->internal.find("targetPath");
    if (path != o->internal.end()) return path->second.s;
  }
  Value fn = GetOf(o, "toString");
  // Without a toString (the bare globals) an object prints as undefined.
  if (fn.IsUndefined() && !o->IsCallable()) return "undefined";
  if (fn.IsObject() && fn.o->IsCallable()) {
    Args none;
    Value r = Call(fn, v, none);
    // A toString that returns anything but a string is ignored and the type label below is used.
    if (r.kind == Kind::String) return r.s;
  }
  return o->IsCallable() ? "[type Function]" : "[type Object]";
}

std::string AvmMachine::TypeOf(const Value& v) const {
  switch (v.kind) {
    case Kind::Undefined:
      return "undefined";
    case Kind::Null:
      return "null";
    case Kind::Boolean:
      return "boolean";
    case Kind::Number:
      return "number";
    case Kind::String:
      return "string";
    case Kind::Object:
      if (v.o->cls == ObjClass::Clip) return v.o->timeline ? "movieclip" : "object";
      return v.o->IsCallable() ? "function" : "object";
  }
  return "undefined";
}

bool AvmMachine::StrictEquals(const Value& a, const Value& b) const {
  return StrictlyEqual(a, b);
}

bool AvmMachine::LooseEquals(const Value& a, const Value& b) {
  // Compared directly, so NaN differs from itself.
  if (a.kind == Kind::Number && b.kind == Kind::Number) return a.n == b.n;
  if (a.kind == b.kind) return StrictEquals(a, b);
  if (a.IsNullish() && b.IsNullish()) return true;
  // An object without valueOf (such as _global) has no value, which equals null.
  if (a.IsNullish() || b.IsNullish()) {
    const Value& o = a.IsNullish() ? b : a;
    if (o.kind != Kind::Object || o.o->cls == ObjClass::Clip) return false;
    const Value fn = GetOf(o.o, "valueOf");
    return !(fn.IsObject() && fn.o->IsCallable());
  }
  // Booleans compare as numbers: true == "1" becomes 1 == "1", then 1 == 1. Each recursive step
  // replaces an operand by a simpler kind, so the recursion ends.
  if (a.kind == Kind::Boolean) return LooseEquals(Value(a.b ? 1.0 : 0.0), b);
  if (b.kind == Kind::Boolean) return LooseEquals(a, Value(b.b ? 1.0 : 0.0));
  if (a.kind == Kind::Number && b.kind == Kind::String) return a.n == ToNumber(b);
  if (a.kind == Kind::String && b.kind == Kind::Number) return ToNumber(a) == b.n;
  if (a.kind == Kind::Object && b.kind != Kind::Object) {
    const Value p = ToPrimitive(a);
    if (p.kind == Kind::Object) return false;
    return LooseEquals(p, b);
  }
  if (b.kind == Kind::Object && a.kind != Kind::Object) {
    const Value p = ToPrimitive(b);
    if (p.kind == Kind::Object) return false;
    return LooseEquals(a, p);
  }
  return false;
}

Value AvmMachine::LessThan(const Value& a, const Value& b) {
  const Value pa = ToPrimitive(a), pb = ToPrimitive(b);
  // An object that stays an object has no order.
  if (pa.kind == Kind::Object || pb.kind == Kind::Object) return Value(false);
  if (pa.kind == Kind::String && pb.kind == Kind::String) return Value(TextLess(pa.s, pb.s));
  const double x = ToNumber(pa), y = ToNumber(pb);
  // Undefined, not false, tells the caller that the operands have no order. Two strings compare as
  // text above, but "10" against 9 compares as numbers.
  if (std::isnan(x) || std::isnan(y)) return {};
  return Value(x < y);
}

bool AvmMachine::InstanceOf(AvmObject* obj, AvmObject* ctor) {
  if (!obj || !ctor) return false;
  const Value protoValue = GetOf(ctor, "prototype");
  if (!protoValue.IsObject()) return false;
  AvmObject* target = protoValue.o;
  int hops = 0;
  // Starts above the object, so a prototype object is not an instance of its own constructor.
  for (AvmObject* p = obj->proto; p && hops < kMaxProtoChain; p = p->proto, ++hops) {
    if (p == target) return true;
    // Interfaces: what a prototype implements, and what those extend.
    std::vector<AvmObject*> pending = p->interfaces;
    int checked = 0;
    while (!pending.empty() && checked < kMaxProtoChain) {
      AvmObject* i = pending.back();
      pending.pop_back();
      ++checked;
      if (i == ctor) return true;
      const Value ip = GetOf(i, "prototype");
      if (!ip.IsObject()) continue;
      for (AvmObject* q = ip.o; q; q = q->proto) {
        if (q == target) return true;
        pending.insert(pending.end(), q->interfaces.begin(), q->interfaces.end());
        if (++checked > kMaxProtoChain) break;
      }
    }
  }
  return false;
}

// ---- faults ----

void AvmMachine::ThrowValue(const Value& v) {
  throw ScriptThrow{v};
}

// ---- collection ----

void AvmMachine::Mark(AvmObject* root) {
  // An explicit list instead of recursion keeps long object chains from exhausting the native
  // stack, and the marked flag ends cycles. Any field of AvmObject that refers to another object
  // must be pushed here, or Collect frees what it points to. Null pointers may be pushed, as they
  // are dropped when taken off.
  std::vector<AvmObject*> pending{root};
  while (!pending.empty()) {
    AvmObject* o = pending.back();
    pending.pop_back();
    if (!o || o->marked) continue;
    o->marked = true;
    const auto push = [&](const Value& v) {
      if (v.kind == Kind::Object && !v.o->marked) pending.push_back(v.o);
    };
    pending.push_back(o->proto);
    for (const Property& p : o->Properties()) {
      push(p.value);
      pending.push_back(p.getter);
      pending.push_back(p.setter);
    }
    for (const Value& v : o->elements) push(v);
    for (AvmObject* s : o->scope) pending.push_back(s);
    pending.push_back(o->homeClip);
    pending.push_back(o->superThis);
    push(o->primitive);
    for (AvmObject* i : o->interfaces) pending.push_back(i);
    for (const auto& w : o->watches) {
      pending.push_back(w.callback);
      push(w.data);
    }
    for (const auto& [k, v] : o->internal) push(v);
  }
}

// Clears all marks, marks from the roots, then destroys what was not reached. Native code that
// holds an object only in a local variable must have it passed in extraRoots or kept in
// extraRoots_, or its pointer dangles afterwards.
void AvmMachine::Collect(const std::vector<AvmObject*>& extraRoots) {
  for (auto& o : objects_) o->marked = false;
  Mark(global_);
  Mark(objectProto_);
  Mark(functionProto_);
  Mark(arrayProto_);
  Mark(stringProto_);
  Mark(numberProto_);
  Mark(booleanProto_);
  Mark(clipProto_);
  Mark(root_);
  for (auto& [t, o] : clips_) Mark(o);
  for (const LoadRequest& r : loads_) {
    Mark(r.clip);
    Mark(r.loader);
  }
  for (auto& [n, e] : characters_) Mark(e.object);
  for (const Value& v : registers_) MarkValue(v);
  for (const Value& v : stack_) MarkValue(v);
  for (const Interval& i : intervals_) {
    MarkValue(i.fn);
    MarkValue(i.thisValue);
    for (const Value& a : i.args) MarkValue(a);
  }
  for (auto& [movie, classes] : registered_) {
    for (auto& [name, o] : classes) Mark(o);
  }
  for (AvmObject* o : extraRoots_) Mark(o);
  for (AvmObject* o : extraRoots) Mark(o);
  // Running functions keep their scope, this value and own registers in their contexts, where no
  // object need refer to them.
  for (ExecContext* c : contexts_) {
    for (AvmObject* s : c->scope) Mark(s);
    Mark(c->activation);
    Mark(c->target);
    Mark(c->baseTarget);
    MarkValue(c->thisValue);
    Mark(c->superProto);
    Mark(c->callee);
    for (const Value& v : c->ownRegisters) MarkValue(v);
  }
  std::erase_if(objects_, [](const std::unique_ptr<AvmObject>& o) { return !o->marked; });
}

// ---- intervals ----

int AvmMachine::AddInterval(const Value& fn, const Value& thisValue, const std::string& method,
                            double ms, Args args) {
  constexpr size_t kMaxIntervals = 10000;
  // A full list gives 0 in place of an id, and nothing is scheduled.
  if (intervals_.size() >= kMaxIntervals) return 0;
  Interval i;
  i.id = nextInterval_++;
  i.fn = fn;
  i.thisValue = thisValue;
  i.method = method;
  // NaN, infinite, zero and negative periods become 0, which makes the interval due at each
  // RunDueIntervals.
  i.period = std::isfinite(ms) && ms > 0 ? ms : 0;
  i.next = timeMs_ + i.period;
  i.args = std::move(args);
  intervals_.push_back(std::move(i));
  return intervals_.back().id;
}

void AvmMachine::ClearInterval(int id) {
  std::erase_if(intervals_, [id](const Interval& i) { return i.id == id; });
}

void AvmMachine::RunDueIntervals() {
  // The ids are gathered first because a callback may add or clear intervals and so move the list.
  // Each id is looked up again before its call; one cleared meanwhile is skipped, and one added
  // waits for the next run.
  std::vector<int> due;
  for (const Interval& i : intervals_) {
    if (i.next <= timeMs_) due.push_back(i.id);
  }
  for (int id : due) {
    auto it = std::find_if(intervals_.begin(), intervals_.end(),
                           [id](const Interval& i) { return i.id == id; });
    if (it == intervals_.end()) continue;
    // An interval shorter than a frame runs once a frame.
    it->next = std::max(it->next + it->period, timeMs_ + 1e-9);
    // The callback may clear this very interval, which would leave the iterator and the arguments
    // dangling.
    const Interval copy = *it;
    if (copy.method.empty()) {
      SafeCall(copy.fn, copy.thisValue, copy.args);
    } else {
      // The method is looked up by name at each run, so one replaced since the interval was set
      // takes effect.
      SafeCall(Get(copy.thisValue, copy.method), copy.thisValue, copy.args);
    }
  }
}

void InstallAccessor(AvmMachine& m, AvmObject* proto, const char* name, NativeFn get,
                     NativeFn set) {
  // Put straight into the property list, past any setter. Without a set function the property is
  // read-only to scripts, since SetOf leaves a property with just a getter unchanged.
  Property& p = proto->Put(m.Key(name), name, Value());
  p.getter = m.NewNative(get);
  p.setter = set ? m.NewNative(set) : nullptr;
  p.flags = PropFlag::DontEnum;
}

}  // namespace trevanne::avm1
