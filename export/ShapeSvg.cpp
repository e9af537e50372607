#include "export/ShapeSvg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "export/ShapeOutline.h"
#include "model/Dict.h"
#include "model/FontTags.h"
#include "model/MorphShapes.h"
#include "model/Shapes.h"
#include "model/SpriteTags.h"
#include "model/TextTags.h"
#include "timeline/DisplayList.h"
#include "timeline/TimelineReplay.h"

namespace trevanne {
namespace {

// ---- the edges and styles of a drawing, free of the records ----

struct FillPaint {
  enum Kind { None, Solid, Linear, Radial, Bitmap } What = None;
  uint32_t Rgba = 0;
  std::vector<std::pair<double, uint32_t>> Stops;  // offset 0..1, RGBA
  double Matrix[6] = {1, 0, 0, 1, 0, 0};           // SVG order: a b c d e f
  int32_t BitmapID = 0;
};

struct LinePaint {
  double Width = 20;
  uint32_t Rgba = 0x000000FF;
};

struct StyleLayer {
  std::vector<FillPaint> Fills;
  std::vector<LinePaint> Lines;
};

uint32_t Rgba(const SwfColor& c) {
  return uint32_t(c.R) << 24 | uint32_t(c.G) << 16 | uint32_t(c.B) << 8 | (c.HasAlpha ? c.A : 255);
}

void SetMatrix(double out[6], const SwfMatrix& m) {
  out[0] = m.ScaleX / 65536.0, out[1] = m.RotateSkew0 / 65536.0;
  out[2] = m.RotateSkew1 / 65536.0, out[3] = m.ScaleY / 65536.0;
  out[4] = m.TranslateX, out[5] = m.TranslateY;
}

FillPaint::Kind KindOfType(uint8_t type) {
  if (type == 0x00) return FillPaint::Solid;
  if (type == 0x10) return FillPaint::Linear;
  if (type == 0x12 || type == 0x13) return FillPaint::Radial;
  if (type >= 0x40 && type <= 0x43) return FillPaint::Bitmap;
  return FillPaint::None;
}

FillPaint PaintOf(const FillStyle& style) {
  FillPaint paint;
  paint.What = KindOfType(style.Type);
  if (const auto* solid = dynamic_cast<const FSSolid*>(&style)) {
    paint.Rgba = Rgba(solid->Color);
  } else if (const auto* grad = dynamic_cast<const FSGradient*>(&style)) {
    SetMatrix(paint.Matrix, grad->Matrix);
    for (int32_t i = 1; i <= grad->Gradient.Count(); ++i) {
      const GradRecX* rec = grad->Gradient.GetRec(i);
      paint.Stops.push_back({rec->Ratio / 255.0, Rgba(rec->Color)});
    }
  } else if (const auto* bitmap = dynamic_cast<const FSBitmap*>(&style)) {
    SetMatrix(paint.Matrix, bitmap->Matrix);
    paint.BitmapID = bitmap->Bitmap.IdAsRead;
  }
  return paint;
}

StyleLayer LayerOf(const FillStyleXList& fills, const LineStyleXList& lines) {
  StyleLayer layer;
  for (int32_t i = 1; i <= fills.Count(); ++i) layer.Fills.push_back(PaintOf(*fills.GetStyle(i)));
  for (int32_t i = 1; i <= lines.Count(); ++i) {
    const LineStyleX* line = lines.GetStyle(i);
    layer.Lines.push_back({static_cast<double>(line->Width), Rgba(line->Color)});
  }
  return layer;
}

// ---- writing ----

void AppendNumber(std::string& out, int64_t v) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  out.append(buf, end);
}

void AppendNumber(std::string& out, double v) {
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%.6g", std::isfinite(v) ? v : 0.0);
  out.append(buf, static_cast<size_t>(n));
}

void AppendPoint(std::string& out, const OutlinePoint& p) {
  AppendNumber(out, static_cast<int64_t>(p.x));
  out += ' ';
  AppendNumber(out, static_cast<int64_t>(p.y));
}

std::string Hex(uint32_t rgba) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", rgba >> 8);
  return buf;
}

