// Writes the sample movie that the README's main command opens: a small compressed movie
// built with the test builder, so that the project needs no movie from elsewhere.
#include <cstdio>
#include <filesystem>

#include "tests/support/SwfBuilder.h"

using namespace trevanne::test;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: trevanne-make-sample OUTPUT.swf\n");
    return 2;
  }
  Movie movie;
  movie.version(6).stage(0, 8000, 0, 6000).rate(24 * 256).frameCount(3);
  movie.tag(9, Bytes{0x33, 0x66, 0x99});               // SetBkgColor
  movie.tag(43, Bytes().str("start")).showFrame();    // FrameLabel
  movie.showFrame();
  movie.tag(43, Bytes().str("finish")).showFrame();
  movie.end();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(argv[1]).parent_path(), ec);
  WriteFileBytes(argv[1], movie.cws(9));
  return 0;
}
