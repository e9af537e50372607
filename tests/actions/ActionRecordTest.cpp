/*
 * Checks single action records outside a script: their bytes, fields and listing text. One test
 * runs a table of rows through export and import; others feed damaged or oversized records and
 * look at where the stream stops, what is logged and what is asked. NewAct picks the class from
 * the code, ImportFrom reads header and body, and ExportTo writes both. Actions held by raw
 * pointer here have no owner, so the tests release them with FreeObj.
 */
#include <functional>

#include "actions/Act.h"
#include "actions/ActionFactory.h"
#include "actions/PushData.h"
#include "tests/actions/ScriptFixture.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TestVectors.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;

class ActionRecordTest : public test::ModelTest {};

// Actions made by the factory from their first byte; the values compared are their p-code text.
using ActionVectors = test::VectorCodec<Act, std::string>;

// A row holds a name, the bytes, a function that sets the matching fields on a fresh action, and
// the listing text. Targets print as @0 because a lone record has no linked action, whatever its
// offset or size says. Frames are stored from 0 and listed from 1, so 4 shows as 5.
std::vector<ActionVectors::Row> RecordRows() {
  return {
      {"stop", Bytes().act(0x07), test::kAsMade, "stop"},
      {"end", Bytes().act(0x00), test::kAsMade, "end"},
      {"gotoFrame 5", Bytes().act(0x81, Bytes().u16(4)),
       test::SetAs<GotoFrameAct>([](auto& a) { a.Frame = 4; }), "gotoFrame 5"},
      {"getUrl 'http://x', '_blank'", Bytes().act(0x83, Bytes().str("http://x").str("_blank")),
       test::SetAs<GetURLAct>([](auto& a) { a.URL = "http://x", a.Target = "_blank"; }),
       "getUrl 'http://x', '_blank'"},
      {"setRegister r:3", Bytes().act(0x87, Bytes().u8(3)),
       test::SetAs<StoreRegisterAct>([](auto& a) { a.Register = 3; }), "setRegister r:3"},
      {"constants 'a', '', 'a'", Bytes().act(0x88, Bytes().u16(3).str("a").str("").str("a")),
       test::SetAs<ConstantPoolAct>([](auto& a) {
         // The empty and the repeated string must survive, since pushes refer to constants by
         // index.
         a.Pool = {"a", "", "a"};
       }),
       "constants 'a', '', 'a'"},
      {"constants ", Bytes{0x88, 0x02, 0x00, 0x00, 0x00}, test::kAsMade, "constants "},
      {"ifFrameLoaded 5 continue, else @0", Bytes().act(0x8A, Bytes().u16(4).u8(2)),
       test::SetAs<WaitForFrameAct>([](auto& a) { a.Frame = 4, a.SkipCount = 2; }),
       "ifFrameLoaded 5 continue, else @0"},
      {"setTarget '/clip'", Bytes().act(0x8B, Bytes().str("/clip")),
       test::SetAs<SetTargetAct>([](auto& a) { a.Target = "/clip"; }), "setTarget '/clip'"},
      {"gotoLabel 'intro'", Bytes().act(0x8C, Bytes().str("intro")),
       test::SetAs<GotoLabelAct>([](auto& a) { a.Label = "intro"; }), "gotoLabel 'intro'"},
      {"ifFrameLoadedExpr continue, else @0", Bytes().act(0x8D, Bytes().u8(1)),
       test::SetAs<WaitForFrame2Act>([](auto& a) { a.SkipCount = 1; }),
       "ifFrameLoadedExpr continue, else @0"},
      {"with @0", Bytes().act(0x94, Bytes().u16(300)),
       test::SetAs<WithAct>([](auto& a) { a.Size = 300; }), "with @0"},
      {"branch @0", Bytes().act(0x99, Bytes().u16(0xFFF0)),
       test::SetAs<JumpAct>([](auto& a) { a.Offset = -16; }), "branch @0"},
      {"branchIfTrue @0", Bytes().act(0x9D, Bytes().u16(7)),
       test::SetAs<IfAct>([](auto& a) { a.Offset = 7; }), "branchIfTrue @0"},
      {"getUrl2 (method=66)", Bytes().act(0x9A, Bytes().u8(0x42)),
       test::SetAs<GetURL2Act>([](auto& a) { a.Method = 0x42; }), "getUrl2 (method=66)"},
      {"function 'f' @0", Bytes().act(0x9B, Bytes().str("f").u16(2).str("x").str("y").u16(12)),
       test::SetAs<DefineFunctionAct>([](auto& a) {
         a.Name = "f", a.Params = {"x", "y"}, a.CodeSize = 12;
       }),
       "function 'f' @0"},
      // Parameters in registers 3 and 0 (0: a named local), this and _root preloaded (they go
      // to registers 1 and 2 at run time), arguments and super suppressed.
      {"function2 'f'",
       Bytes().act(0x8E,
                   Bytes().str("f").u16(2).u8(4).u16(0x0069).u8(3).str("a").u8(0).str("b").u16(9)),
       test::SetAs<DefineFunction2Act>([](auto& a) {
         // 0x0069 is 0x01 (preload this) + 0x08 (suppress arguments) + 0x20 (suppress super) +
         // 0x40 (preload _root).
         a.Name = "f", a.RegisterCount = 4, a.Flags = 0x0069, a.Params = {{3, "a"}, {0, "b"}},
         a.CodeSize = 9;
       }),
       "function2 'f' (r:3='a', r:0='b') registers 4, preload this _root, suppress arguments super "
       "@0"},
      {"try catch finally", Bytes().act(0x8F, Bytes().u8(3).u16(4).u16(2).u16(1).str("e")),
       test::SetAs<TryAct>([](auto& a) {
         // Flags 3 is 1 for catch plus 2 for finally. The next row has 5, which is 1 plus 4, where
         // 4 puts a register byte in place of the catch name.
         a.Flags = 3, a.TrySize = 4, a.CatchSize = 2, a.FinallySize = 1, a.CatchName = "e";
       }),
       "try @0, catch 'e' @0, finally @0"},
      {"try catch into a register", Bytes().act(0x8F, Bytes().u8(5).u16(4).u16(2).u16(0).u8(7)),
       test::SetAs<TryAct>(
           [](auto& a) { a.Flags = 5, a.TrySize = 4, a.CatchSize = 2, a.CatchRegister = 7; }),
       "try @0, catch r:7 @0"},
      {"gotoAndPlay", Bytes().act(0x9F, Bytes().u8(1)),
       test::SetAs<GotoFrame2Act>([](auto& a) { a.Play = 1; }), "gotoAndPlay"},
      {"gotoAndStop", Bytes().act(0x9F, Bytes().u8(0)), test::kAsMade, "gotoAndStop"},
      // The scene bias that flag bit 1 announces is kept, and play is bit 0 alone.
      {"gotoAndPlay +2", Bytes().act(0x9F, Bytes().u8(3).u16(2)),
       test::SetAs<GotoFrame2Act>(
           [](auto& a) { a.Play = 3, a.HasSceneBias = true, a.SceneBias = 2; }),
       "gotoAndPlay +2"},
      {"gotoAndStop +7", Bytes().act(0x9F, Bytes().u8(2).u16(7)),
       test::SetAs<GotoFrame2Act>(
           [](auto& a) { a.Play = 2, a.HasSceneBias = true, a.SceneBias = 7; }),
       "gotoAndStop +7"},
      {"callFrame", Bytes().act(0x9E, Bytes{1, 2, 3}), test::SetAs<GenericAct>([](auto& a) {
         a.Body = {1, 2, 3};
       }),
       "callFrame"},
      {"push 'a', 3", Bytes().act(0x96, Bytes().u8(0).str("a").u8(7).u32(3)),
       test::SetAs<PushAct>([](PushAct& a) {
         // NewPushData gets the list but doesn't put the value in it, so each value needs its own
         // AddObj, in the order of the bytes.
         auto* s = static_cast<PushString*>(NewPushData(PushType::String, &a.Values));
         s->Value = "a";
         a.Values.AddObj(s);
         auto* n = static_cast<PushInteger*>(NewPushData(PushType::Integer, &a.Values));
         n->Value = 3;
         a.Values.AddObj(n);
       }),
       "push 'a', 3"},
  };
}

