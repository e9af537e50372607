// Frames, placed instances and frame ranges written as movies of their own: the display list
// as placements, the range's clamping, visible depths, frame actions, masks and the actions
// mode, and the display list rewound after every build.
#include "actions/ActScript.h"
#include "model/ControlTags.h"
#include "model/Dict.h"
#include "model/DisplayTags.h"
#include "model/SpriteTags.h"
#include "tests/support/TagTesting.h"
#include "tests/writers/PartialMovieFixture.h"
#include "timeline/DisplayList.h"
#include "timeline/TimelineReplay.h"
#include "writers/SaveFlashSwf.h"
#include "writers/SaveFrameSwf.h"
#include "writers/SaveLayerSwf.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::PlaceObject2Body;
using test::Tags;
using PO2 = PlaceObject2Tag;

class SaveFramesSwfTest : public test::PartialMovieTest {
 protected:
  void ExpectRewound() {
    EXPECT_EQ(source.Frames.CurrentFrame, 0);
    EXPECT_EQ(LayersOf(source.Frames).Count(), 0);
  }
};

ByteVec Place(uint16_t id, uint16_t depth) {
  return PlaceObject2Body({.depth = depth, .id = id, .matrix = test::TranslateMatrix(0, 0)});
}
ByteVec Move(uint16_t depth, int32_t x) {
  return PlaceObject2Body({.move = true, .depth = depth, .matrix = test::TranslateMatrix(x, 0)});
}
ByteVec Box(uint16_t id) {
  return test::Shape().moveTo(0, 0).lineTo(100, 0).lineTo(100, 100).tagBody(id, 1);
}

// Shapes 1 and 2 on depths 1 and 2 (2 masks up to depth 3), moved in frame 2 with frame
// actions and a label; shape 4 is exported and never placed.
ByteVec TwoFrameMovie() {
  return test::FramesMovie({
      Tags()
          .tag(2, Box(1))
          .tag(2, Box(2))
          .tag(2, Box(4))
          .tag(56, test::ExportAssetsBody({{4, "lib"}}))
          .tag(26, Place(1, 1))
          .tag(26, PlaceObject2Body({.depth = 2, .id = 2, .clipDepth = 3})),
      Tags().tag(26, Move(1, 200)).tag(12, Bytes{0x06, 0x00}).tag(43, test::FrameLabelBody("two")),
  });
}

