// The export of a whole movie without the picture codecs: where each kind of content lands,
// what the files hold, stream sounds assembled over the frames of each timeline, and what is
// reported for what cannot be exported.
#include "export/MovieExport.h"

#include <filesystem>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "core/AtomicFile.h"
#include "export/ExportTarget.h"
#include "export/MediaFiles.h"
#include "export/ScriptFiles.h"
#include "model/Dict.h"
#include "model/Flash.h"
#include "tests/export/ExportChecks.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ByteVec;

// Exports small movies built in memory and checks which files appear, in what order and with what
// bytes, and what is reported for content left out. Export does the round trip: it writes the
// movie to a temporary file, loads it, runs ExportMovie into a temporary folder and reads the
// files back into a Result. Most tests narrow the kinds, so that the list of lines can be compared
// as a whole. Tests that need the target, the dictionary or a file already in place go through
// those steps themselves.
struct Result {
  // Keyed by the path relative to the export folder, with forward slashes, the same text as in
  // lines.
  std::map<std::string, ByteVec> files;
  std::vector<std::string> lines;  // what the listener heard, in order
  // Not everything skipped counts here: a Nellymoser sound adds 1, a PNG picture without the
  // player engine adds 0.
  int32_t failed = 0;
};

class MovieExportTest : public test::ModelTest {
 protected:
  // The files are read into memory before the function returns, as the movie file and the folder
  // are temporaries of this call. By default the options are those of a fresh ExportOptions.
  Result Export(const ByteVec& swf, const ExportOptions& options = {}) {
    test::TempFile file("movie.swf", swf);
    test::TempFolder folder("movie-export");
    Flash movie;
    bool cancelled = false;
    movie.LoadFromFile(file.path(), cancelled);
    Result r;
    ExportTarget::Listener listener;
    // The callbacks hold references to r and folder, so both are declared ahead of the target that
    // calls them.
    listener.Written = [&r, &folder](const std::string& path) {
      // Relative and in generic form, so the expected lists do not depend on the temporary folder
      // or on the platform's path separator.
      r.lines.push_back(fs::relative(path, folder.path()).generic_string());
    };
    listener.Skipped = [&r](const std::string& what, const std::string& why) {
      r.lines.push_back(what + ": " + why);
    };
    ExportTarget target(folder.path(), listener);
    ExportMovie(movie, options, target, nullptr);
    r.failed = target.FailedCount();
    // The list mixes paths with messages such as "sound 2: not exported: Nellymoser"; a line that
    // names no regular file in the folder is passed over.
    for (const std::string& line : r.lines) {
      if (fs::is_regular_file(fs::path(folder.path()) / line))
        r.files[line] = test::ReadFileBytes((fs::path(folder.path()) / line).string());
    }
    return r;
  }
};

