// The movie player component: loads a movie by path, keeps its timelines playing at the
// movie's frame rate on the caller's clock, and renders the current frame into an image of
// any size. This header carries no Qt type, so that toolkit-free programs (trevanne-cli) can
// use it; the engine starts the offscreen Qt application it draws with by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trevanne {

class Flash;

namespace player {

class PlayerEngine;

// How the stage fits an image of another shape.
enum class ScaleMode { ShowAll, NoBorder, ExactFit };

class Player {
 public:
  Player();
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Loads the movie of path and shows its first frame, not playing; " " (or "") unloads.
  // Problems of the file go to the error log; a movie read in part plays what was read.
  void SetMovie(const std::string& path);
  const std::string& Movie() const { return moviePath_; }
  bool Loaded() const;
  // The loaded movie, for callers that inspect it; none when nothing is loaded.
  const Flash* LoadedMovie() const;

  // Frames read from the file; 0 when nothing is loaded.
  int TotalFrames() const;
  // The frames a headless run plays when not told: the movie's frames, and at least ten
  // seconds' worth, since scripts go on working after the last frame (loads, enterFrame
  // handlers, intervals).
  int HeadlessRunFrames() const;
  // 0-based; -1 when nothing is loaded. Setting it jumps there (clamped).
  int FrameNum() const;
  void SetFrameNum(int frame) { GotoFrame(frame); }
  bool Playing() const { return IsPlaying(); }
  void SetPlaying(bool playing);
  void Play() { SetPlaying(true); }
  void Stop() { SetPlaying(false); }
  // One frame back or forward, stopping there.
  void Back();
  void Forward();
  // To the first frame, stopped.
  void Rewind();
  // Jumps to frame (0-based, clamped to 0 .. TotalFrames - 1) without running its scripts.
  void GotoFrame(int frame);
  bool IsPlaying() const;
  // Every frame read is loaded.
  bool FrameLoaded(int frame) const;

  // "ShowAll", "NoBorder" or "ExactFit"; other values are ignored.
  std::string Scale() const;
  void SetScale(const std::string& scale);
  ScaleMode ScaleModeValue() const { return scale_; }
  // Six hex digits RRGGBB: the movie's background unless set; an invalid value is ignored.
  std::string BGColor() const;
  void SetBGColor(const std::string& rrggbb);
  // 0xRRGGBB of the background in force.
  uint32_t Background() const;

  // Lets seconds of the caller's clock pass: the timelines advance one frame for each frame
  // interval of the movie's rate (at most kMaxCatchUpFrames at once).
  void Advance(double seconds);
  // One frame interval: the main timeline moves on when it plays, every sprite that plays
  // moves on, and the scripts of the frames reached run.
  void Tick();
  // Plays from the first frame until frame (0-based) shows or a script stops the main
  // timeline, within tickLimit frame intervals; true when the frame was reached.
  bool PlayTo(int frame, int tickLimit);
  // Plays from the first frame until the last frame first shows or a script stops the movie,
  // at most 10 times the frame count.
  void PlayToEnd();
  // A frame interval in which the main timeline moves to its next frame whatever its scripts
  // said, so that every frame can be shown in turn with the age its sprites would have.
  void StepOn();

  // The stage size in pixels (at least 1 x 1).
  int StageWidth() const;
  int StageHeight() const;
  // The current frame as 8-bit RGBA, row by row, width x height (each 1 .. kMaxImageSide).
  std::vector<uint8_t> RenderRgba(int width, int height);
  // Writes the current frame as a PNG file; false (with the error logged) when it cannot.
  bool SavePng(const std::string& path, int width, int height);

  // Runs the movie's ActionScript from the next load or restart on (the default; off: frame
  // scripts only stop, play and go to frames); what scripts trace goes to trace.
  void SetScriptsEnabled(bool on, std::function<void(const std::string&)> trace = {});
  // The actions scripts may run in one frame interval, from the next load or restart on.
  void SetScriptStepBudget(int64_t steps);
  // Input for the movie's scripts, at a point of the stage in pixels from its top left: the
  // buttons and clips under the mouse, the Mouse and Key listeners, the clips' mouse and key
  // events. Nothing happens while scripts do not run.
  void MouseDown(double x, double y);
  void MouseUp(double x, double y);
  void MouseMove(double x, double y);
  // A key by its key code (Key.getCode) and character code (Key.getAscii).
  void KeyDown(int code, int ascii);
  void KeyUp(int code, int ascii);
  // The movie anew at its first frame, playing, the scripts of that frame run.
  void Restart();
  double FrameRate() const;

  // Pictures of still shapes kept between frames (on by default); off, every frame is
  // rasterised anew.
  void SetPictureCache(bool on);

  // The engine behind the component, for the Qt programs that draw with it.
  PlayerEngine* Engine() const { return engine_.get(); }

  static constexpr int kMaxCatchUpFrames = 10;
  static constexpr int kMaxImageSide = 8192;

 private:
  std::unique_ptr<PlayerEngine> engine_;
  std::string moviePath_;
  ScaleMode scale_ = ScaleMode::ShowAll;
  bool bgOverride_ = false;
  uint32_t bg_ = 0xFFFFFF;
  double clock_ = 0;
};

// True when the string is six hex digits; rgb receives 0xRRGGBB.
bool ParseRgbHex(const std::string& text, uint32_t& rgb);

}  // namespace player
}  // namespace trevanne
