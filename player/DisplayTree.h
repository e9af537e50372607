// The engine's own display tree: each timeline (the movie's, a sprite instance's) keeps one
// entry per depth, ordered by depth, as players keep them; sprite instances hold a timeline
// of their own with its frame and play state, button instances the children of their Up
// state. The tree reads the model's frames and never changes them.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trevanne {

class Dict;
class Flash;
class FrameList;
class Tag;
class SwfMatrix;
class CXForm;
class ClipActionList;

namespace player {

// An affine transform as SWF matrices give it: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix2D {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Matrix2D From(const SwfMatrix& m);
  // This transform applied after inner.
  Matrix2D operator*(const Matrix2D& inner) const;
};

// A colour transform on 0..255 channels: c' = c * mult + add, per channel, alpha last.
struct ColorXf {
  double mult[4] = {1, 1, 1, 1};
  double add[4] = {0, 0, 0, 0};

  static ColorXf From(const CXForm& cx);
  // This transform applied after inner.
  ColorXf operator*(const ColorXf& inner) const;
  bool IsIdentity() const;
  bool operator==(const ColorXf& other) const;
  // 0xAARRGGBB (straight alpha) through the transform.
  uint32_t Apply(uint32_t argb) const;
};

class Timeline;
class PlayerWorld;
class ScriptDrawing;

// A picture file (JPEG, PNG or GIF) a script loaded into a clip, with its size in pixels.
struct LoadedPicture {
  std::vector<uint8_t> Bytes;
  int Width = 0, Height = 0;
};

// What runs the scripts of frames when the player runs ActionScript.
class ScriptRunner {
 public:
  virtual ~ScriptRunner() = default;
  virtual void RunFrame(Timeline& timeline, int frame) = 0;
  virtual void TimelineGone(Timeline& timeline) = 0;
};

// One placed instance.
struct DisplayNode {
  PlayerWorld* World = nullptr;  // whose instance budget the node holds
  // Unique among all the nodes a process makes: a node made where a freed one stood has the
  // old address but not the old serial, so what is keyed by a node can tell the two apart.
  const uint64_t Serial;
  Tag* Character = nullptr;  // the defining tag
  uint16_t Depth = 0;
  Matrix2D Matrix;
  ColorXf Color;
  uint16_t Ratio = 0;
  uint16_t ClipDepth = 0;                      // 0: not a mask
  const ClipActionList* ClipEvents = nullptr;  // the onClipEvent handlers it was placed with
  std::string Name;
  // The plain text scripts gave an edit text, drawn in place of its character's initial text;
  // none while no script has touched the field.
  std::optional<std::string> ScriptText;
  std::unique_ptr<Timeline> Sprite;  // the instance's own timeline, for sprites
  // The Up state of a button, ordered by depth.
  std::vector<std::unique_ptr<DisplayNode>> ButtonParts;

  DisplayNode();
  ~DisplayNode();
};

using DisplayList = std::map<uint16_t, std::unique_ptr<DisplayNode>>;

// What every timeline of one player shares: the dictionary, the budget of instances and the
// scripts waiting to run.
class PlayerWorld {
 public:
  static constexpr int kMaxNesting = 64;          // sprites and buttons inside each other
  static constexpr int kMaxInstances = 200000;    // instances alive at once
  static constexpr int kMaxScriptsPerTick = 256;  // frame scripts run in one frame interval

  static constexpr int kMaxLoadedMovies = 32;  // movies scripts load into clips

  explicit PlayerWorld(Dict* dict);
  ~PlayerWorld();
  Dict* GetDict() const { return dict_; }
  // The file of the movie, which scripts may load the movies beside.
  void SetMoviePath(const std::string& path) { moviePath_ = path; }
  const std::string& MoviePath() const { return moviePath_; }
  // The movies scripts loaded, by file, kept as long as the world (the timelines playing them
  // and the pictures drawn of them refer to them): a file loaded again plays the same movie.
  Flash* LoadedMovie(const std::string& path) const;
  // Keeps movie as the one of path; none, and the movie dropped, past kMaxLoadedMovies.
  Flash* KeepLoadedMovie(const std::string& path, std::unique_ptr<Flash> movie);

  // False (with the warning, once) when no further instance may be made.
  bool TakeInstance();
  void ReleaseInstance() { --instances_; }
  int Instances() const { return instances_; }

