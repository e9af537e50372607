// Shapes in drawable form. SWF edges carry a fill style on each side (0 and 1) and a line
// style; a drawing is built once from them: for every fill style the closed region of the
// edges that carry it on either side, each edge oriented so that the style lies on its left,
// then the strokes of every line style, in layers that follow the record order (a record with
// new style arrays starts a layer drawn over the earlier ones).
#pragma once

#include <QBrush>
#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPointF>
#include <QRadialGradient>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <vector>

#include "player/CoverageRasterizer.h"

namespace trevanne::player {

struct FillPaint {
  enum Kind { Solid, Linear, Radial, Bitmap, None };
  Kind What = None;
  QRgb Color = 0;        // straight ARGB, for solid fills
  QGradientStops Stops;  // straight colours, for gradients
  QTransform Matrix;     // gradient square or bitmap pixels to shape space
  QImage Texture;        // premultiplied; clipped bitmaps come padded with their edges
  bool Clipped = false;  // bitmap fills that do not repeat
  bool Smooth = true;
  QBrush Brush;  // ready for drawing without a colour transform
};

// Makes the brush of a paint with texture for its bitmap; solid colours and gradient stops
// pass through color, a function of straight ARGB.
template <class ColorFn>
QBrush MakeBrush(const FillPaint& paint, const QImage& texture, ColorFn color) {
  // The gradient square of SWF: -16384 .. 16384 in gradient space.
  constexpr double kHalfSquare = 16384;
  QBrush brush;
  switch (paint.What) {
    case FillPaint::Solid:
      return QBrush(QColor::fromRgba(color(paint.Color)));
    case FillPaint::Linear:
    case FillPaint::Radial: {
      QGradientStops stops;
      stops.reserve(paint.Stops.size());
      for (const QGradientStop& s : paint.Stops)
        stops.push_back({s.first, QColor::fromRgba(color(s.second.rgba()))});
      if (paint.What == FillPaint::Linear) {
        QLinearGradient g(-kHalfSquare, 0, kHalfSquare, 0);
        g.setStops(stops);
        brush = QBrush(g);
      } else {
        QRadialGradient g(0, 0, kHalfSquare);
        g.setStops(stops);
        brush = QBrush(g);
      }
      break;
    }
    case FillPaint::Bitmap:
      brush = QBrush(texture);
      break;
    case FillPaint::None:
      return QBrush();
  }
  brush.setTransform(paint.Matrix);
  return brush;
}
// The brush of a paint without a colour transform, kept in the paint.
void PrepareBrush(FillPaint& paint);

struct LinePaint {
  double Width = 20;  // twips
  QRgb Color = 0xFF000000;
};

struct FillPart {
  QPainterPath Path;
  int Style = 0;          // into the layer's fills
  mutable FlatPath Flat;  // the path cut into lines, made at its first drawing
};

struct LinePart {
  QPainterPath Path;
  int Style = 0;  // into the layer's lines
  // The region the stroke covers, with round caps and joins, made at its first drawing: lines
  // wider than a pixel are filled from it rather than stroked anew for every frame.
  mutable QPainterPath Stroke;
  mutable bool HasStroke = false;
  mutable FlatPath FlatStroke;  // the stroke's region cut into lines
  const QPainterPath& StrokeOf(double width) const;
};

struct ShapeLayer {
  std::vector<FillPaint> Fills;
  std::vector<LinePaint> Lines;
  std::vector<FillPart> FillParts;
  std::vector<LinePart> LineParts;
};

struct ShapeDrawing {
  ShapeDrawing();
  uint64_t Serial;  // unique among the drawings of the process, for the raster cache
  std::vector<ShapeLayer> Layers;
  // Everything the drawing covers, line widths included.
  QRectF Bounds;
  // Every fill region together, each oriented alike: what a mask of this shape lets through.
  QPainterPath Outline;
  bool Empty() const { return Layers.empty(); }
};

// One edge as the records give it, in shape coordinates (twips).
struct ShapeEdge {
  int Layer = 0;
  int Fill0 = 0, Fill1 = 0, Line = 0;  // 1-based into the layer's styles; 0 for none
  QPointF From, Control, To;
  bool Curved = false;
};

// Builds the regions and strokes of the edges; layers must hold the styles they name.
// Indices outside a layer's styles are ignored.
void BuildDrawing(const std::vector<ShapeEdge>& edges, ShapeDrawing& drawing);

// Bitmap fills that do not repeat show their edge pixels beyond the bitmap: the texture is the
// bitmap with enough of its edges copied around it to cover the area (in shape space) that the
// fill paints, within a memory budget.
QImage ClampedTexture(const QImage& bitmap, const QTransform& matrix, const QRectF& area,
                      QTransform& textureMatrix);

}  // namespace trevanne::player
