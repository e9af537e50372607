/*
 * Builds script text line by line and, for a colorizing rich-text target, notes in Runs where each
 * colour change begins. Write collects text in Line, NewLine hands it to the target, and
 * ApplyColors runs last to turn neighbouring runs into coloured ranges.
 */
#include "core/MyText.h"

#include "core/MyUtils.h"
#include "core/ScopeGuard.h"

namespace trevanne {

ColorSlots& ScriptColors() {
  static ColorSlots slots = kClassicColors;
  return slots;
}

void SelectColorScheme(bool newScheme) {
  ScriptColors() = newScheme ? kNewColors : kClassicColors;
}

int64_t TextControlLength(const std::string& utf8) {
  int64_t n = 0;
  for (unsigned char c : utf8) {
    // "é" has two bytes but one start, so it counts 1; a four-byte character counts 2.
    if ((c & 0xC0) != 0x80) ++n;  // every sequence start
    if (c >= 0xF0) ++n;           // characters beyond the BMP take two units
  }
  return n;
}

void RecordingRichText::AddLine(const std::string& line) {
  Lines.push_back(line);
  length_ += TextControlLength(line) + 1;
}

void RecordingRichText::ColorRange(int64_t start, int64_t end, int32_t color) {
  Colored.push_back({start, end, color});
}

MyText::MyText(ScriptTextTarget& target, bool colorize)
    : Target(target), Colorize(colorize), rich_(target.AsRichText()) {
  Runs.SetDelta(256);
}

void MyText::Write(const std::string& text, int32_t color) {
  const bool recording = rich_ && Colorize;
  if (AtLineStart) {
    Line.clear();  // keeps its room for the next line
    if (Indent > 0) Line += IndentText(Indent);
    // The indentation is all spaces, so its bytes equal its characters.
    lineChars_ = static_cast<int64_t>(Line.size());
    AtLineStart = false;
  }
  if (recording && color != CurColor) {
    // The unfinished line is not in the target yet, so its characters are added to the target's
    // length.
    Runs.AddItem({static_cast<int32_t>(rich_->TextLength() + lineChars_), color});
    CurColor = color;
  }
  Line += text;
  if (recording) lineChars_ += TextControlLength(text);
}

void MyText::NewLine() {
  Target.AddLine(Line);
  Line.clear();
  lineChars_ = 0;
  AtLineStart = true;
}

void MyText::WriteLine(const std::string& text, int32_t color) {
  Write(text, color);
  NewLine();
}

void MyText::Flush() {
  if (!Line.empty()) NewLine();
}

void MyText::ApplyColors() {
  if (!rich_ || !Colorize) return;
  rich_->BeginUpdate();
  const ScopeGuard endUpdate([this] { rich_->EndUpdate(); });
  Flush();
  // A closing run at the text's end gives the last real run its end; Flush must come first so the
  // length is final.
  Runs.AddItem({static_cast<int32_t>(rich_->TextLength()), kBlack});
  const auto& runs = Runs.Items();
  for (size_t k = 0; k + 1 < runs.size(); ++k)
    rich_->ColorRange(runs[k].a, runs[k + 1].a, runs[k].b);
  rich_->PlaceCaretAtEnd(kBlack);
}

}  // namespace trevanne
