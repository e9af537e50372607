/*
 * Shows the candidates as rows in their given order, so that a row's position is also the index
 * into the dialog's own copy of them and the result of the choice. Open and Preview follow the
 * selection through UpdateButtons. Accepting merely closes the dialog; Choose then reads which row
 * is selected.
 */
#include "app/SelectSwfDialog.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/QtPlatform.h"

namespace trevanne::app {

TSelSwfDlg::TSelSwfDlg(const std::string& sourceName,
                       const std::vector<PlatformServices::SwfCandidate>& candidates,
                       QWidget* parent)
    : QDialog(parent), candidates_(candidates) {
  // Only the default: the Preview button looks Previewer up at each click, so a replacement set
  // after construction takes effect.
  Previewer = [](const std::string& file) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQt(file)));
  };
  setWindowTitle(QStringLiteral("Select SWF File"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Following SWF candidates were found in the file")));
  auto* source = new QLineEdit(ToQt(sourceName));
  source->setReadOnly(true);
  layout->addWidget(source);

  list_ = new QTreeWidget;
  list_->setHeaderLabels({"#", "Version", "Length", "Offset"});
  list_->setRootIsDecorated(false);
  list_->setAllColumnsShowFocus(true);
  for (size_t i = 0; i < candidates_.size(); ++i) {
    const auto& c = candidates_[i];
    // The first column counts from 1 while the result counts from 0: the row shown as 3 is
    // returned as 2.
    auto* row = new QTreeWidgetItem({QString::number(i + 1), QString::number(c.version),
                                     QString::number(c.length), QString::number(c.offset)});
    for (int column = 0; column < 4; ++column) row->setTextAlignment(column, Qt::AlignRight);
    list_->addTopLevelItem(row);
  }
  layout->addWidget(list_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  open_ = new QPushButton(QStringLiteral("&Open"));
  open_->setDefault(true);
  preview_ = new QPushButton(QStringLiteral("&Preview"));
  preview_->setToolTip(QStringLiteral("Executes the SWF with system associated application"));
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
  for (QPushButton* b : {open_, preview_, cancel}) buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(open_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(preview_, &QPushButton::clicked, this, [this] {
    const int row = SelectedRow();
    if (row >= 0 && Previewer) Previewer(candidates_[static_cast<size_t>(row)].scratchFile);
  });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  // A double click ends the dialog as Open does, and the row is taken from the selection
  // afterwards.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
  // Filling the list selects nothing, so this first call disables Open and Preview until a row is
  // picked.
  UpdateButtons();
  resize(420, 260);
}

int TSelSwfDlg::SelectedRow() const {
  const auto selected = list_->selectedItems();
  // A QTreeWidget selects a single row by default, so the first selected item is the only one.
  return selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.first());
}

void TSelSwfDlg::UpdateButtons() {
  const bool any = SelectedRow() >= 0;
  open_->setEnabled(any);
  preview_->setEnabled(any);
}

int TSelSwfDlg::Choose() {
  // Accepting with no row selected gives -1 as well, the same as cancelling.
  return exec() == QDialog::Accepted ? SelectedRow() : -1;
}

}  // namespace trevanne::app
