// The real movies of ../shared/corpus and ../shared/corpus-as2, for checks beyond the fixtures.
// A corpus test is one test per movie (INSTANTIATE_CORPUS_TESTS), so that a bad movie is
// reported by name and the others still run. Without movies it is one test that skips when the
// folder is absent (outside CI), and fails when the folder holds no movie or CI=true.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trevanne::test {

// The folder beside the source tree that holds a corpus: "corpus" or "corpus-as2".
std::string CorpusFolder(const std::string& corpus);
// Every movie of the corpus, by path, sorted.
std::vector<std::string> CorpusMovies(const std::string& corpus = "corpus");
// The movies a per-movie test runs on: all of them, or in sanitizer builds every
// TREVANNE_CORPUS_SAMPLE-th one (to keep that pass short); one empty name when there are none.
std::vector<std::string> CorpusTestMovies(const std::string& corpus = "corpus");
// The test's name for a movie: its file name as letters, digits and underscores.
std::string CorpusTestName(const testing::TestParamInfo<std::string>& info);
// Skips or fails, as the header says, for the empty name that stands for no movies.
void NoCorpusMovies(const std::string& corpus);

}  // namespace trevanne::test

#define INSTANTIATE_CORPUS_TESTS(Suite, corpus)                                         \
  INSTANTIATE_TEST_SUITE_P(Movies, Suite,                                               \
                           testing::ValuesIn(trevanne::test::CorpusTestMovies(corpus)), \
                           trevanne::test::CorpusTestName)

// The first line of a per-movie test: stops it when it stands for no movies.
#define REQUIRE_CORPUS_MOVIE(movie, corpus) \
  if ((movie).empty()) {                    \
    trevanne::test::NoCorpusMovies(corpus); \
    return;                                 \
  }
