/*
 * Conversions and comparisons for ActionScript values: numbers to and from text, strict equality,
 * text length and order, and the wrap to 32-bit integers. The functions keep no state between
 * calls. Strings are held as UTF-8 bytes, and ToUnits and FromUnits lead to UTF-16 units and back;
 * length and ordering build on ToUnits where plain bytes would give another answer. Where the
 * rules depend on the movie's version, the caller passes it in.
 */
#include "player/avm1/AvmValue.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace trevanne::avm1 {

bool StrictlyEqual(const Value& a, const Value& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Kind::Undefined:
    case Kind::Null:
      return true;
    case Kind::Boolean:
      return a.b == b.b;
    case Kind::Number:
      // NaN equals NaN here, unlike in C++, and 0 equals -0.
      return a.n == b.n || (std::isnan(a.n) && std::isnan(b.n));
    case Kind::String:
      return a.s == b.s;
    case Kind::Object:
      return a.o == b.o;
  }
  return false;
}

// Accepts just the spelling an index prints as: "0" and "12" pass, while "", "07" and "-1" do not.
// Nine digits at most keep the value within 32 bits. On false, index is left untouched.
bool IndexOfName(const std::string& name, size_t& index) {
  if (name.empty() || name.size() > 9 || (name.size() > 1 && name[0] == '0')) return false;
  size_t v = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<size_t>(c - '0');
  }
  index = v;
  return true;
}

std::string NumberToString(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  // Catches negative zero too, which would otherwise print as "-0".
  if (x == 0) return "0";
  // Whole numbers below 1e15 print in full. 1e15 itself goes on to the general format and comes
  // out as "1e+15".
  if (std::fabs(x) < 1e15 && x == std::floor(x)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", x);
    return buf;
  }
  char buf[40];
  // Fifteen digits hide the rounding noise of binary fractions, so 0.1 + 0.2 prints as "0.3".
  std::snprintf(buf, sizeof buf, "%.15g", x);
  std::string text = buf;
  const size_t e = text.find('e');
  if (e == std::string::npos) return text;
  // 1e-07 prints as 1e-7, 1e+21 keeps its sign.
  std::string mantissa = text.substr(0, e);
  const char sign = text[e + 1];
  // Skips the sign, then leading zeros, but leaves the last digit: in "1e-07" digits goes from 3
  // to 4, leaving "7".
  size_t digits = e + 2;
  while (digits + 1 < text.size() && text[digits] == '0') ++digits;
  return mantissa + "e" + sign + text.substr(digits);
}

std::string NumberToRadix(double x, int radix) {
  if (radix == 10 || radix < 2 || radix > 36 || !std::isfinite(x)) return NumberToString(x);
  // The fraction is dropped toward zero, so 255.9 in radix 16 gives "ff" and -255 gives "-ff".
  int64_t whole = static_cast<int64_t>(x);
  const bool negative = whole < 0;
  uint64_t u = negative ? static_cast<uint64_t>(-whole) : static_cast<uint64_t>(whole);
  std::string out;
  // The body runs once even for zero, which gives "0" instead of an empty string.
  do {
    out.insert(out.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[u % radix]);
    u /= radix;
  } while (u);
  return negative ? "-" + out : out;
}

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The digits of text from first on in the radix, wrapping at 32 bits as the player's integer
// reading does; false when any character is not such a digit.
bool WrappedDigits(const std::string& text, size_t first, uint32_t radix, uint32_t& out) {
  uint32_t v = 0;
  for (size_t i = first; i < text.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    // 99 lies above the radixes used, so a character that is neither digit nor letter fails the
    // check below.
    const uint32_t d = c >= '0' && c <= '9'   ? static_cast<uint32_t>(c - '0')
                       : c >= 'a' && c <= 'z' ? static_cast<uint32_t>(c - 'a' + 10)
                                              : 99u;
    if (d >= radix) return false;
    v = v * radix + d;
  }
  out = v;
  return true;
}

}  // namespace

