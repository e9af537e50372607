/*
 * Parses one JSON text by recursive descent into a JsonValue tree. ParseJson builds a Reader,
 * whose Document reads a value and then insists on the end of the text; Value picks the branch
 * from the next character, and Members and Items call it back one level deeper. The steps share
 * the reading place at_, and a broken rule throws from Fail, which ParseJson turns into false and
 * a message.
 */
#include "tests/support/JsonReader.h"

#include <cstdlib>
#include <stdexcept>

namespace trevanne::test {
namespace {

class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}

  JsonValue Document() {
    JsonValue value = Value(0);
    Blanks();
    if (at_ != text_.size()) Fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw std::runtime_error("at " + std::to_string(at_) + ": " + why);
  }

  void Blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  // Gives '\0' at the end of the text, which matches no character the grammar looks for, so
  // callers need no bounds check of their own.
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected '") + c + "'");
    ++at_;
  }

  void Word(const char* word) {
    for (const char* p = word; *p; ++p) Expect(*p);
  }

  JsonValue Value(int depth) {
    // Bounds the recursion, so deeply nested input ends in an error and not in an exhausted stack.
    // The outermost value has depth 0, so 201 nested arrays pass and 202 fail.
    if (depth > 200) Fail("nested too deep");
    Blanks();
    JsonValue v;
    switch (Peek()) {
      case '{':
        v.kind = JsonValue::Kind::Object;
        Members(v, depth);
        break;
      case '[':
        v.kind = JsonValue::Kind::Array;
        Items(v, depth);
        break;
      case '"':
        v.kind = JsonValue::Kind::String;
        v.text = String();
        break;
      case 't':
        Word("true");
        v.kind = JsonValue::Kind::Bool;
        v.boolean = true;
        break;
      case 'f':
        Word("false");
        v.kind = JsonValue::Kind::Bool;
        break;
      case 'n':
        // Kind::Null is the default, so only the word needs checking.
        Word("null");
        break;
      default:
        v.kind = JsonValue::Kind::Number;
        v.number = Number();
    }
    return v;
  }

  void Members(JsonValue& v, int depth) {
    Expect('{');
    Blanks();
    if (Peek() == '}') {
      ++at_;
      return;
    }
    for (;;) {
      Blanks();
      const std::string key = String();
      // The assignment below would silently replace the first value, so a repeated key is refused
      // here.
      if (v.members.count(key)) Fail("key " + key + " twice");
      Blanks();
      Expect(':');
      v.members[key] = Value(depth + 1);
      Blanks();
      if (Peek() == '}') {
        ++at_;
        return;
      }
      Expect(',');
    }
  }

  void Items(JsonValue& v, int depth) {
    Expect('[');
    Blanks();
    if (Peek() == ']') {
      ++at_;
      return;
    }
    for (;;) {
      v.items.push_back(Value(depth + 1));
      Blanks();
      if (Peek() == ']') {
        ++at_;
        return;
      }
      // After the comma the loop demands another value, so [1,] fails at the bracket.
      Expect(',');
    }
  }

  double Number() {
    const size_t start = at_;
    if (Peek() == '-') ++at_;
    // A leading zero stands alone: in 01 the number ends after the 0, and the 1 then fails in the
    // caller as text that does not belong there.
    if (Peek() == '0') {
      ++at_;
    } else if (Peek() >= '1' && Peek() <= '9') {
      Digits();
    } else {
      Fail("not a value");
    }
    if (Peek() == '.') {
      ++at_;
      if (!Digits()) Fail("no digits after the point");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-') ++at_;
      if (!Digits()) Fail("no digits in the exponent");
    }
    // The syntax is already checked, so strtod only converts; a value too large for a double, such
    // as 1e999, comes back as infinity.
    return std::strtod(text_.substr(start, at_ - start).c_str(), nullptr);
  }

  bool Digits() {
    const size_t start = at_;
    while (Peek() >= '0' && Peek() <= '9') ++at_;
    return at_ > start;
  }

  // Reads exactly four hex digits in either case, so 00e9 gives 14 * 16 + 9 = 233.
  unsigned Hex4() {
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = Peek();
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) Fail("bad \\u escape");
      code = code * 16 + static_cast<unsigned>(digit);
      ++at_;
    }
    return code;
  }

  // The lead byte carries the top bits and each following byte six more. For 0xE9 that is 0xC0 |
  // 0x03 and 0x80 | 0x29, so the bytes C3 A9.
  static void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  void Escape(std::string& out) {
    const char c = Peek();
    ++at_;
    switch (c) {
      case '"':
        out += '"';
        return;
      case '\\':
        out += '\\';
        return;
      case '/':
        out += '/';
        return;
      case 'b':
        out += '\b';
        return;
      case 'f':
        out += '\f';
        return;
      case 'n':
        out += '\n';
        return;
      case 'r':
        out += '\r';
        return;
      case 't':
        out += '\t';
        return;
      case 'u':
        break;
      default:
        Fail("bad escape");
    }
    unsigned code = Hex4();
    // A high surrogate must be followed at once by an escaped low one, and each supplies ten bits:
    // D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (code >= 0xD800 && code <= 0xDBFF) {
      Word("\\u");
      const unsigned low = Hex4();
      if (low < 0xDC00 || low > 0xDFFF) Fail("lone surrogate");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      Fail("lone surrogate");
    }
    AppendUtf8(out, code);
  }

  // The length of the UTF-8 sequence at the reading place; fails on bytes that are not one.
  size_t Utf8Length() const {
    // Past the end this reads as 0, which fails the continuation test below, so a sequence cut off
    // by the end of the text is refused.
    const auto byte = [&](size_t k) {
      return at_ + k < text_.size() ? static_cast<unsigned char>(text_[at_ + k]) : 0;
    };
    const unsigned char lead = byte(0);
    // Bytes 0x80 to 0xBF are continuations and cannot lead; 0xC0 and 0xC1 could only start an
    // overlong form of an ASCII character. Both groups give length 0.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4) Fail("not UTF-8");
    for (size_t k = 1; k < length; ++k) {
      if ((byte(k) & 0xC0) != 0x80) Fail("not UTF-8");
    }
    // The second byte decides these cases: after E0 or F0 a low one makes an overlong form, after
    // ED a high one makes a surrogate, and after F4 a high one passes 0x10FFFF.
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F) ||
        (lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F))
      Fail("not UTF-8");
    return length;
  }

  std::string String() {
    Expect('"');
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) Fail("unterminated string");
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') break;
      if (c < 0x20) Fail("control character in a string");
      if (c == '\\') {
        ++at_;
        Escape(out);
      } else if (c < 0x80) {
        ++at_;
        out += static_cast<char>(c);
      } else {
        const size_t length = Utf8Length();
        out.append(text_, at_, length);
        at_ += length;
      }
    }
    ++at_;
    return out;
  }

  // Held by reference, so the text must outlive the Reader.
  const std::string& text_;
  size_t at_ = 0;
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const {
  // One static null value serves each miss, so a chained lookup such as v["a"]["b"] still works
  // when a is absent.
  static const JsonValue none;
  const auto it = members.find(key);
  return it == members.end() ? none : it->second;
}

bool ParseJson(const std::string& text, JsonValue& value, std::string& error) {
  try {
    // Assigned only after the whole text has been read, so a failed parse leaves value as it was.
    value = Reader(text).Document();
    return true;
  } catch (const std::runtime_error& e) {
    error = e.what();
    return false;
  }
}

}  // namespace trevanne::test
