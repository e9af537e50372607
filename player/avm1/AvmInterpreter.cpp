// The action loop of the machine: one switch over the action records of a compiled script.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "actions/Act.h"
#include "actions/ActScript.h"
#include "actions/ActionCodes.h"
#include "actions/PushData.h"
#include "core/ErrorManager.h"
#include "player/avm1/AvmClips.h"
#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {

namespace {

// What a stretch of actions hands back: pc is where it left off, which may lie outside the stretch
// after a jump. The value counts only when returned is set.
struct RunResult {
  int pc = 0;
  bool returned = false;
  Value value;
};

// A Super object for `this` in a function found on the prototype home: its methods start at
// home's prototype, and super() is the constructor home's class extends.
// How many prototypes up from self the function was found (0: on self); -1 when not there.
int HolderDepth(AvmObject* self, AvmObject* holder) {
  // For an object whose prototype is A and whose A has prototype B, the depth of B is 2. The limit
  // of 256 ends the walk on a chain that loops back on itself.
  int depth = 0;
  for (AvmObject* o = self; o && depth < 256; o = o->proto, ++depth) {
    if (o == holder) return depth;
  }
  return -1;
}

// The Super object has no prototype at first and remembers `this`, the holder and its depth.
// RebaseSuper comes last because it gets nothing but the object and so needs these in place.
AvmObject* MakeSuper(AvmMachine& m, const Value& thisValue, AvmObject* holder, int depth) {
  AvmObject* s = m.NewObject(nullptr);
  s->cls = ObjClass::Super;
  s->superThis = thisValue.IsObject() ? thisValue.o : nullptr;
  if (holder) s->internal["holder"] = Value(holder);
  s->internal["depth"] = Value(depth);
  AvmMachine::RebaseSuper(s);
  return s;
}

// What super() calls: the __constructor__ of the base and its prototypes, getters included,
// never a __resolve.
Value SuperConstructor(AvmMachine& m, AvmObject* super) {
  // Walks the chain by hand and takes the first __constructor__ it meets, so an ordinary lookup's
  // fallbacks stay out of it. Without a base, or with none found within 256 prototypes, the answer
  // is undefined and super() calls nothing.
  auto base = super->internal.find("base");
  if (base == super->internal.end() || !base->second.IsObject()) return {};
  const std::string key = m.Key("__constructor__");
  int hops = 0;
  for (AvmObject* o = base->second.o; o && hops < 256; o = o->proto, ++hops) {
    const Property* p = o->Find(key);
    if (!p) continue;
    // A getter has to be run, not read; o owns the property, so the lookup ends at this same one.
    if (p->getter) return m.GetOf(o, "__constructor__");
    return p->value;
  }
  return {};
}

}  // namespace

// Runs the actions of one script or function call on the machine's shared value stack. The height
// of the stack at construction, base_, is the floor: what lies below belongs to the caller. With
// and try blocks call Run again on the same object, so they share floor, scope and registers with
// the code around them.
class Interpreter {
 public:
  Interpreter(AvmMachine& m, ExecContext& c) : m_(m), c_(c), base_(m.Stack().size()) {}
  // Drops whatever the actions left on the stack, also when an exception passes through, so the
  // caller finds its own values on top again.
  ~Interpreter() {
    auto& s = m_.Stack();
    if (s.size() > base_) s.resize(base_);
  }
  RunResult Run(int begin, int end);

 private:
  Value Pop() {
    auto& s = m_.Stack();
    // Taking from an empty stack gives undefined, as scripts may pop more than they pushed.
    // Comparing with base_ instead of zero keeps a function from eating its caller's values.
    if (s.size() <= base_) return {};
    Value v = std::move(s.back());
    s.pop_back();
    return v;
  }
  void Push(Value v) {
    auto& s = m_.Stack();
    // The limit holds for the whole stack shared by all nested calls, not for this call alone.
    if (s.size() >= AvmMachine::kMaxStack) throw ScriptAbort{"the script's stack overflowed"};
    s.push_back(std::move(v));
  }
  double PopNumber() { return m_.ToNumber(Pop()); }
  std::string PopString() { return m_.ToString(Pop()); }
  // Takes the count and then that many values, the top one becoming the first argument. A count of
  // 5 with two values left gives two arguments; NaN, zero or a negative count gives none.
  Args PopArgs() {
    const double n = PopNumber();
    Args args;
    // Measured after the count itself is off the stack, so it covers just the arguments.
    const auto available = m_.Stack().size() - base_;
    // Compared before the cast: a count past size_t's range has no size_t.
    const size_t count = !(n > 0)                              ? 0
                         : n >= static_cast<double>(available) ? available
                                                               : static_cast<size_t>(n);
    args.reserve(count);
    for (size_t i = 0; i < count; ++i) args.push_back(Pop());
    return args;
  }
  // Written with negations so that NaN passes: both comparisons are false for it. The callers then
  // treat NaN as a count of zero, not as out of range.
  static bool CountInRange(double n) { return !(n < 0) && !(n > 2147483647.0); }
  // Before version 5 the comparison and logic actions answer 1 or 0 instead of a boolean.
  Value Boolish(bool b) const { return m_.Version() < 5 ? Value(b ? 1.0 : 0.0) : Value(b); }

  // Variables
  AvmObject* ScopeAt(size_t i) const {
    // The scope list keeps the clip the code belongs to; while the target is switched elsewhere,
    // that entry stands for the current target. Variable lookups thus follow SetTarget without the
    // list being changed.
    AvmObject* o = c_.scope[i];
    return o == c_.baseTarget ? c_.target : o;
  }
  bool Special(const std::string& key, Value& out);
  Value GetVariable(const std::string& name);
  void SetVariable(const std::string& name, const Value& v);
  bool SplitPath(const std::string& name, AvmObject*& holder, std::string& var);
  void DefineLocal(const std::string& name, const Value& v);
  AvmObject* TargetFromValue(const Value& v);

  Value PushValue(const PushData* d);
  Value DefineFunction(int index, const Act* act);
  RunResult RunTry(int index, const TryAct& t);
  void DoAction(int& pc, const Act* act, RunResult& result, bool& stop);
  void Arith(uint16_t code);
  void Enumerate(AvmObject* obj);
  static bool FrameCountsLoaded(int64_t frame);
  static bool FrameValueCountsLoaded(const Value& v);
  void SkipWaited(int here, int& pc, int skip);
  Value FrameValue(const Value& v);
  Value PropertyValue(int index, const Value& v);

  AvmMachine& m_;
  ExecContext& c_;
  size_t base_;
};

// ---- compiling ----

const CompiledScript& AvmMachine::Compile(const tActScript& script) {
  // Each script is compiled once and found again by its address. The result holds plain pointers
  // to the script's actions, so the script must outlive it and keep its actions unchanged.
  auto it = compiled_.find(&script);
  if (it != compiled_.end()) return *it->second;
  auto cs = std::make_unique<CompiledScript>();
  std::unordered_map<const Act*, int> index;
  for (const oBaseObj* o : script.Items()) {
    const Act* a = static_cast<const Act*>(o);
    index[a] = static_cast<int>(cs->acts.size());
    cs->acts.push_back(a);
  }
  const int count = static_cast<int>(cs->acts.size());
  // A null target, or one that is not in this script, becomes the index just past the last action,
  // so jumping there ends the run.
  const auto indexOf = [&](const Act* a) {
    if (!a) return count;
    auto f = index.find(a);
    return f == index.end() ? count : f->second;
  };
  // The value -1 means that the action has no link at all, which is different from a link to the
  // end, stored as count.
  cs->link.assign(count, -1);
  // Three slots per action, at i * 3: the ends of the try, catch and finally blocks. They hold
  // real targets for Try actions alone.
  cs->tryEnds.assign(static_cast<size_t>(count) * 3, count);
  for (int i = 0; i < count; ++i) {
    const Act* a = cs->acts[i];
    if (a->GetLink()) cs->link[i] = indexOf(a->GetLink());
    if (const auto* t = ActAs<TryAct>(a, ActCode::Try)) {
      cs->tryEnds[i * 3] = indexOf(t->TryEnd);
      cs->tryEnds[i * 3 + 1] = indexOf(t->CatchEnd);
      cs->tryEnds[i * 3 + 2] = indexOf(t->FinallyEnd);
    }
  }
  // Taken before the move, which empties cs. The script is held through a pointer, so the
  // reference stays good when the map grows.
  CompiledScript& ref = *cs;
  compiled_[&script] = std::move(cs);
  return ref;
}

