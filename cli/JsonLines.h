// Machine-readable output: one JSON object per movie on one line (JSON Lines), written as the
// command goes. The record of the movie being read is reachable while --json is on, so that a
// command and the error log each add their part to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne::cli {

// The version of the objects' layout, raised when a field changes meaning or goes away.
inline constexpr int kJsonSchema = 1;

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // Names the next value of the object being written.
  JsonWriter& Key(const std::string& key);
  JsonWriter& String(const std::string& value);
  JsonWriter& Number(double value);
  JsonWriter& Integer(int64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  JsonWriter& StringArray(const std::vector<std::string>& values);
  // Ends what is open down to depth levels (a key waiting for its value gets null), so that a
  // command stopped part way by a fault still leaves valid JSON.
  void CloseTo(size_t depth);
  size_t Depth() const { return closers_.size(); }

  const std::string& Text() const { return text_; }

 private:
  void BeforeValue();
  std::string text_;
  std::vector<bool> firstInLevel_;
  std::string closers_;  // '}' or ']' for each open level
  bool afterKey_ = false;
};

// The text as a JSON string, quotes included. Bytes that are not UTF-8 stand for the Latin-1
// character of the same number, so that any movie text gives valid JSON.
std::string JsonQuoted(const std::string& text);

// The record being filled for the current movie, or none when --json is off.
JsonWriter* CurrentJson();

// Opens the record of one movie: schema, command and file; what the command adds follows.
void BeginJsonRecord(JsonWriter& writer, const std::string& command, const std::string& file);
// Closes it with the outcome and the problems logged while the movie was read (the error log
// is emptied), and prints it as one line.
void EndJsonRecord(JsonWriter& writer, bool ok, const std::vector<std::string>& messages);

// Makes writer the current record while it lives.
class JsonRecordScope {
 public:
  explicit JsonRecordScope(JsonWriter* writer);
  ~JsonRecordScope();
  JsonRecordScope(const JsonRecordScope&) = delete;
  JsonRecordScope& operator=(const JsonRecordScope&) = delete;

 private:
  JsonWriter* previous_;
};

// Messages shown while a record is current (a missing file, a projector's candidates) go into
// the record's "messages" instead of standard error.
void AddJsonMessage(const std::string& text);
std::vector<std::string> TakeJsonMessages();

}  // namespace trevanne::cli
