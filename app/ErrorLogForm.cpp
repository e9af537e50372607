/*
 * Keeps the program's error log window and fills it from the error manager when there is something
 * to show. The constructor registers the form in a static pointer, through which ShowErrorLog
 * finds it, and the destructor takes it out again. ShowErrorLog copies the lines into the table,
 * empties the log, runs the window modally and then clears the table.
 */
#include "app/ErrorLogForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/AppState.h"
#include "app/HelpBrowser.h"
#include "app/QtPlatform.h"
#include "core/ErrorManager.h"
#include "core/Preferences.h"
#include "core/StatusManager.h"

namespace trevanne::app {
namespace {

TErrorForm*& TheErrorForm() {
  static TErrorForm* form = nullptr;
  return form;
}

}  // namespace

namespace {

std::string Counted(int count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

// Kinds that do not occur are left out: two errors and one question give "2 errors, 1 question".
// When nothing was counted the text is "0 errors", not empty.
std::string ErrorCountText(const std::vector<std::string>& log) {
  int errors = 0, warnings = 0, questions = 0;
  for (const std::string& line : log) {
    switch (KindOfLogLine(line)) {
      case LogLineKind::Error:
        ++errors;
        break;
      case LogLineKind::Warning:
        ++warnings;
        break;
      case LogLineKind::Question:
        ++questions;
        break;
    }
  }
  std::string text;
  const auto add = [&text](int count, const char* noun) {
    if (count == 0) return;
    text += (text.empty() ? "" : ", ") + Counted(count, noun);
  };
  add(errors, "error");
  add(warnings, "warning");
  add(questions, "question");
  return text.empty() ? Counted(0, "error") : text;
}

TErrorForm::TErrorForm(QWidget* owner) : QDialog(owner, Qt::Tool) {
  setWindowTitle(QStringLiteral("Error Log"));
  setMinimumSize(250, 250);
  resize(378, 364);
  list_ = new QTableWidget(0, 2);
  list_->horizontalHeader()->hide();
  list_->verticalHeader()->hide();
  list_->setColumnWidth(0, 35);
  list_->setColumnWidth(1, 640);
  list_->setShowGrid(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setWordWrap(false);
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
  count_ = new QLabel;
  auto* close = new QPushButton(QStringLiteral("&Close"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(count_);
  bottom->addStretch();
  bottom->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(bottom);
  InstallHelpKey(this, "d07errorlog.html");
  TheErrorForm() = this;
}

TErrorForm::~TErrorForm() {
  // A form made later has taken over the pointer; the end of the older one must not unregister it.
  if (TheErrorForm() == this) TheErrorForm() = nullptr;
}

void TErrorForm::Fill(const std::vector<std::string>& log) {
  Clear();
  count_->setText(ToQt(ErrorCountText(log)));
  // Only the table is cut off; the count text covers the whole log. With 1200 lines, all 1200 go
  // into the count and 1000 get a row.
  const int rows = std::min(static_cast<int>(log.size()), kMaxErrorLogRows);
  list_->setRowCount(rows);
  for (int i = 0; i < rows; ++i) {
    auto* number = new QTableWidgetItem(QString::number(i + 1));
    number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    list_->setItem(i, 0, number);
    list_->setItem(i, 1, new QTableWidgetItem(ToQt(log[static_cast<size_t>(i)])));
  }
}

void TErrorForm::Clear() {
  list_->clearContents();
  list_->setRowCount(0);
}

QString TErrorForm::CountText() const {
  return count_->text();
}

TErrorForm* ErrorForm() {
  return TheErrorForm();
}

void ShowErrorLog() {
  const int count = Errors().ErrorCount();
  if (count == 0) return;
  TErrorForm* form = ErrorForm();
  try {
    BusyScope busy("Generating Error Log");
    if (form) {
      form->Fill(Errors().Log());
    } else {
      DebugWarning("Cannot show " + std::to_string(count) + " errors, ErrorForm=nil");
    }
  } catch (...) {
    // Emptied on failure too, before the exception goes on to the guard; otherwise the next guard
    // to end would find the same lines again.
    Errors().ResetErrors();
    throw;
  }
  // The table has its own copy by now. The log must be empty before exec, because a timer guard
  // that ends inside the dialog's event loop calls ShowErrorLog again and would otherwise find
  // these errors a second time.
  Errors().ResetErrors();
  if (!form) return;
  {
    ModalDialogScope scope;
    if (!Prefs().SupressErrorLog) form->exec();
  }
  form->Clear();
}

}  // namespace trevanne::app
