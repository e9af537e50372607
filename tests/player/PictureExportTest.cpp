// Exported files decoded the way ordinary tools read them: every JPEG and PNG with Qt's image
// readers, every SVG with Qt's XML reader and SVG renderer (and drawn, by Qt and where it is
// installed by librsvg, whose renderer has the patterns and clip paths Qt's lacks), every WAV and
// MP3 by its headers, each checked against the pixels or samples the fixture stored. Also the
// corpora: every character exports.
#include "player/PictureExport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <cctype>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "export/ExportTarget.h"
#include "export/MovieExport.h"
#include "model/Flash.h"
#include "player/PlayerEngine.h"
#include "tests/export/ExportChecks.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/Corpus.h"

namespace trevanne {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ByteVec;

using Files = std::map<std::string, ByteVec>;  // by path inside the export folder

struct Exported {
  Files files;
  int32_t failed = 0, skipped = 0;
};

Exported ExportBytes(const ByteVec& swf, const ExportOptions& options = {}) {
  test::TempFile file("export.swf", swf);
  test::TempFolder folder("export-out");
  Flash movie;
  bool cancelled = false;
  movie.LoadFromFile(file.path(), cancelled);
  ExportTarget target(folder.path(), {});
  player::PictureExport pictures(file.path());
  ExportMovie(movie, options, target, &pictures);
  Exported out;
  out.failed = target.FailedCount();
  out.skipped = target.SkippedCount();
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(folder.path(), ec)) {
    if (entry.is_regular_file())
      out.files[fs::relative(entry.path(), folder.path()).generic_string()] =
          test::ReadFileBytes(entry.path().string());
  }
  return out;
}

QImage Decode(const ByteVec& bytes, const char* format) {
  QImage image;
  image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), format);
  return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray ToQBytes(const ByteVec& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

bool WellFormedSvg(const ByteVec& bytes) {
  QXmlStreamReader xml(ToQBytes(bytes));
  bool root = false;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && !root)
      root = xml.name() == QLatin1String("svg");
  }
  return root && !xml.hasError();
}

bool QtSvgLoads(const ByteVec& bytes) {
  return QSvgRenderer(ToQBytes(bytes)).isValid();
}

// An SVG file as Qt's SVG renderer draws it at its own size, on transparent black.
QImage QtDrawnSvg(const ByteVec& bytes) {
  QSvgRenderer renderer(ToQBytes(bytes));
  if (!renderer.isValid()) return {};
  QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return image;
}

// An SVG file as librsvg draws it at its own size; null when rsvg-convert is not installed.
QImage RsvgDrawnSvg(const ByteVec& bytes) {
  const QString tool = QStandardPaths::findExecutable("rsvg-convert");
  if (tool.isEmpty()) return {};
  test::TempFile svg("drawn.svg", bytes);
  const std::string png = svg.path() + ".png";
  QProcess::execute(tool, {"-o", QString::fromStdString(png), QString::fromStdString(svg.path())});
  QImage image(QString::fromStdString(png));
  fs::remove(png);
  return image.convertToFormat(QImage::Format_ARGB32);
}

// What the file's own kind of reader makes of it; empty when it reads.
std::string FileProblem(const std::string& path, const ByteVec& bytes) {
  const std::string ext = fs::path(path).extension().string();
  if (ext == ".png" || ext == ".jpg" || ext == ".gif") {
    const char* format = ext == ".png" ? "PNG" : ext == ".jpg" ? "JPEG" : "GIF";
    return Decode(bytes, format).isNull() ? "does not decode" : "";
  }
  if (ext == ".wav") return test::ParseWav(bytes).Valid ? "" : "bad WAV header";
  if (ext == ".mp3") return test::Mp3FrameCount(bytes) > 0 ? "" : "bad MP3 frames";
  if (ext == ".svg") {
    if (!WellFormedSvg(bytes)) return "SVG not well-formed";
    return QtSvgLoads(bytes) ? "" : "SVG not taken by Qt's SVG renderer";
  }
  if (ext == ".ttf") {
    const QRawFont font(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size())),
                        20);
    return font.isValid() ? "" : "TrueType font does not load";
  }
  if (ext == ".flv")
    return bytes.size() >= 13 && bytes[0] == 'F' && bytes[1] == 'L' ? "" : "bad FLV";
  return {};
}

void ExpectAllReadable(const Files& files) {
  for (const auto& [path, bytes] : files) EXPECT_EQ(FileProblem(path, bytes), "") << path;
}

QColor At(const QImage& image, int x, int y) {
  return QColor::fromRgba(image.pixel(x, y));
}

