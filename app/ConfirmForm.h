// The confirmation dialog of the main window's questions (exit, close all, a second running
// instance), with the box that switches the question off.
#pragma once

#include <QDialog>
#include <string>

#include "core/Platform.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace trevanne::app {

struct ConfirmResult {
  Answer answer = Answer::Closed;  // Yes, No, or Closed for any other way out
  bool dontShowAgain = false;
};

class TConfirmForm final : public QDialog {
 public:
  // The question is shown followed by "?".
  TConfirmForm(const std::string& question, QWidget* owner);

  ConfirmResult Ask();

  QPushButton* YesButton() const { return yes_; }
  QPushButton* NoButton() const { return no_; }
  QCheckBox* DontShowAgain() const { return dontShow_; }
  QString QuestionText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static constexpr int kNo = 2;  // the result of "&No", told apart from closing the window
  void LayOut();

  QLabel* icon_;
  QLabel* text_;
  QPushButton* yes_;
  QPushButton* no_;
  QCheckBox* dontShow_;
};

// Asks question and leaves the result as the last one.
ConfirmResult Confirm(const std::string& question, QWidget* owner);
const ConfirmResult& LastConfirm();

}  // namespace trevanne::app