TEST_F(ActionRecordTest, RecordsBothDirections) {
  test::CheckBothDirections(
      ActionVectors{
          .make = [](const auto& row) { return test::Owned(NewAct(row.bytes.front(), nullptr)); },
          .write = [](Act& act, SwfStream& s, const auto&) { act.ExportTo(s); },
          .read =
              [](Act& act, SwfStream& s, const auto&) {
                // No script is there to give the record its position, so it is set to 1, where a
                // stream begins.
                act.Pos = 1;
                act.ImportFrom(s);
              },
          .values = [](Act& act) { return ActText(&act); },
      },
      RecordRows());
  // The text after << is evaluated on failure alone, so front() isn't called on an empty log.
  EXPECT_TRUE(Log().empty()) << Log().front();
}

// The length field lets the unknown body of 0xA0 be carried along and written back as it was. For
// 0x70 the bytes 02 00 must not be taken for a length: the record is one byte both ways.
TEST_F(ActionRecordTest, UnknownCodesAreKeptRaw) {
  const ByteVec bytes = Bytes().act(0xA0, Bytes{1, 2});
  Act* act = test::ReadAct(bytes);
  EXPECT_EQ(Log(), std::vector<std::string>{"NewAct: Unknown ActionID. [Warning]"});
  EXPECT_EQ(act->ActionID, 0xA0);
  EXPECT_EQ(test::WrittenAct(*act), bytes);
  FreeObj(act, nullptr);
  Act* low = test::ReadAct({0x70, 0x02, 0x00});  // below 0x80 a code has no length field
  EXPECT_EQ(low->Length, 0);
  EXPECT_EQ(test::WrittenAct(*low), ByteVec{0x70});
  FreeObj(low, nullptr);
}