::testing::AssertionResult Close(const QColor& c, int r, int g, int b, int a, int tolerance) {
  const int worst = std::max({std::abs(c.red() - r), std::abs(c.green() - g),
                              std::abs(c.blue() - b), std::abs(c.alpha() - a)});
  if (worst <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got " << c.red() << "," << c.green() << "," << c.blue() << "," << c.alpha();
}

// A 16 x 8 JPEG: red on the left half, blue on the right.
ByteVec TwoColourJpeg() {
  QImage image(16, 8, QImage::Format_RGB32);
  image.fill(QColor(255, 0, 0));
  for (int y = 0; y < 8; ++y)
    for (int x = 8; x < 16; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 100);
  return ByteVec(bytes.begin(), bytes.end());
}

// The JPEG split as DefineBits stores it: the quantisation and Huffman tables for JPEGTables,
// every other segment and the scan for the tag.
std::pair<ByteVec, ByteVec> SplitTables(const ByteVec& jpeg) {
  ByteVec tables = {0xFF, 0xD8}, image = {0xFF, 0xD8};
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at + 1] != 0xDA) {
    const size_t length = 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    ByteVec& into = jpeg[at + 1] == 0xDB || jpeg[at + 1] == 0xC4 ? tables : image;
    into.insert(into.end(), jpeg.begin() + at, jpeg.begin() + at + length);
    at += length;
  }
  tables.insert(tables.end(), {0xFF, 0xD9});
  image.insert(image.end(), jpeg.begin() + at, jpeg.end());
  return {tables, image};
}

ByteVec PngOf(const QImage& image) {
  return player::PngBytes(image);
}

class PictureExportTest : public test::ModelTest {
 protected:
  static void SetUpTestSuite() { player::EnsureQtApplication(); }
};

TEST_F(PictureExportTest, EveryBitmapKindDecodesToItsPixels) {
  const ByteVec jpeg = TwoColourJpeg();
  const auto [tables, image] = SplitTables(jpeg);
  QImage green(4, 2, QImage::Format_ARGB32);
  green.fill(QColor(0, 200, 0, 255));
  const ByteVec storedPng = PngOf(green);
  const ByteVec alpha(16 * 8, 0x40);
  // A palette of a half-transparent premultiplied orange and opaque red; rows padded to 4.
  const ByteVec palette = {0x80, 0x40, 0x00, 0x80, 0xFF, 0x00, 0x00, 0xFF, 0, 1, 0, 0, 1, 0, 0, 0};
  const ByteVec rgb15 = {0x7C, 0x00, 0x03, 0xE0};  // red, green
  const ByteVec argb = {0x80, 0x00, 0x00, 0x40};   // premultiplied: straight (0, 0, 128) at 50%
  const ByteVec swf =
      test::Movie()
          .tag(8, tables)
          .tag(6, Bytes().u16(1).add(image))
          .tag(21, Bytes().u16(2).add(ByteVec{0xFF, 0xD9, 0xFF, 0xD8}).add(jpeg))
          .tag(21, Bytes().u16(3).add(storedPng))
          .tag(35, Bytes().u16(4).u32(jpeg.size()).add(jpeg).add(test::Deflate(alpha)))
          .tag(36, test::LosslessBody(5, 3, 2, 2, palette, 2))
          .tag(20, test::LosslessBody(6, 4, 2, 1, rgb15))
          .tag(36, test::LosslessBody(7, 5, 1, 1, argb))
          .showFrame()
          .end()
          .fws();
  const Exported out = ExportBytes(swf, {ExportKind::Images});
  EXPECT_EQ(out.failed, 0);
  ExpectAllReadable(out.files);
  ASSERT_EQ(out.files.size(), 7u);
  for (const char* path : {"images/1.jpg", "images/2.jpg"}) {
    const QImage merged = Decode(out.files.at(path), "JPEG");
    ASSERT_FALSE(merged.isNull()) << path;
    EXPECT_TRUE(Close(At(merged, 2, 4), 255, 0, 0, 255, 24)) << path;
    EXPECT_TRUE(Close(At(merged, 13, 4), 0, 0, 255, 255, 24)) << path;
  }
  EXPECT_EQ(out.files.at("images/3.png"), storedPng);
  const QImage withAlpha = Decode(out.files.at("images/4.png"), "PNG");
  EXPECT_TRUE(Close(At(withAlpha, 2, 4), 255, 0, 0, 0x40, 24));
  const QImage pal = Decode(out.files.at("images/5.png"), "PNG");
  EXPECT_TRUE(Close(At(pal, 0, 0), 0xFF, 0x80, 0x00, 0x80, 2));
  EXPECT_TRUE(Close(At(pal, 1, 0), 0xFF, 0x00, 0x00, 0xFF, 0));
  EXPECT_TRUE(Close(At(pal, 0, 1), 0xFF, 0x00, 0x00, 0xFF, 0));
  const QImage fifteen = Decode(out.files.at("images/6.png"), "PNG");
  EXPECT_TRUE(Close(At(fifteen, 0, 0), 255, 0, 0, 255, 0));
  EXPECT_TRUE(Close(At(fifteen, 1, 0), 0, 255, 0, 255, 0));
  EXPECT_TRUE(Close(At(Decode(out.files.at("images/7.png"), "PNG"), 0, 0), 0, 0, 0x80, 0x80, 2));
}

TEST_F(PictureExportTest, Jpeg3AsStoredJpegWithTheFormatOption) {
  const ByteVec jpeg = TwoColourJpeg();
  const ByteVec swf =
      test::Movie()
          .tag(35, Bytes().u16(4).u32(jpeg.size()).add(jpeg).add(test::Deflate(ByteVec(128, 0))))
          .showFrame()
          .end()
          .fws();
  ExportOptions options;
  options.StoredJpeg = true;
  const Exported out = ExportBytes(swf, options);
  ASSERT_EQ(out.files.count("images/4.jpg"), 1u);
  EXPECT_EQ(out.files.at("images/4.jpg"), jpeg);
}

