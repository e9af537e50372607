/*
 * Replays the control tags of a timeline into a list of placed instances, and can then write,
 * measure or describe that list. ApplyTag hands a tag to a handler that adds, changes or removes
 * an entry and notes the effect in the entry's change bits and in the list's frame state. That
 * state builds up from tag to tag, so ClearFrameState has to run between frames. An entry sits in
 * a placement chain, a chain per depth and ordered maps keyed by its own fields, and these must be
 * updated together. Entries point at tags and their clip actions without owning them, so the tags
 * must outlive the entries.
 */
#include "timeline/DisplayList.h"

#include <cmath>
#include <limits>

#include "actions/ClipActions.h"
#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "model/ControlTags.h"
#include "model/Dict.h"
#include "model/DisplayTags.h"
#include "model/SoundTags.h"
#include "model/VideoTags.h"
#include "swf/SwfStream.h"
#include "timeline/LayerType.h"

namespace trevanne {
namespace {

using PO2 = PlaceObject2Tag;

// The integer nearest to x, halves to even; never -0, which would print as "-0".
double Nint(double x) {
  // std::round sends halves away from zero, so an exact half is halved, rounded and doubled: 2.5
  // becomes 1.25, 1, then 2, while 3.5 becomes 1.75, 2, then 4.
  const double rounded =
      std::fabs(x - std::trunc(x)) == 0.5 ? 2.0 * std::round(x / 2.0) : std::round(x);
  // A value such as -0.3 rounds to -0, and adding +0 turns that into +0.
  return rounded + 0.0;
}

std::string IntText(double x) {
  // The cast drops the decimals that std::to_string would print for a double. Callers pass values
  // already rounded by Nint, and they must be finite, because converting NaN or infinity to an
  // integer is undefined.
  return std::to_string(static_cast<long long>(x));
}

constexpr double kDegrees = 180 / 3.14159265358979323846;

std::string JoinNames(const std::vector<FrameLabelTag*>& labels) {
  std::string text;
  // The separator depends on the text so far, not on the position, so empty names at the start add
  // no comma.
  for (const FrameLabelTag* label : labels) text += (text.empty() ? "" : ", ") + label->Name;
  return text;
}

// The fields a PlaceObject2 carries, copied into the entry; the clip actions are the caller's.
void CopyPresentFields(Layer& entry, const PO2& tag, bool withTagAlpha) {
  // A field whose flag is clear keeps the value an earlier tag gave it, which lets a move change
  // the matrix and leave the name alone.
  if (tag.Has(PO2::HasMatrix)) entry.Matrix.CopyFrom(tag.Matrix);
  if (tag.Has(PO2::HasColorTransform))
    entry.ColorTransform.CopyFrom(tag.ColorTransform, withTagAlpha);
  if (tag.Has(PO2::HasRatio)) entry.Ratio = tag.Ratio;
  if (tag.Has(PO2::HasClipDepth)) {
    entry.ClipDepth = tag.ClipDepth;
    entry.ClipDepthSet = 1;
    // The order is kept with the value so that WriteBody can put the clip depth on the same side
    // of the name again.
    entry.ClipDepthAfterName = tag.ClipDepthAfterName;
  }
  if (tag.Has(PO2::HasName)) entry.Name = tag.Name;
}

// The change bits of the fields a PlaceObject2 set; the shape tween is judged on the entry's
// accumulated flags.
uint16_t FieldChanges(const Layer& entry, const PO2& tag, const Dict* dict) {
  // Call this after the tag's flags, character and fields are in the entry, since the morph test
  // reads the entry. A move with just a matrix, on a morph that got its ratio earlier, gives
  // Matrix | ShapeTween = 0x0A.
  uint16_t changes = 0;
  if (tag.Has(PO2::HasMatrix)) changes |= LayerChange::Matrix;
  if (tag.Has(PO2::HasColorTransform)) changes |= LayerChange::ColorTransform;
  if (MorphOrVideoOf(entry, dict) == MorphOrVideo::Morph) changes |= LayerChange::ShapeTween;
  if (tag.Has(PO2::HasClipDepth)) changes |= LayerChange::ClipDepth;
  if (tag.Has(PO2::HasClipActionsFlag)) changes |= LayerChange::ClipActions;
  return changes;
}

uint16_t KeyChanges(const Layer& entry, const Dict* dict) {
  const Tag* character = entry.Character(dict);
  return LayerChange::Placed |
         (IsButtonWithActions(character) ? LayerChange::ButtonWithActions : 0);
}

void WriteRecordHeader(SwfStream& s, int32_t bodyLength) {
  // The low six bits of the header word hold the length, and 63 in them means that a 32-bit length
  // follows. A body of 62 bytes therefore gets a 2-byte header, and one of 63 bytes a 6-byte
  // header.
  if (bodyLength >= 63) {
    s.WriteWord(TagCode::PlaceObject2 << 6 | 63);
    s.WriteLong(static_cast<uint32_t>(bodyLength));
  } else {
    s.WriteWord(static_cast<uint16_t>(TagCode::PlaceObject2 << 6 | bodyLength));
  }
}

}  // namespace

// ---- Layer ----

Layer::Layer() {
  ObjectID = ObjID::Layer;
  Matrix.Parent = this;
  ColorTransform.Parent = this;
}

// The private list fields are left out and take their defaults, so the copy has no neighbours, no
// sequence number and no touched slot. ClipActions and PlacingTag are copied as plain pointers to
// the same tags.
Layer::Layer(const Layer& other)
    : oBaseObj(other),
      Flags(other.Flags),
      ReadID(other.ReadID),
      VirID(other.VirID),
      Name(other.Name),
      Depth(other.Depth),
      Matrix(other.Matrix),
      ColorTransform(other.ColorTransform),
      Ratio(other.Ratio),
      ClipDepth(other.ClipDepth),
      ClipActions(other.ClipActions),
      PlacingTag(other.PlacingTag),
      Touched(other.Touched),
      Changes(other.Changes),
      ClipDepthSet(other.ClipDepthSet),
      ClipDepthAfterName(other.ClipDepthAfterName) {
  // The copied members must name this entry as their parent, not the one they were copied from.
  Matrix.Parent = this;
  ColorTransform.Parent = this;
}

Tag* Layer::Character(const Dict* dict) const {
  return dict ? dict->FindByVirID(VirID) : nullptr;
}

// Depth 3 with clip depth 7 gives 4..7; clip depth 3 gives first 4 and last 3, hence false. The
// 32-bit results keep depth 65535 + 1 from wrapping to 0. Without the clip depth flag the outputs
// are left untouched.
bool Layer::MaskedDepths(int32_t& first, int32_t& last) const {
  if (!Has(PO2::HasClipDepth)) return false;
  first = Depth + 1;
  last = ClipDepth;
  return last >= first;
}

void Layer::WriteBody(SwfStream& body, bool withoutClipDepth, const Dict* dict) const {
  // The record describes the whole entry as a new placement, so the Move bit left by earlier tags
  // must go. All flags are settled before the first write, because the flag byte leads the record
  // and tells a reader which fields follow.
  uint8_t flags = Flags & ~PO2::Move;
  if (withoutClipDepth) flags &= ~PO2::HasClipDepth;
  // Dropping the flag when there is no action list also guards the dereference at the end of this
  // method.
  if (!ClipActions) flags &= ~PO2::HasClipActionsFlag;
  body.WriteByte(flags);
  body.WriteWord(Depth);
  if (flags & PO2::HasCharacter) {
    int32_t id = dict ? dict->ChrIDOfVirID(VirID) : -1;
    // With no ID from the dictionary, the ID that the placing tag read is written instead. 0xFFFF
    // is the default of an entry that was never given one, and it goes out without a warning.
    if (id == -1) {
      if (ReadID != 0xFFFF)
        Warning("Layer.ExportAsPo2Tag:recovering ChrID " + std::to_string(ReadID));
      id = ReadID;
    }
    body.WriteWord(static_cast<uint16_t>(id));
  }
  // From here on the field order is fixed by the record format; only the clip depth may stand on
  // either side of the name.
  if (flags & PO2::HasMatrix) Matrix.ExportTo(body);
  if (flags & PO2::HasColorTransform) ColorTransform.ExportTo(body);
  if (flags & PO2::HasRatio) body.WriteWord(Ratio);
  const bool clipDepth = flags & PO2::HasClipDepth, name = flags & PO2::HasName;
  if (clipDepth && !ClipDepthAfterName) body.WriteWord(ClipDepth);
  if (name) body.WriteString(Name);
  if (clipDepth && ClipDepthAfterName) body.WriteWord(ClipDepth);
  if (flags & PO2::HasClipActionsFlag) ClipActions->ExportTo(body);
}

void Layer::ExportAsPo2Tag(SwfStream& s, bool withoutClipDepth, Dict* dict) {
  // The record refers to its character by ID, so the definition has to come earlier in the stream.
  if (Has(PO2::HasCharacter) && dict) dict->ExportVirTagTo(VirID, s);
  // The header holds the body's length, so the body is built in a stream of its own first.
  SwfStream body;
  WriteBody(body, withoutClipDepth, dict);
  WriteRecordHeader(s, body.Size());
  s.WriteBytes(body.Data(), body.Size());
  // A video instance shows the frames of the stream up to its ratio: they follow the record.
  if (auto* stream = As<VideoStreamTag>(Character(dict))) {
    // Ratio counts frames from 0 and CurrentVideoFrame from 1: ratio 4 gives 5, and an entry
    // without a ratio gives 1. The value is stored in the stream's tag, which other entries may
    // share.
    stream->CurrentVideoFrame = Has(PO2::HasRatio) ? Ratio + 1 : 1;
    stream->ExportDueFrames(s);
  }
}

void Layer::GetBounds(SwfRect& rect, const Dict* dict) const {
  Tag* character = Has(PO2::HasCharacter) ? Character(dict) : nullptr;
  if (!character) {
    rect.SetEmptyBounds();
    return;
  }
  character->GetBounds(rect);
  if (Has(PO2::HasMatrix)) Matrix.FindMinTransformedRect(rect);
}

PlacementValues Layer::DescribePlacement(const Dict* dict) const {
  PlacementValues v;
  if (Has(PO2::HasMatrix)) {
    // Positions are in twips, 20 to a pixel. Halving, rounding and dividing by 10 gives pixels to
    // one decimal: 1234 becomes 617, then 61.7.
    const double x = Nint(Matrix.TranslateX / 2.0) / 10, y = Nint(Matrix.TranslateY / 2.0) / 10;
    // The scale of an axis is the length of its transformed unit vector, so rotation does not
    // alter it. The values are 16.16 fixed point, where 65536 is 1, and dividing by 655.36 gives
    // percent: 32768 shows as 50. A mirrored axis also gets a positive percentage; its flip shows
    // up as an angle of 180.
    const double sx = std::hypot(static_cast<double>(Matrix.ScaleX), Matrix.RotateSkew0);
    const double sy = std::hypot(static_cast<double>(Matrix.ScaleY), Matrix.RotateSkew1);
    const double px = Nint(sx / 655.36), py = Nint(sy / 655.36);
    // Negated as an integer, so that a zero skew gives +0 and not the angle of -0.
    const double minusSkew1 = static_cast<double>(-static_cast<int64_t>(Matrix.RotateSkew1));
    // These are the directions of the two transformed axes. A pure rotation by 30 degrees has sin
    // 30 in RotateSkew0 and -sin 30 in RotateSkew1, so both angles come to 30 and are shown below
    // as one rotation.
    const double ax =
        Nint(std::atan2(static_cast<double>(Matrix.RotateSkew0), Matrix.ScaleX) * kDegrees);
    const double ay = Nint(std::atan2(minusSkew1, Matrix.ScaleY) * kDegrees);
    // One NaN or infinity among the terms makes the sum non-finite, so a single test covers all
    // six before IntText converts them.
    if (!std::isfinite(x + y + px + py + ax + ay)) {
      Warning("Matrix calculation error");
    } else {
      v.X = FloatText(x);
      v.Y = FloatText(y);
      // Rounded percentages are compared, so a difference too small to show does not split the
      // scale. 100 and 50 fill YScale alone, 50 and 50 fill Scale, and 100 and 100 leave all three
      // empty.
      if (px != py) {
        if (px != 100) v.XScale = IntText(px);
        if (py != 100) v.YScale = IntText(py);
      } else if (px != 100) {
        v.Scale = IntText(px);
      }
      // Equal angles mean a rotation and different ones a skew; an angle of 0 leaves its text
      // empty.
      if (ay != ax) {
        if (ay != 0) v.HorSkew = IntText(ay);
        if (ax != 0) v.VerSkew = IntText(ax);
      } else if (ax != 0) {
        v.Rotate = IntText(ax);
      }
    }
  }
  switch (MorphOrVideoOf(*this, dict)) {
    case MorphOrVideo::Morph:
      // The ratio spans 0 to 65535, so dividing by 655.35 gives percent: 32768 shows as 50.
      v.ShapeTween = IntText(Nint(Ratio / 655.35));
      break;
    case MorphOrVideo::Video:
      v.VideoFrame = std::to_string(Ratio + 1);
      break;
    default:
      break;
  }
  v.ClipDepth = Has(PO2::HasClipDepth) ? ClipDepth : -1;
  if (Has(PO2::HasColorTransform)) {
    const CXForm& cx = ColorTransform;
    const auto add = [](int32_t term) { return term == 0 ? std::string() : std::to_string(term); };
    // 256 stands for a factor of 1 and gives an empty text, and 128 gives "50". The test is on the
    // raw term, so 255 still shows, as "100".
    const auto mult = [](int32_t term) {
      return term == 256 ? std::string() : IntText(Nint(term / 2.56));
    };
    if (cx.HasAdd) {
      v.RedAdd = add(cx.AddR), v.GreenAdd = add(cx.AddG), v.BlueAdd = add(cx.AddB);
      if (cx.HasAlpha) v.AlphaAdd = add(cx.AddA);
    }
    if (cx.HasMult) {
      v.RedMult = mult(cx.MultR), v.GreenMult = mult(cx.MultG), v.BlueMult = mult(cx.MultB);
      if (cx.HasAlpha) v.AlphaMult = mult(cx.MultA);
    }
  }
  return v;
}

std::string Layer::PositionText() const {
  return Has(PO2::HasMatrix) ? Matrix.PositionText() + " " : std::string();
}

std::string Layer::DetailText(const Dict* dict) const {
  std::string text;
  if (Has(PO2::HasMatrix)) text += Matrix.ScaleRotationText() + " ";
  switch (MorphOrVideoOf(*this, dict)) {
    case MorphOrVideo::Morph:
      text += "T%" + IntText(Nint(Ratio / 655.35)) + " ";
      break;
    case MorphOrVideo::Video:
      text += "F" + std::to_string(Ratio + 1) + " ";
      break;
    default:
      break;
  }
  if (Has(PO2::HasClipDepth)) {
    // A mask covers the depths above its own up to and including its clip depth.
    text += "M" + std::to_string(Depth + 1);
    // Depth 3 with clip depth 7 gives "M4..7", and with clip depth 4 just "M4".
    if (ClipDepth != Depth + 1) text += ".." + std::to_string(ClipDepth);
  }
  return text;
}

std::string Layer::ColorText() const {
  return Has(PO2::HasColorTransform) ? ColorTransform.Text() + " " : std::string();
}

// ---- LayerList: entries and their indexes ----

LayerList::LayerList() {
  ObjectID = ObjID::LayerList;
}

LayerList::~LayerList() {
  Clear();
}

void LayerList::Clear() {
  // This must come before the entries are freed, because ClearFrameState below writes to every
  // entry still in touched_.
  touched_.clear();
  for (Layer* layer = first_; layer;) {
    Layer* next = layer->next_;
    FreeObj(layer, this);
    layer = next;
  }
  first_ = last_ = nullptr;
  count_ = 0;
  byDepth_.clear();
  byDepthAndChr_.clear();
  videoEntries_.clear();
  items_.clear();
  itemsValid_ = true;
  ClearFrameState();
}

// Takes an entry out of the chains and maps without freeing it, so the list no longer owns it.
// With Parent cleared, a later IndexOf or DeleteLayer on this list ignores it.
void LayerList::DetachChild(oBaseObj* child) {
  if (!child || !As<Layer>(child) || child->Parent != this) return;
  Unlink(static_cast<Layer*>(child));
  child->Parent = nullptr;
}

void LayerList::ClearFrameState() {
  Changed = Emptied = Refilled = 0;
  FrameActions.clear();
  Labels.clear();
  Anchors.clear();
  SoundFlags = 0;
  StartedSounds.clear();
  // Resetting just the touched entries keeps the cost down to what the frame did. It relies on
  // MarkTouched being called wherever a replay step sets Changes.
  for (Layer* layer : touched_) {
    layer->Touched = 0;
    layer->Changes = 0;
    layer->ClipDepthSet = 0;
    layer->touchedSlot_ = -1;
  }
  touched_.clear();
}

// The vector is a cache, rebuilt from the chain on the first call after an entry was added or
// removed. The rebuild reuses the same vector, so a caller that changes the list while looping
// needs a copy.
const std::vector<Layer*>& LayerList::Items() const {
  if (!itemsValid_) {
    items_.clear();
    items_.reserve(count_);
    for (Layer* layer = first_; layer; layer = layer->next_) items_.push_back(layer);
    itemsValid_ = true;
  }
  return items_;
}

Layer* LayerList::GetLayer(int32_t no) const {
  if (no < 1 || no > count_) CriticalError("ObjList.GetObj:Invalid No");
  return Items()[no - 1];
}

// A linear search, with 0 meaning not found as positions start at 1. The replay works with Layer
// pointers and so avoids this cost.
int32_t LayerList::IndexOf(const Layer* layer) const {
  if (!layer || layer->Parent != this) return 0;
  const auto& items = Items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] == layer) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

