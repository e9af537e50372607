/*
 * Checks how tActScript reads action bytes into linked actions and writes them back. Tests
 * typically build bytes, read them with the plain or the safe import, and compare codes, links,
 * log lines, questions put to the fake platform and exported bytes. The plain import reads record
 * after record and asks when something is wrong; the safe one follows branches and drops garbage
 * that nothing reaches. Later tests cover export modes, export limits and lookups. Actions and
 * byte positions both count from 1.
 */
#include "actions/ActScript.h"

#include "actions/PushData.h"
#include "model/ActionTags.h"
#include "model/Flash.h"
#include "model/TagFactory.h"
#include "tests/actions/ScriptFixture.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using Codes = std::vector<int>;
using Lines = std::vector<std::string>;

// One script serves several reads within a test, since an import replaces the actions left by the
// one before.
class ActScriptTest : public test::ModelTest {
 protected:
  tActScript script;
};

constexpr bool kPlain = false;
constexpr bool kSafe = true;

// Push with a 3-byte body (type 0, 'a', terminator) at positions 1 to 6, then End at 7.
const ByteVec kPushAEnd = {0x96, 0x03, 0x00, 0x00, 0x61, 0x00, 0x00};

TEST_F(ActScriptTest, AWellFormedScriptRoundTripsWithEitherImport) {
  for (bool safe : {kPlain, kSafe}) {
    test::ReadScript(script, kPushAEnd, safe);
    EXPECT_EQ(Codes(test::Codes(script)), (Codes{0x96, 0x00}));
    EXPECT_EQ(script.GetAct(2)->Pos, 7);
    EXPECT_EQ(test::WrittenScript(script), kPushAEnd);
  }
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(platform.questions.empty());
}

// The caller's stream moves by the length given, not by what was parsed: 1 + 3 = 4, although the
// Push takes 6 bytes. A negative length doesn't move it and gives a lone End.
TEST_F(ActScriptTest, ThePrivateCopyMovesTheCallerByTheLength) {
  SwfStream s = test::StreamOf(Bytes().add(kPushAEnd).u8(0xAB));
  script.ImportFrom(s, 3);  // cuts the Push
  EXPECT_EQ(s.Pos(), 4);
  s.SetPos(1);
  script.ImportFrom(s, -5);
  EXPECT_EQ(s.Pos(), 1);
  EXPECT_EQ(test::Codes(script), Codes{0x00});
}

// With no answer prepared, the fake platform lets the import go on, so End is appended and a
// warning logged. The prepared No empties the script.
TEST_F(ActScriptTest, PlainImportWithoutFinalEndAsksThenAddsOne) {
  test::ReadScript(script, {0x07, 0x06}, kPlain);
  EXPECT_EQ(platform.questions, Lines{"tActScript.ImportFrom: error importing actions"});
  EXPECT_EQ(test::Codes(script), (Codes{0x07, 0x06, 0x00}));
  EXPECT_TRUE(Logged("ActScript: adding EndAct. [Warning]"));
  platform.answers = {Answer::No};
  test::ReadScript(script, {0x07, 0x06}, kPlain);
  EXPECT_EQ(script.Count(), 0) << "a declined question clears the script";
}

TEST_F(ActScriptTest, PlainImportAsksAboutBytesAfterAnEnd) {
  const ByteVec bytes = {0x07, 0x00, 0x07, 0x00};
  test::ReadScript(script, bytes, kPlain);
  EXPECT_EQ(platform.questions, Lines{"tActScript.ImportFrom: unexpected end action"});
  EXPECT_EQ(script.Count(), 4);
  EXPECT_EQ(test::WrittenScript(script), bytes);
  // No stops there; the unread bytes then ask about the length, and No clears.
  platform.questions.clear();
  // Answers are used in order: No stops at the first End, and Yes to the length question keeps the
  // two actions read so far.
  platform.answers = {Answer::No, Answer::Yes};
  test::ReadScript(script, bytes, kPlain);
  EXPECT_EQ(platform.questions, (Lines{"tActScript.ImportFrom: unexpected end action",
                                       "tActScript.ImportFrom: error with script length"}));
  EXPECT_EQ(script.Count(), 2);
  // The safe import walks through End actions: no question.
  platform.questions.clear();
  test::ReadScript(script, bytes, kSafe);
  EXPECT_TRUE(platform.questions.empty());
  EXPECT_EQ(test::WrittenScript(script), bytes);
}

