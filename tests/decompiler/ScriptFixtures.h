// The script containers of a movie as bytes, for the tests of script assembly and of the
// script entries: buttons with their scripts, clip event handlers, init clips.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/SwfBuilder.h"

namespace trevanne::test {

// A DefineButton with one record showing character 1, then its script.
inline ByteVec ButtonBody(uint16_t id, const ByteVec& script) {
  return Bytes().u16(id).add(ButtonRecord(0x0F, 1, 1, NoMatrix())).u8(0).add(script);
}

// A DefineButton2 with one record showing character 1 and a condition record for each
// (condition word, script); every record but the last gives its size.
inline ByteVec Button2Body(uint16_t id,
                           const std::vector<std::pair<uint16_t, ByteVec>>& conditions) {
  const ByteVec record = Bytes()
                             .add(ButtonRecord(0x0F, 1, 1, NoMatrix()))
                             .add(Bits().bit(false).bit(false).u(1, 4).bytes());
  Bytes out;
  out.u16(id).u8(0).u16(static_cast<uint16_t>(2 + record.size() + 1)).add(record).u8(0);
  for (size_t i = 0; i < conditions.size(); ++i) {
    const auto& [condition, script] = conditions[i];
    const bool last = i + 1 == conditions.size();
    out.u16(last ? 0 : static_cast<uint16_t>(4 + script.size())).u16(condition).add(script);
  }
  return out;
}

// One clip event handler of a movie of version 6 or later (32-bit event words).
struct Handler {
  uint32_t flags;
  uint8_t key;  // written only for a key-press handler
  ByteVec script;
};

inline ByteVec ClipActionsBody(const std::vector<Handler>& handlers) {
  uint32_t all = 0;
  for (const Handler& h : handlers) all |= h.flags;
  Bytes out;
  out.u16(0).u32(all);
  for (const Handler& h : handlers) {
    const bool keyPress = h.flags & (1u << 17);
    out.u32(h.flags).u32(static_cast<uint32_t>(h.script.size() + (keyPress ? 1 : 0)));
    if (keyPress) out.u8(h.key);
    out.add(h.script);
  }
  return out.u32(0);
}

inline ByteVec InitClipBody(uint16_t sprite, const ByteVec& script) {
  return Bytes().u16(sprite).add(script);
}

inline ByteVec DoActionOf(std::initializer_list<uint8_t> codes) {
  Bytes script;
  for (uint8_t code : codes) script.act(code);
  return script.act(0x00);
}

}  // namespace trevanne::test
