/*
 * Checks TimelineGrid, its selection helpers and the colour legend without opening a window. A
 * test fills a timeline, attaches it to the grid, sends keys or mouse positions in pixels, and
 * compares the resulting selection, callbacks or drawing calls. The fixture owns the timeline, the
 * grid and the lists that the callbacks append to, while painting goes to a canvas that records
 * the drawing calls. The timeline must be filled before it is attached, because attaching hands
 * its layer and frame counts to the grid. Expected pixels build on an 80 by 44 header area and
 * cells of 8 by 19.
 */
#include "views/TimelineGrid.h"

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TimelineData.h"
#include "views/Legend.h"

namespace trevanne {
namespace {

using test::AddRow;
using test::kKey;
using test::kMaskKey;
using test::kSame;

// One recorded drawing call. L, T, R and B are the edges of a fill, frame or invert, but the two
// end points of a line, so there B is the second y. Text and icons set just L and T and leave the
// other two at 0.
struct Op {
  std::string Kind;
  int L = 0, T = 0, R = 0, B = 0;
  GridColor Color;
  std::string Text;
};

// Keeps what the grid draws, in order.
class RecordingCanvas final : public GridCanvas {
 public:
  void Fill(int l, int t, int r, int b, GridColor c) override {
    ops.push_back({"fill", l, t, r, b, c, ""});
  }
  // The second colour is dropped, so a recorded frame can be checked for its outline colour but
  // not for the other one.
  void Frame(int l, int t, int r, int b, GridColor outline, GridColor) override {
    ops.push_back({"frame", l, t, r, b, outline, ""});
  }
  void Line(int x1, int y1, int x2, int y2, GridColor c) override {
    ops.push_back({"line", x1, y1, x2, y2, c, ""});
  }
  void Text(int x, int y, const std::string& text, GridFont, GridColor c) override {
    ops.push_back({"text", x, y, 0, 0, c, text});
  }
  // A fixed 6 pixels per character and 11 pixels of height keep the layout independent of
  // installed fonts: "intro" measures 30 by 11. Measuring is not recorded as an operation.
  GridSize TextExtent(const std::string& text, GridFont) override {
    return {6 * static_cast<int>(text.size()), 11};
  }
  void Invert(int l, int t, int r, int b) override {
    ops.push_back({"invert", l, t, r, b, {}, ""});
  }
  void Icon(int index, int x, int y) override {
    // Op has no field for an icon index, so it is kept in Text as a decimal string.
    ops.push_back({"icon", x, y, 0, 0, {}, std::to_string(index)});
  }

  // Returns copies in drawing order. Tests loop over Painted().Of(...), where before C++23 the
  // temporary canvas is destroyed before the first pass, so a reference into ops would dangle.
  std::vector<Op> Of(const std::string& kind) const {
    std::vector<Op> out;
    for (const Op& op : ops) {
      if (op.Kind == kind) out.push_back(op);
    }
    return out;
  }
  std::vector<Op> ops;
};

// Rows 19 pixels high below y 44, columns 8 wide right of x 80.
constexpr int WidthFor(int columns) {
  // WidthFor(50) is 480 and HeightFor(10) is 234. A size between two results, such as WidthFor(50)
  // + 4, leaves the last column partly visible.
  return 80 + 8 * columns;
}
constexpr int HeightFor(int rows) {
  return 44 + 19 * rows;
}

class TimelineGridTest : public ::testing::Test {
 protected:
  // Reads the counts from info at this moment, so a test fills info first. The callbacks only
  // record what the grid asks for: a scroll request never moves the view, and a test that needs
  // another position sets it itself.
  void Attach(int width = WidthFor(50), int height = HeightFor(10)) {
    grid.SetData(&info);
    grid.SetCounts(info.LayerCount(), info.FrameCount);
    grid.SetSize(width, height);
    grid.Events.OnSelChange = [this](const GridSelection& s) { reports.push_back(s); };
    grid.Events.OnNeedScroll = [this](GridKey key, int data) { scrolls.emplace_back(key, data); };
    grid.Events.OnScrollCmd = [this](bool l, bool r, bool u, bool d) {
      scrollCmds.push_back({l, r, u, d});
    };
  }
  // Each call paints onto a new canvas, so the operations of two paintings never mix. Painting is
  // not free of side effects, as it can also complete the grid's stored selection.
  RecordingCanvas Painted() {
    RecordingCanvas canvas;
    grid.Paint(canvas);
    return canvas;
  }
  // The pixel of a frame column and a layer row, well inside the cell.
  int XOf(int32_t frame) const { return grid.ColumnX(frame) + 3; }
  int YOf(int32_t row) const { return grid.RowTop(row) + 8; }

