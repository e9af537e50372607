// trevanne-cli report: the data report of the desktop program's "Save Swf Data as Text" (the
// movie's facts, every script, the frame labels, instance names, library and special tags),
// to standard output or, with -o, to a file. Scripts follow the same Flash version rule as
// trevanne-cli script: Flash 5/6 wording unless --flash4 asks for the Flash 4 one.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/Commands.h"
#include "cli/MovieLoading.h"
#include "core/MyText.h"
#include "core/Preferences.h"
#include "model/Flash.h"
#include "views/SwfReport.h"

namespace trevanne::cli {
namespace {

class PrintedLines final : public ScriptTextTarget {
 public:
  void AddLine(const std::string& line) override {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
};

int FlashVersionFor(const Flash& movie) {
  const int version = movie.Version();
  return Prefs().F5ModeDefault ? std::max(version, 5) : version;
}

bool Report(const std::string& file, const Invocation& inv) {
  Prefs().F5ModeDefault = !inv.Has("flash4");
  Flash movie;
  const LoadResult result = LoadMovie(file, movie);
  if (result == LoadResult::Cancelled) return false;
  SwfReportSource source;
  source.FileName = file;
  const bool pcode = inv.Has("pcode");
  if (inv.Has("output")) {
    SaveSwfDataText(inv.Value("output"), movie, source, pcode, FlashVersionFor(movie));
  } else {
    PrintedLines out;
    WriteSwfDataText(movie, source, out, pcode, FlashVersionFor(movie));
  }
  return result == LoadResult::Loaded;
}

int RunReport(const Invocation& inv) {
  if (inv.Has("output") && inv.files.size() != 1) {
    std::fprintf(stderr, "trevanne-cli report: -o takes the report of one movie\n");
    return kExitUsage;
  }
  std::error_code ec;
  if (inv.Has("output") && !inv.Has("force") && std::filesystem::exists(inv.Value("output"), ec)) {
    std::fprintf(stderr, "trevanne-cli report: %s exists; use --force to replace it\n",
                 inv.Value("output").c_str());
    return kExitFailed;
  }
  return ForEachFile(inv, Report);
}

}  // namespace

Command ReportCommand() {
  return {"report",
          "the data report of each movie: its facts, every script decompiled, its frame labels, "
          "instance names, library (what each symbol uses and is used by) and special tags",
          "FILE...",
          {{"output", "OUT", "write the report to the file OUT instead (one movie)", 'o'},
           {"flash4", "", "Flash 4 wording for movies up to version 4 (default: Flash 5/6)"},
           {"pcode", "", "list the actions as p-code instead"},
           {"force", "", "replace OUT when it exists"}},
          RunReport};
}

}  // namespace trevanne::cli
