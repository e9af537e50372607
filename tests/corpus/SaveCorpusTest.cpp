// `save` keeps a real movie: `tags` and `dump` of the saved copy say what they say of the
// original, apart from the re-encodings listed in the README ("What a save may change").
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CliRunner.h"
#include "tests/support/Corpus.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

// A listing's blocks (a line that is not indented and the indented lines under it); the
// blocks of characters and special tags sorted, since a save writes a definition in front of
// its first use, and the blocks of export names that a save drops as duplicates left out.
std::vector<std::string> Blocks(const std::string& text) {
  std::vector<std::string> fixed, movable;
  std::string block;
  const auto finish = [&] {
    if (block.empty()) return;
    const bool duplicateExport = block.find("ExportAssets") != std::string::npos &&
                                 block.find("disabled") != std::string::npos;
    const bool definition = block.rfind("character", 0) == 0 || block.rfind("special", 0) == 0;
    if (!duplicateExport) (definition ? movable : fixed).push_back(block);
    block.clear();
  };
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the file name
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] != ' ') finish();
    // The frame count a sprite declared is written as the number of frames read.
    if (line.find("frame count: ") != std::string::npos && line.rfind("    ", 0) == 0) continue;
    block += line + "\n";
  }
  finish();
  std::sort(movable.begin(), movable.end());
  fixed.insert(fixed.end(), movable.begin(), movable.end());
  return fixed;
}

TEST(SaveCorpusTest, ASavedMovieListsAndDumpsAsTheOriginal) {
  std::vector<std::string> movies = test::CorpusMovies();
  const std::vector<std::string> as2 = test::CorpusMovies("corpus-as2");
  movies.insert(movies.end(), as2.begin(), as2.end());
  if (movies.empty()) GTEST_SKIP() << "no corpus";
  test::TempFile copy("corpus-saved.swf");
  for (const std::string& name : movies) {
    SCOPED_TRACE(name);
    const test::CliResult saved = test::RunCli({"save", "--force", name, copy.path()});
    ASSERT_EQ(saved.status, 0) << saved.err;
    for (const char* command : {"tags", "dump"}) {
      const test::CliResult before = test::RunCli({command, name});
      const test::CliResult after = test::RunCli({command, copy.path()});
      EXPECT_EQ(before.status, after.status) << command;
      EXPECT_EQ(Blocks(before.out), Blocks(after.out)) << command;
    }
  }
}

}  // namespace
}  // namespace trevanne
