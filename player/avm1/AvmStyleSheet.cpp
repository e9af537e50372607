/*
 * Gives scripts the TextField.StyleSheet class and turns the styles they store into text formats.
 * A sheet keeps its styles in a plain object under its internal "styles" key, which the methods
 * reach through StylesOf; setStyle and parseCSS store copies there under selector names.
 * StyleOfElement looks those names up and sends each style through TransformStyle, which shares
 * TransformInto with the script method transform, so both convert alike. InstallStyleSheet hooks
 * the class onto the global TextField and does nothing if that is not an object yet.
 */
#include "player/avm1/AvmStyleSheet.h"

#include <cctype>
#include <cmath>

#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {
namespace {

// Bounds the names in one sheet. SetStyle and ParseCss check it only before adding a new name, so
// a full sheet still lets existing styles be replaced.
constexpr size_t kMaxStyles = 4096;

// Makes the styles object on first use, so callers get null only for a null sheet. Clear swaps in
// another object, so a pointer returned earlier no longer reaches the sheet's styles after it.
AvmObject* StylesOf(AvmMachine& m, AvmObject* sheet) {
  if (!sheet) return nullptr;
  auto it = sheet->internal.find("styles");
  if (it != sheet->internal.end() && it->second.IsObject()) return it->second.o;
  AvmObject* styles = m.NewPlain();
  sheet->internal["styles"] = Value(styles);
  return styles;
}

// Goes through the scripts' own parseInt, so a CSS length loses its unit: "12px" gives 12. Text
// that starts with no number gives NaN, which callers must handle.
double ParseIntOf(AvmMachine& m, const Value& v) {
  Args args{v};
  return m.ToNumber(m.Call(m.GetOf(m.Global(), "parseInt"), Value(), args));
}

// A font list: each name without the blanks before it, empty names dropped.
std::string FontList(const std::string& text) {
  std::string out;
  size_t start = 0;
  // The bound includes text.size() so that a last name after a comma gets its pass; start then
  // moves past the end and the loop stops. " Arial, ,Times" becomes "Arial,Times".
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    size_t from = start;
    while (from < comma && std::isspace(static_cast<unsigned char>(text[from]))) ++from;
    if (from < comma) {
      if (!out.empty()) out += ',';
      out += text.substr(from, comma - from);
    }
    start = comma + 1;
  }
  return out;
}

// A colour of CSS: '#' and six hexadecimal digits, nothing else.
std::optional<double> CssColor(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return std::nullopt;
  double value = 0;
  for (size_t i = 1; i < 7; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    // The digit check above keeps stoi from throwing. "#FF8000" builds up to 16744448.
    value = value * 16 + std::stoi(std::string(1, s[i]), nullptr, 16);
  }
  return value;
}

// A property that is missing or not understood leaves its field of the format unset; kerning and
// display are the exceptions, written every time.
void TransformInto(AvmMachine& m, const Value& style, AvmObject* format) {
  const auto get = [&](const char* name) { return m.Get(style, name); };
  const auto set = [&](const char* name, const Value& v) { m.SetOf(format, name, v); };
  // A value that is not a string reads as empty text, which matches none of the keywords and is no
  // colour, so it is ignored.
  const auto text = [&](const char* name) {
    const Value v = get(name);
    return v.IsString() ? v.s : std::string();
  };
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // Only the alignment is matched without regard to case: "CENTER" counts, while a fontWeight of
  // "Bold" does not.
  const std::string align = lower(text("textAlign"));
  if (align == "left" || align == "center" || align == "right" || align == "justify")
    set("align", Value(align));
  const std::string weight = text("fontWeight");
  if (weight == "bold" || weight == "normal") set("bold", Value(weight == "bold"));
  const std::string fontStyle = text("fontStyle");
  if (fontStyle == "italic" || fontStyle == "normal") set("italic", Value(fontStyle == "italic"));
  const std::string decoration = text("textDecoration");
  if (decoration == "underline" || decoration == "none")
    set("underline", Value(decoration == "underline"));
  if (auto color = CssColor(text("color"))) set("color", Value(*color));
  const Value family = get("fontFamily");
  if (m.ToBoolean(family)) set("font", Value(FontList(m.ToString(family))));
  const Value size = get("fontSize");
  if (m.ToBoolean(size)) {
    const double n = ParseIntOf(m, size);
    // The comparison is false for NaN as well, so unreadable, zero and negative sizes all leave
    // the size unset.
    if (n > 0) set("size", Value(n));
  }
  const Value leading = get("leading");
  if (m.ToBoolean(leading)) {
    const double n = ParseIntOf(m, leading);
    set("leading", Value(std::isnan(n) ? 0.0 : n));
  }
  const Value spacing = get("letterSpacing");
  if (m.ToBoolean(spacing)) set("letterSpacing", Value(ParseIntOf(m, spacing)));
  for (const auto& [css, field] :
       {std::pair{"marginLeft", "leftMargin"}, std::pair{"marginRight", "rightMargin"}}) {
    const Value v = get(css);
    if (m.ToBoolean(v)) set(field, Value(ParseIntOf(m, v)));
  }
  const Value kerning = get("kerning");
  // The word "true" parses to NaN, hence the separate string test below; "1" turns kerning on,
  // while "0" and "false" turn it off.
  const double k = ParseIntOf(m, kerning);
  set("kerning", Value((kerning.IsString() && kerning.s == "true") || (!std::isnan(k) && k != 0)));
  set("display", get("display"));
}

