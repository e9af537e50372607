// The built-in classes and global functions of the machine.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <type_traits>

#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {
namespace {

// The fallback stands in for an absent argument and nothing else. One that was passed, even as
// undefined, goes through ToNumber. The default of NaN lets a missing number spread through the
// arithmetic of the callers that give no fallback.
double ArgNumber(AvmMachine& m, const Args& a, size_t i, double fallback = NAN) {
  return i < a.size() ? m.ToNumber(a[i]) : fallback;
}

// ---- globals ----

Value Trace(AvmMachine& m, AvmObject*, Args& a) {
  const Value v = Arg(a, 0);
  // Undefined gets its text here, without going through ToString.
  m.Trace(v.IsUndefined() ? "undefined" : m.ToString(v));
  return {};
}

// With no argument the number is NaN, so isNaN() answers true and isFinite() answers false.
Value IsNaN(AvmMachine& m, AvmObject*, Args& a) {
  return Value(std::isnan(ArgNumber(m, a, 0)));
}

Value IsFinite(AvmMachine& m, AvmObject*, Args& a) {
  return Value(std::isfinite(ArgNumber(m, a, 0)));
}

// Finds the longest decimal number at the start of the text by hand and hands just that range to
// strtod, which by itself would also take hexadecimal, "inf" and "nan". Thus "  1.2.3" gives 1.2,
// because the second dot ends the scan.
Value ParseFloat(AvmMachine& m, AvmObject*, Args& a) {
  const std::string s = m.ToString(Arg(a, 0));
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  size_t j = i;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  bool digits = false, dot = false;
  while (j < s.size() &&
         (std::isdigit(static_cast<unsigned char>(s[j])) || (s[j] == '.' && !dot))) {
    if (s[j] == '.')
      dot = true;
    else
      digits = true;
    ++j;
  }
  // A sign or a dot without a digit, such as "-" or ".", is no number.
  if (!digits) return Value(NAN);
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    // The exponent is tried with a separate index, and j moves past it only once a digit is found.
    // "3e+" therefore gives 3, while "1e+5x" gives 100000.
    size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
      while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
      j = k;
    }
  }
  return Value(std::strtod(s.substr(i, j - i).c_str(), nullptr));
}

// Answers true for an empty range, so ParseInt makes sure beforehand that there are digits to look
// at.
bool AllOctal(const std::string& s, size_t from) {
  for (size_t i = from; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '7') return false;
  }
  return true;
}

// Works in steps that depend on one another: prefix, blanks, sign, choice of radix, then digits.
// With no argument at all the answer is undefined, while text without a usable digit gives NaN.
Value ParseInt(AvmMachine& m, AvmObject*, Args& a) {
  if (a.empty()) return {};
  const std::string s = m.ToString(Arg(a, 0));
  const bool radixGiven = a.size() > 1;
  // Zero means that the radix is still to be chosen from the text. It cannot clash with a radix
  // the script gave, since the next line turns away values outside 2 to 36.
  int radix = radixGiven ? ToInt32(m.ToNumber(a[1])) : 0;
  if (radixGiven && (radix < 2 || radix > 36)) return Value(NAN);
  const auto isX = [&](size_t k) { return k < s.size() && (s[k] == 'x' || s[k] == 'X'); };
  size_t i = 0;
  // The player looks for 0x only at the very start, and with a sign before it skips two
  // characters all the same, losing the sign and stopping at the x.
  const bool hexPrefix = s.size() >= 2 && s[0] == '0' && isX(1);
  const bool signedHex = s.size() >= 3 && (s[0] == '-' || s[0] == '+') && s[1] == '0' && isX(2);
  if (hexPrefix || signedHex) {
    i = 2;
    // A radix from the script wins over the prefix, yet the prefix is skipped all the same: "0x10"
    // with radix 10 reads the digits "10" and gives 10.
    if (!radixGiven) radix = 16;
  }
  const size_t afterPrefix = i;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  const bool blanks = i != afterPrefix;
  bool negative = false;
  if (!signedHex && i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  // "010" is read as octal and gives 8, and so is "-010", whose sign is already passed, giving -8.
  // "019" holds a 9 and gives 19, " 010" has a blank in front and gives 10, and a lone "0" is
  // decimal.
  if (!radix) {
    // A leading zero makes the text octal only when nothing but octal digits follow it.
    radix = !blanks && i + 1 < s.size() && s[i] == '0' && AllOctal(s, i) ? 8 : 10;
  }
  double v = 0;
  bool any = false;
  for (; i < s.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    // 99 is above the largest radix, so a character that is neither digit nor letter ends the
    // number in the next line.
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'z' ? c - 'a' + 10 : 99;
    if (d >= radix) break;
    // The sum is kept in a double, so a long run of digits loses precision instead of wrapping
    // round. "12abc" in radix 10 goes 1, then 12, and stops at the a.
    v = v * radix + d;
    any = true;
  }
  if (!any) return Value(NAN);
  return Value(negative ? -v : v);
}

// Goes byte by byte, so a character of several bytes becomes several escapes: the two UTF-8 bytes
// of é come out as %C3%A9. In the C locale everything but ASCII letters and digits is escaped, a
// space as %20.
Value Escape(AvmMachine& m, AvmObject*, Args& a) {
  const std::string s = m.ToString(Arg(a, 0));
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c)) {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hexadecimal digits and the closing zero. The byte must stay
      // unsigned, or a value above 7F would print more than two digits.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return Value(out);
}

// Turns %XX back into one byte and a plus into a space. A percent sign without two hexadecimal
// digits behind it is kept as it stands, so "100%" comes through unchanged.
Value Unescape(AvmMachine& m, AvmObject*, Args& a) {
  const std::string s = m.ToString(Arg(a, 0));
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() + 0 &&
        std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      // Skips the two digits; the loop's own step passes the percent sign.
      i += 2;
    } else if (s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return Value(out);
}

Value GetTimer(AvmMachine& m, AvmObject*, Args&) {
  return Value(std::floor(m.Time()));
}

// Takes two forms: function, delay, arguments, or object, method name, delay, arguments. A
// callable first argument selects the first form; the second needs at least three arguments and
// otherwise answers undefined.
Value SetInterval(AvmMachine& m, AvmObject*, Args& a) {
  if (a.empty()) return {};
  if (a[0].IsObject() && a[0].o->IsCallable()) {
    // The bound keeps the start of the range inside the arguments when the function came alone,
    // without a delay.
    Args rest(a.begin() + std::min<size_t>(2, a.size()), a.end());
    return Value(m.AddInterval(a[0], Value(), "", ArgNumber(m, a, 1), rest));
  }
  if (a.size() < 3) return {};
  Args rest(a.begin() + 3, a.end());
  return Value(m.AddInterval(Value(), a[0], m.ToString(a[1]), ArgNumber(m, a, 2), rest));
}

Value ClearInterval(AvmMachine& m, AvmObject*, Args& a) {
  m.ClearInterval(ToInt32(ArgNumber(m, a, 0)));
  return {};
}