  // Declared before grid, so it is destroyed after it: the grid is given a pointer to info and not
  // a copy.
  ttimelineinfo info;
  TimelineGrid grid;
  std::vector<GridSelection> reports;
  std::vector<std::pair<GridKey, int>> scrolls;
  std::vector<std::vector<bool>> scrollCmds;
};

// Visible counts say how many whole cells fit the window, whatever the data holds; drawn counts
// add a partly visible cell and stop at the end of the data. With 200 frames and the view starting
// at 190, 50 columns fit but 200 - 190 + 1 = 11 are drawn. A window smaller than the header area
// gives 0 for everything.
TEST_F(TimelineGridTest, GeometryCountsFullAndPartlyVisibleColumnsAndRowsWithinTheData) {
  struct Case {
    int width, height;
    int32_t frames, layers, firstFrame, firstLayer;
    int32_t visibleFrames, visibleLayers, lastFrame, lastLayer, columns, rows;
  };
  const Case cases[] = {
      {WidthFor(50), HeightFor(10), 200, 20, 1, 1, 50, 10, 50, 10, 50, 10},
      {WidthFor(50) + 4, HeightFor(10) + 5, 200, 20, 1, 1, 50, 10, 51, 11, 51, 11},
      {WidthFor(50), HeightFor(10), 20, 3, 1, 1, 50, 10, 20, 3, 20, 3},
      {WidthFor(50), HeightFor(10), 200, 20, 190, 15, 50, 10, 200, 20, 11, 6},
      {50, 30, 200, 20, 1, 1, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ttimelineinfo data;
    test::FillLayers(data, c.frames, c.layers);
    // A new grid for each case keeps the first visible frame and layer of one case from reaching
    // the next.
    TimelineGrid g;
    g.SetData(&data);
    g.SetCounts(c.layers, c.frames);
    g.SetSize(c.width, c.height);
    g.SetFirstVisibleFrame(c.firstFrame);
    g.SetFirstVisibleLayer(c.firstLayer);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " from " << c.firstFrame);
    EXPECT_EQ(g.VisibleFrames(), c.visibleFrames);
    EXPECT_EQ(g.VisibleLayers(), c.visibleLayers);
    EXPECT_EQ(g.LastDrawnFrame(), c.lastFrame);
    EXPECT_EQ(g.LastDrawnLayer(), c.lastLayer);
    EXPECT_EQ(g.DrawnColumns(), c.columns);
    EXPECT_EQ(g.DrawnRows(), c.rows);
  }
}

TEST_F(TimelineGridTest, CountsNeverGoBeyondWhatTheDataHolds) {
  test::FillLayers(info, 10, 2);
  grid.SetData(&info);
  grid.SetCounts(5, 100);  // stale counts from data that has since been rebuilt smaller
  grid.SetSize(WidthFor(50), HeightFor(10));
  EXPECT_EQ(grid.LayerCount(), 2);
  EXPECT_EQ(grid.FrameCount(), 10);
  // The data is emptied behind the grid's back, with no new SetCounts. The grid has to look at the
  // data again on each use, or it would draw rows that are gone.
  info.Clear();
  EXPECT_EQ(grid.DrawnRows(), 0);
  EXPECT_NO_THROW(Painted());
}

// The points sit on both sides of the zone borders. Ten frames end at x 80 + 8 * 10 = 160 and
// three layers at y 44 + 19 * 3 = 101, so 159 and 100 still hit while 160 and 101 are outside,
// although the window itself is larger.
TEST_F(TimelineGridTest, HitZonesOfTheCornerHeadersAndCells) {
  test::FillLayers(info, 10, 3);
  Attach();
  const std::tuple<int, int, int> points[] = {
      {10, 10, GridZone::Corner},          {60, 10, GridZone::Corner},
      {55, 30, GridZone::Corner},          {56, 30, GridZone::AllLayersButton},
      {79, 43, GridZone::AllLayersButton}, {80, 20, GridZone::HeaderRow},
      {159, 0, GridZone::HeaderRow},       {80, 21, GridZone::Ruler},
      {159, 43, GridZone::Ruler},          {160, 30, GridZone::Outside},
      {60, 44, GridZone::LayerHeader},     {61, 44, GridZone::VisibilityIcon},
      {79, 100, GridZone::VisibilityIcon}, {80, 44, GridZone::Cell},
      {159, 100, GridZone::Cell},          {100, 101, GridZone::Outside},
      {30, 101, GridZone::Outside},        {300, 60, GridZone::Outside},
  };
  for (const auto& [x, y, zone] : points) {
    EXPECT_EQ(grid.HitZone(x, y), zone) << x << "," << y;
  }
}

// Frames are printed with the offset added, so frame 1 with offset 9 reads 10. Layers are printed
// as the depth stored in the row, not as the row number: rows 1 and 2 hold depths 5 and 9. Corners
// are not sorted, so a selection from row 2 to row 1 reads 9..5, and a row of -1 leaves the layer
// part out.
TEST(SelectionTextTest, NamesFramesAndLayerDepths) {
  ttimelineinfo info;
  AddRow(info, {5, 1, {kKey}});
  AddRow(info, {9, 1, {kKey}});
  struct Case {
    GridSelection sel;
    int32_t offset;
    const char* text;
  };
  const Case cases[] = {
      {{3, 1, 7, 2}, 0, "F: 3..7 L: 5..9"},
      {{4, -1, 4, -1}, 0, "F: 4"},
      {{0, 0, 0, 0}, 0, "All"},
      {{1, -1, 1, -1}, 9, "F: 10"},
      {{2, 2, 2, 2}, 0, "F: 2 L: 9"},
      {{1, 1, 30, 1}, 2, "F: 3..32 L: 5"},
      {{6, 2, 6, 1}, 0, "F: 6 L: 9..5"},
      {{6, 7, 6, 7}, 0, "F: 6 L: "},  // a row the data does not have names no depth
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectionText(&info, c.sel, c.offset), c.text);
  }
}

// The grid here has 20 frames and 6 layers. A row of exactly -1 stands for a whole column and is
// kept, while other values outside the grid are clamped. In {0, 200, 0, 0} the row becomes 6, the
// missing second row takes that 6, and both frames become 1.
TEST(NormalizedSelectionTest, MissingCornersTakeTheOtherAndEveryCornerLiesInTheGrid) {
  const struct {
    GridSelection in, out;
  } cases[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}},      // nothing selected: everything
      {{0, 200, 0, 0}, {1, 6, 1, 6}},    // Down from nothing: no frame 0, no row 200
      {{1, -1, 1, 6}, {1, -1, 1, -1}},   // a column stays a column
      {{3, 0, 0, 0}, {3, 1, 3, 1}},      // no row: the first
      {{0, 2, 5, 4}, {5, 2, 5, 4}},      // a missing frame corner takes the other
      {{40, -3, -7, 9}, {20, 1, 1, 6}},  // beyond the grid: its edges
      {{2, 3, 2, 3}, {2, 3, 2, 3}},      // already whole
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.X << "," << c.in.Y << " " << c.in.X2 << "," << c.in.Y2);
    EXPECT_EQ(NormalizedSelection(c.in, 20, 6), c.out);
  }
  EXPECT_EQ(NormalizedSelection({1, 1, 1, 1}, 0, 6), GridSelection{});  // an empty grid
}

