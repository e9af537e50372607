// The real movies of ../shared/corpus, for checks beyond the fixtures; empty when the folder
// is absent, and tests that use it skip themselves then.
#pragma once

#include <string>
#include <vector>

namespace trevanne::test {

std::vector<std::string> CorpusMovies();

}  // namespace trevanne::test
