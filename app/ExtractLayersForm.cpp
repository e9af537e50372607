/*
 * Adds three check boxes to the shared extraction dialog and hands their states to
 * ExtractAllLayers when OK is pressed.
 */
#include "app/ExtractLayersForm.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "views/BatchExtract.h"

namespace trevanne::app {

// The movie and the timeline are held by reference and must outlive the dialog. The boxes start
// unchecked each time, as only the folder is remembered.
TExtractLayForm::TExtractLayForm(QWidget* owner, Flash& movie, const ttimelineinfo& timeline,
                                 const std::string& programFolder, const SettingsFile& settings)
    : TExtractForm(owner, QStringLiteral("Save All Layers as Swf"), "d06batchlayers.html",
                   programFolder, settings),
      movie_(movie),
      timeline_(timeline) {
  onlyVisible_ = new QCheckBox(QStringLiteral("Save &Only Visible Layers in Timeline"));
  actions_ = new QCheckBox(QStringLiteral("&Enable &Actions"));
  masking_ = new QCheckBox(QStringLiteral("Disable &Masking"));
  auto* options = new QVBoxLayout;
  for (QCheckBox* box : {onlyVisible_, actions_, masking_}) options->addWidget(box);
  SetOptions(options);
}

std::string TExtractLayForm::RunExtraction(const std::string& folder) {
  // The states are passed as they stand, so the last argument is true when "Disable &Masking" is
  // checked, that is, when masking is not wanted.
  const ExtractCount count = ExtractAllLayers(movie_, timeline_, folder, onlyVisible_->isChecked(),
                                              actions_->isChecked(), masking_->isChecked());
  return LayerCountMessage(count.Written);
}

void ExtractLayersDialog(QWidget* owner, Flash& movie, const ttimelineinfo& timeline,
                         const std::string& programFolder, const SettingsFile& settings) {
  TExtractLayForm dialog(owner, movie, timeline, programFolder, settings);
  ModalDialogScope scope;
  dialog.exec();
}

}  // namespace trevanne::app
