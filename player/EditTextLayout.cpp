/*
 * Turns an edit text tag into a TextDrawing: its bounds as an outline, plus at most one run that
 * gathers the glyphs of the whole text in one path and one colour. The tag's bytes are decoded,
 * stripped of HTML and masked, then broken into lines that are measured and drawn one baseline
 * after another. Both kinds of font are reduced to a LineFont, so breaking and drawing need not
 * know which is in use. The closures of an embedded font refer to the caller's glyphs and font
 * tag, so they must not outlive the layout call.
 */
#include "player/EditTextLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <unordered_map>

#include "core/ErrorManager.h"
#include "model/FontTags.h"
#include "model/TextTags.h"
#include "player/CharacterCache.h"

namespace trevanne::player {
namespace {

constexpr double kGutter = 40;  // two pixels, in twips
constexpr double kEmSquare = 1024;
constexpr uint16_t kWordWrap = 0x0040, kMultiline = 0x0020, kPassword = 0x0010,
                   kUseOutlines = 0x0100, kHtml = 0x0200, kBorder = 0x0800;
constexpr int kMaxLines = 1000;  // what a field of any height can show

// How one font measures and draws a line of text, in twips.
struct LineFont {
  // Distances from the baseline, both added to the line pitch; leading is the extra gap and stays
  // 0 for system fonts.
  double ascent = 0, descent = 0, leading = 0;
  // Must agree with how far draw moves along the line, or wrapping and alignment go wrong.
  std::function<double(const QString&)> width;
  std::function<void(QPainterPath&, const QString&, double x, double baseline)> draw;
};

LineFont EmbeddedFont(const FontTag& font, const std::vector<QPainterPath>& glyphs, double height) {
  const double scale = height / kEmSquare;
  auto codes = std::make_shared<std::unordered_map<uint16_t, int>>();
  if (const WordList* table = font.CodeTable()) {
    const auto& items = table->Items();
    // Runs backwards so that the lowest index wins for a code listed twice: with 65, 66, 65 the
    // code 65 is first given 2, then overwritten with 0.
    for (size_t i = items.size(); i-- > 0;) (*codes)[items[i]] = static_cast<int>(i);
  }
  const auto* font2 = As<DefineFont2Tag>(&font);
  const bool layout = font2 && font2->Has(DefineFont2Tag::HasLayout);
  const auto advance = [=, &glyphs](QChar c) {
    auto it = codes->find(c.unicode());
    // A character without a glyph is half the height wide, 120 twips at height 240.
    if (it == codes->end() || it->second >= static_cast<int>(glyphs.size())) return height / 2;
    if (layout && it->second < font2->Advances.Count())
      return static_cast<int16_t>(font2->Advances.Items()[it->second]) * scale;
    // Without an advance table the width is the outline's right edge plus a tenth of the em: a
    // glyph reaching 600 at height 240 advances (600 + 102.4) * 240 / 1024 = 164.6 twips.
    return (glyphs[it->second].boundingRect().right() + kEmSquare / 10) * scale;
  };
  LineFont f;
  f.ascent = layout ? font2->Ascent * scale : height * 0.8;
  f.descent = layout ? font2->Descent * scale : height * 0.2;
  f.leading = layout ? static_cast<int16_t>(font2->Leading) * scale : 0;
  f.width = [advance](const QString& s) {
    double w = 0;
    for (QChar c : s) w += advance(c);
    return w;
  };
  // Shared by all calls and copies of draw, so the limit covers the whole text and not one line.
  auto elements = std::make_shared<int64_t>(0);
  f.draw = [=, &glyphs](QPainterPath& path, const QString& s, double x, double baseline) {
    for (QChar c : s) {
      auto it = codes->find(c.unicode());
      if (it != codes->end() && it->second < static_cast<int>(glyphs.size())) {
        const QPainterPath& glyph = glyphs[it->second];
        // Past the limit the count is set one above it, which makes later glyphs fail this test
        // too while the warning is given only once.
        if (*elements + glyph.elementCount() > CharacterCache::kMaxEdges) {
          if (*elements <= CharacterCache::kMaxEdges)
            Warning("ShapeGeometry.Build:more than 1000000 edges");
          *elements = CharacterCache::kMaxEdges + 1;
          return;
        }
        *elements += glyph.elementCount();
        path.addPath(QTransform(scale, 0, 0, scale, x, baseline).map(glyph));
      }
      // Outside the glyph test, so a missing glyph still leaves the gap that width counted.
      x += advance(c);
    }
  };
  return f;
}

LineFont SystemFont(double height) {
  QFont font(QStringLiteral("sans-serif"));
  font.setStyleHint(QFont::SansSerif);
  // The height in twips is passed as a pixel size, so metrics and outlines come out in twips; Qt
  // needs a size above 0.
  font.setPixelSize(std::max(1, static_cast<int>(height)));
  const QFontMetricsF metrics(font);
  LineFont f;
  f.ascent = metrics.ascent();
  f.descent = metrics.descent();
  f.width = [metrics](const QString& s) { return metrics.horizontalAdvance(s); };
  f.draw = [font](QPainterPath& path, const QString& s, double x, double baseline) {
    path.addText(QPointF(x, baseline), font, s);
  };
  return f;
}

QString TextOf(const DefineEditTextTag& edit, int swfVersion) {
  if (!edit.Has(DefineEditTextTag::HasText)) return {};
  const std::string& raw = edit.InitialText;
  QString text = swfVersion >= 6
                     ? QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()))
                     : QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
  if (edit.Has(kHtml)) text = PlainTextOfHtml(text);
  // Masking follows the removal of tags, so only visible characters become stars.
  if (edit.Has(kPassword)) text.fill(QLatin1Char('*'));
  return text;
}

