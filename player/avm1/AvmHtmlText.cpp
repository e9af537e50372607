/*
 * Turns the HTML that text fields accept into formatted text and writes such text back as HTML.
 * Reading goes through an HtmlReader: tags push and pop formats on a stack, the characters between
 * them gather in a buffer, and each flush adds them to the text in the format on top. Writing goes
 * through an HtmlWriter, which cuts the text into paragraphs at each '\r' and rebuilds nested
 * elements from the runs. Both sides count in UTF-16 units and rely on the run lengths adding up
 * to the length of the text. A reader or writer serves one call, since its result is moved out at
 * the end.
 */
#include "player/avm1/AvmHtmlText.h"

#include <algorithm>
#include <cmath>

#include "player/avm1/AvmValue.h"

namespace trevanne::avm1 {

namespace {

// The fields that hold for a whole paragraph rather than for single characters. IsParagraphField
// and ParagraphPart both go by this list, so a field added here changes both.
constexpr FormatField kParagraphFields[] = {
    FormatField::Align,   FormatField::LeftMargin,  FormatField::RightMargin, FormatField::Indent,
    FormatField::Leading, FormatField::BlockIndent, FormatField::Bullet};

std::string Lower(std::string s) {
  for (char& c : s) {
    // Changes ASCII letters alone, whatever the locale, so the bytes of a multibyte UTF-8
    // character pass through untouched.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

struct HtmlTag {
  std::string name;  // lower case, without the slash of an end tag
  bool closing = false;
  std::vector<std::pair<std::string, std::string>> attributes;  // names in lower case

  const std::string* Attribute(const char* key) const {
    // When an attribute is repeated the first one wins. The pointer returned leads into this tag
    // and is good only as long as the tag lives.
    for (const auto& [k, v] : attributes) {
      if (k == key) return &v;
    }
    return nullptr;
  }
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads the tag whose '<' is at html[i]; i moves past its '>'.
HtmlTag ReadTag(const std::string& html, size_t& i) {
  // Reading never fails: a tag without its '>' takes the rest of the text, and i ends at the end
  // of the string. For <FONT SIZE='12' COLOR=#FF0000> the result is the name font with size = 12
  // and color = #FF0000.
  HtmlTag tag;
  size_t p = i + 1;
  const size_t n = html.size();
  if (p < n && html[p] == '/') {
    tag.closing = true;
    ++p;
  }
  size_t start = p;
  while (p < n && !IsBlank(html[p]) && html[p] != '>' && html[p] != '/') ++p;
  // The name also stops at a slash, so <br/> is read as br.
  tag.name = Lower(html.substr(start, p - start));
  while (p < n && html[p] != '>') {
    while (p < n && (IsBlank(html[p]) || html[p] == '/')) ++p;
    start = p;
    while (p < n && !IsBlank(html[p]) && html[p] != '=' && html[p] != '>') ++p;
    std::string key = Lower(html.substr(start, p - start));
    while (p < n && IsBlank(html[p])) ++p;
    std::string value;
    // An attribute without '=' is kept with an empty value, which callers can tell from a missing
    // one because Attribute then returns a pointer.
    if (p < n && html[p] == '=') {
      ++p;
      while (p < n && IsBlank(html[p])) ++p;
      if (p < n && (html[p] == '"' || html[p] == '\'')) {
        // Inside quotes blanks and '>' belong to the value, and just the same kind of quote ends
        // it. An unclosed quote runs to the end of the text.
        const char quote = html[p++];
        start = p;
        while (p < n && html[p] != quote) ++p;
        value = html.substr(start, p - start);
        if (p < n) ++p;
      } else {
        start = p;
        while (p < n && !IsBlank(html[p]) && html[p] != '>') ++p;
        value = html.substr(start, p - start);
      }
    }
    if (!key.empty()) tag.attributes.emplace_back(std::move(key), std::move(value));
    if (start == p && p < n && html[p] != '>') ++p;  // a stray character
  }
  i = p < n ? p + 1 : n;
  return tag;
}

void AppendCodePoint(std::string& out, uint32_t cp) {
  // A zero or a number past the last Unicode character adds nothing; ReadEntity still skips the
  // entity.
  if (cp == 0 || cp > 0x10FFFF) return;
  std::u16string units;
  if (cp >= 0x10000) {
    // Characters past 0xFFFF need a surrogate pair. For 0x1F600 the remainder is 0xF600, whose
    // upper bits give 0xD83D and whose lower ten give 0xDE00.
    units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
    units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    units += static_cast<char16_t>(cp);
  }
  out += FromUnits(units);
}

// Decodes the entity at html[i] ('&'); false (and nothing read) when it is none.
bool ReadEntity(const std::string& html, size_t& i, std::string& out) {
  const size_t semi = html.find(';', i);
  // A semicolon more than ten characters on does not belong to this '&', so a lone ampersand in
  // ordinary text stays text.
  if (semi == std::string::npos || semi - i > 10) return false;
  const std::string name = html.substr(i + 1, semi - i - 1);
  static const std::pair<const char*, const char*> named[] = {
      {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
  for (const auto& [k, v] : named) {
    // The comparison is exact, so the named entities are recognized in lower case only.
    if (name == k) {
      out += v;
      i = semi + 1;
      return true;
    }
  }
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  uint32_t cp = 0;
  for (char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return false;
    // The value is held at 0x110000, one past the last valid character, so a long row of digits
    // cannot overflow 32 bits, and AppendCodePoint drops the result. For &#x41; the steps are 4
    // and then 4 * 16 + 1 = 65, the letter A.
    cp = std::min<uint32_t>(cp * (hex ? 16 : 10) + static_cast<uint32_t>(d), 0x110000);
  }
  AppendCodePoint(out, cp);
  i = semi + 1;
  return true;
}

}  // namespace

bool IsParagraphField(FormatField field) {
  return std::find(std::begin(kParagraphFields), std::end(kParagraphFields), field) !=
         std::end(kParagraphFields);
}

TextFormat ParagraphPart(const TextFormat& format) {
  // The character fields stay as a new TextFormat has them, so the result can be laid over a
  // character's format, as HtmlReader::Append does.
  TextFormat p;
  for (FormatField f : kParagraphFields) p.At(f) = format.Get(f);
  p.tabStops = format.tabStops;
  p.display = format.display;
  return p;
}

std::optional<uint32_t> ParseHtmlColor(const std::string& text) {
  // A colour has to begin with '#'; names such as red give nothing, and the caller keeps the
  // colour it had.
  if (text.empty() || text[0] != '#') return std::nullopt;
  uint32_t value = 0;
  size_t digits = 0;
  size_t i = 1;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) break;
    // The mask keeps the last six digits, so #12345678 gives 0x345678. Short forms are not
    // widened: #F gives 0x00000F. The first character that is no hex digit ends the number.
    value = ((value << 4) | static_cast<uint32_t>(d)) & 0xFFFFFF;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

// ---- reading ----

namespace {

std::optional<double> ParseNumber(const std::string& text) {
  const double n = StringToNumber(text, 8);
  // NaN and the infinities count as no number, so an attribute that does not parse leaves the
  // inherited value in place.
  if (!std::isfinite(n)) return std::nullopt;
  return n;
}

bool IsOneOf(const std::string& s, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return s == n; });
}

// Builds the text from left to right. Text seen but not yet added sits in pending_ and belongs to
// the format on top of the stack, so Flush has to run before the stack changes. The options are
// kept by reference and must outlive the reader.
class HtmlReader {
 public:
  HtmlReader(const TextFormat& base, const HtmlOptions& options, size_t maxUnits)
      : options_(options), maxUnits_(maxUnits) {
    // The unnamed bottom entry holds the base format. Close never removes it, so Current always
    // has something to return.
    stack_.push_back({"", base});
  }

  FormattedText Read(const std::string& html) {
    for (size_t i = 0; i < html.size() && out_.text.size() < maxUnits_;) {
      if (html[i] == '<') {
        const HtmlTag tag = ReadTag(html, i);
        if (tag.closing)
          Close(tag.name);
        else
          Open(tag);
        continue;
      }
      // Entities are decoded straight into the pending text, so &lt;b&gt; shows as characters and
      // is not read as a tag. An '&' that begins no entity falls through and is kept as it is.
      if (html[i] == '&' && ReadEntity(html, i, pending_)) continue;
      pending_ += html[i++];
    }
    // Flush comes first because it may leave a space owed at the very end, which EndSpace then
    // writes.
    Flush();
    EndSpace();
    return std::move(out_);
  }

 private:
  struct Element {
    std::string name;
    TextFormat format;
  };

  const TextFormat& Current() const { return stack_.back().format; }

  bool AtParagraphStart() const { return out_.text.empty() || out_.text.back() == u'\r'; }

  void Append(const std::u16string& units) { Append(units, Current()); }

  void Append(const std::u16string& units, const TextFormat& format) {
    if (units.empty()) return;
    // Text beyond the limit is cut off here. The min keeps the unsigned subtraction from wrapping
    // round.
    const size_t room = maxUnits_ - std::min(maxUnits_, out_.text.size());
    const std::u16string added = units.substr(0, room);
    if (added.empty()) return;
    // The first text of a paragraph settles its alignment, margins and the like, and later text in
    // it gets the same ones laid over its own format. This has to be decided before the text is
    // added, which changes what AtParagraphStart says.
    if (AtParagraphStart()) paragraph_ = ParagraphPart(format);
    TextFormat f = format;
    f.Apply(paragraph_);
    out_.text += added;
    // Text in the same format extends the last run, so neighbouring runs made here differ in
    // format and the lengths keep adding up to the text.
    if (!out_.runs.empty() && out_.runs.back().format == f)
      out_.runs.back().length += added.size();
    else
      out_.runs.push_back({added.size(), f});
  }

  static bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

  void Flush() {
    if (pending_.empty()) return;
    std::u16string units = ToUnits(pending_);
    pending_.clear();
    if (options_.condenseWhite) return Condense(units);
    // In a multiline field a newline becomes the '\r' that ends a paragraph; in a single-line
    // field both become a space. So "a\nb" gives two paragraphs in the first and "a b" in the
    // second.
    for (char16_t& c : units) {
      if (c == u'\n') c = u'\r';
      if (c == u'\r' && !options_.multiline) c = u' ';
    }
    Append(units);
  }

  // Blanks condensed: before version 8 each run of them in a text between tags becomes one
  // space and a text of blanks alone goes; from 8 on a run reaches across tags, takes the
  // format where it began and goes at the start of a paragraph.
  void Condense(const std::u16string& units) {
    if (options_.version < 8) {
      if (std::all_of(units.begin(), units.end(), IsWhite)) return;
      std::u16string out;
      // Starting from a character that is not blank lets a leading run of blanks still give its
      // one space.
      char16_t last = 0;
      for (char16_t c : units) {
        if (!IsWhite(c))
          out += c;
        else if (!IsWhite(last))
          out += u' ';
        last = c;
      }
      return Append(out);
    }
    std::u16string word;
    for (char16_t c : units) {
      if (!IsWhite(c)) {
        if (space_) {
          Append(word);
          word.clear();
          EndSpace();
        }
        word += c;
        continue;
      }
      if (!space_) {
        Append(word);
        word.clear();
        // The flag outlives this call, which is how a run reaches across tags. For <b>a </b> b the
        // blank after a is noted with the bold format, the one after the end tag adds nothing, and
        // a single bold space is written before b.
        space_ = true;
        spaceFormat_ = Current();
      }
    }
    Append(word);
  }

  // The space a run of blanks leaves, unless it begins a paragraph.
  void EndSpace() {
    if (space_ && !AtParagraphStart()) Append(u" ", spaceFormat_);
    // Cleared even when the space is dropped, so blanks at the start of a paragraph do not turn up
    // later.
    space_ = false;
  }

  // A line break goes with the text before it.
  void Break() {
    if (!options_.multiline) return;
    EndSpace();
    // Without a run there is nothing to lengthen, so Append makes the first one; at the limit
    // Append adds nothing.
    if (out_.runs.empty() || out_.text.size() >= maxUnits_) return Append(u"\r");
    out_.text += u'\r';
    // The break joins the last run even when the current format is a different one, and the run
    // grows with the text to keep the lengths in step.
    out_.runs.back().length += 1;
  }

  void ApplyStyle(TextFormat& f, const std::string& name, const HtmlTag& tag) {
    if (!options_.styles) return;
    const std::string* cls = tag.Attribute("class");
    if (auto style = options_.styles(name, cls ? *cls : std::string())) f.Apply(*style);
  }

  void Open(const HtmlTag& tag) {
    const std::string& name = tag.name;
    if (name == "br") {
      // The text so far has to be added before the break. A br is not pushed on the stack, as it
      // encloses nothing.
      Flush();
      Break();
      return;
    }
    // An unknown tag is dropped while the text inside it stays. Nothing is flushed, so the text on
    // both sides of it runs on as one piece.
    if (!IsOneOf(name, {"p", "li", "b", "i", "u", "font", "a", "textformat", "span"})) return;
    Flush();
    constexpr size_t kMaxDepth = 256;
    // Deeper nesting than this is ignored, so markup cannot grow the stack without limit.
    if (stack_.size() >= kMaxDepth) return;
    // Starts from a copy of the enclosing format, so whatever the tag does not set is inherited.
    TextFormat f = Current();
    if (name == "p" || name == "li") {
      // A paragraph opened in the middle of a line ends that line first: in a multiline field
      // a<p>b</p> becomes "a\rb\r".
      if (!AtParagraphStart()) Break();
      if (name == "li") f.At(FormatField::Bullet) = Value(true);
      if (const std::string* align = tag.Attribute("align")) {
        const std::string a = Lower(*align);
        if (IsOneOf(a, {"left", "right", "center", "justify"})) f.At(FormatField::Align) = Value(a);
      }
    } else if (name == "b") {
      f.At(FormatField::Bold) = Value(true);
    } else if (name == "i") {
      f.At(FormatField::Italic) = Value(true);
    } else if (name == "u") {
      f.At(FormatField::Underline) = Value(true);
    } else if (name == "font") {
      OpenFont(tag, f);
    } else if (name == "a") {
      if (const std::string* href = tag.Attribute("href")) f.At(FormatField::Url) = Value(*href);
      if (const std::string* target = tag.Attribute("target"))
        f.At(FormatField::Target) = Value(*target);
    } else if (name == "textformat") {
      OpenTextFormat(tag, f);
    }
    // The style sheet comes after the tag's attributes, so its settings are laid over theirs.
    ApplyStyle(f, name, tag);
    stack_.push_back({name, f});
  }

  static void OpenFont(const HtmlTag& tag, TextFormat& f) {
    if (const std::string* face = tag.Attribute("face")) f.At(FormatField::Font) = Value(*face);
    if (const std::string* size = tag.Attribute("size")) {
      if (auto n = ParseNumber(*size)) {
        // A sign makes the size relative to the inherited one: +2 inside size 12 gives 14 and -2
        // gives 10. ParseNumber keeps the sign, so adding serves both.
        const bool relative = !size->empty() && ((*size)[0] == '+' || (*size)[0] == '-');
        f.At(FormatField::Size) =
            Value(std::trunc(relative ? f.Number(FormatField::Size, 12) + *n : *n));
      }
    }
    if (const std::string* color = tag.Attribute("color")) {
      if (auto c = ParseHtmlColor(*color))
        f.At(FormatField::Color) = Value(static_cast<double>(*c));
    }
    if (const std::string* spacing = tag.Attribute("letterspacing")) {
      if (auto n = ParseNumber(*spacing)) f.At(FormatField::LetterSpacing) = Value(*n);
    }
    if (const std::string* kerning = tag.Attribute("kerning")) {
      if (auto n = ParseNumber(*kerning)) f.At(FormatField::Kerning) = Value(*n != 0);
    }
  }

  static void OpenTextFormat(const HtmlTag& tag, TextFormat& f) {
    const std::pair<const char*, FormatField> fields[] = {
        {"leftmargin", FormatField::LeftMargin},
        {"rightmargin", FormatField::RightMargin},
        {"indent", FormatField::Indent},
        {"leading", FormatField::Leading},
        {"blockindent", FormatField::BlockIndent}};
    for (const auto& [key, field] : fields) {
      if (const std::string* v = tag.Attribute(key)) {
        if (auto n = ParseNumber(*v)) f.At(field) = Value(std::trunc(*n));
      }
    }
    if (const std::string* stops = tag.Attribute("tabstops")) {
      std::vector<double> list;
      size_t start = 0;
      constexpr size_t kMaxStops = 1024;
      while (start <= stops->size() && list.size() < kMaxStops) {
        size_t comma = stops->find(',', start);
        if (comma == std::string::npos) comma = stops->size();
        // An entry that is no number is skipped and the others stay, so "10,x,30" gives stops at
        // 10 and 30.
        if (auto n = ParseNumber(stops->substr(start, comma - start)))
          list.push_back(std::trunc(*n));
        start = comma + 1;
      }
      // Assigned even when no entry could be read, so the attribute then replaces inherited stops
      // with an empty list.
      f.tabStops = list;
    }
  }

  void Close(const std::string& name) {
    size_t at = stack_.size();
    while (at > 1 && stack_[at - 1].name != name) --at;
    // No open element has this name, so the end tag is ignored. Otherwise the innermost one closes
    // together with whatever was opened inside it: after <b><i>x</b> neither bold nor italic goes
    // on.
    if (at <= 1) return;
    Flush();
    const bool block = name == "p" || name == "li";
    // An empty paragraph ends in the format of its own element (a list item keeps its bullet).
    if (block && options_.multiline && AtParagraphStart()) {
      // Blanks alone do not fill a paragraph, so the space owed is dropped. The '\r' goes in
      // before the stack shrinks, while the element's own format is still on top.
      space_ = false;
      Append(u"\r");
      stack_.resize(at - 1);
      return;
    }
    stack_.resize(at - 1);
    if (block) Break();
  }

  const HtmlOptions& options_;
  size_t maxUnits_;
  std::vector<Element> stack_;
  FormattedText out_;
  std::string pending_;
  bool space_ = false;  // blanks seen that make a space if text follows
  TextFormat spaceFormat_;
  TextFormat paragraph_;
};

}  // namespace

FormattedText ParseHtml(const std::string& html, const TextFormat& base, const HtmlOptions& options,
                        size_t maxUnits) {
  HtmlReader reader(base, options, maxUnits);
  return reader.Read(html);
}

// ---- writing ----

namespace {

std::string Escape(const std::u16string& units) {
  std::string out;
  std::u16string plain;
  const auto flush = [&] {
    out += FromUnits(plain);
    plain.clear();
  };
  for (char16_t c : units) {
    const char* entity = c == u'<'    ? "&lt;"
                         : c == u'>'  ? "&gt;"
                         : c == u'&'  ? "&amp;"
                         : c == u'"'  ? "&quot;"
                         : c == u'\'' ? "&apos;"
                                      : nullptr;
    if (!entity) {
      // Plain units are converted a stretch at a time, not one by one, so the two halves of a
      // surrogate pair reach FromUnits together.
      plain += c;
      continue;
    }
    flush();
    out += entity;
  }
  flush();
  return out;
}

std::string ColorText(const Value& v) {
  static const char digits[] = "0123456789ABCDEF";
  const uint32_t color = v.IsNumber() ? ToUint32(v.n) & 0xFFFFFF : 0;
  std::string s = "#";
  // Goes from the top four bits down, so leading zeros are written and the result has six digits:
  // 255 becomes #0000FF. A value that is not a number gives black.
  for (int shift = 20; shift >= 0; shift -= 4) s += digits[(color >> shift) & 0xF];
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

bool Flag(const TextFormat& f, FormatField field) {
  const Value& v = f.Get(field);
  // A field that is unset or holds another kind of value counts as false, with no conversion.
  return v.kind == Kind::Boolean && v.b;
}

std::string Text(const TextFormat& f, FormatField field) {
  const Value& v = f.Get(field);
  return v.IsString() ? v.s : std::string();
}

// This is also the order in which FontAttributes writes the attributes.
constexpr FormatField kFontFields[] = {FormatField::Font, FormatField::Size, FormatField::Color,
                                       FormatField::LetterSpacing, FormatField::Kerning};

bool SameFont(const TextFormat& a, const TextFormat& b) {
  // Compares just the fields a FONT element can carry, so text that differs in weight alone stays
  // inside the same font.
  return std::all_of(std::begin(kFontFields), std::end(kFontFields),
                     [&](FormatField f) { return StrictlyEqual(a.Get(f), b.Get(f)); });
}

// The FONT attributes of f that differ from those of outer (all of them without one).
std::string FontAttributes(const TextFormat& f, const TextFormat* outer) {
  std::string out;
  for (FormatField field : kFontFields) {
    const Value& v = f.Get(field);
    // An inner font states what changes: inside a font of size 12, the same face at size 20 gives
    // SIZE="20" and nothing more. Unset fields are left out.
    if (v.IsNull() || (outer && StrictlyEqual(v, outer->Get(field)))) continue;
    switch (field) {
      case FormatField::Font:
        out += " FACE=\"" + (v.IsString() ? v.s : std::string()) + "\"";
        break;
      case FormatField::Size:
        out += " SIZE=\"" + NumberToString(f.Number(field, 12)) + "\"";
        break;
      case FormatField::Color:
        out += " COLOR=\"" + ColorText(v) + "\"";
        break;
      case FormatField::LetterSpacing:
        out += " LETTERSPACING=\"" + NumberToString(f.Number(field, 0)) + "\"";
        break;
      default:
        out += std::string(" KERNING=\"") + (Flag(f, field) ? "1" : "0") + "\"";
    }
  }
  return out;
}

// The TEXTFORMAT attributes of a paragraph that differ from the defaults.
std::string ParagraphAttributes(const TextFormat& p) {
  std::string out;
  const std::pair<const char*, FormatField> fields[] = {{"LEFTMARGIN", FormatField::LeftMargin},
                                                        {"RIGHTMARGIN", FormatField::RightMargin},
                                                        {"INDENT", FormatField::Indent},
                                                        {"LEADING", FormatField::Leading},
                                                        {"BLOCKINDENT", FormatField::BlockIndent}};
  for (const auto& [key, field] : fields) {
    const double n = p.Number(field, 0);
    if (n != 0) out += std::string(" ") + key + "=\"" + NumberToString(n) + "\"";
  }
  if (p.tabStops && !p.tabStops->empty()) {
    out += " TABSTOPS=\"";
    for (size_t i = 0; i < p.tabStops->size(); ++i)
      out += (i ? "," : "") + NumberToString((*p.tabStops)[i]);
    out += "\"";
  }
  return out;
}

// Writes a paragraph as TEXTFORMAT, then P or LI, then nested FONT elements, with the link, bold,
// italic and underline innermost. Elements close in the reverse order, which is why a change of
// font has to close the styles first. The text is kept by reference and must outlive the writer.
class HtmlWriter {
 public:
  explicit HtmlWriter(const FormattedText& text) : text_(text) {}

  std::string Write() {
    const std::u16string& t = text_.text;
    for (size_t start = 0; start < t.size();) {
      size_t end = t.find(u'\r', start);
      // A paragraph includes the '\r' that ends it, so "a\rb" is cut into units 0 to 1 and unit 2,
      // and a final '\r' does not start one more, empty paragraph.
      end = end == std::u16string::npos ? t.size() : end + 1;
      Paragraph(start, end);
      start = end;
    }
    return std::move(out_);
  }

 private:
  // The format of the unit at; units are asked for in order.
  const TextFormat& FormatAt(size_t at) {
    static const TextFormat kNone;
    // The position moves forward and never back, so the runs are walked once for the whole text.
    // Asking for an earlier unit would return a later format.
    while (run_ < text_.runs.size() && runStart_ + text_.runs[run_].length <= at) {
      runStart_ += text_.runs[run_].length;
      ++run_;
    }
    return run_ < text_.runs.size() ? text_.runs[run_].format : kNone;
  }

  // Where the run holding at ends.
  size_t RunEnd(size_t at) {
    // Called for its effect: it moves run_ to the run that holds the unit.
    FormatAt(at);
    return run_ < text_.runs.size() ? runStart_ + text_.runs[run_].length : text_.text.size();
  }

  void Paragraph(size_t start, size_t end) {
    // The format of the first unit speaks for the whole paragraph, matching the reader, which
    // gives a paragraph's text the same paragraph fields.
    const TextFormat first = FormatAt(start);
    const std::string block = ParagraphAttributes(first);
    if (!block.empty()) out_ += "<TEXTFORMAT" + block + ">";
    const bool bullet = Flag(first, FormatField::Bullet);
    std::string align = Text(first, FormatField::Align);
    out_ += bullet ? "<LI>" : "<P ALIGN=\"" + Upper(align.empty() ? "left" : align) + "\">";
    // The '\r' itself is not written, because the closing P or LI stands for it. A paragraph of
    // nothing else has textEnd equal to start.
    const size_t textEnd = end > start && text_.text[end - 1] == u'\r' ? end - 1 : end;
    fonts_.clear();
    // An empty paragraph still says its font.
    if (textEnd == start) OpenFont(first);
    for (size_t i = start; i < textEnd;) {
      const TextFormat f = FormatAt(i);
      // A run may reach over several paragraphs, so it is cut at the end of this one.
      const size_t j = std::min(RunEnd(i), textEnd);
      Run(f, text_.text.substr(i, j - i));
      i = j;
    }
    CloseStyles();
    while (!fonts_.empty()) CloseFont();
    out_ += bullet ? "</LI>" : "</P>";
    if (!block.empty()) out_ += "</TEXTFORMAT>";
  }

  void Run(const TextFormat& f, const std::u16string& units) {
    if (fonts_.empty() || !SameFont(fonts_.back(), f)) {
      CloseStyles();
      // Back out to an open font that matches, else one more inside the innermost.
      size_t match = fonts_.size();
      // Searches from the innermost font outwards. For sizes 12, 20 and 12 the third run finds the
      // first font still open, so one end tag is written and no new element.
      for (size_t k = fonts_.size(); k-- > 0;) {
        if (SameFont(fonts_[k], f)) {
          match = k;
          break;
        }
      }
      if (match < fonts_.size()) {
        while (fonts_.size() > match + 1) CloseFont();
      } else {
        OpenFont(f);
      }
    }
    SetStyles(f);
    out_ += Escape(units);
  }

  void OpenFont(const TextFormat& f) {
    // The attributes are measured against the font that is innermost now, so they are worked out
    // before f is pushed.
    out_ += "<FONT" + FontAttributes(f, fonts_.empty() ? nullptr : &fonts_.back()) + ">";
    fonts_.push_back(f);
  }

  void CloseFont() {
    out_ += "</FONT>";
    fonts_.pop_back();
  }

  // The link and the bold, italic and underline elements inside the fonts.
  struct Styles {
    std::string url, target;
    bool bold = false, italic = false, underline = false;
    bool operator==(const Styles&) const = default;
  };

  void SetStyles(const TextFormat& f) {
    Styles want;
    want.url = Text(f, FormatField::Url);
    want.target = Text(f, FormatField::Target);
    want.bold = Flag(f, FormatField::Bold);
    want.italic = Flag(f, FormatField::Italic);
    want.underline = Flag(f, FormatField::Underline);
    // The same styles carry on across runs without being closed and opened again.
    if (want == styles_) return;
    // Any change closes the whole set and opens it anew in the order A, B, I, U; ending just the
    // bold around an open italic would leave the tags crossed. An empty link address writes no A
    // element.
    CloseStyles();
    if (!want.url.empty()) out_ += "<A HREF=\"" + want.url + "\" TARGET=\"" + want.target + "\">";
    if (want.bold) out_ += "<B>";
    if (want.italic) out_ += "<I>";
    if (want.underline) out_ += "<U>";
    styles_ = want;
  }

  void CloseStyles() {
    if (styles_.underline) out_ += "</U>";
    if (styles_.italic) out_ += "</I>";
    if (styles_.bold) out_ += "</B>";
    if (!styles_.url.empty()) out_ += "</A>";
    // The reset makes a second call write nothing, so callers need not know whether a style is
    // open.
    styles_ = Styles();
  }

  const FormattedText& text_;
  // The index of the current run and the position of its first unit, moved on together by
  // FormatAt.
  size_t run_ = 0, runStart_ = 0;
  std::string out_;
  // The formats of the open FONT elements, outermost first.
  std::vector<TextFormat> fonts_;
  Styles styles_;
};

}  // namespace

std::string WriteHtml(const FormattedText& text) {
  HtmlWriter writer(text);
  return writer.Write();
}

}  // namespace trevanne::avm1
