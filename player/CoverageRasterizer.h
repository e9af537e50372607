// An anti-aliased rasteriser for regions of one solid colour. Each edge of the region adds the
// signed area it bounds to the cells it crosses; summed along a row, the cells give every
// pixel the share of it that lies inside the region, which is blended over premultiplied
// ARGB32 pixels (source over). This is the coverage model of Qt's raster engine, so a region
// comes out as Qt would draw it, but without the engine's set-up for every path, which is what
// most of a frame of many small shapes and thin strokes costs there. Nothing is allocated once
// the buffers have grown to the largest region of ordinary frames, and a path drawn again
// reuses its curves cut into lines, so that a frame only maps their corners. Every buffer is
// bounded by the target's size or by kMaxFillLines.
#pragma once

#include <QPainterPath>
#include <QRectF>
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

// A path with its curves cut into lines, as closed polygons in the path's own coordinates. The
// cuts suit every transform that stretches the path at most Stretch times (and not far less,
// which would cost lines for nothing). Kept beside the path it was made from.
class FlatPath {
 public:
  bool Serves(double stretch) const { return stretch_ >= stretch && stretch_ <= 4 * stretch; }
  size_t Corners() const { return points_.size(); }
  void Clear();

 private:
  friend class CoverageRasterizer;
  std::vector<QPointF> points_;
  std::vector<uint32_t> ends_;  // one past the last corner of each polygon
  QRectF bounds_;               // of the corners
  double stretch_ = -1;         // none yet
  bool evenOdd_ = false;
};

class CoverageRasterizer {
 public:
  // Curves are drawn as lines that stray from them by at most this, in pixels.
  static constexpr double kTolerance = 0.1;
  // More lines than this for one curve are not worth it: a curve that needs more is huge.
  static constexpr int kMaxCurveLines = 512;
  // The lines of one fill: past them, curves are drawn as their chords.
  static constexpr int64_t kMaxFillLines = 4 << 20;
  // A kept flattening holds at most this many corners for each element of its path, so that
  // it costs about the memory of the path; a path that needs more is cut anew each time.
  static constexpr int kKeptCornersPerElement = 3;

  // Fills path, mapped through t (an affine transform), with color (premultiplied ARGB) by
  // the path's fill rule. Every subpath is closed. With keep, the path's curves are cut into
  // lines once for many fills: keep belongs to path and is made anew when t needs it.
  void Fill(const PixelTarget& target, const QPainterPath& path, const QTransform& t, QRgb color,
            FlatPath* keep = nullptr);

  // Gives back the buffers that a large region made grow past what ordinary frames need, so
  // that one huge frame does not hold its memory for the rest of the movie.
  void Trim();
  static constexpr size_t kKeptCells = 4 << 20;
  static constexpr size_t kKeptScratchCorners = 1 << 20;

  // The largest factor by which the linear part of t stretches a length.
  static double Stretch(const QTransform& t);
  // Cuts the curves of path into lines that suit transforms of stretch up to stretch.
  static void Flatten(const QPainterPath& path, double stretch, FlatPath& into);

 private:
  struct Grid;
  Grid GridInUse();
  const FlatPath* Flattened(const QPainterPath& path, double stretch, FlatPath* keep);
  // Sets the cells in use from the device bounds of the region; false when nothing shows.
  bool Frame(double minX, double minY, double maxX, double maxY);
  void Prefetch(const PixelTarget& target) const;
  void AddInside(const FlatPath& flat, const QTransform& t);
  void AddClipped(const FlatPath& flat, const QTransform& t);
  // A line in device pixels: kept to the target's rows; what lies left or right of the
  // target counts at its edge there.
  void AddClippedLine(const Grid& grid, double x0, double y0, double x1, double y1);
  void Blend(const PixelTarget& target, QRgb color, bool evenOdd);

  static constexpr int kSpareCells = 3;

  FlatPath scratch_;
  std::vector<float> cells_;
  // The first and one past the last cell that each row of the region touches.
  std::vector<int> rowFirst_, rowEnd_;
  int width_ = 0, height_ = 0;  // of the target
  // The cells in use: columns [left_, left_ + columns_) and rows [top_, top_ + rows_).
  int left_ = 0, columns_ = 0, top_ = 0, rows_ = 0;
};

}  // namespace trevanne::player
