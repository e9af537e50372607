// The script pane as a target of the script text writer: lines appended to a read-only rich
// text control, with the writer's colour runs applied to its characters.
#pragma once

#include <QTextCursor>

#include "core/MyText.h"

class QTextEdit;

namespace trevanne::app {

class TextEditTarget final : public RichTextTarget {
 public:
  explicit TextEditTarget(QTextEdit* edit);

  void AddLine(const std::string& line) override;
  int64_t TextLength() const override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void ColorRange(int64_t start, int64_t end, int32_t color) override;
  void PlaceCaretAtEnd(int32_t typingColor) override;
  void PlaceCaretAtStart() override;

 private:
  QTextEdit* edit_;
  QTextCursor cursor_;
  int updates_ = 0;
};

// Empties the pane and leaves black as the colour of what follows.
void ClearScriptPane(QTextEdit* edit);
// The pane's lines, as the clipboard and the enabling rules see them.
int ScriptPaneLineCount(const QTextEdit* edit);

}  // namespace trevanne::app