// The lines of the text: its breaks, and with word wrap breaks before words that would cross
// the right edge.
QStringList BreakLines(const QString& text, bool multiline, bool wrap, double width,
                       const LineFont& font) {
  QString normal = text;
  // The pair goes first; otherwise each "\r\n" would end up as two breaks.
  normal.replace(QLatin1String("\r\n"), QLatin1String("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList given = normal.split(QLatin1Char('\n'));
  if (!multiline) given = QStringList{given.join(QLatin1Char(' '))};
  if (!wrap) return given;
  QStringList lines;
  for (const QString& paragraph : given) {
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
      const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      // A word moves down only when the line already holds something, so a word wider than the
      // field stays whole on a line of its own.
      if (!line.isEmpty() && font.width(candidate) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      if (lines.size() >= kMaxLines) return lines;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

QString PlainTextOfHtml(const QString& html) {
  static const QRegularExpression breaks(QStringLiteral("<\\s*(br|/p)\\b[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
  QString text = html;
  // Has to come before the general tag pattern, which would also match these tags and lose the
  // breaks.
  text.replace(breaks, QStringLiteral("\n"));
  text.remove(tags);
  // The last paragraph's end opens no new line: "<p>a</p><p>b</p>" becomes two lines, not three.
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  // Entities are decoded after the tags are gone, so a decoded "<" is not taken for markup;
  // "&amp;" is last, so "&amp;lt;" yields the text "&lt;" and not "<".
  text.replace(QLatin1String("&lt;"), QLatin1String("<"))
      .replace(QLatin1String("&gt;"), QLatin1String(">"))
      .replace(QLatin1String("&quot;"), QLatin1String("\""))
      .replace(QLatin1String("&apos;"), QLatin1String("'"))
      .replace(QLatin1String("&nbsp;"), QLatin1String(" "))
      .replace(QLatin1String("&amp;"), QLatin1String("&"));
  return text;
}

std::unique_ptr<TextDrawing> LayOutEditText(const DefineEditTextTag& edit, const Tag* font,
                                            const std::vector<QPainterPath>* glyphs,
                                            int swfVersion) {
  auto drawing = std::make_unique<TextDrawing>();
  const SwfRect& b = edit.Bounds;
  drawing->Bounds = QRectF(QPointF(b.Xmin, b.Ymin), QPointF(b.Xmax, b.Ymax)).normalized();
  drawing->Clip = true;
  drawing->Border = edit.Has(kBorder);
  QPainterPath box;
  box.addRect(drawing->Bounds);
  drawing->Outline = box.toReversed();  // the way shape regions run
  const QString text = TextOf(edit, swfVersion);
  // An empty field still returns its bounds, outline and border flag, only without a run.
  if (text.isEmpty()) return drawing;
  const double height = edit.Has(DefineEditTextTag::HasFont) ? edit.FontHeight : 240;
  const auto* fontTag = As<FontTag>(font);
  const bool embedded = edit.Has(kUseOutlines) && fontTag && glyphs && !glyphs->empty();
  const LineFont lineFont = embedded ? EmbeddedFont(*fontTag, *glyphs, height) : SystemFont(height);
  const bool layout = edit.Has(DefineEditTextTag::HasLayout);
  const double left = drawing->Bounds.left() + kGutter + (layout ? edit.LeftMargin : 0);
  const double right = drawing->Bounds.right() - kGutter - (layout ? edit.RightMargin : 0);
  const double indent = layout ? edit.Indent : 0;
  // Read as signed: a stored 0xFFEC is -20 and draws the lines closer together.
  const double leading = layout ? static_cast<int16_t>(edit.Leading) : 0;
  const QStringList lines =
      BreakLines(text, edit.Has(kMultiline), edit.Has(kWordWrap), right - left - indent, lineFont);
  TextRun run;
  run.Color = edit.Has(DefineEditTextTag::HasTextColor)
                  ? qRgba(edit.TextColor.R, edit.TextColor.G, edit.TextColor.B, edit.TextColor.A)
                  : 0xFF000000;
  double baseline = drawing->Bounds.top() + kGutter + lineFont.ascent;
  // Stops at the first line whose top is at or below the bottom edge; a line that is partly inside
  // is still drawn.
  for (qsizetype i = 0; i < lines.size() && baseline - lineFont.ascent < drawing->Bounds.bottom();
       ++i) {
    const double start = left + (i == 0 ? indent : 0);
    // Room left on the line: with right 2000, start 40 and a width of 960 it is 1000, so Align 1
    // starts at 1040 and Align 2 at 540.
    const double free = right - start - lineFont.width(lines[i]);
    double x = start;
    if (layout && edit.Align == 1) x += free;
    if (layout && edit.Align == 2) x += free / 2;
    lineFont.draw(run.Path, lines[i], x, baseline);
    baseline += lineFont.ascent + lineFont.descent + lineFont.leading + leading;
  }
  if (!run.Path.isEmpty()) drawing->Runs.push_back(std::move(run));
  return drawing;
}

}  // namespace trevanne::player
