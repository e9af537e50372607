/*
 * Turns the records of shapes, morph shapes, fonts, texts and bitmaps into paths, paints and
 * images, and keeps the results in maps keyed by the tag's address. A request looks in its map
 * first; on a miss a shape is checked against the edge limit, its style arrays become layers, a
 * running pen turns its records into edges, BuildDrawing makes the paths and the brushes are
 * prepared last. Fills fetch images and texts fetch glyph outlines through the same cache, so
 * users of one character share one conversion. Failed conversions are stored too and not tried
 * again. The byte budgets for bitmaps and padded textures are shared by the whole cache.
 */
#include "player/CharacterCache.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorManager.h"
#include "model/Dict.h"
#include "model/FontTags.h"
#include "model/MorphShapes.h"
#include "model/Shapes.h"
#include "model/TextTags.h"
#include "player/BitmapDecoder.h"
#include "player/DisplayTree.h"
#include "player/EditTextLayout.h"

namespace trevanne::player {
namespace {

constexpr double kEmSquare = 1024;
// On reaching this count Morph drops the whole set of drawings for that morph, not just the
// oldest.
constexpr size_t kMorphRatiosKept = 16;

// Qt takes the six numbers as m11, m12, m21, m22, dx, dy, so a point maps to x' = a*x + c*y + tx
// and y' = b*x + d*y + ty.
QTransform ToQt(const Matrix2D& m) {
  return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty);
}
QTransform ToQt(const SwfMatrix& m) {
  return ToQt(Matrix2D::From(m));
}

QRgb ToArgb(const SwfColor& c) {
  return qRgba(c.R, c.G, c.B, c.HasAlpha ? c.A : 255);
}

// Stops at equal ratios make hard edges; the gradient keeps each one by a hair's breadth.
void AddStop(QGradientStops& stops, double position, QRgb color) {
  // Two stops at 0.5 become 0.5 and 0.500001. A stop that lies before its predecessor is moved up
  // behind it in the same way, so the order of the records wins over their positions.
  if (!stops.empty() && position <= stops.back().first) position = stops.back().first + 1e-6;
  stops.push_back({std::min(position, 1.0), QColor::fromRgba(color)});
}

// ---- edges of the records ----

// Walks the records of a shape: the pen, the selected styles and the layer, which every
// record with new style arrays opens; newLayer receives those records.
template <class NewLayer>
void CollectEdges(const ShapeX& shape, std::vector<ShapeEdge>& out, NewLayer newLayer) {
  // The pen is summed in whole units and turned into floating point per edge, so a long outline
  // gathers no rounding error and closes exactly where its deltas say.
  int64_t x = 0, y = 0;
  ShapeEdge e;
  for (const oBaseObj* obj : shape.Items()) {
    switch (obj->ObjectID) {
      case ObjID::StyleChangeRec: {
        const auto* rec = static_cast<const StyleChangeRec*>(obj);
        // New arrays come first: the selections further down in the same record are indices into
        // them, and resetting the selection afterwards would wipe those out. Index 0 selects no
        // style.
        if (rec->HasNewStyles()) {
          e.Layer = newLayer(*rec);
          e.Fill0 = e.Fill1 = e.Line = 0;
        }
        // Unlike the deltas of edges, a move sets the pen to an absolute position in the shape;
        // adding it to the pen would displace each contour after the first.
        if (rec->Has(StyleChangeRec::MoveTo)) x = rec->MoveDeltaX, y = rec->MoveDeltaY;
        if (rec->Has(StyleChangeRec::HasFillStyle0)) e.Fill0 = rec->FillStyle0;
        if (rec->Has(StyleChangeRec::HasFillStyle1)) e.Fill1 = rec->FillStyle1;
        if (rec->Has(StyleChangeRec::HasLineStyle)) e.Line = rec->LineStyle;
        break;
      }
      case ObjID::StraightEdgeRec: {
        const auto* rec = static_cast<const StraightEdgeRec*>(obj);
        e.From = QPointF(x, y);
        x += rec->DeltaX, y += rec->DeltaY;
        e.To = QPointF(x, y);
        e.Curved = false;
        out.push_back(e);
        break;
      }
      case ObjID::CurvedEdgeRec: {
        const auto* rec = static_cast<const CurvedEdgeRec*>(obj);
        e.From = QPointF(x, y);
        // The control point is relative to the pen and the anchor relative to the control point.
        // From (10, 10), a control delta of (5, 0) and an anchor delta of (0, 5) give control (15,
        // 10) and end (15, 15).
        x += rec->ControlDeltaX, y += rec->ControlDeltaY;
        e.Control = QPointF(x, y);
        x += rec->AnchorDeltaX, y += rec->AnchorDeltaY;
        e.To = QPointF(x, y);
        e.Curved = true;
        out.push_back(e);
        break;
      }
      default:
        break;
    }
  }
}

// ---- styles ----

FillPaint SolidPaint(QRgb color) {
  FillPaint p;
  p.What = FillPaint::Solid;
  p.Color = color;
  return p;
}

// Only the low four bits decide: 0x10 gives a linear gradient, 0x12 a radial one, as does every
// other value with a low bit set.
FillPaint::Kind GradientKind(uint8_t type) {
  return (type & 0x0F) == 0x00 ? FillPaint::Linear : FillPaint::Radial;
}

FillPaint BitmapPaint(uint8_t type, const QImage& image, const QTransform& matrix) {
  FillPaint p;
  if (image.isNull()) return p;  // a bitmap that is not there paints nothing
  p.What = FillPaint::Bitmap;
  p.Texture = image;
  p.Matrix = matrix;
  // Bit 0 turns clipping on and bit 1 turns smoothing off: type 0x41 is clipped and smoothed, 0x42
  // repeats and is not smoothed.
  p.Clipped = type & 0x01;
  p.Smooth = !(type & 0x02);
  return p;
}

FillPaint ConvertFill(const FillStyle& style, CharacterCache& cache, const Dict& dict) {
  switch (style.Kind()) {
    case FillKind::Solid:
      return SolidPaint(ToArgb(static_cast<const FSSolid&>(style).Color));
    case FillKind::Gradient: {
      const auto& g = static_cast<const FSGradient&>(style);
      FillPaint p;
      p.What = GradientKind(style.Type);
      p.Matrix = ToQt(g.Matrix);
      // The model's lists count from 1, so the loops over them run up to and including Count().
      for (int32_t i = 1; i <= g.Gradient.Count(); ++i) {
        const GradRecX* rec = g.Gradient.GetRec(i);
        AddStop(p.Stops, rec->Ratio / 255.0, ToArgb(rec->Color));
      }
      // A gradient without stops has no colour to give, so it is made to paint nothing.
      if (p.Stops.empty()) p.What = FillPaint::None;
      return p;
    }
    case FillKind::Bitmap: {
      const auto& b = static_cast<const FSBitmap&>(style);
      // Id 0 names no bitmap. The null tag then goes through cache.Bitmap, which answers with a
      // null image, and BitmapPaint makes an empty paint of it.
      const Tag* bitmap = b.Bitmap.Vir ? dict.FindByVirID(b.Bitmap.Vir) : nullptr;
      return BitmapPaint(style.Type, cache.Bitmap(bitmap), ToQt(b.Matrix));
    }
  }
  return {};
}

// Appends one layer, even when both lists are empty, so that layer numbers keep step with the
// style arrays met. Style n of a record lands at index n - 1; a fill that cannot be converted
// still takes its place, or the later indices would shift.
void AddStyles(ShapeDrawing& drawing, const FillStyleXList& fills, const LineStyleXList& lines,
               CharacterCache& cache, const Dict& dict) {
  ShapeLayer layer;
  for (int32_t i = 1; i <= fills.Count(); ++i)
    layer.Fills.push_back(ConvertFill(*fills.GetStyle(i), cache, dict));
  for (int32_t i = 1; i <= lines.Count(); ++i) {
    const LineStyleX* l = lines.GetStyle(i);
    layer.Lines.push_back({static_cast<double>(l->Width), ToArgb(l->Color)});
  }
  drawing.Layers.push_back(std::move(layer));
}

// ---- morph shapes ----

double Lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

// Channels are mixed one by one on colours that are not premultiplied, and rounded: 0 to 255 at t
// = 0.5 is 127.5, which gives 128.
QRgb LerpColor(QRgb a, QRgb b, double t) {
  const auto ch = [t](int x, int y) { return static_cast<int>(std::lround(Lerp(x, y, t))); };
  return qRgba(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)),
               ch(qAlpha(a), qAlpha(b)));
}

