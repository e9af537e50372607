// trevanne-cli script: the text of every action script of a movie, as the data report of the
// desktop program writes it: each script entry under a rule, its location and a rule again.
// Like the desktop program it starts from the preferences' defaults, so that movies up to
// version 4 show in Flash 5/6 wording unless --flash4 asks for the Flash 4 one.
#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "cli/JsonLines.h"
#include "cli/MovieLoading.h"
#include "core/MyText.h"
#include "core/Preferences.h"
#include "decompiler/ScriptEntries.h"
#include "model/Flash.h"
#include "views/ScriptSearch.h"

namespace trevanne::cli {
namespace {

class PrintedLines final : public ScriptTextTarget {
 public:
  void AddLine(const std::string& line) override { std::printf("%s\n", line.c_str()); }
};

void ApplyOptions(const Invocation& inv) {
  Preferences& prefs = Prefs();
  prefs.F5ModeDefault = !inv.Has("flash4");
  prefs.DEBUGACT1 = inv.Has("debug-address");
  // The default shows classes; --no-classes asks for the init clips as they are.
  prefs.ShowClasses = !inv.Has("no-classes");
  if (inv.Has("no-comments")) {
    prefs.EnableASNativeComments = false;
    prefs.EnableOtherComments = false;
  }
}

void WriteScripts(JsonWriter& json, const std::vector<ScriptText>& scripts) {
  json.Key("scripts").BeginArray();
  for (const ScriptText& script : scripts) {
    json.BeginObject();
    json.Key("location").String(script.Location);
    json.Key("lines").StringArray(script.Lines);
    json.EndObject();
  }
  json.EndArray();
}

bool PrintScripts(const std::string& file, const Invocation& inv) {
  ApplyOptions(inv);
  Flash movie;
  const LoadResult result = LoadMovie(file, movie);
  if (result == LoadResult::Cancelled) return false;
  ObjList entries;
  BuildScriptEntries(movie, entries);
  const int version = movie.Version();
  const int flashVersion = Prefs().F5ModeDefault ? std::max(version, 5) : version;
  if (JsonWriter* json = CurrentJson()) {
    WriteScripts(*json, MovieScriptTexts(movie, inv.Has("pcode"), flashVersion));
    return result == LoadResult::Loaded;
  }
  PrintedLines out;
  WriteScriptEntryTexts(movie, entries, out, inv.Has("pcode"), flashVersion);
  return result == LoadResult::Loaded;
}

int RunScript(const Invocation& inv) {
  return ForEachFile(inv, PrintScripts);
}

}  // namespace

Command ScriptCommand() {
  return {"script",
          "decompile every action script of each movie: frame scripts, clip scripts and button "
          "scripts, each under a line that says where it lives",
          "FILE...",
          {{"flash4", "", "Flash 4 wording for movies up to version 4 (default: Flash 5/6)"},
           {"pcode", "", "list the actions as p-code instead"},
           {"debug-address", "", "show the action number beside the decompiled statements"},
           {"no-comments", "", "leave out the comments on native functions and the others"},
           {"classes", "", "show ActionScript 2 classes as classes (the default)"},
           {"no-classes", "", "show the init clips of ActionScript 2 classes as they are"}},
          RunScript};
}

}  // namespace trevanne::cli
