/*
 * Reads, writes and prints the single values of a Push action. NewPushData picks the class from
 * the type byte, and that class then handles the body in both directions. The type byte is kept in
 * ValueType because two classes serve several types and consult it for their layout or text.
 * Constants hold only an index and look up their text in the referenced pool when asked, so a
 * change to the pool shows at once.
 */
#include "actions/PushData.h"

#include <bit>
#include <charconv>

#include "actions/Act.h"
#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "swf/SwfStream.h"

namespace trevanne {
namespace {

struct SpecialDouble {
  const char* name;
  uint64_t bits;
};

constexpr uint64_t Bits(double x) {
  return std::bit_cast<uint64_t>(x);
}

// Compared bit for bit, in this order: the NaN and infinity entries match only themselves.
constexpr SpecialDouble kSpecialDoubles[] = {
    {"Math.E", Bits(2.718281828459045)},
    {"Math.LN2", Bits(0.6931471805599453)},
    {"Math.LN10", Bits(2.302585092994046)},
    {"Math.LOG2E", Bits(1.4426950408889634)},
    {"Math.LOG10E", Bits(0.4342944819032518)},
    {"Math.PI", Bits(3.141592653589793)},
    {"Math.SQRT1_2", Bits(0.7071067811865476)},
    {"Math.SQRT2", Bits(1.4142135623730951)},
    {"Number.MAX_VALUE", Bits(1.7976931348623157e+308)},
    {"Number.MIN_VALUE", 0x0000000000000001ull},
    {"Number.NaN", 0x7FF8000000000000ull},
    {"Number.NEGATIVE_INFINITY", 0xFFF0000000000000ull},
    {"Number.POSITIVE_INFINITY", 0x7FF0000000000000ull},
    {"Math.PI/180", Bits(0.017453292519943295)},
    {"Math.PI/90", Bits(0.03490658503988659)},
    {"Math.PI/2", Bits(1.5707963267948966)},
    {"Math.PI/4", Bits(0.7853981633974483)},
    {"Math.PI*2", Bits(6.283185307179586)},
};

// Marks a whole number as a floating one: "3" becomes "3.0" or "3.00", while "2.5" stays as it is.
std::string WithDecimals(const std::string& text, const char* decimals) {
  return text.find('.') == std::string::npos ? text + decimals : text;
}

// A whole decimal number, or 0.
double DecimalValue(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // The whole text has to be used up: "12" gives 12, but "12px", " 12" and an empty text give 0. A
  // number too large for a double, such as "1e999", gives 0 as well.
  return result.ec == std::errc() && result.ptr == end ? value : 0;
}

}  // namespace

const char* SpecialDoubleName(double x) {
  // Bits are compared because NaN never equals itself under ==. A NaN with other bits than the
  // table's entry finds no name, and neither does a value one rounding step away from a constant.
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  for (const SpecialDouble& special : kSpecialDoubles) {
    if (special.bits == bits) return special.name;
  }
  return nullptr;
}

PushData::PushData() {
  ObjectID = ObjID::PushData;
}

void PushData::ImportFrom(SwfStream& s, int32_t length) {
  // Clear comes before the body is read, and for a constant it also drops the Pool reference, so
  // that reference must be set after the import. The type byte has to suit the class of this
  // object, which was fixed when it was created.
  Clear();
  ValueType = s.ReadByte();
  ImportBodyFrom(s, length - 1);
}

void PushData::ExportTo(SwfStream& s) {
  s.WriteByte(ValueType);
  ExportBodyTo(s);
}

PushData* NewPushData(uint8_t type, oBaseObj* parent) {
  PushData* value = nullptr;
  switch (type) {
    case PushType::String:
      value = NewObj<PushString>(parent);
      break;
    case PushType::Float:
      value = NewObj<PushFloat>(parent);
      break;
    case PushType::Register:
      value = NewObj<PushRegister>(parent);
      break;
    case PushType::Boolean:
      value = NewObj<PushBoolean>(parent);
      break;
    case PushType::Double:
      value = NewObj<PushDouble>(parent);
      break;
    case PushType::Integer:
      value = NewObj<PushInteger>(parent);
      break;
    case PushType::Constant8:
    case PushType::Constant16:
      value = NewObj<PushConstant>(parent);
      break;
    // Null and undefined come here together with the unknown types; PushRaw tells them apart by
    // ValueType.
    default:
      value = NewObj<PushRaw>(parent);
      break;
  }
  if (!value) CriticalError("NewPushData:Out of memory");
  // Must be set before ImportBodyFrom is called directly, since raw values and constants choose
  // their layout by it.
  value->ValueType = type;
  return value;
}

// ---- string ----

void PushString::ImportBodyFrom(SwfStream& s, int32_t length) {
  // The limit is a stream position, not a length, so the current position is added.
  Value = ReadStringWithin(s, s.Pos() + length);
}
void PushString::ExportBodyTo(SwfStream& s) {
  s.WriteString(Value);
}
double PushString::GetValue() const {
  return DecimalValue(Value);
}

// ---- float ----

void PushFloat::ImportBodyFrom(SwfStream& s, int32_t) {
  // The type fixes the size of this value, so the length is not consulted.
  Value = s.ReadFloat();
}
void PushFloat::ExportBodyTo(SwfStream& s) {
  s.WriteFloat(Value);
}
std::string PushFloat::TypedText() const {
  return PlainText() + "(single)";
}
std::string PushFloat::PlainText() const {
  return FloatText(Value);
}
std::string PushFloat::PcodeText() const {
  return WithDecimals(PlainText(), ".0");
}

// ---- null, undefined, unknown ----

void PushRaw::ImportBodyFrom(SwfStream& s, int32_t length) {
  // Null and undefined have no body, so they leave the remaining bytes for the next value. An
  // unknown type has no known size and takes all that is left.
  if (ValueType == PushType::Null || ValueType == PushType::Undefined || length <= 0) return;
  Data.resize(static_cast<size_t>(length));
  s.ReadBytes(Data.data(), length);
}
void PushRaw::ExportBodyTo(SwfStream& s) {
  s.WriteBytes(Data.data(), static_cast<int32_t>(Data.size()));
}
std::string PushRaw::TypedText() const {
  if (ValueType == PushType::Null) return "(null)";
  if (ValueType == PushType::Undefined) return "(undefined)";
  return "?";
}
std::string PushRaw::PlainText() const {
  if (ValueType == PushType::Null) return "null";
  if (ValueType == PushType::Undefined) return "undefined";
  return "?";
}
std::string PushRaw::PcodeText() const {
  if (ValueType == PushType::Null) return "NULL";
  if (ValueType == PushType::Undefined) return "UNDEF";
  return "?";
}

// ---- register, boolean, integer ----

void PushRegister::ImportBodyFrom(SwfStream& s, int32_t) {
  Register = s.ReadByte();
}
void PushRegister::ExportBodyTo(SwfStream& s) {
  s.WriteByte(Register);
}

void PushBoolean::ImportBodyFrom(SwfStream& s, int32_t) {
  // The byte is kept as read, so a 2 shows as true and is still written back as 2.
  Value = s.ReadByte();
}
void PushBoolean::ExportBodyTo(SwfStream& s) {
  s.WriteByte(Value);
}

void PushInteger::ImportBodyFrom(SwfStream& s, int32_t) {
  // The same 32 bits are taken as signed: 0xFFFFFFFF becomes -1, and export turns it back.
  Value = static_cast<int32_t>(s.ReadLong());
}
void PushInteger::ExportBodyTo(SwfStream& s) {
  s.WriteLong(static_cast<uint32_t>(Value));
}

// ---- double ----

void PushDouble::ImportBodyFrom(SwfStream& s, int32_t) {
  Value = s.ReadDouble();
}
void PushDouble::ExportBodyTo(SwfStream& s) {
  s.WriteDouble(Value);
}
std::string PushDouble::TypedText() const {
  return PlainText() + "(double)";
}
std::string PushDouble::PlainText() const {
  return FloatText(Value);
}
std::string PushDouble::PcodeText() const {
  // A named constant shows its number after the name as a comment. Other whole values get two
  // decimals where a float gets one, so 3 reads "3.00" here and "3.0" there.
  if (const char* name = SpecialDoubleName(Value)) return std::string(name) + " // " + PlainText();
  return WithDecimals(PlainText(), ".00");
}

// ---- constant ----

void PushConstant::ImportBodyFrom(SwfStream& s, int32_t) {
  Index = ValueType == PushType::Constant8 ? s.ReadByte() : s.ReadWord();
}
void PushConstant::ExportBodyTo(SwfStream& s) {
  // The index goes out in the width of its type. It must stay below 256 for Constant8, as 300
  // would be written as 44.
  if (ValueType == PushType::Constant8)
    s.WriteByte(static_cast<uint8_t>(Index));
  else
    s.WriteWord(static_cast<uint16_t>(Index));
}

const std::string& PushConstant::EntryText() const {
  // The function returns a reference, so the two fallback texts must outlive the call. A reference
  // to a real entry lasts only as long as that pool entry does.
  static const std::string noPool = "?";
  static const std::string outside = "!ERROR!";
  const auto* pool = ActAs<ConstantPoolAct>(Pool, ActCode::ConstantPool);
  if (!pool) return noPool;
  // With three entries, indexes 0 to 2 are accepted and 3 gives the error text.
  if (Index < 0 || static_cast<size_t>(Index) >= pool->Pool.size()) return outside;
  return pool->Pool[static_cast<size_t>(Index)];
}

double PushConstant::GetValue() const {
  // Both fallback texts are not numbers and so count as 0.
  return DecimalValue(Entry());
}

std::string PushConstant::TypedText() const {
  return "'" + Entry() + "'(constant" + std::to_string(Index) + ")";
}

}  // namespace trevanne
