// A value of the ActionScript 1/2 machine and the conversions between kinds, which change
// with the SWF version of the movie that runs the script.
#pragma once

#include <cstdint>
#include <string>

namespace trevanne::avm1 {

class AvmObject;

enum class Kind : uint8_t { Undefined, Null, Boolean, Number, String, Object };

struct Value {
  Kind kind = Kind::Undefined;
  bool b = false;
  double n = 0;
  std::string s;
  AvmObject* o = nullptr;

  Value() = default;
  static Value Null() {
    Value v;
    v.kind = Kind::Null;
    return v;
  }
  // An array slot never set: it reads as undefined, but for..in does not name it.
  static Value Hole() {
    Value v;
    v.b = true;
    return v;
  }
  Value(bool x) : kind(Kind::Boolean), b(x) {}
  Value(double x) : kind(Kind::Number), n(x) {}
  Value(int x) : kind(Kind::Number), n(x) {}
  Value(std::string x) : kind(Kind::String), s(std::move(x)) {}
  Value(const char* x) : kind(Kind::String), s(x) {}
  Value(AvmObject* x) : kind(x ? Kind::Object : Kind::Null), o(x) {}

  bool IsUndefined() const { return kind == Kind::Undefined; }
  bool IsHole() const { return kind == Kind::Undefined && b; }
  bool IsNullish() const { return kind == Kind::Undefined || kind == Kind::Null; }
  bool IsNull() const { return kind == Kind::Null; }
  bool IsObject() const { return kind == Kind::Object; }
  bool IsString() const { return kind == Kind::String; }
  bool IsNumber() const { return kind == Kind::Number; }
};

// Strict equality (===): the same kind and value, NaN equal to itself as the player finds it.
bool StrictlyEqual(const Value& a, const Value& b);
// An array index written as a name ("0", "17"); false for other names ("01", "-1", "x").
bool IndexOfName(const std::string& name, size_t& index);

// Numbers as ActionScript prints them: up to 15 significant digits, exponents as 1e+21.
std::string NumberToString(double x);
// Numbers written in a radix from 2 to 36 (toString(radix)).
std::string NumberToRadix(double x, int radix);
// A text read as a number: decimal, 0x hexadecimal, surrounding blanks; NaN otherwise. Before
// version 5 an empty text reads as 0.
double StringToNumber(const std::string& s, int version);
// Texts of movies from version 6 on are UTF-8; scripts count and index them in UTF-16 units.
std::u16string ToUnits(const std::string& utf8);
std::string FromUnits(const std::u16string& units);
bool IsAscii(const std::string& s);
// Texts in the order of their characters, a surrogate pair counting as the character it makes.
bool TextLess(const std::string& a, const std::string& b);
// The length a script sees: UTF-16 units from version 6 on, bytes before.
size_t TextLength(const std::string& s, int version);

// The 32-bit integer of a number, wrapping as the bit operators do.
int32_t ToInt32(double x);
uint32_t ToUint32(double x);

}  // namespace trevanne::avm1