// Depth and VirID must be set beforehand, as they become index keys here, and the entry must not
// be in a list already. The video index is left to UpdateVideoIndex, which needs the dictionary.
void LayerList::AddLayer(Layer* layer) {
  if (!layer) return;
  layer->Parent = this;
  // Sequence numbers only rise, so in the maps they separate entries with equal depth and
  // character and keep them in placement order.
  layer->seq_ = nextSeq_++;
  layer->prev_ = last_;
  layer->next_ = nullptr;
  (last_ ? last_->next_ : first_) = layer;
  last_ = layer;
  DepthChain& chain = byDepth_[layer->Depth];
  layer->prevAtDepth_ = chain.last;
  layer->nextAtDepth_ = nullptr;
  (chain.last ? chain.last->nextAtDepth_ : chain.first) = layer;
  chain.last = layer;
  layer->indexedVir_ = layer->VirID;
  byDepthAndChr_.emplace(ChrKey{layer->Depth, layer->VirID, layer->seq_}, layer);
  ++count_;
  itemsValid_ = false;
}

// Expects an entry of this list, which both callers check through Parent. Depth must be unchanged
// since AddLayer, or the wrong chain would be updated.
void LayerList::Unlink(Layer* layer) {
  (layer->prev_ ? layer->prev_->next_ : first_) = layer->next_;
  (layer->next_ ? layer->next_->prev_ : last_) = layer->prev_;
  const auto chain = byDepth_.find(layer->Depth);
  if (chain != byDepth_.end()) {
    DepthChain& c = chain->second;
    (layer->prevAtDepth_ ? layer->prevAtDepth_->nextAtDepth_ : c.first) = layer->nextAtDepth_;
    (layer->nextAtDepth_ ? layer->nextAtDepth_->prevAtDepth_ : c.last) = layer->prevAtDepth_;
    // An empty chain is removed, so each depth left in the map has a first entry for FirstAtDepth
    // and ForEachDepth to return.
    if (!c.first) byDepth_.erase(chain);
  }
  // VirID may have changed since the entry was indexed, so the key is built from indexedVir_, the
  // value the map knows.
  byDepthAndChr_.erase(ChrKey{layer->Depth, layer->indexedVir_, layer->seq_});
  if (layer->videoStream_) videoEntries_.erase(VideoKey{layer->videoStream_, layer->seq_});
  if (layer->touchedSlot_ >= 0) {
    // The last element fills the freed slot, which avoids a search, and its own slot number has to
    // follow. If the entry is itself the last one, it is copied onto itself and popped, and its
    // slot is reset below.
    Layer* moved = touched_.back();
    touched_[layer->touchedSlot_] = moved;
    moved->touchedSlot_ = layer->touchedSlot_;
    touched_.pop_back();
  }
  layer->prev_ = layer->next_ = layer->prevAtDepth_ = layer->nextAtDepth_ = nullptr;
  layer->touchedSlot_ = -1;
  layer->videoStream_ = 0;
  --count_;
  itemsValid_ = false;
}