// ---- calls ----

namespace {

// Counts one level of script recursion for as long as it lives. The destructor of an object whose
// constructor throws does not run, so the constructor takes its own count back before throwing.
struct DepthGuard {
  explicit DepthGuard(AvmMachine& m) : m_(m) {
    if (++m_.Depth() > AvmMachine::kMaxRecursion) {
      --m_.Depth();
      throw ScriptAbort{"256 levels of recursion were exceeded in one action list"};
    }
  }
  ~DepthGuard() { --m_.Depth(); }
  AvmMachine& m_;
};

// Keeps the machine's list of running contexts in step with the calls, including when one ends by
// an exception. The context must be declared before the guard so that it outlives its entry.
struct ContextGuard {
  ContextGuard(AvmMachine& m, ExecContext* c) : m_(m) { m_.Contexts().push_back(c); }
  ~ContextGuard() { m_.Contexts().pop_back(); }
  AvmMachine& m_;
};

// Fills the registers of a DefineFunction2 call from 1 up, in a fixed order: this, arguments,
// super, root, parent, global. The parameters follow, each to its own register or to a named
// local. The compiled body counts on exactly these positions.
void PreloadDF2(AvmMachine& m, ExecContext& c, const FunctionCode& code, Args& args,
                AvmObject* argsArray) {
  uint8_t r = 1;
  const auto store = [&](const Value& v) {
    // A value past the last register is dropped but still counted, so the numbering stays the
    // same.
    if (r < c.registerCount) c.registers[r] = v;
    ++r;
  };
  const uint16_t f = code.flags;
  // Each preloaded value takes its register even when suppressed, as the player does; a
  // suppressed this or super stays out of it, arguments go in all the same.
  const auto slot = [&](uint16_t preload, bool stored, const auto& value) {
    // With this both preloaded and suppressed, register 1 stays undefined and a preloaded super
    // still lands in register 2. What is not preloaded takes no register.
    if (!(f & preload)) return;
    if (stored)
      store(value());
    else
      ++r;
  };
  slot(DefineFunction2Act::PreloadThis, !(f & DefineFunction2Act::SuppressThis),
       [&] { return c.thisValue; });
  slot(DefineFunction2Act::PreloadArguments, true, [&] { return Value(argsArray); });
  slot(DefineFunction2Act::PreloadSuper, !(f & DefineFunction2Act::SuppressSuper),
       [&] { return Value(MakeSuper(m, c.thisValue, c.superProto, c.superDepth)); });
  AvmObject* root = m.RootOf(c.baseTarget);
  if (f & DefineFunction2Act::PreloadRoot) store(root ? Value(root) : Value());
  if (f & DefineFunction2Act::PreloadParent) store(m.GetOf(c.baseTarget, "_parent"));
  if (f & DefineFunction2Act::PreloadGlobal) store(Value(m.Global()));
  // The names of what is preloaded or suppressed are not there.
  c.thisHidden = f & (DefineFunction2Act::PreloadThis | DefineFunction2Act::SuppressThis);
  c.superHidden = f & (DefineFunction2Act::PreloadSuper | DefineFunction2Act::SuppressSuper);
  // The arguments array becomes a named local just when it is neither in a register nor
  // suppressed.
  if (!(f & (DefineFunction2Act::PreloadArguments | DefineFunction2Act::SuppressArguments)))
    m.Define(c.activation, "arguments", Value(argsArray), 0);
  // Register 0 marks a parameter that lives as a named local. Stored after the preloaded values, a
  // parameter given the same register replaces them; a parameter without an argument is undefined.
  for (size_t i = 0; i < code.params.size(); ++i) {
    const Value v = i < args.size() ? args[i] : Value();
    const uint8_t reg = code.paramRegisters[i];
    if (reg && reg < c.registerCount)
      c.registers[reg] = v;
    else if (!reg)
      m.Define(c.activation, code.params[i], v, 0);
  }
}

}  // namespace

Value AvmMachine::Call(const Value& fnValue, const Value& thisValue, Args& args,
                       AvmObject* superProto, bool bareThis) {
  // Read and cleared before anything else, even before the early return, so the mark set by
  // Construct applies to this call and does not leak into a later one.
  const bool constructing = std::exchange(constructNext_, false);
  // Calling something that is no function gives undefined and does not throw, so the script goes
  // on.
  if (!fnValue.IsObject() || !fnValue.o->IsCallable()) return {};
  AvmObject* fn = fnValue.o;
  DepthGuard depth(*this);
  if (fn->native) {
    // A built-in gets `this` as an object: a primitive is wrapped, while null and undefined arrive
    // as a null pointer that the built-in has to expect.
    AvmObject* self = thisValue.IsObject() ? thisValue.o : nullptr;
    if (!self && !thisValue.IsNullish()) self = ToObject(thisValue);
    return fn->native(*this, self, args);
  }
  const FunctionCode& code = *fn->code;
  ExecContext c;
  c.script = code.script;
  // The scope is the one captured where the function was defined, with a new activation on top for
  // its locals. The caller's scope plays no part.
  c.scope = fn->scope;
  c.activation = NewObject(nullptr);
  c.scope.push_back(c.activation);
  // Timeline actions in the body address the clip where the function was defined, not the one that
  // calls it; the root stands in when there is none.
  c.baseTarget = c.target = fn->homeClip ? fn->homeClip : root_;
  // A missing `this` becomes that clip, except for a call with bareThis, which keeps it undefined.
  c.thisValue = thisValue.IsNullish() && !bareThis ? Value(c.target) : thisValue;
  c.superProto = superProto;
  c.superDepth = HolderDepth(c.thisValue.IsObject() ? c.thisValue.o : nullptr, superProto);
  c.callee = fn;
  c.constructing = constructing;
  // These registers belong to this call, so recursion cannot overwrite them. A function without a
  // register count of its own still gets four, all undefined at first.
  c.ownRegisters.assign(code.hasOwnRegisters ? std::max(code.registerCount, 1) : 4, Value());
  c.registers = c.ownRegisters.data();
  c.registerCount = static_cast<int>(c.ownRegisters.size());
  AvmObject* argsArray = NewArray(args);
  Define(argsArray, "callee", Value(fn));
  ContextGuard guard(*this, &c);
  if (code.hasOwnRegisters) {
    PreloadDF2(*this, c, code, args, argsArray);
  } else {
    Define(c.activation, "arguments", Value(argsArray), 0);
    for (size_t i = 0; i < code.params.size(); ++i)
      Define(c.activation, code.params[i], i < args.size() ? args[i] : Value(), 0);
  }
  // Created after the arguments are off the stack, so its floor lies just above the caller's
  // remaining values.
  Interpreter run(*this, c);
  RunResult r = run.Run(code.begin, code.end);
  // A body that runs to its end without a Return action gives undefined.
  return r.returned ? r.value : Value();
}

