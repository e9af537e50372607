#include "app/TabCaptionFit.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>

namespace trevanne::app {

void TabCaptionFit::Install(QTabWidget* tabs) {
  new TabCaptionFit(tabs);
}

TabCaptionFit::TabCaptionFit(QTabWidget* tabs) : QObject(tabs), tabs_(tabs) {
  tabs->installEventFilter(this);
  tabs->tabBar()->installEventFilter(this);
}

bool TabCaptionFit::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Resize || type == QEvent::LayoutRequest || type == QEvent::Show) Fit();
  return QObject::eventFilter(watched, event);
}

// The bar's size hint is that of the whole captions of its visible tabs, whatever it elides.
void TabCaptionFit::Fit() {
  QTabBar* bar = tabs_->tabBar();
  const int whole = bar->sizeHint().width();
  const Qt::TextElideMode mode = whole <= tabs_->width() ? Qt::ElideNone : Qt::ElideRight;
  if (bar->elideMode() != mode) bar->setElideMode(mode);
  // A shortened caption is there whole in its tooltip.
  for (int tab = 0; tab < bar->count(); ++tab) {
    const QString tip = mode == Qt::ElideNone ? QString() : CaptionText(bar->tabText(tab));
    if (bar->tabToolTip(tab) != tip) bar->setTabToolTip(tab, tip);
  }
}

QString TabCaptionFit::CaptionText(QString caption) {
  return caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
      .remove(QLatin1Char('&'))
      .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

}  // namespace trevanne::app
