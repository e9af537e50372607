#include "player/avm1/AvmPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "actions/ClipActions.h"
#include "core/ErrorManager.h"
#include "model/ActionTags.h"
#include "model/AssetTags.h"
#include "model/Dict.h"
#include "model/Flash.h"
#include "model/Frame.h"
#include "model/SpriteTags.h"
#include "model/Tag.h"
#include "player/avm1/AvmMachine.h"
#include "swf/SwfRecords.h"

namespace trevanne::avm1 {

namespace {
// Objects made since the last collection that call for the next one.
constexpr size_t kCollectEvery = 50000;

constexpr uintmax_t kMaxPictureBytes = 16u << 20;

uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | b[at + i];
  return v;
}

// The size of a JPEG from its first start-of-frame marker; false when there is none.
bool JpegSize(const std::vector<uint8_t>& b, int& width, int& height) {
  size_t at = 2;
  while (at + 9 < b.size()) {
    if (b[at] != 0xFF) return false;
    const uint8_t marker = b[at + 1];
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      height = static_cast<int>(BigEndian(b, at + 5, 2));
      width = static_cast<int>(BigEndian(b, at + 7, 2));
      return true;
    }
    at += 2 + BigEndian(b, at + 2, 2);
  }
  return false;
}

// A JPEG, PNG or GIF file by what it holds, whatever its name says, with its size; none for
// other files.
std::shared_ptr<player::LoadedPicture> ReadPicture(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) > kMaxPictureBytes || ec) return nullptr;
  std::ifstream in(path, std::ios::binary);
  auto picture = std::make_shared<player::LoadedPicture>();
  std::vector<uint8_t>& b = picture->Bytes;
  b.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const auto starts = [&](const char* sig, size_t n) {
    return b.size() >= n && std::equal(sig, sig + n, b.begin(), [](char c, uint8_t u) {
             return static_cast<uint8_t>(c) == u;
           });
  };
  if (starts("\x89PNG", 4) && b.size() >= 24) {
    picture->Width = static_cast<int>(BigEndian(b, 16, 4));
    picture->Height = static_cast<int>(BigEndian(b, 20, 4));
  } else if ((starts("GIF87a", 6) || starts("GIF89a", 6)) && b.size() >= 10) {
    picture->Width = b[6] | b[7] << 8;
    picture->Height = b[8] | b[9] << 8;
  } else if (!starts("\xFF\xD8", 2) || !JpegSize(b, picture->Width, picture->Height)) {
    return starts("\xFF\xD8", 2) || starts("\x89PNG", 4) || starts("GIF8", 4) ? picture : nullptr;
  }
  return picture;
}
}  // namespace

AvmPlayer::AvmPlayer(player::PlayerWorld& world, player::Timeline& root, int swfVersion,
                     double frameRate)
    : world_(world),
      root_(root),
      machine_(std::make_unique<AvmMachine>(swfVersion)),
      frameMs_(frameRate > 0 ? 1000.0 / frameRate : 1) {
  machine_->SetRoot(&root, &world, world.GetDict());
  if (const Dict* dict = world.GetDict()) {
    const SwfRect& stage = dict->Header.FrameSize;
    machine_->Global()->internal["stageWidth"] = Value(std::abs(stage.Xmax - stage.Xmin) / 20);
    machine_->Global()->internal["stageHeight"] = Value(std::abs(stage.Ymax - stage.Ymin) / 20);
  }
  world_.SetScriptRunner(this);
  SetSandboxType();
  // The main timeline's own placement: what scripts set of _root's position, scale and
  // rotation is kept there.
  if (!root_.Node) {
    rootNode_ = std::make_unique<player::DisplayNode>();
    root_.Node = rootNode_.get();
  }
}

