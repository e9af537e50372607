// The real movies of ../shared/corpus, for checks beyond the fixtures; empty when the folder
// is absent, and tests that use it skip themselves then.
#pragma once

#include <string>
#include <vector>

namespace trevanne::test {

// folder: "corpus" (every kind of movie) or "corpus-as2" (ActionScript 2 movies).
std::vector<std::string> CorpusMovies(const std::string& folder = "corpus");

}  // namespace trevanne::test
