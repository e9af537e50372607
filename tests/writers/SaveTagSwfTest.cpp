// Symbols written as movies of their own: the three views of every kind of symbol, the helper
// shapes and their IDs, each character written once before its first use, and the switches
// that a build holds.
#include "writers/SaveTagSwf.h"

#include "actions/ActScript.h"
#include "model/ControlTags.h"
#include "model/Dict.h"
#include "model/DisplayTags.h"
#include "model/ExportSwitches.h"
#include "model/Shapes.h"
#include "tests/support/TagTesting.h"
#include "tests/writers/PartialMovieFixture.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::Tags;
using PO2 = PlaceObject2Tag;

using SaveTagSwfTest = test::PartialMovieTest;

ByteVec Place(uint16_t id, uint16_t depth) {
  return test::PlaceObject2Body({.depth = depth, .id = id, .matrix = test::TranslateMatrix(0, 0)});
}

const PO2& Placement2(const Flash& movie, int32_t frame, int32_t no) {
  return *dynamic_cast<PO2*>(movie.Frames.GetFrame(frame)->GetTag(no));
}

TEST_F(SaveTagSwfTest, ViewsOneAndTwoPlaceTheSymbolsWithoutPartsAndViewZeroOnlyWritesThem) {
  const struct {
    uint16_t code;
    bool placedInView2;
  } cases[] = {{2, false},  {7, false}, {11, true}, {22, false}, {32, false}, {33, true},
               {34, false}, {37, true}, {38, true}, {39, false}, {57, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Load(test::FramesMovie({Tags().tag(c.code, test::MinimalCharacterBody(c.code, 9))}));
    const std::string symbol = c.code == 57 ? "57" : std::to_string(c.code) + "#9";
    for (int mode : {0, 1, 2}) {
      if (mode == 2 && !c.placedInView2) continue;
      Flash part;
      BuildSymbolMovie(Symbol(9), part, kKeepScripts, mode);
      EXPECT_EQ(Written(part), symbol + (mode == 0 ? "" : " 4:9@1") + " | 0") << "mode " << mode;
    }
    SwfRect bounds;
    Symbol(9)->GetBounds(bounds);
    Flash part;
    BuildSymbolMovie(Symbol(9), part, kKeepScripts, 1);
    EXPECT_EQ(part.MovieDict.Header.FrameSize.Xmax, bounds.Xmax);
    EXPECT_EQ(part.MovieDict.Header.FrameSize.Ymin, bounds.Ymin);
  }
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(SaveTagSwfTest, ASymbolAloneKeepsItsDependenciesAndWhatBelongsToIt) {
  const ByteVec bitmapShape =
      test::Shape().fill(test::BitmapFill(3)).fill1(1).lineTo(100, 0).tagBody(5, 1);
  Load(test::FramesMovie({Tags()
                              .tag(36, test::MinimalCharacterBody(36, 3))
                              .tag(2, bitmapShape)
                              .tag(10, test::DefineFontBody(4, {}))
                              .tag(13, test::MinimalSpecialBody(13, 4))}));
  Flash shape, font;
  BuildSymbolMovie(Symbol(5), shape, kKeepScripts, 0);
  EXPECT_EQ(Written(shape), "36#3 2#5 | 0");
  BuildSymbolMovie(Symbol(4), font, kKeepScripts, 0);
  EXPECT_EQ(Written(font), "10#4 13 | 0");
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(SaveTagSwfTest, EveryCharacterIsWrittenOnceBeforeItsFirstUseWithItsOwnID) {
  const ByteVec bitmapShape =
      test::Shape().fill(test::BitmapFill(3)).fill1(1).lineTo(100, 0).lineTo(0, 100).tagBody(5, 1);
  const ByteVec sprite = test::SpriteBody(10, 3,
                                          Tags()
                                              .tag(26, Place(5, 1))
                                              .showFrame()
                                              .tag(26, Place(5, 2))
                                              .showFrame()
                                              .tag(26, Place(5, 3))
                                              .showFrame()
                                              .end());
  Load(test::FramesMovie({Tags()
                              .tag(9, {0x10, 0x20, 0x30})
                              .tag(36, test::MinimalCharacterBody(36, 3))
                              .tag(2, bitmapShape)
                              .tag(39, sprite)
                              .tag(56, test::ExportAssetsBody({{10, "clip"}}))}));
  Flash part;
  BuildSymbolMovie(Symbol(10), part, kKeepScripts, 1);
  EXPECT_EQ(Written(part), "9 36#3 2#5 39#10 56 4:10@1 | 0");
  Flash parts;
  BuildSymbolMovie(Symbol(10), parts, kKeepScripts, 2);
  EXPECT_EQ(Written(parts), "9 36#3 2#5 26:5@1 | 26:5@2 | 26:5@3 | 0");
  EXPECT_EQ(parts.MovieDict.Header.FrameCount, 3);
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(SaveTagSwfTest, ABitmapIsShownByAShapeOfItsSizeWithTheIDBesideIt) {
  const struct {
    uint16_t bitmap, shape;
  } cases[] = {{0, 2}, {1, 2}, {7, 8}, {65529, 65530}, {65530, 65529}, {65535, 65534}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bitmap);
    Load(test::FramesMovie({Tags()
                                .tag(9, {0x10, 0x20, 0x30})
                                .tag(20, test::MinimalCharacterBody(20, c.bitmap))
                                .tag(56, test::ExportAssetsBody({{c.bitmap, "pic"}}))}));
    Flash part, again;
    BuildSymbolMovie(Symbol(c.bitmap), part, kKeepScripts, 1);
    const std::string b = std::to_string(c.bitmap), s = std::to_string(c.shape);
    EXPECT_EQ(Written(part), "9 20#" + b + " 56 2#" + s + " 4:" + s + "@1 | 0");
    Reload(part, again);
    auto* shape = dynamic_cast<DefineShapeTag*>(again.MovieDict.FindChrTag(c.shape));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(std::make_tuple(shape->Bounds.Xmin, shape->Bounds.Xmax, shape->Bounds.Ymin,
                              shape->Bounds.Ymax),
              std::make_tuple(0, 20, 0, 20));
    ASSERT_EQ(shape->Shape.FillStyles.Count(), 1);
    auto* fill = dynamic_cast<FSBitmap*>(shape->Shape.FillStyles.GetStyle(1));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->Type, 0x41);
    EXPECT_EQ(fill->Bitmap.IdAsRead, c.bitmap);
    EXPECT_EQ(std::make_tuple(fill->Matrix.ScaleX, fill->Matrix.ScaleY),
              std::make_tuple(20 << 16, 20 << 16));
    ASSERT_EQ(shape->Shape.Count(), 5);
    auto* start = dynamic_cast<StyleChangeRec*>(shape->Shape.GetRec(1));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Flags, StyleChangeRec::HasFillStyle1);
    EXPECT_EQ(start->FillStyle1, 1);
    const std::pair<int32_t, int32_t> edges[] = {{20, 0}, {0, 20}, {-20, 0}, {0, -20}};
    for (int i = 0; i < 4; ++i) {
      auto* edge = dynamic_cast<StraightEdgeRec*>(shape->Shape.GetRec(i + 2));
      ASSERT_NE(edge, nullptr);
      EXPECT_EQ(std::make_pair(edge->DeltaX, edge->DeltaY), edges[i]) << "edge " << i + 1;
    }
  }
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(SaveTagSwfTest, AFontShowsOneGlyphAFrameAsBlackShapesOnWhite) {
  const ByteVec triangle = test::Glyph(0, 0, {{100, 0}, {0, 100}, {-100, -100}});
  const ByteVec bar = test::Glyph(10, 10, {{0, 50}});
  Load(test::FramesMovie(
      {Tags().tag(9, {0x10, 0x20, 0x30}).tag(10, test::DefineFontBody(4, {triangle, bar}))}));
  Flash part, again;
  BuildSymbolMovie(Symbol(4), part, kKeepScripts, SaveSelectedSymbolMode(10));
  EXPECT_EQ(Written(part), "9 2#1 26:1@1 | 28@1 2#2 26:2@1 | 0");
  EXPECT_EQ(part.MovieDict.Header.FrameRate, 1280);
  EXPECT_EQ(part.MovieDict.BkgColorHex(), "FFFFFF");
  EXPECT_EQ(part.MovieDict.Header.FrameSize.Xmin, -1600);
  EXPECT_EQ(Placement2(part, 1, 1).Flags, PO2::HasCharacter);
  Reload(part, again);
  for (int id : {1, 2}) {
    auto* shape = dynamic_cast<DefineShapeTag*>(again.MovieDict.FindChrTag(id));
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->Shape.FillStyles.Count(), 1);
    auto* fill = dynamic_cast<FSSolid*>(shape->Shape.FillStyles.GetStyle(1));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->Color.HexText(), "000000");
    EXPECT_EQ(shape->Shape.LineStyles.Count(), 0);
    EXPECT_EQ(shape->Shape.Count(), id == 1 ? 4 : 2);
  }
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(SaveTagSwfTest, ASoundIsStartedAndAMorphShapeTweensInSixteenFrames) {
  Load(test::FramesMovie({Tags()
                              .tag(14, test::MinimalCharacterBody(14, 4))
                              .tag(46, test::MinimalCharacterBody(46, 3))}));
  Flash sound;
  BuildSymbolMovie(Symbol(4), sound, kKeepScripts, 1);
  EXPECT_EQ(Written(sound), "14#4 15 | 0");
  Flash morph;
  BuildSymbolMovie(Symbol(3), morph, kKeepScripts, 1);
  ASSERT_EQ(morph.Frames.Count(), 16);
  EXPECT_EQ(Placement2(morph, 1, 1).Flags, PO2::HasCharacter | PO2::HasMatrix | PO2::HasRatio);
  EXPECT_EQ(Placement2(morph, 1, 1).Ratio, 0);
  for (int32_t f = 2; f <= 16; ++f) {
    EXPECT_EQ(Placement2(morph, f, 1).Flags, PO2::Move | PO2::HasMatrix | PO2::HasRatio);
    EXPECT_EQ(Placement2(morph, f, 1).Ratio, (f - 1) * 4369);
  }
  EXPECT_EQ(Placement2(morph, 16, 1).Ratio, 65535);
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(SaveTagSwfTest, AVideoStreamShowsOneVideoFrameAFrame) {
  Tags tags;
  tags.tag(60, Bytes().u16(5).u16(3).u16(16).u16(16).u8(0).u8(2));
  for (uint16_t n = 0; n < 3; ++n) tags.tag(61, Bytes().u16(5).u16(n).u8(0xA0 + n));
  Load(test::FramesMovie({tags}));
  Flash part;
  BuildSymbolMovie(Symbol(5), part, kKeepScripts, 1);
  EXPECT_EQ(Written(part), "60#5 26:5@1 61 | 26@1 61 | 26@1 61 | 0");
  EXPECT_EQ(Placement2(part, 1, 1).Flags, PO2::HasCharacter | PO2::HasMatrix);
  for (int32_t f = 2; f <= 3; ++f) {
    EXPECT_EQ(Placement2(part, f, 1).Flags, PO2::Move | PO2::HasRatio);
    EXPECT_EQ(Placement2(part, f, 1).Ratio, f - 1);
  }
  const std::vector<ByteVec> frames = test::BodiesOf(test::SavedBytes(part), 61);
  ASSERT_EQ(frames.size(), 3u);
  for (uint8_t n = 0; n < 3; ++n) EXPECT_EQ(frames[n], (ByteVec{5, 0, n, 0, uint8_t(0xA0 + n)}));
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(SaveTagSwfTest, AShapeIsDrawnInAtMostAboutFiftyStepsEndingWithTheWholeShape) {
  test::Shape big;
  big.line(20, 0).lineStyle(1).moveTo(0, 0);
  for (int i = 1; i < 120; ++i) big.lineTo(i * 10, i % 2 ? 40 : 0);
  Load(test::FramesMovie({Tags().tag(9, {1, 2, 3}).tag(2, big.tagBody(7, 1))}));
  Flash part, again;
  BuildSymbolMovie(Symbol(7), part, kKeepScripts, 2);
  EXPECT_EQ(part.MovieDict.Header.FrameRate, 3840);
  EXPECT_EQ(part.MovieDict.BkgColorHex(), "FFFFFF");
  std::vector<int32_t> expected;
  for (int32_t e = 1; e <= 119; e += 2) expected.push_back(e);
  expected.push_back(120);
  ASSERT_EQ(part.Frames.Count(), static_cast<int32_t>(expected.size()));
  Reload(part, again);
  int32_t previous = 0;
  for (int32_t f = 1; f <= again.Frames.Count(); ++f) {
    SCOPED_TRACE(f);
    const int32_t e = expected[f - 1];
    const Frame* frame = again.Frames.GetFrame(f);
    ASSERT_EQ(frame->Count(), previous ? 2 : 1);
    if (previous) {
      auto* remove = dynamic_cast<RemoveObjectTag*>(frame->GetTag(1));
      ASSERT_NE(remove, nullptr);
      EXPECT_EQ(std::make_pair(remove->Character.IdAsRead, int32_t{remove->Depth}),
                std::make_pair(previous, 1));
    }
    auto* place = dynamic_cast<PlaceObjectTag*>(frame->GetTag(frame->Count()));
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->Character.IdAsRead, e);
    auto* shape = dynamic_cast<DefineShapeTag*>(again.MovieDict.FindChrTag(e));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Shape.Count(), e);
    EXPECT_EQ(shape->Shape.FillStyles.Count(), 0);
    EXPECT_EQ(shape->Shape.LineStyles.Count(), 1);
    previous = e;
  }
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(SaveTagSwfTest, AButtonShowsEachStateInALabelledFrameOfItsOwn) {
  const ByteVec cx = test::AddColor(1, {0, 0, 0, 0});
  const ByteVec button = Bytes()
                             .u16(4)
                             .u8(0)
                             .u16(0)
                             .add(test::ButtonRecord(0x03, 1, 1, test::NoMatrix(), cx))
                             .add(test::ButtonRecord(0x04, 2, 2, test::NoMatrix(), cx))
                             .add(test::ButtonRecord(0x08, 1, 3, test::NoMatrix(), cx))
                             .u8(0);
  Load(test::FramesMovie({Tags()
                              .tag(2, test::MinimalCharacterBody(2, 1))
                              .tag(2, test::MinimalCharacterBody(2, 2))
                              .tag(34, button)}));
  Flash part;
  BuildSymbolMovie(Symbol(4), part, kKeepScripts, SaveSelectedSymbolMode(34));
  EXPECT_EQ(Written(part),
            "43 2#1 26:1@1 | 43 5:1@1 26:1@1 | 43 5:1@1 2#2 26:2@2 | 43 5:2@2 26:1@3 | 0");
  const char* labels[] = {"Up ", "Over ", "Down ", "Hit "};
  for (int32_t f = 1; f <= 4; ++f) {
    auto* label = dynamic_cast<FrameLabelTag*>(part.Frames.GetFrame(f)->GetTag(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Name, labels[f - 1]);
  }
  EXPECT_EQ(Placement2(part, 1, 2).Flags, 0x0E);
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(SaveTagSwfTest, ASpritesFramesBecomeTheMainTimelineWithTheActionsModeApplied) {
  const ByteVec sprite = test::SpriteBody(10, 2,
                                          Tags()
                                              .tag(26, Place(1, 1))
                                              .tag(12, Bytes{0x06, 0x00})
                                              .showFrame()
                                              .tag(12, Bytes{0x81, 2, 0, 5, 0, 0})
                                              .showFrame()
                                              .end());
  Load(test::FramesMovie({Tags().tag(2, test::MinimalCharacterBody(2, 1)).tag(39, sprite)}));
  Flash part;
  BuildSymbolMovie(Symbol(10), part, kStopScripts, SaveSelectedSymbolMode(39));
  const ByteVec written = test::SavedBytes(part);
  EXPECT_EQ(test::Outline(written), "2#1 26:1@1 12 | 12 | 0");
  for (const ByteVec& script : test::BodiesOf(written, 12))
    EXPECT_EQ(script, (ByteVec{0x07, 0x00}));
  EXPECT_EQ(ScriptExportMode(), kKeepScripts);
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(SaveTagSwfTest, AnythingButATagOfAMovieGivesAnEmptyMovie) {
  Load(test::FramesMovie({Tags().tag(2, test::MinimalCharacterBody(2, 1))}));
  Flash part;
  BuildSymbolMovie(Symbol(1), part, kKeepScripts, 1);
  BuildSymbolMovie(nullptr, part, kKeepScripts, 1);
  EXPECT_EQ(part.Frames.Count(), 0);
  EXPECT_EQ(part.MovieDict.ChrTags().Count(), 0);
  BuildSymbolMovie(source.Frames.GetFrame(1), part, kKeepScripts, 1);
  EXPECT_EQ(part.Frames.Count(), 0);
  test::TempFile file("empty-symbol.swf");
  SaveTagSwf(nullptr, file.path(), true, 1, kKeepScripts);
  EXPECT_EQ(test::Outline(file.read()), "0");
}

// Sprite n shows sprite n - 1, down to sprite 1, which is empty.
Tags SpriteChain(uint16_t n) {
  Tags tags;
  tags.tag(39, test::SpriteBody(1, 1, Tags().showFrame().end()));
  for (uint16_t id = 2; id <= n; ++id)
    tags.tag(39, test::SpriteBody(id, 1, Tags().tag(26, Place(id - 1, 1)).showFrame().end()));
  return tags;
}

TEST_F(SaveTagSwfTest, TheActionsModeAndTheImportRedirectionComeBackAlsoAfterAFailure) {
  Load(test::FramesMovie({SpriteChain(60)}));
  ScriptExportModeScope outerMode(kRemoveScripts);
  SwitchScope redirected(Switches().ImportRedirection, true);
  Flash part;
  BuildSymbolMovie(Symbol(3), part, kStopScripts, 1);
  EXPECT_EQ(ScriptExportMode(), kRemoveScripts);
  platform.answers = {Answer::No};
  EXPECT_THROW(BuildSymbolMovie(Symbol(60), part, kStopScripts, 1), MyException);
  EXPECT_TRUE(test::WasAsked("Dict.ExportVirTagTo:Recursion>MaxRecursion"));
  EXPECT_EQ(ScriptExportMode(), kRemoveScripts);
  EXPECT_TRUE(Switches().ImportRedirection);
  EXPECT_EQ(part.Frames.Count(), 0);  // nothing was read back before the failure
}

}  // namespace
}  // namespace trevanne