void AvmPlayer::SetSandboxType() {
  // A movie read from a file plays local: with network access when its FileAttributes ask.
  constexpr uint16_t kFileAttributes = 69;
  bool network = false;
  if (root_.FrameCount() > 0) {
    for (const oBaseObj* obj : root_.Frames().GetFrame(1)->Items()) {
      const auto* tag = As<oGenericTag>(obj);
      if (tag && tag->TagID == kFileAttributes && !tag->Data.empty()) network = tag->Data[0] & 1;
    }
  }
  const Value system = machine_->GetOf(machine_->Global(), "System");
  const Value security = machine_->Get(system, "security");
  machine_->Set(security, "sandboxType", Value(network ? "localWithNetwork" : "localWithFile"));
}

AvmPlayer::~AvmPlayer() {
  if (world_.Runner() == this) world_.SetScriptRunner(nullptr);
  if (root_.Node == rootNode_.get()) root_.Node = nullptr;
}

void AvmPlayer::SetTraceSink(std::function<void(const std::string&)> sink) {
  machine_->SetTraceSink(std::move(sink));
}

void AvmPlayer::SetStepBudget(int64_t steps) {
  machine_->SetStepBudget(steps);
}

void AvmPlayer::RunInitActions(const player::Timeline& timeline, int frame) {
  // Init clips are kept with the dictionary's special tags, each knowing its frame.
  // Each movie has its own: a loaded movie's run on its main timeline.
  const Frame* f = timeline.Frames().GetFrame(frame + 1);
  Dict* dict = timeline.GetDict();
  if (!dict) return;
  for (const Tag* tag : dict->SpeTagsOfCode(TagCode::InitClip)) {
    if (tag->TagFrame != f || !tag->Enabled || initDone_.count(tag)) continue;
    initDone_.insert(tag);
    if (const auto* init = As<InitClipTag>(tag))
      machine_->RunScript(init->Script,
                          machine_->ClipObject(const_cast<player::Timeline*>(&timeline)));
  }
}

void AvmPlayer::RunFrame(player::Timeline& timeline, int frame) {
  if (frame < 0 || frame >= timeline.FrameCount()) return;
  RunInitActions(timeline, frame);
  LoadPlacedClips(timeline);
  const Frame* f = timeline.Frames().GetFrame(frame + 1);
  AvmObject* clip = machine_->ClipObject(&timeline);
  for (const oBaseObj* obj : f->Items()) {
    const auto* tag = static_cast<const Tag*>(obj);
    if (tag->TagID != TagCode::DoAction || !tag->Enabled) continue;
    if (const auto* action = As<DoActionTag>(tag)) machine_->RunScript(action->Script, clip);
    // A script that removed its own timeline ends the frame's scripts.
    if (!machine_->ExistingClip(&timeline)) return;
  }
}

void AvmPlayer::TimelineGone(player::Timeline& timeline) {
  loaded_.erase(&timeline);
  if (pressed_.timeline == &timeline) pressed_ = {};
  machine_->ForgetTimeline(&timeline);
}

namespace {

constexpr uint32_t kLoadEvent = 0x01, kEnterFrameEvent = 0x02;

}  // namespace

void AvmPlayer::CollectClips(player::Timeline& timeline, int level,
                             std::vector<player::Timeline*>& out) {
  if (level > player::PlayerWorld::kMaxNesting) return;
  out.push_back(&timeline);
  for (auto& [depth, node] : timeline.MutableEntries()) {
    if (node->Sprite) CollectClips(*node->Sprite, level + 1, out);
    // Clips inside a button play and hear their events like any other.
    for (auto& part : node->ButtonParts) {
      if (part->Sprite) CollectClips(*part->Sprite, level + 1, out);
    }
  }
}

void AvmPlayer::RunClipEvents(AvmObject* clip, uint32_t event) {
  if (!clip->timeline || !clip->timeline->Node || !clip->timeline->Node->ClipEvents) return;
  const ClipActionList& list = *clip->timeline->Node->ClipEvents;
  for (int32_t i = 1; i <= list.Count(); ++i) {
    const ClipAction* handler = list.GetClipAction(i);
    if (handler->EventFlags & event) machine_->RunScript(handler->Script, clip);
    if (!clip->timeline) return;
  }
}

