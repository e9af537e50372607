// The timeline of a movie window: the grid of layers and frames in its host panel, with the
// scroll bars, the selection text, the options menu and the legend window.
#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QTimer;
class QToolButton;

namespace trevanne {
struct ttimelineinfo;
enum class GridKey;
}  // namespace trevanne

namespace trevanne::app {

class TFrames;
class TdlgLegend;

class TtlForm : public QWidget {
  Q_OBJECT

 public:
  explicit TtlForm(QWidget* parent = nullptr);
  ~TtlForm() override;

  // The data stays owned by the movie window; none empties the grid, which then refuses the
  // focus. The user toggles the layers' visible flags in it.
  void SetData(ttimelineinfo* data);
  bool HasData() const;
  // Takes the data over into the grid and the scroll bars and shows the panel.
  void Show();
  // Sets the selection as the program asks; the selection report follows.
  void SelectInTimeline(int x, int y, int x2, int y2, bool allLayers, bool span);
  // The cursor corner (X, Y) and the anchor corner (X2, Y2) of the selection.
  void Selection(int& x, int& y, int& x2, int& y2) const;
  // 0 colourises animations, 1 symbol types.
  int ColorMode() const;
  void SetColorMode(int mode);
  void ToggleLegend();
  bool LegendVisible() const;
  // A mouse release for the grid: ends a selection drag and its automatic scrolling.
  void EndDrag();
  // The movie window was activated: repaint, and the legend follows this timeline.
  void Entered();

  // The labels text of a frame (1-based window frame index) for the label tooltip.
  std::function<std::string(int frame)> FrameLabelQuery;
  // Whether the grid may take the focus now; unset means yes.
  std::function<bool()> WillFocus;

 signals:
  void SelChange(int x, int y, int x2, int y2);
  // Right clicks: on a layer header (its row), and on the ruler, a cell or the header row
  // (frame, row: 0 for the ruler, -1 for the header row), at a global screen position.
  void LayerRightClick(int row, const QPoint& globalPos);
  void FrameRightClick(int frame, int row, const QPoint& globalPos);

 public:
  // The parts of the panel, for the movie window's layout and for tests.
  TFrames* Grid() const { return frames_; }
  QScrollBar* HorizontalBar() const { return hScroll_; }
  QScrollBar* VerticalBar() const { return vScroll_; }
  QString SelectionLabel() const;
  QToolButton* OptionsButton() const { return options_; }
  QMenu* OptionsMenu() const { return menu_; }
  void OpenOptionsMenu();
  // The one legend of the program, or none.
  static TdlgLegend* SharedLegend();
  // Where the legend opens (global coordinates): beside the panel, else inside it under the
  // options button, always inside the screen's free area.
  static QPoint LegendPlace(const QRect& panel, const QRect& button, const QSize& legend,
                            const QRect& screen);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  void WireGrid();
  void LayOut();
  void UpdatePages(int horizontalPage, int verticalPage);
  void HorizontalMoved(int position);
  void VerticalMoved(int position);
  void Report();
  void AnswerNeedScroll(GridKey key, int data);
  void ScrollCommand(bool left, bool right, bool up, bool down);
  void AutoScrollTick();
  void MakeSelectionVisible();
  void AlignLegend();
  void Wheel(int delta, bool horizontal);

  TFrames* frames_ = nullptr;
  QScrollBar* hScroll_ = nullptr;
  QScrollBar* vScroll_ = nullptr;
  QLabel* selText_ = nullptr;
  QToolButton* options_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* colorAnimations_ = nullptr;
  QAction* colorSymbolTypes_ = nullptr;
  QTimer* scrollTimer_ = nullptr;
  ttimelineinfo* data_ = nullptr;
  int frameOffset_ = 1;
  int hMax_ = 1, vMax_ = 1;    // frame count and layer count
  int hPage_ = 0, vPage_ = 0;  // columns and rows the bars count as one page
  bool scrollLeft_ = false, scrollRight_ = false, scrollUp_ = false, scrollDown_ = false;
  int wheelRest_ = 0;
};

}  // namespace trevanne::app
