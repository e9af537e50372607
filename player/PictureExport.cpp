/*
 * Renders shapes, bitmaps, symbols and movie frames to PNG bytes, returning an empty vector when
 * there is no picture to give. Shapes and morphs are painted directly from a CharacterCache, while
 * sprites and buttons are saved to a scratch SWF and played by a Player of their own. Caches and
 * players are kept between calls and matched by the address of the tag or dictionary, so those
 * objects must stay alive and unchanged while an export uses them.
 */
#include "player/PictureExport.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>
#include <filesystem>

#include "actions/ActScript.h"
#include "model/Flash.h"
#include "model/SpriteTags.h"
#include "player/BitmapDecoder.h"
#include "player/CharacterCache.h"
#include "player/Player.h"
#include "player/PlayerEngine.h"
#include "writers/SaveTagSwf.h"

namespace trevanne::player {
namespace {

constexpr int kMaxSide = 8192;

// Layers are painted in order, and in each one the lines go over the fills; a part's Style indexes
// the tables of its own layer.
void PaintDrawing(QPainter& p, const ShapeDrawing& drawing) {
  for (const ShapeLayer& layer : drawing.Layers) {
    for (const FillPart& part : layer.FillParts) {
      const FillPaint& paint = layer.Fills[part.Style];
      if (paint.What == FillPaint::None) continue;
      p.fillPath(part.Path, paint.Brush);
    }
    for (const LinePart& part : layer.LineParts) {
      const LinePaint& line = layer.Lines[part.Style];
      if (qAlpha(line.Color) == 0) continue;
      // No line is thinner than 20 twips, one pixel at zoom 1.
      QPen pen(QColor::fromRgba(line.Color), std::max(line.Width, 20.0));
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
      p.strokePath(part.Path, pen);
    }
  }
}

}  // namespace

std::vector<uint8_t> PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Straight alpha, as PNG stores it; the decoder's images are premultiplied.
  if (!image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) return {};
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

PictureExport::PictureExport(std::string moviePath) : moviePath_(std::move(moviePath)) {
  EnsureQtApplication();
}

PictureExport::~PictureExport() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!scratch_.empty()) std::filesystem::remove(scratch_, ec);
}

// The reference holds only until a call with another dictionary replaces the cache.
CharacterCache& PictureExport::CacheFor(const Dict& dict) {
  if (!cache_ || cachedDict_ != &dict) {
    cache_ = std::make_unique<CharacterCache>(dict);
    cachedDict_ = &dict;
  }
  return *cache_;
}

std::vector<uint8_t> PictureExport::BitmapPng(const Tag& bitmap, const Dict& dict) {
  // Bitmap fills of SVG drawings ask for the same bitmap again and again.
  for (const auto& [tag, png] : lastBitmap_) {
    if (tag == &bitmap) return png;
  }
  bool complete = true;
  const QImage image = DecodeBitmap(bitmap, dict, complete);
  std::vector<uint8_t> png = image.isNull() || !complete ? std::vector<uint8_t>{} : PngBytes(image);
  // Keeps eight results, dropping the one added first; empty results are kept too, so a failed
  // bitmap is not decoded again.
  if (lastBitmap_.size() >= 8) lastBitmap_.erase(lastBitmap_.begin());
  lastBitmap_.push_back({&bitmap, png});
  return png;
}

std::vector<uint8_t> PictureExport::CharacterPng(Flash& movie, Tag& character, int ratio,
                                                 double zoom) {
  if (character.TagID == TagCode::DefineButton || character.TagID == TagCode::DefineButton2 ||
      character.TagID == TagCode::DefineSprite)
    return SymbolFramePng(character, 1, zoom);
  CharacterCache& cache = CacheFor(movie.MovieDict);
  const ShapeDrawing* drawing = character.TagID == TagCode::DefineMorph
                                    ? cache.Morph(character, static_cast<uint16_t>(ratio))
                                    : cache.Shape(character);
  if (!drawing || drawing->Empty()) return {};
  const QRectF bounds = drawing->Bounds;
  const double scale = zoom / 20;
  // Rounded up so the far edge is not cut, and at least 1 so a flat shape still gives an image:
  // 1010 twips at zoom 2 are 101 pixels.
  const int w = std::clamp(static_cast<int>(std::ceil(bounds.width() * scale)), 1, kMaxSide);
  const int h = std::clamp(static_cast<int>(std::ceil(bounds.height() * scale)), 1, kMaxSide);
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The painter applies the later call first: points move by the bounds in twips, then shrink to
  // pixels. At zoom 2 with left -100, x = 100 lands on pixel 20.
  p.scale(scale, scale);
  p.translate(-bounds.left(), -bounds.top());
  PaintDrawing(p, *drawing);
  p.end();
  return PngBytes(image);
}

std::vector<uint8_t> PictureExport::Render(Player& player, int32_t frame, double zoom) {
  if (!player.Loaded()) return {};
  // Frames count from 1 here and from 0 in the player.
  player.GotoFrame(frame - 1);
  const int w = std::clamp(static_cast<int>(player.StageWidth() * zoom), 1, kMaxSide);
  const int h = std::clamp(static_cast<int>(player.StageHeight() * zoom), 1, kMaxSide);
  const std::vector<uint8_t> rgba = player.RenderRgba(w, h);
  // The QImage below reads w * h * 4 bytes from this buffer without copying it, so a shorter one
  // must not get there.
  if (rgba.size() < static_cast<size_t>(w) * h * 4) return {};
  return PngBytes(QImage(rgba.data(), w, h, w * 4, QImage::Format_RGBA8888));
}

std::vector<uint8_t> PictureExport::SymbolFramePng(Tag& symbol, int32_t frame, double zoom) {
  // Saving and loading happen only when the symbol changes; further frames of the same one reuse
  // its player.
  if (symbolShown_ != &symbol) {
    if (scratch_.empty()) {
      std::error_code ec;
      // The object's address in the name keeps exports that live at the same time in one process
      // from sharing a file.
      scratch_ = (std::filesystem::temp_directory_path(ec) /
                  ("trevanne-export-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".swf"))
                     .string();
    }
    SaveTagSwf(&symbol, scratch_, true, SymbolView::Parts, kKeepScripts);
    symbolPlayer_ = std::make_unique<Player>();
    symbolPlayer_->SetMovie(scratch_);
    symbolShown_ = &symbol;
  }
  return Render(*symbolPlayer_, frame, zoom);
}

std::vector<uint8_t> PictureExport::FramePng(Flash&, DefineSpriteTag* sprite, int32_t frame,
                                             double zoom) {
  if (sprite) return SymbolFramePng(*sprite, frame, zoom);
  // The movie is loaded from its file at the first request, then kept for later frames.
  if (!player_) {
    player_ = std::make_unique<Player>();
    player_->SetMovie(moviePath_);
  }
  return Render(*player_, frame, zoom);
}

}  // namespace trevanne::player
