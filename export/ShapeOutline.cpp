/*
 * Converts shape records, which are relative and depend on earlier records, into edges that stand
 * alone, then into the contours of one fill. CollectEdges runs first and carries the pen and
 * current styles along; FillPieces picks and turns the edges of one style in one layer;
 * JoinContours links these pieces by exactly equal end points.
 */
#include "export/ShapeOutline.h"

#include <unordered_map>

#include "model/Shapes.h"

namespace trevanne {
namespace {

uint64_t Key(const OutlinePoint& p) {
  // y goes through uint32_t first; a negative y would otherwise sign-extend and overwrite the half
  // that holds x.
  return uint64_t(uint32_t(p.x)) << 32 | uint32_t(p.y);
}

void ApplyChange(const StyleChangeRec& change, OutlineEdge& state, OutlinePoint& pen) {
  // The move replaces the pen and is not added to it, since it is measured from the shape's
  // origin.
  if (change.Has(StyleChangeRec::MoveTo)) pen = {change.MoveDeltaX, change.MoveDeltaY};
  if (change.Has(StyleChangeRec::HasFillStyle0)) state.Fill0 = change.FillStyle0;
  if (change.Has(StyleChangeRec::HasFillStyle1)) state.Fill1 = change.FillStyle1;
  if (change.Has(StyleChangeRec::HasLineStyle)) state.Line = change.LineStyle;
}

void EndEdge(const ShapeRec& rec, OutlineEdge& edge) {
  const OutlinePoint pen = edge.From;
  if (As<CurvedEdgeRec>(&rec)) {
    const auto& curve = static_cast<const CurvedEdgeRec&>(rec);
    edge.Curved = true;
    edge.Control = {pen.x + curve.ControlDeltaX, pen.y + curve.ControlDeltaY};
    // The anchor is relative to the control point: from (100, 100), deltas (50, 0) and (0, 50) end
    // at (150, 150).
    edge.To = {edge.Control.x + curve.AnchorDeltaX, edge.Control.y + curve.AnchorDeltaY};
    return;
  }
  const auto& line = static_cast<const StraightEdgeRec&>(rec);
  const bool dx = line.GeneralLine || !line.Vertical, dy = line.GeneralLine || line.Vertical;
  edge.To = {pen.x + (dx ? line.DeltaX : 0), pen.y + (dy ? line.DeltaY : 0)};
}

}  // namespace

std::vector<OutlineEdge> CollectEdges(const ShapeX& shape,
                                      const std::function<void(StyleChangeRec&)>& newLayer) {
  std::vector<OutlineEdge> edges;
  edges.reserve(static_cast<size_t>(shape.Count()));
  OutlineEdge state;
  OutlinePoint pen;
  for (int32_t i = 1; i <= shape.Count(); ++i) {
    ShapeRec* rec = shape.GetRec(i);
    if (As<StyleChangeRec>(rec)) {
      auto& change = static_cast<StyleChangeRec&>(*rec);
      if (change.HasNewStyles()) {
        ++state.Layer;
        // Style numbers index the new lists from here on, so the old ones are cleared before
        // ApplyChange reads this record's own choices.
        state.Fill0 = state.Fill1 = state.Line = 0;
        if (newLayer) newLayer(change);
      }
      ApplyChange(change, state, pen);
      continue;
    }
    OutlineEdge edge = state;
    edge.From = pen;
    EndEdge(*rec, edge);
    pen = edge.To;
    edges.push_back(edge);
  }
  return edges;
}

std::vector<OutlinePiece> FillPieces(const std::vector<OutlineEdge>& edges, int layer, int fill) {
  std::vector<OutlinePiece> pieces;
  for (const OutlineEdge& e : edges) {
    if (e.Layer != layer || e.Fill0 == e.Fill1) continue;
    if (e.Fill1 == fill) pieces.push_back({e.From, e.Control, e.To, e.Curved});
    // Reversing swaps the ends and keeps the control point, as the curve is the same in both
    // directions.
    if (e.Fill0 == fill) pieces.push_back({e.To, e.Control, e.From, e.Curved});
  }
  return pieces;
}

std::vector<Contour> JoinContours(const std::vector<OutlinePiece>& pieces) {
  std::unordered_map<uint64_t, std::vector<size_t>> starts;
  starts.reserve(pieces.size());
  // Filled backwards so that back() is the earliest piece, which keeps the record order where
  // several start at one point.
  for (size_t i = pieces.size(); i-- > 0;) starts[Key(pieces[i].From)].push_back(i);
  std::vector<bool> used(pieces.size(), false);
  std::vector<Contour> contours;
  for (size_t first = 0; first < pieces.size(); ++first) {
    if (used[first]) continue;
    Contour& contour = contours.emplace_back();
    for (size_t at = first; at != SIZE_MAX;) {
      used[at] = true;
      contour.push_back(pieces[at]);
      if (pieces[at].To == pieces[first].From) break;
      // Used pieces never become free again, so they can be dropped from the list for good.
      std::vector<size_t>& next = starts[Key(pieces[at].To)];
      while (!next.empty() && used[next.back()]) next.pop_back();
      at = next.empty() ? SIZE_MAX : next.back();
    }
  }
  return contours;
}

}  // namespace trevanne
