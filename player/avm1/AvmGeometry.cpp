// flash.geom: points, rectangles, matrices and colour transforms, as plain objects of x, y,
// width, height and the rest that scripts read and write, with the methods the player gives
// them.
#include <algorithm>
#include <cmath>
#include <string>

#include "player/avm1/AvmNativeClasses.h"

namespace trevanne::avm1::native {
namespace {

// ---- Point, Rectangle, Matrix ----

void SetFields(AvmMachine& m, AvmObject* self, std::initializer_list<const char*> names,
               const Args& a) {
  // Arguments a caller leaves out become the number 0 rather than undefined, so a point built
  // without arguments reads as (0, 0). Arguments past the last name are ignored. The values go in
  // as passed, without conversion to a number.
  size_t i = 0;
  for (const char* name : names) {
    m.SetOf(self, name, i < a.size() ? a[i] : Value(0));
    ++i;
  }
}

Value PointConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  SetFields(m, self, {"x", "y"}, a);
  return Value(self);
}

// Prints whatever the fields hold in string form, without turning them into numbers first, so a
// script that stored text in x sees that text here.
Value PointToString(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  return Value("(x=" + m.ToString(m.GetOf(self, "x")) + ", y=" + m.ToString(m.GetOf(self, "y")) +
               ")");
}

// Hands over the raw field values, so a field that is not a number is passed on as it stands.
// MatrixClone differs, as it goes through an Affine of doubles.
Value PointClone(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  return NewOf(m, "flash.geom", "Point", {m.GetOf(self, "x"), m.GetOf(self, "y")});
}

Value RectConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  SetFields(m, self, {"x", "y", "width", "height"}, a);
  return Value(self);
}

Value RectToString(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  const auto text = [&](const char* name) { return m.ToString(m.GetOf(self, name)); };
  return Value("(x=" + text("x") + ", y=" + text("y") + ", w=" + text("width") +
               ", h=" + text("height") + ")");
}

Value RectClone(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  return NewOf(
      m, "flash.geom", "Rectangle",
      {m.GetOf(self, "x"), m.GetOf(self, "y"), m.GetOf(self, "width"), m.GetOf(self, "height")});
}

// The tests read "not greater than 0" instead of "at most 0" so that a NaN width or height counts
// as empty too: NaN > 0 is false, and so is NaN <= 0.
Value RectIsEmpty(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  return Value(!(NumberOf(m, Value(self), "width") > 0) ||
               !(NumberOf(m, Value(self), "height") > 0));
}

Value MatrixConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  const char* names[] = {"a", "b", "c", "d", "tx", "ty"};
  const double identity[] = {1, 0, 0, 1, 0, 0};
  // Defaults are taken by position from the identity, so a matrix built with the one argument 2
  // gets a = 2 and still d = 1, not a row of zeros.
  for (size_t i = 0; i < 6; ++i) m.SetOf(self, names[i], i < a.size() ? a[i] : Value(identity[i]));
  return Value(self);
}

// The methods that change a matrix in place (translate, scale, rotate, concat, identity and
// invert) finish by writing through here, which leaves the six fields holding numbers.
void StoreAffine(AvmMachine& m, AvmObject* self, const Affine& t) {
  m.SetOf(self, "a", Value(t.a));
  m.SetOf(self, "b", Value(t.b));
  m.SetOf(self, "c", Value(t.c));
  m.SetOf(self, "d", Value(t.d));
  m.SetOf(self, "tx", Value(t.tx));
  m.SetOf(self, "ty", Value(t.ty));
}

