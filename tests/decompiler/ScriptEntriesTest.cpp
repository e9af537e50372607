/*
 * Checks how the scripts of a movie are gathered into a list of entries and how those entries are
 * then written as text. The tests assemble small SWF movies in memory, and Build loads one and
 * fills the entry list from it. They then compare either the fields, location and object of the
 * entries, or the lines that WriteScriptEntryTexts sends to a string list. Entries point at tags
 * and sprites of the loaded movie, so the movie has to stay loaded while they are read.
 */
#include "decompiler/ScriptEntries.h"

#include "core/MyText.h"
#include "core/StatusManager.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/SpriteTags.h"
#include "tests/decompiler/ScriptAsm.h"
#include "tests/decompiler/ScriptFixtures.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MovieBytes.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::DoActionOf;
using Lines = std::vector<std::string>;

enum : uint8_t { kPlay = 0x06, kStop = 0x07 };

// Scripts everywhere: clip scripts and frame scripts on the main timeline, a sprite with an
// init clip and frame scripts, a sprite with a clip script, buttons with and without scripts.
ByteVec MovieWithScripts() {
  // Frame 1 holds two action tags, stop and then play. They share one entry, and the listing puts
  // a blank line between their texts.
  const ByteVec sprite4 = test::SpriteBody(4, 2,
                                           test::Tags()
                                               .tag(12, DoActionOf({kStop}))
                                               .tag(12, DoActionOf({kPlay}))
                                               .showFrame()
                                               .tag(12, DoActionOf({kStop}))
                                               .showFrame()
                                               .end());
  // A clip script inside a sprite: its entry has sprite 5 as owner and character 1 as the placed
  // character.
  test::Place2 inner;
  inner.id = 1, inner.name = "inner";
  inner.clipActions = test::ClipActionsBody({{1, 0, DoActionOf({kStop})}});
  const ByteVec sprite5 = test::SpriteBody(5, 1,
                                           test::Tags()
                                               .tag(26, test::PlaceObject2Body(inner))
                                               .tag(12, DoActionOf({kPlay}))
                                               .showFrame()
                                               .end());
  test::Place2 ball, moved;
  ball.id = 4, ball.name = "ball";
  // The event word decides the handler heading: 1 prints as onClipEvent (load), and the 2 used for
  // the moved clip prints as onClipEvent (enterFrame).
  ball.clipActions = test::ClipActionsBody({{1, 0, DoActionOf({kStop})}});
  // A move gives neither a character id nor a name, so the entry of this placement has a null
  // character and its location reads "Instance of ?".
  moved.move = true;
  moved.clipActions = test::ClipActionsBody({{2, 0, DoActionOf({kPlay})}});
  // The version must be 6 or later because ClipActionsBody writes 32-bit event words. Button 8 has
  // a script without actions and gets no entry, so the expected list goes from button 7 straight
  // to button 9. The init clip for sprite 4 gets no entry of its own either: it is printed within
  // frame 1 of that sprite.
  return test::Movie()
      .version(6)
      .frameCount(2)
      .tag(2, test::MinimalCharacterBody(2, 1))
      .tag(39, sprite4)
      .tag(59, test::InitClipBody(4, DoActionOf({kPlay})))
      .tag(39, sprite5)
      .tag(7, test::ButtonBody(7, DoActionOf({kStop})))
      .tag(7, test::ButtonBody(8, DoActionOf({})))
      .tag(34, test::Button2Body(9, {{0x0008, DoActionOf({kPlay})}}))
      .tag(26, test::PlaceObject2Body(ball))
      .tag(12, DoActionOf({kPlay}))
      .tag(12, DoActionOf({kStop}))
      .showFrame()
      .tag(26, test::PlaceObject2Body(moved))
      .showFrame()
      .end()
      .fws();
}

class ScriptEntriesTest : public test::ModelTest {
 protected:
  // The order matters: the entries are built from the loaded movie and hold pointers into it.
  void Build(const ByteVec& bytes) {
    test::LoadMovie(movie, bytes);
    BuildScriptEntries(movie, entries);
  }
  // Entry numbers start at 1, so a loop counting from 0 has to pass i + 1.
  const ScriptEntry& Entry(int no) const { return *entries.GetAs<ScriptEntry>(no); }
  Tag* Character(int id) const { return movie.MovieDict.FindChrTag(id); }
  // Frames and tags both count from 1. The character definitions ahead of the ball are not
  // counted: its placement is tag 1 of frame 1.
  Tag* FrameTag(const FrameList& frames, int frame, int no) const {
    return frames.GetFrame(frame)->GetTag(no);
  }

