#include "decompiler/DecompileASObj.h"

#include "actions/ButtonConditions.h"
#include "actions/ClipActions.h"
#include "core/MyText.h"
#include "core/StatusManager.h"
#include "decompiler/Decompile5.h"
#include "model/ActionTags.h"
#include "model/ButtonTags.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/SpriteTags.h"
#include "tests/decompiler/ScriptAsm.h"
#include "tests/decompiler/ScriptFixtures.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MovieBytes.h"
#include "timeline/DisplayList.h"
#include "timeline/TimelineReplay.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::DoActionOf;
using Lines = std::vector<std::string>;

enum : uint8_t { kPlay = 0x06, kStop = 0x07, kSetVariable = 0x1D, kAdd = 0x0A, kMultiply = 0x0C };

// P-code lines start with a space and a tab and include the closing end action; Flash 4 text is
// indented by four spaces and shows no end.
const Lines kPcodeStop{" \tstop", " \tend"}, kPcodePlay{" \tplay", " \tend"};

// Joins expected texts. The left list is taken by value, so a chain extends a copy and the
// constants above stay unchanged. One side of the first plus must already be a Lines, hence the
// Lines{...} around single strings.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class DecompileASObjTest : public test::ModelTest {
 protected:
  void Load(const ByteVec& bytes) { test::LoadMovie(movie, bytes); }
  // Without colouring, so a plain list of lines will do as the target. With pcode set, the bodies
  // become listings, but the headings around them are still written.
  Lines Assembled(oBaseObj* object, int forceVersion, bool pcode = false) {
    StringListTarget lines;
    DecompileASObj(object, &lines, false, -1, forceVersion, &movie.MovieDict, pcode);
    return lines.Lines;
  }
  // What the Flash 5/6 decompiler writes for a script whose version was forced.
  static Lines Flash5(tActScript& script) {
    StringListTarget lines;
    MyText writer(lines, false);
    DecompileFlash5(script, writer, true);
    return lines.Lines;
  }
  Tag* Character(int id) const { return movie.MovieDict.FindChrTag(id); }
  // Frames and tags are both counted from 1. Character definitions take no number: a placement
  // that follows only a shape definition is tag 1 of its frame.
  Tag* FrameTag(int frame, int no) const { return movie.Frames.GetFrame(frame)->GetTag(no); }

  Flash movie;
};

// Two buttons of a version 4 movie: a DefineButton that sets x, and a DefineButton2 that plays
// on release and stops on rollover or the left arrow key.
ByteVec Flash4Buttons() {
  const ByteVec setX = test::ScriptAsm().push({"x", "1"}).op(kSetVariable).build();
  // The condition words are bit fields: 0x0008 is bit 3, the release. 0x0201 is bit 0, the
  // rollover, plus a key code in the bits from 9 up: 0x0201 >> 9 = 1, the left arrow.
  return test::Movie()
      .version(4)
      .tag(2, test::MinimalCharacterBody(2, 1))
      .tag(7, test::ButtonBody(2, setX))
      .tag(34, test::Button2Body(3, {{0x0008, DoActionOf({kPlay})}, {0x0201, DoActionOf({kStop})}}))
      .showFrame()
      .end()
      .fws();
}

