/*
 * Runs a modal dialog that edits a movie's stage rectangle, frame rate and background colour as
 * text. The constructor fills the fields from the current settings and remembers the texts, and
 * every later edit passes through UpdateDerived, which refreshes the derived labels and the colour
 * swatch. OK goes through Confirm, which checks the fields one by one against the remembered texts
 * and stores a result only when all pass. The Reset buttons refill their own group from the loaded
 * settings and leave the dialog open.
 */
#include "app/ModifyForm.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/HelpBrowser.h"
#include "app/QtPlatform.h"

namespace trevanne::app {
namespace {

constexpr int kFieldWidth = 70;

// Indexed by ModifyField through Index, so the order must match the enum; the first four serve as
// labels and the names also complete the error messages.
const char* const kFieldNames[] = {"X1", "Y1", "X2", "Y2", "Frame Rate", "color"};

int Index(ModifyField field) {
  return static_cast<int>(field);
}

std::optional<double> Typed(const QLineEdit* edit) {
  return ParseTypedNumber(FromQt(edit->text()));
}

// QColor::name gives "#rrggbb"; dropping the first character leaves the bare six digits, so 255,
// 128, 0 becomes "FF8000".
QString RgbText(uint8_t r, uint8_t g, uint8_t b) {
  return QColor(r, g, b).name(QColor::HexRgb).mid(1).toUpper();
}

// A twip is a twentieth of a pixel: 11000 twips show as 550, and 11001 as 550.05.
QString Pixels(int32_t twips) {
  return ShownNumber(twips / 20.0);
}

}  // namespace

// Writes the fewest decimals that still read back as the same double, without an exponent. Group
// separators are left out, so 1234.5 gets no thousands mark in the field.
QString ShownNumber(double x, const QLocale& locale) {
  QLocale plain = locale;
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(x, 'f', QLocale::FloatingPointShortest);
}

// The order matters: the fields must exist before the groups place them, and the groups must have
// made the labels and swatch before a text change can reach UpdateDerived.
TModifyForm::TModifyForm(const MovieSettings& current, const MovieSettings& loaded, QWidget* owner)
    : QDialog(owner, kFixedDialog), current_(current), loaded_(loaded) {
  setWindowTitle(QStringLiteral("Modify Movie"));
  for (QLineEdit*& field : fields_) {
    field = new QLineEdit;
    field->setFixedWidth(kFieldWidth);
  }
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(QStringLiteral("O&K"), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  // OK closes only through the checks.
  connect(ok, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NewRectangleGroup());
  layout->addWidget(NewRateGroup());
  layout->addWidget(NewColourGroup());
  layout->addWidget(buttons);
  // The dialog keeps to its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  for (QLineEdit* field : fields_)
    connect(field, &QLineEdit::textChanged, this, [this] { UpdateDerived(); });
  ShowSettings(current_, true, true, true);
  // Taken after the fill, since these texts are the baseline for Changed; taken earlier, they
  // would be empty and filled fields would count as edited.
  for (int i = 0; i < 6; ++i) opened_[i] = fields_[i]->text();
  InstallHelpKey(this, "d03modmovinfo.html");
}

QWidget* TModifyForm::NewRectangleGroup() {
  auto* group = new QGroupBox(QStringLiteral(" &Bounding Rectangle "));
  auto* grid = new QGridLayout(group);
  const ModifyField order[] = {ModifyField::X1, ModifyField::Y1, ModifyField::X2, ModifyField::Y2};
  for (int i = 0; i < 4; ++i) {
    // Two label and field pairs to a row: i = 3 (Y2) puts its label at row 1, column 2 and its
    // field in column 3.
    const int row = i / 2, column = 2 * (i % 2);
    grid->addWidget(new QLabel(QString::fromLatin1(kFieldNames[i])), row, column);
    grid->addWidget(Field(order[i]), row, column + 1);
  }
  width_ = new QLabel;
  height_ = new QLabel;
  center_ = new QLabel;
  grid->addWidget(new QLabel(QStringLiteral("Width")), 2, 0);
  grid->addWidget(width_, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Height")), 2, 2);
  grid->addWidget(height_, 2, 3);
  grid->addWidget(new QLabel(QStringLiteral("Center")), 3, 0);
  grid->addWidget(center_, 3, 1, 1, 3);
  auto* reset = new QPushButton(QStringLiteral("&Reset"));
  connect(reset, &QPushButton::clicked, this,
          [this] { ShowSettings(loaded_, true, false, false); });
  grid->addWidget(reset, 0, 4);
  return group;
}

QWidget* TModifyForm::NewRateGroup() {
  auto* group = new QGroupBox(QStringLiteral(" &Frame Rate "));
  auto* row = new QHBoxLayout(group);
  row->addWidget(Field(ModifyField::FrameRate));
  row->addWidget(new QLabel(QStringLiteral("frames per second")));
  row->addStretch();
  auto* reset = new QPushButton(QStringLiteral("R&eset"));
  connect(reset, &QPushButton::clicked, this,
          [this] { ShowSettings(loaded_, false, true, false); });
  row->addWidget(reset);
  return group;
}

QWidget* TModifyForm::NewColourGroup() {
  colourGroup_ = new QGroupBox(QStringLiteral(" Background C&olor"));
  auto* row = new QHBoxLayout(colourGroup_);
  Field(ModifyField::Colour)->setMaxLength(6);
  row->addWidget(Field(ModifyField::Colour));
  swatch_ = new QPushButton;
  swatch_->setFixedSize(40, 20);
  swatch_->setToolTip(QStringLiteral("Choose a color"));
  connect(swatch_, &QPushButton::clicked, this, [this] { ChooseColour(); });
  row->addWidget(swatch_);
  row->addStretch();
  auto* reset = new QPushButton(QStringLiteral("Re&set"));
  connect(reset, &QPushButton::clicked, this,
          [this] { ShowSettings(loaded_, false, false, true); });
  row->addWidget(reset);
  // Disabling the group also disables the field, the swatch and the Reset button inside it.
  colourGroup_->setEnabled(current_.HasBkgColor);
  return colourGroup_;
}

QString TModifyForm::WidthText() const {
  return width_->text();
}

QString TModifyForm::HeightText() const {
  return height_->text();
}

QString TModifyForm::CenterText() const {
  return center_->text();
}

QLineEdit* TModifyForm::Field(ModifyField field) const {
  return fields_[Index(field)];
}

// Fills only the chosen groups, so that a Reset leaves edits in the others alone. The baseline
// texts stay as they were, so resetting to a value that differs from the opening one counts as a
// change.
void TModifyForm::ShowSettings(const MovieSettings& settings, bool rectangle, bool rate,
                               bool colour) {
  if (rectangle) {
    Field(ModifyField::X1)->setText(Pixels(settings.Xmin));
    Field(ModifyField::Y1)->setText(Pixels(settings.Ymin));
    Field(ModifyField::X2)->setText(Pixels(settings.Xmax));
    Field(ModifyField::Y2)->setText(Pixels(settings.Ymax));
  }
  // The rate is stored in 256ths of a frame per second: 3072 shows as 12, and 6272 as 24.5.
  if (rate) Field(ModifyField::FrameRate)->setText(ShownNumber(settings.FrameRate / 256.0));
  // Without a colour tag there is nothing to edit, and the field stays empty.
  if (colour && current_.HasBkgColor) {
    Field(ModifyField::Colour)->setText(RgbText(settings.BkgR, settings.BkgG, settings.BkgB));
  }
  UpdateDerived();
}

// Runs on every keystroke, so half-typed input is normal: a label goes blank while a number it
// needs does not parse. With corners 0, 0 and 550, 400 the width is 550, the height 400 and the
// center (275,200).
void TModifyForm::UpdateDerived() {
  const std::optional<double> x1 = Typed(Field(ModifyField::X1));
  const std::optional<double> y1 = Typed(Field(ModifyField::Y1));
  const std::optional<double> x2 = Typed(Field(ModifyField::X2));
  const std::optional<double> y2 = Typed(Field(ModifyField::Y2));
  width_->setText(x1 && x2 ? ShownNumber(*x2 - *x1) : QString());
  height_->setText(y1 && y2 ? ShownNumber(*y2 - *y1) : QString());
  center_->setText(x1 && x2 && y1 && y2
                       ? QLatin1Char('(') + ShownNumber((*x1 + *x2) / 2) + QLatin1Char(',') +
                             ShownNumber((*y1 + *y2) / 2) + QLatin1Char(')')
                       : QString());
  const auto rgb = ParseRgbCode(FromQt(Field(ModifyField::Colour)->text()));
  // An unreadable code falls back to the button colour, which then also becomes the colour
  // picker's starting colour.
  swatchColour_ = rgb ? QColor((*rgb)[0], (*rgb)[1], (*rgb)[2]) : palette().color(QPalette::Button);
  swatch_->setStyleSheet(
      QStringLiteral("background-color: %1; border: 1px solid gray;").arg(swatchColour_.name()));
}

void TModifyForm::ChooseColour() {
  QColor chosen;
  {
    ModalDialogScope scope;
    chosen = QColorDialog::getColor(swatchColour_, this);
  }
  // Cancelling the picker yields an invalid colour, and the field keeps its text.
  if (!chosen.isValid()) return;
  Field(ModifyField::Colour)
      ->setText(RgbText(static_cast<uint8_t>(chosen.red()), static_cast<uint8_t>(chosen.green()),
                        static_cast<uint8_t>(chosen.blue())));
}

// Compares text, not value: "550.0" typed over "550" is a change, while retyping the opening text
// is none.
bool TModifyForm::Changed(ModifyField field) const {
  return Field(field)->text() != opened_[Index(field)];
}

void TModifyForm::Refuse(ModifyField field, const QString& message) {
  {
    ModalDialogScope scope;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), message, QMessageBox::Ok, this);
    box.exec();
  }
  // The message box is gone by now, so the focus lands on the refused field with its text selected
  // for retyping.
  Field(field)->setFocus();
  Field(field)->selectAll();
}

// An unedited field passes without being parsed and keeps its stored value. An edited one is
// written to settings only if it parses; otherwise the user is told and false comes back.
bool TModifyForm::Check(ModifyField field, MovieSettings& settings) {
  if (!Changed(field)) return true;
  const std::string text = FromQt(Field(field)->text());
  const QString name = QString::fromLatin1(kFieldNames[Index(field)]);
  if (field == ModifyField::FrameRate) {
    const std::optional<uint16_t> rate = ParseFrameRate(text);
    if (!rate) {
      Refuse(field, QStringLiteral("Please enter a valid number for ") + name);
      return false;
    }
    settings.FrameRate = *rate;
  } else if (field == ModifyField::Colour) {
    const auto rgb = ParseRgbCode(text);
    if (!rgb) {
      Refuse(field, QStringLiteral("Please enter a valid RGB code for color"));
      return false;
    }
    settings.BkgR = (*rgb)[0], settings.BkgG = (*rgb)[1], settings.BkgB = (*rgb)[2];
  } else {
    const std::optional<int32_t> twips = ParseStageCoordinate(text);
    if (!twips) {
      Refuse(field, QStringLiteral("Please enter a valid number for ") + name);
      return false;
    }
    // Same order as the first four ModifyField values, so X2, at index 2, writes Xmax.
    int32_t* const coordinates[] = {&settings.Xmin, &settings.Ymin, &settings.Xmax, &settings.Ymax};
    *coordinates[Index(field)] = *twips;
  }
  return true;
}

// Works on a copy and stops at the first refused field, leaving the dialog open and result_
// untouched. With no text changed it ends as Cancel does, so the caller sees a rejection.
void TModifyForm::Confirm() {
  MovieSettings settings = current_;
  bool changed = false;
  for (ModifyField field : {ModifyField::X1, ModifyField::Y1, ModifyField::X2, ModifyField::Y2,
                            ModifyField::FrameRate, ModifyField::Colour}) {
    if (!Check(field, settings)) return;
    changed = changed || Changed(field);
  }
  if (!changed) {
    reject();
    return;
  }
  result_ = settings;
  accept();
}

}  // namespace trevanne::app
