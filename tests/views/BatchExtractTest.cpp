// The symbol and layer extractions: file names, the category filter, the views and actions
// they write in, the target folder, overwriting, and the count messages.
#include "views/BatchExtract.h"

#include <filesystem>
#include <set>

#include "tests/support/TagTesting.h"
#include "tests/writers/PartialMovieFixture.h"
#include "timeline/TimelineInfo.h"
#include "writers/SaveTagSwf.h"

namespace trevanne {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ByteVec;
using test::Tags;

class BatchExtractTest : public test::PartialMovieTest {
 protected:
  // The folder made ready as the dialogs do it.
  std::string Ready(const test::TempFolder& folder) {
    // PrepareTargetFolder changes the path in place and ends it with a slash, so file names can be
    // appended to the result directly.
    std::string path = folder.path();
    EXPECT_EQ(PrepareTargetFolder(path), FolderProblem::None);
    return path;
  }
};

TEST_F(BatchExtractTest, FileNamesCountMessagesAndViews) {
  Load(test::FramesMovie({Tags().tag(20, test::MinimalCharacterBody(20, 7))}));
  EXPECT_EQ(SymbolFileName("out/", *Symbol(7)), "out/Symbol00007_Bitmap.swf");
  EXPECT_EQ(LayerFileName("out/", 3, 20), "out/Layer00003_00020.swf");
  // Five digits are a minimum: 3 becomes 00003, while 123456 keeps its six. An empty folder gives
  // the bare file name.
  EXPECT_EQ(LayerFileName("", 123456, 65535), "Layer123456_65535.swf");
  const struct {
    int32_t n;
    const char* symbols;
    const char* layers;
  } counts[] = {{0, "No symbol extracted", "No layer extracted"},
                {1, "1 symbol extracted", "1 layer extracted"},
                {12, "12 symbols extracted", "12 Layers extracted"}};
  for (const auto& c : counts) {
    EXPECT_EQ(SymbolCountMessage(c.n), c.symbols);
    EXPECT_EQ(LayerCountMessage(c.n), c.layers);
  }
  for (uint16_t code : {7, 10, 34, 39, 46, 48}) EXPECT_EQ(BatchSymbolMode(code), 2) << code;
  for (uint16_t code : {2, 11, 20, 37, 57, 60}) EXPECT_EQ(BatchSymbolMode(code), 1) << code;
  // A morph saved as the single selected symbol gets mode 1, where the batch gives the same code
  // mode 2.
  EXPECT_EQ(SaveSelectedSymbolMode(46), 1);
}

// One character of every category, ID = code.
ByteVec EveryKindOfSymbol() {
  Tags tags;
  // Twelve characters, which is the count the extraction of all types must reach. With ID equal to
  // code, a file name such as Symbol00046 tells which tag it came from.
  for (uint16_t code : {2, 7, 10, 11, 14, 20, 37, 38, 39, 46, 57, 60})
    tags.tag(code, test::MinimalCharacterBody(code, code));
  return test::FramesMovie({tags});
}

TEST_F(BatchExtractTest, SymbolsOfTheCheckedTypesGoToTheirFiles) {
  Load(EveryKindOfSymbol());
  // The types are bits that can be combined. The four cases together name each of the twelve
  // symbols once (1 + 4 + 3 + 4). A morph counts as a graphic, and a Quicktime character goes with
  // the movie clips.
  const struct {
    uint16_t types;
    std::set<std::string> files;
  } cases[] = {
      {SymbolTypes::Video, {"Symbol00060_EmbeddedVideo.swf"}},
      {SymbolTypes::Graphics | SymbolTypes::Text,
       {"Symbol00002_Graphic.swf", "Symbol00046_ShapeTweening.swf", "Symbol00011_Text.swf",
        "Symbol00037_EditableText.swf"}},
      {SymbolTypes::MovieClips | SymbolTypes::Imported,
       {"Symbol00039_MovieClip.swf", "Symbol00038_Quicktime.swf", "Symbol00057_Imported.swf"}},
      {SymbolTypes::Buttons | SymbolTypes::Fonts | SymbolTypes::Sounds | SymbolTypes::Bitmaps,
       {"Symbol00007_Button.swf", "Symbol00010_Font.swf", "Symbol00014_Sound.swf",
        "Symbol00020_Bitmap.swf"}},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so that Files() lists nothing from the case before.
    test::TempFolder folder("symbols");
    const ExtractCount count = ExtractAllSymbols(source, Ready(folder), c.types);
    EXPECT_EQ(folder.Files(), c.files);
    EXPECT_EQ(count.Written, static_cast<int32_t>(c.files.size()));
    EXPECT_FALSE(count.Failed);
  }
  test::TempFolder folder("all-symbols");
  EXPECT_EQ(ExtractAllSymbols(source, Ready(folder), SymbolTypes::All).Written, 12);
  // A morph shape tweens and a button shows its states.
  Flash morph, button;
  test::LoadMovie(morph, test::ReadFileBytes(folder.path() + "/Symbol00046_ShapeTweening.swf"));
  EXPECT_EQ(morph.Frames.Count(), 16);
  test::LoadMovie(button, test::ReadFileBytes(folder.path() + "/Symbol00007_Button.swf"));
  // One frame for each of a button's four states: up, over, down and hit.
  EXPECT_EQ(button.Frames.Count(), 4);
}

TEST_F(BatchExtractTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSoAndNoEndsTheLoop) {
  Load(EveryKindOfSymbol());
  test::TempFolder folder("again");
  const std::string path = Ready(folder);
  // The first run finds an empty folder and must ask nothing; it leaves the two files that the
  // second run meets.
  ExtractAllSymbols(source, path, SymbolTypes::Graphics);
  EXPECT_TRUE(platform.questions.empty());
  // Used up in order: Yes rewrites symbol 2, then No stops at symbol 46. That gives one file
  // written and Failed set, so Failed also stands for the user's refusal.
  platform.answers = {Answer::Yes, Answer::No};
  const ExtractCount count = ExtractAllSymbols(source, path, SymbolTypes::Graphics);
  EXPECT_EQ(platform.questions,
            (std::vector<std::string>{
                "Overwrite existing file " + path + "Symbol00002_Graphic.swf",
                "Overwrite existing file " + path + "Symbol00046_ShapeTweening.swf"}));
  EXPECT_EQ(count.Written, 1);
  EXPECT_TRUE(count.Failed);
}

// A version 6 clip action list: a load handler that stops.
const ByteVec kStopOnLoad = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0x07, 0, 0, 0, 0, 0};

