/*
 * Gathers the helpers that other code shares: guarded buffer growth, texts for numbers and sizes,
 * and the decoding of movie text. GrowMem puts its size question before it touches the buffer and
 * reports failure through CriticalError. MovieTextToUtf8 chooses its decoding by movie version and
 * leans on the small UTF-8 and hex helpers, so that a byte it cannot decode still shows up as an
 * escape.
 */
#include "core/MyUtils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <new>

#include "core/ErrorManager.h"
#include "core/Platform.h"
#include "core/Preferences.h"

namespace trevanne {

void CheckGrowMem(int64_t newSize) {
  // Exactly 5242880 bytes pass without a question; one byte more asks.
  if (newSize > kGrowMemQuestionBytes) AskContinue("More than 5 MB memory will be allocated");
}

void GrowMem(std::vector<uint8_t>& buffer, int64_t newSize, bool askAboutSize) {
  if (askAboutSize) CheckGrowMem(newSize);
  if (newSize < 0) newSize = 0;
  // No buffer of the model can address more than 2 GB; a larger request is refused before the
  // allocator sees it.
  if (newSize > kMaxBufferBytes) CriticalError("MyUtils.GrowMem:Out of memory");
  try {
    buffer.resize(static_cast<size_t>(newSize));
    // Resizing to zero keeps the vector's memory, so its release is requested separately.
    if (newSize == 0) buffer.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    CriticalError("MyUtils.GrowMem:Out of memory");
  } catch (const std::length_error&) {
    // std::vector throws length_error instead of bad_alloc when the size is beyond its max_size.
    CriticalError("MyUtils.GrowMem:Out of memory");
  }
}

namespace {

std::string FixedTwoDecimals(double value) {
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  if (result.ec != std::errc()) return "myutils_error147";
  return std::string(buf, result.ptr);
}

}  // namespace

// Plain bytes are shown up to 102399; 102400 becomes "100.00 KB" and 1048576 becomes "1.00 MB".
// Rounding can show "1024.00 KB" just below that last step.
std::string SizeText(int64_t n) {
  if (n < 0) return std::to_string(n) + " ?";
  if (n == 0) return "0";
  if (n == 1) return "1 byte";
  if (n < 102400) return std::to_string(n) + " bytes";
  if (n < 1048576) return FixedTwoDecimals(static_cast<double>(n) / 1024) + " KB";
  return FixedTwoDecimals(static_cast<double>(n) / 1048576) + " MB";
}

std::string IndentText(int level) {
  if (level <= 0 || Prefs().IndentSize <= 0) return {};
  // The level is widened before the multiplication so that the product is not computed in int.
  return std::string(static_cast<size_t>(level) * Prefs().IndentSize, ' ');
}

std::string FloatText(double x) {
  if (std::isnan(x)) return "NaN";
  // Negative zero compares equal to 0 as well, so it shows without a sign.
  if (x == 0) return "0";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  std::string sign = x < 0 ? "-" : "";
  // Shortest round-trip digits in scientific form: d[.ddd]e±XX.
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  std::string sci(buf, result.ptr);
  const size_t e = sci.find('e');
  // An "e" beyond index 2 means there is a decimal point to skip: "1.5e+03" gives the digits "15",
  // while "5e-02" gives just "5".
  std::string digits = sci.substr(0, 1) + (e > 2 ? sci.substr(2, e - 2) : "");
  const int exponent = std::atoi(sci.c_str() + e + 1);
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // the value is 0.digits × 10^n
  // 1500 has the digits "15" and n = 4, so two zeros are appended.
  if (k <= n && n <= 21) return sign + digits + std::string(n - k, '0');
  // 12.5 has the digits "125" and n = 2, so the point goes after the second digit.
  if (0 < n && n <= 21) return sign + digits.substr(0, n) + "." + digits.substr(n);
  // 0.05 has the digit "5" and n = -1, so one zero stands between the point and the digit.
  if (-6 < n && n <= 0) return sign + "0." + std::string(-n, '0') + digits;
  std::string mantissa = k == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
  // Outside those ranges the exponent form remains: 1e21 has n = 22 and gives "1e+21", 1e-7 has n
  // = -6 and gives "1e-7".
  return sign + mantissa + (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
}

// Drops spaces and turns commas into points: "1 234,5" becomes "1234.5".
std::string NumberText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ') continue;
    out += c == ',' ? '.' : c;
  }
  return out;
}

