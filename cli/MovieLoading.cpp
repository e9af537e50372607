#include "cli/MovieLoading.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/CliPlatform.h"
#include "core/ErrorManager.h"
#include "core/Platform.h"
#include "core/ScratchFolder.h"
#include "core/StatusManager.h"
#include "model/Flash.h"
#include "timeline/TimelineInfo.h"

namespace trevanne::cli {
namespace {

// The loader reads files, so a movie on standard input is first copied into this process's
// scratch folder; empty when that fails (which has been said).
std::string CopyOfStandardInput() {
  const std::string path = ScratchPath("standard-input.swf");
  std::FILE* out = std::fopen(path.c_str(), "wb");
  bool ok = out != nullptr;
  char buffer[65536];
  size_t n;
  size_t total = 0;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    ok = std::fwrite(buffer, 1, n, out) == n;
    total += n;
  }
  ok = ok && !std::ferror(stdin);
  const int reason = errno;
  if (out && std::fclose(out) != 0) ok = false;
  if (ok && total == 0) {
    Platform().ShowMessage("No movie on standard input", {});
    return {};
  }
  if (ok) return path;
  Platform().ShowMessage(
      "Cannot read the movie on standard input: " + std::string(std::strerror(reason)), {});
  return {};
}

}  // namespace

LoadResult LoadMovie(const std::string& file, Flash& movie) {
  const std::string path = file == "-" ? CopyOfStandardInput() : file;
  if (path.empty()) return LoadResult::Cancelled;
  bool cancelled = false;
  try {
    movie.LoadFromFile(path, cancelled);
  } catch (const MyException&) {
    // The header may be all there is; callers decide what a partial movie is good for.
    return movie.HeaderLoaded ? LoadResult::Partial : LoadResult::Cancelled;
  }
  if (cancelled) return LoadResult::Cancelled;
  // A movie that ended before its End tag is whole enough to use, but not under --strict.
  const auto* cli = As<CliPlatform>(&Platform());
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