std::string Text(const ByteVec& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Body of an edit text of 100 by 100 twips. The first flag byte, 0x80, says that an initial text
// follows the variable name "v"; fonts, colours and layout are flagged absent and so take no
// bytes. In secondFlags, 0x02 marks the text as HTML, which makes the export write .html instead
// of .txt.
ByteVec EditText(uint16_t id, uint8_t secondFlags, const std::string& text) {
  return Bytes()
      .u16(id)
      .add(test::MinRect(0, 100, 0, 100))
      .u8(0x80)
      .u8(secondFlags)
      .str("v")
      .str(text);
}

// Slashes in an export name become underscores, so "greeting/../x" stays a single file name after
// the id and cannot lead into another folder. Character 4 has no export name and gets its id
// alone.
TEST_F(MovieExportTest, TextsAndBinaryDataUnderTheirIdAndExportName) {
  const ByteVec swf = test::Movie()
                          .tag(37, EditText(3, 0x00, "Hello"))
                          .tag(37, EditText(4, 0x02, "<b>bold</b>"))
                          .tag(56, test::ExportAssetsBody({{3, "greeting/../x"}}))
                          .tag(87, Bytes().u16(9).u32(0).raw("payload"))
                          .showFrame()
                          .end()
                          .fws();
  // Frames are left out because their files would add lines to the exact list below.
  const Result r = Export(swf, {ExportKind::All & ~ExportKind::Frames});
  EXPECT_EQ(r.failed, 0);
  EXPECT_EQ(r.lines,
            (std::vector<std::string>{"texts/3_greeting_.._x.txt", "texts/3_greeting_.._x.svg",
                                      "texts/4.html", "texts/4.svg", "binary/9.bin"}));
  EXPECT_EQ(Text(r.files.at("texts/3_greeting_.._x.txt")), "Hello");
  EXPECT_EQ(Text(r.files.at("texts/4.html")), "<b>bold</b>");
  // The id and the four bytes after it belong to the tag and must not reach the file.
  EXPECT_EQ(Text(r.files.at("binary/9.bin")), "payload");
}

// Writes that fail part way (a full disk) leave no piece of a new file: the file one was to
// replace keeps its old bytes, no half-written file is left beside it, and every export after
// the first failure is still tried (and fails on the same full disk).
TEST_F(MovieExportTest, AFailedWriteLeavesTheOldFileAndNoPartOfTheNewOne) {
  const ByteVec swf = test::Movie()
                          .tag(37, EditText(3, 0x00, "Hello, a text long enough to cut"))
                          .tag(37, EditText(4, 0x00, "Bye"))
                          .showFrame()
                          .end()
                          .fws();
  test::TempFile file("movie.swf", swf);
  test::TempFolder folder("atomic-export");
  fs::create_directories(folder.path() + "/texts");
  // Text 3 has no export name, so its export goes to this very path and would replace the file.
  test::WriteFileBytes(folder.path() + "/texts/3.txt", Bytes().raw("old text").vec());
  Flash movie;
  bool cancelled = false;
  movie.LoadFromFile(file.path(), cancelled);
  std::vector<std::string> written;
  ExportTarget::Listener listener;
  listener.Written = [&written](const std::string& path) { written.push_back(path); };
  ExportTarget target(folder.path(), listener);
  ExportOptions options;
  options.Kinds = ExportKind::Texts;
  AtomicFile::FailWritesAfter(10);
  ExportMovie(movie, options, target, nullptr);
  // The setting is static and outlives this test, so it is put back right after the export, before
  // any check.
  AtomicFile::FailWritesAfter(-1);
  EXPECT_EQ(target.FailedCount(), 4);  // each text as .txt and .svg
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(Text(test::ReadFileBytes(folder.path() + "/texts/3.txt")), "old text");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path() + "/texts"))
    names.push_back(entry.path().filename().string());
  // The order of a directory listing is unspecified. A temporary file left behind would show up as
  // a second name.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"3.txt"}));
}

// A stream head of 11 kHz 16-bit mono PCM, two samples a block.
const ByteVec kPcmHead = {0x00, 0x36, 0x02, 0x00};

// The sprite's definition sits between the first and second frame of the main timeline, so its
// blocks 9, 8 and 7, 6 must not slip into the main stream. The main timeline has three blocks of
// two 16-bit samples, which join into 12 bytes in frame order.
TEST_F(MovieExportTest, StreamSoundsAreAssembledPerTimeline) {
  const ByteVec sprite = test::SpriteBody(5, 2,
                                          test::Tags()
                                              .tag(18, kPcmHead)
                                              .tag(19, {9, 0, 8, 0})
                                              .showFrame()
                                              .tag(19, {7, 0, 6, 0})
                                              .showFrame()
                                              .end()
                                              .bytes());
  const ByteVec swf = test::Movie()
                          .frameCount(3)
                          .tag(45, kPcmHead)
                          .tag(19, {1, 0, 2, 0})
                          .showFrame()
                          .tag(39, sprite)
                          .tag(19, {3, 0, 4, 0})
                          .showFrame()
                          .tag(19, {5, 0, 6, 0})
                          .showFrame()
                          .end()
                          .fws();
  ExportOptions options;
  options.Kinds = ExportKind::Sounds;
  const Result r = Export(swf, options);
  // Stops the test on a mismatch, since the at() calls below would throw for a file that is
  // missing.
  ASSERT_EQ(r.lines, (std::vector<std::string>{"sounds/stream.wav", "sounds/sprite_5_stream.wav"}));
  const test::WavInfo main = test::ParseWav(r.files.at("sounds/stream.wav"));
  ASSERT_TRUE(main.Valid);
  EXPECT_EQ(main.Rate, 11025);
  EXPECT_EQ(main.Samples, (ByteVec{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}));
  EXPECT_EQ(test::ParseWav(r.files.at("sounds/sprite_5_stream.wav")).Samples,
            (ByteVec{9, 0, 8, 0, 7, 0, 6, 0}));
}

