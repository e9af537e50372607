#include "model/TagTable.h"

#include <set>
#include <typeinfo>

#include "model/Tag.h"
#include "model/TagFactory.h"
#include "model/TagNames.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

class TagTableTest : public test::ModelTest {};

// The codes whose bodies are kept as raw bytes, as the factory has always made them; any other
// code of the table has a type of its own, and a code beyond the table is generic again.
TEST_F(TagTableTest, TheFactoryMakesATypeOfItsOwnForExactlyTheParsedCodes) {
  const std::set<uint32_t> raw = {0,  1,  3,  8,  16, 18, 19, 24, 25, 27, 29, 30, 31, 40, 41,
                                  42, 44, 45, 47, 49, 50, 51, 52, 53, 54, 55, 58, 63, 64};
  for (uint32_t code = 0; code <= 300; ++code) {
    Tag* tag = NewTag(code, nullptr);
    EXPECT_EQ(tag->TagID, code);
    const bool generic = typeid(*tag) == typeid(oGenericTag);
    EXPECT_EQ(generic, code > 64 || raw.count(code) > 0) << TagName(code);
    FreeObj(tag, nullptr);
  }
}

TEST_F(TagTableTest, CodesBeyondTheTableHaveNoRowAndANumberForAName) {
  EXPECT_EQ(FindTagRow(64)->code, 64);
  EXPECT_EQ(FindTagRow(65), nullptr);
  EXPECT_EQ(TagName(65), "TagID=65");
  EXPECT_EQ(CategoryName(1000), "TagID=1000");
  EXPECT_EQ(CategoryOf(1000), 0);
  EXPECT_EQ(CategoryName(TagCode::VideoStream), "EmbeddedVideo");
}

}  // namespace
}  // namespace trevanne