// Each coefficient is interpolated by itself, with no split into rotation and scale. Between a
// matrix and its half turn the linear part therefore shrinks to zero at t = 0.5, as m11 goes from
// 1 through 0 to -1.
QTransform LerpMatrix(const QTransform& a, const QTransform& b, double t) {
  return QTransform(Lerp(a.m11(), b.m11(), t), Lerp(a.m12(), b.m12(), t), Lerp(a.m21(), b.m21(), t),
                    Lerp(a.m22(), b.m22(), t), Lerp(a.dx(), b.dx(), t), Lerp(a.dy(), b.dy(), t));
}

QPointF LerpPoint(const QPointF& a, const QPointF& b, double t) {
  return {Lerp(a.x(), b.x(), t), Lerp(a.y(), b.y(), t)};
}

// A straight edge as the curve it is, for pairing with a curved one.
QPointF ControlOf(const ShapeEdge& e) {
  // A quadratic curve whose control point is the middle of its ends traces the straight line
  // between them: from (0, 0) to (100, 40) the control point is (50, 20).
  return e.Curved ? e.Control : (e.From + e.To) / 2;
}

}  // namespace

// A morph before interpolation. Edges of the two outlines belong together by index, and each fill
// or line holds its own two ends. byRatio owns the finished drawings, so clearing it frees the
// ones Morph has handed out.
struct CharacterCache::MorphEdges {
  struct FillPair {
    FillPaint start, end;
    // As long as the stops of both paints: LerpFill walks all three with one index.
    std::vector<std::pair<double, double>> ratios;  // per stop: start and end position
  };
  std::vector<ShapeEdge> start, end;
  std::vector<FillPair> fills;
  std::vector<std::pair<LinePaint, LinePaint>> lines;
  std::map<uint16_t, std::unique_ptr<ShapeDrawing>> byRatio;
};