TEST_F(PictureExportTest, ADamagedBitmapFailsAndTheOthersAreStillWritten) {
  const ByteVec jpeg = TwoColourJpeg();
  const ByteVec swf = test::Movie()
                          .tag(20, Bytes().u16(1).u8(5).u16(4).u16(4).raw("not zlib at all"))
                          .tag(21, Bytes().u16(2).raw("\xFF\xD8 truncated"))
                          .tag(21, Bytes().u16(3).add(jpeg))
                          .tag(35, Bytes().u16(4).u32(jpeg.size()).add(jpeg).raw("no zlib"))
                          .showFrame()
                          .end()
                          .fws();
  const Exported out = ExportBytes(swf);
  EXPECT_EQ(out.failed, 3);
  EXPECT_TRUE(Logged("Export: image 4 could not be decoded. [Warning]"));
  EXPECT_TRUE(Logged("Export: image 1 could not be decoded. [Warning]"))
      << ::testing::PrintToString(Log());
  EXPECT_TRUE(Logged("Export: image 2 holds damaged JPEG data. [Warning]"));
  EXPECT_EQ(out.files.count("images/3.jpg"), 1u);
  ExpectAllReadable(out.files);
}

// A 40 x 20 pixel rectangle with a linear gradient from red to blue across it.
ByteVec GradientMovie() {
  // The gradient square (32768 wide) scaled to the 800 twips of the rectangle and centred.
  const ByteVec matrix = test::ScaleMatrix(1600, 1600, 400, 200);
  test::Fill fill = test::Linear({{0, 0xFF0000}, {255, 0x0000FF}});
  fill.matrix = matrix;
  return test::Movie().tag(32, test::RectShape(1, 0, 0, 800, 400, fill)).showFrame().end().fws();
}

