// The player's table of built-in functions by number (ASnative(table, index)), and the two
// functions that copy them onto objects by name (ASSetNative, ASSetNativeAccessor). Movies
// built with the authoring tool's class files reach built-ins this way.
#include <algorithm>
#include <cmath>
#include <string>

#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {
namespace {

// The tables this player fills: the built-ins an object holds, in the order of their numbers.
struct NativeTable {
  int table;
  const char* holder;  // a path from the globals
  const char* names;   // comma-separated, an empty name leaves its number unused
};

constexpr NativeTable kTables[] = {
    {103, "Date.prototype",
     "getFullYear,getYear,getMonth,getDate,getDay,getHours,getMinutes,getSeconds,"
     "getMilliseconds,setFullYear,setMonth,setDate,setHours,setMinutes,setSeconds,"
     "setMilliseconds,getTime,setTime,getTimezoneOffset,toString,setYear"},
    {200, "Math",
     "abs,min,max,sin,cos,atan2,tan,exp,log,sqrt,round,random,floor,ceil,atan,asin,acos,pow"},
};

// Tables of getter and setter pairs: each name takes two numbers from first on.
struct AccessorTable {
  int table;
  int first;
  const char* holder;
  const char* names;
};

constexpr AccessorTable kAccessorTables[] = {
    {1109, 1, "flash.filters.ConvolutionFilter.prototype",
     "matrixX,matrixY,matrix,divisor,bias,preserveAlpha,clamp,color,alpha"},
};

constexpr int kAsNewTable = 2, kAsNewIndex = 0;

std::string SlotName(int table, int index) {
  return std::to_string(table) + "," + std::to_string(index);
}

AvmObject* Slots(AvmMachine& m) {
  auto it = m.Global()->internal.find("nativeSlots");
  return it != m.Global()->internal.end() && it->second.IsObject() ? it->second.o : nullptr;
}

// Whether the script function that called this one is running as a constructor.
Value AsNew(AvmMachine& m, AvmObject*, Args&) {
  const auto& contexts = m.Contexts();
  return Value(!contexts.empty() && contexts.back()->constructing);
}

// A number this player has no built-in for answers a function that does nothing, as the
// player's empty slots do.
Value Unfilled(AvmMachine&, AvmObject*, Args&) {
  return {};
}

Value NativeAt(AvmMachine& m, int table, int index) {
  AvmObject* slots = Slots(m);
  const Property* p = slots ? slots->Find(SlotName(table, index)) : nullptr;
  return p ? p->value : Value(m.NewNative(Unfilled));
}

Value AsNative(AvmMachine& m, AvmObject*, Args& a) {
  const double table = m.ToNumber(Arg(a, 0)), index = m.ToNumber(Arg(a, 1));
  if (!std::isfinite(table) || !std::isfinite(index)) return {};
  return NativeAt(m, static_cast<int>(std::clamp(table, -1e9, 1e9)),
                  static_cast<int>(std::clamp(index, -1e9, 1e9)));
}

// A name may start with the first SWF version that sees it ("6", "7" ... "10"); a lone 1 is
// dropped. Later versions' names are made but stay out of reach of this movie's lookups.
std::string VersionedName(const std::string& name, int& version) {
  version = 0;
  if (name.size() > 1 && name[0] == '1' && name[1] == '0') {
    version = 10;
    return name.substr(2);
  }
  if (name[0] == '1') return name.substr(1);
  if (name[0] >= '6' && name[0] <= '9') {
    version = name[0] - '0';
    return name.substr(1);
  }
  return name;
}

void DefineNamed(AvmMachine& m, AvmObject* target, const std::string& listed, const Value& fn) {
  int version = 0;
  const std::string name = VersionedName(listed, version);
  if (name.empty()) return;
  const std::string key = m.Key(name);
  const bool existed = target->Find(key) != nullptr;
  Property& p = target->Put(key, name, fn);
  // A property that was there keeps its flags.
  if (!existed) p.flags = version > m.Version() ? PropFlag::LaterVersion : 0;
}

// The names of a list, each with its number: an empty name keeps its number from being used.
template <typename F>
void ForEachName(const std::string& list, int first, F&& f) {
  int index = first;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, comma - start);
    if (!name.empty()) f(name, index);
    ++index;
    start = comma + 1;
  }
}

