/*
 * Pins the contract of the list classes: positions count from 1, a bad position throws, and the
 * capacity grows in steps that get larger with the list. ObjList owns its elements, so its tests
 * also follow who must free an object once it is added, taken, replaced or cut off. Errors are
 * read in two ways, from the caught exception and from the fixture's log.
 */
#include "core/ObjList.h"

#include "core/MyUtils.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

class ListsTest : public test::ModelTest {};

// Runs f and returns the text of the MyException it throws. A call that throws nothing yields "no
// error", so the comparison fails with a readable text; exceptions of other types pass through.
template <class F>
std::string CriticalMessage(F f) {
  try {
    f();
  } catch (const MyException& e) {
    return e.what();
  }
  return "no error";
}

TEST_F(ListsTest, ObjListGrowthFollowsTheAdaptiveStep) {
  ObjList list;
  std::vector<int32_t> capacities;
  for (int i = 0; i < 2304; ++i) {
    const int32_t before = list.Capacity();
    list.AddObj(NewObj<LongList>(nullptr));
    if (list.Capacity() != before) capacities.push_back(list.Capacity());
  }
  // The capacity rises by 256 up to 1280 and by 512 from there: 1280 + 512 = 1792, then 2304. The
  // loop adds exactly 2304 objects, so the last step is filled and no further one starts.
  EXPECT_EQ(capacities, (std::vector<int32_t>{256, 512, 768, 1024, 1280, 1792, 2304}));
  EXPECT_EQ(list.Delta(), 512);
}

TEST_F(ListsTest, PositionsOutsideTheListAreCriticalErrors) {
  ObjList list;
  list.AddObj(NewObj<LongList>(nullptr));
  LongList* spare = NewObj<LongList>(nullptr);
  EXPECT_EQ(CriticalMessage([&] { list.GetObj(0); }), "ObjList.GetObj: Invalid No");
  EXPECT_EQ(CriticalMessage([&] { list.GetObj(2); }), "ObjList.GetObj: Invalid No");
  EXPECT_EQ(CriticalMessage([&] { list.DeleteObj(2); }), "ObjList.DeleteObj: Invalid No");
  // Inserting accepts Count + 1 as the append position, so with one element 2 would be valid and 3
  // is the first refused.
  EXPECT_EQ(CriticalMessage([&] { list.InsertObj(spare, 3); }), "ObjList.InsertObj: Invalid No");
  EXPECT_EQ(CriticalMessage([&] { list.TakeObj(0); }), "ObjList.TakeObj: Invalid No");
  EXPECT_EQ(CriticalMessage([&] { list.SetObj(2, spare); }), "ObjList.SetObj: Invalid No");
  EXPECT_EQ(CriticalMessage([&] { list.SwapObjs(1, 2); }), "ObjList.SwapObjs: Invalid No");
  EXPECT_EQ(Log().back(), "ObjList.SwapObjs: Invalid No. [Critical Error]");
  EXPECT_EQ(list.Count(), 1);
  // The refused calls never took spare into the list, so it still has to be freed here.
  FreeObj(spare, nullptr);

  LongList longs;
  WordList words;
  Long2List pairs;
  Long4List records;
  PtrList ptrs;
  EXPECT_EQ(CriticalMessage([&] { longs.GetItem(1); }), "LongList.GetItem: Invalid No");
  EXPECT_EQ(CriticalMessage([&] { longs.SetItem(1, 0); }), "LongList.SetItem: Invalid No");
  EXPECT_EQ(CriticalMessage([&] { words.GetItem(1); }), "WordList.GetItem: Invalid No");
  EXPECT_EQ(CriticalMessage([&] { words.DeleteItem(1); }), "WordList.DeleteItem: Invalid No");
  EXPECT_EQ(CriticalMessage([&] { words.InsertItem(0, 2); }), "WordList.InsertItem: Invalid No");
  EXPECT_EQ(CriticalMessage([&] { pairs.ReplaceItem(1, {}); }),
            "Long2List.ReplaceItem: Invalid No");
  EXPECT_EQ(CriticalMessage([&] { records.DeleteItem(1); }), "Long4List.DeleteItem: Invalid No");
  EXPECT_EQ(CriticalMessage([&] { ptrs.SetItem(1, nullptr); }), "PtrList.SetItem: Invalid No");
  EXPECT_EQ(CriticalMessage([&] { ptrs.SetCapacity(536870912); }),
            "PtrList: Capacity exceeds maximum");
  EXPECT_EQ(CriticalMessage([&] { words.SetCapacity(1073741824); }),
            "WordList: Capacity exceeds maximum");
}

