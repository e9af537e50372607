// trevanne-cli render: a frame of a movie as a PNG picture, drawn by the player engine.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/CliPlatform.h"
#include "cli/Commands.h"

#ifdef TREVANNE_HAVE_PLAYER
#include "player/Player.h"
#endif

namespace trevanne::cli {
namespace {

// Draws with the player engine when built with it, and otherwise only refuses. ParseRequest turns
// the options into a RenderRequest before a player exists; RunRender then loads the movie, settles
// colour, scale and size, and writes pictures through WriteFrame, for every frame, for the chosen
// one, or both. Frame numbers are 1-based in options, file names and messages but 0-based in the
// player. Refuse adds the hint about --help only for usage errors.
int Refuse(const std::string& what, int status = kExitUsage) {
  std::fprintf(stderr, "trevanne-cli render: %s\n", what.c_str());
  if (status == kExitUsage) std::fprintf(stderr, "Run 'trevanne-cli render --help' for usage.\n");
  return status;
}

#ifdef TREVANNE_HAVE_PLAYER

struct RenderRequest {
  // Either output or folder may be empty, but ParseRequest refuses a request where both are.
  std::string file, output, folder;
  bool last = false, jump = false;
  int frame = 1;              // 1-based
  int width = 0, height = 0;  // 0: the stage size
  player::ScaleMode scale = player::ScaleMode::ShowAll;
  std::string background;
};

bool ParsePositive(const std::string& text, int max, int& value) {
  // Parsed wide and narrowed only after ParseNumber has accepted it against 1 to max, so the cast
  // fits; on failure value is left alone.
  int64_t n = 0;
  if (!ParseNumber(text, 1, max, n)) return false;
  value = static_cast<int>(n);
  return true;
}

// Reads the options; an empty answer means they are sound, else it says what is wrong.
std::string ParseRequest(const Invocation& inv, RenderRequest& r) {
  if (inv.files.size() != 1) return "give exactly one movie";
  r.file = inv.files[0];
  r.output = inv.Value("output");
  r.folder = inv.Value("all");
  if (r.output.empty() && r.folder.empty())
    return "say where the picture goes (-o OUT.png or --all DIR)";
  // 'last' leaves r.frame at its default, so r.last has to be looked at first.
  const std::string frame = inv.Value("frame", "1");
  r.last = frame == "last";
  if (!r.last && !ParsePositive(frame, 65535, r.frame))
    return "--frame takes a frame number from 1 or 'last'";
  r.jump = inv.Has("jump");
  if (inv.Has("size")) {
    const std::string size = inv.Value("size");
    const size_t x = size.find('x');
    // The missing x is tested first because npos + 1 wraps to 0. "640x480" splits into 640 and
    // 480. The message spells out the limit, so it has to change along with kMaxImageSide.
    if (x == std::string::npos ||
        !ParsePositive(size.substr(0, x), player::Player::kMaxImageSide, r.width) ||
        !ParsePositive(size.substr(x + 1), player::Player::kMaxImageSide, r.height))
      return "--size takes WIDTHxHEIGHT in pixels, each from 1 to 8192";
  }
  const std::string scale = inv.Value("scale", "showall");
  if (scale == "showall")
    r.scale = player::ScaleMode::ShowAll;
  else if (scale == "noborder")
    r.scale = player::ScaleMode::NoBorder;
  else if (scale == "exactfit")
    r.scale = player::ScaleMode::ExactFit;
  else
    return "--scale takes showall, noborder or exactfit";
  r.background = inv.Value("bg");
  // Used only to validate: the player is given the text, not this number.
  uint32_t rgb = 0;
  if (inv.Has("bg") && !player::ParseRgbHex(r.background, rgb))
    return "--bg takes six hex digits RRGGBB";
  return {};
}

// Shows the frame asked for: played to from the first frame with the timeline actions, or
// jumped to.
void ShowFrame(player::Player& p, const RenderRequest& r) {
  const int total = p.TotalFrames();
  // A number past the end means the last frame: with 20 frames, --frame 50 gives index 19.
  const int target = r.last ? total - 1 : std::min(r.frame, total) - 1;
  if (r.jump) {
    p.GotoFrame(target);
    return;
  }
  // The target is not used here, as a script may stop the movie earlier; --jump, handled above,
  // does go to the last frame.
  if (r.last) {
    p.PlayToEnd();
    return;
  }
  // Bounds the playing, since scripts can loop or stop short of the target: 200 ticks for 20
  // frames, and never under 10.
  const int limit = 10 * std::max(total, 1);
  if (p.PlayTo(target, limit)) return;
  // A script stopped the movie on the way: the frame is still reached with its age.
  for (int ticks = 0; p.FrameNum() < target && ticks < limit; ++ticks) p.StepOn();
  // Catches what stepping did not settle, such as a script that jumped past the target or ticks
  // that ran out.
  if (p.FrameNum() != target) p.GotoFrame(target);
}

bool WriteFrame(player::Player& p, const std::string& path, int w, int h) {
  if (!p.SavePng(path, w, h)) return false;
  // Prints the frame the player is really on, which for 'last' may be where a script stopped.
  std::printf("%s: %dx%d, frame %d\n", path.c_str(), w, h, p.FrameNum() + 1);
  return true;
}

bool WriteAllFrames(player::Player& p, const RenderRequest& r, int w, int h) {
  std::error_code ec;
  std::filesystem::create_directories(r.folder, ec);
  // Brings up the first frame; the loop then steps before each later one, so the frames are played
  // in sequence rather than jumped to.
  p.PlayTo(0, 1);
  const int total = p.TotalFrames();
  for (int f = 0; f < total; ++f) {
    if (f > 0) p.StepOn();
    char name[32];
    // Pads to four digits: index 6 gives frame-0007.png. Larger numbers just get longer, and 32
    // bytes hold any int.
    std::snprintf(name, sizeof name, "frame-%04d.png", f + 1);
    if (!WriteFrame(p, (std::filesystem::path(r.folder) / name).string(), w, h)) return false;
  }
  return true;
}

int RunRender(const Invocation& inv) {
  RenderRequest r;
  const std::string problem = ParseRequest(inv, r);
  if (!problem.empty()) return Refuse(problem);
  player::Player p;
  p.SetScriptsEnabled(!inv.Has("no-actions"));
  p.SetMovie(r.file);
  if (!p.Loaded()) {
    FlushErrorLog();
    return kExitFailed;
  }
  if (!r.background.empty()) p.SetBGColor(r.background);
  p.SetScale(r.scale == player::ScaleMode::NoBorder   ? "NoBorder"
             : r.scale == player::ScaleMode::ExactFit ? "ExactFit"
                                                      : "ShowAll");
  // Zero can only mean that --size was absent, as parsed sides start at 1. The stage size is known
  // only once the movie is loaded.
  const int w = r.width ? r.width : p.StageWidth();
  const int h = r.height ? r.height : p.StageHeight();
  bool ok = true;
  if (!r.folder.empty()) ok = WriteAllFrames(p, r, w, h);
  // With both --all and -o, the single picture is drawn only if the whole series was written.
  if (ok && !r.output.empty()) {
    ShowFrame(p, r);
    ok = WriteFrame(p, r.output, w, h);
  }
  // Pushes out the buffered picture lines before the error log is flushed, which keeps the two in
  // order.
  std::fflush(stdout);
  FlushErrorLog();
  return ok ? kExitOk : kExitFailed;
}

#else

// Same signature as the other RunRender, so the command is offered in both builds; kExitFailed
// keeps the usage hint away, as the options are not at fault.
int RunRender(const Invocation&) {
  return Refuse(
      "unavailable: this trevanne-cli was built without Qt 6, which the player engine needs",
      kExitFailed);
}

#endif

}  // namespace

Command RenderCommand() {
  return {"render",
          "draw a frame of a movie as a PNG picture (the first frame, played to from the start)",
          "FILE",
          {
              {"output", "OUT.png", "the picture to write", 'o'},
              {"frame", "N|last",
               "the frame (1-based) to play to; 'last': the last, or where a script stops"},
              {"jump", "", "show the frame without playing the frames before it"},
              {"size", "WxH", "the picture's size in pixels (default: the stage size)"},
              {"scale", "MODE", "showall (default), noborder or exactfit"},
              {"bg", "RRGGBB", "the background colour in place of the movie's"},
              {"all", "DIR", "write every frame into DIR as frame-0001.png, frame-0002.png, ..."},
              {"no-actions", "", "run only the stop, play and goto actions of frame scripts"},
          },
          RunRender};
}

}  // namespace trevanne::cli