void AvmPlayer::CallHandler(AvmObject* clip, const char* name) {
  if (!clip->timeline) return;
  const Value handler = machine_->GetOf(clip, name);
  if (handler.IsObject() && handler.o->IsCallable()) machine_->SafeCall(handler, Value(clip), {});
}

AvmObject* AvmPlayer::RegisteredInstance(player::Timeline& timeline) {
  const Tag* character = timeline.Node ? timeline.Node->Character : nullptr;
  Dict* dict = timeline.GetDict();
  auto& classes = machine_->RegisteredClasses(dict);
  if (!character || !dict || classes.empty()) return nullptr;
  for (const Tag* tag : dict->SpeTagsOfCode(TagCode::ExportAssets)) {
    const auto* e = As<ExportAssetsTag>(tag);
    if (!e || !tag->Enabled || e->Asset.Vir != character->VirID) continue;
    auto it = classes.find(e->AssetName);
    if (it == classes.end()) continue;
    AvmObject* clip = machine_->ClipObject(&timeline);
    const Value proto = machine_->GetOf(it->second, "prototype");
    if (proto.IsObject()) clip->proto = proto.o;
    machine_->SafeCall(Value(it->second), Value(clip), {});
    return clip;
  }
  return nullptr;
}

void AvmPlayer::AfterScripts() {
  LoadRequestedMovies();
  // Clips that load handlers make have their own load events in the same frame.
  for (int round = 0; round < 16 && LoadNewClips(); ++round) {
  }
  RunHighlights();
  ShowFieldTexts();
}

// The renderer draws an edit text from its instance: the text scripts gave a field is copied
// there once they are done, from the fields of the timelines now on the stage (never from
// the machine's map of instances, which may still name ones already gone).
void AvmPlayer::ShowFieldTexts() {
  for (player::Timeline* timeline : AllTimelines()) {
    for (const auto& [depth, node] : timeline->Entries()) {
      if (!node->Character || node->Character->TagID != TagCode::DefineEditText) continue;
      const AvmObject* field = machine_->KnownCharacterObject(node.get());
      if (!field) continue;
      const auto text = field->internal.find("text");
      if (text == field->internal.end() || !text->second.IsString()) continue;
      if (!node->ScriptText || *node->ScriptText != text->second.s)
        node->ScriptText = text->second.s;
    }
  }
}

std::vector<player::Timeline*> AvmPlayer::AllTimelines() {
  std::vector<player::Timeline*> timelines;
  CollectClips(root_, 0, timelines);
  for (auto& [level, node] : levels_) CollectClips(*node->Sprite, 0, timelines);
  return timelines;
}

AvmPlayer::Hit AvmPlayer::HitOnStage(double x, double y) {
  // Higher levels show above lower ones.
  for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
    const Hit hit = HitAt(*it->second->Sprite, x, y, 0);
    if (hit.timeline || hit.clip) return hit;
  }
  return HitAt(root_, x, y, 0);
}

std::vector<const player::Timeline*> AvmPlayer::LevelTimelines() const {
  std::vector<const player::Timeline*> out;
  for (const auto& [level, node] : levels_) out.push_back(node->Sprite.get());
  return out;
}

void AvmPlayer::LoadPlacedClips(player::Timeline& timeline) {
  // The clips the frame placed have loaded before its scripts run: a handler a script gives
  // them afterwards waits for the next load.
  std::vector<AvmObject*> placed;
  for (auto& [depth, node] : timeline.MutableEntries()) {
    player::Timeline* t = node->Sprite.get();
    if (!t || !loaded_.insert(t).second) continue;
    AvmObject* clip = machine_->ExistingClip(t);
    if (!clip) clip = RegisteredInstance(*t);
    if (!clip && t->Node && t->Node->ClipEvents) clip = machine_->ClipObject(t);
    if (clip) placed.push_back(clip);
  }
  for (AvmObject* clip : placed) {
    RunClipEvents(clip, kLoadEvent);
    CallHandler(clip, "onLoad");
  }
}

