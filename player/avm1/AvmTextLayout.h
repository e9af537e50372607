// Lines of a text field as the player breaks them: runs of formatted text measured with the
// embedded font each run names (or the device font stand-in), broken at the text's line
// breaks and, with word wrap, at the last blank that fits the field's width less its gutter,
// margins, indent and bullet. Gives textWidth, textHeight and getTextExtent.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "player/avm1/AvmTextFormat.h"

namespace trevanne::avm1 {

class AvmMachine;

struct TextLine {
  double width = 0;                // pixels, the first line's indent included
  double ascent = 0, descent = 0;  // whole twips
  double leading = 0;              // pixels
};

struct LayoutRequest {
  std::u16string text;
  const std::vector<FormatRun>* runs = nullptr;  // covering text
  const TextFormat* bulletFormat = nullptr;      // the format bullets are drawn in
  double width = 0;                              // of the field, pixels
  bool wordWrap = false, embedFonts = false;
};

std::vector<TextLine> LayOutLines(AvmMachine& m, const LayoutRequest& request);
// The widest line, and the height of the lines with the leading between them, in pixels as
// the player reports them.
double TextWidthOf(const std::vector<TextLine>& lines);
double TextHeightOf(const std::vector<TextLine>& lines);

// The lines of a text field's text as it stands, laid out again only when something they
// depend on changed.
std::vector<TextLine> FieldLines(AvmMachine& m, AvmObject* field);
// The height of the lines with the leading between them, in twips.
double TextHeightTwips(const std::vector<TextLine>& lines);

// Installs textWidth and textHeight on TextField and getTextExtent on TextFormat.
void InstallTextMetrics(AvmMachine& m);

}  // namespace trevanne::avm1
