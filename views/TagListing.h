// The lines of the tags command's listing, shared with the commands that pick a tag by its
// position in it: the movie and header lines, each frame with its tags, the characters (a
// sprite's frames under it) and the special tags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne {
class Flash;
class Tag;
}  // namespace trevanne

namespace trevanne::cli {

struct ListingLine {
  int Level = 0;         // of nesting, shown as two blanks a level
  std::string Text;      // fields separated by tabs
  Tag* Item = nullptr;   // the tag the line stands for; none for movie, header and frame lines
  int32_t Position = 0;  // 1-based among the lines that stand for a tag; 0 for the others
};

std::vector<ListingLine> TagListing(const Flash& movie, const std::string& file);

// The line as printed, with its position in front of the text when numbered.
std::string ListingLineText(const ListingLine& line, bool numbered);

}  // namespace trevanne::cli
