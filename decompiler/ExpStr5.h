// The Flash 5/6 printer: a decoded script (the result block of DecodeActSrc) as ActionScript
// text through a script text writer.
#pragma once

#include <cstdint>
#include <vector>

namespace trevanne {

class Act;
class Exp;
class MyText;

// Selects the colour scheme of the preferences, prints the result block and flushes the
// writer; a missing block or writer logs "EKExpStr5:invalid parameters". forced: a movie of
// version 4 or less shown as Flash 5. swfVersion decides how the movie's strings are decoded.
// shown, when given, receives the action of every node the text shows.
void EKExpStr5(const Exp* result, MyText* out, bool forced, int swfVersion = 6,
               std::vector<const Act*>* shown = nullptr);

// How much printing the tree would take (nodes, and long literals by their length), counting
// a shared subtree each time it prints; stops counting at limit.
int64_t PrintedWeight(const Exp* root, int64_t limit);

}  // namespace trevanne
