// Script bytes for decompiler tests, with branches to named places: offsets are worked out
// when the bytes are laid out, so that a fixture reads like the code it stands for.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/SwfBuilder.h"

namespace trevanne::test {

class ScriptAsm {
 public:
  ScriptAsm& op(uint8_t code) { return bytes(Bytes().act(code)); }
  ScriptAsm& act(uint8_t code, const ByteVec& body) { return bytes(Bytes().act(code, body)); }
  ScriptAsm& bytes(const ByteVec& b) {
    items_.push_back({b, "", false});
    return *this;
  }
  // One Push of strings.
  ScriptAsm& push(std::initializer_list<std::string> strings) {
    Bytes body;
    for (const std::string& s : strings) body.u8(0).str(s);
    return act(0x96, body);
  }
  ScriptAsm& jump(const std::string& label) { return branch(0x99, label); }
  ScriptAsm& branchIf(const std::string& label) { return branch(0x9D, label); }
  ScriptAsm& label(const std::string& name) {
    items_.push_back({{}, name, true});
    return *this;
  }
  // Ends with an End action.
  ByteVec build() const {
    std::map<std::string, int32_t> at;
    int32_t pos = 0;
    for (const Item& item : items_) {
      if (item.isLabel) at[item.name] = pos;
      pos += item.isLabel ? 0 : item.name.empty() ? static_cast<int32_t>(item.data.size()) : 5;
    }
    Bytes out;
    pos = 0;
    for (const Item& item : items_) {
      if (item.isLabel) continue;
      if (item.name.empty()) {
        out.add(item.data);
        pos += static_cast<int32_t>(item.data.size());
        continue;
      }
      if (!at.count(item.name)) throw std::logic_error("no label " + item.name);
      const int32_t offset = at[item.name] - (pos + 5);
      out.act(item.data[0], Bytes().u16(static_cast<uint16_t>(offset)));
      pos += 5;
    }
    return out.act(0x00);
  }

 private:
  struct Item {
    ByteVec data;  // a branch: its code alone
    std::string name;
    bool isLabel;
  };
  ScriptAsm& branch(uint8_t code, const std::string& label) {
    items_.push_back({{code}, label, false});
    return *this;
  }
  std::vector<Item> items_;
};

}  // namespace trevanne::test