std::string ZeroPadded(int64_t n, int width) {
  // Negating as unsigned also works for the smallest int64_t, whose positive counterpart does not
  // fit the signed type.
  std::string digits = std::to_string(n < 0 ? -static_cast<uint64_t>(n) : static_cast<uint64_t>(n));
  // The sign counts towards the width: -5 at width 4 gives "-005". Longer numbers are not cut.
  const int signWidth = n < 0 ? 1 : 0;
  if (static_cast<int>(digits.size()) + signWidth < width)
    digits.insert(0, width - signWidth - digits.size(), '0');
  return (n < 0 ? "-" : "") + digits;
}

std::string HexDigits(uint64_t value, int width) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  constexpr int kMost = 16;
  char text[kMost];
  int n = 0;
  // Digits are filled in from the right end of the buffer. The body runs at least once, so 0 still
  // yields a digit.
  do {
    text[kMost - ++n] = kDigits[value & 15];
    value >>= 4;
  } while (value != 0);
  while (n < width && n < kMost) text[kMost - ++n] = '0';
  return std::string(text + kMost - n, static_cast<size_t>(n));
}

std::string PathOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

void CopyToClipboard(const std::string& text) {
  try {
    // A clipboard failure is swallowed, so the caller does not learn of it.
    Platform().CopyToClipboard(text);
  } catch (...) {
  }
}

namespace {

// Writes at most three bytes, enough for the callers here, whose values stay below 0x10000. 0x20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendEscaped(std::string& out, uint8_t b) {
  out += "\\x";
  out += HexDigits(b, 2);
}

// Windows-1252 from 0x80 to 0x9F; 0 where the code page leaves a byte undefined.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Length of the valid UTF-8 sequence at i, 0 when none starts there.
size_t Utf8SequenceLength(const std::string& s, size_t i) {
  const auto b = static_cast<uint8_t>(s[i]);
  size_t n;
  uint32_t cp;
  // C0 and C1 could only begin overlong forms, and bytes above F4 only values past 0x10FFFF.
  if (b >= 0xC2 && b <= 0xDF)
    n = 2, cp = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF)
    n = 3, cp = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4)
    n = 4, cp = b & 0x07;
  else
    return 0;
  // A sequence cut off by the end of the text is invalid as a whole.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto c = static_cast<uint8_t>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (c & 0x3F);
  }
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  const bool invalid = cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
  return overlong || invalid ? 0 : n;
}

}  // namespace

std::string MovieTextToUtf8(const std::string& bytes, int swfVersion, bool escapeControls) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b < 0x80) {
      if (escapeControls && (b < 0x20 || b == 0x7F))
        AppendEscaped(out, b);
      else
        out += static_cast<char>(b);
    } else if (swfVersion >= 6) {
      const size_t n = Utf8SequenceLength(bytes, i);
      if (n == 0) {
        // Only this one byte is escaped; decoding tries again at the next.
        AppendEscaped(out, b);
      } else {
        out.append(bytes, i, n);
        // The loop's own increment steps over the last byte of the sequence.
        i += n - 1;
      }
    } else if (b < 0xA0) {
      if (kCp1252High[b - 0x80])
        AppendUtf8(out, kCp1252High[b - 0x80]);
      else
        AppendEscaped(out, b);
    } else {
      // From 0xA0 up, Windows-1252 bytes equal their Unicode code points, so no table is needed.
      AppendUtf8(out, b);
    }
  }
  return out;
}

}  // namespace trevanne
