/*
 * Brings a timeline's display list to a requested frame by applying the tags of the frames in
 * between, and answers questions about bounds and video on top of that. CurrentFrame tells how far
 * the list has been applied, with 0 for not at all, so going forward costs only the new frames
 * while going back starts over. The replay position is shared by everyone who uses the same frame
 * list. Bounds and the video answer are kept in the frame list, and a static object offers them to
 * the model.
 */
#include "timeline/TimelineReplay.h"

#include <algorithm>
#include <vector>

#include "core/ScopeGuard.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/Frame.h"
#include "model/SpriteTags.h"
#include "model/VideoTags.h"
#include "timeline/DisplayList.h"

namespace trevanne {
namespace {

// Sprites that show sprites are measured inside one another; deeper than this, or back into a
// timeline being measured, a sprite counts with the empty bounds.
constexpr size_t kMaxBoundsNesting = 64;

// A stack with the innermost timeline last, pushed and popped by GetTimelineBounds alone.
std::vector<const FrameList*>& TimelinesBeingMeasured() {
  static std::vector<const FrameList*> timelines;
  return timelines;
}

bool CanMeasure(const FrameList& frames) {
  const auto& measuring = TimelinesBeingMeasured();
  // The depth limit stops long chains of sprites; the search stops a sprite that shows itself,
  // directly or through others.
  return measuring.size() < kMaxBoundsNesting &&
         std::find(measuring.begin(), measuring.end(), &frames) == measuring.end();
}

// The first rectangle replaces the total, so the total's starting value never enters the union.
void Unite(SwfRect& total, bool& any, const SwfRect& rect) {
  if (any) {
    total.Union(&rect);
  } else {
    total.CopyFrom(&rect);
    any = true;
  }
}

bool IsVideoStream(const Dict* dict, VirKey virID) {
  const Tag* tag = dict ? dict->FindByVirID(virID) : nullptr;
  return tag && tag->TagID == TagCode::VideoStream;
}

bool PlacesVideo(const Tag* tag) {
  if (const auto* place = As<PlaceObjectTag>(tag))
    return IsVideoStream(place->TagDict, place->Character.Vir);
  if (const auto* place2 = As<PlaceObject2Tag>(tag))
    return place2->Has(PlaceObject2Tag::HasCharacter) &&
           IsVideoStream(place2->TagDict, place2->Character.Vir);
  return false;
}

// The frame's number, found at once while a writer goes through the frames in order.
int32_t FrameNoNearCursor(const FrameList& frames, const Frame* frame) {
  // Covers the two usual cases, the frame just replayed and the one after it, before searching the
  // whole list. The caller takes 0 as not found.
  for (int32_t n : {frames.CurrentFrame, frames.CurrentFrame + 1}) {
    if (n >= 1 && n <= frames.Count() && frames.GetFrame(n) == frame) return n;
  }
  return frames.IndexOf(frame);
}

}  // namespace

void GotoFrame(FrameList& frames, int32_t n, Dict* dict) {
  LayerList& list = LayersOf(frames);
  const int32_t count = frames.Count();
  if (count == 0) {
    ResetDisplayList(frames);
    return;
  }
  n = std::clamp(n, 1, count);
  // With CurrentFrame 4, a call for 7 applies frames 5 to 7, a call for 2 empties the list and
  // applies 1 and 2, and a call for 4 applies nothing and keeps the list as it is.
  int32_t start = frames.CurrentFrame + 1;
  if (n < frames.CurrentFrame) {
    list.Clear();
    start = 1;
  }
  try {
    for (int32_t f = start; f <= n; ++f) {
      // Cleared before every frame, not once per call, so that the labels, sounds and touched
      // entries read afterwards belong to frame n alone.
      list.ClearFrameState();
      for (oBaseObj* obj : frames.GetFrame(f)->Items()) list.ApplyTag(static_cast<Tag*>(obj), dict);
    }
  } catch (...) {
    // Frames half applied would be applied again by the next call.
    ResetDisplayList(frames);
    throw;
  }
  // Moved only after all tags went through, so CurrentFrame never claims a frame that was half
  // applied.
  frames.CurrentFrame = n;
  list.ShowVideoFrames(dict);
}

void ResetDisplayList(FrameList& frames) {
  if (frames.HasLayers()) LayersOf(frames).Clear();
  frames.CurrentFrame = 0;
}

void GetTimelineBounds(FrameList& frames, Dict* dict, SwfRect& rect) {
  if (frames.BoundsValid) {
    rect.CopyFrom(&frames.Bounds);
    return;
  }
  if (const auto* movie = As<Flash>(frames.Parent)) {
    rect.CopyFrom(&movie->MovieDict.Header.FrameSize);
    return;
  }
  if (!CanMeasure(frames)) {
    // This answer is not stored in the frame list, so a later call from outside the nesting can
    // still measure the timeline.
    rect.SetEmptyBounds();
    return;
  }
  TimelinesBeingMeasured().push_back(&frames);
  // Pops on every way out, also when the replay throws; otherwise the timeline would count as
  // being measured from then on.
  const ScopeGuard measuring([] { TimelinesBeingMeasured().pop_back(); });
  // Without the rewind, a replay already standing at a later frame would skip nothing but a list
  // at frame 1 would not apply it anew.
  ResetDisplayList(frames);
  // An entry keeps its bounds until a tag touches it, so the frames' union is the union of
  // what each frame touched, with the empty bounds for every frame that shows nothing.
  SwfRect total;
  bool any = false;
  SwfRect bounds;
  for (int32_t f = 1; f <= frames.Count(); ++f) {
    GotoFrame(frames, f, dict);
    const LayerList& list = LayersOf(frames);
    if (list.Count() == 0) {
      bounds.SetEmptyBounds();
      Unite(total, any, bounds);
    }
    for (const Layer* layer : list.TouchedLayers()) {
      layer->GetBounds(bounds, dict);
      Unite(total, any, bounds);
    }
  }
  // Reached with nothing united, for example when the timeline has no frames.
  if (!any) total.SetEmptyBounds();
  frames.Bounds.CopyFrom(&total);
  frames.BoundsValid = true;
  rect.CopyFrom(&total);
}

int SpriteActionFlags(const FrameList& frames) {
  int flags = 0;
  if (const auto* sprite = As<DefineSpriteTag>(frames.Parent); sprite && sprite->HasInitClip())
    flags |= 0x01;
  // Stops as soon as both bits are set, since further frames cannot add anything.
  for (int32_t i = 1; i <= frames.Count() && flags != 0x03; ++i) {
    const int frameFlags = frames.GetFrame(i)->ActionFlags();
    if (frameFlags & 1) flags |= 0x01;
    if (frameFlags & 2) flags |= 0x02;
  }
  return flags;
}

bool TimelinePlacesVideo(FrameList& frames) {
  // Negative means not examined yet, 0 no video, 1 video. The inner break leaves only the frame's
  // tags; the loop condition then ends the search.
  if (frames.PlacesVideo < 0) {
    frames.PlacesVideo = 0;
    for (int32_t i = 1; i <= frames.Count() && !frames.PlacesVideo; ++i) {
      for (const oBaseObj* obj : frames.GetFrame(i)->Items()) {
        if (PlacesVideo(static_cast<const Tag*>(obj))) {
          frames.PlacesVideo = 1;
          break;
        }
      }
    }
  }
  return frames.PlacesVideo == 1;
}

VideoStreamTag* VideoMovedBy(const PlaceObject2Tag& tag) {
  Frame* frame = tag.TagFrame;
  auto* frames = frame ? As<FrameList>(frame->Parent) : nullptr;
  if (!frames || !TimelinePlacesVideo(*frames)) return nullptr;
  const int32_t n = FrameNoNearCursor(*frames, frame);
  if (n == 0) return nullptr;
  // Moves the timeline's shared replay and leaves it at this frame, which is cheap while tags are
  // asked about in frame order.
  GotoFrame(*frames, n, tag.TagDict);
  const Layer* entry = LayersOf(*frames).FirstAtDepth(tag.Depth);
  return entry ? As<VideoStreamTag>(entry->Character(tag.TagDict)) : nullptr;
}

namespace {

// The timeline's answers to the model, installed while the program starts.
class ReplayAnswers final : public TimelineQuestions {
 public:
  ReplayAnswers() { InstallTimelineQuestions(this); }
  void TimelineBounds(FrameList& frames, Dict* dict, SwfRect& rect) override {
    GetTimelineBounds(frames, dict, rect);
  }
  VideoStreamTag* VideoMovedBy(const PlaceObject2Tag& tag) override {
    // The qualified name is needed: inside the class the plain name means this method, which would
    // call itself.
    return trevanne::VideoMovedBy(tag);
  }
};

// Its constructor does the installing, and as a static object it stays alive for as long as the
// program runs.
ReplayAnswers answers;

}  // namespace

}  // namespace trevanne
