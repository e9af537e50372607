// trevanne-cli hex: a tag's record as written, in the hex view's rows, picked by its position
// in the tags listing or by the character it defines.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/MovieLoading.h"
#include "model/Flash.h"
#include "views/HexDump.h"
#include "views/TagListing.h"

namespace trevanne::cli {
namespace {

constexpr char kName[] = "hex";

void PrintDump(const ListingLine& line) {
  // The bytes come from writing the tag anew through WriteTagRecord, not from reading the input
  // file again.
  const WrittenRecord record = WriteTagRecord(*line.Item);
  // The heading is a copy, so resetting its level leaves the listing as it was; a nested tag is
  // then headed like one at the top level.
  ListingLine head = line;
  head.Level = 0;
  std::printf("%s\nheader: %d bytes\n", ListingLineText(head, true).c_str(), record.HeaderLength);
  // Each step is one row. At sixteen bytes a row, a record of 40 bytes gives rows at 0, 16 and 32,
  // the last one short.
  for (size_t offset = 0; offset < record.Bytes.size(); offset += kHexBytesPerRow)
    std::printf("%s\n", HexRowLine(record.Bytes, static_cast<int>(offset)).c_str());
}

// Compares the Position of each line instead of using it as an index, so positions need not match
// places in the vector. Returns null when no line has it.
const ListingLine* AtPosition(const std::vector<ListingLine>& lines, int64_t position) {
  for (const ListingLine& line : lines) {
    if (line.Position == position) return &line;
  }
  return nullptr;
}

// The line of the character's definition (the first, when the movie defines it twice).
const ListingLine* OfCharacter(const std::vector<ListingLine>& lines, const Tag* character) {
  for (const ListingLine& line : lines) {
    // The same tag may stand behind other lines, so the text must also begin with "character" and
    // a tab; rfind from 0 tests just the start. This depends on the wording of TagListing. A null
    // character matches nothing.
    if (character && line.Item == character && line.Text.rfind("character\t", 0) == 0) return &line;
  }
  return nullptr;
}

// Prints the records picked by --tag and --char, in that order, for one movie. The chosen pointers
// lead into lines, which must stay unchanged until the last dump.
bool DumpTags(const std::string& file, const Invocation& inv) {
  Flash movie;
  const LoadResult result = LoadMovie(file, movie);
  if (result == LoadResult::Cancelled) return false;
  const std::vector<ListingLine> lines = TagListing(movie, file);
  bool found = true;
  std::vector<const ListingLine*> chosen;
  if (inv.Has("tag")) {
    int64_t n = 0;
    // RunHex has already checked both numbers against the same bounds, so the results are not
    // tested here.
    ParseNumber(inv.Value("tag"), 1, INT32_MAX, n);
    const ListingLine* line = AtPosition(lines, n);
    if (!line) Problem(kName, file + ": no tag " + inv.Value("tag") + " in the tags listing");
    // A failed lookup is stored as null too; the loop below turns it into a failure while still
    // printing what the other option found.
    chosen.push_back(line);
  }
  if (inv.Has("char")) {
    int64_t id = 0;
    ParseNumber(inv.Value("char"), 0, 65535, id);
    const ListingLine* line =
        OfCharacter(lines, movie.MovieDict.FindChrTag(static_cast<int32_t>(id)));
    if (!line) Problem(kName, file + ": no character " + inv.Value("char"));
    chosen.push_back(line);
  }
  bool first = true;
  for (const ListingLine* line : chosen) {
    if (!line) {
      found = false;
      continue;
    }
    // The blank line only parts two dumps, so it is left out when the first lookup failed.
    if (!first) std::fputc('\n', stdout);
    first = false;
    PrintDump(*line);
  }
  // A movie that loaded with problems is still dumped as far as possible, but counts as failed.
  return found && result == LoadResult::Loaded;
}

int RunHex(const Invocation& inv) {
  int64_t n = 0;
  if (!inv.Has("tag") && !inv.Has("char")) return UsageProblem(kName, "give --tag or --char");
  // Here n only receives the parsed value and is dropped. Checking before ForEachFile gives one
  // usage problem instead of one for every movie.
  if (inv.Has("tag") && !ParseNumber(inv.Value("tag"), 1, INT32_MAX, n))
    return UsageProblem(kName, "--tag takes a position from 1");
  if (inv.Has("char") && !ParseNumber(inv.Value("char"), 0, 65535, n))
    return UsageProblem(kName, "--char takes a character ID from 0 to 65535");
  return ForEachFile(inv, DumpTags);
}

}  // namespace

Command HexCommand() {
  return {kName,
          "print a tag's record as written (header and body, even when it is disabled) in rows "
          "of offset, sixteen hex bytes and their characters, after a line with the length of "
          "the header",
          "FILE...",
          {{"tag", "N", "the tag at position N of the tags listing (see tags --numbered)"},
           {"char", "ID", "the tag that defines character ID"}},
          RunHex};
}

}  // namespace trevanne::cli