namespace {

// Begins as a copy of the start paint, so whatever is not interpolated, such as a bitmap's texture
// and its clipping, comes from the start. The start's kind picks the case; ConvertMorphFill gives
// both ends the same kind.
FillPaint LerpFill(const CharacterCache::MorphEdges::FillPair& f, double t) {
  FillPaint p = f.start;
  switch (p.What) {
    case FillPaint::Solid:
      p.Color = LerpColor(f.start.Color, f.end.Color, t);
      break;
    case FillPaint::Linear:
    case FillPaint::Radial:
      p.Matrix = LerpMatrix(f.start.Matrix, f.end.Matrix, t);
      // The copy brought the start's stops along; without clearing, the new ones would be appended
      // to them. Stops may meet on the way: 0.2 to 0.6 and 0.4 to 0.4 both reach 0.4 at t = 0.5,
      // where AddStop parts them.
      p.Stops.clear();
      for (size_t i = 0; i < f.ratios.size(); ++i)
        AddStop(p.Stops, Lerp(f.ratios[i].first, f.ratios[i].second, t),
                LerpColor(f.start.Stops[i].second.rgba(), f.end.Stops[i].second.rgba(), t));
      break;
    case FillPaint::Bitmap:
      p.Matrix = LerpMatrix(f.start.Matrix, f.end.Matrix, t);
      break;
    case FillPaint::None:
      break;
  }
  return p;
}

CharacterCache::MorphEdges::FillPair ConvertMorphFill(const MorphFillStyle& style,
                                                      CharacterCache& cache, const Dict& dict) {
  CharacterCache::MorphEdges::FillPair f;
  switch (style.Kind()) {
    case FillKind::Solid: {
      const auto& s = static_cast<const MFSSolid&>(style);
      f.start = SolidPaint(ToArgb(s.StartColor));
      f.end = SolidPaint(ToArgb(s.EndColor));
      break;
    }
    case FillKind::Gradient: {
      const auto& g = static_cast<const MFSGradient&>(style);
      f.start.What = f.end.What = GradientKind(style.Type);
      f.start.Matrix = ToQt(g.StartMatrix);
      f.end.Matrix = ToQt(g.EndMatrix);
      for (int32_t i = 1; i <= g.Gradient.Count(); ++i) {
        const MorphGradRec* rec = g.Gradient.GetRec(i);
        // Positions go in as they were read, not through AddStop: nudging belongs after the
        // interpolation, where the final positions are known.
        f.start.Stops.push_back(
            {rec->StartRatio / 255.0, QColor::fromRgba(ToArgb(rec->StartColor))});
        f.end.Stops.push_back({rec->EndRatio / 255.0, QColor::fromRgba(ToArgb(rec->EndColor))});
        f.ratios.push_back({rec->StartRatio / 255.0, rec->EndRatio / 255.0});
      }
      if (f.ratios.empty()) f.start.What = f.end.What = FillPaint::None;
      break;
    }
    case FillKind::Bitmap: {
      const auto& b = static_cast<const MFSBitmap&>(style);
      const Tag* bitmap = b.Bitmap.Vir ? dict.FindByVirID(b.Bitmap.Vir) : nullptr;
      f.start = BitmapPaint(style.Type, cache.Bitmap(bitmap), ToQt(b.StartMatrix));
      f.end = BitmapPaint(style.Type, cache.Bitmap(bitmap), ToQt(b.EndMatrix));
      break;
    }
  }
  return f;
}

// The shape of a glyph: the region of its fill style, or, for glyphs that select none, its
// contours under the even-odd rule.
QPainterPath GlyphPath(const ShapeX& glyph) {
  std::vector<ShapeEdge> edges;
  CollectEdges(glyph, edges, [](const StyleChangeRec&) { return 0; });
  ShapeDrawing drawing;
  drawing.Layers.resize(1);
  // One layer with a single fill is enough, as the loop below reduces the style indices to 0 or 1.
  drawing.Layers[0].Fills.resize(1);
  bool anyFill = false;
  for (ShapeEdge& e : edges) {
    e.Fill0 = e.Fill0 ? 1 : 0;
    e.Fill1 = e.Fill1 ? 1 : 0;
    e.Line = 0;
    // An edge with the fill on both sides, or on neither, bounds no region. Unless some edge has
    // it on one side only, there is nothing for BuildDrawing to outline and the contours are used
    // directly.
    anyFill |= e.Fill0 != e.Fill1;
  }
  if (anyFill) {
    BuildDrawing(edges, drawing);
    return drawing.Outline;
  }
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const ShapeEdge& e : edges) {
    // Edges that continue from the last point stay in one contour; a new one opens where the pen
    // has jumped.
    if (path.isEmpty() || path.currentPosition() != e.From) path.moveTo(e.From);
    if (e.Curved)
      path.quadTo(e.Control, e.To);
    else
      path.lineTo(e.To);
  }
  return path;
}

}  // namespace

