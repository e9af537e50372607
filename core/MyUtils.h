// Small shared helpers: guarded buffer growth and the locale-independent texts of numbers and
// sizes that every view and report uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne {

// Above this many bytes, growing any buffer or list asks the user first.
inline constexpr int64_t kGrowMemQuestionBytes = 5242880;
// Positions in buffers are 32-bit.
inline constexpr int64_t kMaxBufferBytes = 2147483647;

// Asks "More than 5 MB memory will be allocated" when newSize passes the limit. Lists call it
// for the size their capacity stands for, whether or not the memory is taken at once.
void CheckGrowMem(int64_t newSize);

// Resizes buffer to newSize bytes after CheckGrowMem; a failed allocation is a critical error
// and leaves the buffer as it was.
// askAboutSize false: the caller has asked CheckGrowMem already for this buffer.
void GrowMem(std::vector<uint8_t>& buffer, int64_t newSize, bool askAboutSize = true);

std::string SizeText(int64_t n);
std::string IndentText(int level);
// ActionScript's own number text: the shortest digits that read back to the same double.
std::string FloatText(double x);
std::string NumberText(const std::string& text);
std::string ZeroPadded(int64_t n, int width);
// value in upper-case hex digits, zero-padded to at least width digits (at most 16).
std::string HexDigits(uint64_t value, int width);
// Everything before the last "/"; "." when there is none.
std::string PathOf(const std::string& path);
void CopyToClipboard(const std::string& text);

// Text of a movie (labels, names, strings) as UTF-8 for display: movies of version 6 and later
// store UTF-8, earlier ones Windows-1252. Bytes that do not decode, and with escapeControls
// also control characters, show as "\xNN". The model keeps the bytes as read.
std::string MovieTextToUtf8(const std::string& bytes, int swfVersion, bool escapeControls = false);

inline int Max(int a, int b) {
  return a > b ? a : b;
}

}  // namespace trevanne
