#include "player/avm1/AvmTextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/As.h"
#include "model/TextTags.h"
#include "player/DisplayTree.h"
#include "player/avm1/AvmClips.h"
#include "player/avm1/AvmFonts.h"
#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {
namespace {

constexpr double kGutter = 2;
constexpr double kBulletIndent = 36;  // pixels a bullet takes before its paragraph
// The longest text measured; a longer one is measured up to there.
constexpr size_t kMaxLaidOutUnits = 1u << 18;

Value Arg(const Args& a, size_t i) {
  return i < a.size() ? a[i] : Value();
}

bool IsLineBreak(char16_t c) {
  return c == u'\r' || c == u'\n';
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
      // A break that ends the text opens no line of its own.
      if (!r_.multiline || i + 1 == r_.text.size()) return;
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
      Grow({0, font.AscentTwips(size), font.DescentTwips(size)});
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
    return {advance, font.AscentTwips(size), font.DescentTwips(size)};
  }

  const FontMetrics& FontOf(const TextFormat& f) {
    if (&f == lastFormat_ && lastFontOfFormat_) return *lastFontOfFormat_;
    const FontMetrics* font = nullptr;
    if (r_.embedFonts) {
      const Value& name = f.Get(FormatField::Font);
      const Value& bold = f.Get(FormatField::Bold);
      const Value& italic = f.Get(FormatField::Italic);
      font = FindEmbeddedFont(m_, name.IsString() ? name.s : std::string(),
                              bold.kind == Kind::Boolean && bold.b,
                              italic.kind == Kind::Boolean && italic.b);
      // A field that draws with embedded fonts shows nothing of a font the movie lacks.
      static const FontMetrics kNoFont;
      if (!font) font = &kNoFont;
    }
    lastFormat_ = &f;
    lastFontOfFormat_ = font ? font : &DeviceFont();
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
  bool wordWrap = false, multiline = false, embedFonts = false;
  std::vector<TextLine> lines;
};

namespace {

std::vector<TextLine> FieldLines(AvmMachine& m, AvmObject* field) {
  const bool wordWrap = BoolProperty(m, field, "wordWrap");
  const bool multiline = BoolProperty(m, field, "multiline");
  const bool embedFonts = BoolProperty(m, field, "embedFonts");
  FieldFormats& formats = FormatsOfField(m, field);
  LayoutCache* cache = formats.layout.get();
  if (cache && cache->text == formats.textSeen && cache->width == formats.boxWidth &&
      cache->wordWrap == wordWrap && cache->multiline == multiline &&
      cache->embedFonts == embedFonts && cache->bulletFormat == formats.newFormat &&
      SameRuns(cache->runs, formats.runs))
    return cache->lines;
  LayoutRequest r;
  r.text = UnitsOf(m, formats.textSeen);
  r.runs = &formats.runs;
  r.bulletFormat = &formats.newFormat;
  r.width = formats.boxWidth;
  r.wordWrap = wordWrap;
  r.multiline = multiline;
  r.embedFonts = embedFonts;
  auto fresh = std::make_shared<LayoutCache>();
  fresh->lines = LayOutLines(m, r);
  fresh->text = formats.textSeen;
  fresh->runs = formats.runs;
  fresh->bulletFormat = formats.newFormat;
  fresh->width = formats.boxWidth;
  fresh->wordWrap = wordWrap;
  fresh->multiline = multiline;
  fresh->embedFonts = embedFonts;
  formats.layout = fresh;
  return fresh->lines;
}

Value TfTextWidth(AvmMachine& m, AvmObject* self, Args&) {
  return self ? Value(TextWidthOf(FieldLines(m, self))) : Value();
}

Value TfTextHeight(AvmMachine& m, AvmObject* self, Args&) {
  return self ? Value(TextHeightOf(FieldLines(m, self))) : Value();
}

// format.getTextExtent(text[, width]): the measures of the text in the format with a device
// font, wrapped at width when one is given.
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
  r.multiline = true;
  const std::vector<TextLine> lines = LayOutLines(m, r);
  const FontMetrics& font = DeviceFont();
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

// ---- the field's box: autoSize and the display properties ----

double HeightTwips(const std::vector<TextLine>& lines) {
  if (lines.empty()) return 0;
  double twips = 0;
  for (const TextLine& line : lines) twips += line.ascent + line.descent;
  if (lines.size() == 1) return twips + lines[0].leading * 20;
  for (size_t i = 0; i + 1 < lines.size(); ++i) twips += lines[i].leading * 20;
  return twips;
}

// A field that sizes itself takes the size of its text and its gutter, keeping the edge (or
// the middle) its autoSize names; a field that wraps keeps its width.
// The instance the field is on its parent's display list; none for a field without one.
player::DisplayNode* FieldNode(AvmMachine& m, AvmObject* field) {
  const auto parent = field->internal.find("parentClip");
  const auto depth = field->internal.find("depth");
  if (parent == field->internal.end() || !parent->second.IsObject() ||
      depth == field->internal.end() || !depth->second.IsNumber())
    return nullptr;
  player::Timeline* t = parent->second.o->timeline;
  if (!t) return nullptr;
  const auto it = t->MutableEntries().find(clips::NodeDepth(depth->second.n));
  if (it == t->MutableEntries().end()) return nullptr;
  return m.CharacterObject(it->second.get(), t) == field ? it->second.get() : nullptr;
}

constexpr double kPi = 3.14159265358979323846;

// The scale and rotation the field was placed with, read once from its instance.
void ReadPlacement(AvmMachine& m, AvmObject* field, FieldFormats& f) {
  if (f.placementRead) return;
  f.placementRead = true;
  if (const player::DisplayNode* node = FieldNode(m, field)) {
    const player::Matrix2D& mx = node->Matrix;
    f.xscale = std::hypot(mx.a, mx.b) * 100;
    f.yscale = std::hypot(mx.c, mx.d) * 100;
    f.rotation = std::atan2(mx.b, mx.a) * 180 / kPi;
  }
}

// The instance follows what scripts make of the field's place, scale and rotation; its
// origin lies off the box's corner by where its character's box starts and by how far the
// box has moved to fit its text.
void WritePlacement(AvmMachine& m, AvmObject* field, const FieldFormats& f) {
  player::DisplayNode* node = FieldNode(m, field);
  if (!node) return;
  const auto* edit = As<DefineEditTextTag>(node->Character);
  const double r = f.rotation * kPi / 180;
  player::Matrix2D& mx = node->Matrix;
  mx.a = f.xscale / 100 * std::cos(r);
  mx.b = f.xscale / 100 * std::sin(r);
  mx.c = -f.yscale / 100 * std::sin(r);
  mx.d = f.yscale / 100 * std::cos(r);
  mx.tx = std::round((f.x - f.autoLeft) * 20 - (edit ? edit->Bounds.Xmin : 0));
  mx.ty = std::round(f.y * 20 - (edit ? edit->Bounds.Ymin : 0));
}

FieldFormats& FittedField(AvmMachine& m, AvmObject* field) {
  FieldFormats& f = FormatsOfField(m, field);
  ReadPlacement(m, field, f);
  if (f.autoSize == "none") return f;
  const std::vector<TextLine> lines = FieldLines(m, field);
  f.boxHeight = HeightTwips(lines) / 20 + 2 * kGutter;
  if (m.ToBoolean(m.GetOf(field, "wordWrap"))) return f;
  double widest = 0;
  for (const TextLine& line : lines) widest = std::max(widest, line.width);
  // In whole twips, as the player keeps a position.
  const double width = std::round((widest + 2 * kGutter) * 20);
  const double change = std::round(f.boxWidth * 20) - width;
  double x = std::round(f.x * 20);
  if (f.autoSize == "right") x += change;
  if (f.autoSize == "center") x += std::round(change / 2);
  // The box moves about the instance, which stays where it is.
  f.autoLeft += x / 20 - f.x;
  f.x = x / 20;
  f.boxWidth = width / 20;
  return f;
}

// The corners of the box scaled and rotated, each to whole twips, about the field's place.
std::vector<std::pair<double, double>> Corners(const FieldFormats& f) {
  const double r = f.rotation * kPi / 180;
  const double a = f.xscale / 100 * std::cos(r), b = f.xscale / 100 * std::sin(r);
  const double c = -f.yscale / 100 * std::sin(r), d = f.yscale / 100 * std::cos(r);
  const double w = f.boxWidth * 20, h = f.boxHeight * 20;
  std::vector<std::pair<double, double>> corners;
  for (const auto& [px, py] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}})
    corners.emplace_back(std::round(a * px + c * py), std::round(b * px + d * py));
  return corners;
}

