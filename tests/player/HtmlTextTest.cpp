// The HTML form of text fields' formatted text: reading the subset the player knows, the
// markup written back, and the colours of font tags.
#include <gtest/gtest.h>

#include "player/avm1/AvmHtmlText.h"
#include "player/avm1/AvmValue.h"

namespace trevanne::avm1 {
namespace {

// Drives ParseHtml, WriteHtml and ParseHtmlColor with small inputs and compares text, runs and
// markup literally. HTML goes in with a base format, options and a text limit; the FormattedText
// that comes back is read as plain text or handed on to WriteHtml. The expected markup is put
// together by Para around kFont, so both must match what WriteHtml gives for DefaultFieldFormat
// character for character, attribute order included.
const std::string kFont =
    "<FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" "
    "KERNING=\"0\">";

// Puts inner in unescaped, so a caller passes entities and inner tags already in their written
// form.
std::string Para(const std::string& inner, const char* align = "LEFT") {
  return std::string("<P ALIGN=\"") + align + "\">" + kFont + inner + "</FONT></P>";
}

struct HtmlCase {
  const char* name;
  std::string html;
  bool multiline;
  std::string text;  // with \r between paragraphs
  std::string written;
};

// A closing p or li adds a \r to the text, while br puts one between two paragraphs and none at
// the end. Size +2 is counted from the default 12, so the inner font says 14; face and spacing are
// left out because they match the font around it.
TEST(HtmlTextTest, ReadsHtmlAndWritesThePlayersMarkup) {
  const HtmlCase cases[] = {
      {"plain text", "hello", true, "hello", Para("hello")},
      {"bold inside the font", "a<b>b</b>c", true, "abc", Para("a<B>b</B>c")},
      {"paragraph alignment", "<p align='center'>x</p>", true, "x\r", Para("x", "CENTER")},
      {"a break ends a paragraph", "a<br>b", true, "a\rb", Para("a") + Para("b")},
      {"single-line fields drop breaks", "<p>a</p><p>b</p>", false, "ab", Para("ab")},
      {"entities read and written back", "&lt;&amp;&#65;&#x42;", true, "<&AB", Para("&lt;&amp;AB")},
      {"list items", "<li>x</li>", true, "x\r", "<LI>" + kFont + "x</FONT></LI>"},
      {"paragraph fields in a TEXTFORMAT", "<textformat leftmargin='5' indent='2'>x</textformat>",
       true, "x", "<TEXTFORMAT LEFTMARGIN=\"5\" INDENT=\"2\">" + Para("x") + "</TEXTFORMAT>"},
      {"an empty paragraph says its font", "<p></p>", true, "\r", Para("")},
      {"unknown tags are dropped", "<blink>x</blink>", true, "x", Para("x")},
      {"links wrap the styles", "<a href='u' target='t'><i>x</i></a>", true, "x",
       Para("<A HREF=\"u\" TARGET=\"t\"><I>x</I></A>")},
      {"a font changes only what it says", "a<font size='+2' color='#ff0000'>b</font>", true, "ab",
       Para("a<FONT SIZE=\"14\" COLOR=\"#FF0000\">b</FONT>")},
      {"an unclosed tag ends the text", "ab<font", true, "ab", Para("ab")},
  };
  for (const HtmlCase& c : cases) {
    SCOPED_TRACE(c.name);
    HtmlOptions options;
    options.multiline = c.multiline;
    const FormattedText text = ParseHtml(c.html, DefaultFieldFormat(), options, 1000);
    EXPECT_EQ(FromUnits(text.text), c.text);
    EXPECT_EQ(WriteHtml(text), c.written);
  }
}

struct CondenseCase {
  const char* html;
  int version;
  bool multiline;
  std::string text;
};

// Version 8 condenses blanks across tags and drops them at the start. Version 7 condenses each
// piece between tags alone and drops pieces that are nothing but blanks, so two bold pieces with a
// and b keep a space on both sides of each letter, two in the middle.
TEST(HtmlTextTest, CondensedBlanksBecomeOneSpaceAsEachVersionJoinsThem) {
  const CondenseCase cases[] = {
      {"\n \tasdf \t  \n", 8, false, "asdf "},
      {"\n \tasdf \t  \n", 7, false, " asdf "},
      {" \n ", 8, false, ""},
      {" \n ", 7, false, ""},
      {"<b>test</b> \n", 8, false, "test "},
      {"<b>test</b> \n", 7, false, "test"},
      {" <b> a </b> <b> b </b> ", 8, false, "a b "},
      {" <b> a </b> <b> b </b> ", 7, false, " a  b "},
      {" <p>a</p>  <p>b</p> ", 8, false, "a b "},
      {" <p>a</p>  <p>b</p> ", 8, true, "a\rb\r"},
      {"<p> a </p>", 8, true, "a \r"},
      {"<p> </p> ", 8, true, "\r"},
      {"a \x0b\t\n b", 8, false, "a \x0b b"},
  };
  for (const CondenseCase& c : cases) {
    SCOPED_TRACE(std::string(c.html) + " in version " + std::to_string(c.version));
    HtmlOptions options;
    options.condenseWhite = true;
    options.multiline = c.multiline;
    options.version = c.version;
    EXPECT_EQ(FromUnits(ParseHtml(c.html, DefaultFieldFormat(), options, 1000).text), c.text);
  }
}

// Blanks lie in the bold piece, between the tags and in the italic piece; together they make one
// space, written inside B, where the first of them stood.
TEST(HtmlTextTest, ACondensedSpaceTakesTheFormatWhereItsBlanksBegan) {
  HtmlOptions options;
  options.condenseWhite = true;
  const FormattedText text = ParseHtml("<b>a </b> <i> b</i>", DefaultFieldFormat(), options, 1000);
  EXPECT_EQ(WriteHtml(text), Para("<B>a </B><I>b</I>"));
}

// A font tag opens inside the last one when no open font equals the next run's. Times at 14
// matches none of those open, so it nests a third time; the last run equals the outermost font, so
// three tags close. The run lengths add up to the 18 characters of the text.
TEST(HtmlTextTest, FontsNestAsTheRunsChangeAndCloseBackToOneThatMatches) {
  const TextFormat base = DefaultFieldFormat();
  TextFormat noto = base, notoBig = base, big = base;
  noto.At(FormatField::Font) = Value("Noto Sans");
  notoBig.At(FormatField::Font) = Value("Noto Sans");
  notoBig.At(FormatField::Size) = Value(14);
  big.At(FormatField::Size) = Value(14);
  const FormattedText text{u"hello bolded world",
                           {{4, base}, {4, noto}, {2, notoBig}, {5, big}, {3, base}}};
  EXPECT_EQ(WriteHtml(text),
            Para("hell<FONT FACE=\"Noto Sans\">o bo<FONT SIZE=\"14\">ld<FONT FACE=\"Times New "
                 "Roman\">ed wo</FONT></FONT></FONT>rld"));
}

TEST(HtmlTextTest, ParagraphFieldsFollowTheParagraphsFirstText) {
  HtmlOptions options;
  const FormattedText text =
      ParseHtml("<p align='right'>a<textformat indent='3'>b</textformat></p>", DefaultFieldFormat(),
                options, 1000);
  ASSERT_EQ(text.runs.size(), 1u);  // b takes the paragraph's fields: one run for both
  EXPECT_EQ(text.runs[0].format.Get(FormatField::Align).s, "right");
  EXPECT_EQ(text.runs[0].format.Number(FormatField::Indent, -1), 0);
}

// The # is required. A blank right after it is passed over, while a blank after a digit ends the
// number. Of more than six digits the last six count: #2345678 gives 0x345678.
TEST(HtmlTextTest, FontTagColoursKeepTheLastSixDigitsUpToTheFirstOther) {
  const std::pair<const char*, std::optional<uint32_t>> cases[] = {
      {"#202020", 0x202020},  {"202020", std::nullopt}, {"#2", 0x2},
      {"#2345678", 0x345678}, {"#abfg", 0xABF},         {"#g1", std::nullopt},
      {"# 234567", 0x234567}, {"#2 34567", 0x2},        {"# ", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseHtmlColor(text), expected);
  }
}

// The limit counts text, not markup: 10000 open tags before a single x leave the x in place. The
// second text stops at exactly 1000 of its 5000 units, so the z after it is not taken.
TEST(HtmlTextTest, TextAndNestingStayWithinTheirCaps) {
  HtmlOptions options;
  std::string deep;
  for (int i = 0; i < 10000; ++i) deep += "<b>";
  deep += "x";
  const FormattedText nested = ParseHtml(deep, DefaultFieldFormat(), options, 1000);
  EXPECT_EQ(FromUnits(nested.text), "x");
  std::string longText(5000, 'y');
  longText += "<b>z</b>";
  const FormattedText capped = ParseHtml(longText, DefaultFieldFormat(), options, 1000);
  EXPECT_EQ(capped.text.size(), 1000u);
}

}  // namespace
}  // namespace trevanne::avm1
