// The timeline panel: the grid under scroll bars, the selection text, the options menu, the
// answers to the grid's requests and the shared legend.
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QThread>
#include <QToolButton>
#include <QWheelEvent>
#include <limits>
#include <memory>
#include <vector>

#include "app/AppState.h"
#include "app/SwfForm.h"
#include "app/TimelineGridWidget.h"
#include "app/TimelineHost.h"
#include "app/TimelineLegend.h"
#include "tests/app/AppTest.h"
#include "tests/support/TimelineData.h"

namespace trevanne {
namespace {

using app::TtlForm;

// The grid gets 50 full columns and 10 full rows inside the panel's bars.
constexpr int kPanelWidth = 80 + 8 * 50 + 16;
// Both sums run header, cells, bar: 44 + 19 * 10 + 16 = 250 high, and 80 + 8 * 50 + 16 = 496 wide.
// The tests below reuse the 80 and the 8 when they turn pixels into frames, so a change to the
// grid's metrics has to be made there too.
constexpr int kPanelHeight = 44 + 19 * 10 + 16;

// A selection as frame and row pairs, the moving end first: a drag from frame 3, row 1 to frame 7,
// row 2 is {7, 2, 3, 1}. Row -1 at both ends stands for whole columns, and four zeros for
// everything. The defaulted comparison lets single reports and whole vectors be checked with
// EXPECT_EQ.
struct Report {
  int x, y, x2, y2;
  bool operator==(const Report&) const = default;
};

class TimelineHostTest : public test::AppTest {
 protected:
  // A shown panel over frames x layers of data.
  void Open(int32_t frames, int32_t layers) {
    test::FillLayers(info, frames, layers);
    // The panel is sized, shown and laid out before it gets data, so that the page sizes are
    // worked out from the real size of the grid.
    form.resize(kPanelWidth, kPanelHeight);
    form.show();
    ProcessEvents();
    // Connected before the data is set, so a report caused by loading would be recorded as well.
    // The right-click test relies on loading causing none, as it expects the list to be empty at
    // its end.
    QObject::connect(&form, &TtlForm::SelChange, [this](int x, int y, int x2, int y2) {
      reports.push_back({x, y, x2, y2});
    });
    form.SetData(&info);
    form.Show();
  }
  QWidget* Grid() { return form.Grid(); }
  // A point inside the cell, 3 pixels from its left and 8 from its top, so that it stays clear of
  // the borders of a cell 8 wide and 19 high.
  QPoint Cell(int32_t frame, int32_t row) const {
    const TimelineGrid& g = form.Grid()->Grid();
    return {g.ColumnX(frame) + 3, g.RowTop(row) + 8};
  }
  void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Qt's buttons() holds the state after the event: a release no longer counts its own button,
    // while a press or a move does. A move sent through here is therefore a drag unless another
    // button is passed.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, pos, Grid()->mapToGlobal(pos), button, held, mods);
    QCoreApplication::sendEvent(Grid(), &event);
  }
  // Sent straight to the grid, so the key arrives without the window being active or the grid
  // having the focus.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(Grid(), &event);
  }
  // Positive notches turn the wheel towards the user, on to later rows or frames. Qt counts 120
  // units to a notch and makes this direction negative, hence the sign.
  void Wheel(int notches, Qt::KeyboardModifiers mods) {
    // Right of the 80 pixel layer headers and below the 44 pixel ruler, so over the cells.
    const QPointF pos(200, 100);
    QWheelEvent event(pos, Grid()->mapToGlobal(pos), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Grid(), &event);
  }
  int HPos() { return form.HorizontalBar()->value(); }
  int VPos() { return form.VerticalBar()->value(); }
  Report Sel() {
    Report r{};
    form.Selection(r.x, r.y, r.x2, r.y2);
    return r;
  }
  // Objects given to deleteLater() are freed once control is back in the event loop. Delivering
  // just these events by hand frees them at a known point of the test.
  static void DeleteLater() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Declared before the form, and so destroyed after it: the form works on this object by pointer,
  // and tests change it after SetData.
  ttimelineinfo info;
  TtlForm form;
  std::vector<Report> reports;
};

