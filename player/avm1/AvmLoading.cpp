// What scripts load and where it goes: getURL and its kinds, the levels above the main movie,
// _root as each movie sees it, and each movie's own dictionary and registered classes.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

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

// ---- loads of data ----

constexpr const char* kDataLoads = "dataLoads";
constexpr const char* kVariables = "variables";
constexpr const char* kData = "data";
constexpr size_t kMaxPendingDataLoads = 64;
constexpr uintmax_t kMaxDataBytes = 16u << 20;

void WarnNotLoaded(AvmMachine& m, const std::string& url) {
  m.Warn("no network or file access from scripts: \"" + url + "\" not loaded");
}

// What waits for the end of the frame: [kind, url, target] each, kept with the globals.
AvmObject* DataQueue(AvmMachine& m) {
  Value& slot = m.Global()->internal[kDataLoads];
  if (!slot.IsObject()) slot = Value(m.NewArray());
  return slot.o;
}

void QueueDataLoad(AvmMachine& m, const char* kind, const std::string& url, AvmObject* target) {
  AvmObject* queue = DataQueue(m);
  if (queue->elements.size() >= kMaxPendingDataLoads) {
    WarnNotLoaded(m, url);
    return;
  }
  queue->elements.push_back(Value(m.NewArray({Value(kind), Value(url), Value(target)})));
}