TEST_F(ActScriptTest, SafeImportDropsGarbageThatNoBranchReaches) {
  // Jump over three garbage bytes to a Stop.
  const ByteVec bytes = Bytes().act(0x99, Bytes().u16(3)).fill(3, 0xFF).act(0x07).act(0x00);
  // The Jump's offset counts from position 6, and 6 + 3 = 9 is the Stop. With the garbage gone the
  // two are neighbours, so the export has to write 0, not the 3 it read.
  test::ReadScript(script, bytes, kSafe);
  EXPECT_EQ(test::Codes(script), (Codes{0x99, 0x07, 0x00}));
  EXPECT_EQ(Log(), Lines{"Possible errors in actionscript data. [Warning]"});
  EXPECT_EQ(script.GetAct(1)->GetLink(), script.GetAct(2));
  EXPECT_EQ(test::WrittenScript(script),
            Bytes().act(0x99, Bytes().u16(0)).act(0x07).act(0x00).vec());
}

// A branch target is the position after the record plus the signed offset. For a 5-byte Jump at
// position 1 that base is 6: offset 2 gives 8, inside the Push at 6 to 13, and 0xFFF0 (-16) gives
// -10. The padded Jump is 7 bytes long, so its base is 8 and 8 + 2 = 10 is End, action 4; counting
// from behind the offset field would give 8, the Stop.
TEST_F(ActScriptTest, LinksByPosition) {
  const struct {
    const char* what;
    ByteVec bytes;
    int linkedIndex;
    Lines warnings;
  } cases[] = {
      {"If with offset 0: the next action",
       Bytes().act(0x9D, Bytes().u16(0)).act(0x07).act(0x00),
       2,
       {}},
      {"into the middle of a Push: the next action",
       Bytes().act(0x99, Bytes().u16(2)).act(0x96, Bytes().u8(7).u32(1)).act(0x07).act(0x00),
       3,
       {"ActScript.ActAtPos: exact match not found. [Warning]"}},
      {"past the end: the last action",
       Bytes().act(0x99, Bytes().u16(40)).act(0x07).act(0x00),
       3,
       {"ActScript.ActAtPos: exact match not found. [Warning]",
        "ActScript.ActAtPos: no match found, setting link to last action. [Warning]"}},
      // Before the script is not its start: players end the script there.
      {"before the start: the last action",
       Bytes().act(0x99, Bytes().u16(0xFFF0)).act(0x07).act(0x00),
       3,
       {"ActScript.ActAtPos: exact match not found. [Warning]",
        "ActScript.ActAtPos: no match found, setting link to last action. [Warning]"}},
      // Players branch from the end of the whole record, padding included.
      {"a padded Jump counts from its end",
       Bytes().actWithLength(0x99, 4, Bytes().u16(2).u16(0xEEEE)).act(0x07).act(0x06).act(0x00),
       4,
       {"Act.ImportFrom: Possible parse error, adjusting for action length. [Warning]"}},
  };
  for (const auto& c : cases) {
    // The log is compared whole, so messages of the previous case have to go first.
    Errors().ResetErrors();
    test::ReadScript(script, c.bytes, kPlain);
    EXPECT_EQ(script.IndexOf(script.GetAct(1)->GetLink()), c.linkedIndex) << c.what;
    EXPECT_EQ(Log(), c.warnings) << c.what;
    script.UpdateIsJumpedFlags();
    EXPECT_TRUE(script.GetAct(c.linkedIndex)->IsJumped) << c.what;
  }
  EXPECT_TRUE(platform.questions.empty());
}

// The target -10 was linked to the last action, and the export computes the offset from that link.
// End is at 7 and the base is 6, so 1 is written, which keeps the early exit.
TEST_F(ActScriptTest, ABranchBeforeTheStartIsNotSavedAsALoop) {
  test::ReadScript(script, Bytes().act(0x99, Bytes().u16(0xFFF0)).act(0x07).act(0x00), kSafe);
  EXPECT_EQ(test::WrittenScript(script),
            Bytes().act(0x99, Bytes().u16(1)).act(0x07).act(0x00).vec());
}