// The high four bits of the flags byte are the codec: 0x3A is plain PCM, 0x6A is Nellymoser, which
// is not exported. Sound 3 declares 9999 samples but holds two bytes, one 16-bit sample; it is
// still written and draws a warning.
TEST_F(MovieExportTest, EventSoundsAndTheirProblems) {
  const ByteVec swf = test::Movie()
                          .tag(14, Bytes().u16(1).u8(0x3A).u32(2).u16(100).u16(200))
                          .tag(14, Bytes().u16(2).u8(0x6A).u32(2).u16(0))
                          .tag(14, Bytes().u16(3).u8(0x3A).u32(9999).u16(5))
                          .showFrame()
                          .end()
                          .fws();
  const Result r = Export(swf, {ExportKind::Sounds});
  EXPECT_EQ(r.lines, (std::vector<std::string>{"sounds/1.wav", "sound 2: not exported: Nellymoser",
                                               "sounds/3.wav"}));
  EXPECT_EQ(test::ParseWav(r.files.at("sounds/1.wav")).Samples, (ByteVec{100, 0, 200, 0}));
  // Sound 2 alone counts as failed; the wrong sample count of sound 3 does not.
  EXPECT_EQ(r.failed, 1);
  EXPECT_TRUE(Logged("Export: sound 3 declares 9999 samples, the data holds 1. [Warning]"));
}

// Frame folders count from 1, and a frame without a script gets none, hence no frame_1 for the
// main timeline. Its scripts come before those of the sprite, although the sprite's tag stands
// earlier in the file.
TEST_F(MovieExportTest, ScriptsGoToFoldersByWhereTheyLive) {
  const ByteVec sprite = test::SpriteBody(
      5, 1, test::Tags().tag(12, Bytes().act(0x07).act(0)).showFrame().end().bytes());
  const ByteVec swf = test::Movie()
                          .frameCount(2)
                          .tag(39, sprite)
                          .showFrame()
                          .tag(12, Bytes().act(0x06).act(0))
                          .showFrame()
                          .end()
                          .fws();
  ExportOptions options;
  options.Kinds = ExportKind::Scripts;
  Result r = Export(swf, options);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"scripts/frame_2/DoAction.as",
                                               "scripts/sprite_5/frame_1/DoAction.as"}));
  EXPECT_NE(Text(r.files.at("scripts/frame_2/DoAction.as")).find("play();"), std::string::npos);
  EXPECT_NE(Text(r.files.at("scripts/sprite_5/frame_1/DoAction.as")).find("stop();"),
            std::string::npos);
  // The same script now goes to a file ending in .pcode that holds the listing, down to the
  // closing end action.
  options.Pcode = true;
  r = Export(swf, options);
  ASSERT_EQ(r.files.count("scripts/frame_2/DoAction.pcode"), 1u);
  EXPECT_EQ(Text(r.files.at("scripts/frame_2/DoAction.pcode")), " \tplay\n \tend\n");
}

// Several conditions join in the order of their bits, as 0x0004 and 0x0008 give press_release. The
// two bits of 0x0110 are both a drag out, so the name appears once. The key code sits above the
// low nine bits, and an empty mask still gets a usable name.
TEST_F(MovieExportTest, ButtonConditionsNameTheirFiles) {
  EXPECT_EQ(ButtonConditionName(0x0008), "on_release");
  EXPECT_EQ(ButtonConditionName(0x000C), "on_press_release");
  EXPECT_EQ(ButtonConditionName(0x0110), "on_dragOut");
  EXPECT_EQ(ButtonConditionName(65 << 9), "on_keyPress_65");
  EXPECT_EQ(ButtonConditionName(0), "on_none");
}

