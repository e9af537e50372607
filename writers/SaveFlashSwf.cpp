#include "writers/SaveFlashSwf.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/Dict.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/Frame.h"
#include "swf/SwfStream.h"
#include "timeline/DisplayList.h"
#include "timeline/TimelineReplay.h"
#include "writers/PartialMovie.h"

namespace trevanne {
namespace {

using PO2 = PlaceObject2Tag;

// The visible depths as one flag per depth; none when every depth is kept.
class DepthFilter {
 public:
  explicit DepthFilter(const tVisibleDepths* depths) : active_(depths != nullptr) {
    if (!active_) return;
    kept_.assign(65536, false);
    for (uint16_t depth : *depths) kept_[depth] = true;
  }
  bool Active() const { return active_; }
  bool Keeps(uint16_t depth) const { return !active_ || kept_[depth]; }

 private:
  bool active_;
  std::vector<bool> kept_;
};

template <class T>
bool DepthIfA(const Tag& tag, uint16_t& depth) {
  const auto* typed = As<T>(&tag);
  if (typed) depth = typed->Depth;
  return typed != nullptr;
}

// The depth a placement or removal acts on; false for other tags.
bool DepthOf(const Tag& tag, uint16_t& depth) {
  switch (tag.TagID) {
    case TagCode::PlaceObject:
    case TagCode::PlaceObject2:
    case TagCode::RemoveObject:
    case TagCode::RemoveObject2:
      break;
    default:
      return false;
  }
  return DepthIfA<PlaceObjectTag>(tag, depth) || DepthIfA<PlaceObject2Tag>(tag, depth) ||
         DepthIfA<RemoveObjectTag>(tag, depth) || DepthIfA<RemoveObject2Tag>(tag, depth);
}

bool LeftOut(const Tag& tag, const DepthFilter& filter, bool withFrameActions) {
  if (!filter.Active()) return false;
  switch (tag.TagID) {
    case TagCode::SoundStreamHead:
    case TagCode::SoundStreamBlock:
    case TagCode::SoundStreamHead2:
      return true;
    case TagCode::DoAction:
      return !withFrameActions;
    default:
      break;
  }
  uint16_t depth = 0;
  return DepthOf(tag, depth) && !filter.Keeps(depth);
}

// A mask written as an ordinary instance for as long as the scope lives.
class ClipDepthOff {
 public:
  ClipDepthOff(Tag& tag, bool on) : place_(on ? As<PO2>(&tag) : nullptr) {
    if (!place_ || !place_->Has(PO2::HasClipDepth)) {
      place_ = nullptr;
      return;
    }
    saved_ = place_->Flags;
    place_->Flags &= ~PO2::HasClipDepth;
  }
  ~ClipDepthOff() {
    if (!place_) return;
    place_->Flags = saved_;
    place_->BodyLength = -1;  // the length of the shorter body is not the tag's
  }
  ClipDepthOff(const ClipDepthOff&) = delete;
  ClipDepthOff& operator=(const ClipDepthOff&) = delete;

 private:
  PO2* place_;
  uint8_t saved_ = 0;
};

struct RangeBuild {
  Flash& source;
  SwfStream& scratch;
  const DepthFilter& filter;
  bool withFrameActions;
  bool withoutClipDepth;

  // Replays frames 1 to n with only the placements and removals of the visible depths: what
  // the other depths do never changes these, and a batch of one movie per layer then costs
  // each layer a pass over the tags instead of building the whole display list.
  void ReplayVisibleDepths(int32_t n, Dict* dict) {
    ResetDisplayList(source.Frames);
    LayerList& list = LayersOf(source.Frames);
    for (int32_t f = 1; f <= n; ++f) {
      list.ClearFrameState();
      for (oBaseObj* obj : source.Frames.GetFrame(f)->Items()) {
        auto* tag = static_cast<Tag*>(obj);
        uint16_t depth = 0;
        if (DepthOf(*tag, depth) && !filter.Keeps(depth)) continue;
        list.ApplyTag(tag, dict);
      }
    }
    source.Frames.CurrentFrame = n;
    list.ShowVideoFrames(dict);
  }

  // The first frame as the display list shows it, restricted to the visible depths.
  void WriteFirstFrame(int32_t n) {
    Dict* dict = &source.MovieDict;
    if (filter.Active()) {
      ReplayVisibleDepths(n, dict);
    } else {
      GotoFrame(source.Frames, n, dict);
    }
    LayerList& list = LayersOf(source.Frames);
    if (filter.Active() && !withFrameActions) list.FrameActions.clear();
    list.ExportFrameAsPo2Tags(scratch, withoutClipDepth, /*all=*/true, dict);
    ResetDisplayList(source.Frames);
  }

  void WriteLaterFrame(int32_t n) {
    Dict& dict = source.MovieDict;
    const std::vector<oBaseObj*> tags = source.Frames.GetFrame(n)->Items();
    for (oBaseObj* obj : tags) {
      auto& tag = *static_cast<Tag*>(obj);
      if (LeftOut(tag, filter, withFrameActions)) continue;
      ClipDepthOff mask(tag, withoutClipDepth);
      tag.ExportWithRelated(scratch);
      dict.ExportRelatedTagTo(TagCode::ExportAssets, tag.VirID, scratch);
    }
  }
};

}  // namespace

void BuildFrameRangeMovie(Flash& movie, Flash* source, int32_t first, int32_t last,
                          bool withFrameActions, bool withoutClipDepth, uint8_t actionsMode,
                          const tVisibleDepths* visibleDepths) {
  if (!source || source->Frames.Count() == 0) return;
  const int32_t count = source->Frames.Count();
  first = std::clamp(first, 1, count);
  last = std::clamp(last, 1, count);
  if (last < first) std::swap(first, last);
  PartialWriteScope switches(actionsMode);
  Dict& dict = source->MovieDict;
  StartPartialMovie(movie, dict, dict.Header.FrameSize);
  SwfStream scratch;
  scratch.SetDelta(8192);
  dict.PrepareExport();
  const DepthFilter filter(visibleDepths);
  RangeBuild range{*source, scratch, filter, withFrameActions, withoutClipDepth};
  try {
    BuildPartialMovie(movie, [&] {
      for (int32_t n = first; n <= last; ++n) {
        if (n == first) {
          range.WriteFirstFrame(n);
        } else {
          range.WriteLaterFrame(n);
        }
        ReadBackAsNewFrame(scratch, movie);
      }
    });
  } catch (...) {
    ResetDisplayList(source->Frames);
    throw;
  }
  // Moves of video instances replay the source to find their stream.
  ResetDisplayList(source->Frames);
}

void SaveFlashSwf(Flash* source, int32_t first, int32_t last, bool withFrameActions, bool overwrite,
                  bool withoutClipDepth, uint8_t actionsMode, const std::string& file,
                  const tVisibleDepths* visibleDepths) {
  Flash movie;
  BuildFrameRangeMovie(movie, source, first, last, withFrameActions, withoutClipDepth, actionsMode,
                       visibleDepths);
  movie.SaveToFile(file, overwrite);
}

}  // namespace trevanne
