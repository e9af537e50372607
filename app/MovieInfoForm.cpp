/*
 * Shows a movie's source, version, dimensions, frame data, background colour and compression in a
 * fixed-size dialog, and lets the user edit some of them. The constructor adds a row for each
 * caption and records its value label in values_; Fill then writes the texts into those labels, so
 * the rows must exist before it runs. Modify edits a copy of the settings, applies it to the
 * referenced movie and fills the dialog again. The flag it sets on the way is what ShowMovieInfo
 * returns once the dialog has closed.
 */
#include "app/MovieInfoForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/CommandGuard.h"
#include "app/HelpBrowser.h"
#include "app/ModifyForm.h"
#include "app/QtPlatform.h"
#include "core/MyUtils.h"
#include "model/Flash.h"
#include "swf/SwfCompression.h"
#include "views/MovieSettings.h"

namespace trevanne::app {
namespace {

const QString kColon = QStringLiteral(": ");

// Takes pixels, so the callers divide twips by 20 first. Point(0, 12.5) gives "(0,12.5)" where the
// locale uses a decimal point.
QString Point(double x, double y) {
  return QLatin1Char('(') + ShownNumber(x) + QLatin1Char(',') + ShownNumber(y) + QLatin1Char(')');
}

// Keeps what follows the last slash: "a/b.swf" gives "b.swf". A path without a slash comes back
// whole, and one that ends in a slash gives an empty name.
std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

QString CompressionDetailsText(const Flash& movie) {
  const CompressionInfo& c = movie.Compression;
  return QStringLiteral(
             "Compressed size on disk: %1 bytes\nUncompressed size: %2 bytes\n"
             "Compression algorithm: %3")
      .arg(c.CompressedSize)
      .arg(c.UncompressedSize)
      .arg(ToQt(CompressionAlgorithmName(c.CompressionFlags)));
}

// The movie is held by reference and must outlive the dialog. The grid has to exist before the
// first AddRow, and Fill comes last because it needs the rows, the swatch and the link.
TMovieInfoForm::TMovieInfoForm(Flash& movie, const std::string& fileName,
                               const std::string& sourceText, QWidget* owner)
    : QDialog(owner, kFixedDialog), movie_(movie) {
  setWindowTitle(QStringLiteral("Movie Information"));
  source_ = new QPlainTextEdit;
  source_->setReadOnly(true);
  source_->setLineWrapMode(QPlainTextEdit::NoWrap);
  source_->setPlainText(ToQt(PathOf(fileName)) + QLatin1Char('\n') + ToQt(NameOf(fileName)) +
                        QLatin1Char('\n') + ToQt(sourceText));
  // Three text lines high, one for each part joined above, with 14 pixels to spare.
  source_->setFixedSize(360, source_->fontMetrics().lineSpacing() * 3 + 14);

  grid_ = new QGridLayout;
  grid_->setColumnMinimumWidth(0, 120);
  grid_->setColumnStretch(1, 1);
  // The captions are also the keys of values_. FillValues looks them up with at(), which throws
  // for an unknown key; Fill would swallow that and leave the later rows empty, so change a
  // caption in both places.
  for (const char* caption : {"Swf Version", "Width", "Height", "Frame rate", "Frame count",
                              "Bounding rectangle", "Center"})
    AddRow(QString::fromLatin1(caption));
  swatch_ = new QLabel;
  swatch_->setFixedSize(40, 16);
  // The label paints its palette's Window colour only with this on; FillValues puts the movie's
  // colour there.
  swatch_->setAutoFillBackground(true);
  swatch_->setFrameShape(QFrame::Box);
  AddRow(QStringLiteral("Background color"), swatch_);
  details_ = new QLabel(QStringLiteral("<a href=\"details\">Details</a>"));
  details_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(details_, &QLabel::linkActivated, this, [this] { ShowDetails(); });
  AddRow(QStringLiteral("Compressed"), details_, /*extraFirst=*/false);

  modify_ = new QPushButton(QStringLiteral("&Modify"));
  connect(modify_, &QPushButton::clicked, this, [this] { RunCommand([this] { Modify(); }); });
  auto* close = new QPushButton(QStringLiteral("C&lose"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(modify_);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(source_);
  layout->addLayout(grid_);
  layout->addLayout(buttons);
  // Keeps the dialog at its layout's size hint, so it grows or shrinks when Fill changes the
  // texts.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  InstallHelpKey(this, "d02movinfo.html");
  Fill();
}

void TMovieInfoForm::AddRow(const QString& caption, QWidget* extra, bool extraFirst) {
  // Read once, before anything is added, so that the caption and its value share the row. A new
  // QGridLayout already counts one row, so the first caption lands in row 1.
  const int row = grid_->rowCount();
  auto* value = new QLabel;
  grid_->addWidget(new QLabel(caption), row, 0);
  if (extra) {
    auto* cell = new QHBoxLayout;
    cell->addWidget(extraFirst ? extra : value);
    cell->addWidget(extraFirst ? value : extra);
    cell->addStretch();
    grid_->addLayout(cell, row, 1);
  } else {
    grid_->addWidget(value, row, 1);
  }
  values_[caption] = value;
}

QString TMovieInfoForm::ValueText(const QString& caption) const {
  const auto found = values_.find(caption);
  return found == values_.end() ? QString() : found->second->text();
}

QString TMovieInfoForm::SourceLines() const {
  return source_->toPlainText();
}

QColor TMovieInfoForm::SwatchColour() const {
  return swatch_->palette().color(QPalette::Window);
}

// FillValues sets the rows one after another, so an exception leaves the rows before it new and
// those after it old.
void TMovieInfoForm::Fill() {
  try {
    FillValues();
  } catch (...) {
    // What could not be shown stays as it was.
  }
}

void TMovieInfoForm::FillValues() {
  // Rectangle coordinates are in twips, 20 to a pixel, and the frame rate is in 256ths. Xmin 0 and
  // Xmax 11000 give a width of 550, and a FrameRate of 3072 gives 12. The center divides by 40
  // because it also halves the sum: (0 + 11000) / 40 = 275.
  const MovieSettings s = CurrentSettings(movie_);
  const auto set = [this](const char* caption, const QString& text) {
    values_.at(QString::fromLatin1(caption))->setText(text);
  };
  set("Swf Version", kColon + QString::number(movie_.Version()));
  set("Width", kColon + ShownNumber((s.Xmax - s.Xmin) / 20.0));
  set("Height", kColon + ShownNumber((s.Ymax - s.Ymin) / 20.0));
  set("Frame rate", kColon + ShownNumber(s.FrameRate / 256.0));
  set("Frame count", kColon + QString::number(movie_.Frames.Count()));
  set("Bounding rectangle",
      Point(s.Xmin / 20.0, s.Ymin / 20.0) + QLatin1Char(' ') + Point(s.Xmax / 20.0, s.Ymax / 20.0));
  set("Center", Point((s.Xmin + s.Xmax) / 40.0, (s.Ymin + s.Ymax) / 40.0));
  QPalette palette = swatch_->palette();
  if (s.HasBkgColor) {
    // The name comes in lower case with its #, so 255, 128, 0 goes from "#ff8000" to "#FF8000".
    const QColor colour(s.BkgR, s.BkgG, s.BkgB);
    palette.setColor(QPalette::Window, colour);
    set("Background color", QLatin1Char('#') + colour.name().mid(1).toUpper());
  } else {
    // The local palette hides the method of the same name, hence this->. The swatch takes the
    // dialog's button colour when the movie defines none.
    palette.setColor(QPalette::Window, this->palette().color(QPalette::Button));
    set("Background color", QStringLiteral("undefined"));
  }
  swatch_->setPalette(palette);
  const bool compressed = movie_.Compression.Compressed;
  set("Compressed", kColon + (compressed ? QStringLiteral("Yes") : QStringLiteral("No")));
  details_->setVisible(compressed);
}

// Nothing is written until the form returns a result, so cancelling leaves both the movie and
// modified_ alone. Once set, modified_ stays true, even if a later edit brings the old values
// back.
void TMovieInfoForm::Modify() {
  TModifyForm form(CurrentSettings(movie_), LoadedSettings(movie_), this);
  {
    ModalDialogScope scope;
    // The second test guards the dereference below: an accepted form without a result counts as
    // cancelled.
    if (form.exec() != QDialog::Accepted || !form.Result()) return;
  }
  ApplySettings(movie_, *form.Result());
  modified_ = true;
  Fill();
}

void TMovieInfoForm::ShowDetails() {
  ModalDialogScope scope;
  QMessageBox box(QMessageBox::Information, QStringLiteral("Compression Details"),
                  CompressionDetailsText(movie_), QMessageBox::Ok, this);
  box.exec();
}

bool ShowMovieInfo(QWidget* parent, Flash& movie, const std::string& fileName,
                   const std::string& sourceText) {
  TMovieInfoForm form(movie, fileName, sourceText, parent);
  ModalDialogScope scope;
  form.exec();
  // True after an applied change, however this dialog itself was closed.
  return form.Modified();
}

}  // namespace trevanne::app
