// What the preview window knows of files without the toolkit: the names of its scratch files,
// the two fixed movies it writes at start (an empty white stage with a large X, and the
// substitute library that imported symbols are pointed at), the stage size read from a movie's
// header, and the window size a zoom factor asks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trevanne::app {

inline constexpr char kPreviewMovieFile[] = "zek30tmp.tmp";
inline constexpr char kClearMovieFile[] = "zek30clr.tmp";
inline constexpr char kDummyMovieFile[] = "zekdummy.tmp";
inline constexpr char kDummyAssetName[] = "zek_dummy";

// The movie shown when nothing is selected: version 4, 550 x 400 pixels, white, one frame
// with a black X from corner to corner.
std::vector<uint8_t> ClearMovieBytes();
// The substitute library: version 5, 550 x 400 pixels, one frame; a small picture (ID 1) and a
// sprite showing it (ID 2), both exported as kDummyAssetName.
std::vector<uint8_t> DummyMovieBytes();
// The player reads no second movie: each ImportAssets tag of an uncompressed movie becomes a
// definition of the substitute library's picture under the imported symbol's ID, so that the
// stand-in shows where the movie places it. Other bytes come back as they are.
std::vector<uint8_t> ImportsAsStandIn(const std::vector<uint8_t>& movie);
// The same for the movie file at path, rewritten only when it held an import.
void ShowImportsAsStandIn(const std::string& path);
// Writes bytes to path unless a file is there already; a failure is of no consequence.
void WriteFileIfMissing(const std::string& path, const std::vector<uint8_t>& bytes);

// A movie's stage in whole pixels.
struct PixelSize {
  int Width = 240;
  int Height = 160;
  bool operator==(const PixelSize&) const = default;
};
inline constexpr PixelSize kFallbackMovieSize{240, 160};

// The stage from the frame RECT of an uncompressed header (the first bytes of a file); the
// fallback size when the bytes hold no complete RECT.
PixelSize MovieSizeOfHeader(const uint8_t* data, size_t size);
// At most the first 30 bytes of the file; the fallback size when it cannot be read.
PixelSize MovieSizeOfFile(const std::string& path);

// The client area that shows the movie at factor: the player area at least 32 pixels each
// way, rounded to the nearest pixel with halves to even, plus its 1-pixel border on each side
// and the bottom panel below it.
PixelSize ZoomedClientSize(PixelSize movie, double factor, int bottomPanelHeight);

}  // namespace trevanne::app
