/*
 * Turns a typed pattern into a numbered list of script lines and takes the script pane to the line
 * chosen. The form only collects input and displays results; SwfFindCommands runs the search and
 * keeps, for each listed line, its entry and line number. List row i and found_[i] must describe
 * the same line, so both are filled in one loop and emptied together. A search also records the
 * pane's mode, and a later choice is checked against it before the stored line number is used.
 */
#include "app/SwfFindCommands.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/CommandGuard.h"
#include "app/QtPlatform.h"
#include "app/SwfForm.h"
#include "app/SwfLists.h"
#include "core/ErrorManager.h"
#include "core/StatusManager.h"
#include "decompiler/ScriptEntries.h"

namespace trevanne::app {
namespace {

// The total is tested first, so the cap is mentioned only when lines were left out: 25000 found
// with 10000 listed gives "25000 lines found, the first 10000 listed".
QString FoundCaption(size_t listed, size_t total) {
  if (total == 0) return QStringLiteral("No line found");
  if (total == 1) return QStringLiteral("1 line found");
  if (listed < total)
    return QStringLiteral("%1 lines found, the first %2 listed").arg(total).arg(listed);
  return QStringLiteral("%1 lines found").arg(total);
}

}  // namespace

TFindScriptsForm::TFindScriptsForm(SwfFindCommands& commands, QWidget* parent)
    : QDialog(parent),
      commands_(commands),
      pattern_(new QLineEdit),
      ignoreCase_(new QCheckBox(QStringLiteral("Ignore &case"))),
      regex_(new QCheckBox(QStringLiteral("&Regular expression"))),
      wholeWords_(new QCheckBox(QStringLiteral("&Whole words"))),
      hits_(new QListWidget),
      status_(new QLabel) {
  setObjectName(QStringLiteral("FindScriptsForm"));
  setWindowTitle(QStringLiteral("Find in Scripts"));
  // Non-modal, so the main window stays usable while the user steps through the lines found.
  setModal(false);
  pattern_->setObjectName(QStringLiteral("FindPattern"));
  hits_->setObjectName(QStringLiteral("FindHits"));
  status_->setObjectName(QStringLiteral("FindStatus"));
  auto* find = new QPushButton(QStringLiteral("&Find"));
  // As the default button it is also pressed by Enter in the pattern field.
  find->setDefault(true);
  auto* patternRow = new QHBoxLayout;
  patternRow->addWidget(new QLabel(QStringLiteral("Find :")));
  patternRow->addWidget(pattern_, 1);
  patternRow->addWidget(find);
  auto* optionRow = new QHBoxLayout;
  for (QCheckBox* box : {ignoreCase_, regex_, wholeWords_}) optionRow->addWidget(box);
  optionRow->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(patternRow);
  layout->addLayout(optionRow);
  layout->addWidget(hits_, 1);
  layout->addWidget(status_);
  resize(560, 360);
  connect(find, &QPushButton::clicked, this, [this] { RunCommand([this] { FindNow(); }); });
  connect(hits_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Qt reports row -1 when the list has no current item.
    if (row >= 0) RunCommand([this, row] { commands_.ShowHit(row); });
  });
  // Enter on a line already current shows it again (the pane may have moved on).
  connect(hits_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    const int row = hits_->row(item);
    RunCommand([this, row] { commands_.ShowHit(row); });
  });
}

SearchOptions TFindScriptsForm::Options() const {
  SearchOptions options;
  options.IgnoreCase = ignoreCase_->isChecked();
  options.Extended = regex_->isChecked();
  options.WholeWords = wholeWords_->isChecked();
  return options;
}

void TFindScriptsForm::FindNow() {
  commands_.Find(FromQt(pattern_->text()), Options());
}

void TFindScriptsForm::ShowHits(const QStringList& lines, size_t total) {
  // Refilling the list can move its current row; with signals on, that would call ShowHit in the
  // middle of an update.
  const QSignalBlocker block(hits_);
  hits_->clear();
  hits_->addItems(lines);
  status_->setText(FoundCaption(static_cast<size_t>(lines.size()), total));
}

SwfFindCommands::SwfFindCommands(TSwfForm& window) : window_(window) {
  window_.Actions().Bind(SwfAction::FindInScripts, [this] { ShowFindWindow(); });
}