bool AvmPlayer::LoadNewClips() {
  const std::vector<player::Timeline*> timelines = AllTimelines();
  std::vector<AvmObject*> fresh;
  for (player::Timeline* t : timelines) {
    if (t == &root_ || !t->Parent || !loaded_.insert(t).second) continue;
    AvmObject* clip = machine_->ExistingClip(t);
    if (!clip) clip = RegisteredInstance(*t);
    if (!clip && t->Node && t->Node->ClipEvents) clip = machine_->ClipObject(t);
    if (clip) fresh.push_back(clip);
  }
  for (AvmObject* clip : fresh) {
    RunClipEvents(clip, kLoadEvent);
    CallHandler(clip, "onLoad");
  }
  if (fresh.empty()) return false;
  world_.RunQueuedScripts();
  return true;
}

void AvmPlayer::EnterFrame() {
  machine_->ResetBudget();
  // The movies of the levels move on with the main movie's timeline.
  for (auto& [level, node] : levels_) node->Sprite->Advance();
  // The clips are gathered first: a handler may remove clips whose turn is still to come,
  // and their objects then have no timeline.
  const std::vector<player::Timeline*> timelines = AllTimelines();
  std::vector<AvmObject*> clips;
  for (auto it = timelines.rbegin(); it != timelines.rend(); ++it) {
    AvmObject* clip = machine_->ExistingClip(*it);
    if (!clip && (*it)->Node && (*it)->Node->ClipEvents) clip = machine_->ClipObject(*it);
    if (clip) clips.push_back(clip);
  }
  for (AvmObject* clip : clips) {
    RunClipEvents(clip, kEnterFrameEvent);
    CallHandler(clip, "onEnterFrame");
  }
}

Flash* AvmPlayer::ReadMovie(const std::string& path) {
  auto movie = std::make_unique<Flash>();
  bool cancelled = false;
  try {
    movie->LoadFromFile(path, cancelled);
  } catch (const MyException&) {
    // Already in the error log; a movie read in part plays what was read.
    if (!movie->HeaderLoaded) return nullptr;
  }
  if (cancelled) return nullptr;
  return world_.KeepLoadedMovie(path, std::move(movie));
}

bool AvmPlayer::LoadMovieInto(const std::string& url, AvmObject* clip) {
  player::Timeline* old = clip && clip->cls == ObjClass::Clip ? clip->timeline : nullptr;
  // The main timeline stays: only clips inside it take other movies.
  if (!old || !old->Parent || !old->Node) return false;
  if (url.empty()) {
    // Unloading: the clip stays, empty.
    CallHandler(clip, "onUnload");
    if (clip->timeline != old) return true;
    const auto* empty = static_cast<const DefineSpriteTag*>(machine_->EmptySprite());
    PlayIn(clip, empty->Frames, world_.GetDict());
    return true;
  }
  // What follows a "?" are variables the loaded movie finds on its main timeline.
  const size_t query = url.find('?');
  if (LoadImageInto(url.substr(0, query), clip)) return true;
  Flash* kept = MovieOfUrl(url.substr(0, query));
  if (!kept) return false;
  // The clip starts afresh as the loaded movie's main timeline.
  ClearProperties(clip);
  PlayIn(clip, kept->Frames, &kept->MovieDict);
  if (query != std::string::npos) SetQueryVariables(clip, url.substr(query + 1));
  return true;
}

bool AvmPlayer::LoadImageInto(const std::string& url, AvmObject* clip) {
  const std::string path = SiblingFilePath(world_.MoviePath(), url);
  if (path.empty()) return false;
  auto picture = ReadPicture(path);
  if (!picture) return false;
  loadedBytes_ = static_cast<double>(picture->Bytes.size());
  // The clip goes on as an empty movie that shows the picture.
  ClearProperties(clip);
  const auto* empty = static_cast<const DefineSpriteTag*>(machine_->EmptySprite());
  PlayIn(clip, empty->Frames, world_.GetDict());
  if (clip->timeline) clip->timeline->Picture = std::move(picture);
  return true;
}