// The bars' Qt maximum is the last first-visible position: count - page + 1.
TEST_F(TimelineHostTest, ShowLeavesAColumnOfPageToSpareAndAResizeFillsIt) {
  Open(200, 20);
  EXPECT_EQ(form.HorizontalBar()->pageStep(), 49);
  // 200 - 49 + 1 = 152.
  EXPECT_EQ(form.HorizontalBar()->maximum(), 152);
  EXPECT_EQ(form.VerticalBar()->pageStep(), 9);
  // Three more pixels are less than a column, yet the page grows from 49 to 50. The rows go from 9
  // to 10 with the height unchanged, so it is the resize that drops the spare one.
  form.resize(kPanelWidth + 3, kPanelHeight);
  ProcessEvents();
  EXPECT_EQ(form.HorizontalBar()->pageStep(), 50);
  EXPECT_EQ(form.VerticalBar()->pageStep(), 10);
  // Past the maximum, so the bar clamps it to 200 - 50 + 1 = 151. The page then ends at 151 + 50 -
  // 1 = 200, the last frame.
  form.HorizontalBar()->setValue(199);
  EXPECT_EQ(HPos(), 151);
  EXPECT_EQ(form.Grid()->Grid().FirstVisibleFrame(), 151);
  EXPECT_EQ(form.Grid()->Grid().LastDrawnFrame(), 200);
}

TEST_F(TimelineHostTest, WheelScrollsLayersAndWithCtrlFrames) {
  Open(200, 40);
  // Positions start at 1. A notch moves one row (1 to 2), and with Ctrl two frames (1 + 3 * 2 = 7,
  // then back to 5).
  Wheel(1, Qt::NoModifier);
  EXPECT_EQ(VPos(), 2);
  Wheel(3, Qt::ControlModifier);
  EXPECT_EQ(HPos(), 7);
  Wheel(-1, Qt::ControlModifier);
  EXPECT_EQ(HPos(), 5);
  EXPECT_EQ(VPos(), 2);
}

TEST_F(TimelineHostTest, MouseSelectionIsReportedWithItsText) {
  Open(30, 5);  // depths 5 .. 1 from the top
  Mouse(QEvent::MouseButtonPress, Cell(3, 1));
  Mouse(QEvent::MouseMove, Cell(7, 2));
  Mouse(QEvent::MouseButtonRelease, Cell(7, 2));
  // An assertion that ends the test, because back() on an empty vector is undefined.
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), (Report{7, 2, 3, 1}));
  // The text gives depths where the report gives rows: with 5 layers, row 2 is depth 4 and row 1
  // is depth 5. The moving end comes first here too.
  EXPECT_EQ(form.SelectionLabel(), "F: 7..3 L: 4..5");
  Mouse(QEvent::MouseButtonPress, QPoint(10, 10));  // the corner clears
  EXPECT_EQ(form.SelectionLabel(), "All");
  EXPECT_EQ(reports.back(), (Report{0, 0, 0, 0}));
}

TEST_F(TimelineHostTest, RightPressOnACellOrLayerHeaderIsForwardedWithTheRowUnderTheMouse) {
  Open(30, 5);
  std::vector<std::vector<int>> frames, layers;
  QObject::connect(&form, &TtlForm::FrameRightClick, [&](int f, int row, const QPoint& p) {
    // The third number is 1 when the signal carried the global position of the press.
    frames.push_back({f, row, p == Grid()->mapToGlobal(Cell(6, 3))});
  });
  QObject::connect(&form, &TtlForm::LayerRightClick,
                   [&](int row, const QPoint&) { layers.push_back({row}); });
  Mouse(QEvent::MouseButtonPress, Cell(6, 3), Qt::RightButton);
  Mouse(QEvent::MouseButtonRelease, Cell(6, 3), Qt::RightButton);
  // x = 20 lies within the 80 pixels of the layer headers; only the height is taken from the cell.
  Mouse(QEvent::MouseButtonPress, QPoint(20, Cell(1, 4).y()), Qt::RightButton);
  Mouse(QEvent::MouseButtonRelease, QPoint(20, Cell(1, 4).y()), Qt::RightButton);
  EXPECT_EQ(frames, (std::vector<std::vector<int>>{{6, 3, 1}}));
  EXPECT_EQ(layers, (std::vector<std::vector<int>>{{4}}));
  // A right press leaves the selection alone, so nothing is reported.
  EXPECT_TRUE(reports.empty());
}

