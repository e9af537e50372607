// trevanne-cli run: what a movie's scripts trace, and nothing else on either stream.
#include <gtest/gtest.h>

#include "tests/support/ActionAsm.h"
#include "tests/support/CliRunner.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Asm;
using test::Values;

#ifdef TREVANNE_HAVE_PLAYER

// _root.createTextField("t", 1, 0, 0, 100, 20); t.text = "hi"; trace(t.text);
test::ByteVec MovieMakingATextField() {
  const Asm script = Asm()
                         .push(Values().i32(20).i32(100).i32(0).i32(0).i32(1).str("t").i32(6))
                         .var("_root")
                         .str("createTextField")
                         .act(0x52)  // CallMethod
                         .act(0x17)  // Pop
                         .var("t")
                         .str("text")
                         .str("hi")
                         .act(0x4F)  // SetMember
                         .var("t")
                         .str("text")
                         .act(0x4E)   // GetMember
                         .act(0x26)   // Trace
                         .act(0x07);  // Stop
  return test::Movie()
      .version(8)
      .stage(0, 2000, 0, 2000)
      .frameCount(1)
      .tag(12, script.bytes())
      .showFrame()
      .end()
      .fws();
}

// The interpreter's own objects (the character of script-made fields among them) are freed
// by the time the program ends, so the model's count of live objects has nothing to report.
TEST(RunCommandTest, TracesAndLeavesNoObjectBehind) {
  test::TempFile movie("field.swf", MovieMakingATextField());
  const auto r = test::RunCli({"run", movie.path(), "--frames", "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "hi\n");
  EXPECT_EQ(r.err.find("Debug Warning"), std::string::npos) << r.err;
}

#endif

}  // namespace
}  // namespace trevanne
