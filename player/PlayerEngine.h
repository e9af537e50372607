// What a Player runs on: the movie read with the project's model, the display tree of its
// main timeline, the converted characters and the renderer. The Qt programs that show the
// player draw its frames through RenderImage.
#pragma once

#include <QImage>
#include <QSize>
#include <functional>
#include <memory>
#include <string>

#include "player/Player.h"

namespace trevanne {

class Flash;

namespace player {

class CharacterCache;
}  // namespace player
namespace avm1 {
class AvmPlayer;
}
namespace player {
class PlayerWorld;
class Renderer;
class Timeline;

class PlayerEngine {
 public:
  PlayerEngine();
  ~PlayerEngine();

  // Loads the file; false when nothing could be read (the movie stays unloaded).
  bool Load(const std::string& path);
  void Unload();
  bool Loaded() const { return root_ != nullptr; }
  const Flash* Movie() const { return movie_.get(); }
  Timeline* Root() const { return root_.get(); }
  PlayerWorld* World() const { return world_.get(); }

  // The first SetBkgColor of the main timeline; white without one.
  uint32_t MovieBackground() const;
  // Frames a second; a rate of 0 plays as fast as a frame a millisecond would.
  double FrameRate() const;
  // The stage in twips.
  QRectF Stage() const;

  // The current frame at size, fitted by the scale mode, over the background 0xRRGGBB.
  QImage RenderImage(QSize size, ScaleMode mode, uint32_t background);
  static constexpr int64_t kMaxKeptFramePixels = 4 << 20;
  // Keeps pictures of still shapes between frames (on by default).
  void SetPictureCache(bool on);
  // Stage twips to image pixels.
  QTransform ViewTransform(QSize size, ScaleMode mode) const;

  // One frame interval (see Player::Tick); forceMain moves the main timeline on even when a
  // script stopped it.
  void Tick(bool forceMain);
  // The main timeline anew at its first frame, every instance new; withScripts runs the
  // scripts of that frame and leaves it playing unless they stop it.
  void Restart(bool withScripts);
  // Plays on; the scripts of the frame shown run first when they have not run yet (a movie
  // shown stopped after loading).
  void StartPlaying();
  // Runs the movie's ActionScript from the next Restart on (the default; off: only the
  // timeline actions of frame scripts); trace lines go to the sink.
  void SetScriptsEnabled(bool on, std::function<void(const std::string&)> trace = {});
  bool ScriptsEnabled() const { return scriptsEnabled_; }
  avm1::AvmPlayer* Scripts() const { return scripts_.get(); }
  // The actions scripts may run in one frame interval (0: the machine's default), from the
  // next Restart on.
  void SetScriptStepBudget(int64_t steps) { stepBudget_ = steps; }

  // Input for the scripts: action 0 down, 1 up, 2 move, at a stage point in pixels.
  void Mouse(int action, double x, double y);
  void Key(bool down, int code, int ascii);

  // A jump by the caller: the scripts of the first frame are no longer waiting.
  void DropStartScripts() { startScriptsPending_ = false; }

 private:
  std::unique_ptr<Flash> movie_;
  std::unique_ptr<PlayerWorld> world_;
  std::unique_ptr<Timeline> root_;
  std::unique_ptr<CharacterCache> cache_;
  std::unique_ptr<Renderer> renderer_;
  // The pixels of the last frame, drawn into again while no caller holds them: a fresh image
  // for every frame costs the system's work of mapping and clearing its pages. Frames of more
  // than kMaxKeptFramePixels pixels are not kept.
  QImage frame_;
  bool startScriptsPending_ = false;
  bool pictureCache_ = true;
  bool scriptsEnabled_ = true;
  std::function<void(const std::string&)> trace_;
  std::unique_ptr<avm1::AvmPlayer> scripts_;
  int64_t stepBudget_ = 0;
};

// Makes sure a Qt GUI application exists for fonts and image plugins: when the program has
// none, an offscreen one is made and kept for the process.
void EnsureQtApplication();

}  // namespace player
}  // namespace trevanne
