#include "cli/MovieLoading.h"

#include "core/ErrorManager.h"
#include "core/StatusManager.h"
#include "model/Flash.h"
#include "timeline/TimelineInfo.h"

namespace trevanne::cli {

LoadResult LoadMovie(const std::string& file, Flash& movie) {
  bool cancelled = false;
  try {
    movie.LoadFromFile(file, cancelled);
  } catch (const MyException&) {
    // The header may be all there is; callers decide what a partial movie is good for.
    return movie.HeaderLoaded ? LoadResult::Partial : LoadResult::Cancelled;
  }
  return cancelled ? LoadResult::Cancelled : LoadResult::Loaded;
}

bool BuildTimeline(Flash& movie, ttimelineinfo& info) {
  BusyScope busy("Updating timeline");
  try {
    BuildTimelineInfo(&movie, &info);
  } catch (const MyException&) {
    return false;
  }
  return true;
}

}  // namespace trevanne::cli
