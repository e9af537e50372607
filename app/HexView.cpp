/*
 * Shows a byte buffer as a scrollable dump in a modal dialog, and can save those bytes to a file.
 * Free functions hold the arithmetic: points become cells, and heights and byte counts become
 * rows, pages and scroll positions. The dialog keeps the state, chiefly firstByte_, from which
 * painting, the status line and the scroll bar's value follow. Keys, wheel and scroll bar meet in
 * ScrolledTo; a size change goes through BoxResized instead, which leaves the top row where it is.
 * The buffer is borrowed through a pointer, so it has to exist for as long as the dialog is open.
 */
#include "app/HexView.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "app/AppState.h"
#include "app/CommandGuard.h"
#include "app/HelpBrowser.h"
#include "app/QtPlatform.h"

namespace trevanne::app {
namespace {

// Right edges of the two column areas, exclusive: CellAt accepts x up to 389 for the hex bytes and
// 527 for the characters.
constexpr int kLastHexColumnX = kHexByteX + kHexBytesPerRow * kHexByteStep;   // 390
constexpr int kLastCharColumnX = kHexCharX + kHexBytesPerRow * kHexCharStep;  // 528
// Qt reports wheel turns in eighths of a degree; a usual notch of 15 degrees gives 120.
constexpr int kWheelStep = 120;

// Rounds up, so that a row cut off by the bottom edge is painted too: a height of 46 gives 4 rows,
// not 3.
int RowsOf(int height) {
  return (height + kHexLineHeight - 1) / kHexLineHeight;
}

QFont DumpFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(13);  // a 15-pixel line with its leading
  return font;
}

}  // namespace

QColor HexColour(uint8_t value) {
  static const QRgb kColours[] = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080, 0xC0C0C0,
      0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xC0C0C0, 0x808080,
  };
  return static_cast<size_t>(value) < std::size(kColours) ? QColor(kColours[value])
                                                          : QColor(Qt::black);
}

// The row is not checked against the data, so a cell may lie past the last byte; callers compare
// the offset themselves. The point (115, 31) gives column (115 - 70) / 20 = 2 and row 31 / 15 = 2.
std::optional<HexCell> CellAt(QPoint point) {
  const int x = point.x(), y = point.y();
  // Integer division rounds toward zero, so without this test y = -5 would count as row 0.
  if (y < 0) return std::nullopt;
  int column = -1;
  if (x > kHexByteX && x < kLastHexColumnX) {
    column = (x - kHexByteX) / kHexByteStep;
  } else if (x > kHexCharX && x < kLastCharColumnX) {
    column = (x - kHexCharX) / kHexCharStep;
  } else {
    return std::nullopt;
  }
  return HexCell{y / kHexLineHeight, column};
}

// A started row counts in full: 17 bytes make 2 rows, 0 bytes make none, and a negative count is
// taken as 0.
int HexRowCount(int byteCount) {
  return (std::max(byteCount, 0) + kHexBytesPerRow - 1) / kHexBytesPerRow;
}

// Counts whole rows, unlike HexVisibleRows: a box 100 pixels high holds 6, or fewer if the data
// has fewer.
int HexPageSize(int boxHeight, int byteCount) {
  return std::max(0, std::min(boxHeight / kHexLineHeight, HexRowCount(byteCount)));
}

// The rows to paint from firstByte on, the cut-off one at the bottom included. With 100 bytes (7
// rows), firstByte 32 and a height of 100, the box has room for 7 rows but 5 remain, so the result
// is 5.
int HexVisibleRows(int boxHeight, int firstByte, int byteCount) {
  const int remaining = HexRowCount(byteCount) - firstByte / kHexBytesPerRow;
  return std::max(0, std::min(RowsOf(std::max(boxHeight, 0)), remaining));
}

// With 7 rows and a page of 4 this is 4, where rows 4 to 7 fill the page. The lower bound of 1
// keeps the scroll range valid for empty data.
int HexLastPosition(int byteCount, int pageSize) {
  return std::max(1, HexRowCount(byteCount) - pageSize + 1);
}

