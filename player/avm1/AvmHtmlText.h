// The HTML form of a text field's formatted text: the subset of HTML the player reads (p, br,
// li, b, i, u, font, a, textformat, span) and the markup it writes back (upper-case tags, one
// P or LI per paragraph, FONT elements nested as the runs change).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "player/avm1/AvmTextFormat.h"

namespace trevanne::avm1 {

// Text in UTF-16 units and the runs of its formats; paragraphs end with a carriage return,
// which belongs to the paragraph it ends.
struct FormattedText {
  std::u16string text;
  std::vector<FormatRun> runs;
};

// What a style sheet gives an element by its tag name and class; none without a style.
using HtmlStyleLookup =
    std::function<std::optional<TextFormat>(const std::string& tag, const std::string& cls)>;

struct HtmlOptions {
  bool multiline = true;
  bool condenseWhite = false;
  int version = 8;  // the movie's: blanks condense differently before 8
  HtmlStyleLookup styles;
};

// The fields of a format that belong to the paragraph, shared by all its characters.
bool IsParagraphField(FormatField field);
// Only the paragraph's fields of format (the others unset).
TextFormat ParagraphPart(const TextFormat& format);

// A colour of a font tag: after a '#' (and any blanks), the hexadecimal digits up to the
// first that is not one, of which the last six count; none without the '#' or a digit.
std::optional<uint32_t> ParseHtmlColor(const std::string& text);

// Reads HTML starting from base (the field's new-text format); the text is capped at
// maxUnits units.
FormattedText ParseHtml(const std::string& html, const TextFormat& base, const HtmlOptions& options,
                        size_t maxUnits);
// The player's markup of the text.
std::string WriteHtml(const FormattedText& text);

}  // namespace trevanne::avm1