TEST_F(ListsTest, InsertAtCountPlusOneAppends) {
  LongList list;
  list.AddItem(1);
  // The value comes first and the position second, the reverse of SetItem: value 3 goes to
  // position 2, then value 2 pushes it to position 3.
  list.InsertItem(3, 2);
  list.InsertItem(2, 2);
  EXPECT_EQ(list.Items(), (std::vector<int32_t>{1, 2, 3}));
  list.DeleteItem(1);
  list.SetItem(1, 7);
  EXPECT_EQ(list.Items(), (std::vector<int32_t>{7, 3}));
}

TEST_F(ListsTest, TruncatingAnObjListFreesTheCutElements) {
  const int64_t objs = oBaseObj::NumBaseObjs;
  ObjList list;
  for (int i = 0; i < 5; ++i) list.AddObj(NewObj<LongList>(nullptr));
  list.SetCapacity(2);
  EXPECT_EQ(list.Count(), 2);
  // Only the two kept elements remain above the starting count; the list itself adds nothing to
  // it.
  EXPECT_EQ(oBaseObj::NumBaseObjs, objs + 2);
  LongList values;
  for (int i = 0; i < 5; ++i) values.AddItem(i);
  values.SetCapacity(2);
  EXPECT_EQ(values.Items(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(values.Capacity(), 2);
}

TEST_F(ListsTest, MovingOwnershipBetweenListsWarnsNothing) {
  ObjList from, to;
  from.AddObj(NewObj<LongList>(nullptr));
  oBaseObj* moved = from.TakeObj(1);
  // TakeObj hands the object over with Parent cleared, and from AddObj on the second list owns it.
  EXPECT_EQ(moved->Parent, nullptr);
  to.AddObj(moved);
  to.DeleteObj(1);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ListsTest, AddingNoneWarnsAndAddsNothing) {
  ObjList list;
  list.AddObj(nullptr);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(Log(), std::vector<std::string>{"ObjList.AddObj: invalid pointer. [Warning]"});
}

TEST_F(ListsTest, IndexOfSetAndSwap) {
  ObjList list;
  auto* a = NewObj<LongList>(nullptr);
  auto* b = NewObj<LongList>(nullptr);
  list.AddObj(a);
  list.AddObj(b);
  EXPECT_EQ(list.IndexOf(b), 2);
  // Positions start at 1, which leaves 0 free to mean not found.
  EXPECT_EQ(list.IndexOf(nullptr), 0);
  list.SwapObjs(1, 2);
  EXPECT_EQ(list.GetObj(1), b);
  auto* c = NewObj<LongList>(nullptr);
  list.SetObj(1, c);  // frees b
  EXPECT_EQ(list.IndexOf(c), 1);
  EXPECT_EQ(c->Parent, &list);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ListsTest, PtrListIsAStack) {
  PtrList stack;
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(stack.Last(), nullptr);
  // The list holds addresses of locals, so it must not free what it points to.
  int a = 0, b = 0;
  stack.AddItem(&a);
  stack.AddItem(&b);
  EXPECT_EQ(stack.Last(), &b);
  EXPECT_EQ(stack.Pop(), &b);
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ListsTest, WordListAssignCopiesInOrder) {
  WordList a, b;
  for (uint16_t w : {5, 6, 7}) a.AddItem(w);
  b.AddItem(1);
  b.Assign(a);
  EXPECT_EQ(b.Items(), a.Items());
}

TEST_F(ListsTest, ClearKeepsTheGrownStep) {
  LongList list;
  for (int i = 0; i < 1281; ++i) list.AddItem(i);
  // Item 1281 is the first past 1280 and switches the step to 512; Clear drops the capacity but
  // not the step.
  EXPECT_EQ(list.Delta(), 512);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(list.Delta(), 512);
  list.SetDelta(3);
  EXPECT_EQ(list.Delta(), 16);
}

// The memory question is asked for the size the capacity stands for: a list whose capacity
// passes 5 MB asks once, and No leaves it as it was.
TEST_F(ListsTest, CapacityBeyondFiveMegabytesAsks) {
  LongList list;
  list.SetCapacity(kGrowMemQuestionBytes / 4);
  EXPECT_TRUE(platform.questions.empty());
  platform.answers = {Answer::No};
  EXPECT_EQ(CriticalMessage([&] { list.SetCapacity(kGrowMemQuestionBytes / 4 + 1); }),
            "More than 5 MB memory will be allocated");
  EXPECT_EQ(list.Capacity(), kGrowMemQuestionBytes / 4);
  Long4List records;
  // A record counts as 28 bytes here. The division rounds down, so adding 1 gives the first
  // capacity past the limit.
  records.SetCapacity(kGrowMemQuestionBytes / 28 + 1);
  EXPECT_EQ(platform.questions.size(), 2u);
}

}  // namespace
}  // namespace trevanne
