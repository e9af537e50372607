// The two batch dialogs: every library symbol of the chosen kinds, or every timeline layer,
// written as stand-alone movies into one folder.
#pragma once

#include <QDialog>
#include <string>

class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace trevanne {
class Flash;
class SettingsFile;
struct ttimelineinfo;
}  // namespace trevanne

namespace trevanne::app {

// Each shows its dialog modally, counted in ModalCount while it is up.
void ExtractSymbolsDialog(QWidget* owner, Flash& movie, const std::string& programFolder,
                          const SettingsFile& settings);
void ExtractLayersDialog(QWidget* owner, Flash& movie, const ttimelineinfo& timeline,
                         const std::string& programFolder, const SettingsFile& settings);

// What both batch dialogs share: the target folder with its chooser, remembered in the
// settings file across both dialogs, and OK, which makes the folder, runs the extraction,
// reports its count and the error log, and closes.
class TExtractForm : public QDialog {
 public:
  QLineEdit* PathEdit() const { return path_; }
  QPushButton* BrowseButton() const { return browse_; }
  QPushButton* OkButton() const { return ok_; }

  // What "O&K" does. When the folder cannot be made the dialog says so and stays open.
  void Extract();
  // Every way of closing stores a non-empty folder for the next time.
  void done(int result) override;

 protected:
  // helpPage: what F1 shows.
  TExtractForm(QWidget* owner, const QString& title, const std::string& helpPage,
               const std::string& programFolder, const SettingsFile& settings);
  // The options go above the folder row; beside stands right of them (the symbol dialog's
  // "A&ll" and "&None").
  void SetOptions(QLayout* options, QLayout* beside = nullptr);
  // Writes into folder (ending with "/", or empty for the current folder) and returns the
  // count message.
  virtual std::string RunExtraction(const std::string& folder) = 0;

 private:
  void ChooseFolder();
  bool ShowFolderProblem(const std::string& typed);

  const SettingsFile& settings_;
  QVBoxLayout* layout_;
  QLineEdit* path_;
  QPushButton* browse_;
  QPushButton* ok_;
};

}  // namespace trevanne::app
