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
      {"sprite.swf", Movie().tag(39, Bytes().u16(1).u16(1).add(TagRecord(1, {})).add(TagRecord(0, {})))
                         .tag(26, Bytes().u8(0x22).u16(1).u16(1).str("a"))
                         .tag(56, Bytes().u16(1).u16(1).str("clip")).showFrame().end().fws()},
      {"assets.swf", Movie().tag(57, Bytes().str("lib.swf").u16(2).u16(5).str("a").u16(6).str("b"))
                         .tag(4, Bytes().u16(5).u16(1).u8(0)).showFrame().end().fws()},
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
