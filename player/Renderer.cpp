/*
 * Paints a display list with QPainter in two passes over the same tree. Prepare asks the character
 * cache for the drawings the nodes need, and Draw then paints them, with DrawSequence handling
 * masks and DrawNode combining each node's matrix and colour with its parent's before it picks a
 * routine by tag. Masks become clip paths in device space, gathered by AddMaskRegion. Still shapes
 * may be copied from the raster cache, and solid regions may skip the painter and go to the
 * coverage rasteriser when DirectTarget finds the painter in a plain state. Shape coordinates are
 * twips, 20 to a pixel, until the view transform is applied.
 */
#include "player/Renderer.h"

#include <QPen>
#include <algorithm>
#include <cmath>

#include "core/ErrorManager.h"
#include "model/Tag.h"
#include "model/VideoTags.h"
#include "player/CharacterCache.h"
#include "player/ScriptDrawing.h"

namespace trevanne::player {
namespace {

// The scale of a transform: how long a unit of its space is on the device, on average.
double ScaleOf(const QTransform& t) {
  // The determinant is the factor by which areas grow, so its root is the geometric mean of both
  // directions: scaling by 2 and 8 gives 4. The absolute value keeps mirrored transforms positive.
  return std::sqrt(std::abs(t.determinant()));
}

// A transform that mirrors reverses the orientation of a region; masks join regions by their
// winding, so each comes in the orientation of the others.
QPainterPath Oriented(const QPainterPath& path, const QTransform& t) {
  QPainterPath mapped = t.map(path);
  return t.determinant() < 0 ? mapped.toReversed() : mapped;
}

// Colour transforms work on straight alpha, so the pixels are converted for the loop and
// premultiplied again for the painter. The texture passed in is not changed, since writing through
// scanLine detaches a shared image.
QImage Transformed(const QImage& texture, const ColorXf& color) {
  QImage out = texture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) line[x] = color.Apply(line[x]);
  }
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The pixels a painter draws into, for solid regions that the coverage rasteriser fills
// without the painter: none unless the painter draws plainly (no clip, source over, opaque,
// anti-aliased) on an image of premultiplied pixels.
PixelTarget DirectTarget(QPainter& p) {
  // The rasteriser gets only the target, path, transform and colour, so any clip, blending or
  // opacity set on the painter would be lost; such cases return an empty target, which tests as
  // false. The device type has to be checked before the cast to QImage below.
  QPaintDevice* device = p.device();
  if (!device || device->devType() != QInternal::Image || p.hasClipping() ||
      p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1 ||
      !p.testRenderHint(QPainter::Antialiasing))
    return {};
  auto& image = *static_cast<QImage*>(device);
  if (image.devicePixelRatio() != 1) return {};
  return TargetOf(image);
}

}  // namespace

// Qt multiplies row vectors, so x becomes a*x + c*y + tx, and in a product the left transform
// applies first. That is why child matrices stand to the left of their parents' throughout.
QTransform ToQTransform(const Matrix2D& m) {
  return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty);
}

// The pointers are borrowed from the list and hold only while it keeps its nodes.
std::vector<const DisplayNode*> NodesOf(const DisplayList& list) {
  std::vector<const DisplayNode*> nodes;
  nodes.reserve(list.size());
  for (const auto& [depth, node] : list) nodes.push_back(node.get());
  return nodes;
}

std::vector<const DisplayNode*> NodesOf(const std::vector<std::unique_ptr<DisplayNode>>& parts) {
  std::vector<const DisplayNode*> nodes;
  nodes.reserve(parts.size());
  for (const auto& part : parts) nodes.push_back(part.get());
  return nodes;
}

void Renderer::Prepare(const DisplayList& list) {
  PrepareSequence(NodesOf(list));
}

// Counts active masks just as DrawSequence does, so that both passes leave out the same masks. A
// mask beyond the limit is not prepared, and the warning is given once for each renderer.
void Renderer::PrepareSequence(const std::vector<const DisplayNode*>& nodes) {
  std::vector<uint16_t> maskEnds;
  for (const DisplayNode* node : nodes) {
    while (!maskEnds.empty() && node->Depth > maskEnds.back()) maskEnds.pop_back();
    if (node->ClipDepth != 0) {
      if (maskEnds.size() >= static_cast<size_t>(kMaxMasks)) {
        if (!maskWarned_) Warning("Renderer.DrawMask:masks nested deeper than 64");
        maskWarned_ = true;
        continue;
      }
      maskEnds.push_back(node->ClipDepth);
    }
    PrepareNode(*node);
  }
}