void LayerList::DeleteLayer(Layer* layer) {
  if (!layer || layer->Parent != this) return;
  Unlink(layer);
  FreeObj(layer, this);
}

// Needed after each change of VirID on a listed entry. A map key cannot be edited in place, so the
// entry is erased and inserted again; its sequence number stays, and with it its rank in placement
// order.
void LayerList::ReindexCharacter(Layer* layer) {
  if (layer->VirID == layer->indexedVir_) return;
  byDepthAndChr_.erase(ChrKey{layer->Depth, layer->indexedVir_, layer->seq_});
  layer->indexedVir_ = layer->VirID;
  byDepthAndChr_.emplace(ChrKey{layer->Depth, layer->VirID, layer->seq_}, layer);
}

// Compares the stream the entry should be indexed under with the one it is indexed under, 0
// meaning none. Flags and VirID must be up to date, since a first ratio or a new character can
// change the answer.
void LayerList::UpdateVideoIndex(Layer* layer, const Dict* dict) {
  const VirKey stream =
      MorphOrVideoOf(*layer, dict) == MorphOrVideo::Video ? layer->VirID : VirKey{0};
  if (stream == layer->videoStream_) return;
  if (layer->videoStream_) videoEntries_.erase(VideoKey{layer->videoStream_, layer->seq_});
  layer->videoStream_ = stream;
  if (stream) videoEntries_.emplace(VideoKey{stream, layer->seq_}, layer);
}

