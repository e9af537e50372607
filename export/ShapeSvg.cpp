#include "export/ShapeSvg.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "export/PictureFiles.h"
#include "export/ShapeOutline.h"
#include "model/ButtonTags.h"
#include "model/Dict.h"
#include "model/FontTags.h"
#include "model/MorphShapes.h"
#include "model/Shapes.h"
#include "model/SpriteTags.h"
#include "model/TextTags.h"
#include "model/VideoTags.h"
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

// A colour transform as it acts on one colour: each channel times its factor plus its offset,
// kept apart from the record so that the transforms down the display tree compose before the
// one clamp.
struct ColourMap {
  double Mult[4] = {1, 1, 1, 1};  // red, green, blue, alpha
  double Add[4] = {0, 0, 0, 0};   // 0..255

  bool Identity() const {
    for (int i = 0; i < 4; ++i) {
      if (Mult[i] != 1 || Add[i] != 0) return false;
    }
    return true;
  }

  uint32_t Apply(uint32_t rgba) const {
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
      const int shift = 24 - 8 * i;
      const double v = std::clamp((rgba >> shift & 0xFF) * Mult[i] + Add[i], 0.0, 255.0);
      out |= uint32_t(std::lround(v)) << shift;
    }
    return out;
  }

  // This transform first, then the outer one.
  ColourMap Then(const ColourMap& outer) const {
    ColourMap both;
    for (int i = 0; i < 4; ++i) {
      both.Mult[i] = outer.Mult[i] * Mult[i];
      both.Add[i] = outer.Mult[i] * Add[i] + outer.Add[i];
    }
    return both;
  }
};

