// Movies of the ActionScript corpus whose trace matches the reference player's line for line:
// none of them may regress. Skips when the corpus is absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/player/PlayerTesting.h"

namespace trevanne::test {
namespace {

namespace fs = std::filesystem;

// The movies (file names without "__test.swf") that trace exactly as the reference player.
const char* const kPassing[] = {
#include "tests/player/CorpusTracePassing.inc"
};

fs::path CorpusFolder() {
  return fs::path(TREVANNE_SOURCE_DIR) / ".." / "shared" / "corpus-as2";
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TraceOf(const fs::path& movie) {
  std::string out;
  player::Player p;
  p.SetScriptsEnabled(true, [&](const std::string& line) { out += line + "\n"; });
  p.SetMovie(movie.string());
  if (!p.Loaded()) return "(not loaded)";
  p.Restart();
  for (int f = 1; f < p.HeadlessRunFrames(); ++f) p.Tick();
  return out;
}

class CorpusTraceTest : public ModelTest {};

TEST_F(CorpusTraceTest, MoviesThatMatchTheReferenceTraceKeepMatching) {
  if (!fs::is_directory(CorpusFolder())) GTEST_SKIP() << "no corpus-as2";
  for (const char* name : kPassing) {
    const fs::path movie = CorpusFolder() / (std::string(name) + "__test.swf");
    const fs::path expected = CorpusFolder() / (std::string(name) + "__output.txt");
    std::string reference = ReadText(expected);
    if (!reference.empty() && reference.back() != '\n') reference += '\n';
    EXPECT_EQ(TraceOf(movie), reference) << name;
  }
}

}  // namespace
}  // namespace trevanne::test