void AvmMachine::ReportUncaught(const Value& thrown) {
  // The player writes what nobody caught to the trace log.
  try {
    // Turning the thrown value into text can itself throw; the line is then written without the
    // value, so that no second exception escapes from the report.
    Trace("Warning: Uncaught exception, " + ToString(thrown));
  } catch (const ScriptThrow&) {
    Trace("Warning: Uncaught exception");
  } catch (const ScriptAbort& a) {
    Warn(a.reason);
  }
}

// The entry for calls that come from the player and not from a running script. Script exceptions,
// aborts and standard exceptions end here as a trace line or a warning, with undefined as the
// result. Once the scripts are halted it calls nothing.
Value AvmMachine::SafeCall(const Value& fn, const Value& thisValue, Args args) {
  if (halted_) return {};
  try {
    return Call(fn, thisValue, args);
  } catch (const ScriptThrow& t) {
    ReportUncaught(t.value);
  } catch (const ScriptAbort& a) {
    Warn(a.reason);
  } catch (const std::exception& e) {
    Warn(std::string("a script stopped: ") + e.what());
  }
  return {};
}

// Unlike SafeCall this lets exceptions through, so it belongs inside code that already runs under
// a handler.
Value AvmMachine::CallMethod(const Value& obj, const std::string& name, Args args) {
  const Value fn = Get(obj, name);
  if (!fn.IsObject() || !fn.o->IsCallable()) return {};
  return Call(fn, obj, args);
}

// Makes the object first, with the constructor's prototype, and then runs the constructor on it. A
// constructor that is not callable gives undefined.
Value AvmMachine::Construct(const Value& ctorValue, Args& args) {
  if (!ctorValue.IsObject() || !ctorValue.o->IsCallable()) return {};
  AvmObject* ctor = ctorValue.o;
  const Value protoValue = GetOf(ctor, "prototype");
  // A prototype property that holds no object leaves the new object with the plain object
  // prototype.
  AvmObject* proto = protoValue.IsObject() ? protoValue.o : objectProto_;
  AvmObject* obj = NewObject(proto);
  Define(obj, "__constructor__", Value(ctor));
  if (version_ < 7) Define(obj, "constructor", Value(ctor));
  if (ctor->construct) {
    DepthGuard depth(*this);
    // A built-in constructor may answer an object of its own, which then replaces the one made
    // here.
    Value r = ctor->construct(*this, obj, args);
    return r.IsObject() ? r : Value(obj);
  }
  // Set right before Call, which consumes it. Passing proto as the holder puts super one level up:
  // the object's prototype is proto, so HolderDepth gives 1. What a script constructor returns is
  // ignored.
  constructNext_ = true;
  Call(ctorValue, Value(obj), args, proto);
  return Value(obj);
}

// Runs an action list on a clip's timeline. Exceptions end at this list and do not reach the
// caller, so one failing script does not stop the others.
void AvmMachine::RunScript(const tActScript& script, AvmObject* clip) {
  if (!clip || halted_) return;
  // A frame script that calls frames (the Call action) runs them as nested scripts.
  if (depth_ >= kMaxRecursion) {
    // Warns and returns where DepthGuard would throw, because a throw from here would also end the
    // script that called the frame.
    Warn("256 levels of recursion were exceeded in one action list");
    return;
  }
  struct Level {
    explicit Level(int& d) : d_(d) { ++d_; }
    ~Level() { --d_; }
    int& d_;
  } level(depth_);
  ExecContext c;
  c.script = &Compile(script);
  // The global object goes first and the clip above it. Functions defined here copy this order,
  // and SetVariable relies on index 0 being the global object.
  c.scope = {global_, clip};
  c.target = c.baseTarget = clip;
  c.thisValue = Value(clip);
  // The four registers belong to the machine and are shared by all action lists run this way, so
  // values last from one list to the next.
  c.registers = registers_;
  c.registerCount = 4;
  ContextGuard guard(*this, &c);
  try {
    // Lives inside the try block, so its destructor has trimmed the stack by the time a handler
    // runs.
    Interpreter run(*this, c);
    run.Run(0, static_cast<int>(c.script->acts.size()));
  } catch (const ScriptThrow&) {
    // An exception no script caught ends the action list, as in the player.
  } catch (const ScriptAbort& a) {
    Warn(a.reason);
  } catch (const std::exception& e) {
    Warn(std::string("a script stopped: ") + e.what());
  }
}

// ---- variables ----

bool Interpreter::Special(const std::string& key, Value& out) {
  if (key.empty() || (key[0] != '_' && key != "this" && key != "super")) return false;
  if (key == "this") {
    // When `this` was preloaded or suppressed, the name gives the current target instead of the
    // object the function was called on.
    out = c_.thisHidden ? Value(c_.target) : c_.thisValue;
    return true;
  }
  if (key == "super") {
    // Outside a function super is an ordinary name.
    if (!c_.callee) return false;
    if (c_.superHidden) {
      out = Value();
      return true;
    }
    // A local or parameter named super wins over the keyword.
    if (c_.activation && c_.activation->Find(key)) return false;
    out = Value(MakeSuper(m_, c_.thisValue, c_.superProto, c_.superDepth));
    return true;
  }
  if (key == "_global") {
    out = Value(m_.Global());
    return true;
  }
  if (key == "_root") {
    AvmObject* root = m_.RootOf(c_.baseTarget);
    out = root ? Value(root) : Value();
    return true;
  }
  if (const int level = AvmMachine::LevelNumber(key); level >= 0) {
    AvmObject* clip = m_.LevelClip(level);
    out = clip ? Value(clip) : Value();
    return true;
  }
  return false;
}

bool Interpreter::SplitPath(const std::string& name, AvmObject*& holder, std::string& var) {
  const size_t colon = name.rfind(':');
  if (colon != std::string::npos) {
    holder = m_.ResolveTarget(c_.target, name.substr(0, colon));
    var = name.substr(colon + 1);
    return true;
  }
  const size_t dot = name.rfind('.');
  // A dot at the very start or end separates nothing, and the name is then treated as a plain one.
  if (dot != std::string::npos && dot > 0 && dot + 1 < name.size()) {
    const Value h = GetVariable(name.substr(0, dot));
    holder = h.IsObject() ? h.o : nullptr;
    var = name.substr(dot + 1);
    return true;
  }
  return false;
}

Value Interpreter::GetVariable(const std::string& name) {
  if (name.find_first_of(":./") != std::string::npos) {
    // A slash path without a colon names a clip, so the clip itself is the value. If none is
    // there, the name is still tried as a path with a variable.
    if (name.find('/') != std::string::npos && name.find(':') == std::string::npos) {
      AvmObject* clip = m_.ResolveTarget(c_.target, name);
      if (clip) return Value(clip);
    }
    AvmObject* holder = nullptr;
    std::string var;
    if (SplitPath(name, holder, var)) return holder ? m_.GetOf(holder, var) : Value();
  }
  const std::string key = m_.Key(name);
  Value special;
  if (Special(key, special)) return special;
  // From the innermost scope outwards, so locals hide clip variables and those hide globals. A
  // name found nowhere is undefined.
  for (size_t i = c_.scope.size(); i-- > 0;) {
    AvmObject* o = ScopeAt(i);
    if (m_.Has(o, name)) return m_.GetOf(o, name);
  }
  return {};
}

