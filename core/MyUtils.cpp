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
  if (newSize > kGrowMemQuestionBytes) AskContinue("More than 5 MB memory will be allocated");
}

void GrowMem(std::vector<uint8_t>& buffer, int64_t newSize) {
  CheckGrowMem(newSize);
  if (newSize < 0) newSize = 0;
  // No buffer of the model can address more than 2 GB; a larger request is refused before the
  // allocator sees it.
  if (newSize > kMaxBufferBytes) CriticalError("MyUtils.GrowMem:Out of memory");
  try {
    buffer.resize(static_cast<size_t>(newSize));
    if (newSize == 0) buffer.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    CriticalError("MyUtils.GrowMem:Out of memory");
  } catch (const std::length_error&) {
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
  return std::string(static_cast<size_t>(level) * Prefs().IndentSize, ' ');
}

std::string FloatText(double x) {
  if (std::isnan(x)) return "NaN";
  if (x == 0) return "0";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  std::string sign = x < 0 ? "-" : "";
  // Shortest round-trip digits in scientific form: d[.ddd]e±XX.
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  std::string sci(buf, result.ptr);
  const size_t e = sci.find('e');
  std::string digits = sci.substr(0, 1) + (e > 2 ? sci.substr(2, e - 2) : "");
  const int exponent = std::atoi(sci.c_str() + e + 1);
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // the value is 0.digits × 10^n
  if (k <= n && n <= 21) return sign + digits + std::string(n - k, '0');
  if (0 < n && n <= 21) return sign + digits.substr(0, n) + "." + digits.substr(n);
  if (-6 < n && n <= 0) return sign + "0." + std::string(-n, '0') + digits;
  std::string mantissa = k == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
  return sign + mantissa + (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
}

std::string NumberText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ') continue;
    out += c == ',' ? '.' : c;
  }
  return out;
}

std::string ZeroPadded(int64_t n, int width) {
  std::string digits = std::to_string(n < 0 ? -static_cast<uint64_t>(n) : static_cast<uint64_t>(n));
  const int signWidth = n < 0 ? 1 : 0;
  if (static_cast<int>(digits.size()) + signWidth < width)
    digits.insert(0, width - signWidth - digits.size(), '0');
  return (n < 0 ? "-" : "") + digits;
}

std::string PathOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

void CopyToClipboard(const std::string& text) {
  try {
    Platform().CopyToClipboard(text);
  } catch (...) {
  }
}

}  // namespace trevanne
