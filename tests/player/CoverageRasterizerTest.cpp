// The coverage rasteriser against Qt's anti-aliased fill of the same path: fractional edges,
// curves, both fill rules, regions beyond the image, translucent colours over a picture,
// transforms, flattenings kept between fills, and absurd coordinates.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "player/CoverageRasterizer.h"
#include "player/PlayerEngine.h"

namespace trevanne {
namespace {

using player::CoverageRasterizer;
using player::FlatPath;

constexpr int kSide = 40;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QImage Blank() {
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(0xFFFFFFFF);
  return image;
}

// Bands of colour, so that blending shows against something other than white.
QImage Picture() {
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      image.setPixel(x, y, qRgba(x * 6, 255 - y * 6, (x * y) % 256, 255));
  return image;
}

QPainterPath Star(Qt::FillRule rule) {
  QPainterPath star;
  star.setFillRule(rule);
  for (int i = 0; i < 5; ++i) {
    const double angle = M_PI / 2 + i * 4 * M_PI / 5;
    const QPointF p(20 + 17 * std::cos(angle), 20 - 17 * std::sin(angle));
    if (i == 0)
      star.moveTo(p);
    else
      star.lineTo(p);
  }
  star.closeSubpath();
  return star;
}

QPainterPath Rect(double x0, double y0, double x1, double y1) {
  QPainterPath path;
  path.addRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
  return path;
}

QPainterPath Circle(double cx, double cy, double r) {
  QPainterPath path;
  path.addEllipse(QPointF(cx, cy), r, r);
  return path;
}

int WorstDifference(const QImage& a, const QImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int(p[x] >> shift & 0xFF) - int(q[x] >> shift & 0xFF)));
  }
  return worst;
}

// The path with its curves cut into lines far finer than either rasteriser cuts them.
QPainterPath Fine(const QPainterPath& path) {
  QPainterPath fine;
  fine.setFillRule(path.fillRule());
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element& e = path.elementAt(i);
    if (e.isMoveTo()) {
      fine.moveTo(e);
    } else if (e.isLineTo()) {
      fine.lineTo(e);
    } else if (e.isCurveTo()) {
      const QPointF a = fine.currentPosition(), b = e, c = path.elementAt(i + 1),
                    d = path.elementAt(i + 2);
      for (int k = 1; k <= 256; ++k) {
        const double s = k / 256.0, r = 1 - s;
        fine.lineTo(r * r * r * a + 3 * r * r * s * b + 3 * r * s * s * c + s * s * s * d);
      }
      i += 2;
    }
  }
  return fine;
}

QImage WithQt(const QImage& base, const QPainterPath& path, const QTransform& t, QRgb color) {
  QImage image = base.copy();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setTransform(t);
  painter.fillPath(path, QColor::fromRgba(color));
  return image;
}

QImage WithCoverage(const QImage& base, const QPainterPath& path, const QTransform& t, QRgb color,
                    FlatPath* keep = nullptr) {
  QImage image = base.copy();
  CoverageRasterizer rasterizer;
  rasterizer.Fill(player::TargetOf(image), path, t, qPremultiply(color), keep);
  return image;
}

// Straight edges come out as Qt draws them, but for rounding. Curves are cut into lines
// within a tenth of a pixel, which moves an edge pixel's coverage by at most a tenth of the
// diagonal: 36 levels.
constexpr int kStraight = 3, kCurved = 36;

struct Case {
  std::string name;
  std::function<QImage()> base;
  QPainterPath path;
  QTransform transform;
  QRgb color;
  int tolerance;
};

class CoverageRasterizerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { player::EnsureQtApplication(); }
};