// Tries hexadecimal, then octal, then decimal. Blanks are skipped at the front only, so "12 " is
// NaN.
double StringToNumber(const std::string& s, int version) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  if (b == e) return version < 5 ? 0 : NAN;
  std::string t = s.substr(b, e - b);
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    uint32_t v = 0;
    if (!WrappedDigits(t, 2, 16, v)) return NAN;
    // Read as signed, so "0xFFFFFFFF" is -1.
    return static_cast<double>(static_cast<int32_t>(v));
  }
  // A zero before the digits (a sign may come first, no blank) makes them octal.
  const size_t sign = t[0] == '-' || t[0] == '+' ? 1 : 0;
  // "010" is 8 and "-010" is -8. "09" has a digit that is not octal and falls through to decimal
  // 9, and " 010" with its leading blank is decimal 10.
  if (b == 0 && t.size() > sign + 1 && t[sign] == '0') {
    uint32_t v = 0;
    if (WrappedDigits(t, sign + 1, 8, v)) {
      const double x = static_cast<int32_t>(v);
      return t[0] == '-' ? -x : x;
    }
  }
  const char* begin = t.c_str();
  // strtod reads hexadecimal, infinities and NaN spellings that ActionScript does not.
  for (const char* p = begin; *p; ++p) {
    const char c = *p;
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' ||
          c == '+' || c == '-'))
      return NAN;
  }
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  // Text left over makes the whole NaN: "1e" and "1-2" pass the character check, but strtod stops
  // after the 1.
  if (end == begin || *end) return NAN;
  return v;
}

// Decodes leniently and never fails: a lead byte without its continuation bytes becomes a unit of
// its own value, so a lone 0xC3 gives U+00C3.
std::u16string ToUnits(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    size_t extra = 0;
    if (c >= 0xF0 && c < 0xF8) {
      cp = c & 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    }
    if (extra && i + extra >= s.size()) {  // cut short: the byte stands for itself
      extra = 0;
      cp = c;
    }
    bool valid = true;
    for (size_t k = 1; k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!valid) {
      // Just the lead byte is consumed, and the bytes after it are read afresh on the next turn.
      cp = c;
      extra = 0;
    }
    i += 1 + extra;
    // Beyond 16 bits a character takes a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
    // splits into 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string FromUnits(const std::u16string& u) {
  std::string out;
  out.reserve(u.size());
  for (size_t i = 0; i < u.size(); ++i) {
    uint32_t cp = u[i];
    // A pair is joined into one four-byte character. A surrogate without its partner is written as
    // three bytes, which ToUnits turns back into the same unit.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < u.size() && u[i + 1] >= 0xDC00 &&
        u[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (u[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

bool IsAscii(const std::string& s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

size_t TextLength(const std::string& s, int version) {
  // Before version 6 the length counts bytes: an accented letter stored in two bytes counts 2
  // there and 1 from version 6 on. ASCII text has as many units as bytes and needs no decoding.
  if (version < 6 || IsAscii(s)) return s.size();
  return ToUnits(s).size();
}

namespace {
// Going through units joins a surrogate pair whether it was stored as one four-byte character or
// as two three-byte halves.
std::u32string ToCodePoints(const std::string& s) {
  const std::u16string units = ToUnits(s);
  std::u32string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char32_t u = units[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      out.push_back(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      out.push_back(u);
    }
  }
  return out;
}
}  // namespace

bool TextLess(const std::string& a, const std::string& b) {
  // Well-formed UTF-8 already sorts by character; surrogates written one by one (lead byte
  // 0xED) do not.
  if (a.find('\xED') == std::string::npos && b.find('\xED') == std::string::npos) return a < b;
  // By bytes, a pair stored as halves starts with 0xED and would sort before U+FFFD, which starts
  // with 0xEF, though its character is the higher one.
  return ToCodePoints(a) < ToCodePoints(b);
}

int32_t ToInt32(double x) {
  if (!std::isfinite(x)) return 0;
  // The remainder keeps the sign of x and fits easily in 64 bits, so the casts below can wrap it:
  // 4294967297 gives 1, 2147483648 gives -2147483648 and -1.9 gives -1.
  const double m = std::fmod(std::trunc(x), 4294967296.0);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(m)));
}

// The same 32 bits read as unsigned, so -1 gives 4294967295.
uint32_t ToUint32(double x) {
  return static_cast<uint32_t>(ToInt32(x));
}

}  // namespace trevanne::avm1