// then applied after first.
Affine Concat(const Affine& first, const Affine& then) {
  // A point maps as x' = a*x + c*y + tx and y' = b*x + d*y + ty, and the products follow from
  // putting the first result into the second. Order matters: a move by 10 followed by a doubling
  // gives tx = 10 * 2 + 0 = 20, while the doubling followed by the move gives tx = 10.
  return {first.a * then.a + first.b * then.c,
          first.a * then.b + first.b * then.d,
          first.c * then.a + first.d * then.c,
          first.c * then.b + first.d * then.d,
          first.tx * then.a + first.ty * then.c + then.tx,
          first.tx * then.b + first.ty * then.d + then.ty};
}

Value MatrixTranslate(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  // Adding to tx and ty is the same as a Concat with a pure translation, so the move happens after
  // the existing transform and is not scaled or turned by it.
  Affine t = AffineOf(m, Value(self));
  t.tx += m.ToNumber(Arg(a, 0));
  t.ty += m.ToNumber(Arg(a, 1));
  StoreAffine(m, self, t);
  return {};
}

Value MatrixScale(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const double sx = m.ToNumber(Arg(a, 0)), sy = m.ToNumber(Arg(a, 1));
  // The scale comes after the matrix's own transform, so it stretches the translation as well:
  // with tx = 10, a scale of 2 leaves tx = 20.
  StoreAffine(m, self, Concat(AffineOf(m, Value(self)), {sx, 0, 0, sy, 0, 0}));
  return {};
}

Value MatrixRotate(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const double r = m.ToNumber(Arg(a, 0));
  // The angle is in radians. With these signs the point (1, 0) goes to (cos r, sin r), which is a
  // clockwise turn where y grows downwards. As with the scale, tx and ty are turned too.
  const double c = std::cos(r), s = std::sin(r);
  StoreAffine(m, self, Concat(AffineOf(m, Value(self)), {c, s, -s, c, 0, 0}));
  return {};
}

Value MatrixConcat(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  // The object's own transform comes first and the argument's second. The product is complete
  // before anything is stored, so a matrix can be concatenated with itself.
  StoreAffine(m, self, Concat(AffineOf(m, Value(self)), AffineOf(m, Arg(a, 0))));
  return {};
}

Value MatrixIdentity(AvmMachine& m, AvmObject* self, Args&) {
  if (self) StoreAffine(m, self, {});
  return {};
}

Value MatrixInvert(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  const Affine t = AffineOf(m, Value(self));
  const double det = t.a * t.d - t.b * t.c;
  // A matrix that flattens the plane, such as one scaled by 0, has no inverse; it stays as it was,
  // and the divisions below never see a zero.
  if (det == 0) return {};
  Affine r{t.d / det, -t.b / det, -t.c / det, t.a / det, 0, 0};
  // The translation is undone with the already inverted a to d, so those have to be in r first.
  // For a doubling with tx = 10, r.a is 0.5 and r.tx is -(0.5 * 10) = -5, which takes 10 back to
  // 0.
  r.tx = -(r.a * t.tx + r.c * t.ty);
  r.ty = -(r.b * t.tx + r.d * t.ty);
  StoreAffine(m, self, r);
  return {};
}

Value MatrixClone(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  const Affine t = AffineOf(m, Value(self));
  return NewOf(m, "flash.geom", "Matrix", {t.a, t.b, t.c, t.d, t.tx, t.ty});
}

Value MatrixToString(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  std::string text = "(";
  const char* names[] = {"a", "b", "c", "d", "tx", "ty"};
  for (const char* name : names) {
    // The text holds just the opening bracket before the first field, so a length above 1 means a
    // separator is due.
    if (text.size() > 1) text += ", ";
    text += std::string(name) + "=" + m.ToString(m.GetOf(self, name));
  }
  return Value(text + ")");
}

// ---- more of Point and Rectangle ----

Value MakePoint(AvmMachine& m, double x, double y) {
  return NewOf(m, "flash.geom", "Point", {Value(x), Value(y)});
}

Value MakeRect(AvmMachine& m, double x, double y, double w, double h) {
  return NewOf(m, "flash.geom", "Rectangle", {Value(x), Value(y), Value(w), Value(h)});
}

