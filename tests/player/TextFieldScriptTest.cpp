// Text fields' content as scripts use it: their text in plain and HTML form.
#include <gtest/gtest.h>

#include "actions/ActionCodes.h"
#include "player/PlayerEngine.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/ActionAsm.h"

namespace trevanne::test {
namespace {

namespace Op = AC;
using Lines = std::vector<std::string>;

constexpr uint8_t kDoAction = 12;

// obj.name(args...) with the arguments given first to last; its result stays on the stack.
Asm Call(const std::string& obj, const std::string& name, const Values& args, int count) {
  return Asm().push(args).num(count).var(obj).str(name).act(Op::CallMethod);
}

Asm SetMember(const std::string& obj, const std::string& name, const Values& value) {
  return Asm().var(obj).str(name).push(value).act(Op::SetMember);
}

Asm TraceMember(const std::string& obj, const std::string& name) {
  return Asm().var(obj).str(name).act(Op::GetMember).act(Op::Trace);
}

// _root.createTextField("t", 1, 0, 0, 100, 20)
Asm CreateField() {
  return Call("_root", "createTextField", Values().i32(20).i32(100).i32(0).i32(0).i32(1).str("t"),
              6)
      .act(Op::Pop);
}

class TextFieldScriptTest : public PlayerTest {
 protected:
  Lines Run(const Asm& script, int version = 8) {
    Movie movie = Stage100().version(static_cast<uint8_t>(version));
    movie.tag(kDoAction, script.bytes()).showFrame().end();
    Lines lines;
    player.SetScriptsEnabled(true, [&](const std::string& line) { lines.push_back(line); });
    Load(movie);
    player.Restart();
    return lines;
  }
};

TEST_F(TextFieldScriptTest, HtmlTextReadsBackAsThePlayerWritesIt) {
  const Asm script =
      Asm()
          .add(CreateField())
          .add(SetMember("t", "html", Values().boolean(true)))
          .add(SetMember("t", "multiline", Values().boolean(true)))
          .add(SetMember("t", "htmlText", Values().str("<p align='right'>a<b>b</b></p>")))
          .add(TraceMember("t", "text"))
          .add(TraceMember("t", "htmlText"))
          .add(SetMember("t", "html", Values().boolean(false)))
          .add(TraceMember("t", "htmlText"));
  EXPECT_EQ(Run(script), (Lines{"ab\r",
                                "<P ALIGN=\"RIGHT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" "
                                "COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">a<B>b</B>"
                                "</FONT></P>",
                                "ab\r"}));
}

}  // namespace
}  // namespace trevanne::test
