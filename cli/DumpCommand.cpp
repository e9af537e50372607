/*
 * Defines the dump command, which prints a movie's parsed tags as text. RunDump passes Dump to
 * ForEachFile; Dump loads one movie, gets the whole text from DumpMovie and sends it either to the
 * current JSON record or to standard output.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/JsonLines.h"
#include "cli/MovieLoading.h"
#include "model/Flash.h"
#include "model/MovieDump.h"

namespace trevanne::cli {
namespace {

bool Dump(const std::string& file, const Invocation& inv) {
  Flash movie;
  const LoadResult result = LoadMovie(file, movie);
  if (result == LoadResult::Cancelled) return false;
  const std::string dump = DumpMovie(movie, inv.Has("widths"));
  if (JsonWriter* json = CurrentJson()) {
    std::vector<std::string> lines = SplitAt(dump, '\n');
    // A final newline leaves an empty last part: "a\nb\n" splits into "a", "b" and "".
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    json->Key("lines").StringArray(lines);
  } else {
    std::printf("movie: %s\n", file.c_str());
    std::fputs(dump.c_str(), stdout);
  }
  return result == LoadResult::Loaded;
}

int RunDump(const Invocation& inv) {
  return ForEachFile(inv, Dump);
}

}  // namespace

Command DumpCommand() {
  return {"dump",
          "print every tag of each movie with its parsed values: header, characters, special "
          "tags, then the timeline",
          "FILE...",
          {{"widths", "", "also print the field widths and offsets stored in the file"}},
          RunDump};
}

}  // namespace trevanne::cli