TEST_F(ActionRecordTest, TheHeaderLengthWinsOverTheBodyParser) {
  // A DefineFunction whose header claims two bytes more than its fields take, and a GotoFrame
  // whose header is one byte short of its field.
  SwfStream s =
      test::StreamOf(Bytes()
                         .actWithLength(0x9B, 8, Bytes().str("f").u16(0).u16(5).u16(0xBEEF))
                         .actWithLength(0x81, 1, Bytes().u8(3))
                         .act(0x07));
  Act* function = NewAct(s.ExamineByte(), nullptr);
  function->ImportFrom(s);
  // The record takes 3 + 8 = 11 bytes, so the next one starts at 12, two bytes after the last
  // field.
  EXPECT_EQ(s.Pos(), 12);
  EXPECT_EQ(static_cast<DefineFunctionAct*>(function)->CodeSize, 5);
  Act* go = NewAct(s.ExamineByte(), nullptr);
  go->ImportFrom(s);
  // From 12, 3 + 1 = 4 bytes lead to 16. Going by the two-byte frame field instead would swallow
  // the Stop.
  EXPECT_EQ(s.Pos(), 16);
  EXPECT_EQ(s.ExamineByte(), 0x07);
  EXPECT_EQ(Log(),
            std::vector<std::string>(
                2, "Act.ImportFrom: Possible parse error, adjusting for action length. [Warning]"));
  // Exports are exact: the lengths follow the bodies.
  EXPECT_EQ(test::WrittenAct(*function), Bytes().act(0x9B, Bytes().str("f").u16(0).u16(5)).vec());
  FreeObj(function, nullptr);
  FreeObj(go, nullptr);
}

