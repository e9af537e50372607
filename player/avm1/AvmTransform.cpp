// flash.geom.Transform and MovieClip.transform: a clip's matrix and colour transform as
// objects of flash.geom, read from the clip when asked and written back to it when set.
#include <cmath>
#include <initializer_list>

#include "player/DisplayTree.h"
#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {
namespace {

constexpr double kTwips = 20;
// In the order of the node's colour: the first four go to mult and the last four to add, which
// SetColorTransform relies on when it indexes them.
constexpr const char* kColorFields[] = {"redMultiplier",   "greenMultiplier", "blueMultiplier",
                                        "alphaMultiplier", "redOffset",       "greenOffset",
                                        "blueOffset",      "alphaOffset"};
constexpr const char* kMatrixFields[] = {"a", "b", "c", "d", "tx", "ty"};

// Looked up through the global object at each call rather than kept, so it follows what scripts
// put there. Null when flash or flash.geom is no object.
AvmObject* Geom(AvmMachine& m) {
  const Value flash = m.GetOf(m.Global(), "flash");
  const Value geom = flash.IsObject() ? m.GetOf(flash.o, "geom") : Value();
  return geom.IsObject() ? geom.o : nullptr;
}

Value NewGeom(AvmMachine& m, const char* name, Args args) {
  AvmObject* geom = Geom(m);
  return geom ? m.Construct(m.GetOf(geom, name), args) : Value();
}

// The display node of the clip a Transform stands for; none once the clip is gone.
player::DisplayNode* NodeOf(AvmObject* transform) {
  // Goes through the stored clip each time, so a Transform holds no pointer to a node that could
  // outlive it.
  if (!transform) return nullptr;
  const auto clip = transform->internal.find("transformClip");
  if (clip == transform->internal.end() || !clip->second.IsObject()) return nullptr;
  AvmObject* c = clip->second.o;
  return c->cls == ObjClass::Clip && c->timeline ? c->timeline->Node : nullptr;
}

Value TransformConstruct(AvmMachine&, AvmObject* self, Args& a) {
  const Value clip = Arg(a, 0);
  // Without a clip nothing is stored; NodeOf then finds no node, the getters give undefined and
  // the setters do nothing.
  if (clip.IsObject() && clip.o->cls == ObjClass::Clip) self->internal["transformClip"] = clip;
  return Value(self);
}

Value GetColorTransform(AvmMachine& m, AvmObject* self, Args&) {
  const player::DisplayNode* node = NodeOf(self);
  if (!node) return {};
  // The constructor takes its arguments by position, the four multipliers before the four offsets.
  Args fields;
  for (double v : node->Color.mult) fields.push_back(Value(v));
  for (double v : node->Color.add) fields.push_back(Value(v));
  return NewGeom(m, "ColorTransform", std::move(fields));
}

Value SetColorTransform(AvmMachine& m, AvmObject* self, Args& a) {
  player::DisplayNode* node = NodeOf(self);
  const Value ct = Arg(a, 0);
  if (!node || !ct.IsObject()) return {};
  double values[8];
  // The eight values are read before the first is written to the node.
  for (int i = 0; i < 8; ++i) values[i] = m.ToNumber(m.GetOf(ct.o, kColorFields[i]));
  for (int i = 0; i < 4; ++i) {
    // Each field is judged alone: with a redMultiplier of 0.5 and a blueOffset of NaN, the red
    // changes and the blue offset stays as it was.
    if (std::isfinite(values[i])) node->Color.mult[i] = values[i];
    if (std::isfinite(values[i + 4])) node->Color.add[i] = values[i + 4];
  }
  return {};
}

Value GetMatrix(AvmMachine& m, AvmObject* self, Args&) {
  const player::DisplayNode* node = NodeOf(self);
  if (!node) return {};
  const player::Matrix2D& x = node->Matrix;
  // The node keeps its translation in twips and scripts see pixels, so a tx of 200 is handed out
  // as 10.
  return NewGeom(
      m, "Matrix",
      {Value(x.a), Value(x.b), Value(x.c), Value(x.d), Value(x.tx / kTwips), Value(x.ty / kTwips)});
}

Value SetMatrix(AvmMachine& m, AvmObject* self, Args& a) {
  player::DisplayNode* node = NodeOf(self);
  const Value mx = Arg(a, 0);
  if (!node || !mx.IsObject()) return {};
  double v[6];
  for (int i = 0; i < 6; ++i) {
    v[i] = m.ToNumber(m.GetOf(mx.o, kMatrixFields[i]));
    // One value that is not finite refuses the whole matrix. As v is filled before the node is
    // touched, the clip never gets half of one.
    if (!std::isfinite(v[i])) return {};
  }
  // Translation is rounded to whole twips: a tx of 10.33 is 206.6 twips, stored as 207 and read
  // back as 10.35.
  node->Matrix = {v[0], v[1], v[2], v[3], std::round(v[4] * kTwips), std::round(v[5] * kTwips)};
  return {};
}

// clip.transform: a new Transform of the clip each time; setting one takes its matrix and
// colour transform.
Value ClipTransform(AvmMachine& m, AvmObject* self, Args&) {
  if (!self || self->cls != ObjClass::Clip) return {};
  return NewGeom(m, "Transform", {Value(self)});
}

// Copies through temporary flash.geom objects, so the values pass the same checks and rounding as
// when a script sets them. A source whose clip is gone changes nothing.
Value SetClipTransform(AvmMachine& m, AvmObject* self, Args& a) {
  const Value from = Arg(a, 0);
  if (!self || self->cls != ObjClass::Clip || !from.IsObject() || !NodeOf(from.o)) return {};
  const Value mine = ClipTransform(m, self, a);
  if (!mine.IsObject()) return {};
  // Both are taken from the source before either is written to this clip.
  Args matrix{GetMatrix(m, from.o, a)}, color{GetColorTransform(m, from.o, a)};
  SetMatrix(m, mine.o, matrix);
  SetColorTransform(m, mine.o, color);
  return {};
}

}  // namespace

// Needs flash.geom to be in place already; without it nothing is installed, the clip's transform
// property included.
void InstallTransform(AvmMachine& m) {
  AvmObject* geom = Geom(m);
  if (!geom) return;
  AvmObject* proto = m.NewPlain();
  AvmObject* ctor = m.NewNative([](AvmMachine&, AvmObject*, Args&) { return Value(); });
  ctor->construct = TransformConstruct;
  m.Define(ctor, "prototype", Value(proto), PropFlag::DontEnum | PropFlag::DontDelete);
  m.Define(proto, "constructor", Value(ctor));
  m.Define(geom, "Transform", Value(ctor));
  InstallAccessor(m, proto, "colorTransform", GetColorTransform, SetColorTransform);
  InstallAccessor(m, proto, "matrix", GetMatrix, SetMatrix);
  if (m.ClipProto())
    InstallAccessor(m, m.ClipProto(), "transform", ClipTransform, SetClipTransform);
}

}  // namespace trevanne::avm1
