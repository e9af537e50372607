/*
 * Runs the command line's grep over two small movies built in memory and compares exit status and
 * printed text with what their scripts should give. The fixture writes the movies and a text file
 * into a temporary folder before each test. One test walks that folder with a table of options,
 * turning short expected lines into full paths; the other names files directly and checks
 * failures. Output is compared whole, so the order of the movies and the spacing of the printed
 * script matter.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ActionAsm.h"
#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Asm;
using test::RunCli;

// Frame 1: score = 0; trace("Score"); frame 2: scored = 1; stop();
test::ByteVec ScoreMovie() {
  // The second script sets scored, which contains score as a substring but not as a whole word;
  // that is what separates a plain search from one with -w.
  return test::Movie()
      .version(6)
      .frameCount(2)
      .tag(12, Asm().str("score").num(0).op(0x1D).str("Score").op(0x26).bytes())
      .showFrame()
      .tag(12, Asm().str("scored").num(1).op(0x1D).op(0x07).bytes())
      .showFrame()
      .end()
      .fws();
}

// Frame 1: _root.score = 5; loadVariables("data.txt", "_root");
test::ByteVec RootMovie() {
  // The name follows a dot in this script, so -w must take the dot as a word boundary for
  // _root.score to match.
  return test::Movie()
      .version(6)
      .tag(12, Asm()
                   .var("_root")
                   .str("score")
                   .num(5)
                   .op(0x4F)
                   .push({"data.txt", "_root"})
                   .act(0x9A, test::Bytes().u8(0xC0).vec())
                   .bytes())
      .showFrame()
      .end()
      .fws();
}

class GrepCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Creating sub makes its parent too, and both must exist before the files below are written.
    std::filesystem::create_directories(folder_.path() + "/sub");
    test::WriteFileBytes(folder_.path() + "/a.swf", ScoreMovie());
    test::WriteFileBytes(folder_.path() + "/sub/b.swf", RootMovie());
    // Two bytes that are no movie: the recursive runs must pass them over because of --include,
    // while the second test names the file to provoke a failure.
    test::WriteFileBytes(folder_.path() + "/sub/notes.txt", {'h', 'i'});
  }
  std::string A() const { return folder_.path() + "/a.swf"; }
  std::string B() const { return folder_.path() + "/sub/b.swf"; }
  test::TempFolder folder_{"grep-movies"};
};

// The last option is the pattern, and it also labels a failed check. An empty lines list means
// that the run prints nothing.
struct GrepCase {
  std::vector<std::string> options;
  std::vector<std::string> lines;  // "a:" and "b:" stand for the movies' paths
};

TEST_F(GrepCommandTest, OptionsOverAFolder) {
  // In the --context 1 case "score =" does not match "scored = 1", so that line appears as context
  // of stop(), marked with '-' after its number where a match has ':'. The "--" parts two groups
  // within a.swf; none is expected between a.swf and b.swf.
  const std::vector<GrepCase> cases = {
      {{"score"},
       {"a:Frame 1:1:     score = 0;", "a:Frame 2:1:     scored = 1;",
        "b:Frame 1:1:     _root.score = 5;"}},
      {{"-i", "score"},
       {"a:Frame 1:1:     score = 0;", "a:Frame 1:2:     trace (\"Score\");",
        "a:Frame 2:1:     scored = 1;", "b:Frame 1:1:     _root.score = 5;"}},
      {{"-w", "score"}, {"a:Frame 1:1:     score = 0;", "b:Frame 1:1:     _root.score = 5;"}},
      // Without -E the pattern is text: the dot and the brackets match only themselves.
      {{"sc.re"}, {}},
      {{"(\"data.txt\""}, {"b:Frame 1:2:     loadVariables (\"data.txt\", \"_root\");"}},
      {{"-E", "score|load[A-Z]"},
       {"a:Frame 1:1:     score = 0;", "a:Frame 2:1:     scored = 1;",
        "b:Frame 1:1:     _root.score = 5;",
        "b:Frame 1:2:     loadVariables (\"data.txt\", \"_root\");"}},
      // A whole-word match may come after a match that is not one on the same line.
      {{"-E", "-w", "-i", "sco.e"},
       {"a:Frame 1:1:     score = 0;", "a:Frame 1:2:     trace (\"Score\");",
        "b:Frame 1:1:     _root.score = 5;"}},
      {{"-l", "loadVariables"}, {"b"}},
      {{"-l", "nothing"}, {}},
      {{"-c", "score"}, {"a:2", "b:1"}},
      {{"--context", "1", "-E", "score =|stop"},
       {"a:Frame 1:1:     score = 0;", "a:Frame 1:2-     trace (\"Score\");", "--",
        "a:Frame 2:1-     scored = 1;", "a:Frame 2:2:     stop();",
        "b:Frame 1:1:     _root.score = 5;",
        "b:Frame 1:2-     loadVariables (\"data.txt\", \"_root\");"}},
      // Overlapping context is printed once.
      {{"--context=5", "-E", "^    (score|trace)"},
       {"a:Frame 1:1:     score = 0;", "a:Frame 1:2:     trace (\"Score\");", "--",
        "a:Frame 2:1:     scored = 1;", "a:Frame 2:2-     stop();"}},
      {{"--pcode", "setMember"}, {"b:Frame 1:5:  \tsetMember"}},
  };
  for (const GrepCase& c : cases) {
    std::vector<std::string> args = {"grep", "-r", "--include", "*.swf"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The folder goes last, directly after the pattern.
    args.push_back(folder_.path());
    std::string expected;
    for (const std::string& line : c.lines) {
      // The first character alone picks the path: "a:2" becomes the path of a.swf plus ":2", and a
      // bare "b" becomes just a path. "--" starts with neither letter and is kept as it is.
      const std::string name = line.substr(0, 1) == "a" ? A() : line.substr(0, 1) == "b" ? B() : "";
      expected += (name.empty() ? line : name + line.substr(1)) + "\n";
    }
    const auto r = RunCli(args);
    // A pattern that matches nothing still has to give status 0, as the "sc.re" case shows.
    EXPECT_EQ(r.status, 0) << c.options.back() << "\n" << r.err;
    EXPECT_EQ(r.out, expected) << c.options.back();
  }
}

TEST_F(GrepCommandTest, NamedFilesAndProblems) {
  // Named files are read whatever their name; a file that is no movie fails the run.
  const auto r = RunCli({"grep", "-j", "2", "stop", folder_.path() + "/sub/notes.txt", A()});
  // The bad file sets the status, yet the match in the other file must still be printed.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, A() + ":Frame 2:2:     stop();\n");
  EXPECT_NE(r.err.find(folder_.path() + "/sub/notes.txt:\n"), std::string::npos) << r.err;

  // A broken expression, a context that is no number, and a pattern with no file to search.
  const std::vector<std::vector<std::string>> usage = {
      {"grep", "-E", "(", A()}, {"grep", "--context", "x", "a", A()}, {"grep", "score"}};
  for (const auto& args : usage) EXPECT_EQ(RunCli(args).status, 2) << args[1];
  EXPECT_NE(RunCli({"grep", "-E", "(", A()}).err.find("trevanne-cli grep: bad pattern: "),
            std::string::npos);
}

}  // namespace
}  // namespace trevanne
