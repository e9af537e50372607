// TextFormat objects and the format methods of text fields. The player keeps formats in its
// own integer form, so what a script writes is rounded (half to even from version 8, cut
// toward zero before), margins never go below zero and a font name is cut to 64 units; the
// constructor always cuts toward zero.
#include "player/avm1/AvmTextFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/As.h"
#include "model/TextTags.h"
#include "player/avm1/AvmFieldBox.h"
#include "player/avm1/AvmFonts.h"
#include "player/avm1/AvmMachine.h"
#include "player/avm1/AvmTextLayout.h"

namespace trevanne::avm1 {
namespace {

constexpr size_t kMaxFontNameUnits = 64;
// A script chooses the length it gives tabStops, so this bounds both the memory reserved and the
// number of property reads in CoerceTabStops.
constexpr size_t kMaxTabStops = 1024;

// The kind picks the branch of Coerce that a written value goes through. Margin is apart from
// Integer because its setter stops at zero in every version, while Real is the one numeric kind
// that keeps its fraction.
enum class FieldKind : uint8_t { Text, Integer, Margin, Color, Flag, Align, Real };

struct FieldInfo {
  const char* name;
  FieldKind kind;
};

// The rows must stand in the order of FormatField: Coerce and InstallFieldAccessors use the enum's
// value as the index here. A row out of place would bind a script's property name to another
// field's value, and a row left out would leave a null name at the end.
constexpr FieldInfo kFields[kFormatFieldCount] = {
    {"font", FieldKind::Text},          {"size", FieldKind::Integer},
    {"color", FieldKind::Color},        {"bold", FieldKind::Flag},
    {"italic", FieldKind::Flag},        {"underline", FieldKind::Flag},
    {"url", FieldKind::Text},           {"target", FieldKind::Text},
    {"align", FieldKind::Align},        {"leftMargin", FieldKind::Margin},
    {"rightMargin", FieldKind::Margin}, {"indent", FieldKind::Integer},
    {"leading", FieldKind::Integer},    {"blockIndent", FieldKind::Integer},
    {"bullet", FieldKind::Flag},        {"kerning", FieldKind::Flag},
    {"letterSpacing", FieldKind::Real}};

// The constructor's parameters, in order.
constexpr FormatField kConstructorFields[] = {
    FormatField::Font,   FormatField::Size,       FormatField::Color,       FormatField::Bold,
    FormatField::Italic, FormatField::Underline,  FormatField::Url,         FormatField::Target,
    FormatField::Align,  FormatField::LeftMargin, FormatField::RightMargin, FormatField::Indent,
    FormatField::Leading};

// A number as the player's integer: a value it cannot hold becomes the least integer.
double ToFormatInteger(double d, bool halfToEven) {
  // Halves go to the even neighbour in the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
  // The cut gives 2 for 2.7 and -2 for -2.7.
  d = halfToEven ? std::nearbyint(d) : std::trunc(d);
  // The range is tested after rounding, so 2147483647.4 still fits once it has become 2147483647.
  // NaN and the infinities end up as -2147483648.
  if (!std::isfinite(d) || d < std::numeric_limits<int32_t>::min() ||
      d > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::min();
  return d;
}

bool IsAlignName(const std::string& s) {
  return s == "left" || s == "center" || s == "right" || s == "justify";
}

std::string CutToUnits(const std::string& s, size_t units, int version) {
  if (TextLength(s, version) <= units) return s;
  // Before version 6 a unit is one byte of the string. Later versions convert to units first,
  // since a count of units is then no byte offset.
  if (version < 6) return s.substr(0, units);
  return FromUnits(ToUnits(s).substr(0, units));
}

// How a written value reads back. The constructor cuts numbers toward zero and keeps negative
// margins; before version 8 the setters cut too and keep every spacing at zero or more.
Value Coerce(AvmMachine& m, FormatField field, const Value& v, const Value& previous,
             bool constructing) {
  // Only null and undefined skip the conversions below. They unset the property, which Apply later
  // reads as "leave this as it is".
  const FieldInfo& info = kFields[static_cast<size_t>(field)];
  // An alignment the player does not know, null among them, leaves the one it had.
  if (v.IsNullish()) return info.kind == FieldKind::Align ? previous : Value::Null();
  const bool roundHalfEven = !constructing && m.Version() >= 8;
  switch (info.kind) {
    case FieldKind::Text: {
      const std::string s = m.ToString(v);
      // Only the font name is cut; url and target keep their full length.
      return field == FormatField::Font ? Value(CutToUnits(s, kMaxFontNameUnits, m.Version()))
                                        : Value(s);
    }
    case FieldKind::Flag:
      return Value(m.ToBoolean(v));
    case FieldKind::Color:
      return Value(static_cast<double>(ToUint32(m.ToNumber(v))));
    case FieldKind::Real:
      return Value(m.ToNumber(v));
    case FieldKind::Align: {
      const std::string s = m.ToString(v);
      // Names are matched exactly, so "Left" is refused and the earlier alignment stays. In the
      // constructor the earlier value is null, so there a bad name leaves the alignment unset.
      return IsAlignName(s) ? Value(s) : previous;
    }
    case FieldKind::Integer:
    case FieldKind::Margin: {
      double d = m.ToNumber(v);
      // Size is never held at zero, whatever the version. In a setter, a leftMargin of -5 becomes
      // 0 in every version, and an indent of -5 becomes 0 before version 8 but stays -5 from then
      // on. The constructor keeps -5 for both.
      const bool keepPositive = !constructing && (info.kind == FieldKind::Margin ||
                                                  (m.Version() < 8 && field != FormatField::Size));
      // NaN fails the comparison too, so a margin that is no number becomes 0, while a size that
      // is no number goes on to become the least integer.
      if (keepPositive) d = d > 0 ? d : 0;
      return Value(ToFormatInteger(d, roundHalfEven));
    }
  }
  return Value::Null();
}

// Takes anything with a length and numbered properties, not just arrays. A value that is no object
// gives none, which unsets the stops; an object of length 0 gives an empty list, which counts as
// set.
std::optional<std::vector<double>> CoerceTabStops(AvmMachine& m, const Value& v) {
  if (!v.IsObject()) return std::nullopt;
  const double length = m.ToNumber(m.GetOf(v.o, "length"));
  // A NaN or negative length fails the test and counts as 0. The limit is applied while the length
  // is still a double, so a huge one never reaches the cast.
  const size_t count = length > 0 ? static_cast<size_t>(std::min<double>(length, kMaxTabStops)) : 0;
  std::vector<double> stops;
  stops.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const double d = m.ToNumber(m.GetOf(v.o, std::to_string(i)));
    stops.push_back(ToFormatInteger(d, m.Version() >= 8));
  }
  return stops;
}

// Having this state is what makes an object a TextFormat to the native code: FormatOfObject and
// MutableFormatOf go by it and not by the object's prototype.
struct TextFormatState : NativeState {
  TextFormat format;
};

TextFormat* MutableFormatOf(AvmObject* obj) {
  auto* state = obj ? dynamic_cast<TextFormatState*>(obj->state.get()) : nullptr;
  return state ? &state->format : nullptr;
}

// One function is made for each field, because a native getter is handed no property name. An
// unset property reads as null; an object without a format gives a default Value instead.
template <FormatField F>
Value GetField(AvmMachine&, AvmObject* self, Args&) {
  const TextFormat* f = FormatOfObject(self);
  return f ? f->Get(F) : Value();
}

template <FormatField F>
Value SetField(AvmMachine& m, AvmObject* self, Args& a) {
  const TextFormat* before = FormatOfObject(self);
  if (!before) return {};
  // Coercing may run a script: the format is looked up again after it.
  Value v = Coerce(m, F, Arg(a, 0), before->Get(F), false);
  if (TextFormat* f = MutableFormatOf(self)) f->At(F) = std::move(v);
  return {};
}

Value GetTabStops(AvmMachine& m, AvmObject* self, Args&) {
  const TextFormat* f = FormatOfObject(self);
  if (!f) return {};
  if (!f->tabStops) return Value::Null();
  // The script gets a new array on each read, so changing its elements does not change the format.
  // It has to assign the array back to tabStops.
  std::vector<Value> stops(f->tabStops->begin(), f->tabStops->end());
  return Value(m.NewArray(std::move(stops)));
}

// The new stops are converted in full before the format is looked up for writing, since reading
// the script's array may run script code that replaces this object's state.
Value SetTabStops(AvmMachine& m, AvmObject* self, Args& a) {
  if (!FormatOfObject(self)) return {};
  std::optional<std::vector<double>> stops = CoerceTabStops(m, Arg(a, 0));
  if (TextFormat* f = MutableFormatOf(self)) f->tabStops = std::move(stops);
  return {};
}

Value GetDisplay(AvmMachine&, AvmObject* self, Args&) {
  const TextFormat* f = FormatOfObject(self);
  return f ? Value(f->display) : Value();
}

// Anything but the other two names shows the text as a block.
Value SetDisplay(AvmMachine& m, AvmObject* self, Args& a) {
  if (!FormatOfObject(self)) return {};
  const Value v = Arg(a, 0);
  // Null and undefined become an empty string here, so they too end as "block".
  const std::string s = v.IsNullish() ? std::string() : m.ToString(v);
  if (TextFormat* f = MutableFormatOf(self))
    f->display = s == "inline" || s == "none" ? s : "block";
  return {};
}

Value ConstructFormat(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  // The state is filled aside and attached only after the last argument is converted, so a script
  // run by a conversion does not find a half-filled format on the object. Fields that have no
  // parameter, such as bullet and letterSpacing, stay unset.
  auto state = std::make_unique<TextFormatState>();
  for (size_t i = 0; i < std::size(kConstructorFields); ++i) {
    const FormatField field = kConstructorFields[i];
    state->format.At(field) = Coerce(m, field, Arg(a, i), Value::Null(), true);
  }
  self->state = std::move(state);
  return Value(self);
}

// Expands to one InstallAccessor call for each index, pairing the name in kFields with the getter
// and setter made for the field of the same number.
template <size_t... I>
void InstallFieldAccessors(AvmMachine& m, AvmObject* proto, std::index_sequence<I...>) {
  (InstallAccessor(m, proto, kFields[I].name, GetField<static_cast<FormatField>(I)>,
                   SetField<static_cast<FormatField>(I)>),
   ...);
}

// The prototype is looked up on each call through the global TextFormat, so formats made natively
// follow a constructor or prototype that a script has put in its place. Without one they fall back
// to the plain object prototype.
AvmObject* TextFormatProto(AvmMachine& m) {
  const Value ctor = m.GetOf(m.Global(), "TextFormat");
  const Value proto = ctor.IsObject() ? m.GetOf(ctor.o, "prototype") : Value();
  return proto.IsObject() ? proto.o : m.ObjectProto();
}

// ---- the formats of a text field ----

size_t TextUnits(AvmMachine& m, const std::string& text) {
  return TextLength(text, m.Version());
}

std::string FieldTextOf(AvmObject* field) {
  const auto it = field->internal.find("text");
  return it == field->internal.end() ? std::string() : it->second.s;
}

// The range of units a script's begin and end name: the whole text without them, one unit
// with only a begin.
std::pair<size_t, size_t> RangeOf(AvmMachine& m, const Args& a, size_t count, size_t length) {
  const auto index = [&](size_t i) {
    const double d = m.ToNumber(a[i]);
    if (std::isnan(d) || d <= 0) return size_t{0};
    return d >= static_cast<double>(length) ? length : static_cast<size_t>(d);
  };
  if (count == 0) return {0, length};
  const size_t begin = index(0);
  if (count == 1) return {begin, std::min(length, begin + 1)};
  return {begin, std::max(begin, index(1))};
}

// Begins with the first run that overlaps the range and intersects it with each later one, so a
// property stays set only where all of them agree. With runs of 5 and 4 units, the range 3 to 7
// meets both. A range that meets no run gives a format with its values unset.
TextFormat FormatOfRange(const FieldFormats& formats, size_t begin, size_t end) {
  std::optional<TextFormat> common;
  size_t at = 0;
  for (const FormatRun& run : formats.runs) {
    const size_t runEnd = at + run.length;
    if (runEnd > begin && at < end) {
      if (common)
        common->Intersect(run.format);
      else
        common = run.format;
    }
    at = runEnd;
  }
  return common ? *common : TextFormat();
}

// Splits the run that holds the unit at, so that a run starts there.
void SplitAt(std::vector<FormatRun>& runs, size_t at) {
  size_t start = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    const size_t end = start + runs[i].length;
    // A position at a run's edge, or at either end of the text, needs no split. Cutting a run of
    // 10 units at 4 leaves runs of 4 and 6 with the same format.
    if (at > start && at < end) {
      FormatRun tail{end - at, runs[i].format};
      runs[i].length = at - start;
      runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
      return;
    }
    start = end;
  }
}

// Keeps the list short after edits. It drops empty runs and joins neighbours whose formats compare
// equal; the sum of the lengths stays the same, and the other functions rely on that sum to match
// the text.
void MergeEqualNeighbours(std::vector<FormatRun>& runs) {
  std::vector<FormatRun> merged;
  for (FormatRun& run : runs) {
    if (run.length == 0) continue;
    if (!merged.empty() && merged.back().format == run.format)
      merged.back().length += run.length;
    else
      merged.push_back(std::move(run));
  }
  runs = std::move(merged);
}

void ApplyToRange(FieldFormats& formats, size_t begin, size_t end, const TextFormat& format) {
  // After both splits no run crosses an edge of the range, so the loop can take each run whole or
  // leave it. Formatting units 2 to 5 of a single run of 10 gives runs of 2, 3 and 5. An empty
  // range changes no run, and the merge joins the pieces again.
  SplitAt(formats.runs, begin);
  SplitAt(formats.runs, end);
  size_t at = 0;
  for (FormatRun& run : formats.runs) {
    if (at >= begin && at + run.length <= end) run.format.Apply(format);
    at += run.length;
  }
  MergeEqualNeighbours(formats.runs);
}

Value TfGetTextFormat(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const FieldFormats& formats = FormatsOfField(m, self);
  const size_t length = TextUnits(m, formats.textSeen);
  // Arguments after the second are ignored.
  const auto [begin, end] = RangeOf(m, a, std::min<size_t>(a.size(), 2), length);
  return Value(NewTextFormatObject(m, FormatOfRange(formats, begin, end)));
}

// The format is the last argument; one or two indices before it name the range.
Value TfSetTextFormat(AvmMachine& m, AvmObject* self, Args& a) {
  // A call whose last argument holds no format does nothing. This test also keeps a.size() - 1
  // below from wrapping around on an empty list.
  if (!self || a.empty() || !a.back().IsObject() || !FormatOfObject(a.back().o)) return {};
  const size_t length = TextUnits(m, FormatsOfField(m, self).textSeen);
  // Reading the indices may run a script: the formats are looked up after it.
  const auto [begin, end] = RangeOf(m, a, std::min<size_t>(a.size() - 1, 2), length);
  const TextFormat* format = FormatOfObject(a.back().o);
  if (format) ApplyToRange(FormatsOfField(m, self), begin, end, *format);
  return {};
}

Value TfGetNewTextFormat(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  return Value(NewTextFormatObject(m, FormatsOfField(m, self).newFormat));
}

Value TfSetNewTextFormat(AvmMachine& m, AvmObject* self, Args& a) {
  const Value v = Arg(a, 0);
  const TextFormat* format = v.IsObject() ? FormatOfObject(v.o) : nullptr;
  // Properties the given format leaves unset keep their value. The existing runs do not change;
  // the new format shows once FormatsOfField builds runs for another text.
  if (self && format) FormatsOfField(m, self).newFormat.Apply(*format);
  return {};
}

std::string AlignOfEditText(uint8_t align) {
  // The order is that of the character's align codes, with right before center. A code past the
  // end reads as left.
  static const char* const names[] = {"left", "right", "center", "justify"};
  return align < std::size(names) ? names[align] : "left";
}

}  // namespace