ColourMap MapOf(const CXForm& cx) {
  ColourMap map;
  if (cx.HasMult) {
    const int32_t mult[4] = {cx.MultR, cx.MultG, cx.MultB, cx.HasAlpha ? cx.MultA : 256};
    for (int i = 0; i < 4; ++i) map.Mult[i] = mult[i] / 256.0;
  }
  if (cx.HasAdd) {
    const int32_t add[4] = {cx.AddR, cx.AddG, cx.AddB, cx.HasAlpha ? cx.AddA : 0};
    for (int i = 0; i < 4; ++i) map.Add[i] = add[i];
  }
  return map;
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
  if (const auto* solid = As<FSSolid>(&style)) {
    paint.Rgba = Rgba(solid->Color);
  } else if (const auto* grad = As<FSGradient>(&style)) {
    SetMatrix(paint.Matrix, grad->Matrix);
    for (int32_t i = 1; i <= grad->Gradient.Count(); ++i) {
      const GradRecX* rec = grad->Gradient.GetRec(i);
      paint.Stops.push_back({rec->Ratio / 255.0, Rgba(rec->Color)});
    }
  } else if (const auto* bitmap = As<FSBitmap>(&style)) {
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
  void AddDefinition(const std::string& text) { defs_ += text; }
  // An id no other definition of the document has, starting with prefix.
  std::string NewId(const char* prefix) { return prefix + std::to_string(++ids_); }
  // Puts body in place of what was drawn so far and returns that, so that a drawing can be
  // made on the side (a symbol's) and the main one taken up again.
  std::string SwapBody(std::string body) {
    body_.swap(body);
    return body;
  }

  // The colour transform that every paint drawn from now on goes through.
  const ColourMap& Colours() const { return colours_; }
  void SetColours(const ColourMap& colours) { colours_ = colours; }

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
    const uint32_t rgba = colours_.Apply(paint.Rgba);
    std::string attrs = "fill=\"none\" stroke=\"" + Hex(rgba) + "\"";
    if ((rgba & 0xFF) != 0xFF) attrs += " stroke-opacity=\"" + Opacity(rgba) + "\"";
    attrs += " stroke-width=\"";
    AppendNumber(attrs, std::max(paint.Width, 20.0));  // hairlines stay a pixel wide
    attrs += "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    body_ += "<path " + attrs + " d=\"" + d + "\"/>\n";
  }

  // The fill attributes of a paint, with what it needs added to the definitions.
  std::string Paint(const FillPaint& paint) {
    switch (paint.What) {
      case FillPaint::Solid: {
        const uint32_t rgba = colours_.Apply(paint.Rgba);
        std::string text = "fill=\"" + Hex(rgba) + "\"";
        if ((rgba & 0xFF) != 0xFF) text += " fill-opacity=\"" + Opacity(rgba) + "\"";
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
    for (const auto& [offset, stored] : paint.Stops) {
      const uint32_t rgba = colours_.Apply(stored);
      defs_ += "<stop offset=\"";
      AppendNumber(defs_, offset);
      defs_ += "\" stop-color=\"" + Hex(rgba) + "\" stop-opacity=\"" + Opacity(rgba) + "\"/>\n";
    }
    defs_ += linear ? "</linearGradient>\n" : "</radialGradient>\n";
    return id;
  }

  // A pattern of the bitmap under the fill's matrix. The picture itself is a definition of its
  // own, made the first time the bitmap is used and referenced by every pattern after, so a
  // drawing that fills with one bitmap many times holds its bytes once; and a pattern lies in
  // the space of the path it fills, so every instance of a shape shares the pattern of its fill.
  std::string Pattern(const FillPaint& paint) {
    const BitmapDefinition& bitmap = BitmapOf(paint.BitmapID);
    if (bitmap.Id.empty()) return {};
    const std::string matrix = MatrixText(paint.Matrix);
    const std::string values = colours_.Identity() ? "" : ColourMatrixValues();
    std::string& id = patterns_[bitmap.Id + " " + matrix + " " + values];
    if (!id.empty()) return id;
    id = NewId("p");
    const std::string filter =
        values.empty() ? "" : " filter=\"url(#" + ColourFilter(values) + ")\"";
    defs_ += "<pattern id=\"" + id + "\" patternUnits=\"userSpaceOnUse\" " + bitmap.Size +
             " patternTransform=\"" + matrix + "\">\n<use xlink:href=\"#" + bitmap.Id + "\"" +
             filter + "/>\n</pattern>\n";
    return id;
  }

  struct BitmapDefinition {
    std::string Id;    // empty when the bitmap has no picture
    std::string Size;  // the width and height attributes, in pixels
  };

  const BitmapDefinition& BitmapOf(int32_t bitmapID) {
    const auto known = bitmapDefinitions_.find(bitmapID);
    if (known != bitmapDefinitions_.end()) return known->second;
    BitmapDefinition& bitmap = bitmapDefinitions_[bitmapID];
    std::string mime;
    const std::vector<uint8_t> image = bitmaps_ ? bitmaps_(bitmapID, mime) : std::vector<uint8_t>{};
    uint32_t w = 0, h = 0;
    const bool sized = mime == "image/jpeg" ? JpegSize(image, w, h) : PngSize(image, w, h);
    if (image.empty() || !sized) return bitmap;
    bitmap.Id = NewId("bitmap");
    bitmap.Size = "width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
    defs_ += "<image id=\"" + bitmap.Id + "\" " + bitmap.Size + " xlink:href=\"data:" + mime +
             ";base64," + Base64(image) + "\"/>\n";
    return bitmap;
  }

  // A bitmap's pixels are out of reach of the paint colours: the transform goes on its image
  // as a colour matrix filter (on the stored, not the linear, colour values).
  std::string ColourMatrixValues() const {
    std::string values;
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        AppendNumber(values, row == column ? colours_.Mult[row] : 0.0);
        values += ' ';
      }
      AppendNumber(values, colours_.Add[row] / 255.0);
      if (row < 3) values += ' ';
    }
    return values;
  }

  std::string ColourFilter(const std::string& values) {
    const std::string id = NewId("f");
    defs_ += "<filter id=\"" + id +
             "\" color-interpolation-filters=\"sRGB\">\n<feColorMatrix type=\"matrix\" values=\"" +
             values + "\"/>\n</filter>\n";
    return id;
  }

  const SvgBitmapSource& bitmaps_;
  std::unordered_map<int32_t, BitmapDefinition> bitmapDefinitions_;
  std::unordered_map<std::string, std::string> patterns_;  // by picture, matrix and colours
  std::string defs_, body_;
  int ids_ = 0;
  ColourMap colours_;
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
  if (const auto* solid = As<MFSSolid>(&style)) {
    paint.Rgba = MixRgba(solid->StartColor, solid->EndColor, t);
  } else if (const auto* grad = As<MFSGradient>(&style)) {
    MixMatrix(paint.Matrix, grad->StartMatrix, grad->EndMatrix, t);
    for (int32_t i = 1; i <= grad->Gradient.Count(); ++i) {
      const MorphGradRec* rec = grad->Gradient.GetRec(i);
      paint.Stops.push_back({Mix(rec->StartRatio, rec->EndRatio, t) / 255.0,
                             MixRgba(rec->StartColor, rec->EndColor, t)});
    }
  } else if (const auto* bitmap = As<MFSBitmap>(&style)) {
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

struct Drawing {
  std::vector<OutlineEdge> Edges;
  std::vector<StyleLayer> Layers;
};

Drawing ShapeDrawingOf(const DefineShapeTag& shape) {
  Drawing drawing;
  drawing.Layers = {LayerOf(shape.Shape.FillStyles, shape.Shape.LineStyles)};
  drawing.Edges = CollectEdges(shape.Shape, [&drawing](StyleChangeRec& change) {
    drawing.Layers.push_back(LayerOf(change.NewFillStyles(), change.NewLineStyles()));
  });
  return drawing;
}

Drawing MorphDrawingOf(const DefineMorphShapeTag& morph, double t) {
  StyleLayer layer;
  for (int32_t i = 1; i <= morph.FillStyles.Count(); ++i)
    layer.Fills.push_back(MorphPaintOf(*morph.FillStyles.GetStyle(i), t));
  for (int32_t i = 1; i <= morph.LineStyles.Count(); ++i) {
    const MorphLineStyle* line = morph.LineStyles.GetStyle(i);
    layer.Lines.push_back(
        {Mix(line->StartWidth, line->EndWidth, t), MixRgba(line->StartColor, line->EndColor, t)});
  }
  return {MixEdges(CollectEdges(morph.StartEdges), CollectEdges(morph.EndEdges), t), {layer}};
}

void DrawShape(SvgWriter& writer, const DefineShapeTag& shape) {
  const Drawing drawing = ShapeDrawingOf(shape);
  writer.Draw(drawing.Edges, drawing.Layers);
}

void DrawMorph(SvgWriter& writer, const DefineMorphShapeTag& morph, double t) {
  const Drawing drawing = MorphDrawingOf(morph, t);
  writer.Draw(drawing.Edges, drawing.Layers);
}

// Calls fn(glyph, placement, rgba) for each glyph of a static text that its font has, with the
// glyph's place in the text's own space (before the text's matrix).
template <class Fn>
void ForEachGlyph(const DefineTextTag& text, Fn fn) {
  constexpr double kEm = 1024;
  const FontTag* font = nullptr;
  uint32_t rgba = 0x000000FF;
  // Advances from the file add up past 32 bits.
  int64_t x = 0, y = 0;
  int32_t height = 0;
  for (int32_t i = 1; i <= text.Records.Count(); ++i) {
    const oBaseObj* obj = text.Records.GetObj(i);
    if (As<TextRec1X>(obj)) {
      const auto& style = static_cast<const TextRec1X&>(*obj);
      if (style.Has(TextRec1X::HasFont) && text.TagDict) {
        font = As<FontTag>(text.TagDict->FindByVirID(style.Font.Vir));
        height = style.TextHeight;
      }
      if (style.Has(TextRec1X::HasColor)) rgba = Rgba(style.Color);
      if (style.Has(TextRec1X::HasXOffset)) x = style.XOffset;
      if (style.Has(TextRec1X::HasYOffset)) y = style.YOffset;
      continue;
    }
    if (!As<TextRec0>(obj)) continue;
    for (const Long2& glyph : static_cast<const TextRec0&>(*obj).Entries.Items()) {
      if (font && glyph.a >= 0 && glyph.a < font->GlyphCount()) {
        const double scale = height / kEm;
        const double place[6] = {scale, 0, 0, scale, double(x), double(y)};
        fn(*font->Glyphs.GetAs<ShapeX>(glyph.a + 1), place, rgba);
      }
      x += glyph.b;
    }
  }
}

StyleLayer SolidLayer(uint32_t rgba) {
  StyleLayer layer;
  layer.Fills.resize(1);
  layer.Fills[0].What = FillPaint::Solid;
  layer.Fills[0].Rgba = rgba;
  return layer;
}

void DrawText(SvgWriter& writer, const DefineTextTag& text) {
  double m[6];
  SetMatrix(m, text.Matrix);
  writer.Raw("<g transform=\"" + MatrixText(m) + "\">\n");
  ForEachGlyph(text, [&writer](const ShapeX& glyph, const double place[6], uint32_t rgba) {
    writer.Raw("<g transform=\"" + MatrixText(place) + "\">\n");
    writer.Draw(CollectEdges(glyph), {SolidLayer(rgba)});
    writer.Raw("</g>\n");
  });
  writer.Raw("</g>\n");
}

// ---- edit texts ----

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The length of the well-formed UTF-8 sequence at text[at], or 0.
size_t Utf8Length(const std::string& text, size_t at) {
  const auto byte = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  const size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (n == 0 || lead >= 0xF5 || at + n > text.size()) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// Text as XML character data: markup characters escaped, a byte that is no UTF-8 taken as the
// Latin-1 character of its number, and the control characters XML forbids left out.
std::string XmlText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    if (c >= 0x80) {
      const size_t n = Utf8Length(text, i);
      if (n == 0)
        AppendUtf8(out, c);
      else
        out.append(text, i, n);
      i += n ? n : 1;
      continue;
    }
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else if (c >= 0x20 || c == '\t')
      out += static_cast<char>(c);
    ++i;
  }
  return out;
}

// The character an HTML entity at text[at] ('&') stands for, with its length; 0 for none.
size_t HtmlEntity(const std::string& text, size_t at, uint32_t& code) {
  static constexpr struct {
    const char* name;
    uint32_t code;
  } kNamed[] = {{"&lt;", '<'},   {"&gt;", '>'},    {"&amp;", '&'},
                {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", 0xA0}};
  for (const auto& entity : kNamed) {
    if (text.compare(at, std::strlen(entity.name), entity.name) == 0) {
      code = entity.code;
      return std::strlen(entity.name);
    }
  }
  const size_t end = text.find(';', at);
  if (at + 2 >= text.size() || text[at + 1] != '#' || end == std::string::npos || end - at > 9)
    return 0;
  const bool hex = text[at + 2] == 'x' || text[at + 2] == 'X';
  const char* first = text.data() + at + (hex ? 3 : 2);
  const auto [ptr, ec] = std::from_chars(first, text.data() + end, code, hex ? 16 : 10);
  if (ec != std::errc() || ptr != text.data() + end || code == 0 || code > 0x10FFFF) return 0;
  return end - at + 1;
}

// The visible text of HTML text: tags dropped, paragraph ends and line breaks made new lines,
// the usual entities read.
std::string PlainTextOfHtml(const std::string& html) {
  std::string out;
  for (size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      const size_t end = html.find('>', i);
      std::string tag = html.substr(i + 1, (end == std::string::npos ? html.size() : end) - i - 1);
      for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (tag.rfind("br", 0) == 0 || tag == "/p" || tag == "/li") out += '\n';
      if (end == std::string::npos) break;
      i = end + 1;
      continue;
    }
    uint32_t code = 0;
    const size_t n = html[i] == '&' ? HtmlEntity(html, i, code) : 0;
    if (n) {
      AppendUtf8(out, code);
      i += n;
    } else {
      out += html[i++];
    }
  }
  return out;
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string FontFamilyOf(const DefineEditTextTag& edit) {
  const Tag* font = edit.TagDict && edit.Has(DefineEditTextTag::HasFont)
                        ? edit.TagDict->FindByVirID(edit.Font.Vir)
                        : nullptr;
  std::string name;
  if (const auto* font2 = As<DefineFont2Tag>(font)) name = font2->FontName;
  while (!name.empty() && name.back() == '\0') name.pop_back();
  std::string family;
  for (char c : name) {
    if (c != '\'' && c != '"' && c != ',' && c != ';') family += c;
  }
  return family.empty() ? "sans-serif" : "'" + XmlText(family) + "', sans-serif";
}

// A clip path of the rectangle, added to the definitions; its id.
std::string ClipRect(SvgWriter& writer, const SwfRect& b) {
  const std::string id = writer.NewId("c");
  writer.AddDefinition("<clipPath id=\"" + id + "\"><rect x=\"" + std::to_string(b.Xmin) +
                       "\" y=\"" + std::to_string(b.Ymin) + "\" width=\"" +
                       std::to_string(std::max(b.Xmax - b.Xmin, 0)) + "\" height=\"" +
                       std::to_string(std::max(b.Ymax - b.Ymin, 0)) + "\"/></clipPath>\n");
  return id;
}

// The attributes every line of an edit text shares: font, size, colour, anchor.
std::string TextAttributes(const SvgWriter& writer, const DefineEditTextTag& edit, double height,
                           uint8_t align) {
  const uint32_t rgba = writer.Colours().Apply(
      edit.Has(DefineEditTextTag::HasTextColor) ? Rgba(edit.TextColor) : 0x000000FF);
  std::string attributes =
      "xml:space=\"preserve\" font-family=\"" + FontFamilyOf(edit) + "\" font-size=\"";
  AppendNumber(attributes, height);
  attributes += "\" fill=\"" + Hex(rgba) + "\"";
  if ((rgba & 0xFF) != 0xFF) attributes += " fill-opacity=\"" + Opacity(rgba) + "\"";
  if (align == 1) attributes += " text-anchor=\"end\"";
  if (align == 2) attributes += " text-anchor=\"middle\"";
  return attributes;
}

// The initial text of an edit text in its bounds: one line of text a line break, at the font's
// height in its colour and alignment, clipped to the bounds. The layout is near that of the
// player, not the same: the lines are not broken at the right edge, and a system font of the
// font's name stands in for the embedded glyphs.
void DrawEditText(SvgWriter& writer, const DefineEditTextTag& edit) {
  constexpr double kGutter = 40;  // two pixels
  constexpr uint16_t kHtml = 0x0200, kPassword = 0x0010;
  constexpr size_t kMaxLines = 10000;
  const SwfRect& b = edit.Bounds;
  const bool layout = edit.Has(DefineEditTextTag::HasLayout);
  const double height =
      edit.Has(DefineEditTextTag::HasFont) && edit.FontHeight ? edit.FontHeight : 240;
  const double left = b.Xmin + kGutter + (layout ? edit.LeftMargin : 0);
  const double right = b.Xmax - kGutter - (layout ? edit.RightMargin : 0);
  const uint8_t align = layout ? edit.Align : 0;
  const double x = align == 1 ? right : align == 2 ? (left + right) / 2 : left;
  const std::string head = "<text " + TextAttributes(writer, edit, height, align) + " x=\"";
  writer.Raw("<g clip-path=\"url(#" + ClipRect(writer, b) + ")\">\n");
  double baseline = b.Ymin + kGutter + height * 0.8;
  const double step = height * 1.15 + (layout ? edit.Leading : 0);
  const std::vector<std::string> lines =
      TextLines(edit.Has(kHtml) ? PlainTextOfHtml(edit.InitialText) : edit.InitialText);
  for (size_t i = 0; i < lines.size() && i < kMaxLines; ++i, baseline += step) {
    if (lines[i].empty()) continue;
    std::string element = head;
    AppendNumber(element, x);
    element += "\" y=\"";
    AppendNumber(element, baseline);
    const std::string shown = edit.Has(kPassword) ? std::string(lines[i].size(), '*') : lines[i];
    writer.Raw(element + "\">" + XmlText(shown) + "</text>\n");
  }
  writer.Raw("</g>\n");
}

// ---- video ----

// The frames of a video are not decoded: an instance shows as the player engine draws it, a
// dark frame of the video's size with a light hairline border and diagonals.
void DrawVideo(SvgWriter& writer, const VideoStreamTag& video) {
  const std::string w = std::to_string(video.Width * 20), h = std::to_string(video.Height * 20);
  const uint32_t face = writer.Colours().Apply(0x404040FF);
  const uint32_t edge = writer.Colours().Apply(0xA0A0A0FF);
  std::string faceAttrs = "fill=\"" + Hex(face) + "\"";
  if ((face & 0xFF) != 0xFF) faceAttrs += " fill-opacity=\"" + Opacity(face) + "\"";
  std::string edgeAttrs = "fill=\"none\" stroke=\"" + Hex(edge) + "\"";
  if ((edge & 0xFF) != 0xFF) edgeAttrs += " stroke-opacity=\"" + Opacity(edge) + "\"";
  writer.Raw("<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" " + faceAttrs +
             "/>\n<path " + edgeAttrs +
             " stroke-width=\"1\" vector-effect=\"non-scaling-stroke\" d=\"M0 0H" + w + "V" + h +
             "H0ZM0 0L" + w + " " + h + "M" + w + " 0L0 " + h + "\"/>\n");
}

// ---- frames, sprites and buttons ----

constexpr int kMaxNesting = 16;
constexpr size_t kMaxMasks = 64;
// Of a drawing in all, counting each instance of a nested sprite that is drawn in place (under a
// colour transform, or inside a mask) once for every place it shows.
constexpr size_t kMaxInstances = 200000;

// One character where a display list or a button's up state shows it.
struct Placed {
  Tag* Character = nullptr;
  double Matrix[6] = {1, 0, 0, 1, 0, 0};
  ColourMap Colours;
  uint16_t Ratio = 0, Depth = 0, ClipDepth = 0;
};

// Frame `frame` of a timeline by depth. The list is replayed, so the result is a copy: showing
// a sprite afterwards replays its own list, never this one.
std::vector<Placed> FrameContents(FrameList& frames, Dict* dict, int32_t frame) {
  std::vector<Placed> contents;
  if (frames.Count() == 0) return contents;
  GotoFrame(frames, std::clamp(frame, 1, frames.Count()), dict);
  for (const trevanne::Layer* layer : LayersOf(frames).Items()) {
    Placed placed;
    placed.Character = layer->Character(dict);
    if (!placed.Character) continue;
    SetMatrix(placed.Matrix, layer->Matrix);
    placed.Colours = MapOf(layer->ColorTransform);
    placed.Ratio = layer->Ratio;
    placed.Depth = layer->Depth;
    placed.ClipDepth = layer->ClipDepth;
    contents.push_back(placed);
  }
  std::stable_sort(contents.begin(), contents.end(),
                   [](const Placed& a, const Placed& b) { return a.Depth < b.Depth; });
  return contents;
}

// The records of a button's up state by depth, with their colour transforms (a DefineButton's
// from its DefineButtonCXForm).
std::vector<Placed> UpState(const ButtonTag& button, Dict* dict) {
  constexpr uint8_t kUpState = 0x01;
  std::vector<Placed> contents;
  if (!dict) return contents;
  const auto* cxTag = button.TagID == TagCode::DefineButton
                          ? As<DefineButtonCXFormTag>(
                                dict->FindRelatedSpeTag(TagCode::DefineButtonCXForm, button.VirID))
                          : nullptr;
  const ButRecList& recs = button.Records();
  for (int32_t i = 1; i <= recs.Count(); ++i) {
    const ButRec* rec = recs.GetRec(i);
    if (!(rec->Flags & kUpState) || !rec->Character.Vir) continue;
    Placed placed;
    placed.Character = dict->FindByVirID(rec->Character.Vir);
    if (!placed.Character || placed.Character == &button) continue;
    SetMatrix(placed.Matrix, rec->Matrix);
    if (const CXForm* cx = rec->ColorTransformOf()) placed.Colours = MapOf(*cx);
    if (cxTag) placed.Colours = MapOf(cxTag->ColorTransform);
    placed.Depth = rec->Depth;
    contents.push_back(placed);
  }
  std::stable_sort(contents.begin(), contents.end(),
                   [](const Placed& a, const Placed& b) { return a.Depth < b.Depth; });
  return contents;
}

// outer after inner, in SVG matrix order.
void Compose(const double outer[6], const double inner[6], double out[6]) {
  const double a = outer[0] * inner[0] + outer[2] * inner[1];
  const double b = outer[1] * inner[0] + outer[3] * inner[1];
  const double c = outer[0] * inner[2] + outer[2] * inner[3];
  const double d = outer[1] * inner[2] + outer[3] * inner[3];
  const double e = outer[0] * inner[4] + outer[2] * inner[5] + outer[4];
  const double f = outer[1] * inner[4] + outer[3] * inner[5] + outer[5];
  out[0] = a, out[1] = b, out[2] = c, out[3] = d, out[4] = e, out[5] = f;
}

// The region a mask covers: the fill areas of what it shows (lines add nothing), each as a
// path of a clip path under the whole matrix from the clip path's space. A clip path holds no
// groups, so the matrices are multiplied out here.
class MaskRegion {
 public:
  MaskRegion(Dict* dict, size_t maxPaths) : dict_(dict), maxPaths_(maxPaths) {}

  void Add(const Placed& placed, const double outer[6], int nesting) {
    if (visited_++ >= kMaxInstances) return;
    double m[6];
    Compose(outer, placed.Matrix, m);
    Tag* character = placed.Character;
    if (const auto* shape = As<DefineShapeTag>(character)) {
      Fills(ShapeDrawingOf(*shape), m);
    } else if (const auto* morph = As<DefineMorphShapeTag>(character)) {
      Fills(MorphDrawingOf(*morph, placed.Ratio / 65535.0), m);
    } else if (const auto* text = As<DefineTextTag>(character)) {
      Text(*text, m);
    } else if (const auto* edit = As<DefineEditTextTag>(character)) {
      const SwfRect& b = edit->Bounds;
      Rect(b.Xmin, b.Ymin, b.Xmax, b.Ymax, m);
    } else if (const auto* video = As<VideoStreamTag>(character)) {
      Rect(0, 0, video->Width * 20, video->Height * 20, m);
    } else if (nesting < kMaxNesting) {
      Children(character, m, nesting + 1);
    }
  }

  const std::string& Paths() const { return paths_; }

 private:
  void Children(Tag* character, const double m[6], int nesting) {
    std::vector<Placed> parts;
    if (auto* sprite = As<DefineSpriteTag>(character))
      parts = FrameContents(sprite->Frames, dict_, 1);
    else if (const auto* button = As<ButtonTag>(character))
      parts = UpState(*button, dict_);
    // The parts of a mask that are masks themselves add nothing.
    for (const Placed& part : parts) {
      if (part.ClipDepth == 0) Add(part, m, nesting);
    }
  }

  void Fills(const Drawing& drawing, const double m[6]) {
    for (size_t l = 0; l < drawing.Layers.size(); ++l) {
      for (size_t f = 0; f < drawing.Layers[l].Fills.size(); ++f) {
        const auto pieces = FillPieces(drawing.Edges, static_cast<int>(l), static_cast<int>(f + 1));
        if (!pieces.empty()) Path(ContourData(pieces), m);
      }
    }
  }

  void Text(const DefineTextTag& text, const double m[6]) {
    double textMatrix[6], inText[6];
    SetMatrix(textMatrix, text.Matrix);
    Compose(m, textMatrix, inText);
    ForEachGlyph(text, [this, &inText](const ShapeX& glyph, const double place[6], uint32_t) {
      double whole[6];
      Compose(inText, place, whole);
      const auto pieces = FillPieces(CollectEdges(glyph), 0, 1);
      if (!pieces.empty()) Path(ContourData(pieces), whole);
    });
  }

  void Rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const double m[6]) {
    const std::string d = "M" + std::to_string(x0) + " " + std::to_string(y0) + "L" +
                          std::to_string(x1) + " " + std::to_string(y0) + "L" + std::to_string(x1) +
                          " " + std::to_string(y1) + "L" + std::to_string(x0) + " " +
                          std::to_string(y1) + "Z";
    Path(d, m);
  }

  void Path(const std::string& d, const double m[6]) {
    if (count_++ >= maxPaths_) return;
    paths_ += "<path transform=\"" + MatrixText(m) + "\" clip-rule=\"evenodd\" d=\"" + d + "\"/>\n";
  }

  Dict* dict_;
  size_t maxPaths_;
  size_t count_ = 0, visited_ = 0;
  std::string paths_;
};

// Draws display lists and button states into a writer: each instance under its matrix and its
// colour transform composed down the tree, masks as clip paths over the depths they cover,
// sprites at their first frame as symbols drawn once and shown where they are placed.
class SceneDrawer {
 public:
  SceneDrawer(SvgWriter& writer, Dict* dict) : writer_(writer), dict_(dict) {}

  void Contents(const std::vector<Placed>& contents, int nesting) {
    std::vector<uint16_t> maskEnds;  // the last depth each open mask covers
    for (const Placed& placed : contents) {
      while (!maskEnds.empty() && placed.Depth > maskEnds.back()) {
        writer_.Raw("</g>\n");
        maskEnds.pop_back();
      }
      if (placed.ClipDepth == 0) {
        Instance(placed, nesting);
      } else if (maskEnds.size() < kMaxMasks) {
        writer_.Raw("<g clip-path=\"url(#" + Mask(placed) + ")\">\n");
        maskEnds.push_back(placed.ClipDepth);
      }
    }
    for (size_t i = 0; i < maskEnds.size(); ++i) writer_.Raw("</g>\n");
  }

  void Character(Tag& character, int nesting) {
    if (const auto* shape = As<DefineShapeTag>(&character)) {
      DrawShape(writer_, *shape);
    } else if (const auto* text = As<DefineTextTag>(&character)) {
      DrawText(writer_, *text);
    } else if (const auto* edit = As<DefineEditTextTag>(&character)) {
      DrawEditText(writer_, *edit);
    } else if (auto* sprite = As<DefineSpriteTag>(&character)) {
      if (nesting < kMaxNesting) Sprite(*sprite, nesting + 1);
    } else if (const auto* button = As<ButtonTag>(&character)) {
      if (nesting < kMaxNesting) Contents(UpState(*button, dict_), nesting + 1);
    } else if (const auto* video = As<VideoStreamTag>(&character)) {
      DrawVideo(writer_, *video);
    }
  }

 private:
  void Instance(const Placed& placed, int nesting) {
    if (instances_++ >= kMaxInstances) return;
    const ColourMap outer = writer_.Colours();
    writer_.SetColours(placed.Colours.Then(outer));
    writer_.Raw("<g transform=\"" + MatrixText(placed.Matrix) + "\">\n");
    if (const auto* morph = As<DefineMorphShapeTag>(placed.Character))
      DrawMorph(writer_, *morph, placed.Ratio / 65535.0);
    else
      Character(*placed.Character, nesting);
    writer_.Raw("</g>\n");
    writer_.SetColours(outer);
  }

  // A clip path of the mask's region, in the space of the timeline that places it.
  std::string Mask(const Placed& mask) {
    constexpr size_t kMaxPaths = 100000;
    static constexpr double kIdentity[6] = {1, 0, 0, 1, 0, 0};
    MaskRegion region(dict_, kMaxPaths);
    region.Add(mask, kIdentity, 0);
    const std::string id = writer_.NewId("m");
    writer_.AddDefinition("<clipPath id=\"" + id + "\">\n" + region.Paths() + "</clipPath>\n");
    return id;
  }

  // A sprite's first frame is the same wherever it is placed: drawn once as a group of the
  // definitions and shown by reference, unless a colour transform changes it here (or it is
  // being drawn already, inside itself).
  void Sprite(DefineSpriteTag& sprite, int nesting) {
    const bool plain = writer_.Colours().Identity();
    if (!plain || drawing_.count(&sprite)) {
      Contents(FrameContents(sprite.Frames, dict_, 1), nesting);
      return;
    }
    auto known = symbols_.find(&sprite);
    if (known == symbols_.end()) {
      drawing_.insert(&sprite);
      const std::string outside = writer_.SwapBody({});
      Contents(FrameContents(sprite.Frames, dict_, 1), nesting);
      const std::string id = writer_.NewId("sprite");
      writer_.AddDefinition("<g id=\"" + id + "\">\n" + writer_.SwapBody(outside) + "</g>\n");
      drawing_.erase(&sprite);
      known = symbols_.emplace(&sprite, id).first;
    }
    writer_.Raw("<use xlink:href=\"#" + known->second + "\"/>\n");
  }

  SvgWriter& writer_;
  Dict* dict_;
  std::unordered_map<const DefineSpriteTag*, std::string> symbols_;
  std::unordered_set<const DefineSpriteTag*> drawing_;
  size_t instances_ = 0;
};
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
                     const SvgBitmapSource& bitmaps, std::optional<uint32_t> background) {
  SvgWriter writer(bitmaps);
  if (background) {
    writer.Raw(
        "<rect x=\"" + std::to_string(stage.Xmin) + "\" y=\"" + std::to_string(stage.Ymin) +
        "\" width=\"" + std::to_string(std::max<int64_t>(int64_t(stage.Xmax) - stage.Xmin, 0)) +
        "\" height=\"" + std::to_string(std::max<int64_t>(int64_t(stage.Ymax) - stage.Ymin, 0)) +
        "\" fill=\"" + Hex(*background << 8 | 0xFF) + "\"/>\n");
  }
  SceneDrawer(writer, dict).Contents(FrameContents(frames, dict, frame), 0);
  return writer.Document(stage.Xmin, stage.Xmax, stage.Ymin, stage.Ymax);
}

std::string ButtonSvg(ButtonTag& button, const SvgBitmapSource& bitmaps) {
  SvgWriter writer(bitmaps);
  SceneDrawer(writer, button.TagDict).Character(button, 0);
  SwfRect bounds;
  button.GetBounds(bounds);
  return writer.Document(bounds.Xmin, bounds.Xmax, bounds.Ymin, bounds.Ymax);
}

std::string EditTextSvg(const DefineEditTextTag& edit) {
  const SvgBitmapSource none;
  SvgWriter writer(none);
  DrawEditText(writer, edit);
  const SwfRect& b = edit.Bounds;
  return writer.Document(b.Xmin, b.Xmax, b.Ymin, b.Ymax);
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