// Builds a new point and leaves both operands alone, unlike PointOffset, which moves the point it
// is called on. The argument need not be a Point, as it is read by field name.
Value PointAdd(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const Value s(self);
  return MakePoint(m, NumberOf(m, s, "x") + NumberOf(m, Arg(a, 0), "x"),
                   NumberOf(m, s, "y") + NumberOf(m, Arg(a, 0), "y"));
}

Value PointSubtract(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const Value s(self);
  return MakePoint(m, NumberOf(m, s, "x") - NumberOf(m, Arg(a, 0), "x"),
                   NumberOf(m, s, "y") - NumberOf(m, Arg(a, 0), "y"));
}

Value PointEquals(AvmMachine& m, AvmObject* self, Args& a) {
  // An object in the first place proves that an argument was passed, so a[0] can be indexed
  // directly below. Anything else compares as unequal, and so do coordinates that are NaN.
  if (!self || !Arg(a, 0).IsObject()) return Value(false);
  const Value s(self);
  return Value(NumberOf(m, s, "x") == NumberOf(m, a[0], "x") &&
               NumberOf(m, s, "y") == NumberOf(m, a[0], "y"));
}

Value PointOffset(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  m.SetOf(self, "x", Value(NumberOf(m, Value(self), "x") + m.ToNumber(Arg(a, 0))));
  m.SetOf(self, "y", Value(NumberOf(m, Value(self), "y") + m.ToNumber(Arg(a, 1))));
  return {};
}

Value PointLength(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  // hypot avoids the overflow that squaring very large coordinates would bring.
  return Value(std::hypot(NumberOf(m, Value(self), "x"), NumberOf(m, Value(self), "y")));
}

Value PointNormalize(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const double x = NumberOf(m, Value(self), "x"), y = NumberOf(m, Value(self), "y");
  const double length = std::hypot(x, y);
  // A point at the origin has no direction to stretch, so it is left alone instead of being
  // divided by 0. Otherwise (3, 4) normalized to 10 has length 5 and scale 2, and becomes (6, 8).
  if (length > 0) {
    const double scale = m.ToNumber(Arg(a, 0)) / length;
    m.SetOf(self, "x", Value(x * scale));
    m.SetOf(self, "y", Value(y * scale));
  }
  return {};
}

// Installed on the constructor, not the prototype, so both points come from the arguments and the
// object it is called on plays no part.
Value PointDistance(AvmMachine& m, AvmObject*, Args& a) {
  return Value(std::hypot(NumberOf(m, Arg(a, 0), "x") - NumberOf(m, Arg(a, 1), "x"),
                          NumberOf(m, Arg(a, 0), "y") - NumberOf(m, Arg(a, 1), "y")));
}

// The point at f of the way from the second point to the first.
Value PointInterpolate(AvmMachine& m, AvmObject*, Args& a) {
  const double f = m.ToNumber(Arg(a, 2));
  const double x1 = NumberOf(m, Arg(a, 0), "x"), y1 = NumberOf(m, Arg(a, 0), "y");
  const double x2 = NumberOf(m, Arg(a, 1), "x"), y2 = NumberOf(m, Arg(a, 1), "y");
  // With f = 1 this is the first point and with f = 0 the second. Between x = 10 and x = 2, an f
  // of 0.25 gives 2 + 0.25 * 8 = 4. Values of f outside 0 to 1 are not clamped and run past the
  // ends.
  return MakePoint(m, x2 + f * (x1 - x2), y2 + f * (y1 - y2));
}

Value PointPolar(AvmMachine& m, AvmObject*, Args& a) {
  // The angle is in radians, measured from the x axis towards y.
  const double length = m.ToNumber(Arg(a, 0)), angle = m.ToNumber(Arg(a, 1));
  return MakePoint(m, length * std::cos(angle), length * std::sin(angle));
}

