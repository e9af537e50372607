// The movie information dialog and the dialog that modifies the frame rectangle, the frame
// rate and the background colour.
#pragma once

#include <QDialog>
#include <QString>
#include <map>
#include <string>

class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace trevanne {
class Flash;
}

namespace trevanne::app {

// Shows "Movie Information" modally for movie; sourceText is the window's caption text
// without the file name. True when the movie was modified. The dialog counts itself in
// ModalCount while it is up.
bool ShowMovieInfo(QWidget* parent, Flash& movie, const std::string& fileName,
                   const std::string& sourceText);

// "Fastest", "Fast", "Default" or "Best" and the sizes, as the "Details" box shows them.
QString CompressionDetailsText(const Flash& movie);

class TMovieInfoForm final : public QDialog {
 public:
  TMovieInfoForm(Flash& movie, const std::string& fileName, const std::string& sourceText,
                 QWidget* owner);

  // The value beside a caption ("Swf Version", "Width", ..., "Compressed").
  QString ValueText(const QString& caption) const;
  QString SourceLines() const;
  QColor SwatchColour() const;
  QLabel* DetailsLink() const { return details_; }
  QPushButton* ModifyButton() const { return modify_; }
  bool Modified() const { return modified_; }

  // Opens the modify dialog; its OK changes the movie and fills this dialog again.
  void Modify();
  void ShowDetails();

 private:
  // extra (a swatch, a link) goes beside the value, before it or after it.
  void AddRow(const QString& caption, QWidget* extra = nullptr, bool extraFirst = true);
  void Fill();
  void FillValues();

  Flash& movie_;
  QGridLayout* grid_;
  QPlainTextEdit* source_;
  std::map<QString, QLabel*> values_;
  QLabel* swatch_;
  QLabel* details_;
  QPushButton* modify_;
  bool modified_ = false;
};

}  // namespace trevanne::app
