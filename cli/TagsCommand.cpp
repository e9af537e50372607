// trevanne-cli tags: the movie as loaded, one line per item, fields separated by tabs and
// nesting shown by two-space indentation.
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "cli/MovieLoading.h"
#include "core/MyUtils.h"
#include "swf/ControlTags.h"
#include "swf/TagNames.h"
#include "swf/oFlash.h"
#include "tags/AssetTags.h"
#include "tags/DisplayTags.h"
#include "tags/SpriteTags.h"

namespace trevanne::cli {
namespace {

class TagLister {
 public:
  explicit TagLister(int version) : version_(version) {}

  void Timeline(const FrameList& frames, int level) {
    for (int32_t i = 1; i <= frames.Count(); ++i) {
      Line(level, "frame " + std::to_string(i));
      const Frame* frame = frames.GetFrame(i);
      for (int32_t k = 1; k <= frame->Count(); ++k) TimelineTag(frame->GetTag(k), level + 1);
    }
  }

  void Characters(const Dict& dict) {
    for (int32_t i = 1; i <= dict.ChrTags().Count(); ++i) {
      const Tag* tag = dict.GetChrTag(i);
      Line(0, "character\t" + Text(SymbolText(tag)) + "\t" + Text(SymbolDetails(tag)));
      if (const auto* sprite = dynamic_cast<const DefineSpriteTag*>(tag))
        Timeline(sprite->Frames, 1);
    }
    for (int32_t i = 1; i <= dict.SpeTags().Count(); ++i) {
      Tag* tag = dict.GetSpeTag(i);
      std::string line = "special\t" + TagName(tag->TagID) + "\t" + Text(SpecialTagText(tag));
      if (!tag->Enabled) line += "\tdisabled";
      Line(0, line);
    }
  }

 private:
  void TimelineTag(Tag* tag, int level) {
    std::string line = TagName(tag->TagID);
    if (tag->ChrID != -1) line += "\tchrid=" + std::to_string(tag->ChrID);
    line += Details(tag);
    line += "\tlength=" + std::to_string(tag->GetBodyLength());
    Line(level, line);
  }

  std::string Details(const Tag* tag) const {
    if (const auto* p = dynamic_cast<const PlaceObjectTag*>(tag))
      return "\tuses=" + std::to_string(p->Character.IdAsRead) +
             "\tdepth=" + std::to_string(p->Depth);
    if (const auto* p = dynamic_cast<const PlaceObject2Tag*>(tag)) {
      std::string text = "\tdepth=" + std::to_string(p->Depth);
      if (p->Has(PlaceObject2Tag::HasCharacter))
        text += "\tuses=" + std::to_string(p->Character.IdAsRead);
      if (p->Has(PlaceObject2Tag::HasName)) text += "\tname=\"" + Text(p->Name) + "\"";
      return text;
    }
    if (const auto* r = dynamic_cast<const RemoveObjectTag*>(tag))
      return "\tuses=" + std::to_string(r->Character.IdAsRead) +
             "\tdepth=" + std::to_string(r->Depth);
    if (const auto* r = dynamic_cast<const RemoveObject2Tag*>(tag))
      return "\tdepth=" + std::to_string(r->Depth);
    if (const auto* l = dynamic_cast<const FrameLabelTag*>(tag)) {
      return "\tlabel=\"" + Text(l->Name) + "\"" + (l->IsNamedAnchor() ? "\tanchor" : "");
    }
    return {};
  }

  std::string Text(const std::string& bytes) const {
    return MovieTextToUtf8(bytes, version_, true);
  }

  static void Line(int level, const std::string& text) {
    std::printf("%s%s\n", std::string(static_cast<size_t>(level) * 2, ' ').c_str(), text.c_str());
  }

  int version_;
};

bool ListTags(const std::string& file, const Invocation&) {
  Flash movie;
  const LoadResult result = LoadMovie(file, movie);
  if (result == LoadResult::Cancelled) return false;
  const SwfHeader& h = movie.MovieDict.Header;
  std::printf("movie\t%s\n", file.c_str());
  std::printf("header\tversion=%d\tframe-size=%d,%d,%d,%d\trate=%d\tframes=%d\tcompressed=%s\n",
              h.Version, h.FrameSize.Xmin, h.FrameSize.Xmax, h.FrameSize.Ymin, h.FrameSize.Ymax,
              h.FrameRate, movie.Frames.Count(), movie.Compression.Compressed ? "yes" : "no");
  TagLister lister(h.Version);
  lister.Timeline(movie.Frames, 0);
  lister.Characters(movie.MovieDict);
  return result == LoadResult::Loaded;
}

int RunTags(const Invocation& inv) {
  return ForEachFile(inv, ListTags);
}

}  // namespace

Command TagsCommand() {
  return {"tags",
          "list each movie as loaded: header, frames with their tags, characters and "
          "special tags",
          "FILE...",
          {},
          RunTags};
}

}  // namespace trevanne::cli