std::string Opacity(uint32_t rgba) {
  std::string out;
  AppendNumber(out, (rgba & 0xFF) / 255.0);
  return out;
}

std::string Base64(const std::vector<uint8_t>& data) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (size_t i = 0; i < data.size(); i += 3) {
    const uint32_t n = data[i] << 16 | (i + 1 < data.size() ? data[i + 1] << 8 : 0) |
                       (i + 2 < data.size() ? data[i + 2] : 0);
    out += kDigits[n >> 18 & 63];
    out += kDigits[n >> 12 & 63];
    out += i + 1 < data.size() ? kDigits[n >> 6 & 63] : '=';
    out += i + 2 < data.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

// The pixel size of a PNG file from its header; false for anything else.
bool PngSize(const std::vector<uint8_t>& png, uint32_t& width, uint32_t& height) {
  if (png.size() < 24 || png[12] != 'I' || png[13] != 'H') return false;
  const auto be = [&png](size_t at) {
    return uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
  };
  width = be(16), height = be(20);
  return true;
}

std::string MatrixText(const double m[6]) {
  std::string out = "matrix(";
  for (int i = 0; i < 6; ++i) {
    if (i) out += ' ';
    AppendNumber(out, m[i]);
  }
  return out + ")";
}

void AppendPiece(std::string& d, const OutlinePiece& p) {
  if (p.Curved) {
    d += 'Q';
    AppendPoint(d, p.Control);
    d += ' ';
  } else {
    d += 'L';
  }
  AppendPoint(d, p.To);
}

// The path data of the contours.
std::string ContourData(const std::vector<OutlinePiece>& pieces) {
  std::string d;
  d.reserve(pieces.size() * 16);
  for (const Contour& contour : JoinContours(pieces)) {
    d += 'M';
    AppendPoint(d, contour.front().From);
    for (const OutlinePiece& piece : contour) AppendPiece(d, piece);
  }
  return d;
}

class SvgWriter {
 public:
  SvgWriter(const SvgBitmapSource& bitmaps) : bitmaps_(bitmaps) {}

  void Draw(const std::vector<OutlineEdge>& edges, const std::vector<StyleLayer>& layers) {
    for (size_t l = 0; l < layers.size(); ++l) {
      const StyleLayer& layer = layers[l];
      for (size_t f = 0; f < layer.Fills.size(); ++f)
        FillPath(edges, static_cast<int>(l), static_cast<int>(f + 1), layer.Fills[f]);
      for (size_t s = 0; s < layer.Lines.size(); ++s)
        LinePath(edges, static_cast<int>(l), static_cast<int>(s + 1), layer.Lines[s]);
    }
  }

  void Raw(const std::string& text) { body_ += text; }

  std::string Document(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) const {
    if (xmax < xmin) std::swap(xmin, xmax);
    if (ymax < ymin) std::swap(ymin, ymax);
    // Bounds from the file may span the whole 32-bit range: the sizes are computed in double.
    const double width = std::max(static_cast<double>(xmax) - xmin, 1.0) / 20.0;
    const double height = std::max(static_cast<double>(ymax) - ymin, 1.0) / 20.0;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    out += " version=\"1.1\" width=\"";
    AppendNumber(out, width);
    out += "\" height=\"";
    AppendNumber(out, height);
    out += "\" viewBox=\"";
    AppendNumber(out, xmin / 20.0);
    out += ' ';
    AppendNumber(out, ymin / 20.0);
    out += ' ';
    AppendNumber(out, width);
    out += ' ';
    AppendNumber(out, height);
    out += "\">\n";
    if (!defs_.empty()) out += "<defs>\n" + defs_ + "</defs>\n";
    out += "<g transform=\"scale(0.05)\">\n" + body_ + "</g>\n</svg>\n";
    return out;
  }

 private:
  void FillPath(const std::vector<OutlineEdge>& edges, int layer, int fill,
                const FillPaint& paint) {
    const std::vector<OutlinePiece> pieces = FillPieces(edges, layer, fill);
    if (pieces.empty()) return;
    const std::string fillText = Paint(paint);
    if (fillText.empty()) return;
    body_ += "<path fill-rule=\"evenodd\" " + fillText + " d=\"" + ContourData(pieces) + "\"/>\n";
  }

  void LinePath(const std::vector<OutlineEdge>& edges, int layer, int line,
                const LinePaint& paint) {
    std::string d;
    OutlinePoint pen{INT32_MIN, INT32_MIN};
    for (const OutlineEdge& e : edges) {
      if (e.Layer != layer || e.Line != line) continue;
      if (!(e.From == pen)) {
        d += 'M';
        AppendPoint(d, e.From);
      }
      AppendPiece(d, {e.From, e.Control, e.To, e.Curved});
      pen = e.To;
    }
    if (d.empty()) return;
    std::string attrs = "fill=\"none\" stroke=\"" + Hex(paint.Rgba) + "\"";
    if ((paint.Rgba & 0xFF) != 0xFF) attrs += " stroke-opacity=\"" + Opacity(paint.Rgba) + "\"";
    attrs += " stroke-width=\"";
    AppendNumber(attrs, std::max(paint.Width, 20.0));  // hairlines stay a pixel wide
    attrs += "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    body_ += "<path " + attrs + " d=\"" + d + "\"/>\n";
  }

  // The fill attributes of a paint, with what it needs added to the definitions.
  std::string Paint(const FillPaint& paint) {
    switch (paint.What) {
      case FillPaint::Solid: {
        std::string text = "fill=\"" + Hex(paint.Rgba) + "\"";
        if ((paint.Rgba & 0xFF) != 0xFF) text += " fill-opacity=\"" + Opacity(paint.Rgba) + "\"";
        return text;
      }
      case FillPaint::Linear:
      case FillPaint::Radial:
        return "fill=\"url(#" + Gradient(paint) + ")\"";
      case FillPaint::Bitmap: {
        const std::string id = Pattern(paint);
        return id.empty() ? "fill=\"#FF0000\" fill-opacity=\"0\"" : "fill=\"url(#" + id + ")\"";
      }
      case FillPaint::None:
        break;
    }
    return {};
  }

  std::string Gradient(const FillPaint& paint) {
    const std::string id = "g" + std::to_string(++ids_);
    const bool linear = paint.What == FillPaint::Linear;
    defs_ += linear
                 ? "<linearGradient id=\"" + id + "\" x1=\"-16384\" y1=\"0\" x2=\"16384\" y2=\"0\""
                 : "<radialGradient id=\"" + id + "\" cx=\"0\" cy=\"0\" r=\"16384\"";
    defs_ += " gradientUnits=\"userSpaceOnUse\" gradientTransform=\"" + MatrixText(paint.Matrix) +
             "\">\n";
    for (const auto& [offset, rgba] : paint.Stops) {
      defs_ += "<stop offset=\"";
      AppendNumber(defs_, offset);
      defs_ += "\" stop-color=\"" + Hex(rgba) + "\" stop-opacity=\"" + Opacity(rgba) + "\"/>\n";
    }
    defs_ += linear ? "</linearGradient>\n" : "</radialGradient>\n";
    return id;
  }

  std::string Pattern(const FillPaint& paint) {
    std::string mime;
    const std::vector<uint8_t> image =
        bitmaps_ ? bitmaps_(paint.BitmapID, mime) : std::vector<uint8_t>{};
    uint32_t w = 0, h = 0;
    if (image.empty() || !PngSize(image, w, h)) return {};
    const std::string id = "p" + std::to_string(++ids_);
    const std::string size =
        "width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
    defs_ += "<pattern id=\"" + id + "\" patternUnits=\"userSpaceOnUse\" " + size +
             " patternTransform=\"" + MatrixText(paint.Matrix) + "\">\n<image " + size +
             " xlink:href=\"data:" + mime + ";base64," + Base64(image) + "\"/>\n</pattern>\n";
    return id;
  }

  const SvgBitmapSource& bitmaps_;
  std::string defs_, body_;
  int ids_ = 0;
};

// ---- morph shapes ----

double Mix(double a, double b, double t) {
  return a + (b - a) * t;
}

int32_t MixInt(int32_t a, int32_t b, double t) {
  return static_cast<int32_t>(std::lround(Mix(a, b, t)));
}

uint32_t MixRgba(const SwfColor& a, const SwfColor& b, double t) {
  const uint32_t x = Rgba(a), y = Rgba(b);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= uint32_t(MixInt(x >> shift & 0xFF, y >> shift & 0xFF, t)) << shift;
  return out;
}

void MixMatrix(double out[6], const SwfMatrix& a, const SwfMatrix& b, double t) {
  double x[6], y[6];
  SetMatrix(x, a);
  SetMatrix(y, b);
  for (int i = 0; i < 6; ++i) out[i] = Mix(x[i], y[i], t);
}

FillPaint MorphPaintOf(const MorphFillStyle& style, double t) {
  FillPaint paint;
  paint.What = KindOfType(style.Type);
  if (const auto* solid = dynamic_cast<const MFSSolid*>(&style)) {
    paint.Rgba = MixRgba(solid->StartColor, solid->EndColor, t);
  } else if (const auto* grad = dynamic_cast<const MFSGradient*>(&style)) {
    MixMatrix(paint.Matrix, grad->StartMatrix, grad->EndMatrix, t);
    for (int32_t i = 1; i <= grad->Gradient.Count(); ++i) {
      const MorphGradRec* rec = grad->Gradient.GetRec(i);
      paint.Stops.push_back({Mix(rec->StartRatio, rec->EndRatio, t) / 255.0,
                             MixRgba(rec->StartColor, rec->EndColor, t)});
    }
  } else if (const auto* bitmap = dynamic_cast<const MFSBitmap*>(&style)) {
    MixMatrix(paint.Matrix, bitmap->StartMatrix, bitmap->EndMatrix, t);
    paint.BitmapID = bitmap->Bitmap.IdAsRead;
  }
  return paint;
}

OutlinePoint MixPoint(const OutlinePoint& a, const OutlinePoint& b, double t) {
  return {MixInt(a.x, b.x, t), MixInt(a.y, b.y, t)};
}

OutlinePoint Middle(const OutlineEdge& e) {
  return {e.From.x + (e.To.x - e.From.x) / 2, e.From.y + (e.To.y - e.From.y) / 2};
}

std::vector<OutlineEdge> MixEdges(const std::vector<OutlineEdge>& start,
                                  const std::vector<OutlineEdge>& end, double t) {
  std::vector<OutlineEdge> out;
  const size_t n = std::min(start.size(), end.size());
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    OutlineEdge e = start[i];
    const OutlineEdge& other = end[i];
    e.Curved = start[i].Curved || other.Curved;
    const OutlinePoint c0 = start[i].Curved ? start[i].Control : Middle(start[i]);
    const OutlinePoint c1 = other.Curved ? other.Control : Middle(other);
    e.From = MixPoint(start[i].From, other.From, t);
    e.Control = MixPoint(c0, c1, t);
    e.To = MixPoint(start[i].To, other.To, t);
    out.push_back(e);
  }
  return out;
}

