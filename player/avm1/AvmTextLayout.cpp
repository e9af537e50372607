#include "player/avm1/AvmTextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "player/avm1/AvmFonts.h"
#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {
namespace {

constexpr double kGutter = 2;
constexpr double kBulletIndent = 36;  // pixels a bullet takes before its paragraph
// The longest text measured; a longer one is measured up to there.
constexpr size_t kMaxLaidOutUnits = 1u << 18;

bool IsLineBreak(char16_t c) {
  return c == u'\r' || c == u'\n';
}

const FontMetrics* EmbeddedFontOf(AvmMachine& m, const TextFormat& f) {
  const Value& name = f.Get(FormatField::Font);
  const Value& bold = f.Get(FormatField::Bold);
  const Value& italic = f.Get(FormatField::Italic);
  return FindEmbeddedFont(m, name.IsString() ? name.s : std::string(),
                          bold.kind == Kind::Boolean && bold.b,
                          italic.kind == Kind::Boolean && italic.b);
}

// The format of each unit in turn, walking the runs alongside.
class RunCursor {
 public:
  explicit RunCursor(const std::vector<FormatRun>* runs) : runs_(runs) {
    if (runs_ && !runs_->empty()) end_ = (*runs_)[0].length;
  }
  const TextFormat& At(size_t unit) {
    if (!runs_ || runs_->empty()) return fallback_;
    while (unit >= end_ && index_ + 1 < runs_->size()) end_ += (*runs_)[++index_].length;
    return (*runs_)[index_].format;
  }

 private:
  const std::vector<FormatRun>* runs_;
  size_t index_ = 0, end_ = 0;
  TextFormat fallback_ = DefaultFieldFormat();
};

struct Glyph {
  double advance, ascent, descent;
};

class LineBreaker {
 public:
  LineBreaker(AvmMachine& m, const LayoutRequest& r) : m_(m), r_(r), cursor_(r.runs) {}

  std::vector<TextLine> Run() {
    const size_t count = std::min(r_.text.size(), kMaxLaidOutUnits);
    if (count == 0) return {};
    StartLine(0, true);
    for (size_t i = 0; i < count; ++i) Take(i);
    EndLine();
    return std::move(lines_);
  }

 private:
  void Take(size_t i) {
    const char16_t c = r_.text[i];
    if (IsLineBreak(c)) {
      // A break that ends the text opens no line of its own; a field that is not multiline
      // breaks its lines too (it only keeps a user from typing breaks).
      if (i + 1 == r_.text.size()) return;
      EndLine();
      StartLine(i + 1, true);
      return;
    }
    Glyph g = Measure(i);
    if (c == u'\t') g.advance = TabAdvance(i);
    if (c == u' ') {
      if (!inBlanks_) breakContentEnd_ = contentEnd_;
      inBlanks_ = true;
      x_ += g.advance;
      afterSpace_ = x_;
      word_.clear();
      Grow(g);
      return;
    }
    inBlanks_ = false;
    if (r_.wordWrap && x_ + g.advance > limit_ && x_ > lineStart_) BreakBefore(i);
    x_ += g.advance;
    contentEnd_ = x_;
    word_.push_back(g);
    Grow(g);
  }

  // A tab reaches the next of its format's tab stops, and past the last one stays where it
  // is; it is no place to break a line at.
  double TabAdvance(size_t i) {
    const TextFormat& f = cursor_.At(i);
    if (!f.tabStops) return 0;
    double next = INFINITY;
    for (double stop : *f.tabStops) {
      if (stop * 20 > x_) next = std::min(next, stop * 20);
    }
    return std::isinf(next) ? 0 : next - x_;
  }

  // The word so far moves to a new line, or the line breaks here when it holds one word.
  void BreakBefore(size_t i) {
    if (afterSpace_ > lineStart_) {
      const double carried = x_ - afterSpace_;
      const std::vector<Glyph> word = word_;
      x_ = afterSpace_;
      contentEnd_ = breakContentEnd_;
      EndLine();
      StartLine(i, false);
      x_ += carried;
      contentEnd_ = x_;
      for (const Glyph& g : word) Grow(g);
      word_ = word;
      return;
    }
    EndLine();
    StartLine(i, false);
  }

  void StartLine(size_t at, bool paragraph) {
    const TextFormat& f = cursor_.At(std::min(at, r_.text.size() - 1));
    const double indent = paragraph ? f.Number(FormatField::Indent, 0) : 0;
    if (paragraph) {
      const Value& bullet = f.Get(FormatField::Bullet);
      bulleted_ = bullet.kind == Kind::Boolean && bullet.b;
    }
    // The indent and the bullet narrow the line; its width is measured after them.
    const double inset =
        f.Number(FormatField::LeftMargin, 0) + f.Number(FormatField::RightMargin, 0) +
        f.Number(FormatField::BlockIndent, 0) + indent + (bulleted_ ? kBulletIndent : 0);
    limit_ = (r_.width - 2 * kGutter - inset) * 20;
    lineStart_ = x_ = contentEnd_ = breakContentEnd_ = afterSpace_ = 0;
    inBlanks_ = false;
    line_ = TextLine();
    line_.leading = f.Number(FormatField::Leading, 0);
    const Value& align = f.Get(FormatField::Align);
    keepsBlanks_ = m_.Version() < 8 || !align.IsString() || align.s == "left";
    word_.clear();
    const Glyph g = Measure(std::min(at, r_.text.size() - 1));
    Grow({0, g.ascent, g.descent});
    // The bullet is drawn in the field's new-text format.
    if (paragraph && bulleted_ && r_.bulletFormat) {
      const FontMetrics& font = FontOf(*r_.bulletFormat);
      const double size = r_.bulletFormat->Number(FormatField::Size, 12);
      Grow({0, Ascent(font, size), Descent(font, size)});
    }
  }