// Must follow BuildDrawing: the area a clipped texture has to cover is the union of the bounds of
// the layer's FillParts that use it, and these are not there before.
void CharacterCache::PrepareBitmapTextures(ShapeDrawing& drawing) {
  for (ShapeLayer& layer : drawing.Layers) {
    for (size_t s = 0; s < layer.Fills.size(); ++s) {
      FillPaint& paint = layer.Fills[s];
      // Past the budget for edge copies, clipped fills repeat like the others.
      if (paint.What == FillPaint::Bitmap && paint.Clipped && paddingBytes_ < kMaxPaddingBytes) {
        QRectF area;
        for (const FillPart& part : layer.FillParts) {
          if (part.Style == static_cast<int>(s)) area |= part.Path.boundingRect();
        }
        QTransform textureMatrix;
        const qsizetype before = paint.Texture.sizeInBytes();
        paint.Texture = ClampedTexture(paint.Texture, paint.Matrix, area, textureMatrix);
        // The new matrix belongs to the texture just made and replaces the old one only after
        // ClampedTexture has read it.
        paint.Matrix = textureMatrix;
        // A changed size is taken as the sign that a padded copy was made; a texture of the same
        // size costs nothing from the budget.
        if (paint.Texture.sizeInBytes() != before) paddingBytes_ += paint.Texture.sizeInBytes();
      }
      // PrepareBrush comes last, once texture and matrix are final.
      PrepareBrush(paint);
    }
  }
}

