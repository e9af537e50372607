/*
 * Builds the pieces of a new movie: its header values, its frames and the tags placed in them.
 * StartPartialMovie fills the header first, frames are then added either tag by tag or by parsing
 * records from a scratch stream, and FinishPartialMovie closes with the frame count. Values held
 * both in the dictionary and on the movie are written together so that they agree. New objects are
 * freed here if handing them to their container throws.
 */
#include "writers/PartialMovie.h"

#include <algorithm>
#include <new>

#include "model/ControlTags.h"
#include "model/Dict.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/Frame.h"
#include "model/SoundTags.h"
#include "model/TagFactory.h"
#include "swf/SwfStream.h"

namespace trevanne {
namespace {

// A new tag of code in frame, at the end or before position; the frame owns it from then on.
template <class T>
T* AddTag(Frame& frame, Flash& movie, uint16_t code, int32_t position = 0) {
  Tag* made = NewTag(code, &frame);
  if (!made) throw std::bad_alloc();
  auto* tag = As<T>(made);
  if (!tag) {
    // The factory made a tag of another type than T, so it is freed before the failure is
    // reported.
    FreeObj(made, &frame);
    throw std::bad_alloc();
  }
  tag->TagDict = &movie.MovieDict;
  tag->TagFrame = &frame;
  try {
    if (position > 0) {
      frame.InsertObj(tag, position);
    } else {
      frame.AddObj(tag);
    }
  } catch (...) {
    // A failed insert leaves the tag without an owner, so it is freed here.
    FreeObj(tag, &frame);
    throw;
  }
  return tag;
}

}  // namespace

// Each switch is set to its own current value: nothing changes on entry, but the scope remembers
// the value to put back.
PartialWriteScope::PartialWriteScope(uint8_t actionsMode)
    : mode_(actionsMode),
      redirection_(Switches().ImportRedirection, Switches().ImportRedirection),
      redirectedPath_(Switches().RedirectedImportPath, Switches().RedirectedImportPath) {}

void SetStage(Flash& movie, const SwfRect& stage) {
  SwfRect& size = movie.MovieDict.Header.FrameSize;
  size.CopyFrom(&stage);
  movie.Xmin = size.Xmin, movie.Xmax = size.Xmax;
  movie.Ymin = size.Ymin, movie.Ymax = size.Ymax;
}

void SetFrameRate(Flash& movie, uint16_t rate) {
  movie.MovieDict.Header.FrameRate = rate;
  movie.FrameRate = rate;
}

void StartPartialMovie(Flash& movie, const Dict& source, const SwfRect& stage) {
  movie.MovieDict.Header.Version = source.Header.Version;
  SetFrameRate(movie, source.Header.FrameRate);
  SetStage(movie, stage);
  const auto* color = As<SetBkgColorTag>(source.FindSpeTag(TagCode::SetBkgColor));
  // Without a source colour the movie's own background fields stay as they were.
  if (!color) return;
  Tag* made = NewTag(TagCode::SetBkgColor, nullptr);
  auto* copy = As<SetBkgColorTag>(made);
  if (!copy) {
    FreeObj(made, nullptr);
    throw std::bad_alloc();
  }
  copy->Color.CopyFrom(&color->Color);
  try {
    // From here the dictionary owns the copy; until then a failure must free it.
    movie.MovieDict.AddSpeTag(copy);
  } catch (...) {
    FreeObj(copy, nullptr);
    throw;
  }
  movie.BkgR = copy->Color.R, movie.BkgG = copy->Color.G, movie.BkgB = copy->Color.B;
}

void WhitenBackground(Flash& movie) {
  auto* color = As<SetBkgColorTag>(movie.MovieDict.FindSpeTag(TagCode::SetBkgColor));
  if (!color) return;
  // This changes the new movie's own tag, as StartPartialMovie copied the colour, so the source
  // keeps its background.
  color->Color.R = color->Color.G = color->Color.B = 255;
  movie.BkgR = movie.BkgG = movie.BkgB = 255;
}

void FinishPartialMovie(Flash& movie) {
  // The header field has 16 bits: 70000 frames are stored as 65535, where a bare cast would wrap
  // to 4464.
  movie.MovieDict.Header.FrameCount = static_cast<uint16_t>(std::min(movie.Frames.Count(), 65535));
  movie.MovieDict.ResolveRelated();
}

Frame& AddFrame(Flash& movie) {
  auto* frame = NewObj<Frame>(&movie.Frames);
  if (!frame) throw std::bad_alloc();
  try {
    movie.Frames.AddObj(frame);
  } catch (...) {
    FreeObj(frame, &movie.Frames);
    throw;
  }
  return *frame;
}

void ReadBackAsFrame(SwfStream& s, Flash& movie, Frame& frame) {
  // A short record header holds the code above six length bits, so the shift alone gives a
  // ShowFrame of length 0.
  s.WriteWord(TagCode::ShowFrame << 6);
  // Stream positions count from 1, so the end passed below is Size() + 1: ten bytes are read from
  // 1 up to 11. If the import throws, the stream isn't cleared.
  s.SetPos(1);
  frame.ImportFrom(s, &movie.MovieDict, false, s.Size() + 1);
  s.Clear();
}

Frame& ReadBackAsNewFrame(SwfStream& s, Flash& movie) {
  // The frame joins the movie before it is filled, so it stays there when reading back fails.
  Frame& frame = AddFrame(movie);
  ReadBackAsFrame(s, movie, frame);
  return frame;
}

void WriteLongTagRecord(SwfStream& s, uint16_t code, const SwfStream& body) {
  // A length field of 63 announces a 32-bit length after the header; code 2 gives 2 * 64 + 63 =
  // 191.
  s.WriteWord(static_cast<uint16_t>(code << 6 | 63));
  s.WriteLong(static_cast<uint32_t>(body.Size()));
  s.WriteBytes(body.Data(), body.Size());
}

PlaceObjectTag* AddPlaceObject(Frame& frame, Flash& movie, int32_t id, uint16_t depth) {
  auto* place = AddTag<PlaceObjectTag>(frame, movie, TagCode::PlaceObject);
  place->Character.Set(id, &movie.MovieDict);
  place->Depth = depth;
  return place;
}

PlaceObject2Tag* AddPlaceObject2(Frame& frame, Flash& movie, uint8_t flags, uint16_t depth,
                                 int32_t id, uint16_t ratio) {
  auto* place = AddTag<PlaceObject2Tag>(frame, movie, TagCode::PlaceObject2);
  place->Flags = flags;
  place->Depth = depth;
  // Flags must be set before this test. Without HasCharacter the id is ignored, so callers that
  // only move or change an instance can leave its default.
  if (place->Has(PlaceObject2Tag::HasCharacter)) place->Character.Set(id, &movie.MovieDict);
  place->Ratio = ratio;
  return place;
}

RemoveObjectTag* AddRemoveObject(Frame& frame, Flash& movie, int32_t id, uint16_t depth,
                                 int32_t position) {
  auto* remove = AddTag<RemoveObjectTag>(frame, movie, TagCode::RemoveObject, position);
  remove->Character.Set(id, &movie.MovieDict);
  remove->Depth = depth;
  return remove;
}

RemoveObject2Tag* AddRemoveObject2(Frame& frame, Flash& movie, uint16_t depth, int32_t position) {
  auto* remove = AddTag<RemoveObject2Tag>(frame, movie, TagCode::RemoveObject2, position);
  // This form removes by depth alone, so no character is set.
  remove->Depth = depth;
  return remove;
}

FrameLabelTag* AddFrameLabel(Frame& frame, Flash& movie, const std::string& name,
                             int32_t position) {
  auto* label = AddTag<FrameLabelTag>(frame, movie, TagCode::FrameLabel, position);
  label->Name = name;
  return label;
}

StartSoundTag* AddStartSound(Frame& frame, Flash& movie, int32_t soundID) {
  auto* start = AddTag<StartSoundTag>(frame, movie, TagCode::StartSound);
  start->Sound.Set(soundID, &movie.MovieDict);
  return start;
}

}  // namespace trevanne
