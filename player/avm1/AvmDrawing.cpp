// The drawing API of MovieClip: what a script draws goes into its timeline's drawing, in
// twips, below the clip's instances.
#include <algorithm>
#include <cmath>

#include "player/DisplayTree.h"
#include "player/ScriptDrawing.h"
#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {
namespace {

// Scripts give pixels and the drawing keeps twentieths of a pixel, so lineTo(10, 2.5) is stored as
// 200, 50.
constexpr double kTwips = 20;
constexpr double kMaxLineWidth = 255;  // pixels

// Returns null for anything but a clip with a live timeline, and callers then do nothing. The
// drawing is made on first use and owned by the timeline, so the pointer must not be held across
// calls: Clear destroys it.
player::ScriptDrawing* DrawingOf(AvmObject* clip) {
  player::Timeline* t = clip && clip->cls == ObjClass::Clip ? clip->timeline : nullptr;
  if (!t) return nullptr;
  if (!t->Drawing) t->Drawing = std::make_unique<player::ScriptDrawing>();
  return t->Drawing.get();
}

// A colour and an alpha of 0 to 100 (100 when not given) as 0xAARRGGBB.
uint32_t Argb(AvmMachine& m, const Value& rgb, const Value& alpha) {
  // The alpha is converted before the colour, an order scripts can see when both are objects. An
  // alpha that is not finite, infinity included, counts as 100.
  const double a = alpha.IsUndefined() ? 100 : m.ToNumber(alpha);
  const double clamped = std::isfinite(a) ? std::clamp(a, 0.0, 100.0) : 100;
  // Rounds to the nearest step: an alpha of 50 gives 127.5, which becomes 128, or 0x80.
  const auto alphaByte = static_cast<uint32_t>(std::lround(clamped * 255 / 100));
  const double c = m.ToNumber(rgb);
  const uint32_t colour = ToUint32(c);
  // The mask drops bits above the 24 of the colour, so they cannot leak into the alpha: -1 becomes
  // 0xFFFFFF.
  return alphaByte << 24 | (colour & 0xFFFFFF);
}

// The coordinates of a drawing call in twips; false when one is not a number.
bool Coordinates(AvmMachine& m, const Args& a, size_t count, double* out) {
  for (size_t i = 0; i < count; ++i) {
    const double v = m.ToNumber(Arg(a, i));
    // Stops at the first bad value, leaving out partly filled, so callers must not use it after
    // false. One bad coordinate drops the whole call.
    if (!std::isfinite(v)) return false;
    out[i] = v * kTwips;
  }
  return true;
}

Value LineStyle(AvmMachine& m, AvmObject* self, Args& a) {
  player::ScriptDrawing* d = DrawingOf(self);
  if (!d) return {};
  const double width = m.ToNumber(Arg(a, 0));
  // No width, or one that is not a number, turns the line off with -1. That differs from 0, which
  // is passed on as a width of its own.
  if (Arg(a, 0).IsUndefined() || std::isnan(width)) {
    d->LineStyle(-1, 0);
    return {};
  }
  d->LineStyle(std::clamp(width, 0.0, kMaxLineWidth) * kTwips, Argb(m, Arg(a, 1), Arg(a, 2)));
  return {};
}

Value BeginFill(AvmMachine& m, AvmObject* self, Args& a) {
  player::ScriptDrawing* d = DrawingOf(self);
  if (!d) return {};
  if (Arg(a, 0).IsUndefined()) {
    d->EndFill();
    return {};
  }
  d->BeginFill(Argb(m, a[0], Arg(a, 1)));
  return {};
}

// A gradient fill shows as a fill of its first colour.
Value BeginGradientFill(AvmMachine& m, AvmObject* self, Args& a) {
  player::ScriptDrawing* d = DrawingOf(self);
  const Value colours = Arg(a, 1), alphas = Arg(a, 2);
  // Without a list of colours the call changes nothing, and a fill already begun goes on.
  if (!d || !colours.IsObject() || colours.o->elements.empty()) return {};
  const Value alpha =
      alphas.IsObject() && !alphas.o->elements.empty() ? alphas.o->elements[0] : Value();
  // A missing or empty alpha list leaves alpha undefined, which Argb reads as 100.
  d->BeginFill(Argb(m, colours.o->elements[0], alpha));
  return {};
}

Value EndFill(AvmMachine&, AvmObject* self, Args&) {
  if (player::ScriptDrawing* d = DrawingOf(self)) d->EndFill();
  return {};
}

Value MoveTo(AvmMachine& m, AvmObject* self, Args& a) {
  double p[2];
  player::ScriptDrawing* d = DrawingOf(self);
  if (d && Coordinates(m, a, 2, p)) d->MoveTo(p[0], p[1]);
  return {};
}

Value LineTo(AvmMachine& m, AvmObject* self, Args& a) {
  double p[2];
  player::ScriptDrawing* d = DrawingOf(self);
  if (d && Coordinates(m, a, 2, p)) d->LineTo(p[0], p[1]);
  return {};
}

Value CurveTo(AvmMachine& m, AvmObject* self, Args& a) {
  double p[4];
  player::ScriptDrawing* d = DrawingOf(self);
  if (d && Coordinates(m, a, 4, p)) d->CurveTo(p[0], p[1], p[2], p[3]);
  return {};
}

Value Clear(AvmMachine&, AvmObject* self, Args&) {
  player::Timeline* t = self && self->cls == ObjClass::Clip ? self->timeline : nullptr;
  // Drops the whole drawing, styles and pen position with it; DrawingOf makes a new one at the
  // next drawing call.
  if (t) t->Drawing.reset();
  return {};
}

}  // namespace

void InstallDrawing(AvmMachine& m, AvmObject* clipProto) {
  const std::pair<const char*, NativeFn> fns[] = {
      {"lineStyle", LineStyle}, {"beginFill", BeginFill}, {"beginGradientFill", BeginGradientFill},
      {"endFill", EndFill},     {"moveTo", MoveTo},       {"lineTo", LineTo},
      {"curveTo", CurveTo},     {"clear", Clear}};
  for (const auto& [name, fn] : fns) m.DefineNative(clipProto, name, fn);
}

}  // namespace trevanne::avm1
