/*
 * Runs the report command on a tiny movie and checks the text it prints, the file it saves and its
 * exit codes. The expected text is put together from the same ruled headings that the report uses,
 * so the comparisons cover blank lines and order as well as content. One movie serves every test,
 * which lets the Flash 4 and Flash 5 wordings be compared on the same script. Each test writes
 * that movie to a temporary file first and passes its path to the tool.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/decompiler/ScriptFixtures.h"
#include "tests/support/ActionAsm.h"
#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::RunCli;

const std::string kRule(70, '-');

// A version 4 movie: frame 1 sets x and places shape 1 as "dot".
test::ByteVec Flash4Movie() {
  return test::Movie()
      .version(4)
      .tag(2, test::MinimalCharacterBody(2, 1))
      .tag(26, test::PlaceObject2Body({.depth = 1, .id = 1, .name = "dot"}))
      .tag(12, test::Asm().push({"x", "1"}).op(0x1D).build())
      .showFrame()
      .end()
      .fws();
}

// The leading newline is part of the section: it yields the blank line that parts a section from
// the text before it.
std::string Section(const std::string& title, const std::string& lines) {
  return "\n" + kRule + "\n" + title + "\n" + kRule + "\n" + lines;
}

TEST(ReportCommandTest, TheDataReportToStandardOutputOrAFile) {
  test::TempFile movie("report4.swf", Flash4Movie());
  const auto printed = RunCli({"report", "--flash4", movie.path()});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_TRUE(printed.out.starts_with("Trevanne 3.01\n" + movie.path() + "\n\nSWF version : 4\n"))
      << printed.out;
  const std::string scripts = kRule + "\nFrame 1\n" + kRule + "\n    Set Variable: \"x\" = 1\n";
  const std::string sections = "\n" +
                               Section("Instance Names", "\"dot\"\tFrame 1\tSymbol 1 Graphic\n") +
                               Section("Library", "Symbol 1 Graphic\tUsed by:Timeline\t\n") + "\n";
  // Finding the block after an empty line shows that the header ends before it, and the ends_with
  // check shows that nothing follows the sections.
  EXPECT_NE(printed.out.find("\n\n" + scripts + sections), std::string::npos) << printed.out;
  EXPECT_TRUE(printed.out.ends_with(scripts + sections)) << printed.out;

  // The output file exists beforehand with known bytes, so a refusal can be told from a silent
  // overwrite.
  test::TempFile out("report4.txt", test::ByteVec{'o', 'l', 'd'});
  const auto refused = RunCli({"report", movie.path(), "-o", out.path(), "--flash4"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("exists; use --force to replace it"), std::string::npos);
  EXPECT_EQ(out.read(), (test::ByteVec{'o', 'l', 'd'}));
  const auto saved = RunCli({"report", movie.path(), "-o", out.path(), "--flash4", "--force"});
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(saved.out, "");
  const test::ByteVec text = out.read();
  // Saving and printing must give the same bytes, so the file has no extra header or line ending.
  EXPECT_EQ(std::string(text.begin(), text.end()), printed.out);
}

TEST(ReportCommandTest, Flash5ModeByDefault) {
  test::TempFile movie("report5.swf", Flash4Movie());
  const auto r = RunCli({"report", "--pcode", movie.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(kRule + "\nFrame 1\n" + kRule + "\n \tpush 'x', '1'\n \tsetVariable\n"),
            std::string::npos)
      << r.out;
  const auto text = RunCli({"report", movie.path()});
  // Same version 4 movie, but without --flash4 its own version does not bring back the Flash 4
  // wording.
  EXPECT_EQ(text.out.find("Set Variable:"), std::string::npos) << text.out;
}

TEST(ReportCommandTest, UsageAndFailures) {
  test::TempFile movie("report-usage.swf", Flash4Movie());
  // Two movies for one output, an option without its value and an unknown option are all usage
  // errors, with status 2. Files that cannot be opened or created give 1 further down.
  EXPECT_EQ(RunCli({"report", movie.path(), movie.path(), "-o", "x.txt"}).status, 2);
  EXPECT_EQ(RunCli({"report", movie.path(), "-o"}).status, 2);
  EXPECT_EQ(RunCli({"report", "-q", movie.path()}).status, 2);
  const auto help = RunCli({"report", "--help"});
  EXPECT_NE(help.out.find("  -o, --output=OUT "), std::string::npos) << help.out;

  const auto unwritable = RunCli({"report", movie.path(), "-o", "/nonexistent-folder/r.txt"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("SwfReport.SaveSwfDataText: cannot create "), std::string::npos)
      << unwritable.err;
  EXPECT_EQ(RunCli({"report", "/nonexistent-folder/none.swf"}).status, 1);
}

}  // namespace
}  // namespace trevanne
