#include "player/CoverageRasterizer.h"

#include <QImage>
#include <algorithm>
#include <climits>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trevanne::player {
namespace {

// Each channel of a premultiplied pixel times a / 255, rounded.
inline uint32_t MulPixel(uint32_t x, uint32_t a) {
  uint32_t rb = (x & 0xFF00FF) * a + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  uint32_t ag = ((x >> 8) & 0xFF00FF) * a + 0x800080;
  ag = (ag + ((ag >> 8) & 0xFF00FF)) & 0xFF00FF00;
  return rb | ag;
}

// A row's share of a pixel under the fill rule, from the winding area summed along the row,
// as an alpha of 0 .. 255.
inline uint32_t AlphaOf(float sum, bool evenOdd) {
  float c = std::abs(sum);
  if (evenOdd) {
    c = std::min(c, 16777216.0f);  // past it the sum is noise, and the cast below stays defined
    c -= 2 * static_cast<float>(static_cast<int>(c * 0.5f));
    if (c > 1) c = 2 - c;
  }
  return static_cast<uint32_t>(std::min(c * 256, 255.0f));
}

// Coordinates of 0 or more in 1/64 pixels, rounded to the nearest, as Qt's raster engine
// takes them.
inline int Fixed(double v) {
  return static_cast<int>(v * 64 + 0.5);
}

// The smallest whole number not below v, for v of 0 or more.
inline int CeilOf(float v) {
  const int i = static_cast<int>(v);
  return i + (static_cast<float>(i) < v);
}

// Appends the lines that stand for the cubic curve from `from` over c1, c2 to `to` (as the
// points where they end), at most room of them and one at the least.
void AddCurve(const QPointF& from, const QPointF& c1, const QPointF& c2, const QPointF& to,
              double stretch, int64_t room, std::vector<QPointF>& points) {
  // Lines of 1/n of the curve each stray from it by at most 3/4 of its largest second
  // difference over n squared; a transform stretches that difference at most stretch times.
  const QPointF d1 = from - 2 * c1 + c2, d2 = c1 - 2 * c2 + to;
  const double bend =
      stretch * std::sqrt(std::max(QPointF::dotProduct(d1, d1), QPointF::dotProduct(d2, d2)));
  const double wanted = std::ceil(std::sqrt(0.75 * bend / CoverageRasterizer::kTolerance));
  int n = std::isfinite(wanted) ? std::clamp(static_cast<int>(std::min(wanted, 1e6)), 1,
                                             CoverageRasterizer::kMaxCurveLines)
                                : 1;
  n = static_cast<int>(std::clamp<int64_t>(room, 1, n));
  for (int i = 1; i < n; ++i) {
    const double s = static_cast<double>(i) / n, r = 1 - s;
    const double a = r * r * r, b = 3 * r * r * s, c = 3 * r * s * s, d = s * s * s;
    points.emplace_back(a * from.x() + b * c1.x() + c * c2.x() + d * to.x(),
                        a * from.y() + b * c1.y() + c * c2.y() + d * to.y());
  }
  points.push_back(to);
}

#if defined(__SSE2__)
// In lanes of 16 bits: x * a / 255, rounded, as MulPixel does it.
inline __m128i MulLanes(__m128i x, __m128i a) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels in lanes of 16 bits: source (color times the pixel's alpha) over destination.
inline __m128i OverLanes(__m128i destination, __m128i color, __m128i alpha) {
  const __m128i source = MulLanes(color, alpha);
  const __m128i sourceAlpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xFF), 0xFF);
  const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), sourceAlpha);
  return _mm_add_epi16(MulLanes(destination, inverse), source);
}

