// Helpers for tag bodies whose readers loop over records: they read from a copy of the body,
// so that no damaged count or missing terminator lets a reader run into the following tags.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "swf/SwfStream.h"

namespace trevanne {

// A stream holding exactly bytes, positioned at its start.
inline void LoadStream(SwfStream& stream, const std::vector<uint8_t>& bytes) {
  stream.Clear();
  stream.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPos(1);
}

// Runs read on a copy of the next length bytes of s (no more than s holds), so that a damaged
// body can never read into the tags behind it; then leaves s as far on as read got, so that
// the tag's length check still sees a body that was not read to its end.
template <class Read>
void ReadBodyCopy(SwfStream& s, int32_t length, Read read) {
  const int32_t start = s.Pos();
  const int32_t n = std::clamp(length, 0, s.Size() + 1 - start);
  SwfStream body;
  body.SetCapacity(n);
  s.ReadInto(body, n);
  body.SetPos(1);
  try {
    read(body);
  } catch (...) {
    s.SetPos(start + body.Pos() - 1);
    throw;
  }
  s.SetPos(start + body.Pos() - 1);
}

// The bytes from the position to the end of s.
inline std::vector<uint8_t> RestOf(SwfStream& s) {
  std::vector<uint8_t> rest(static_cast<size_t>(s.Size() - s.Pos() + 1));
  s.ReadBytes(rest.data(), static_cast<int32_t>(rest.size()));
  return rest;
}

}  // namespace trevanne