void DrawShape(SvgWriter& writer, const DefineShapeTag& shape) {
  std::vector<StyleLayer> layers = {LayerOf(shape.Shape.FillStyles, shape.Shape.LineStyles)};
  const std::vector<OutlineEdge> edges =
      CollectEdges(shape.Shape, [&layers](StyleChangeRec& change) {
        layers.push_back(LayerOf(change.NewFillStyles(), change.NewLineStyles()));
      });
  writer.Draw(edges, layers);
}

void DrawMorph(SvgWriter& writer, const DefineMorphShapeTag& morph, double t) {
  StyleLayer layer;
  for (int32_t i = 1; i <= morph.FillStyles.Count(); ++i)
    layer.Fills.push_back(MorphPaintOf(*morph.FillStyles.GetStyle(i), t));
  for (int32_t i = 1; i <= morph.LineStyles.Count(); ++i) {
    const MorphLineStyle* line = morph.LineStyles.GetStyle(i);
    layer.Lines.push_back(
        {Mix(line->StartWidth, line->EndWidth, t), MixRgba(line->StartColor, line->EndColor, t)});
  }
  writer.Draw(MixEdges(CollectEdges(morph.StartEdges), CollectEdges(morph.EndEdges), t), {layer});
}

void DrawText(SvgWriter& writer, const DefineTextTag& text) {
  constexpr double kEm = 1024;
  double m[6];
  SetMatrix(m, text.Matrix);
  writer.Raw("<g transform=\"" + MatrixText(m) + "\">\n");
  const FontTag* font = nullptr;
  StyleLayer colour;
  colour.Fills.resize(1);
  colour.Fills[0].What = FillPaint::Solid;
  colour.Fills[0].Rgba = 0x000000FF;
  int32_t x = 0, y = 0, height = 0;
  for (int32_t i = 1; i <= text.Records.Count(); ++i) {
    const oBaseObj* obj = text.Records.GetObj(i);
    if (obj->ObjectID == ObjID::TextRec1X) {
      const auto& style = static_cast<const TextRec1X&>(*obj);
      if (style.Has(TextRec1X::HasFont) && text.TagDict) {
        font = dynamic_cast<const FontTag*>(text.TagDict->FindByVirID(style.Font.Vir));
        height = style.TextHeight;
      }
      if (style.Has(TextRec1X::HasColor)) colour.Fills[0].Rgba = Rgba(style.Color);
      if (style.Has(TextRec1X::HasXOffset)) x = style.XOffset;
      if (style.Has(TextRec1X::HasYOffset)) y = style.YOffset;
      continue;
    }
    if (obj->ObjectID != ObjID::TextRec0) continue;
    for (const Long2& glyph : static_cast<const TextRec0&>(*obj).Entries.Items()) {
      if (font && glyph.a >= 0 && glyph.a < font->GlyphCount()) {
        std::string place =
            "<g transform=\"translate(" + std::to_string(x) + " " + std::to_string(y) + ") scale(";
        AppendNumber(place, height / kEm);
        writer.Raw(place + ")\">\n");
        writer.Draw(CollectEdges(*font->Glyphs.GetAs<ShapeX>(glyph.a + 1)), {colour});
        writer.Raw("</g>\n");
      }
      x += glyph.b;
    }
  }
  writer.Raw("</g>\n");
}

