// The picture side of exporting a movie's contents, on QtGui: bitmaps decoded and written as
// PNG files with straight alpha, shapes and morph shapes drawn from the player's drawings, and
// frames of the main timeline rendered by the player engine from the movie's file. The header
// needs no Qt, so that the command-line tool can hold one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/MovieExport.h"

class QImage;

namespace trevanne {
class Dict;
class Flash;
class Tag;
}  // namespace trevanne

namespace trevanne::player {

class CharacterCache;
class Player;

// A PNG file of an image; empty when it cannot be encoded.
std::vector<uint8_t> PngBytes(const QImage& image);

class PictureExport final : public PictureEncoder {
 public:
  // moviePath: the file the movie was loaded from, which the engine renders frames of.
  explicit PictureExport(std::string moviePath);
  ~PictureExport() override;

  std::vector<uint8_t> BitmapPng(const Tag& bitmap, const Dict& dict) override;
  std::vector<uint8_t> CharacterPng(Flash& movie, Tag& character, int ratio, double zoom) override;
  std::vector<uint8_t> FramePng(Flash& movie, DefineSpriteTag* sprite, int32_t frame,
                                double zoom) override;

 private:
  CharacterCache& CacheFor(const Dict& dict);
  // Frame `frame` (1-based) of the stand-alone movie of a button or sprite, written to a
  // scratch file once for each symbol in turn.
  std::vector<uint8_t> SymbolFramePng(Tag& symbol, int32_t frame, double zoom);
  static std::vector<uint8_t> Render(Player& player, int32_t frame, double zoom);

  std::string moviePath_;
  const Dict* cachedDict_ = nullptr;
  std::unique_ptr<CharacterCache> cache_;
  std::unique_ptr<Player> player_;
  std::unique_ptr<Player> symbolPlayer_;
  const Tag* symbolShown_ = nullptr;
  std::string scratch_;                                                  // the symbol's movie
  std::vector<std::pair<const Tag*, std::vector<uint8_t>>> lastBitmap_;  // of SVG fills
};

}  // namespace trevanne::player