// Two failures are told apart. Missing terminators spoil the body, but the record still fits the
// stream, so a question is asked and ImportFrom returns. A header that claims 40 bytes where 5 are
// left gives no next record to go on from, so it raises with the stream at its end.
TEST_F(ActionRecordTest, ABodyThatFailsAsksAndARecordPastTheEndRaises) {
  // A GetURL whose strings run to the end of the bytes.
  SwfStream s = test::StreamOf(Bytes().actWithLength(0x83, 2, Bytes().raw("ab")));
  Act* act = NewAct(0x83, nullptr);
  act->ImportFrom(s);
  EXPECT_EQ(platform.questions, std::vector<std::string>{"Act.ImportFrom: Error importing action"});
  FreeObj(act, nullptr);
  // A Push whose length claims more than the bytes hold owns what is left and raises.
  SwfStream cut = test::StreamOf(Bytes().actWithLength(0x96, 40, Bytes().u8(7).u32(1)));
  Act* push = NewAct(0x96, nullptr);
  EXPECT_THROW(push->ImportFrom(cut), MyException);
  EXPECT_TRUE(cut.AtEnd());
  FreeObj(push, nullptr);
}

TEST_F(ActionRecordTest, StringsAndCountedListsStayInsideTheirRecord) {
  // A label without its terminator: the bytes of the next record are not part of it.
  SwfStream l =
      test::StreamOf(Bytes().act(0x8C, Bytes().raw("lab")).act(0x96, Bytes().u8(0).str("x")));
  Act* label = NewAct(0x8C, nullptr);
  // The Push behind the label contains zero bytes, so a search for the terminator that wasn't
  // bound to the record would stop there and return a label with foreign bytes.
  label->ImportFrom(l);
  EXPECT_EQ(static_cast<GotoLabelAct*>(label)->Label, "");
  EXPECT_EQ(l.ExamineByte(), 0x96);
  EXPECT_EQ(platform.questions, std::vector<std::string>{"Act.ImportFrom: Error importing action"});
  FreeObj(label, nullptr);
  platform.questions.clear();
  // A pool that counts five entries but holds two; the Stop after it is not read as entries.
  SwfStream s = test::StreamOf(Bytes().act(0x88, Bytes().u16(5).str("a").str("b")).act(0x07));
  Act* pool = NewAct(0x88, nullptr);
  pool->ImportFrom(s);
  // Entries read before the record ran out are kept.
  EXPECT_EQ(static_cast<ConstantPoolAct*>(pool)->Pool, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s.ExamineByte(), 0x07);
  EXPECT_TRUE(
      Logged("ConstantPoolAct.ImportBodyFrom: Pool.Count beyond the action. [Critical Error]"));
  EXPECT_EQ(platform.questions, std::vector<std::string>{"Act.ImportFrom: Error importing action"});
  FreeObj(pool, nullptr);
  // The same holds for parameters: 900 are announced, and the one present is kept.
  SwfStream f = test::StreamOf(Bytes().act(0x9B, Bytes().str("f").u16(900).str("x")).act(0x07));
  Act* function = NewAct(0x9B, nullptr);
  function->ImportFrom(f);
  EXPECT_EQ(static_cast<DefineFunctionAct*>(function)->Params, std::vector<std::string>{"x"});
  EXPECT_EQ(f.ExamineByte(), 0x07);
  EXPECT_TRUE(
      Logged("DefineFunctionAct.ImportBodyFrom: Params.Count beyond the action. [Critical Error]"));
  FreeObj(function, nullptr);
}

TEST_F(ActionRecordTest, ExportRefusesImpossibleLengths) {
  auto* pool = static_cast<ConstantPoolAct*>(NewAct(0x88, nullptr));
  // Two strings of 40001 bytes with their terminators and the 2-byte count make 80004, beyond the
  // 16-bit length field.
  pool->Pool = {std::string(40000, 'a'), std::string(40000, 'b')};
  SwfStream s;
  // A byte written beforehand makes it visible if the failed export leaves part of a record after
  // it.
  s.WriteByte(0xEE);
  EXPECT_THROW(pool->ExportTo(s), MyException);
  EXPECT_TRUE(Logged("Act.ExportTo: Action length>65535. [Critical Error]"));
  EXPECT_EQ(s.Size(), 1) << "a failed record leaves nothing behind";
  FreeObj(pool, nullptr);
  auto* stop = static_cast<GenericAct*>(NewAct(0x07, nullptr));
  // Codes below 0x80 have no length field, so a reader could not tell where this body ends; the
  // export raises instead.
  stop->Body = {1};
  EXPECT_THROW(test::WrittenAct(*stop), MyException);
  EXPECT_TRUE(Logged("Act.ExportTo: (ActionID<$80) and (ActiongLength<>0). [Critical Error]"));
  FreeObj(stop, nullptr);
}