Flash* AvmPlayer::MovieOfUrl(const std::string& url) {
  const std::string path = SiblingFilePath(world_.MoviePath(), url);
  if (path.empty()) return nullptr;
  Flash* kept = world_.LoadedMovie(path);
  if (!kept) kept = ReadMovie(path);
  if (!kept) return nullptr;
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(path, ec);
  loadedBytes_ = ec ? 0 : static_cast<double>(bytes);
  return kept;
}

void AvmPlayer::ClearProperties(AvmObject* clip) {
  std::vector<std::string> keys;
  for (const Property& p : clip->Properties()) keys.push_back(p.key);
  for (const std::string& key : keys) clip->Remove(key);
}

bool AvmPlayer::ReplaceMainMovie(const std::string& url) {
  const size_t query = url.find('?');
  Flash* movie = MovieOfUrl(url.substr(0, query));
  AvmObject* root = machine_->RootClip();
  if (!movie || !root) return false;
  // Every level goes with the main movie; its object stays, afresh, for the new one.
  while (!levels_.empty()) UnloadLevel(levels_.begin()->first);
  ClearProperties(root);
  root_.PlayMovie(movie->Frames, &movie->MovieDict);
  if (query != std::string::npos) SetQueryVariables(root, url.substr(query + 1));
  root_.GotoFrame(0, true);
  return true;
}

bool AvmPlayer::LoadLevel(const std::string& url, int level) {
  if (level == 0) return !url.empty() && ReplaceMainMovie(url);
  if (url.empty()) {
    UnloadLevel(level);
    return true;
  }
  const size_t query = url.find('?');
  if (!levels_.count(level) && levels_.size() >= kMaxLevels) return false;
  // A picture plays as an empty movie that shows it.
  const std::string path = SiblingFilePath(world_.MoviePath(), url.substr(0, query));
  std::shared_ptr<player::LoadedPicture> picture = path.empty() ? nullptr : ReadPicture(path);
  Flash* movie = picture ? nullptr : MovieOfUrl(url.substr(0, query));
  if (!movie && !picture) return false;
  if (picture) loadedBytes_ = static_cast<double>(picture->Bytes.size());
  UnloadLevel(level);
  auto node = std::make_unique<player::DisplayNode>();
  const auto* empty = static_cast<const DefineSpriteTag*>(machine_->EmptySprite());
  node->Sprite =
      movie ? std::make_unique<player::Timeline>(world_, movie->Frames, 0, &movie->MovieDict)
            : std::make_unique<player::Timeline>(world_, empty->Frames, 0);
  node->Sprite->Picture = std::move(picture);
  node->Sprite->Node = node.get();
  player::Timeline* timeline = node->Sprite.get();
  levels_[level] = std::move(node);
  machine_->SetLevel(level, timeline);
  if (query != std::string::npos)
    SetQueryVariables(machine_->ClipObject(timeline), url.substr(query + 1));
  timeline->GotoFrame(0, true);
  return true;
}

void AvmPlayer::UnloadLevel(int level) {
  auto it = levels_.find(level);
  if (it == levels_.end()) return;
  if (AvmObject* clip = machine_->ExistingClip(it->second->Sprite.get()))
    CallHandler(clip, "onUnload");
  // The handler may have unloaded it again.
  it = levels_.find(level);
  if (it == levels_.end()) return;
  machine_->SetLevel(level, nullptr);
  levels_.erase(it);
}

void AvmPlayer::SetQueryVariables(AvmObject* clip, const std::string& query) {
  try {
    SetQueryVariablesOf(clip, query);
  } catch (const ScriptThrow&) {
    // A watcher of the clip threw: the variables after it stay unset.
  } catch (const ScriptAbort& a) {
    machine_->Warn(a.reason);
  }
}