// Null is the mark of an unset property: Apply skips it and Intersect writes it.
TextFormat::TextFormat() {
  values.fill(Value::Null());
}

// The fallback stands in for an unset property and for one whose value is not a number.
double TextFormat::Number(FormatField f, double fallback) const {
  const Value& v = Get(f);
  return v.IsNumber() ? v.n : fallback;
}

void TextFormat::Apply(const TextFormat& other) {
  for (size_t i = 0; i < kFormatFieldCount; ++i) {
    if (!other.values[i].IsNull()) values[i] = other.values[i];
  }
  // An empty list of stops counts as set and so clears the earlier ones. The display is taken in
  // any case, as it has no unset state.
  if (other.tabStops) tabStops = other.tabStops;
  display = other.display;
}

void TextFormat::Intersect(const TextFormat& other) {
  for (size_t i = 0; i < kFormatFieldCount; ++i) {
    // A property set on one side only differs as well, and is unset.
    if (!StrictlyEqual(values[i], other.values[i])) values[i] = Value::Null();
  }
  if (tabStops != other.tabStops) tabStops.reset();
}

// MergeEqualNeighbours joins runs by this test, so a property left out here would be lost when two
// runs that differ only in it are joined.
bool TextFormat::operator==(const TextFormat& other) const {
  for (size_t i = 0; i < kFormatFieldCount; ++i) {
    if (!StrictlyEqual(values[i], other.values[i])) return false;
  }
  return tabStops == other.tabStops && display == other.display;
}