constexpr int kMaxNesting = 16;

void DrawTimeline(SvgWriter& writer, FrameList& frames, Dict* dict, int32_t frame, int nesting);

// One placed character under its matrix: shapes, morph shapes, texts, and sprites at their
// first frame; other characters draw nothing.
void DrawInstance(SvgWriter& writer, const trevanne::Layer& instance, Dict* dict, int nesting) {
  Tag* character = instance.Character(dict);
  if (!character) return;
  double m[6];
  SetMatrix(m, instance.Matrix);
  writer.Raw("<g transform=\"" + MatrixText(m) + "\">\n");
  if (const auto* shape = dynamic_cast<const DefineShapeTag*>(character))
    DrawShape(writer, *shape);
  else if (const auto* morph = dynamic_cast<const DefineMorphShapeTag*>(character))
    DrawMorph(writer, *morph, instance.Ratio / 65535.0);
  else if (const auto* text = dynamic_cast<const DefineTextTag*>(character))
    DrawText(writer, *text);
  else if (auto* sprite = dynamic_cast<DefineSpriteTag*>(character);
           sprite && nesting < kMaxNesting)
    DrawTimeline(writer, sprite->Frames, dict, 1, nesting + 1);
  writer.Raw("</g>\n");
}

void DrawTimeline(SvgWriter& writer, FrameList& frames, Dict* dict, int32_t frame, int nesting) {
  if (frames.Count() == 0) return;
  GotoFrame(frames, frame, dict);
  // A copy by depth: drawing a sprite replays its own list, never this one.
  std::vector<const trevanne::Layer*> instances(LayersOf(frames).Items().begin(),
                                                LayersOf(frames).Items().end());
  std::stable_sort(
      instances.begin(), instances.end(),
      [](const trevanne::Layer* a, const trevanne::Layer* b) { return a->Depth < b->Depth; });
  for (const trevanne::Layer* instance : instances) {
    if (instance->ClipDepth == 0) DrawInstance(writer, *instance, dict, nesting);
  }
}

}  // namespace

