// Writes the sample movie that the README's main command opens: a small compressed movie
// built with the test builder, so that the project needs no movie from elsewhere.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "tests/support/SwfBuilder.h"

using namespace trevanne::test;

namespace {

Movie SampleMovie() {
  Movie movie;
  movie.version(6).stage(0, 8000, 0, 6000).rate(24 * 256).frameCount(3);
  movie.tag(9, Bytes{0x33, 0x66, 0x99});               // SetBkgColor
  movie.tag(43, Bytes().str("start")).showFrame();    // FrameLabel
  movie.showFrame();
  movie.tag(43, Bytes().str("finish")).showFrame();
  movie.end();
  return movie;
}

// Shapes of the three versions with every kind of fill, new styles and curves, a bitmap they
// fill with, and their placements.
ByteVec ShapesMovie() {
  const Shape square = Shape()
                           .fill(Solid(0xFF0000))
                           .line(20, 0x000000)
                           .moveTo(0, 0)
                           .fill0(1)
                           .lineStyle(1)
                           .lineTo(400, 0)
                           .lineTo(400, 400)
                           .lineTo(0, 400)
                           .lineTo(0, 0);
  const Shape gradient = Shape()
                             .fill(Linear({{0, 0xFFFFFF}, {255, 0x0000FF}}))
                             .fill(Radial({{0, 0x00FF00}}))
                             .moveTo(-200, -200)
                             .fill1(2)
                             .curveTo(0, -300, 200, -200)
                             .edge(0, 400)
                             .newStyles({Solid(0x123456)}, {Line{40, 0x654321}})
                             .fill0(1)
                             .lineStyle(1)
                             .lineTo(-200, -200);
  const Shape bitmap = Shape()
                           .fill(BitmapFill(1, 0x41, TranslateMatrix(20, 20)))
                           .fill(Solid(0x808080, 0x80))
                           .line(1, 0x000000, 0x40)
                           .moveTo(0, 0)
                           .fill0(1)
                           .fill1(2)
                           .lineStyle(1)
                           .curveTo(100, -65536, 200, -1)
                           .edge(-200, 1);
  return Movie()
      .version(6)
      .frameCount(1)
      .tag(20, Bytes().u16(1).u8(3).u16(1).u16(1).u8(0).fill(8, 0x55))  // DefineBitsLossless
      .tag(2, square.tagBody(2, 1))
      .tag(22, gradient.tagBody(3, 2))
      .tag(32, bitmap.tagBody(4, 3))
      .tag(26, Bytes().u8(0x02).u16(1).u16(2))
      .tag(26, Bytes().u8(0x02).u16(2).u16(3))
      .tag(26, Bytes().u8(0x02).u16(3).u16(4))
      .showFrame()
      .end()
      .fws();
}

// A morph shape with solid, gradient and bitmap fills, tweened over two frames.
ByteVec MorphMovie() {
  const Morph morph =
      Morph()
          .fill(MorphSolid(0xFF0000FF, 0x0000FF80))
          .fill(MorphLinear({{0, 0x000000FF, 0, 0xFFFFFFFF}, {255, 0xFF00FFFF, 200, 0x00FF00FF}}))
          .fill(MorphBitmap(1))
          .line(20, 80, 0x000000FF, 0xFF0000FF)
          .startBounds(0, 400, 0, 400)
          .endBounds(-100, 300, 0, 600)
          .startEdges(Shape()
                          .moveTo(0, 0)
                          .fill0(1)
                          .fill1(2)
                          .lineStyle(1)
                          .lineTo(400, 0)
                          .curveTo(400, 400, 0, 400)
                          .lineTo(0, 0))
          .endEdges(
              Shape().moveTo(-100, 0).lineTo(300, 0).curveTo(300, 600, -100, 600).lineTo(-100, 0));
  return Movie()
      .version(6)
      .frameCount(2)
      .tag(20, Bytes().u16(1).u8(3).u16(1).u16(1).u8(0).fill(8, 0x55))
      .tag(46, morph.tagBody(2))
      .tag(26, Bytes().u8(0x12).u16(1).u16(2).u16(0))
      .showFrame()
      .tag(26, Bytes().u8(0x11).u16(1).u16(32768))
      .showFrame()
      .end()
      .fws();
}

// Small movies, whole and damaged, from which the fuzz targets start.
void WriteFuzzSeeds(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const ByteVec plain = SampleMovie().fws();
  const ByteVec packed = SampleMovie().cws();
  ByteVec cut = packed;
  cut.resize(cut.size() * 2 / 3);
  ByteVec lying = packed;
  lying[4] = lying[5] = lying[6] = lying[7] = 0xFF;
  const std::pair<const char*, ByteVec> seeds[] = {
      {"plain.swf", plain},
      {"packed.swf", packed},
      {"cut.swf", cut},
      {"lying-length.swf", lying},
      {"version7.swf", Movie().version(7).showFrame().end().fws()},
      {"empty-cws.swf", Bytes().raw("CWS").u8(6).u32(8)},
      {"sprite.swf", Movie()
                         .tag(39, Bytes().u16(1).u16(1).add(TagRecord(1, {})).add(TagRecord(0, {})))
                         .tag(26, Bytes().u8(0x22).u16(1).u16(1).str("a"))
                         .tag(56, Bytes().u16(1).u16(1).str("clip"))
                         .showFrame()
                         .end()
                         .fws()},
      {"shapes.swf", ShapesMovie()},
      {"morph.swf", MorphMovie()},
      {"assets.swf", Movie()
                         .tag(57, Bytes().str("lib.swf").u16(2).u16(5).str("a").u16(6).str("b"))
                         .tag(4, Bytes().u16(5).u16(1).u8(0))
                         .showFrame()
                         .end()
                         .fws()},
  };
  for (const auto& [name, bytes] : seeds) WriteFileBytes((folder / name).string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--fuzz-seeds") {
    WriteFuzzSeeds(argv[2]);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: trevanne-make-sample OUTPUT.swf | --fuzz-seeds FOLDER\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(argv[1]).parent_path(), ec);
  WriteFileBytes(argv[1], SampleMovie().cws(9));
  return 0;
}