TEST_F(TimelineHostTest, DraggingPastTheRightEdgeScrollsTwoFramesATickAndTheSelectionFollows) {
  Open(200, 5);
  Mouse(QEvent::MouseButtonPress, Cell(3, 2));
  const QPoint beyond(Grid()->width() + 20, Cell(3, 2).y());
  Mouse(QEvent::MouseMove, beyond);
  // One move is sent and no more, so the scrolling has to go on by itself while the mouse rests
  // outside the grid.
  ASSERT_TRUE(WaitUntil([&] { return HPos() >= 5; }, 3000));
  const TimelineGrid& grid = form.Grid()->Grid();
  // Turns the pixel back into a frame. With the mouse at x = 500 and frame 5 first, (500 - 80) / 8
  // + 5 = 57. Near the end this can pass the last frame, hence the limit of 200 below.
  const int32_t underMouse = (beyond.x() - 80) / 8 + grid.FirstVisibleFrame();
  EXPECT_EQ(Sel(), (Report{std::min(underMouse, 200), 2, 3, 2}));
  // Scrolling began at position 1 in steps of two, so the distance covered is even.
  EXPECT_EQ((HPos() - 1) % 2, 0);
  Mouse(QEvent::MouseButtonRelease, beyond);
  const int stopped = HPos();
  // Time enough for a timer left running to come due; processing the events would then move the
  // bar.
  QThread::msleep(150);
  ProcessEvents();
  EXPECT_EQ(HPos(), stopped);
}

TEST_F(TimelineHostTest, KeysScrollThroughTheHost) {
  Open(200, 40);
  // With frame 1 first, 50 columns are drawn, so frame 49 is one short of the last.
  form.SelectInTimeline(49, 2, 49, 2, false, false);
  Key(Qt::Key_Right);  // onto the last drawn column: four frames further
  EXPECT_EQ(Sel(), (Report{50, 2, 50, 2}));
  EXPECT_EQ(HPos(), 5);
  Key(Qt::Key_End);
  EXPECT_EQ(HPos(), form.HorizontalBar()->maximum());
  // End selects the whole last column, not a cell in row 2, which is why the text below has no
  // layer part.
  EXPECT_EQ(Sel(), (Report{200, -1, 200, -1}));
  EXPECT_EQ(form.SelectionLabel(), "F: 200");
  Key(Qt::Key_Home);
  EXPECT_EQ(HPos(), 1);
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(VPos(), 2);
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Sel(), (Report{0, 0, 0, 0}));
  EXPECT_EQ(form.SelectionLabel(), "All");
  Key(Qt::Key_Q, Qt::AltModifier);
  EXPECT_EQ(form.ColorMode(), 1);
}

// From nothing selected and from "All", every key gives a block the grid shows and the
// commands can use: no frame 0, no row past the last, no row of a column.
TEST_F(TimelineHostTest, EveryKeyFromNothingSelectedGivesAWholeBlock) {
  Open(20, 6);
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
  } keys[] = {{Qt::Key_Down, Qt::NoModifier},      {Qt::Key_Up, Qt::NoModifier},
              {Qt::Key_Right, Qt::NoModifier},     {Qt::Key_Left, Qt::NoModifier},
              {Qt::Key_Down, Qt::ShiftModifier},   {Qt::Key_Right, Qt::ShiftModifier},
              {Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Up, Qt::ShiftModifier},
              {Qt::Key_Insert, Qt::NoModifier},    {Qt::Key_PageDown, Qt::NoModifier}};
  for (const auto& k : keys) {
    for (bool fromAll : {false, true}) {
      SCOPED_TRACE(testing::Message() << k.key << " " << k.mods << (fromAll ? " from All" : ""));
      // Clears what the previous key left, so that the passes do not depend on their order in the
      // table.
      form.SelectInTimeline(0, 0, 0, 0, false, false);
      if (fromAll) Key(Qt::Key_A, Qt::ControlModifier);
      Key(k.key, k.mods);
      const Report r = Sel();
      if (r == Report{0, 0, 0, 0}) continue;  // still everything
      for (int x : {r.x, r.x2}) {
        EXPECT_GE(x, 1);
        EXPECT_LE(x, 20);
      }
      // Row -1 means whole columns and must stand at both ends; paired with a real row it would
      // describe no block.
      if (r.y == -1 || r.y2 == -1) {
        EXPECT_EQ(r.y, r.y2);
      } else {
        for (int y : {r.y, r.y2}) {
          EXPECT_GE(y, 1);
          EXPECT_LE(y, 6);
        }
      }
      EXPECT_FALSE(form.SelectionLabel().contains(QStringLiteral("All")))
          << form.SelectionLabel().toStdString();
    }
  }
}

