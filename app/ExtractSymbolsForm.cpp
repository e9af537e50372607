/*
 * Lets the user choose symbol types and saves the library symbols of those types as movies. One
 * table ties each check box to its type bit; CheckedTypes combines the bits of the checked boxes,
 * both for UpdateOk, which blocks OK while there are none, and for RunExtraction. The folder, the
 * buttons and the closing come from the base dialog.
 */
#include "app/ExtractSymbolsForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "views/BatchExtract.h"

namespace trevanne::app {
namespace {

struct SymbolBox {
  const char* caption;
  uint16_t type;
};

// The order decides the index into boxes_ and the place in the grid. A new type needs a row here
// and a larger kBoxCount; with the count raised alone, the last entry would have a null caption
// and no type bit.
constexpr SymbolBox kSymbolBoxes[TExtractSymForm::kBoxCount] = {
    {"&Movie clips", SymbolTypes::MovieClips},
    {"&Buttons", SymbolTypes::Buttons},
    {"&Graphics", SymbolTypes::Graphics},
    {"&Text symbols", SymbolTypes::Text},
    {"Bitm&aps", SymbolTypes::Bitmaps},
    {"&Sounds", SymbolTypes::Sounds},
    {"&Fonts", SymbolTypes::Fonts},
    {"&Imported symbols", SymbolTypes::Imported},
    {"&Embedded Video", SymbolTypes::Video},
};

constexpr int kBoxRows = 3;

}  // namespace

TExtractSymForm::TExtractSymForm(QWidget* owner, Flash& movie, const std::string& programFolder,
                                 const SettingsFile& settings)
    : TExtractForm(owner, QStringLiteral("Save All Library Symbols as Swf"), "d05batchlibrary.html",
                   programFolder, settings),
      movie_(movie) {
  auto* group = new QGroupBox(QStringLiteral("Select symbol types to save:"));
  auto* grid = new QGridLayout(group);
  for (int i = 0; i < kBoxCount; ++i) {
    boxes_[i] = new QCheckBox(QString::fromLatin1(kSymbolBoxes[i].caption));
    // Checked before toggled is connected, because UpdateOk reads every box and the later ones do
    // not exist yet.
    boxes_[i]->setChecked(true);
    connect(boxes_[i], &QCheckBox::toggled, this, [this] { UpdateOk(); });
    // Three to a column: index 5, "&Sounds", goes to row 2 of column 1.
    grid->addWidget(boxes_[i], i % kBoxRows, i / kBoxRows);
  }
  auto* options = new QVBoxLayout;
  options->addWidget(group);

  all_ = new QPushButton(QStringLiteral("A&ll"));
  none_ = new QPushButton(QStringLiteral("&None"));
  connect(all_, &QPushButton::clicked, this, [this] { CheckAll(true); });
  connect(none_, &QPushButton::clicked, this, [this] { CheckAll(false); });
  auto* beside = new QVBoxLayout;
  // Moves the buttons down by about the height of the group's title, towards the first row of
  // boxes.
  beside->addSpacing(group->fontMetrics().height());
  beside->addWidget(all_);
  beside->addWidget(none_);
  beside->addStretch();
  SetOptions(options, beside);
  UpdateOk();
}

QCheckBox* TExtractSymForm::Box(const QString& caption) const {
  for (QCheckBox* box : boxes_) {
    if (box->text() == caption) return box;
  }
  return nullptr;
}

uint16_t TExtractSymForm::CheckedTypes() const {
  uint16_t types = 0;
  for (int i = 0; i < kBoxCount; ++i) {
    if (boxes_[i]->isChecked()) types |= kSymbolBoxes[i].type;
  }
  return types;
}

void TExtractSymForm::CheckAll(bool checked) {
  // Each box that changes sends toggled and so runs UpdateOk; after "&None" the last of these
  // calls finds no type left and disables OK.
  for (QCheckBox* box : boxes_) box->setChecked(checked);
}

void TExtractSymForm::UpdateOk() {
  OkButton()->setEnabled(CheckedTypes() != 0);
}

std::string TExtractSymForm::RunExtraction(const std::string& folder) {
  return SymbolCountMessage(ExtractAllSymbols(movie_, folder, CheckedTypes()).Written);
}

void ExtractSymbolsDialog(QWidget* owner, Flash& movie, const std::string& programFolder,
                          const SettingsFile& settings) {
  // The types are not stored, so each new dialog starts with all of them checked.
  TExtractSymForm dialog(owner, movie, programFolder, settings);
  ModalDialogScope scope;
  dialog.exec();
}

}  // namespace trevanne::app
