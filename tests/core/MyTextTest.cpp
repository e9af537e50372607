/*
 * Checks how MyText turns written pieces into lines and colour runs. Each Write appends to the
 * current line; NewLine, WriteLine or Flush hands it to the target, and ApplyColors later colours
 * the ranges between the recorded run starts.
 */
#include "core/MyText.h"

#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

using Range = RecordingRichText::ColoredRange;

class MyTextTest : public test::ModelTest {
 protected:
  // The colour scheme outlives a test, so it is put back even after a failure.
  ~MyTextTest() override { SelectColorScheme(false); }
};

std::vector<Long2> Runs(const MyText& text) {
  return text.Runs.Items();
}

TEST_F(MyTextTest, RunsCountCharactersOfTheWholeText) {
  RecordingRichText rich;
  rich.AddLine("ab");  // text that was there before: 3 characters with its line break
  MyText text(rich, true);
  text.Write("one ", 1);
  text.Write("two", 1);
  text.Write(" \xC3\xA9", 2);  // "é" is one character of two bytes
  text.Write("!", 3);
  text.NewLine();
  text.SetIndent(1);
  text.Write("x", 3);
  text.Write("y", 4);
  text.Flush();
  EXPECT_EQ(rich.Lines, (std::vector<std::string>{"ab", "one two \xC3\xA9!", "    xy"}));
  // A run starts where the colour changes, so equal neighbours merge, even across a line break.
  // From 12, "!", the break, four indent spaces and "x" make 7 characters, which puts colour 4 at
  // 19.
  EXPECT_EQ(Runs(text), (std::vector<Long2>{{3, 1}, {10, 2}, {12, 3}, {19, 4}}));
  text.ApplyColors();
  EXPECT_EQ(rich.Colored, (std::vector<Range>{{3, 10, 1}, {10, 12, 2}, {12, 19, 3}, {19, 21, 4}}));
  EXPECT_EQ(rich.TypingColor, kBlack);
  EXPECT_EQ(rich.UpdateDepth, 0);
}

TEST_F(MyTextTest, NoRunsWithoutColoursOrForPlainLines) {
  RecordingRichText rich;
  MyText plainRich(rich, false);
  plainRich.WriteLine("a", 5);
  plainRich.ApplyColors();
  EXPECT_TRUE(plainRich.Runs.Items().empty());
  EXPECT_TRUE(rich.Colored.empty());
  StringListTarget lines;
  // Colours are requested, but a plain line target still records no runs.
  MyText list(lines, true);
  list.WriteLine("a", 5);
  list.ApplyColors();
  EXPECT_TRUE(list.Runs.Items().empty());
  EXPECT_EQ(lines.Lines, std::vector<std::string>{"a"});
}

TEST_F(MyTextTest, IndentationAndFlush) {
  StringListTarget lines;
  MyText text(lines, false);
  text.SetIndent(-3);
  EXPECT_EQ(text.Indent, 0);
  // Flush adds no line when nothing was written.
  text.Flush();
  EXPECT_TRUE(lines.Lines.empty());
  text.SetIndent(2);
  text.Write("a", 0);
  text.SetIndent(0);  // takes effect at the next line
  text.Write("b", 0);
  text.Flush();
  text.WriteLine("c", 0);
  EXPECT_EQ(lines.Lines, (std::vector<std::string>{"        ab", "c"}));
}

TEST_F(MyTextTest, ColourSchemes) {
  EXPECT_EQ(ScriptColors().KeywordColor, 0xFF0000);
  SelectColorScheme(true);
  EXPECT_EQ(ScriptColors().KeywordColor, 0x840000);
  EXPECT_EQ(ScriptColors().CommentColor, 0x808080);
  SelectColorScheme(false);
  EXPECT_EQ(ScriptColors().StringColor, 0x808080);
}

}  // namespace
}  // namespace trevanne
