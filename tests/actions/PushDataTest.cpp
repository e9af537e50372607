/*
 * Checks the values a push action carries: how they are read from bytes, written back, and shown
 * as text or as a number. A table of sample values goes through a shared two-way check, while
 * constants are tested apart because their text comes from a pool action that is not in their own
 * bytes. The remaining tests cover the doubles that have names and what a whole push action does
 * with unknown or cut-off values.
 */
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

#include "actions/Act.h"
#include "actions/PushData.h"
#include "tests/actions/ScriptFixture.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TestVectors.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;

class PushDataTest : public test::ModelTest {};

// A push value's four texts (typed, plain, quoted, p-code) and its numeric value.
using Texts = std::tuple<std::string, std::string, std::string, std::string, double>;
using ValueVectors = test::VectorCodec<PushData, Texts>;

// The bytes of each value start with its type byte.
std::vector<ValueVectors::Row> ValueRows() {
  // A row holds a name, the bytes, a step that sets the fields of a fresh value, and the expected
  // texts and number. kAsMade stands where a fresh value already fits, as with null or False. The
  // p-code text keeps number kinds apart: a single 2 gives 2.0, a double 3 gives 3.00 and an
  // integer has no point. A string's number is parsed from its text, with 0 for 'x y', and a
  // register's number is its index, not its content.
  return {
      {"'12.5'(string)", Bytes().u8(0).str("12.5"),
       test::SetAs<PushString>([](auto& v) { v.Value = "12.5"; }),
       Texts{"'12.5'(string)", "12.5", "\"12.5\"", "'12.5'", 12.5}},
      {"'x y'(string)", Bytes().u8(0).str("x y"),
       test::SetAs<PushString>([](auto& v) { v.Value = "x y"; }),
       Texts{"'x y'(string)", "x y", "\"x y\"", "'x y'", 0}},
      {"2(single)", Bytes().u8(1).f32(2), test::SetAs<PushFloat>([](auto& v) { v.Value = 2; }),
       Texts{"2(single)", "2", "2", "2.0", 2}},
      {"-0.5(single)", Bytes().u8(1).f32(-0.5f),
       test::SetAs<PushFloat>([](auto& v) { v.Value = -0.5f; }),
       Texts{"-0.5(single)", "-0.5", "-0.5", "-0.5", -0.5}},
      {"(null)", Bytes().u8(2), test::kAsMade, Texts{"(null)", "null", "null", "NULL", 0}},
      {"(undefined)", Bytes().u8(3), test::kAsMade,
       Texts{"(undefined)", "undefined", "undefined", "UNDEF", 0}},
      {"Reg#1", Bytes().u8(4).u8(1), test::SetAs<PushRegister>([](auto& v) { v.Register = 1; }),
       Texts{"Reg#1", "Reg#1", "Reg#1", "r:1", 1}},
      {"True(boolean)", Bytes().u8(5).u8(1), test::SetAs<PushBoolean>([](auto& v) { v.Value = 1; }),
       Texts{"True(boolean)", "true", "true", "TRUE", 1}},
      {"False(boolean)", Bytes().u8(5).u8(0), test::kAsMade,
       Texts{"False(boolean)", "false", "false", "FALSE", 0}},
      {"3(double)", Bytes().u8(6).f64(3), test::SetAs<PushDouble>([](auto& v) { v.Value = 3; }),
       Texts{"3(double)", "3", "3", "3.00", 3}},
      {"3.141592653589793(double)", Bytes().u8(6).f64(3.141592653589793),
       test::SetAs<PushDouble>([](auto& v) { v.Value = 3.141592653589793; }),
       Texts{"3.141592653589793(double)", "3.141592653589793", "3.141592653589793",
             "Math.PI // 3.141592653589793", 3.141592653589793}},
      {"-2(longint)", Bytes().u8(7).u32(static_cast<uint32_t>(-2)),
       test::SetAs<PushInteger>([](auto& v) { v.Value = -2; }),
       Texts{"-2(longint)", "-2", "-2", "-2", -2}},
      {"an unknown type is kept raw", Bytes().u8(0x0C).u8(9).u8(8),
       test::SetAs<PushRaw>([](auto& v) {
         // Data leaves out the type byte 0x0C, which is still counted in the length given to
         // ImportFrom, here 3.
         v.Data = {9, 8};
       }),
       Texts{"?", "?", "?", "?", 0}},
  };
}

