// The list views of a movie window over their entry lists: a table model whose rows are
// entries and whose cells come from the entries alone, so that a list of any length shows at
// once; the special tags list has a check box per row for the tag's export flag.
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "views/ListCells.h"

class QTableView;

namespace trevanne::app {

class EntryListModel final : public QAbstractTableModel {
 public:
  EntryListModel(EntryList list, const ListContext* context, QObject* parent);

  EntryList List() const { return list_; }
  // The rows to show; the entries stay owned by their list.
  void SetRows(std::vector<oBaseObj*> rows);
  void Clear() { SetRows({}); }
  const std::vector<oBaseObj*>& Rows() const { return rows_; }
  oBaseObj* Entry(int row) const;
  // The first row of entry; -1 when it is not listed.
  int RowOf(const oBaseObj* entry) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  EntryList list_;
  const ListContext* context_;
  std::vector<oBaseObj*> rows_;
};

// A report-style list: grid lines, whole rows, one row selected, no border, the selection
// kept visible without the focus.
QTableView* NewListView(EntryListModel* model, const char* name, QWidget* parent);
// The entry of the view's selected row; none when no row is selected.
oBaseObj* SelectedEntry(const QTableView* view);
int SelectedRow(const QTableView* view);
// Selects and scrolls to row (clearing the selection for -1).
void SelectRow(QTableView* view, int row);

}  // namespace trevanne::app