std::string ShapeSvg(const DefineShapeTag& shape, const SvgBitmapSource& bitmaps) {
  SvgWriter writer(bitmaps);
  DrawShape(writer, shape);
  return writer.Document(shape.Bounds.Xmin, shape.Bounds.Xmax, shape.Bounds.Ymin,
                         shape.Bounds.Ymax);
}

std::string MorphSvg(const DefineMorphShapeTag& morph, double ratio,
                     const SvgBitmapSource& bitmaps) {
  const double t = std::clamp(ratio, 0.0, 1.0);
  SvgWriter writer(bitmaps);
  DrawMorph(writer, morph, t);
  const SwfRect &a = morph.StartBounds, &b = morph.EndBounds;
  return writer.Document(MixInt(a.Xmin, b.Xmin, t), MixInt(a.Xmax, b.Xmax, t),
                         MixInt(a.Ymin, b.Ymin, t), MixInt(a.Ymax, b.Ymax, t));
}

std::string TextSvg(const DefineTextTag& text) {
  const SvgBitmapSource none;
  SvgWriter writer(none);
  DrawText(writer, text);
  SwfRect bounds(text.Bounds.Xmin, text.Bounds.Xmax, text.Bounds.Ymin, text.Bounds.Ymax);
  text.Matrix.FindMinTransformedRect(bounds);
  return writer.Document(bounds.Xmin, bounds.Xmax, bounds.Ymin, bounds.Ymax);
}