TEST_F(TimelineHostTest, SelectInTimelineBringsTheSelectionIntoView) {
  test::SetFrames(info, 0);
  Open(300, 30);
  // Rows count from 1 and Layers from 0, so this is row 25. Its first key holds frames 1 to 3 and
  // the next starts at frame 4.
  info.Layers[24]->Cells = {test::kKey, test::kSame, test::kSame, test::kKey, test::kSame};
  const int page = form.HorizontalBar()->pageStep();

  form.SelectInTimeline(120, 9, 0, 0, true, false);
  // The first flag asks for the whole column, so row 9 is replaced by -1.
  EXPECT_EQ(Sel(), (Report{120, -1, 120, -1}));
  // Frame 120 becomes the last column of the page: with a page of 49 the first is 72.
  EXPECT_EQ(HPos(), 120 - page + 1);
  EXPECT_EQ(reports.back(), (Report{120, -1, 120, -1}));

  form.SelectInTimeline(2, 25, 0, 0, false, true);  // the span of the key before frame 2
  EXPECT_EQ(Sel(), (Report{1, 25, 3, 25}));
  EXPECT_EQ(HPos(), 1);
  // With 30 rows and a page of 9 the last position is 30 - 9 + 1 = 22, which still shows row 25.
  EXPECT_EQ(VPos(), 22);  // as far as a full page of rows goes

  reports.clear();
  form.SelectInTimeline(250, 3, 0, 0, false, false);
  // The whole list is compared, so one call must give exactly one report. The zeros for the second
  // end make it the same cell as the first.
  EXPECT_EQ(reports, (std::vector<Report>{{250, 3, 250, 3}}));
  EXPECT_EQ(HPos(), 250);
  EXPECT_EQ(VPos(), 3);
  // Row 3 of 30 is depth 30 - 3 + 1 = 28.
  EXPECT_EQ(form.SelectionLabel(), "F: 250 L: 28");
}

TEST_F(TimelineHostTest, OptionsMenuSwitchesTheColourModeAndTheLegendFollows) {
  Open(30, 5);
  form.OpenOptionsMenu();
  QMenu* menu = form.OptionsMenu();
  ASSERT_TRUE(menu->isVisible());
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 4);
  EXPECT_EQ(actions[0]->text(), "Colorize &Animations");
  EXPECT_TRUE(actions[0]->isChecked());
  // Opens the legend, which then has to follow the change of mode made by the next action.
  actions[3]->trigger();
  ASSERT_TRUE(form.LegendVisible());
  EXPECT_EQ(TtlForm::SharedLegend()->windowTitle(), "Animation Info Legend");
  actions[1]->trigger();
  EXPECT_EQ(form.ColorMode(), 1);
  EXPECT_EQ(TtlForm::SharedLegend()->windowTitle(), "Symbol Types Legend");
  EXPECT_EQ(TtlForm::SharedLegend()->Content().Rows.size(), 11u);
  menu->hide();
  form.OpenOptionsMenu();
  // The same action pointers are used after reopening, so the menu has to keep its actions and
  // only update their check marks.
  EXPECT_TRUE(actions[1]->isChecked());
  menu->hide();
  // The legend is shared by all timelines, so it is closed here and not left open for the next
  // test.
  form.ToggleLegend();
  EXPECT_FALSE(form.LegendVisible());
}

TEST_F(TimelineHostTest, OneLegendServesEveryTimelineUntilTheLastCloses) {
  Open(30, 5);
  auto other = std::make_unique<TtlForm>();
  other->SetColorMode(1);
  // Opened from the panel in mode 0, so the legend starts in that mode although the other timeline
  // is in mode 1.
  form.ToggleLegend();
  EXPECT_TRUE(other->LegendVisible());
  EXPECT_EQ(TtlForm::SharedLegend()->Mode(), 0);
  other->Entered();  // the legend follows the timeline that was used last
  EXPECT_EQ(TtlForm::SharedLegend()->Mode(), 1);
  other->ToggleLegend();
  EXPECT_FALSE(form.LegendVisible());

  other->ToggleLegend();
  { auto third = std::make_unique<TtlForm>(); }
  // The third timeline has come and gone without using the legend; closing it must not take the
  // legend from the two that remain.
  EXPECT_TRUE(form.LegendVisible());
  other.reset();
  EXPECT_TRUE(form.LegendVisible());

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(TtlForm::SharedLegend(), &escape);
  // Delivers a deletion the legend may have put off while handling the key, before its state is
  // checked.
  DeleteLater();
  EXPECT_FALSE(form.LegendVisible());
}

