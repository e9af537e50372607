// Tab captions shortened only while the tabs do not fit: a tab bar that elides shortens a
// caption with a mnemonic inside it ("F&rames") even where there is room for all of it.
#pragma once

#include <QObject>
#include <QString>

class QTabWidget;

namespace trevanne::app {

class TabCaptionFit final : public QObject {
 public:
  // Watches tabs from now on; goes with them.
  static void Install(QTabWidget* tabs);
  // A caption as it reads, without its mnemonic marks.
  static QString CaptionText(QString caption);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit TabCaptionFit(QTabWidget* tabs);
  void Fit();

  QTabWidget* tabs_;
};

}  // namespace trevanne::app
