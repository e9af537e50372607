#include "app/ScriptPane.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "app/QtPlatform.h"
#include "app/UpdateManager.h"

namespace trevanne::app {

TextEditTarget::TextEditTarget(QTextEdit* edit) : edit_(edit), cursor_(edit->document()) {
  // A read-only pane has nothing to undo; the history would only keep every script shown.
  edit->document()->setUndoRedoEnabled(false);
  cursor_.movePosition(QTextCursor::End);
}

void TextEditTarget::AddLine(const std::string& line) {
  cursor_.movePosition(QTextCursor::End);
  QTextCharFormat plain;
  plain.setForeground(Qt::black);
  cursor_.insertText(ToQt(line) + QChar('\n'), plain);
}

int64_t TextEditTarget::TextLength() const {
  // The document counts one more character than it holds: the end of its last block.
  return edit_->document()->characterCount() - 1;
}

// Everything written during an update is one edit of the document, laid out once at its end:
// each colour run applied to a laid-out document relayouts the text again, which made a script
// of a few thousand lines take many seconds.
void TextEditTarget::BeginUpdate() {
  if (updates_++ > 0) return;
  edit_->setUpdatesEnabled(false);
  cursor_.beginEditBlock();
}

void TextEditTarget::EndUpdate() {
  if (updates_ == 0 || --updates_ > 0) return;
  cursor_.endEditBlock();
  edit_->setUpdatesEnabled(true);
}

void TextEditTarget::ColorRange(int64_t start, int64_t end, int32_t color) {
  const int64_t length = TextLength();
  start = std::clamp<int64_t>(start, 0, length);
  end = std::clamp<int64_t>(end, start, length);
  if (start == end) return;
  QTextCursor range(edit_->document());
  range.setPosition(static_cast<int>(start));
  range.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
  QTextCharFormat format;
  format.setForeground(ScriptColor(color));
  range.mergeCharFormat(format);
}

void TextEditTarget::PlaceCaretAtEnd(int32_t typingColor) {
  QTextCursor caret(edit_->document());
  caret.movePosition(QTextCursor::End);
  edit_->setTextCursor(caret);
  edit_->setTextColor(ScriptColor(typingColor));
}

void TextEditTarget::PlaceCaretAtStart() {
  QTextCursor caret(edit_->document());
  caret.movePosition(QTextCursor::Start);
  edit_->setTextCursor(caret);
}

void ClearScriptPane(QTextEdit* edit) {
  edit->clear();
  edit->setTextColor(Qt::black);
}

int ScriptPaneLineCount(const QTextEdit* edit) {
  const QTextDocument* doc = edit->document();
  if (doc->isEmpty()) return 0;
  // Every line ends in a line break, which leaves an empty last block.
  int count = doc->blockCount();
  if (doc->lastBlock().text().isEmpty()) --count;
  return count;
}

}  // namespace trevanne::app