// Shapes on depths 1, 5 and 9, with a frame script; the one on depth 1 masks up to depth 5, the
// one on depth 9 stops when it loads.
ByteVec ThreeLayers() {
  return test::FramesMovie(
      {Tags()
           .tag(2, test::MinimalCharacterBody(2, 1))
           .tag(26, test::PlaceObject2Body({.depth = 1, .id = 1, .clipDepth = 5}))
           .tag(26, test::PlaceObject2Body({.depth = 5, .id = 1}))
           .tag(26, test::PlaceObject2Body({.depth = 9, .id = 1, .clipActions = kStopOnLoad}))
           .tag(12, Bytes{0x06, 0x00})});
}

TEST_F(BatchExtractTest, LayersGoToFilesNamedByRowAndDepthInTheTimelinesOrder) {
  Load(ThreeLayers());
  const struct {
    bool reversed;
    std::set<std::string> files;
  } cases[] = {
      {false, {"Layer00001_00009.swf", "Layer00002_00005.swf", "Layer00003_00001.swf"}},
      {true, {"Layer00001_00001.swf", "Layer00002_00005.swf", "Layer00003_00009.swf"}},
  };
  for (const auto& c : cases) {
    // The preference must be set before the rows are built, as the extraction numbers its files by
    // the rows it is given. Depth 9 is row 1 by default and row 3 when reversed.
    Prefs().LayerSortingReversed = c.reversed;
    ttimelineinfo info;
    BuildTimelineInfo(&source, &info);
    test::TempFolder folder("layers");
    const ExtractCount count = ExtractAllLayers(source, info, Ready(folder), false, false, false);
    EXPECT_EQ(folder.Files(), c.files);
    EXPECT_EQ(count.Written, 3);
  }
  // The last case left the order reversed; the file names below need the default one.
  Prefs().LayerSortingReversed = false;
  ttimelineinfo info;
  BuildTimelineInfo(&source, &info);
  // The second row is depth 5. With the visible-only argument true it is skipped, and the last row
  // keeps its number 3, so the file numbers have a gap.
  info.Layers[1]->Visible = 0;
  test::TempFolder folder("visible");
  EXPECT_EQ(ExtractAllLayers(source, info, Ready(folder), true, false, false).Written, 2);
  EXPECT_EQ(folder.Files(),
            (std::set<std::string>{"Layer00001_00009.swf", "Layer00003_00001.swf"}));
  // The message after << is evaluated only when the check fails, so front() isn't called on an
  // empty log.
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(BatchExtractTest, ALayerKeepsItsMaskUnlessMaskingIsOffAndNoFrameScript) {
  Load(ThreeLayers());
  // Reversed, the mask on depth 1 becomes row 1, which fixes the file name read below.
  Prefs().LayerSortingReversed = true;
  ttimelineinfo info;
  BuildTimelineInfo(&source, &info);
  for (bool disableMasking : {false, true}) {
    test::TempFolder folder("masks");
    ExtractAllLayers(source, info, Ready(folder), false, true, disableMasking);
    const ByteVec written = test::ReadFileBytes(folder.path() + "/Layer00001_00001.swf");
    // Shape 1, its placement on depth 1 and the end of the frame. The frame script (tag 12) is
    // absent even though actions are enabled here.
    EXPECT_EQ(test::Outline(written), "2#1 26:1@1 | 0");
    const std::vector<ByteVec> places = test::BodiesOf(written, 26);
    // 0x40 in the first byte of a PlaceObject2 body says that a clip depth follows, so the bit
    // must go when masking is disabled.
    EXPECT_EQ((places[0][0] & 0x40) != 0, !disableMasking);
  }
}

TEST_F(BatchExtractTest, ALayersInstanceScriptsStayOnlyWithActionsEnabled) {
  Load(ThreeLayers());
  ttimelineinfo info;
  BuildTimelineInfo(&source, &info);
  // Indexed by enableActions: 0 holds the length without actions, 1 the length with them.
  size_t length[2] = {};
  for (bool enableActions : {false, true}) {
    test::TempFolder folder("actions");
    ExtractAllLayers(source, info, Ready(folder), false, enableActions, false);
    // In default order row 1 is depth 9, the instance with the load handler.
    const ByteVec written = test::ReadFileBytes(folder.path() + "/Layer00001_00009.swf");
    const std::vector<ByteVec> places = test::BodiesOf(written, 26);
    ASSERT_EQ(places.size(), 1u);
    length[enableActions] = places[0].size();
    // With actions the body ends in Stop, End and a four-byte end mark, so the sixth byte from the
    // end is 0x07. Without them End and the mark take five bytes, and the sixth is the zero top
    // byte of the handler's size.
    EXPECT_EQ(places[0][places[0].size() - 6] == 0x07, enableActions);
  }
  EXPECT_EQ(length[1], length[0] + 1);  // Stop, End against End alone
}

TEST_F(BatchExtractTest, TheTargetFolderIsMadeWithItsParentsOrTheProblemIsNamed) {
  test::TempFolder folder("target");
  std::string path = folder.path() + "/a/b";
  EXPECT_EQ(PrepareTargetFolder(path), FolderProblem::None);
  EXPECT_EQ(path, folder.path() + "/a/b/");
  EXPECT_TRUE(fs::is_directory(path));
  std::string again = path;
  // A folder that exists already is no problem, and its closing slash isn't doubled.
  EXPECT_EQ(PrepareTargetFolder(again), FolderProblem::None);
  EXPECT_EQ(again, path);
  std::string empty;
  // An empty path is accepted and stays empty; no slash is added, which would turn it into the
  // root folder.
  EXPECT_EQ(PrepareTargetFolder(empty), FolderProblem::None);
  EXPECT_EQ(empty, "");
  // A plain file where a parent folder is needed makes the creation itself fail.
  test::WriteFileBytes(path + "file", {1});
  std::string underFile = path + "file/sub";
  EXPECT_EQ(PrepareTargetFolder(underFile), FolderProblem::CouldNotCreate);
  EXPECT_EQ(FolderProblemText(FolderProblem::CouldNotCreate, underFile),
            "Could not create folder \r" + underFile);
  // A name of 300 characters is longer than common file systems allow, and is reported as an
  // invalid name, not as a failed creation.
  std::string tooLong = path + std::string(300, 'x');
  EXPECT_EQ(PrepareTargetFolder(tooLong), FolderProblem::InvalidName);
  EXPECT_EQ(FolderProblemText(FolderProblem::InvalidName, tooLong),
            "Invalid folder name\r" + tooLong);
  EXPECT_EQ(FolderProblemText(FolderProblem::None, tooLong), "");
}

}  // namespace
}  // namespace trevanne

