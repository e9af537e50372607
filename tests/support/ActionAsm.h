// Action bytecode written the way a compiler writes it, for script and decompiler fixtures: action
// records made with Bytes().act, with branches, With blocks and functions aimed at named labels
// whose offsets are worked out when the bytes are asked for, so that a fixture reads like the
// code it stands for.
#pragma once

#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/SwfBuilder.h"

namespace trevanne::test {

// The values of one Push action.
class Values {
 public:
  Values& str(const std::string& s) { return add(0).s(s); }
  Values& f32(float v) {
    bytes_.u8(1).f32(v);
    return *this;
  }
  Values& null() { return add(2); }
  Values& undef() { return add(3); }
  Values& reg(uint8_t r) {
    bytes_.u8(4).u8(r);
    return *this;
  }
  Values& boolean(bool v) {
    bytes_.u8(5).u8(v ? 1 : 0);
    return *this;
  }
  Values& f64(double v) {
    bytes_.u8(6).f64(v);
    return *this;
  }
  Values& i32(int32_t v) {
    bytes_.u8(7).u32(static_cast<uint32_t>(v));
    return *this;
  }
  Values& constant(uint8_t index) {
    bytes_.u8(8).u8(index);
    return *this;
  }
  const ByteVec& vec() const { return bytes_.vec(); }

 private:
  Values& add(uint8_t type) {
    bytes_.u8(type);
    return *this;
  }
  Values& s(const std::string& text) {
    bytes_.str(text);
    return *this;
  }
  Bytes bytes_;
};

class Asm {
 public:
  Asm& act(uint8_t code) { return raw(Bytes().act(code)); }
  Asm& op(uint8_t code) { return act(code); }
  Asm& act(uint8_t code, const ByteVec& body) { return raw(Bytes().act(code, body)); }
  Asm& push(const Values& values) { return act(0x96, values.vec()); }
  // One Push of strings.
  Asm& push(std::initializer_list<std::string> strings) {
    Values values;
    for (const std::string& s : strings) values.str(s);
    return push(values);
  }
  // Common pushes of one value.
  Asm& str(const std::string& s) { return push(Values().str(s)); }
  Asm& num(int32_t v) { return push(Values().i32(v)); }
  // Push name, GetVariable.
  Asm& var(const std::string& name) { return str(name).act(0x1C); }
  Asm& add(const Asm& other) {
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    return *this;
  }
  Asm& label(const std::string& name) {
    items_.push_back({Item::Label, 0, {}, name, {}});
    return *this;
  }
  Asm& jump(const std::string& target) { return branch(0x99, target); }
  Asm& branchIf(const std::string& target) { return branch(0x9D, target); }
  // A With block ending at label end.
  Asm& with(const std::string& end) {
    items_.push_back({Item::Sized, 0x94, {}, end, {}});
    return *this;
  }
  // A DefineFunction whose body ends at label end.
  Asm& function(const std::string& name, const std::vector<std::string>& params,
                const std::string& end) {
    Bytes head;
    head.str(name).u16(static_cast<uint32_t>(params.size()));
    for (const std::string& p : params) head.str(p);
    items_.push_back({Item::Sized, 0x9B, head.vec(), end, {}});
    return *this;
  }
  // A DefineFunction2 (0x8E) whose body ends at label end; params are (register, name).
  Asm& function2(const std::string& name, uint8_t registers, uint16_t flags,
                 const std::vector<std::pair<uint8_t, std::string>>& params,
                 const std::string& end) {
    Bytes head;
    head.str(name).u16(static_cast<uint32_t>(params.size())).u8(registers).u16(flags);
    for (const auto& [r, p] : params) head.u8(r).str(p);
    items_.push_back({Item::Sized, 0x8E, head.vec(), end, {}});
    return *this;
  }
  // A Try (0x8F) whose blocks end at the three labels, catching into a name or a register.
  Asm& tryBlock(uint8_t flags, const std::string& tryEnd, const std::string& catchEnd,
                const std::string& finallyEnd, const std::string& catchName,
                uint8_t catchRegister = 0) {
    Bytes tail;
    if (flags & 0x04)
      tail.u8(catchRegister);
    else
      tail.str(catchName);
    items_.push_back({Item::Try, 0x8F, {flags}, tryEnd, tail.vec(), {catchEnd, finallyEnd}});
    return *this;
  }

  // The action records so far.
  size_t records() const {
    size_t n = 0;
    for (const Item& item : items_) n += item.kind != Item::Label;
    return n;
  }
  // The records and a closing End action.
  ByteVec bytes() const {
    std::map<std::string, size_t> labels;
    size_t pos = 0;
    for (const Item& item : items_) {
      if (item.kind == Item::Label) labels[item.target] = pos;
      pos += item.size();
    }
    const auto at = [&](const std::string& name) {
      const auto found = labels.find(name);
      if (found == labels.end()) throw std::runtime_error("no label " + name);
      return static_cast<long>(found->second);
    };
    Bytes out;
    pos = 0;
    for (const Item& item : items_) {
      const long end = static_cast<long>(pos + item.size());
      switch (item.kind) {
        case Item::Raw:
          out.add(item.body);
          break;
        case Item::Branch:
          out.act(item.code, Bytes().u16(static_cast<uint16_t>(at(item.target) - end)));
          break;
        case Item::Sized:
          out.act(item.code,
                  Bytes().add(item.head).u16(static_cast<uint16_t>(at(item.target) - end)));
          break;
        case Item::Try: {
          const long catchEnd = at(item.more[0]);
          out.act(item.code, Bytes()
                                 .add(item.head)
                                 .u16(static_cast<uint16_t>(at(item.target) - end))
                                 .u16(static_cast<uint16_t>(catchEnd - at(item.target)))
                                 .u16(static_cast<uint16_t>(at(item.more[1]) - catchEnd))
                                 .add(item.body));
          break;
        }
        case Item::Label:
          break;
      }
      pos += item.size();
    }
    return out.act(0x00).vec();
  }
  ByteVec build() const { return bytes(); }

 private:
  struct Item {
    enum Kind { Raw, Branch, Sized, Label, Try } kind;
    uint8_t code;
    ByteVec head;  // the body before the size field
    std::string target;
    ByteVec body;                        // a raw record; the fields of a Try after its sizes
    std::vector<std::string> more = {};  // a Try's catch and finally ends
    size_t size() const {
      switch (kind) {
        case Raw:
          return body.size();
        case Branch:
          return 5;
        case Sized:
          return 3 + head.size() + 2;
        case Try:
          return 3 + head.size() + 6 + body.size();
        default:
          return 0;
      }
    }
  };
  Asm& raw(const Bytes& record) {
    items_.push_back({Item::Raw, 0, {}, {}, record.vec()});
    return *this;
  }
  Asm& branch(uint8_t code, const std::string& target) {
    items_.push_back({Item::Branch, code, {}, target, {}});
    return *this;
  }
  std::vector<Item> items_;
};

}  // namespace trevanne::test
