// flash.filters: the bitmap filter classes scripts make and give to clips, with each
// property's defaults, the player's clamping of what scripts write, clone, and
// MovieClip.filters. Filters are kept, not drawn.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "player/avm1/AvmMachine.h"
#include "player/avm1/AvmNativeClasses.h"

namespace trevanne::avm1 {
namespace {

using native::Accessor;
using native::MakeClass;
using native::Package;
using native::ProtoOf;

// How a property takes what a script writes.
enum class PropKind {
  Number,       // any number
  Angle,        // degrees, wrapped at 360
  Color,        // 24-bit RGB
  Alpha,        // 0 .. 1 in steps of 1/255
  Quality,      // whole, 0 .. 15
  Clamp255,     // 0 .. 255
  Bool,         // true or false
  Type,         // inner, outer or full
  MatrixSize,   // whole, 0 .. 15
  Component,    // whole
  Scale,        // -65535 .. 65535
  Mode,         // wrap, clamp, ignore or color
  ColorMatrix,  // 20 numbers
  Kernel,       // matrixX * matrixY numbers at least
  MapBitmap,    // a BitmapData
  MapPoint,     // a point of whole coordinates
  Colors,       // up to 16 RGB colours: their count is the gradient's
  Alphas,       // one alpha per colour
  Ratios,       // one ratio per colour, 0 .. 255; fewer shorten the gradient
};

// The name is what scripts see and need not be unique: "matrix" stands for both the colour matrix
// and the convolution kernel, which follow different rules. The index tells them apart, so code
// here passes the index and not the name.
struct Prop {
  const char* name;
  PropKind kind;
};

// Every property of every filter class, by index: each index has its own getter and setter.
constexpr Prop kProps[] = {
    {"distance", PropKind::Number},
    {"angle", PropKind::Angle},
    {"highlightColor", PropKind::Color},
    {"highlightAlpha", PropKind::Alpha},
    {"shadowColor", PropKind::Color},
    {"shadowAlpha", PropKind::Alpha},
    {"quality", PropKind::Quality},
    {"strength", PropKind::Clamp255},
    {"knockout", PropKind::Bool},
    {"blurX", PropKind::Clamp255},
    {"blurY", PropKind::Clamp255},
    {"type", PropKind::Type},
    {"color", PropKind::Color},
    {"alpha", PropKind::Alpha},
    {"inner", PropKind::Bool},
    {"hideObject", PropKind::Bool},
    {"matrix", PropKind::ColorMatrix},
    {"matrixX", PropKind::MatrixSize},
    {"matrixY", PropKind::MatrixSize},
    {"matrix", PropKind::Kernel},
    {"divisor", PropKind::Number},
    {"bias", PropKind::Number},
    {"preserveAlpha", PropKind::Bool},
    {"clamp", PropKind::Bool},
    {"mapBitmap", PropKind::MapBitmap},
    {"mapPoint", PropKind::MapPoint},
    {"componentX", PropKind::Component},
    {"componentY", PropKind::Component},
    {"scaleX", PropKind::Scale},
    {"scaleY", PropKind::Scale},
    {"mode", PropKind::Mode},
    {"colors", PropKind::Colors},
    {"alphas", PropKind::Alphas},
    {"ratios", PropKind::Ratios},
};
// The size of the accessor table too, so a property added to kProps gets its getter and setter
// without further work.
constexpr size_t kPropCount = sizeof(kProps) / sizeof(kProps[0]);

// Indexes into kProps, so both lists must keep the same order: Kernel is 19, and kProps[19] is the
// second "matrix". An entry added to one alone shifts the later ones, and properties would then
// take each other's names and rules.
enum P : uint8_t {
  Distance,
  Angle,
  HighlightColor,
  HighlightAlpha,
  ShadowColor,
  ShadowAlpha,
  Quality,
  Strength,
  Knockout,
  BlurX,
  BlurY,
  Type,
  Color,
  Alpha,
  Inner,
  HideObject,
  ColorMatrix,
  MatrixX,
  MatrixY,
  Kernel,
  Divisor,
  Bias,
  PreserveAlpha,
  Clamp,
  MapBitmap,
  MapPoint,
  ComponentX,
  ComponentY,
  ScaleX,
  ScaleY,
  Mode,
  Colors,
  Alphas,
  Ratios
};

// A default: a number, a text, or nothing (undefined, an empty list).
struct Default {
  uint8_t prop;
  // Used when text is null. For Bool properties 0 and 1 stand for false and true, as Write
  // converts them; lists, the bitmap and the point ignore it.
  double number = 0;
  const char* text = nullptr;
};

// A class's place in the list is also the number of its constructor in kConstructors. The order of
// arguments matters beyond the script's view, since Construct writes them in turn: the matrix
// sizes must come before the kernel, and the colours before the alphas and ratios that depend on
// their count.
struct FilterClass {
  const char* name;
  std::vector<uint8_t> enumerated;  // the order for..in gives the properties in
  std::vector<Default> arguments;   // the constructor's, in order, with their defaults
};

const std::vector<FilterClass>& Classes() {
  static const std::vector<FilterClass> classes = {
      {"BevelFilter",
       {Distance, Angle, HighlightColor, HighlightAlpha, ShadowColor, ShadowAlpha, Quality,
        Strength, Knockout, BlurX, BlurY, Type},
       {{Distance, 4},
        {Angle, 45},
        {HighlightColor, 0xFFFFFF},
        {HighlightAlpha, 1},
        {ShadowColor, 0},
        {ShadowAlpha, 1},
        {BlurX, 4},
        {BlurY, 4},
        {Strength, 1},
        {Quality, 1},
        {Type, 0, "inner"},
        {Knockout, 0}}},
      {"BlurFilter", {BlurX, BlurY, Quality}, {{BlurX, 4}, {BlurY, 4}, {Quality, 1}}},
      {"ColorMatrixFilter", {ColorMatrix}, {{ColorMatrix}}},
      {"ConvolutionFilter",
       {MatrixX, MatrixY, Kernel, Divisor, Bias, PreserveAlpha, Clamp, Color, Alpha},
       {{MatrixX, 0},
        {MatrixY, 0},
        {Kernel},
        {Divisor, 1},
        {Bias, 0},
        {PreserveAlpha, 1},
        {Clamp, 1},
        {Color, 0},
        {Alpha, 0}}},
      {"DisplacementMapFilter",
       {MapBitmap, MapPoint, ComponentX, ComponentY, ScaleX, ScaleY, Mode, Color, Alpha},
       {{MapBitmap},
        {MapPoint},
        {ComponentX, 0},
        {ComponentY, 0},
        {ScaleX, 0},
        {ScaleY, 0},
        {Mode, 0, "wrap"},
        {Color, 0},
        {Alpha, 0}}},
      {"DropShadowFilter",
       {Distance, Angle, Color, Alpha, Quality, Inner, Knockout, BlurX, BlurY, Strength,
        HideObject},
       {{Distance, 4},
        {Angle, 45},
        {Color, 0},
        {Alpha, 1},
        {BlurX, 4},
        {BlurY, 4},
        {Strength, 1},
        {Quality, 1},
        {Inner, 0},
        {Knockout, 0},
        {HideObject, 0}}},
      {"GlowFilter",
       {Color, Alpha, Quality, Inner, Knockout, BlurX, BlurY, Strength},
       {{Color, 0xFF0000},
        {Alpha, 1},
        {BlurX, 6},
        {BlurY, 6},
        {Strength, 2},
        {Quality, 1},
        {Inner, 0},
        {Knockout, 0}}},
      {"GradientBevelFilter",
       {Distance, Angle, Colors, Alphas, Ratios, BlurX, BlurY, Quality, Strength, Knockout, Type},
       {{Distance, 4},
        {Angle, 45},
        {Colors},
        {Alphas},
        {Ratios},
        {BlurX, 4},
        {BlurY, 4},
        {Strength, 1},
        {Quality, 1},
        {Type, 0, "inner"},
        {Knockout, 0}}},
      {"GradientGlowFilter",
       {Distance, Angle, Colors, Alphas, Ratios, BlurX, BlurY, Quality, Strength, Knockout, Type},
       {{Distance, 4},
        {Angle, 45},
        {Colors},
        {Alphas},
        {Ratios},
        {BlurX, 4},
        {BlurY, 4},
        {Strength, 1},
        {Quality, 1},
        {Type, 0, "outer"},
        {Knockout, 0}}},
  };
  return classes;
}

constexpr size_t kMaxGradient = 16;
constexpr size_t kMaxKernelSide = 15;

// The slot in the object's internal map. The suffix keeps the kernel apart from the colour matrix
// of the same name, and the "filter." prefix is how Clone finds the values to copy.
std::string Key(uint8_t prop) {
  return std::string("filter.") + kProps[prop].name + (prop == Kernel ? "#kernel" : "");
}

bool IsFilter(AvmObject* self) {
  // Construct sets this mark, so a class's prototype, which shares the accessors, is no filter.
  // The key has no dot after "filter", so Clone's prefix test passes over it.
  return self && self->internal.count("filterClass");
}

Value Stored(AvmObject* self, uint8_t prop) {
  // Looks up without inserting, so reading a property that was never written leaves no empty slot
  // behind.
  const auto it = self->internal.find(Key(prop));
  return it == self->internal.end() ? Value() : it->second;
}

void Store(AvmObject* self, uint8_t prop, Value v) {
  self->internal[Key(prop)] = std::move(v);
}

// A list a filter keeps: numbers in an array object of its own.
std::vector<double> ListOf(AvmObject* self, uint8_t prop) {
  std::vector<double> out;
  const Value v = Stored(self, prop);
  if (!v.IsObject()) return out;
  // Reads the number field directly, which relies on the list having been stored by StoreList,
  // whose elements are numbers.
  for (const Value& e : v.o->elements) out.push_back(e.n);
  return out;
}

void StoreList(AvmMachine& m, AvmObject* self, uint8_t prop, const std::vector<double>& list) {
  // Replaces the kept array with a new one; the script's own array is never held, so later changes
  // to it do not reach the filter.
  std::vector<Value> elements(list.begin(), list.end());
  Store(self, prop, Value(m.NewArray(std::move(elements))));
}

// The length and elements of an array-like value (an array, a text, an object), as the
// player reads the lists scripts give.
double LengthOf(AvmMachine& m, const Value& v) {
  const double n = m.ToNumber(m.Get(v, "length"));
  // An infinite length counts as 0 here, not as very long; callers set the upper limit themselves.
  return std::isfinite(n) ? n : 0;
}

// Elements as numbers; null and undefined read as NaN.
double ElementNumber(AvmMachine& m, const Value& list, size_t i) {
  const Value e = m.Get(list, std::to_string(i));
  // NaN marks a missing element, and each list settles what it means: an alpha becomes 1, a ratio
  // 0, and the matrices keep the NaN.
  return e.IsNullish() ? NAN : m.ToNumber(e);
}

double Within(double v, double lo, double hi) {
  // NaN fails both comparisons and comes back unchanged, so callers that cannot keep it must test
  // for it first.
  return v < lo ? lo : v > hi ? hi : v;
}

// Snaps to steps of 1/255, with NaN taken as 1. For 0.5 the product is 127.5: the alpha property
// rounds down to 127/255, about 0.498, while a gradient's alphas round to 128/255, about 0.502.
double AlphaOf(double v, bool rounded) {
  const double a = (std::isnan(v) ? 1 : Within(v, 0, 1)) * 255;
  return (rounded ? std::round(a) : std::floor(a)) / 255;
}

double ColorOf(double v) {
  // Keeps the low 24 bits, so 0xFF336699 is kept as 0x336699 and -1 as 0xFFFFFF.
  return static_cast<double>(ToUint32(v) & 0xFFFFFF);
}

std::vector<double> Identity() {
  std::vector<double> m(20, 0);
  // The matrix has four rows of five, so a step of 6 runs down the diagonal: entries 0, 6, 12 and
  // 18.
  for (int i = 0; i < 4; ++i) m[i * 6] = 1;
  return m;
}

// A gradient keeps 16 entries in each list; its count of colours says how many count.
size_t GradientCount(AvmObject* self) {
  const Value n = self->internal["filter.gradientCount"];
  // With no colours written yet the slot is undefined and the count is 0.
  return n.IsNumber() ? static_cast<size_t>(n.n) : 0;
}

std::vector<double> GradientList(AvmObject* self, uint8_t prop) {
  std::vector<double> list = ListOf(self, prop);
  // Pads with zeros to the full 16, so the index loops need no bounds test even when the stored
  // list is empty.
  list.resize(kMaxGradient, 0);
  return list;
}

// The list and object properties.
void WriteList(AvmMachine& m, AvmObject* self, uint8_t prop, const Value& v) {
  const PropKind kind = kProps[prop].kind;
  if (kind == PropKind::MapPoint) {
    double x = 0, y = 0;
    if (v.IsObject()) x = m.ToNumber(m.Get(v, "x")), y = m.ToNumber(m.Get(v, "y"));
    // One coordinate that is not a number resets both. A value that is not an object leaves them
    // at 0 as well.
    if (std::isnan(x) || std::isnan(y)) x = y = 0;
    // Kept as two whole numbers rather than as the point, so moving the point afterwards does not
    // move the filter's: (2.7, -1.2) is kept as 2 and -1.
    self->internal["filter.mapX"] = Value(static_cast<double>(ToInt32(x)));
    self->internal["filter.mapY"] = Value(static_cast<double>(ToInt32(y)));
    return;
  }
  if (kind == PropKind::MapBitmap) {
    const Value ctor = m.Get(m.Get(m.Get(Value(m.Global()), "flash"), "display"), "BitmapData");
    // Anything but a BitmapData leaves the former bitmap in place. The object itself is stored,
    // not a copy of its pixels.
    if (v.IsObject() && ctor.IsObject() && m.InstanceOf(v.o, ctor.o)) Store(self, prop, v);
    return;
  }
  if (kind == PropKind::MatrixSize) {
    const double n = m.ToNumber(v);
    // The new side is stored before the size is worked out below, which reads both sides back.
    Store(self, prop, Value(std::isnan(n) ? 0 : std::trunc(Within(n, 0, kMaxKernelSide))));
    std::vector<double> kernel = ListOf(self, Kernel);
    const auto size = static_cast<size_t>(Stored(self, MatrixX).n * Stored(self, MatrixY).n);
    // The kernel grows with zeros but never shrinks: going from 3 by 3 to 2 by 2 keeps nine
    // numbers.
    if (kernel.size() < size) kernel.resize(size, 0);
    return StoreList(m, self, Kernel, kernel);
  }
  if (v.IsNullish()) return;
  // Limits the work a script can ask for with a huge length, and makes the cast valid by ruling
  // out negative values.
  const size_t length = static_cast<size_t>(Within(LengthOf(m, v), 0, 1024));
  if (kind == PropKind::ColorMatrix) {
    std::vector<double> matrix(20);
    // Reads 20 elements whatever the list's length, so a short list leaves NaN in the rest.
    for (size_t i = 0; i < 20; ++i) matrix[i] = ElementNumber(m, v, i);
    return StoreList(m, self, prop, matrix);
  }
  if (kind == PropKind::Kernel) {
    const auto size = static_cast<size_t>(Stored(self, MatrixX).n * Stored(self, MatrixY).n);
    // A list longer than matrixX * matrixY is kept whole, and a shorter one is filled up with
    // zeros.
    std::vector<double> kernel(std::max(length, size), 0);
    for (size_t i = 0; i < length; ++i) kernel[i] = ElementNumber(m, v, i);
    return StoreList(m, self, prop, kernel);
  }
  std::vector<double> list = GradientList(self, prop);
  // The three gradient lists share one count. Colours set it, ratios can only lower it, and alphas
  // leave it alone. With three colours, writing two ratios makes the count 2, and all three lists
  // then read back two entries; only writing the colours again can raise it.
  size_t count = GradientCount(self);
  if (kind == PropKind::Colors) count = std::min(length, kMaxGradient);
  if (kind == PropKind::Ratios) count = std::min(count, length);
  for (size_t i = 0; i < count; ++i) {
    const double e = ElementNumber(m, v, i);
    if (kind == PropKind::Colors) list[i] = ColorOf(m.ToNumber(m.Get(v, std::to_string(i))));
    // Runs to the count of colours and not to the list's own length: an alpha the script left out
    // reads as NaN and becomes 1.
    if (kind == PropKind::Alphas) list[i] = AlphaOf(e, true);
    if (kind == PropKind::Ratios) list[i] = std::isnan(e) ? 0 : std::trunc(Within(e, 0, 255));
  }
  self->internal["filter.gradientCount"] = Value(static_cast<double>(count));
  // Entries past the count keep what they held before, so they show again if a later write of
  // colours raises the count.
  StoreList(m, self, prop, list);
}

// What a script writes to a property, as the filter keeps it.
void Write(AvmMachine& m, AvmObject* self, uint8_t prop, const Value& v) {
  // Converted before the kind is known, so an object's own conversion runs even for texts and
  // lists, which do not use the number. Scripts can notice this, so it should not move into the
  // cases.
  const double n = m.ToNumber(v);
  switch (kProps[prop].kind) {
    case PropKind::Number:
      return Store(self, prop, Value(n));
    case PropKind::Angle:
      // The sign is kept: 405 becomes 45 and -405 becomes -45. Values that are not finite are
      // stored as they are, since fmod of an infinity would give NaN.
      return Store(self, prop, Value(std::isfinite(n) ? std::fmod(n, 360.0) : n));
    case PropKind::Color:
      return Store(self, prop, Value(ColorOf(n)));
    case PropKind::Alpha:
      return Store(self, prop, Value(AlphaOf(n, false)));
    case PropKind::Quality:
      return Store(self, prop, Value(std::isnan(n) ? 0 : std::trunc(Within(n, 0, 15))));
    case PropKind::Clamp255:
      return Store(self, prop, Value(std::isnan(n) ? 0 : Within(n, 0, 255)));
    case PropKind::Bool:
      return Store(self, prop, Value(m.ToBoolean(v)));
    case PropKind::Type: {
      const std::string t = v.IsString() ? v.s : "";
      // The match is exact and takes only real strings; anything else, an unknown name included,
      // becomes "full".
      return Store(self, prop, Value(t == "inner" || t == "outer" ? t : "full"));
    }
    case PropKind::Mode: {
      const std::string t = v.IsString() ? v.s : "";
      const bool known = t == "clamp" || t == "ignore" || t == "color";
      // An unknown mode falls back to "wrap", replacing the former one rather than keeping it.
      return Store(self, prop, Value(known ? t : "wrap"));
    }
    case PropKind::Component:
      return Store(self, prop, Value(static_cast<double>(ToInt32(n))));
    case PropKind::Scale:
      return Store(self, prop, Value(std::isnan(n) ? 0 : Within(n, -65535, 65535)));
    default:
      break;
  }
  // Reached by the kinds without a case above: matrix sizes, lists, the bitmap and the point.
  WriteList(m, self, prop, v);
}

Value NewArrayOf(AvmMachine& m, const std::vector<double>& list, size_t count) {
  std::vector<Value> elements;
  for (size_t i = 0; i < std::min(count, list.size()); ++i) elements.emplace_back(list[i]);
  return Value(m.NewArray(std::move(elements)));
}

// What a script reads of a property: lists and points as new objects each time.
Value Read(AvmMachine& m, AvmObject* self, uint8_t prop) {
  switch (kProps[prop].kind) {
    case PropKind::ColorMatrix:
    case PropKind::Kernel: {
      const std::vector<double> list = ListOf(self, prop);
      return NewArrayOf(m, list, list.size());
    }
    case PropKind::Colors:
    case PropKind::Alphas:
    case PropKind::Ratios:
      // Hands out only the entries that count, not the 16 kept.
      return NewArrayOf(m, GradientList(self, prop), GradientCount(self));
    case PropKind::MapPoint: {
      Args xy{self->internal["filter.mapX"], self->internal["filter.mapY"]};
      // The class is looked up among the globals at each read, so a script's point has the Point
      // class as it stands at that moment.
      const Value point = m.Get(m.Get(Value(m.Global()), "flash"), "geom");
      return m.Construct(m.Get(point, "Point"), xy);
    }
    default:
      // Simple values come back as stored; the bitmap is the same object the script gave.
      return Stored(self, prop);
  }
}

// A native function is not told which property it serves, so the index is built into it as a
// template argument and each property has a function of its own.
template <size_t I>
Value GetProp(AvmMachine& m, AvmObject* self, Args&) {
  return IsFilter(self) ? Read(m, self, I) : Value();
}

template <size_t I>
Value SetProp(AvmMachine& m, AvmObject* self, Args& a) {
  // A write on an object that is not a filter is ignored, and the value is not converted either.
  if (IsFilter(self)) Write(m, self, I, Arg(a, 0));
  return {};
}

// Builds the table at compile time, with the pair at index i serving kProps[i].
template <size_t... I>
constexpr std::array<std::pair<NativeFn, NativeFn>, sizeof...(I)> Accessors(
    std::index_sequence<I...>) {
  return {std::pair<NativeFn, NativeFn>{&GetProp<I>, &SetProp<I>}...};
}
constexpr auto kAccessors = Accessors(std::make_index_sequence<kPropCount>());

const FilterClass* ClassNamed(const std::string& name) {
  for (const FilterClass& c : Classes()) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

// List defaults are stored directly, because WriteList ignores undefined and would leave them
// unset. A colour matrix starts as the identity, the other lists empty and the point at 0, 0. The
// bitmap is not stored at all and so reads as undefined.
void WriteDefault(AvmMachine& m, AvmObject* self, const Default& d) {
  switch (kProps[d.prop].kind) {
    case PropKind::ColorMatrix:
      return StoreList(m, self, d.prop, Identity());
    case PropKind::Kernel:
    case PropKind::Colors:
    case PropKind::Alphas:
    case PropKind::Ratios:
      return StoreList(m, self, d.prop, {});
    case PropKind::MapBitmap:
      return;
    case PropKind::MapPoint:
      return WriteList(m, self, d.prop, Value());
    default:
      return Write(m, self, d.prop, d.text ? Value(d.text) : Value(d.number));
  }
}

// Makes self a filter of the class with the arguments given. An object that is a filter
// already stays as it is, though the arguments are still read.
Value Construct(AvmMachine& m, AvmObject* self, const FilterClass& c, const Args& a) {
  if (IsFilter(self)) {
    for (const Value& v : a) {
      // The number is thrown away; the call is there for the conversion code that an object
      // argument may run.
      if (v.IsObject()) m.ToNumber(v);
    }
    return Value(self);
  }
  // Marks the object as a filter and names the class that Clone will look up.
  self->internal["filterClass"] = Value(c.name);
  for (size_t i = 0; i < c.arguments.size(); ++i) {
    const Default& d = c.arguments[i];
    // Null counts as not given, and arguments past the list are ignored. GlowFilter(0x00FF00,
    // null, 10) gets that colour, an alpha of 1, a blurX of 10 and the defaults for the rest, such
    // as a blurY of 6.
    if (i < a.size() && !a[i].IsNullish())
      Write(m, self, d.prop, a[i]);
    else
      WriteDefault(m, self, d);
  }
  return Value(self);
}

// One function per class, for the same reason as the accessors: the class's number is part of the
// function.
template <size_t C>
Value ConstructClass(AvmMachine& m, AvmObject* self, Args& a) {
  return Construct(m, self, Classes()[C], a);
}

template <size_t... C>
constexpr std::array<NativeFn, sizeof...(C)> Constructors(std::index_sequence<C...>) {
  return {&ConstructClass<C>...};
}
// Must match the number of entries in Classes(). InstallFilters stops at the smaller of the two,
// so a class added there without raising this is not installed.
constexpr size_t kClassCount = 9;
constexpr auto kConstructors = Constructors(std::make_index_sequence<kClassCount>());

// A filter of the same class with the same values (lists copied).
Value Clone(AvmMachine& m, AvmObject* self) {
  if (!IsFilter(self)) return {};
  const FilterClass* c = ClassNamed(m.ToString(self->internal["filterClass"]));
  if (!c) return {};
  Args none;
  // Built without arguments by the class found in the package, so the copy has the right prototype
  // and starts from the defaults, which the loop below overwrites.
  const Value copy = m.Construct(m.GetOf(Package(m, "flash.filters"), c->name), none);
  if (!copy.IsObject()) return {};
  for (const auto& [key, v] : self->internal) {
    // The prefix also takes in the gradient's count and the point's two coordinates, which are not
    // properties by themselves but belong to the filter's values.
    if (key.rfind("filter.", 0) != 0) continue;
    if (v.IsObject())
      copy.o->internal[key] = Value(m.NewArray(v.o->elements));
    else
      copy.o->internal[key] = v;
  }
  return copy;
}

Value FilterClone(AvmMachine& m, AvmObject* self, Args&) {
  return Clone(m, self);
}

// The clone of the base class, which has no values to copy; the real filter classes cover it with
// FilterClone.
Value Nothing(AvmMachine&, AvmObject*, Args&) {
  return {};
}

// ---- the filters of clips and text fields ----

Value GetFilters(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  std::vector<Value> copies;
  const Value kept = self->internal["filters"];
  if (kept.IsObject()) {
    // Scripts get copies, so changing a filter read from a clip has no effect until the list is
    // assigned back.
    for (const Value& f : kept.o->elements) copies.push_back(Clone(m, f.o));
  }
  return Value(m.NewArray(std::move(copies)));
}

Value SetFilters(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const Value list = Arg(a, 0);
  std::vector<Value> kept;
  const size_t length =
      list.IsObject() ? static_cast<size_t>(Within(LengthOf(m, list), 0, 1024)) : 0;
  for (size_t i = 0; i < length; ++i) {
    const Value f = m.Get(list, std::to_string(i));
    // Copied on the way in as well, so the script's own filter can change later without touching
    // the clip. Elements that are not filters are dropped and the rest close up: a filter, a
    // number and a filter leave two.
    if (f.IsObject() && IsFilter(f.o)) kept.push_back(Clone(m, f.o));
  }
  // Replaces the list in every case, so assigning null or another value that is not an object
  // removes the filters.
  self->internal["filters"] = Value(m.NewArray(std::move(kept)));
  return {};
}

}  // namespace

void InstallFilters(AvmMachine& m) {
  AvmObject* package = Package(m, "flash.filters");
  // Made before the loop, since each filter class takes this prototype as its base.
  AvmObject* base = ProtoOf(m, MakeClass(m, package, "BitmapFilter", nullptr));
  m.DefineNative(base, "clone", Nothing);
  for (size_t c = 0; c < Classes().size() && c < kClassCount; ++c) {
    const FilterClass& spec = Classes()[c];
    AvmObject* proto = ProtoOf(m, MakeClass(m, package, spec.name, kConstructors[c], base));
    // Installed in the enumerated order with no flags set, so that for..in shows the properties,
    // and in that order.
    for (uint8_t prop : spec.enumerated)
      Accessor(m, proto, kProps[prop].name, kAccessors[prop].first, kAccessors[prop].second, 0);
    m.DefineNative(proto, "clone", FilterClone);
    // Clears the flags left by DefineNative, so clone is enumerated as well. It has to follow that
    // call, as the result of Find is used without a test.
    proto->Find(m.Key("clone"))->flags = 0;
  }
  if (m.ClipProto())
    Accessor(m, m.ClipProto(), "filters", GetFilters, SetFilters, PropFlag::DontEnum);
  // TextField must be set up before this runs; otherwise text fields go without the filters
  // property and nothing reports it.
  const Value field = m.GetOf(m.Global(), "TextField");
  const Value fieldProto = field.IsObject() ? m.GetOf(field.o, "prototype") : Value();
  if (fieldProto.IsObject())
    Accessor(m, fieldProto.o, "filters", GetFilters, SetFilters, PropFlag::DontEnum);
}

}  // namespace trevanne::avm1