// The extent of the box as its parent sees it.
std::pair<double, double> Extent(const FieldFormats& f) {
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (const auto& [x, y] : Corners(f))
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  return {(x1 - x0) / 20, (y1 - y0) / 20};
}

template <double FieldFormats::*Member>
Value GetBoxValue(AvmMachine& m, AvmObject* self, Args&) {
  return self ? Value(FittedField(m, self).*Member) : Value();
}

template <double FieldFormats::*Member>
Value SetBoxValue(AvmMachine& m, AvmObject* self, Args& a) {
  const double v = m.ToNumber(Arg(a, 0));
  if (!self || !std::isfinite(v)) return {};
  FieldFormats& f = FittedField(m, self);
  f.*Member = v;
  WritePlacement(m, self, f);
  return {};
}

Value GetWidth(AvmMachine& m, AvmObject* self, Args&) {
  return self ? Value(Extent(FittedField(m, self)).first) : Value();
}
Value GetHeight(AvmMachine& m, AvmObject* self, Args&) {
  return self ? Value(Extent(FittedField(m, self)).second) : Value();
}

// The box takes the size given, whatever the scale.
Value SetWidth(AvmMachine& m, AvmObject* self, Args& a) {
  const double v = m.ToNumber(Arg(a, 0));
  if (self && std::isfinite(v) && v >= 0) FittedField(m, self).boxWidth = v;
  return {};
}
Value SetHeight(AvmMachine& m, AvmObject* self, Args& a) {
  const double v = m.ToNumber(Arg(a, 0));
  if (self && std::isfinite(v) && v >= 0) FittedField(m, self).boxHeight = v;
  return {};
}