// Sets every property, so a field's own formats start with nothing null. A new FormatField needs a
// value here, or it would read as null on a fresh field.
TextFormat DefaultFieldFormat() {
  TextFormat f;
  f.At(FormatField::Font) = Value("Times New Roman");
  f.At(FormatField::Url) = Value("");
  f.At(FormatField::Target) = Value("");
  f.At(FormatField::Align) = Value("left");
  f.At(FormatField::Size) = Value(12);
  for (FormatField zero :
       {FormatField::Color, FormatField::LeftMargin, FormatField::RightMargin, FormatField::Indent,
        FormatField::Leading, FormatField::BlockIndent, FormatField::LetterSpacing})
    f.At(zero) = Value(0);
  for (FormatField off : {FormatField::Bold, FormatField::Italic, FormatField::Underline,
                          FormatField::Bullet, FormatField::Kerning})
    f.At(off) = Value(false);
  // An empty list and not none: a fresh field's format reads its tabStops as an empty array, not
  // null.
  f.tabStops = std::vector<double>();
  return f;
}

TextFormat FormatOfEditText(AvmMachine& m, const DefineEditTextTag& edit) {
  TextFormat f = DefaultFieldFormat();
  if (edit.Has(DefineEditTextTag::HasFont)) {
    // If no embedded font has this id, the default font name and plain style stay, but the height
    // below is still taken.
    if (const FontMetrics* font = FindEmbeddedFontById(m, edit.Font.IdAsRead)) {
      f.At(FormatField::Font) = Value(font->name);
      // HTML says itself where its text is bold or italic.
      constexpr uint16_t kHtml = 0x0200;
      if (!edit.Has(kHtml)) {
        f.At(FormatField::Bold) = Value(font->bold);
        f.At(FormatField::Italic) = Value(font->italic);
      }
    }
    // Heights are stored in twips, 20 to a pixel, and the fraction is dropped: 250 twips give a
    // size of 12.
    f.At(FormatField::Size) = Value(std::trunc(edit.FontHeight / 20.0));
  }
  if (edit.Has(DefineEditTextTag::HasTextColor)) {
    const SwfColor& c = edit.TextColor;
    // Packed as 0xRRGGBB without alpha: red 255, green 128 and blue 0 give 16744448.
    f.At(FormatField::Color) = Value(static_cast<double>((c.R << 16) | (c.G << 8) | c.B));
  }
  if (edit.Has(DefineEditTextTag::HasLayout)) {
    const auto pixels = [](uint16_t twips) {
      // The field is read unsigned, so the cast brings back the sign of a negative indent or
      // leading: 65506 is -30 twips, which is -1.5 pixels and is cut to -1.
      return Value(std::trunc(static_cast<int16_t>(twips) / 20.0));
    };
    f.At(FormatField::Align) = Value(AlignOfEditText(edit.Align));
    f.At(FormatField::LeftMargin) = pixels(edit.LeftMargin);
    f.At(FormatField::RightMargin) = pixels(edit.RightMargin);
    f.At(FormatField::Indent) = pixels(edit.Indent);
    f.At(FormatField::Leading) = pixels(edit.Leading);
  }
  return f;
}

