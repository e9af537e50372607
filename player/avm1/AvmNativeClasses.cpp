/*
 * Builds native classes as linked pairs of constructor and prototype, and reads script objects
 * back through ordinary property lookups. MakeClass returns the constructor, so ProtoOf is the way
 * from there to the prototype that Accessor extends.
 */
#include "player/avm1/AvmNativeClasses.h"

namespace trevanne::avm1::native {
namespace {

Value Nothing(AvmMachine&, AvmObject*, Args&) {
  return {};
}

}  // namespace

double NumberOf(AvmMachine& m, const Value& obj, const char* name) {
  return m.ToNumber(m.Get(obj, name));
}

AvmObject* Package(AvmMachine& m, const std::string& path) {
  return m.Package(path);
}

AvmObject* MakeClass(AvmMachine& m, AvmObject* package, const char* name, NativeFn construct,
                     AvmObject* parentProto) {
  AvmObject* proto = parentProto ? m.NewObject(parentProto) : m.NewPlain();
  // A plain call runs Nothing and answers undefined; instances come from construct.
  AvmObject* ctor = m.NewNative(Nothing);
  ctor->construct = construct;
  m.Define(ctor, "prototype", Value(proto), PropFlag::DontEnum | PropFlag::DontDelete);
  m.Define(proto, "constructor", Value(ctor));
  m.Define(package, name, Value(ctor));
  return ctor;
}

AvmObject* ProtoOf(AvmMachine& m, AvmObject* ctor) {
  const Value proto = m.GetOf(ctor, "prototype");
  // A script may have put a non-object in prototype; Object's prototype then stands in.
  return proto.IsObject() ? proto.o : m.ObjectProto();
}

void Accessor(AvmMachine& m, AvmObject* proto, const char* name, NativeFn get, NativeFn set,
              uint8_t flags) {
  Property& p = proto->Put(m.Key(name), name, Value());
  p.getter = m.NewNative(get);
  p.setter = set ? m.NewNative(set) : nullptr;
  p.flags = flags;
}

Value NewOf(AvmMachine& m, const char* package, const char* name, Args args) {
  // The class is looked up at each call, so one a script has put in its place is used.
  return m.Construct(m.GetOf(Package(m, package), name), args);
}

Affine AffineOf(AvmMachine& m, const Value& v) {
  // Anything but an object gives the identity, from Affine's defaults.
  if (!v.IsObject()) return {};
  return {NumberOf(m, v, "a"), NumberOf(m, v, "b"),  NumberOf(m, v, "c"),
          NumberOf(m, v, "d"), NumberOf(m, v, "tx"), NumberOf(m, v, "ty")};
}

}  // namespace trevanne::avm1::native