// The stream declares codec 4, VP6. The first byte of a frame's data tells key frames from the
// others: 0x00 must come out as 0x14, a key frame, and 0x80 as 0x24, an inter frame.
TEST_F(MovieExportTest, VideoBecomesAnFlvOfTheStoredFrames) {
  const ByteVec swf = test::Movie()
                          .tag(60, Bytes().u16(8).u16(2).u16(16).u16(16).u8(0).u8(4))
                          .tag(61, Bytes().u16(8).u16(0).u8(0x00).raw("key"))
                          .showFrame()
                          .tag(61, Bytes().u16(8).u16(1).u8(0x80).raw("inter"))
                          .showFrame()
                          .end()
                          .fws();
  const Result r = Export(swf);
  const ByteVec& flv = r.files.at("videos/8.flv");
  // The ranges below reach 13 bytes into the file and need them to exist. They are the nine-byte
  // FLV header, marked as video without sound, and the zero that stands for the size of a tag
  // before the first.
  ASSERT_GE(flv.size(), 13u);
  EXPECT_EQ(ByteVec(flv.begin(), flv.begin() + 13),
            (ByteVec{'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0}));
  // Two video tags: type, size, time (12 frames a second), stream, then frame type and codec,
  // VP6's adjustment byte and the frame; each followed by its size.
  const ByteVec first = {9,    0, 0,    6,   0,   0,   0, 0, 0, 0, 0,
                         0x14, 0, 0x00, 'k', 'e', 'y', 0, 0, 0, 17};
  // Frame 1 is due at 1000 / 12 ms, cut to 83. Its data is 8 bytes (0x24, the adjustment byte and
  // 6 stored bytes), and the closing size adds the 11-byte tag header: 19.
  const ByteVec second = {9, 0,    0,   8,   0,   0,   83,  0, 0, 0, 0, 0x24,
                          0, 0x80, 'i', 'n', 't', 'e', 'r', 0, 0, 0, 19};
  EXPECT_EQ(ByteVec(flv.begin() + 13, flv.end()), Bytes().add(first).add(second).vec());
}

TEST_F(MovieExportTest, WithoutTheCodecsPngPicturesAreReportedNotExported) {
  const ByteVec swf =
      test::Movie().tag(20, test::MinimalCharacterBody(20, 1)).showFrame().end().fws();
  ExportOptions options;
  options.Kinds = ExportKind::Images;
  const Result r = Export(swf, options);
  EXPECT_EQ(r.lines,
            (std::vector<std::string>{
                "image 1: not exported: this program was built without the player engine"}));
  // A picture left out for want of the engine is reported but is no failure.
  EXPECT_EQ(r.failed, 0);
}

// Character 1 is there to prove that it is left alone. A character stands for itself, the
// ExportAssets tag for the character it names, and a frame for no character, which gives a null
// pointer.
TEST_F(MovieExportTest, ExportSelectedWritesTheOneCharacterOrTheOneASpecialTagBelongsTo) {
  test::TempFile file("two.swf", test::Movie()
                                     .tag(37, EditText(1, 0, "one"))
                                     .tag(37, EditText(2, 0, "two"))
                                     .tag(56, test::ExportAssetsBody({{2, "second"}}))
                                     .showFrame()
                                     .end()
                                     .fws());
  Flash movie;
  bool cancelled = false;
  movie.LoadFromFile(file.path(), cancelled);
  const Dict& dict = movie.MovieDict;
  // Points into the movie loaded above, so that same movie is exported and has to outlive the
  // options.
  const Tag* second = dict.FindChrTag(2);
  EXPECT_EQ(ExportableCharacter(second, dict), second);
  EXPECT_EQ(ExportableCharacter(dict.FindSpeTag(TagCode::ExportAssets), dict), second);
  EXPECT_EQ(ExportableCharacter(movie.Frames.GetFrame(1), dict), nullptr);

  test::TempFolder folder("selected");
  ExportTarget target(folder.path(), {});
  ExportOptions options;
  options.OnlyCharacter = second;
  // Starts at a value that is no percentage, so 100 at the end proves that the callback ran and
  // that the last report was complete.
  int reported = -1;
  ExportMovie(movie, options, target, nullptr, [&reported](int percent) {
    reported = percent;
    return true;
  });
  EXPECT_EQ(target.WrittenCount(), 2);  // .txt and .svg
  EXPECT_EQ(reported, 100);
  EXPECT_TRUE(fs::exists(folder.path() + "/texts/2_second.txt"));
}

// A closed square from the origin, with its side in twips. The edges refer to fill style 1, which
// the caller has to add, or the morph has to supply.
test::Shape Square(int32_t side) {
  return test::Shape()
      .moveTo(0, 0)
      .fill1(1)
      .lineTo(side, 0)
      .lineTo(side, side)
      .lineTo(0, side)
      .lineTo(0, 0);
}

// Without a step count the two end shapes are written; with MorphSteps 3 the ratios are 0, 32767
// and 65535, and the files are numbered from 1.
TEST_F(MovieExportTest, MorphShapesAtTheirStartEndOrInSteps) {
  const ByteVec swf = test::Movie()
                          .tag(46, test::Morph()
                                       .fill(test::MorphSolid(0xFF0000FF, 0x0000FFFF))
                                       .startBounds(0, 200, 0, 200)
                                       .endBounds(0, 400, 0, 400)
                                       .startEdges(Square(200))
                                       .endEdges(Square(400))
                                       .tagBody(1))
                          .showFrame()
                          .end()
                          .fws();
  ExportOptions options;
  options.Kinds = ExportKind::Morphs;
  Result r = Export(swf, options);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"morphs/1_start.svg", "morphs/1_end.svg"}));
  options.MorphSteps = 3;
  r = Export(swf, options);
  ASSERT_EQ(r.lines,
            (std::vector<std::string>{"morphs/1_1.svg", "morphs/1_2.svg", "morphs/1_3.svg"}));
  const std::string middle = Text(r.files.at("morphs/1_2.svg"));
  // Ratio 32767 of 65535: a hair short of the middle, so blue rounds down.
  EXPECT_NE(middle.find("fill=\"#80007F\""), std::string::npos) << middle;
  // Halfway between sides of 200 and 400. The path stays in twips, while the view box is in pixels
  // of 20 twips, so 300 becomes 15.
  EXPECT_NE(middle.find("d=\"M0 0L300 0L300 300L0 300L0 0\""), std::string::npos) << middle;
  EXPECT_NE(middle.find("viewBox=\"0 0 15 15\""), std::string::npos) << middle;
  EXPECT_NE(Text(r.files.at("morphs/1_3.svg")).find("fill=\"#0000FF\""), std::string::npos);
}

