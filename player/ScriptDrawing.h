// What a script draws on a clip with the drawing API (lineStyle, beginFill, moveTo, lineTo,
// curveTo, endFill): fills and strokes in the clip's own space, in twips, drawn below the
// clip's instances. Toolkit-free: scripts build it, the renderer paints it, hit tests ask it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trevanne::player {

struct DrawnPoint {
  double x = 0, y = 0;
};

// A run of edges from a start point; an edge with a control point is a quadratic curve.
struct DrawnContour {
  DrawnPoint start;
  struct Edge {
    bool curve = false;
    DrawnPoint control, to;
  };
  std::vector<Edge> edges;
};

struct DrawnFill {
  uint32_t argb = 0;
  std::vector<DrawnContour> contours;  // closed when drawn
};

struct DrawnStroke {
  double width = 0;  // twips; 0: a hairline
  uint32_t argb = 0;
  DrawnContour path;
};

class ScriptDrawing {
 public:
  // Edges a clip's drawing may hold; further edges are dropped.
  static constexpr size_t kMaxEdges = 1 << 20;
  // Edges all drawings together may hold, so that many clips, or many copies of one, cannot
  // exhaust memory: past it further edges are dropped and copies start empty.
  static constexpr size_t kMaxLiveEdges = 1 << 22;

  ScriptDrawing() = default;
  ScriptDrawing(const ScriptDrawing& other);
  ScriptDrawing& operator=(const ScriptDrawing&) = delete;
  ~ScriptDrawing();
  // The edges all drawings hold now.
  static size_t LiveEdges();

  // A width below 0 draws no lines from here on.
  void LineStyle(double width, uint32_t argb);
  void BeginFill(uint32_t argb);
  void EndFill();
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double cx, double cy, double x, double y);
  void Clear();

  const std::vector<DrawnFill>& Fills() const { return fills_; }
  const std::vector<DrawnStroke>& Strokes() const { return strokes_; }
  bool Empty() const { return fills_.empty() && strokes_.empty(); }
  // The box of what is drawn (strokes by half their width); false when nothing is.
  bool Bounds(double& x0, double& y0, double& x1, double& y1) const;
  // Whether a fill covers the point (the even-odd rule) or a stroke passes over it.
  bool Covers(double x, double y) const;

 private:
  void AddEdge(const DrawnContour::Edge& edge);

  std::vector<DrawnFill> fills_;
  std::vector<DrawnStroke> strokes_;
  DrawnPoint pen_;
  bool filling_ = false;
  bool lines_ = false;
  double lineWidth_ = 0;
  uint32_t lineColor_ = 0;
  bool strokeOpen_ = false;  // the last stroke goes on from the pen
  size_t edges_ = 0;
};

}  // namespace trevanne::player