void LayerList::MarkTouched(Layer* layer) {
  layer->Touched = 1;
  // An entry hit by several tags of one frame is listed once.
  if (layer->touchedSlot_ >= 0) return;
  layer->touchedSlot_ = static_cast<int32_t>(touched_.size());
  touched_.push_back(layer);
}

Layer* LayerList::FirstAtDepth(uint16_t depth) const {
  const auto it = byDepth_.find(depth);
  return it == byDepth_.end() ? nullptr : it->second.first;
}

Layer* LayerList::FirstAtDepthWithChr(uint16_t depth, VirKey virID) const {
  // Sequence numbers start at 1, so a key with 0 sorts just before the oldest entry with this
  // depth and character. If depth 5 holds character 8 and later character 9, asking for 9 finds
  // the second entry, while asking for 10 falls back to the first.
  const auto it = byDepthAndChr_.lower_bound(ChrKey{depth, virID, 0});
  if (it != byDepthAndChr_.end() && std::get<0>(it->first) == depth &&
      std::get<1>(it->first) == virID)
    return it->second;
  return FirstAtDepth(depth);
}

int32_t LayerList::FindByDepth(uint16_t depth) const {
  return IndexOf(FirstAtDepth(depth));
}

int32_t LayerList::FindByDepthAndChr(uint16_t depth, VirKey virID) const {
  return IndexOf(FirstAtDepthWithChr(depth, virID));
}

