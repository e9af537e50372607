// The script text writer: every generator of script text writes through it, line by line with
// indentation, into a target: a plain list of lines, or a rich-text control. For a rich-text
// control it records colour runs while writing and applies them in one pass at the end. The
// colours come from eight process-wide slots with two schemes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ObjList.h"

namespace trevanne {

// Colours in the 0x00BBGGRR form.
struct ColorSlots {
  int32_t ErrorColor;
  int32_t TextColor;
  int32_t KeywordColor;
  int32_t StringColor;
  int32_t PropertyColor;
  int32_t OperatorColor;
  int32_t ParenColor;
  int32_t CommentColor;
};

inline constexpr int32_t kBlack = 0x000000;
inline constexpr int32_t kGrey = 0x808080;
inline constexpr ColorSlots kClassicColors{0x0000FF, 0x000000, 0xFF0000, 0x808080,
                                           0x008000, 0x800000, 0x800000, 0xFF00FF};
inline constexpr ColorSlots kNewColors{0x0000FF, 0x000000, 0x840000, 0xFF0000,
                                       0x840000, 0xFF0000, 0x000000, 0x808080};

// The process-wide slots; the classic scheme until a scheme is selected.
ColorSlots& ScriptColors();
// The new scheme when newScheme (the preference MXColors), the classic one otherwise.
void SelectColorScheme(bool newScheme);

// Characters of a text as a text control counts them (UTF-16 units of UTF-8 text).
int64_t TextControlLength(const std::string& utf8);

class RichTextTarget;

// Where finished lines go.
class ScriptTextTarget {
 public:
  virtual ~ScriptTextTarget() = default;
  virtual void AddLine(const std::string& line) = 0;
  virtual RichTextTarget* AsRichText() { return nullptr; }
};

// A plain list of lines, for saving and copying.
class StringListTarget final : public ScriptTextTarget {
 public:
  std::vector<std::string> Lines;
  void AddLine(const std::string& line) override { Lines.push_back(line); }
};

// A rich-text control: each line is followed by one line-break character, and positions count
// characters of the whole text.
class RichTextTarget : public ScriptTextTarget {
 public:
  RichTextTarget* AsRichText() override { return this; }
  virtual int64_t TextLength() const = 0;
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  // Colours the characters from start up to (not including) end.
  virtual void ColorRange(int64_t start, int64_t end, int32_t color) = 0;
  // The caret at the end of the text with an empty selection, and the colour of typing.
  virtual void PlaceCaretAtEnd(int32_t typingColor) = 0;
  // The caret at the start of the text with an empty selection.
  virtual void PlaceCaretAtStart() {}
};

// A rich-text target that keeps its text and the colour ranges applied to it, for the
// command-line tool and tests.
class RecordingRichText final : public RichTextTarget {
 public:
  struct ColoredRange {
    int64_t start;
    int64_t end;
    int32_t color;
    bool operator==(const ColoredRange&) const = default;
  };

  std::vector<std::string> Lines;
  std::vector<ColoredRange> Colored;
  int32_t TypingColor = kBlack;
  bool CaretAtStart = false;
  int UpdateDepth = 0;

  void AddLine(const std::string& line) override;
  int64_t TextLength() const override { return length_; }
  void BeginUpdate() override { ++UpdateDepth; }
  void EndUpdate() override { --UpdateDepth; }
  void ColorRange(int64_t start, int64_t end, int32_t color) override;
  void PlaceCaretAtEnd(int32_t typingColor) override {
    TypingColor = typingColor;
    CaretAtStart = false;
  }
  void PlaceCaretAtStart() override { CaretAtStart = true; }

 private:
  int64_t length_ = 0;
};

class MyText {
 public:
  MyText(ScriptTextTarget& target, bool colorize);

  ScriptTextTarget& Target;
  bool Colorize;
  Long2List Runs;  // (position in characters, colour), recorded for a rich-text target only
  std::string Line;
  int32_t CurColor = -1;  // none recorded yet
  int32_t Indent = 0;
  bool AtLineStart = true;

  void Write(const std::string& text, int32_t color);
  void NewLine();
  void WriteLine(const std::string& text, int32_t color);
  void Flush();
  void SetIndent(int32_t n) { Indent = n > 0 ? n : 0; }
  void ApplyColors();

 private:
  RichTextTarget* rich_;
  int64_t lineChars_ = 0;
};

}  // namespace trevanne
