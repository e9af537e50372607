/*
 * Plays timelines by turning the control tags of their frames into a tree of display nodes, with
 * matrices and colour transforms to place and tint them. Advance moves the child sprites on, then
 * steps its own frame through GotoFrame, which applies tags by way of ApplyFrame, ApplyTag and
 * Place or Remove. Place gets its nodes from MakeNode, and a sprite node owns a Timeline of its
 * own, so the tree grows by recursion. All timelines share one PlayerWorld, which holds the script
 * queue, the instance count and the loaded movies. Frame scripts are queued while the tree changes
 * and run later by RunQueuedScripts, so a world has to outlive its timelines.
 */
#include "player/DisplayTree.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/ErrorManager.h"
#include "model/ActionTags.h"
#include "model/ButtonTags.h"
#include "model/ControlTags.h"
#include "model/Dict.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/Frame.h"
#include "model/SpriteTags.h"
#include "player/ScriptDrawing.h"
#include "player/TimelineActions.h"
#include "swf/SwfRecords.h"

namespace trevanne::player {

// ---- matrices and colour transforms ----

Matrix2D Matrix2D::From(const SwfMatrix& m) {
  // Scale and skew are 16.16 fixed point, so a raw 32768 becomes 0.5. The translation is a plain
  // integer and must not be divided.
  constexpr double kFixed = 65536.0;
  return {m.ScaleX / kFixed,
          m.RotateSkew0 / kFixed,
          m.RotateSkew1 / kFixed,
          m.ScaleY / kFixed,
          static_cast<double>(m.TranslateX),
          static_cast<double>(m.TranslateY)};
}

// Composes so that in acts first and this matrix second: with a scale of 2 on the left and a
// translation of 10 on the right, tx comes out as 2 * 10 = 20. Swapping the operands would give
// 10.
Matrix2D Matrix2D::operator*(const Matrix2D& in) const {
  return {a * in.a + c * in.b, b * in.a + d * in.b,        a * in.c + c * in.d,
          b * in.c + d * in.d, a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
}

// Fields that the record does not carry keep the values of a default ColorXf, and so does alpha
// when HasAlpha is false. Multipliers are 8.8 fixed point, so 128 becomes 0.5; the added terms
// stay on the 0 to 255 scale of a channel.
ColorXf ColorXf::From(const CXForm& cx) {
  ColorXf x;
  const int32_t mult[4] = {cx.MultR, cx.MultG, cx.MultB, cx.MultA};
  const int32_t add[4] = {cx.AddR, cx.AddG, cx.AddB, cx.AddA};
  const int channels = cx.HasAlpha ? 4 : 3;
  for (int i = 0; i < channels; ++i) {
    if (cx.HasMult) x.mult[i] = mult[i] / 256.0;
    if (cx.HasAdd) x.add[i] = add[i];
  }
  return x;
}

// As with matrices, in acts first, so its added term is scaled by this multiplier: in.add 20 under
// mult 0.5 and add 5 gives 15. Nothing is clamped here; a chain is clamped once, in Apply.
ColorXf ColorXf::operator*(const ColorXf& in) const {
  ColorXf x;
  for (int i = 0; i < 4; ++i) {
    x.mult[i] = mult[i] * in.mult[i];
    x.add[i] = in.add[i] * mult[i] + add[i];
  }
  return x;
}

// Exact comparison works for converted records, because 256 / 256.0 is exactly 1.
bool ColorXf::IsIdentity() const {
  for (int i = 0; i < 4; ++i) {
    if (mult[i] != 1 || add[i] != 0) return false;
  }
  return true;
}

bool ColorXf::operator==(const ColorXf& o) const {
  return std::equal(mult, mult + 4, o.mult) && std::equal(add, add + 4, o.add);
}

// Each channel is transformed on its own, so alpha does not scale the colours. A channel of 200
// with mult 1.5 reaches 300 and is clamped to 255; without the clamp its bits would spill into the
// neighbouring channel.
uint32_t ColorXf::Apply(uint32_t argb) const {
  const int shifts[4] = {16, 8, 0, 24};  // r, g, b, a
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const double v = ((argb >> shifts[i]) & 0xFF) * mult[i] + add[i];
    const int c = static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
    out |= static_cast<uint32_t>(c) << shifts[i];
  }
  return out;
}

// ---- nodes and the world ----

namespace {

// Counts from 1, so that 0 is not handed out. Relaxed order is enough because the numbers need
// only be distinct and order no other memory.
uint64_t NextNodeSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

DisplayNode::DisplayNode() : Serial(NextNodeSerial()) {}

// The children go first, while the fields of this node still exist, since a child timeline points
// back to its node and tells the world and the runner that it is going. The instance is given back
// last; a node without a World has none to give.
DisplayNode::~DisplayNode() {
  Sprite.reset();
  ButtonParts.clear();
  if (World) World->ReleaseInstance();
}

// A true result takes one instance, which the destructor of a node gives back through its World
// pointer. A caller must therefore set World on the node it makes, or the count stays too high.
// The warning is given once per world.
bool PlayerWorld::TakeInstance() {
  if (instances_ >= kMaxInstances) {
    if (!instanceWarned_) Warning("Timeline.Place:more than 200000 instances");
    instanceWarned_ = true;
    return false;
  }
  ++instances_;
  return true;
}

void PlayerWorld::WarnNesting() {
  if (!nestingWarned_) Warning("Timeline.Place:sprites nested deeper than 64");
  nestingWarned_ = true;
}

void PlayerWorld::QueueScripts(Timeline* timeline, int frame) {
  queue_.push_back({timeline, frame});
}

// Inserts ahead of entries queued since mark was taken. With A queued and mark 1, children that
// add B and C leave A, B, C, and this entry makes it A, timeline, B, C. The queue can have shrunk
// meanwhile through ForgetTimeline, so mark is held to its size to keep the iterator valid.
void PlayerWorld::QueueScriptsAt(size_t mark, Timeline* timeline, int frame) {
  mark = std::min(mark, queue_.size());
  queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(mark), Pending{timeline, frame});
}

void PlayerWorld::RunQueuedScripts() {
  // Scripts may queue others (a goto runs the scripts of its frame); a movie whose scripts
  // jump back and forth forever gets a bounded share of them per frame interval.
  int run = 0;
  while (!queue_.empty() && run < kMaxScriptsPerTick) {
    // Copied and popped before it runs, because the script may add to the queue or erase from it.
    const Pending p = queue_.front();
    queue_.pop_front();
    p.timeline->RunScripts(p.frame);
    ++run;
  }
  // Drops whatever is left once the limit is reached, so it does not carry over into the next
  // call.
  queue_.clear();
}

// Queue entries hold plain pointers, so a timeline has to be forgotten here before it is
// destroyed.
void PlayerWorld::ForgetTimeline(const Timeline* timeline) {
  std::erase_if(queue_, [timeline](const Pending& p) { return p.timeline == timeline; });
}

// ---- timelines ----

// The fields of a placement tag, whichever kind it is.
struct Placement {
  uint16_t depth = 0;
  Tag* character = nullptr;
  bool move = false;
  // A null pointer or a false flag means that the tag does not give the field, and Place then
  // leaves the node's value alone. The pointers reach into the tag itself and own nothing.
  const SwfMatrix* matrix = nullptr;
  const CXForm* color = nullptr;
  bool hasRatio = false;
  uint16_t ratio = 0;
  bool hasClipDepth = false;
  uint16_t clipDepth = 0;
  const std::string* name = nullptr;
  const ClipActionList* clipEvents = nullptr;
};

PlayerWorld::PlayerWorld(Dict* dict) : dict_(dict) {}

PlayerWorld::~PlayerWorld() = default;

Flash* PlayerWorld::LoadedMovie(const std::string& path) const {
  const auto it = loadedMovies_.find(path);
  return it == loadedMovies_.end() ? nullptr : it->second.get();
}

// The first movie kept for a path stays, so pointers handed out for it remain valid; a later one
// for the same path is destroyed with the parameter. Returns null at the limit, and callers must
// expect that.
Flash* PlayerWorld::KeepLoadedMovie(const std::string& path, std::unique_ptr<Flash> movie) {
  if (static_cast<int>(loadedMovies_.size()) >= kMaxLoadedMovies) return nullptr;
  auto& kept = loadedMovies_[path];
  if (!kept) kept = std::move(movie);
  return kept.get();
}

Timeline::Timeline(PlayerWorld& world, const FrameList& frames, int level, Dict* dict)
    : world_(world), frames_(&frames), dict_(dict ? dict : world.GetDict()), level_(level) {}

// Queued entries go first, then the runner is told while the children still exist. The children
// are cleared explicitly, while the rest of this timeline is intact, because child timelines hold
// it as their Parent.
Timeline::~Timeline() {
  world_.ForgetTimeline(this);
  if (world_.Runner()) world_.Runner()->TimelineGone(*this);
  list_.clear();
}

void Timeline::PlayMovie(const FrameList& frames, Dict* dict) {
  // The scripts queued for the frames that go are dropped with them.
  world_.ForgetTimeline(this);
  list_.clear();
  Drawing.reset();
  frames_ = &frames;
  dict_ = dict ? dict : world_.GetDict();
  // Means that no frame is shown yet, so that a following GotoFrame(0) builds the frame instead of
  // returning as already there.
  current_ = -1;
  playing_ = true;
}

int Timeline::FrameCount() const {
  return frames_->Count();
}

// Frames hold changes to the list, not whole pictures, so every frame on the way has to be
// applied: going from 3 to 6 applies 4, 5 and 6. Only the scripts of the target frame are queued.
// A frame out of range is clamped, so 15 of 10 frames becomes 9, and a jump to the frame already
// shown does nothing, not even queue its scripts.
void Timeline::GotoFrame(int frame, bool withScripts) {
  const int count = FrameCount();
  if (count == 0) return;
  frame = std::clamp(frame, 0, count - 1);
  if (frame == current_) return;
  // The sprites the frame places start after this timeline's own scripts of the frame.
  const size_t mark = world_.QueueMark();
  if (frame > current_) {
    for (int f = current_ + 1; f <= frame; ++f) ApplyFrame(f, nullptr);
  } else {
    // Backwards the list is built anew; instances that stay at their depth with the same
    // character are kept, with the age they have.
    DisplayList old;
    old.swap(list_);
    // Going from 6 back to 2 applies 0, 1 and 2 to an empty list. Nodes that no placement takes
    // out of old are destroyed with it at the end of this block, along with the scripts queued for
    // their timelines.
    for (int f = 0; f <= frame; ++f) ApplyFrame(f, &old);
  }
  current_ = frame;
  // Only frames with scripts take a place in the queue, so that many sprites starting at once
  // leave room for the scripts that are there. The main timeline's frames may hold init clips.
  if (withScripts && (level_ == 0 || HasScripts(frame))) world_.QueueScriptsAt(mark, this, frame);
}

bool Timeline::HasScripts(int frame) const {
  const Frame* f = frames_->GetFrame(frame + 1);
  for (const oBaseObj* obj : f->Items()) {
    if (static_cast<const Tag*>(obj)->TagID == TagCode::DoAction) return true;
  }
  return false;
}

// Children advance even when this timeline is stopped or has a single frame. Past the last frame
// it wraps to 0, which takes the backward path of GotoFrame, so instances that match are kept.
// Scripts are only queued here, so no frame script changes the list while it is being walked.
void Timeline::Advance() {
  // The instances there before move on first; those the new frame places show their first.
  AdvanceChildren(list_);
  const int count = FrameCount();
  if (!playing_ || count <= 1) return;
  GotoFrame(current_ + 1 >= count ? 0 : current_ + 1, true);
}

void Timeline::AdvanceChildren(DisplayList& list) {
  for (auto& [depth, node] : list) {
    if (node->Sprite) node->Sprite->Advance();
    for (auto& part : node->ButtonParts) {
      if (part->Sprite) part->Sprite->Advance();
    }
  }
}

// Returns the first match as a frame counted from 0, although the frame list counts from 1, or -1
// when there is none. Case is ignored. The sizes are compared first because std::equal reads as
// many characters from the tag's name as label has.
int Timeline::FrameOfLabel(const std::string& label) const {
  for (int f = 1; f <= frames_->Count(); ++f) {
    const Frame* frame = frames_->GetFrame(f);
    for (const oBaseObj* obj : frame->Items()) {
      const auto* tag = static_cast<const Tag*>(obj);
      if (tag->TagID != TagCode::FrameLabel) continue;
      const auto* l = As<FrameLabelTag>(tag);
      if (l && l->Name.size() == label.size() &&
          std::equal(label.begin(), label.end(), l->Name.begin(),
                     [](char x, char y) { return std::tolower(x) == std::tolower(y); }))
        return f - 1;
    }
  }
  return -1;
}

void Timeline::RunScripts(int frame) {
  if (frame < 0 || frame >= FrameCount()) return;
  // With a runner set, it takes over the whole frame, and the simple actions below are not
  // interpreted.
  if (world_.Runner()) {
    world_.Runner()->RunFrame(*this, frame);
    return;
  }
  const Frame* f = frames_->GetFrame(frame + 1);
  for (const oBaseObj* obj : f->Items()) {
    const auto* tag = static_cast<const Tag*>(obj);
    const auto* doAction = tag->TagID == TagCode::DoAction ? As<DoActionTag>(tag) : nullptr;
    if (!doAction || !tag->Enabled) continue;
    for (const TimelineAction& a : TimelineActionsOf(doAction->Script)) {
      switch (a.What) {
        case TimelineAction::Stop:
          playing_ = false;
          break;
        case TimelineAction::Play:
          playing_ = true;
          break;
        case TimelineAction::GotoFrame:
          // Queues the scripts of the target instead of running them here, so the loop goes on
          // with the remaining actions of the frame it started with. GotoFrame leaves playing_
          // alone, hence the assignment after it.
          GotoFrame(a.Frame, true);
          playing_ = a.AndPlay;
          break;
        case TimelineAction::GotoLabel: {
          const int target = FrameOfLabel(a.Label);
          // An unknown label moves nothing, yet the play state below still changes.
          if (target >= 0) GotoFrame(target, true);
          playing_ = a.AndPlay;
          break;
        }
        case TimelineAction::NextFrame:
          // On the last frame the clamp in GotoFrame turns this into no move, and the timeline
          // just stops; PrevFrame does the same on frame 0.
          GotoFrame(current_ + 1, true);
          playing_ = false;
          break;
        case TimelineAction::PrevFrame:
          GotoFrame(current_ - 1, true);
          playing_ = false;
          break;
      }
    }
  }
}

void Timeline::ApplyFrame(int frame, DisplayList* reuse) {
  const Frame* f = frames_->GetFrame(frame + 1);
  for (oBaseObj* obj : f->Items()) ApplyTag(static_cast<Tag*>(obj), reuse);
}

namespace {

// The character a placement names. A sprite may place characters the file defines after it:
// the player looks them up when the frame plays, by the ID as read.
Tag* PlacedCharacter(const CharRef& ref, Dict* dict) {
  if (!dict) return nullptr;
  // A nonzero Vir is a resolved reference and wins; otherwise the ID as read is looked up, with
  // negative values and 0xFFFF giving no character.
  if (ref.Vir) return dict->FindByVirID(ref.Vir);
  return ref.IdAsRead >= 0 && ref.IdAsRead < 0xFFFF ? dict->FindChrTag(ref.IdAsRead) : nullptr;
}

}  // namespace

void Timeline::ApplyTag(Tag* tag, DisplayList* reuse) {
  if (!tag->Enabled) return;
  Dict* dict = dict_;
  Placement p;
  switch (tag->TagID) {
    case TagCode::PlaceObject: {
      auto* po = static_cast<PlaceObjectTag*>(tag);
      p.depth = po->Depth;
      p.character = PlacedCharacter(po->Character, dict);
      p.matrix = &po->Matrix;
      if (po->HasColorTransform) p.color = &po->ColorTransform;
      if (!p.character) return;
      Place(p, reuse);
      return;
    }
    case TagCode::PlaceObject2: {
      auto* po = static_cast<PlaceObject2Tag*>(tag);
      p.depth = po->Depth;
      p.move = po->Has(PlaceObject2Tag::Move);
      if (po->Has(PlaceObject2Tag::HasCharacter)) {
        p.character = PlacedCharacter(po->Character, dict);
        // A character that is named but not found drops the whole tag. Going on with a null
        // character would make it look like a move that changes only the other fields.
        if (!p.character) return;
      }
      if (po->Has(PlaceObject2Tag::HasMatrix)) p.matrix = &po->Matrix;
      if (po->Has(PlaceObject2Tag::HasColorTransform)) p.color = &po->ColorTransform;
      p.hasRatio = po->Has(PlaceObject2Tag::HasRatio);
      // Copied whether or not the tag has it; Place reads it only when hasRatio is set, and
      // likewise for the clip depth.
      p.ratio = po->Ratio;
      p.hasClipDepth = po->Has(PlaceObject2Tag::HasClipDepth);
      p.clipDepth = po->ClipDepth;
      if (po->Has(PlaceObject2Tag::HasName)) p.name = &po->Name;
      if (po->HasClipActions()) p.clipEvents = &po->ClipActions;
      Place(p, reuse);
      return;
    }
    case TagCode::RemoveObject:
      Remove(static_cast<RemoveObjectTag*>(tag)->Depth);
      return;
    case TagCode::RemoveObject2:
      Remove(static_cast<RemoveObject2Tag*>(tag)->Depth);
      return;
    default:
      return;
  }
}

namespace {

// The kinds of character whose instances a move may give another character of the same kind.
enum class SwapKind { None, Shape, Morph, StaticText };

SwapKind SwapKindOf(const Tag& character) {
  switch (character.TagID) {
    case TagCode::DefineShape:
    case TagCode::DefineShape2:
    case TagCode::DefineShape3:
      return SwapKind::Shape;
    case TagCode::DefineMorph:
      return SwapKind::Morph;
    case TagCode::DefineText:
    case TagCode::DefineText2:
      return SwapKind::StaticText;
    default:
      return SwapKind::None;
  }
}

// As the reference player does it: a sprite, button or edit text stays what it is and takes
// only the other fields of the move.
bool MoveSwapsCharacter(const Tag& shown, const Tag& moved) {
  // The test for None is needed because a sprite and a button both give None and would otherwise
  // count as the same kind.
  const SwapKind kind = SwapKindOf(shown);
  return kind != SwapKind::None && kind == SwapKindOf(moved);
}

}  // namespace

// Past the two early returns, either the depth is free and the tag places, or it is taken and the
// tag moves. A new node is made for a free depth, or for a move that brings another character of
// the same swappable kind, such as DefineShape to DefineShape3. Any other move only updates fields
// of the node that is there.
void Timeline::Place(const Placement& p, DisplayList* reuse) {
  auto it = list_.find(p.depth);
  DisplayNode* node = it == list_.end() ? nullptr : it->second.get();
  if (p.move && !node) return;  // nothing to move
  // A placement that does not move finds its depth taken: the first instance stays.
  if (!p.move && node) return;
  if (p.character && (!node || (node->Character != p.character &&
                                MoveSwapsCharacter(*node->Character, *p.character)))) {
    std::unique_ptr<DisplayNode> made = MakeNode(p.character, p.depth, reuse);
    if (!made) return;
    if (node && p.move) {
      // A replaced character keeps the place of the one it replaces.
      made->Matrix = node->Matrix;
      made->Color = node->Color;
      made->Ratio = node->Ratio;
      made->ClipDepth = node->ClipDepth;
      made->Name = node->Name;
    }
    node = made.get();
    node->ClipEvents = p.clipEvents;
    // Destroys the replaced node, if there was one, so its fields must have been copied before
    // this.
    list_[p.depth] = std::move(made);
  }
  if (!node) return;
  // Replaces the old matrix rather than multiplying with it; fields the tag does not give keep
  // their values.
  if (p.matrix) node->Matrix = Matrix2D::From(*p.matrix);
  if (p.color) node->Color = ColorXf::From(*p.color);
  if (p.hasRatio) node->Ratio = p.ratio;
  if (p.hasClipDepth) node->ClipDepth = p.clipDepth;
  if (p.name) node->Name = *p.name;
}

// A node taken from reuse costs no new instance and keeps its sprite with the frame it has
// reached. Its placement fields are reset because the replayed tags set them again from the start.
// Returns null when the instance limit is reached.
std::unique_ptr<DisplayNode> Timeline::MakeNode(Tag* character, uint16_t depth,
                                                DisplayList* reuse) {
  if (reuse) {
    auto it = reuse->find(depth);
    if (it != reuse->end() && it->second->Character == character) {
      std::unique_ptr<DisplayNode> kept = std::move(it->second);
      // Taken out so that the moved-from entry is not found by a later placement at the same
      // depth.
      reuse->erase(it);
      kept->Matrix = Matrix2D();
      kept->Color = ColorXf();
      kept->Ratio = 0;
      kept->ClipDepth = 0;
      // A sprite keeps its name, since InitInstance, which would give it one, does not run again
      // for a reused node.
      if (!kept->Sprite) kept->Name.clear();
      return kept;
    }
  }
  if (!world_.TakeInstance()) return nullptr;
  auto node = std::make_unique<DisplayNode>();
  node->World = &world_;
  node->Character = character;
  node->Depth = depth;
  InitInstance(*node, level_);
  return node;
}

// Gives a node what its kind needs: a name for an edit text, a timeline for a sprite, parts for a
// button. Sprites and buttons recurse with a deeper level.
void Timeline::InitInstance(DisplayNode& node, int containerLevel) {
  Tag* character = node.Character;
  // Text fields are named like sprites, from the same count.
  if (character->TagID == TagCode::DefineEditText && node.Name.empty())
    node.Name = world_.NextInstanceName();
  if (character->TagID != TagCode::DefineSprite && character->TagID != TagCode::DefineButton &&
      character->TagID != TagCode::DefineButton2)
    return;
  // Also ends the recursion of a sprite that places itself: the node past the limit stays in the
  // tree, but without content.
  if (containerLevel + 1 > PlayerWorld::kMaxNesting) {
    world_.WarnNesting();
    return;
  }
  if (character->TagID == TagCode::DefineSprite) {
    const auto* sprite = static_cast<const DefineSpriteTag*>(character);
    node.Sprite = std::make_unique<Timeline>(world_, sprite->Frames, containerLevel + 1, dict_);
    node.Sprite->Parent = this;
    node.Sprite->Node = &node;
    if (node.Name.empty()) node.Name = world_.NextInstanceName();
    // Parent, Node and the name are set first, because this call already places the sprite's
    // children and queues its scripts. It also makes a sprite take its automatic name before its
    // children take theirs.
    node.Sprite->GotoFrame(0, true);
    return;
  }
  const auto* button = static_cast<const ButtonTag*>(character);
  const ButRecList& recs = button->Records();
  Dict* dict = dict_;
  const auto* cxTag = character->TagID == TagCode::DefineButton
                          ? As<DefineButtonCXFormTag>(dict->FindRelatedSpeTag(
                                TagCode::DefineButtonCXForm, character->VirID))
                          : nullptr;
  constexpr uint8_t kUpState = 0x01;
  for (int32_t i = 1; i <= recs.Count(); ++i) {
    const ButRec* rec = recs.GetRec(i);
    // Only records for the up state become parts, so the other states of a button are not built.
    if (!(rec->Flags & kUpState) || !rec->Character.Vir) continue;
    Tag* partCharacter = dict->FindByVirID(rec->Character.Vir);
    if (!partCharacter || !world_.TakeInstance()) continue;
    auto part = std::make_unique<DisplayNode>();
    part->World = &world_;
    part->Character = partCharacter;
    part->Depth = rec->Depth;
    part->Matrix = Matrix2D::From(rec->Matrix);
    if (const CXForm* cx = rec->ColorTransformOf()) part->Color = ColorXf::From(*cx);
    // For DefineButton, the separate colour tag, when there is one, overrides the colour of the
    // record for each part.
    if (cxTag) part->Color = ColorXf::From(cxTag->ColorTransform);
    // The button counts as a level: on a main timeline of level 0, a sprite inside a button gets
    // level 2.
    InitInstance(*part, containerLevel + 1);
    node.ButtonParts.push_back(std::move(part));
  }
  // Parts are kept in rising depth, so records at depths 3, 1, 2 end up as 1, 2, 3. The stable
  // sort leaves parts of equal depth in the order of their records.
  std::stable_sort(node.ButtonParts.begin(), node.ButtonParts.end(),
                   [](const auto& x, const auto& y) { return x->Depth < y->Depth; });
}

// Unlike Place, this clears a taken depth first, so a null result for a valid character leaves the
// depth empty. The given name replaces an automatic one, and does so before the sprite's queued
// scripts run. The list owns the node; the pointer is good until the node is removed.
DisplayNode* Timeline::PlaceByScript(Tag* character, uint16_t depth, const std::string& name) {
  if (!character) return nullptr;
  Remove(depth);
  std::unique_ptr<DisplayNode> made = MakeNode(character, depth, nullptr);
  if (!made) return nullptr;
  made->Name = name;
  DisplayNode* node = made.get();
  list_[depth] = std::move(made);
  return node;
}

// Swapping with an empty depth simply moves the one node. Both entries are erased before
// reinsertion because a null left in the list would be dereferenced by AdvanceChildren, and each
// node's Depth is updated to match its new key.
void Timeline::SwapDepths(uint16_t a, uint16_t b) {
  if (a == b) return;
  auto ia = list_.find(a), ib = list_.find(b);
  std::unique_ptr<DisplayNode> na = ia == list_.end() ? nullptr : std::move(ia->second);
  std::unique_ptr<DisplayNode> nb = ib == list_.end() ? nullptr : std::move(ib->second);
  list_.erase(a);
  list_.erase(b);
  if (na) {
    na->Depth = b;
    list_[b] = std::move(na);
  }
  if (nb) {
    nb->Depth = a;
    list_[a] = std::move(nb);
  }
}

// Erasing the entry destroys the node with everything below it, and the destructors drop the
// scripts queued for its timelines. An empty depth is ignored.
void Timeline::Remove(uint16_t depth) {
  auto it = list_.find(depth);
  if (it == list_.end()) return;
  list_.erase(it);
}

}  // namespace trevanne::player