// The results are dropped here, as the calls are made to have the cache convert the character
// beforehand. The cases must ask with the same arguments as DrawNode, such as the ratio of a
// morph, or the drawing pass would ask for something not prepared.
void Renderer::PrepareNode(const DisplayNode& node) {
  const Tag& character = *node.Character;
  switch (character.TagID) {
    case TagCode::DefineShape:
    case TagCode::DefineShape2:
    case TagCode::DefineShape3:
      cache_.Shape(character);
      return;
    case TagCode::DefineMorph:
      cache_.Morph(character, node.Ratio);
      return;
    case TagCode::DefineText:
    case TagCode::DefineText2:
      cache_.Text(character);
      return;
    case TagCode::DefineEditText:
      cache_.EditText(node);
      return;
    case TagCode::DefineSprite:
      if (node.Sprite) PrepareSequence(NodesOf(node.Sprite->Entries()));
      return;
    case TagCode::DefineButton:
    case TagCode::DefineButton2:
      PrepareSequence(NodesOf(node.ButtonParts));
      return;
    default:
      return;
  }
}

void Renderer::Draw(QPainter& painter, const DisplayList& list, const QTransform& view) {
  // DirectTarget insists on this hint; without it no solid region would take the direct way.
  painter.setRenderHint(QPainter::Antialiasing, true);
  DrawSequence(painter, NodesOf(list), view, ColorXf(), 0);
  raster_.EndFrame();
  coverage_.Trim();
}

// Nodes must come in rising depth. A mask with ClipDepth 7 at depth 3 clips the nodes up to depth
// 7, and the first node beyond 7 ends it. Each entry of maskEnds stands for one p.save(), so the
// two must be pushed and popped together.
void Renderer::DrawSequence(QPainter& p, const std::vector<const DisplayNode*>& nodes,
                            const QTransform& t, const ColorXf& color, int level) {
  std::vector<uint16_t> maskEnds;  // the last depth each active mask covers
  for (const DisplayNode* node : nodes) {
    while (!maskEnds.empty() && node->Depth > maskEnds.back()) {
      p.restore();
      maskEnds.pop_back();
    }
    if (node->ClipDepth == 0) {
      DrawNode(p, *node, t, color, level);
      continue;
    }
    // A mask over the limit is neither drawn nor applied, so what it covers shows without it.
    if (maskEnds.size() >= static_cast<size_t>(kMaxMasks)) continue;  // Prepare said so
    QPainterPath region;
    // With the winding rule, overlapping parts of a mask join; odd-even filling would cut holes
    // where they overlap.
    region.setFillRule(Qt::WindingFill);
    AddMaskRegion(region, *node, t, level);
    p.save();
    // The region is already mapped to the device, so the painter's transform must be the identity
    // or it would be applied twice. Intersecting keeps the masks further out in force.
    p.setWorldTransform(QTransform());
    p.setClipPath(region, Qt::IntersectClip);
    maskEnds.push_back(node->ClipDepth);
  }
  // Masks that reach past the last node are still open here, and leaving them so would clip
  // whatever the caller draws next.
  while (!maskEnds.empty()) {
    p.restore();
    maskEnds.pop_back();
  }
}

