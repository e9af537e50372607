// Sound as a player without audio output answers it: a sound attached from the library has
// the duration its samples give, plays silently by the frame clock (its position runs and
// onSoundComplete comes when it would have ended), and a sound to load from the network
// fails its load.
#include <algorithm>
#include <cmath>
#include <string>

#include "model/AssetTags.h"
#include "model/Dict.h"
#include "model/SoundTags.h"
#include "model/Tag.h"
#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {
namespace {

// Names of internal slots on the global object, each holding an array of sound objects.
// kMaxPlaying limits both arrays, so a script that starts or loads sounds in a loop cannot make
// them grow without end.
constexpr const char* kPlaying = "sounds.playing";
constexpr const char* kLoads = "sounds.loads";
constexpr size_t kMaxPlaying = 1024;

// A slot that is missing or holds no number reads as 0, so callers need no check of their own. It
// looks the key up with find, which adds no slot.
double Number(const AvmObject* self, const char* key) {
  const auto it = self->internal.find(key);
  return it == self->internal.end() || !it->second.IsNumber() ? 0 : it->second.n;
}

// The duration slot is the mark of an attached sound. Until AttachSound has set it, start and stop
// do nothing, and the position and duration are undefined.
bool HasSound(const AvmObject* self) {
  return self && self->internal.count("durationMs");
}

// The array is made on first use, so TickSounds must allow for a slot that does not exist yet.
AvmObject* List(AvmMachine& m, const char* which) {
  Value& slot = m.Global()->internal[which];
  if (!slot.IsObject()) slot = Value(m.NewArray());
  return slot.o;
}

// The library sound a movie exports by the name.
const tDefineSoundTag* ExportedSound(AvmMachine& m, Dict* dict, const std::string& name) {
  if (!dict) return nullptr;
  for (const Tag* tag : dict->SpeTagsOfCode(TagCode::ExportAssets)) {
    const auto* e = As<ExportAssetsTag>(tag);
    // Both names go through the machine's Key, the form property names are stored under, so they
    // match as property names do. Disabled tags and exports without a character are passed over.
    if (!e || !tag->Enabled || m.Key(e->AssetName) != m.Key(name) || !e->Asset.Vir) continue;
    const Tag* character = dict->FindByVirID(e->Asset.Vir);
    if (character && character->TagID == TagCode::DefineSound)
      return static_cast<const tDefineSoundTag*>(character);
  }
  return nullptr;
}

// At rate index 2, 22050 samples last 1000 ms. The mask keeps the index inside the table.
double DurationMs(const tDefineSoundTag& sound) {
  static const double kRates[] = {5512.5, 11025, 22050, 44100};
  return std::round(sound.SampleCount * 1000.0 / kRates[sound.Rate & 3]);
}

// A sound made for a clip looks in the library of that clip's movie, which may be a loaded one.
// Any other target, a path string included, falls back to the machine's own.
Dict* DictOfSound(AvmMachine& m, AvmObject* self) {
  const auto target = self->internal.find("target");
  if (target != self->internal.end() && target->second.IsObject() &&
      target->second.o->cls == ObjClass::Clip)
    return m.DictOf(target->second.o);
  return m.GetDict();
}

Value AttachSound(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const tDefineSoundTag* sound = ExportedSound(m, DictOfSound(m, self), m.ToString(Arg(a, 0)));
  // An unknown name leaves the sound that was attached before as it is.
  if (!sound) return {};
  self->internal["durationMs"] = Value(DurationMs(*sound));
  self->internal["positionMs"] = Value(0);
  self->internal["playing"] = Value(false);
  return {};
}

// Where a playing sound is now, and whether it has played to its end.
double PlayedTo(AvmMachine& m, const AvmObject* self, bool& ended) {
  const double duration = Number(self, "durationMs");
  const double played =
      Number(self, "offsetMs") + std::max(0.0, m.Time() - Number(self, "startMs"));
  // The offset counts towards the total. With a duration of 1000, 3 loops and an offset of 500,
  // the sound ends 2500 ms after its start; at 2200 ms it has played 2700, so its position is 700.
  // A sound of no length has ended at once.
  ended = played >= duration * std::max(1.0, Number(self, "loops"));
  if (ended || duration <= 0) return duration;
  return std::fmod(played, duration);
}

bool Playing(const AvmObject* self) {
  const auto it = self->internal.find("playing");
  return it != self->internal.end() && it->second.kind == Kind::Boolean && it->second.b;
}

Value Position(AvmMachine& m, AvmObject* self, Args&) {
  if (!HasSound(self)) return {};
  // While the sound is not playing, this is the place kept by the last stop, the duration after it
  // ran out, or 0 when newly attached.
  if (!Playing(self)) return Value(Number(self, "positionMs"));
  bool ended = false;
  return Value(PlayedTo(m, self, ended));
}

Value Duration(AvmMachine&, AvmObject* self, Args&) {
  return HasSound(self) ? Value(Number(self, "durationMs")) : Value();
}

Value Start(AvmMachine& m, AvmObject* self, Args& a) {
  if (!HasSound(self)) return {};
  const double duration = Number(self, "durationMs");
  const double offset = m.ToNumber(Arg(a, 0)) * 1000;
  const double loops = m.ToNumber(Arg(a, 1));
  // Scripts give the offset in seconds: 2.5 becomes 2500 ms, but no more than the duration. A
  // number that is not finite counts as 0, and for the loops as 1.
  self->internal["offsetMs"] = Value(std::isfinite(offset) ? std::clamp(offset, 0.0, duration) : 0);
  self->internal["loops"] =
      Value(std::isfinite(loops) ? std::clamp(std::floor(loops), 1.0, 1e6) : 1);
  self->internal["startMs"] = Value(m.Time());
  // A sound that is already playing starts over from the new offset without a second entry. When
  // the list is full, the sound stays stopped and no onSoundComplete follows.
  if (!Playing(self)) {
    AvmObject* playing = List(m, kPlaying);
    if (playing->elements.size() >= kMaxPlaying) return {};
    playing->elements.push_back(Value(self));
  }
  self->internal["playing"] = Value(true);
  return {};
}

Value Stop(AvmMachine& m, AvmObject* self, Args&) {
  if (!HasSound(self) || !Playing(self)) return {};
  bool ended = false;
  self->internal["positionMs"] = Value(PlayedTo(m, self, ended));
  // The entry stays in the list until the next TickSounds, which drops it without onSoundComplete
  // because this flag is false.
  self->internal["playing"] = Value(false);
  return {};
}

Value LoadSound(AvmMachine& m, AvmObject* self, Args& a) {
  m.Warn("no network or file access from scripts: \"" + m.ToString(Arg(a, 0)) + "\" not loaded");
  AvmObject* loads = List(m, kLoads);
  // The failure is reported by the next TickSounds and not inside this call, so a script may still
  // set onLoad after calling loadSound.
  if (self && loads->elements.size() < kMaxPlaying) loads->elements.push_back(Value(self));
  return {};
}

void Getter(AvmMachine& m, AvmObject* proto, const char* name, NativeFn get) {
  Property& p = proto->Put(m.Key(name), name, Value());
  p.getter = m.NewNative(get);
  p.flags = PropFlag::DontEnum;
}

// What one handler throws must not keep the remaining sounds from getting their messages, so both
// script exceptions end here. An abort leaves a warning, a plain throw leaves nothing.
void Tell(AvmMachine& m, AvmObject* sound, const char* method, Args args) {
  try {
    m.CallMethod(Value(sound), method, std::move(args));
  } catch (const ScriptThrow&) {
    // Nobody catches what a handler throws.
  } catch (const ScriptAbort& abort) {
    m.Warn(abort.reason);
  }
}

}  // namespace