// The pointer leads into the object's state and holds only until that state is replaced, so
// callers look it up again after anything that may run a script.
const TextFormat* FormatOfObject(const AvmObject* obj) {
  const auto* state = obj ? dynamic_cast<const TextFormatState*>(obj->state.get()) : nullptr;
  return state ? &state->format : nullptr;
}

// Copies the format straight into the state without the constructor or Coerce, so values the
// player already holds are not rounded again, and edits to the object do not reach the field it
// came from.
AvmObject* NewTextFormatObject(AvmMachine& m, const TextFormat& format) {
  AvmObject* obj = m.NewObject(TextFormatProto(m));
  auto state = std::make_unique<TextFormatState>();
  state->format = format;
  obj->state = std::move(state);
  return obj;
}

// The way in to a field's formats for the functions here. It creates the state on first use and
// brings the runs in line with the current text before returning, so the run lengths add up to the
// length of textSeen. The field must not be null.
FieldFormats& FormatsOfField(AvmMachine& m, AvmObject* field) {
  auto* formats = dynamic_cast<FieldFormats*>(field->state.get());
  if (!formats && field->state) {
    // An object of another built-in that borrowed the field's methods keeps its own state;
    // it answers as a fresh field.
    static FieldFormats borrowed;
    // Reset on each call, so nothing written through an earlier borrowed reference carries over.
    borrowed = FieldFormats();
    formats = &borrowed;
  } else if (!formats) {
    field->state = std::make_unique<FieldFormats>();
    formats = static_cast<FieldFormats*>(field->state.get());
  }
  const std::string text = FieldTextOf(field);
  // Any change of text drops all runs: going from "abc" to "abcd" leaves one run of 4 units in the
  // new-text format. Assigning the same text keeps the runs. An empty text has none, so this
  // branch is taken again on each call.
  if (formats->runs.empty() || text != formats->textSeen) {
    formats->textSeen = text;
    formats->runs.clear();
    const size_t length = TextUnits(m, text);
    if (length > 0) formats->runs.push_back({length, formats->newFormat});
  }
  return *formats;
}