// A walk that didn't note where it had been would never end here. 0xFFFB is -5, the length of the
// branch itself, so it leads to its own start. In the pair, 0xFFF6 (-10) leads from 11 back to 1.
// In the last case the If goes to 11 + 5 = 16, the End, and the Jump from 16 - 15 to 1.
TEST_F(ActScriptTest, SafeWalkEndsOnCyclesAndSelfJumps) {
  const struct {
    const char* what;
    ByteVec bytes;
    Codes codes;
  } cases[] = {
      {"a jump to itself", Bytes().act(0x99, Bytes().u16(0xFFFB)).act(0x00), {0x99, 0x00}},
      {"two jumps to each other",
       Bytes().act(0x99, Bytes().u16(0)).act(0x99, Bytes().u16(0xFFF6)).act(0x00),
       {0x99, 0x99, 0x00}},
      {"an If to itself",
       Bytes().act(0x9D, Bytes().u16(0xFFFB)).act(0x07).act(0x00),
       {0x9D, 0x07, 0x00}},
      {"a loop with its exit",
       Bytes()
           .act(0x96, Bytes().u8(5).u8(1))
           .act(0x9D, Bytes().u16(5))
           .act(0x99, Bytes().u16(0xFFF1))
           .act(0x00),
       {0x96, 0x9D, 0x99, 0x00}},
  };
  for (const auto& c : cases) {
    test::ReadScript(script, c.bytes, kSafe);
    EXPECT_EQ(test::Codes(script), c.codes) << c.what;
    EXPECT_EQ(test::WrittenScript(script), c.bytes) << c.what;
  }
}

TEST_F(ActScriptTest, DroppedBytesInsideTryAndFunction2BodiesShrinkTheirSizes) {
  // A jump over one unreachable byte inside each body: the safe import drops the byte, and the
  // sizes written must follow, or the body would swallow the action after it.
  const ByteVec jumpOverOne = Bytes().act(0x99, Bytes().u16(1)).act(0x07);
  const ByteVec jumpNowhere = Bytes().act(0x99, Bytes().u16(0));
  // Each body is a 5-byte Jump plus one byte, so its size goes from 6 to 5. The Try's catch size
  // stays 1, for the 0x06 behind the body.
  const struct {
    ByteVec read, written;
  } cases[] = {
      {Bytes()
           .act(0x8E, Bytes().str("f").u16(0).u8(1).u16(0).u16(6))
           .add(jumpOverOne)
           .act(0x06)
           .act(0x00),
       Bytes()
           .act(0x8E, Bytes().str("f").u16(0).u8(1).u16(0).u16(5))
           .add(jumpNowhere)
           .act(0x06)
           .act(0x00)},
      {Bytes()
           .act(0x8F, Bytes().u8(1).u16(6).u16(1).u16(0).str("e"))
           .add(jumpOverOne)
           .act(0x06)
           .act(0x00),
       Bytes()
           .act(0x8F, Bytes().u8(1).u16(5).u16(1).u16(0).str("e"))
           .add(jumpNowhere)
           .act(0x06)
           .act(0x00)},
  };
  for (const auto& c : cases) {
    test::ReadScript(script, c.read, kSafe);
    EXPECT_EQ(test::WrittenScript(script), c.written);
  }
}

// The Try's flags are 0, yet its catch block is kept. The try size 6 covers the Stop and a 5-byte
// Jump, whose offset 1 passes the one-byte catch. In the function, 0xFFFB (-5) makes the Jump
// target itself, so the walk must also continue behind the body.
TEST_F(ActScriptTest, SafeImportKeepsTryAndFunction2Code) {
  // try { stop } catch { play } finally { toggleQuality }: the catch block is reached only
  // through the Try record.
  const ByteVec tryBytes = Bytes()
                               .act(0x8F, Bytes().u8(0).u16(6).u16(1).u16(1).u8(0))
                               .act(0x07)
                               .act(0x99, Bytes().u16(1))
                               .act(0x06)
                               .act(0x08)
                               .act(0x00);
  // A function whose body loops forever; the code after it is reached only past the body.
  const ByteVec function2 = Bytes()
                                .act(0x8E, Bytes().str("f").u16(0).u8(1).u16(0).u16(5))
                                .act(0x99, Bytes().u16(0xFFFB))
                                .act(0x07)
                                .act(0x00);
  for (const ByteVec& bytes : {tryBytes, function2}) {
    Errors().ResetErrors();
    test::ReadScript(script, bytes, kSafe);
    EXPECT_EQ(test::WrittenScript(script), bytes);
    EXPECT_EQ(Log(), Lines{}) << "both records are known";
  }
}

TEST_F(ActScriptTest, TheSafeWalkReportsNothingItself) {
  // Every message comes from the import of the records, once.
  test::ReadScript(
      script, Bytes().act(0x9B, Bytes().str("f").u16(3).str("a")).act(0xA0, {}).act(0x00), kSafe);
  // The function announces three parameters and holds one. A message from the walk would show up
  // as an extra line.
  EXPECT_EQ(
      Log(),
      (Lines{"DefineFunctionAct.ImportBodyFrom: Params.Count beyond the action. [Critical Error]",
             "Act.ImportFrom: Error importing action. Do you want to continue? [Yes]",
             "NewAct: Unknown ActionID. [Warning]"}));
}