// X and Y are the corner that moves, X2 and Y2 the anchor. Without Shift both corners move
// together; with Shift the anchor stays, so Down from {5, 2, 5, 2} gives {5, 3, 5, 2}. The window
// holds 50 columns and 10 rows, and stepping onto the last whole one already asks for a scroll: 49
// to 50 does, 5 to 6 does not.
TEST_F(TimelineGridTest, KeysMoveTheSelectionAndAskTheHostToScrollPastTheEdge) {
  using K = GridKey;
  // The three flags are Shift, Ctrl and Alt, in that order.
  const GridModifiers none, shift{true, false, false}, ctrl{false, true, false},
      alt{false, false, true}, ctrlAlt{false, true, true};
  struct Case {
    GridSelection start;
    int32_t firstFrame;
    K key;
    GridModifiers mods;
    GridSelection end;
    std::vector<std::pair<K, int>> scrolls;
  };
  const Case cases[] = {
      {{5, 1, 5, 1}, 1, K::Up, none, {5, -1, 5, -1}, {{K::Up, 4}}},
      {{5, 1, 5, 1}, 1, K::Up, shift, {5, 1, 5, 1}, {}},
      {{5, 3, 5, 3}, 1, K::Up, none, {5, 2, 5, 2}, {}},
      {{5, -1, 5, -1}, 1, K::Down, none, {5, 1, 5, 1}, {}},
      {{5, 9, 5, 9}, 1, K::Down, none, {5, 10, 5, 10}, {{K::Down, 4}}},
      {{5, 20, 5, 20}, 1, K::Down, none, {5, 20, 5, 20}, {{K::Down, 4}}},
      {{5, 2, 5, 2}, 1, K::Down, shift, {5, 3, 5, 2}, {}},
      {{0, 0, 0, 0}, 1, K::Right, none, {1, -1, 1, -1}, {}},
      {{0, 0, 0, 0}, 1, K::Right, shift, {1, -1, 1, -1}, {}},
      {{49, -1, 49, -1}, 1, K::Right, none, {50, -1, 50, -1}, {{K::Right, 2}}},
      {{1, 2, 1, 2}, 1, K::Right, ctrl, {51, 2, 51, 2}, {{K::Right, 25}}},
      {{200, 2, 200, 2}, 151, K::Right, none, {200, 2, 200, 2}, {{K::Right, 2}}},
      {{1, 2, 1, 2}, 1, K::Left, none, {1, 2, 1, 2}, {}},
      {{10, 2, 10, 2}, 10, K::Left, none, {9, 2, 9, 2}, {{K::Left, 2}}},
      {{10, 2, 3, 2}, 1, K::Left, shift, {9, 2, 3, 2}, {}},
      {{10, 2, 10, 2}, 1, K::Left, alt, {10, 2, 10, 2}, {{K::Left, 1}}},
      {{10, 2, 10, 2}, 1, K::Left, ctrlAlt, {10, 2, 10, 2}, {{K::Left, 25}}},
      {{10, 2, 10, 2}, 1, K::Down, ctrlAlt, {10, 2, 10, 2}, {{K::Down, 10}}},
      {{10, 2, 10, 2}, 1, K::Home, none, {1, -1, 1, -1}, {{K::Home, 0}}},
      {{10, 2, 10, 2}, 1, K::End, none, {200, -1, 200, -1}, {{K::End, 0}}},
      {{5, 2, 5, 2}, 1, K::PageDown, none, {6, -1, 6, -1}, {}},
      {{50, 2, 50, 2}, 1, K::PageDown, none, {51, -1, 51, -1}, {{K::PageDown, 2}}},
      {{5, 2, 5, 2}, 1, K::PageUp, none, {4, -1, 4, -1}, {}},
      {{1, 2, 1, 2}, 1, K::PageUp, none, {1, -1, 1, -1}, {{K::PageUp, 2}}},
      {{5, 2, 5, 2}, 1, K::A, ctrl, {5, 2, 5, 2}, {{K::A, 0}}},
      {{5, 2, 5, 2}, 1, K::G, alt, {5, 2, 5, 2}, {{K::G, 0}}},
      {{5, 2, 5, 2}, 1, K::C, alt, {5, 2, 5, 2}, {{K::C, 0}}},
  };
  test::FillLayers(info, 200, 20);
  Attach();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "key " << static_cast<int>(c.key) << " from " << c.start.X << "," << c.start.Y);
    // Scroll requests pile up in the fixture, and the first visible frame outlives a case, so both
    // are set again before each key.
    scrolls.clear();
    grid.SetFirstVisibleFrame(c.firstFrame);
    grid.SetSelection(c.start);
    // A key counts as handled even when the selection cannot move, as with Left on frame 1.
    EXPECT_TRUE(grid.KeyDown(c.key, c.mods));
    EXPECT_EQ(grid.Selection(), c.end);
    EXPECT_EQ(scrolls, c.scrolls);
  }
}

