#include "player/avm1/AvmPlayer.h"

#include <algorithm>

#include "model/ActionTags.h"
#include "model/Dict.h"
#include "model/Frame.h"
#include "model/Tag.h"
#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {

namespace {
// Objects made since the last collection that call for the next one.
constexpr size_t kCollectEvery = 50000;
}  // namespace

AvmPlayer::AvmPlayer(player::PlayerWorld& world, player::Timeline& root, int swfVersion,
                     double frameRate)
    : world_(world),
      root_(root),
      machine_(std::make_unique<AvmMachine>(swfVersion)),
      frameMs_(frameRate > 0 ? 1000.0 / frameRate : 1) {
  machine_->SetRoot(&root, &world, world.GetDict());
  world_.SetScriptRunner(this);
}

AvmPlayer::~AvmPlayer() {
  if (world_.Runner() == this) world_.SetScriptRunner(nullptr);
}

void AvmPlayer::SetTraceSink(std::function<void(const std::string&)> sink) {
  machine_->SetTraceSink(std::move(sink));
}

void AvmPlayer::SetStepBudget(int64_t steps) {
  machine_->SetStepBudget(steps);
}

void AvmPlayer::RunInitActions(const player::Timeline& timeline, int frame) {
  // Init clips are kept with the dictionary's special tags, each knowing its frame.
  const Frame* f = timeline.Frames().GetFrame(frame + 1);
  if (!world_.GetDict()) return;
  for (const Tag* tag : world_.GetDict()->SpeTagsOfCode(TagCode::InitClip)) {
    if (tag->TagFrame != f || !tag->Enabled || initDone_.count(tag)) continue;
    initDone_.insert(tag);
    if (const auto* init = dynamic_cast<const InitClipTag*>(tag))
      machine_->RunScript(init->Script, machine_->RootClip());
  }
}

void AvmPlayer::RunFrame(player::Timeline& timeline, int frame) {
  if (frame < 0 || frame >= timeline.FrameCount()) return;
  RunInitActions(timeline, frame);
  const Frame* f = timeline.Frames().GetFrame(frame + 1);
  AvmObject* clip = machine_->ClipObject(&timeline);
  for (const oBaseObj* obj : f->Items()) {
    const auto* tag = static_cast<const Tag*>(obj);
    if (tag->TagID != TagCode::DoAction || !tag->Enabled) continue;
    if (const auto* action = dynamic_cast<const DoActionTag*>(tag))
      machine_->RunScript(action->Script, clip);
    // A script that removed its own timeline ends the frame's scripts.
    if (!machine_->ExistingClip(&timeline)) return;
  }
}

void AvmPlayer::TimelineGone(player::Timeline& timeline) {
  machine_->ForgetTimeline(&timeline);
}

void AvmPlayer::CollectClips(player::Timeline& timeline, int level,
                             std::vector<AvmObject*>& out) {
  if (level > player::PlayerWorld::kMaxNesting) return;
  const auto& entries = timeline.Entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->second->Sprite) CollectClips(*it->second->Sprite, level + 1, out);
  }
  if (AvmObject* clip = machine_->ExistingClip(&timeline)) out.push_back(clip);
}

void AvmPlayer::EnterFrame() {
  machine_->ResetBudget();
  // The clips are gathered first: a handler may remove clips whose turn is still to come,
  // and their objects then have no timeline.
  std::vector<AvmObject*> clips;
  CollectClips(root_, 0, clips);
  for (AvmObject* clip : clips) {
    if (!clip->timeline) continue;
    const Value handler = machine_->GetOf(clip, "onEnterFrame");
    if (handler.IsObject() && handler.o->IsCallable())
      machine_->SafeCall(handler, Value(clip), {});
  }
}

void AvmPlayer::EndFrame() {
  ++frames_;
  machine_->SetTime(frames_ * frameMs_);
  machine_->RunDueIntervals();
  if (machine_->ObjectCount() > collectAt_) {
    machine_->Collect();
    collectAt_ = std::max(kCollectEvery, machine_->ObjectCount() * 2);
  }
}

}  // namespace trevanne::avm1
