// Loading a movie for a command, the same way for every command.
#pragma once

#include <string>

namespace trevanne {
class Flash;
struct ttimelineinfo;
}  // namespace trevanne

namespace trevanne::cli {

enum class LoadResult {
  Loaded,     // the whole movie was read
  Partial,    // reading stopped at a fault; the movie holds what was read before it
  Cancelled,  // nothing was loaded (missing file, no movie chosen from a projector)
};

// file "-" stands for the movie on standard input.
LoadResult LoadMovie(const std::string& file, Flash& movie);

// Builds the movie's timeline into info under the busy text "Updating timeline"; false when a
// fault (in the error log) stopped it, info then holding what was found before it.
bool BuildTimeline(Flash& movie, ttimelineinfo& info);

}  // namespace trevanne::cli
