// Every script of every real movie through the front door of the decompiler, as the script
// pane shows it (coloured): in Flash 5 mode (the default), with Flash 5 mode off (the Flash 4
// wording for movies up to version 4), and with every movie read as version 4, so that the
// Flash 4 decompiler meets every script. No exception may escape, except that a script of a
// later version may fill the Flash 4 decompiler's stack, whose actions it does not know.
#include <algorithm>

#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "decompiler/DecompileASObj.h"
#include "decompiler/ScriptEntries.h"
#include "model/Flash.h"
#include "tests/support/Corpus.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

enum class Mode { Flash5, Flash4, AllAsFlash4 };

class AssemblyCorpusTest : public test::ModelTest {
 protected:
  void DecompileAll(const std::string& name, Mode mode) {
    Flash movie;
    bool cancelled = false;
    movie.LoadFromFile(name, cancelled);
    ASSERT_FALSE(cancelled);
    if (mode == Mode::AllAsFlash4) movie.MovieDict.Header.Version = 4;
    const int version = mode == Mode::Flash5 ? std::max<int>(movie.Version(), 5) : movie.Version();
    ObjList entries;
    BuildScriptEntries(movie, entries);
    for (oBaseObj* obj : entries.Items()) {
      const auto& entry = *static_cast<ScriptEntry*>(obj);
      SCOPED_TRACE(ScriptEntryLocation(entry, movie));
      RecordingRichText pane;
      try {
        DecompileASObj(ScriptEntryObject(entry, movie), &pane, true, -1, version, &movie.MovieDict,
                       false);
        ++decompiled;
      } catch (const MyException& e) {
        const bool fullStack =
            mode == Mode::AllAsFlash4 && std::string(e.what()) == "StrStack.Push: Stack Full";
        EXPECT_TRUE(fullStack) << e.what();
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    }
  }
  int64_t decompiled = 0;
};

TEST_F(AssemblyCorpusTest, EveryScriptInEveryWording) {
  const std::vector<std::string> movies = test::CorpusMovies();
  if (movies.empty()) GTEST_SKIP() << "no corpus";
  for (const std::string& name : movies) {
    SCOPED_TRACE(name);
    for (Mode mode : {Mode::Flash5, Mode::Flash4, Mode::AllAsFlash4}) {
      DecompileAll(name, mode);
      Errors().ResetErrors();
    }
  }
  EXPECT_GT(decompiled, 0);
}

}  // namespace
}  // namespace trevanne
