/*
 * Backs each list with a Qt table model over borrowed entry pointers, and supplies the helpers
 * that build a view on it and move its selection. SetRows installs the pointers, and data() then
 * works out each cell when the view asks for it. A view row is the index into rows_, so what
 * SelectedRow returns can go straight to Entry, and RowOf turns an entry back into a row for
 * SelectRow. The entries must outlive their stay in the model.
 */
#include "app/SwfLists.h"

#include <QHeaderView>
#include <QTableView>

#include "app/QtPlatform.h"
#include "app/SwfImages.h"
#include "model/Tag.h"
#include "views/FlashInfo.h"

namespace trevanne::app {

EntryListModel::EntryListModel(EntryList list, const ListContext* context, QObject* parent)
    : QAbstractTableModel(parent), list_(list), context_(context) {}

// A model reset makes attached views drop their selection. To keep an entry selected, find it
// afterwards with RowOf and pass the result to SelectRow.
void EntryListModel::SetRows(std::vector<oBaseObj*> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

// Out-of-range rows give nullptr, so callers may pass the -1 that SelectedRow returns or the row
// of an invalid index.
oBaseObj* EntryListModel::Entry(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)]
                                                          : nullptr;
}

int EntryListModel::RowOf(const oBaseObj* entry) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i] == entry) return static_cast<int>(i);
  }
  return -1;
}

// Cells have no children, so a valid parent reports no rows, as Qt expects of a table.
int EntryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount(list_);
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
  const oBaseObj* entry = Entry(index.row());
  if (!entry) return {};
  // Answered before the role filter below, which would drop the check state. The cast relies on
  // list_ alone: this list may hold only SpecialTagEntry objects.
  if (role == Qt::CheckStateRole && list_ == EntryList::SpecialTags && index.column() == 0) {
    const Tag* tag = static_cast<const SpecialTagEntry*>(entry)->SpecialTag;
    return tag && tag->Enabled ? Qt::Checked : Qt::Unchecked;
  }
  if (role != Qt::DisplayRole && role != Qt::DecorationRole) return {};
  const ListCell cell = CellOf(list_, *entry, index.column(), *context_);
  if (role == Qt::DisplayRole) return ToQt(cell.Text);
  if (cell.Icon == kNoIcon) return {};
  return SwfIcon(cell.Icon);
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  const ListCell cell = HeaderCell(list_, section);
  if (role == Qt::DisplayRole) return ToQt(cell.Text);
  if (role == Qt::DecorationRole && cell.Icon != kNoIcon) return SwfIcon(cell.Icon);
  return {};
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // The check box responds to clicks although NewListView switches edit triggers off, because the
  // delegate toggles it through setData without opening an editor.
  if (list_ == EntryList::SpecialTags && index.column() == 0) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

bool EntryListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || list_ != EntryList::SpecialTags || index.column() != 0)
    return false;
  oBaseObj* entry = Entry(index.row());
  Tag* tag = entry ? static_cast<SpecialTagEntry*>(entry)->SpecialTag : nullptr;
  if (!tag) return false;
  // A tag left unchecked is left out when the movie is written.
  tag->Enabled = value.toInt() == Qt::Checked;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

QTableView* NewListView(EntryListModel* model, const char* name, QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setObjectName(QString::fromLatin1(name));
  // The view does not take ownership of the model, whose lifetime depends on its own parent.
  view->setModel(model);
  view->setShowGrid(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setFrameShape(QFrame::NoFrame);
  view->setWordWrap(false);
  view->setIconSize(QSize(16, 16));
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(18);
  view->horizontalHeader()->setHighlightSections(false);
  view->horizontalHeader()->setStretchLastSection(false);
  view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  // The selection stays as bright without the focus as with it.
  QPalette palette = view->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  view->setPalette(palette);
  return view;
}

// selectedRows reports only rows selected across all columns, which SelectRows behaviour ensures;
// single selection makes the first the only one.
int SelectedRow(const QTableView* view) {
  const QModelIndexList rows = view->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

// The unchecked cast requires a view whose model is an EntryListModel, as NewListView sets up.
oBaseObj* SelectedEntry(const QTableView* view) {
  const auto* model = static_cast<const EntryListModel*>(view->model());
  return model->Entry(SelectedRow(view));
}

void SelectRow(QTableView* view, int row) {
  if (row < 0 || row >= view->model()->rowCount()) {
    view->clearSelection();
    return;
  }
  const QModelIndex index = view->model()->index(row, 0);
  // Moves the current index along with the selection, so that arrow keys continue from this row.
  // The Rows flag is needed for SelectedRow to find it.
  view->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view->scrollTo(index);
}

}  // namespace trevanne::app