// A letter without its modifier returns false and leaves the key unhandled: A needs Ctrl, and Q
// needs Alt. Alt+Q switches the mode from 0 to 1 and back to 0.
TEST_F(TimelineGridTest, LetterKeysNeedTheirModifierAndAltQSwitchesTheColourMode) {
  test::FillLayers(info, 10, 2);
  Attach();
  EXPECT_FALSE(grid.KeyDown(GridKey::A, {}));
  EXPECT_FALSE(grid.KeyDown(GridKey::Q, {false, true, false}));
  EXPECT_TRUE(grid.KeyDown(GridKey::Q, {false, false, true}));
  EXPECT_EQ(grid.ColorMode(), 1);
  EXPECT_TRUE(grid.KeyDown(GridKey::Q, {false, false, true}));
  EXPECT_EQ(grid.ColorMode(), 0);
  // A grid that was never given data handles no key, not even an arrow.
  TimelineGrid empty;
  EXPECT_FALSE(empty.KeyDown(GridKey::Right, {}));
}

class KeySpanTest : public TimelineGridTest {
 protected:
  // The row is added before Attach so that the grid gets the final counts. There are 12 frames but
  // the stored cells end at 9, which leaves frames 10 to 12 for the cases past the end.
  void SetUp() override {
    test::SetFrames(info, 12);
    // Frames 3..9: a key, two unchanged, a key, one unchanged, a gap, a key.
    AddRow(info, {1, 3, {kKey, kSame, kSame, kKey, kSame, 0, kKey}});
    Attach();
  }
  // DoubleClick takes no position and works from what the press before it left behind, so the
  // three calls must come in this order.
  void DoubleClickCell(int32_t frame) {
    grid.MousePress(GridButton::Left, XOf(frame), YOf(1), 0, 0);
    grid.MouseRelease();
    grid.DoubleClick();
  }
};

// A span starts at a key and runs over the unchanged cells after it, ending before the next key or
// gap. Frame 7 belongs to the key at 6, and its span stops at 7 because 8 is empty.
TEST_F(KeySpanTest, DoubleClickOnACellSelectsTheSpanOfItsKeyFrame) {
  const std::tuple<int32_t, int32_t, int32_t> cases[] = {
      {4, 3, 5},    {5, 3, 5}, {3, 3, 5}, {7, 6, 7},
      {6, 6, 7},    {9, 9, 9}, {8, 8, 8},  // an empty cell keeps the press's selection
      {11, 11, 11},                        // after the stored cells
  };
  for (const auto& [frame, x, x2] : cases) {
    DoubleClickCell(frame);
    EXPECT_EQ(grid.Selection(), (GridSelection{x, 1, x2, 1})) << "frame " << frame;
  }
}