// Blends four pixels at a time, from cell i on while four remain before end; returns the sum
// of the cells so far and moves i on. The same arithmetic as one pixel at a time.
float BlendFours(float* cells, uint32_t* pixels, int& i, int end, QRgb color, bool evenOdd) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i color16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), zero);
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  __m128 carry = _mm_setzero_ps();
  for (; i + 4 <= end; i += 4) {
    __m128 v = _mm_loadu_ps(cells + i);
    _mm_storeu_ps(cells + i, _mm_setzero_ps());
    v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4)));
    v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 8)));
    v = _mm_add_ps(v, carry);
    carry = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
    __m128 c = _mm_and_ps(v, magnitude);
    if (evenOdd) {
      c = _mm_min_ps(c, _mm_set1_ps(16777216.0f));
      const __m128 halves = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(c, _mm_set1_ps(0.5f))));
      c = _mm_sub_ps(c, _mm_add_ps(halves, halves));
      c = _mm_min_ps(c, _mm_sub_ps(_mm_set1_ps(2.0f), c));
    }
    const __m128i alphas =
        _mm_cvttps_epi32(_mm_min_ps(_mm_mul_ps(c, _mm_set1_ps(256.0f)), _mm_set1_ps(255.0f)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF) continue;
    const __m128i pairs = _mm_packs_epi32(alphas, alphas);  // a0 a1 a2 a3 a0 a1 a2 a3
    const __m128i doubled = _mm_unpacklo_epi16(pairs, pairs);
    __m128i* at = reinterpret_cast<__m128i*>(pixels + i);
    const __m128i destination = _mm_loadu_si128(at);
    const __m128i low = OverLanes(_mm_unpacklo_epi8(destination, zero), color16,
                                  _mm_unpacklo_epi32(doubled, doubled));
    const __m128i high = OverLanes(_mm_unpackhi_epi8(destination, zero), color16,
                                   _mm_unpackhi_epi32(doubled, doubled));
    _mm_storeu_si128(at, _mm_packus_epi16(low, high));
  }
  return _mm_cvtss_f32(carry);
}
#endif

}  // namespace

// The cells of the region being filled, with what each row touches, as locals of the loops
// that add edges.
struct CoverageRasterizer::Grid {
  float* Cells;
  size_t Stride;
  float Right;  // the columns, as a coordinate
  int Rows;
  int* RowFirst;
  int* RowEnd;

  // A line in cell coordinates, within the grid, not level.
  void Line(float x0, float y0, float x1, float y1) const {
    // Row by row from the top, with the sign of the direction it runs in.
    const float sign = std::copysign(1.0f, y1 - y0);
    const float top = std::min(y0, y1), bottom = std::max(y0, y1);
    const float dxdy = (x1 - x0) / (y1 - y0);
    const float xTop = x0 + (top - y0) * dxdy;
    const int last = std::min(Rows, CeilOf(bottom));
    float ya = top, xa = xTop;
    for (int row = static_cast<int>(top); row < last; ++row) {
      const float yb = std::min(bottom, static_cast<float>(row + 1));
      const float xb = xTop + (yb - top) * dxdy;
      Span(xa, xb, sign * (yb - ya), row);
      ya = yb;
      xa = xb;
    }
  }

  // The part of a line within one row, of the height given (negative when it runs up).
  void Span(float xa, float xb, float height, int row) const {
    // The cell of a pixel holds how much more of it the edge covers than of the pixel on its
    // left: its share of the strip of the given height right of the edge.
    const float lo = std::max(std::min(xa, xb), 0.0f);
    const float hi = std::min(std::max(xa, xb), Right);
    const int ia = static_cast<int>(lo), ib = static_cast<int>(hi);
    RowFirst[row] = std::min(RowFirst[row], ia);
    RowEnd[row] = std::max(RowEnd[row], ib + 3);
    float* cells = Cells + static_cast<size_t>(row) * Stride;
    // Spans within one cell may have no width; their k goes unused.
    const float k = height / std::max(hi - lo, 1e-6f);
    const float startPart = static_cast<float>(ia + 1) - lo;
    const float first = 0.5f * k * startPart * startPart;
    if (ib > ia + 1) {
      // Right of the strip covered so far, each whole cell the edge crosses adds k; the cells
      // where it starts and ends take the triangles of their parts.
      const float second = k * (startPart + 0.5f);
      cells[ia] += first;
      cells[ia + 1] += second - first;
      for (int i = ia + 2; i < ib; ++i) cells[i] += k;
      const float before = second + k * static_cast<float>(ib - ia - 2);
      const float endPart = static_cast<float>(ib + 1) - hi;
      const float atEnd = k * (static_cast<float>(ib) + 0.5f - lo - 0.5f * endPart * endPart);
      cells[ib] += atEnd - before;
      cells[ib + 1] += height - atEnd;
      return;
    }
    // Within one cell, or across one border: both are worked out and one is picked, as a
    // branch would guess at random here.
    const float across = static_cast<float>(ib - ia);  // 0 or 1
    const float endPart = hi - static_cast<float>(ia + 1);
    const float inCell = height * (static_cast<float>(ia + 1) - (lo + hi) * 0.5f);
    const float c0 = inCell + across * (first - inCell);
    const float c2 = across * 0.5f * k * endPart * endPart;
    cells[ia] += c0;
    cells[ia + 1] += height - c0 - c2;
    cells[ia + 2] += c2;
  }
};

