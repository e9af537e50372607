// trevanne-cli export: what a movie holds as ordinary files (pictures, sounds, scripts, binary
// data, video, texts, shapes, morph shapes, frames, fonts, buttons), one line per file written.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli/CliPlatform.h"
#include "cli/Commands.h"
#include "cli/JsonLines.h"
#include "cli/MovieLoading.h"
#include "core/ErrorManager.h"
#include "export/ExportTarget.h"
#include "export/MovieExport.h"
#include "model/Flash.h"
#include "views/BatchExtract.h"

#ifdef TREVANNE_HAVE_PLAYER
#include "player/PictureExport.h"
#endif

namespace trevanne::cli {
namespace {

// Names add up, so "jpeg,svg" sets two options and leaves PngPictures alone. An empty part, as in
// "png,", matches no name and fails the whole list.
bool ParseFormats(const std::string& text, ExportOptions& options) {
  for (const std::string& format : SplitAt(text, ',')) {
    if (format == "jpeg")
      options.StoredJpeg = true;
    else if (format == "png")
      options.PngPictures = true;
    else if (format == "svg")
      options.SvgFrames = true;
    else
      return false;
  }
  return true;
}

// Reads the options; an empty answer means they are sound.
std::string ParseOptions(const Invocation& inv, ExportOptions& options) {
  // This comes first because the code after it reads files[0] and files[1] without checking the
  // count.
  if (inv.files.size() != 2) return "give the movie to read and the folder to write into";
  if (inv.Has("types") && !ParseExportKinds(inv.Value("types"), options.Kinds))
    return "--types takes kinds separated by commas: " + ExportKindNames();
  if (inv.Has("format") && !ParseFormats(inv.Value("format"), options))
    return "--format takes jpeg, png or svg, separated by commas";
  if (inv.Has("zoom")) {
    int64_t zoom = 0;
    // Parsing into a local keeps options.Zoom at its default unless the text is a whole number
    // from 1 to 20; "1.5" is refused because the number ends at the dot.
    if (!ParseNumber(inv.Value("zoom"), 1, 20, zoom))
      return "--zoom takes a whole factor from 1 to 20";
    options.Zoom = static_cast<double>(zoom);
  }
  if (inv.Has("morph-steps")) {
    int64_t steps = 0;
    if (!ParseNumber(inv.Value("morph-steps"), 2, 1000, steps))
      return "--morph-steps takes a number of pictures from 2 to 1000";
    options.MorphSteps = static_cast<int>(steps);
  }
  options.Pcode = inv.Has("pcode");
  return {};
}

// What the export did, for the closing count or the JSON record.
struct ExportOutcome {
  // Filled only with --json; otherwise the listener prints each line at once and both lists stay
  // empty.
  std::vector<std::string> written;
  std::vector<std::pair<std::string, std::string>> skipped;  // what, why
};

// Lines on standard output as the files go, or kept for the record with --json.
ExportTarget::Listener ListenerFor(bool json, ExportOutcome& outcome) {
  ExportTarget::Listener listener;
  if (json) {
    // The callbacks hold outcome by reference, so it must outlive the ExportTarget that receives
    // them. RunExport owns it for that reason, outside ExportOne.
    listener.Written = [&outcome](const std::string& path) { outcome.written.push_back(path); };
    listener.Skipped = [&outcome](const std::string& what, const std::string& why) {
      outcome.skipped.emplace_back(what, why);
    };
    return listener;
  }
  listener.Written = [](const std::string& path) { std::printf("%s\n", path.c_str()); };
  listener.Skipped = [](const std::string& what, const std::string& why) {
    std::printf("%s: %s\n", what.c_str(), why.c_str());
  };
  return listener;
}

// Writes into a record that is already open, so it must run between BeginJsonRecord and
// EndJsonRecord. With nothing skipped, "skipped" is still written, as an empty array.
void WriteOutcome(JsonWriter& json, const std::string& folder, const ExportOutcome& outcome) {
  json.Key("folder").String(folder);
  json.Key("files").StringArray(outcome.written);
  json.Key("skipped").BeginArray();
  for (const auto& [what, why] : outcome.skipped) {
    json.BeginObject().Key("what").String(what).Key("why").String(why).EndObject();
  }
  json.EndArray();
}

// The folder made ready, or its problem said (on standard error, or in the record).
bool FolderReady(std::string& folder) {
  const FolderProblem folderProblem = PrepareTargetFolder(folder);
  if (folderProblem == FolderProblem::None) return true;
  std::string text = FolderProblemText(folderProblem, folder);
  for (char& c : text) {
    // On a terminal a bare '\r' returns to the start of the line, and the text after it would
    // overwrite what came before.
    if (c == '\r') c = '\n';
  }
  if (CurrentJson())
    AddJsonMessage("trevanne-cli export: " + text);
  else
    Problem("export", text);
  return false;
}

// The export of one movie; true when it was read whole and every file was written.
bool ExportOne(const Invocation& inv, const ExportOptions& options, ExportOutcome& outcome) {
  std::string folder = inv.files[1];
  // The folder is checked before the movie is loaded, so an unusable one ends the command without
  // the cost of reading the movie.
  if (!FolderReady(folder)) return false;
  Flash movie;
  const LoadResult loaded = LoadMovie(inv.files[0], movie);
  if (loaded == LoadResult::Cancelled) return false;
  // One trailing slash is dropped, so "out/" becomes "out" for the target and for the "folder"
  // value of the JSON record.
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  ExportTarget target(folder, ListenerFor(CurrentJson() != nullptr, outcome));
#ifdef TREVANNE_HAVE_PLAYER
  // Built from the file name rather than from the loaded movie. It is passed by address, so it has
  // to stay alive until ExportMovie returns.
  player::PictureExport pictures(inv.files[0]);
  ExportMovie(movie, options, target, &pictures);
#else
  ExportMovie(movie, options, target, nullptr);
#endif
  if (JsonWriter* json = CurrentJson()) {
    WriteOutcome(*json, folder, outcome);
  } else {
    std::printf("%s\n", ExportCountMessage(target.WrittenCount()).c_str());
  }
  // A movie that was read only in part is still exported, but the result is false, and the exit
  // status tells a script that the files may be incomplete.
  return loaded == LoadResult::Loaded && target.FailedCount() == 0;
}

int RunExport(const Invocation& inv) {
  ExportOptions options;
  const std::string problem = ParseOptions(inv, options);
  // Usage problems return before any JSON record is begun, so they go to standard error with
  // status 2 even with --json.
  if (!problem.empty()) return UsageProblem("export", problem);
  ExportOutcome outcome;
  if (!inv.Has("json")) {
    const bool ok = ExportOne(inv, options, outcome);
    // The list of files is flushed before the error log, so the two keep this order when both
    // streams go to the same place.
    std::fflush(stdout);
    FlushErrorLog();
    return ok ? kExitOk : kExitFailed;
  }
  JsonWriter record;
  // ExportOne and its helpers find the record through CurrentJson(), so the scope must be open
  // before they run. With no scope they print plain lines instead.
  JsonRecordScope scope(&record);
  BeginJsonRecord(record, "export", inv.files[0]);
  bool ok = false;
  try {
    ok = ExportOne(inv, options, outcome);
  } catch (const MyException&) {
    ok = false;  // already in the error log
  }
  // Runs after the catch as well, so an export that throws still ends its record, with ok false.
  // The messages are taken only now, so that those added during the export are included.
  EndJsonRecord(record, ok, TakeJsonMessages());
  std::fflush(stdout);
  return ok ? kExitOk : kExitFailed;
}

}  // namespace

// The option names here must match the strings that ParseOptions looks up. RunExport also asks for
// "json", which is not in this table: WritesJson lists export among the commands that write it.
Command ExportCommand() {
  return {"export",
          "write what the movie holds as ordinary files into DIR/<kind>/<ID>[_<export "
          "name>].<ext>: pictures, sounds, scripts, binary data, video, texts, shapes, morph "
          "shapes, frames, fonts and buttons",
          "FILE DIR",
          {{"types", "K,K,...",
            "only these kinds: images, sounds, scripts, binary, videos, texts, shapes, morphs, "
            "frames, fonts, buttons (default: all)"},
           {"format", "F,F,...",
            "jpeg: DefineBitsJPEG3 as its stored JPEG without alpha; png: shapes, morph "
            "shapes and buttons drawn as PNG rather than SVG; svg: frames as SVG rather than PNG"},
           {"zoom", "N", "the scale of drawn PNG pictures (default: 1)"},
           {"morph-steps", "N",
            "morph shapes as N pictures from start to end, ID_1 .. ID_N (default: ID_start and "
            "ID_end)"},
           {"pcode", "", "scripts as p-code listings (.pcode) rather than decompiled"}},
          RunExport};
}

}  // namespace trevanne::cli