TEST_F(CoverageRasterizerTest, FillsAsQtDoes) {
  QTransform turned;
  turned.translate(20, 20).rotate(30).scale(1.5, 0.75);
  const Case cases[] = {
      {"rectangle at fractions", Blank, Rect(3.3, 5.7, 29.6, 17.2), {}, 0xFFFF0000, kStraight},
      {"circle", Blank, Circle(20, 20, 13.4), {}, 0xFF0000FF, kCurved},
      {"star, winding", Blank, Star(Qt::WindingFill), {}, 0xFF008000, kStraight},
      {"star, odd-even", Blank, Star(Qt::OddEvenFill), {}, 0xFF008000, kStraight},
      {"beyond every side", Blank, Circle(20, 20, 26.5), {}, 0xFF800080, kCurved},
      {"beyond the top left", Blank, Circle(2, 3, 15.2), {}, 0xFF800080, kCurved},
      {"beyond the bottom right", Blank, Star(Qt::OddEvenFill), QTransform::fromTranslate(17, 19),
       0xFF800080, kStraight},
      {"translucent over a picture", Picture, Star(Qt::WindingFill), {}, 0x80FF8000, kStraight},
      {"translucent circle", Picture, Circle(20, 20, 15.5), {}, 0x80FF8000, kCurved},
      {"turned and stretched", Picture, Circle(0, 0, 12), turned, 0xC0204080, kCurved},
      {"small and mirrored", Blank, Star(Qt::WindingFill), QTransform(-0.4, 0, 0, 0.5, 30, 8),
       0xFF000000, kStraight},
  };
  for (const Case& c : cases) {
    const QImage expected = WithQt(c.base(), Fine(c.path), c.transform, c.color);
    const QImage ours = WithCoverage(c.base(), c.path, c.transform, c.color);
    EXPECT_LE(WorstDifference(ours, expected), c.tolerance) << c.name;
    EXPECT_GT(WorstDifference(ours, c.base()), 100) << c.name << ": nothing drawn";
  }
}

TEST_F(CoverageRasterizerTest, AKeptFlatteningIsMadeAnewForAFinerScale) {
  const QPainterPath circle = Circle(0, 0, 2);
  FlatPath keep;
  const QTransform small = QTransform::fromTranslate(5, 5);
  const QTransform large = QTransform::fromScale(9, 9) * QTransform::fromTranslate(20, 20);
  for (const QTransform& t : {small, large, small}) {
    const QImage ours = WithCoverage(Blank(), circle, t, 0xFF000000, &keep);
    EXPECT_LE(WorstDifference(ours, WithQt(Blank(), Fine(circle), t, 0xFF000000)), kCurved)
        << t.m11() << " with " << keep.Corners() << " corners kept";
  }
}

TEST_F(CoverageRasterizerTest, AbsurdCoordinatesDrawWhatIsSensibleAndNoMore) {
  // A region far larger than the image covers all of it; one wholly beside it, nothing.
  const QImage all = WithCoverage(Blank(), Rect(-1e12, -1e12, 1e12, 1e12), {}, 0xFF0000FF);
  EXPECT_EQ(all.pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(all.pixel(kSide - 1, kSide - 1), 0xFF0000FFu);
  EXPECT_EQ(
      WorstDifference(WithCoverage(Blank(), Rect(1e15, 0, 2e15, 10), {}, 0xFF0000FF), Blank()), 0);
  // Transforms that are not numbers, or overflow, draw nothing and do not fail.
  const QPainterPath circle = Circle(20, 20, 10);
  for (const QTransform& t : {QTransform(kInf, 0, 0, 1, 0, 0), QTransform(1, 0, 0, 1, kNaN, 0),
                              QTransform(1e300, 0, 0, 1e300, 0, 0), QTransform(0, 0, 0, 0, 5, 5)}) {
    EXPECT_EQ(WorstDifference(WithCoverage(Blank(), circle, t, 0xFF0000FF), Blank()), 0)
        << t.m11() << " " << t.dx();
  }
  // Huge curves at a huge scale are cut into a bounded number of lines.
  QPainterPath curves;
  curves.moveTo(0, 0);
  for (int i = 0; i < 20000; ++i) curves.cubicTo(1e6, i, -1e6, i + 0.5, 0, i + 1);
  FlatPath flat;
  CoverageRasterizer::Flatten(curves, 1e6, flat);
  EXPECT_LE(flat.Corners(), static_cast<size_t>(CoverageRasterizer::kMaxFillLines) +
                                static_cast<size_t>(curves.elementCount()));
}

}  // namespace
}  // namespace trevanne
