/*
 * Exercises the ownership rules of the model's objects: who frees what, how an owner lets go of a
 * child freed by someone else, and how a search climbs from an object to its owners. Objects are
 * made with NewObj and released with FreeObj, which compares the sender with the object's Parent
 * and logs a warning when they differ. The tests read the global object counters before and after,
 * and look at the captured log to see which path was taken.
 */
#include "core/BaseObj.h"

#include "core/ObjList.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

class BaseObjTest : public test::ModelTest {};

// A model object that owns one optional child through a field.
struct Holder : oBaseObj {
  // Borrows a registered code, since FreeObj refuses an object whose code it does not know.
  Holder() { ObjectID = ObjID::Dict; }
  // Called when the child is freed by another sender; clearing the field here keeps it from
  // pointing at freed memory and freeing it again.
  void DetachChild(oBaseObj* c) override { child.ForgetIfHeld(c); }
  Owned<LongList> child{this};
};

TEST_F(BaseObjTest, TreeOfObjectsLeavesBothCountersAtZero) {
  const int64_t objs = oBaseObj::NumBaseObjs, inits = oBaseObj::NumInits;
  ObjList* root = NewObj<ObjList>(nullptr);
  for (int i = 0; i < 3; ++i) {
    auto* inner = NewObj<ObjList>(nullptr);
    inner->AddObj(NewObj<LongList>(nullptr));
    root->AddObj(inner);
  }
  auto* holder = NewObj<Holder>(nullptr);
  holder->child.reset(NewObj<LongList>(nullptr));
  root->AddObj(holder);
  // One root, three inner lists, a LongList in each, the holder and its child: 1 + 3 + 3 + 1 + 1 =
  // 9.
  EXPECT_EQ(oBaseObj::NumBaseObjs, objs + 9);
  FreeObj(root, nullptr);
  // FreeObj takes the pointer by reference and clears it, so the caller keeps no dangling copy in
  // this variable.
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(oBaseObj::NumBaseObjs, objs);
  EXPECT_EQ(oBaseObj::NumInits, inits);
  EXPECT_TRUE(Log().empty());
}

TEST_F(BaseObjTest, NewObjSetsParentAndClears) {
  ObjList owner;
  auto* list = NewObj<LongList>(&owner);
  EXPECT_EQ(list->Parent, &owner);
  EXPECT_EQ(list->ObjectID, ObjID::LongList);
  FreeObj(list, &owner);
}

TEST_F(BaseObjTest, FreeingNoneWarns) {
  oBaseObj* none = nullptr;
  FreeObj(none, nullptr);
  EXPECT_EQ(Log(), std::vector<std::string>{"FreeObj: p=nil. [Warning]"});
}

TEST_F(BaseObjTest, UnregisteredObjectIdIsNotFreed) {
  auto* obj = NewObj<LongList>(nullptr);
  obj->ObjectID = 99;
  oBaseObj* p = obj;
  FreeObj(p, nullptr);
  // A refused object stays alive and the pointer is left set, which is why the code can be
  // restored below and the object freed properly.
  EXPECT_EQ(p, obj);
  EXPECT_TRUE(Logged("FreeObj: Unregistered ObjID. [Warning]"));
  obj->ObjectID = ObjID::LongList;
  FreeObj(obj, nullptr);
}

// Freeing through a list that does not own the object frees it all the same, and its real
// owner lets go of it first, so that nothing is freed twice.
TEST_F(BaseObjTest, ForeignSenderTakesObjectOutOfItsOwner) {
  const int64_t objs = oBaseObj::NumBaseObjs;
  auto* owner = NewObj<ObjList>(nullptr);
  ObjList stranger;
  auto* item = NewObj<LongList>(nullptr);
  owner->AddObj(item);
  FreeObj(item, &stranger);
  EXPECT_EQ(item, nullptr);
  EXPECT_TRUE(Logged("FreeObj: Sender<>Parent. [Warning]"));
  EXPECT_EQ(owner->Count(), 0);
  FreeObj(owner, nullptr);
  EXPECT_EQ(oBaseObj::NumBaseObjs, objs);
}

TEST_F(BaseObjTest, ForeignSenderClearsTheOwningField) {
  Holder holder;
  holder.child.reset(NewObj<LongList>(nullptr));
  LongList* child = holder.child.get();
  EXPECT_EQ(child->Parent, &holder);
  // The sender is null while the Parent is the holder, so this takes the path of a foreign sender.
  FreeObj(child, nullptr);
  EXPECT_FALSE(holder.child);
  EXPECT_TRUE(Logged("FreeObj: Sender<>Parent. [Warning]"));
}

TEST_F(BaseObjTest, FindParentOfIdWalksUpFromTheOwner) {
  Holder top;  // ObjectID of a Dict
  auto* middle = NewObj<ObjList>(nullptr);
  top.child.reset(nullptr);
  ObjList lists;
  lists.AddObj(middle);
  // Links the chain by hand: leaf, middle, lists, top.
  lists.Parent = &top;
  auto* leaf = NewObj<LongList>(nullptr);
  middle->AddObj(leaf);
  EXPECT_EQ(FindParentOfID(leaf, ObjID::Dict), &top);
  // Both middle and lists have this code, and the nearest owner wins.
  EXPECT_EQ(FindParentOfID(leaf, ObjID::ObjList), middle);
  EXPECT_EQ(FindParentOfID(leaf, ObjID::Flash), nullptr);
  EXPECT_EQ(FindParentOfID(&top, ObjID::Dict), nullptr);  // starts with the owner
}

}  // namespace
}  // namespace trevanne