// A copy of a rectangle's four stored fields as doubles. The right and bottom edges are derived,
// so a method that moves an edge has to recompute the width or height. Changing a Rect does not
// touch the script object until StoreRect writes it back.
struct Rect {
  double x, y, w, h;
  double Right() const { return x + w; }
  double Bottom() const { return y + h; }
  bool Empty() const { return !(w > 0) || !(h > 0); }
};

// There is no check of the class: the value is read by field name, so an object with the same four
// fields serves as a rectangle argument too.
Rect RectOf(AvmMachine& m, const Value& v) {
  return {NumberOf(m, v, "x"), NumberOf(m, v, "y"), NumberOf(m, v, "width"),
          NumberOf(m, v, "height")};
}

void StoreRect(AvmMachine& m, AvmObject* self, const Rect& r) {
  m.SetOf(self, "x", Value(r.x));
  m.SetOf(self, "y", Value(r.y));
  m.SetOf(self, "width", Value(r.w));
  m.SetOf(self, "height", Value(r.h));
}

Rect Intersection(const Rect& a, const Rect& b) {
  const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const double x1 = std::min(a.Right(), b.Right()), y1 = std::min(a.Bottom(), b.Bottom());
  // Rectangles that are apart or merely touch give the all-zero rectangle at the origin, not one
  // of zero or negative width at the shared edge. RectIntersects relies on this result being
  // Empty.
  if (!(x1 > x0) || !(y1 > y0)) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

Value RectLeft(AvmMachine& m, AvmObject* self, Args&) {
  return self ? Value(RectOf(m, Value(self)).x) : Value();
}
Value RectTop(AvmMachine& m, AvmObject* self, Args&) {
  return self ? Value(RectOf(m, Value(self)).y) : Value();
}
Value RectRight(AvmMachine& m, AvmObject* self, Args&) {
  return self ? Value(RectOf(m, Value(self)).Right()) : Value();
}
Value RectBottom(AvmMachine& m, AvmObject* self, Args&) {
  return self ? Value(RectOf(m, Value(self)).Bottom()) : Value();
}
// Moving an edge keeps the opposite one where it is.
Value RectSetLeft(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  Rect r = RectOf(m, Value(self));
  const double left = m.ToNumber(Arg(a, 0));
  // With x = 10 and width 20, a new left of 15 gives width 30 - 15 = 15, and the right edge stays
  // at 30. A left beyond the right edge leaves a negative width, which then counts as empty.
  StoreRect(m, self, {left, r.y, r.Right() - left, r.h});
  return {};
}
Value RectSetTop(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  Rect r = RectOf(m, Value(self));
  const double top = m.ToNumber(Arg(a, 0));
  // Works as in RectSetLeft, with the bottom edge held in place and the height taking up the
  // difference.
  StoreRect(m, self, {r.x, top, r.w, r.Bottom() - top});
  return {};
}
Value RectSetRight(AvmMachine& m, AvmObject* self, Args& a) {
  // The left edge is the stored x, so moving the right edge needs a new width and nothing else.
  // With x = 10, a right of 25 gives width 15.
  if (self) m.SetOf(self, "width", Value(m.ToNumber(Arg(a, 0)) - RectOf(m, Value(self)).x));
  return {};
}
Value RectSetBottom(AvmMachine& m, AvmObject* self, Args& a) {
  if (self) m.SetOf(self, "height", Value(m.ToNumber(Arg(a, 0)) - RectOf(m, Value(self)).y));
  return {};
}
Value RectTopLeft(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  const Rect r = RectOf(m, Value(self));
  // A new point is made on each read, so changing the point a script gets back does not move the
  // rectangle.
  return MakePoint(m, r.x, r.y);
}
Value RectBottomRight(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  const Rect r = RectOf(m, Value(self));
  return MakePoint(m, r.Right(), r.Bottom());
}
Value RectSize(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  const Rect r = RectOf(m, Value(self));
  // The size comes as a point too, with the width in x and the height in y.
  return MakePoint(m, r.w, r.h);
}

Value RectContains(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const Rect r = RectOf(m, Value(self));
  const double x = m.ToNumber(Arg(a, 0)), y = m.ToNumber(Arg(a, 1));
  // The left and top edges belong to the rectangle and the right and bottom ones do not: from x =
  // 0 with width 10, 0 is inside and 10 is outside. Two rectangles that share an edge therefore do
  // not both claim a point on it.
  return Value(x >= r.x && x < r.Right() && y >= r.y && y < r.Bottom());
}
Value RectContainsPoint(AvmMachine& m, AvmObject* self, Args& a) {
  // Repacks the point as two numbers so that RectContains decides, edges and a null self included.
  Args xy{Value(NumberOf(m, Arg(a, 0), "x")), Value(NumberOf(m, Arg(a, 0), "y"))};
  return RectContains(m, self, xy);
}
Value RectContainsRectangle(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const Rect r = RectOf(m, Value(self)), o = RectOf(m, Arg(a, 0));
  // Unlike the test for a point, the far edges are inclusive here, so a rectangle contains itself.
  // An empty rectangle gets no special case and counts as contained when its edges lie within
  // these.
  return Value(o.x >= r.x && o.y >= r.y && o.Right() <= r.Right() && o.Bottom() <= r.Bottom());
}
Value RectIntersects(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  return Value(!Intersection(RectOf(m, Value(self)), RectOf(m, Arg(a, 0))).Empty());
}
Value RectIntersection(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const Rect r = Intersection(RectOf(m, Value(self)), RectOf(m, Arg(a, 0)));
  return MakeRect(m, r.x, r.y, r.w, r.h);
}
Value RectUnion(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const Rect r = RectOf(m, Value(self)), o = RectOf(m, Arg(a, 0));
  // An empty rectangle adds nothing to a union. Without this, joining (0, 0, 0, 0) with one at
  // (50, 50) would stretch the result back to the origin. When both are empty the argument's
  // fields are returned.
  if (r.Empty()) return MakeRect(m, o.x, o.y, o.w, o.h);
  if (o.Empty()) return MakeRect(m, r.x, r.y, r.w, r.h);
  const double x0 = std::min(r.x, o.x), y0 = std::min(r.y, o.y);
  // The sizes are measured from the new corner, so a gap is covered as well: spans of 0 to 10 and
  // 20 to 30 give a width of 30.
  return MakeRect(m, x0, y0, std::max(r.Right(), o.Right()) - x0,
                  std::max(r.Bottom(), o.Bottom()) - y0);
}
Value RectOffset(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const Rect r = RectOf(m, Value(self));
  StoreRect(m, self, {r.x + m.ToNumber(Arg(a, 0)), r.y + m.ToNumber(Arg(a, 1)), r.w, r.h});
  return {};
}
Value RectInflate(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const Rect r = RectOf(m, Value(self));
  const double dx = m.ToNumber(Arg(a, 0)), dy = m.ToNumber(Arg(a, 1));
  // Both sides move by dx, so the width changes by twice that and the centre stays: x = 10 and
  // width 20 inflated by 5 become 5 and 30. Negative amounts shrink, with no stop at 0.
  StoreRect(m, self, {r.x - dx, r.y - dy, r.w + 2 * dx, r.h + 2 * dy});
  return {};
}
Value RectSetEmpty(AvmMachine& m, AvmObject* self, Args&) {
  if (self) StoreRect(m, self, {0, 0, 0, 0});
  return {};
}
Value RectEquals(AvmMachine& m, AvmObject* self, Args& a) {
  // As for points, a value that is not an object is unequal. The fields are compared one by one,
  // so two empty rectangles at different places are not equal.
  if (!self || !Arg(a, 0).IsObject()) return Value(false);
  const Rect r = RectOf(m, Value(self)), o = RectOf(m, a[0]);
  return Value(r.x == o.x && r.y == o.y && r.w == o.w && r.h == o.h);
}

// Methods that work on an instance go on the prototypes, while distance, interpolate and polar go
// on the Point constructor, where scripts call them without an instance.
void InstallGeomMethods(AvmMachine& m, AvmObject* pointCtor, AvmObject* rectCtor) {
  AvmObject* point = ProtoOf(m, pointCtor);
  const std::pair<const char*, NativeFn> pointFns[] = {{"add", PointAdd},
                                                       {"subtract", PointSubtract},
                                                       {"equals", PointEquals},
                                                       {"offset", PointOffset},
                                                       {"normalize", PointNormalize}};
  for (const auto& [name, fn] : pointFns) m.DefineNative(point, name, fn);
  Accessor(m, point, "length", PointLength);
  m.DefineNative(pointCtor, "distance", PointDistance);
  m.DefineNative(pointCtor, "interpolate", PointInterpolate);
  m.DefineNative(pointCtor, "polar", PointPolar);
  AvmObject* rect = ProtoOf(m, rectCtor);
  const std::pair<const char*, NativeFn> rectFns[] = {{"contains", RectContains},
                                                      {"containsPoint", RectContainsPoint},
                                                      {"containsRectangle", RectContainsRectangle},
                                                      {"intersects", RectIntersects},
                                                      {"intersection", RectIntersection},
                                                      {"union", RectUnion},
                                                      {"offset", RectOffset},
                                                      {"inflate", RectInflate},
                                                      {"setEmpty", RectSetEmpty},
                                                      {"equals", RectEquals}};
  for (const auto& [name, fn] : rectFns) m.DefineNative(rect, name, fn);
  // The edges are computed from x, y, width and height on each access, so there is no second copy
  // to keep in step with the stored fields.
  Accessor(m, rect, "left", RectLeft, RectSetLeft);
  Accessor(m, rect, "top", RectTop, RectSetTop);
  Accessor(m, rect, "right", RectRight, RectSetRight);
  Accessor(m, rect, "bottom", RectBottom, RectSetBottom);
  // The corner points and the size are given a getter and no setter.
  Accessor(m, rect, "topLeft", RectTopLeft);
  Accessor(m, rect, "bottomRight", RectBottomRight);
  Accessor(m, rect, "size", RectSize);
}

// ---- ColorTransform ----

constexpr const char* kColorFields[] = {"redMultiplier",   "greenMultiplier", "blueMultiplier",
                                        "alphaMultiplier", "redOffset",       "greenOffset",
                                        "blueOffset",      "alphaOffset"};

Value ColorTransformConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  // Relies on the order of kColorFields: the four multipliers first, then the four offsets in the
  // same channel order. The defaults of 1 and 0 leave a colour unchanged.
  for (size_t i = 0; i < 8; ++i)
    m.SetOf(self, kColorFields[i], i < a.size() ? a[i] : Value(i < 4 ? 1 : 0));
  return Value(self);
}

