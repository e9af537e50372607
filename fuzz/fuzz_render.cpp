// Arbitrary bytes as a movie that the player opens, as the preview and trevanne-cli render do:
// loaded from a file, its first frame drawn small, a few frame intervals played with their
// scripts, a step forward, a frame drawn at an odd size in another scale mode, and a frame
// drawn anew without the picture cache. Nothing may crash, hang, leak or run away with memory
// on the way.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/ErrorManager.h"
#include "core/Platform.h"
#include "fuzz/FuzzHost.h"
#include "player/Player.h"

namespace {

using namespace trevanne;

// The player reads movies by path only: each process has a file of its own to hand it.
const std::string& MoviePath() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("fuzz_render-" + std::to_string(getpid()) + ".swf"))
                                      .string();
  return path;
}

bool WriteMovie(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(MoviePath().c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

void Play(player::Player& player) {
  player.RenderRgba(64, 48);
  player.Play();
  player.Tick();
  player.Tick();
  player.Forward();
  player.RenderRgba(64, 48);
  player.SetScale("ExactFit");
  player.StepOn();
  player.RenderRgba(37, 5);
  player.SetPictureCache(false);
  player.SetScale("NoBorder");
  player.Back();
  player.RenderRgba(64, 48);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput(data, size);
  if (size > (1u << 18) || !WriteMovie(data, size)) return 0;
  try {
    player::Player player;
    // The scripts run as they would, but on a budget that keeps one input within the time limit.
    player.SetScriptStepBudget(20000);
    player.SetMovie(MoviePath());
    if (player.Loaded()) Play(player);
  } catch (const MyException&) {
  }
  std::filesystem::remove(MoviePath());
  fuzz::CheckAndClearLog();
  return 0;
}