// The offsets are in twips and appear unchanged in the matrix of the SVG.
ByteVec PlaceAt(uint16_t id, uint16_t depth, int32_t x, int32_t y) {
  test::Place2 p;
  p.id = id;
  p.depth = depth;
  p.matrix = test::TranslateMatrix(x, y);
  return test::PlaceObject2Body(p);
}

// Blue is placed first but at the greater depth. Frame 2 must still show it, as an instance stays
// until it is removed, and must draw the red one, placed later at depth 3, before it.
TEST_F(MovieExportTest, FramesAsSvgPlaceTheirInstancesByDepth) {
  test::Shape red = Square(100);
  red.fill(test::Solid(0xFF0000));
  test::Shape blue = Square(100);
  blue.fill(test::Solid(0x0000FF));
  const ByteVec swf = test::Movie()
                          .stage(0, 2000, 0, 1000)
                          .frameCount(2)
                          .tag(2, red.tagBody(1, 1))
                          .tag(2, blue.tagBody(2, 1))
                          .tag(26, PlaceAt(2, 5, 300, 400))
                          .showFrame()
                          .tag(26, PlaceAt(1, 3, 100, 200))
                          .showFrame()
                          .end()
                          .fws();
  ExportOptions options;
  options.Kinds = ExportKind::Frames;
  const Result r = Export(swf, options);
  ASSERT_EQ(r.lines, (std::vector<std::string>{"frames/1.svg", "frames/2.svg"}));
  const std::string first = Text(r.files.at("frames/1.svg"));
  // The stage of 2000 by 1000 twips is 100 by 50 pixels.
  EXPECT_NE(first.find("viewBox=\"0 0 100 50\""), std::string::npos) << first;
  EXPECT_NE(first.find("<g transform=\"matrix(1 0 0 1 300 400)\">\n<path fill-rule=\"evenodd\" "
                       "fill=\"#0000FF\""),
            std::string::npos)
      << first;
  const std::string second = Text(r.files.at("frames/2.svg"));
  const size_t redAt = second.find("fill=\"#FF0000\""), blueAt = second.find("fill=\"#0000FF\"");
  ASSERT_NE(redAt, std::string::npos) << second;
  ASSERT_NE(blueAt, std::string::npos);
  EXPECT_LT(redAt, blueAt);  // depth 3 under depth 5
}

