#include "decompiler/Exp.h"

#include "tests/decompiler/Flash5Fixture.h"

namespace trevanne {
namespace {

using test::Asm;
using test::Values;

class ExpTest : public test::Flash5Test {
 protected:
  // Zero limits do not get in the way even of the deep trees below, which take 1,200,002 nodes.
  ExpTest() : pool(0, 0) {}
  // A node for value no of the Push at index of the script.
  Exp* Value(int32_t index, int32_t no) {
    Exp* node = pool.New(script.GetAct(index));
    // For a Push node, Kind selects the value, counted from 1. It is not checked here, so a test
    // can also ask for a value that does not exist.
    node->Kind = no;
    return node;
  }
  // Hands out raw pointers; no test deletes a node itself.
  ExpPool pool;
};

TEST_F(ExpTest, PoppingAndPaddingNeverFail) {
  Exp* list = pool.New();
  Exp* popped = list->Pop();
  EXPECT_TRUE(popped->Dummy);
  list->Push(nullptr);
  EXPECT_TRUE(list->Last()->Dummy);
  // One warning is from the Pop on an empty list and one from pushing null.
  EXPECT_EQ(Count("Exp.Push: creating dummy expression. [Warning]"), 2);
  // Positions count from 1. The list holds one node, so 2 to 4 are filled with dummies and the new
  // node becomes the fifth.
  list->MakeSub(5, pool.New());
  EXPECT_EQ(list->Count(), 5);
  EXPECT_TRUE(list->Sub(4)->Dummy);
  EXPECT_FALSE(list->Sub(5)->Dummy);
  // Reading past the end also extends the list, and taking a node leaves its position in place, so
  // the count is 9.
  EXPECT_TRUE(list->TakeSub(9)->Dummy);
  EXPECT_EQ(list->Count(), 9);
  EXPECT_TRUE(platform.questions.empty());
  // Positions from 256 on are asked about first; a No leaves the list as it was.
  platform.answers = {Answer::Yes, Answer::No};
  list->TakeSub(256);
  EXPECT_EQ(list->Count(), 256);
  // This uses up the No. Refusing throws before any padding, so the count stays at 256.
  EXPECT_THROW(list->MakeSub(300, pool.New()), MyException);
  EXPECT_EQ(list->Count(), 256);
  EXPECT_EQ(platform.questions, (std::vector<std::string>{"Exp.TakeSub: invalid no, >255",
                                                          "Exp.MakeSub: invalid no, >255"}));
}

TEST_F(ExpTest, CopiesCompareEqualAndStandApart) {
  test::ReadScript(script, Asm().push(Values().str("a").str("a").i32(1)).bytes());
  Exp* sum = pool.New(script.GetAct(1));
  sum->Kind = 7;
  sum->Push(Value(1, 1));
  sum->Push(Value(1, 3));
  Exp* copy = sum->Copy();
  EXPECT_TRUE(Equal(sum, copy));
  copy->Mark = 910;
  EXPECT_TRUE(Equal(sum, copy));  // marks do not count
  // Adding to the copy must not reach the original, which keeps its two children.
  copy->Push(Value(1, 3));
  EXPECT_EQ(sum->Count(), 2);
  EXPECT_FALSE(Equal(sum, copy));
  // The two "a" values are the same text from different values: alike, not equal.
  EXPECT_FALSE(Equal(Value(1, 1), Value(1, 2)));
  EXPECT_TRUE(SameAs(Value(1, 1), Value(1, 2)));
  EXPECT_FALSE(SameAs(Value(1, 1), Value(1, 3)));
  EXPECT_TRUE(Equal(nullptr, nullptr));
  EXPECT_FALSE(Equal(sum, nullptr));
}

TEST_F(ExpTest, Queries) {
  // Action 1 is the Push with five values, action 2 a GetVariable and action 3 an add.
  test::ReadScript(
      script,
      Asm().push(Values().str("x").f64(2.5).null().reg(3).i32(2)).act(0x1C).act(0x47).bytes());
  EXPECT_EQ(GetExpStr(Value(1, 1)), "x");
  EXPECT_EQ(GetExpStr(pool.New()), "?");
  // Starts as true to prove that the call clears it. The flag is needed because -1 could also be a
  // real value.
  bool isValue = true;
  EXPECT_EQ(GetExpValD(pool.New(), &isValue), -1);
  EXPECT_FALSE(isValue);
  EXPECT_EQ(GetExpValD(Value(1, 2), &isValue), 2.5);
  EXPECT_TRUE(isValue);
  EXPECT_EQ(RoundedValue(Value(1, 2)), 2);  // ties to even
  EXPECT_EQ(ExpPushType(Value(1, 3)), 2);
  EXPECT_EQ(PushTypeOf(script.GetAct(1), 4), 4);
  // Action 2 is not a Push, so it has no value types.
  EXPECT_EQ(PushTypeOf(script.GetAct(2), 1), -1);
  // Value 3 is null; the register is value 4.
  EXPECT_EQ(ISRestoreRegNo(script.GetAct(1), 3), -1);
  EXPECT_FALSE(IsPushValue(Value(1, 6)));  // no such value

  Exp* get = pool.New(script.GetAct(2));
  get->Push(Value(1, 1));
  Exp* add = pool.New(script.GetAct(3));
  add->Push(get);
  add->Push(Value(1, 5));
  EXPECT_FALSE(NeedPar(Value(1, 1)));
  EXPECT_FALSE(NeedPar(get));
  // An operator needs parentheses as an operand, while a single value or a variable read does not.
  // A null node counts as needing them.
  EXPECT_TRUE(NeedPar(add));
  EXPECT_TRUE(NeedPar(nullptr));
  Exp* block = pool.New();
  block->Push(get);
  EXPECT_FALSE(NeedPar(block));  // a block of one stands for its statement
  block->Push(add);
  EXPECT_TRUE(NeedPar(block));
  // The lowest action index in the tree: the add is 3, the variable read 2 and the pushed values
  // 1. A node without an action gives -1.
  EXPECT_EQ(MinIndex(add), 1);
  EXPECT_EQ(MinIndex(pool.New()), -1);
}

TEST_F(ExpTest, DecimalNumbers) {
  // 1e999 is well formed but too large for a double, so it is refused as well.
  const struct {
    const char* text;
    bool number;
    double value;
  } cases[] = {
      {"10", true, 10}, {"-1.5e3", true, -1500}, {"+.5", true, 0.5},     {"1.", true, 1},
      {"007", true, 7}, {".", false, 0},         {"1a", false, 0},       {" 1", false, 0},
      {"1 ", false, 0}, {"0x10", false, 0},      {"Infinity", false, 0}, {"NaN", false, 0},
      {"1e", false, 0}, {"", false, 0},          {"-", false, 0},        {"1e999", false, 0},
  };
  for (const auto& c : cases) {
    double value = -1;
    EXPECT_EQ(ParsesAsDecimal(c.text, &value), c.number) << c.text;
    // The value is compared just on success; what a failed parse leaves there is not fixed by this
    // test.
    if (c.number) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST_F(ExpTest, TreesDeeperThanTheCallStackAllowsCompareAndFree) {
  test::ReadScript(script, Asm().num(1).act(0x47).bytes());
  // Each new sum takes the tree so far as its first child, giving 300,000 levels. A function that
  // called itself per level would run out of call stack.
  const auto chain = [&] {
    Exp* node = Value(1, 1);
    for (int k = 0; k < 300000; ++k) {
      Exp* sum = pool.New(script.GetAct(2));
      sum->Push(node);
      sum->Push(Value(1, 1));
      node = sum;
    }
    return node;
  };
  Exp* a = chain();
  // Built separately, so the comparison cannot end early because both sides are the same node.
  Exp* b = chain();
  EXPECT_TRUE(Equal(a, b));
  EXPECT_TRUE(SameAs(a, b));
  EXPECT_EQ(MinIndex(a), 1);
}

TEST_F(ExpTest, TheBudgetEndsTheWork) {
  // Allows 3 nodes and 5 units of work.
  ExpPool small(3, 5);
  small.New();
  Exp* list = small.New();
  list->Push(small.New());
  // The fourth node is one too many.
  EXPECT_THROW(small.New(), DecodeLimit);
  EXPECT_NO_THROW(small.Charge(4));
  // 4 + 2 = 6 exceeds 5. The three nodes do not count as work, or the charge of 4 would have
  // failed already.
  EXPECT_THROW(small.Charge(2), DecodeLimit);
}

}  // namespace
}  // namespace trevanne
