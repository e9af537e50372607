/*
 * Carries a movie's stage rectangle, frame rate and background colour between the movie and a
 * MovieSettings value, and turns typed text into the same units. CurrentSettings reads and
 * ApplySettings writes the same header and colour tag. The number readers go through
 * ParseTypedNumber and ScaledInRange and answer nothing for bad or out-of-range text, never a
 * clamped value.
 */
#include "views/MovieSettings.h"

#include <charconv>
#include <cmath>

#include "core/MyUtils.h"
#include "model/ControlTags.h"
#include "model/Flash.h"

namespace trevanne {
namespace {

SetBkgColorTag* BkgColorTag(const Flash& movie) {
  return As<SetBkgColorTag>(movie.MovieDict.FindSpeTag(TagCode::SetBkgColor));
}

// The scaled value rounded, when it lies in min..max.
std::optional<int32_t> ScaledInRange(const std::string& text, double scale, int32_t min,
                                     int32_t max) {
  const std::optional<double> value = ParseTypedNumber(text);
  if (!value) return std::nullopt;
  const double scaled = std::round(*value * scale);
  // The test runs on the double, before the cast: converting a value beyond int32_t would be
  // undefined, and an infinity that the scaling produced fails here too.
  if (scaled < min || scaled > max) return std::nullopt;
  return static_cast<int32_t>(scaled);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

MovieSettings CurrentSettings(const Flash& movie) {
  const SwfRect& frame = movie.MovieDict.Header.FrameSize;
  MovieSettings s;
  s.Xmin = frame.Xmin, s.Ymin = frame.Ymin, s.Xmax = frame.Xmax, s.Ymax = frame.Ymax;
  s.FrameRate = movie.MovieDict.Header.FrameRate;
  if (const SetBkgColorTag* tag = BkgColorTag(movie)) {
    s.HasBkgColor = true;
    s.BkgR = tag->Color.R, s.BkgG = tag->Color.G, s.BkgB = tag->Color.B;
  }
  return s;
}

MovieSettings LoadedSettings(const Flash& movie) {
  MovieSettings s;
  s.Xmin = movie.Xmin, s.Ymin = movie.Ymin, s.Xmax = movie.Xmax, s.Ymax = movie.Ymax;
  s.FrameRate = movie.FrameRate;
  // The flag tells whether the tag exists now, while the colour below comes from the movie's
  // stored copies.
  s.HasBkgColor = BkgColorTag(movie) != nullptr;
  s.BkgR = movie.BkgR, s.BkgG = movie.BkgG, s.BkgB = movie.BkgB;
  return s;
}

void ApplySettings(Flash& movie, const MovieSettings& settings) {
  SwfRect& frame = movie.MovieDict.Header.FrameSize;
  frame.Xmin = settings.Xmin, frame.Ymin = settings.Ymin;
  frame.Xmax = settings.Xmax, frame.Ymax = settings.Ymax;
  movie.MovieDict.Header.FrameRate = settings.FrameRate;
  if (!settings.HasBkgColor) return;
  if (SetBkgColorTag* tag = BkgColorTag(movie)) {
    tag->Color.R = settings.BkgR, tag->Color.G = settings.BkgG, tag->Color.B = settings.BkgB;
  }
}

std::optional<double> ParseTypedNumber(const std::string& text) {
  std::string plain = NumberText(text);
  // from_chars takes a minus sign but no plus.
  if (!plain.empty() && plain.front() == '+') plain.erase(0, 1);
  if (plain.empty()) return std::nullopt;
  double value = 0;
  const char* end = plain.data() + plain.size();
  const auto [ptr, ec] = std::from_chars(plain.data(), end, value);
  // from_chars stops at the first character it cannot use, so ptr short of end rejects "12px"; it
  // also accepts "inf" and "nan", which isfinite turns away.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseStageCoordinate(const std::string& text) {
  return ScaledInRange(text, 20, -kMaxStageTwips, kMaxStageTwips);
}

std::optional<uint16_t> ParseFrameRate(const std::string& text) {
  // "12.5" gives 3200, while "0.001" rounds to 0 and is refused. The upper bound fits uint16_t, so
  // the cast below loses nothing.
  const std::optional<int32_t> rate = ScaledInRange(text, 256, kMinFrameRate, kMaxFrameRate);
  if (!rate) return std::nullopt;
  return static_cast<uint16_t>(*rate);
}

std::optional<std::array<uint8_t, 3>> ParseRgbCode(const std::string& text) {
  if (text.size() != 6) return std::nullopt;
  std::array<uint8_t, 3> rgb{};
  for (size_t i = 0; i < 3; ++i) {
    const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    rgb[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return rgb;
}

}  // namespace trevanne