void Renderer::DrawNode(QPainter& p, const DisplayNode& node, const QTransform& parent,
                        const ColorXf& parentColor, int level) {
  // The node's matrix applies first, then everything above it. The drawing routines set the
  // painter's transform from this value, so none relies on what the node before left there.
  const QTransform t = ToQTransform(node.Matrix) * parent;
  const ColorXf color = parentColor * node.Color;
  // Both parts count, because a positive alpha offset can make a node visible even when its
  // multiplier is 0. Returning here also skips all children of a sprite or button.
  if (color.mult[3] <= 0 && color.add[3] <= 0) return;  // wholly transparent
  const Tag& character = *node.Character;
  switch (character.TagID) {
    case TagCode::DefineShape:
    case TagCode::DefineShape2:
    case TagCode::DefineShape3:
      if (const ShapeDrawing* d = cache_.Shape(character)) DrawShape(p, *d, t, color);
      return;
    case TagCode::DefineMorph:
      if (const ShapeDrawing* d = cache_.Morph(character, node.Ratio)) DrawShape(p, *d, t, color);
      return;
    case TagCode::DefineText:
    case TagCode::DefineText2:
      if (const TextDrawing* d = cache_.Text(character)) DrawText(p, *d, t, color);
      return;
    case TagCode::DefineEditText:
      if (const TextDrawing* d = cache_.EditText(node)) DrawText(p, *d, t, color);
      return;
    case TagCode::DefineSprite:
      if (!node.Sprite) return;
      // A sprite's loaded picture lies lowest, its script drawing above that, and its child nodes
      // on top.
      if (node.Sprite->Picture) DrawPicture(p, node.Sprite->Picture, t, color);
      if (node.Sprite->Drawing) DrawScriptDrawing(p, *node.Sprite->Drawing, t, color);
      DrawSequence(p, NodesOf(node.Sprite->Entries()), t, color, level + 1);
      return;
    case TagCode::DefineButton:
    case TagCode::DefineButton2:
      DrawSequence(p, NodesOf(node.ButtonParts), t, color, level + 1);
      return;
    case TagCode::VideoStream:
      DrawVideo(p, character, t, color);
      return;
    default:
      return;
  }
}

namespace {

// Fills pass closed as true; strokes pass false, so that no line is added from the last point back
// to the first.
void AddContour(QPainterPath& path, const DrawnContour& c, bool closed) {
  path.moveTo(c.start.x, c.start.y);
  for (const DrawnContour::Edge& e : c.edges) {
    if (e.curve)
      path.quadTo(e.control.x, e.control.y, e.to.x, e.to.y);
    else
      path.lineTo(e.to.x, e.to.y);
  }
  if (closed) path.closeSubpath();
}

QColor ColorOf(uint32_t argb) {
  return QColor::fromRgba(argb);
}

}  // namespace

void Renderer::DrawPicture(QPainter& p, const std::shared_ptr<const LoadedPicture>& picture,
                           const QTransform& t, const ColorXf& color) {
  // The key is the picture's address, which is why the entry also holds a shared pointer to it.
  // When the map is full it is emptied whole, and pictures still in use are decoded again at their
  // next drawing.
  auto it = pictureImages_.find(picture.get());
  if (it == pictureImages_.end()) {
    // The cache keeps the pictures it decoded alive, so that no other takes their address.
    if (pictureImages_.size() >= kMaxPictures) pictureImages_.clear();
    // Bytes that cannot be decoded give a null image, which is stored too, so that the failure is
    // not repeated each frame.
    QImage image = QImage::fromData(picture->Bytes.data(), static_cast<int>(picture->Bytes.size()));
    it = pictureImages_.emplace(picture.get(), std::make_pair(picture, std::move(image))).first;
  }
  const QImage& image = it->second.second;
  if (image.isNull()) return;
  p.save();
  constexpr double kTwips = 20;
  // Image pixels are scaled up to twips before the node's transform, so a picture 100 pixels wide
  // covers 2000 units.
  p.setWorldTransform(QTransform::fromScale(kTwips, kTwips) * t);
  // QPainter takes opacities from 0 to 1, while a multiplier may lie outside. The restore below
  // puts the opacity back, or later nodes would fade too and lose the direct fills.
  p.setOpacity(std::clamp(color.mult[3], 0.0, 1.0));
  p.drawImage(QPointF(0, 0), image);
  p.restore();
}

