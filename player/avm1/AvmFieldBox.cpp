#include "player/avm1/AvmFieldBox.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/As.h"
#include "model/TextTags.h"
#include "player/DisplayTree.h"
#include "player/avm1/AvmClips.h"
#include "player/avm1/AvmMachine.h"
#include "player/avm1/AvmTextFormat.h"
#include "player/avm1/AvmTextLayout.h"

namespace trevanne::avm1 {
namespace {

constexpr double kGutter = 2;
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

// A field that sizes itself takes the size of its text and its gutter, keeping the edge (or
// the middle) its autoSize names; a field that wraps keeps its width.
FieldFormats& FittedField(AvmMachine& m, AvmObject* field) {
  FieldFormats& f = FormatsOfField(m, field);
  ReadPlacement(m, field, f);
  if (f.autoSize == "none") return f;
  const std::vector<TextLine> lines = FieldLines(m, field);
  f.boxHeight = TextHeightTwips(lines) / 20 + 2 * kGutter;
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
  InstallAccessor(m, field, "antiAliasType", GetName<&F::antiAliasType, kAntiAliasTypes, 2>,
                  SetName<&F::antiAliasType, kAntiAliasTypes, 2>);
  InstallAccessor(m, field, "gridFitType", GetName<&F::gridFitType, kGridFitTypes, 3>,
                  SetName<&F::gridFitType, kGridFitTypes, 3>);
  InstallAccessor(m, field, "thickness", GetSetting<&F::thickness>, SetSetting<&F::thickness>);
  InstallAccessor(m, field, "sharpness", GetSetting<&F::sharpness>, SetSetting<&F::sharpness>);
}

void InstallBoxProperties(AvmMachine& m, AvmObject* field) {
  InstallAccessor(m, field, "_x", GetBoxValue<&FieldFormats::x>, SetBoxValue<&FieldFormats::x>);
  InstallAccessor(m, field, "_y", GetBoxValue<&FieldFormats::y>, SetBoxValue<&FieldFormats::y>);
  InstallAccessor(m, field, "_xscale", GetBoxValue<&FieldFormats::xscale>,
                  SetBoxValue<&FieldFormats::xscale>);
  InstallAccessor(m, field, "_yscale", GetBoxValue<&FieldFormats::yscale>,
                  SetBoxValue<&FieldFormats::yscale>);
  InstallAccessor(m, field, "_rotation", GetBoxValue<&FieldFormats::rotation>,
                  SetBoxValue<&FieldFormats::rotation>);
  InstallAccessor(m, field, "_width", GetWidth, SetWidth);
  InstallAccessor(m, field, "_height", GetHeight, SetHeight);
  InstallAccessor(m, field, "autoSize", GetAutoSize, SetAutoSize);
}
}  // namespace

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

std::vector<std::pair<double, double>> FieldCorners(AvmMachine& m, AvmObject* field) {
  if (!field || !dynamic_cast<const FieldFormats*>(field->state.get())) return {};
  const FieldFormats& f = FittedField(m, field);
  std::vector<std::pair<double, double>> corners = Corners(f);
  for (auto& [x, y] : corners) x += std::round(f.x * 20), y += std::round(f.y * 20);
  return corners;
}

void InstallFieldBox(AvmMachine& m) {
  const Value ctor = m.GetOf(m.Global(), "TextField");
  const Value proto = ctor.IsObject() ? m.GetOf(ctor.o, "prototype") : Value();
  if (!proto.IsObject()) return;
  InstallBoxProperties(m, proto.o);
  InstallDrawingSettings(m, proto.o);
}

}  // namespace trevanne::avm1