TEST_F(TimelineHostTest, TheLastTimelineTakesTheLegendWithIt) {
  auto only = std::make_unique<TtlForm>();
  only->ToggleLegend();
  ASSERT_NE(TtlForm::SharedLegend(), nullptr);
  // The legend is open already, so this toggle closes it, although another timeline opened it.
  form.ToggleLegend();  // the fixture's panel is one more
  EXPECT_EQ(TtlForm::SharedLegend(), nullptr);
  form.ToggleLegend();
  only.reset();
  EXPECT_NE(TtlForm::SharedLegend(), nullptr);
  form.ToggleLegend();
}

TEST_F(TimelineHostTest, TheLegendShowsTheTimelineHelpWhileActive) {
  // A known topic to start from: the legend has to put its own in place while active and bring
  // this one back on closing.
  app::HelpTopic() = "a02frames.html";
  form.ToggleLegend();
  app::TdlgLegend* legend = TtlForm::SharedLegend();
  legend->activateWindow();
  // Some platforms never activate a window. The legend is closed before skipping, as it would
  // otherwise outlast this test.
  if (!WaitUntil([&] { return legend->isActiveWindow(); }, 500)) {
    form.ToggleLegend();
    GTEST_SKIP() << "no window activation on this platform";
  }
  EXPECT_EQ(app::HelpTopic(), "a01timeline.html*");
  form.ToggleLegend();
  EXPECT_EQ(app::HelpTopic(), "a02frames.html");
}

TEST_F(TimelineHostTest, TheGridTakesTheFocusOnlyWithDataAndWhenAllowed) {
  // Set up by hand, because Open() would load data and the first press has to meet an empty panel.
  form.resize(kPanelWidth, kPanelHeight);
  form.show();
  ProcessEvents();
  Mouse(QEvent::MouseButtonPress, Cell(2, 1));
  // focusWidget() names the child that holds the focus within the window, even when the window
  // itself is not active.
  EXPECT_NE(form.focusWidget(), Grid());
  bool allow = false;
  form.WillFocus = [&] { return allow; };
  test::FillLayers(info, 10, 2);
  form.SetData(&info);
  form.Show();
  Mouse(QEvent::MouseButtonPress, Cell(2, 1));
  Mouse(QEvent::MouseButtonRelease, Cell(2, 1));
  EXPECT_NE(form.focusWidget(), Grid());
  allow = true;
  Mouse(QEvent::MouseButtonPress, Cell(2, 1));
  Mouse(QEvent::MouseButtonRelease, Cell(2, 1));
  EXPECT_EQ(form.focusWidget(), Grid());
}

TEST_F(TimelineHostTest, LabelTooltipAsksTheMovieWindow) {
  Open(100, 2);
  info.SetFrameFlags(4, TimelineFrame::Label);
  std::vector<int> asked;
  form.FrameLabelQuery = [&](int frame) {
    asked.push_back(frame);
    return std::string("intro");
  };
  // Only x comes from the cell; y = 10 lies in the ruler above the rows.
  Mouse(QEvent::MouseMove, QPoint(Cell(4, 1).x(), 10));
  EXPECT_EQ(asked, std::vector<int>{4});
  EXPECT_EQ(form.Grid()->Grid().TooltipText(), "intro");
  form.HorizontalBar()->setValue(2);  // scrolling hides it
  EXPECT_EQ(form.Grid()->Grid().TooltipPosition(), 0);
}

