/*
 * Checks the plain text report of a movie line by line. A movie built in memory is loaded and
 * written to a list of strings, which is compared with the expected text; the file test saves the
 * same report to disk and compares it with those lines. The report runs from a header through the
 * scripts to the labels, instance names, library and special tags, with an empty line between
 * parts.
 */
#include "views/SwfReport.h"

#include <string>
#include <vector>

#include "core/MyText.h"
#include "core/StatusManager.h"
#include "tests/decompiler/ScriptFixtures.h"
#include "tests/support/MovieBytes.h"
#include "tests/timeline/TimelineFixture.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using Lines = std::vector<std::string>;

// Parentheses are needed for 70 dashes; braces would make a string of two characters, the first
// with code 70.
const std::string kRule(70, '-');

// A stage of 550 x 400.5 pixels from (-10, 0), 29.97 frames a second (as 8.8 stores it),
// a blue background; a sprite with a label and a named instance of shape 1 that has an export
// name; a placement of the sprite with a frame script beside it, a frame label that is an
// anchor, and a serial number tag.
ByteVec ReportMovie() {
  // The tab in the instance name is deliberate: tabs separate the report's columns, so it has to
  // appear escaped as \x09.
  const ByteVec sprite = test::SpriteBody(
      2, 1,
      test::Tags()
          .tag(26, test::PlaceObject2Body({.depth = 1, .id = 1, .name = "in\tner"}))
          .tag(43, test::FrameLabelBody("loop"))
          .showFrame()
          .end());
  // The header lines follow from these numbers: 10800 + 200 twips is 550 pixels, 8010 is 400.5,
  // and 7672 / 256 is 29.96875. The centre is the middle of the bounds, (-10 + 540) / 2 = 265. The
  // anchor flag on the label "here" becomes a number sign before its quotes, and cws() makes the
  // file a compressed one.
  return test::Movie()
      .version(5)
      .stage(-200, 10800, 0, 8010)
      .rate(7672)
      .frameCount(2)
      .tag(9, Bytes{0x00, 0x00, 0xFF})
      .tag(2, test::MinimalCharacterBody(2, 1))
      .tag(56, test::ExportAssetsBody({{1, "dot"}}))
      .tag(39, sprite)
      .tag(26, test::PlaceObject2Body({.depth = 1, .id = 2, .name = "clip"}))
      .tag(12, test::DoActionOf({0x07}))
      .showFrame()
      .tag(43, test::FrameLabelBody("here", 1))
      .tag(41, Bytes{'a', 'b'})
      .showFrame()
      .end()
      .cws();
}

class SwfReportTest : public test::ModelTest {
 protected:
  // File name and caption come from the source, not from the movie, so they are set here. The
  // lines are returned by value and outlive the movie.
  Lines Report(const ByteVec& file) {
    Flash movie;
    test::LoadMovie(movie, file);
    SwfReportSource source;
    source.FileName = "movie.swf";
    source.Caption = "Frame 3";
    StringListTarget out;
    WriteSwfDataText(movie, source, out, /*pcode=*/true, 5);
    return out.Lines;
  }
};

TEST_F(SwfReportTest, HeaderScriptsAndTheFourSections) {
  // Only frame 1 has a script, so frame 2 gets no heading. The last section is not followed by an
  // empty line.
  const Lines expected = {
      "Trevanne 3.01",
      "movie.swf",
      "Frame 3",
      "SWF version : 5",
      "Compressed  : Yes",
      "Width       : 550",
      "Height      : 400.5",
      "Frame rate  : 29.96875",
      "Frame count : 2",
      "Background color   : #0000FF",
      "Bounding rectangle : (-10,0) (540,400.5)",
      "Center             : (265,200.25)",
      "",
      kRule,
      "Frame 1",
      kRule,
      " \tstop",
      " \tend",
      "",
      kRule,
      "Frame Labels",
      kRule,
      "#\"here\"\tFrame 2",
      "\"loop\"\tSymbol 2 MovieClip Frame 1",
      "",
      kRule,
      "Instance Names",
      kRule,
      "\"clip\"\tFrame 1\tSymbol 2 MovieClip",
      "\"in\\x09ner\"\tSymbol 2 MovieClip Frame 1\tSymbol 1 Graphic [dot]",
      "",
      kRule,
      "Library",
      kRule,
      "Symbol 1 Graphic [dot]\tUsed by:2 \t",
      "Symbol 2 MovieClip\tUses:1 \tUsed by:Timeline\t",
      "",
      kRule,
      "Special Tags",
      kRule,
      "ExportAssets\tTimeline Frame 1\tSymbol 1 as \"dot\"",
      "SerialNumber\tTimeline Frame 2\t2 bytes \"ab\"",
  };
  EXPECT_EQ(Report(ReportMovie()), expected);
  EXPECT_EQ(Status().SessionNo(), 0);
}

TEST_F(SwfReportTest, EmptyListsLeaveTheirEmptyLineOnly) {
  const Lines lines = Report(test::Movie().version(6).tag(1, {}).end().fws());
  // Twelve header lines and the five empty lines that separate the parts remain; a section with
  // nothing to list drops its title and rules as well. The count is asserted first because the
  // lines are then indexed.
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[4], "Compressed  : No");
  EXPECT_EQ(lines[9], "Background color   : unknown");
  EXPECT_EQ(Lines(lines.begin() + 12, lines.end()), Lines(5, ""));
}

TEST_F(SwfReportTest, SavedAsATextFile) {
  Flash movie;
  test::LoadMovie(movie, ReportMovie());
  SwfReportSource source;
  source.FileName = "movie.swf";
  source.Caption = "Frame 3";
  // The file already has content, which the report must replace rather than extend.
  test::TempFile file("report.txt", {'o', 'l', 'd'});
  SaveSwfDataText(file.path(), movie, source, true, 5);
  std::string expected;
  // The last line ends with a line feed too, and the bytes must match exactly.
  for (const std::string& line : Report(ReportMovie())) expected += line + "\n";
  const ByteVec written = file.read();
  EXPECT_EQ(std::string(written.begin(), written.end()), expected);

  // A folder that does not exist makes creation fail, which must reach the caller as an exception
  // and the log as a critical error.
  EXPECT_THROW(SaveSwfDataText("/nonexistent-folder/report.txt", movie, source, true, 5),
               MyException);
  EXPECT_TRUE(Logged(
      "SwfReport.SaveSwfDataText: cannot create /nonexistent-folder/report.txt. [Critical Error]"));
}

}  // namespace
}  // namespace trevanne