  void SetScriptRunner(ScriptRunner* runner) { runner_ = runner; }
  ScriptRunner* Runner() const { return runner_; }
  // The frame scripts to run after the timelines have moved.
  void QueueScripts(Timeline* timeline, int frame);
  // Where the next queued script goes, and a script queued there, ahead of those queued since.
  size_t QueueMark() const { return queue_.size(); }
  void QueueScriptsAt(size_t mark, Timeline* timeline, int frame);
  void ClearQueue() { queue_.clear(); }
  void RunQueuedScripts();
  // A timeline that goes away takes its queued scripts with it.
  void ForgetTimeline(const Timeline* timeline);
  void WarnNesting();
  // The name of the next sprite instance placed without one: instance1, instance2 ...
  std::string NextInstanceName() { return "instance" + std::to_string(++unnamed_); }
  void ResetInstanceNames() { unnamed_ = 0; }

 private:
  struct Pending {
    Timeline* timeline;
    int frame;
  };
  Dict* dict_;
  int instances_ = 0;
  bool instanceWarned_ = false;
  bool nestingWarned_ = false;
  std::deque<Pending> queue_;
  ScriptRunner* runner_ = nullptr;
  int unnamed_ = 0;
  std::string moviePath_;
  std::map<std::string, std::unique_ptr<Flash>> loadedMovies_;
};

class Timeline {
 public:
  // level: how many sprites and buttons contain this timeline (0 for the movie's); dict: the
  // dictionary of the movie whose frames these are, when not the world's (a loaded movie).
  Timeline(PlayerWorld& world, const FrameList& frames, int level, Dict* dict = nullptr);
  ~Timeline();
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  int FrameCount() const;
  int CurrentFrame() const { return current_; }  // 0-based; -1 before the first frame
  bool IsPlaying() const { return playing_; }
  void SetPlaying(bool playing) { playing_ = playing; }
  const DisplayList& Entries() const { return list_; }
  int Level() const { return level_; }

  // Shows frame (clamped); withScripts queues the scripts of the frame reached.
  void GotoFrame(int frame, bool withScripts);
  // One frame interval of this timeline and of the sprites inside it: the sprites there move
  // on, then the timeline (looping) when it plays; what its new frame places shows its first.
  void Advance();
  // The frame that holds the label; -1 when none does.
  int FrameOfLabel(const std::string& label) const;
  // Runs the timeline actions of the frame's scripts.
  void RunScripts(int frame);
  const FrameList& Frames() const { return *frames_; }
  // Plays another movie's frames from before its first, all it showed gone (a movie loaded in
  // place of the main one); dict: that movie's dictionary.
  void PlayMovie(const FrameList& frames, Dict* dict);
  // A new instance placed by a script, in place of what stood at the depth; none when no
  // instance may be made.
  DisplayNode* PlaceByScript(Tag* character, uint16_t depth, const std::string& name);
  void RemoveByScript(uint16_t depth) { Remove(depth); }
  // Exchanges what stands at two depths (either may be empty).
  void SwapDepths(uint16_t a, uint16_t b);
  PlayerWorld& World() const { return world_; }
  Dict* GetDict() const { return dict_; }
  DisplayList& MutableEntries() { return list_; }

  Timeline* Parent = nullptr;   // the timeline holding this sprite instance
  DisplayNode* Node = nullptr;  // the instance this timeline belongs to
  // What scripts drew on it, below its instances; none until a script draws.
  std::unique_ptr<ScriptDrawing> Drawing;
  // The picture a script loaded in place of the timeline's movie, below everything else.
  std::shared_ptr<const LoadedPicture> Picture;

 private:
  bool HasScripts(int frame) const;
  void ApplyFrame(int frame, DisplayList* reuse);
  void ApplyTag(Tag* tag, DisplayList* reuse);
  void Place(const struct Placement& p, DisplayList* reuse);
  std::unique_ptr<DisplayNode> MakeNode(Tag* character, uint16_t depth, DisplayList* reuse);
  // Gives a new sprite its timeline and a new button its Up state; containerLevel is the
  // level of the timeline or button that holds node.
  void InitInstance(DisplayNode& node, int containerLevel);
  void Remove(uint16_t depth);
  void AdvanceChildren(DisplayList& list);

  PlayerWorld& world_;
  const FrameList* frames_;
  Dict* dict_;
  int level_;
  int current_ = -1;
  bool playing_ = true;
  DisplayList list_;
};

}  // namespace player
}  // namespace trevanne
