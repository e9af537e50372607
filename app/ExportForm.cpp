/*
 * Lets the user pick kinds and formats, then exports the movie or one character into the folder
 * that the base dialog asks for. The constructor sets the boxes from the "Export" section of the
 * settings, and done writes them back. Choices is the one place that turns the boxes into
 * ExportOptions; UpdateOk, done and RunExtraction all go through it. The base class calls
 * RunExtraction from OK and shows the message it returns.
 */
#include "app/ExportForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

#include "app/AppState.h"
#include "core/IniFile.h"
#include "export/MovieExport.h"

#ifdef TREVANNE_HAVE_PLAYER
#include "player/PictureExport.h"
#endif

namespace trevanne::app {
namespace {

constexpr char kSection[] = "Export";

struct KindBox {
  const char* caption;
  uint32_t kind;
};

// The position in this table is also the index into kinds_ and decides the place in the grid, so
// the constructor and Choices must walk both in the same order.
constexpr KindBox kKindBoxes[] = {
    {"&Pictures", ExportKind::Images}, {"&Sounds", ExportKind::Sounds},
    {"Sc&ripts", ExportKind::Scripts}, {"&Binary data", ExportKind::Binary},
    {"&Video", ExportKind::Videos},    {"&Texts", ExportKind::Texts},
    {"S&hapes", ExportKind::Shapes},   {"&Morph shapes", ExportKind::Morphs},
    {"&Frames", ExportKind::Frames},   {"F&onts", ExportKind::Fonts},
    {"B&uttons", ExportKind::Buttons},
};
static_assert(std::size(kKindBoxes) == TExportForm::kKindCount);

constexpr int kBoxRows = 6;

// The state is set before the caller connects toggled. A signal during construction would reach
// Choices while some of the box pointers are not set yet.
QCheckBox* NewBox(const char* caption, bool checked) {
  auto* box = new QCheckBox(QString::fromLatin1(caption));
  box->setChecked(checked);
  return box;
}

}  // namespace

TExportForm::TExportForm(QWidget* owner, Flash& movie, std::string moviePath, const Tag* only,
                         const std::string& programFolder, const SettingsFile& settings)
    : TExtractForm(owner, only ? QStringLiteral("Export Selected") : QStringLiteral("Export All"),
                   "d05batchlibrary.html", programFolder, settings),
      movie_(movie),
      moviePath_(std::move(moviePath)),
      only_(only),
      settings_(settings) {
  const IniFile ini = settings.Read();
  // Without a stored value all kinds are on. A stored 0, left by closing the dialog with every
  // kind off, opens it with none checked and OK disabled.
  const uint32_t kinds =
      static_cast<uint32_t>(ini.ReadInteger(kSection, "Kinds", static_cast<int>(ExportKind::All)));
  auto* group = new QGroupBox(QStringLiteral("Export these kinds:"));
  auto* grid = new QGridLayout(group);
  for (int i = 0; i < kKindCount; ++i) {
    kinds_[i] = NewBox(kKindBoxes[i].caption, kinds & kKindBoxes[i].kind);
    connect(kinds_[i], &QCheckBox::toggled, this, [this] { UpdateOk(); });
    // Fills column by column, six to a column: index 7, "&Morph shapes", lands in row 1 of column
    // 1.
    grid->addWidget(kinds_[i], i % kBoxRows, i / kBoxRows);
  }
  auto* formats = new QGroupBox(QStringLiteral("Formats:"));
  auto* column = new QVBoxLayout(formats);
  png_ = NewBox("Drawings as &PNG (else SVG)", ini.ReadBool(kSection, "PngPictures", false));
  jpeg_ = NewBox("&JPEG pictures with alpha as their JPEG",
                 ini.ReadBool(kSection, "StoredJpeg", false));
  pcode_ = NewBox("Scripts as p-co&de", ini.ReadBool(kSection, "Pcode", false));
  for (QCheckBox* box : {png_, jpeg_, pcode_}) column->addWidget(box);
  auto* options = new QVBoxLayout;
  options->addWidget(group);
  options->addWidget(formats);
  SetOptions(options);
  UpdateOk();
}

// The caption must match in full, with its "&": "Sc&ripts" finds the box, "Scripts" gives nullptr.
QCheckBox* TExportForm::Box(const QString& caption) const {
  for (QCheckBox* box : kinds_) {
    if (box->text() == caption) return box;
  }
  for (QCheckBox* box : {png_, jpeg_, pcode_}) {
    if (box->text() == caption) return box;
  }
  return nullptr;
}

ExportOptions TExportForm::Choices() const {
  ExportOptions options;
  // Cleared first, so that only checked boxes count, whatever ExportOptions starts with. Pictures
  // and sounds checked give Images | Sounds.
  options.Kinds = 0;
  for (int i = 0; i < kKindCount; ++i) {
    if (kinds_[i]->isChecked()) options.Kinds |= kKindBoxes[i].kind;
  }
  options.PngPictures = png_->isChecked();
  options.StoredJpeg = jpeg_->isChecked();
  options.Pcode = pcode_->isChecked();
  options.OnlyCharacter = only_;
  return options;
}

void TExportForm::UpdateOk() {
  OkButton()->setEnabled(Choices().Kinds != 0);
}

// Runs for Cancel as well as OK, so the choices are kept even when nothing was exported; read-only
// settings are left alone. The base class then stores the folder and closes.
void TExportForm::done(int result) {
  const ExportOptions choices = Choices();
  if (!settings_.ReadOnly()) {
    settings_.Update([&](IniFile& ini) {
      ini.WriteInteger(kSection, "Kinds", static_cast<int>(choices.Kinds));
      ini.WriteBool(kSection, "PngPictures", choices.PngPictures);
      ini.WriteBool(kSection, "StoredJpeg", choices.StoredJpeg);
      ini.WriteBool(kSection, "Pcode", choices.Pcode);
    });
  }
  TExtractForm::done(result);
}

std::string TExportForm::RunExtraction(const std::string& folder) {
  QProgressDialog progress(QStringLiteral("Exporting..."), QStringLiteral("&Abort"), 0, 100, this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  // The export runs on the user interface thread, so events must be processed here for a click on
  // "&Abort" to arrive. The result is false once it has.
  const auto keepGoing = [&progress](int percent) {
    progress.setValue(percent);
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  };
  // An empty folder means the current one, which the target gets as ".".
  ExportTarget target(folder.empty() ? std::string(".") : folder, {});
#ifdef TREVANNE_HAVE_PLAYER
  player::PictureExport pictures(moviePath_);
  ExportMovie(movie_, Choices(), target, &pictures, keepGoing);
#else
  ExportMovie(movie_, Choices(), target, nullptr, keepGoing);
#endif
  // The count comes from the target, so an export that returns early after an abort still reports
  // the files written until then.
  return ExportCountMessage(target.WrittenCount());
}

void ExportDialog(QWidget* owner, Flash& movie, const std::string& moviePath, const Tag* only,
                  const std::string& programFolder, const SettingsFile& settings) {
  TExportForm dialog(owner, movie, moviePath, only, programFolder, settings);
  ModalDialogScope scope;
  dialog.exec();
}

}  // namespace trevanne::app
