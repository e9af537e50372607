// Characters in drawable form, converted from the model once per character and kept: shapes,
// the edges of morph shapes (interpolated per ratio, the last few ratios kept), glyph outlines
// of fonts, static and edit texts, bitmaps. Rendering reads only this cache, never the model's
// records. Shapes of more than kMaxEdges edges are declined with a warning.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "player/ShapeGeometry.h"

namespace trevanne {

class Dict;
class DefineEditTextTag;
class Tag;

namespace player {

struct DisplayNode;

struct TextRun {
  QPainterPath Path;  // in the text's own space
  QRgb Color = 0xFF000000;
  mutable FlatPath Flat;  // the path cut into lines, made at its first drawing
};

struct TextDrawing {
  QTransform Matrix;  // the text's matrix (static text)
  std::vector<TextRun> Runs;
  // Edit text: its bounds, which clip it, and the border with its white background.
  bool Clip = false;
  bool Border = false;
  QRectF Bounds;
  // The region of all glyphs, for masks.
  QPainterPath Outline;
};

class CharacterCache {
 public:
  static constexpr int kMaxEdges = 1000000;
  // Decoded bitmaps of one movie together, and the edge copies of clipped bitmap fills.
  static constexpr int64_t kMaxBitmapBytes = 768ll * 1024 * 1024;
  static constexpr int64_t kMaxPaddingBytes = 256ll * 1024 * 1024;

  explicit CharacterCache(const Dict& dict);
  ~CharacterCache();
  CharacterCache(const CharacterCache&) = delete;
  CharacterCache& operator=(const CharacterCache&) = delete;

  // DefineShape 1 to 3; none for an empty or declined shape.
  const ShapeDrawing* Shape(const Tag& tag);
  // A morph shape at ratio (0 .. 65535).
  const ShapeDrawing* Morph(const Tag& tag, uint16_t ratio);
  const TextDrawing* Text(const Tag& tag);
  const TextDrawing* EditText(const Tag& tag);
  // The edit text of the instance as it shows the text scripts gave it (node.ScriptText), or
  // its character's own text when they gave none.
  const TextDrawing* EditText(const DisplayNode& node);
  // The decoded image of a bitmap character; null when it is missing or cannot be decoded.
  const QImage& Bitmap(const Tag* tag);
  // The glyph outlines of a font, in its 1024-unit em square.
  const std::vector<QPainterPath>& Glyphs(const Tag& font);

  struct MorphEdges;

 private:
  std::unique_ptr<ShapeDrawing> ConvertShape(const Tag& tag);
  std::unique_ptr<MorphEdges> ConvertMorph(const Tag& tag);
  std::unique_ptr<TextDrawing> ConvertText(const Tag& tag);
  std::unique_ptr<TextDrawing> ConvertEditText(const Tag& tag);
  // shown laid out in the font and movie of character (the same edit text, or a copy of it
  // with a script's text).
  std::unique_ptr<TextDrawing> LayOut(const DefineEditTextTag& shown,
                                      const DefineEditTextTag& character);
  bool EdgesAllowed(size_t edges);
  // The dictionary a character's references (bitmaps, fonts, JPEG tables) name ids of: that of
  // the movie it was read from, which is not the main movie's for a movie scripts loaded.
  const Dict& DictOf(const Tag& character) const;
  void PrepareBitmapTextures(ShapeDrawing& drawing);
  // Adds the glyph to the run unless the text would hold more than kMaxEdges edges.
  bool AddGlyph(QPainterPath& run, const QPainterPath& glyph, const QTransform& place,
                int64_t& elements);

  const Dict& dict_;
  std::unordered_map<const Tag*, std::unique_ptr<ShapeDrawing>> shapes_;
  std::unordered_map<const Tag*, std::unique_ptr<MorphEdges>> morphs_;
  std::unordered_map<const Tag*, std::unique_ptr<TextDrawing>> texts_;
  // Laid out again when the text changes. Keyed by the instance, whose address a later one may
  // take: an entry is used only for the same character and text, which lay out the same.
  struct ScriptedText {
    const Tag* character = nullptr;
    std::string text;
    std::unique_ptr<TextDrawing> drawing;
  };
  std::unordered_map<const DisplayNode*, ScriptedText> scriptedTexts_;
  std::unordered_map<const Tag*, QImage> bitmaps_;
  std::unordered_map<const Tag*, std::vector<QPainterPath>> glyphs_;
  int64_t bitmapBytes_ = 0;
  int64_t paddingBytes_ = 0;
  bool bitmapsWarned_ = false;
};

}  // namespace player
}  // namespace trevanne