// The first byte of a row decides which class NewPushData makes, so a row must start with its type
// byte even when the value has no further data.
TEST_F(PushDataTest, ValuesBothDirectionsWithTheirTexts) {
  test::CheckBothDirections(
      ValueVectors{
          .make =
              [](const auto& row) { return test::Owned(NewPushData(row.bytes.front(), nullptr)); },
          .write = [](PushData& v, SwfStream& s, const auto&) { v.ExportTo(s); },
          .read = [](PushData& v, SwfStream& s,
                     const auto& row) { v.ImportFrom(s, static_cast<int32_t>(row.bytes.size())); },
          .values =
              [](PushData& v) {
                return Texts(v.TypedText(), v.PlainText(), v.QuotedText(), v.PcodeText(),
                             v.GetValue());
              },
      },
      ValueRows());
}

// Type 8 stores a one-byte index and type 9 a two-byte one, both counted from zero. An index past
// the end, such as 2 in a pool of two, gives !ERROR!, and a missing pool gives a question mark;
// both count as 0.
TEST_F(PushDataTest, ConstantsReadTheirPool) {
  // Made without a parent, so the test frees it itself, after the last row that points to it.
  auto* pool = static_cast<ConstantPoolAct*>(NewAct(0x88, nullptr));
  pool->Pool = {"zero", "7"};
  const struct {
    ByteVec bytes;
    const Act* pool;
    std::string typed, quoted, pcode;
    double value;
  } cases[] = {
      {Bytes().u8(8).u8(1), pool, "'7'(constant1)", "\"7\"", "'7'", 7},
      {Bytes().u8(9).u16(0), pool, "'zero'(constant0)", "\"zero\"", "'zero'", 0},
      {Bytes().u8(8).u8(2), pool, "'!ERROR!'(constant2)", "\"!ERROR!\"", "'!ERROR!'", 0},
      {Bytes().u8(9).u16(1), nullptr, "'?'(constant1)", "\"?\"", "'?'", 0},
  };
  for (const auto& c : cases) {
    SwfStream s = test::StreamOf(c.bytes);
    auto* v = static_cast<PushConstant*>(NewPushData(c.bytes[0], nullptr));
    v->ImportFrom(s, static_cast<int32_t>(c.bytes.size()));
    // The bytes hold just the index, so the pool has to be linked by hand before any text is asked
    // for.
    v->Pool = c.pool;
    EXPECT_EQ(v->TypedText(), c.typed);
    EXPECT_EQ(v->QuotedText(), c.quoted);
    EXPECT_EQ(v->PcodeText(), c.pcode);
    EXPECT_EQ(v->GetValue(), c.value);
    SwfStream out;
    // Writing needs the index and its width, not the pool, so even the rows with a bad index or no
    // pool give back their bytes.
    v->ExportTo(out);
    EXPECT_EQ(test::BytesOf(out), c.bytes);
    // Freeing a value must leave its pool alone, because the first three rows share one.
    FreeObj(v, nullptr);
  }
  // A pool reference to an action that is no ConstantPool counts as none.
  auto* other = NewAct(0x07, nullptr);
  PushConstant v;
  v.Pool = other;
  EXPECT_EQ(v.Entry(), "?");
  FreeObj(other, nullptr);
  FreeObj(pool, nullptr);
}

