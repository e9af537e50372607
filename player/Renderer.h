// Draws a display tree with QPainter, anti-aliased: shapes, morph shapes, texts, edit texts,
// buttons and sprites, with their matrices and colour transforms composed down the tree, the
// instances under a mask (clip depth) clipped to the mask's region, and video streams as a
// placeholder frame of their size. Masks inside masks deeper than kMaxMasks are ignored with
// a warning.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "player/CoverageRasterizer.h"
#include "player/DisplayTree.h"
#include "player/RasterCache.h"

namespace trevanne::player {

class CharacterCache;
class ScriptDrawing;
struct ShapeDrawing;
struct TextDrawing;

class Renderer {
 public:
  static constexpr int kMaxMasks = 64;

  explicit Renderer(CharacterCache& cache) : cache_(cache) {}

  // Converts every character the entries show and says what is declined, on the caller's
  // thread, so that drawing needs neither the model nor the error log.
  void Prepare(const DisplayList& list);
  // Draws the entries of a timeline through view (stage twips to device pixels); Prepare
  // first.
  void Draw(QPainter& painter, const DisplayList& list, const QTransform& view);
  // Paints what scripts drew on a timeline, through t (the timeline's space to the device).
  void DrawScriptDrawing(QPainter& p, const ScriptDrawing& drawing, const QTransform& t,
                         const ColorXf& color = ColorXf());
  // Paints a picture a script loaded, a pixel to 20 twips of the timeline's space.
  void DrawPicture(QPainter& p, const std::shared_ptr<const LoadedPicture>& picture,
                   const QTransform& t, const ColorXf& color);
  // Without the raster cache every frame is rasterised anew (what moving content costs).
  void SetPictureCache(bool on) { pictures_ = on; }

 private:
  void PrepareSequence(const std::vector<const DisplayNode*>& nodes);
  void PrepareNode(const DisplayNode& node);
  void DrawSequence(QPainter& p, const std::vector<const DisplayNode*>& nodes, const QTransform& t,
                    const ColorXf& color, int level);
  void DrawNode(QPainter& p, const DisplayNode& node, const QTransform& parent,
                const ColorXf& color, int level);
  // From the raster cache when the drawing has a picture there, else painted.
  void DrawShape(QPainter& p, const ShapeDrawing& drawing, const QTransform& t,
                 const ColorXf& color);
  void PaintShape(QPainter& p, const ShapeDrawing& drawing, const QTransform& t,
                  const ColorXf& color);
  void DrawText(QPainter& p, const TextDrawing& text, const QTransform& t, const ColorXf& color);
  void DrawVideo(QPainter& p, const Tag& stream, const QTransform& t, const ColorXf& color);
  // The region a mask lets through, in device coordinates.
  void AddMaskRegion(QPainterPath& region, const DisplayNode& node, const QTransform& parent,
                     int level);
  void AddChildrenRegion(QPainterPath& region, const std::vector<const DisplayNode*>& nodes,
                         const QTransform& t, int level);

  CharacterCache& cache_;
  RasterCache raster_;
  CoverageRasterizer coverage_;
  bool pictures_ = true;
  bool maskWarned_ = false;
  // The decoded pictures scripts loaded, each with the picture it shows.
  static constexpr size_t kMaxPictures = 64;
  std::map<const LoadedPicture*, std::pair<std::shared_ptr<const LoadedPicture>, QImage>>
      pictureImages_;
};

// The entries of a list, or the parts of a button, in depth order.
std::vector<const DisplayNode*> NodesOf(const DisplayList& list);
std::vector<const DisplayNode*> NodesOf(const std::vector<std::unique_ptr<DisplayNode>>& parts);

QTransform ToQTransform(const Matrix2D& m);

}  // namespace trevanne::player
