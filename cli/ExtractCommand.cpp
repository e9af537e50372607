// trevanne-cli extract, symbols and layers: parts of a movie written as stand-alone movies, one
// at a time or, as the desktop program's batch dialogs do, every library symbol or every layer
// into a folder.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "actions/ActScript.h"
#include "cli/CliPlatform.h"
#include "cli/Commands.h"
#include "cli/MovieLoading.h"
#include "core/ErrorManager.h"
#include "model/Flash.h"
#include "model/SpriteTags.h"
#include "timeline/TimelineInfo.h"
#include "views/BatchExtract.h"
#include "writers/SaveFlashSwf.h"
#include "writers/SaveFrameSwf.h"
#include "writers/SaveTagSwf.h"

namespace trevanne::cli {
namespace {

// Names match exactly, so "Stop" is refused. On failure mode is left untouched.
bool ParseActions(const std::string& text, uint8_t& mode) {
  static const struct {
    const char* name;
    uint8_t mode;
  } kModes[] = {{"keep", kKeepScripts}, {"stop", kStopScripts}, {"remove", kRemoveScripts}};
  for (const auto& m : kModes) {
    if (text != m.name) continue;
    mode = m.mode;
    return true;
  }
  return false;
}

// Depths are appended in the order given, and duplicates are kept: "3,1,3" gives three entries.
// The range check makes the cast to uint16_t lossless. An empty part fails, but the depths before
// it are already in the list.
bool ParseDepths(const std::string& text, tVisibleDepths& depths) {
  for (const std::string& part : SplitAt(text, ',')) {
    int64_t depth = 0;
    if (!ParseNumber(part, 0, 65535, depth)) return false;
    depths.push_back(static_cast<uint16_t>(depth));
  }
  return true;
}

bool ParseRange(const std::string& text, int32_t& first, int32_t& last) {
  // For "3..10" the dots are at index 1, so the halves are "3" and "10". A missing half, as in
  // "5..", is empty text, which ParseNumber refuses. Both outputs are set only after both halves
  // have parsed.
  const size_t dots = text.find("..");
  if (dots == std::string::npos) return false;
  int64_t a = 0, b = 0;
  if (!ParseNumber(text.substr(0, dots), 0, 65535, a)) return false;
  if (!ParseNumber(text.substr(dots + 2), 0, 65535, b)) return false;
  first = static_cast<int32_t>(a), last = static_cast<int32_t>(b);
  return true;
}

// ---- extract ----

enum class PartKind { Symbol, Frame, Frames };

// Only the fields of the chosen Kind are filled, apart from Actions, which applies to all three
// kinds. The optional fields tell an option that was not given from one given as 0: "--mode 0" is
// a choice, while an empty Mode leaves it to the symbol's tag.
struct ExtractRequest {
  PartKind Kind = PartKind::Symbol;
  int32_t Symbol = 0;
  std::optional<int> Mode;
  int32_t FrameNo = 0;
  std::optional<int32_t> Sprite;
  int32_t First = 0, Last = 0;
  std::optional<tVisibleDepths> Depths;
  uint8_t Actions = kKeepScripts;
};

// The option that only one kind of part takes, and that kind.
struct KindOption {
  const char* name;
  PartKind kind;
};
// An option missing from this table is accepted with every kind, as "actions" is. A new option
// that suits one kind only needs a row here, or ChooseKind lets it through and it is silently
// ignored.
constexpr KindOption kKindOptions[] = {
    {"mode", PartKind::Symbol},          {"sprite", PartKind::Frame},
    {"touched-only", PartKind::Frame},   {"depths", PartKind::Frames},
    {"frame-actions", PartKind::Frames}, {"no-masks", PartKind::Frames},
};

bool ChooseKind(const Invocation& inv, ExtractRequest& r, std::string& problem) {
  // Each Has counts as 0 or 1, so the sum is the number of parts asked for: "--symbol 3 --frame 2"
  // gives 2 and is refused, as is 0 when none is given.
  const int chosen = inv.Has("symbol") + inv.Has("frame") + inv.Has("frames");
  if (chosen != 1) {
    problem = "give one of --symbol, --frame and --frames";
    return false;
  }
  // Exactly one of the three is present by now, so Frames needs no test of its own.
  r.Kind = inv.Has("symbol")  ? PartKind::Symbol
           : inv.Has("frame") ? PartKind::Frame
                              : PartKind::Frames;
  for (const KindOption& option : kKindOptions) {
    // With "--frame 2 --depths 5" the kind is Frame but depths belongs to Frames, so the request
    // is refused.
    if (inv.Has(option.name) && option.kind != r.Kind) {
      problem = std::string("--") + option.name + " does not go with this part";
      return false;
    }
  }
  return true;
}

// The value of an option that takes a number in min..max; problem names the option otherwise.
template <class T>
bool NumberOption(const Invocation& inv, const char* name, int64_t min, int64_t max, T& value,
                  const char* what, std::string& problem) {
  int64_t n = 0;
  if (!ParseNumber(inv.Value(name), min, max, n)) {
    problem = std::string("--") + name + " takes " + what;
    return false;
  }
  // The cast is lossless only while min and max fit in T, which callers must ensure. On failure
  // value keeps what it had.
  value = static_cast<T>(n);
  return true;
}

bool ParseSymbolPart(const Invocation& inv, ExtractRequest& r, std::string& problem) {
  if (!NumberOption(inv, "symbol", 0, 65535, r.Symbol, "an ID", problem)) return false;
  // Without --mode, r.Mode stays empty and ExtractSymbol picks the mode from the tag it finds,
  // which is not known until the movie is loaded.
  if (!inv.Has("mode")) return true;
  int mode = 0;
  if (!NumberOption(inv, "mode", 0, 2, mode, "0, 1 or 2", problem)) return false;
  r.Mode = mode;
  return true;
}

bool ParseFramePart(const Invocation& inv, ExtractRequest& r, std::string& problem) {
  // Only the lower bound is settled here. Whether the timeline has that many frames is tested in
  // ExtractFrame, once the movie is loaded.
  if (!NumberOption(inv, "frame", 1, 65535, r.FrameNo, "a number from 1", problem)) return false;
  if (!inv.Has("sprite")) return true;
  int32_t sprite = 0;
  if (!NumberOption(inv, "sprite", 0, 65535, sprite, "an ID", problem)) return false;
  r.Sprite = sprite;
  return true;
}

bool ParseFramesPart(const Invocation& inv, ExtractRequest& r, std::string& problem) {
  if (!ParseRange(inv.Value("frames"), r.First, r.Last)) {
    problem = "--frames takes A..B";
    return false;
  }
  if (!inv.Has("depths")) return true;
  // The list must exist before ParseDepths can fill it. Without --depths it stays absent, and
  // ExtractPart then passes a null pointer instead of a list.
  r.Depths.emplace();
  if (ParseDepths(inv.Value("depths"), *r.Depths)) return true;
  problem = "--depths takes depths separated by commas";
  return false;
}

bool ParseRequest(const Invocation& inv, ExtractRequest& r, std::string& problem) {
  // This must come first: the switch below relies on r.Kind, and each part's parser reads its own
  // option without asking whether it was given.
  if (!ChooseKind(inv, r, problem)) return false;
  if (inv.Has("actions") && !ParseActions(inv.Value("actions"), r.Actions)) {
    problem = "--actions takes keep, stop or remove";
    return false;
  }
  switch (r.Kind) {
    case PartKind::Symbol:
      return ParseSymbolPart(inv, r, problem);
    case PartKind::Frame:
      return ParseFramePart(inv, r, problem);
    case PartKind::Frames:
      return ParseFramesPart(inv, r, problem);
  }
  return false;
}

bool ExtractSymbol(Flash& movie, const ExtractRequest& r, const std::string& out) {
  Tag* tag = movie.MovieDict.FindChrTag(r.Symbol);
  if (!tag) {
    Problem("extract", "the movie has no symbol " + std::to_string(r.Symbol));
    return false;
  }
  // value_or evaluates its argument even when a mode was given, so SaveSelectedSymbolMode runs for
  // every symbol and its answer is dropped if --mode was used.
  SaveTagSwf(tag, out, false, r.Mode.value_or(SaveSelectedSymbolMode(tag->TagID)), r.Actions);
  return true;
}

bool ExtractFrame(Flash& movie, const Invocation& inv, const ExtractRequest& r,
                  const std::string& out) {
  // These two must always describe the same timeline: the main one by default, or both switched to
  // the sprite below. Changing only one would pair a frame with the wrong owner.
  oBaseObj* timeline = &movie;
  FrameList* frames = &movie.Frames;
  if (r.Sprite) {
    auto* sprite = As<DefineSpriteTag>(movie.MovieDict.FindChrTag(*r.Sprite));
    // Tested after the cast and not only after the lookup, because the ID may belong to a
    // character that is not a sprite.
    if (!sprite) {
      Problem("extract", "the movie has no sprite " + std::to_string(*r.Sprite));
      return false;
    }
    timeline = sprite;
    frames = &sprite->Frames;
  }
  // Together with the minimum of 1 from ParseFramePart this keeps GetFrame in range: with 10
  // frames, 10 passes and 11 is refused.
  if (r.FrameNo > frames->Count()) {
    Problem("extract", "the timeline has " + std::to_string(frames->Count()) + " frames");
    return false;
  }
  // The option is negated on its way in: the argument is true by default and false with
  // --touched-only.
  SaveFrameSwf(frames->GetFrame(r.FrameNo), timeline, out, false, !inv.Has("touched-only"), false,
               r.Actions);
  return true;
}

bool ExtractPart(Flash& movie, const Invocation& inv, const ExtractRequest& r) {
  const std::string& out = inv.files[1];
  switch (r.Kind) {
    case PartKind::Symbol:
      return ExtractSymbol(movie, r, out);
    case PartKind::Frame:
      return ExtractFrame(movie, inv, r, out);
    case PartKind::Frames:
      // The depths are passed as a pointer into the request, which RunExtract keeps alive for the
      // whole call.
      SaveFlashSwf(&movie, r.First, r.Last, inv.Has("frame-actions"), false, inv.Has("no-masks"),
                   r.Actions, out, r.Depths ? &*r.Depths : nullptr);
      return true;
  }
  return false;
}

int RunExtract(const Invocation& inv) {
  if (inv.files.size() != 2)
    return UsageProblem("extract", "give the movie to read and the file to write");
  ExtractRequest request;
  std::string problem;
  // The whole request is parsed before the movie is loaded, so a mistyped option returns status 2
  // at once, and no output file has been touched.
  if (!ParseRequest(inv, request, problem)) return UsageProblem("extract", problem);
  Flash movie;
  const LoadResult loaded = LoadMovie(inv.files[0], movie);
  bool written = false;
  // Only a cancelled load stops the extraction. A movie read in part is still tried, and the
  // status below then reports failure even if the part was written.
  if (loaded != LoadResult::Cancelled) {
    try {
      written = ExtractPart(movie, inv, request);
    } catch (const MyException&) {
      written = false;  // in the error log
    }
  }
  // Reached after a cancelled load and after an exception too, so whatever loading or saving put
  // in the error log is shown in each case.
  FlushErrorLog();
  return written && loaded == LoadResult::Loaded ? kExitOk : kExitFailed;
}

// ---- symbols and layers ----

struct TypeName {
  const char* name;
  uint16_t type;
};
// The help text of the symbols command repeats these names, so a change here has to be made there
// as well.
constexpr TypeName kTypeNames[] = {
    {"movieclips", SymbolTypes::MovieClips}, {"buttons", SymbolTypes::Buttons},
    {"graphics", SymbolTypes::Graphics},     {"text", SymbolTypes::Text},
    {"bitmaps", SymbolTypes::Bitmaps},       {"sounds", SymbolTypes::Sounds},
    {"fonts", SymbolTypes::Fonts},           {"imported", SymbolTypes::Imported},
    {"video", SymbolTypes::Video},
};

// The type of a name of --types; 0 for none.
uint16_t TypeOfName(const std::string& text) {
  for (const TypeName& t : kTypeNames) {
    if (text == t.name) return t.type;
  }
  // 0 can mean "no such name" only as long as no row of the table has the value 0.
  return 0;
}

bool ParseTypes(const std::string& text, uint16_t& types) {
  // The caller passes in SymbolTypes::All as its default. Without this reset the names would be
  // added to the full set and filter nothing.
  types = 0;
  for (const std::string& part : SplitAt(text, ',')) {
    const uint16_t type = TypeOfName(part);
    if (type == 0) return false;
    // Each name adds its bits: "text,fonts" gives Text | Fonts, and repeating a name changes
    // nothing.
    types |= type;
  }
  return true;
}

// Loads the movie and prepares the folder; false (after saying why) when either fails.
bool PrepareBatch(const char* command, const Invocation& inv, Flash& movie, LoadResult& loaded,
                  std::string& folder) {
  folder = inv.files[1];
  // Done before loading, so a bad folder is reported without reading the movie. In that case
  // loaded is never assigned and keeps the caller's value.
  const FolderProblem problem = PrepareTargetFolder(folder);
  if (problem != FolderProblem::None) {
    std::string text = FolderProblemText(problem, folder);
    for (char& c : text) {
      if (c == '\r') c = '\n';
    }
    Problem(command, text);
    return false;
  }
  loaded = LoadMovie(inv.files[0], movie);
  // A movie loaded in part passes. The caller compares loaded with Loaded later, so the batch
  // still runs but ends with a failure status.
  return loaded != LoadResult::Cancelled;
}

// Whatever stopped PrepareBatch may have left entries in the error log, so they are flushed before
// returning.
int FailedBatch() {
  FlushErrorLog();
  return kExitFailed;
}

int FinishBatch(const ExtractCount& count, const std::string& message, bool ok) {
  std::printf("%s\n", message.c_str());
  // Flushing here puts the count ahead of the logged problems when both streams share a
  // destination.
  std::fflush(stdout);
  FlushErrorLog();
  // A single failed item is enough for status 1, even though the others were written and counted.
  return ok && !count.Failed ? kExitOk : kExitFailed;
}

int RunSymbols(const Invocation& inv) {
  if (inv.files.size() != 2)
    return UsageProblem("symbols", "give the movie to read and the folder to write into");
  uint16_t types = SymbolTypes::All;
  if (inv.Has("types") && !ParseTypes(inv.Value("types"), types))
    return UsageProblem("symbols", "--types takes names of symbol types separated by commas");
  Flash movie;
  // Starts as Cancelled because PrepareBatch can return before loading anything.
  LoadResult loaded = LoadResult::Cancelled;
  std::string folder;
  if (!PrepareBatch("symbols", inv, movie, loaded, folder)) return FailedBatch();
  const ExtractCount count = ExtractAllSymbols(movie, folder, types);
  return FinishBatch(count, SymbolCountMessage(count.Written), loaded == LoadResult::Loaded);
}

int RunLayers(const Invocation& inv) {
  if (inv.files.size() != 2)
    return UsageProblem("layers", "give the movie to read and the folder to write into");
  Flash movie;
  LoadResult loaded = LoadResult::Cancelled;
  std::string folder;
  if (!PrepareBatch("layers", inv, movie, loaded, folder)) return FailedBatch();
  ttimelineinfo info;
  // After a failure the layers found before it are written.
  const bool built = BuildTimeline(movie, info);
  // Scripts are dropped unless --enable-actions is given, the reverse of extract, where they are
  // kept by default.
  const ExtractCount count = ExtractAllLayers(movie, info, folder, false, inv.Has("enable-actions"),
                                              inv.Has("disable-masking"));
  return FinishBatch(count, LayerCountMessage(count.Written),
                     built && loaded == LoadResult::Loaded);
}

}  // namespace

// The option names must match the strings used in kKindOptions and the parsers above. The table
// cannot say which options exclude each other, so ChooseKind enforces that when the command runs.
Command ExtractCommand() {
  return {
      "extract",
      "write one part of a movie as a stand-alone movie with every character it needs: a "
      "symbol, one frame of the movie or of a sprite, or a range of frames",
      "FILE OUT",
      {{"symbol", "ID", "the symbol with that character ID"},
       {"mode", "0|1|2",
        "0 the symbol only, 1 placed on the stage, 2 its parts one after another (default: 2 "
        "for buttons, fonts and sprites, 1 otherwise)"},
       {"frame", "N", "frame N, as the display list shows it"},
       {"sprite", "ID", "with --frame: a frame of that sprite's timeline"},
       {"touched-only", "", "with --frame: only the instances that the frame placed or changed"},
       {"frames", "A..B", "frames A to B of the main timeline"},
       {"depths", "D,D,...", "with --frames: only these depths"},
       {"frame-actions", "", "with --frames and --depths: keep the frame actions"},
       {"no-masks", "", "with --frames: masks become ordinary instances"},
       {"actions", "keep|stop|remove",
        "scripts as they are (default), each a single stop, or none"}},
      RunExtract};
}

// The names in the --types help are the ones TypeOfName accepts. Leaving the option out selects
// SymbolTypes::All.
Command SymbolsCommand() {
  return {"symbols",
          "write every library symbol of the movie as a movie of its own into DIR "
          "(SymbolNNNNN_Category.swf)",
          "FILE DIR",
          {{"types", "T,T,...",
            "only these types: movieclips, buttons, graphics, text, bitmaps, sounds, fonts, "
            "imported, video (default: all)"}},
          RunSymbols};
}

// Both options are switches with no value, so RunLayers only asks whether they are present.
Command LayersCommand() {
  return {"layers",
          "write every layer of the main timeline as a movie of its own into DIR "
          "(LayerNNNNN_DDDDD.swf: the row, then the depth)",
          "FILE DIR",
          {{"enable-actions", "", "keep the scripts of the instances (default: none)"},
           {"disable-masking", "", "masks become ordinary instances"}},
          RunLayers};
}

}  // namespace trevanne::cli