TEST_F(PushDataTest, SpecialDoublesMatchBitForBit) {
  // This array and the names below are matched by index, and the loop runs over this one. A new
  // constant needs an entry at the same place in both.
  const double specials[] = {2.718281828459045,
                             0.6931471805599453,
                             2.302585092994046,
                             1.4426950408889634,
                             0.4342944819032518,
                             3.141592653589793,
                             0.7071067811865476,
                             1.4142135623730951,
                             1.7976931348623157e+308,
                             5e-324,
                             std::bit_cast<double>(0x7FF8000000000000ull),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::infinity(),
                             0.017453292519943295,
                             0.03490658503988659,
                             1.5707963267948966,
                             0.7853981633974483,
                             6.283185307179586};
  const char* names[] = {"Math.E",
                         "Math.LN2",
                         "Math.LN10",
                         "Math.LOG2E",
                         "Math.LOG10E",
                         "Math.PI",
                         "Math.SQRT1_2",
                         "Math.SQRT2",
                         "Number.MAX_VALUE",
                         "Number.MIN_VALUE",
                         "Number.NaN",
                         "Number.NEGATIVE_INFINITY",
                         "Number.POSITIVE_INFINITY",
                         "Math.PI/180",
                         "Math.PI/90",
                         "Math.PI/2",
                         "Math.PI/4",
                         "Math.PI*2"};
  for (size_t i = 0; i < std::size(specials); ++i) {
    ASSERT_NE(SpecialDoubleName(specials[i]), nullptr) << names[i];
    EXPECT_STREQ(SpecialDoubleName(specials[i]), names[i]);
  }
  // Near misses and other NaNs have no name.
  EXPECT_EQ(SpecialDoubleName(std::nextafter(3.141592653589793, 4.0)), nullptr);
  // These two are NaNs as well, but one has another payload bit and the other has the sign bit
  // set. A NaN never equals itself, so a plain comparison could not find the named one; its bits
  // have to be compared.
  EXPECT_EQ(SpecialDoubleName(std::bit_cast<double>(0x7FF8000000000001ull)), nullptr);
  EXPECT_EQ(SpecialDoubleName(std::bit_cast<double>(0xFFF8000000000000ull)), nullptr);
  PushDouble nan;
  nan.Value = std::bit_cast<double>(0x7FF8000000000000ull);
  // The p-code text puts the name first and the printed number after it as a comment.
  EXPECT_EQ(nan.PcodeText(), "Number.NaN // NaN");
}

// The length of an unknown type cannot be known, so the start of a next value cannot be found
// either. The unknown value therefore takes the rest of the action, which keeps the written bytes
// equal to those read.
TEST_F(PushDataTest, PushKeepsUnknownKindsAndAsksAboutBrokenValues) {
  // The string "a", then an unknown type byte with two more bytes: two values, same bytes.
  const ByteVec mixed = Bytes().act(0x96, Bytes().u8(0).str("a").u8(0x0C).u8(1).u8(2));
  Act* push = test::ReadAct(mixed);
  EXPECT_EQ(static_cast<PushAct*>(push)->Values.Count(), 2);
  EXPECT_EQ(Log(), std::vector<std::string>{"Unknown push data type. [Warning]"});
  EXPECT_EQ(test::WrittenAct(*push), mixed);
  FreeObj(push, nullptr);
  // A register value cut off by the end of the bytes.
  Act* cut = test::ReadAct(Bytes().act(0x96, Bytes().u8(7).u32(5).u8(4)));
  // Type 4 needs a register byte that is not there. This raises a question instead of a log
  // warning, and the integer 5 read before it stays as the one value.
  EXPECT_EQ(platform.questions,
            std::vector<std::string>{"PushAct.ImportBodyFrom: error importing push data"});
  EXPECT_EQ(static_cast<PushAct*>(cut)->Values.Count(), 1);
  FreeObj(cut, nullptr);
}

}  // namespace
}  // namespace trevanne