Value Construct(AvmMachine& m, AvmObject* self, Args&) {
  if (self) StylesOf(m, self);
  return Value(self);
}

// Copies one level deep: an object held in a property is shared between the two.
AvmObject* CopyOf(AvmMachine& m, AvmObject* from) {
  AvmObject* copy = m.NewPlain();
  for (const std::string& name : m.EnumNames(from)) m.SetOf(copy, name, m.GetOf(from, name));
  return copy;
}

Value SetStyle(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* styles = StylesOf(m, self);
  if (!styles || a.empty()) return {};
  const std::string name = m.ToString(a[0]);
  const Value style = Arg(a, 1);
  // Anything but an object, a missing second argument included, removes the style.
  if (!style.IsObject()) {
    m.Delete(styles, name);
    return {};
  }
  if (!m.HasOwn(styles, name) && styles->Properties().size() >= kMaxStyles) return {};
  // Storing a copy keeps later changes to the caller's object out of the sheet.
  m.SetOf(styles, name, Value(CopyOf(m, style.o)));
  return {};
}

Value GetStyle(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* styles = StylesOf(m, self);
  if (!styles) return {};
  const Value style = m.GetOf(styles, m.ToString(Arg(a, 0)));
  // The script gets a copy too, so its edits count only once passed back to setStyle.
  return style.IsObject() ? Value(CopyOf(m, style.o)) : Value::Null();
}

Value GetStyleNames(AvmMachine& m, AvmObject* self, Args&) {
  AvmObject* styles = StylesOf(m, self);
  if (!styles) return {};
  std::vector<Value> names;
  for (const std::string& name : m.EnumNames(styles)) names.emplace_back(name);
  return Value(m.NewArray(std::move(names)));
}

Value Clear(AvmMachine& m, AvmObject* self, Args&) {
  if (self) self->internal["styles"] = Value(m.NewPlain());
  return {};
}

Value Transform(AvmMachine& m, AvmObject*, Args& a) {
  const Value style = Arg(a, 0);
  if (style.IsNullish()) return Value::Null();
  AvmObject* format = NewTextFormatObject(m, TextFormat());
  TransformInto(m, style, format);
  return Value(format);
}