Value GetAutoSize(AvmMachine& m, AvmObject* self, Args&) {
  return self ? Value(FormatsOfField(m, self).autoSize) : Value();
}

// true sizes from the left, false not at all; names are read in any case.
Value SetAutoSize(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const Value v = Arg(a, 0);
  std::string mode = "none";
  if (v.kind == Kind::Boolean) {
    mode = v.b ? "left" : "none";
  } else if (!v.IsNullish()) {
    std::string s = m.ToString(v);
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (s == "left" || s == "right" || s == "center") mode = s;
  }
  FittedField(m, self);
  FormatsOfField(m, self).autoSize = mode;
  return {};
}

// The drawing settings keep what they had when given a name they do not know.
template <std::string FieldFormats::*Member, const char* const* Names, size_t Count>
Value GetName(AvmMachine& m, AvmObject* self, Args&) {
  return self ? Value(FormatsOfField(m, self).*Member) : Value();
}

template <std::string FieldFormats::*Member, const char* const* Names, size_t Count>
Value SetName(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const std::string name = m.ToString(Arg(a, 0));
  for (size_t i = 0; i < Count; ++i) {
    if (name == Names[i]) FormatsOfField(m, self).*Member = name;
  }
  return {};
}

constexpr const char* kAntiAliasTypes[] = {"normal", "advanced"};
constexpr const char* kGridFitTypes[] = {"none", "pixel", "subpixel"};

template <double FieldFormats::*Member>
Value GetSetting(AvmMachine& m, AvmObject* self, Args&) {
  return self ? Value(FormatsOfField(m, self).*Member) : Value();
}