void Interpreter::SetVariable(const std::string& name, const Value& v) {
  if (name.find_first_of(":.") != std::string::npos) {
    AvmObject* holder = nullptr;
    std::string var;
    if (SplitPath(name, holder, var)) {
      // An assignment through a path that leads nowhere is dropped; it does not fall back to a
      // variable of that name.
      if (holder) m_.SetOf(holder, var, v);
      return;
    }
  }
  // Stops before index 0, the global object, so a plain assignment does not change a global. If x
  // exists on _global alone, setting x makes a new x on the current target, which hides the global
  // one there.
  for (size_t i = c_.scope.size(); i-- > 1;) {
    AvmObject* o = ScopeAt(i);
    if (m_.HasOwn(o, name)) {
      m_.SetOf(o, name, v);
      return;
    }
  }
  m_.SetOf(c_.target, name, v);
}

// Inside a function the name goes on the activation and ends with it unless a closure keeps it; in
// a timeline script there is no activation, so it becomes a variable of the target.
void Interpreter::DefineLocal(const std::string& name, const Value& v) {
  AvmObject* where = c_.activation ? c_.activation : c_.target;
  if (c_.activation)
    where->Put(m_.Key(name), name, v);
  else
    m_.SetOf(where, name, v);
}

AvmObject* Interpreter::TargetFromValue(const Value& v) {
  if (v.IsObject() && v.o->cls == ObjClass::Clip) return v.o;
  const std::string path = m_.ToString(v);
  // An empty path means the script's own clip, not the current target. Other paths are resolved
  // from the current target and may give null.
  if (path.empty()) return c_.baseTarget;
  return m_.ResolveTarget(c_.target, path);
}

// ---- actions ----

Value Interpreter::PushValue(const PushData* d) {
  switch (d->ValueType) {
    case PushType::String:
      return Value(static_cast<const PushString*>(d)->Value);
    case PushType::Float:
      return Value(static_cast<double>(static_cast<const PushFloat*>(d)->Value));
    case PushType::Null:
      return Value::Null();
    case PushType::Undefined:
      return {};
    case PushType::Register: {
      const int r = static_cast<const PushRegister*>(d)->Register;
      // A register the context does not have reads as undefined, as does a constant outside its
      // pool further down.
      return r < c_.registerCount ? c_.registers[r] : Value();
    }
    case PushType::Boolean:
      return Value(static_cast<const PushBoolean*>(d)->Value != 0);
    case PushType::Double:
      return Value(static_cast<const PushDouble*>(d)->Value);
    case PushType::Integer:
      return Value(static_cast<double>(static_cast<const PushInteger*>(d)->Value));
    case PushType::Constant8:
    case PushType::Constant16: {
      const auto* k = static_cast<const PushConstant*>(d);
      const auto* pool = As<ConstantPoolAct>(k->Pool);
      if (pool && k->Index >= 0 && static_cast<size_t>(k->Index) < pool->Pool.size())
        return Value(pool->Pool[k->Index]);
      return {};
    }
    default:
      return {};
  }
}

// The compiled body is made on the first pass and reused, while each pass makes a new function
// object with its own scope and prototype.
Value Interpreter::DefineFunction(int index, const Act* act) {
  // The script is const to those who run it, but its store of function bodies fills up as
  // definitions are reached.
  auto& cs = const_cast<CompiledScript&>(*c_.script);
  FunctionCode*& code = cs.functionAt[index];
  if (!code) {
    auto made = std::make_unique<FunctionCode>();
    made->script = c_.script;
    made->begin = index + 1;
    // The body starts after the definition and ends at its link: a definition at 10 linked to 15
    // covers 11 to 14. Without a link, or with one that points back, the body is empty.
    made->end = std::max(made->begin, cs.link[index] < 0 ? made->begin : cs.link[index]);
    if (const auto* f1 = As<DefineFunctionAct>(act)) {
      made->name = f1->Name;
      made->params = f1->Params;
      // Zero sends each parameter to a named local, since this older form has no parameter
      // registers.
      made->paramRegisters.assign(f1->Params.size(), 0);
    } else if (const auto* f2 = As<DefineFunction2Act>(act)) {
      made->name = f2->Name;
      made->hasOwnRegisters = true;
      made->registerCount = f2->RegisterCount;
      made->flags = f2->Flags;
      for (const auto& p : f2->Params) {
        made->params.push_back(p.Name);
        made->paramRegisters.push_back(p.Register);
      }
    }
    code = made.get();
    cs.functions.push_back(std::move(made));
  }
  AvmObject* fn = m_.NewObject(m_.FunctionProto());
  fn->cls = ObjClass::Function;
  fn->code = code;
  // The list of scopes is copied but the objects in it are shared, so the function sees later
  // changes to the variables around it.
  fn->scope = c_.scope;
  fn->homeClip = c_.target;
  AvmObject* proto = m_.NewPlain();
  m_.Define(proto, "constructor", Value(fn));
  m_.Define(fn, "prototype", Value(proto), PropFlag::DontEnum | PropFlag::DontDelete);
  return Value(fn);
}

// The blocks lie one after another. With a Try at 4 and ends 10, 15 and 20, the body is 5 to 9,
// the catch 10 to 14 and the finally 15 to 19. A ScriptAbort is not caught here, so neither catch
// nor finally runs for it.
RunResult Interpreter::RunTry(int index, const TryAct& t) {
  const auto& ends = c_.script->tryEnds;
  const int tryEnd = ends[index * 3], catchEnd = ends[index * 3 + 1],
            finallyEnd = ends[index * 3 + 2];
  const bool hasCatch = t.Flags & TryAct::HasCatch, hasFinally = t.Flags & TryAct::HasFinally;
  RunResult r;
  bool pending = false;
  ScriptThrow thrown;
  const size_t stackSize = m_.Stack().size();
  try {
    r = Run(index + 1, tryEnd);
  } catch (const ScriptThrow& e) {
    // Brings the stack back to its height at the start of the try, dropping half-finished operands
    // of the body.
    m_.Stack().resize(std::max(stackSize, base_));
    if (hasCatch) {
      if (t.Flags & TryAct::CatchInRegister) {
        if (t.CatchRegister < c_.registerCount) c_.registers[t.CatchRegister] = e.value;
      } else {
        SetVariable(t.CatchName, e.value);
      }
      try {
        r = Run(tryEnd, catchEnd);
      } catch (const ScriptThrow& again) {
        // An exception thrown by the catch block waits when there is a finally block, which has to
        // run first.
        if (!hasFinally) throw;
        pending = true;
        thrown = again;
      }
    } else {
      pending = true;
      thrown = e;
    }
  }
  // A body that ends normally stops at tryEnd, where the catch block starts; it moves on past all
  // blocks, from 10 to 20 in the example. A jump outside this range is kept.
  if (r.pc >= tryEnd && r.pc <= finallyEnd && !r.returned) r.pc = finallyEnd;
  if (hasFinally) {
    // Runs after a normal end, a return, a jump or an exception. If it returns or jumps away
    // itself, that replaces the earlier outcome and the waiting exception is dropped.
    RunResult f = Run(catchEnd, finallyEnd);
    if (f.returned) return f;
    if (f.pc != finallyEnd) {
      r = f;
      pending = false;
    }
  }
  if (pending) throw thrown;
  if (!r.returned && r.pc >= tryEnd && r.pc <= finallyEnd) r.pc = finallyEnd;
  return r;
}

void Interpreter::Enumerate(AvmObject* obj) {
  // The null lies under the names and tells the script's loop where to stop; for something that is
  // no object it is all the loop gets.
  Push(Value::Null());
  if (!obj) return;
  // The loop takes the names from the top: the first name to visit goes on last.
  const std::vector<std::string> names = m_.EnumNames(obj);
  for (auto it = names.rbegin(); it != names.rend(); ++it) Push(Value(*it));
}

