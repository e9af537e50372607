// Exports what a movie holds as ordinary files: pictures, sounds, scripts, binary data, video,
// texts, shapes, morph shapes, frames and fonts, each kind into its own folder (ExportTarget).
// What needs an image codec or the player engine (PNG files) is asked of a PictureEncoder;
// without one those files are reported as not exported.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace trevanne {

class DefineSpriteTag;
class Dict;
class ExportTarget;
class Flash;
class Tag;
class oBaseObj;
struct ExportOptions;

class PictureEncoder {
 public:
  virtual ~PictureEncoder() = default;
  // The PNG file of a bitmap tag with straight (not premultiplied) alpha; empty after a
  // warning when the bitmap cannot be decoded, and empty when its data ends before its pixels.
  virtual std::vector<uint8_t> BitmapPng(const Tag& bitmap, const Dict& dict) = 0;
  // A shape, a morph shape at ratio 0..65535, a button in its up state or a sprite's first
  // frame, drawn at zoom; empty when it cannot be drawn.
  virtual std::vector<uint8_t> CharacterPng(Flash& movie, Tag& character, int ratio,
                                            double zoom) = 0;
  // Frame `frame` (1-based) of the main timeline (sprite null) or of a sprite.
  virtual std::vector<uint8_t> FramePng(Flash& movie, DefineSpriteTag* sprite, int32_t frame,
                                        double zoom) = 0;
};

// What "Export Selected" exports for a selection: the character selected, or the one a
// selected special tag belongs to; null for anything else.
const Tag* ExportableCharacter(const oBaseObj* selected, const Dict& dict);

// Writes every file of the kinds the options ask for; pictures may be null. Progress goes to
// the status manager and to keepGoing (when given), which is asked between characters with
// the percentage done and ends the export when it answers false.
void ExportMovie(Flash& movie, const ExportOptions& options, ExportTarget& target,
                 PictureEncoder* pictures, const std::function<bool(int percent)>& keepGoing = {});

}  // namespace trevanne
