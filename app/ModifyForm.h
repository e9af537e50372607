// The dialog that changes a movie's stage rectangle, frame rate and background colour. It
// only edits texts; the caller applies the settings it returns.
#pragma once

#include <QColor>
#include <QDialog>
#include <QLocale>
#include <QString>
#include <optional>

#include "views/MovieSettings.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace trevanne::app {

// A number as the user reads it: the shortest digits, the locale's decimal separator, no
// group separators.
QString ShownNumber(double x, const QLocale& locale = QLocale());

enum class ModifyField { X1, Y1, X2, Y2, FrameRate, Colour };

class TModifyForm final : public QDialog {
 public:
  // current: the values the fields open with; loaded: those the Reset buttons put back.
  TModifyForm(const MovieSettings& current, const MovieSettings& loaded, QWidget* owner);

  QLineEdit* Field(ModifyField field) const;
  QGroupBox* ColourGroup() const { return colourGroup_; }
  QPushButton* Swatch() const { return swatch_; }
  QColor SwatchColour() const { return swatchColour_; }
  QString WidthText() const;
  QString HeightText() const;
  QString CenterText() const;

  // What OK does: checks the changed fields (an error box names the first bad one, which
  // gets the focus) and closes with OK when something changed, as Cancel when nothing did.
  void Confirm();
  // After OK: the settings with every changed field's value.
  const std::optional<MovieSettings>& Result() const { return result_; }

 private:
  QWidget* NewRectangleGroup();
  QWidget* NewRateGroup();
  QWidget* NewColourGroup();
  void ShowSettings(const MovieSettings& settings, bool rectangle, bool rate, bool colour);
  void UpdateDerived();
  void ChooseColour();
  bool Changed(ModifyField field) const;
  // False after telling the user what is wrong.
  bool Check(ModifyField field, MovieSettings& settings);
  void Refuse(ModifyField field, const QString& message);

  MovieSettings current_;
  MovieSettings loaded_;
  QLineEdit* fields_[6] = {};
  QString opened_[6];
  QLabel* width_;
  QLabel* height_;
  QLabel* center_;
  QGroupBox* colourGroup_;
  QPushButton* swatch_;
  QColor swatchColour_;
  std::optional<MovieSettings> result_;
};

}  // namespace trevanne::app