// Collects keys first and changes flags afterwards. The second argument picks the properties: null
// for those the object lists, an array of names, or one text with names between commas. The third
// holds the bits to set and the fourth the bits to clear, both zero when absent.
Value ASSetPropFlags(AvmMachine& m, AvmObject*, Args& a) {
  const Value target = Arg(a, 0);
  if (!target.IsObject()) return {};
  AvmObject* o = target.o;
  const int set = ToInt32(ArgNumber(m, a, 2, 0)), clear = ToInt32(ArgNumber(m, a, 3, 0));
  std::vector<std::string> names;
  const Value list = Arg(a, 1);
  if (list.IsNull()) {
    // These are stored keys already, so they do not pass through Key as the names from a script do
    // below.
    for (auto& p : o->Properties()) names.push_back(p.key);
  } else if (list.IsObject() && list.o->cls == ObjClass::Array) {
    // A copy: the elements' toString may change the array.
    const std::vector<Value> items = list.o->elements;
    for (const Value& v : items) names.push_back(m.Key(m.ToString(v)));
  } else {
    std::string s = m.ToString(list);
    size_t start = 0;
    while (start <= s.size()) {
      const size_t comma = s.find(',', start);
      // For "a,b" the first round takes "a" and moves start to 2. The second finds no comma, and
      // the huge count that results is cut by substr to the rest of the text, "b".
      names.push_back(m.Key(s.substr(start, comma - start)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  for (const std::string& k : names) {
    // Clearing comes before setting, so a bit named in both ends up set. Flags 3 with clear 1 and
    // set 4 become 2 and then 6. The mask keeps the three lowest bits, and names the object does
    // not have are passed over.
    if (Property* p = o->Find(k)) p->flags = static_cast<uint8_t>((p->flags & ~clear) | set) & 7;
  }
  return {};
}

// ---- Object ----

Value ObjectCtor(AvmMachine& m, AvmObject*, Args& a) {
  // A value that is neither null nor undefined is turned into an object; otherwise the call makes
  // a new plain one. ObjectConstruct differs in the second case, where it returns the object it
  // was given as self.
  if (!a.empty() && !a[0].IsNullish()) return Value(m.ToObject(a[0]));
  return Value(m.NewPlain());
}

Value ObjectConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  if (!a.empty() && !a[0].IsNullish()) return Value(m.ToObject(a[0]));
  return Value(self);
}

Value ObjectToString(AvmMachine&, AvmObject* self, Args&) {
  if (self && self->IsCallable()) return Value("[type Function]");
  return Value("[object Object]");
}

// Unwraps Boolean, Number and String objects to the primitive they hold and answers other objects
// with themselves. The prototypes of those three classes share it.
Value ObjectValueOf(AvmMachine&, AvmObject* self, Args&) {
  if (!self) return {};
  if (self->cls == ObjClass::Number || self->cls == ObjClass::Boolean ||
      self->cls == ObjClass::String)
    return self->primitive;
  return Value(self);
}

Value HasOwnProperty(AvmMachine& m, AvmObject* self, Args& a) {
  return Value(self && !a.empty() && m.HasOwn(self, m.ToString(a[0])));
}

Value IsPropertyEnumerable(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return Value(false);
  const Property* p = self->Find(m.Key(m.ToString(Arg(a, 0))));
  // A property that does not exist counts as not enumerable.
  return Value(p && !(p->flags & PropFlag::DontEnum));
}

Value IsPrototypeOf(AvmMachine&, AvmObject* self, Args& a) {
  const Value v = Arg(a, 0);
  if (!self || !v.IsObject()) return Value(false);
  int hops = 0;
  // Starts at the prototype of the value, so an object is not taken for its own prototype. The
  // bound of 256 steps ends the walk when the chain runs in a circle.
  for (AvmObject* p = v.o->proto; p && hops < 256; p = p->proto, ++hops) {
    if (p == self) return Value(true);
  }
  return Value(false);
}

// Makes or converts a property so that it has a getter and perhaps a setter. It fails, leaving the
// object alone, on an empty name or a getter that cannot be called.
Value AddProperty(AvmMachine& m, AvmObject* self, Args& a) {
  const std::string name = m.ToString(Arg(a, 0));
  const Value getter = Arg(a, 1), setter = Arg(a, 2);
  if (!self || name.empty() || !getter.IsObject() || !getter.o->IsCallable()) return Value(false);
  // A property made virtual keeps the value it held: watchers still see it as the old value.
  const std::string key = m.Key(name);
  Property& p = self->Find(key) ? *self->Find(key) : self->Put(key, name, Value());
  p.getter = getter.o;
  // A setter that cannot be called does not make the call fail: the property is stored with a null
  // setter, and the answer is still true.
  p.setter = setter.IsObject() && setter.o->IsCallable() ? setter.o : nullptr;
  return Value(true);
}

// Keeps one watch for a key. Watching the same key again replaces the callback and its data in
// place instead of adding a second entry.
Value Watch(AvmMachine& m, AvmObject* self, Args& a) {
  const Value cb = Arg(a, 1);
  if (!self || !cb.IsObject() || !cb.o->IsCallable()) return Value(false);
  const std::string key = m.Key(m.ToString(Arg(a, 0)));
  for (auto& w : self->watches) {
    if (w.key == key) {
      w.callback = cb.o;
      w.data = Arg(a, 2);
      return Value(true);
    }
  }
  self->watches.push_back({key, cb.o, Arg(a, 2)});
  return Value(true);
}

Value Unwatch(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return Value(false);
  const std::string key = m.Key(m.ToString(Arg(a, 0)));
  const auto before = self->watches.size();
  std::erase_if(self->watches, [&](const AvmObject::Watch& w) { return w.key == key; });
  // Answers whether a watch was removed, judged by the size before and after.
  return Value(self->watches.size() != before);
}

// Ties a name to a class in the machine's table. Null as the class takes the name out and answers
// true even if it was not there; other values that cannot be called are refused.
Value RegisterClass(AvmMachine& m, AvmObject*, Args& a) {
  if (a.size() < 2) return Value(false);
  const std::string name = m.ToString(a[0]);
  if (a[1].IsNull()) {
    m.RegisteredClasses().erase(name);
    return Value(true);
  }
  if (!a[1].IsObject() || !a[1].o->IsCallable()) return Value(false);
  m.RegisteredClasses()[name] = a[1].o;
  // The alias the class was registered under last is the one its objects travel as.
  a[1].o->internal["classAlias"] = Value(name);
  return Value(true);
}

// ---- Function ----

Value FunctionCall(AvmMachine& m, AvmObject* self, Args& a) {
  const Value thisValue = Arg(a, 0);
  // Drops the first argument, which is the this value. The bound gives an empty range instead of
  // one past the end when call() got no arguments.
  Args rest(a.begin() + std::min<size_t>(1, a.size()), a.end());
  // Called on nothing, a function runs on the globals.
  return m.Call(Value(self), thisValue.IsNullish() ? Value(m.Global()) : thisValue, rest);
}

// Like FunctionCall, but with the arguments in one list. A second argument that is not an object
// gives a call without arguments.
Value FunctionApply(AvmMachine& m, AvmObject* self, Args& a) {
  const Value thisValue = Arg(a, 0);
  Args rest;
  const Value list = Arg(a, 1);
  if (list.IsObject() && list.o->cls == ObjClass::Array) {
    rest = list.o->elements;
  } else if (list.IsObject()) {
    // Any object with a length serves as the arguments.
    const double n = m.ToNumber(m.GetOf(list.o, "length"));
    // A length of NaN fails the comparison at once and gives no arguments. The limit of 4096 holds
    // back an object that claims a huge length, since the loop would read an element for each
    // step.
    for (int i = 0; i < n && i < 4096; ++i) rest.push_back(m.GetOf(list.o, std::to_string(i)));
  }
  return m.Call(Value(self), thisValue.IsNullish() ? Value(m.Global()) : thisValue, rest);
}

// ---- Boolean, Number ----

Value BooleanCtor(AvmMachine& m, AvmObject*, Args& a) {
  // Called with nothing, Boolean answers nothing.
  return a.empty() ? Value() : Value(m.ToBoolean(a[0]));
}
Value BooleanConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  // The wrapper is made in place: the object that came in changes its class and takes the
  // converted value as its primitive. NumberConstruct, StringConstruct and DateConstruct work the
  // same way, and they use self without a null check.
  self->cls = ObjClass::Boolean;
  self->primitive = Value(a.empty() ? false : m.ToBoolean(a[0]));
  return Value(self);
}
// Shared by the Boolean, Number and String prototypes. The radix is looked at for Number objects
// alone, and an object of another class falls through to the text of a plain object.
Value PrimitiveToString(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  if (self->cls == ObjClass::Number && !a.empty() && !a[0].IsUndefined())
    return Value(NumberToRadix(self->primitive.n, ToInt32(m.ToNumber(a[0]))));
  if (self->cls == ObjClass::Boolean || self->cls == ObjClass::Number ||
      self->cls == ObjClass::String)
    return Value(m.ToString(self->primitive));
  return ObjectToString(m, self, a);
}
Value NumberCtor(AvmMachine& m, AvmObject*, Args& a) {
  // Number() is 0, whereas an undefined that was passed goes through ToNumber.
  return Value(a.empty() ? 0.0 : m.ToNumber(a[0]));
}
Value NumberConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  self->cls = ObjClass::Number;
  self->primitive = Value(a.empty() ? 0.0 : m.ToNumber(a[0]));
  return Value(self);
}

// ---- String ----

std::string SelfString(AvmMachine& m, AvmObject* self) {
  if (!self) return "undefined";
  // Reads the held text directly, so a toString that a script put on a String object has no effect
  // on the string methods. Other objects go through ToString, which lets the methods be borrowed.
  if (self->cls == ObjClass::String) return self->primitive.s;
  return m.ToString(Value(self));
}

Value StringCtor(AvmMachine& m, AvmObject*, Args& a) {
  return Value(a.empty() ? std::string() : m.ToString(a[0]));
}
Value StringConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  self->cls = ObjClass::String;
  self->primitive = Value(a.empty() ? std::string() : m.ToString(a[0]));
  // A string object's length is its own, hidden and kept, but a script may change it.
  const double length = static_cast<double>(TextLength(self->primitive.s, m.Version()));
  m.Define(self, "length", Value(length), PropFlag::DontEnum | PropFlag::DontDelete);
  return Value(self);
}
// The string methods work on bytes, or on UTF-16 units where a text of a version 6 movie
// holds more than ASCII.
Value Text(const std::string& s) {
  // The two overloads give a generic lambda one way to return its result, whichever kind of text
  // it was compiled for.
  return Value(s);
}
Value Text(const std::u16string& s) {
  return Value(FromUnits(s));
}
// Brings a second text, such as a needle, into the same units as the text being searched. Without
// it the find calls would not compile for UTF-16.
template <class S>
S Like(const std::string& s) {
  if constexpr (std::is_same_v<S, std::string>)
    return s;
  else
    return ToUnits(s);
}
// Compiles the method body twice, for bytes and for UTF-16 units, and picks one at run time. The
// text is a copy taken before the body converts its arguments. ASCII needs no conversion, since a
// byte and a unit have the same index there. From version 6 on, é counts as one position although
// it takes two bytes.
template <class F>
Value OnText(AvmMachine& m, AvmObject* self, F&& f) {
  const std::string s = SelfString(m, self);
  if (m.Version() < 6 || IsAscii(s)) return f(s);
  return f(ToUnits(s));
}

