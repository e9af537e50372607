/*
 * Checks the p-code text of action scripts, as whole listings and as the text of one action. Test
 * bytes are read into a script, then written through a MyText into a target that keeps the lines,
 * or asked for directly with ActText. Prefs().DEBUGACT2 picks the normal or the debug wording, so
 * it is set before the text is asked for.
 */
#include "actions/PcodeText.h"

#include "actions/PushData.h"
#include "core/MyText.h"
#include "core/StatusManager.h"
#include "model/ActionTags.h"
#include "model/Flash.h"
#include "model/TagFactory.h"
#include "tests/actions/ScriptFixture.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using Lines = std::vector<std::string>;

class PcodeTest : public test::ModelTest {
 protected:
  // Calls share the fixture's script; reading replaces what the call before left in it.
  Lines Listing(const ByteVec& bytes) {
    test::ReadScript(script, bytes);
    StringListTarget lines;
    MyText writer(lines, false);
    PcodeListing(script, writer);
    return lines.Lines;
  }
  tActScript script;
};

// The If's 0xFFF4 is -12 as a signed word, counted from the end of the If: stop takes 1 byte, Jump
// 5, play 1 and the If itself 5, so it lands on @1. In normal mode a line gets its marker when a
// branch leads to it.
TEST_F(PcodeTest, ListingLinesAndMarkers) {
  EXPECT_EQ(Listing({}), Lines{" \tend"});
  EXPECT_TRUE(Prefs().SafeASImport);
  // A script that was never read lists nothing, while reading zero bytes above still gave an end
  // line.
  tActScript empty;
  StringListTarget none;
  MyText writer(none, false);
  PcodeListing(empty, writer);
  EXPECT_TRUE(none.Lines.empty());
  // A Jump to the action right after it, and an If back to the start.
  EXPECT_EQ(Listing(Bytes()
                        .act(0x07)
                        .act(0x99, Bytes().u16(0))
                        .act(0x06)
                        .act(0x9D, Bytes().u16(0xFFF4))
                        .act(0x00)),
            (Lines{" @1\tstop", " \tbranch @3", " @3\tplay", " \tbranchIfTrue @1", " \tend"}));
  Prefs().DEBUGACT2 = true;
  EXPECT_EQ(
      Listing(Bytes().act(0x07).act(0x99, Bytes().u16(0)).act(0x06).act(0x00)),
      (Lines{" @1\tAction_Stop", " @2\tAction_Jump @3", " @3\tAction_Play", " @4\tAction_End"}));
}

// The frame is stored from zero, so 4 shows as 5. Skipping 2 actions after position 5 continues at
// 5 + 1 + 2 = 8.
TEST_F(PcodeTest, ActionTexts) {
  // A WaitForFrame for frame 4 skipping 2 at position 5 of 9 actions.
  const ByteVec waits =
      Bytes().fill(4, 0x07).act(0x8A, Bytes().u16(4).u8(2)).fill(3, 0x07).act(0x00);
  const ByteVec push =
      Bytes().act(0x96, Bytes().u8(0).str("x").u8(7).u32(3).u8(6).f64(3).u8(4).u8(1)).act(0x00);
  const ByteVec others = Bytes()
                             .act(0x9A, Bytes().u8(0x42))
                             .act(0x9F, Bytes().u8(1))
                             .act(0x9F, Bytes().u8(3).u16(2))
                             .act(0xA0, Bytes{1, 2})
                             .act(0x80, {})
                             .act(0x00);
  const struct {
    ByteVec bytes;
    int index;
    std::string normal, debug;
  } cases[] = {
      {waits, 5, "ifFrameLoaded 5 continue, else @8",
       "Action_WaitForFrame 5 continue, else @8 (skip 2 actions)"},
      {push, 1, "push 'x', 3, 3.00, r:1", "Action_Push 'x'(string), 3(longint), 3(double), Reg#1"},
      {others, 1, "getUrl2 (method=66)", "Action_GetUrl2 (method=66)"},
      {others, 2, "gotoAndPlay", "Action_GotoFrame2AndPlay (play=1)"},
      {others, 3, "gotoAndPlay +2", "Action_GotoFrame2AndPlay +2 (play=3)"},
      {others, 4, "swfAction0xA0  hexdata 0x01,0x02 // Unknown action",
       "swfAction0xA0  hexdata 0x01,0x02 // Unknown action"},
      {others, 5, "swfAction0x80  // Unknown action", "swfAction0x80  // Unknown action"},
  };
  for (const auto& c : cases) {
    for (bool debug : {false, true}) {
      Prefs().DEBUGACT2 = debug;
      test::ReadScript(script, c.bytes);
      EXPECT_EQ(ActText(script.GetAct(c.index)), debug ? c.debug : c.normal);
    }
  }
  EXPECT_EQ(ActText(nullptr), "!!!ERROR!!!");
  // The object stays a GenericAct while its ID claims a Jump, so it must not be read as one; the
  // error text differs from the one for null.
  auto* impostor = static_cast<GenericAct*>(NewAct(0x07, nullptr));
  impostor->ActionID = 0x99;  // a raw action posing as a Jump
  EXPECT_EQ(ActText(impostor), "!!ERROR!");
  FreeObj(impostor, nullptr);
}