void AvmPlayer::SetQueryVariablesOf(AvmObject* clip, const std::string& query) {
  const Value unescape = machine_->GetOf(machine_->Global(), "unescape");
  size_t start = 0;
  while (start <= query.size()) {
    const size_t amp = std::min(query.find('&', start), query.size());
    const std::string pair = query.substr(start, amp - start);
    const size_t eq = pair.find('=');
    if (eq != std::string::npos && eq > 0) {
      Args name{Value(pair.substr(0, eq))}, value{Value(pair.substr(eq + 1))};
      machine_->SetOf(clip, machine_->ToString(machine_->Call(unescape, Value(), name)),
                      machine_->Call(unescape, Value(), value));
    }
    start = amp + 1;
  }
}

void AvmPlayer::PlayIn(AvmObject* clip, const FrameList& frames, Dict* dict) {
  player::Timeline* old = clip->timeline;
  player::DisplayNode* node = old->Node;
  auto loaded = std::make_unique<player::Timeline>(world_, frames, old->Level(), dict);
  loaded->Parent = old->Parent;
  loaded->Node = node;
  node->Sprite = std::move(loaded);
  machine_->BindClip(clip, node->Sprite.get());
  node->Sprite->GotoFrame(0, true);
}

void AvmPlayer::LoadRequestedMovies() {
  const std::vector<AvmMachine::LoadRequest> requests = machine_->TakeLoadRequests();
  if (requests.empty()) return;
  std::vector<std::pair<AvmObject*, AvmObject*>> toInit;  // loader, clip
  for (const AvmMachine::LoadRequest& r : requests) {
    const bool loaded = r.level >= 0 ? LoadLevel(r.url, r.level) : LoadMovieInto(r.url, r.clip);
    AvmObject* clip = r.level >= 0 ? machine_->LevelClip(r.level) : r.clip;
    if (!loaded)
      machine_->Warn("no network or file access from scripts: \"" + r.url +
                     "\" not loaded into \"" + r.target + "\"");
    if (!r.loader) continue;
    const Value target = clip ? Value(clip) : Value();
    if (!loaded) {
      Tell(r.loader, {Value("onLoadError"), target, Value("URLNotFound"), Value(0)});
      continue;
    }
    const double size = loadedBytes_;
    Tell(r.loader, {Value("onLoadStart"), target});
    Tell(r.loader, {Value("onLoadProgress"), target, Value(size), Value(size)});
    Tell(r.loader, {Value("onLoadComplete"), target, Value(0)});
    toInit.emplace_back(r.loader, clip);
  }
  world_.RunQueuedScripts();
  // The loaded movie's first frame has run.
  for (const auto& [loader, clip] : toInit) Tell(loader, {Value("onLoadInit"), Value(clip)});
}

void AvmPlayer::Tell(AvmObject* loader, Args message) {
  try {
    machine_->CallMethod(Value(loader), "broadcastMessage", std::move(message));
  } catch (const ScriptThrow&) {
    // Nobody catches what a listener throws.
  } catch (const ScriptAbort& a) {
    machine_->Warn(a.reason);
  }
}

void AvmPlayer::EndFrame() {
  ++frames_;
  machine_->SetTime(frames_ * frameMs_);
  DeliverLocalMessages(*machine_);
  DeliverNetworkEvents(*machine_);
  TickSounds(*machine_);
  DeliverDataLoads(*machine_);
  machine_->RunDueIntervals();
  if (machine_->TakeCollectionRequest() || machine_->ObjectCount() > collectAt_) {
    std::vector<AvmObject*> held;
    if (pressed_.clip) held.push_back(pressed_.clip);
    machine_->Collect(held);
    collectAt_ = std::max(kCollectEvery, machine_->ObjectCount() * 2);
  }
}

}  // namespace trevanne::avm1