Value StrCharAt(AvmMachine& m, AvmObject* self, Args& a) {
  return OnText(m, self, [&](const auto& s) {
    using S = std::decay_t<decltype(s)>;
    const double i = ArgNumber(m, a, 0, 0);
    // The comparison is negated so that NaN fails it too. Both bounds must be checked before the
    // cast, because converting a double outside the range of size_t is undefined. An index of 1.9
    // is cut to 1.
    if (!(i >= 0) || i >= s.size()) return Value("");
    return Text(S(1, s[static_cast<size_t>(i)]));
  });
}
Value StrCharCodeAt(AvmMachine& m, AvmObject* self, Args& a) {
  return OnText(m, self, [&](const auto& s) {
    using Unit = std::make_unsigned_t<typename std::decay_t<decltype(s)>::value_type>;
    const double i = ArgNumber(m, a, 0, 0);
    if (!(i >= 0) || i >= s.size()) return Value(NAN);
    // The unsigned unit matters for bytes: E9 must give 233, while a signed char would give -23.
    return Value(static_cast<double>(static_cast<Unit>(s[static_cast<size_t>(i)])));
  });
}
Value StrIndexOf(AvmMachine& m, AvmObject* self, Args& a) {
  const std::string needle = m.ToString(Arg(a, 0));
  return OnText(m, self, [&](const auto& s) {
    using S = std::decay_t<decltype(s)>;
    double from = ArgNumber(m, a, 1, 0);
    // NaN and negative positions both search from the beginning.
    if (!(from >= 0)) from = 0;
    // A position equal to the length is let through, so an empty needle can still be found at the
    // end. Larger values are turned away before the cast.
    if (from > s.size()) return Value(-1);
    const size_t r = s.find(Like<S>(needle), static_cast<size_t>(from));
    return Value(r == S::npos ? -1.0 : static_cast<double>(r));
  });
}
Value StrLastIndexOf(AvmMachine& m, AvmObject* self, Args& a) {
  const std::string needle = m.ToString(Arg(a, 0));
  return OnText(m, self, [&](const auto& s) {
    using S = std::decay_t<decltype(s)>;
    double from = ArgNumber(m, a, 1, static_cast<double>(s.size()));
    if (std::isnan(from)) from = static_cast<double>(s.size());
    if (from < 0) return Value(-1);
    // The position is the last place where a match may begin, not where it must end: "abcabc"
    // searched for "abc" from 2 gives 0.
    const size_t r = s.rfind(Like<S>(needle), static_cast<size_t>(from));
    return Value(r == S::npos ? -1.0 : static_cast<double>(r));
  });
}
Value StrSubstr(AvmMachine& m, AvmObject* self, Args& a) {
  return OnText(m, self, [&](const auto& s) {
    const double n = static_cast<double>(s.size());
    double start = ArgNumber(m, a, 0, 0);
    if (std::isnan(start)) start = 0;
    // A negative start counts from the end and stops at the beginning: -2 on six characters gives
    // 4, and -9 gives 0.
    if (start < 0) start = std::max(0.0, n + start);
    start = std::min(start, n);
    double len = a.size() > 1 && !a[1].IsUndefined() ? m.ToNumber(a[1]) : n - start;
    if (std::isnan(len)) len = 0;
    if (len < 0) {
      // A negative length counts from the end of the text, and reaching it gives nothing.
      len += n;
      // On "abcdef" with start 1 and length -2, len becomes 4; 1 + 4 is below 6, so the result is
      // "bcde". With start 2 the sum is 6, and the result is empty.
      if (len < 0 || start + len >= n) return Value("");
    }
    // Cuts the length to what is left, which also brings a huge one into range before the cast.
    len = std::min(len, n - start);
    return Text(s.substr(static_cast<size_t>(start), static_cast<size_t>(len)));
  });
}
Value StrSubstring(AvmMachine& m, AvmObject* self, Args& a) {
  return OnText(m, self, [&](const auto& s) {
    const double n = static_cast<double>(s.size());
    // Negative positions and NaN become 0, and large ones become the length. Unlike in StrSlice,
    // nothing counts from the end.
    const auto clampIndex = [&](double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, n); };
    double start = clampIndex(ArgNumber(m, a, 0, 0));
    double end = a.size() > 1 && !a[1].IsUndefined() ? clampIndex(m.ToNumber(a[1])) : n;
    // Positions in the wrong order are exchanged: "hello" with 4 and 1 gives "ell".
    if (start > end) std::swap(start, end);
    return Text(s.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
  });
}
Value StrSlice(AvmMachine& m, AvmObject* self, Args& a) {
  return OnText(m, self, [&](const auto& s) {
    const double n = static_cast<double>(s.size());
    // Resolves a position that may count from the end. On "hello", -3 and -1 become 2 and 4 and
    // give "ll".
    const auto rel = [&](double v) {
      if (std::isnan(v)) return 0.0;
      return v < 0 ? std::max(0.0, n + v) : std::min(v, n);
    };
    const double start = rel(ArgNumber(m, a, 0, 0));
    const double end = a.size() > 1 && !a[1].IsUndefined() ? rel(m.ToNumber(a[1])) : n;
    // Positions in the wrong order give an empty text here, where StrSubstring would exchange
    // them. The check also keeps the length below from being negative.
    if (end <= start) return Value("");
    return Text(s.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
  });
}
Value StrUpper(AvmMachine& m, AvmObject* self, Args&) {
  std::string s = SelfString(m, self);
  // Works byte by byte. In the C locale just the ASCII letters change, so the bytes of longer
  // UTF-8 characters stay as they are. The cast to unsigned char is needed because toupper is
  // undefined for other negative values.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return Value(s);
}
Value StrLower(AvmMachine& m, AvmObject* self, Args&) {
  std::string s = SelfString(m, self);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Value(s);
}
Value StrSplit(AvmMachine& m, AvmObject* self, Args& a) {
  const std::string s = SelfString(m, self);
  std::vector<Value> parts;
  // Without a separator the whole text becomes the single element, and a limit is not looked at.
  if (a.empty() || a[0].IsUndefined()) {
    parts.push_back(Value(s));
    return Value(m.NewArray(parts));
  }
  const std::string sep = m.ToString(a[0]);
  // 1e18 serves as no limit. A limit of NaN, zero or less fails the loop comparisons below and
  // gives an empty array.
  const double limit = a.size() > 1 && !a[1].IsUndefined() ? m.ToNumber(a[1]) : 1e18;
  // An empty separator needs a path of its own, since find would match it at the same place again
  // and again. It cuts the text into bytes before version 6 and into UTF-16 units from then on.
  if (sep.empty()) {
    const std::u16string units = m.Version() < 6 ? std::u16string() : ToUnits(s);
    const size_t count = m.Version() < 6 ? s.size() : units.size();
    for (size_t i = 0; i < count && parts.size() < limit; ++i) {
      parts.push_back(m.Version() < 6 ? Value(std::string(1, s[i]))
                                      : Value(FromUnits(units.substr(i, 1))));
    }
    return Value(m.NewArray(parts));
  }
  size_t start = 0;
  while (parts.size() < limit) {
    const size_t f = s.find(sep, start);
    parts.push_back(Value(s.substr(start, f == std::string::npos ? std::string::npos : f - start)));
    // The tail is stored before the loop ends, so a separator at the end leaves an empty last
    // element: "a,b," gives "a", "b" and "". With a limit of 2 the loop stops before that tail.
    if (f == std::string::npos) break;
    start = f + sep.size();
  }
  return Value(m.NewArray(parts));
}
Value StrConcat(AvmMachine& m, AvmObject* self, Args& a) {
  std::string s = SelfString(m, self);
  for (const Value& v : a) s += m.ToString(v);
  return Value(s);
}
Value StrFromCharCode(AvmMachine& m, AvmObject*, Args& a) {
  std::string s;
  for (const Value& v : a) {
    // Codes wrap at 16 bits, so 65601 gives the same character as 65.
    const uint32_t c = ToUint32(m.ToNumber(v)) & 0xFFFF;
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes of UTF-8 carry 5 and 6 bits: E9 becomes C3 A9.
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes carry 4, 6 and 6 bits: 20AC becomes E2 82 AC.
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return Value(s);
}

// ---- Array ----

AvmObject* SelfArray(AvmObject* self) {
  // Null tells the callers that they were borrowed by something other than an array. Push, pop and
  // the like then answer undefined, while join and toString turn to JoinArrayLike.
  return self && self->cls == ObjClass::Array ? self : nullptr;
}

Value ArrayConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  // ArrayCtor passes null for self, so Array(...) without new makes its own array here and
  // otherwise behaves the same.
  AvmObject* arr = self ? self : m.NewArray();
  arr->cls = ObjClass::Array;
  // A single number is a length: 3 gives three holes, whereas the text "3" becomes one element. A
  // negative length or one above the limit adds no elements.
  if (a.size() == 1 && a[0].IsNumber()) {
    const double n = a[0].n;
    if (n >= 0 && n <= AvmMachine::kMaxElements)
      arr->elements.resize(static_cast<size_t>(n), Value::Hole());
  } else {
    arr->elements = a;
  }
  return Value(arr);
}
Value ArrayCtor(AvmMachine& m, AvmObject*, Args& a) {
  return ArrayConstruct(m, nullptr, a);
}
// Joins the elements and goes down into nested arrays itself, with a comma there whatever the
// separator outside: [1, [2, 3]] joined with "-" gives "1-2,3".
std::string JoinArray(AvmMachine& m, AvmObject* arr, const std::string& sep, int depth = 0) {
  std::string out;
  // The size is read again in each round, because a toString run by an earlier element may have
  // shortened the array.
  for (size_t i = 0; i < arr->elements.size(); ++i) {
    if (i) out += sep;
    const Value v = arr->elements[i];  // a copy: its toString may change the array
    if (v.IsUndefined()) {
      out += "undefined";
    } else if (v.IsObject() && v.o->cls == ObjClass::Array && depth < 64) {
      // An array that holds itself directly adds nothing in that place. Longer circles are ended
      // by the depth limit, after which ToString takes over.
      if (v.o != arr) out += JoinArray(m, v.o, ",", depth + 1);
    } else {
      out += m.ToString(v);
    }
    // Checked after each element, so a runaway join ends the script before the text takes up the
    // memory.
    if (out.size() > AvmMachine::kMaxString) throw ScriptAbort{"a string grew too long"};
  }
  return out;
}
// An object that only borrows the array methods joins as many undefined values as its length
// says: the player reads no element of it.
bool JoinArrayLike(AvmMachine& m, AvmObject* self, const std::string& sep, Value& out) {
  if (!self) return false;
  const Value length = m.GetOf(self, "length");
  // Fails on a length that is not a number, is negative or is NaN, and leaves it to the caller
  // what to answer then.
  if (!length.IsNumber() || !(length.n >= 0)) return false;
  // A length of 2.7 counts as 2 and gives "undefined,undefined" with a comma as separator.
  const double n = std::min(std::floor(length.n), static_cast<double>(AvmMachine::kMaxElements));
  std::string s;
  for (double i = 0; i < n; ++i) {
    if (i > 0) s += sep;
    s += "undefined";
    if (s.size() > AvmMachine::kMaxString) throw ScriptAbort{"a string grew too long"};
  }
  out = Value(std::move(s));
  return true;
}
Value ArrJoin(AvmMachine& m, AvmObject* self, Args& a) {
  const std::string sep = a.empty() || a[0].IsUndefined() ? "," : m.ToString(a[0]);
  AvmObject* arr = SelfArray(self);
  Value joined;
  // Without a usable length join answers undefined, where ArrToString gives the text of a plain
  // object.
  if (!arr) return JoinArrayLike(m, self, sep, joined) ? joined : Value();
  return Value(JoinArray(m, arr, sep));
}
Value ArrToString(AvmMachine& m, AvmObject* self, Args&) {
  AvmObject* arr = SelfArray(self);
  Value joined;
  if (!arr) return JoinArrayLike(m, self, ",", joined) ? joined : Value("[object Object]");
  return Value(JoinArray(m, arr, ","));
}
Value ArrPush(AvmMachine&, AvmObject* self, Args& a) {
  AvmObject* arr = SelfArray(self);
  if (!arr) return {};
  // Either all the values go in or none: a push that would pass the limit leaves the array alone
  // and answers undefined instead of the new length.
  if (arr->elements.size() + a.size() > AvmMachine::kMaxElements) return {};
  arr->elements.insert(arr->elements.end(), a.begin(), a.end());
  return Value(static_cast<double>(arr->elements.size()));
}
Value ArrPop(AvmMachine&, AvmObject* self, Args&) {
  AvmObject* arr = SelfArray(self);
  if (!arr || arr->elements.empty()) return {};
  Value v = arr->elements.back();
  arr->elements.pop_back();
  return v;
}
Value ArrShift(AvmMachine&, AvmObject* self, Args&) {
  AvmObject* arr = SelfArray(self);
  if (!arr || arr->elements.empty()) return {};
  Value v = arr->elements.front();
  // Moves the remaining elements down by one, so emptying a long array this way takes time that
  // grows with the square of its length.
  arr->elements.erase(arr->elements.begin());
  return v;
}
Value ArrUnshift(AvmMachine&, AvmObject* self, Args& a) {
  AvmObject* arr = SelfArray(self);
  if (!arr) return {};
  // The new elements go in as one block and keep their order: unshift(1, 2) on [3] gives [1, 2,
  // 3].
  arr->elements.insert(arr->elements.begin(), a.begin(), a.end());
  return Value(static_cast<double>(arr->elements.size()));
}
Value ArrReverse(AvmMachine&, AvmObject* self, Args&) {
  AvmObject* arr = SelfArray(self);
  if (arr) std::reverse(arr->elements.begin(), arr->elements.end());
  return Value(arr);
}
// Turns an argument into an index from 0 to n for slice and splice. Absent and undefined give the
// fallback, NaN gives 0, and negative values count from the end: -2 with five elements gives 3.
size_t RelIndex(AvmMachine& m, const Args& a, size_t i, size_t n, size_t fallback) {
  if (i >= a.size() || a[i].IsUndefined()) return fallback;
  double v = m.ToNumber(a[i]);
  if (std::isnan(v)) v = 0;
  // The sum is taken in double, since v is one; in size_t a negative result would wrap to a huge
  // number.
  if (v < 0) v = std::max(0.0, n + v);
  return static_cast<size_t>(std::min(v, static_cast<double>(n)));
}
Value ArrSlice(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* arr = SelfArray(self);
  if (!arr) return {};
  const size_t n = arr->elements.size();
  // Absent bounds fall back to 0 and n, so slice() without arguments copies the whole array.
  const size_t start = RelIndex(m, a, 0, n, 0), end = RelIndex(m, a, 1, n, n);
  std::vector<Value> out;
  if (end > start) out.assign(arr->elements.begin() + start, arr->elements.begin() + end);
  return Value(m.NewArray(out));
}
// Removes a range, puts the extra arguments in its place and returns what was removed. [1, 2, 3,
// 4] with start 1, count 2 and the value 9 becomes [1, 9, 4] and returns [2, 3].
Value ArrSplice(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* arr = SelfArray(self);
  if (!arr || a.empty()) return {};
  const size_t n = arr->elements.size();
  const size_t start = RelIndex(m, a, 0, n, 0);
  // With the start alone, everything from there to the end goes. A count that was given is held
  // between 0 and this value, and NaN counts as 0.
  size_t count = n - start;
  if (a.size() > 1) {
    const double c = m.ToNumber(a[1]);
    count =
        std::isnan(c) || c < 0 ? 0 : static_cast<size_t>(std::min(c, static_cast<double>(count)));
  }
  // Copied out before the erase, which destroys these elements.
  std::vector<Value> removed(arr->elements.begin() + start, arr->elements.begin() + start + count);
  arr->elements.erase(arr->elements.begin() + start, arr->elements.begin() + start + count);
  if (a.size() > 2) arr->elements.insert(arr->elements.begin() + start, a.begin() + 2, a.end());
  return Value(m.NewArray(removed));
}
// Builds a new array and leaves the operands alone. Arrays among the arguments are opened one
// level deep: [1] with [2, [3]] and 4 gives [1, 2, [3], 4].
Value ArrConcat(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* arr = SelfArray(self);
  std::vector<Value> out = arr ? arr->elements : std::vector<Value>{};
  for (const Value& v : a) {
    if (v.IsObject() && v.o->cls == ObjClass::Array)
      out.insert(out.end(), v.o->elements.begin(), v.o->elements.end());
    else
      out.push_back(v);
    if (out.size() > AvmMachine::kMaxElements) break;
  }
  return Value(m.NewArray(out));
}

namespace SortFlag {
// Separate bits, so that a script can add them up: 18 sorts by number, descending.
// InstallPrimitives defines the same values on Array, and the two lists must agree.
constexpr int CaseInsensitive = 1, Descending = 2, UniqueSort = 4, ReturnIndexedArray = 8,
              Numeric = 16;
}

// Gives the ascending order; SortWith applies Descending. As text "10" comes before "9", and with
// Numeric it comes after. A value that converts to NaN is neither smaller nor larger and so counts
// as equal to everything.
int CompareDefault(AvmMachine& m, const Value& x, const Value& y, int flags) {
  if (flags & SortFlag::Numeric) {
    const double a = m.ToNumber(x), b = m.ToNumber(y);
    return a < b ? -1 : a > b ? 1 : 0;
  }
  std::string a = m.ToString(x), b = m.ToString(y);
  if (flags & SortFlag::CaseInsensitive) {
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return a < b ? -1 : a > b ? 1 : 0;
}

// A stable merge sort that stays inside its range whatever the comparison answers: a script's
// compare function need not be consistent, which the standard sorts take for granted.
void MergeSortIndices(std::vector<size_t>& order, const std::function<bool(size_t, size_t)>& less) {
  std::vector<size_t> merged(order.size());
  for (size_t width = 1; width < order.size(); width *= 2) {
    for (size_t lo = 0; lo < order.size(); lo += 2 * width) {
      // Both bounds are cut to the length, because the last pair of runs may be short or lack its
      // second run, which is then empty. The right element is taken just when it is strictly less,
      // which keeps equal elements in order.
      const size_t mid = std::min(lo + width, order.size());
      const size_t hi = std::min(lo + 2 * width, order.size());
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) merged[k++] = less(order[j], order[i]) ? order[j++] : order[i++];
      while (i < mid) merged[k++] = order[i++];
      while (j < hi) merged[k++] = order[j++];
    }
    order.swap(merged);
  }
}

// The player's own quicksort, whose order of comparisons a script's compare function sees
// (and whose order of equal elements scripts get): the first element of a range is the pivot,
// compared first with the elements from the left, then from the right.
void QuickSortIndices(std::vector<size_t>& order, const std::function<int(size_t, size_t)>& cmp) {
  // A stack of ranges replaces recursion, so a badly split array does not use up the native stack.
  // Both ends are inclusive and signed: an empty array starts with 0 to -1, and a pivot that lands
  // at 0 leaves such a range on its left.
  std::vector<std::pair<ptrdiff_t, ptrdiff_t>> ranges{{0, ptrdiff_t(order.size()) - 1}};
  while (!ranges.empty()) {
    const auto [lo, hi] = ranges.back();
    ranges.pop_back();
    if (lo >= hi) continue;
    const size_t pivot = order[lo];
    ptrdiff_t i = lo + 1, j = hi;
    for (;;) {
      while (i < j && cmp(pivot, order[i]) > 0) ++i;
      while (j > lo && cmp(pivot, order[j]) <= 0) --j;
      if (i >= j) break;
      // Here i stands on an element not below the pivot and j on one below it. For the values 2,
      // 3, 1 the pivot is 2; 3 and 1 change places, j then stops at the 1, and the exchange after
      // the loop gives 1, 2, 3.
      std::swap(order[i], order[j]);
    }
    std::swap(order[lo], order[j]);
    ranges.push_back({j + 1, hi});
    // The left part is pushed last and so sorted first. Changing the two pushes would change the
    // order of calls a compare function sees.
    ranges.push_back({lo, j - 1});
  }
}

// Sorted input takes the quicksort a time that grows with the square of the length: long
// arrays sorted by the built-in comparison take a merge sort, which gives the same order but
// for equal elements.
constexpr size_t kQuickSortLimit = 4096;

// Sorts a list of indices instead of the elements, which serves the three outcomes: a sorted
// array, an array of indices, or 0 for a failed unique sort. cmp must answer in ascending order,
// and scripted tells that it runs a script's function.
Value SortWith(AvmMachine& m, AvmObject* arr,
               const std::function<int(const Value&, const Value&)>& cmp, int flags,
               bool scripted = false) {
  std::vector<size_t> order(arr->elements.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The elements as they were: the compare function may change the array while it runs.
  const std::vector<Value> el = arr->elements;
  const auto compare = [&](size_t x, size_t y) {
    const int c = cmp(el[x], el[y]);
    return flags & SortFlag::Descending ? -c : c;
  };
  // A script's function gets the quicksort at whatever length, since its calls are visible to the
  // script.
  if (scripted || order.size() <= kQuickSortLimit)
    QuickSortIndices(order, compare);
  else
    MergeSortIndices(order, [&](size_t x, size_t y) { return compare(x, y) < 0; });
  if (flags & SortFlag::UniqueSort) {
    // Once sorted, equal elements stand next to each other, so comparing neighbours is enough. On
    // a match the answer is 0 and the array keeps its order. A script's compare function gets
    // these extra calls too.
    for (size_t i = 1; i < order.size(); ++i) {
      if (cmp(el[order[i - 1]], el[order[i]]) == 0) return Value(0);
    }
  }
  if (flags & SortFlag::ReturnIndexedArray) {
    std::vector<Value> idx;
    // The indices refer to the order before the sort, and the array itself is not changed: [30,
    // 10, 20] sorted by number gives [1, 2, 0].
    for (size_t i : order) idx.push_back(Value(static_cast<double>(i)));
    return Value(m.NewArray(idx));
  }
  std::vector<Value> sorted;
  for (size_t i : order) sorted.push_back(el[i]);
  // Replaces the whole content, so changes the compare function made to the elements during the
  // sort are lost.
  arr->elements = std::move(sorted);
  return Value(arr);
}

Value ArrSort(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* arr = SelfArray(self);
  if (!arr) return {};
  Value fn;
  int flags = 0;
  // The flags come second after a compare function and first without one.
  if (!a.empty() && a[0].IsObject() && a[0].o->IsCallable()) {
    fn = a[0];
    if (a.size() > 1) flags = ToInt32(m.ToNumber(a[1]));
  } else if (!a.empty()) {
    flags = ToInt32(m.ToNumber(a[0]));
  }
  // With a compare function, Numeric and CaseInsensitive have no effect, because CompareDefault is
  // not used. The answer is reduced to its sign, and NaN counts as equal.
  if (fn.IsObject()) {
    return SortWith(
        m, arr,
        [&](const Value& x, const Value& y) {
          Args args{x, y};
          const double r = m.ToNumber(m.Call(fn, Value(), args));
          return r < 0 ? -1 : r > 0 ? 1 : 0;
        },
        flags, true);
  }
  return SortWith(
      m, arr, [&](const Value& x, const Value& y) { return CompareDefault(m, x, y, flags); },
      flags);
}

Value ArrSortOn(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* arr = SelfArray(self);
  if (!arr || a.empty()) return {};
  std::vector<std::string> fields;
  if (a[0].IsObject() && a[0].o->cls == ObjClass::Array) {
    // A copy: the elements' toString may change the array.
    const std::vector<Value> items = a[0].o->elements;
    for (const Value& v : items) fields.push_back(m.ToString(v));
  } else {
    fields.push_back(m.ToString(a[0]));
  }
  // One set of flags applies to all the fields.
  const int flags = a.size() > 1 ? ToInt32(m.ToNumber(a[1])) : 0;
  // The fields are tried in the order given, and the first that differs decides. Later ones serve
  // to break ties.
  return SortWith(
      m, arr,
      [&](const Value& x, const Value& y) {
        for (const std::string& f : fields) {
          const int c = CompareDefault(m, m.Get(x, f), m.Get(y, f), flags);
          if (c) return c;
        }
        return 0;
      },
      flags);
}

// ---- Math ----

Value MathFn(AvmMachine& m, Args& a, double (*f)(double)) {
  return Value(f(ArgNumber(m, a, 0)));
}
// The lambda takes and returns double, which settles the choice among the overloads of the
// standard functions, and as it captures nothing it converts to the plain function pointer MathFn
// wants.
#define MATH1(NAME, EXPR)                               \
  Value NAME(AvmMachine& m, AvmObject*, Args& a) {      \
    return MathFn(m, a, [](double x) { return EXPR; }); \
  }
MATH1(MathAbs, std::fabs(x))
MATH1(MathCeil, std::ceil(x))
MATH1(MathFloor, std::floor(x))
MATH1(MathRound, std::floor(x + 0.5))
MATH1(MathSqrt, std::sqrt(x))
MATH1(MathSin, std::sin(x))
MATH1(MathCos, std::cos(x))
MATH1(MathTan, std::tan(x))
MATH1(MathAsin, std::asin(x))
MATH1(MathAcos, std::acos(x))
MATH1(MathAtan, std::atan(x))
MATH1(MathExp, std::exp(x))
MATH1(MathLog, std::log(x))
#undef MATH1
Value MathAtan2(AvmMachine& m, AvmObject*, Args& a) {
  return Value(std::atan2(ArgNumber(m, a, 0), ArgNumber(m, a, 1)));
}
Value MathPow(AvmMachine& m, AvmObject*, Args& a) {
  return Value(std::pow(ArgNumber(m, a, 0), ArgNumber(m, a, 1)));
}
Value MathMin(AvmMachine& m, AvmObject*, Args& a) {
  if (a.empty()) return Value(INFINITY);
  double r = INFINITY;
  for (const Value& v : a) {
    const double x = m.ToNumber(v);
    // Needs its own check, as std::min would keep or drop a NaN depending on its place. The
    // arguments after it are not converted. MathMax does the same.
    if (std::isnan(x)) return Value(NAN);
    r = std::min(r, x);
  }
  return Value(r);
}
Value MathMax(AvmMachine& m, AvmObject*, Args& a) {
  if (a.empty()) return Value(-INFINITY);
  double r = -INFINITY;
  for (const Value& v : a) {
    const double x = m.ToNumber(v);
    if (std::isnan(x)) return Value(NAN);
    r = std::max(r, x);
  }
  return Value(r);
}
Value MathRandom(AvmMachine&, AvmObject*, Args&) {
  // Adding 1 to the divisor keeps the result below 1. The sum is made in double because RAND_MAX
  // may be the largest int.
  return Value(static_cast<double>(std::rand()) / (static_cast<double>(RAND_MAX) + 1));
}

// ---- Date (local time is UTC) ----

double NowMs(AvmMachine& m) {
  using namespace std::chrono;
  (void)m;
  return static_cast<double>(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}
double DaysFromCivil(double y, double mo, double d) {
  // Months count from zero and may lie outside the year: 14 adds a year and leaves 2, while -1
  // takes a year away and leaves 11. fmod keeps the sign, hence the correction two lines down.
  y += std::floor(mo / 12);
  mo = std::fmod(mo, 12);
  if (mo < 0) mo += 12;
  const double yy = mo < 2 ? y - 1 : y;
  // Rounds down instead of towards zero, so the year within the era stays between 0 and 399 for
  // negative years too: -1 gives era -1 and year 399.
  const double era = std::floor(yy / 400);
  const double yoe = yy - era * 400;
  const double mp = std::fmod(mo + 9, 12);
  const double doy = std::floor((153 * mp + 2) / 5) + d - 1;
  const double doe = yoe * 365 + std::floor(yoe / 4) - std::floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468;
}
// The parts of a time as the getters return them. Month counts from 0 for January and weekday from
// 0 for Sunday, while day starts at 1.
struct Civil {
  double year, month, day, hours, minutes, seconds, ms, weekday;
};
// Splits milliseconds since 1970 into days and a rest, then turns the days into a date in years
// that begin in March, which puts the leap day last. Time 0 gives 1 January 1970.
Civil ToCivil(double t) {
  // Rounding down keeps the rest positive before 1970: -1 gives day -1 and a rest of 86399999, the
  // last millisecond of 31 December 1969.
  const double days = std::floor(t / 86400000.0);
  double rest = t - days * 86400000.0;
  Civil c{};
  c.hours = std::floor(rest / 3600000);
  rest -= c.hours * 3600000;
  c.minutes = std::floor(rest / 60000);
  rest -= c.minutes * 60000;
  c.seconds = std::floor(rest / 1000);
  c.ms = rest - c.seconds * 1000;
  // Day 0 was a Thursday, hence the 4. For earlier days fmod may answer below zero, which the next
  // line corrects.
  c.weekday = std::fmod(days + 4, 7);
  if (c.weekday < 0) c.weekday += 7;
  const double z = days + 719468;
  const double era = std::floor(z / 146097);
  const double doe = z - era * 146097;
  const double yoe = std::floor(
      (doe - std::floor(doe / 1460) + std::floor(doe / 36524) - std::floor(doe / 146096)) / 365);
  const double doy = doe - (365 * yoe + std::floor(yoe / 4) - std::floor(yoe / 100));
  const double mp = std::floor((5 * doy + 2) / 153);
  c.day = doy - std::floor((153 * mp + 2) / 5) + 1;
  // Month 0 of the inner year is March, which is 2 here, and 10 and 11 are January and February.
  // Those two belong to the next calendar year, hence the 1 added below.
  c.month = mp < 10 ? mp + 2 : mp - 10;
  c.year = yoe + era * 400 + (c.month < 2 ? 1 : 0);
  return c;
}
// No argument gives the present time, one gives milliseconds, and two or more give fields from the
// year down to milliseconds. A field that is NaN makes the whole time NaN, which the rest of the
// code treats as an invalid date.
Value DateConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  self->cls = ObjClass::Date;
  double t = NowMs(m);
  if (a.size() == 1) {
    t = m.ToNumber(a[0]);
  } else if (a.size() >= 2) {
    // Fields left out are zero, except the day, which starts at 1.
    double f[7] = {0, 0, 1, 0, 0, 0, 0};
    for (size_t i = 0; i < 7 && i < a.size(); ++i) f[i] = m.ToNumber(a[i]);
    // Years from 0 to 99 are taken as 1900 to 1999.
    if (f[0] >= 0 && f[0] < 100) f[0] += 1900;
    t = DaysFromCivil(f[0], f[1], f[2]) * 86400000.0 + f[3] * 3600000 + f[4] * 60000 + f[5] * 1000 +
        f[6];
  }
  self->primitive = Value(t);
  return Value(self);
}
Value DateCtor(AvmMachine& m, AvmObject*, Args&) {
  Args none;
  AvmObject* d = m.NewPlain();
  DateConstruct(m, d, none);
  return Value(m.ToString(Value(d)));
}
// NaN stands for both an invalid date and an object that is no date, so the getters need a single
// check for the two.
double DateOf(AvmObject* self) {
  return self && self->cls == ObjClass::Date ? self->primitive.n : NAN;
}
#define DATEGET(NAME, FIELD)                        \
  Value NAME(AvmMachine&, AvmObject* self, Args&) { \
    const double t = DateOf(self);                  \
    if (std::isnan(t)) return Value(NAN);           \
    return Value(ToCivil(t).FIELD);                 \
  }
DATEGET(DateYear, year)
DATEGET(DateMonth, month)
DATEGET(DateDay, day)
DATEGET(DateHours, hours)
DATEGET(DateMinutes, minutes)
DATEGET(DateSeconds, seconds)
DATEGET(DateMs, ms)
DATEGET(DateWeekday, weekday)
#undef DATEGET
Value DateTime(AvmMachine&, AvmObject* self, Args&) {
  return Value(DateOf(self));
}
Value DateSetTime(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self || self->cls != ObjClass::Date) return {};
  // Without an argument the time becomes NaN, and the date is invalid from then on.
  self->primitive = Value(ArgNumber(m, a, 0));
  return self->primitive;
}
Value DateToString(AvmMachine&, AvmObject* self, Args&) {
  const double t = DateOf(self);
  if (std::isnan(t)) return Value("Invalid Date");
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const Civil c = ToCivil(t);
  char buf[80];
  // Time 0 prints as "Thu Jan 1 00:00:00 GMT+0000 1970", with the day of the month not padded.
  std::snprintf(buf, sizeof buf, "%s %s %d %02d:%02d:%02d GMT+0000 %d",
                days[static_cast<int>(c.weekday)], months[static_cast<int>(c.month)],
                static_cast<int>(c.day), static_cast<int>(c.hours), static_cast<int>(c.minutes),
                static_cast<int>(c.seconds), static_cast<int>(c.year));
  return Value(buf);
}
Value DateUTC(AvmMachine& m, AvmObject*, Args& a) {
  // A throwaway object lets the fields go through the same code as new Date, and just the
  // resulting number is kept.
  AvmObject* d = m.NewPlain();
  DateConstruct(m, d, a);
  return d->primitive;
}

// ---- installing ----

AvmObject* MakeClass(AvmMachine& m, const std::string& name, NativeFn call, NativeFn construct,
                     AvmObject* proto) {
  // Ties the three places together: the constructor points to the prototype, the prototype points
  // back through "constructor", and the global name leads to the constructor. call runs for
  // Name(...) and construct for new Name(...). The constructor is returned so that statics can be
  // added.
  AvmObject* ctor = m.NewNative(call);
  ctor->construct = construct;
  m.Define(ctor, "prototype", Value(proto), PropFlag::DontEnum | PropFlag::DontDelete);
  m.Define(proto, "constructor", Value(ctor));
  m.Define(m.Global(), name, Value(ctor));
  return ctor;
}

void InstallObjectAndFunction(AvmMachine& m) {
  // This prototype and the one for functions below come from the machine, while those of the other
  // classes are made during installation.
  AvmObject* op = m.ObjectProto();
  AvmObject* object = MakeClass(m, "Object", ObjectCtor, ObjectConstruct, op);
  m.DefineNative(object, "registerClass", RegisterClass);
  m.DefineNative(op, "toString", ObjectToString);
  m.DefineNative(op, "toLocaleString", ObjectToString);
  m.DefineNative(op, "valueOf", ObjectValueOf);
  m.DefineNative(op, "hasOwnProperty", HasOwnProperty);
  m.DefineNative(op, "isPropertyEnumerable", IsPropertyEnumerable);
  m.DefineNative(op, "isPrototypeOf", IsPrototypeOf);
  m.DefineNative(op, "addProperty", AddProperty);
  m.DefineNative(op, "watch", Watch);
  m.DefineNative(op, "unwatch", Unwatch);
  AvmObject* fp = m.FunctionProto();
  // Function shares the call of Object and has no native construct.
  MakeClass(m, "Function", ObjectCtor, nullptr, fp);
  m.DefineNative(fp, "call", FunctionCall);
  m.DefineNative(fp, "apply", FunctionApply);
}

void InstallPrimitives(AvmMachine& m) {
  AvmObject* bp = m.NewPlain();
  // The prototype is itself a Boolean object holding false, so valueOf works on it directly. The
  // Number, String and Array prototypes likewise belong to their own class.
  bp->cls = ObjClass::Boolean;
  bp->primitive = Value(false);
  MakeClass(m, "Boolean", BooleanCtor, BooleanConstruct, bp);
  m.DefineNative(bp, "toString", PrimitiveToString);
  m.DefineNative(bp, "valueOf", ObjectValueOf);
  AvmObject* np = m.NewPlain();
  np->cls = ObjClass::Number;
  np->primitive = Value(0.0);
  AvmObject* number = MakeClass(m, "Number", NumberCtor, NumberConstruct, np);
  m.DefineNative(np, "toString", PrimitiveToString);
  m.DefineNative(np, "valueOf", ObjectValueOf);
  const uint8_t fixed = PropFlag::DontEnum | PropFlag::DontDelete | PropFlag::ReadOnly;
  m.Define(number, "MAX_VALUE", Value(1.7976931348623157e308), fixed);
  m.Define(number, "MIN_VALUE", Value(4.9406564584124654e-324), fixed);
  m.Define(number, "NaN", Value(NAN), fixed);
  m.Define(number, "POSITIVE_INFINITY", Value(INFINITY), fixed);
  m.Define(number, "NEGATIVE_INFINITY", Value(-INFINITY), fixed);
  AvmObject* sp = m.NewPlain();
  sp->cls = ObjClass::String;
  sp->primitive = Value("");
  AvmObject* string = MakeClass(m, "String", StringCtor, StringConstruct, sp);
  m.DefineNative(string, "fromCharCode", StrFromCharCode);
  m.DefineNative(sp, "toString", PrimitiveToString);
  m.DefineNative(sp, "valueOf", ObjectValueOf);
  m.DefineNative(sp, "charAt", StrCharAt);
  m.DefineNative(sp, "charCodeAt", StrCharCodeAt);
  m.DefineNative(sp, "indexOf", StrIndexOf);
  m.DefineNative(sp, "lastIndexOf", StrLastIndexOf);
  m.DefineNative(sp, "substr", StrSubstr);
  m.DefineNative(sp, "substring", StrSubstring);
  m.DefineNative(sp, "slice", StrSlice);
  m.DefineNative(sp, "toUpperCase", StrUpper);
  m.DefineNative(sp, "toLowerCase", StrLower);
  m.DefineNative(sp, "split", StrSplit);
  m.DefineNative(sp, "concat", StrConcat);
  AvmObject* ap = m.NewPlain();
  ap->cls = ObjClass::Array;
  AvmObject* array = MakeClass(m, "Array", ArrayCtor, ArrayConstruct, ap);
  // These must stay equal to the bits in SortFlag, which SortWith and CompareDefault test.
  m.Define(array, "CASEINSENSITIVE", Value(1));
  m.Define(array, "DESCENDING", Value(2));
  m.Define(array, "UNIQUESORT", Value(4));
  m.Define(array, "RETURNINDEXEDARRAY", Value(8));
  m.Define(array, "NUMERIC", Value(16));
  m.DefineNative(ap, "push", ArrPush);
  m.DefineNative(ap, "pop", ArrPop);
  m.DefineNative(ap, "shift", ArrShift);
  m.DefineNative(ap, "unshift", ArrUnshift);
  m.DefineNative(ap, "reverse", ArrReverse);
  m.DefineNative(ap, "join", ArrJoin);
  m.DefineNative(ap, "toString", ArrToString);
  m.DefineNative(ap, "slice", ArrSlice);
  m.DefineNative(ap, "splice", ArrSplice);
  m.DefineNative(ap, "concat", ArrConcat);
  m.DefineNative(ap, "sort", ArrSort);
  m.DefineNative(ap, "sortOn", ArrSortOn);
  // Hands the prototypes to the machine in the order array, string, number, boolean. The four have
  // the same type, so the compiler would not notice two of them exchanged.
  m.SetProtos(ap, sp, np, bp, nullptr);
}

void InstallMathAndDate(AvmMachine& m) {
  AvmObject* math = m.NewPlain();
  m.Define(m.Global(), "Math", Value(math));
  const std::pair<const char*, NativeFn> fns[] = {
      {"abs", MathAbs},   {"ceil", MathCeil},    {"floor", MathFloor}, {"round", MathRound},
      {"sqrt", MathSqrt}, {"sin", MathSin},      {"cos", MathCos},     {"tan", MathTan},
      {"asin", MathAsin}, {"acos", MathAcos},    {"atan", MathAtan},   {"exp", MathExp},
      {"log", MathLog},   {"atan2", MathAtan2},  {"pow", MathPow},     {"min", MathMin},
      {"max", MathMax},   {"random", MathRandom}};
  for (const auto& [name, fn] : fns) m.DefineNative(math, name, fn);
  const uint8_t fixed = PropFlag::DontEnum | PropFlag::DontDelete | PropFlag::ReadOnly;
  m.Define(math, "PI", Value(M_PI), fixed);
  m.Define(math, "E", Value(M_E), fixed);
  m.Define(math, "LN2", Value(M_LN2), fixed);
  m.Define(math, "LN10", Value(M_LN10), fixed);
  m.Define(math, "LOG2E", Value(M_LOG2E), fixed);
  m.Define(math, "LOG10E", Value(M_LOG10E), fixed);
  m.Define(math, "SQRT2", Value(M_SQRT2), fixed);
  m.Define(math, "SQRT1_2", Value(M_SQRT1_2), fixed);
  AvmObject* dp = m.NewPlain();
  AvmObject* date = MakeClass(m, "Date", DateCtor, DateConstruct, dp);
  m.DefineNative(date, "UTC", DateUTC);
  // Local time is UTC here, so each getter and its UTC twin share one function. The table also
  // carries setTime and toString, which are no getters but are defined the same way.
  const std::pair<const char*, NativeFn> getters[] = {
      {"getFullYear", DateYear},      {"getMonth", DateMonth},
      {"getDate", DateDay},           {"getHours", DateHours},
      {"getMinutes", DateMinutes},    {"getSeconds", DateSeconds},
      {"getMilliseconds", DateMs},    {"getDay", DateWeekday},
      {"getUTCFullYear", DateYear},   {"getUTCMonth", DateMonth},
      {"getUTCDate", DateDay},        {"getUTCHours", DateHours},
      {"getUTCMinutes", DateMinutes}, {"getUTCSeconds", DateSeconds},
      {"getUTCMilliseconds", DateMs}, {"getUTCDay", DateWeekday},
      {"getTime", DateTime},          {"valueOf", DateTime},
      {"setTime", DateSetTime},       {"toString", DateToString}};
  for (const auto& [name, fn] : getters) m.DefineNative(dp, name, fn);
}

void InstallGlobals(AvmMachine& m) {
  AvmObject* g = m.Global();
  const std::pair<const char*, NativeFn> fns[] = {{"trace", Trace},
                                                  {"isNaN", IsNaN},
                                                  {"isFinite", IsFinite},
                                                  {"parseInt", ParseInt},
                                                  {"parseFloat", ParseFloat},
                                                  {"escape", Escape},
                                                  {"unescape", Unescape},
                                                  {"getTimer", GetTimer},
                                                  {"setInterval", SetInterval},
                                                  {"clearInterval", ClearInterval},
                                                  {"ASSetPropFlags", ASSetPropFlags}};
  for (const auto& [name, fn] : fns) m.DefineNative(g, name, fn);
  // Unlike Number.NaN, these two globals are defined without the read-only flags.
  m.Define(g, "NaN", Value(NAN));
  m.Define(g, "Infinity", Value(INFINITY));
}

}  // namespace

// The one entry point outside the unnamed namespace. The machine must already be able to supply
// its global object and the object and function prototypes, since the steps below attach to them.
void InstallBuiltins(AvmMachine& m) {
  InstallObjectAndFunction(m);
  InstallPrimitives(m);
  InstallMathAndDate(m);
  InstallGlobals(m);
}

}  // namespace trevanne::avm1
