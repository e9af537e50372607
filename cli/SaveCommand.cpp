/*
 * Loads one movie and writes it to a second path, after checking the arguments and whether the
 * output may be replaced. The compression options go into the shared preferences before the load
 * and the save. What could be read of a damaged movie is still written, but the exit status
 * depends on both the load result and the save.
 */
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "cli/CliPlatform.h"
#include "cli/Commands.h"
#include "cli/MovieLoading.h"
#include "core/ErrorManager.h"
#include "core/Preferences.h"
#include "model/Flash.h"

namespace trevanne::cli {
namespace {

int RunSave(const Invocation& inv) {
  if (inv.files.size() != 2) {
    std::fprintf(stderr, "trevanne-cli save: give the movie to read and the file to write\n");
    return kExitUsage;
  }
  const std::string& in = inv.files[0];
  const std::string& out = inv.files[1];
  std::error_code ec;
  // With ec passed, exists reports a file system error as false instead of throwing.
  if (!inv.Has("force") && std::filesystem::exists(out, ec)) {
    std::fprintf(stderr, "trevanne-cli save: %s exists; use --force to replace it\n", out.c_str());
    return kExitFailed;
  }
  if (inv.Has("no-compress")) Prefs().SaveCompressed = false;
  if (inv.Has("max-compress")) Prefs().MaxCompress = true;
  Flash movie;
  const LoadResult loaded = LoadMovie(in, movie);
  bool saved = false;
  if (loaded != LoadResult::Cancelled) {
    // MyException derives from std::exception, so its handler has to come first; it prints nothing
    // itself and leaves the report to FlushErrorLog.
    try {
      movie.SaveToFile(out, true);
      saved = true;
      if (loaded != LoadResult::Loaded || movie.ReadInPart)
        Problem("save", "the movie was read in part; " + out + " holds the " +
                            std::to_string(movie.MovieDict.Header.FrameCount) + " frames read");
    } catch (const MyException&) {
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
  }
  FlushErrorLog();
  // A load result other than Loaded gives kExitFailed even when the file was written.
  return saved && loaded == LoadResult::Loaded ? kExitOk : kExitFailed;
}

}  // namespace

Command SaveCommand() {
  return {"save",
          "load a movie and write it back (compressed again when it was read compressed); a movie "
          "read only in part is written as far as it was read, with exit status 1",
          "IN OUT",
          {{"no-compress", "", "write the movie uncompressed"},
           {"max-compress", "", "compress at the highest level"},
           {"force", "", "replace OUT when it exists"}},
          RunSave};
}

}  // namespace trevanne::cli