// Replaces the whole state, so the box, scale and drawing settings go back to their defaults; set
// those afterwards. The new-text format is stored before FormatsOfField runs, because the first
// run is made from it.
void SetFieldFormat(AvmMachine& m, AvmObject* field, const TextFormat& format) {
  auto formats = std::make_unique<FieldFormats>();
  formats->newFormat = format;
  field->state = std::move(formats);
  FormatsOfField(m, field);
}

void StartEditTextField(AvmMachine& m, AvmObject* field, const DefineEditTextTag& edit) {
  SetFieldFormat(m, field, FormatOfEditText(m, edit));
  // Comes after SetFieldFormat, which would wipe these settings. A character without any keeps the
  // defaults of FieldFormats.
  if (const std::optional<TextSettings> settings = FindTextSettings(m, edit.ChrID)) {
    FieldFormats& formats = FormatsOfField(m, field);
    formats.antiAliasType = settings->antiAliasType;
    formats.gridFitType = settings->gridFitType;
    formats.thickness = settings->thickness;
    formats.sharpness = settings->sharpness;
  }
}

void SetFieldBox(AvmMachine& m, AvmObject* field, double x, double y, double width, double height) {
  FieldFormats& formats = FormatsOfField(m, field);
  formats.x = x;
  formats.y = y;
  formats.boxWidth = width;
  formats.boxHeight = height;
}