// ---- LayerList: replay ----

void LayerList::ApplyTag(Tag* tag, Dict* dict) {
  if (!tag) return;
  switch (tag->TagID) {
    case TagCode::PlaceObject:
      ApplyPlaceObject(tag, dict);
      break;
    case TagCode::PlaceObject2:
      ApplyPlaceObject2(tag, dict);
      break;
    case TagCode::RemoveObject:
      if (const auto* remove = As<RemoveObjectTag>(tag))
        ApplyRemoval(FirstAtDepthWithChr(remove->Depth, remove->Character.Vir));
      break;
    case TagCode::RemoveObject2:
      if (const auto* remove = As<RemoveObject2Tag>(tag)) ApplyRemoval(FirstAtDepth(remove->Depth));
      break;
    case TagCode::DoAction:
      FrameActions.push_back(tag);
      break;
    case TagCode::FrameLabel:
      if (auto* label = As<FrameLabelTag>(tag))
        (label->IsNamedAnchor() ? Anchors : Labels).push_back(label);
      break;
    case TagCode::StartSound:
      SoundFlags |= StartSoundFlag;
      if (const auto* start = As<StartSoundTag>(tag))
        StartedSounds.push_back(static_cast<uint16_t>(start->Sound.IdAsRead));
      break;
    case TagCode::SoundStreamHead:
    case TagCode::SoundStreamHead2:
      SoundFlags |= StreamHeadFlag;
      break;
    case TagCode::SoundStreamBlock:
      SoundFlags |= StreamBlockFlag;
      break;
    default:
      // Leaves without setting Changed, which is meant for the codes handled above.
      return;
  }
  Changed = 1;
}