  // From version 8 blanks at the end of a line count in its width only when it is aligned to
  // the left.
  void EndLine() {
    line_.width = (keepsBlanks_ ? x_ : contentEnd_) / 20;
    lines_.push_back(line_);
  }

  void Grow(const Glyph& g) {
    line_.ascent = std::max(line_.ascent, g.ascent);
    line_.descent = std::max(line_.descent, g.descent);
  }

  Glyph Measure(size_t i) {
    const TextFormat& f = cursor_.At(i);
    const FontMetrics& font = FontOf(f);
    const double size = f.Number(FormatField::Size, 12);
    const char16_t c = r_.text[i];
    // Each glyph advances by whole twips, its fraction dropped.
    double advance = std::floor(font.Advance(c, size) * 20) +
                     std::round(f.Number(FormatField::LetterSpacing, 0) * 20);
    const Value& kerning = f.Get(FormatField::Kerning);
    if (kerning.kind == Kind::Boolean && kerning.b && i > 0 && &font == lastFont_)
      advance += std::floor(font.Kerning(r_.text[i - 1], c, size) * 20);
    lastFont_ = &font;
    return {advance, Ascent(font, size), Descent(font, size)};
  }

  // A device font stands on whole pixels.
  double Ascent(const FontMetrics& font, double size) const {
    const double twips = font.AscentTwips(size);
    return r_.embedFonts ? twips : std::round(twips / 20) * 20;
  }
  double Descent(const FontMetrics& font, double size) const {
    const double twips = font.DescentTwips(size);
    return r_.embedFonts ? twips : std::round(twips / 20) * 20;
  }

  const FontMetrics& FontOf(const TextFormat& f) {
    if (&f == lastFormat_ && lastFontOfFormat_) return *lastFontOfFormat_;
    const FontMetrics* font = EmbeddedFontOf(m_, f);
    // A field that draws with embedded fonts shows nothing of a font the movie lacks; one
    // that draws with device fonts measures with the movie's copy of the font where it has
    // one, the closest there is to the system's.
    static const FontMetrics kNoFont;
    if (!font) font = r_.embedFonts ? &kNoFont : &DeviceFont();
    lastFormat_ = &f;
    lastFontOfFormat_ = font;
    return *lastFontOfFormat_;
  }

  AvmMachine& m_;
  const LayoutRequest& r_;
  RunCursor cursor_;
  std::vector<TextLine> lines_;
  TextLine line_;
  // Positions in twips: the pen, the end of the last glyph that is no blank, the pen after
  // the blanks the line may break at and the end of the glyphs before them.
  double x_ = 0, lineStart_ = 0, limit_ = 0;
  double contentEnd_ = 0, afterSpace_ = 0, breakContentEnd_ = 0;
  bool inBlanks_ = false, keepsBlanks_ = true, bulleted_ = false;
  std::vector<Glyph> word_;
  const TextFormat* lastFormat_ = nullptr;
  const FontMetrics* lastFontOfFormat_ = nullptr;
  const FontMetrics* lastFont_ = nullptr;
};

std::u16string UnitsOf(AvmMachine& m, const std::string& text) {
  if (m.Version() >= 6) return ToUnits(text);
  std::u16string units;
  for (unsigned char c : text) units += static_cast<char16_t>(c);
  return units;
}

bool BoolProperty(AvmMachine& m, AvmObject* field, const char* name) {
  return m.ToBoolean(m.GetOf(field, name));
}

bool SameRuns(const std::vector<FormatRun>& a, const std::vector<FormatRun>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].length != b[i].length || !(a[i].format == b[i].format)) return false;
  }
  return true;
}

}  // namespace

// What the lines were laid out from, so that a script reading the measures again and again
// lays a long text out once.
struct LayoutCache {
  std::string text;
  std::vector<FormatRun> runs;
  TextFormat bulletFormat;
  double width = 0;
  bool wordWrap = false, embedFonts = false;
  std::vector<TextLine> lines;
};