// CSS property names as style objects name them: font-size is fontSize.
std::string CamelCase(const std::string& name) {
  std::string out;
  bool upper = false;
  for (char c : name) {
    if (c == '-') {
      upper = true;
      continue;
    }
    // The flag lasts through a run of hyphens and is dropped after one letter: "margin-left" gives
    // marginLeft.
    out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return out;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Reads "selectors { name: value; ... }" rules; false when the text is not CSS.
bool ParseCss(AvmMachine& m, AvmObject* styles, const std::string& css) {
  size_t at = 0;
  while (at < css.size()) {
    const size_t open = css.find('{', at);
    // Blank text after the last rule is a good end; anything else there makes the parse fail.
    // Rules already read stay in the sheet even when the result is false.
    if (open == std::string::npos) return Trim(css.substr(at)).empty();
    const size_t close = css.find('}', open);
    if (close == std::string::npos) return false;
    AvmObject* style = m.NewPlain();
    const std::string body = css.substr(open + 1, close - open - 1);
    size_t p = 0;
    while (p < body.size()) {
      size_t semi = body.find(';', p);
      if (semi == std::string::npos) semi = body.size();
      const std::string decl = body.substr(p, semi - p);
      // Only the first colon splits, so a value may contain others. A declaration without a colon
      // is skipped and does not fail the parse.
      const size_t colon = decl.find(':');
      if (colon != std::string::npos) {
        const std::string name = Trim(decl.substr(0, colon));
        if (!name.empty()) m.SetOf(style, CamelCase(name), Value(Trim(decl.substr(colon + 1))));
      }
      p = semi + 1;
    }
    const std::string selectors = css.substr(at, open - at);
    size_t s = 0;
    while (s <= selectors.size()) {
      size_t comma = selectors.find(',', s);
      if (comma == std::string::npos) comma = selectors.size();
      const std::string name = Trim(selectors.substr(s, comma - s));
      // Each selector of a list gets its own copy of the style, replacing any earlier style of
      // that name as a whole, not merging with it. In a full sheet new names are dropped and the
      // parse still succeeds.
      if (!name.empty() && (m.HasOwn(styles, name) || styles->Properties().size() < kMaxStyles))
        m.SetOf(styles, name, Value(CopyOf(m, style)));
      s = comma + 1;
    }
    at = close + 1;
  }
  return true;
}

Value ParseCssMethod(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* styles = StylesOf(m, self);
  if (!styles) return Value(false);
  return Value(ParseCss(m, styles, m.ToString(Arg(a, 0))));
}

Value Load(AvmMachine& m, AvmObject*, Args& a) {
  m.Warn("no network or file access from scripts: \"" + m.ToString(Arg(a, 0)) + "\" not loaded");
  return Value(false);
}

}  // namespace

std::optional<TextFormat> TransformStyle(AvmMachine& m, const Value& style) {
  if (style.IsNullish()) return std::nullopt;
  // A temporary script object carries the conversion; its TextFormat is copied out below.
  AvmObject* format = NewTextFormatObject(m, TextFormat());
  TransformInto(m, style, format);
  const TextFormat* f = FormatOfObject(format);
  return f ? std::optional<TextFormat>(*f) : std::nullopt;
}

std::optional<TextFormat> StyleOfElement(AvmMachine& m, AvmObject* sheet, const std::string& tag,
                                         const std::string& cls) {
  AvmObject* styles = sheet ? StylesOf(m, sheet) : nullptr;
  if (!styles) return std::nullopt;
  std::optional<TextFormat> result;
  // The result starts only at the first style found, so no match gives none, not an empty format.
  // For tag "p" and class "big" the names tried are "p", ".big" and "p.big", each applied over the
  // ones before.
  const auto take = [&](const std::string& name) {
    const Value style = m.GetOf(styles, name);
    if (!style.IsObject()) return;
    if (auto f = TransformStyle(m, style)) {
      if (!result) result = TextFormat();
      result->Apply(*f);
    }
  };
  if (!tag.empty()) take(tag);
  if (!cls.empty()) {
    take("." + cls);
    if (!tag.empty()) take(tag + "." + cls);
  }
  return result;
}

void InstallStyleSheet(AvmMachine& m) {
  const Value field = m.GetOf(m.Global(), "TextField");
  if (!field.IsObject()) return;
  AvmObject* proto = m.NewPlain();
  // Called as a plain function the constructor does nothing; the work for new is in Construct.
  AvmObject* ctor = m.NewNative([](AvmMachine&, AvmObject*, Args&) -> Value { return {}; });
  ctor->construct = Construct;
  m.Define(ctor, "prototype", Value(proto), PropFlag::DontEnum | PropFlag::DontDelete);
  m.Define(proto, "constructor", Value(ctor));
  m.Define(field.o, "StyleSheet", Value(ctor));
  const std::pair<const char*, NativeFn> methods[] = {
      {"setStyle", SetStyle}, {"getStyle", GetStyle},   {"getStyleNames", GetStyleNames},
      {"clear", Clear},       {"transform", Transform}, {"parseCSS", ParseCssMethod},
      {"load", Load}};
  for (const auto& [name, fn] : methods) m.DefineNative(proto, name, fn);
}

}  // namespace trevanne::avm1
