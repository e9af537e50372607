#include <string>

#include <gtest/gtest.h>

#include "tests/decompiler/ScriptFixtures.h"
#include "tests/support/ActionAsm.h"
#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::RunCli;

std::string Located(const std::string& location, const std::string& lines) {
  const std::string rule(70, '-');
  return rule + "\n" + location + "\n" + rule + "\n" + lines;
}

// A version 4 movie: frame 1 sets x, button 2 stops.
test::ByteVec Flash4Movie() {
  return test::Movie()
      .version(4)
      .tag(2, test::MinimalCharacterBody(2, 1))
      .tag(7, test::ButtonBody(2, test::DoActionOf({0x07})))
      .tag(12, test::Asm().push({"x", "1"}).op(0x1D).build())
      .showFrame()
      .end()
      .fws();
}

TEST(ScriptCommandTest, Flash4WordingOnRequest) {
  test::TempFile file("script4.swf", Flash4Movie());
  const auto r = RunCli({"script", "--flash4", file.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Located("Frame 1", "    Set Variable: \"x\" = 1\n") +
                       Located("Symbol 2 Button", "on (release)\n    Stop\nEnd On\n"));
  EXPECT_EQ(r.err, "");
}

TEST(ScriptCommandTest, Flash5ModeByDefault) {
  test::TempFile file("script5.swf", Flash4Movie());
  // The headings follow the forced version; p-code shows that version 5 reached the generator.
  const auto pcode = RunCli({"script", "--pcode", file.path()});
  EXPECT_EQ(pcode.status, 0) << pcode.err;
  EXPECT_EQ(pcode.out, Located("Frame 1", " \tpush 'x', '1'\n \tsetVariable\n \tend\n") +
                           Located("Symbol 2 Button", "on (release) {\n \tstop\n \tend\n}\n"));
  const auto text = RunCli({"script", file.path()});
  EXPECT_EQ(text.status, 0) << text.err;
  // Forced to Flash 5, the string "1" of a version 4 movie prints as the number it stands for.
  EXPECT_EQ(text.out, Located("Frame 1", "    x = 1;\n") +
                          Located("Symbol 2 Button", "on (release) {\n    stop();\n}\n"));
}

TEST(ScriptCommandTest, CommentsAndActionNumbersOnRequest) {
  // A number past 65536 set to a variable gets its hex digits as a comment.
  test::TempFile file("script-comments.swf",
                      test::Movie()
                          .version(5)
                          .tag(12, test::Asm().str("x").num(100000).op(0x1D).op(0x07).build())
                          .showFrame()
                          .end()
                          .fws());
  const auto text = RunCli({"script", file.path()});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out, Located("Frame 1", "    x = 100000 /* 0x0186A0 */;\n    stop();\n"));
  const auto plain = RunCli({"script", "--no-comments", file.path()});
  EXPECT_EQ(plain.out, Located("Frame 1", "    x = 100000;\n    stop();\n"));
  // With action addresses each statement is preceded by the position of its action.
  const auto debug = RunCli({"script", "--debug-address", file.path()});
  EXPECT_EQ(debug.status, 0);
  EXPECT_EQ(debug.out, Located("Frame 1", "    @3 x = 100000 /* 0x0186A0 */;\n    @4 stop();\n"));
}

TEST(ScriptCommandTest, AScriptThatFailsShowsTheErrorLine) {
  Bytes values;
  for (int i = 0; i < 2049; ++i) values.u8(0).str("");
  test::TempFile file("overflow.swf", test::Movie()
                                          .version(4)
                                          .tag(12, Bytes().act(0x96, values).act(0x00))
                                          .showFrame()
                                          .end()
                                          .fws());
  const auto r = RunCli({"script", "--flash4", file.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Located("Frame 1", "!!!ERROR\n"));
  EXPECT_NE(r.err.find("StrStack.Push: Stack Full. [Critical Error]"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace trevanne
