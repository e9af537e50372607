// "Save All Library Symbols as Swf": one movie per character of the chosen kinds.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "app/ExtractForm.h"

class QCheckBox;

namespace trevanne::app {

class TExtractSymForm final : public TExtractForm {
 public:
  static constexpr int kBoxCount = 9;

  TExtractSymForm(QWidget* owner, Flash& movie, const std::string& programFolder,
                  const SettingsFile& settings);

  // By caption ("&Movie clips", ...); nullptr for another caption.
  QCheckBox* Box(const QString& caption) const;
  QPushButton* AllButton() const { return all_; }
  QPushButton* NoneButton() const { return none_; }
  // The SymbolTypes bits of the checked boxes.
  uint16_t CheckedTypes() const;

 private:
  std::string RunExtraction(const std::string& folder) override;
  void CheckAll(bool checked);
  void UpdateOk();

  Flash& movie_;
  std::array<QCheckBox*, kBoxCount> boxes_{};
  QPushButton* all_;
  QPushButton* none_;
};

}  // namespace trevanne::app
