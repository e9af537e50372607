#include "actions/ActionTable.h"

#include <map>
#include <string>

#include "actions/Act.h"
#include "actions/ActionCodes.h"
#include "actions/ActionFactory.h"
#include "actions/PcodeText.h"
#include "core/Preferences.h"
#include "tests/actions/ScriptFixture.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

class ActionTableTest : public test::ModelTest {};

// Each name of a known row leads back to its code alone, and a record of a code without a body
// reads, without a message, into the action that the listing shows under the row's names.
TEST_F(ActionTableTest, KnownRowsRoundTripThroughTheFactoryAndTheListing) {
  std::map<std::string, uint8_t> byPcode, byLongName;
  for (const ActionRow& row : kActionRows) {
    if (row.status != ActionStatus::Known) continue;
    EXPECT_TRUE(byPcode.emplace(row.pcodeName, row.code).second) << row.pcodeName;
    EXPECT_TRUE(byLongName.emplace(row.longName, row.code).second) << row.longName;
    EXPECT_EQ(FindActionRow(row.code), &row);
    Act* made = NewAct(row.code, nullptr);
    EXPECT_EQ(made->ActionID, row.code);
    FreeObj(made, nullptr);
    if (row.code >= 0x80) continue;
    Act* read = test::ReadAct({row.code});
    Prefs().DEBUGACT2 = false;
    EXPECT_EQ(ActText(read), row.pcodeName);
    Prefs().DEBUGACT2 = true;
    EXPECT_EQ(ActText(read), std::string("Action_") + row.longName);
    FreeObj(read, nullptr);
  }
  EXPECT_TRUE(Log().empty()) << Log().front();
}

// The SWF 7 actions are known from version 7 on, and the two with bodies are made as their
// own records rather than kept raw.
TEST_F(ActionTableTest, TheSwf7ActionsAreKnownFromVersion7) {
  const std::map<uint8_t, std::string> swf7 = {{0x2A, "Throw"},           {0x2B, "CastOp"},
                                               {0x2C, "ImplementsOp"},    {0x69, "Extends"},
                                               {0x8E, "DefineFunction2"}, {0x8F, "Try"}};
  for (const auto& [code, name] : swf7) {
    EXPECT_EQ(FindActionRow(code)->version, 7) << name;
    EXPECT_EQ(FindActionRow(code)->status, ActionStatus::Known) << name;
    EXPECT_TRUE(IsKnownAction(code)) << name;
  }
  Act* function2 = NewAct(AC::DefineFunction2, nullptr);
  Act* block = NewAct(ActCode::Try, nullptr);
  EXPECT_NE(As<DefineFunction2Act>(function2), nullptr);
  EXPECT_NE(As<TryAct>(block), nullptr);
  FreeObj(function2, nullptr);
  FreeObj(block, nullptr);
  EXPECT_TRUE(Log().empty());
}

// Codes below 0x80 have no body, so no operands; every code from 0x80 on but Call (whose
// length field is always 0) has some. Versions are those of SWF files with actions.
TEST_F(ActionTableTest, OperandsFollowTheCodeRangeAndVersionsAreSwfVersions) {
  for (const ActionRow& row : kActionRows) {
    const bool hasBody = row.code >= 0x80 && row.code != AC::Call;
    EXPECT_EQ(std::string(row.operands).empty(), !hasBody) << row.longName;
    EXPECT_GE(row.version, 3) << row.longName;
    EXPECT_LE(row.version, 7) << row.longName;
  }
}

}  // namespace
}  // namespace trevanne