// The press selects all 12 frames of the row, and the double click narrows that to the stored
// cells 3 to 9.
TEST_F(KeySpanTest, DoubleClickOnALayerHeaderSelectsItsStoredFramesAndInsertTheKeySpan) {
  grid.MousePress(GridButton::Left, 20, YOf(1), 0, 0);
  EXPECT_EQ(grid.Selection(), (GridSelection{1, 1, 12, 1}));
  grid.MouseRelease();
  grid.DoubleClick();
  EXPECT_EQ(grid.Selection(), (GridSelection{3, 1, 9, 1}));

  // Insert works on the selected cell without any mouse event: frame 5 is an unchanged cell, so
  // the span of the key at 3 is selected.
  grid.SetSelection({5, 1, 5, 1});
  grid.KeyDown(GridKey::Insert, {});
  EXPECT_EQ(grid.Selection(), (GridSelection{3, 1, 5, 1}));
  // With a whole column selected there is no row to search for a key, so Insert leaves the
  // selection alone.
  grid.SetSelection({5, -1, 5, -1});
  grid.KeyDown(GridKey::Insert, {});
  EXPECT_EQ(grid.Selection(), (GridSelection{5, -1, 5, -1}));
}

// The zone that was pressed decides how the whole drag behaves, even once the pointer has left it.
// The moving corner is X and Y: a drag from cell (2, 1) to (5, 3) gives {5, 3, 2, 1}. A layer
// header takes all 30 frames, though only 20 fit the window.
TEST_F(TimelineGridTest, PressAndDragSelectByZone) {
  test::FillLayers(info, 30, 5);
  Attach(WidthFor(20), HeightFor(4));
  struct Case {
    int pressX, pressY, moveX, moveY;
    GridSelection afterPress, afterMove;
  };
  const Case cases[] = {
      // a block of cells follows both ways
      {XOf(2), YOf(1), XOf(5), YOf(3), {2, 1, 2, 1}, {5, 3, 2, 1}},
      // the ruler: a range of frame columns
      {XOf(3), 30, XOf(6), YOf(3), {3, -1, 3, -1}, {6, -1, 3, -1}},
      // the header row moves one column
      {XOf(3), 10, XOf(7), 10, {3, -1, 3, -1}, {7, -1, 7, -1}},
      // a layer header: whole rows
      {20, YOf(2), 200, YOf(4), {1, 2, 30, 2}, {1, 4, 30, 2}},
      // the corner clears and does not drag
      {10, 10, XOf(5), YOf(3), {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Starts from a selection that no case expects, so a press that did nothing would show.
    grid.SetSelection({9, 2, 9, 2});
    reports.clear();
    grid.MousePress(GridButton::Left, c.pressX, c.pressY, 0, 0);
    EXPECT_EQ(grid.Selection(), c.afterPress) << c.pressX << "," << c.pressY;
    grid.MouseMove(c.moveX, c.moveY);
    EXPECT_EQ(grid.Selection(), c.afterMove) << c.pressX << "," << c.pressY;
    grid.MouseRelease();
    // Guards back(), which is undefined on an empty vector.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), c.afterMove);
  }
}

// The flags are left, right, up and down. A request is sent when the direction changes, not on
// each move, and the release sends four false values so that the host stops scrolling.
TEST_F(TimelineGridTest, DraggingPastAnEdgeAsksToScrollUntilTheRelease) {
  test::FillLayers(info, 100, 20);
  Attach(WidthFor(20), HeightFor(5));
  grid.MousePress(GridButton::Left, XOf(3), YOf(2), 0, 0);
  grid.MouseMove(WidthFor(22) + 1, YOf(2));  // right of the fully visible columns
  grid.MouseMove(WidthFor(23), YOf(2));      // still beyond: no second request
  grid.MouseMove(40, YOf(2));                // left of the first column
  // HeightFor(7) + 1 is y 178, and (178 - 44) / 19 gives 7 whole rows above it, so the pointer is
  // on row 8. The selection reaches that row although the window shows just five.
  grid.MouseMove(XOf(4), HeightFor(7) + 1);  // below the rows
  grid.MouseRelease();
  const std::vector<std::vector<bool>> expected = {{false, true, false, false},
                                                   {true, false, false, false},
                                                   {false, false, false, true},
                                                   {false, false, false, false}};
  EXPECT_EQ(scrollCmds, expected);
  EXPECT_EQ(grid.Selection(), (GridSelection{4, 8, 3, 2}));
  EXPECT_FALSE(grid.Dragging());

  // Moving below the rows in a ruler drag asks for nothing, so the stop sent by the release is the
  // one entry left.
  scrollCmds.clear();
  grid.MousePress(GridButton::Left, XOf(3), 30, 0, 0);  // the ruler never scrolls vertically
  grid.MouseMove(XOf(3), HeightFor(8));
  grid.MouseRelease();
  EXPECT_EQ(scrollCmds, (std::vector<std::vector<bool>>{{false, false, false, false}}));
}

// The first two numbers are the last two arguments of the press, passed through unchanged; the
// last ones name the cell that was hit. The row tells the zones apart: 0 for the ruler, -1 for the
// header row, and the layer row for a cell. The selection handed over is the existing one, not the
// cell under the pointer.
TEST_F(TimelineGridTest, RightPressesReportWhereTheyHitAndKeepTheSelection) {
  test::FillLayers(info, 30, 5);
  Attach();
  std::vector<std::vector<int>> frameClicks, layerClicks;
  grid.Events.OnFrameRightClick = [&](int mx, int my, const GridSelection& s, int cx, int cy) {
    frameClicks.push_back({mx, my, s.X, cx, cy});
  };
  grid.Events.OnLayerRightClick = [&](int mx, int my, const GridSelection& s, int cy) {
    layerClicks.push_back({mx, my, s.Y, cy});
  };
  grid.SetSelection({9, 2, 9, 2});
  grid.MousePress(GridButton::Right, XOf(4), 30, 500, 600);
  grid.MousePress(GridButton::Right, XOf(5), YOf(3), 1, 2);
  grid.MousePress(GridButton::Right, XOf(6), 10, 3, 4);
  grid.MousePress(GridButton::Right, 20, YOf(4), 5, 6);
  EXPECT_EQ(frameClicks, (std::vector<std::vector<int>>{
                             {500, 600, 9, 4, 0}, {1, 2, 9, 5, 3}, {3, 4, 9, 6, -1}}));
  EXPECT_EQ(layerClicks, (std::vector<std::vector<int>>{{5, 6, 2, 4}}));
  EXPECT_EQ(grid.Selection(), (GridSelection{9, 2, 9, 2}));
  EXPECT_TRUE(reports.empty());
}

// Rows count from 1 but Layers from 0, so Layers[2] is row 3.
TEST_F(TimelineGridTest, VisibilityIconsToggleAndPaintWhileDragging) {
  test::FillLayers(info, 10, 4);
  Attach();
  auto visible = [&] {
    std::vector<int> v;
    for (const auto& layer : info.Layers) v.push_back(layer->Visible);
    return v;
  };
  info.Layers[2]->Visible = 0;
  // The left button gives every layer it reaches the value of the first one.
  grid.MousePress(GridButton::Left, 70, YOf(1), 0, 0);
  // The press turned row 1 from 1 to 0, and the drag now writes that 0 into the rows it reaches.
  // Row 3 was hidden already and stays so, where a toggle would have shown it.
  grid.MouseMove(70, YOf(2));
  grid.MouseMove(70, YOf(3));
  grid.MouseRelease();
  EXPECT_EQ(visible(), (std::vector<int>{0, 0, 0, 1}));
  // The right button toggles each.
  grid.MousePress(GridButton::Right, 70, YOf(2), 0, 0);
  grid.MouseMove(70, YOf(3));
  grid.MouseMove(70, YOf(4));
  grid.MouseRelease();
  EXPECT_EQ(visible(), (std::vector<int>{0, 1, 1, 0}));
  // Three rows were reached by each of the two drags, which matches the six selection reports.
  EXPECT_EQ(reports.size(), 6u);
  // The all-layers button: left shows all, right hides all.
  grid.MousePress(GridButton::Left, 65, 30, 0, 0);
  grid.MouseRelease();
  EXPECT_EQ(visible(), (std::vector<int>{1, 1, 1, 1}));
  grid.MousePress(GridButton::Right, 65, 30, 0, 0);
  grid.MouseRelease();
  EXPECT_EQ(visible(), (std::vector<int>{0, 0, 0, 0}));
}

// The host supplies the text through the callback when the pointer enters the header cell of a
// labelled frame. A position of 0 means that no tooltip is showing.
TEST_F(TimelineGridTest, LabelTooltipShowsOverLabelledFramesOnly) {
  test::FillLayers(info, 30, 2);
  info.SetFrameFlags(4, TimelineFrame::Label);
  info.SetFrameFlags(6, TimelineFrame::Actions);
  Attach();
  std::vector<int> asked;
  grid.Events.OnFrameLabelOver = [&](int frame, std::string& label) {
    asked.push_back(frame);
    label = "intro";
  };
  grid.MouseMove(XOf(4), 10);
  EXPECT_EQ(grid.TooltipPosition(), grid.ColumnX(4));
  EXPECT_EQ(grid.TooltipText(), "intro");
  const auto tooltipText = Painted().Of("text");
  EXPECT_TRUE(std::any_of(tooltipText.begin(), tooltipText.end(), [&](const Op& op) {
    return op.Text == "intro" && op.L == grid.ColumnX(4) && op.T == 26;
  }));
  grid.MouseMove(XOf(6), 10);  // no label there: not even asked
  EXPECT_EQ(grid.TooltipPosition(), 0);
  grid.MouseMove(XOf(4), 10);
  grid.MouseMove(XOf(4), YOf(1));
  EXPECT_EQ(grid.TooltipPosition(), 0);
  // Returning to frame 4 after the tooltip has gone asks the host again instead of reusing the
  // earlier text.
  EXPECT_EQ(asked, (std::vector<int>{4, 4}));
}

// SetSelection stores what it is given, and a selection may lack its second corner. Refresh and
// Paint both fill it in and store the result back, so code that reads Selection() may see other
// values after a paint.
TEST_F(TimelineGridTest, PaintingCompletesTheAnchorOfTheSelection) {
  test::FillLayers(info, 30, 3);
  Attach();
  grid.SetSelection({3, 2, 0, 0});
  grid.Refresh();
  EXPECT_EQ(grid.Selection(), (GridSelection{3, 2, 3, 2}));
  grid.SetSelection({3, 0, 0, 0});  // no row: the first
  Painted();
  EXPECT_EQ(grid.Selection(), (GridSelection{3, 1, 3, 1}));
}

TEST_F(TimelineGridTest, RulerNumbersShowWindowFramesWhileShadingFollowsFrameIndices) {
  test::FillLayers(info, 30, 1);
  info.FirstFrameNumber = 3;
  Attach(WidthFor(20), HeightFor(3));
  std::vector<std::string> numbers;
  std::vector<int> shaded;
  const RecordingCanvas canvas = Painted();
  for (const Op& op : canvas.Of("text")) {
    if (op.T == 27) numbers.push_back(op.Text);
  }
  for (const Op& op : canvas.Of("fill")) {
    // These edges, the colour and the width of 7 pick out the shaded cells of the header row from
    // the other fills.
    if (op.T == 1 && op.B == 19 && op.Color == GridColor::Of(SystemColor::Light3D) &&
        op.R - op.L == 7) {
      // Turns the left edge back into a frame: the first cell's fill starts at x 81, so 113 gives
      // (113 - 81) / 8 + 1 = 5.
      shaded.push_back((op.L - 81) / 8 + 1);
    }
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"5", "10", "15", "20"}));
  EXPECT_EQ(shaded, (std::vector<int>{1, 5, 10, 15, 20}));
}

