/*
 * Finds the movie files of a corpus folder and turns them into parameters and names for
 * GoogleTest. An absence of movies travels through as one empty path, which gets its own test name
 * and ends in NoCorpusMovies, where the skip or failure is decided.
 */
#include "tests/support/Corpus.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace trevanne::test {

namespace fs = std::filesystem;

std::string CorpusFolder(const std::string& corpus) {
  return (fs::path(TREVANNE_SOURCE_DIR) / ".." / "shared" / corpus).lexically_normal().string();
}

std::vector<std::string> CorpusMovies(const std::string& corpus) {
  std::vector<std::string> movies;
  std::error_code ec;
  // The error_code overload makes an absent folder an empty range instead of an exception.
  for (const auto& entry : fs::directory_iterator(CorpusFolder(corpus), ec)) {
    if (entry.path().extension() == ".swf") movies.push_back(entry.path().string());
  }
  std::sort(movies.begin(), movies.end());
  return movies;
}

std::vector<std::string> CorpusTestMovies(const std::string& corpus) {
  std::vector<std::string> movies = CorpusMovies(corpus);
#ifdef TREVANNE_CORPUS_SAMPLE
  std::vector<std::string> sample;
  // With a step of 4, ten sorted movies give indexes 0, 4 and 8.
  for (size_t i = 0; i < movies.size(); i += TREVANNE_CORPUS_SAMPLE) sample.push_back(movies[i]);
  movies = std::move(sample);
#endif
  if (movies.empty()) movies.emplace_back();
  return movies;
}

std::string CorpusTestName(const testing::TestParamInfo<std::string>& info) {
  if (info.param.empty()) return "NoMovies";
  std::string name = fs::path(info.param).stem().string();
  for (char& c : name) {
    // GoogleTest accepts only letters, digits and underscores here, so a-b.swf becomes a_b.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

void NoCorpusMovies(const std::string& corpus) {
  const std::string folder = CorpusFolder(corpus);
  const char* ci = std::getenv("CI");
  std::error_code ec;
  if (fs::is_directory(folder, ec))
    ADD_FAILURE() << "no movie in " << folder << ": this test checked nothing";
  else if (ci && std::string(ci) == "true")
    ADD_FAILURE() << "no corpus at " << folder << " under CI=true";
  else
    GTEST_SKIP() << "no corpus at " << folder;
}

}  // namespace trevanne::test
