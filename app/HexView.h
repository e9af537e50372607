// The hex view of a tag's bytes as written: offset, sixteen hex bytes and their characters
// (the texts of the rows come from swf/HexDump.h).
#pragma once

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "views/HexDump.h"

class QAction;
class QLabel;
class QScrollBar;
class QWidget;

namespace trevanne {
class Tag;
}

namespace trevanne::app {

// Shows bytes modally under caption; the first headerLength bytes (the record header) are
// marked in blue. The view counts itself in ModalCount while it is up.
void ShowHexView(QWidget* parent, const std::vector<uint8_t>& bytes, const std::string& caption,
                 int headerLength);

// Shows the tag's record under the hex view's caption; nothing when it writes no bytes.
void ShowTagHexView(QWidget* parent, Tag& tag);

// ---- the layout of the dump, in pixels ----
inline constexpr int kHexFormWidth = 556;
inline constexpr int kHexFormMinHeight = 95;
inline constexpr int kHexLineHeight = 15;
inline constexpr int kHexOffsetX = 0;
inline constexpr int kHexByteX = 70;
inline constexpr int kHexByteStep = 20;
inline constexpr int kHexCharX = 400;
inline constexpr int kHexCharStep = 8;
inline constexpr int kHexSeparator1X = 63;
inline constexpr int kHexSeparator2X = 391;
inline constexpr char kHexViewCaption[] = "ZEK Internal Hex Viewer";
inline constexpr uint8_t kHexHeaderColour = 12;  // blue

// The text colour of a colour-map value (black for values not in the map).
QColor HexColour(uint8_t value);

// The cell under a point of the dump: row, column; none between and beside the columns.
struct HexCell {
  int Row = -1;
  int Column = -1;
  bool operator==(const HexCell&) const = default;
};
std::optional<HexCell> CellAt(QPoint point);

// Scrolling: positions are rows, 1-based; position p shows the byte 16 * (p - 1) first.
int HexRowCount(int byteCount);
int HexPageSize(int boxHeight, int byteCount);
int HexVisibleRows(int boxHeight, int firstByte, int byteCount);
// The last position that still fills a page.
int HexLastPosition(int byteCount, int pageSize);
enum class HexKey { Up, Down, PageUp, PageDown, Home, End };
int HexScrolled(HexKey key, int position, int byteCount, int pageSize);

class HexPaintBox;

class TwHexView final : public QDialog {
 public:
  explicit TwHexView(QWidget* owner);

  // Keeps a reference to bytes, which must outlive the view; with a colour map, every byte
  // starts black.
  void Open(const std::vector<uint8_t>& bytes, const std::string& caption, bool withColourMap);
  void SetColour(int offset, uint8_t value);
  uint8_t ColourOf(int offset) const;

  int FirstByte() const { return firstByte_; }
  int VisibleRows() const { return visibleRows_; }
  int PageSize() const { return pageSize_; }
  std::optional<HexCell> Highlight() const { return highlight_; }
  QScrollBar* ScrollBar() const { return scroll_; }
  QWidget* PaintBox() const;
  QString StatusText() const;
  QAction* SaveAction() const { return save_; }
  QAction* DecimalAction() const { return decimal_; }

  // The mouse over the dump, at a point of the paint box.
  void MouseMovedTo(QPoint point);
  void ScrollBy(HexKey key);
  // The mouse wheel: a notch up or down scrolls as Up or Down.
  void WheelTurned(int angleDelta);
  void SaveAsFile();

  // For the paint box.
  void PaintDump(QPainter& painter, const QRect& box) const;
  void BoxResized();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void ScrolledTo(int position);
  void UpdateStatus();
  int OffsetOf(const HexCell& cell) const;
  void PaintRow(QPainter& painter, int row) const;

  const std::vector<uint8_t>* bytes_ = nullptr;
  std::vector<uint8_t> colours_;
  int firstByte_ = 0;
  int visibleRows_ = 0;
  int pageSize_ = 0;
  int wheelRemainder_ = 0;
  std::optional<QPoint> mouse_;
  std::optional<HexCell> highlight_;
  HexPaintBox* box_;
  QScrollBar* scroll_;
  QLabel* status_;
  QAction* save_;
  QAction* decimal_;
};

}  // namespace trevanne::app