void InstallSound(AvmMachine& m) {
  const Value ctor = m.GetOf(m.Global(), "Sound");
  const Value proto = ctor.IsObject() ? m.GetOf(ctor.o, "prototype") : Value();
  // Without the Sound class there is nothing to extend, so InstallPlayerClasses has to come first.
  // The volume and pan methods it defined are kept.
  if (!proto.IsObject()) return;
  const std::pair<const char*, NativeFn> fns[] = {
      {"attachSound", AttachSound}, {"start", Start},          {"stop", Stop},
      {"getDuration", Duration},    {"getPosition", Position}, {"loadSound", LoadSound}};
  for (const auto& [name, fn] : fns) m.DefineNative(proto.o, name, fn);
  Getter(m, proto.o, "duration", Duration);
  Getter(m, proto.o, "position", Position);
}

void TickSounds(AvmMachine& m) {
  auto& globals = m.Global()->internal;
  if (auto loads = globals.find(kLoads); loads != globals.end() && loads->second.IsObject()) {
    // The list is emptied before any handler runs, so a loadSound called from onLoad is reported
    // at the next tick and cannot prolong this loop.
    const std::vector<Value> failed = std::exchange(loads->second.o->elements, {});
    for (const Value& sound : failed) Tell(m, sound.o, "onLoad", {Value(false)});
  }
  // Looked up only now because an onLoad handler may have started a sound and so created the list.
  auto found = globals.find(kPlaying);
  if (found == globals.end() || !found->second.IsObject()) return;
  std::vector<Value> ended;
  auto& playing = found->second.o->elements;
  for (size_t i = 0; i < playing.size();) {
    AvmObject* sound = playing[i].o;
    bool done = false;
    PlayedTo(m, sound, done);
    if (Playing(sound) && !done) {
      ++i;
      continue;
    }
    // A sound stopped and started again between two ticks is listed twice. The first entry to end
    // clears the flag, so the second is dropped here without another message.
    if (Playing(sound)) {
      sound->internal["playing"] = Value(false);
      sound->internal["positionMs"] = Value(Number(sound, "durationMs"));
      ended.push_back(playing[i]);
    }
    playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // The handlers run after the walk because onSoundComplete often starts the sound again, which
  // adds to the list that the loop above steps through by index.
  for (const Value& sound : ended) Tell(m, sound.o, "onSoundComplete", {});
}

}  // namespace trevanne::avm1