// The text of the file a URL names beside the movie; false when there is none.
bool ReadBeside(AvmMachine& m, const std::string& url, std::string& text) {
  if (!m.World()) return false;
  const std::string path = SiblingFilePath(m.World()->MoviePath(), url.substr(0, url.find('?')));
  std::error_code ec;
  if (path.empty() || std::filesystem::file_size(path, ec) > kMaxDataBytes || ec) return false;
  std::ifstream in(path, std::ios::binary);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string FormEncode(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::string FormDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const int high = s[i] == '%' && i + 2 < s.size() ? HexDigit(s[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(s[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

// "a=1&b=2" onto the target's variables.
void SetFormVariables(AvmMachine& m, AvmObject* target, const std::string& form) {
  size_t start = 0;
  while (start < form.size()) {
    const size_t amp = std::min(form.find('&', start), form.size());
    const std::string pair = form.substr(start, amp - start);
    const size_t eq = pair.find('=');
    if (eq != std::string::npos && eq > 0)
      m.SetOf(target, FormDecode(pair.substr(0, eq)), Value(FormDecode(pair.substr(eq + 1))));
    start = amp + 1;
  }
}

std::string FormOf(AvmMachine& m, AvmObject* o) {
  std::string out;
  for (const std::string& name : o ? m.EnumNames(o) : std::vector<std::string>{}) {
    if (!out.empty()) out += '&';
    out += FormEncode(name) + "=" + FormEncode(m.ToString(m.GetOf(o, name)));
  }
  return out;
}

void DeliverDataLoad(AvmMachine& m, const AvmObject& load) {
  if (load.elements.size() < 3 || !load.elements[2].IsObject()) return;
  const std::string kind = m.ToString(load.elements[0]), url = m.ToString(load.elements[1]);
  AvmObject* target = load.elements[2].o;
  std::string text;
  const bool read = ReadBeside(m, url, text);
  if (!read) WarnNotLoaded(m, url);
  if (kind == kVariables) {
    if (read) SetFormVariables(m, target, text);
    return;
  }
  if (read) {
    target->internal["bytesLoaded"] = Value(static_cast<double>(text.size()));
    target->internal["bytesTotal"] = Value(static_cast<double>(text.size()));
  }
  m.CallMethod(Value(target), "onData", {read ? Value(text) : Value()});
}

// load(url) of XML and LoadVars: onData hears the text after the frame's scripts.
Value LoadData(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self || a.empty()) return Value(false);
  // Not enumerable: a LoadVars' variables do not name it.
  m.Define(self, "loaded", Value(false));
  // A load under way has loaded nothing yet, of a size not known yet.
  self->internal["bytesLoaded"] = Value(0);
  self->internal.erase("bytesTotal");
  QueueDataLoad(m, kData, m.ToString(a[0]), self);
  return Value(true);
}

// The default onData: parse (by the parser named) and tell onLoad; undefined tells a failure.
Value OnData(AvmMachine& m, AvmObject* self, const Value& text, const char* parser) {
  if (!self) return {};
  if (text.IsUndefined()) {
    m.CallMethod(Value(self), "onLoad", {Value(false)});
    return {};
  }
  m.CallMethod(Value(self), parser, {text});
  m.Define(self, "loaded", Value(true));
  m.CallMethod(Value(self), "onLoad", {Value(true)});
  return {};
}
Value XmlOnData(AvmMachine& m, AvmObject* self, Args& a) {
  return OnData(m, self, Arg(a, 0), "parseXML");
}
Value LoadVarsOnData(AvmMachine& m, AvmObject* self, Args& a) {
  return OnData(m, self, Arg(a, 0), "decode");
}

Value ClipLoadVariables(AvmMachine& m, AvmObject* self, Args& a) {
  if (!TimelineOfClip(self)) return {};
  m.RequestVariables(m.ToString(Arg(a, 0)), self, self, a.size() > 1 ? m.ToString(a[1]) : "");
  return {};
}

void DefineOnPrototype(AvmMachine& m, const char* className,
                       std::initializer_list<std::pair<const char*, NativeFn>> fns) {
  const Value ctor = m.GetOf(m.Global(), className);
  const Value proto = ctor.IsObject() ? m.GetOf(ctor.o, "prototype") : Value();
  if (!proto.IsObject()) return;
  for (const auto& [name, fn] : fns) m.DefineNative(proto.o, name, fn, 1);
}

}  // namespace

// The file a script's URL names when it is a plain relative path of a file in the folder of
// the movie; empty otherwise (no URL, no other folder). A movie kept in a flat folder beside
// the files it loads names them after its own name: "x__test.swf" loads "b.swf" as
// "x__b.swf".
std::string SiblingFilePath(const std::string& moviePath, const std::string& url) {
  namespace fs = std::filesystem;
  if (url.empty() || moviePath.empty() || url.size() > 255) return "";
  if (url.find_first_of("/\\:?#") != std::string::npos || url[0] == '.') return "";
  const fs::path movie(moviePath);
  const fs::path beside = movie.parent_path() / url;
  std::error_code ec;
  if (fs::is_regular_file(beside, ec)) return beside.string();
  const std::string stem = movie.filename().string();
  const size_t cut = stem.rfind("__");
  if (cut == std::string::npos || cut == 0) return "";
  const fs::path flat = movie.parent_path() / (stem.substr(0, cut + 2) + url);
  return fs::is_regular_file(flat, ec) ? flat.string() : "";
}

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
    const int level = LevelNumber(Key(target));
    AvmObject* into = level >= 0 ? LevelClip(level) : ResolveTarget(base, target);
    const uint8_t method = flags & 3;
    RequestVariables(url, into, base, method == 1 ? "GET" : method == 2 ? "POST" : "");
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

void AvmMachine::RequestVariables(const std::string& url, AvmObject* target, AvmObject* base,
                                  const std::string& method) {
  if (!target) {
    WarnNotLoaded(*this, url);
    return;
  }
  std::string upper = method;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The trace log shows what a load posts, as players' debug logs show it.
  if (upper == "POST") {
    Trace("Navigator::fetch:");
    Trace("  URL: " + url);
    Trace("  Method: POST");
    Trace("  Mime-Type: application/x-www-form-urlencoded");
    Trace("  Body: " + FormOf(*this, base));
  }
  QueueDataLoad(*this, kVariables, url, target);
}

void InstallDataLoads(AvmMachine& m) {
  DefineOnPrototype(m, "XML", {{"load", LoadData}, {"onData", XmlOnData}});
  DefineOnPrototype(m, "LoadVars", {{"load", LoadData}, {"onData", LoadVarsOnData}});
  m.DefineNative(m.ClipProto(), "loadVariables", ClipLoadVariables, 2);
}

void DeliverDataLoads(AvmMachine& m) {
  auto found = m.Global()->internal.find(kDataLoads);
  if (found == m.Global()->internal.end() || !found->second.IsObject()) return;
  // What the handlers load now waits for the next frame.
  const std::vector<Value> loads = std::exchange(found->second.o->elements, {});
  for (const Value& load : loads) {
    if (!load.IsObject()) continue;
    try {
      DeliverDataLoad(m, *load.o);
    } catch (const ScriptThrow&) {
      // Nobody catches what a handler throws.
    } catch (const ScriptAbort& abort) {
      m.Warn(abort.reason);
    }
  }
}

}  // namespace trevanne::avm1