// The clamp at the end does the limiting: PageDown from 3 with a page of 4 and a last position of
// 4 reaches 7 and comes back to 4. BoxResized can leave a position beyond last, and from there
// even Down returns to last.
int HexScrolled(HexKey key, int position, int byteCount, int pageSize) {
  const int last = HexLastPosition(byteCount, pageSize);
  int p = position;
  switch (key) {
    case HexKey::Up:
      p -= 1;
      break;
    case HexKey::Down:
      if (p < last) p += 1;
      break;
    case HexKey::PageUp:
      p -= pageSize;
      break;
    case HexKey::PageDown:
      if (p < last) p += pageSize;
      break;
    case HexKey::Home:
      p = 1;
      break;
    case HexKey::End:
      p = last;
      break;
  }
  return std::clamp(p, 1, last);
}

// The view borrows record.Bytes. That works because ShowHexView blocks until the dialog is closed,
// while record is still in scope.
void ShowTagHexView(QWidget* parent, Tag& tag) {
  const WrittenRecord record = WriteTagRecord(tag);
  ShowHexView(parent, record.Bytes, kHexViewCaption, record.HeaderLength);
}

// The dump itself: the form paints it, and hears of the mouse and of size changes.
class HexPaintBox final : public QWidget {
 public:
  explicit HexPaintBox(TwHexView* form) : form_(form) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted; no erase first
    // Without tracking, Qt sends move events only while a button is held, and the highlight would
    // not follow the pointer.
    setMouseTracking(true);
    // Keys have to reach the dialog's keyPressEvent, so neither the box nor the scroll bar takes
    // the focus.
    setFocusPolicy(Qt::NoFocus);
    setFont(DumpFont());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    form_->PaintDump(painter, rect());
  }
  void resizeEvent(QResizeEvent*) override { form_->BoxResized(); }
  void wheelEvent(QWheelEvent* event) override {
    form_->WheelTurned(event->angleDelta().y());
    // Accepted here so that the event does not go on to the form, whose own wheelEvent would
    // scroll a second time.
    event->accept();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    form_->MouseMovedTo(event->position().toPoint());
  }

 private:
  // Not owned. The form's layout makes the box a child of the form, so the form outlives it.
  TwHexView* form_;
};

TwHexView::TwHexView(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint) {
  // The columns sit at fixed pixel positions, so the height alone can change.
  setFixedWidth(kHexFormWidth);
  setMinimumHeight(kHexFormMinHeight);
  resize(kHexFormWidth, 330);
  box_ = new HexPaintBox(this);
  scroll_ = new QScrollBar(Qt::Vertical);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setRange(1, 1);
  // Reached when the user moves the bar. ScrolledTo and BoxResized block the bar's signals while
  // they set it, so they do not call back into this.
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int p) { ScrolledTo(p); });
  status_ = new QLabel;
  QFont statusFont(QStringLiteral("Courier New"));
  statusFont.setStyleHint(QFont::TypeWriter);
  status_->setFont(statusFont);
  auto* statusBar = new QStatusBar;
  statusBar->addWidget(status_, 1);

  auto* menuBar = new QMenuBar;
  QMenu* actions = menuBar->addMenu(QStringLiteral("&Actions"));
  save_ = actions->addAction(QStringLiteral("&Save as File"));
  save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(save_, &QAction::triggered, this, [this] { RunCommand([this] { SaveAsFile(); }); });
  actions->addSeparator();
  QAction* close = actions->addAction(QStringLiteral("&Close"));
  connect(close, &QAction::triggered, this, &QDialog::reject);
  QMenu* options = menuBar->addMenu(QStringLiteral("&Options"));
  decimal_ = options->addAction(QStringLiteral("&View Decimal Values in Statusbar"));
  decimal_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  decimal_->setCheckable(true);
  // Rewrites the status text at once; otherwise the old number format would stay until the mouse
  // moves.
  connect(decimal_, &QAction::toggled, this, [this] { UpdateStatus(); });

  auto* dump = new QHBoxLayout;
  dump->setContentsMargins(0, 0, 0, 0);
  dump->setSpacing(0);
  dump->addWidget(box_, 1);
  dump->addWidget(scroll_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar);
  layout->addLayout(dump, 1);
  layout->addWidget(statusBar);
  InstallHelpKey(this, "a10hex.html");
}

QWidget* TwHexView::PaintBox() const {
  return box_;
}

