#include "cli/MovieLoading.h"

#include "cli/CliPlatform.h"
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
  if (cancelled) return LoadResult::Cancelled;
  // A movie that ended before its End tag is whole enough to use, but not under --strict.
  const auto* cli = dynamic_cast<const CliPlatform*>(&Platform());
  if (movie.ReadInPart && cli && cli->Strict()) return LoadResult::Partial;
  return LoadResult::Loaded;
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