// Replaces the target's state with a copy of all of it, runs included. The text itself is not
// copied here: if the target's text differs from the copied textSeen, the next FormatsOfField
// rebuilds the runs. A source without field formats leaves the target as it was.
void CopyFieldFormats(const AvmObject* from, AvmObject* to) {
  if (const auto* formats = dynamic_cast<const FieldFormats*>(from->state.get()))
    to->state = std::make_unique<FieldFormats>(*formats);
}

void InstallTextFormats(AvmMachine& m) {
  AvmObject* proto = m.NewPlain();
  // Called as a plain function, TextFormat does nothing; the work is in ConstructFormat, which
  // runs for new.
  AvmObject* ctor = m.NewNative([](AvmMachine&, AvmObject*, Args&) -> Value { return {}; });
  ctor->construct = ConstructFormat;
  m.Define(ctor, "prototype", Value(proto), PropFlag::DontEnum | PropFlag::DontDelete);
  m.Define(proto, "constructor", Value(ctor));
  m.Define(m.Global(), "TextFormat", Value(ctor));
  InstallFieldAccessors(m, proto, std::make_index_sequence<kFormatFieldCount>());
  InstallAccessor(m, proto, "tabStops", GetTabStops, SetTabStops);
  InstallAccessor(m, proto, "display", GetDisplay, SetDisplay);

  const Value field = m.GetOf(m.Global(), "TextField");
  const Value fieldProto = field.IsObject() ? m.GetOf(field.o, "prototype") : Value();
  // TextField must already be installed. Without its prototype TextFormat itself still works, but
  // the field methods, text metrics and box properties are not added.
  if (!fieldProto.IsObject()) return;
  const std::pair<const char*, NativeFn> methods[] = {{"getTextFormat", TfGetTextFormat},
                                                      {"setTextFormat", TfSetTextFormat},
                                                      {"getNewTextFormat", TfGetNewTextFormat},
                                                      {"setNewTextFormat", TfSetNewTextFormat}};
  for (const auto& [name, fn] : methods) m.DefineNative(fieldProto.o, name, fn);
  InstallTextMetrics(m);
  InstallFieldBox(m);
}

}  // namespace trevanne::avm1