TEST_F(ActionRecordTest, CountsBeyondTheirFieldAskAndWriteTheFirst65535) {
  auto* pool = static_cast<ConstantPoolAct*>(NewAct(0x88, nullptr));
  pool->Pool.assign(65536, "");
  pool->Pool.back() = "last";
  auto* function = static_cast<DefineFunctionAct*>(NewAct(0x9B, nullptr));
  function->Params.assign(65536, "");
  SwfStream s;
  // Called directly, because ExportTo raises for bodies above 65535 bytes, and these are larger.
  pool->ExportBodyTo(s);
  function->ExportBodyTo(s);
  EXPECT_EQ(platform.questions, (std::vector<std::string>{
                                    "ConstantPoolAct.ExportBodyTo: Pool.Count out of range",
                                    "DefineFunctionAct.ExportBodyTo: Params.Count out of range"}));
  // An empty string is one terminator byte. The pool is its count and 65535 of these; the function
  // adds an empty name and a 2-byte code size. The 65536th entry, 'last' or empty, is left out.
  EXPECT_EQ(s.Size(), (2 + 65535) + (1 + 2 + 65535 + 2));
  s.SetPos(1);
  // The count has to match what was written; 65536 would wrap to 0 in 16 bits.
  EXPECT_EQ(s.ReadWord(), 65535);
  platform.answers = {Answer::No};
  SwfStream refused;
  EXPECT_THROW(pool->ExportBodyTo(refused), MyException);
  FreeObj(pool, nullptr);
  FreeObj(function, nullptr);
}

// Both names are compared with their exact case, so the table's 'Definelocal2' must keep its small
// l.
TEST_F(ActionRecordTest, TheActionTableNamesEveryRowTwice) {
  const struct {
    uint16_t code;
    const char* pcode;
    const char* longName;
  } rows[] = {{0x00, "end", "End"},
              {0x0A, "oldAdd", "Add"},
              {0x3C, "varequals", "DefineLocal"},
              {0x41, "var", "Definelocal2"},
              {0x55, "enumerateValue", "EnumerateValue"},
              {0x68, "stringGreaterThan", "StringGreater"},
              {0x9A, "getUrl2", "GetUrl2"},
              {0x9E, "callFrame", "Call"},
              {0x9F, "goto", "GotoFrame2"},
              {0x2A, "throw", "Throw"},
              {0x2B, "cast", "CastOp"},
              {0x2C, "implements", "ImplementsOp"},
              {0x69, "extends", "Extends"},
              {0x8E, "function2", "DefineFunction2"},
              {0x8F, "try", "Try"}};
  for (const auto& row : rows) {
    EXPECT_STREQ(ActionPcodeName(row.code), row.pcode);
    EXPECT_STREQ(ActionLongName(row.code), row.longName);
  }
  int known = 0;
  // The 16-bit counter can reach 256 and end the loop, which an 8-bit one could not. The total
  // below must change along with the set of known actions.
  for (uint16_t code = 0; code < 256; ++code) known += IsKnownAction(code);
  EXPECT_EQ(known, 100);
  // 0x100 shows that a wide code isn't cut to its low byte, which would find End. Unknown codes
  // give '?', so there is still a name to print.
  for (uint16_t code : {0x01, 0x16, 0x19, 0x2D, 0x38, 0x56, 0x6A, 0x80, 0x90, 0xFF, 0x100}) {
    EXPECT_FALSE(IsKnownAction(code)) << code;
    EXPECT_STREQ(ActionPcodeName(code), "?");
  }
}

}  // namespace
}  // namespace trevanne
