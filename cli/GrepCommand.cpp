// trevanne-cli grep: the lines of the movies' scripts that hold a pattern, each printed as
// "movie:location:line: text", the location as the script listing heads the script with and
// the line counted from 1 within the script's text.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/JsonLines.h"
#include "cli/MovieLoading.h"
#include "core/Preferences.h"
#include "model/Flash.h"
#include "views/ScriptSearch.h"

namespace trevanne::cli {
namespace {

// RunGrep spells this limit out in its usage message, so the two must change together.
constexpr int64_t kMaxContext = 1000;

// Compiled once before the movies are read; worker processes inherit it.
ScriptPattern& Pattern() {
  // Built on the first call and shared from then on: RunGrep compiles into it and FindHits reads
  // it.
  static ScriptPattern pattern;
  return pattern;
}

// A matching line. The pointer leads into the vector given to FindHits, so that vector must
// outlive the hits and must not be changed meanwhile.
struct Hit {
  const ScriptText* script;
  size_t line;  // 0-based
};

std::vector<Hit> FindHits(const std::vector<ScriptText>& scripts) {
  std::vector<Hit> hits;
  // The order of FindScriptHits is kept. PrintWithContext needs the hits of one script side by
  // side with their lines ascending.
  for (const ScriptHit& hit : FindScriptHits(scripts, Pattern()))
    hits.push_back({&scripts[hit.Script], hit.Line});
  return hits;
}

void PrintLine(const std::string& file, const ScriptText& script, size_t line, char mark) {
  std::printf("%s:%s:%zu%c %s\n", file.c_str(), script.Location.c_str(), line + 1, mark,
              script.Lines[line].c_str());
}

// The hits with context lines around them; groups that do not touch are parted by "--".
void PrintWithContext(const std::string& file, const std::vector<Hit>& hits, size_t context) {
  // Together with printedTo this remembers where the last group ended; null means nothing is
  // printed yet, so no "--" comes before the first group.
  const ScriptText* script = nullptr;
  size_t printedTo = 0;  // one past the last line printed of script
  for (size_t h = 0; h < hits.size(); ++h) {
    const Hit& hit = hits[h];
    const size_t from = hit.line >= context ? hit.line - context : 0;
    const bool joins = hit.script == script && from <= printedTo;
    if (!joins && script && context > 0) std::printf("--\n");
    size_t line = joins ? printedTo : from;
    for (; line < hit.line; ++line) PrintLine(file, *hit.script, line, '-');
    PrintLine(file, *hit.script, hit.line, ':');
    const bool nextInSame = h + 1 < hits.size() && hits[h + 1].script == hit.script;
    const size_t lastAfter = std::min(hit.script->Lines.size(), hit.line + 1 + context);
    // Stopping at the next hit keeps that line from being printed as context and then once more as
    // a match.
    const size_t stop = nextInSame ? std::min(lastAfter, hits[h + 1].line) : lastAfter;
    for (line = hit.line + 1; line < stop; ++line) PrintLine(file, *hit.script, line, '-');
    script = hit.script;
    printedTo = stop;
  }
}

void PrintHits(const std::string& file, const std::vector<Hit>& hits, const Invocation& inv) {
  // This option wins when --count is given too. A movie without a match prints nothing here, but
  // prints a count of 0 below.
  if (inv.Has("files-with-matches")) {
    if (!hits.empty()) std::printf("%s\n", file.c_str());
  } else if (inv.Has("count")) {
    std::printf("%s:%zu\n", file.c_str(), hits.size());
  } else {
    int64_t context = 0;
    // The result can be ignored, as RunGrep has already parsed the same value with the same
    // bounds.
    ParseNumber(inv.Value("context", "0"), 0, kMaxContext, context);
    PrintWithContext(file, hits, static_cast<size_t>(context));
  }
}

// The hits are written in full whatever --files-with-matches, --count or --context say; those
// shape only the printed text.
void WriteHits(JsonWriter& json, const std::vector<Hit>& hits) {
  json.Key("count").Integer(static_cast<int64_t>(hits.size()));
  json.Key("hits").BeginArray();
  for (const Hit& hit : hits) {
    json.BeginObject();
    json.Key("location").String(hit.script->Location);
    json.Key("line").Integer(static_cast<int64_t>(hit.line + 1));
    json.Key("text").String(hit.script->Lines[hit.line]);
    json.EndObject();
  }
  json.EndArray();
}

// Handles one movie. Finding no match still counts as success, unlike the usual grep; only the
// outcome of loading decides the result.
bool Search(const std::string& file, const Invocation& inv) {
  Prefs().F5ModeDefault = true;  // the wording of the script listing's default
  Flash movie;
  const LoadResult result = LoadMovie(file, movie);
  if (result == LoadResult::Cancelled) return false;
  // Versions below 5 are treated as 5: a version 4 movie gives 5, a version 9 movie stays 9.
  const int flashVersion = std::max<int>(movie.Version(), 5);
  const std::vector<ScriptText> scripts = MovieScriptTexts(movie, inv.Has("pcode"), flashVersion);
  const std::vector<Hit> hits = FindHits(scripts);
  if (JsonWriter* json = CurrentJson()) {
    WriteHits(*json, hits);
  } else {
    PrintHits(file, hits, inv);
  }
  return result == LoadResult::Loaded;
}

int RunGrep(const Invocation& inv) {
  // A copy is needed because the first argument is the pattern; left in the list, it would be
  // taken for a movie to open.
  Invocation movies = inv;
  const std::string pattern = movies.files.front();
  movies.files.erase(movies.files.begin());
  if (movies.files.empty()) return UsageProblem("grep", "no file given");
  int64_t context = 0;
  // The number is parsed here only to reject a bad one once, before any movie is loaded. Search
  // receives just the invocation, so PrintHits parses it again.
  if (!ParseNumber(inv.Value("context", "0"), 0, kMaxContext, context))
    return UsageProblem("grep", "--context takes a number from 0 to 1000");
  SearchOptions options;
  options.IgnoreCase = inv.Has("ignore-case");
  options.Extended = inv.Has("extended-regexp");
  options.WholeWords = inv.Has("word-regexp");
  std::string error;
  // This must come before ForEachFile, because Search matches against the shared pattern.
  if (!Pattern().Compile(pattern, options, error))
    return UsageProblem("grep", "bad pattern: " + error);
  return ForEachFile(movies, Search);
}

}  // namespace

Command GrepCommand() {
  return {"grep",
          "print the lines of every script of each movie that hold PATTERN (plain text unless "
          "-E) as \"movie:location:line: text\"; exit status 1 when a movie could not be read",
          "PATTERN FILE...",
          {{"ignore-case", "", "ignore the case of letters", 'i'},
           {"extended-regexp", "", "PATTERN is an extended regular expression", 'E'},
           {"word-regexp", "", "match whole words only", 'w'},
           {"files-with-matches", "", "print only the names of the movies with a match", 'l'},
           {"count", "", "print only \"movie:count\", the number of matching lines", 'c'},
           {"context", "N", "print N lines of the script before and after each match"},
           {"pcode", "", "search the p-code listing instead of the decompiled text"}},
          RunGrep};
}

}  // namespace trevanne::cli