// Both keys lie on frame 1 and the view starts at 5, so the painter has to look back past the left
// edge to find the colour of the span.
TEST_F(TimelineGridTest, ASpanEnteringTheViewTakesTheMaskColourOfItsKey) {
  test::SetFrames(info, 40);
  std::vector<uint16_t> cells(20, kSame);
  cells[0] = kMaskKey;
  AddRow(info, {3, 1, cells});
  AddRow(info, {2, 1, std::vector<uint16_t>(20, kSame)});
  // Replaces the first cell with a plain key, which makes row 2 the counterpart of the mask span
  // in row 1.
  info.Layers[1]->Cells[0] = kKey;
  Attach(WidthFor(20), HeightFor(3));
  grid.SetFirstVisibleFrame(5);
  auto firstCellFill = [&](int32_t row) {
    GridColor last;
    for (const Op& op : Painted().Of("fill")) {
      // The last match is kept because a later fill covers an earlier one.
      if (op.L == 80 && op.T == grid.RowTop(row) + 1 && op.R == 89) last = op.Color;
    }
    return last;
  };
  EXPECT_EQ(firstCellFill(1), GridColor::Of(0xFFCCFF));
  EXPECT_EQ(firstCellFill(2), GridColor::Of(0xFFFFFF));
}

// Frame 2 has a label and an anchor, frame 3 a label alone, so the two pennants differ in colour
// by the anchor flag.
TEST_F(TimelineGridTest, LabelWithAnchorDrawsTheRedPennantBesideTheAnchor) {
  test::FillLayers(info, 10, 1);
  info.SetFrameFlags(2, TimelineFrame::Label | TimelineFrame::Anchor);
  info.SetFrameFlags(3, TimelineFrame::Label);
  Attach();
  auto pennantColour = [&](int32_t frame) {
    for (const Op& op : Painted().Of("line")) {
      // For a line T and B are the y values of its ends, so this finds the vertical stroke from 12
      // to 19. If none is drawn the default colour comes back and the comparison fails.
      if (op.L == grid.ColumnX(frame) + 3 && op.T == 12 && op.B == 19) return op.Color;
    }
    return GridColor{};
  };
  EXPECT_EQ(pennantColour(2), GridColor::Of(0xFF0000));
  EXPECT_EQ(pennantColour(3), GridColor::Of(0x0000FF));
  int olive = 0;
  // Adds 1 for each line of the anchor's colour. Frame 2 is the one frame with an anchor, so the
  // seven lines belong to a single mark.
  for (const Op& op : Painted().Of("line")) olive += op.Color == GridColor::Of(0x808000);
  EXPECT_EQ(olive, 7);
}