// Only a reference is kept, so the dictionary has to outlive the cache.
CharacterCache::CharacterCache(const Dict& dict) : dict_(dict) {}

const Dict& CharacterCache::DictOf(const Tag& character) const {
  return character.TagDict ? *character.TagDict : dict_;
}
// Defined here because MorphEdges is complete only in this source file, and destroying the
// unique_ptrs in morphs_ needs the complete type.
CharacterCache::~CharacterCache() = default;

// The caller keeps elements across the whole text, so a glyph counts again each time it is used.
// What is counted are path elements, of which Qt stores three for a curve. On false the run is
// left as it was and the caller should stop.
bool CharacterCache::AddGlyph(QPainterPath& run, const QPainterPath& glyph, const QTransform& place,
                              int64_t& elements) {
  elements += glyph.elementCount();
  if (!EdgesAllowed(static_cast<size_t>(elements))) return false;
  run.addPath(place.map(glyph));
  return true;
}

// Exactly kMaxEdges still passes. The warning spells the number out, so the two have to be changed
// together.
bool CharacterCache::EdgesAllowed(size_t edges) {
  if (edges <= static_cast<size_t>(kMaxEdges)) return true;
  Warning("ShapeGeometry.Build:more than 1000000 edges");
  return false;
}

// The map holds pointers, so a drawing keeps its address while other shapes are added. A null
// result is stored as well, which means a declined shape warns once and not in every frame.
const ShapeDrawing* CharacterCache::Shape(const Tag& tag) {
  auto it = shapes_.find(&tag);
  if (it == shapes_.end()) it = shapes_.emplace(&tag, ConvertShape(tag)).first;
  return it->second.get();
}

std::unique_ptr<ShapeDrawing> CharacterCache::ConvertShape(const Tag& tag) {
  const auto* shapeTag = As<DefineShapeTag>(&tag);
  // Count() covers style changes as well as edges, so this is an upper bound, tested before any
  // work is done.
  if (!shapeTag || !EdgesAllowed(shapeTag->Shape.Count())) return nullptr;
  const ShapeWithStyle& shape = shapeTag->Shape;
  auto drawing = std::make_unique<ShapeDrawing>();
  // The shape's own styles have to become layer 0 before the records are walked; the first record
  // with new arrays then gets layer 1.
  AddStyles(*drawing, shape.FillStyles, shape.LineStyles, *this, DictOf(tag));
  std::vector<ShapeEdge> edges;
  edges.reserve(shape.Count());
  CollectEdges(shape, edges, [&](const StyleChangeRec& rec) {
    // A record read with the new-styles flag holds its arrays: asking for them makes none.
    auto& r = const_cast<StyleChangeRec&>(rec);
    AddStyles(*drawing, r.NewFillStyles(), r.NewLineStyles(), *this, DictOf(tag));
    return static_cast<int>(drawing->Layers.size()) - 1;
  });
  BuildDrawing(edges, *drawing);
  PrepareBitmapTextures(*drawing);
  return drawing;
}

