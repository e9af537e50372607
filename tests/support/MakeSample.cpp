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

// A script that uses every action kind the model parses, with branches of every sort.
ByteVec EveryKindScript() {
  const Bytes body = Bytes().act(0x96, Bytes().u8(4).u8(1)).act(0x3E);
  return Bytes()
      .act(0x88, Bytes().u16(2).str("x").str("onLoad"))
      .act(0x96, Bytes().u8(0).str("s").u8(1).f32(1.5f).u8(2).u8(3).u8(4).u8(2).u8(5).u8(1)
                     .u8(6).f64(3.141592653589793).u8(7).u32(42).u8(8).u8(0).u8(9).u16(1))
      .act(0x9B, Bytes().str("f").u16(1).str("a").u16(static_cast<uint16_t>(body.size())))
      .add(body)
      .act(0x9D, Bytes().u16(5))
      .act(0x99, Bytes().u16(0xFFF6))
      .act(0x94, Bytes().u16(1))
      .act(0x07)
      .act(0x8A, Bytes().u16(2).u8(1))
      .act(0x81, Bytes().u16(3))
      .act(0x8D, Bytes().u8(1))
      .act(0x83, Bytes().str("http://a").str("_self"))
      .act(0x87, Bytes().u8(0))
      .act(0x8B, Bytes().str("/m"))
      .act(0x8C, Bytes().str("l"))
      .act(0x9A, Bytes().u8(0x42))
      .act(0x9F, Bytes().u8(3).u16(2))
      .act(0x9E, Bytes{1})
      .act(0xA5, Bytes{1, 2})
      .act(0x00)
      .vec();
}

// Damage the safe import must walk around: garbage behind a jump, a jump into a record, a
// jump before the start, a jump to itself, a count past the end and a record cut short.
ByteVec DamagedScript() {
  return Bytes()
      .act(0x99, Bytes().u16(3))
      .fill(3, 0xFF)
      .act(0x9D, Bytes().u16(2))
      .act(0x96, Bytes().u8(7).u32(1))
      .act(0x99, Bytes().u16(0xFF00))
      .act(0x9D, Bytes().u16(0xFFFB))
      .act(0x8D, Bytes().u8(9))
      .actWithLength(0x96, 30, Bytes().u8(0).raw("cut"))
      .vec();
}

// try/catch/finally and a DefineFunction2 whose body loops.
ByteVec LaterVersionScript() {
  return Bytes()
      .act(0x8F, Bytes().u8(0).u16(6).u16(1).u16(1).u8(0))
      .act(0x07)
      .act(0x99, Bytes().u16(1))
      .act(0x06)
      .act(0x08)
      .act(0x8E, Bytes().str("g").u16(0).u8(1).u16(0).u16(5))
      .act(0x99, Bytes().u16(0xFFFB))
      .act(0x00)
      .vec();
}

ByteVec ClipEvents(bool wide, const ByteVec& script) {
  Bytes events;
  if (wide) {
    events.u16(0).u32(0x20003).u32(0x3).u32(static_cast<uint32_t>(script.size())).add(script);
    events.u32(0x20000).u32(static_cast<uint32_t>(script.size() + 1)).u8('k').add(script).u32(0);
  } else {
    events.u16(0).u16(0x3).u16(0x3).u32(static_cast<uint32_t>(script.size())).add(script).u16(0);
  }
  return events.vec();
}

Movie ScriptMovie(uint8_t version) {
  const ByteVec stop = Bytes().act(0x07).act(0x00);
  const ByteVec sprite = Bytes().u16(4).u16(1).add(TagRecord(12, stop)).add(TagRecord(1, {})).add(TagRecord(0, {}));
  Movie movie;
  movie.version(version).frameCount(2);
  movie.tag(39, sprite).tag(59, Bytes().u16(4).add(DamagedScript()));
  movie.tag(26, Bytes().u8(0xA2).u16(1).u16(4).str("ball").add(ClipEvents(version > 5, EveryKindScript())));
  movie.tag(12, EveryKindScript()).showFrame();
  movie.tag(12, LaterVersionScript()).tag(12, DamagedScript()).showFrame().end();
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
      {"scripts6.swf", ScriptMovie(6).fws()},
      {"scripts5.swf", ScriptMovie(5).fws()},
      {"actions-every-kind.bin", EveryKindScript()},
      {"actions-damaged.bin", DamagedScript()},
      {"actions-later.bin", LaterVersionScript()},
      {"clip-events6.bin", ClipEvents(true, EveryKindScript())},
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
