// A strict reader of one JSON text, for tests that check machine-readable output: it accepts
// only what the JSON grammar allows and gives the values as a tree.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace trevanne::test {

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // a string's characters, as UTF-8
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  // The member called key; a null value when there is none.
  const JsonValue& operator[](const std::string& key) const;
  bool Has(const std::string& key) const { return members.count(key) != 0; }
};

// False, with the place and reason in error, when text is not exactly one JSON value.
bool ParseJson(const std::string& text, JsonValue& value, std::string& error);

}  // namespace trevanne::test
