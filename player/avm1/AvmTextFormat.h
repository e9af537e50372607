// Text formats as scripts see them (TextFormat objects, and the formats a text field keeps for
// runs of its text): every property may be unset, which reads as null, and each property
// coerces what a script writes to it as the player does.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/avm1/AvmObject.h"

namespace trevanne {
class DefineEditTextTag;
}

namespace trevanne::avm1 {

class AvmMachine;

// The properties of a format that hold one value each (tab stops and display stand apart).
enum class FormatField : uint8_t {
  Font,
  Size,
  Color,
  Bold,
  Italic,
  Underline,
  Url,
  Target,
  Align,
  LeftMargin,
  RightMargin,
  Indent,
  Leading,
  BlockIndent,
  Bullet,
  Kerning,
  LetterSpacing,
  Count
};
inline constexpr size_t kFormatFieldCount = static_cast<size_t>(FormatField::Count);

struct TextFormat {
  std::array<Value, kFormatFieldCount> values;  // null when unset
  std::optional<std::vector<double>> tabStops;
  std::string display = "block";

  TextFormat();
  const Value& Get(FormatField f) const { return values[static_cast<size_t>(f)]; }
  Value& At(FormatField f) { return values[static_cast<size_t>(f)]; }
  double Number(FormatField f, double fallback) const;
  // Takes every property that other sets.
  void Apply(const TextFormat& other);
  // Unsets every property in which other differs (the format common to two runs).
  void Intersect(const TextFormat& other);
  bool operator==(const TextFormat& other) const;
};

// The format a text field starts with when nothing says otherwise.
TextFormat DefaultFieldFormat();
// The format an edit-text character gives its text: its font, height, colour and layout.
TextFormat FormatOfEditText(AvmMachine& m, const DefineEditTextTag& edit);

// The format a TextFormat object holds; none for other objects.
const TextFormat* FormatOfObject(const AvmObject* obj);
// A new TextFormat object holding the format.
AvmObject* NewTextFormatObject(AvmMachine& m, const TextFormat& format);

// The runs of formatted text of a text field: each run covers a number of the text's units.
struct FormatRun {
  size_t length = 0;
  TextFormat format;
};
struct LayoutCache;  // the lines last laid out (AvmTextLayout.cpp)
struct FieldFormats : NativeState {
  TextFormat newFormat = DefaultFieldFormat();
  std::vector<FormatRun> runs;
  std::string textSeen;  // the text the runs were made for
  // Where the field stands in its parent and how big its box is, in pixels.
  double x = 0, y = 0, boxWidth = 100, boxHeight = 100;
  double xscale = 100, yscale = 100, rotation = 0;  // percent, degrees
  double autoLeft = 0;                              // how far sizing to the text has moved the box
  bool placementRead = false;                       // scale and rotation taken from the instance
  std::shared_ptr<LayoutCache> layout;
  std::string autoSize = "none";
  std::string antiAliasType = "normal", gridFitType = "pixel";
  double thickness = 0, sharpness = 0;
};
// The formats of a text field, made from its new-text format for a text they do not know yet
// (scripts and the field's own setters replace its text without keeping runs).
FieldFormats& FormatsOfField(AvmMachine& m, AvmObject* field);
// Starts a field out with the format of its character.
void SetFieldFormat(AvmMachine& m, AvmObject* field, const TextFormat& format);
// Starts a field of an edit-text character out with its format and drawing settings.
void StartEditTextField(AvmMachine& m, AvmObject* field, const DefineEditTextTag& edit);

// The place and size the field was made with (createTextField, or its placement and its
// character's bounds).
void SetFieldBox(AvmMachine& m, AvmObject* field, double x, double y, double width, double height);

// A duplicate of a field takes its place, scale and rotation.
void CopyFieldFormats(const AvmObject* from, AvmObject* to);

// Installs TextFormat and the format methods of TextField (AvmTextFormat.cpp).
void InstallTextFormats(AvmMachine& m);

}  // namespace trevanne::avm1
