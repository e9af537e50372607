/*
 * Runs the two batch exports behind a shared dialog base that supplies the folder row and the
 * buttons. Each function adds its own options, connects its own handler to OK and blocks in exec.
 * The handler prepares the folder, extracts inside a busy scope, passes the typed path and the
 * count message to Finish, and only then accepts the dialog. If the folder cannot be made, the
 * dialog stays open for another try.
 */
#include "app/fExtract.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "app/AppState.h"
#include "app/QtPlatform.h"
#include "app/fErrorLog.h"
#include "core/ErrorManager.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "core/StatusManager.h"
#include "timeline/BatchExtract.h"

namespace trevanne::app {
namespace {

// The folder row and the buttons that both dialogs share.
class ExtractDialog : public QDialog {
 public:
  // The options layout comes first and starts empty, so that callers can fill it above the folder
  // row. OK is deliberately not tied to accept here: a click closes the dialog only when the
  // caller's handler calls accept. The layouts give the widgets their parent, so the dialog
  // deletes them.
  ExtractDialog(QWidget* owner, const QString& title, const std::string& startFolder)
      : QDialog(owner, kFixedDialog) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    options = new QVBoxLayout;
    layout->addLayout(options);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("&Path")));
    path = new QLineEdit(ToQt(startFolder));
    row->addWidget(path, 1);
    auto* browse = new QPushButton(QStringLiteral("..."));
    row->addWidget(browse);
    layout->addLayout(row);
    buttons = new QDialogButtonBox;
    ok = buttons->addButton(QStringLiteral("O&K"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(browse, &QPushButton::clicked, this, [this] {
      const QString folder = QFileDialog::getExistingDirectory(this, QString(), path->text());
      // A cancelled folder chooser returns an empty string, and the typed path then stays.
      if (!folder.isEmpty()) path->setText(folder);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  }

  // The folder ready for writing, or empty after a message when it cannot be made.
  std::string PreparedFolder() {
    std::string folder = FromQt(path->text());
    const FolderProblem problem = PrepareTargetFolder(folder);
    // An empty field means the current directory. It is returned as "./" because an empty result
    // tells the caller that preparing failed.
    if (problem == FolderProblem::None) return folder.empty() ? "./" : folder;
    QMessageBox::critical(this, QString::fromLatin1(kAppTitle),
                          DialogText(FolderProblemText(problem, folder)));
    return {};
  }

  QVBoxLayout* options;
  QLineEdit* path;
  QDialogButtonBox* buttons;
  QPushButton* ok;
};

// The folder of the last export, or the program's own while none is stored.
std::string StartFolder(const SettingsFile& settings, const std::string& programFolder) {
  const std::string folder = ReadExtractFolder(settings.Read());
  return folder.empty() ? programFolder : folder;
}

// Remembers the path as typed, not the prepared folder, so an empty field leaves the stored one
// alone. The message box blocks, so the error log comes up after it is dismissed.
void Finish(QWidget* owner, const SettingsFile& settings, const QString& path,
            const std::string& message) {
  if (!path.isEmpty() && !settings.ReadOnly())
    settings.Update([&](IniFile& ini) { WriteExtractFolder(ini, FromQt(path)); });
  QMessageBox::information(owner, QString::fromLatin1(kAppTitle), ToQt(message));
  ShowErrorLog();
}

}  // namespace

void ExtractSymbolsDialog(QWidget* owner, Flash& movie, const std::string& programFolder,
                          const SettingsFile& settings) {
  ExtractDialog dialog(owner, QStringLiteral("Save All Library Symbols as Swf"),
                       StartFolder(settings, programFolder));
  dialog.options->addWidget(new QLabel(QStringLiteral("Select symbol types to save:")));
  // The position of a caption is its bit in the type mask built below, so reordering the captions
  // changes what gets extracted.
  const char* const kBoxes[] = {"&Movie clips",  "&Buttons",          "&Graphics",
                                "&Text symbols", "Bitm&aps",          "&Sounds",
                                "&Fonts",        "&Imported symbols", "&Embedded Video"};
  std::vector<QCheckBox*> boxes;
  auto* grid = new QGridLayout;
  for (int i = 0; i < 9; ++i) {
    auto* box = new QCheckBox(QString::fromLatin1(kBoxes[i]));
    box->setChecked(true);
    // Fills downwards, five to a column: box 6 lands in row 1 of column 1.
    grid->addWidget(box, i % 5, i / 5);
    boxes.push_back(box);
  }
  dialog.options->addLayout(grid);
  auto* all = dialog.buttons->addButton(QStringLiteral("A&ll"), QDialogButtonBox::ActionRole);
  auto* none = dialog.buttons->addButton(QStringLiteral("&None"), QDialogButtonBox::ActionRole);
  // OK needs at least one ticked box, so the handler never passes an empty mask. All boxes start
  // ticked, which is why this need not run before the dialog opens.
  const auto enable = [&] {
    bool any = false;
    for (QCheckBox* b : boxes) any |= b->isChecked();
    dialog.ok->setEnabled(any);
  };
  for (QCheckBox* b : boxes) QObject::connect(b, &QCheckBox::toggled, &dialog, enable);
  // Each setChecked that changes a box emits toggled, so both buttons update OK through enable.
  // The captured references to locals hold because exec runs within this function.
  QObject::connect(all, &QPushButton::clicked, &dialog, [&] {
    for (QCheckBox* b : boxes) b->setChecked(true);
  });
  QObject::connect(none, &QPushButton::clicked, &dialog, [&] {
    for (QCheckBox* b : boxes) b->setChecked(false);
  });
  QObject::connect(dialog.ok, &QPushButton::clicked, &dialog, [&] {
    const std::string folder = dialog.PreparedFolder();
    if (folder.empty()) return;
    uint16_t types = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      // With only boxes 0 and 5 ticked the mask is 1 + 32 = 33; all nine give 511.
      if (boxes[i]->isChecked()) types |= static_cast<uint16_t>(1u << i);
    }
    ExtractCount count;
    {
      // The inner block ends the busy scope before Finish opens its message box.
      BusyScope busy("Extracting symbols");
      count = ExtractAllSymbols(movie, folder, types);
    }
    Finish(&dialog, settings, dialog.path->text(), SymbolCountMessage(count.Written));
    dialog.accept();
  });
  ModalDialogScope scope;
  dialog.exec();
}

void ExtractLayersDialog(QWidget* owner, Flash& movie, const ttimelineinfo& timeline,
                         const std::string& programFolder, const SettingsFile& settings) {
  ExtractDialog dialog(owner, QStringLiteral("Save All Layers as Swf"),
                       StartFolder(settings, programFolder));
  // The three boxes start unticked, as Qt creates them, and their states go to the extraction
  // unchanged; a ticked third box therefore means that masking is off.
  auto* visible = new QCheckBox(QStringLiteral("Save &Only Visible Layers in Timeline"));
  auto* actions = new QCheckBox(QStringLiteral("&Enable &Actions"));
  auto* masking = new QCheckBox(QStringLiteral("Disable &Masking"));
  for (QCheckBox* box : {visible, actions, masking}) dialog.options->addWidget(box);
  QObject::connect(dialog.ok, &QPushButton::clicked, &dialog, [&] {
    const std::string folder = dialog.PreparedFolder();
    // PreparedFolder has already shown the reason, so the handler just leaves the dialog open.
    if (folder.empty()) return;
    ExtractCount count;
    {
      BusyScope busy("Extracting layers");
      count = ExtractAllLayers(movie, timeline, folder, visible->isChecked(), actions->isChecked(),
                               masking->isChecked());
    }
    // Runs even when no layer was written, so the path is remembered and the count still reported.
    Finish(&dialog, settings, dialog.path->text(), LayerCountMessage(count.Written));
    dialog.accept();
  });
  ModalDialogScope scope;
  dialog.exec();
}

}  // namespace trevanne::app
