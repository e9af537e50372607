// The player's own classes as a headless player answers them: AsBroadcaster, Stage, Key,
// Mouse, Selection, Sound (silent), Color, SharedObject (in memory), System, TextFormat and
// LoadVars (no network).
#include <cmath>
#include <string>

#include "player/DisplayTree.h"
#include "player/avm1/AvmAmf.h"
#include "player/avm1/AvmMachine.h"
#include "player/avm1/AvmTextFormat.h"

namespace trevanne::avm1 {
namespace {

// These four give fixed answers and ignore both the object and the arguments, so one function can
// stand behind many method names. Nothing answers undefined, which a script can tell apart from
// false or 0.
Value Nothing(AvmMachine&, AvmObject*, Args&) {
  return {};
}
Value False(AvmMachine&, AvmObject*, Args&) {
  return Value(false);
}
Value True(AvmMachine&, AvmObject*, Args&) {
  return Value(true);
}
Value Zero(AvmMachine&, AvmObject*, Args&) {
  return Value(0);
}

// Builds the constructor and prototype pair with the links both ways, then puts the constructor on
// the global object. Calling the class as a plain function runs Nothing; construct is kept apart
// from that call and may be null, as it is for SharedObject and LoadVars.
AvmObject* MakeClass(AvmMachine& m, const char* name, NativeFn construct) {
  AvmObject* proto = m.NewPlain();
  AvmObject* ctor = m.NewNative(Nothing);
  ctor->construct = construct;
  m.Define(ctor, "prototype", Value(proto), PropFlag::DontEnum | PropFlag::DontDelete);
  m.Define(proto, "constructor", Value(ctor));
  m.Define(m.Global(), name, Value(ctor));
  return ctor;
}

// The class must have an object as its prototype, as MakeClass leaves it.
AvmObject* ProtoOf(AvmMachine& m, AvmObject* ctor) {
  return m.GetOf(ctor, "prototype").o;
}

// ---- AsBroadcaster ----

AvmObject* Listeners(AvmMachine& m, AvmObject* self) {
  // The list is an ordinary property, so a script can put anything there. Whatever is not an array
  // counts as no list, and the callers then do nothing.
  const Value list = m.GetOf(self, "_listeners");
  return list.IsObject() && list.o->cls == ObjClass::Array ? list.o : nullptr;
}

// A listener is held once: adding the same object again answers true and leaves the list as it
// was. False means only that the object has no listener list.
Value AddListener(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* list = self ? Listeners(m, self) : nullptr;
  if (!list) return Value(false);
  const Value l = Arg(a, 0);
  for (const Value& v : list->elements) {
    if (m.StrictEquals(v, l)) return Value(true);
  }
  list->elements.push_back(l);
  return Value(true);
}

// Takes out the first match, which is enough because AddListener keeps no duplicates. False means
// that there is no list or that the listener was not in it.
Value RemoveListener(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* list = self ? Listeners(m, self) : nullptr;
  if (!list) return Value(false);
  for (size_t i = 0; i < list->elements.size(); ++i) {
    if (m.StrictEquals(list->elements[i], Arg(a, 0))) {
      list->elements.erase(list->elements.begin() + static_cast<std::ptrdiff_t>(i));
      return Value(true);
    }
  }
  return Value(false);
}

// The first argument names the method to call and the others are passed on, so
// broadcastMessage("onTick", 5) calls onTick(5) on each listener. The answer is undefined without
// a list or a name, otherwise whether there was a listener to call.
Value BroadcastMessage(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* list = self ? Listeners(m, self) : nullptr;
  if (!list || a.empty()) return {};
  const std::string name = m.ToString(a[0]);
  Args rest(a.begin() + 1, a.end());
  // The loop walks a copy because a handler may add or remove listeners. One removed during the
  // broadcast is still called this time, and one added has to wait for the next.
  const std::vector<Value> listeners = list->elements;
  for (const Value& l : listeners) m.CallMethod(l, name, rest);
  return Value(!listeners.empty());
}

// Gives the object a new, empty list of its own, so a second call on the same object drops the
// listeners it had.
void MakeBroadcaster(AvmMachine& m, AvmObject* o) {
  m.Define(o, "_listeners", Value(m.NewArray()));
  m.DefineNative(o, "addListener", AddListener);
  m.DefineNative(o, "removeListener", RemoveListener);
  m.DefineNative(o, "broadcastMessage", BroadcastMessage);
}

Value Initialize(AvmMachine& m, AvmObject*, Args& a) {
  if (Arg(a, 0).IsObject()) MakeBroadcaster(m, a[0].o);
  return {};
}

// ---- Stage, Key, Mouse, Selection ----

Value StageWidth(AvmMachine& m, AvmObject*, Args&) {
  // The size is kept in internal slots of the global object, which InstallObjects fills with 550
  // by 400. Reading them at each call lets a later change of the slots show at once.
  return m.Global()->internal["stageWidth"];
}
Value StageHeight(AvmMachine& m, AvmObject*, Args&) {
  return m.Global()->internal["stageHeight"];
}
Value MinusOne(AvmMachine&, AvmObject*, Args&) {
  return Value(-1);
}
Value Null(AvmMachine&, AvmObject*, Args&) {
  return Value::Null();
}

// A key is down when its slot exists, whatever the slot holds, so letting a key go has to erase
// the slot and not set it to false. The mask keeps the low eight bits: code 293 asks about 37, the
// left arrow.
Value KeyIsDown(AvmMachine& m, AvmObject*, Args& a) {
  const int code = ToInt32(m.ToNumber(Arg(a, 0))) & 0xFF;
  return Value(m.Global()->internal.count("keyDown" + std::to_string(code)) > 0);
}
Value KeyCode(AvmMachine& m, AvmObject*, Args&) {
  // Until a number has been stored in the slot, the answer is 0 and not undefined.
  const Value v = m.Global()->internal["keyCode"];
  return v.IsNumber() ? v : Value(0);
}
Value KeyAscii(AvmMachine& m, AvmObject*, Args&) {
  const Value v = m.Global()->internal["keyAscii"];
  return v.IsNumber() ? v : Value(0);
}

// Makes a property that is computed at each read. It gets a getter and no setter, and is left out
// when a script lists the object's properties.
void Accessor(AvmMachine& m, AvmObject* o, const char* name, NativeFn get) {
  Property& p = o->Put(m.Key(name), name, Value());
  p.getter = m.NewNative(get);
  p.flags = PropFlag::DontEnum;
}

void InstallInput(AvmMachine& m) {
  AvmObject* stage = m.NewPlain();
  m.Define(m.Global(), "Stage", Value(stage));
  MakeBroadcaster(m, stage);
  Accessor(m, stage, "width", StageWidth);
  Accessor(m, stage, "height", StageHeight);
  // These three are plain stored values, unlike width and height, which run a getter.
  m.Define(stage, "scaleMode", Value("showAll"));
  m.Define(stage, "align", Value(""));
  m.Define(stage, "showMenu", Value(true));

  AvmObject* key = m.NewPlain();
  m.Define(m.Global(), "Key", Value(key));
  MakeBroadcaster(m, key);
  m.DefineNative(key, "isDown", KeyIsDown);
  m.DefineNative(key, "isToggled", False);
  m.DefineNative(key, "getCode", KeyCode);
  m.DefineNative(key, "getAscii", KeyAscii);
  const std::pair<const char*, int> codes[] = {
      {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40},
      {"END", 35},      {"ENTER", 13},    {"ESCAPE", 27},  {"HOME", 36},      {"INSERT", 45},
      {"LEFT", 37},     {"PGDN", 34},     {"PGUP", 33},    {"RIGHT", 39},     {"SHIFT", 16},
      {"SPACE", 32},    {"TAB", 9},       {"UP", 38},      {"ALT", 18}};
  // The numbers are the codes that isDown takes and getCode returns. The flags keep scripts from
  // changing, deleting or listing them.
  for (const auto& [name, code] : codes)
    m.Define(key, name, Value(code),
             PropFlag::DontEnum | PropFlag::DontDelete | PropFlag::ReadOnly);

  AvmObject* mouse = m.NewPlain();
  m.Define(m.Global(), "Mouse", Value(mouse));
  MakeBroadcaster(m, mouse);
  m.DefineNative(mouse, "show", Zero);
  m.DefineNative(mouse, "hide", Zero);

  AvmObject* selection = m.NewPlain();
  m.Define(m.Global(), "Selection", Value(selection));
  MakeBroadcaster(m, selection);
  // The answers set here are those of a player where nothing has the focus: null for the focus, -1
  // for each text index, and false for an attempt to set it.
  m.DefineNative(selection, "getFocus", Null);
  m.DefineNative(selection, "setFocus", False);
  m.DefineNative(selection, "getBeginIndex", MinusOne);
  m.DefineNative(selection, "getEndIndex", MinusOne);
  m.DefineNative(selection, "getCaretIndex", MinusOne);
  m.DefineNative(selection, "setSelection", Nothing);

  // Holds the broadcaster functions for scripts to borrow, but gets no listener list here. An
  // object becomes a broadcaster when it is passed to initialize.
  AvmObject* broadcaster = m.NewPlain();
  m.Define(m.Global(), "AsBroadcaster", Value(broadcaster));
  m.DefineNative(broadcaster, "initialize", Initialize);
  m.DefineNative(broadcaster, "addListener", AddListener);
  m.DefineNative(broadcaster, "removeListener", RemoveListener);
  m.DefineNative(broadcaster, "broadcastMessage", BroadcastMessage);
  // A script can overwrite the global names of these four objects, so they are also held as roots
  // of their own and do not depend on those names to stay alive.
  m.ExtraRoots().insert(m.ExtraRoots().end(), {stage, key, mouse, selection});
}

// ---- Sound, Color ----

Value SoundConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  // The target is stored as given and not checked, so it is undefined when the sound was made
  // without one. The volume slot below also marks the object as a sound for HasSoundState.
  self->internal["target"] = Arg(a, 0);
  self->internal["volume"] = Value(100);
  self->internal["pan"] = Value(0);
  (void)m;
  return Value(self);
}
// A sound object, or a clip whose class extends Sound: it has a volume and a transform.
bool HasSoundState(AvmObject* self) {
  // A clip may have no volume slot because SoundConstruct did not run on it, so its class is
  // tested as well.
  return self && (self->internal.count("volume") || self->cls == ObjClass::Clip);
}
Value SoundGetVolume(AvmMachine&, AvmObject* self, Args&) {
  if (!HasSoundState(self)) return {};
  const auto it = self->internal.find("volume");
  // 100 is the volume of a clip on which none has been set, the same as a new sound has.
  return it == self->internal.end() ? Value(100) : it->second;
}
// Every call makes a new object with the same four values, whatever volume and pan were set.
// Changing that object has no effect on the sound.
Value SoundGetTransform(AvmMachine& m, AvmObject* self, Args&) {
  if (!HasSoundState(self)) return {};
  AvmObject* t = m.NewPlain();
  for (const auto& [name, value] : {std::pair{"ll", 100}, {"lr", 0}, {"rr", 100}, {"rl", 0}})
    m.SetOf(t, name, Value(value));
  return Value(t);
}
Value SoundSetVolume(AvmMachine& m, AvmObject* self, Args& a) {
  // The number is stored as it comes, with no clamping: setVolume(150) makes getVolume answer 150.
  if (self) self->internal["volume"] = Value(m.ToNumber(Arg(a, 0)));
  return {};
}
Value SoundGetPan(AvmMachine&, AvmObject* self, Args&) {
  return self ? self->internal["pan"] : Value();
}
Value SoundSetPan(AvmMachine& m, AvmObject* self, Args& a) {
  if (self) self->internal["pan"] = Value(m.ToNumber(Arg(a, 0)));
  return {};
}

// Finds the display node anew at each call, because the target may be a path. A Color made before
// its clip exists therefore starts to work once the path resolves. Null means that the target is
// no clip or has no timeline, and the Color methods then change nothing and return undefined.
player::DisplayNode* ColorNode(AvmMachine& m, AvmObject* self) {
  if (!self) return nullptr;
  const Value target = self->internal["target"];
  AvmObject* clip = target.IsObject() ? target.o : nullptr;
  if (!clip && target.IsString()) clip = m.ResolveTarget(m.RootClip(), target.s);
  return clip && clip->cls == ObjClass::Clip && clip->timeline ? clip->timeline->Node : nullptr;
}
Value ColorConstruct(AvmMachine&, AvmObject* self, Args& a) {
  self->internal["target"] = Arg(a, 0);
  return Value(self);
}
Value ColorSetRGB(AvmMachine& m, AvmObject* self, Args& a) {
  player::DisplayNode* node = ColorNode(m, self);
  if (!node) return {};
  const uint32_t rgb = ToUint32(m.ToNumber(Arg(a, 0)));
  // A factor of 0 removes the clip's own colour and the added amount puts the new one in its
  // place. For 0xFF8000 the shifts of 16, 8 and 0 give 255, 128 and 0. Index 3, the alpha, is left
  // alone, so the clip stays as transparent as it was.
  for (int i = 0; i < 3; ++i) {
    node->Color.mult[i] = 0;
    node->Color.add[i] = (rgb >> (16 - 8 * i)) & 0xFF;
  }
  return {};
}
// Packs only the added amounts, the reverse of ColorSetRGB: 255, 128 and 0 give 0xFF8000 again.
// The factors are not looked at, so a clip that is merely dimmed by its factors, with nothing
// added, answers 0.
Value ColorGetRGB(AvmMachine& m, AvmObject* self, Args&) {
  player::DisplayNode* node = ColorNode(m, self);
  if (!node) return {};
  uint32_t rgb = 0;
  for (int i = 0; i < 3; ++i)
    rgb |= (static_cast<uint32_t>(node->Color.add[i]) & 0xFF) << (16 - 8 * i);
  return Value(static_cast<double>(rgb));
}
Value ColorGetTransform(AvmMachine& m, AvmObject* self, Args&) {
  player::DisplayNode* node = ColorNode(m, self);
  if (!node) return {};
  AvmObject* t = m.NewPlain();
  const char* channels[] = {"r", "g", "b", "a"};
  for (int i = 0; i < 4; ++i) {
    // The node holds factors while scripts see percentages, so a factor of 0.5 is shown as 50. The
    // added amounts are passed on unchanged.
    m.SetOf(t, std::string(channels[i]) + "a", Value(node->Color.mult[i] * 100));
    m.SetOf(t, std::string(channels[i]) + "b", Value(node->Color.add[i]));
  }
  return Value(t);
}
Value ColorSetTransform(AvmMachine& m, AvmObject* self, Args& a) {
  player::DisplayNode* node = ColorNode(m, self);
  const Value t = Arg(a, 0);
  if (!node || !t.IsObject()) return {};
  const char* channels[] = {"r", "g", "b", "a"};
  // Only the properties the object has are applied: {ra: 50, rb: 20} sets the red factor to 0.5
  // and the red amount to 20 and leaves the other channels as they are. No range is enforced.
  for (int i = 0; i < 4; ++i) {
    const std::string c = channels[i];
    if (m.Has(t.o, c + "a")) node->Color.mult[i] = m.ToNumber(m.GetOf(t.o, c + "a")) / 100;
    if (m.Has(t.o, c + "b")) node->Color.add[i] = m.ToNumber(m.GetOf(t.o, c + "b"));
  }
  return {};
}

// ---- SharedObject, System ----

Value GetLocal(AvmMachine& m, AvmObject*, Args& a) {
  // The name is the only key, so asking twice for the same name gives the same object and the data
  // a script put in it. Nothing here reads or writes a file.
  const std::string name = m.ToString(Arg(a, 0));
  AvmObject* store = m.Global()->internal["sharedObjects"].o;
  if (!store) return Value::Null();
  const Value found = m.GetOf(store, name);
  if (found.IsObject()) return found;
  const Value ctor = m.GetOf(m.Global(), "SharedObject");
  AvmObject* so = m.NewObject(ProtoOf(m, ctor.o));
  m.SetOf(so, "data", Value(m.NewPlain()));
  // SharedObjectGetSize needs this name, which stays out of reach of the script's own properties.
  so->internal["name"] = Value(name);
  m.SetOf(store, name, Value(so));
  return Value(so);
}

Value SharedObjectGetSize(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  const Value data = m.GetOf(self, "data");
  const auto name = self->internal.find("name");
  // The size is 0 when a script has replaced data with something that is no object, or when the
  // object did not come from GetLocal and so has no name.
  if (!data.IsObject() || name == self->internal.end()) return Value(0);
  return Value(static_cast<double>(SharedObjectSize(m, name->second.s, data.o)));
}

// ---- LoadVars ----

Value LoadVarsToString(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  Args none;
  const Value escape = m.GetOf(m.Global(), "escape");
  std::string out;
  for (const std::string& name : m.EnumNames(self)) {
    Args key{Value(name)};
    Args value{Value(m.ToString(m.GetOf(self, name)))};
    if (!out.empty()) out += '&';
    out +=
        m.ToString(m.Call(escape, Value(), key)) + "=" + m.ToString(m.Call(escape, Value(), value));
  }
  return Value(out);
}

// Splits first and unescapes afterwards, so an escaped & stays part of its value. Only the first =
// divides a pair: "a=1&b=x=y&c" sets a to "1" and b to "x=y" and skips c, which has no =. When a
// name comes twice, the later value is set last.
Value LoadVarsDecode(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const std::string s = m.ToString(Arg(a, 0));
  const Value unescape = m.GetOf(m.Global(), "unescape");
  size_t start = 0;
  // An amp at the end of the string moves start one past the size, which ends the loop. Empty
  // input makes one pass over an empty pair and sets nothing.
  while (start <= s.size()) {
    size_t amp = s.find('&', start);
    if (amp == std::string::npos) amp = s.size();
    const std::string pair = s.substr(start, amp - start);
    const size_t eq = pair.find('=');
    if (eq != std::string::npos) {
      Args k{Value(pair.substr(0, eq))}, v{Value(pair.substr(eq + 1))};
      m.SetOf(self, m.ToString(m.Call(unescape, Value(), k)), m.Call(unescape, Value(), v));
    }
    start = amp + 1;
  }
  return {};
}

// Stands in for the methods that would reach outside the player. The script gets false and carries
// on, and the warning names what it asked for.
Value Refuse(AvmMachine& m, AvmObject*, Args& a) {
  m.Warn("no network or file access from scripts: \"" + m.ToString(Arg(a, 0)) + "\" not loaded");
  return Value(false);
}

// ---- MovieClipLoader ----

Value LoaderConstruct(AvmMachine& m, AvmObject* self, Args&) {
  AvmObject* listeners = m.NewArray();
  // The loader is its own first listener, so handlers defined on the loader itself are called as
  // well as those of added listeners. The list belongs to the instance, because the methods on the
  // prototype are shared.
  listeners->elements.push_back(Value(self));
  m.Define(self, "_listeners", Value(listeners), PropFlag::DontEnum);
  return Value(self);
}

// The clip a loader's target names: a clip, or the path of one.
AvmObject* LoaderTarget(AvmMachine& m, const Value& target) {
  if (target.IsObject()) return target.o->cls == ObjClass::Clip ? target.o : nullptr;
  if (!target.IsString()) return nullptr;
  return m.ResolveTarget(m.RootClip(), target.s);
}

// The level a loader's target names: a number or "_levelN"; -1 for other targets.
int LoaderLevel(AvmMachine& m, const Value& target) {
  if (target.IsString()) return AvmMachine::LevelNumber(m.Key(target.s));
  if (!target.IsNumber()) return -1;
  const double n = m.ToNumber(target);
  // The upper bound keeps the cast within int. A fraction is cut, so 2.7 means level 2; negative
  // numbers and NaN fail the test and give -1.
  return n >= 0 && n < 1e9 ? static_cast<int>(n) : -1;
}

// True means that the request was taken, not that the movie has loaded: the load is only queued
// with the machine here. Too few arguments give undefined, and a URL that is no string or a target
// that is no clip gives false.
Value LoaderLoadClip(AvmMachine& m, AvmObject* self, Args& a) {
  if (a.size() < 2) return {};
  if (!Arg(a, 0).IsString()) return Value(false);
  // Levels come first because a level that is still empty has no clip for LoaderTarget to find.
  if (const int level = LoaderLevel(m, a[1]); level >= 0) {
    m.RequestLevelLoad(a[0].s, level, self);
    return Value(true);
  }
  AvmObject* clip = LoaderTarget(m, a[1]);
  if (!clip) return Value(false);
  m.RequestLoad(a[0].s, clip, self);
  return Value(true);
}

// An unload is a load request with an empty URL. No loader is handed over with it, unlike in
// LoaderLoadClip.
Value LoaderUnloadClip(AvmMachine& m, AvmObject*, Args& a) {
  if (const int level = LoaderLevel(m, Arg(a, 0)); level >= 0) {
    m.RequestLevelLoad("", level);
    return Value(true);
  }
  AvmObject* clip = LoaderTarget(m, Arg(a, 0));
  if (!clip) return Value(false);
  m.RequestLoad("", clip);
  return Value(true);
}

void InstallLoader(AvmMachine& m) {
  AvmObject* loader = MakeClass(m, "MovieClipLoader", LoaderConstruct);
  // The broadcaster functions work on the prototype because LoaderConstruct gives each loader the
  // _listeners they look for.
  AvmObject* lp = ProtoOf(m, loader);
  m.DefineNative(lp, "addListener", AddListener);
  m.DefineNative(lp, "removeListener", RemoveListener);
  m.DefineNative(lp, "broadcastMessage", BroadcastMessage);
  m.DefineNative(lp, "loadClip", LoaderLoadClip);
  m.DefineNative(lp, "unloadClip", LoaderUnloadClip);
}

void InstallObjects(AvmMachine& m) {
  AvmObject* sound = MakeClass(m, "Sound", SoundConstruct);
  AvmObject* sp = ProtoOf(m, sound);
  // The methods set to Nothing accept the call and answer undefined. InstallSound later defines
  // some of these names again on the same prototype.
  const std::pair<const char*, NativeFn> soundFns[] = {{"attachSound", Nothing},
                                                       {"start", Nothing},
                                                       {"stop", Nothing},
                                                       {"loadSound", Refuse},
                                                       {"getVolume", SoundGetVolume},
                                                       {"setVolume", SoundSetVolume},
                                                       {"getPan", SoundGetPan},
                                                       {"setPan", SoundSetPan},
                                                       {"getTransform", SoundGetTransform},
                                                       {"setTransform", Nothing},
                                                       {"getBytesLoaded", Nothing},
                                                       {"getBytesTotal", Nothing}};
  for (const auto& [name, fn] : soundFns) m.DefineNative(sp, name, fn);

  AvmObject* color = MakeClass(m, "Color", ColorConstruct);
  AvmObject* cp = ProtoOf(m, color);
  m.DefineNative(cp, "setRGB", ColorSetRGB);
  m.DefineNative(cp, "getRGB", ColorGetRGB);
  m.DefineNative(cp, "getTransform", ColorGetTransform);
  m.DefineNative(cp, "setTransform", ColorSetTransform);

  AvmObject* so = MakeClass(m, "SharedObject", nullptr);
  // getLocal sits on the class itself, since scripts call it to obtain an object; the methods
  // below sit on the prototype that GetLocal gives to each one.
  m.DefineNative(so, "getLocal", GetLocal);
  AvmObject* sop = ProtoOf(m, so);
  m.DefineNative(sop, "flush", True);
  m.DefineNative(sop, "clear", Nothing);
  m.DefineNative(sop, "getSize", SharedObjectGetSize);
  // GetLocal answers null as long as this store is not there.
  m.Global()->internal["sharedObjects"] = Value(m.NewPlain());
  m.Global()->internal["stageWidth"] = Value(550);
  m.Global()->internal["stageHeight"] = Value(400);

  AvmObject* system = m.NewPlain();
  m.Define(m.Global(), "System", Value(system));
  AvmObject* security = m.NewPlain();
  m.Define(system, "security", Value(security));
  m.Define(security, "sandboxType", Value("localTrusted"));
  m.DefineNative(security, "allowDomain", Nothing);
  m.DefineNative(security, "loadPolicyFile", Nothing);
  m.Define(system, "capabilities", Value(m.NewPlain()));
  m.Define(system, "useCodepage", Value(false));
  m.DefineNative(system, "setClipboard", Nothing);
  m.DefineNative(system, "showSettings", Nothing);

  InstallTextFormats(m);

  AvmObject* loadVars = MakeClass(m, "LoadVars", nullptr);
  AvmObject* lp = ProtoOf(m, loadVars);
  m.DefineNative(lp, "toString", LoadVarsToString);
  m.DefineNative(lp, "decode", LoadVarsDecode);
  m.DefineNative(lp, "load", Refuse);
  m.DefineNative(lp, "send", Refuse);
  m.DefineNative(lp, "sendAndLoad", Refuse);
  m.DefineNative(lp, "getBytesLoaded", Nothing);
  m.DefineNative(lp, "getBytesTotal", Nothing);
}

}  // namespace

// InstallSound looks up the Sound class made here, so it has to run after this function. The Stage
// getters read slots that InstallObjects fills, which is early enough because they are read only
// when a script asks.
void InstallPlayerClasses(AvmMachine& m) {
  InstallInput(m);
  InstallObjects(m);
  InstallLoader(m);
  InstallLocalConnection(m);
  InstallDataLoads(m);
}

}  // namespace trevanne::avm1