// Version 5 text is single-byte, so E9 is one accented letter and C3 A9 becomes two characters.
// Version 6 text is UTF-8, where a lone E9 is invalid and shows as an escape.
TEST_F(PcodeTest, StringsShowDecodedByTheMovieVersion) {
  Flash movie;
  auto* frame = NewObj<Frame>(&movie.Frames);
  movie.Frames.AddObj(frame);
  auto* doAction = static_cast<DoActionTag*>(NewTag(TagCode::DoAction, frame));
  frame->AddObj(doAction);
  const ByteVec bytes =
      Bytes().act(0x96, Bytes().u8(0).raw("\xE9").u8(0).u8(0).raw("\xC3\xA9").u8(0)).act(0x00);
  for (int version : {5, 6}) {
    movie.MovieDict.Header.Version = static_cast<uint8_t>(version);
    // Put back to -1 so that no version from the round before stays in the script.
    doAction->Script.SwfVersion = -1;
    test::ReadScript(doAction->Script, bytes);
    EXPECT_EQ(ActText(doAction->Script.GetAct(1)),
              version == 5 ? "push '\xC3\xA9', '\xC3\x83\xC2\xA9'" : "push '\\xE9', '\xC3\xA9'");
  }
}

TEST_F(PcodeTest, ColoursAndTheBusySession) {
  // Records what the status bar says while lines arrive.
  class Watching final : public RichTextTarget {
   public:
    void AddLine(const std::string& line) override {
      inner.AddLine(line);
      statusTexts.push_back(Status().CurrentText());
    }
    int64_t TextLength() const override { return inner.TextLength(); }
    void ColorRange(int64_t start, int64_t end, int32_t color) override {
      inner.ColorRange(start, end, color);
    }
    void PlaceCaretAtEnd(int32_t color) override { inner.PlaceCaretAtEnd(color); }
    RecordingRichText inner;
    Lines statusTexts;
  } rich;
  test::ReadScript(script, Bytes().act(0x99, Bytes().u16(0)).act(0x00));
  Prefs().DEBUGACT2 = true;
  MyText writer(rich, true);
  PcodeListing(script, writer);
  writer.ApplyColors();
  // Offsets count one character per line break. The first line has 18 characters, so the second
  // starts at 19 and its marker at 20; with 14 characters more and a break, the last run starts at
  // 34.
  const ColorSlots& c = ScriptColors();
  // " @1\tAction_Jump @2" then " @2\tAction_End": the first marker grey, the jumped one keyword.
  EXPECT_EQ(writer.Runs.Items(), (std::vector<Long2>{{0, c.TextColor},
                                                     {1, kGrey},
                                                     {3, c.TextColor},
                                                     {20, c.KeywordColor},
                                                     {22, c.TextColor},
                                                     {34, kBlack}}));
  EXPECT_EQ(rich.statusTexts, Lines(2, "Generating p-code..."));
  EXPECT_EQ(Status().SessionNo(), 0);
}

}  // namespace
}  // namespace trevanne
