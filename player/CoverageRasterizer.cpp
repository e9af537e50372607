#include "player/CoverageRasterizer.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>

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

// The area left of a vertical line at distance s right of a unit-slope ramp's start: the
// integral of clamp(v, 0, 1) from 0 to s.
inline double Ramp(double s) {
  if (s <= 0) return 0;
  if (s < 1) return s * s / 2;
  return s - 0.5;
}

// A row's share of a pixel under the fill rule, from the winding area summed along the row,
// as an alpha of 0 .. 255.
inline uint32_t AlphaOf(float sum, bool evenOdd) {
  float c = std::abs(sum);
  if (evenOdd) {
    c = std::fmod(c, 2.0f);
    if (c > 1) c = 2 - c;
  }
  return std::min<uint32_t>(255, static_cast<uint32_t>(c * 256));
}

}  // namespace

PixelTarget TargetOf(QImage& image) {
  if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied) return {};
  PixelTarget target;
  target.Pixels = reinterpret_cast<uint32_t*>(image.bits());
  target.Stride = image.bytesPerLine() / 4;
  target.Width = image.width();
  target.Height = image.height();
  return target;
}

void CoverageRasterizer::Fill(const PixelTarget& target, const QPainterPath& path,
                              const QTransform& t, QRgb color) {
  if (!target || qAlpha(color) == 0) return;
  width_ = target.Width;
  height_ = target.Height;
  lines_.clear();
  minX_ = minY_ = std::numeric_limits<double>::infinity();
  maxX_ = maxY_ = -std::numeric_limits<double>::infinity();
  AddPath(path, t);
  if (lines_.empty()) return;
  left_ = std::clamp(static_cast<int>(std::floor(minX_)), 0, width_);
  columns_ = std::clamp(static_cast<int>(std::ceil(maxX_)), 0, width_) - left_;
  top_ = std::clamp(static_cast<int>(std::floor(minY_)), 0, height_);
  bottom_ = std::clamp(static_cast<int>(std::ceil(maxY_)), 0, height_);
  if (columns_ <= 0 || bottom_ <= top_) return;
  // Two cells more in a row: the areas that edges on the last column carry on to the right.
  const size_t cells = static_cast<size_t>(columns_ + 2) * (bottom_ - top_);
  if (cells_.size() < cells) cells_.resize(cells, 0.0f);
  for (const Line& line : lines_) Accumulate(line);
  Blend(target, color, path.fillRule() == Qt::OddEvenFill);
}

void CoverageRasterizer::AddPath(const QPainterPath& path, const QTransform& t) {
  const double m11 = t.m11(), m12 = t.m12(), m21 = t.m21(), m22 = t.m22(), dx = t.dx(),
               dy = t.dy();
  const auto map = [&](const QPainterPath::Element& e) {
    return QPointF(m11 * e.x + m21 * e.y + dx, m12 * e.x + m22 * e.y + dy);
  };
  const int count = path.elementCount();
  QPointF start, at;
  bool open = false;
  for (int i = 0; i < count; ++i) {
    const QPainterPath::Element& e = path.elementAt(i);
    if (e.isMoveTo()) {
      if (open) AddLine(at.x(), at.y(), start.x(), start.y());
      start = at = map(e);
      open = true;
    } else if (e.isLineTo()) {
      const QPointF to = map(e);
      AddLine(at.x(), at.y(), to.x(), to.y());
      at = to;
    } else if (e.isCurveTo() && i + 2 < count) {
      const QPointF to = map(path.elementAt(i + 2));
      AddCubic(at, map(e), map(path.elementAt(i + 1)), to);
      at = to;
      i += 2;
    }
  }
  if (open) AddLine(at.x(), at.y(), start.x(), start.y());
}

void CoverageRasterizer::AddCubic(const QPointF& from, const QPointF& c1, const QPointF& c2,
                                  const QPointF& to) {
  const double minX = std::min({from.x(), c1.x(), c2.x(), to.x()});
  const double maxX = std::max({from.x(), c1.x(), c2.x(), to.x()});
  const double minY = std::min({from.y(), c1.y(), c2.y(), to.y()});
  const double maxY = std::max({from.y(), c1.y(), c2.y(), to.y()});
  // Wholly beside the target, a curve covers there what its chord covers.
  if (maxX <= 0 || minX >= width_ || maxY <= 0 || minY >= height_) {
    AddLine(from.x(), from.y(), to.x(), to.y());
    return;
  }
  // Lines of 1/n of the curve each stray from it by at most 3/4 of its largest second
  // difference over n squared.
  const QPointF d1 = from - 2 * c1 + c2, d2 = c1 - 2 * c2 + to;
  const double bend = std::sqrt(std::max(QPointF::dotProduct(d1, d1), QPointF::dotProduct(d2, d2)));
  const double wanted = std::ceil(std::sqrt(0.75 * bend / kTolerance));
  const int n = std::isfinite(wanted) ? std::clamp(static_cast<int>(wanted), 1, kMaxCurveLines)
                                      : 1;
  QPointF at = from;
  for (int i = 1; i <= n; ++i) {
    const double s = static_cast<double>(i) / n, r = 1 - s;
    const QPointF p = i == n ? to
                             : r * r * r * from + 3 * r * r * s * c1 + 3 * r * s * s * c2 +
                                   s * s * s * to;
    AddLine(at.x(), at.y(), p.x(), p.y());
    at = p;
  }
}

