/*
 * Turns a movie into a flat list of tab-separated text lines, with nesting kept as a level number.
 * TagListing creates one TagLister and feeds it the movie and header lines, then the main
 * timeline, then the characters and special tags. All of them go through Line, which shares one
 * counter for tag positions, so changing the order of these calls renumbers the tags that commands
 * pick by position. ListingLineText later turns a line into its printed form.
 */
#include "views/TagListing.h"

#include <cstdio>
#include <utility>

#include "core/MyUtils.h"
#include "model/AssetTags.h"
#include "model/ControlTags.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/SpriteTags.h"
#include "model/TagNames.h"

namespace trevanne::cli {
namespace {

class TagLister {
 public:
  explicit TagLister(int version) : version_(version) {}

  void Timeline(const FrameList& frames, int level) {
    // Frames and their tags are fetched by 1-based index, here and for the dictionary lists below.
    for (int32_t i = 1; i <= frames.Count(); ++i) {
      Line(level, "frame " + std::to_string(i));
      const Frame* frame = frames.GetFrame(i);
      for (int32_t k = 1; k <= frame->Count(); ++k) TimelineTag(frame->GetTag(k), level + 1);
    }
  }

  void Characters(const Dict& dict) {
    for (int32_t i = 1; i <= dict.ChrTags().Count(); ++i) {
      Tag* tag = dict.GetChrTag(i);
      Line(0, "character\t" + Text(SymbolText(tag)) + "\t" + Text(SymbolDetails(tag)), tag);
      // The sprite's frames go in right after its own line, at level 1 with their tags at level 2,
      // and their numbering starts again at 1.
      if (const auto* sprite = As<DefineSpriteTag>(tag)) Timeline(sprite->Frames, 1);
    }
    for (int32_t i = 1; i <= dict.SpeTags().Count(); ++i) {
      Tag* tag = dict.GetSpeTag(i);
      std::string line = "special\t" + TagName(tag->TagID) + "\t" + Text(SpecialTagText(tag));
      if (!tag->Enabled) line += "\tdisabled";
      Line(0, line, tag);
    }
  }

  void Line(int level, const std::string& text, Tag* tag = nullptr) {
    // The counter moves for lines with a tag and not for others, so the first tag gets 1 and frame
    // lines get 0.
    lines_.push_back({level, text, tag, tag ? ++tagCount_ : 0});
  }

  // Empties the lister by moving its lines out, so it is the last call made on it.
  std::vector<ListingLine> TakeLines() { return std::move(lines_); }

 private:
  void TimelineTag(Tag* tag, int level) {
    std::string line = TagName(tag->TagID);
    // A ChrID of -1 marks a tag without a character id.
    if (tag->ChrID != -1) line += "\tchrid=" + std::to_string(tag->ChrID);
    line += Details(tag);
    line += "\tlength=" + std::to_string(tag->GetBodyLength());
    Line(level, line, tag);
  }

  // Gives the fields special to placing, removing and label tags; for other tags the empty result
  // lets the length follow directly.
  std::string Details(const Tag* tag) const {
    if (const auto* p = As<PlaceObjectTag>(tag))
      return "\tuses=" + std::to_string(p->Character.IdAsRead) +
             "\tdepth=" + std::to_string(p->Depth);
    if (const auto* p = As<PlaceObject2Tag>(tag)) {
      std::string text = "\tdepth=" + std::to_string(p->Depth);
      if (p->Has(PlaceObject2Tag::HasCharacter))
        text += "\tuses=" + std::to_string(p->Character.IdAsRead);
      if (p->Has(PlaceObject2Tag::HasName)) text += "\tname=\"" + Text(p->Name) + "\"";
      return text;
    }
    if (const auto* r = As<RemoveObjectTag>(tag))
      return "\tuses=" + std::to_string(r->Character.IdAsRead) +
             "\tdepth=" + std::to_string(r->Depth);
    if (const auto* r = As<RemoveObject2Tag>(tag)) return "\tdepth=" + std::to_string(r->Depth);
    if (const auto* l = As<FrameLabelTag>(tag)) {
      return "\tlabel=\"" + Text(l->Name) + "\"" + (l->IsNamedAnchor() ? "\tanchor" : "");
    }
    return {};
  }

  // Asks for control characters to be escaped, since tabs separate the fields of a line.
  std::string Text(const std::string& bytes) const {
    return MovieTextToUtf8(bytes, version_, true);
  }

  int version_;
  int32_t tagCount_ = 0;
  std::vector<ListingLine> lines_;
};

}  // namespace

std::vector<ListingLine> TagListing(const Flash& movie, const std::string& file) {
  const SwfHeader& h = movie.MovieDict.Header;
  TagLister lister(h.Version);
  lister.Line(0, "movie\t" + file);
  // Seven 32-bit numbers of at most 11 characters and the fixed text fit in 200 bytes. The rate is
  // printed as stored, so 24 frames per second shows as 6144, and the frame size is in twips.
  char header[200];
  std::snprintf(header, sizeof header,
                "header\tversion=%d\tframe-size=%d,%d,%d,%d\trate=%d\tframes=%d\tcompressed=%s",
                h.Version, h.FrameSize.Xmin, h.FrameSize.Xmax, h.FrameSize.Ymin, h.FrameSize.Ymax,
                h.FrameRate, movie.Frames.Count(), movie.Compression.Compressed ? "yes" : "no");
  lister.Line(0, header);
  lister.Timeline(movie.Frames, 0);
  lister.Characters(movie.MovieDict);
  return lister.TakeLines();
}

std::string ListingLineText(const ListingLine& line, bool numbered) {
  // The indent comes before the position: at level 2 the tag with position 7 starts with four
  // blanks, then "#7" and a tab.
  std::string text(static_cast<size_t>(line.Level) * 2, ' ');
  if (numbered && line.Position != 0) text += "#" + std::to_string(line.Position) + "\t";
  return text + line.Text;
}

}  // namespace trevanne::cli