const ShapeDrawing* CharacterCache::Morph(const Tag& tag, uint16_t ratio) {
  auto it = morphs_.find(&tag);
  if (it == morphs_.end()) it = morphs_.emplace(&tag, ConvertMorph(tag)).first;
  MorphEdges* morph = it->second.get();
  if (!morph) return nullptr;
  auto r = morph->byRatio.find(ratio);
  if (r != morph->byRatio.end()) return r->second.get();
  // This frees drawings returned earlier for this morph, so a caller must be done with one before
  // asking for another ratio.
  if (morph->byRatio.size() >= kMorphRatiosKept) morph->byRatio.clear();
  // Ratio 0 is the start and 65535 the end exactly.
  const double t = ratio / 65535.0;
  auto drawing = std::make_unique<ShapeDrawing>();
  ShapeLayer layer;
  for (const auto& f : morph->fills) layer.Fills.push_back(LerpFill(f, t));
  for (const auto& [s, e] : morph->lines)
    layer.Lines.push_back({Lerp(s.Width, e.Width, t), LerpColor(s.Color, e.Color, t)});
  drawing->Layers.push_back(std::move(layer));
  std::vector<ShapeEdge> edges;
  edges.reserve(morph->start.size());
  for (size_t i = 0; i < morph->start.size(); ++i) {
    ShapeEdge e = morph->start[i];
    // Styles are those of the start edge. A start edge with no partner keeps its place, and end
    // edges beyond the last start edge are not used.
    if (i < morph->end.size()) {
      const ShapeEdge& to = morph->end[i];
      e.Curved = e.Curved || to.Curved;
      e.Control = LerpPoint(ControlOf(e), ControlOf(to), t);
      e.From = LerpPoint(e.From, to.From, t);
      e.To = LerpPoint(e.To, to.To, t);
    }
    e.Layer = 0;
    edges.push_back(e);
  }
  BuildDrawing(edges, *drawing);
  PrepareBitmapTextures(*drawing);
  return morph->byRatio.emplace(ratio, std::move(drawing)).first->second.get();
}

std::unique_ptr<CharacterCache::MorphEdges> CharacterCache::ConvertMorph(const Tag& tag) {
  const auto* morphTag = As<DefineMorphShapeTag>(&tag);
  // Both outlines count together: 600000 records each are too many, though either alone would
  // pass.
  if (!morphTag || !EdgesAllowed(morphTag->StartEdges.Count() + morphTag->EndEdges.Count()))
    return nullptr;
  auto morph = std::make_unique<MorphEdges>();
  for (int32_t i = 1; i <= morphTag->FillStyles.Count(); ++i)
    morph->fills.push_back(ConvertMorphFill(*morphTag->FillStyles.GetStyle(i), *this, DictOf(tag)));
  for (int32_t i = 1; i <= morphTag->LineStyles.Count(); ++i) {
    const MorphLineStyle* l = morphTag->LineStyles.GetStyle(i);
    morph->lines.push_back({{static_cast<double>(l->StartWidth), ToArgb(l->StartColor)},
                            {static_cast<double>(l->EndWidth), ToArgb(l->EndColor)}});
  }
  // Morph edges carry no new styles: the start and the end share one set.
  const auto oneLayer = [](const StyleChangeRec&) { return 0; };
  CollectEdges(morphTag->StartEdges, morph->start, oneLayer);
  CollectEdges(morphTag->EndEdges, morph->end, oneLayer);
  return morph;
}

// Gives one path per glyph in the font's order, as texts pick them by index; a tag that is no font
// gets an empty list. The reference stays good while further fonts are added, since unordered_map
// does not move its elements.
const std::vector<QPainterPath>& CharacterCache::Glyphs(const Tag& font) {
  auto it = glyphs_.find(&font);
  if (it != glyphs_.end()) return it->second;
  std::vector<QPainterPath> paths;
  if (const auto* f = As<FontTag>(&font)) {
    for (const oBaseObj* obj : f->Glyphs.Items())
      paths.push_back(GlyphPath(*static_cast<const ShapeX*>(obj)));
  }
  return glyphs_.emplace(&font, std::move(paths)).first->second;
}

