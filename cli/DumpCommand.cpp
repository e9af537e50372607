#include <cstdio>

#include "cli/Commands.h"
#include "cli/MovieLoading.h"
#include "model/Flash.h"
#include "model/MovieDump.h"

namespace trevanne::cli {
namespace {

bool Dump(const std::string& file, const Invocation& inv) {
  Flash movie;
  const LoadResult result = LoadMovie(file, movie);
  if (result == LoadResult::Cancelled) return false;
  std::printf("movie: %s\n", file.c_str());
  std::fputs(DumpMovie(movie, inv.Has("widths")).c_str(), stdout);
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
