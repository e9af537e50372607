// trevanne-cli tags: the movie as loaded, one line per item, fields separated by tabs and
// nesting shown by two-space indentation.
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "cli/JsonLines.h"
#include "cli/MovieLoading.h"
#include "model/Flash.h"
#include "views/TagListing.h"

namespace trevanne::cli {
namespace {

// Each line's nesting, its fields and, for a tag, its position (as --numbered prints it).
void WriteListing(JsonWriter& json, const std::vector<ListingLine>& lines) {
  json.Key("lines").BeginArray();
  for (const ListingLine& line : lines) {
    json.BeginObject();
    json.Key("level").Integer(line.Level);
    if (line.Position > 0) json.Key("position").Integer(line.Position);
    json.Key("fields").StringArray(SplitAt(line.Text, '\t'));
    json.EndObject();
  }
  json.EndArray();
}

bool ListTags(const std::string& file, const Invocation& inv) {
  Flash movie;
  const LoadResult result = LoadMovie(file, movie);
  if (result == LoadResult::Cancelled) return false;
  const bool numbered = inv.Has("numbered");
  const std::vector<ListingLine> lines = TagListing(movie, file);
  if (JsonWriter* json = CurrentJson()) {
    WriteListing(*json, lines);
  } else {
    for (const ListingLine& line : lines)
      std::printf("%s\n", ListingLineText(line, numbered).c_str());
  }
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
