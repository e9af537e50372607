// The hex view: its cells and scrolling, and the window around them.
#include "app/HexView.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/AppState.h"
#include "model/Flash.h"
#include "tests/app/AppTest.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using app::HexCell;
using app::HexKey;
using test::ByteVec;

// Each byte holds the low eight bits of its own offset, so a test can tell from a value which byte
// was read. Offset 19 holds 13h, and the values start over at zero from offset 256 on.
ByteVec Counting(int n) {
  ByteVec bytes;
  for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(i));
  return bytes;
}

// A row is 15 pixels high and a hex cell 20 wide: x = 90 gives (90 - 70) / 20 = column 1, and y =
// 44 gives row 2. The character cells are 8 wide from 400 on, so 408 is column 1 and 527 column
// 15. The left edges 70 and 400 and the gap between the two halves belong to no cell.
TEST(HexTextTest, CellsUnderTheMouse) {
  const struct {
    int x, y;
    std::optional<HexCell> cell;
  } cases[] = {
      {70, 0, std::nullopt},   {71, 0, HexCell{0, 0}},   {89, 14, HexCell{0, 0}},
      {90, 15, HexCell{1, 1}}, {389, 0, HexCell{0, 15}}, {390, 0, std::nullopt},
      {395, 0, std::nullopt},  {400, 0, std::nullopt},   {401, 44, HexCell{2, 0}},
      {408, 0, HexCell{0, 1}}, {527, 0, HexCell{0, 15}}, {528, 0, std::nullopt},
      {30, 0, std::nullopt},   {200, -1, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(app::CellAt({c.x, c.y}), c.cell) << c.x << "," << c.y;
}

// Index 17 lies past the last colour checked here and falls back to black.
TEST(HexTextTest, ColourMapValues) {
  EXPECT_EQ(app::HexColour(0), QColor(Qt::black));
  EXPECT_EQ(app::HexColour(12), QColor(0x0000FF));
  EXPECT_EQ(app::HexColour(13), QColor(0xFF00FF));
  EXPECT_EQ(app::HexColour(16), QColor(0x808080));
  EXPECT_EQ(app::HexColour(17), QColor(Qt::black));
}

// Positions count rows from 1, and the last one is rows - page + 1: 161 bytes make 11 rows, which
// with a page of 10 gives 2. Data shorter than the box, even empty data, has the single position
// 1. The page counts whole rows, while the visible count includes the row cut off at the bottom.
TEST(HexScrollTest, BoundsForShortAndLongData) {
  // A box of ten and a half rows: ten whole rows make a page, eleven rows are painted.
  const int height = 10 * 15 + 7;
  const struct {
    int bytes;
    int rows, page, visible, last;
  } cases[] = {
      {0, 0, 0, 0, 1},      {1, 1, 1, 1, 1},      {16, 1, 1, 1, 1},           {17, 2, 2, 2, 1},
      {160, 10, 10, 10, 1}, {161, 11, 10, 11, 2}, {16000, 1000, 10, 11, 991},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(app::HexRowCount(c.bytes), c.rows);
    EXPECT_EQ(app::HexPageSize(height, c.bytes), c.page);
    EXPECT_EQ(app::HexVisibleRows(height, 0, c.bytes), c.visible);
    EXPECT_EQ(app::HexLastPosition(c.bytes, c.page), c.last);
    // No key may leave the range, not even for empty data, where the first and last positions are
    // both 1.
    for (HexKey key :
         {HexKey::Up, HexKey::Down, HexKey::PageUp, HexKey::PageDown, HexKey::Home, HexKey::End}) {
      const int p = app::HexScrolled(key, 1, c.bytes, c.page);
      EXPECT_GE(p, 1);
      EXPECT_LE(p, c.last);
    }
  }
  // From the last rows on, fewer are visible.
  EXPECT_EQ(app::HexVisibleRows(height, 16 * 995, 16000), 5);
}

TEST(HexScrollTest, Keys) {
  // The last position is 1000 rows - 10 + 1 = 991. A page key moves by ten and is then held in
  // range: 985 + 10 = 995 becomes 991, and 5 - 10 becomes 1.
  const int bytes = 16000, page = 10;  // positions 1..991
  const struct {
    HexKey key;
    int from, to;
  } cases[] = {
      {HexKey::Down, 1, 2},
      {HexKey::Down, 991, 991},
      {HexKey::Up, 2, 1},
      {HexKey::Up, 1, 1},
      {HexKey::PageDown, 1, 11},
      {HexKey::PageDown, 985, 991},
      {HexKey::PageDown, 991, 991},
      {HexKey::PageUp, 11, 1},
      {HexKey::PageUp, 5, 1},
      {HexKey::Home, 500, 1},
      {HexKey::End, 3, 991},
      {HexKey::Up, 995, 991},  // beyond the last (after a resize): pulled back
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::HexScrolled(c.key, c.from, bytes, page), c.to)
        << static_cast<int>(c.key) << " from " << c.from;
}

// One view serves a whole test and may be opened more than once. The bytes are declared before the
// view and so are destroyed after it.
class HexViewTest : public test::AppTest {
 protected:
  // A view over bytes whose dump box is rows lines high.
  void OpenView(const ByteVec& data, int rows) {
    // The argument may be the member itself, as when a test reopens the same bytes; the
    // self-assignment then leaves them as they are.
    bytes = data;
    view.Open(bytes, app::kHexViewCaption, true);
    view.show();
    // What the window needs around the dump box is measured once the window is shown. Adding it to
    // 15 pixels a row makes the box exactly the wanted number of rows high.
    const int extra = view.height() - view.PaintBox()->height();
    view.resize(app::kHexFormWidth, rows * 15 + extra);
    ProcessEvents();
  }
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
  }
  // Qt counts 120 units to a wheel notch, and a negative angle turns towards the user, which moves
  // the dump towards its end by one row a notch.
  void Wheel(int angle) {
    QWheelEvent wheel(QPointF(100, 20), QPointF(100, 20), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.PaintBox(), &wheel);
  }
  // The middle of a hex cell.
  static QPoint HexCellPoint(int row, int column) { return {78 + 20 * column, row * 15 + 7}; }

  ByteVec bytes;
  app::TwHexView view{nullptr};
};

TEST_F(HexViewTest, ShowsTheHeaderInBlueModallyUnderItsCaption) {
  const ByteVec tag = test::TagRecord(9, {1, 2, 3});  // a short header of 2 bytes
  std::vector<int> colours;
  int modalCount = 0, width = 0, minHeight = 0;
  // The step has to be queued before the call that opens the view, since that call returns only
  // after the dialog is closed. The values are copied out because the view can be asked only while
  // it is up.
  modals.Then([&](QWidget* w) {
    auto* shown = dynamic_cast<app::TwHexView*>(w);
    ASSERT_NE(shown, nullptr);
    for (int i = 0; i < 5; ++i) colours.push_back(shown->ColourOf(i));
    modalCount = app::ModalCount();
    width = shown->width();
    minHeight = shown->minimumHeight();
    shown->reject();
  });
  app::ShowHexView(nullptr, tag, app::kHexViewCaption, 2);
  EXPECT_EQ(colours, (std::vector<int>{12, 12, 0, 0, 0}));
  EXPECT_EQ(modals.titles, QStringList{"ZEK Internal Hex Viewer"});
  EXPECT_EQ(modalCount, 1);
  EXPECT_EQ(app::ModalCount(), 0);
  EXPECT_EQ(width, 556);
  EXPECT_EQ(minHeight, 95);

  app::ShowHexView(nullptr, {}, app::kHexViewCaption, 2);  // nothing to show
  // The count is still the one from the first call, so empty data opened no dialog.
  EXPECT_EQ(modals.titles.size(), 1);
}

TEST_F(HexViewTest, ATagIsShownAsWrittenWithItsHeaderLength) {
  // A short record header packs the length into six bits, where 63 announces a separate four-byte
  // length. A body of 62 bytes therefore still gets 2 header bytes and one of 63 gets 6. The last
  // case was read with a long header and keeps it although its body is small.
  const struct {
    size_t body;
    bool longHeader;
    int headerLength;
  } cases[] = {{0, false, 2}, {62, false, 2}, {63, false, 6}, {3, true, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const ByteVec body(c.body, 0x5A);
    Flash movie;
    test::LoadMovie(movie, test::Movie().tag(24, body, c.longHeader).showFrame().end().fws());
    Tag* protect = movie.MovieDict.FindSpeTag(24);
    ASSERT_NE(protect, nullptr);
    protect->Enabled = false;  // shown all the same
    const WrittenRecord record = WriteTagRecord(*protect);
    ASSERT_EQ(record.HeaderLength, c.headerLength);

    std::vector<int> colours;
    modals.Then([&](QWidget* w) {
      auto* shown = dynamic_cast<app::TwHexView*>(w);
      ASSERT_NE(shown, nullptr);
      // Seven bytes cover the longest header and one byte beyond it. With the empty body, indices
      // 2 to 6 lie past the record and must give colour 0 as well.
      for (int i = 0; i < 7; ++i) colours.push_back(shown->ColourOf(i));
      shown->reject();
    });
    app::ShowTagHexView(nullptr, *protect);
    const int blue = std::min<int>(c.headerLength, static_cast<int>(record.Bytes.size()));
    for (int i = 0; i < static_cast<int>(colours.size()); ++i)
      EXPECT_EQ(colours[static_cast<size_t>(i)], i < blue ? 12 : 0) << i;
  }
}

TEST_F(HexViewTest, TwentyBytesShowTwoRowsAndNoCellPastTheLastByte) {
  // Twenty bytes fill one row of 16 and four cells of the next, so the last byte sits at row 1,
  // column 3, offset 13h. Column 4 is a place in the grid but has no byte, and so no status text.
  OpenView(Counting(20), 6);
  EXPECT_EQ(view.VisibleRows(), 2);
  EXPECT_EQ(view.PageSize(), 2);
  EXPECT_EQ(view.ScrollBar()->maximum(), 1);

  view.MouseMovedTo(HexCellPoint(1, 4));
  EXPECT_EQ(view.StatusText(), "");
  view.MouseMovedTo(HexCellPoint(1, 3));  // the last byte
  EXPECT_EQ(view.StatusText(), "[00000013h] 13h     ");
  EXPECT_EQ(view.Highlight(), (HexCell{1, 3}));
  view.DecimalAction()->toggle();  // the text follows at once, at the same place
  EXPECT_EQ(view.StatusText(), "[00000013h=19] 13h=19      ");
  view.MouseMovedTo({30, 5});
  EXPECT_EQ(view.Highlight(), std::nullopt);
  EXPECT_EQ(view.StatusText(), "");
}

TEST_F(HexViewTest, KeysScrollTheDumpAndTheStatusFollows) {
  OpenView(Counting(16 * 100), 10);
  ASSERT_EQ(view.PageSize(), 10);
  // 100 rows - 10 + 1 = 91. The bar counts from 1, so position 91 shows row 90 first, and a value
  // of 40 starts at byte 16 * 39.
  EXPECT_EQ(view.ScrollBar()->maximum(), 91);
  // The mouse stays on this cell while the keys scroll, so the status has to be worked out again
  // for the byte that moved under it.
  view.MouseMovedTo(HexCellPoint(0, 0));
  Key(Qt::Key_Down);
  EXPECT_EQ(view.FirstByte(), 16);
  EXPECT_TRUE(view.StatusText().startsWith("[00000010h] 10h"));
  Key(Qt::Key_PageDown);
  EXPECT_EQ(view.FirstByte(), 16 * 11);
  Key(Qt::Key_End);
  EXPECT_EQ(view.FirstByte(), 16 * 90);
  EXPECT_EQ(view.VisibleRows(), 10);
  Key(Qt::Key_Down);
  EXPECT_EQ(view.FirstByte(), 16 * 90);
  Key(Qt::Key_Home);
  EXPECT_EQ(view.FirstByte(), 0);
  view.ScrollBar()->setValue(40);
  EXPECT_EQ(view.FirstByte(), 16 * 39);
  Wheel(-2 * 120);  // two notches towards the end
  EXPECT_EQ(view.FirstByte(), 16 * 41);
  Wheel(120);
  EXPECT_EQ(view.FirstByte(), 16 * 40);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(view.isVisible());
}

TEST_F(HexViewTest, ResizingKeepsTheFirstRowShown) {
  OpenView(Counting(16 * 30), 10);
  Key(Qt::Key_End);
  ASSERT_EQ(view.FirstByte(), 16 * 20);
  OpenView(bytes, 25);             // taller than the rows left below it
  EXPECT_EQ(view.FirstByte(), 0);  // opening starts at the top again
  Key(Qt::Key_End);
  EXPECT_EQ(view.FirstByte(), 16 * 5);
  // The box now has 35 lines for 30 rows, yet the view does not pull the dump back to the top: row
  // 5 stays first, and the 25 rows from there to the end are visible.
  view.resize(app::kHexFormWidth, view.height() + 10 * 15);
  ProcessEvents();
  EXPECT_EQ(view.FirstByte(), 16 * 5);
  EXPECT_EQ(view.ScrollBar()->value(), 6);
  EXPECT_EQ(view.VisibleRows(), 25);
  view.resize(app::kHexFormWidth, view.height() - 20 * 15);
  ProcessEvents();
  EXPECT_EQ(view.FirstByte(), 16 * 5);
  EXPECT_EQ(view.PageSize(), 15);
  // Shrinking by 20 lines leaves 15, so the last position is 30 - 15 + 1 = 16.
  EXPECT_EQ(view.ScrollBar()->maximum(), 16);
}

TEST_F(HexViewTest, SavesAllBytesReplacingAFile) {
  const std::string path = home + "/tag.bin";
  // The old file is longer than the five bytes saved, so a write that did not cut it off would
  // leave some of its x bytes behind.
  test::WriteFileBytes(path, ByteVec(100, 'x'));
  OpenView(test::TagRecord(9, {1, 2, 3}), 4);
  modals.Then([&](QWidget* w) {
    auto* dialog = dynamic_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"All Files (*)"});
    dialog->selectFile(QString::fromStdString(path));
    // QFileDialog keeps accept() protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  modals.Then(test::ModalScript::Click("&Yes"));  // replace it
  view.SaveAction()->trigger();
  EXPECT_EQ(test::ReadFileBytes(path), bytes);

  modals.Then([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  view.SaveAction()->trigger();  // cancelled: the file stays
  EXPECT_EQ(test::ReadFileBytes(path), bytes);
}

}  // namespace
}  // namespace trevanne