// The entry is filled before AddLayer because the index needs its final VirID. It also means that
// a fill that throws leaves the list untouched, with just the unlisted entry to free.
template <class Fill>
void LayerList::PlaceNew(uint16_t depth, const Dict* dict, Fill fill) {
  Layer* entry = NewObj<Layer>(this);
  if (!entry) return;
  entry->Depth = depth;
  try {
    fill(*entry);
  } catch (const MyException&) {
    FreeObj(entry, this);  // already logged; the frame goes on without it
    return;
  }
  AddLayer(entry);
  MarkTouched(entry);
  UpdateVideoIndex(entry, dict);
  CheckRefilled();
}

void LayerList::CheckRefilled() {
  // If a frame removes the sole entry, Emptied is set; a placement later in that frame brings the
  // count back to 1 and sets Refilled.
  if (Emptied && count_ == 1) Refilled = 1;
}

void LayerList::ApplyPlaceObject(Tag* tag, Dict* dict) {
  auto* place = As<PlaceObjectTag>(tag);
  if (!place) return;
  PlaceNew(place->Depth, dict, [&](Layer& entry) {
    // PlaceObject has no flag byte, so equivalent PlaceObject2 flags are made up here; the export
    // and text methods go by them.
    entry.Flags = PO2::HasCharacter | PO2::HasMatrix;
    entry.ReadID = static_cast<uint16_t>(place->Character.IdAsRead);
    entry.VirID = place->Character.Vir;
    entry.Matrix.CopyFrom(place->Matrix);
    entry.PlacingTag = tag;
    entry.Changes = KeyChanges(entry, dict) | LayerChange::Matrix;
    if (place->HasColorTransform) {
      entry.Flags |= PO2::HasColorTransform;
      entry.ColorTransform.CopyFrom(place->ColorTransform, false);
      entry.Changes |= LayerChange::ColorTransform;
    }
  });
}