// A JPEG needs no decoder to fill a shape: it goes into the SVG as stored, at the size its frame
// header gives, also in a program built without the player engine.
TEST_F(MovieExportTest, AJpegBitmapFillIsEmbeddedAsStored) {
  const ByteVec jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00,
                        0x10, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01,
                        0x01, 0x00, 0x00, 0x3F, 0x00, 0x12, 0x34, 0xFF, 0xD9};
  test::Shape filled = Square(100);
  filled.fill(test::BitmapFill(1));
  // The four marker bytes ahead of the picture, an end followed by a start, are dropped: the
  // embedded data begins with the picture's own start marker. The tag itself carries no size, so
  // the width and height have to come from the JPEG.
  const ByteVec swf = test::Movie()
                          .tag(21, Bytes().u16(1).add(ByteVec{0xFF, 0xD9, 0xFF, 0xD8}).add(jpeg))
                          .tag(2, filled.tagBody(2, 1))
                          .showFrame()
                          .end()
                          .fws();
  ExportOptions options;
  options.Kinds = ExportKind::Shapes;
  const Result r = Export(swf, options);
  ASSERT_EQ(r.files.count("shapes/2.svg"), 1u);
  const std::string svg = Text(r.files.at("shapes/2.svg"));
  EXPECT_NE(svg.find("<image id=\"bitmap1\" width=\"16\" height=\"8\" xlink:href=\"data:image/"
                     "jpeg;base64,/9j/wAALCAAIABABAREA/9oACAEBAAA/ABI0/9k=\"/>"),
            std::string::npos)
      << svg;
}

// Found by fuzzing: a shape whose bounds span the whole 32-bit range made the picture's size
// overflow (a sanitizer report); it is a picture as wide as those bounds.
TEST_F(MovieExportTest, BoundsAcrossTheWhole32BitRangeGiveAPicture) {
  const ByteVec swf = {0x46, 0x57, 0x53, 0x4f, 0x53, 0x2f, 0xa0, 0x00, 0x00, 0x0c, 0x03, 0x00, 0x00,
                       0x00, 0x37, 0x00, 0x41, 0x03, 0x40, 0x78, 0xf9, 0xed, 0xfe, 0x02, 0xfe, 0x28,
                       0xff, 0x0f, 0xfd, 0x10, 0x00, 0x00, 0xfe, 0x78, 0xf9, 0xed, 0xfe, 0x02, 0xfe,
                       0xff, 0xff, 0x40, 0x00, 0xfe, 0x02, 0xfe, 0xff, 0xff, 0x40, 0x00, 0x85, 0x06,
                       0x11, 0x01, 0x00, 0x01, 0x08, 0x46, 0x0f, 0x01, 0x01, 0x01};
  // Nothing is checked on the result: the test passes when loading and exporting come to an end,
  // and an overflow shows in a build with the sanitizer.
  Export(swf);
}

// The x offset is the depth times 100 twips, so an instance can be recognised by its matrix: depth
// 2 gives matrix(1 0 0 1 200 0). A clip depth turns the instance into a mask; without one it is
// drawn normally.
ByteVec PlaceWith(uint16_t id, uint16_t depth, std::optional<ByteVec> cxform,
                  std::optional<uint16_t> clipDepth = std::nullopt) {
  test::Place2 p;
  p.id = id;
  p.depth = depth;
  p.matrix = test::TranslateMatrix(depth * 100, 0);
  p.cxform = std::move(cxform);
  p.clipDepth = clipDepth;
  return test::PlaceObject2Body(p);
}

