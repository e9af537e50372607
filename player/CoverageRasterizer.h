// An anti-aliased rasteriser for regions of one solid colour. Each edge of the region adds the
// signed area it bounds to the cells it crosses; summed along a row, the cells give every
// pixel the share of it that lies inside the region, which is blended over premultiplied
// ARGB32 pixels (source over). This is the coverage model of Qt's raster engine, so a region
// comes out as Qt would draw it, but without the engine's set-up for every path, which is what
// most of a frame of many small shapes and thin strokes costs there. Nothing is allocated once
// the buffers have grown to the largest region drawn.
#pragma once

#include <QPainterPath>
#include <QRgb>
#include <QTransform>
#include <cstdint>
#include <vector>

class QImage;

namespace trevanne::player {

// Rows of premultiplied ARGB32 pixels to draw into.
struct PixelTarget {
  uint32_t* Pixels = nullptr;
  int64_t Stride = 0;  // pixels from one row to the next
  int Width = 0, Height = 0;
  explicit operator bool() const { return Pixels != nullptr; }
};

// The pixels of an image of format ARGB32_Premultiplied; none for any other image.
PixelTarget TargetOf(QImage& image);

class CoverageRasterizer {
 public:
  // Curves are drawn as lines that stray from them by at most this, in pixels.
  static constexpr double kTolerance = 0.1;
  // More lines than this for one curve are not worth it: a curve that needs more is huge.
  static constexpr int kMaxCurveLines = 512;

  // Fills path, mapped through t (an affine transform), with color (premultiplied ARGB) by
  // the path's fill rule. Every subpath is closed.
  void Fill(const PixelTarget& target, const QPainterPath& path, const QTransform& t,
            QRgb color);

 private:
  struct Line {
    double x0, y0, x1, y1;
  };
  void AddPath(const QPainterPath& path, const QTransform& t);
  void AddCubic(const QPointF& from, const QPointF& c1, const QPointF& c2, const QPointF& to);
  // Keeps the part of a line within the target's rows; what lies left of the target counts
  // at its left edge, what lies right of it is dropped.
  void AddLine(double x0, double y0, double x1, double y1);
  void AddClippedLine(double x0, double y0, double x1, double y1);
  void Accumulate(const Line& line);
  void AccumulateRow(double xa, double xb, double dy, double sign, float* row);
  void Blend(const PixelTarget& target, QRgb color, bool evenOdd);

  std::vector<Line> lines_;
  std::vector<float> cells_;
  int width_ = 0, height_ = 0;  // of the target
  // The cells in use: columns [left_, left_ + columns_) and rows [top_, bottom_).
  int left_ = 0, columns_ = 0, top_ = 0, bottom_ = 0;
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

}  // namespace trevanne::player
