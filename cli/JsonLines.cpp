/*
 * Builds JSON text in memory and prints one line for each movie. JsonWriter places the commas
 * itself, using one flag per open level and another for a key that awaits its value.
 * BeginJsonRecord opens a record, the command adds fields through CurrentJson(), and EndJsonRecord
 * closes what is still open, adds the outcome and prints. The current writer and the pending
 * messages are shared by the whole process without locking.
 */
#include "cli/JsonLines.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/ErrorManager.h"

namespace trevanne::cli {
namespace {

// Not owned; null means that no record is being written and commands print plain text.
JsonWriter* current = nullptr;
std::vector<std::string> pendingMessages;

// The length of the UTF-8 sequence at text[i], or 0 when none starts there.
size_t Utf8Length(const std::string& text, size_t i) {
  // A plain char may be signed, so bytes from 0x80 up would compare as negative without this cast.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  // Must come before the loop, which would otherwise read past the end: a text cut off after 0xC3
  // gives 0.
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
  if (lead == 0xE0 && byte(i + 1) < 0xA0) return 0;
  // ED A0 80 would be U+D800, the first surrogate, so the second byte after ED may not exceed 9F.
  if (lead == 0xED && byte(i + 1) > 0x9F) return 0;
  if (lead == 0xF0 && byte(i + 1) < 0x90) return 0;
  if (lead == 0xF4 && byte(i + 1) > 0x8F) return 0;
  return length;
}

void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  char code[8];
  std::snprintf(code, sizeof code, "\\u%04x", c);
  out += code;
}

}  // namespace

std::string JsonQuoted(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x80) {
      AppendEscaped(out, c);
      ++i;
    } else if (const size_t length = Utf8Length(text, i)) {
      out.append(text, i, length);
      i += length;
    } else {
      AppendEscaped(out, c);
      ++i;
    }
  }
  return out + "\"";
}

// Writes the comma due before a key or value. In {"a":1,"b":2} the key "a" finds the level fresh
// and clears its flag, 1 follows a key and gets none, and "b" gets the comma. At the top level
// nothing is added.
void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (firstInLevel_.empty()) return;
  if (!firstInLevel_.back()) text_ += ',';
  firstInLevel_.back() = false;
}

JsonWriter& JsonWriter::BeginObject() {
  // Runs before the push because the comma belongs to the enclosing level.
  BeforeValue();
  text_ += '{';
  firstInLevel_.push_back(true);
  closers_ += '}';
  return *this;
}

// Needs an open object as the innermost level; neither the kind nor an empty stack is checked.
JsonWriter& JsonWriter::EndObject() {
  text_ += '}';
  firstInLevel_.pop_back();
  closers_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  text_ += '[';
  firstInLevel_.push_back(true);
  closers_ += ']';
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  text_ += ']';
  firstInLevel_.pop_back();
  closers_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::Key(const std::string& key) {
  BeforeValue();
  text_ += JsonQuoted(key);
  text_ += ':';
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(const std::string& value) {
  BeforeValue();
  text_ += JsonQuoted(value);
  return *this;
}

JsonWriter& JsonWriter::Number(double value) {
  // JSON has no infinity or NaN. Null() calls BeforeValue itself, so calling it here first would
  // add a stray comma after a key.
  if (!std::isfinite(value)) return Null();
  BeforeValue();
  char digits[32];
  // Without a precision, to_chars gives the shortest text that reads back as the same double,
  // whatever the locale.
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  text_.append(digits, ec == std::errc() ? end : digits);
  return *this;
}

JsonWriter& JsonWriter::Integer(int64_t value) {
  BeforeValue();
  text_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  text_ += "null";
  return *this;
}

JsonWriter& JsonWriter::StringArray(const std::vector<std::string>& values) {
  BeginArray();
  for (const std::string& v : values) String(v);
  return EndArray();
}

// Leaves depth levels open. A key still without a value gets null first, so a command that stopped
// halfway still yields well-formed JSON.
void JsonWriter::CloseTo(size_t depth) {
  if (afterKey_) Null();
  while (closers_.size() > depth) {
    text_ += closers_.back();
    closers_.pop_back();
    firstInLevel_.pop_back();
  }
}

JsonWriter* CurrentJson() {
  return current;
}

// Remembers the writer in force so that scopes can nest; the destructor puts it back however the
// scope is left.
JsonRecordScope::JsonRecordScope(JsonWriter* writer) : previous_(current) {
  current = writer;
}

JsonRecordScope::~JsonRecordScope() {
  current = previous_;
}

void BeginJsonRecord(JsonWriter& writer, const std::string& command, const std::string& file) {
  writer.BeginObject();
  writer.Key("schema").Integer(kJsonSchema);
  writer.Key("command").String(command);
  writer.Key("file").String(file);
}

void EndJsonRecord(JsonWriter& writer, bool ok, const std::vector<std::string>& messages) {
  // Level 1 is the record itself, which has to stay open for the fields below.
  writer.CloseTo(1);
  writer.Key("ok").Bool(ok);
  writer.Key("errors").StringArray(Errors().Log());
  // Cleared only after the log is written, so the next record does not repeat these errors.
  Errors().ResetErrors();
  writer.Key("messages").StringArray(messages);
  writer.EndObject();
  // The text holds no raw newline or zero byte, since JsonQuoted escapes both, so the record stays
  // whole and on one line.
  std::fputs(writer.Text().c_str(), stdout);
  std::fputc('\n', stdout);
}

void AddJsonMessage(const std::string& text) {
  pendingMessages.push_back(text);
}

std::vector<std::string> TakeJsonMessages() {
  std::vector<std::string> taken;
  // The swap empties the pending list, so each message is handed out once.
  taken.swap(pendingMessages);
  return taken;
}

}  // namespace trevanne::cli