void CoverageRasterizer::AddLine(double x0, double y0, double x1, double y1) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
    return;
  if (y0 == y1) return;  // a level line bounds no area of a row
  const double h = height_;
  if ((y0 <= 0 && y1 <= 0) || (y0 >= h && y1 >= h)) return;
  const auto xAt = [&](double y) { return x0 + (x1 - x0) * ((y - y0) / (y1 - y0)); };
  double ax = x0, ay = y0, bx = x1, by = y1;
  if (ay < 0) ax = xAt(0), ay = 0;
  if (ay > h) ax = xAt(h), ay = h;
  if (by < 0) bx = xAt(0), by = 0;
  if (by > h) bx = xAt(h), by = h;
  AddClippedLine(ax, ay, bx, by);
}

void CoverageRasterizer::AddClippedLine(double x0, double y0, double x1, double y1) {
  const double w = width_;
  // Cut where the line crosses the target's left and right edges; each piece then lies on one
  // side of each edge.
  double cuts[4] = {0, 1, 1, 1};
  int count = 1;
  for (const double edge : {0.0, w}) {
    if ((x0 < edge) != (x1 < edge)) cuts[count++] = (edge - x0) / (x1 - x0);
  }
  cuts[count++] = 1;
  std::sort(cuts, cuts + count);
  for (int i = 0; i + 1 < count; ++i) {
    const double ta = cuts[i], tb = cuts[i + 1];
    if (tb <= ta) continue;
    const double ya = y0 + (y1 - y0) * ta, yb = y0 + (y1 - y0) * tb;
    const double xa = x0 + (x1 - x0) * ta, xb = x0 + (x1 - x0) * tb;
    if ((xa + xb) / 2 >= w) {
      // Right of the target: it changes no pixel, but what lies left of it reaches the edge.
      maxX_ = w;
      continue;
    }
    const auto q = [](double v) { return std::round(v * 64) / 64; };
    const Line line{q(std::clamp(xa, 0.0, w)), q(ya), q(std::clamp(xb, 0.0, w)), q(yb)};
    lines_.push_back(line);
    minX_ = std::min({minX_, line.x0, line.x1});
    maxX_ = std::max({maxX_, line.x0, line.x1});
    minY_ = std::min({minY_, line.y0, line.y1});
    maxY_ = std::max({maxY_, line.y0, line.y1});
  }
}

void CoverageRasterizer::Accumulate(const Line& line) {
  double x0 = line.x0 - left_, y0 = line.y0 - top_, x1 = line.x1 - left_, y1 = line.y1 - top_;
  double sign = 1;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    sign = -1;
  }
  if (y0 == y1) return;
  const int rows = bottom_ - top_;
  const double dxdy = (x1 - x0) / (y1 - y0);
  const int first = std::max(0, static_cast<int>(std::floor(y0)));
  const int last = std::min(rows, static_cast<int>(std::ceil(y1)));
  const size_t stride = static_cast<size_t>(columns_) + 2;
  for (int r = first; r < last; ++r) {
    const double ya = std::max(y0, static_cast<double>(r));
    const double yb = std::min(y1, static_cast<double>(r + 1));
    if (yb <= ya) continue;
    const double xa = x0 + (ya - y0) * dxdy, xb = x0 + (yb - y0) * dxdy;
    AccumulateRow(std::min(xa, xb), std::max(xa, xb), yb - ya, sign, &cells_[r * stride]);
  }
}

void CoverageRasterizer::AccumulateRow(double xa, double xb, double dy, double sign,
                                       float* row) {
  // The cell of a pixel holds how much more of it the edge covers than of the pixel on its
  // left: its share of the strip of height dy right of the edge.
  const double limit = columns_;
  xa = std::clamp(xa, 0.0, limit);
  xb = std::clamp(xb, 0.0, limit);
  const int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
  if (ia == ib) {
    const double covered = dy * (ia + 1 - (xa + xb) / 2);
    row[ia] += static_cast<float>(sign * covered);
    row[ia + 1] += static_cast<float>(sign * (dy - covered));
    return;
  }
  const double k = dy / (xb - xa);
  double before = 0;
  for (int i = ia; i <= ib; ++i) {
    const double covered = k * (Ramp(i + 1 - xa) - Ramp(i + 1 - xb));
    row[i] += static_cast<float>(sign * (covered - before));
    before = covered;
  }
  row[ib + 1] += static_cast<float>(sign * (dy - before));
}

void CoverageRasterizer::Blend(const PixelTarget& target, QRgb color, bool evenOdd) {
  const bool opaque = qAlpha(color) == 255;
  const size_t stride = static_cast<size_t>(columns_) + 2;
  for (int r = 0; r < bottom_ - top_; ++r) {
    float* row = &cells_[r * stride];
    uint32_t* pixels = target.Pixels + (top_ + r) * target.Stride + left_;
    float sum = 0;
    for (int i = 0; i < columns_; ++i) {
      sum += row[i];
      row[i] = 0;
      const uint32_t alpha = AlphaOf(sum, evenOdd);
      if (alpha == 0) continue;
      if (alpha == 255 && opaque) {
        pixels[i] = color;
        continue;
      }
      const uint32_t c = alpha == 255 ? color : MulPixel(color, alpha);
      pixels[i] = c + MulPixel(pixels[i], 255 - qAlpha(c));
    }
    row[columns_] = row[columns_ + 1] = 0;
  }
}

}  // namespace trevanne::player
