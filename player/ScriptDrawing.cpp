/*
 * Records pen commands as fill contours and stroke paths, then answers box and hit queries on
 * them. Line and curve calls funnel into AddEdge, which appends the edge to the open fill, the
 * current stroke or both, and Bounds and Covers walk the stored edges as straight pieces. All
 * drawings share one atomic edge count: AddEdge and the copy constructor take from it, Clear and
 * the destructor give back.
 */
#include "player/ScriptDrawing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace trevanne::player {

namespace {

// Matches the sum of edges_ over the living drawings, so code that changes one must change the
// other by the same amount.
std::atomic<size_t> liveEdges{0};

// Takes room for edges more among all drawings; false when there is none.
bool ReserveEdges(size_t edges) {
  size_t now = liveEdges.load();
  // A failed exchange reloads now, so the limit is checked again on the fresh count and two
  // threads cannot both take the last room.
  do {
    if (now + edges > ScriptDrawing::kMaxLiveEdges) return false;
  } while (!liveEdges.compare_exchange_weak(now, now + edges));
  return true;
}

constexpr int kCurvePieces = 16;
constexpr double kHairline = 10;  // half a pixel, in twips

DrawnPoint OnCurve(const DrawnPoint& from, const DrawnContour::Edge& e, double t) {
  const double u = 1 - t;
  return {u * u * from.x + 2 * u * t * e.control.x + t * t * e.to.x,
          u * u * from.y + 2 * u * t * e.control.y + t * t * e.to.y};
}

// Calls visit(from, to) for each straight piece of the contour, curves cut in pieces; closed
// adds the piece back to the start.
template <typename Visit>
void ForEachPiece(const DrawnContour& c, bool closed, Visit visit) {
  DrawnPoint at = c.start;
  for (const DrawnContour::Edge& e : c.edges) {
    if (!e.curve) {
      visit(at, e.to);
    } else {
      DrawnPoint prev = at;
      for (int i = 1; i <= kCurvePieces; ++i) {
        const DrawnPoint next = OnCurve(at, e, static_cast<double>(i) / kCurvePieces);
        visit(prev, next);
        prev = next;
      }
    }
    at = e.to;
  }
  if (closed && !c.edges.empty()) visit(at, c.start);
}

double DistanceToPiece(double x, double y, const DrawnPoint& a, const DrawnPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // Position of the nearest point along the piece, held to its ends: for (0,0) to (100,0), the
  // point (130,40) gives 1.3, clamped to 1, hence a distance of 50. A piece without length
  // measures to a.
  double t = length2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

}  // namespace

void ScriptDrawing::LineStyle(double width, uint32_t argb) {
  lines_ = width >= 0;
  lineWidth_ = lines_ ? width : 0;
  lineColor_ = argb;
  // A stroke has a single width and colour, so the next edge has to start a new one.
  strokeOpen_ = false;
}

void ScriptDrawing::BeginFill(uint32_t argb) {
  if (filling_) EndFill();
  fills_.push_back({argb, {DrawnContour{pen_, {}}}});
  filling_ = true;
}

void ScriptDrawing::EndFill() {
  // A fill left open closes back to where it started.
  if (filling_ && !fills_.empty()) {
    std::vector<DrawnContour>& contours = fills_.back().contours;
    std::erase_if(contours, [](const DrawnContour& c) { return c.edges.empty(); });
    if (contours.empty()) fills_.pop_back();
  }
  filling_ = false;
}

void ScriptDrawing::MoveTo(double x, double y) {
  pen_ = {x, y};
  strokeOpen_ = false;
  if (!filling_ || fills_.empty()) return;
  std::vector<DrawnContour>& contours = fills_.back().contours;
  // A contour without edges is moved rather than left behind, so BeginFill followed by MoveTo
  // yields one contour.
  if (!contours.empty() && contours.back().edges.empty())
    contours.back().start = pen_;
  else
    contours.push_back({pen_, {}});
}

void ScriptDrawing::LineTo(double x, double y) {
  AddEdge({false, {}, {x, y}});
}

void ScriptDrawing::CurveTo(double cx, double cy, double x, double y) {
  AddEdge({true, {cx, cy}, {x, y}});
}

ScriptDrawing::ScriptDrawing(const ScriptDrawing& other)
    : pen_(other.pen_),
      filling_(other.filling_),
      lines_(other.lines_),
      lineWidth_(other.lineWidth_),
      lineColor_(other.lineColor_) {
  // Without room the copy keeps pen and styles but no edges; edges_ stays 0, so its destructor
  // gives back nothing.
  if (!ReserveEdges(other.edges_)) return;
  fills_ = other.fills_;
  strokes_ = other.strokes_;
  strokeOpen_ = other.strokeOpen_;
  edges_ = other.edges_;
}

ScriptDrawing::~ScriptDrawing() {
  liveEdges -= edges_;
}

size_t ScriptDrawing::LiveEdges() {
  return liveEdges.load();
}

void ScriptDrawing::AddEdge(const DrawnContour::Edge& edge) {
  if (edges_ >= kMaxEdges) return;
  // An edge both filled and stroked is stored twice and takes two places. Both contours may start
  // at pen_, which therefore moves only at the end.
  if (filling_ && !fills_.empty() && !fills_.back().contours.empty() && ReserveEdges(1)) {
    fills_.back().contours.back().edges.push_back(edge);
    ++edges_;
  }
  if (lines_ && ReserveEdges(1)) {
    if (!strokeOpen_) strokes_.push_back({lineWidth_, lineColor_, DrawnContour{pen_, {}}});
    strokes_.back().path.edges.push_back(edge);
    strokeOpen_ = true;
    ++edges_;
  }
  pen_ = edge.to;
}

void ScriptDrawing::Clear() {
  liveEdges -= edges_;
  edges_ = 0;
  fills_.clear();
  strokes_.clear();
  pen_ = {};
  filling_ = lines_ = strokeOpen_ = false;
  lineWidth_ = 0;
  lineColor_ = 0;
}

bool ScriptDrawing::Bounds(double& x0, double& y0, double& x1, double& y1) const {
  // The inverted box makes the final test fail when no edge was added. A stroke 40 wide from (0,0)
  // to (100,0) gives -20..120 by -20..20.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  x0 = y0 = kInf;
  x1 = y1 = -kInf;
  const auto add = [&](const DrawnContour& c, double margin) {
    ForEachPiece(c, false, [&](const DrawnPoint& a, const DrawnPoint& b) {
      for (const DrawnPoint& p : {a, b}) {
        x0 = std::min(x0, p.x - margin);
        y0 = std::min(y0, p.y - margin);
        x1 = std::max(x1, p.x + margin);
        y1 = std::max(y1, p.y + margin);
      }
    });
  };
  for (const DrawnFill& f : fills_) {
    for (const DrawnContour& c : f.contours) add(c, 0);
  }
  for (const DrawnStroke& s : strokes_) add(s.path, s.width / 2);
  return x0 <= x1 && y0 <= y1;
}

bool ScriptDrawing::Covers(double x, double y) const {
  for (const DrawnFill& f : fills_) {
    bool inside = false;
    for (const DrawnContour& c : f.contours) {
      ForEachPiece(c, true, [&](const DrawnPoint& a, const DrawnPoint& b) {
        // Counts crossings to the right of the point over all contours of the fill, so an inner
        // contour cuts a hole. Comparing with > on both ends counts a shared corner once, and
        // skips level pieces, which would divide by zero.
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y))
          inside = !inside;
      });
    }
    if (inside) return true;
  }
  for (const DrawnStroke& s : strokes_) {
    bool near = false;
    const double reach = std::max(s.width / 2, kHairline);
    ForEachPiece(s.path, false, [&](const DrawnPoint& a, const DrawnPoint& b) {
      near = near || DistanceToPiece(x, y, a, b) <= reach;
    });
    if (near) return true;
  }
  return false;
}

}  // namespace trevanne::player