  // Declared before the entries, so it is destroyed after them and their pointers do not outlive
  // its tags.
  Flash movie;
  ObjList entries;
};

TEST_F(ScriptEntriesTest, EntriesInTimelineAndDictionaryOrder) {
  Build(MovieWithScripts());
  auto* sprite4 = static_cast<DefineSpriteTag*>(Character(4));
  auto* sprite5 = static_cast<DefineSpriteTag*>(Character(5));
  // One row per entry. Kind 1 is a frame script, 2 a clip script and 4 a button script. The owner
  // is null on the main timeline, and buttons have frame 0. Within a frame, clip scripts come
  // before the frame script; the main timeline comes first, then the sprites, then the buttons.
  const struct {
    uint8_t kind;
    DefineSpriteTag* owner;
    int32_t frame;
    Tag* character;
    Tag* button;
    Tag* placement;
    std::string location;
  } expected[] = {
      {2, nullptr, 1, sprite4, nullptr, FrameTag(movie.Frames, 1, 1),
       "Instance of Symbol 4 MovieClip \"ball\" in Frame 1"},
      {1, nullptr, 1, nullptr, nullptr, nullptr, "Frame 1"},
      {2, nullptr, 2, nullptr, nullptr, FrameTag(movie.Frames, 2, 1), "Instance of ? in Frame 2"},
      {1, sprite4, 1, nullptr, nullptr, nullptr, "Symbol 4 MovieClip Frame 1"},
      {1, sprite4, 2, nullptr, nullptr, nullptr, "Symbol 4 MovieClip Frame 2"},
      {2, sprite5, 1, Character(1), nullptr, FrameTag(sprite5->Frames, 1, 1),
       "Instance of Symbol 1 Graphic \"inner\" in Symbol 5 MovieClip Frame 1"},
      {1, sprite5, 1, nullptr, nullptr, nullptr, "Symbol 5 MovieClip Frame 1"},
      {4, nullptr, 0, nullptr, Character(7), nullptr, "Symbol 7 Button"},
      {4, nullptr, 0, nullptr, Character(9), nullptr, "Symbol 9 Button"},
  };
  // Has to be an ASSERT: with more entries than rows, the loop would read past the end of the
  // expected array.
  ASSERT_EQ(entries.Count(), static_cast<int32_t>(std::size(expected)));
  for (int i = 0; i < entries.Count(); ++i) {
    const ScriptEntry& entry = Entry(i + 1);
    const auto& e = expected[i];
    EXPECT_EQ(entry.ObjectID, 62);
    EXPECT_EQ(entry.Kind, e.kind) << i;
    EXPECT_EQ(entry.Owner, e.owner) << i;
    EXPECT_EQ(entry.FrameIndex, e.frame) << i;
    EXPECT_EQ(entry.Character, e.character) << i;
    EXPECT_EQ(entry.Button, e.button) << i;
    EXPECT_EQ(static_cast<Tag*>(entry.Placement), e.placement) << i;
    EXPECT_EQ(ScriptEntryLocation(entry, movie), e.location);
  }
  // The object behind an entry depends on its kind: the frame for a frame script, the placing tag
  // for a clip script, the button itself for a button script.
  EXPECT_EQ(ScriptEntryObject(Entry(2), movie), movie.Frames.GetFrame(1));
  EXPECT_EQ(ScriptEntryObject(Entry(5), movie), sprite4->Frames.GetFrame(2));
  EXPECT_EQ(ScriptEntryObject(Entry(1), movie), FrameTag(movie.Frames, 1, 1));
  EXPECT_EQ(ScriptEntryObject(Entry(8), movie), Character(7));
  // A rebuild starts from an empty list.
  BuildScriptEntries(movie, entries);
  EXPECT_EQ(entries.Count(), static_cast<int32_t>(std::size(expected)));
  EXPECT_EQ(Status().SessionNo(), 0);
}