// An absent file gives an empty string instead of an exception. A check that some text does not
// occur would pass on it, so such a check needs another beside it that expects text.
std::string FrameSvgOf(const Result& r) {
  return r.files.count("frames/1.svg") ? Text(r.files.at("frames/1.svg")) : std::string();
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The main timeline's frames lie on the stage colour that the player paints: the main
// timeline's SetBackgroundColor (one inside a sprite colours nothing), white without one; a
// sprite's frames on white, as the engine draws a symbol.
TEST_F(MovieExportTest, FramesAsSvgLieOnTheColourThePlayerPaints) {
  const ByteVec inSprite =
      test::SpriteBody(2, 1, test::Tags().tag(9, {0x11, 0x22, 0x33}).showFrame().end().bytes());
  const ByteVec onStage = test::Movie().tag(9, {0x33, 0x66, 0x99}).showFrame().end().fws();
  // The sprite is defined but never placed; its colour tag must affect neither the stage nor the
  // sprite's own frames.
  const ByteVec onlyInSprite = test::Movie().tag(39, inSprite).showFrame().end().fws();
  ExportOptions options;
  options.Kinds = ExportKind::Frames;
  const std::string stage = "<rect x=\"0\" y=\"0\" width=\"11000\" height=\"8000\" fill=\"#";
  EXPECT_NE(FrameSvgOf(Export(onStage, options)).find(stage + "336699\"/>"), std::string::npos);
  const Result r = Export(onlyInSprite, options);
  EXPECT_NE(FrameSvgOf(r).find(stage + "FFFFFF\"/>"), std::string::npos) << FrameSvgOf(r);
  ASSERT_EQ(r.files.count("frames/sprite_2/1.svg"), 1u);
  EXPECT_NE(Text(r.files.at("frames/sprite_2/1.svg")).find("fill=\"#FFFFFF\"/>"),
            std::string::npos);
}

// The transform of the instance inside a sprite goes first, then the sprite's own; a sprite
// placed without one is drawn once as a symbol and shown by reference wherever it is placed.
TEST_F(MovieExportTest, FramesAsSvgComposeColourTransformsAndShareSpritesAsSymbols) {
  test::Shape red = Square(100);
  red.fill(test::Solid(0xFF0000));
  // Factors are in 256ths, so 256 leaves a channel alone and 128 halves it. Under the first
  // placement red is 255 * 128 / 256 = 127.5, written as 80, and blue is (0 + 100) / 2 = 50,
  // written as 32.
  const ByteVec sprite = test::SpriteBody(
      3, 1,
      test::Tags()
          .tag(26,
               PlaceWith(1, 1, test::ColorTransform({256, 256, 256, 256}, {0, 0, 100, 0}, true)))
          .showFrame()
          .end()
          .bytes());
  // The same sprite stands at three depths. The colour transform at depth 1 forces a drawing of
  // its own, while depths 2 and 3 can share one symbol, hence one definition and two references.
  const ByteVec swf =
      test::Movie()
          .tag(2, red.tagBody(1, 1))
          .tag(39, sprite)
          .tag(26, PlaceWith(3, 1, test::ColorTransform({128, 256, 128, 256}, {0, 0, 0, 0}, true)))
          .tag(26, PlaceWith(3, 2, std::nullopt))
          .tag(26, PlaceWith(3, 3, std::nullopt))
          .showFrame()
          .end()
          .fws();
  ExportOptions options;
  options.Kinds = ExportKind::Frames;
  const std::string svg = FrameSvgOf(Export(swf, options));
  // Red halved, blue 0 + 100 then halved: the other order would give blue 100.
  EXPECT_EQ(Occurrences(svg, "fill=\"#800032\""), 1u) << svg;
  EXPECT_EQ(Occurrences(svg, "<g id=\"sprite"), 1u) << svg;
  EXPECT_EQ(Occurrences(svg, "<use xlink:href=\"#sprite"), 2u) << svg;
  EXPECT_EQ(Occurrences(svg, "fill=\"#FF0064\""), 1u) << svg;  // in the symbol, drawn once
}

// A mask covers the depths up to its clip depth: its fill region becomes a clip path (under
// its matrix, itself not drawn) around those depths, and what lies above is drawn unclipped.
TEST_F(MovieExportTest, FramesAsSvgClipTheDepthsAMaskCovers) {
  test::Shape red = Square(100), blue = Square(100), green = Square(100);
  red.fill(test::Solid(0xFF0000));
  blue.fill(test::Solid(0x0000FF));
  green.fill(test::Solid(0x00FF00));
  // Red at depth 1 is the mask, with clip depth 2. Blue at depth 2 falls under it, and green at
  // depth 3 lies beyond its reach.
  const ByteVec swf = test::Movie()
                          .tag(2, red.tagBody(1, 1))
                          .tag(2, blue.tagBody(2, 1))
                          .tag(2, green.tagBody(5, 1))
                          .tag(26, PlaceWith(1, 1, std::nullopt, 2))
                          .tag(26, PlaceWith(2, 2, std::nullopt))
                          .tag(26, PlaceWith(5, 3, std::nullopt))
                          .showFrame()
                          .end()
                          .fws();
  ExportOptions options;
  options.Kinds = ExportKind::Frames;
  const std::string svg = FrameSvgOf(Export(swf, options));
  EXPECT_NE(svg.find("<clipPath id=\"m1\">\n<path transform=\"matrix(1 0 0 1 100 0)\" "
                     "clip-rule=\"evenodd\" d=\"M0 0L100 0L100 100L0 100L0 0\"/>\n</clipPath>"),
            std::string::npos)
      << svg;
  // The mask gives its outline and no colour, so red may not appear anywhere.
  EXPECT_EQ(svg.find("#FF0000"), std::string::npos) << svg;
  // Both groups close before the green one opens, which shows that the clip ends after depth 2.
  const std::string clipped =
      "<g clip-path=\"url(#m1)\">\n<g transform=\"matrix(1 0 0 1 200 0)\">\n<path "
      "fill-rule=\"evenodd\" fill=\"#0000FF\" d=\"M0 0L100 0L100 100L0 100L0 0\"/>\n</g>\n</g>\n"
      "<g transform=\"matrix(1 0 0 1 300 0)\">\n<path fill-rule=\"evenodd\" fill=\"#00FF00\"";
  EXPECT_NE(svg.find(clipped), std::string::npos) << svg;
}

TEST_F(MovieExportTest, ButtonsInTheirUpStateAndEditTextsAsSvg) {
  test::Shape red = Square(100), blue = Square(100);
  red.fill(test::Solid(0xFF0000));
  blue.fill(test::Solid(0x0000FF));
  const ByteVec halfRed = test::ColorTransform({128, 256, 256, 256}, {0, 0, 0, 0}, true);
  // The first argument of a record holds the states it is shown in: 0x01 is up, 0x02 is over. Red
  // is therefore expected, halved by its own colour transform, and blue is not. The zero byte
  // after the two records ends the list.
  const ByteVec button = Bytes()
                             .u16(4)
                             .u8(0)
                             .u16(0)
                             .add(test::ButtonRecord(0x01, 1, 1, test::NoMatrix(), halfRed))
                             .add(test::ButtonRecord(0x02, 2, 2, test::NoMatrix(), {0x00}))
                             .u8(0)
                             .vec();
  const ByteVec swf = test::Movie()
                          .tag(2, red.tagBody(1, 1))
                          .tag(2, blue.tagBody(2, 1))
                          .tag(34, button)
                          .tag(37, EditText(6, 0x02, "<p>a &amp; b</p><P>c\xE9 &#x41;</P>"))
                          .showFrame()
                          .end()
                          .fws();
  ExportOptions options;
  options.Kinds = ExportKind::Buttons | ExportKind::Texts;
  const Result r = Export(swf, options);
  EXPECT_EQ(r.failed, 0);
  ASSERT_EQ(r.files.count("buttons/4.svg"), 1u);
  const std::string up = Text(r.files.at("buttons/4.svg"));
  EXPECT_NE(up.find("fill=\"#800000\""), std::string::npos) << up;
  EXPECT_EQ(up.find("#0000FF"), std::string::npos) << up;  // the over state
  // The picture is fitted to the red square of 100 twips, 5 pixels a side.
  EXPECT_NE(up.find("viewBox=\"0 0 5 5\""), std::string::npos) << up;
  ASSERT_EQ(r.files.count("texts/6.svg"), 1u);
  const std::string edit = Text(r.files.at("texts/6.svg"));
  EXPECT_NE(edit.find("viewBox=\"0 0 5 5\""), std::string::npos) << edit;
  EXPECT_NE(edit.find("<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\"/>"), std::string::npos);
  // Each paragraph becomes a line of its own, whatever the case of its tag. Entities are decoded
  // and escaped again for the SVG, so &amp; stays and &#x41; becomes A; the single byte E9 becomes
  // the two UTF-8 bytes C3 A9.
  EXPECT_NE(edit.find("y=\"232\">a &amp; b</text>"), std::string::npos) << edit;
  EXPECT_NE(edit.find("y=\"508\">c\xC3\xA9 A</text>"), std::string::npos) << edit;
}

// One unknown name makes the whole list fail, even after a known one, and so does an empty list.
// The names come back in a fixed order, so a new kind changes the expected text here.
TEST_F(MovieExportTest, KindNamesForTheTypesOption) {
  uint32_t kinds = 0;
  EXPECT_TRUE(ParseExportKinds("images,sounds", kinds));
  EXPECT_EQ(kinds, ExportKind::Images | ExportKind::Sounds);
  EXPECT_FALSE(ParseExportKinds("images,pictures", kinds));
  EXPECT_FALSE(ParseExportKinds("", kinds));
  EXPECT_EQ(ExportKindNames(),
            "images,sounds,scripts,binary,videos,texts,shapes,morphs,frames,fonts,buttons");
}

}  // namespace
}  // namespace trevanne
