// The display list of one timeline: one entry (Layer) per placed character instance, replayed
// from the frames' control tags, with what the last applied frame did to it. Entries stay in
// placement order; several entries may share a depth, and every lookup by depth means the
// first of them in that order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/As.h"
#include "model/Frame.h"
#include "model/Tag.h"
#include "swf/SwfRecords.h"

namespace trevanne {

class ClipActionList;
class Dict;
class FrameLabelTag;
class SwfStream;

// Change bits of an entry in the last applied frame.
namespace LayerChange {
inline constexpr uint16_t Placed = 0x01, Matrix = 0x02, ColorTransform = 0x04, ShapeTween = 0x08,
                          ClipDepth = 0x10, ClipActions = 0x40, ButtonWithActions = 0x80;
}  // namespace LayerChange

// What the property panel shows of a placed instance; every text is empty when it does not
// apply.
struct PlacementValues {
  std::string X, Y;
  std::string Scale, XScale, YScale;
  std::string Rotate, HorSkew, VerSkew;
  std::string ShapeTween, VideoFrame;
  int32_t ClipDepth = -1;  // -1 for an instance that masks nothing
  std::string RedAdd, GreenAdd, BlueAdd, AlphaAdd;
  std::string RedMult, GreenMult, BlueMult, AlphaMult;
};

class Layer : public oBaseObj {
 public:
  OWN_OBJECT_ID(Layer, Layer);
  // The PlaceObject2 flag bits, accumulated over the tags that placed, moved or replaced it.
  uint8_t Flags = 0;
  uint16_t ReadID = 0xFFFF;  // the character ID as the placing tag read it
  VirKey VirID = 0;          // the character; 0 when none
  std::string Name;
  // Fixed while the entry is in a list: the list indexes its entries by depth.
  uint16_t Depth = 0;
  SwfMatrix Matrix;
  CXForm ColorTransform{true};
  uint16_t Ratio = 0;
  uint16_t ClipDepth = 0;
  ClipActionList* ClipActions = nullptr;  // owned by the PlaceObject2 tag that set them
  Tag* PlacingTag = nullptr;              // the tag that created or last replaced the entry
  uint8_t Touched = 0;             // a tag of the last applied frame placed, moved or replaced it
  uint16_t Changes = 0;            // LayerChange bits of the last applied frame
  uint8_t ClipDepthSet = 0;        // a tag of the last applied frame set the clip depth
  uint8_t ClipDepthAfterName = 1;  // field order of the tag that set the clip depth

  Layer();
  // A copy holds the values of the entry and belongs to no list.
  Layer(const Layer& other);
  Layer& operator=(const Layer&) = delete;

  bool Has(uint8_t flag) const { return Flags & flag; }
  // The character in dict; none when the entry has none or it is gone.
  Tag* Character(const Dict* dict) const;
  // The depths this instance masks: depth + 1 .. clip depth. False for an instance that is no
  // mask or whose clip depth lies at or below its own depth.
  bool MaskedDepths(int32_t& first, int32_t& last) const;

  // Writes the entry as a PlaceObject2 record, its character (once) before it and the due
  // frames of a video stream after it.
  void ExportAsPo2Tag(SwfStream& s, bool withoutClipDepth, Dict* dict);
  // The character's bounds, transformed by the matrix; the empty bounds without a character.
  void GetBounds(SwfRect& rect, const Dict* dict) const;

  PlacementValues DescribePlacement(const Dict* dict) const;
  // The short texts of the list columns.
  std::string PositionText() const;
  std::string DetailText(const Dict* dict) const;
  std::string ColorText() const;

 private:
  friend class LayerList;
  void WriteBody(SwfStream& body, bool withoutClipDepth, const Dict* dict) const;

  // The list's bookkeeping; never copied.
  uint64_t seq_ = 0;  // placement order
  Layer* prev_ = nullptr;
  Layer* next_ = nullptr;
  Layer* prevAtDepth_ = nullptr;
  Layer* nextAtDepth_ = nullptr;
  int32_t touchedSlot_ = -1;
  VirKey indexedVir_ = 0;
  VirKey videoStream_ = 0;
};

// Owns its entries. They are chained in placement order and indexed by depth, by depth and
// character, and by video stream, so that a frame's replay costs what its tags do and not what
// the list holds; positions (1-based) are worked out only when asked for.
class LayerList : public FrameReplay {
 public:
  // What the last applied frame did.
  uint8_t Changed = 0;             // some tag of it was handled
  uint8_t Emptied = 0;             // a removal left the list empty
  uint8_t Refilled = 0;            // after that, the list received an entry and holds exactly one
  std::vector<Tag*> FrameActions;  // its DoAction tags
  std::vector<FrameLabelTag*> Labels, Anchors;
  uint16_t SoundFlags = 0;              // the ...Flag bits below
  std::vector<uint16_t> StartedSounds;  // the sound IDs, as read, of its StartSound tags

