#include "cli/MovieLoading.h"

#include "cli/CliPlatform.h"
#include "core/ErrorManager.h"
#include "model/Flash.h"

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

}  // namespace trevanne::cli
