// Arbitrary bytes played with the ActionScript interpreter: as a whole movie (first byte
// even) or as the frame script of a small version 7 movie (first byte odd), loaded, started
// and played 60 frame intervals with a small step budget. Nothing may crash, hang, leak or
// run away with memory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ErrorManager.h"
#include "core/Platform.h"
#include "player/Player.h"

namespace {

using namespace trevanne;

const std::string& MoviePath() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("fuzz_interpreter-" + std::to_string(getpid()) + ".swf"))
                                      .string();
  return path;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v, size_t at) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// FWS version 7, a 100 x 100 pixel stage, 12 frames a second, two frames: the script in a
// DoAction of frame 1, frame 2 empty.
std::vector<uint8_t> MovieOfScript(const uint8_t* script, size_t size) {
  std::vector<uint8_t> out = {'F', 'W', 'S', 7, 0, 0, 0, 0};
  // RECT of 0 .. 2000 twips in 12-bit fields: 5 + 4 * 12 bits = 53 bits, 7 bytes.
  const uint8_t rect[] = {0x60, 0x00, 0x3E, 0x80, 0x00, 0x7D, 0x00};
  out.insert(out.end(), rect, rect + sizeof rect);
  PutU16(out, 12 << 8);
  PutU16(out, 2);
  PutU16(out, (12 << 6) | 0x3F);  // DoAction, long header
  out.push_back(static_cast<uint8_t>(size));
  out.push_back(static_cast<uint8_t>(size >> 8));
  out.push_back(static_cast<uint8_t>(size >> 16));
  out.push_back(static_cast<uint8_t>(size >> 24));
  out.insert(out.end(), script, script + size);
  PutU16(out, 1 << 6);  // ShowFrame
  PutU16(out, 1 << 6);
  PutU16(out, 0);  // End
  PutU32(out, static_cast<uint32_t>(out.size()), 4);
  return out;
}

bool WriteMovie(const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(MoviePath().c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HeadlessPlatform platform(/*quiet=*/true);
  SetPlatform(&platform);
  if (size < 1 || size > (1u << 18)) return 0;
  const std::vector<uint8_t> movie =
      data[0] & 1 ? MovieOfScript(data + 1, size - 1) : std::vector<uint8_t>(data + 1, data + size);
  if (!WriteMovie(movie)) return 0;
  try {
    player::Player player;
    player.SetScriptsEnabled(true);
    player.SetScriptStepBudget(20000);
    player.SetMovie(MoviePath());
    if (player.Loaded()) {
      player.Restart();
      for (int frame = 1; frame < 60; ++frame) player.Tick();
    }
  } catch (const MyException&) {
  }
  std::filesystem::remove(MoviePath());
  Errors().ResetErrors();
  return 0;
}