TEST_F(TimelineHostTest, EmptyAndHugeTimelinesDoNotBreakThePanel) {
  form.resize(kPanelWidth, kPanelHeight);
  form.show();
  form.Show();  // no data at all
  Mouse(QEvent::MouseButtonPress, Cell(2, 1));
  Key(Qt::Key_Right);
  Wheel(1, Qt::ControlModifier);
  EXPECT_FALSE(form.HasData());
  EXPECT_EQ(form.SelectionLabel(), "All");

  test::SetFrames(info, 12);  // frames without layers
  form.SetData(&info);
  form.Show();
  EXPECT_FALSE(form.HorizontalBar()->isEnabled());
  EXPECT_FALSE(form.VerticalBar()->isEnabled());
  Mouse(QEvent::MouseButtonPress, Cell(2, 1));
  Mouse(QEvent::MouseButtonRelease, Cell(2, 1));
  Key(Qt::Key_Down);
  Key(Qt::Key_End);
  // Ending a drag that is not under way has to be harmless.
  form.EndDrag();

  ttimelineinfo huge;
  // The largest 32-bit count: going even one frame past the end would overflow, so End and the
  // last drawn frame must stop exactly at it.
  huge.FrameCount = std::numeric_limits<int32_t>::max();
  test::AddRow(huge, {1, huge.FrameCount - 3, {test::kKey, test::kSame}});
  form.SetData(&huge);
  form.Show();
  Key(Qt::Key_End);
  EXPECT_EQ(Sel().x, huge.FrameCount);
  EXPECT_EQ(form.Grid()->Grid().LastDrawnFrame(), huge.FrameCount);
  Key(Qt::Key_Left, Qt::ControlModifier);
  form.repaint();

  // Needed before the test returns as well: huge is a local, while the form belongs to the fixture
  // and outlives it.
  form.SetData(nullptr);  // the movie window drops its data
  EXPECT_FALSE(form.HasData());
  form.repaint();
}

// The window area behind the panel has a menu of its own (Open, Close, Cascade, ...): no right
// click in the panel may reach it, whatever part of the grid it falls on.
TEST_F(TimelineHostTest, TheLegendOpensBesideThePanelAndInsideTheScreen) {
  const QRect screen(0, 0, 1280, 800);
  const QSize legend(160, 190);
  const QRect button(690, 100, 16, 16);  // the options button, at the panel's top right
  const struct {
    QRect panel;
    QPoint at;
  } cases[] = {
      {QRect(100, 100, 606, 400), QPoint(706, 100)},  // room on the right
      {QRect(0, 100, 706, 400), QPoint(706, 100)},
      {QRect(574, 100, 706, 400), QPoint(1120, 116)},  // none: under the button
      {QRect(100, 700, 606, 100), QPoint(706, 610)},   // kept above the screen's bottom
  };
  for (const auto& c : cases) {
    // QRect::right() is x + width - 1, hence the + 1. The panel that touches the screen's edge has
    // its button at 1264; the legend then goes to x = 1280 - 160 = 1120 and y = 100 + 16 = 116. In
    // the last case y is 800 - 190 = 610.
    const QRect b = c.panel.right() + 1 == 1280 ? QRect(1264, 100, 16, 16) : button;
    EXPECT_EQ(TtlForm::LegendPlace(c.panel, b, legend, screen), c.at)
        << c.panel.x() << "," << c.panel.y();
  }
}

TEST_F(TimelineHostTest, RightClicksStayInThePanel) {
  Open(20, 5);
  for (QPoint at : {Cell(3, 2), QPoint(2, 2), QPoint(70, 10), QPoint(20, 60)}) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Grid()->mapToGlobal(at));
    // Qt creates events as accepted, so without this the check would pass even if the grid did
    // nothing. An accepted event is not passed on to the parent widget.
    event.ignore();
    QCoreApplication::sendEvent(Grid(), &event);
    EXPECT_TRUE(event.isAccepted()) << at.x() << "," << at.y();
  }
}

TEST_F(TimelineHostTest, TheMenuOfTheSelectionOpensOnItsCellsHeaderAndRuler) {
  // The first pair is the cursor end. The columns cover frames 2 to 4, the block frames 2 and 3 in
  // rows 1 and 2, so a layer header opens the menu for row 1 but not for row 2.
  const app::TimelineCells columns{2, -1, 4, -1}, block{2, 1, 3, 2};
  const struct {
    const app::TimelineCells& cells;
    int frame, row;
    bool header, opens;
  } cases[] = {
      {columns, 3, -1, false, true}, {columns, 3, 0, false, true},  // header row, ruler
      {columns, 5, 0, false, false}, {columns, 3, 1, false, true},
      {block, 3, 2, false, true},    {block, 3, 0, false, false},
      {block, 4, 1, false, false},   {block, 0, 1, true, true},  // its cursor row's header
      {block, 0, 2, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame << "," << c.row << (c.header ? " header" : ""));
    EXPECT_EQ(c.cells.HoldsClick(c.frame, c.row, c.header), c.opens);
  }
}

}  // namespace
}  // namespace trevanne
