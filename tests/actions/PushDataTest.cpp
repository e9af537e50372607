#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "actions/Act.h"
#include "actions/PushData.h"
#include "tests/actions/ScriptFixture.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;

class PushDataTest : public test::ModelTest {};

// A push value's bytes (type byte first), the value made in code, and its four texts and
// its numeric value.
struct ValueCase {
  ByteVec bytes;
  std::function<PushData*(oBaseObj*)> make;
  std::string typed, plain, quoted, pcode;
  double value;
};

template <class T>
std::function<PushData*(oBaseObj*)> Make(uint8_t type, std::function<void(T&)> fill = {}) {
  return [type, fill](oBaseObj* parent) {
    auto* v = static_cast<T*>(NewPushData(type, parent));
    if (fill) fill(*v);
    return v;
  };
}

std::vector<ValueCase> ValueCases() {
  return {
      {Bytes().u8(0).str("12.5"), Make<PushString>(0, [](auto& v) { v.Value = "12.5"; }),
       "'12.5'(string)", "12.5", "\"12.5\"", "'12.5'", 12.5},
      {Bytes().u8(0).str("x y"), Make<PushString>(0, [](auto& v) { v.Value = "x y"; }),
       "'x y'(string)", "x y", "\"x y\"", "'x y'", 0},
      {Bytes().u8(1).f32(2), Make<PushFloat>(1, [](auto& v) { v.Value = 2; }), "2(single)", "2",
       "2", "2.0", 2},
      {Bytes().u8(1).f32(-0.5f), Make<PushFloat>(1, [](auto& v) { v.Value = -0.5f; }),
       "-0.5(single)", "-0.5", "-0.5", "-0.5", -0.5},
      {Bytes().u8(2), Make<PushRaw>(2), "(null)", "null", "null", "NULL", 0},
      {Bytes().u8(3), Make<PushRaw>(3), "(undefined)", "undefined", "undefined", "UNDEF", 0},
      {Bytes().u8(4).u8(1), Make<PushRegister>(4, [](auto& v) { v.Register = 1; }), "Reg#1",
       "Reg#1", "Reg#1", "r:1", 1},
      {Bytes().u8(5).u8(1), Make<PushBoolean>(5, [](auto& v) { v.Value = 1; }), "True(boolean)",
       "true", "true", "TRUE", 1},
      {Bytes().u8(5).u8(0), Make<PushBoolean>(5), "False(boolean)", "false", "false", "FALSE", 0},
      {Bytes().u8(6).f64(3), Make<PushDouble>(6, [](auto& v) { v.Value = 3; }), "3(double)", "3",
       "3", "3.00", 3},
      {Bytes().u8(6).f64(3.141592653589793),
       Make<PushDouble>(6, [](auto& v) { v.Value = 3.141592653589793; }),
       "3.141592653589793(double)", "3.141592653589793", "3.141592653589793",
       "Math.PI // 3.141592653589793", 3.141592653589793},
      {Bytes().u8(7).u32(static_cast<uint32_t>(-2)),
       Make<PushInteger>(7, [](auto& v) { v.Value = -2; }), "-2(longint)", "-2", "-2", "-2", -2},
      {Bytes().u8(0x0C).u8(9).u8(8),
       Make<PushRaw>(0x0C,
                     [](auto& v) {
                       v.Data = {9, 8};
                     }),
       "?", "?", "?", "?", 0},
  };
}

TEST_F(PushDataTest, ValuesBothDirectionsWithTheirTexts) {
  for (const ValueCase& c : ValueCases()) {
    SwfStream s = test::StreamOf(c.bytes);
    PushData* read = NewPushData(c.bytes[0], nullptr);
    read->ImportFrom(s, static_cast<int32_t>(c.bytes.size()));
    EXPECT_TRUE(s.AtEnd()) << c.typed;
    for (PushData* v : {read, c.make(nullptr)}) {
      SwfStream out;
      v->ExportTo(out);
      EXPECT_EQ(test::BytesOf(out), c.bytes) << c.typed;
      EXPECT_EQ(v->TypedText(), c.typed);
      EXPECT_EQ(v->PlainText(), c.plain);
      EXPECT_EQ(v->QuotedText(), c.quoted);
      EXPECT_EQ(v->PcodeText(), c.pcode);
      EXPECT_EQ(v->GetValue(), c.value) << c.typed;
      FreeObj(v, nullptr);
    }
  }
}

TEST_F(PushDataTest, ConstantsReadTheirPool) {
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
    v->Pool = c.pool;
    EXPECT_EQ(v->TypedText(), c.typed);
    EXPECT_EQ(v->QuotedText(), c.quoted);
    EXPECT_EQ(v->PcodeText(), c.pcode);
    EXPECT_EQ(v->GetValue(), c.value);
    SwfStream out;
    v->ExportTo(out);
    EXPECT_EQ(test::BytesOf(out), c.bytes);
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
  EXPECT_EQ(SpecialDoubleName(std::bit_cast<double>(0x7FF8000000000001ull)), nullptr);
  EXPECT_EQ(SpecialDoubleName(std::bit_cast<double>(0xFFF8000000000000ull)), nullptr);
  PushDouble nan;
  nan.Value = std::bit_cast<double>(0x7FF8000000000000ull);
  EXPECT_EQ(nan.PcodeText(), "Number.NaN // NaN");
}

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
  EXPECT_EQ(platform.questions,
            std::vector<std::string>{"PushAct.ImportBodyFrom: error importing push data"});
  EXPECT_EQ(static_cast<PushAct*>(cut)->Values.Count(), 1);
  FreeObj(cut, nullptr);
}

}  // namespace
}  // namespace trevanne
