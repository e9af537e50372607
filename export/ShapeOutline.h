// The outline of shape records in a form free of them: every edge in absolute twips with the
// fill styles on its two sides and its line style, and the closed contours of one fill style,
// each edge turned so that the style lies on the same side. What SVG drawings and TrueType
// glyphs are both made of.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace trevanne {

class ShapeX;
class StyleChangeRec;

struct OutlinePoint {
  int32_t x = 0, y = 0;
  bool operator==(const OutlinePoint&) const = default;
};

struct OutlineEdge {
  int Layer = 0;                       // counts the records with new styles before the edge
  int Fill0 = 0, Fill1 = 0, Line = 0;  // 1-based into the layer's styles; 0 for none
  OutlinePoint From, Control, To;
  bool Curved = false;
};

// One directed piece of a contour.
struct OutlinePiece {
  OutlinePoint From, Control, To;
  bool Curved = false;
};

using Contour = std::vector<OutlinePiece>;

// The edges of the records; each record with new styles opens a layer and is handed to
// newLayer (which may be empty).
std::vector<OutlineEdge> CollectEdges(const ShapeX& shape,
                                      const std::function<void(StyleChangeRec&)>& newLayer = {});

// The pieces that bound fill style `fill` of layer `layer`, each with the style on its left
// in the records' sense (an edge with the style as fill 0 reversed); edges with the style on
// both sides bound nothing.
std::vector<OutlinePiece> FillPieces(const std::vector<OutlineEdge>& edges, int layer, int fill);

// Joins pieces into contours, each piece once, following ends to starts; a contour that cannot
// be closed ends where its pieces do.
std::vector<Contour> JoinContours(const std::vector<OutlinePiece>& pieces);

}  // namespace trevanne