TEST_F(DecompileASObjTest, ButtonsInFlash4WordingAndForced) {
  Load(Flash4Buttons());
  // The casts are unchecked, so ids 2 and 3 must stay the DefineButton and the DefineButton2 of
  // Flash4Buttons.
  auto* button = static_cast<DefineButtonTag*>(Character(2));
  auto* button2 = static_cast<DefineButton2Tag*>(Character(3));
  // The value is given to the assembler as the text "1" but is expected without quotes, unlike the
  // name "x". The parentheses around Lines{...} keep the macro from splitting its arguments at the
  // commas.
  EXPECT_EQ(Assembled(button, 4), (Lines{"on (release)", "    Set Variable: \"x\" = 1", "End On"}));
  EXPECT_EQ(Assembled(button, 5), (Lines{"on (release) {"} + Flash5(button->Script) + Lines{"}"}));
  EXPECT_EQ(Assembled(button2, 4), (Lines{"on (release)", "    Play", "End On",
                                          "on (rollOver, Key:<Left>)", "    Stop", "End On"}));
  // In p-code mode the headings name the button's state transitions, such as OverDownToOverUp,
  // instead of the events.
  EXPECT_EQ(Assembled(button2, 4, true),
            (Lines{"on (OverDownToOverUp)"} + kPcodePlay +
             Lines{"End On", "on (IdleToOverUp, Key:<Left>)"} + kPcodeStop + Lines{"End On"}));
  EXPECT_EQ(Assembled(button2, 5),
            (Lines{"on (release) {"} + Flash5(button2->Conditions.GetASWC(1)->Script) +
             Lines{"}", "on (rollOver, keyPress \"<Left>\") {"} +
             Flash5(button2->Conditions.GetASWC(2)->Script) + Lines{"}"}));
  // The message is evaluated only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(DecompileASObjTest, ClipActionsOfAPlacement) {
  // The event flags combine: 512 is the component parameters, 3 is load (1) plus enterFrame (2),
  // bit 17 is a key press with its key beside it, and 0x401 is press (0x400) plus load (1). The
  // last mixes a clip event with a button event, which gives the joint heading "onClipEvent/on".
  const ByteVec handlers = test::ClipActionsBody({{512, 0, DoActionOf({kStop})},
                                                  {3, 0, DoActionOf({kPlay})},
                                                  {1u << 17, 'A', DoActionOf({kStop})},
                                                  {0x401, 0, DoActionOf({kPlay})}});
  // A placement without clip actions and one with an empty list of them must give the same text.
  test::Place2 bare, handled, none;
  bare.id = 1;
  handled.id = 1, handled.depth = 2, handled.clipActions = handlers;
  none.id = 1, none.depth = 3, none.clipActions = test::ClipActionsBody({});
  // Bit 17 fits only in the four-byte event flags that SWF uses from version 6 on.
  Load(test::Movie()
           .version(6)
           .tag(2, test::MinimalCharacterBody(2, 1))
           .tag(26, test::PlaceObject2Body(bare))
           .tag(26, test::PlaceObject2Body(handled))
           .tag(26, test::PlaceObject2Body(none))
           .showFrame()
           .end()
           .fws());
  EXPECT_EQ(Assembled(FrameTag(1, 1), 6, true), Lines{"/* no clip actions */"});
  EXPECT_EQ(Assembled(FrameTag(1, 3), 6, true), Lines{"/* no clip actions */"});
  EXPECT_EQ(Assembled(FrameTag(1, 2), 6, true),
            (Lines{"Start Component Parameters"} + kPcodeStop +
             Lines{"End Component Parameters", "", "onClipEvent (load, enterFrame) {"} +
             kPcodePlay + Lines{"}", "on (keyPress \"A\") {"} + kPcodeStop +
             Lines{"}", "onClipEvent/on (load, press) {"} + kPcodePlay + Lines{"}"}));
}

TEST_F(DecompileASObjTest, SpriteFramesAndFrames) {
  const ByteVec sprite = test::SpriteBody(5, 2,
                                          test::Tags()
                                              .tag(12, DoActionOf({kStop}))
                                              .showFrame()
                                              .tag(12, DoActionOf({kPlay}))
                                              .showFrame()
                                              .end());
  Load(test::Movie()
           .version(4)
           .tag(2, test::MinimalCharacterBody(2, 1))
           .tag(39, sprite)
           .tag(12, DoActionOf({kStop}))
           .tag(12, DoActionOf({kPlay}))
           .tag(4, test::PlaceObjectBody(1, 1, test::TranslateMatrix(0, 0)))
           .tag(12, DoActionOf({kStop}))
           .showFrame()
           .end()
           .fws());
  // The empty line before the second heading separates the frames; none follows the last one.
  EXPECT_EQ(Assembled(Character(5), 4),
            (Lines{"[ Frame 1 ]", "    Stop", "", "[ Frame 2 ]", "    Play"}));
  // An empty line after each script that is not the frame's last tag.
  EXPECT_EQ(Assembled(movie.Frames.GetFrame(1), 4),
            (Lines{"    Stop", "", "    Play", "", "    Stop"}));
}

