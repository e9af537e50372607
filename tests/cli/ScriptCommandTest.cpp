/*
 * Checks how the script command prints a movie's actions as Flash 4 wording, as ActionScript, as
 * p-code and as classes. Small movies are assembled action by action, written to temporary files
 * and given to the tool, and its output is mostly compared as a whole. The movies that carry more
 * than one script or come from a helper are built so that a single option changes the result,
 * which makes each expected text a record of that option's effect.
 */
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

// Builds one block of expected output. Blocks follow each other with no blank line between them,
// so a test can join several with a plus sign.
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
  // The frame's script comes first although the button is defined before it in the movie.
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
  // 100000 is 65536 + 34464, which is 0x10000 + 0x86A0, and the comment pads it to six digits.
  EXPECT_EQ(text.out, Located("Frame 1", "    x = 100000 /* 0x0186A0 */;\n    stop();\n"));
  const auto plain = RunCli({"script", "--no-comments", file.path()});
  EXPECT_EQ(plain.out, Located("Frame 1", "    x = 100000;\n    stop();\n"));
  // With action addresses each statement is preceded by the position of its action.
  const auto debug = RunCli({"script", "--debug-address", file.path()});
  EXPECT_EQ(debug.status, 0);
  // The stop directly follows the action that sets the variable, so its number is one higher. The
  // pushes before them print no statement of their own and their numbers do not show.
  EXPECT_EQ(debug.out, Located("Frame 1", "    @3 x = 100000 /* 0x0186A0 */;\n    @4 stop();\n"));
}

TEST(ScriptCommandTest, AScriptThatFailsShowsTheErrorLine) {
  Bytes values;
  // All the strings go into a single push action, type byte 0 before each, and nothing takes them
  // off again. The count is chosen to overflow the string stack of the Flash 4 generator.
  for (int i = 0; i < 2049; ++i) values.u8(0).str("");
  test::TempFile file("overflow.swf", test::Movie()
                                          .version(4)
                                          .tag(12, Bytes().act(0x96, values).act(0x00))
                                          .showFrame()
                                          .end()
                                          .fws());
  const auto r = RunCli({"script", "--flash4", file.path()});
  // A script that cannot be turned into text does not fail the command: its place in the output
  // holds an error line, and the cause goes to the error stream.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Located("Frame 1", "!!!ERROR\n"));
  EXPECT_NE(r.err.find("StrStack.Push: Stack Full. [Critical Error]"), std::string::npos) << r.err;
}

// A version 7 movie whose frameless sprite 1 holds the init clip of class A with method f.
test::ByteVec ClassMovie() {
  using test::Values;
  // Reads _global.A and negates it twice, which turns it into a plain true or false, then jumps to
  // the end if it is true. A class that is already defined is therefore not defined again.
  const test::Asm guard =
      test::Asm().var("_global").str("A").op(0x4E).op(0x12).op(0x12).branchIf("end");
  // The constructor is stored in register 2 and assigned to _global.A, then its prototype is kept
  // in register 1 while f is added to it. Both functions have empty bodies, since the label that
  // ends each comes right after its start. Arguments are pushed last one first, so 1, null and
  // register 1 become ASSetPropFlags(register 1, null, 1).
  const test::Asm clip = test::Asm()
                             .add(guard)
                             .var("_global")
                             .str("A")
                             .function("", {}, "ctor")
                             .label("ctor")
                             .act(0x87, {2})
                             .op(0x4F)
                             .push(Values().reg(2).str("prototype"))
                             .op(0x4E)
                             .act(0x87, {1})
                             .op(0x17)
                             .push(Values().reg(1).str("f"))
                             .function("", {}, "f")
                             .label("f")
                             .op(0x4F)
                             .push(Values().i32(1).null().reg(1).i32(3).str("ASSetPropFlags"))
                             .op(0x3D)
                             .op(0x17)
                             .label("end");
  // The sprite has no frames and holds only an end tag. Tag 59 begins with the id of the sprite it
  // belongs to, here 1, and that puts the script under Symbol 1 in the output.
  return test::Movie()
      .version(7)
      .tag(39, test::SpriteBody(1, 0, test::Bytes().u16(0).vec()))
      .tag(59, test::Bytes().u16(1).add(clip.build()).vec())
      .showFrame()
      .end()
      .fws();
}

TEST(ScriptCommandTest, ClassesAsClassesUnlessAskedNotTo) {
  test::TempFile file("class7.swf", ClassMovie());
  const auto classes = RunCli({"script", file.path()});
  EXPECT_EQ(classes.status, 0) << classes.err;
  // Comparing with an explicit --classes shows that it is the default for this movie.
  EXPECT_EQ(classes.out, RunCli({"script", "--classes", file.path()}).out);
  // The guard, the prototype variable and the ASSetPropFlags call are the scaffolding of a class,
  // so none of them appears in this form.
  EXPECT_EQ(classes.out, Located("Symbol 1 MovieClip Frame 1",
                                 "    class A {\n"
                                 "        function A () {\n"
                                 "        }\n"
                                 "        function f () {\n"
                                 "        }\n"
                                 "    }\n"));
  const auto clip = RunCli({"script", "--no-classes", file.path()});
  // The plain form keeps every step. Register 1 becomes _loc1_, and the assignment to _global.A is
  // nested in the expression because the stored constructor is used at once to reach its
  // prototype.
  EXPECT_EQ(clip.out, Located("Symbol 1 MovieClip Frame 1",
                              "    #initclip 1\n"
                              "    if (!_global.A) {\n"
                              "        _loc1_ = ((_global.A = function  () {\n"
                              "        })).prototype;\n"
                              "        _loc1_.f = function  () {\n"
                              "        };\n"
                              "        ASSetPropFlags(_loc1_, null, 1);\n"
                              "    }\n"
                              "    #endinitclip\n"));
}

}  // namespace
}  // namespace trevanne