// The first number given before the names, converted before anything is set.
bool ReadListArgs(AvmMachine& m, Args& a, AvmObject*& target, int& table, std::string& names,
                  int& first) {
  if (a.size() < 3 || !a[0].IsObject()) return false;
  target = a[0].o;
  const double t = m.ToNumber(a[1]);
  names = m.ToString(a[2]);
  const double f = a.size() > 3 ? m.ToNumber(a[3]) : 0;
  if (!std::isfinite(t)) return false;
  table = static_cast<int>(t);
  first = std::isfinite(f) ? static_cast<int>(f) : 0;
  return true;
}

Value AsSetNative(AvmMachine& m, AvmObject*, Args& a) {
  AvmObject* target = nullptr;
  int table = 0, first = 0;
  std::string names;
  if (!ReadListArgs(m, a, target, table, names, first)) return {};
  ForEachName(names, first, [&](const std::string& name, int index) {
    DefineNamed(m, target, name, NativeAt(m, table, index));
  });
  return {};
}

Value AsSetNativeAccessor(AvmMachine& m, AvmObject*, Args& a) {
  AvmObject* target = nullptr;
  int table = 0, first = 0;
  std::string names;
  if (!ReadListArgs(m, a, target, table, names, first)) return {};
  ForEachName(names, 0, [&](const std::string& listed, int index) {
    int version = 0;
    const std::string name = VersionedName(listed, version);
    if (name.empty()) return;
    const Value get = NativeAt(m, table, first + 2 * index);
    const Value set = NativeAt(m, table, first + 2 * index + 1);
    // Unlike a plain value the accessor takes the flags of its version, whatever was there.
    Property& p = target->Put(m.Key(name), name, Value());
    p.getter = get.IsObject() ? get.o : nullptr;
    p.setter = set.IsObject() ? set.o : nullptr;
    p.flags = version > m.Version() ? PropFlag::LaterVersion : 0;
  });
  return {};
}

AvmObject* ObjectAt(AvmMachine& m, const std::string& path) {
  Value v(m.Global());
  size_t start = 0;
  while (v.IsObject() && start <= path.size()) {
    const size_t dot = std::min(path.find('.', start), path.size());
    v = m.GetOf(v.o, path.substr(start, dot - start));
    start = dot + 1;
  }
  return v.IsObject() ? v.o : nullptr;
}

}  // namespace

void InstallNatives(AvmMachine& m) {
  AvmObject* slots = m.NewObject(nullptr);
  m.Global()->internal["nativeSlots"] = Value(slots);
  const auto put = [&](int table, int index, const Value& fn) {
    slots->Put(SlotName(table, index), SlotName(table, index), fn);
  };
  put(kAsNewTable, kAsNewIndex, Value(m.NewNative(AsNew)));
  for (const NativeTable& t : kTables) {
    AvmObject* holder = ObjectAt(m, t.holder);
    if (!holder) continue;
    ForEachName(t.names, 0, [&](const std::string& name, int index) {
      const Property* p = holder->Find(m.Key(name));
      if (p && p->value.IsObject()) put(t.table, index, p->value);
    });
  }
  for (const AccessorTable& t : kAccessorTables) {
    AvmObject* holder = ObjectAt(m, t.holder);
    if (!holder) continue;
    ForEachName(t.names, 0, [&](const std::string& name, int index) {
      const Property* p = holder->Find(m.Key(name));
      if (!p) return;
      if (p->getter) put(t.table, t.first + 2 * index, Value(p->getter));
      if (p->setter) put(t.table, t.first + 2 * index + 1, Value(p->setter));
    });
  }
  m.DefineNative(m.Global(), "ASnative", AsNative);
  m.DefineNative(m.Global(), "ASSetNative", AsSetNative);
  m.DefineNative(m.Global(), "ASSetNativeAccessor", AsSetNativeAccessor);
}

}  // namespace trevanne::avm1
