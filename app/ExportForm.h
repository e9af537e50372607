// "Export All..." and "Export Selected...": what a movie holds (or the selected character)
// written as ordinary files into a folder, with the kinds and formats chosen in a small dialog
// that keeps the last choices in the settings file, and a progress window that can abort.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "app/ExtractForm.h"
#include "export/ExportTarget.h"

class QCheckBox;

namespace trevanne {
class Tag;
}

namespace trevanne::app {

// Shows the dialog modally; only: the selected character, or null for the whole movie.
void ExportDialog(QWidget* owner, Flash& movie, const std::string& moviePath, const Tag* only,
                  const std::string& programFolder, const SettingsFile& settings);

class TExportForm final : public TExtractForm {
 public:
  static constexpr int kKindCount = 11;

  TExportForm(QWidget* owner, Flash& movie, std::string moviePath, const Tag* only,
              const std::string& programFolder, const SettingsFile& settings);

  // A check box by caption ("&Pictures", "Drawings as &PNG", ...); nullptr for none.
  QCheckBox* Box(const QString& caption) const;
  ExportOptions Choices() const;
  void done(int result) override;

 private:
  std::string RunExtraction(const std::string& folder) override;
  void UpdateOk();

  Flash& movie_;
  const std::string moviePath_;
  const Tag* only_;
  const SettingsFile& settings_;
  std::array<QCheckBox*, kKindCount> kinds_{};
  QCheckBox* png_;
  QCheckBox* jpeg_;
  QCheckBox* pcode_;
};

}  // namespace trevanne::app