const QImage& CharacterCache::Bitmap(const Tag* tag) {
  static const QImage none;
  if (!tag) return none;
  auto it = bitmaps_.find(tag);
  if (it != bitmaps_.end()) return it->second;
  QImage image = DecodeBitmap(*tag, DictOf(*tag));
  // The test comes before the image is kept. At 4 bytes a pixel an image of 8192 by 8192 takes 256
  // MB, so three fit exactly and a fourth is replaced by a null image, which stays in the map. A
  // smaller one may still fit later, as a declined image adds 0 bytes.
  if (bitmapBytes_ + image.sizeInBytes() > kMaxBitmapBytes) {
    if (!bitmapsWarned_) Warning("BitmapDecoder.Decode:bitmaps larger than 768 MB together");
    bitmapsWarned_ = true;
    image = QImage();
  }
  bitmapBytes_ += image.sizeInBytes();
  return bitmaps_.emplace(tag, std::move(image)).first->second;
}

// Shares texts_ with EditText(tag), where the first call decides what is stored: asked here, an
// edit text would leave a null entry that EditText then returns. Each kind of tag needs its own
// method.
const TextDrawing* CharacterCache::Text(const Tag& tag) {
  auto it = texts_.find(&tag);
  if (it == texts_.end()) it = texts_.emplace(&tag, ConvertText(tag)).first;
  return it->second.get();
}

const TextDrawing* CharacterCache::EditText(const Tag& tag) {
  auto it = texts_.find(&tag);
  if (it == texts_.end()) it = texts_.emplace(&tag, ConvertEditText(tag)).first;
  return it->second.get();
}

namespace {

// The edit text with other text, plain: what the field holds is text, its HTML read already.
// Only what the layout reads is copied.
void CopyWithText(const DefineEditTextTag& edit, const std::string& text,
                  DefineEditTextTag& shown) {
  constexpr uint16_t kHtml = 0x0200;
  shown.TagID = edit.TagID;
  shown.Bounds = edit.Bounds;
  // HasText is set even if the character came without text, since InitialText now holds some. With
  // the HTML bit cleared, a "<" in the script's text is a character and not markup.
  shown.Flags = static_cast<uint16_t>((edit.Flags | DefineEditTextTag::HasText) & ~kHtml);
  shown.Font = edit.Font;
  shown.FontHeight = edit.FontHeight;
  shown.TextColor = edit.TextColor;
  shown.MaxLength = edit.MaxLength;
  shown.Align = edit.Align;
  shown.LeftMargin = edit.LeftMargin;
  shown.RightMargin = edit.RightMargin;
  shown.Indent = edit.Indent;
  shown.Leading = edit.Leading;
  shown.InitialText = text;
}

}  // namespace

const TextDrawing* CharacterCache::EditText(const DisplayNode& node) {
  // Instances without script text share the one drawing of their character.
  if (!node.ScriptText) return EditText(*node.Character);
  const auto* edit = As<DefineEditTextTag>(node.Character);
  if (!edit) return nullptr;
  // Script-made fields come and go by the thousand in some movies: the cache starts over
  // rather than grow without end.
  constexpr size_t kMaxScriptedTexts = 4096;
  // An instance that already has an entry adds none, so it does not trigger the clearing. Clearing
  // frees drawings returned for other instances.
  if (scriptedTexts_.size() >= kMaxScriptedTexts && !scriptedTexts_.count(&node))
    scriptedTexts_.clear();
  // Makes an empty entry for a new instance; its null drawing fails the test below, so the text is
  // laid out.
  ScriptedText& entry = scriptedTexts_[&node];
  if (entry.drawing && entry.character == edit && entry.text == *node.ScriptText)
    return entry.drawing.get();
  DefineEditTextTag shown;
  CopyWithText(*edit, *node.ScriptText, shown);
  entry.character = edit;
  entry.text = *node.ScriptText;
  // The copy lacks the movie it belongs to, so the original goes along to supply the font and the
  // dictionary.
  entry.drawing = LayOut(shown, *edit);
  return entry.drawing.get();
}