TEST_F(SaveFramesSwfTest, AFrameIsItsDisplayListWithItsActionsLabelsAndTheExportedSymbols) {
  Load(TwoFrameMovie());
  Flash all;
  BuildFrameMovie(all, source.Frames.GetFrame(2), &source, true, kKeepScripts, false);
  EXPECT_EQ(Written(all), "2#4 56 2#1 26:1@1 2#2 26:2@2 12 43 | 0");
  ExpectRewound();
  auto& first = *dynamic_cast<PO2*>(all.Frames.GetFrame(1)->GetTag(1));
  EXPECT_EQ(first.Flags, PO2::HasCharacter | PO2::HasMatrix);
  EXPECT_EQ(first.Matrix.TranslateX, 200);
  EXPECT_TRUE(dynamic_cast<PO2*>(all.Frames.GetFrame(1)->GetTag(2))->Has(PO2::HasClipDepth));
  Flash touched;
  BuildFrameMovie(touched, source.Frames.GetFrame(2), &source, false, kKeepScripts, true);
  EXPECT_EQ(Written(touched), "2#4 56 2#1 26:1@1 12 43 | 0");
  Flash unmasked;
  BuildFrameMovie(unmasked, source.Frames.GetFrame(1), &source, true, kKeepScripts, true);
  EXPECT_FALSE(dynamic_cast<PO2*>(unmasked.Frames.GetFrame(1)->GetTag(2))->Has(PO2::HasClipDepth));
  EXPECT_EQ(unmasked.MovieDict.Header.FrameSize.Xmax, source.MovieDict.Header.FrameSize.Xmax);
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(SaveFramesSwfTest, ASpritesFrameTakesTheSpritesBoundsAndAFrameOfAnotherTimelineNothing) {
  const ByteVec sprite = test::SpriteBody(
      5, 2, Tags().tag(26, Place(1, 1)).showFrame().tag(26, Move(1, 400)).showFrame().end());
  Load(test::FramesMovie({Tags().tag(2, Box(1)).tag(39, sprite).tag(26, Place(5, 1))}));
  auto* clip = dynamic_cast<DefineSpriteTag*>(Symbol(5));
  Flash part;
  BuildFrameMovie(part, clip->Frames.GetFrame(2), clip, true, kKeepScripts, false);
  EXPECT_EQ(Written(part), "2#1 26:1@1 | 0");
  const SwfRect& stage = part.MovieDict.Header.FrameSize;
  EXPECT_EQ(std::make_tuple(stage.Xmin, stage.Xmax, stage.Ymin, stage.Ymax),
            std::make_tuple(0, 500, 0, 100));
  EXPECT_EQ(clip->Frames.CurrentFrame, 0);
  Flash none;
  BuildFrameMovie(none, clip->Frames.GetFrame(1), &source, true, kKeepScripts, false);
  BuildFrameMovie(none, nullptr, &source, true, kKeepScripts, false);
  BuildFrameMovie(none, source.Frames.GetFrame(1), nullptr, true, kKeepScripts, false);
  EXPECT_EQ(none.Frames.Count(), 0);
}

TEST_F(SaveFramesSwfTest, AnInstanceIsWrittenAloneOnTheStageItIsGiven) {
  Load(TwoFrameMovie());
  GotoFrame(source.Frames, 1, &source.MovieDict);
  Layer* mask = LayersOf(source.Frames).FirstAtDepth(2);
  const SwfRect stage(0, 100, 0, 200);
  Flash part;
  BuildLayerMovie(part, mask, &source.MovieDict, &stage, kKeepScripts, true);
  EXPECT_EQ(Written(part), "2#2 26:2@2 | 0");
  EXPECT_EQ(dynamic_cast<PO2*>(part.Frames.GetFrame(1)->GetTag(1))->Flags, PO2::HasCharacter);
  EXPECT_EQ(part.MovieDict.Header.FrameSize.Ymax, 200);
  Flash none;
  BuildLayerMovie(none, mask, nullptr, &stage, kKeepScripts, true);
  BuildLayerMovie(none, nullptr, &source.MovieDict, &stage, kKeepScripts, true);
  BuildLayerMovie(none, mask, &source.MovieDict, nullptr, kKeepScripts, true);
  EXPECT_EQ(none.Frames.Count(), 0);
}

// Ten frames labelled f1 to f10.
ByteVec LabelledMovie() {
  test::Movie movie;
  movie.frameCount(10);
  for (int f = 1; f <= 10; ++f)
    movie.tag(43, test::FrameLabelBody("f" + std::to_string(f))).showFrame();
  return movie.end().fws();
}

std::vector<std::string> LabelsOf(const Flash& movie) {
  std::vector<std::string> labels;
  for (oBaseObj* f : movie.Frames.Items()) labels.push_back(static_cast<Frame*>(f)->Labels());
  return labels;
}

TEST_F(SaveFramesSwfTest, ARangeIsClampedToTheFramesAndTakenInOrder) {
  Load(LabelledMovie());
  const struct {
    int32_t first, last;
    std::vector<std::string> labels;
  } cases[] = {{5, 3, {"f3", "f4", "f5"}},
               {0, 99, {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"}},
               {12, 10, {"f10"}}};
  for (const auto& c : cases) {
    Flash part;
    BuildFrameRangeMovie(part, &source, c.first, c.last, false, false, kKeepScripts, nullptr);
    EXPECT_EQ(LabelsOf(part), c.labels) << c.first << ".." << c.last;
    EXPECT_EQ(part.MovieDict.Header.FrameCount, c.labels.size());
  }
  ExpectRewound();
  Flash empty, part;
  BuildFrameRangeMovie(part, &empty, 1, 1, false, false, kKeepScripts, nullptr);
  BuildFrameRangeMovie(part, nullptr, 1, 1, false, false, kKeepScripts, nullptr);
  EXPECT_EQ(part.Frames.Count(), 0);
}

// Shapes on depths 1 and 2 with a sound stream, frame actions and a started sound.
ByteVec LayeredMovie() {
  return test::FramesMovie({
      Tags()
          .tag(2, Box(1))
          .tag(2, Box(2))
          .tag(14, test::MinimalCharacterBody(14, 3))
          .tag(26, Place(1, 1))
          .tag(26, Place(2, 2))
          .tag(45, Bytes{0, 0, 0, 0})
          .tag(12, Bytes{0x06, 0x00}),
      Tags()
          .tag(26, Move(1, 20))
          .tag(26, Move(2, 20))
          .tag(19, Bytes{1, 2})
          .tag(12, Bytes{0x81, 2, 0, 1, 0, 0})
          .tag(15, Bytes().u16(3).u8(0)),
      Tags()
          .tag(28, test::RemoveObject2Body(1))
          .tag(5, test::RemoveObjectBody(2, 2))
          .tag(2, Box(6))
          .tag(26, Place(6, 1)),
  });
}

TEST_F(SaveFramesSwfTest, VisibleDepthsKeepTheirOwnPlacementsAndNoSoundStream) {
  Load(LayeredMovie());
  const tVisibleDepths depth2{2};
  Flash part;
  BuildFrameRangeMovie(part, &source, 1, 3, false, false, kKeepScripts, &depth2);
  EXPECT_EQ(Written(part), "2#2 26:2@2 | 26@2 14#3 15 | 5:2@2 | 0");
  Flash withActions;
  BuildFrameRangeMovie(withActions, &source, 1, 3, true, false, kKeepScripts, &depth2);
  EXPECT_EQ(Written(withActions), "2#2 26:2@2 12 | 26@2 12 14#3 15 | 5:2@2 | 0");
  Flash everything;
  BuildFrameRangeMovie(everything, &source, 1, 3, false, false, kKeepScripts, nullptr);
  EXPECT_EQ(Written(everything),
            "2#1 26:1@1 2#2 26:2@2 12 | 26@1 26@2 19 12 14#3 15 | 28@1 5:2@2 2#6 26:6@1 | 0");
  ExpectRewound();
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(SaveFramesSwfTest, WithActionsModeStopEveryFrameScriptIsAStop) {
  Load(LayeredMovie());
  Flash part;
  BuildFrameRangeMovie(part, &source, 1, 3, true, false, kStopScripts, nullptr);
  const std::vector<ByteVec> scripts = test::BodiesOf(test::SavedBytes(part), 12);
  ASSERT_EQ(scripts.size(), 2u);
  for (const ByteVec& script : scripts) EXPECT_EQ(script, (ByteVec{0x07, 0x00}));
  EXPECT_EQ(ScriptExportMode(), kKeepScripts);
}

TEST_F(SaveFramesSwfTest, WithoutClipDepthMasksBecomeInstancesAndTheSourceKeepsItsMasks) {
  Load(test::FramesMovie({
      Tags().tag(2, Box(1)).tag(26, PlaceObject2Body({.depth = 1, .id = 1, .clipDepth = 3})),
      Tags().tag(26, PlaceObject2Body({.depth = 4, .id = 1, .name = "m", .clipDepth = 6})),
  }));
  Flash part, again;
  BuildFrameRangeMovie(part, &source, 1, 2, false, true, kKeepScripts, nullptr);
  Reload(part, again);
  for (int32_t f = 1; f <= 2; ++f) {
    auto* place = dynamic_cast<PO2*>(again.Frames.GetFrame(f)->GetTag(1));
    ASSERT_NE(place, nullptr);
    EXPECT_FALSE(place->Has(PO2::HasClipDepth)) << "frame " << f;
  }
  auto* sourceMask = dynamic_cast<PO2*>(source.Frames.GetFrame(2)->GetTag(1));
  EXPECT_TRUE(sourceMask->Has(PO2::HasClipDepth));
  EXPECT_EQ(sourceMask->GetBodyLength(), static_cast<int32_t>(sourceMask->BodyBytes().size()));
  EXPECT_TRUE(Log().empty()) << Log().front();
}

// Sprite n shows sprite n - 1, down to sprite 1, which is empty; the movie places sprite n.
ByteVec SpriteChainMovie(uint16_t n) {
  Tags tags;
  tags.tag(39, test::SpriteBody(1, 1, Tags().showFrame().end()));
  for (uint16_t id = 2; id <= n; ++id)
    tags.tag(39, test::SpriteBody(id, 1, Tags().tag(26, Place(id - 1, 1)).showFrame().end()));
  return test::FramesMovie({tags.tag(26, Place(n, 1)), Tags().tag(26, Move(1, 20))});
}

TEST_F(SaveFramesSwfTest, AFailedBuildRewindsTheDisplayListAndRestoresTheActionsMode) {
  Load(SpriteChainMovie(60));
  ScriptExportModeScope outer(kRemoveScripts);
  platform.answers = {Answer::No};
  Flash frame;
  EXPECT_THROW(
      BuildFrameMovie(frame, source.Frames.GetFrame(2), &source, true, kStopScripts, false),
      MyException);
  ExpectRewound();
  EXPECT_EQ(ScriptExportMode(), kRemoveScripts);
  platform.answers = {Answer::No};
  Flash range;
  EXPECT_THROW(BuildFrameRangeMovie(range, &source, 1, 2, false, false, kStopScripts, nullptr),
               MyException);
  ExpectRewound();
  EXPECT_EQ(ScriptExportMode(), kRemoveScripts);
}

TEST_F(SaveFramesSwfTest, TheSaveFunctionsWriteTheBuiltMovieAndAskBeforeOverwriting) {
  Load(TwoFrameMovie());
  test::TempFile file("frames.swf");
  SaveFlashSwf(&source, 1, 2, false, true, false, kKeepScripts, file.path(), nullptr);
  EXPECT_EQ(test::Outline(file.read()), "2#1 26:1@1 2#2 26:2@2 | 26@1 12 43 | 0");
  SaveFrameSwf(source.Frames.GetFrame(1), &source, file.path(), true, true, false, kKeepScripts);
  EXPECT_EQ(test::Outline(file.read()), "2#4 56 2#1 26:1@1 2#2 26:2@2 | 0");
  platform.answers = {Answer::No};
  GotoFrame(source.Frames, 1, &source.MovieDict);
  const SwfRect stage;
  EXPECT_THROW(SaveLayerSwf(LayersOf(source.Frames).FirstAtDepth(1), &source.MovieDict, &stage,
                            false, kKeepScripts, false, file.path()),
               MyException);
  EXPECT_EQ(platform.questions.back(), "Overwrite existing file " + file.path());
  EXPECT_EQ(test::Outline(file.read()), "2#4 56 2#1 26:1@1 2#2 26:2@2 | 0");
}

}  // namespace
}  // namespace trevanne
