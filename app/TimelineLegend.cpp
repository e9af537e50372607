/*
 * Paints a fixed-size tool window with one colour swatch and text per row. SetMode only stores the
 * mode; Fill must follow to load the caption, rows and height and to ask for a repaint. While
 * active, the window replaces the program's help topic and later puts the former one back.
 */
#include "app/TimelineLegend.h"

#include <QKeyEvent>
#include <QPainter>

#include "app/AppState.h"
#include "app/HelpBrowser.h"
#include "app/QtPlatform.h"

namespace trevanne::app {
namespace {

constexpr char kLegendTopic[] = "a01timeline.html*";

}  // namespace

TdlgLegend::TdlgLegend(int colorMode, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Timeline Legend"));
  // A provisional height; Fill replaces it.
  setFixedSize(kLegendClientWidth, 189);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(11);
  setFont(font);
  SetMode(colorMode);
  // A window of its own: the main window's context help does not reach into it.
  InstallHelpKey(this, "a01timeline.html");
}

TdlgLegend::~TdlgLegend() {
  // Covers destruction while the topic is still replaced.
  if (topicSet_) HelpTopic() = previousTopic_;
}

void TdlgLegend::Fill() {
  content_ = LegendFor(mode_);
  setWindowTitle(ToQt(content_.Caption));
  setFixedSize(kLegendClientWidth, content_.ClientHeight);
  update();
}

void TdlgLegend::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  for (const LegendRow& row : content_.Rows) {
    const QRect swatch(row.SwatchLeft, row.SwatchTop, row.SwatchWidth, row.SwatchHeight);
    p.fillRect(swatch, QColor::fromRgb(row.Rgb));
    p.setPen(palette().color(QPalette::Shadow));
    // Drawing a rectangle with a one-pixel pen reaches one pixel past its width and height; the
    // adjustment keeps the border on the swatch.
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(kLegendTextLeft, row.TextTop, kLegendTextWidth, 16),
               Qt::AlignLeft | Qt::AlignTop, ToQt(row.Text));
  }
}

void TdlgLegend::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Context help shows the timeline's page while the legend is the active window.
void TdlgLegend::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  // The flag lets the former topic be saved once per activation, so the legend's own topic is
  // never stored as the one to restore.
  if (isActiveWindow() && !topicSet_) {
    previousTopic_ = HelpTopic();
    HelpTopic() = kLegendTopic;
    topicSet_ = true;
  } else if (!isActiveWindow() && topicSet_) {
    HelpTopic() = previousTopic_;
    topicSet_ = false;
  }
}

}  // namespace trevanne::app