  enum : uint16_t { StartSoundFlag = 0x100, StreamHeadFlag = 0x200, StreamBlockFlag = 0x400 };

  LayerList();
  ~LayerList() override;
  LayerList(const LayerList&) = delete;
  LayerList& operator=(const LayerList&) = delete;

  // Frees every entry and forgets what the last frame did.
  void Clear() override;
  void DetachChild(oBaseObj* child) override;
  // Forgets what the last applied frame did, before the next one is applied.
  void ClearFrameState();

  int32_t Count() const { return count_; }
  bool IsEmpty() const override { return count_ == 0; }
  // The entries in placement order; valid until the list changes.
  const std::vector<Layer*>& Items() const;
  Layer* GetLayer(int32_t no) const;  // 1-based
  int32_t IndexOf(const Layer* layer) const;
  // Appends an entry the list then owns.
  void AddLayer(Layer* layer);
  // Frees the entry (which must be in the list).
  void DeleteLayer(Layer* layer);

  // 1-based position of the first entry at depth, 0 when none.
  int32_t FindByDepth(uint16_t depth) const;
  // The first entry at depth with that character, else the first entry at depth.
  int32_t FindByDepthAndChr(uint16_t depth, VirKey virID) const;
  Layer* FirstAtDepth(uint16_t depth) const;
  Layer* FirstAtDepthWithChr(uint16_t depth, VirKey virID) const;

  // Applies one tag of a frame; codes that do not act on the display list are ignored.
  void ApplyTag(Tag* tag, Dict* dict);

  // Writes the entries (all, or those the last frame touched) as PlaceObject2 records, then
  // the frame's actions, labels and anchors.
  void ExportFrameAsPo2Tags(SwfStream& s, bool withoutClipDepth, bool all, Dict* dict);
  // The union of the entries' bounds; the empty bounds for an empty list.
  void GetFrameBounds(SwfRect& rect, const Dict* dict) const;
  // 0x01 changed, 0x02 not empty, 0x04 refilled, 0x08 frame actions.
  int FrameState() const;
  std::string LabelsText() const;

  // The entries that the last applied frame touched, in the order they were first touched.
  const std::vector<Layer*>& TouchedLayers() const { return touched_; }
  // Calls fn(depth, first entry at depth) for every occupied depth, lowest depth first.
  template <class Fn>
  void ForEachDepth(Fn fn) const {
    for (const auto& [depth, chain] : byDepth_) fn(depth, chain.first);
  }
  // Shows in every video stream that an entry places the frame of its ratio (the last such
  // entry in list order wins).
  void ShowVideoFrames(const Dict* dict) const;

 private:
  struct DepthChain {
    Layer* first = nullptr;
    Layer* last = nullptr;
  };
  using ChrKey = std::tuple<uint16_t, VirKey, uint64_t>;
  using VideoKey = std::pair<VirKey, uint64_t>;

  void ApplyPlaceObject(Tag* tag, Dict* dict);
  void ApplyPlaceObject2(Tag* tag, Dict* dict);
  void ApplyRemoval(Layer* layer);
  // Appends a filled entry; a failure to fill it discards it.
  template <class Fill>
  void PlaceNew(uint16_t depth, const Dict* dict, Fill fill);
  void MarkTouched(Layer* layer);
  void CheckRefilled();
  void ReindexCharacter(Layer* layer);
  void UpdateVideoIndex(Layer* layer, const Dict* dict);
  void Unlink(Layer* layer);

  int32_t count_ = 0;
  uint64_t nextSeq_ = 1;
  Layer* first_ = nullptr;
  Layer* last_ = nullptr;
  std::map<uint16_t, DepthChain> byDepth_;
  std::map<ChrKey, Layer*> byDepthAndChr_;
  std::map<VideoKey, Layer*> videoEntries_;
  std::vector<Layer*> touched_;
  mutable std::vector<Layer*> items_;
  mutable bool itemsValid_ = true;
};

// The display list of a timeline, made on first use and kept by the frame list.
LayerList& LayersOf(FrameList& frames);

}  // namespace trevanne