TEST_F(ActScriptTest, WaitForFrameGuardsAndItsCountPastTheEnd) {
  // The guarded Stop is unreachable for the walk (behind a Jump) but still imported.
  const ByteVec guarded =
      Bytes().act(0x8A, Bytes().u16(4).u8(2)).act(0x99, Bytes().u16(1)).act(0x07).act(0x00);
  test::ReadScript(script, guarded, kSafe);
  EXPECT_EQ(test::Codes(script), (Codes{0x8A, 0x99, 0x07, 0x00}));
  // The skip count is in actions, not bytes: action 1 with count 2 links to 1 + 1 + 2 = 4, the
  // End. Dropping the Stop would make that count wrong.
  EXPECT_EQ(script.IndexOf(script.GetAct(1)->GetLink()), 4);
  EXPECT_EQ(test::WrittenScript(script), guarded);
  // A count past the end asks and links to the last action, with either import.
  for (bool safe : {kPlain, kSafe}) {
    platform.questions.clear();
    test::ReadScript(script, Bytes().act(0x8D, Bytes().u8(5)).act(0x07).act(0x00), safe);
    EXPECT_EQ(platform.questions, Lines{"ActScript.FixLinksAfterImport: WaitForFrame2 link error"});
    EXPECT_EQ(script.GetAct(1)->GetLink(), script.GetAct(3));
  }
}

// The Push claims 16 bytes but 3 follow, and its string has no terminator. The safe import drops
// the record with just a log warning and closes with End. In the plain import the body, the record
// and the script each ask in turn, innermost first.
TEST_F(ActScriptTest, TruncatedRecords) {
  const ByteVec cut = Bytes().act(0x07).actWithLength(0x96, 16, Bytes().u8(0).raw("ab"));
  test::ReadScript(script, cut, kSafe);
  EXPECT_TRUE(platform.questions.empty());
  EXPECT_EQ(test::Codes(script), (Codes{0x07, 0x00}));
  EXPECT_TRUE(Logged("Possible errors in actionscript data. [Warning]"));
  test::ReadScript(script, cut, kPlain);
  EXPECT_EQ(platform.questions, (Lines{"PushAct.ImportBodyFrom: error importing push data",
                                       "Script.ImportFrom: Error importing action",
                                       "tActScript.ImportFrom: error importing actions"}));
  EXPECT_EQ(test::Codes(script), (Codes{0x07, 0x00}));
  // A record header cut off after its code.
  platform.questions.clear();
  test::ReadScript(script, {0x07, 0x96, 0x01}, kSafe);
  EXPECT_EQ(test::Codes(script), (Codes{0x07, 0x00}));
  EXPECT_TRUE(platform.questions.empty());
}

// Type 8 has a one-byte constant index, type 9 a two-byte one. All three pushes use index 0, but
// each takes the last pool before it: none, 'first', then 'second'.
TEST_F(ActScriptTest, ConstantsUseThePoolInForce) {
  const ByteVec bytes = Bytes()
                            .act(0x96, Bytes().u8(8).u8(0))
                            .act(0x88, Bytes().u16(1).str("first"))
                            .act(0x96, Bytes().u8(8).u8(0))
                            .act(0x88, Bytes().u16(1).str("second"))
                            .act(0x96, Bytes().u8(9).u16(0))
                            .act(0x00);
  test::ReadScript(script, bytes, kSafe);
  EXPECT_EQ(test::Texts(script), (Lines{"push '?'", "constants 'first'", "push 'first'",
                                        "constants 'second'", "push 'second'", "end"}));
}

// A scope puts back the mode it found, not the default, so kStopScripts is in force again after
// the inner one. The modes change what is written, while the actions in memory stay.
TEST_F(ActScriptTest, ExportModesAndTheirScope) {
  test::ReadScript(script, kPushAEnd, kSafe);
  EXPECT_EQ(ScriptExportMode(), kKeepScripts);
  {
    ScriptExportModeScope stop(kStopScripts);
    EXPECT_EQ(test::WrittenScript(script), (ByteVec{0x07, 0x00}));
    {
      ScriptExportModeScope remove(kRemoveScripts);
      EXPECT_EQ(test::WrittenScript(script), ByteVec{0x00});
    }
    EXPECT_EQ(ScriptExportMode(), kStopScripts);
  }
  try {
    ScriptExportModeScope stop(kStopScripts);
    // The exception leaves the block early, so the restoring has to happen while the stack
    // unwinds.
    CriticalError("Test:failing half-way");
  } catch (const MyException&) {
  }
  EXPECT_EQ(ScriptExportMode(), kKeepScripts);
  EXPECT_EQ(test::WrittenScript(script), kPushAEnd);
}