Value ColorTransformToString(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  std::string text = "(";
  for (const char* name : kColorFields) {
    if (text.size() > 1) text += ", ";
    text += std::string(name) + "=" + m.ToString(m.GetOf(self, name));
  }
  return Value(text + ")");
}

// The offsets as one colour; setting it takes the multipliers away.
Value ColorTransformGetRgb(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  const auto channel = [&](const char* name) {
    // Keeps the low eight bits without clamping, so an offset of 256 reads as 0 and one of -1 as
    // 255.
    return ToUint32(NumberOf(m, Value(self), name)) & 0xFF;
  };
  return Value(static_cast<double>(channel("redOffset") << 16 | channel("greenOffset") << 8 |
                                   channel("blueOffset")));
}

Value ColorTransformSetRgb(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  // Bits above the lowest 24 are dropped, and the alpha multiplier and offset keep their values.
  // For 0xFF8000 the offsets become 255, 128 and 0.
  const uint32_t rgb = ToUint32(m.ToNumber(Arg(a, 0)));
  for (size_t i = 0; i < 3; ++i) m.SetOf(self, kColorFields[i], Value(0));
  m.SetOf(self, "redOffset", Value(static_cast<double>(rgb >> 16 & 0xFF)));
  m.SetOf(self, "greenOffset", Value(static_cast<double>(rgb >> 8 & 0xFF)));
  m.SetOf(self, "blueOffset", Value(static_cast<double>(rgb & 0xFF)));
  return {};
}

