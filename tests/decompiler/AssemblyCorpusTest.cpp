// Every script of every real movie through the front door of the decompiler, as the script
// pane shows it (coloured): in Flash 5 mode (the default), with Flash 5 mode off (the Flash 4
// wording for movies up to version 4), and with every movie read as version 4, so that the
// Flash 4 decompiler meets every script. No exception may escape, except that a script of a
// later version may fill the Flash 4 decompiler's stack, whose actions it does not know. As
// p-code, the entries list every action of the movie's scripts once, under its own name.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "actions/PcodeText.h"
#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "decompiler/DecompileASObj.h"
#include "decompiler/ScriptEntries.h"
#include "model/Flash.h"
#include "tests/support/Corpus.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MovieScripts.h"

namespace trevanne {
namespace {

enum class Mode { Flash5, Flash4, AllAsFlash4, Pcode };

// How often each name stands in an action line (" @n\tname operands" or " \tname ...").
using NameCounts = std::map<std::string, int>;

void CountListed(const std::vector<std::string>& lines, NameCounts& counts) {
  for (const std::string& line : lines) {
    const size_t tab = line.find('\t');
    if (line.rfind(" ", 0) != 0 || tab == std::string::npos) continue;
    if (line.find_first_not_of(" @0123456789") != tab) continue;
    ++counts[line.substr(tab + 1, line.find(' ', tab + 1) - tab - 1)];
  }
}

class AssemblyCorpusTest : public test::ModelTest, public testing::WithParamInterface<std::string> {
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
    NameCounts listed;
    for (oBaseObj* obj : entries.Items()) {
      const auto& entry = *static_cast<ScriptEntry*>(obj);
      SCOPED_TRACE(ScriptEntryLocation(entry, movie));
      RecordingRichText pane;
      try {
        DecompileASObj(ScriptEntryObject(entry, movie), &pane, true, -1, version, &movie.MovieDict,
                       mode == Mode::Pcode);
      } catch (const MyException& e) {
        const bool fullStack =
            mode == Mode::AllAsFlash4 && std::string(e.what()) == "StrStack.Push: Stack Full";
        EXPECT_TRUE(fullStack) << e.what();
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
      CountListed(pane.Lines, listed);
    }
    if (mode == Mode::Pcode) {
      EXPECT_EQ(listed, ActionsRead(movie));
    }
  }

  // The actions of every script of the movie, by name, init clips of frameless sprites too.
  static NameCounts ActionsRead(Flash& movie) {
    NameCounts counts;
    for (const test::MovieScript& s : test::ScriptsOf(movie)) {
      for (int32_t i = 1; i <= s.script->Count(); ++i)
        ++counts[ActName(s.script->GetAct(i)->ActionID)];
    }
    return counts;
  }
};

TEST_P(AssemblyCorpusTest, EveryScriptInEveryWording) {
  const std::string& name = GetParam();
  REQUIRE_CORPUS_MOVIE(name, "corpus");
  for (Mode mode : {Mode::Flash5, Mode::Flash4, Mode::AllAsFlash4, Mode::Pcode}) {
    SCOPED_TRACE(static_cast<int>(mode));
    DecompileAll(name, mode);
    Errors().ResetErrors();
  }
}

INSTANTIATE_CORPUS_TESTS(AssemblyCorpusTest, "corpus");

}  // namespace
}  // namespace trevanne