// A movie read whole counts as loaded up to the player's frame limit, whatever its length:
// frames past its end count as loaded, frames past the limit never do.
bool Interpreter::FrameCountsLoaded(int64_t frame) {
  constexpr int64_t kFrameLimit = 16000;
  return frame <= kFrameLimit;
}

// The frame of an expression counts from 1 and wraps as a 32-bit integer; a value that names
// no whole frame (a label, NaN, a fraction) does not hold the script back.
bool Interpreter::FrameValueCountsLoaded(const Value& v) {
  // These values let the script go on without waiting.
  if (!v.IsNumber() || !std::isfinite(v.n) || std::floor(v.n) != v.n) return true;
  // Taken modulo 2^32 before the casts, since a large double has no 64-bit integer. 4294967297
  // becomes 1 and so counts as frame 1.
  const double wrapped = std::fmod(v.n, 4294967296.0);
  const auto bits = static_cast<uint32_t>(static_cast<int64_t>(wrapped));
  // The subtraction is done unsigned so that it wraps instead of overflowing. 16001 becomes 16000
  // and counts as loaded, 16002 becomes 16001 and does not; 0 becomes -1, which passes as
  // negative.
  const int64_t frame = static_cast<int64_t>(static_cast<int32_t>(bits - 1U));
  return frame < 0 || FrameCountsLoaded(frame);
}

// The frame of ifFrameLoaded: an object gives its text.
Value Interpreter::FrameValue(const Value& v) {
  // The resulting text is not a number, so FrameValueCountsLoaded then lets the script go on.
  return v.IsObject() ? Value(m_.ToString(v)) : v;
}

Value Interpreter::PropertyValue(int index, const Value& v) {
  enum : int { Target = 11, Name = 13, DropTarget = 14, Url = 15, Quality = 19 };
  // Properties handled here pass unconverted; the name and quality are taken as text and all
  // others as numbers.
  if (index == Target || index == DropTarget || index == Url) return v;
  if (index == Name || index == Quality) return Value(m_.ToString(v));
  return Value(m_.ToNumber(v));
}

void Interpreter::SkipWaited(int here, int& pc, int skip) {
  const int linked = c_.script->link[here];
  // The link decides where there is one. Otherwise the skip counts from the action after this one:
  // at 7 with a skip of 2 the run goes on at 10, but no further than the end of the list.
  pc = linked >= 0 ? linked : std::min(pc + skip, static_cast<int>(c_.script->acts.size()));
}

// The right operand is on top of the stack. The newer addition decides between joining and adding
// after the operands are made primitive; the other actions work on numbers.
void Interpreter::Arith(uint16_t code) {
  const Value b = Pop();
  const Value a = Pop();
  if (code == AC::Add2) {
    // An object whose valueOf answers an object converts again from itself.
    Value pb = m_.ToPrimitive(b);
    Value pa = m_.ToPrimitive(a);
    if (pb.IsObject()) pb = b;
    if (pa.IsObject()) pa = a;
    // One string is enough to make it a joining: "1" and 2 give "12".
    if (pa.IsString() || pb.IsString()) {
      std::string s = m_.ToString(pa);
      s += m_.ToString(pb);
      if (s.size() > AvmMachine::kMaxString) throw ScriptAbort{"a string grew too long"};
      Push(Value(std::move(s)));
    } else {
      Push(Value(m_.ToNumber(pa) + m_.ToNumber(pb)));
    }
    return;
  }
  // The order the player converts the operands in differs by action.
  const bool secondFirst = code == AC::Subtract || code == AC::Divide || code == AC::Equals;
  double x = 0, y = 0;
  if (secondFirst) {
    y = m_.ToNumber(b);
    x = m_.ToNumber(a);
  } else {
    x = m_.ToNumber(a);
    y = m_.ToNumber(b);
  }
  switch (code) {
    case AC::Add:
      Push(Value(x + y));
      return;
    case AC::Subtract:
      Push(Value(x - y));
      return;
    case AC::Multiply:
      Push(Value(x * y));
      return;
    case AC::Divide:
      // From version 5 on the division is carried out and gives an infinity or NaN.
      if (y == 0 && m_.Version() < 5) {
        Push(Value("#ERROR#"));
        return;
      }
      Push(Value(x / y));
      return;
    case AC::Modulo:
      // The result takes the sign of the left operand, so -5 and 3 give -2, and a right operand of
      // zero gives NaN.
      Push(Value(std::fmod(x, y)));
      return;
    case AC::BitAnd:
      Push(Value(static_cast<double>(ToInt32(x) & ToInt32(y))));
      return;
    case AC::BitOr:
      Push(Value(static_cast<double>(ToInt32(x) | ToInt32(y))));
      return;
    case AC::BitXor:
      Push(Value(static_cast<double>(ToInt32(x) ^ ToInt32(y))));
      return;
    case AC::BitLShift:
      // The low five bits of the right operand count, so a shift by 33 shifts by 1. Shifting the
      // unsigned value keeps bits that reach the sign from being an overflow.
      Push(Value(static_cast<double>(static_cast<int32_t>(ToUint32(x) << (ToUint32(y) & 31)))));
      return;
    case AC::BitRShift:
      Push(Value(static_cast<double>(ToInt32(x) >> (ToUint32(y) & 31))));
      return;
    case AC::BitURShift: {
      const uint32_t r = ToUint32(x) >> (ToUint32(y) & 31);
      // Version 8 players answer the 32 bits as a signed integer.
      Push(Value(m_.Version() >= 8 ? static_cast<double>(static_cast<int32_t>(r))
                                   : static_cast<double>(r)));
      return;
    }
    case AC::Equals:
      Push(Boolish(x == y));
      return;
    case AC::Less:
      Push(Boolish(x < y));
      return;
    default:
      return;
  }
}