// This transform followed by the one given.
Value ColorTransformConcat(AvmMachine& m, AvmObject* self, Args& a) {
  const Value second = Arg(a, 0);
  if (!self || !second.IsObject()) return {};
  for (size_t i = 0; i < 4; ++i) {
    // Applying c * m1 + o1 and then * m2 + o2 gives the multiplier m1 * m2 and the offset o1 * m2
    // + o2: an offset of 100 followed by a multiplier of 0.5 and an offset of 10 ends at 60. The
    // second multiplier is read before this one is overwritten, so a transform concatenated with
    // itself still uses the old value.
    const double mult = NumberOf(m, second, kColorFields[i]);
    m.SetOf(self, kColorFields[i], Value(NumberOf(m, Value(self), kColorFields[i]) * mult));
    m.SetOf(self, kColorFields[i + 4],
            Value(NumberOf(m, Value(self), kColorFields[i + 4]) * mult +
                  NumberOf(m, second, kColorFields[i + 4])));
  }
  return {};
}

void InstallColorTransform(AvmMachine& m, AvmObject* geom) {
  AvmObject* proto = ProtoOf(m, MakeClass(m, geom, "ColorTransform", ColorTransformConstruct));
  m.DefineNative(proto, "toString", ColorTransformToString);
  m.DefineNative(proto, "concat", ColorTransformConcat);
  Accessor(m, proto, "rgb", ColorTransformGetRgb, ColorTransformSetRgb);
}

