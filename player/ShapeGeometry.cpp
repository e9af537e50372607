/*
 * Turns loose edges into paths that can be filled and stroked. BuildDrawing sorts the edges by
 * layer, BuildFills hands each edge to the styles on its two sides and has ChainRegion link them
 * into closed contours, and BuildLines strings together the edges of one line style. Stroke
 * regions are made at first use and kept, and ClampedTexture pads bitmaps with their own edge
 * pixels.
 */
#include "player/ShapeGeometry.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace trevanne::player {
namespace {

struct Directed {
  QPointF from, control, to;
  bool curved;
};

uint64_t Bits(double v) {
  uint64_t b;
  v += 0.0;  // -0 and 0 meet
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Ends meet only when their coordinates are equal to the bit; there is no tolerance.
struct PointKey {
  uint64_t x, y;
  bool operator==(const PointKey&) const = default;
};

struct PointHash {
  size_t operator()(const PointKey& k) const {
    return k.x * 0x9E3779B97F4A7C15ull ^ (k.y + (k.x >> 7));
  }
};

PointKey KeyOf(const QPointF& p) {
  return {Bits(p.x()), Bits(p.y())};
}

void AddSegment(QPainterPath& path, const Directed& e) {
  if (e.curved)
    path.quadTo(e.control, e.to);
  else
    path.lineTo(e.to);
}

// Links the edges of one style into closed contours: from the end of each edge on to an
// unused edge that starts there. A chain that does not close is closed by a straight line,
// which is what a broken file deserves.
QPainterPath ChainRegion(const std::vector<Directed>& edges) {
  std::unordered_map<PointKey, std::vector<int>, PointHash> byStart;
  byStart.reserve(edges.size());
  // Filled from the last edge to the first, so the back of each list is the lowest index and
  // contours follow the record order where several edges leave a point.
  for (int i = static_cast<int>(edges.size()) - 1; i >= 0; --i)
    byStart[KeyOf(edges[i].from)].push_back(i);
  std::vector<char> used(edges.size(), 0);
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (size_t first = 0; first < edges.size(); ++first) {
    if (used[first]) continue;
    used[first] = 1;
    const PointKey start = KeyOf(edges[first].from);
    path.moveTo(edges[first].from);
    AddSegment(path, edges[first]);
    PointKey at = KeyOf(edges[first].to);
    // With edges A-B, B-C and C-A the chain looks up B, then C, and stops on reaching A. An edge
    // that began a contour is still in its list and is dropped when met. Each step uses up an
    // edge, so the loop ends.
    while (!(at == start)) {
      auto it = byStart.find(at);
      int next = -1;
      if (it != byStart.end()) {
        std::vector<int>& candidates = it->second;
        while (!candidates.empty() && used[candidates.back()]) candidates.pop_back();
        if (!candidates.empty()) {
          next = candidates.back();
          candidates.pop_back();
        }
      }
      if (next < 0) break;
      used[next] = 1;
      AddSegment(path, edges[next]);
      at = KeyOf(edges[next].to);
    }
    path.closeSubpath();
  }
  return path;
}

Directed Forward(const ShapeEdge& e) {
  return {e.From, e.Control, e.To, e.Curved};
}
// A quadratic curve keeps its control point when run backwards.
Directed Reversed(const ShapeEdge& e) {
  return {e.To, e.Control, e.From, e.Curved};
}

void BuildFills(const std::vector<const ShapeEdge*>& edges, ShapeLayer& layer,
                QPainterPath& outline) {
  const int styles = static_cast<int>(layer.Fills.size());
  // Styles count from 1, so slot 0 stays empty. An edge with Fill0 1 and Fill1 2 goes forward to
  // style 1 and reversed to style 2.
  std::vector<std::vector<Directed>> byStyle(styles + 1);
  for (const ShapeEdge* e : edges) {
    // The style on the right of an edge is its fill style 1: reversed, it lies on the left.
    if (e->Fill0 == e->Fill1) continue;  // the same fill on both sides draws no boundary
    if (e->Fill0 > 0 && e->Fill0 <= styles) byStyle[e->Fill0].push_back(Forward(*e));
    if (e->Fill1 > 0 && e->Fill1 <= styles) byStyle[e->Fill1].push_back(Reversed(*e));
  }
  for (int s = 1; s <= styles; ++s) {
    if (byStyle[s].empty()) continue;
    QPainterPath region = ChainRegion(byStyle[s]);
    outline.addPath(region);
    FillPart part;
    part.Path = std::move(region);
    part.Style = s - 1;
    layer.FillParts.push_back(std::move(part));
  }
}

void BuildLines(const std::vector<const ShapeEdge*>& edges, ShapeLayer& layer) {
  const int styles = static_cast<int>(layer.Lines.size());
  std::vector<QPainterPath> byStyle(styles + 1);
  for (const ShapeEdge* e : edges) {
    if (e->Line <= 0 || e->Line > styles) continue;
    QPainterPath& path = byStyle[e->Line];
    // An edge that starts where the last one ended continues the subpath and gets a join there; a
    // new subpath gets caps.
    if (path.isEmpty() || path.currentPosition() != e->From) path.moveTo(e->From);
    AddSegment(path, Forward(*e));
  }
  for (int s = 1; s <= styles; ++s) {
    if (byStyle[s].isEmpty()) continue;
    LinePart part;
    part.Path = std::move(byStyle[s]);
    part.Style = s - 1;
    layer.LineParts.push_back(std::move(part));
  }
}

}  // namespace

ShapeDrawing::ShapeDrawing() {
  static std::atomic<uint64_t> serials{0};
  // Atomic, so drawings made on several threads get different serials. A copy keeps the serial, so
  // a copy that is then changed would share pictures with the first.
  Serial = ++serials;
}

// Expects a fresh drawing with its styles filled in: parts are appended and Bounds only grows.
void BuildDrawing(const std::vector<ShapeEdge>& edges, ShapeDrawing& drawing) {
  const int layers = static_cast<int>(drawing.Layers.size());
  std::vector<std::vector<const ShapeEdge*>> byLayer(layers);
  for (const ShapeEdge& e : edges) {
    if (e.Layer >= 0 && e.Layer < layers) byLayer[e.Layer].push_back(&e);
  }
  drawing.Outline = QPainterPath();
  drawing.Outline.setFillRule(Qt::WindingFill);
  for (int l = 0; l < layers; ++l) {
    ShapeLayer& layer = drawing.Layers[l];
    BuildFills(byLayer[l], layer, drawing.Outline);
    BuildLines(byLayer[l], layer);
    for (const FillPart& part : layer.FillParts) drawing.Bounds |= part.Path.boundingRect();
    for (const LinePart& part : layer.LineParts) {
      const double half = layer.Lines[part.Style].Width / 2;
      drawing.Bounds |= part.Path.boundingRect().adjusted(-half, -half, half, half);
    }
  }
}

QImage ClampedTexture(const QImage& bitmap, const QTransform& matrix, const QRectF& area,
                      QTransform& textureMatrix) {
  // Texels the padding may cost at most; beyond it the far reaches of a fill repeat.
  constexpr double kMaxTexels = 4.0 * 1024 * 1024;
  const int w = bitmap.width(), h = bitmap.height();
  bool invertible = false;
  const QTransform inverse = matrix.inverted(&invertible);
  int margin = 2;
  if (invertible && area.isValid()) {
    const QRectF inBitmap = inverse.mapRect(area);
    // A bitmap of 100 by 50 painted from -30 to 120 across and 0 to 50 down lacks 30 on the left
    // and 20 on the right; the larger, plus 2, gives a margin of 32 all round.
    const double over = std::max(
        {-inBitmap.left(), -inBitmap.top(), inBitmap.right() - w, inBitmap.bottom() - h, 0.0});
    margin = static_cast<int>(std::min(over, 1e6)) + 2;
  }
  // The largest margin m with (w + 2m)(h + 2m) within the budget.
  const double s = w + h, p = static_cast<double>(w) * h;
  // The root of 4m*m + 2s*m + p = kMaxTexels. For 1024 by 1024 it is 512, a texture of 2048 by
  // 2048. A bitmap already over the budget gives a negative value, which becomes margin 0.
  const double maxMargin = (-s + std::sqrt(s * s - 4 * (p - kMaxTexels))) / 4;
  margin = std::max(0, std::min(margin, static_cast<int>(maxMargin)));
  // Shifted back by the margin, so the bitmap's first pixel stays where matrix put it.
  textureMatrix = QTransform::fromTranslate(-margin, -margin) * matrix;
  if (margin == 0) return bitmap;
  QImage padded(w + 2 * margin, h + 2 * margin, QImage::Format_ARGB32_Premultiplied);
  const QImage src = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < padded.height(); ++y) {
    // With 50 rows and a margin of 2, rows 0 to 2 copy the first and rows 51 to 53 the last.
    const int sy = std::clamp(y - margin, 0, h - 1);
    const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
    QRgb* out = reinterpret_cast<QRgb*>(padded.scanLine(y));
    std::fill(out, out + margin, in[0]);
    std::copy(in, in + w, out + margin);
    std::fill(out + margin + w, out + padded.width(), in[w - 1]);
  }
  return padded;
}

}  // namespace trevanne::player

namespace trevanne::player {

// Only the first width counts, as the result is kept; a part has one line style and so one width.
const QPainterPath& LinePart::StrokeOf(double width) const {
  if (!HasStroke) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    Stroke = stroker.createStroke(Path);
    HasStroke = true;
  }
  return Stroke;
}

// Call it once the other fields are set: PaintShape uses the kept brush when there is no colour
// transform.
void PrepareBrush(FillPaint& paint) {
  paint.Brush = MakeBrush(paint, paint.Texture, [](QRgb c) { return c; });
}

}  // namespace trevanne::player
