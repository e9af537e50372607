// The values of a movie that the modify dialog edits: the stage rectangle, the frame rate and
// the background colour, with the readers of the texts the user types for them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace trevanne {

class Flash;

struct MovieSettings {
  int32_t Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;  // twips
  uint16_t FrameRate = 0;                          // 8.8 fixed point
  bool HasBkgColor = false;  // the movie has a SetBkgColor tag; only then the colour counts
  uint8_t BkgR = 255, BkgG = 255, BkgB = 255;

  bool operator==(const MovieSettings&) const = default;
};

// What the next save writes: the header and the first SetBkgColor tag.
MovieSettings CurrentSettings(const Flash& movie);
// The movie's copies taken when it was loaded; applying settings never changes them.
MovieSettings LoadedSettings(const Flash& movie);
// Into the header and, when the movie has one, the first SetBkgColor tag; the colour of
// settings without HasBkgColor is ignored.
void ApplySettings(Flash& movie, const MovieSettings& settings);

inline constexpr int32_t kMaxStageTwips = 100000;
inline constexpr int32_t kMinFrameRate = 1;
inline constexpr int32_t kMaxFrameRate = 65000;

// A typed decimal number: blanks are dropped and "," reads as "."; nothing when the text is
// not a finite number as a whole.
std::optional<double> ParseTypedNumber(const std::string& text);
// A coordinate in pixels, as twips within -100000..100000.
std::optional<int32_t> ParseStageCoordinate(const std::string& text);
// Frames a second, as 8.8 fixed point within 1..65000.
std::optional<uint16_t> ParseFrameRate(const std::string& text);
// Exactly six hexadecimal digits RRGGBB.
std::optional<std::array<uint8_t, 3>> ParseRgbCode(const std::string& text);

}  // namespace trevanne
