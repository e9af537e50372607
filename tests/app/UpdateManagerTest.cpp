#include "app/UpdateManager.h"

#include <gtest/gtest.h>

#include <QTextDocument>
#include <QTextEdit>

#include "model/Flash.h"
#include "tests/support/MovieBytes.h"
#include "tests/timeline/TimelineFixture.h"
#include "timeline/TimelineInfo.h"

namespace trevanne {
namespace {

using app::PreviewKind;
using app::UpdateManager;

// Depths 3 and 1 (rows 1 and 2, the greatest depth first) over three frames; depth 3 only
// from frame 2.
class UpdateManagerTest : public test::TimelineTest {
 protected:
  UpdateManagerTest() {
    Load(test::MovieOf({test::Tags().tag(2, test::BoxShape(1, 20, 20)).tag(26, test::PlaceAt(1, 1)),
                        test::Tags().tag(26, test::PlaceAt(1, 3)),
                        {}}));
    BuildTimelineInfo(&movie, &timeline);
    manager.Movie = &movie;
    manager.Timeline = &timeline;
  }
  ~UpdateManagerTest() override { app::DropUpdate(); }

  ttimelineinfo timeline;
  UpdateManager manager;
};

TEST_F(UpdateManagerTest, TimelineSelectionsBecomeAllColumnsOrABlock) {
  ASSERT_EQ(timeline.LayerCount(), 2);
  struct Case {
    int x, y, x2, y2;
    int kind, from, to;
    std::vector<uint16_t> depths;
    bool allLayers, wholeFrames, singleLayer, cell;
  } cases[] = {
      {0, 0, 0, 0, 1, 1, 3, {3, 1}, true, true, false, false},    // nothing: all
      {0, -1, 0, -1, 1, 1, 3, {3, 1}, true, true, false, false},  // the header row alone
      {3, -1, 2, -1, 2, 2, 3, {3, 1}, true, true, false, false},  // frame columns
      {2, 1, 3, 1, 3, 2, 3, {3}, false, false, true, true},       // one row of cells
      {1, 2, 3, 1, 3, 1, 3, {3, 1}, false, false, false, true},   // two rows
      {1, 1, 1, 1, 3, 1, 1, {3}, false, false, true, false},      // an empty cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.x2 << "," << c.y2);
    manager.SelectTimeline(c.x, c.y, c.x2, c.y2);
    EXPECT_EQ(manager.Kind, PreviewKind::TimelineBlock);
    EXPECT_EQ(manager.SelectionKind, c.kind);
    EXPECT_EQ(manager.BlockFrom, c.from);
    EXPECT_EQ(manager.BlockTo, c.to);
    EXPECT_EQ(manager.VisibleDepths, c.depths);
    EXPECT_EQ(manager.AllLayers, c.allLayers);
    EXPECT_EQ(manager.WholeFrames, c.wholeFrames);
    EXPECT_EQ(manager.SingleLayer, c.singleLayer);
    EXPECT_EQ(manager.Cell != nullptr, c.cell);
    EXPECT_EQ(manager.SaveObject, &movie);
    EXPECT_EQ(manager.TraceEntry, &movie);
  }
  // Frame columns show the cursor frame's scripts; a block the cell's.
  manager.SelectTimeline(2, -1, 3, -1);
  EXPECT_EQ(manager.ScriptObject, movie.Frames.GetFrame(2));
  manager.SelectTimeline(2, 1, 2, 1);
  EXPECT_EQ(manager.ScriptObject, manager.Cell.get());
  EXPECT_EQ(manager.Cell->Depth, 3);
}

TEST_F(UpdateManagerTest, RowsWhoseVisibleFlagIsOffAreLeftOut) {
  timeline.Layers[0]->Visible = 0;
  manager.SelectTimeline(1, 1, 3, 1);
  EXPECT_TRUE(manager.VisibleDepths.empty());
  manager.SelectTimeline(1, 1, 3, 2);
  EXPECT_EQ(manager.VisibleDepths, std::vector<uint16_t>{1});
}

TEST_F(UpdateManagerTest, OnlyTheLastScheduledUpdateOfAManagerRuns) {
  int runs = 0;
  manager.Updated = [&] { ++runs; };
  for (int i = 0; i < 10; ++i) app::ScheduleUpdate(&manager);
  app::FlushUpdate();
  app::FlushUpdate();
  EXPECT_EQ(runs, 1);
}

// Down in a list, then another window within the moment: both windows' panes follow.
TEST_F(UpdateManagerTest, AnotherManagersUpdateRunsThePendingOneFirst) {
  UpdateManager other;
  other.Movie = &movie;
  std::vector<std::pair<char, int>> runs;  // which manager, with which skip flags
  manager.Updated = [&] { runs.emplace_back('m', manager.SkipFlags); };
  other.Updated = [&] { runs.emplace_back('o', other.SkipFlags); };
  manager.SkipFlags = app::SkipUpdate::Nothing;
  app::ScheduleUpdate(&manager);
  other.SkipFlags = app::SkipUpdate::AllButPreview;
  app::ScheduleUpdate(&other);
  EXPECT_EQ(app::PendingUpdate(), &other);
  app::DropUpdate(&manager);  // not pending any more: nothing to drop
  app::FlushUpdate();
  // The first one's preview is left out: the second one draws it at once.
  const std::vector<std::pair<char, int>> expected{{'m', app::SkipUpdate::Preview},
                                                   {'o', app::SkipUpdate::AllButPreview}};
  EXPECT_EQ(runs, expected);
}

TEST_F(UpdateManagerTest, RequestsOfOneManagerMergeTheirParts) {
  namespace skip = app::SkipUpdate;
  const struct {
    int first, second, merged;
  } cases[] = {{skip::Nothing, skip::AllButPreview, skip::Nothing},
               {skip::AllButPreview, skip::AllButScriptPane, skip::PropertyPanel},
               {skip::AllButPreview, skip::AllButPreview, skip::AllButPreview}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
    manager.SkipFlags = c.first;
    app::ScheduleUpdate(&manager);
    manager.SkipFlags = c.second;
    app::ScheduleUpdate(&manager);
    int ran = -1;
    manager.Updated = [&] { ran = manager.SkipFlags; };
    app::FlushUpdate();
    EXPECT_EQ(ran, c.merged);
  }
}

TEST_F(UpdateManagerTest, ResetKeepsTheOptions) {
  manager.Pcode = true;
  manager.ScriptLimit = 5;
  manager.ActionsMode = 0;
  manager.FlashVersion = 5;
  manager.BkgColor = "FF0000";
  manager.SelectTimeline(2, 1, 2, 1);
  manager.Reset();
  EXPECT_EQ(manager.Kind, PreviewKind::None);
  EXPECT_EQ(manager.Cell, nullptr);
  EXPECT_EQ(manager.SaveObject, nullptr);
  EXPECT_EQ(manager.ActionsMode, 1);
  EXPECT_EQ(manager.FlashVersion, 1);
  EXPECT_EQ(manager.BkgColor, "000000");
  EXPECT_TRUE(manager.Pcode);
  EXPECT_EQ(manager.ScriptLimit, 5);
}

// Each change of the pane's document is laid out on its own: a script written line by line as
// separate changes made a long listing take seconds to show.
TEST_F(UpdateManagerTest, TheScriptPaneTakesAWholeScriptAsOneChange) {
  test::ByteVec actions(400, 0x07);  // stop, four hundred times
  actions.push_back(0x00);
  Load(test::MovieOf({test::Tags().tag(12, actions)}));
  QTextEdit pane;
  manager.Movie = &movie;
  manager.ScriptPane = &pane;
  manager.ScriptObject = movie.Frames.GetFrame(1);
  manager.SkipFlags = app::SkipUpdate::Preview | app::SkipUpdate::PropertyPanel;
  int changes = 0;
  QObject::connect(pane.document(), &QTextDocument::contentsChange, &pane,
                   [&changes] { ++changes; });
  for (bool pcode : {false, true}) {
    SCOPED_TRACE(pcode ? "p-code" : "source");
    manager.Pcode = pcode;
    changes = 0;
    app::RunUpdate(&manager);
    EXPECT_GE(pane.document()->blockCount(), 400);
    // Emptying the pane, the "updating" line, emptying it again, then the script.
    EXPECT_LE(changes, 6);
  }
}

}  // namespace
}  // namespace trevanne