// The window is the dialog's parent and may have deleted it already; the QPointer is then null and
// the delete does nothing. Otherwise the dialog must go now, since it holds a reference to this
// object.
SwfFindCommands::~SwfFindCommands() {
  delete dialog_.data();
}

bool SwfFindCommands::CanFind() const {
  return window_.ListModel(EntryList::Scripts)->rowCount() > 0;
}

void SwfFindCommands::UpdateActions() {
  window_.Action(SwfAction::FindInScripts)->setEnabled(CanFind());
}

void SwfFindCommands::ShowFindWindow() {
  if (!dialog_) dialog_ = new TFindScriptsForm(*this, &window_);
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
  dialog_->PatternEdit()->setFocus();
  dialog_->PatternEdit()->selectAll();
}

void SwfFindCommands::Find(const std::string& pattern, const SearchOptions& options) {
  if (!dialog_) dialog_ = new TFindScriptsForm(*this, &window_);
  // Done before the pattern is checked, so an empty or bad pattern leaves an empty list, not the
  // previous result.
  Forget();
  ScriptPattern compiled;
  std::string error;
  if (pattern.empty()) return;
  if (!compiled.Compile(pattern, options, error)) {
    Warning("Bad pattern: " + error);
    return;
  }
  BusyScope busy("Searching scripts");
  pattern_ = pattern;
  options_ = options;
  searchedMode_ = PaneMode();
  // The texts as the pane shows them, so that a line found is the pane's line of that number.
  const std::vector<oBaseObj*>& rows = window_.ListModel(EntryList::Scripts)->Rows();
  std::vector<ScriptText> texts;
  texts.reserve(rows.size());
  // One text per row in row order, so hit.Script indexes both texts and rows.
  for (oBaseObj* row : rows) {
    texts.push_back(ScriptEntryText(static_cast<const ScriptEntry&>(*row), window_.Movie(),
                                    searchedMode_.first, searchedMode_.second));
  }
  const std::vector<ScriptHit> hits = FindScriptHits(texts, compiled);
  QStringList lines;
  for (const ScriptHit& hit : hits) {
    // Only the listing stops at the cap; hits.size() still gives the caption the full count.
    if (found_.size() == kMaxListedHits) break;
    const ScriptText& text = texts[hit.Script];
    found_.push_back({rows[hit.Script], static_cast<int>(hit.Line)});
    lines.push_back(
        ToQt(text.Location + ":" + std::to_string(hit.Line + 1) + ": " + text.Lines[hit.Line]));
  }
  dialog_->ShowHits(lines, hits.size());
}

std::pair<bool, int> SwfFindCommands::PaneMode() const {
  return {window_.Manager().Pcode, window_.Manager().ScriptVersion()};
}

void SwfFindCommands::Forget() {
  found_.clear();
  if (dialog_) dialog_->ShowHits({}, 0);
}

void SwfFindCommands::ShowHit(int i) {
  if (i < 0 || static_cast<size_t>(i) >= found_.size()) return;
  if (PaneMode() != searchedMode_) {
    const std::string pattern = pattern_;
    // The new search replaces found_, so i may now mean another line; nothing is shown until the
    // user chooses again.
    Find(pattern, options_);
    return;
  }
  const FoundLine hit = found_[static_cast<size_t>(i)];
  // The stored entry is only compared by address here, not dereferenced, as the list may have
  // changed since the search.
  const int row =
      window_.FindRow(EntryList::Scripts, [&hit](const oBaseObj* e) { return e == hit.entry; });
  if (row < 0) return;  // the lists were built again since the search
  QTableView* scripts = window_.ListView(EntryList::Scripts);
  window_.Tabs()->setCurrentIndex(TabScripts);
  scripts->setFocus();
  if (SelectedRow(scripts) != row) {
    SelectRow(scripts, row);
    window_.SelectionChanged(SkipUpdate::Nothing);
  }
  // Must precede the reading of the pane's document, because hit.line counts lines in the selected
  // script's text.
  FlushUpdate();
  QTextEdit* pane = window_.ScriptPane();
  const QTextBlock block = pane->document()->findBlockByNumber(hit.line);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  // Moving with the anchor kept selects the whole line.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  pane->setTextCursor(cursor);
  pane->ensureCursorVisible();
}

}  // namespace trevanne::app