// Every fill is painted before the first stroke, so lines lie above all fills whatever order they
// were drawn in.
void Renderer::DrawScriptDrawing(QPainter& p, const ScriptDrawing& drawing, const QTransform& t,
                                 const ColorXf& color) {
  p.save();
  p.setWorldTransform(t);
  p.setPen(Qt::NoPen);
  for (const DrawnFill& fill : drawing.Fills()) {
    QPainterPath path;
    // The contours of one fill share a path, so a contour inside another cuts a hole.
    path.setFillRule(Qt::OddEvenFill);
    for (const DrawnContour& c : fill.contours) AddContour(path, c, true);
    p.fillPath(path, ColorOf(color.Apply(fill.argb)));
  }
  p.setBrush(Qt::NoBrush);
  for (const DrawnStroke& stroke : drawing.Strokes()) {
    QPainterPath path;
    AddContour(path, stroke.path, false);
    // A width of 0 is a hairline: one pixel whatever the scale.
    QPen pen(ColorOf(color.Apply(stroke.argb)), stroke.width, Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    p.strokePath(path, pen);
  }
  p.restore();
}

// Tries the raster cache first. A null picture means that the cache is off or wants the shape
// drawn directly this time, and PaintShape then paints with the full transform.
void Renderer::DrawShape(QPainter& p, const ShapeDrawing& drawing, const QTransform& t,
                         const ColorXf& color) {
  QPoint origin;
  const QImage* picture = !pictures_ ? nullptr
                                     : raster_.Picture(
                                           drawing.Serial, drawing.Bounds, t, color,
                                           [&](QPainter& into, const QTransform& local) {
                                             // The transform used here is the one the cache hands
                                             // over, moved to the picture's own corner, and not t.
                                             PaintShape(into, drawing, local, color);
                                           },
                                           origin);
  if (!picture) {
    PaintShape(p, drawing, t, color);
    return;
  }
  // The origin is in device pixels and the picture already contains the transform, so it is copied
  // under the identity.
  p.setWorldTransform(QTransform());
  p.drawImage(origin, *picture);
}

// Layers are painted in order, in each the fills before the lines. Solid fills and wide lines go
// to the coverage rasteriser when there is a direct target, and everything else goes through the
// painter.
void Renderer::PaintShape(QPainter& p, const ShapeDrawing& drawing, const QTransform& t,
                          const ColorXf& color) {
  const PixelTarget direct = DirectTarget(p);
  // The painter takes the transform only when it draws: the direct fills need none.
  bool transformed = false;
  // Draw through this lambda and not through p: it sets the transform on first use, and without it
  // the path would land wherever the previous node's transform put it.
  const auto painter = [&]() -> QPainter& {
    if (!transformed) p.setWorldTransform(t);
    transformed = true;
    return p;
  };
  // With an identity colour transform the brush prepared in the paint is used as it is, which
  // saves building one for each fill.
  const bool plain = color.IsIdentity();
  const auto through = [&color](QRgb c) { return color.Apply(c); };
  const double scale = ScaleOf(t);
  for (const ShapeLayer& layer : drawing.Layers) {
    for (const FillPart& part : layer.FillParts) {
      const FillPaint& paint = layer.Fills[part.Style];
      if (paint.What == FillPaint::None) continue;
      if (paint.What == FillPaint::Solid && direct) {
        const QRgb c = plain ? paint.Color : through(paint.Color);
        // The target holds premultiplied pixels, so the straight colour is converted before it is
        // handed over.
        coverage_.Fill(direct, part.Path, t, qPremultiply(c), &part.Flat);
        continue;
      }
      if (paint.What == FillPaint::Bitmap)
        painter().setRenderHint(QPainter::SmoothPixmapTransform, paint.Smooth);
      if (plain) {
        painter().fillPath(part.Path, paint.Brush);
      } else if (paint.What == FillPaint::Bitmap) {
        // A bitmap needs its pixels recoloured, which copies the texture at each such drawing; the
        // other paints only need their colours passed through the transform.
        painter().fillPath(part.Path, MakeBrush(paint, Transformed(paint.Texture, color), through));
      } else {
        painter().fillPath(part.Path, MakeBrush(paint, paint.Texture, through));
      }
    }
    for (const LinePart& part : layer.LineParts) {
      const LinePaint& line = layer.Lines[part.Style];
      const QRgb c = plain ? line.Color : color.Apply(line.Color);
      if (qAlpha(c) == 0) continue;
      // A pixel wide at the least: lines of a pixel or thinner are hairlines, which the
      // rasteriser draws far faster than the region of a stroke.
      if (line.Width * scale > 1 + 1e-9) {
        if (direct)
          coverage_.Fill(direct, part.StrokeOf(line.Width), t, qPremultiply(c), &part.FlatStroke);
        else
          painter().fillPath(part.StrokeOf(line.Width), QColor::fromRgba(c));
        continue;
      }
      QPen pen(QColor::fromRgba(c), 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      // A cosmetic pen keeps its width in device pixels whatever the painter's transform.
      pen.setCosmetic(true);
      painter().strokePath(part.Path, pen);
    }
  }
}

void Renderer::DrawText(QPainter& p, const TextDrawing& text, const QTransform& parent,
                        const ColorXf& color) {
  // The text's own matrix applies before the node's. Box, clip and glyph runs are all in that
  // inner space.
  const QTransform t = text.Matrix * parent;
  p.setWorldTransform(t);
  if (text.Border) {
    // The box is white with a black outline, both passed through the colour transform so that it
    // fades and tints with the text.
    p.fillRect(text.Bounds, QColor::fromRgba(color.Apply(0xFFFFFFFF)));
    QPen pen(QColor::fromRgba(color.Apply(0xFF000000)), 0);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(text.Bounds);
  }
  if (text.Clip) {
    p.save();
    p.setClipRect(text.Bounds, Qt::IntersectClip);
  }
  // Asked only after the clip is set: clipped text then gets no direct target and goes through the
  // painter, which honours the clip. Asked earlier, the glyphs could run outside the bounds.
  const PixelTarget direct = DirectTarget(p);
  for (const TextRun& run : text.Runs) {
    const QRgb c = color.Apply(run.Color);
    if (direct)
      coverage_.Fill(direct, run.Path, t, qPremultiply(c), &run.Flat);
    else
      p.fillPath(run.Path, QColor::fromRgba(c));
  }
  if (text.Clip) p.restore();
}

// Shows a grey box with an outline and both diagonals at the size of the video. Width and Height
// are pixels, so a 160 x 120 stream covers 3200 x 2400 twips.
void Renderer::DrawVideo(QPainter& p, const Tag& stream, const QTransform& t,
                         const ColorXf& color) {
  const auto* video = As<VideoStreamTag>(&stream);
  if (!video) return;
  p.setWorldTransform(t);
  const QRectF frame(0, 0, video->Width * 20.0, video->Height * 20.0);
  p.fillRect(frame, QColor::fromRgba(color.Apply(0xFF404040)));
  QPen pen(QColor::fromRgba(color.Apply(0xFFA0A0A0)), 0);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(frame);
  p.drawLine(frame.topLeft(), frame.bottomRight());
  p.drawLine(frame.topRight(), frame.bottomLeft());
}

// Adds the node's outline in device coordinates, ready for the identity transform DrawSequence
// clips under. Colours and alpha play no part: a transparent shape masks just like an opaque one.
// Sprites and buttons recurse through AddChildrenRegion, all adding to the same path.
void Renderer::AddMaskRegion(QPainterPath& region, const DisplayNode& node,
                             const QTransform& parent, int level) {
  const QTransform t = ToQTransform(node.Matrix) * parent;
  const Tag& character = *node.Character;
  switch (character.TagID) {
    case TagCode::DefineShape:
    case TagCode::DefineShape2:
    case TagCode::DefineShape3:
      // Oriented maps the outline and corrects its winding, so that a mirrored part adds to the
      // region and does not cancel the parts it overlaps.
      if (const ShapeDrawing* d = cache_.Shape(character)) region.addPath(Oriented(d->Outline, t));
      return;
    case TagCode::DefineMorph:
      if (const ShapeDrawing* d = cache_.Morph(character, node.Ratio))
        region.addPath(Oriented(d->Outline, t));
      return;
    case TagCode::DefineText:
    case TagCode::DefineText2:
      if (const TextDrawing* d = cache_.Text(character))
        region.addPath(Oriented(d->Outline, d->Matrix * t));
      return;
    case TagCode::DefineEditText:
      if (const TextDrawing* d = cache_.EditText(node))
        region.addPath(Oriented(d->Outline, d->Matrix * t));
      return;
    case TagCode::DefineSprite:
      if (node.Sprite) AddChildrenRegion(region, NodesOf(node.Sprite->Entries()), t, level + 1);
      return;
    case TagCode::DefineButton:
    case TagCode::DefineButton2:
      AddChildrenRegion(region, NodesOf(node.ButtonParts), t, level + 1);
      return;
    case TagCode::VideoStream:
      if (const auto* v = As<VideoStreamTag>(&character)) {
        QPainterPath rect;
        rect.addRect(0, 0, v->Width * 20.0, v->Height * 20.0);
        region.addPath(Oriented(rect.toReversed(), t));  // regions run counter-clockwise
      }
      return;
    default:
      return;
  }
}

void Renderer::AddChildrenRegion(QPainterPath& region, const std::vector<const DisplayNode*>& nodes,
                                 const QTransform& t, int level) {
  // The parts of a mask that are masks themselves add nothing; what they mask inside the mask
  // counts whole.
  for (const DisplayNode* child : nodes) {
    if (child->ClipDepth == 0) AddMaskRegion(region, *child, t, level);
  }
}

}  // namespace trevanne::player
