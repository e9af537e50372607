/*
 * Carries the model's service calls over to Qt, converting its std::string text to QString and
 * back. Each dialog runs modally inside a ModalDialogScope with the owner window as parent. The
 * busy flag stands for one override cursor on Qt's stack, which keeps setting and restoring
 * paired. The status and progress panels take their values and their repaints separately, and a
 * PaintPacer decides whether a repaint happens at once or is left to the event loop.
 */
#include "app/QtPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <limits>

#include "app/AppState.h"
#include "app/SelectSwfDialog.h"

namespace trevanne::app {

QString ToQt(const std::string& text) {
  return QString::fromStdString(text);
}

std::string FromQt(const QString& text) {
  return text.toStdString();
}

QString DialogText(const std::string& text) {
  QString shown = ToQt(text);
  // The pair goes first: with the single carriage return replaced first, "a\r\nb" would end up
  // with two line breaks instead of one.
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

QtPlatform::QtPlatform() {
  SetPlatform(this);
}

QtPlatform::~QtPlatform() {
  // The override cursor belongs to the application, so one still set here would outlast this
  // object.
  if (busy_) QApplication::restoreOverrideCursor();
  SetPlatform(nullptr);
}

Answer QtPlatform::AskQuestion(const std::string&, const std::string& question) {
  ModalDialogScope scope;
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), DialogText(question),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll | QMessageBox::YesToAll,
                  owner_);
  // Enter answers Yes. Escape and the window's close button both answer No, because Qt reports the
  // escape button for them.
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::NoToAll:
      return Answer::NoToAll;
    case QMessageBox::YesToAll:
      return Answer::YesToAll;
    default:
      return Answer::Closed;
  }
}

void QtPlatform::ShowDebugMessage(const std::string& text) {
  // Finalization checks may report after the application object is gone.
  if (!QApplication::instance()) {
    std::fprintf(stderr, "Debug Warning: %s\n", text.c_str());
    return;
  }
  ModalDialogScope scope;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Debug Warning"), DialogText(text),
                  QMessageBox::Ok, owner_);
  box.exec();
}

bool QtPlatform::MainTimerEnabled() const {
  return timer_ && timer_->isActive();
}

void QtPlatform::SetMainTimerEnabled(bool on) {
  // Starting a running QTimer would begin its interval anew, so an unchanged state is left alone.
  // Without a timer the request is dropped.
  if (!timer_ || timer_->isActive() == on) return;
  on ? timer_->start() : timer_->stop();
}

void QtPlatform::SetCursor(CursorShape shape) {
  const bool busy = shape == CursorShape::Busy;
  // Override cursors stack up in Qt. Two Busy calls in a row push only one, so a single Arrow call
  // brings the normal cursor back.
  if (busy == busy_) return;
  busy_ = busy;
  busy ? QApplication::setOverrideCursor(Qt::WaitCursor) : QApplication::restoreOverrideCursor();
}

void QtPlatform::CopyToClipboard(const std::string& text) {
  if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(ToQt(text));
}

void QtPlatform::ShowMessage(const std::string& text, const std::string& caption) {
  ModalDialogScope scope;
  QMessageBox box(QMessageBox::Information, ToQt(caption.empty() ? kAppTitle : caption),
                  DialogText(text), QMessageBox::Ok, owner_);
  box.exec();
}

bool QtPlatform::AskYesNo(const std::string& caption, const std::string& text) {
  ModalDialogScope scope;
  QMessageBox box(QMessageBox::Question, ToQt(caption), DialogText(text),
                  QMessageBox::Yes | QMessageBox::No, owner_);
  box.setDefaultButton(QMessageBox::Yes);
  // Closing the box counts as a no, since only the Yes button gives true.
  return box.exec() == QMessageBox::Yes;
}

int QtPlatform::ChooseSwfCandidate(const std::string& sourceName,
                                   const std::vector<SwfCandidate>& candidates) {
  ModalDialogScope scope;
  TSelSwfDlg dialog(sourceName, candidates, owner_);
  return dialog.Choose();
}

PaintPacer::PaintPacer(Clock clock)
    : clock_(std::move(clock)), lastPaint_(std::numeric_limits<int64_t>::min()) {
  if (!clock_) {
    clock_ = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
  }
}

void PaintPacer::Repaint(QWidget* widget) {
  const int64_t now = clock_();
  // The test for the minimum, which means nothing was painted yet, must come first, because
  // subtracting that value would overflow. After a paint at 1000 ms, a call at 1039 only schedules
  // an update and one at 1040 paints at once. Scheduled updates leave lastPaint_ alone, so a
  // steady stream of calls still paints.
  if (lastPaint_ != std::numeric_limits<int64_t>::min() && now - lastPaint_ < kIntervalMs) {
    widget->update();
    return;
  }
  lastPaint_ = now;
  widget->repaint();
}

std::string StatusPanel::PanelText() const {
  return FromQt(label_->text());
}

void StatusPanel::SetPanelText(const std::string& text) {
  label_->setText(ToQt(text));
}

void StatusPanel::Repaint() {
  pacer_.Repaint(label_);
}

void ProgressPanel::SetRange(int min, int max) {
  bar_->setRange(min, max);
}

int ProgressPanel::Position() const {
  return bar_->value();
}

void ProgressPanel::SetPosition(int position) {
  // The bar paints itself at once on a new value; the status manager's repaint that follows
  // decides when it is painted.
  const bool updates = bar_->updatesEnabled();
  bar_->setUpdatesEnabled(false);
  bar_->setValue(position);
  // Restores the earlier state instead of plain true, so that updates switched off by a caller
  // stay off.
  bar_->setUpdatesEnabled(updates);
}

void ProgressPanel::Repaint() {
  pacer_.Repaint(bar_);
}

}  // namespace trevanne::app
