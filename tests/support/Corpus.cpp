#include "tests/support/Corpus.h"

#include <algorithm>
#include <filesystem>

namespace trevanne::test {

std::vector<std::string> CorpusMovies(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(TREVANNE_SOURCE_DIR) / ".." / "shared" / name;
  std::vector<std::string> movies;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".swf") movies.push_back(entry.path().string());
  }
  std::sort(movies.begin(), movies.end());
  return movies;
}

}  // namespace trevanne::test