// The class names registered here are the ones the clone methods, MakePoint and MakeRect pass to
// NewOf, so renaming a class means changing both places. A class has to be made before its
// prototype can be filled.
void InstallGeom(AvmMachine& m) {
  AvmObject* geom = Package(m, "flash.geom");
  AvmObject* pointCtor = MakeClass(m, geom, "Point", PointConstruct);
  AvmObject* point = ProtoOf(m, pointCtor);
  m.DefineNative(point, "toString", PointToString);
  m.DefineNative(point, "clone", PointClone);
  AvmObject* rectCtor = MakeClass(m, geom, "Rectangle", RectConstruct);
  AvmObject* rect = ProtoOf(m, rectCtor);
  InstallGeomMethods(m, pointCtor, rectCtor);
  InstallColorTransform(m, geom);
  m.DefineNative(rect, "toString", RectToString);
  m.DefineNative(rect, "clone", RectClone);
  m.DefineNative(rect, "isEmpty", RectIsEmpty);
  AvmObject* matrix = ProtoOf(m, MakeClass(m, geom, "Matrix", MatrixConstruct));
  const std::pair<const char*, NativeFn> matrixFns[] = {
      {"translate", MatrixTranslate}, {"scale", MatrixScale},       {"rotate", MatrixRotate},
      {"concat", MatrixConcat},       {"identity", MatrixIdentity}, {"invert", MatrixInvert},
      {"clone", MatrixClone},         {"toString", MatrixToString}};
  for (const auto& [name, fn] : matrixFns) m.DefineNative(matrix, name, fn);
}

}  // namespace

// The one function here visible outside the file; the classes above reach scripts through it.
void InstallGeometry(AvmMachine& m) {
  InstallGeom(m);
}

}  // namespace trevanne::avm1::native
