/*
 * Provides the frame of the extraction dialogs: a folder row, OK and Cancel, with room on top for
 * the options of a derived class. A derived constructor calls SetOptions, and OK runs Extract,
 * which prepares the folder, calls the derived RunExtraction and shows its message. Both buttons
 * end in done, which stores the folder for the next dialog.
 */
#include "app/ExtractForm.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/CommandGuard.h"
#include "app/HelpBrowser.h"
#include "app/QtPlatform.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "views/BatchExtract.h"

namespace trevanne::app {
namespace {

constexpr int kPathWidth = 320;

// The folder stored last wins; the program folder serves only while none is stored.
std::string StartFolder(const SettingsFile& settings, const std::string& programFolder) {
  const std::string folder = ReadExtractFolder(settings.Read());
  return folder.empty() ? programFolder : folder;
}

void ShowBox(QWidget* owner, QMessageBox::Icon icon, const std::string& text) {
  ModalDialogScope scope;
  QMessageBox box(icon, QString::fromLatin1(kAppTitle), DialogText(text), QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace

TExtractForm::TExtractForm(QWidget* owner, const QString& title, const std::string& helpPage,
                           const std::string& programFolder, const SettingsFile& settings)
    : QDialog(owner, kFixedDialog), settings_(settings) {
  setWindowTitle(title);
  path_ = new QLineEdit(ToQt(StartFolder(settings, programFolder)));
  path_->setMinimumWidth(kPathWidth);
  auto* pathLabel = new QLabel(QStringLiteral("&Path"));
  pathLabel->setBuddy(path_);
  browse_ = new QPushButton(QStringLiteral("..."));
  browse_->setFixedWidth(browse_->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
  connect(browse_, &QPushButton::clicked, this, [this] { RunGuarded([this] { ChooseFolder(); }); });
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(pathLabel);
  pathRow->addWidget(path_, 1);
  pathRow->addWidget(browse_);

  ok_ = new QPushButton(QStringLiteral("O&K"));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &TExtractForm::Extract);
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);

  layout_ = new QVBoxLayout(this);
  layout_->addLayout(pathRow);
  layout_->addLayout(buttons);
  // Ties the dialog's size to its contents, so it grows with the options that a derived
  // constructor inserts after this one has finished.
  layout_->setSizeConstraint(QLayout::SetFixedSize);
  InstallHelpKey(this, helpPage);
}

// Index 0 puts the row above the folder row; a second call would go above the first. Only options
// stretches, so beside keeps its natural width.
void TExtractForm::SetOptions(QLayout* options, QLayout* beside) {
  auto* row = new QHBoxLayout;
  row->addLayout(options, 1);
  if (beside) row->addLayout(beside);
  layout_->insertLayout(0, row);
}

void TExtractForm::ChooseFolder() {
  QFileDialog chooser(this, QString(), path_->text());
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setOption(QFileDialog::ShowDirsOnly);
  ModalDialogScope scope;
  // Cancelling leaves the typed path as it was.
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
  path_->setText(chooser.selectedFiles().first());
}

void TExtractForm::Extract() {
  // A copy: whatever PrepareTargetFolder makes of it, the edit field keeps the typed text, and
  // that text is what done stores.
  std::string folder = FromQt(path_->text());
  const FolderProblem problem = PrepareTargetFolder(folder);
  if (problem != FolderProblem::None) {
    ShowBox(this, QMessageBox::Critical, FolderProblemText(problem, folder));
    return;
  }
  // The count shows also after a failed writer; the error log follows it.
  RunGuarded([&] { ShowBox(this, QMessageBox::Information, RunExtraction(folder)); });
  // Reached even when the extraction threw, since RunGuarded reports exceptions instead of passing
  // them on. If the dialog was opened inside a command, the error log waits until that outer guard
  // ends, after this dialog has closed.
  accept();
}

void TExtractForm::done(int result) {
  const std::string folder = FromQt(path_->text());
  if (!folder.empty() && !settings_.ReadOnly())
    settings_.Update([&](IniFile& ini) { WriteExtractFolder(ini, folder); });
  QDialog::done(result);
}

}  // namespace trevanne::app