// The view starts at row 3 and holds 20 columns. A block over rows 1 to 4 and frames 4 to 30 is
// therefore inverted over rows 3 to 4 and frames 4 to 20, as a single rectangle.
TEST_F(TimelineGridTest, SelectionInvertsTheHeaderRowForAColumnAndTheRowsForABlock) {
  test::FillLayers(info, 100, 20);
  Attach(WidthFor(20), HeightFor(5));
  grid.SetFirstVisibleLayer(3);
  struct Case {
    GridSelection sel;
    std::vector<std::vector<int>> inverted;
  };
  const Case cases[] = {
      {{4, -1, 6, -1}, {{grid.ColumnX(4), 1, grid.ColumnX(6) + 9, 20}}},
      // the block is clipped to the rows and columns in view
      {{4, 1, 30, 4}, {{grid.ColumnX(4), 43, grid.ColumnX(20) + 9, grid.RowTop(4) + 20}}},
      {{4, 1, 6, 2}, {}},  // above the view
      {{0, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    grid.SetSelection(c.sel);
    std::vector<std::vector<int>> got;
    for (const Op& op : Painted().Of("invert")) got.push_back({op.L, op.T, op.R, op.B});
    EXPECT_EQ(got, c.inverted) << c.sel.X << "," << c.sel.Y;
  }
}

// Painting touches what is in view, not the whole timeline.
TEST_F(TimelineGridTest, PaintingAHugeTimelineStaysWithinTheView) {
  // The largest int32_t makes frame arithmetic overflow if code steps one past the last frame.
  constexpr int32_t kHuge = std::numeric_limits<int32_t>::max();
  info.FrameCount = kHuge;  // no flags stored: every frame reads as none
  AddRow(info, {1, kHuge - 100, {kKey, kSame, kSame}});
  AddRow(info, {2, 1, {kKey}});
  Attach();
  // Covers the start, a view that contains the stored cells, and the very last frame. From kHuge -
  // 120 the cells begin 20 columns in, well within the 50 that fit.
  for (int32_t first : {1, kHuge - 120, kHuge}) {
    grid.SetFirstVisibleFrame(first);
    // The selection runs backwards over the full range, so a painter that walked it frame by frame
    // would far exceed the limit below.
    grid.SetSelection({kHuge, -1, 1, 2});
    EXPECT_LT(Painted().ops.size(), 2000u) << first;
  }
  grid.KeyDown(GridKey::End, {});
  EXPECT_EQ(grid.Selection().X, kHuge);
}

TEST_F(TimelineGridTest, WithoutDataOrLayersTheGridDrawsOnlyItsFrameAndIgnoresInput) {
  grid.SetSize(WidthFor(20), HeightFor(5));
  // Set by hand because Attach would also give the grid its data, and this part needs a grid
  // without any.
  grid.Events.OnSelChange = [this](const GridSelection& s) { reports.push_back(s); };
  const RecordingCanvas empty = Painted();
  EXPECT_TRUE(empty.Of("invert").empty());
  EXPECT_TRUE(empty.Of("icon").size() == 1u);  // the all-layers button of the corner
  grid.MousePress(GridButton::Left, XOf(3), YOf(1), 0, 0);
  grid.MouseMove(XOf(5), YOf(2));
  grid.DoubleClick();
  EXPECT_TRUE(reports.empty());

  test::SetFrames(info, 5);  // frames but no layers
  Attach(WidthFor(20), HeightFor(5));
  EXPECT_EQ(grid.HitZone(XOf(2), YOf(1)), GridZone::Outside);
  grid.MousePress(GridButton::Left, 20, YOf(1), 0, 0);
  grid.MouseRelease();
  grid.DoubleClick();
  // No selection is compared here; the keys must merely get through without a row to work on.
  for (GridKey key : {GridKey::Down, GridKey::Up, GridKey::Insert, GridKey::End}) {
    grid.KeyDown(key, {});
  }
  EXPECT_NO_THROW(Painted());
}

// The symbol legend has three rows more and a window 216 - 165 = 51 pixels taller, which is 17 a
// row.
TEST(LegendTest, RowsAndCaptionFollowTheColourMode) {
  const LegendContent animations = LegendFor(0);
  const LegendContent symbols = LegendFor(1);
  EXPECT_EQ(animations.Caption, "Animation Info Legend");
  EXPECT_EQ(symbols.Caption, "Symbol Types Legend");
  EXPECT_EQ(animations.WindowHeight, 165);
  EXPECT_EQ(symbols.WindowHeight, 216);
  // ASSERT ends the test on a wrong row count, before the fixed indexes below could read past the
  // vector.
  ASSERT_EQ(animations.Rows.size(), 8u);
  ASSERT_EQ(symbols.Rows.size(), 11u);
  EXPECT_EQ(animations.Rows[3].Text, "Coordinate/Scale change");
  EXPECT_EQ(animations.Rows[7].Text, "No Change");
  EXPECT_EQ(symbols.Rows[3].Text, "MovieClip");
  EXPECT_EQ(symbols.Rows[10].Text, "Other");
  EXPECT_EQ(symbols.Rows[10].TextTop, 172);
  // Every row that is there lies inside the window.
  for (const LegendContent* c : {&animations, &symbols}) {
    for (const LegendRow& row : c->Rows) EXPECT_LE(row.TextTop + 14, c->ClientHeight);
  }
}

}  // namespace
}  // namespace trevanne
