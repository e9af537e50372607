// trevanne-cli tags: the movie as loaded, one line per item, fields separated by tabs and
// nesting shown by two-space indentation.
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "cli/MovieLoading.h"
#include "model/Flash.h"
#include "views/TagListing.h"

namespace trevanne::cli {
namespace {

bool ListTags(const std::string& file, const Invocation& inv) {
  Flash movie;
  const LoadResult result = LoadMovie(file, movie);
  if (result == LoadResult::Cancelled) return false;
  const bool numbered = inv.Has("numbered");
  for (const ListingLine& line : TagListing(movie, file))
    std::printf("%s\n", ListingLineText(line, numbered).c_str());
  return result == LoadResult::Loaded;
}

int RunTags(const Invocation& inv) {
  return ForEachFile(inv, ListTags);
}

}  // namespace

Command TagsCommand() {
  return {
      "tags",
      "list each movie as loaded: header, frames with their tags, characters and "
      "special tags",
      "FILE...",
      {{"numbered", "", "put each tag's position (as hex --tag takes it) in front of its line"}},
      RunTags};
}

}  // namespace trevanne::cli