TEST_F(DecompileASObjTest, InitClipsComeWithFrameOne) {
  // The init clip of sprite 4 is the second of the movie.
  const ByteVec initScript = test::ScriptAsm().push({"init"}).build();
  const ByteVec sprite = test::SpriteBody(4, 2,
                                          test::Tags()
                                              .tag(12, DoActionOf({kStop}))
                                              .tag(12, DoActionOf({kPlay}))
                                              .showFrame()
                                              .tag(12, DoActionOf({kStop}))
                                              .showFrame()
                                              .end());
  // The init clip for sprite 9, which this movie does not define, still takes number 1. Counting
  // per sprite would therefore show 1 instead of 2 for sprite 4.
  Load(test::Movie()
           .version(6)
           .tag(59, test::InitClipBody(9, DoActionOf({})))
           .tag(39, sprite)
           .tag(59, test::InitClipBody(4, initScript))
           .showFrame()
           .end()
           .fws());
  auto* clip = static_cast<DefineSpriteTag*>(Character(4));
  const Lines initClip = Lines{"    #initclip 2", " \tpush 'init'", " \tend", "    #endinitclip"};
  EXPECT_EQ(Assembled(clip, 6, true), (Lines{"[ Frame 1 ]"} + initClip + kPcodeStop + Lines{""} +
                                       kPcodePlay + Lines{"", "[ Frame 2 ]"} + kPcodeStop));
  // A frame taken alone has no frame heading, yet frame 1 still brings the sprite's init clip
  // along; frame 2 does not.
  EXPECT_EQ(Assembled(clip->Frames.GetFrame(1), 6, true),
            (initClip + kPcodeStop + Lines{""} + kPcodePlay));
  EXPECT_EQ(Assembled(clip->Frames.GetFrame(2), 6, true), kPcodeStop);
}

TEST_F(DecompileASObjTest, PlacedInstances) {
  test::Place2 place;
  place.id = 2, place.clipActions = test::ClipActionsBody({{1, 0, DoActionOf({kPlay})}});
  Load(test::Movie()
           .version(6)
           .tag(2, test::MinimalCharacterBody(2, 1))
           .tag(7, test::ButtonBody(2, DoActionOf({kStop})))
           .tag(26, test::PlaceObject2Body(place))
           .showFrame()
           .end()
           .fws());
  auto* placement = static_cast<PlaceObject2Tag*>(FrameTag(1, 1));
  StringListTarget lines;
  // The handlers of the placement come first, then an empty line, then the scripts of the placed
  // character itself.
  DecompilePlacedInstance(&placement->ClipActions, Character(2)->VirID, &lines, false, 6,
                          &movie.MovieDict, true);
  EXPECT_EQ(lines.Lines, (Lines{"onClipEvent (load) {"} + kPcodePlay +
                          Lines{"}", "", "on (release) {"} + kPcodeStop + Lines{"}"}));
  // The same instance as an entry of the replayed display list.
  GotoFrame(movie.Frames, 1, &movie.MovieDict);
  // The replay above has to run first, since it fills the display list. The placement sets no
  // depth of its own and is looked up at depth 1.
  Layer* entry = LayersOf(movie.Frames).FirstAtDepth(1);
  ASSERT_NE(entry, nullptr);
  StringListTarget fromEntry;
  DecompileASObj(entry, &fromEntry, false, -1, 6, &movie.MovieDict, true);
  EXPECT_EQ(fromEntry.Lines, lines.Lines);
  ResetDisplayList(movie.Frames);
  // No clip actions and a character without scripts: nothing at all.
  StringListTarget shape;
  DecompilePlacedInstance(nullptr, Character(1)->VirID, &shape, false, 6, &movie.MovieDict, true);
  EXPECT_TRUE(shape.Lines.empty());
}

TEST_F(DecompileASObjTest, OtherObjectsAndMissingArguments) {
  Load(Flash4Buttons());
  EXPECT_EQ(Assembled(&movie, 4), Lines{"unexpected ObjectID"});
  EXPECT_EQ(Assembled(Character(1), 4), Lines{"unexpected ObjectID"});
  StringListTarget lines;
  // A null object or a null target is passed over silently: no line and no warning.
  DecompileASObj(nullptr, &lines, false, -1, 4, &movie.MovieDict, false);
  DecompileASObj(Character(2), nullptr, false, -1, 4, &movie.MovieDict, false);
  EXPECT_TRUE(lines.Lines.empty());
  EXPECT_TRUE(Log().empty());
  // A target that is neither a rich-text control nor a list of lines.
  class Elsewhere final : public ScriptTextTarget {
   public:
    void AddLine(const std::string& line) override { lines.push_back(line); }
    Lines lines;
  } elsewhere;
  DecompileASObj(Character(2), &elsewhere, false, -1, 4, &movie.MovieDict, false);
  DecompileTo(&static_cast<DefineButtonTag*>(Character(2))->Script, &elsewhere, false, false, 4);
  DecompileTo(nullptr, &lines, false, false, 4);
  EXPECT_TRUE(elsewhere.lines.empty());
  // Three calls were made with unusable arguments, but only two warnings are expected. The
  // parentheses select the constructor that repeats one string.
  EXPECT_EQ(Log(), Lines(2, "DecompileTo: invalid parameters. [Warning]"));
}

