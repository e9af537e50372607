// trevanne-cli run: plays a movie headless with its ActionScript and prints what it traces.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/CliPlatform.h"
#include "cli/Commands.h"

#ifdef TREVANNE_HAVE_PLAYER
#include "player/Player.h"
#endif

namespace trevanne::cli {
namespace {

// Returns the status it is given, so that a caller can print and leave in one return statement;
// the pointer to the help follows only a usage error.
int Refuse(const std::string& what, int status = kExitUsage) {
  std::fprintf(stderr, "trevanne-cli run: %s\n", what.c_str());
  if (status == kExitUsage) std::fprintf(stderr, "Run 'trevanne-cli run --help' for usage.\n");
  return status;
}

#ifdef TREVANNE_HAVE_PLAYER

// The whole text must be a number: strtod has to stop at the terminating zero, so "10x" fails. The
// comparisons also turn away "nan" and "inf", which strtod accepts.
bool ParseCount(const std::string& text, double max, double& value) {
  if (text.empty() || text.size() > 12) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return *end == 0 && value > 0 && value <= max;
}

int RunRun(const Invocation& inv) {
  if (inv.files.size() != 1) return Refuse("give exactly one movie");
  double frames = 0, seconds = 0;
  if (inv.Has("frames") && !ParseCount(inv.Value("frames"), 1e7, frames))
    return Refuse("--frames takes a number of frames from 1");
  if (inv.Has("seconds") && !ParseCount(inv.Value("seconds"), 1e6, seconds))
    return Refuse("--seconds takes a positive number of seconds");
  player::Player p;
  p.SetScriptsEnabled(true, [](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  });
  p.SetMovie(inv.files[0]);
  if (!p.Loaded()) {
    FlushErrorLog();
    return kExitFailed;
  }
  p.Restart();
  int total = static_cast<int>(frames);
  // The longer of the two requests wins: --frames 20 --seconds 2.5 at 12 frames a second gives
  // max(20, 30) = 30. Adding 0.5 before the cast rounds to the nearest frame.
  if (seconds > 0) total = std::max(total, static_cast<int>(seconds * p.FrameRate() + 0.5));
  // Still 0 when neither option was given; the player then picks the length.
  if (total <= 0) total = p.HeadlessRunFrames();
  // Counting starts at 1, so a total of 30 makes 29 ticks after Restart.
  for (int f = 1; f < total; ++f) p.Tick();
  std::fflush(stdout);
  FlushErrorLog();
  return kExitOk;
}

#else

// Keeps the command listed in a build without the player; kExitFailed leaves out the usage hint.
int RunRun(const Invocation&) {
  return Refuse(
      "unavailable: this trevanne-cli was built without Qt 6, which the player engine needs",
      kExitFailed);
}

#endif

}  // namespace

Command RunCommand() {
  return {"run",
          "play a movie headless with its scripts and print each trace line",
          "FILE",
          {
              {"frames", "N",
               "the frames to play (default: the movie's frame count, at least 10 seconds' worth)"},
              {"seconds", "S", "play for S seconds of the movie's frame rate"},
          },
          RunRun};
}

}  // namespace trevanne::cli
