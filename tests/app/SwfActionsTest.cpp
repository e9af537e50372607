#include "app/SwfActions.h"

#include <QAction>
#include <set>
#include <string>

#include "app/SwfForm.h"
#include "tests/app/AppTest.h"

namespace trevanne {
namespace {

using SwfActionsTest = test::AppTest;

// The settings and the tests know the actions by object name, code by enum: both reach the
// same action, every action does something, and no two share a name or a shortcut.
TEST_F(SwfActionsTest, EveryRowIsAnActionOfItsOwnNameAndShortcutThatAUnitBinds) {
  app::TSwfForm window(nullptr);
  std::set<std::string> names, shortcuts;
  for (const app::SwfActionRow& row : app::SwfActionRows()) {
    SCOPED_TRACE(row.objectName);
    QAction* action = window.Action(row.id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->objectName().toStdString(), row.objectName);
    EXPECT_EQ(window.Action(row.objectName), action);
    EXPECT_TRUE(window.actions().contains(action));  // its shortcut works in the whole window
    EXPECT_TRUE(names.insert(row.objectName).second);
    const std::string key = action->shortcut().toString().toStdString();
    if (!key.empty()) {
      EXPECT_TRUE(shortcuts.insert(key).second) << key;
    }
  }
  EXPECT_TRUE(window.Actions().Unbound().empty());
  EXPECT_EQ(window.Action("ActionNoSuchCommand"), nullptr);
  // No action of the window is made outside the table.
  EXPECT_EQ(window.findChildren<QAction*>(Qt::FindDirectChildrenOnly).size(),
            static_cast<qsizetype>(app::kSwfActionCount));
}

}  // namespace
}  // namespace trevanne
