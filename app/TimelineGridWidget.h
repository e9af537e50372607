// The timeline grid control: paints the grid's picture into an off-screen image and hands
// mouse, keys and focus to the grid's logic, whose events its host answers.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "views/TimelineGrid.h"

namespace trevanne::app {

class TFrames : public QWidget {
 public:
  explicit TFrames(QWidget* parent = nullptr);
  ~TFrames() override;

  TimelineGrid& Grid() { return grid_; }
  const TimelineGrid& Grid() const { return grid_; }
  // None empties the grid; it then refuses the focus and ignores the mouse.
  void SetData(ttimelineinfo* data, int32_t layerCount, int32_t frameCount);
  // Paints the picture again and shows it.
  void Repaint();
  // Tells the grid the control's size (a hidden control gets its resize event late).
  void SyncSize();
  const QImage& Picture() const { return image_; }

  // Asked before the control takes the focus; unset means yes.
  std::function<bool()> WillFocus;
  // The control received the focus.
  std::function<void()> Entered;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  bool MayTakeFocus() const;

  TimelineGrid grid_;
  QImage image_;
  std::vector<QImage> icons_;
};

}  // namespace trevanne::app
