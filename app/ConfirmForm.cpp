/*
 * Asks one yes/no question in a modal dialog and turns the way it was closed into an Answer. The
 * constructor builds the controls, and LayOut then places them by hand from their size hints, as
 * the dialog has no layout object. Confirm creates a form, runs Ask and stores the outcome in a
 * single static result, which LastConfirm hands out until the next question overwrites it.
 */
#include "app/ConfirmForm.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "app/AppState.h"
#include "app/QtPlatform.h"

namespace trevanne::app {
namespace {

constexpr int kIconLeft = 12, kIconTop = 8, kIconSize = 33;
constexpr int kTextLeft = 60;
constexpr int kMinClientWidth = 199;
constexpr int kButtonWidth = 75, kButtonGap = 5;

// Made on first use. Before the first question it holds the defaults of ConfirmResult: Closed and
// false.
ConfirmResult& Last() {
  static ConfirmResult result;
  return result;
}

}  // namespace

TConfirmForm::TConfirmForm(const std::string& question, QWidget* owner)
    : QDialog(owner, kFixedDialog) {
  setWindowTitle(QStringLiteral("Confirmation"));
  icon_ = new QLabel(this);
  icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  icon_->setAlignment(Qt::AlignCenter);
  text_ = new QLabel(DialogText(question + "?"), this);
  yes_ = new QPushButton(QStringLiteral("&Yes"), this);
  yes_->setDefault(true);
  no_ = new QPushButton(QStringLiteral("&No"), this);
  dontShow_ = new QCheckBox(QStringLiteral("&Do not show this dialog again"), this);
  connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
  // Ends exec with 2, apart from Accepted (1) and from Rejected (0), which closing the window
  // gives. Ask needs all three to differ.
  connect(no_, &QPushButton::clicked, this, [this] { done(kNo); });
  LayOut();
}

void TConfirmForm::LayOut() {
  icon_->setGeometry(kIconLeft, kIconTop, kIconSize, kIconSize);
  const QSize textSize = text_->sizeHint();
  text_->setGeometry(kTextLeft, kIconTop + (kIconSize - textSize.height()) / 2, textSize.width(),
                     textSize.height());
  // Wide enough for the question, and for the check box, whose caption the font decides.
  const QSize checkSize = dontShow_->sizeHint();
  // A question 200 pixels wide gives 200 + 12 + 60 + 8 = 280; one of 100 gives 180, so the minimum
  // of 199 holds unless the check box needs more.
  const int width = std::max({kMinClientWidth, textSize.width() + kIconLeft + kTextLeft + 8,
                              kIconLeft + checkSize.width() + 8});
  const int buttonWidth =
      std::max({kButtonWidth, yes_->sizeHint().width(), no_->sizeHint().width()});
  const int buttonHeight = yes_->sizeHint().height();
  const int buttonTop = std::max(kIconTop + kIconSize, text_->geometry().bottom()) + 12;
  // Centres the pair: in a width of 199 with buttons of 75, "&Yes" starts at (199 - 155) / 2 = 22
  // and "&No" at 22 + 75 + 5 = 102.
  const int yesLeft = (width - (2 * buttonWidth + kButtonGap)) / 2;
  yes_->setGeometry(yesLeft, buttonTop, buttonWidth, buttonHeight);
  no_->setGeometry(yesLeft + buttonWidth + kButtonGap, buttonTop, buttonWidth, buttonHeight);
  const int checkTop = buttonTop + buttonHeight + 10;
  dontShow_->setGeometry(kIconLeft, checkTop, checkSize.width(), checkSize.height());
  setFixedSize(width, checkTop + checkSize.height() + 8);
}

QString TConfirmForm::QuestionText() const {
  return text_->text();
}

void TConfirmForm::keyPressEvent(QKeyEvent* event) {
  // Escape is the "&No" button's key, not a way of closing the dialog.
  if (event->key() == Qt::Key_Escape) {
    done(kNo);
    return;
  }
  QDialog::keyPressEvent(event);
}

ConfirmResult TConfirmForm::Ask() {
  ModalDialogScope scope;
  const int result = exec();
  ConfirmResult answer;
  answer.answer = result == QDialog::Accepted ? Answer::Yes
                  : result == kNo             ? Answer::No
                                              : Answer::Closed;
  // Read whatever the answer was, so a result of Closed can also carry dontShowAgain.
  answer.dontShowAgain = dontShow_->isChecked();
  return answer;
}

ConfirmResult Confirm(const std::string& question, QWidget* owner) {
  TConfirmForm form(question, owner);
  Last() = form.Ask();
  return Last();
}

const ConfirmResult& LastConfirm() {
  return Last();
}

}  // namespace trevanne::app