TEST_F(ScriptEntriesTest, TheScriptTextsOfTheDataReport) {
  Build(MovieWithScripts());
  StringListTarget out;
  // With pcode on, scripts are listed as instructions, so the closing end action shows up as a
  // line of its own.
  WriteScriptEntryTexts(movie, entries, out, /*pcode=*/true, 6);
  const std::string rule(70, '-');
  auto head = [&](const std::string& location) { return Lines{rule, location, rule}; };
  const Lines stop{" \tstop", " \tend"}, play{" \tplay", " \tend"};
  Lines expected;
  // The parts are joined in listing order. In frame 1 of sprite 4 the init clip stands between its
  // markers ahead of the frame's own scripts, and no blank line follows it; the blank line
  // separates only the two action tags.
  for (const Lines& part :
       {head("Instance of Symbol 4 MovieClip \"ball\" in Frame 1"),
        {"onClipEvent (load) {"},
        stop,
        {"}"},
        head("Frame 1"),
        play,
        {""},
        stop,
        head("Instance of ? in Frame 2"),
        {"onClipEvent (enterFrame) {"},
        play,
        {"}"},
        head("Symbol 4 MovieClip Frame 1"),
        {"    #initclip 1"},
        play,
        {"    #endinitclip"},
        stop,
        {""},
        play,
        head("Symbol 4 MovieClip Frame 2"),
        stop,
        head("Instance of Symbol 1 Graphic \"inner\" in Symbol 5 MovieClip Frame 1"),
        {"onClipEvent (load) {"},
        stop,
        {"}"},
        head("Symbol 5 MovieClip Frame 1"),
        play,
        head("Symbol 7 Button"),
        {"on (release) {"},
        stop,
        {"}"},
        head("Symbol 9 Button"),
        {"on (OverDownToOverUp) {"},
        play,
        {"}"}})
    expected.insert(expected.end(), part.begin(), part.end());
  EXPECT_EQ(out.Lines, expected);
  EXPECT_EQ(Status().SessionNo(), 0);
}

TEST_F(ScriptEntriesTest, TheInitClipOfASpriteWithoutFramesIsPrinted) {
  // Each class of a movie lives in such a sprite: the heading alone would hide its code.
  Build(test::Movie()
            .version(8)
            .frameCount(1)
            .tag(39, test::SpriteBody(3, 0, test::Tags().end()))
            .tag(59, test::InitClipBody(3, DoActionOf({kStop})))
            .showFrame()
            .end()
            .fws());
  StringListTarget out;
  WriteScriptEntryTexts(movie, entries, out, /*pcode=*/false, 8);
  const std::string rule(70, '-');
  EXPECT_EQ(out.Lines, (Lines{rule, "Symbol 3 MovieClip Frame 1", rule, "    #initclip 1",
                              "    stop();", "    #endinitclip"}));
}

TEST_F(ScriptEntriesTest, AFailingScriptEndsItsEntryWithTheErrorLine) {
  // 2049 values overflow the Flash 4 decompiler's stack; the next entry is written as usual.
  Bytes values;
  // The values are collected into the body of a single push action, so the stack overflows in the
  // middle of that action.
  for (int i = 0; i < 2049; ++i) values.u8(0).str("");
  Build(test::Movie()
            .version(4)
            .frameCount(2)
            .tag(12, Bytes().act(0x96, values).act(0x00))
            .showFrame()
            .tag(12, DoActionOf({kStop}))
            .showFrame()
            .end()
            .fws());
  StringListTarget out;
  WriteScriptEntryTexts(movie, entries, out, false, 4);
  const std::string rule(70, '-');
  // The heading of the failing entry stays and the error line takes the place of its script.
  // Version 4 selects the Flash 4 text, where stop is written as Stop without parentheses or
  // semicolon.
  EXPECT_EQ(out.Lines,
            (Lines{rule, "Frame 1", rule, "!!!ERROR", rule, "Frame 2", rule, "    Stop"}));
  // Being the last message also shows that writing the second entry logged nothing.
  EXPECT_EQ(Log().back(), "StrStack.Push: Stack Full. [Critical Error]");
}

}  // namespace
}  // namespace trevanne
