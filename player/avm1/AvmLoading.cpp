// What scripts load and where it goes: getURL and its kinds, the levels above the main movie,
// _root as each movie sees it, and each movie's own dictionary and registered classes.
#include <algorithm>
#include <cctype>

#include "player/DisplayTree.h"
#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {

namespace {

constexpr uint8_t kTargetIsClip = 0x40, kLoadVariables = 0x80;
constexpr size_t kMaxLevelDigits = 9;

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return i == a.size() && !b[i];
}

// Browser windows are named as the player names them: "blank" in any case is a new window.
std::string WindowName(const std::string& target) {
  if (EqualsIgnoringCase(target, "_blank") || EqualsIgnoringCase(target, "blank")) return "_blank";
  return target;
}

// Names of browser windows, never of clips.
bool IsWindowName(const std::string& target) {
  for (const char* name : {"_self", "_parent", "_top", "_blank", "blank"}) {
    if (EqualsIgnoringCase(target, name)) return true;
  }
  return false;
}

player::Timeline* TimelineOfClip(AvmObject* clip) {
  return clip && clip->cls == ObjClass::Clip ? clip->timeline : nullptr;
}

}  // namespace

int AvmMachine::LevelNumber(const std::string& name) {
  constexpr size_t kPrefix = 6;  // "_level"
  if (name.size() <= kPrefix || name.size() > kPrefix + kMaxLevelDigits) return -1;
  if (name.compare(0, kPrefix, "_level") != 0) return -1;
  int level = 0;
  for (size_t i = kPrefix; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    level = level * 10 + (name[i] - '0');
  }
  return level;
}

AvmObject* AvmMachine::LevelClip(int level) {
  if (level == 0) return root_;
  auto it = levels_.find(level);
  return it == levels_.end() ? nullptr : ClipObject(it->second);
}

void AvmMachine::SetLevel(int level, player::Timeline* timeline) {
  if (level <= 0) return;
  if (timeline)
    levels_[level] = timeline;
  else
    levels_.erase(level);
}

int AvmMachine::LevelOf(const player::Timeline* t) const {
  if (!t) return -1;
  if (root_ && t == root_->timeline) return 0;
  for (const auto& [level, timeline] : levels_) {
    if (timeline == t) return level;
  }
  return -1;
}

AvmObject* AvmMachine::RootOf(AvmObject* clip) {
  player::Timeline* t = TimelineOfClip(clip);
  if (!t) return root_;
  for (int guard = 0; t->Parent && guard < player::PlayerWorld::kMaxNesting * 4; ++guard) {
    if (AvmObject* o = ExistingClip(t)) {
      auto lock = o->internal.find("lockroot");
      if (lock != o->internal.end() && ToBoolean(lock->second)) return o;
    }
    t = t->Parent;
  }
  return t->Parent ? root_ : ClipObject(t);
}

Dict* AvmMachine::DictOf(AvmObject* clip) {
  player::Timeline* t = TimelineOfClip(clip);
  return t && t->GetDict() ? t->GetDict() : dict_;
}

std::map<std::string, AvmObject*>& AvmMachine::RegisteredClasses(const Dict* movie) {
  if (!movie) movie = contexts_.empty() ? dict_ : DictOf(contexts_.back()->baseTarget);
  return registered_[movie];
}

void AvmMachine::RequestLevelLoad(const std::string& url, int level, AvmObject* loader) {
  constexpr size_t kMaxPendingLoads = 64;
  if (loads_.size() >= kMaxPendingLoads) {
    Warn("no network or file access from scripts: \"" + url + "\" not loaded");
    return;
  }
  LoadRequest request{url, "_level" + std::to_string(level), nullptr, loader, level};
  loads_.push_back(std::move(request));
}

void AvmMachine::GetUrl(AvmObject* base, const std::string& url, const std::string& target,
                        uint8_t flags) {
  if (url.rfind("FSCommand:", 0) == 0) {
    Warn("fscommand \"" + url.substr(10) + "\" ignored");
    return;
  }
  if (flags & kLoadVariables) {
    Warn("no network or file access from scripts: \"" + url + "\" not loaded" +
         (target.empty() ? "" : " into \"" + target + "\""));
    return;
  }
  if (const int level = LevelNumber(Key(target)); level >= 0) {
    RequestLevelLoad(url, level);
    return;
  }
  // A target that names a clip loads the movie there; other targets are browser windows.
  AvmObject* clip = target.empty() || IsWindowName(target) ? nullptr : ResolveTarget(base, target);
  if (TimelineOfClip(clip)) {
    RequestLoad(url, clip);
    return;
  }
  const std::string window = WindowName(target);
  Warn("no network or file access from scripts: \"" + url + "\" not loaded" +
       (window.empty() ? "" : " into \"" + window + "\""));
  if (flags & kTargetIsClip) return;
  // The trace log shows the pages a movie asks for, as players' debug logs show them.
  Trace("Navigator::navigate_to_url:");
  Trace("  URL: " + url);
  Trace("  Target: " + window);
}

}  // namespace trevanne::avm1