template <double FieldFormats::*Member>
Value SetSetting(AvmMachine& m, AvmObject* self, Args& a) {
  if (self) FormatsOfField(m, self).*Member = m.ToNumber(Arg(a, 0));
  return {};
}

void InstallDrawingSettings(AvmMachine& m, AvmObject* field) {
  using F = FieldFormats;
  Accessor(m, field, "antiAliasType", GetName<&F::antiAliasType, kAntiAliasTypes, 2>,
           SetName<&F::antiAliasType, kAntiAliasTypes, 2>);
  Accessor(m, field, "gridFitType", GetName<&F::gridFitType, kGridFitTypes, 3>,
           SetName<&F::gridFitType, kGridFitTypes, 3>);
  Accessor(m, field, "thickness", GetSetting<&F::thickness>, SetSetting<&F::thickness>);
  Accessor(m, field, "sharpness", GetSetting<&F::sharpness>, SetSetting<&F::sharpness>);
}

void InstallFieldBox(AvmMachine& m, AvmObject* field) {
  Accessor(m, field, "_x", GetBoxValue<&FieldFormats::x>, SetBoxValue<&FieldFormats::x>);
  Accessor(m, field, "_y", GetBoxValue<&FieldFormats::y>, SetBoxValue<&FieldFormats::y>);
  Accessor(m, field, "_xscale", GetBoxValue<&FieldFormats::xscale>,
           SetBoxValue<&FieldFormats::xscale>);
  Accessor(m, field, "_yscale", GetBoxValue<&FieldFormats::yscale>,
           SetBoxValue<&FieldFormats::yscale>);
  Accessor(m, field, "_rotation", GetBoxValue<&FieldFormats::rotation>,
           SetBoxValue<&FieldFormats::rotation>);
  Accessor(m, field, "_width", GetWidth, SetWidth);
  Accessor(m, field, "_height", GetHeight, SetHeight);
  Accessor(m, field, "autoSize", GetAutoSize, SetAutoSize);
}

AvmObject* PrototypeOf(AvmMachine& m, const char* className) {
  const Value ctor = m.GetOf(m.Global(), className);
  const Value proto = ctor.IsObject() ? m.GetOf(ctor.o, "prototype") : Value();
  return proto.IsObject() ? proto.o : nullptr;
}

}  // namespace

std::vector<TextLine> LayOutLines(AvmMachine& m, const LayoutRequest& request) {
  return LineBreaker(m, request).Run();
}

double TextWidthOf(const std::vector<TextLine>& lines) {
  double widest = 0;
  for (const TextLine& line : lines) widest = std::max(widest, line.width);
  return std::floor(widest);
}

// Leading goes between lines; a single line has its own below it.
double TextHeightOf(const std::vector<TextLine>& lines) {
  if (lines.empty()) return 0;
  double twips = 0;
  for (const TextLine& line : lines) twips += line.ascent + line.descent;
  if (lines.size() == 1) return std::floor((twips + lines[0].leading * 20) / 20);
  for (size_t i = 0; i + 1 < lines.size(); ++i) twips += lines[i].leading * 20;
  return std::floor(twips / 20);
}

std::vector<std::pair<double, double>> FieldCorners(AvmMachine& m, AvmObject* field) {
  if (!field || !dynamic_cast<const FieldFormats*>(field->state.get())) return {};
  const FieldFormats& f = FittedField(m, field);
  std::vector<std::pair<double, double>> corners = Corners(f);
  for (auto& [x, y] : corners) x += std::round(f.x * 20), y += std::round(f.y * 20);
  return corners;
}

void InstallTextMetrics(AvmMachine& m) {
  if (AvmObject* field = PrototypeOf(m, "TextField")) {
    Accessor(m, field, "textWidth", TfTextWidth);
    Accessor(m, field, "textHeight", TfTextHeight);
    InstallFieldBox(m, field);
    InstallDrawingSettings(m, field);
  }
  if (AvmObject* format = PrototypeOf(m, "TextFormat"))
    m.DefineNative(format, "getTextExtent", FormatGetTextExtent);
}

}  // namespace trevanne::avm1
