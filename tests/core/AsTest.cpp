#include "core/As.h"

#include <type_traits>

#include <gtest/gtest.h>

namespace trevanne {
namespace {

// A family in the shape of the model's: a marked base whose derived classes keep its code, a
// derived class that sets a code of its own, and a class beside them.
class Marked : public oBaseObj {
 public:
  OWN_OBJECT_ID(Marked, Tag);
  Marked() { ObjectID = ObjID::Tag; }
};
class SameCode : public Marked {};
class Beside : public oBaseObj {
 public:
  Beside() { ObjectID = ObjID::Frame; }
};
class Listed : public oBaseObj {
 public:
  Listed() { ObjectID = ObjID::ObjList; }
};
class OwnCode : public Listed {
 public:
  OwnCode() { ObjectID = ObjID::FrameList; }
};

TEST(AsTest, MarkedClassesAreTestedByCodeAndTheOthersByTheirType) {
  static_assert(kTestedByObjectID<Marked>);
  static_assert(!kTestedByObjectID<SameCode>);  // the marker is not inherited
  static_assert(!kTestedByObjectID<Listed>);
  Marked marked;
  SameCode same;
  Beside beside;
  OwnCode own;
  oBaseObj* const objects[] = {&marked, &same, &beside, &own};
  EXPECT_EQ(As<Marked>(objects[0]), &marked);
  EXPECT_EQ(As<Marked>(objects[1]), &same);
  EXPECT_EQ(As<Marked>(objects[2]), nullptr);
  // A class that shares its base's code is still told apart from the base.
  EXPECT_EQ(As<SameCode>(objects[0]), nullptr);
  EXPECT_EQ(As<SameCode>(objects[1]), &same);
  // A derived class with a code of its own is still one of its base.
  EXPECT_EQ(As<Listed>(objects[3]), &own);
  EXPECT_EQ(As<Marked>(static_cast<oBaseObj*>(nullptr)), nullptr);
  EXPECT_EQ(As<Listed>(static_cast<oBaseObj*>(nullptr)), nullptr);
}

TEST(AsTest, ConstnessIsKept) {
  const Marked marked;
  const oBaseObj* base = &marked;
  static_assert(std::is_same_v<decltype(As<Marked>(base)), const Marked*>);
  static_assert(std::is_same_v<decltype(As<Listed>(base)), const Listed*>);
  EXPECT_EQ(As<Marked>(base), &marked);
}

}  // namespace
}  // namespace trevanne
