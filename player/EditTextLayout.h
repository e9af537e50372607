// The picture of an edit text at rest: its initial text laid out in its bounds (a gutter of
// two pixels, the margins, the indent of the first line, its alignment, its line breaks and,
// when it wraps words, lines broken at the right edge), drawn with the glyphs of its font
// when it uses the embedded outlines, else with a sans-serif system font at its height.
#pragma once

#include <QPainterPath>
#include <QString>
#include <memory>
#include <vector>

namespace trevanne {

class DefineEditTextTag;
class Tag;

namespace player {

struct TextDrawing;

std::unique_ptr<TextDrawing> LayOutEditText(const DefineEditTextTag& edit, const Tag* font,
                                            const std::vector<QPainterPath>* glyphs,
                                            int swfVersion);

// The visible text of an HTML edit text: tags dropped, paragraph and line-break tags made
// line breaks, the usual entities decoded.
QString PlainTextOfHtml(const QString& html);

}  // namespace player
}  // namespace trevanne