TEST_F(PictureExportTest, AGradientShapeAsSvgAndAsPng) {
  const Exported svg = ExportBytes(GradientMovie(), {ExportKind::Shapes});
  ASSERT_EQ(svg.files.count("shapes/1.svg"), 1u);
  ExpectAllReadable(svg.files);
  const std::string text(svg.files.at("shapes/1.svg").begin(), svg.files.at("shapes/1.svg").end());
  EXPECT_NE(text.find("viewBox=\"0 0 40 20\""), std::string::npos) << text;
  EXPECT_NE(text.find("<stop offset=\"0\" stop-color=\"#FF0000\""), std::string::npos) << text;
  EXPECT_NE(text.find("<stop offset=\"1\" stop-color=\"#0000FF\""), std::string::npos) << text;
  EXPECT_NE(text.find("d=\"M0 0L800 0L800 400L0 400L0 0\""), std::string::npos) << text;

  ExportOptions png;
  png.Kinds = ExportKind::Shapes;
  png.PngPictures = true;
  const Exported drawn = ExportBytes(GradientMovie(), png);
  const QImage image = Decode(drawn.files.at("shapes/1.png"), "PNG");
  ASSERT_EQ(image.size(), QSize(40, 20));
  EXPECT_TRUE(Close(At(image, 1, 10), 255, 0, 0, 255, 24));
  EXPECT_TRUE(Close(At(image, 38, 10), 0, 0, 255, 255, 24));
  EXPECT_TRUE(Close(At(image, 20, 10), 128, 0, 128, 255, 24));
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string TextOf(const ByteVec& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A colour the picture should show at a pixel: 0xAARRGGBB, 0 for nothing drawn.
struct Probe {
  int x, y;
  uint32_t argb;
};

::testing::AssertionResult Shows(const QImage& image, const Probe& probe, int tolerance) {
  if (!image.rect().contains(probe.x, probe.y))
    return ::testing::AssertionFailure() << "no pixel " << probe.x << "," << probe.y;
  const uint32_t a = probe.argb;
  return Close(At(image, probe.x, probe.y), a >> 16 & 0xFF, a >> 8 & 0xFF, a & 0xFF, a >> 24,
               tolerance)
         << " at " << probe.x << "," << probe.y;
}

// A 2 x 1 bitmap, red then blue, each pixel filling 20 x 20 pixels of a 40 x 20 rectangle.
test::Tags BitmapFilledRect(uint16_t bitmap, uint16_t shape) {
  const ByteVec pixels = {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF};
  const int32_t twenty = 20 * 20 * 65536;  // one bitmap pixel to 400 twips
  return test::Tags()
      .tag(20, test::LosslessBody(bitmap, 5, 2, 1, pixels))
      .tag(32, test::RectShape(
                   shape, 0, 0, 800, 400,
                   test::BitmapFill(bitmap, 0x41, test::ScaleMatrix(twenty, twenty, 0, 0))));
}

// A 40 x 40 pixel triangle over the top left half of its bounds.
ByteVec Triangle(uint16_t id, uint32_t rgb) {
  test::Shape shape;
  shape.fill(test::Solid(rgb)).moveTo(0, 0).fill1(1).lineTo(800, 0).lineTo(0, 800).lineTo(0, 0);
  return shape.tagBody(id, 3);
}

// The outline of a 40 x 40 pixel square, in a line 4 pixels wide.
ByteVec Outline(uint16_t id, uint32_t rgb) {
  test::Shape shape;
  shape.line(80, rgb).moveTo(0, 0).lineStyle(1).lineTo(800, 0).lineTo(800, 800).lineTo(0, 800);
  shape.lineTo(0, 0);
  return shape.tagBody(id, 3);
}

// A video stream of 16 x 16 pixels.
ByteVec Video(uint16_t id) {
  return Bytes().u16(id).u16(1).u16(16).u16(16).u8(0).u8(2).vec();
}

// On a blue-grey stage: a red square at the top left, a video at (50, 50).
ByteVec FrameMovie() {
  return test::Stage100()
      .tag(9, {0x33, 0x66, 0x99})
      .tag(32, test::RectShape(1, 0, 0, 400, 400, test::Solid(0xFF0000)))
      .tag(60, Video(2))
      .tag(26, test::Place(1, 1))
      .tag(26, test::Place(2, 2, 1000, 1000))
      .showFrame()
      .end()
      .fws();
}

struct DrawnSvgCase {
  const char* name;
  ByteVec swf;
  uint32_t kinds;
  const char* file;
  bool qtDraws;  // Qt's renderer draws no patterns: a bitmap fill is left to librsvg
  std::vector<Probe> probes;
  const char* holds = "";  // a part the file holds
};

// A 40 x 20 rectangle filled with the two-colour JPEG, one JPEG pixel to 50 twips.
ByteVec JpegFilledRect() {
  const int32_t fifty = 50 * 65536;
  return test::Movie()
      .tag(21, Bytes().u16(1).add(TwoColourJpeg()))
      .tag(32, test::RectShape(2, 0, 0, 800, 400,
                               test::BitmapFill(1, 0x41, test::ScaleMatrix(fifty, fifty, 0, 0))))
      .showFrame()
      .end()
      .fws();
}

// The SVG files of each kind of paint drawn by an SVG renderer, against what the shape shows.
TEST_F(PictureExportTest, SvgPicturesDrawWhatTheShapesShow) {
  constexpr uint32_t kNone = 0;
  const DrawnSvgCase cases[] = {
      {"solid fill",
       test::Movie().tag(32, Triangle(1, 0x00FF00)).showFrame().end().fws(),
       ExportKind::Shapes,
       "shapes/1.svg",
       true,
       {{5, 5, 0xFF00FF00}, {35, 35, kNone}}},
      {"gradient fill",
       GradientMovie(),
       ExportKind::Shapes,
       "shapes/1.svg",
       true,
       {{1, 10, 0xFFFF0000}, {20, 10, 0xFF800080}, {38, 10, 0xFF0000FF}}},
      {"line style",
       test::Movie().tag(32, Outline(1, 0x0000FF)).showFrame().end().fws(),
       ExportKind::Shapes,
       "shapes/1.svg",
       true,
       {{20, 0, 0xFF0000FF}, {39, 20, 0xFF0000FF}, {20, 20, kNone}}},
      {"bitmap fill",
       test::Movie().tags(BitmapFilledRect(1, 2)).showFrame().end().fws(),
       ExportKind::Shapes,
       "shapes/2.svg",
       false,
       {{5, 10, 0xFFFF0000}, {35, 10, 0xFF0000FF}},
       "data:image/png;base64,"},
      {"JPEG bitmap fill",
       JpegFilledRect(),
       ExportKind::Shapes,
       "shapes/2.svg",
       false,
       {{5, 10, 0xFFFF0000}, {35, 10, 0xFF0000FF}},
       "data:image/jpeg;base64,"},
      {"frame with a video",
       FrameMovie(),
       ExportKind::Frames,
       "frames/1.svg",
       true,
       {{10, 10, 0xFFFF0000}, {30, 30, 0xFF336699}, {58, 52, 0xFF404040}, {90, 90, 0xFF336699}}},
  };
  for (const DrawnSvgCase& c : cases) {
    ExportOptions options;
    options.Kinds = c.kinds;
    options.SvgFrames = true;
    const Exported out = ExportBytes(c.swf, options);
    ExpectAllReadable(out.files);
    ASSERT_EQ(out.files.count(c.file), 1u) << c.name;
    const ByteVec& svg = out.files.at(c.file);
    EXPECT_NE(TextOf(svg).find(c.holds), std::string::npos) << c.name;
    const QImage byQt = QtDrawnSvg(svg), byRsvg = RsvgDrawnSvg(svg);
    for (const Probe& probe : c.probes) {
      if (c.qtDraws) {
        EXPECT_TRUE(Shows(byQt, probe, 24)) << c.name << " by Qt\n" << TextOf(svg);
      }
      if (!byRsvg.isNull()) {
        EXPECT_TRUE(Shows(byRsvg, probe, 24)) << c.name << " by librsvg\n" << TextOf(svg);
      }
    }
  }
}

// A frame that shows a bitmap-filled shape fifty times embeds the picture once and its pattern
// once; a colour transform makes a pattern of its own.
TEST_F(PictureExportTest, ABitmapUsedManyTimesIsEmbeddedOnce) {
  test::Movie movie = test::Stage100();
  movie.tags(BitmapFilledRect(1, 2));
  for (uint16_t depth = 1; depth <= 50; ++depth)
    movie.tag(26, test::Place(2, depth, 0, depth * 20));
  test::Place2 halved;
  halved.id = 2;
  halved.depth = 51;
  halved.cxform = test::ColorTransform({128, 256, 256, 256}, {0, 0, 0, 0}, true);
  movie.tag(26, test::PlaceObject2Body(halved));
  ExportOptions options;
  options.Kinds = ExportKind::Frames | ExportKind::Shapes;
  options.SvgFrames = true;
  const Exported out = ExportBytes(movie.showFrame().end().fws(), options);
  ExpectAllReadable(out.files);
  ASSERT_EQ(out.files.count("frames/1.svg"), 1u);
  const std::string svg = TextOf(out.files.at("frames/1.svg"));
  EXPECT_EQ(Occurrences(svg, "data:image/png;base64,"), 1u);
  EXPECT_EQ(Occurrences(svg, "<pattern "), 2u) << svg;
  EXPECT_EQ(Occurrences(svg, "fill=\"url(#p"), 51u);
  EXPECT_EQ(Occurrences(TextOf(out.files.at("shapes/2.svg")), "data:image/png;base64,"), 1u);
  // The last plain instance, 50 pixels down, still shows the bitmap; the one on top, at the
  // top, its red halved.
  const QImage drawn = RsvgDrawnSvg(out.files.at("frames/1.svg"));
  if (!drawn.isNull()) {
    EXPECT_TRUE(Shows(drawn, {5, 10, 0xFF800000}, 24));
    EXPECT_TRUE(Shows(drawn, {5, 60, 0xFFFF0000}, 24));
    EXPECT_TRUE(Shows(drawn, {35, 60, 0xFF0000FF}, 24));
  }
}

test::Shape Square(int32_t side) {
  return test::Shape()
      .moveTo(0, 0)
      .fill1(1)
      .lineTo(side, 0)
      .lineTo(side, side)
      .lineTo(0, side)
      .lineTo(0, 0);
}

// A frame of a sprite shown twice (drawn once as a symbol and shown by reference) and of a mask
// over a red square, a morph shape and a button: each SVG file loads in Qt, and the frame draws
// as it should (the mask, a clip path, by librsvg only).
TEST_F(PictureExportTest, SymbolsMasksMorphsAndButtonsAsSvgLoadAndDraw) {
  constexpr uint32_t kWhite = 0xFFFFFFFF;  // the stage
  test::Place2 mask, masked;
  mask.id = 3;
  mask.depth = 3;
  mask.clipDepth = 4;
  mask.matrix = test::TranslateMatrix(0, 1000);
  masked.id = 1;
  masked.depth = 4;
  masked.matrix = test::TranslateMatrix(200, 1100);
  const ByteVec button = Bytes()
                             .u16(5)
                             .u8(0)
                             .u16(0)
                             .add(test::ButtonRecord(0x01, 1, 1, test::NoMatrix(), {0x00}))
                             .u8(0)
                             .vec();
  const ByteVec morph = test::Morph()
                            .fill(test::MorphSolid(0xFF0000FF, 0x0000FFFF))
                            .startBounds(0, 200, 0, 200)
                            .endBounds(0, 400, 0, 400)
                            .startEdges(Square(200))
                            .endEdges(Square(400))
                            .tagBody(4);
  const ByteVec swf =
      test::Stage100()
          .tag(32, test::RectShape(1, 0, 0, 400, 400, test::Solid(0xFF0000)))
          .tag(39,
               test::SpriteBody(2, 1, test::Tags().tag(26, test::Place(1, 1)).showFrame().end()))
          .tag(32, test::RectShape(3, 0, 0, 400, 400, test::Solid(0x0000FF)))
          .tag(46, morph)
          .tag(34, button)
          .tag(26, test::Place(2, 1))
          .tag(26, test::Place(2, 2, 1000, 0))
          .tag(26, test::PlaceObject2Body(mask))
          .tag(26, test::PlaceObject2Body(masked))
          .showFrame()
          .end()
          .fws();
  ExportOptions options;
  options.Kinds = ExportKind::Frames | ExportKind::Morphs | ExportKind::Buttons;
  options.SvgFrames = true;
  const Exported out = ExportBytes(swf, options);
  EXPECT_EQ(out.failed, 0);
  ExpectAllReadable(out.files);
  for (const char* file : {"morphs/4_start.svg", "morphs/4_end.svg", "buttons/5.svg"})
    EXPECT_EQ(out.files.count(file), 1u) << file;
  ASSERT_EQ(out.files.count("frames/1.svg"), 1u);
  const ByteVec& frame = out.files.at("frames/1.svg");
  ASSERT_EQ(Occurrences(TextOf(frame), "<use xlink:href=\"#sprite"), 2u) << TextOf(frame);
  const QImage byQt = QtDrawnSvg(frame), byRsvg = RsvgDrawnSvg(frame);
  for (const Probe& probe : {Probe{10, 10, 0xFFFF0000}, Probe{60, 10, 0xFFFF0000},
                             Probe{40, 10, kWhite}, Probe{15, 60, 0xFFFF0000}}) {
    EXPECT_TRUE(Shows(byQt, probe, 24)) << TextOf(frame);
    if (!byRsvg.isNull()) {
      EXPECT_TRUE(Shows(byRsvg, probe, 24));
    }
  }
  if (!byRsvg.isNull()) {
    EXPECT_TRUE(Shows(byRsvg, {25, 60, kWhite}, 24));  // outside the mask
    EXPECT_TRUE(Shows(byRsvg, {15, 72, kWhite}, 24));
  }
  EXPECT_TRUE(Shows(QtDrawnSvg(out.files.at("buttons/5.svg")), {10, 10, 0xFFFF0000}, 24));
  EXPECT_TRUE(Shows(QtDrawnSvg(out.files.at("morphs/4_end.svg")), {10, 10, 0xFF0000FF}, 24));
}

// A video's frames are not decoded: the SVG frame shows the placeholder the engine draws for the
// PNG frame, at the same place, and on the same stage colour.
TEST_F(PictureExportTest, VideoShowsTheEnginesPlaceholderInBothFrameFormats) {
  ExportOptions options;
  options.Kinds = ExportKind::Frames;
  const Exported png = ExportBytes(FrameMovie(), options);
  options.SvgFrames = true;
  const Exported svg = ExportBytes(FrameMovie(), options);
  ASSERT_EQ(png.files.count("frames/1.png"), 1u);
  ASSERT_EQ(svg.files.count("frames/1.svg"), 1u);
  const QImage byEngine = Decode(png.files.at("frames/1.png"), "PNG");
  const QImage byQt = QtDrawnSvg(svg.files.at("frames/1.svg"));
  for (const Probe& face :
       {Probe{58, 52, 0xFF404040}, Probe{52, 58, 0xFF404040}, Probe{90, 90, 0xFF336699}}) {
    EXPECT_TRUE(Shows(byEngine, face, 8));
    EXPECT_TRUE(Shows(byQt, face, 8));
  }
  // The diagonals, a light hairline through the middle.
  EXPECT_GT(qGray(byEngine.pixel(58, 58)), 0x60);
  EXPECT_GT(qGray(byQt.pixel(58, 58)), 0x60);
}

// Two glyphs in the 1024-unit em square: a 500 x 600 box for 'A', a triangle for 'B', with the
// layout's advances.
test::Font2 TwoGlyphs() {
  test::Font2 font;
  font.id = 3;
  font.flags = 0x80;  // layout
  font.name = "Boxes";
  font.glyphs = {test::Glyph(0, -600, {{500, 0}, {0, 600}, {-500, 0}, {0, -600}}, 12),
                 test::Glyph(0, 0, {{400, -800}, {400, 800}, {-800, 0}}, 12)};
  font.codes = {'A', 'B'};
  font.layout = Bytes()
                    .u16(900)
                    .u16(200)
                    .u16(0)
                    .u16(700)
                    .u16(800)
                    .add(test::MinRect(0, 500, -600, 0))
                    .add(test::MinRect(0, 800, -800, 0))
                    .u16(1)
                    .u8('A')
                    .u8('B')
                    .u16(static_cast<uint16_t>(-100))
                    .vec();
  return font;
}

ByteVec TwoGlyphFont() {
  return test::Movie().tag(48, TwoGlyphs().body()).showFrame().end().fws();
}

TEST_F(PictureExportTest, AFontBecomesATrueTypeFileWithItsCodesAdvancesAndOutlines) {
  const Exported out = ExportBytes(TwoGlyphFont(), {ExportKind::Fonts});
  ExpectAllReadable(out.files);
  ASSERT_EQ(out.files.count("fonts/3.ttf"), 1u);
  ASSERT_EQ(out.files.count("fonts/3.svg"), 1u);
  const ByteVec& ttf = out.files.at("fonts/3.ttf");
  const QRawFont font(
      QByteArray(reinterpret_cast<const char*>(ttf.data()), static_cast<qsizetype>(ttf.size())),
      1024);
  ASSERT_TRUE(font.isValid());
  EXPECT_EQ(font.familyName(), "Boxes");
  const QList<quint32> glyphs = font.glyphIndexesForString("AB");
  ASSERT_EQ(glyphs, (QList<quint32>{1, 2}));
  const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
  EXPECT_NEAR(advances[0].x(), 700, 1);
  EXPECT_NEAR(advances[1].x(), 800, 1);
  const QRectF box = font.pathForGlyph(1).boundingRect();
  EXPECT_NEAR(box.left(), 0, 1);
  EXPECT_NEAR(box.top(), -600, 1);
  EXPECT_NEAR(box.width(), 500, 1);
  EXPECT_NEAR(box.height(), 600, 1);
  EXPECT_NEAR(font.pathForGlyph(2).boundingRect().height(), 800, 1);
  EXPECT_NEAR(font.ascent(), 900, 1);
  // One kerning pair, glyph 1 before glyph 2: -100.
  const QByteArray kern = font.fontTable("kern");
  ASSERT_EQ(kern.size(), 4 + 14 + 6);
  EXPECT_EQ(kern.mid(18), QByteArray::fromHex("00010002ff9c"));
}

TEST_F(PictureExportTest, AStaticTextAsPlainTextAndAsSvgOfItsGlyphs) {
  test::TextStyle style;
  style.flags = 0x80 | 0x08 | 0x04 | 0x02;  // font, colour, y
  style.font = 3;
  style.color = {0xFF, 0x00, 0x00};
  style.y = 400;
  style.height = 512;  // half the em square
  const ByteVec text = Bytes()
                           .u16(4)
                           .add(test::MinRect(0, 800, 0, 400))
                           .add(test::NoMatrix())
                           .u8(2)
                           .u8(11)
                           .add(style.bytes())
                           .add(test::GlyphRun(2, {{0, 350}, {1, 400}}, 2, 11))
                           .u8(0)
                           .vec();
  const ByteVec swf =
      test::Movie().tag(48, TwoGlyphs().body()).tag(11, text).showFrame().end().fws();
  const Exported out = ExportBytes(swf, {ExportKind::Texts});
  EXPECT_EQ(out.failed, 0);
  ExpectAllReadable(out.files);
  ASSERT_EQ(out.files.count("texts/4.txt"), 1u);
  EXPECT_EQ(std::string(out.files.at("texts/4.txt").begin(), out.files.at("texts/4.txt").end()),
            "AB");
  const ByteVec& svg = out.files.at("texts/4.svg");
  const std::string doc(svg.begin(), svg.end());
  EXPECT_NE(doc.find("matrix(0.5 0 0 0.5 0 400)"), std::string::npos) << doc;
  EXPECT_NE(doc.find("matrix(0.5 0 0 0.5 350 400)"), std::string::npos) << doc;
  EXPECT_NE(doc.find("fill=\"#FF0000\""), std::string::npos);
  // The box of 'A' in its em square, 500 wide and 600 high above the baseline.
  EXPECT_NE(doc.find("d=\"M0 -600L500 -600L500 0L0 0L0 -600\""), std::string::npos) << doc;
}

TEST_F(PictureExportTest, SpriteFramesAndButtonsAreDrawnAsPng) {
  const ByteVec noColor{0x00};
  const ByteVec button = Bytes()
                             .u16(4)
                             .u8(0)
                             .u16(0)
                             .add(test::ButtonRecord(0x01, 1, 1, test::NoMatrix(), noColor))
                             .add(test::ButtonRecord(0x02, 2, 1, test::NoMatrix(), noColor))
                             .u8(0)
                             .vec();
  const ByteVec sprite = test::SpriteBody(3, 2,
                                          test::Tags()
                                              .tag(26, test::Place(1, 1))
                                              .showFrame()
                                              .tag(28, Bytes().u16(1))
                                              .tag(26, test::Place(2, 1))
                                              .showFrame()
                                              .end()
                                              .bytes());
  const ByteVec swf = test::Stage100()
                          .tag(32, test::RectShape(1, 0, 0, 400, 400, test::Solid(0xFF0000)))
                          .tag(32, test::RectShape(2, 0, 0, 400, 400, test::Solid(0x0000FF)))
                          .tag(39, sprite)
                          .tag(34, button)
                          .showFrame()
                          .end()
                          .fws();
  ExportOptions options;
  options.Kinds = ExportKind::Frames | ExportKind::Buttons;
  options.PngPictures = true;
  const Exported out = ExportBytes(swf, options);
  EXPECT_EQ(out.failed, 0);
  ExpectAllReadable(out.files);
  for (const auto& [path, rgb] :
       {std::pair{"frames/sprite_3/1.png", 0xFF0000}, std::pair{"frames/sprite_3/2.png", 0x0000FF},
        std::pair{"buttons/4.png", 0xFF0000}}) {
    ASSERT_EQ(out.files.count(path), 1u) << path;
    const QImage image = Decode(out.files.at(path), "PNG");
    ASSERT_FALSE(image.isNull()) << path;
    const QColor centre = At(image, image.width() / 2, image.height() / 2);
    EXPECT_TRUE(Close(centre, rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF, 255, 8)) << path;
  }
  EXPECT_EQ(out.files.count("frames/1.png"), 1u);
}

// A colour transform cannot reach into a bitmap's pixels: on a bitmap fill it is a colour
// matrix filter on the embedded picture, while the plain instance of the same shape has none.
TEST_F(PictureExportTest, SvgFramesPutAColourTransformOnABitmapFillAsAFilter) {
  const ByteVec red = {0xFF, 0xFF, 0x00, 0x00};  // format 5: one opaque red pixel
  test::Place2 plain, halved;
  plain.id = halved.id = 2;
  plain.depth = 1;
  halved.depth = 2;
  halved.cxform = test::ColorTransform({128, 256, 256, 256}, {0, 0, 51, 0}, true);
  const ByteVec swf = test::Stage100()
                          .tag(20, test::LosslessBody(1, 5, 1, 1, red))
                          .tag(32, test::RectShape(2, 0, 0, 400, 400, test::BitmapFill(1)))
                          .tag(26, test::PlaceObject2Body(plain))
                          .tag(26, test::PlaceObject2Body(halved))
                          .showFrame()
                          .end()
                          .fws();
  ExportOptions options;
  options.Kinds = ExportKind::Frames;
  options.SvgFrames = true;
  const Exported out = ExportBytes(swf, options);
  ExpectAllReadable(out.files);
  ASSERT_EQ(out.files.count("frames/1.svg"), 1u);
  const std::string svg(out.files.at("frames/1.svg").begin(), out.files.at("frames/1.svg").end());
  size_t uses = 0, filtered = 0;
  const std::string use = "<use xlink:href=\"#bitmap";
  for (size_t at = svg.find(use); at != std::string::npos; at = svg.find(use, at + 1)) {
    ++uses;
    if (svg.substr(at, svg.find("/>", at) - at).find("filter=") != std::string::npos) ++filtered;
  }
  EXPECT_EQ(Occurrences(svg, "<image "), 1u) << svg;
  EXPECT_EQ(uses, 2u) << svg;
  EXPECT_EQ(filtered, 1u) << svg;
  EXPECT_NE(svg.find("<feColorMatrix type=\"matrix\" values=\"0.5 0 0 0 0 0 1 0 0 0 0 0 1 0 0.2 "
                     "0 0 0 1 0\"/>"),
            std::string::npos)
      << svg;
}

// The texts of the <text> elements of an SVG file, as an XML reader reads them.
std::vector<std::string> SvgTexts(const ByteVec& svg) {
  QXmlStreamReader xml(
      QByteArray(reinterpret_cast<const char*>(svg.data()), static_cast<qsizetype>(svg.size())));
  std::vector<std::string> texts;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
      texts.push_back(xml.readElementText().toStdString());
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return texts;
}

// Edit text holds whatever bytes a movie stored: markup characters, control characters, bytes
// that are no UTF-8. The SVG stays well-formed and says the text as it is.
TEST_F(PictureExportTest, EditTextsOfAnyBytesGiveWellFormedSvg) {
  const auto edit = [](uint16_t id, uint8_t flags, const std::string& text) {
    return Bytes()
        .u16(id)
        .add(test::MinRect(0, 2000, 0, 2000))
        .u8(0x80)
        .u8(flags)
        .str("v")
        .str(text);
  };
  const ByteVec swf = test::Movie()
                          .version(6)
                          .tag(37, edit(1, 0x00, "<b>x</b> & \"q\"\x01\xFF\rline \xC3\xA9"))
                          .tag(37, edit(2, 0x02, "<p>&lt;tag&gt;<br>&#233;&bogus;</p>"))
                          .showFrame()
                          .end()
                          .fws();
  ExportOptions options;
  options.Kinds = ExportKind::Texts;
  const Exported out = ExportBytes(swf, options);
  ExpectAllReadable(out.files);
  ASSERT_EQ(out.files.count("texts/1.svg"), 1u);
  EXPECT_EQ(SvgTexts(out.files.at("texts/1.svg")),
            (std::vector<std::string>{"<b>x</b> & \"q\"\xC3\xBF", "line \xC3\xA9"}));
  ASSERT_EQ(out.files.count("texts/2.svg"), 1u);
  EXPECT_EQ(SvgTexts(out.files.at("texts/2.svg")),
            (std::vector<std::string>{"<tag>", "\xC3\xA9&bogus;"}));
}

// Every movie of both corpora, or one empty name (a case that skips) when there are none.
std::vector<std::string> BothCorpora() {
  std::vector<std::string> movies = test::CorpusMovies();
  for (const std::string& movie : test::CorpusMovies("corpus-as2")) movies.push_back(movie);
  if (movies.empty()) movies.push_back({});
  return movies;
}

std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
  if (info.param.empty()) return "NoCorpus";
  const fs::path path(info.param);
  std::string name = path.parent_path().filename().string() + "_" + path.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class CorpusExportTest : public test::ModelTest,
                         public ::testing::WithParamInterface<std::string> {};

// Every character of every kind, with both choices of format: drawings as SVG and frames as
// PNG, then drawings as PNG and frames as SVG. Each file must read as its kind.
TEST_P(CorpusExportTest, EveryCharacterExportsReadably) {
  if (GetParam().empty()) GTEST_SKIP() << "no corpus";
  const ByteVec swf = test::ReadFileBytes(GetParam());
  std::map<std::string, int> kinds;
  ExportOptions other;
  other.PngPictures = true;
  other.SvgFrames = true;
  other.Kinds = ExportKind::Shapes | ExportKind::Morphs | ExportKind::Buttons | ExportKind::Frames;
  for (const ExportOptions& options : {ExportOptions{}, other}) {
    for (const auto& [file, bytes] : ExportBytes(swf, options).files) {
      ++kinds[file.substr(0, file.find('/'))];
      EXPECT_EQ(FileProblem(file, bytes), "") << file;
    }
  }
  std::string counts;
  for (const auto& [kind, n] : kinds) counts += " " + kind + "=" + std::to_string(n);
  RecordProperty("files", counts);
}

INSTANTIATE_TEST_SUITE_P(Movies, CorpusExportTest, ::testing::ValuesIn(BothCorpora()), CaseName);

}  // namespace
}  // namespace trevanne