TEST_F(ActScriptTest, TheModeIsRestoredWhenASaveFails) {
  Flash movie;
  movie.MovieDict.Header.Version = 6;
  auto* frame = NewObj<Frame>(&movie.Frames);
  movie.Frames.AddObj(frame);
  auto* doAction = static_cast<DoActionTag*>(NewTag(TagCode::DoAction, frame));
  frame->AddObj(doAction);
  test::ReadScript(doAction->Script, kPushAEnd, kSafe);
  {
    ScriptExportModeScope stop(kStopScripts);
    EXPECT_THROW(movie.SaveToFile("/nonexistent-folder/movie.swf", true), MyException);
  }
  EXPECT_EQ(ScriptExportMode(), kKeepScripts);
  EXPECT_EQ(doAction->BodyBytes(), kPushAEnd);
}

TEST_F(ActScriptTest, LinkAndRangeErrorsOnExport) {
  // A Jump across more than 32767 bytes.
  auto* jump = static_cast<JumpAct*>(NewAct(0x99, &script));
  script.AddObj(jump);
  // Each pool record takes 3 + 2 + 20001 = 20006 bytes. One is within reach of a signed 16-bit
  // offset; two make 40012.
  for (int i = 0; i < 2; ++i) {
    auto* pool = static_cast<ConstantPoolAct*>(NewAct(0x88, &script));
    pool->Pool = {std::string(20000, 'x')};
    script.AddObj(pool);
  }
  script.AddEndAct();
  jump->Link = script.GetAct(4);
  EXPECT_THROW(test::WrittenScript(script), MyException);
  EXPECT_TRUE(
      Logged("ActScript.FixLinksBeforeExport: JumpAction relative jump error. [Critical Error]"));
  // A link into another script is reported and replaced by the last action.
  tActScript other;
  test::ReadScript(other, kPushAEnd, kSafe);
  jump->Link = other.GetAct(1);
  // The higher index goes first, because deleting 2 would move the second pool down to 2.
  script.DeleteObj(3);
  script.DeleteObj(2);
  EXPECT_EQ(test::WrittenScript(script), Bytes().act(0x99, Bytes().u16(0)).act(0x00).vec());
  EXPECT_EQ(platform.questions, Lines{"ActScript.FixLinksBeforeExport: JumpAct link error"});
  // A WaitForFrame cannot skip more than 255 actions.
  tActScript many;
  auto* wait = static_cast<WaitForFrameAct*>(NewAct(0x8A, &many));
  many.AddObj(wait);
  for (int i = 0; i < 300; ++i) many.AddObj(NewAct(0x07, &many));
  many.AddEndAct();
  // End is at index 302, so the skip count would be 300, too large for its single byte.
  wait->Link = many.GetAct(many.Count());
  EXPECT_THROW(test::WrittenScript(many), MyException);
  EXPECT_TRUE(
      Logged("ActScript.FixLinksBeforeExport: Waitforframe relative jump error. [Critical Error]"));
}

// As indexes start at 1, IndexOf returns 0 for null and for an action of another script, even one
// with equal contents. A script holding nothing but End counts as empty. The version is 5 without
// a movie, and comes from the movie's header once the tag hangs in one.
TEST_F(ActScriptTest, SmallServices) {
  EXPECT_TRUE(script.IsEmpty());
  test::ReadScript(script, {0x00}, kSafe);
  EXPECT_TRUE(script.IsEmpty());
  test::ReadScript(script, kPushAEnd, kSafe);
  EXPECT_FALSE(script.IsEmpty());
  EXPECT_EQ(script.IndexOf(script.GetAct(2)), 2);
  EXPECT_EQ(script.GetAct(2)->Index, 2);
  EXPECT_EQ(script.IndexOf(nullptr), 0);
  tActScript other;
  test::ReadScript(other, kPushAEnd, kSafe);
  EXPECT_EQ(script.IndexOf(other.GetAct(1)), 0);
  EXPECT_EQ(script.ActAtPos(7), script.GetAct(2));
  EXPECT_EQ(script.GetSwfVersion(), 5) << "no movie holds the script";
  Flash movie;
  movie.MovieDict.Header.Version = 6;
  auto* frame = NewObj<Frame>(&movie.Frames);
  movie.Frames.AddObj(frame);
  auto* doAction = static_cast<DoActionTag*>(NewTag(TagCode::DoAction, frame));
  frame->AddObj(doAction);
  EXPECT_EQ(doAction->Script.GetSwfVersion(), 6);
}

}  // namespace
}  // namespace trevanne
