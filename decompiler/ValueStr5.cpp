// Values and expressions of the Flash 5/6 printer: literals, names, operators, built-in
// functions, calls, object and array literals, and their comments.
#include <cmath>

#include "actions/Act.h"
#include "actions/ActScript.h"
#include "actions/ActionCodes.h"
#include "actions/PushData.h"
#include "core/MyText.h"
#include "core/MyUtils.h"
#include "core/Preferences.h"
#include "decompiler/Decoder.h"
#include "decompiler/Exp.h"
#include "decompiler/ExpNames.h"
#include "decompiler/Printer5.h"

namespace trevanne {

namespace {

// Works byte by byte. Control bytes below 32 without a short escape of their own become \x and two
// hex digits, so byte 0 prints as \x00. Bytes from 127 up pass through unchanged, which keeps
// multi-byte characters whole for Shown, applied to the result by the callers here.
std::string Escaped(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    // Where char is signed, bytes from 128 up are negative. Without this cast they would pass the
    // c < 32 test below and print as control bytes.
    const auto c = static_cast<uint8_t>(ch);
    switch (c) {
      case 8:
        out += "\\b";
        break;
      case 9:
        out += "\\t";
        break;
      case 10:
        out += "\\n";
        break;
      case 12:
        out += "\\f";
        break;
      case 13:
        out += "\\r";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\'':
        out += "\\'";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (c < 32) {
          out += "\\x";
          out += HexDigits(c, 2);
        } else {
          out += ch;
        }
    }
  }
  return out;
}

// Digits count even in first place; callers that mind a leading digit test for it themselves. "$"
// and the zero byte are refused, and IsValidPath relies on the latter at the end of the string.
bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A name that can stand as it is: identifier characters with the path separators of slash
// syntax ("/", "/:", ":", "..") between them.
bool IsValidPath(const std::string& s) {
  const size_t n = s.size();
  if (n == 0) return false;
  // Reads past the end give a zero byte, which matches no separator and no identifier character,
  // so the look-ahead tests below need no bounds checks of their own.
  const auto at = [&](size_t k) { return k < n ? s[k] : '\0'; };
  size_t i = 0;
  while (i < n) {
    const char c = s[i];
    // Each branch takes a separator together with the character that must follow it, so a path
    // cannot end in a separator. "/a:b" passes as "/a" then ":b"; "a.b" fails because a single dot
    // matches no branch, and "/" alone fails for want of a name.
    if (IsIdentifierChar(c)) {
      ++i;
    } else if (c == '/' && at(i + 1) == ':' && IsIdentifierChar(at(i + 2))) {
      i += 3;
    } else if (c == '/' && IsIdentifierChar(at(i + 1))) {
      i += 2;
    } else if (c == '/' && at(i + 1) == '.') {
      // Only the slash is taken. The dots are left for the ".." branch, which still has to find a
      // "/" or ":" after them, so "/../a" passes and "/.." does not.
      ++i;
    } else if (c == ':' && IsIdentifierChar(at(i + 1))) {
      i += 2;
    } else if (c == '.' && at(i + 1) == '.' && (at(i + 2) == '/' || at(i + 2) == ':')) {
      // The separator after the dots stays for the next pass, which checks what follows it: "../x"
      // moves from 0 to 2, then takes "/x".
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

// A name that may follow a dot: an identifier of letters, digits, "_" and "$", not starting
// with a digit.
bool IsMemberName(const std::string& s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (char c : s) {
    if (!IsIdentifierChar(c) && c != '$') return false;
  }
  return true;
}

// A number as the printer shows it: a float, double or integer literal, or a string that is a
// number.
bool NumberOf(const Exp* node, double& value) {
  // Callers should not rely on value after a false result; Property sets it again for that reason.
  if (IsNumericValue(node)) {
    value = GetExpValD(node);
    return true;
  }
  return IsStringValue(node) && ParsesAsDecimal(GetExpStr(node), &value);
}

}  // namespace

// ---- values ----

void Printer5::Literal(const Exp* node, uint8_t flags) {
  // The node must hold a push value, since the result of PushValueOf is used without a null test.
  // Anything computed has to be printed by Operator or Function instead.
  const PushData* value = PushValueOf(node);
  switch (value->ValueType) {
    case PushType::String:
    case PushType::Constant8:
    case PushType::Constant16:
      StringLiteral(value->PlainText());
      break;
    case PushType::Integer:
      Text(value->PlainText(), c_.TextColor);
      break;
    case PushType::Float:
    case PushType::Double:
      NumberLiteral(value);
      break;
    case PushType::Null:
      Text("null", c_.KeywordColor);
      break;
    case PushType::Undefined:
      // Undefined prints nothing when both flags are set, and as the keyword in every other place.
      // Testing only one of the flags would drop it from expressions that need it.
      if (!((flags & kBlockChild) && (flags & kManyStatements))) Text("undefined", c_.KeywordColor);
      break;
    case PushType::Boolean:
      Text(value->PlainText(), c_.KeywordColor);
      break;
    case PushType::Register:
      // A local by its name; a register read before anything was stored in it as itself.
      if (node->Extra >= 0)
        Text(node->Pool().NameAt(node->Extra), c_.TextColor);
      else
        Text("r:" + std::to_string(RegisterRead(node)), c_.ErrorColor);
      break;
    default:
      Text(value->PlainText(), c_.ErrorColor);
      break;
  }
}

// The order of the tests matters. NaN and the infinities are dealt with before any digits are
// made, and the zero test needs signbit because -0 == 0 is true. SpecialDoubleName is asked for
// doubles only, so a float close to such a constant prints as its digits.
void Printer5::NumberLiteral(const PushData* value) {
  const double x = value->GetValue();
  // The values without a literal of their own print as the globals that hold them; a
  // negative zero keeps its sign.
  if (std::isnan(x))
    Text("NaN", c_.KeywordColor);
  else if (std::isinf(x))
    Text(x > 0 ? "Infinity" : "-Infinity", c_.KeywordColor);
  else if (x == 0 && std::signbit(x))
    Text("-0", c_.TextColor);
  else if (const char* name = value->ValueType == PushType::Double ? SpecialDoubleName(x) : nullptr)
    Text(name, c_.KeywordColor);
  else
    Text(value->PlainText(), c_.TextColor);
}

// Only a string that is exactly one line feed becomes the word newline; "a" followed by a line
// feed stays quoted with \n inside. While forced_ is set, a string that parses as a decimal prints
// as a bare number, so the string 12 loses its quotes.
void Printer5::StringLiteral(const std::string& bytes) {
  double number = 0;
  if (bytes.empty())
    Text("\"\"", c_.StringColor);
  else if (bytes == "\n")
    Text("newline", c_.KeywordColor);
  else if (forced_ && ParsesAsDecimal(bytes, &number))
    Text(FloatText(number), c_.OperatorColor);
  else
    Text("\"" + Shown(Escaped(bytes)) + "\"", c_.StringColor);
}

// The known identifiers are asked first, so a name on both lists takes the keyword colour.
int32_t Printer5::IdentifierColor(const std::string& bytes) const {
  return IsKnownIdentifier(bytes) ? c_.KeywordColor
         : IsPropertyName(bytes)  ? c_.PropertyColor
                                  : c_.TextColor;
}

// Validity is judged on the raw bytes, not on the escaped text, whose backslashes would fail the
// test. A name that is no valid path, such as "my var", prints as eval ("my var") so that it still
// reads as one name.
void Printer5::Identifier(const std::string& bytes) {
  const std::string text = Shown(Escaped(bytes));
  if (IsValidPath(bytes)) {
    Text(text, IdentifierColor(bytes));
  } else {
    Text("eval (\"", c_.OperatorColor);
    Text(text, IdentifierColor(bytes));
    Text("\")", c_.OperatorColor);
  }
}

namespace {

// "1x" would read as a number followed by a name.
bool IsVariableName(const std::string& s) {
  // IsValidPath must come first: it refuses the empty string, which makes reading s[0] valid.
  return IsValidPath(s) && !(s[0] >= '0' && s[0] <= '9');
}

}  // namespace

// A missing or dummy name counts as plain, so true does not mean that there is a string to read.
// VariableReference deals with those two cases before it asks.
bool Printer5::IsPlainName(const Exp* name) const {
  return !name || name->Dummy || (IsStringValue(name) && IsVariableName(GetExpStr(name)));
}

void Printer5::VariableReference(const Exp* name, uint8_t flags) {
  if (!name || name->Dummy) {
    // A missing name leaves a marker in the output, and printing goes on with the rest of the
    // expression.
    Marker(1002);
  } else if (IsStringValue(name) && !IsPlainName(name) && IsValidPath(GetExpStr(name))) {
    // Reached by valid paths that start with a digit: "1x" prints as eval ("1x"). Identifier would
    // accept such a path and print it bare, so this branch has to come before it.
    Text("eval (\"", c_.OperatorColor);
    Text(Shown(Escaped(GetExpStr(name))), c_.TextColor);
    Text("\")", c_.OperatorColor);
  } else if (IsStringValue(name)) {
    Identifier(GetExpStr(name));
  } else {
    // The name is itself an expression, so it is printed as code inside eval, without quotes.
    Text("eval ", c_.KeywordColor);
    Text("(", c_.TextColor);
    Node(name, flags);
    Text(")", c_.TextColor);
  }
}

// Prints what follows the object, which the caller has already printed. The name x gives .x, the
// string "my var" gives ["my var"], and a computed or numeric member goes in brackets as an
// expression. IsMemberName allows "$" where IsValidPath does not, so .$x needs no brackets.
void Printer5::MemberAccess(const Exp* member, uint8_t flags) {
  if (!member || member->Dummy) {
    Marker(1003);
  } else if (IsStringValue(member) && IsMemberName(GetExpStr(member))) {
    Text(".", c_.TextColor);
    Text(GetExpStr(member), IdentifierColor(GetExpStr(member)));
  } else if (IsStringValue(member)) {
    // A name that cannot follow a dot: "o.eval (...)" would read as a call.
    Text("[", c_.TextColor);
    StringLiteral(GetExpStr(member));
    Text("]", c_.TextColor);
  } else {
    Text("[", c_.TextColor);
    Node(member, flags);
    Text("]", c_.TextColor);
  }
}

// The property number may arrive as a numeric literal or as a string holding one, hence NumberOf.
// Anything else is looked up as -1.
void Printer5::Property(const Exp* number) {
  if (!number || number->Dummy) {
    Marker(1004);
    return;
  }
  double value = -1;
  if (!NumberOf(number, value)) value = -1;
  const double rounded = std::nearbyint(value);
  // The range is tested before the cast, because converting a double that does not fit an int32_t
  // is undefined. NaN fails the first comparison and so becomes -1 too.
  const int32_t n = rounded >= 0 && rounded < 1000000 ? static_cast<int32_t>(rounded) : -1;
  Text(PropertyName(n), c_.PropertyColor);
}

// ---- operators ----

void Printer5::Binary(const Exp* node, const char* op, int32_t color, uint8_t flags) {
  // Child 1 is the operand pushed last, the right-hand one, so a - b has a in child 2 and b in
  // child 1. Exchanging the two would reverse every subtraction, division and shift.
  Operand(node->Sub(2), flags);
  Text(op, color);
  Operand(node->Sub(1), flags);
}

// Puts a literal on the right: 5 < x prints as x > 5. The swapped operator must be the mirror
// image of op, not its opposite: " >= " goes with " <= ". Two literals keep their order.
void Printer5::Comparison(const Exp* node, const char* op, const char* swapped, int32_t color,
                          uint8_t flags) {
  const Exp* left = node->Sub(2);
  const Exp* right = node->Sub(1);
  // A register read is also a push value, but it stands for a variable, so it must not count as a
  // literal here.
  const auto literal = [](const Exp* x) { return IsPushValue(x) && RegisterRead(x) < 0; };
  if (literal(left) && !literal(right)) {
    Operand(right, flags);
    Text(swapped, color);
    Operand(left, flags);
  } else {
    Operand(left, flags);
    Text(op, color);
    Operand(right, flags);
  }
}

// Prints the opposite of x by turning its operator round where one exists. Flash bytecode has no
// action for >=, so a >= b is stored as a less-than followed by a not, and this brings it back.
// With a literal on the left, the negation of 5 < x goes through Comparison and prints as x <= 5.
void Printer5::Negation(const Exp* x, uint8_t flags) {
  if (!x || x->Dummy) {
    Marker(1008);
    return;
  }
  const uint16_t code = x->Action ? x->Action->ActionID : 0xFFFF;
  const bool pushValue = IsPushValue(x);
  // Push values and nodes without an action get a code that matches no case, so they go on to the
  // boolean test and the general form below.
  switch (pushValue ? 0xFFFF : code) {
    case AC::Equals:
      return Binary(x, " <> ", c_.TextColor, flags);
    case AC::Less:
      return Comparison(x, " >= ", " <= ", c_.OperatorColor, flags);
    case AC::Less2:
      return Comparison(x, " >= ", " <= ", c_.TextColor, flags);
    case AC::Greater:
      return Comparison(x, " <= ", " >= ", c_.TextColor, flags);
    case AC::Not:
      return Node(x->Sub(1), flags);
    case AC::StringEquals:
      return Binary(x, " ne ", c_.KeywordColor, flags);
    case AC::StringLess:
      return Binary(x, " ge ", c_.KeywordColor, flags);
    case AC::StringGreater:
      return Binary(x, " le ", c_.KeywordColor, flags);
    case AC::Equals2:
      return Binary(x, " != ", c_.TextColor, flags);
    default:
      break;
  }
  // A negated boolean literal is worked out here: not true prints as false.
  if (ExpPushType(x) == PushType::Boolean) {
    Text(GetExpValD(x) != 0 ? "false" : "true", c_.KeywordColor);
    return;
  }
  if (forced_)
    Text("not ", c_.KeywordColor);
  else
    Text("!", c_.TextColor);
  Operand(x, flags);
}

// Returns false, with nothing printed, when the action is no operator, so the caller can try
// another printer. node->Action must not be null.
bool Printer5::Operator(const Exp* node, uint8_t flags) {
  const int32_t text = c_.TextColor, op = c_.OperatorColor, keyword = c_.KeywordColor;
  switch (node->Action->ActionID) {
    case AC::Add:
      if (NumericAddWanted())
        NumericAdd(node, flags);
      else
        Binary(node, " + ", op, flags);
      return true;
    case AC::Subtract:
      // A negative value is stored as a subtraction from zero, so 0 - x prints as -x. The test
      // compares the text of the left operand, not its type.
      if (IsPushValue(node->Sub(2)) && GetExpStr(node->Sub(2)) == "0") {
        Text("-", text);
        ObjectOperand(node->Sub(1), flags);  // "--1" would be a decrement
      } else {
        Binary(node, " - ", text, flags);
      }
      return true;
    case AC::Multiply:
      Binary(node, " * ", text, flags);
      return true;
    case AC::Divide:
      Binary(node, " / ", text, flags);
      return true;
    case AC::Modulo:
      Binary(node, " % ", text, flags);
      return true;
    case AC::Equals:
      Binary(node, " == ", op, flags);
      return true;
    case AC::Less:
      Comparison(node, " < ", " > ", op, flags);
      return true;
    case AC::And:
      Binary(node, " and ", keyword, flags);
      return true;
    case AC::Or:
      Binary(node, " or ", keyword, flags);
      return true;
    case AC::StringEquals:
      Binary(node, " eq ", keyword, flags);
      return true;
    case AC::StringLess:
      Binary(node, " lt ", keyword, flags);
      return true;
    case AC::StringAdd:
      Binary(node, " add ", keyword, flags);
      return true;
    case AC::StringGreater:
      Binary(node, " gt ", text, flags);
      return true;
    case AC::Add2:
      Binary(node, " + ", text, flags);
      return true;
    case AC::Equals2:
      Binary(node, " == ", text, flags);
      return true;
    case AC::StrictEquals:
      Binary(node, " === ", text, flags);
      return true;
    case AC::Less2:
      Comparison(node, " < ", " > ", text, flags);
      return true;
    case AC::Greater:
      Binary(node, " > ", text, flags);
      return true;
    case AC::BitAnd:
      Binary(node, " & ", text, flags);
      return true;
    case AC::BitOr:
      Binary(node, " | ", text, flags);
      return true;
    case AC::BitLShift:
      Binary(node, " << ", text, flags);
      return true;
    case AC::BitRShift:
      Binary(node, " >> ", text, flags);
      return true;
    case AC::BitURShift:
      Binary(node, " >>> ", text, flags);
      return true;
    case AC::BitXor:
      // 4294967295 has all 32 bits set, and xor with it flips every bit, which is what ~ does.
      // Only the right operand is tested, so a mask on the left prints as a plain ^.
      if (IsPushValue(node->Sub(1)) && GetExpValD(node->Sub(1)) == 4294967295.0) {
        Text("~", text);
        Operand(node->Sub(2), flags);
      } else {
        Binary(node, " ^ ", text, flags);
      }
      return true;
    case AC::InstanceOf:
      Binary(node, " instanceof ", keyword, flags);
      return true;
    case AC::Not:
      Negation(node->Sub(1), flags);
      return true;
    default:
      return false;
  }
}

bool Printer5::NumericAddWanted() const {
  // From version 5 on "+" compiles to the add that joins strings.
  return swfVersion_ >= 5 && !forced_;
}

// Wraps only the operands that are not known to yield a number: x + 1 prints as Number(x) + 1.
// Without the wrapping, an x holding the string "2" would give "21" instead of 3 when the text is
// compiled again.
void Printer5::NumericAdd(const Exp* node, uint8_t flags) {
  const auto operand = [&](const Exp* x) {
    if (YieldsNumber(x)) return Operand(x, flags);
    Text("Number", c_.KeywordColor);
    Text("(", c_.TextColor);
    Node(x, flags);
    Text(")", c_.TextColor);
  };
  operand(node->Sub(2));
  Text(" + ", c_.OperatorColor);
  operand(node->Sub(1));
}

namespace {

// The built-in functions of one operand.
const char* FunctionName(uint16_t code) {
  // Null means that the action is not in this table; Function then goes on to its own switch.
  switch (code) {
    case AC::StringLength:
      return "length";
    case AC::ToInteger:
      return "int";
    case AC::Random:
      return "random";
    case AC::MBStringLength:
      return "mblength";
    case AC::CharToAscii:
      return "ord";
    case AC::AsciiToChar:
      return "chr";
    case AC::MBCharToAscii:
      return "mbord";
    case AC::MBAsciiToChar:
      return "mbchr";
    case AC::TypeOf:
      return "typeof";
    case AC::TargetPath:
      return "targetPath";
    case AC::ToNumber:
      return "Number";
    case AC::ToString:
      return "String";
    default:
      return nullptr;
  }
}

}  // namespace

// Like Operator, returns false without printing when the action is not handled here. The children
// are numbered from the top of the stack, so child 1 was pushed last.
bool Printer5::Function(const Exp* node, uint8_t flags) {
  const uint16_t code = node->Action->ActionID;
  if (const char* name = FunctionName(code)) {
    Text(name, c_.KeywordColor);
    Text(" (", c_.TextColor);
    Node(node->Sub(1), flags);
    Text(")", c_.TextColor);
    return true;
  }
  switch (code) {
    case AC::StringExtract:
    case AC::MBStringExtract:
      Text(code == AC::StringExtract ? "substring" : "mbsubstring", c_.KeywordColor);
      Text(" (", c_.TextColor);
      // The arguments were pushed in source order, so the first one lies deepest and is printed
      // from child 3.
      Node(node->Sub(3), flags);
      Text(", ", c_.TextColor);
      Node(node->Sub(2), flags);
      Text(", ", c_.TextColor);
      Node(node->Sub(1), flags);
      Text(")", c_.TextColor);
      return true;
    case AC::CastOp:
      // The object is pushed after the class it is cast to.
      Text("cast", c_.KeywordColor);
      Text(" (", c_.TextColor);
      Node(node->Sub(1), flags);
      Text(", ", c_.TextColor);
      Node(node->Sub(2), flags);
      Text(")", c_.TextColor);
      return true;
    case AC::GetTimer:
      Text("getTimer", c_.KeywordColor);
      Text("()", c_.TextColor);
      return true;
    case AC::GetVariable:
      // getVersion() compiles to a read of this variable. It has to be caught before
      // VariableReference, which would print eval ("/:$version") because "$" is not allowed in a
      // path.
      if (IsStringValue(node->Sub(1)) && GetExpStr(node->Sub(1)) == "/:$version") {
        Text("getVersion", c_.KeywordColor);
        Text("()", c_.TextColor);
      } else {
        VariableReference(node->Sub(1), flags);
      }
      return true;
    case AC::GetProperty:
      // With an empty target the property belongs to the current clip, so its name stands alone.
      // Otherwise the target is printed first, and the property number still appears as a name.
      if (GetExpStr(node->Sub(2)).empty()) {
        Property(node->Sub(1));
      } else {
        Text("getProperty", c_.KeywordColor);
        Text("(", c_.TextColor);
        Node(node->Sub(2), flags);
        Text(", ", c_.TextColor);
        Property(node->Sub(1));
        Text(")", c_.TextColor);
      }
      return true;
    case AC::GetMember:
      ObjectOperand(node->Sub(2), flags);
      MemberAccess(node->Sub(1), flags);
      return true;
    case AC::CallFunction:
      Call(node, flags);
      return true;
    case AC::NewObject:
      Text("new ", c_.KeywordColor);
      VariableReference(node->Sub(1), flags);
      Text(" (", c_.TextColor);
      // The second parameter is the first child that is an argument: 2 after a name, 3 after a
      // method and its object, 1 when there are only values, as in an array.
      Arguments(node, 2, flags);
      Text(")", c_.TextColor);
      return true;
    case AC::CallMethod:
      MethodCall(node, flags);
      return true;
    case AC::NewMethod:
      Text("new ", c_.KeywordColor);
      ObjectOperand(node->Sub(2), flags);
      MemberAccess(node->Sub(1), flags);
      Text("(", c_.TextColor);
      Arguments(node, 3, flags);
      Text(")", c_.TextColor);
      return true;
    case AC::InitArray:
      Text("[", c_.TextColor);
      Arguments(node, 1, flags);
      Text("]", c_.TextColor);
      return true;
    case AC::InitObject:
      ObjectLiteral(node, flags);
      return true;
    case AC::Increment:
      // The result is a value, not a change to a variable, so it prints as (x+1) rather than x++.
      // The brackets keep it together inside a larger expression such as (x+1) * 2.
      Text("(", c_.TextColor);
      Operand(node->Sub(1), flags);
      Text("+1", c_.KeywordColor);
      Text(")", c_.TextColor);
      return true;
    case AC::Decrement:
      Text("(", c_.OperatorColor);
      Operand(node->Sub(1), flags);
      Text("-1", c_.TextColor);
      Text(")", c_.OperatorColor);
      return true;
    case AC::Enumerate:
      // Only the tail of a for..in header is printed here. Enumerate holds the name of the object
      // and so goes through VariableReference; EnumerateValue holds the object itself and prints
      // as an expression.
      Text("in ", c_.KeywordColor);
      VariableReference(node->Sub(1), flags);
      return true;
    case AC::EnumerateValue:
      Text("in ", c_.KeywordColor);
      Node(node->Sub(1), flags);
      return true;
    case AC::Delete:
      Text("delete ", c_.KeywordColor);
      // An undefined object means that the name was deleted without one, so a string name prints
      // as a variable and a computed one in brackets. With an object, the usual member form is
      // used.
      if (IsUndefinedValue(node->Sub(2))) {
        if (IsStringValue(node->Sub(1))) {
          VariableReference(node->Sub(1), flags);
        } else {
          Text("[", c_.OperatorColor);
          Node(node->Sub(1), flags);
          Text("]", c_.OperatorColor);
        }
      } else {
        ObjectOperand(node->Sub(2), flags);
        MemberAccess(node->Sub(1), flags);
      }
      return true;
    case AC::Delete2:
      Text("delete ", c_.KeywordColor);
      if (!node->Sub(1) || node->Sub(1)->Dummy)
        Text("null", c_.OperatorColor);
      else
        VariableReference(node->Sub(1), flags);
      return true;
    default:
      return false;
  }
}

void Printer5::Call(const Exp* node, uint8_t flags) {
  const Exp* name = node->Sub(1);
  // A number as the function name prints as it is; VariableReference would wrap it in eval.
  if (IsNumericValue(name))
    Text(GetExpStr(name), c_.OperatorColor);
  else
    VariableReference(name, flags);
  Text("(", c_.TextColor);
  Arguments(node, 2, flags);
  Text(")", c_.TextColor);
  NativeComment(node);
}

void Printer5::MethodCall(const Exp* node, uint8_t flags) {
  const Exp* method = node->Sub(1);
  ObjectOperand(node->Sub(2), flags);
  // An undefined method name means that the object itself is the function being called, so the
  // argument list follows it directly: f(1), not f.undefined(1).
  if (!IsUndefinedValue(method)) {
    if (IsStringValue(method)) {
      MemberAccess(method, flags);
    } else {
      Text("[", c_.KeywordColor);
      Node(method, flags);
      Text("]", c_.KeywordColor);
    }
  }
  Text("(", c_.TextColor);
  Arguments(node, 3, flags);
  // Three children are the method, the object and exactly one argument. The threshold of -1 lets
  // zero through, so setRGB(0) also gets its hex form. The comment goes before the closing
  // bracket, next to the number it explains.
  const bool colour = node->Count() == 3 && !(flags & kNested) && IsStringValue(method) &&
                      GetExpStr(method) == "setRGB";
  if (colour) OtherComment(node->Sub(3), -1);
  Text(")", c_.TextColor);
}

void Printer5::ObjectLiteral(const Exp* node, uint8_t flags) {
  Text("{", c_.TextColor);
  // Children come value, name, value, name ... with the last pair first in the source.
  for (int32_t pair = node->Count() / 2; pair >= 1; --pair) {
    if (pair < node->Count() / 2) Text(", ", c_.TextColor);
    VariableReference(node->Sub(2 * pair), flags);
    Text(":", c_.TextColor);
    Node(node->Sub(2 * pair - 1), flags);
  }
  Text("}", c_.TextColor);
}

void Printer5::OtherComment(const Exp* value, double threshold) {
  if (!Prefs().EnableOtherComments || !IsNumericValue(value)) return;
  const double number = GetExpValD(value);
  // Written as a negated comparison so that NaN is refused as well. The upper limit is 2 to the
  // power 53, beyond which a double no longer holds every whole number, and it also keeps the cast
  // to uint64_t in range.
  if (!(number > threshold) || number < 0 || number >= 9007199254740992.0 ||
      number != std::floor(number))
    return;
  Text(" /* 0x" + HexDigits(static_cast<uint64_t>(number), 6) + " */", c_.CommentColor);
}

// Applies only to calls with exactly two arguments, which with the name make three children. Call
// runs it after the closing bracket, so the comment follows the whole call.
void Printer5::NativeComment(const Exp* call) {
  if (!Prefs().EnableASNativeComments || call->Count() != 3) return;
  std::string name = GetExpStr(call->Sub(1));
  for (char& ch : name) {
    // Lowers ASCII letters only, so that ASnative and ASNative both match the name tested below.
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  if (!IsPushValue(call->Sub(1)) || name != "asnative") return;
  if (!IsNumericValue(call->Sub(2)) || !IsNumericValue(call->Sub(3))) return;
  // Child 2 is the first argument in the source and child 3 the second. A pair without a
  // description gives null, and no comment is printed.
  if (const char* what = ASNativeDescription(GetExpValD(call->Sub(2)), GetExpValD(call->Sub(3))))
    Text(std::string(" /* ") + what + " */ ", c_.CommentColor);
}

}  // namespace trevanne