TEST_F(DecompileASObjTest, Flash4ColouringOfStringsAndDepths) {
  // s = "(a)" & ((x + 1) * 2): the parentheses of the string keep its colour.
  const ByteVec script = test::ScriptAsm()
                             .push({"s", "(a)", "x"})
                             .op(0x1C)
                             .push({"1"})
                             .op(kAdd)
                             .push({"2"})
                             .op(kMultiply)
                             .op(0x21)
                             .op(kSetVariable)
                             .build();
  Load(test::Movie()
           .version(4)
           .tag(2, test::MinimalCharacterBody(2, 1))
           .tag(7, test::ButtonBody(2, script))
           .showFrame()
           .end()
           .fws());
  // Passes the calls on to a recorder and notes the status text at each coloured range, which
  // shows what the user sees while colouring runs.
  class Watching final : public RichTextTarget {
   public:
    void AddLine(const std::string& line) override { inner.AddLine(line); }
    int64_t TextLength() const override { return inner.TextLength(); }
    void ColorRange(int64_t start, int64_t end, int32_t color) override {
      inner.ColorRange(start, end, color);
      statusTexts.push_back(Status().CurrentText());
    }
    void PlaceCaretAtEnd(int32_t color) override { inner.PlaceCaretAtEnd(color); }
    void PlaceCaretAtStart() override { inner.PlaceCaretAtStart(); }
    RecordingRichText inner;
    Lines statusTexts;
  } rich;
  DecompileASObj(Character(2), &rich, true, -1, 4, &movie.MovieDict, false);
  const std::string line = "    Set Variable: \"s\" = \"(a)\" & ((x + 1) * 2)";
  EXPECT_EQ(rich.inner.Lines, (Lines{"on (release)", line, "End On"}));
  // "on (release)" has 12 characters and its line break counts as one more.
  const int64_t at = 13;  // after "on (release)" and its line break
  using Range = RecordingRichText::ColoredRange;
  // Ends are exclusive. The whole line is painted black first, 45 characters plus the break, and
  // the details go over it, so the order matters. The strings take 18 to 21 and 24 to 29; the
  // outer parentheses at 32 and 44 share one colour and the inner ones at 33 and 39 another. Those
  // inside "(a)" get no range.
  EXPECT_EQ(rich.inner.Colored, (std::vector<Range>{{at, at + 46, kBlack},
                                                    {at + 18, at + 21, 0x7F0000},
                                                    {at + 24, at + 29, 0x7F0000},
                                                    {at + 32, at + 33, 0xBF0000},
                                                    {at + 33, at + 34, 0x00AF00},
                                                    {at + 39, at + 40, 0x00AF00},
                                                    {at + 44, at + 45, 0xBF0000}}));
  EXPECT_EQ(static_cast<int64_t>(line.size()), 45);
  EXPECT_TRUE(rich.inner.CaretAtStart);
  // One entry per range: the black line, two strings and four parentheses.
  EXPECT_EQ(rich.statusTexts, Lines(7, "Colorizing..."));
  // Colouring must leave no status session open.
  EXPECT_EQ(Status().SessionNo(), 0);
}

TEST_F(DecompileASObjTest, ColoursOnlyWhenAskedOnARichControl) {
  Load(Flash4Buttons());
  tActScript& script = static_cast<DefineButtonTag*>(Character(2))->Script;
  for (bool pcode : {false, true}) {
    RecordingRichText plain;
    DecompileTo(&script, &plain, false, pcode, 4);
    EXPECT_FALSE(plain.Lines.empty());
    EXPECT_TRUE(plain.Colored.empty());
    EXPECT_FALSE(plain.CaretAtStart);
  }
  // The p-code listing is coloured by its own runs, not by the Flash 4 scan.
  RecordingRichText listed;
  DecompileTo(&script, &listed, true, true, 4);
  ASSERT_FALSE(listed.Colored.empty());
  EXPECT_EQ(listed.Colored.front().start, 0);
  EXPECT_EQ(listed.Colored.front().color, ScriptColors().TextColor);
  // The Flash 4 scan ends by moving the caret to the start, as the test before this one shows, so
  // an unmoved caret tells that it did not run.
  EXPECT_FALSE(listed.CaretAtStart);
  // So is the text of a script without a version: the Flash 5/6 decompiler wrote it.
  script.SwfVersion = 0;
  RecordingRichText versionless;
  DecompileTo(&script, &versionless, true, false, 0);
  EXPECT_FALSE(versionless.Colored.empty());
  EXPECT_FALSE(versionless.CaretAtStart);
}

}  // namespace
}  // namespace trevanne