std::unique_ptr<TextDrawing> CharacterCache::ConvertText(const Tag& tag) {
  const auto* text = As<DefineTextTag>(&tag);
  if (!text) return nullptr;
  auto drawing = std::make_unique<TextDrawing>();
  drawing->Matrix = ToQt(text->Matrix);
  // Under Qt's default odd-even rule, places where two glyphs overlap would become holes in the
  // mask.
  drawing->Outline.setFillRule(Qt::WindingFill);
  const std::vector<QPainterPath>* glyphs = nullptr;
  double height = 0, x = 0, y = 0;
  int64_t elements = 0;
  bool full = false;
  QRgb color = 0xFF000000;
  for (const oBaseObj* obj : text->Records.Items()) {
    if (full) break;
    // A style record draws nothing. What it sets holds until a later one changes it, and fields
    // without their flag keep their value, so the pen runs on from the previous glyphs.
    if (As<TextRec1X>(obj)) {
      const auto* style = static_cast<const TextRec1X*>(obj);
      if (style->Has(TextRec1X::HasFont)) {
        const Tag* font = style->Font.Vir ? DictOf(tag).FindByVirID(style->Font.Vir) : nullptr;
        glyphs = font ? &Glyphs(*font) : nullptr;
        height = style->TextHeight;
      }
      if (style->Has(TextRec1X::HasColor)) color = ToArgb(style->Color);
      if (style->Has(TextRec1X::HasXOffset)) x = style->XOffset;
      if (style->Has(TextRec1X::HasYOffset)) y = style->YOffset;
      continue;
    }
    if (!As<TextRec0>(obj)) continue;
    TextRun run;
    run.Color = color;
    // With height 512 the scale is 0.5: a glyph point (100, -400) drawn at pen (200, 300) lands at
    // (250, 100).
    const double scale = height / kEmSquare;
    for (const Long2& entry : static_cast<const TextRec0*>(obj)->Entries.Items()) {
      if (glyphs && entry.a >= 0 && entry.a < static_cast<int32_t>(glyphs->size()) &&
          !AddGlyph(run.Path, (*glyphs)[entry.a], QTransform(scale, 0, 0, scale, x, y), elements)) {
        // Ends both loops, but the glyphs already in this run are still stored below.
        full = true;
        break;
      }
      // The advance is in text units and not scaled. It applies even if the font is missing or the
      // index out of range, so the glyphs that follow keep their places.
      x += entry.b;
    }
    if (run.Path.isEmpty()) continue;
    // Before the move below, which leaves run.Path without its contents.
    drawing->Outline.addPath(run.Path);
    drawing->Runs.push_back(std::move(run));
  }
  return drawing;
}

std::unique_ptr<TextDrawing> CharacterCache::ConvertEditText(const Tag& tag) {
  const auto* edit = As<DefineEditTextTag>(&tag);
  return edit ? LayOut(*edit, *edit) : nullptr;
}

// Font and movie version come from character because shown may be a copy with neither a dictionary
// nor a place in one; only its text and layout fields are read from it. Without a font, the layout
// gets null for both the tag and the glyphs.
std::unique_ptr<TextDrawing> CharacterCache::LayOut(const DefineEditTextTag& shown,
                                                    const DefineEditTextTag& character) {
  const Tag* font = character.Has(DefineEditTextTag::HasFont) && character.Font.Vir
                        ? DictOf(character).FindByVirID(character.Font.Vir)
                        : nullptr;
  return LayOutEditText(shown, font, font ? &Glyphs(*font) : nullptr,
                        DictOf(character).Header.Version);
}

}  // namespace trevanne::player