void LayerList::ApplyPlaceObject2(Tag* tag, Dict* dict) {
  auto* place = As<PO2>(tag);
  if (!place) return;
  // Move alone changes the entry at the depth, HasCharacter alone adds an entry, and both together
  // swap the character of the existing one. A tag with neither bit has no effect on the entries.
  switch (place->Flags & (PO2::Move | PO2::HasCharacter)) {
    case PO2::Move: {
      Layer* entry = FirstAtDepth(place->Depth);
      if (!entry) return;
      // Flags are merged, not replaced: a move that carries just a color transform must not hide
      // the matrix set before.
      entry->Flags |= place->Flags;
      CopyPresentFields(*entry, *place, false);
      if (place->Has(PO2::HasClipActionsFlag)) {
        entry->ClipActions = &place->ClipActions;
        Warning("LayerList.ApplyTag:PO2_Move and HasMCActs");
      }
      // A plain move leaves out KeyChanges, so it does not count as a placement.
      entry->Changes = FieldChanges(*entry, *place, dict);
      MarkTouched(entry);
      UpdateVideoIndex(entry, dict);
      return;
    }
    case PO2::HasCharacter:
      // The entry is appended even if the depth is occupied; lookups by depth then still return
      // the older one.
      PlaceNew(place->Depth, dict, [&](Layer& entry) {
        entry.Flags = place->Flags;
        entry.ReadID = static_cast<uint16_t>(place->Character.IdAsRead);
        entry.VirID = place->Character.Vir;
        CopyPresentFields(entry, *place, true);
        if (place->Has(PO2::HasClipActionsFlag)) entry.ClipActions = &place->ClipActions;
        entry.PlacingTag = tag;
        entry.Changes = KeyChanges(entry, dict) | FieldChanges(entry, *place, dict);
      });
      return;
    case PO2::Move | PO2::HasCharacter: {
      Layer* entry = FirstAtDepth(place->Depth);
      if (!entry) return;
      // The entry is reused, so it keeps its place in the list, and the matrix, name and other
      // fields the tag omits carry over to the new character.
      entry->Flags |= place->Flags;
      entry->ReadID = static_cast<uint16_t>(place->Character.IdAsRead);
      entry->VirID = place->Character.Vir;
      ReindexCharacter(entry);
      CopyPresentFields(*entry, *place, true);
      if (place->Has(PO2::HasClipActionsFlag)) entry->ClipActions = &place->ClipActions;
      entry->PlacingTag = tag;
      entry->Changes = KeyChanges(*entry, dict) | FieldChanges(*entry, *place, dict);
      MarkTouched(entry);
      UpdateVideoIndex(entry, dict);
      CheckRefilled();
      return;
    }
    default:
      return;
  }
}

