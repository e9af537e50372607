// The timeline of a movie window: the grid of layers and frames in its host panel, with the
// scroll bars, the selection text, the options menu and the legend window.
#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <string>

namespace trevanne {
struct ttimelineinfo;
}

namespace trevanne::app {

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
};

}  // namespace trevanne::app