namespace trevanne {
namespace {

// Two definitions of one ID each get a file; a sprite without frames extracts as a movie that
// loads again without a word.
TEST_F(BatchExtractTest, EverySymbolGetsAFileOfItsOwnThatLoadsAgain) {
  // The second definition of ID 7 gets _2 in its file name, without which it would meet the first
  // one's file. Sprite 8 declares 0 frames and holds only an End tag.
  Load(test::FramesMovie({test::Tags()
                              .tag(2, test::MinimalCharacterBody(2, 7))
                              .tag(2, test::MinimalCharacterBody(2, 7))
                              .tag(39, test::SpriteBody(8, 0, test::Tags().end()))}));
  test::TempFolder folder("symbols-twice");
  const ExtractCount count = ExtractAllSymbols(source, Ready(folder), SymbolTypes::All);
  const std::set<std::string> files = {"Symbol00007_Graphic.swf", "Symbol00007_2_Graphic.swf",
                                       "Symbol00008_MovieClip.swf"};
  EXPECT_EQ(folder.Files(), files);
  EXPECT_EQ(count.Written, 3);
  // Clears what the extraction logged, so the last check speaks only of the loading.
  Errors().ResetErrors();
  for (const std::string& file : files) {
    Flash again;
    // Starts true so that the check proves LoadFromFile cleared it.
    bool cancelled = true;
    again.LoadFromFile(folder.path() + "/" + file, cancelled);
    EXPECT_FALSE(cancelled) << file;
  }
  EXPECT_TRUE(Log().empty()) << Log().front();
}

}  // namespace
}  // namespace trevanne