// Resets the view before the new bytes are measured: BoxResized works from firstByte_ and bytes_,
// so both must be set before it runs.
void TwHexView::Open(const std::vector<uint8_t>& bytes, const std::string& caption,
                     bool withColourMap) {
  bytes_ = &bytes;
  setWindowTitle(ToQt(caption));
  firstByte_ = 0;
  highlight_.reset();
  // An empty vector stands for "no colour map": SetColour then has no effect and ColourOf gives 0,
  // which is black.
  colours_.assign(withColourMap ? bytes.size() : 0, 0);
  scroll_->blockSignals(true);
  scroll_->setValue(1);
  scroll_->blockSignals(false);
  BoxResized();
  UpdateStatus();
}

void TwHexView::SetColour(int offset, uint8_t value) {
  if (offset >= 0 && offset < static_cast<int>(colours_.size()))
    colours_[static_cast<size_t>(offset)] = value;
}

uint8_t TwHexView::ColourOf(int offset) const {
  if (offset < 0 || offset >= static_cast<int>(colours_.size())) return 0;
  return colours_[static_cast<size_t>(offset)];
}

QString TwHexView::StatusText() const {
  return status_->text();
}

// With firstByte_ 32, row 1 and column 3 this is 32 + 16 + 3 = 51. The result may lie past the end
// of the bytes.
int TwHexView::OffsetOf(const HexCell& cell) const {
  return firstByte_ + kHexBytesPerRow * cell.Row + cell.Column;
}

// Repaints only when the pointer enters another cell or leaves the columns; moves within one cell
// leave the picture as it is.
void TwHexView::MouseMovedTo(QPoint point) {
  mouse_ = point;
  const std::optional<HexCell> cell = CellAt(point);
  if (cell != highlight_) {
    highlight_ = cell;
    box_->update();
  }
  UpdateStatus();
}

void TwHexView::UpdateStatus() {
  std::string text;
  if (bytes_ && highlight_)
    text = HexStatusText(*bytes_, OffsetOf(*highlight_), decimal_->isChecked());
  status_->setText(ToQt(text));
}

void TwHexView::ScrollBy(HexKey key) {
  const int count = bytes_ ? static_cast<int>(bytes_->size()) : 0;
  ScrolledTo(HexScrolled(key, scroll_->value(), count, pageSize_));
}

// Moves the dump to a row position and derives the rest from it: position 3 makes firstByte_ 32.
// The scroll bar forces its value into its range, so the range is set before the value.
void TwHexView::ScrolledTo(int position) {
  const int count = bytes_ ? static_cast<int>(bytes_->size()) : 0;
  const int last = HexLastPosition(count, pageSize_);
  const int p = std::clamp(position, 1, last);
  scroll_->blockSignals(true);
  scroll_->setRange(1, last);
  scroll_->setValue(p);
  scroll_->blockSignals(false);
  firstByte_ = kHexBytesPerRow * (p - 1);
  visibleRows_ = HexVisibleRows(box_->height(), firstByte_, count);
  // The mouse may stand still while the bytes move beneath it, so the status text has to be worked
  // out again.
  UpdateStatus();
  box_->update();
}

void TwHexView::BoxResized() {
  const int count = bytes_ ? static_cast<int>(bytes_->size()) : 0;
  const int height = box_->height();
  pageSize_ = HexPageSize(height, count);
  visibleRows_ = HexVisibleRows(height, firstByte_, count);
  // The row at the top stays, even where a taller window would show rows below the last.
  const int top = firstByte_ / kHexBytesPerRow + 1;
  scroll_->blockSignals(true);
  // With 10 rows and row 7 on top, a window grown to a page of 8 has a last position of 3. The
  // range still reaches 7, or the bar would jump to 3 while the dump stayed at 7.
  scroll_->setRange(1, std::max(HexLastPosition(count, pageSize_), top));
  scroll_->setPageStep(std::max(pageSize_, 1));
  scroll_->setValue(top);
  scroll_->blockSignals(false);
  box_->update();
}

// The stripes cover the full height, also below the data, because the box is not erased before
// painting. The highlight comes last so that its frames lie over the text.
void TwHexView::PaintDump(QPainter& painter, const QRect& box) const {
  for (int r = 0; r * kHexLineHeight < box.height(); ++r) {
    painter.fillRect(0, r * kHexLineHeight, box.width(), kHexLineHeight,
                     r % 2 == 0 ? QColor(Qt::white) : QColor(0xF0F0F0));
  }
  painter.setPen(QColor(0xD0D0D0));
  painter.drawLine(kHexSeparator1X, 0, kHexSeparator1X, box.height());
  painter.drawLine(kHexSeparator2X, 0, kHexSeparator2X, box.height());
  if (!bytes_) return;
  for (int r = 0; r < visibleRows_; ++r) PaintRow(painter, r);
  if (highlight_ && OffsetOf(*highlight_) < static_cast<int>(bytes_->size())) {
    const int y = highlight_->Row * kHexLineHeight, c = highlight_->Column;
    painter.setPen(HexColour(13));
    painter.setBrush(Qt::NoBrush);
    // The frames start a pixel or two left of the text. A one-pixel outline covers one pixel more
    // than the size given, so kHexLineHeight - 1 fills the row exactly.
    painter.drawRect(68 + kHexByteStep * c, y, 18, kHexLineHeight - 1);
    painter.drawRect(399 + kHexCharStep * c, y, 9, kHexLineHeight - 1);
  }
}

