// Writes the bytecode of the scripts of real movies as seeds for the fuzz targets that take
// bytecode: trevanne-script-seeds FOLDER MOVIE... (at most 16 scripts a movie, each once).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/ErrorManager.h"
#include "core/Platform.h"
#include "swf/SwfStream.h"
#include "tests/support/MovieScripts.h"

namespace {

using namespace trevanne;

constexpr int kScriptsPerMovie = 16;

std::vector<uint8_t> BytesOf(tActScript& script) {
  SwfStream out;
  script.ExportTo(out);
  // The bytes are copied out because the stream ends with this function.
  return {out.Data(), out.Data() + out.Size()};
}

// Returns how many distinct scripts were taken from the movie. A movie whose loading throws
// MyException gives 0, so the ones after it still get their turn.
int WriteSeeds(const std::filesystem::path& folder, const std::string& movieFile) {
  Flash movie;
  bool cancelled = false;
  try {
    movie.LoadFromFile(movieFile, cancelled);
  } catch (const MyException&) {
    return 0;
  }
  std::set<std::vector<uint8_t>> written;
  const std::string stem = std::filesystem::path(movieFile).stem().string();
  for (const test::MovieScript& s : test::ScriptsOf(movie)) {
    if (static_cast<int>(written.size()) == kScriptsPerMovie) break;
    std::vector<uint8_t> bytes = BytesOf(*s.script);
    // The size test comes first, so a script under 2 bytes never enters the set. A repeat fails
    // the insert and uses up neither a number nor a place under the limit.
    if (bytes.size() < 2 || !written.insert(bytes).second) continue;
    // The set already holds this script, so numbering starts at 1: the first one from intro.swf
    // becomes intro-1.act.
    const auto name = folder / (stem + "-" + std::to_string(written.size()) + ".act");
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  return static_cast<int>(written.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: trevanne-script-seeds FOLDER MOVIE...\n");
    return 2;
  }
  HeadlessPlatform platform(/*quiet=*/true);
  SetPlatform(&platform);
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  int seeds = 0;
  for (int i = 2; i < argc; ++i) {
    seeds += WriteSeeds(folder, argv[i]);
    // The error log is shared by the whole run, so it is emptied before the next movie loads.
    Errors().ResetErrors();
  }
  std::printf("%d script seeds in %s\n", seeds, folder.string().c_str());
  return 0;
}
