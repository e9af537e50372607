// The pieces the native classes of the flash packages are made of: packages under _global,
// classes with their prototypes and accessors, instances made as scripts make them.
#pragma once

#include <string>

#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1::native {

// obj[name] as a number.
double NumberOf(AvmMachine& m, const Value& obj, const char* name);
// The object at a dotted path under _global ("flash.geom"), made where missing.
AvmObject* Package(AvmMachine& m, const std::string& path);
// A class of the package: its constructor, whose construct makes the instances.
AvmObject* MakeClass(AvmMachine& m, AvmObject* package, const char* name, NativeFn construct,
                     AvmObject* parentProto = nullptr);
AvmObject* ProtoOf(AvmMachine& m, AvmObject* ctor);
// A property of getter and setter natives (read-only without a setter).
void Accessor(AvmMachine& m, AvmObject* proto, const char* name, NativeFn get,
              NativeFn set = nullptr, uint8_t flags = PropFlag::DontEnum);
// A new instance of package.name, made the way scripts make them.
Value NewOf(AvmMachine& m, const char* package, const char* name, Args args);

// The six numbers of a flash.geom.Matrix: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};
Affine AffineOf(AvmMachine& m, const Value& matrix);

// Installs flash.geom: Point, Rectangle, Matrix, ColorTransform (AvmGeometry.cpp).
void InstallGeometry(AvmMachine& m);

}  // namespace trevanne::avm1::native