std::string FrameSvg(FrameList& frames, Dict* dict, int32_t frame, const SwfRect& stage,
                     const SvgBitmapSource& bitmaps) {
  SvgWriter writer(bitmaps);
  DrawTimeline(writer, frames, dict, frame, 0);
  return writer.Document(stage.Xmin, stage.Xmax, stage.Ymin, stage.Ymax);
}

std::string FontSheetSvg(const FontTag& font) {
  constexpr int32_t kCell = 1024;
  constexpr int32_t kBaseline = 880;
  StyleLayer black;
  black.Fills.push_back({});
  black.Fills[0].What = FillPaint::Solid;
  black.Fills[0].Rgba = 0x000000FF;
  const SvgBitmapSource none;
  SvgWriter sheet(none);
  const WordList* codes = font.CodeTable();
  const int32_t count = font.GlyphCount();
  for (int32_t i = 1; i <= count; ++i) {
    const auto* glyph = font.Glyphs.GetAs<ShapeX>(i);
    std::string head = "<g id=\"glyph" + std::to_string(i - 1) + "\"";
    if (codes && i <= codes->Count())
      head += " data-code=\"" + std::to_string(codes->GetItem(i)) + "\"";
    head += " transform=\"translate(" + std::to_string((i - 1) * kCell) + " " +
            std::to_string(kBaseline) + ")\">\n";
    sheet.Raw(head);
    sheet.Draw(CollectEdges(*glyph), {black});
    sheet.Raw("</g>\n");
  }
  return sheet.Document(0, std::max(count, 1) * kCell, 0, kCell);
}

}  // namespace trevanne