namespace {

// Sanitizer and debug builds take many times the stack of a release build for each level, so
// the levels are also held to most of the 8 MB a thread has.
constexpr uintptr_t kMaxScriptStack = 7u << 20;
// The stack address of the outermost Run on this thread, from which StackSpent measures.
thread_local uintptr_t scriptStackBase = 0;

uintptr_t StackHere() {
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

bool StackSpent() {
  const uintptr_t here = StackHere();
  // Assumes a stack that grows towards lower addresses. An address above the base counts as
  // nothing spent.
  return here < scriptStackBase && scriptStackBase - here > kMaxScriptStack;
}

}  // namespace

// Runs the actions from begin up to, but not including, end. A jump out of that range ends the
// loop, and the result's pc tells the enclosing block or call where to go on.
RunResult Interpreter::Run(int begin, int end) {
  // Calls, with blocks and try blocks each run their actions one level deeper; together they
  // stay within a depth the stack holds.
  struct NestingGuard {
    explicit NestingGuard(AvmMachine& m) : m_(m) {
      // The outermost level sets the base anew, as each script may start from a different depth of
      // the program's own stack.
      if (++m_.Nesting() == 1) scriptStackBase = StackHere();
      if (m_.Nesting() > AvmMachine::kMaxNesting || StackSpent()) {
        // Taken back by hand because the destructor does not run after a throw in the constructor.
        --m_.Nesting();
        throw ScriptAbort{"scripts nested too deep"};
      }
    }
    ~NestingGuard() { --m_.Nesting(); }
    AvmMachine& m_;
  } nesting(m_);
  const auto& acts = c_.script->acts;
  end = std::min(end, static_cast<int>(acts.size()));
  RunResult result;
  int pc = begin;
  while (pc >= begin && pc < end) {
    // Every action counts against the budget, including those in nested blocks and calls, so an
    // endless loop ends here. The input handlers reset the budget at each event.
    if (!m_.Step()) {
      // As the player offers to: a movie whose scripts run away has them all stopped, so that
      // the frames still play and the program stays responsive.
      m_.Halt();
      throw ScriptAbort{"a script ran too long: the movie's scripts are stopped"};
    }
    const Act* act = acts[pc];
    bool stop = false;
    DoAction(pc, act, result, stop);
    if (stop) break;
  }
  result.pc = pc;
  return result;
}

// Carries out one action. pc is moved to the following action first, so a case that leaves it
// alone simply goes on; jumps and blocks overwrite it. stop ends the enclosing Run.
void Interpreter::DoAction(int& pc, const Act* act, RunResult& result, bool& stop) {
  const int here = pc++;
  const uint16_t code = act->ActionID;
  switch (code) {
    case AC::End:
      // Past the end of the whole script, not just of this block, so the enclosing with and try
      // blocks end their loops too.
      pc = static_cast<int>(c_.script->acts.size());
      stop = true;
      return;
    case AC::Push: {
      const auto* p = static_cast<const PushAct*>(act);
      // Pushed in the order listed, so the last value ends up on top.
      for (const oBaseObj* o : p->Values.Items()) Push(PushValue(static_cast<const PushData*>(o)));
      return;
    }
    case AC::Pop:
      Pop();
      return;
    case AC::Add:
    case AC::Add2:
    case AC::Subtract:
    case AC::Multiply:
    case AC::Divide:
    case AC::Modulo:
    case AC::BitAnd:
    case AC::BitOr:
    case AC::BitXor:
    case AC::BitLShift:
    case AC::BitRShift:
    case AC::BitURShift:
    case AC::Equals:
    case AC::Less:
      Arith(code);
      return;
    case AC::And: {
      // Both operands are taken whatever their values, since they are on the stack already. The
      // declarators are evaluated from left to right, so b is the top value; the cases below rely
      // on the same order.
      const bool b = m_.ToBoolean(Pop()), a = m_.ToBoolean(Pop());
      Push(Boolish(a && b));
      return;
    }
    case AC::Or: {
      const bool b = m_.ToBoolean(Pop()), a = m_.ToBoolean(Pop());
      Push(Boolish(a || b));
      return;
    }
    case AC::Not:
      Push(Boolish(!m_.ToBoolean(Pop())));
      return;
    case AC::StringEquals: {
      const std::string b = PopString(), a = PopString();
      Push(Boolish(a == b));
      return;
    }
    case AC::StringLess: {
      const std::string b = PopString(), a = PopString();
      Push(Boolish(a < b));
      return;
    }
    case AC::StringGreater: {
      const std::string b = PopString(), a = PopString();
      Push(Boolish(a > b));
      return;
    }
    case AC::StringLength:
      Push(Value(static_cast<double>(TextLength(PopString(), m_.Version()))));
      return;
    case AC::MBStringLength:
      Push(Value(static_cast<double>(ToUnits(PopString()).size())));
      return;
    case AC::StringAdd: {
      const std::string b = PopString();
      std::string a = PopString();
      // Checked before joining, so the long string is not built at all.
      if (a.size() + b.size() > AvmMachine::kMaxString) throw ScriptAbort{"a string grew too long"};
      Push(Value(a + b));
      return;
    }
    case AC::StringExtract:
    case AC::MBStringExtract: {
      const double count = PopNumber(), index = PopNumber();
      const std::string s = PopString();
      // The index counts from 1: "hello" with index 2 and count 3 gives "ell". A start beyond the
      // text is held to its length, which gives an empty string, where substr would throw further
      // out.
      double start = std::isfinite(index) ? index - 1 : 0;
      start = std::clamp(start, 0.0, static_cast<double>(s.size()));
      // A negative, infinite or NaN count means everything from the start on.
      const double len = std::isfinite(count) && count >= 0 ? count : double(s.size());
      const size_t n = static_cast<size_t>(std::min(len, static_cast<double>(s.size())));
      Push(Value(s.substr(static_cast<size_t>(start), n)));
      return;
    }
    case AC::ToInteger: {
      const double x = PopNumber();
      // Cuts towards zero, so -2.7 gives -2. NaN gives 0 and the infinities stay as they are.
      Push(Value(std::isfinite(x) ? std::trunc(x) : (std::isnan(x) ? 0.0 : x)));
      return;
    }
    case AC::CharToAscii:
    case AC::MBCharToAscii: {
      const std::string s = PopString();
      // Read as unsigned, so bytes above 127 do not come out negative; an empty string gives 0.
      Push(Value(s.empty() ? 0.0 : static_cast<double>(static_cast<unsigned char>(s[0]))));
      return;
    }
    case AC::AsciiToChar:
    case AC::MBAsciiToChar: {
      // The low eight bits count, so 321 gives the same character as 65.
      const int c = ToInt32(PopNumber()) & 0xFF;
      Push(Value(std::string(1, static_cast<char>(c))));
      return;
    }
    case AC::Random: {
      const double max = PopNumber();
      // Held to the int range before the cast. NaN, negative values and fractions below 1 end as
      // 0, which must not reach the remainder below.
      const int n = max > 0 ? static_cast<int>(std::min(max, 2147483647.0)) : 0;
      Push(Value(n > 0 ? static_cast<double>(std::rand() % n) : 0.0));
      return;
    }
    case AC::GetTimer:
      Push(Value(std::floor(m_.Time())));
      return;
    case AC::GetVariable: {
      const std::string name = PopString();
      Push(GetVariable(name));
      return;
    }
    case AC::SetVariable: {
      const Value v = Pop();
      SetVariable(PopString(), v);
      return;
    }
    case AC::DefineLocal: {
      const Value v = Pop();
      DefineLocal(PopString(), v);
      return;
    }
    case AC::DefineLocal2: {
      const std::string name = PopString();
      AvmObject* where = c_.activation ? c_.activation : c_.target;
      // A declaration without a value leaves an existing variable alone, so running it again in a
      // loop does not clear it.
      if (!m_.HasOwn(where, name)) DefineLocal(name, Value());
      return;
    }
    case AC::Delete: {
      const std::string name = PopString();
      const Value obj = Pop();
      Push(Value(obj.IsObject() && m_.Delete(obj.o, name)));
      return;
    }
    case AC::Delete2: {
      const std::string name = PopString();
      // Removes from the innermost scope that owns the name and stops there even if the deletion
      // is refused. Unlike an assignment, this search includes the global object.
      for (size_t i = c_.scope.size(); i-- > 0;) {
        AvmObject* o = ScopeAt(i);
        if (m_.HasOwn(o, name)) {
          Push(Value(m_.Delete(o, name)));
          return;
        }
      }
      Push(Value(false));
      return;
    }
    case AC::Trace: {
      const Value v = Pop();
      m_.Trace(v.IsUndefined() ? "undefined" : m_.ToString(v));
      return;
    }
    case AC::GetMember: {
      const Value name = Pop();
      const Value obj = Pop();
      Push(m_.Get(obj, m_.ToString(name)));
      return;
    }
    case AC::SetMember: {
      const Value v = Pop();
      const Value name = Pop();
      const Value obj = Pop();
      m_.Set(obj, m_.ToString(name), v);
      return;
    }
    case AC::Increment:
      Push(Value(PopNumber() + 1));
      return;
    case AC::Decrement:
      Push(Value(PopNumber() - 1));
      return;
    case AC::PushDuplicate: {
      // On an empty stack this pushes undefined twice.
      const Value v = Pop();
      Push(v);
      Push(v);
      return;
    }
    case AC::StackSwap: {
      Value b = Pop();
      Value a = Pop();
      // The former top goes back first and so ends up underneath.
      Push(std::move(b));
      Push(std::move(a));
      return;
    }
    case AC::ToNumber:
      Push(Value(PopNumber()));
      return;
    case AC::ToString:
      Push(Value(PopString()));
      return;
    case AC::TypeOf:
      Push(Value(m_.TypeOf(Pop())));
      return;
    case AC::Less2: {
      const Value b = Pop(), a = Pop();
      Push(m_.LessThan(a, b));
      return;
    }
    case AC::Greater: {
      const Value b = Pop(), a = Pop();
      // The same comparison with the operands exchanged: a is greater than b when b is less than
      // a.
      Push(m_.LessThan(b, a));
      return;
    }
    case AC::Equals2: {
      const Value b = Pop(), a = Pop();
      Push(Value(m_.LooseEquals(a, b)));
      return;
    }
    case AC::StrictEquals: {
      const Value b = Pop(), a = Pop();
      Push(Value(m_.StrictEquals(a, b)));
      return;
    }
    case AC::InitArray: {
      // A count out of the 32-bit range takes nothing from the stack and makes nothing.
      if (!CountInRange(m_.ToNumber(m_.Stack().size() > base_ ? m_.Stack().back() : Value()))) {
        Pop();
        Push(Value());
        return;
      }
      Args elements = PopArgs();
      Push(Value(m_.NewArray(std::move(elements))));
      return;
    }
    case AC::InitObject: {
      const double n = PopNumber();
      if (!CountInRange(n)) {
        Push(Value());
        return;
      }
      AvmObject* o = m_.NewPlain();
      // Each member takes two values, so a count larger than the pairs on the stack is cut to what
      // is there.
      const size_t available = (m_.Stack().size() - base_) / 2;
      const size_t count =
          std::min(available, std::isfinite(n) && n > 0 ? static_cast<size_t>(n) : 0);
      for (size_t i = 0; i < count; ++i) {
        // The value lies above its name.
        const Value v = Pop();
        m_.SetOf(o, PopString(), v);
      }
      Push(Value(o));
      return;
    }
    case AC::CallFunction: {
      const std::string name = PopString();
      // Taken off before the function is looked up, so the stack is in order even when there is
      // nothing to call.
      Args args = PopArgs();
      const Value fn = GetVariable(name);
      if (!fn.IsObject() || !fn.o->IsCallable()) {
        Push(Value());
        return;
      }
      // A built-in called by name works on the timeline the actions address.
      Push(m_.Call(fn, fn.o->native ? Value(c_.target) : Value(), args));
      return;
    }
    case AC::CallMethod: {
      const Value nameValue = Pop();
      const Value obj = Pop();
      Args args = PopArgs();
      // An undefined or empty name means that the object itself is to be called.
      const std::string name = nameValue.IsUndefined() ? "" : m_.ToString(nameValue);
      if (obj.IsObject() && obj.o->cls == ObjClass::Super) {
        AvmObject* s = obj.o;
        // The Super object may have been stored since it was made, so it is brought up to date
        // before its prototype is used.
        AvmMachine::RebaseSuper(s);
        const Value self = s->superThis ? Value(s->superThis) : Value();
        if (name.empty()) {
          // super(): the constructor of the class extended.
          const Value ctor = SuperConstructor(m_, s);
          // A built-in class makes the object one of its own kind (an Array gets elements).
          if (ctor.IsObject() && ctor.o->construct && s->superThis &&
              s->superThis->cls == ObjClass::Object) {
            DepthGuard depth(m_);
            Push(ctor.o->construct(m_, s->superThis, args));
            return;
          }
          Push(m_.Call(ctor, self, args, s->proto));
          return;
        }
        // Finds the prototype that owns the method, so that super inside the method starts above
        // that one. Without this, a method calling its own super through several classes would
        // find itself again.
        AvmObject* holder = s->proto;
        const std::string key = m_.Key(name);
        while (holder && !holder->Find(key)) holder = holder->proto;
        const Value fn = m_.GetOf(s, name);
        // The method is found through super but runs on the real object, not on the Super one.
        Push(m_.Call(fn, self, args, holder));
        return;
      }
      if (name.empty()) {
        // The object itself is called, on nothing.
        Push(m_.Call(obj, Value(), args, nullptr, true));
        return;
      }
      const Value fn = m_.Get(obj, name);
      if (!fn.IsObject() || !fn.o->IsCallable()) {
        Push(Value());
        return;
      }
      AvmObject* holder = nullptr;
      if (obj.IsObject()) {
        const std::string key = m_.Key(name);
        // An own method gives the object itself as holder, at depth 0; an inherited one gives the
        // prototype it was found on.
        holder = obj.o;
        int hops = 0;
        while (holder && !holder->Find(key) && ++hops < 256) holder = holder->proto;
      }
      Push(m_.Call(fn, obj, args, holder));
      return;
    }
    case AC::NewObject: {
      const std::string name = PopString();
      Args args = PopArgs();
      Push(m_.Construct(GetVariable(name), args));
      return;
    }
    case AC::NewMethod: {
      const Value nameValue = Pop();
      const Value obj = Pop();
      Args args = PopArgs();
      const std::string name = nameValue.IsUndefined() ? "" : m_.ToString(nameValue);
      // Without a name the value on the stack is itself the constructor.
      Push(m_.Construct(name.empty() ? obj : m_.Get(obj, name), args));
      return;
    }
    case AC::Return:
      result.returned = true;
      result.value = Pop();
      // Set to the end of the script so that no enclosing block goes on; each passes the result
      // outwards until the call receives it.
      pc = static_cast<int>(c_.script->acts.size());
      stop = true;
      return;
    case AC::InstanceOf: {
      const Value ctor = Pop(), obj = Pop();
      Push(Value(obj.IsObject() && ctor.IsObject() && m_.InstanceOf(obj.o, ctor.o)));
      return;
    }
    case ActCode::CastOp: {
      // The object lies on top here, the other way round than for InstanceOf. A failed cast gives
      // null.
      const Value obj = Pop(), ctor = Pop();
      Push(obj.IsObject() && ctor.IsObject() && m_.InstanceOf(obj.o, ctor.o) ? obj : Value::Null());
      return;
    }
    case ActCode::ImplementsOp: {
      const Value ctor = Pop();
      // Taken before the checks, so the stack comes out the same when the constructor turns out to
      // be no object.
      Args interfaces = PopArgs();
      if (!ctor.IsObject()) return;
      const Value proto = m_.GetOf(ctor.o, "prototype");
      if (!proto.IsObject()) return;
      for (const Value& i : interfaces) {
        if (i.IsObject()) proto.o->interfaces.push_back(i.o);
      }
      return;
    }
    case ActCode::Extends: {
      const Value super = Pop(), sub = Pop();
      if (!super.IsObject() || !sub.IsObject()) return;
      const Value superProto = m_.GetOf(super.o, "prototype");
      // The subclass gets a new prototype that inherits from the base's, without running the
      // base's constructor. Methods put on the old prototype before this are not carried over.
      AvmObject* proto = m_.NewObject(superProto.IsObject() ? superProto.o : nullptr);
      // This is the property SuperConstructor looks for when super() is called.
      m_.Define(proto, "__constructor__", super);
      m_.SetOf(sub.o, "prototype", Value(proto));
      return;
    }
    case ActCode::Throw:
      // Caught by the nearest enclosing RunTry, also across function calls, or else by RunScript
      // or SafeCall.
      throw ScriptThrow{Pop()};
    case AC::Enumerate: {
      const Value v = GetVariable(PopString());
      Enumerate(v.IsObject() ? v.o : nullptr);
      return;
    }
    case AC::EnumerateValue: {
      const Value v = Pop();
      Enumerate(v.IsObject() ? v.o : nullptr);
      return;
    }
    case AC::TargetPath: {
      const Value v = Pop();
      Push(v.IsObject() && v.o->cls == ObjClass::Clip ? Value(m_.TargetPath(v.o)) : Value());
      return;
    }
    case ActCode::StoreRegister: {
      const int r = static_cast<const StoreRegisterAct*>(act)->Register;
      auto& s = m_.Stack();
      // Reads the top value and leaves it on the stack for the actions that follow.
      const Value v = s.size() > base_ ? s.back() : Value();
      if (r < c_.registerCount) c_.registers[r] = v;
      return;
    }
    case ActCode::ConstantPool:
      return;  // every Push already refers to the pool in force where it was read
    case ActCode::Jump:
      // A jump without a link goes on with the next action.
      pc = c_.script->link[here] < 0 ? pc : c_.script->link[here];
      return;
    case ActCode::If:
      if (m_.ToBoolean(Pop())) pc = c_.script->link[here] < 0 ? pc : c_.script->link[here];
      return;
    case ActCode::DefineFunction:
    case ActCode::DefineFunction2: {
      const Value fn = DefineFunction(here, act);
      // Skips the body, which runs only when the function is called. A function without a name is
      // pushed as a value; a named one becomes a local and leaves nothing on the stack.
      pc = fn.o->code->end;
      const std::string& name = fn.o->code->name;
      if (name.empty())
        Push(fn);
      else
        DefineLocal(name, fn);
      return;
    }
    case ActCode::Try: {
      // A return inside the blocks is passed on as this action's own result; otherwise the run
      // continues where RunTry says.
      RunResult r = RunTry(here, *static_cast<const TryAct*>(act));
      if (r.returned) {
        result = r;
        stop = true;
        return;
      }
      pc = r.pc;
      return;
    }
    case ActCode::With: {
      const Value v = Pop();
      const int blockEnd = c_.script->link[here] < 0 ? pc : c_.script->link[here];
      AvmObject* o = v.IsObject() ? v.o : m_.ToObject(v);
      if (!o) {
        // Nothing to look names up on, as for undefined: the whole block is skipped.
        pc = blockEnd;
        return;
      }
      constexpr size_t kMaxScopeDepth = 7 + 256;
      // At most 263 scopes, counting those a function brought along from where it was defined.
      if (c_.scope.size() >= kMaxScopeDepth) throw ScriptAbort{"with blocks nested too deep"};
      c_.scope.push_back(o);
      RunResult r;
      try {
        r = Run(pc, blockEnd);
      } catch (...) {
        // The context lives on if an enclosing try catches the exception, so the object must leave
        // the scope on this way out too.
        c_.scope.pop_back();
        throw;
      }
      c_.scope.pop_back();
      if (r.returned) {
        result = r;
        stop = true;
        return;
      }
      // Normally the end of the block, or the target of a jump that left it.
      pc = r.pc;
      return;
    }
    // ---- timeline control ----
    case AC::Play:
      clips::SetPlaying(c_.target, true);
      return;
    case AC::Stop:
      clips::SetPlaying(c_.target, false);
      return;
    case AC::NextFrame:
      clips::Step(m_, c_.target, 1);
      return;
    case AC::PrevFrame:
      clips::Step(m_, c_.target, -1);
      return;
    case ActCode::GotoFrame:
      clips::GotoNumber(m_, c_.target, static_cast<const GotoFrameAct*>(act)->Frame, false);
      return;
    case ActCode::GotoLabel:
      clips::GotoLabel(m_, c_.target, static_cast<const GotoLabelAct*>(act)->Label, false);
      return;
    case ActCode::GotoFrame2: {
      const auto* g = static_cast<const GotoFrame2Act*>(act);
      clips::Goto(m_, c_.target, Pop(), g->Play & 1, g->HasSceneBias ? g->SceneBias : 0);
      return;
    }
    case ActCode::SetTarget: {
      const std::string& t = static_cast<const SetTargetAct*>(act)->Target;
      // An empty target goes back to the script's own clip; other paths start from the current
      // target. One that is not found also goes back to the own clip, after a warning.
      AvmObject* target = t.empty() ? c_.baseTarget : m_.ResolveTarget(c_.target, t);
      if (!target && !t.empty()) m_.Warn("tellTarget found no clip \"" + t + "\"");
      c_.target = target ? target : c_.baseTarget;
      return;
    }
    case AC::SetTarget2: {
      AvmObject* target = TargetFromValue(Pop());
      c_.target = target ? target : c_.baseTarget;
      return;
    }
    case ActCode::WaitForFrame:
      if (!FrameCountsLoaded(static_cast<const WaitForFrameAct*>(act)->Frame))
        SkipWaited(here, pc, static_cast<const WaitForFrameAct*>(act)->SkipCount);
      return;
    case ActCode::WaitForFrame2:
      if (!FrameValueCountsLoaded(FrameValue(Pop())))
        SkipWaited(here, pc, static_cast<const WaitForFrame2Act*>(act)->SkipCount);
      return;
    case ActCode::Call: {
      const Value frame = Pop();
      clips::CallFrame(m_, c_.target, frame);
      return;
    }
    case AC::GetProperty: {
      const double index = PopNumber();
      AvmObject* clip = TargetFromValue(Pop());
      // The range is tested before the cast, which would be undefined for NaN or huge values.
      // Between -1 and 0 the cast gives 0.
      const std::string name = index > -1 && index < 65536
                                   ? clips::PropertyName(static_cast<int>(index))
                                   : std::string();
      Push(clip && !name.empty() ? m_.GetOf(clip, name) : Value());
      return;
    }
    case AC::SetProperty: {
      const Value v = Pop();
      const double index = PopNumber();
      AvmObject* clip = TargetFromValue(Pop());
      const int number = index > -1 && index < 65536 ? static_cast<int>(index) : -1;
      const std::string name = clips::PropertyName(number);
      // An unknown property number ends here, after its three operands have been taken.
      if (name.empty()) return;
      // The value is converted as the property takes it, whether or not the clip is there.
      const Value converted = PropertyValue(number, v);
      if (clip) m_.SetOf(clip, name, converted);
      return;
    }
    case AC::CloneSprite: {
      const double depth = PopNumber();
      const std::string name = PopString();
      AvmObject* source = TargetFromValue(Pop());
      if (source && std::isfinite(depth))
        clips::Duplicate(m_, source, name, static_cast<int>(std::clamp(depth, -1e9, 1e9)));
      return;
    }
    case AC::RemoveSprite: {
      AvmObject* clip = TargetFromValue(Pop());
      if (clip) clips::Remove(m_, clip);
      return;
    }
    case AC::StartDrag: {
      TargetFromValue(Pop());
      PopNumber();  // lock to the centre
      // The player reads the four bounds only when the flag is exactly 1.
      if (PopNumber() == 1) {
        for (int i = 0; i < 4; ++i) PopNumber();
      }
      return;
    }
    case AC::EndDrag:
    case AC::ToggleQuality:
    case AC::StopSounds:
      return;
    case ActCode::GetURL: {
      const auto* g = static_cast<const GetURLAct*>(act);
      m_.GetUrl(c_.target, g->URL, g->Target, 0);
      return;
    }
    case ActCode::GetURL2: {
      // The target lies above the address on the stack, so it has to be taken first.
      const std::string target = PopString();
      m_.GetUrl(c_.target, PopString(), target, static_cast<const GetURL2Act*>(act)->Method);
      return;
    }
    default:
      return;  // codes no player knows are skipped
  }
}

}  // namespace trevanne::avm1
