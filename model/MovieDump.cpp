#include "model/MovieDump.h"

#include "core/MyUtils.h"
#include "model/Flash.h"
#include "model/TagNames.h"
#include "swf/TagDump.h"

namespace trevanne {

void DumpTag(DumpWriter& w, Tag& tag) {
  std::string title = TagName(tag.TagID);
  if (tag.ChrID != -1) title += " " + std::to_string(tag.ChrID);
  if (!tag.Enabled) title += " (disabled)";
  w.Begin(title);
  tag.DumpBody(w);
  w.End();
}

void DumpFrames(DumpWriter& w, const FrameList& frames) {
  for (int32_t i = 1; i <= frames.Count(); ++i) {
    const Frame* frame = frames.GetFrame(i);
    w.Begin("frame " + std::to_string(i));
    for (int32_t k = 1; k <= frame->Count(); ++k) DumpTag(w, *frame->GetTag(k));
    w.End();
  }
}

std::string DumpMovie(Flash& movie, bool showWidths) {
  const SwfHeader& h = movie.MovieDict.Header;
  DumpWriter w(h.Version, showWidths);
  w.Begin("header");
  w.Field("version", h.Version);
  w.Rect("frame size", h.FrameSize);
  w.Field("frame rate",
          std::to_string(h.FrameRate) + " (" + FloatText(h.FrameRate / 256.0) + " fps)");
  w.Field("frame count", movie.Frames.Count());
  w.Field("compressed", movie.Compression.Compressed ? "yes" : "no");
  w.End();
  const Dict& dict = movie.MovieDict;
  for (int32_t i = 1; i <= dict.ChrTags().Count(); ++i) {
    w.Begin("character");
    DumpTag(w, *dict.GetChrTag(i));
    w.End();
  }
  for (int32_t i = 1; i <= dict.SpeTags().Count(); ++i) {
    w.Begin("special");
    DumpTag(w, *dict.GetSpeTag(i));
    w.End();
  }
  w.Begin("timeline");
  DumpFrames(w, movie.Frames);
  w.End();
  return w.Result();
}

}  // namespace trevanne
