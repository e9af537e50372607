// "Save All Layers as Swf": one movie per timeline layer, the whole timeline restricted to
// that layer's depth.
#pragma once

#include "app/ExtractForm.h"

class QCheckBox;

namespace trevanne::app {

class TExtractLayForm final : public TExtractForm {
 public:
  TExtractLayForm(QWidget* owner, Flash& movie, const ttimelineinfo& timeline,
                  const std::string& programFolder, const SettingsFile& settings);

  QCheckBox* OnlyVisibleBox() const { return onlyVisible_; }
  QCheckBox* ActionsBox() const { return actions_; }
  QCheckBox* MaskingBox() const { return masking_; }

 private:
  std::string RunExtraction(const std::string& folder) override;

  Flash& movie_;
  const ttimelineinfo& timeline_;
  QCheckBox* onlyVisible_;
  QCheckBox* actions_;
  QCheckBox* masking_;
};

}  // namespace trevanne::app