PixelTarget TargetOf(QImage& image) {
  if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied) return {};
  PixelTarget target;
  target.Pixels = reinterpret_cast<uint32_t*>(image.bits());
  target.Stride = image.bytesPerLine() / 4;
  target.Width = image.width();
  target.Height = image.height();
  return target;
}

void FlatPath::Clear() {
  points_ = {};
  ends_ = {};
  bounds_ = QRectF();
  stretch_ = -1;
}

void CoverageRasterizer::Trim() {
  if (cells_.size() > kKeptCells) {
    cells_ = {};
    rowFirst_ = {};
    rowEnd_ = {};
  }
  if (scratch_.Corners() > kKeptScratchCorners) scratch_.Clear();
}

double CoverageRasterizer::Stretch(const QTransform& t) {
  // The larger singular value of the linear part.
  const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
  const double p = a * a + b * b, q = c * c + d * d, r = a * c + b * d;
  const double half = (p - q) / 2;
  return std::sqrt((p + q) / 2 + std::sqrt(half * half + r * r));
}

void CoverageRasterizer::Flatten(const QPainterPath& path, double stretch, FlatPath& into) {
  std::vector<QPointF>& points = into.points_;
  points.clear();
  into.ends_.clear();
  into.stretch_ = stretch;
  into.evenOdd_ = path.fillRule() == Qt::OddEvenFill;
  size_t start = 0;  // of the polygon being added
  const auto endPolygon = [&] {
    // A polygon of one corner bounds nothing.
    if (points.size() - start >= 2)
      into.ends_.push_back(static_cast<uint32_t>(points.size()));
    else
      points.resize(start);
    start = points.size();
  };
  const int count = path.elementCount();
  for (int i = 0; i < count; ++i) {
    const QPainterPath::Element& e = path.elementAt(i);
    if (e.isMoveTo() || points.size() == start) {
      endPolygon();
      points.emplace_back(e.x, e.y);
    } else if (e.isLineTo()) {
      // Lines of no length, which strokes are full of, are dropped here rather than in every
      // frame.
      if (e.x != points.back().x() || e.y != points.back().y()) points.emplace_back(e.x, e.y);
    } else if (e.isCurveTo() && i + 2 < count) {
      // Every element after the curve may need a line of its own.
      const int64_t room = kMaxFillLines - static_cast<int64_t>(points.size()) - (count - i - 3);
      const QPointF from = points.back();  // a copy: the points grow
      const QPointF c1 = e, c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
      const auto same = [&from](const QPointF& p) {
        return p.x() == from.x() && p.y() == from.y();
      };
      if (!same(c1) || !same(c2) || !same(to)) AddCurve(from, c1, c2, to, stretch, room, points);
      i += 2;
    }
  }
  endPolygon();
  if (points.empty()) {
    into.bounds_ = QRectF();
    return;
  }
  double minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
  for (const QPointF& p : points) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  into.bounds_ = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

const FlatPath* CoverageRasterizer::Flattened(const QPainterPath& path, double stretch,
                                              FlatPath* keep) {
  if (keep && keep->Serves(stretch)) return keep;
  Flatten(path, stretch, scratch_);
  if (!keep) return &scratch_;
  const size_t allowed = static_cast<size_t>(path.elementCount()) * kKeptCornersPerElement;
  if (scratch_.points_.size() > allowed) {
    keep->Clear();
    return &scratch_;
  }
  std::swap(*keep, scratch_);
  return keep;
}

void CoverageRasterizer::Fill(const PixelTarget& target, const QPainterPath& path,
                              const QTransform& t, QRgb color, FlatPath* keep) {
  if (!target || qAlpha(color) == 0) return;
  width_ = target.Width;
  height_ = target.Height;
  // A transform that flattens the plane leaves no area to cover.
  const double stretch = Stretch(t);
  if (!std::isfinite(stretch) || t.determinant() == 0) return;
  const FlatPath& flat = *Flattened(path, stretch, keep);
  if (flat.points_.empty()) return;
  const QRectF& b = flat.bounds_;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  for (const QPointF& corner : {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()}) {
    const QPointF p = t.map(corner);
    minX = first ? p.x() : std::min(minX, p.x());
    maxX = first ? p.x() : std::max(maxX, p.x());
    minY = first ? p.y() : std::min(minY, p.y());
    maxY = first ? p.y() : std::max(maxY, p.y());
    first = false;
  }
  if (!Frame(minX, minY, maxX, maxY)) return;
  Prefetch(target);
  if (minX >= 0 && minY >= 0 && maxX <= width_ && maxY <= height_)
    AddInside(flat, t);
  else
    AddClipped(flat, t);
  Blend(target, color, flat.evenOdd_);
}

bool CoverageRasterizer::Frame(double minX, double minY, double maxX, double maxY) {
  // Bounds that are not numbers frame the whole target; the lines are checked one by one.
  if (maxX <= 0 || maxY <= 0 || minX >= width_ || minY >= height_) return false;
  left_ = minX > 0 ? static_cast<int>(minX) : 0;
  top_ = minY > 0 ? static_cast<int>(minY) : 0;
  const int right = maxX < width_ ? static_cast<int>(std::ceil(maxX)) : width_;
  const int bottom = maxY < height_ ? static_cast<int>(std::ceil(maxY)) : height_;
  columns_ = right - left_;
  rows_ = bottom - top_;
  if (columns_ <= 0 || rows_ <= 0) return false;
  // Cells beyond the last column take the areas that edges there carry on to the right.
  const size_t cells = static_cast<size_t>(columns_ + kSpareCells) * rows_;
  if (cells_.size() < cells) cells_.resize(cells, 0.0f);
  if (rowFirst_.size() < static_cast<size_t>(rows_)) {
    rowFirst_.resize(rows_, INT_MAX);
    rowEnd_.resize(rows_, 0);
  }
  return true;
}

void CoverageRasterizer::Prefetch(const PixelTarget& target) const {
  // Small regions lie anywhere in the frame: their pixels come from memory while the edges
  // are added, rather than when they are blended.
  constexpr int kLines = 256, kPixelsPerLine = 16;
  int budget = kLines;
  for (int r = 0; r < rows_ && budget > 0; ++r) {
    const uint32_t* row = target.Pixels + (top_ + r) * target.Stride + left_;
    for (int x = 0; x < columns_ && budget > 0; x += kPixelsPerLine, --budget)
      __builtin_prefetch(row + x, 1);
    __builtin_prefetch(row + columns_ - 1, 1);
  }
}

CoverageRasterizer::Grid CoverageRasterizer::GridInUse() {
  return {cells_.data(),
          static_cast<size_t>(columns_ + kSpareCells),
          static_cast<float>(columns_),
          rows_,
          rowFirst_.data(),
          rowEnd_.data()};
}

void CoverageRasterizer::AddInside(const FlatPath& flat, const QTransform& t) {
  // Each corner in cell coordinates, on the grid of 1/64 pixels.
  constexpr float kUnit = 1.0f / 64;
  const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
  const double dx = t.dx() - left_, dy = t.dy() - top_;
  const auto cellX = [&](const QPointF& p) {
    return static_cast<float>(Fixed(a * p.x() + c * p.y() + dx)) * kUnit;
  };
  const auto cellY = [&](const QPointF& p) {
    return static_cast<float>(Fixed(b * p.x() + d * p.y() + dy)) * kUnit;
  };
  const Grid grid = GridInUse();
  const QPointF* points = flat.points_.data();
  uint32_t start = 0;
  for (const uint32_t end : flat.ends_) {
    float x = cellX(points[start]), y = cellY(points[start]);
    // The last step closes the polygon.
    for (uint32_t i = start + 1; i <= end; ++i) {
      const QPointF& next = points[i < end ? i : start];
      const float nextX = cellX(next), nextY = cellY(next);
      if (nextY != y) grid.Line(x, y, nextX, nextY);
      x = nextX;
      y = nextY;
    }
    start = end;
  }
}

void CoverageRasterizer::AddClipped(const FlatPath& flat, const QTransform& t) {
  const Grid grid = GridInUse();
  const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22(), dx = t.dx(), dy = t.dy();
  const QPointF* points = flat.points_.data();
  uint32_t start = 0;
  for (const uint32_t end : flat.ends_) {
    const QPointF& p = points[start];
    const double firstX = a * p.x() + c * p.y() + dx, firstY = b * p.x() + d * p.y() + dy;
    double x = firstX, y = firstY;
    for (uint32_t i = start + 1; i < end; ++i) {
      const QPointF& q = points[i];
      const double nextX = a * q.x() + c * q.y() + dx, nextY = b * q.x() + d * q.y() + dy;
      AddClippedLine(grid, x, y, nextX, nextY);
      x = nextX;
      y = nextY;
    }
    AddClippedLine(grid, x, y, firstX, firstY);
    start = end;
  }
}

void CoverageRasterizer::AddClippedLine(const Grid& grid, double x0, double y0, double x1,
                                        double y1) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  if (y0 == y1) return;  // a level line bounds no area of a row
  const double h = height_, w = width_;
  if ((y0 <= 0 && y1 <= 0) || (y0 >= h && y1 >= h)) return;
  const auto xAt = [&](double y) { return x0 + (x1 - x0) * ((y - y0) / (y1 - y0)); };
  double ax = x0, ay = y0, bx = x1, by = y1;
  if (ay < 0) ax = xAt(0), ay = 0;
  if (ay > h) ax = xAt(h), ay = h;
  if (by < 0) bx = xAt(0), by = 0;
  if (by > h) bx = xAt(h), by = h;
  // Cut where the line crosses the target's left and right edges: each piece lies on one side
  // of each edge, and a piece beside the target runs along its edge there.
  double cuts[2];
  int count = 0;
  for (const double edge : {0.0, w}) {
    if ((ax < edge) != (bx < edge)) cuts[count++] = (edge - ax) / (bx - ax);
  }
  if (count == 2 && cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
  constexpr float kUnit = 1.0f / 64;
  const int ox = left_ * 64, oy = top_ * 64;
  double px = ax, py = ay;
  for (int i = 0; i <= count; ++i) {
    const double qx = i < count ? ax + (bx - ax) * cuts[i] : bx;
    const double qy = i < count ? ay + (by - ay) * cuts[i] : by;
    const float ya = static_cast<float>(Fixed(py) - oy) * kUnit;
    const float yb = static_cast<float>(Fixed(qy) - oy) * kUnit;
    if (ya != yb) {
      grid.Line(static_cast<float>(Fixed(std::clamp(px, 0.0, w)) - ox) * kUnit, ya,
                static_cast<float>(Fixed(std::clamp(qx, 0.0, w)) - ox) * kUnit, yb);
    }
    px = qx;
    py = qy;
  }
}

void CoverageRasterizer::Blend(const PixelTarget& target, QRgb color, bool evenOdd) {
  const size_t stride = static_cast<size_t>(columns_) + kSpareCells;
  for (int r = 0; r < rows_; ++r) {
    const int first = rowFirst_[r], end = rowEnd_[r];
    if (first >= end) continue;
    rowFirst_[r] = INT_MAX;
    rowEnd_[r] = 0;
    float* cells = &cells_[r * stride];
    uint32_t* pixels = target.Pixels + (top_ + r) * target.Stride + left_;
    const int pixelEnd = std::min(end, columns_);
    int i = first;
    float sum = 0;
#if defined(__SSE2__)
    sum = BlendFours(cells, pixels, i, pixelEnd, color, evenOdd);
#endif
    for (; i < pixelEnd; ++i) {
      sum += cells[i];
      cells[i] = 0;
      const uint32_t c = MulPixel(color, AlphaOf(sum, evenOdd));
      pixels[i] = c + MulPixel(pixels[i], 255 - qAlpha(c));
    }
    for (i = std::max(first, pixelEnd); i < end; ++i) cells[i] = 0;
  }
}

}  // namespace trevanne::player
