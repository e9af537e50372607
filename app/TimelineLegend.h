// The legend of the timeline's colours: a small tool window above the movie windows, one
// for the whole program, that follows the colour mode of the timeline used last.
#pragma once

#include <QWidget>
#include <string>

#include "views/Legend.h"

namespace trevanne::app {

class TdlgLegend : public QWidget {
 public:
  explicit TdlgLegend(int colorMode, QWidget* parent = nullptr);
  ~TdlgLegend() override;

  int Mode() const { return mode_; }
  void SetMode(int colorMode) { mode_ = colorMode == 1 ? 1 : 0; }
  // Caption, size and rows for the current mode.
  void Fill();
  const LegendContent& Content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int mode_ = 0;
  LegendContent content_;
  bool topicSet_ = false;
  std::string previousTopic_;
};

}  // namespace trevanne::app