void LayerList::ApplyRemoval(Layer* layer) {
  if (!layer) return;
  DeleteLayer(layer);
  // Set on removal only, so a list that was empty before the frame does not count as emptied.
  if (count_ == 0) Emptied = 1;
}

void LayerList::ShowVideoFrames(const Dict* dict) const {
  if (!dict) return;
  for (auto it = videoEntries_.begin(); it != videoEntries_.end();) {
    const VirKey stream = it->first.first;
    // Keys sort by stream, then by sequence number, so the largest possible number leads past the
    // last entry of this stream. With keys (7,2), (7,9) and (8,4), stream 7 stops at (8,4), and
    // the element before it, (7,9), supplies the ratio.
    const auto next =
        videoEntries_.upper_bound(VideoKey{stream, std::numeric_limits<uint64_t>::max()});
    const Layer* lastInList = std::prev(next)->second;
    if (auto* video = As<VideoStreamTag>(dict->FindByVirID(stream)))
      video->CurrentVideoFrame = lastInList->Ratio + 1;
    it = next;
  }
}

// ---- LayerList: what a frame shows ----

void LayerList::ExportFrameAsPo2Tags(SwfStream& s, bool withoutClipDepth, bool all, Dict* dict) {
  // A copy: writing a character must not see the list change under it.
  const std::vector<Layer*> entries = Items();
  for (Layer* layer : entries) {
    if (all || layer->Touched) layer->ExportAsPo2Tag(s, withoutClipDepth, dict);
  }
  for (Tag* action : FrameActions) action->ExportTo(s);
  for (FrameLabelTag* label : Labels) label->ExportTo(s);
  for (FrameLabelTag* anchor : Anchors) anchor->ExportTo(s);
}

void LayerList::GetFrameBounds(SwfRect& rect, const Dict* dict) const {
  if (!first_) {
    rect.SetEmptyBounds();
    return;
  }
  first_->GetBounds(rect, dict);
  for (Layer* layer = first_->next_; layer; layer = layer->next_) {
    SwfRect bounds;
    layer->GetBounds(bounds, dict);
    rect.Union(&bounds);
  }
}

int LayerList::FrameState() const {
  // A frame that removes the sole entry, places another and has an action gives 1 + 2 + 4 + 8 =
  // 15. A frame without handled tags still gives 2 while entries remain.
  return (Changed ? 0x01 : 0) | (count_ > 0 ? 0x02 : 0) | (Refilled ? 0x04 : 0) |
         (FrameActions.empty() ? 0 : 0x08);
}

std::string LayerList::LabelsText() const {
  std::string text = JoinNames(Labels);
  // Labels "a" and "b" with anchor "c" give "a, b c".
  if (!Anchors.empty()) text += (text.empty() ? "" : " ") + JoinNames(Anchors);
  return text;
}

LayerList& LayersOf(FrameList& frames) {
  // The cast is unchecked, so nothing but a LayerList may be handed to KeepReplay.
  if (auto* list = static_cast<LayerList*>(frames.Replay())) return *list;
  auto* list = NewObj<LayerList>(&frames);
  if (!list) throw std::bad_alloc();
  frames.KeepReplay(list);
  return *list;
}

}  // namespace trevanne