namespace {

Value TfTextWidth(AvmMachine& m, AvmObject* self, Args&) {
  return self ? Value(TextWidthOf(FieldLines(m, self))) : Value();
}

Value TfTextHeight(AvmMachine& m, AvmObject* self, Args&) {
  return self ? Value(TextHeightOf(FieldLines(m, self))) : Value();
}

// format.getTextExtent(text[, width]): the measures of the text in the format as device text,
// wrapped at width when one is given.
Value FormatGetTextExtent(AvmMachine& m, AvmObject* self, Args& a) {
  const TextFormat* own = FormatOfObject(self);
  if (!own) return {};
  TextFormat format = DefaultFieldFormat();
  format.Apply(*own);
  const Value widthArg = Arg(a, 1);
  const bool wraps = !widthArg.IsUndefined();
  const double width = wraps ? m.ToNumber(widthArg) : 0;
  const std::vector<FormatRun> runs{{SIZE_MAX, format}};
  LayoutRequest r;
  r.text = UnitsOf(m, m.ToString(Arg(a, 0)));
  r.runs = &runs;
  r.width = wraps ? width : 1e9;
  r.wordWrap = wraps;
  const std::vector<TextLine> lines = LayOutLines(m, r);
  const FontMetrics* embedded = EmbeddedFontOf(m, format);
  const FontMetrics& font = embedded ? *embedded : DeviceFont();
  const double size = format.Number(FormatField::Size, 12);
  const double textWidth = TextWidthOf(lines), textHeight = TextHeightOf(lines);
  AvmObject* extent = m.NewObject(nullptr);
  m.SetOf(extent, "ascent", Value(std::round(font.AscentTwips(size) / 20)));
  m.SetOf(extent, "descent", Value(std::round(font.DescentTwips(size) / 20)));
  m.SetOf(extent, "width", Value(textWidth));
  m.SetOf(extent, "height", Value(textHeight));
  m.SetOf(extent, "textFieldHeight", Value(textHeight + 2 * kGutter));
  m.SetOf(extent, "textFieldWidth", Value(wraps ? width : textWidth + 2 * kGutter));
  return Value(extent);
}

void Accessor(AvmMachine& m, AvmObject* proto, const char* name, NativeFn get,
              NativeFn set = nullptr) {
  Property& p = proto->Put(m.Key(name), name, Value());
  p.getter = m.NewNative(get);
  p.setter = set ? m.NewNative(set) : nullptr;
  p.flags = PropFlag::DontEnum;
}

AvmObject* PrototypeOf(AvmMachine& m, const char* className) {
  const Value ctor = m.GetOf(m.Global(), className);
  const Value proto = ctor.IsObject() ? m.GetOf(ctor.o, "prototype") : Value();
  return proto.IsObject() ? proto.o : nullptr;
}

}  // namespace

std::vector<TextLine> FieldLines(AvmMachine& m, AvmObject* field) {
  const bool wordWrap = BoolProperty(m, field, "wordWrap");
  const bool embedFonts = BoolProperty(m, field, "embedFonts");
  FieldFormats& formats = FormatsOfField(m, field);
  LayoutCache* cache = formats.layout.get();
  if (cache && cache->text == formats.textSeen && cache->width == formats.boxWidth &&
      cache->wordWrap == wordWrap && cache->embedFonts == embedFonts &&
      cache->bulletFormat == formats.newFormat && SameRuns(cache->runs, formats.runs))
    return cache->lines;
  LayoutRequest r;
  r.text = UnitsOf(m, formats.textSeen);
  r.runs = &formats.runs;
  r.bulletFormat = &formats.newFormat;
  r.width = formats.boxWidth;
  r.wordWrap = wordWrap;
  r.embedFonts = embedFonts;
  auto fresh = std::make_shared<LayoutCache>();
  fresh->lines = LayOutLines(m, r);
  fresh->text = formats.textSeen;
  fresh->runs = formats.runs;
  fresh->bulletFormat = formats.newFormat;
  fresh->width = formats.boxWidth;
  fresh->wordWrap = wordWrap;
  fresh->embedFonts = embedFonts;
  formats.layout = fresh;
  return fresh->lines;
}

std::vector<TextLine> LayOutLines(AvmMachine& m, const LayoutRequest& request) {
  return LineBreaker(m, request).Run();
}

double TextWidthOf(const std::vector<TextLine>& lines) {
  double widest = 0;
  for (const TextLine& line : lines) widest = std::max(widest, line.width);
  return std::floor(widest);
}

// Leading goes between lines; a single line has its own below it.
double TextHeightTwips(const std::vector<TextLine>& lines) {
  if (lines.empty()) return 0;
  double twips = 0;
  for (const TextLine& line : lines) twips += line.ascent + line.descent;
  if (lines.size() == 1) return twips + lines[0].leading * 20;
  for (size_t i = 0; i + 1 < lines.size(); ++i) twips += lines[i].leading * 20;
  return twips;
}

double TextHeightOf(const std::vector<TextLine>& lines) {
  return std::floor(TextHeightTwips(lines) / 20);
}

void InstallTextMetrics(AvmMachine& m) {
  if (AvmObject* field = PrototypeOf(m, "TextField")) {
    Accessor(m, field, "textWidth", TfTextWidth);
    Accessor(m, field, "textHeight", TfTextHeight);
  }
  if (AvmObject* format = PrototypeOf(m, "TextFormat"))
    m.DefineNative(format, "getTextExtent", FormatGetTextExtent);
}

}  // namespace trevanne::avm1