// An empty offset text means there is no such row. A last row may hold fewer than sixteen cells,
// hence the loop over those RowText delivers.
void TwHexView::PaintRow(QPainter& painter, int row) const {
  const int offset = firstByte_ + kHexBytesPerRow * row;
  const HexRowText text = RowText(*bytes_, offset);
  if (text.Offset.empty()) return;
  const int y = row * kHexLineHeight;
  const auto draw = [&](int x, int width, const std::string& s) {
    painter.drawText(QRect(x, y, width, kHexLineHeight), Qt::AlignLeft | Qt::AlignVCenter, ToQt(s));
  };
  painter.setPen(HexColour(2));
  draw(kHexOffsetX, kHexSeparator1X, text.Offset);
  for (size_t i = 0; i < text.Hex.size(); ++i) {
    const int column = static_cast<int>(i);
    painter.setPen(HexColour(ColourOf(offset + column)));
    draw(kHexByteX + kHexByteStep * column, kHexByteStep, text.Hex[i]);
    // Four pixels wider than the column step, so that a wide glyph is not cut off at its cell's
    // edge.
    draw(kHexCharX + kHexCharStep * column, kHexCharStep + 4, text.Chars[i]);
  }
}

void TwHexView::keyPressEvent(QKeyEvent* event) {
  const struct {
    int qtKey;
    HexKey key;
  } kKeys[] = {{Qt::Key_Up, HexKey::Up},         {Qt::Key_Down, HexKey::Down},
               {Qt::Key_PageUp, HexKey::PageUp}, {Qt::Key_PageDown, HexKey::PageDown},
               {Qt::Key_Home, HexKey::Home},     {Qt::Key_End, HexKey::End}};
  for (const auto& k : kKeys) {
    if (event->key() == k.qtKey) {
      ScrollBy(k.key);
      return;
    }
  }
  QDialog::keyPressEvent(event);  // Escape closes
}

// Receives turns made over the rest of the form; those over the dump were accepted by the paint
// box.
void TwHexView::wheelEvent(QWheelEvent* event) {
  WheelTurned(event->angleDelta().y());
  event->accept();
}

// Collects small turns from fine-grained wheels and touchpads until they make a full notch: 50 and
// then 80 give one Up and leave 10 for the next turn.
void TwHexView::WheelTurned(int angleDelta) {
  wheelRemainder_ += angleDelta;
  while (wheelRemainder_ >= kWheelStep) {
    wheelRemainder_ -= kWheelStep;
    ScrollBy(HexKey::Up);
  }
  while (wheelRemainder_ <= -kWheelStep) {
    wheelRemainder_ += kWheelStep;
    ScrollBy(HexKey::Down);
  }
}

void TwHexView::SaveAsFile() {
  if (!bytes_) return;
  QFileDialog dialog(this, QStringLiteral("Save as File"), QString(),
                     QStringLiteral("All Files (*)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  {
    // The inner block ends the scope with the dialog, before the bytes are written.
    ModalDialogScope scope;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  }
  SaveHexBytes(*bytes_, FromQt(dialog.selectedFiles().first()));
}

// Empty data opens no window. The colour map is requested because SetColour needs it to mark the
// header; marks beyond the end of the bytes are dropped.
void ShowHexView(QWidget* parent, const std::vector<uint8_t>& bytes, const std::string& caption,
                 int headerLength) {
  if (bytes.empty()) return;
  TwHexView view(parent);
  view.Open(bytes, caption, /*withColourMap=*/true);
  for (int i = 0; i < headerLength; ++i) view.SetColour(i, kHexHeaderColour);
  ModalDialogScope scope;
  view.exec();
}

}  // namespace trevanne::app
