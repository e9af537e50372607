// Runs the scripts of a playing movie: the frame scripts of every timeline, the init clips
// before the frame that holds them, onEnterFrame handlers and intervals by the frame clock.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "player/DisplayTree.h"
#include "player/avm1/AvmObject.h"

namespace trevanne {
class Dict;
class Flash;
class FrameList;
class Tag;
}  // namespace trevanne

namespace trevanne::avm1 {

class AvmMachine;
class AvmObject;

class AvmPlayer : public player::ScriptRunner {
 public:
  AvmPlayer(player::PlayerWorld& world, player::Timeline& root, int swfVersion, double frameRate);
  ~AvmPlayer() override;

  void SetTraceSink(std::function<void(const std::string&)> sink);
  void SetStepBudget(int64_t steps);
  AvmMachine& Machine() { return *machine_; }

  void RunFrame(player::Timeline& timeline, int frame) override;
  void TimelineGone(player::Timeline& timeline) override;
  // After the timelines moved and before their frame scripts: the enterFrame handlers.
  void EnterFrame();
  // Input, in stage twips (AvmInput.cpp).
  enum class MouseAction { Down, Up, Move };
  void Mouse(MouseAction action, double x, double y);
  // A key pressed or let go: its key code and character code.
  void Key(bool down, int code, int ascii);

  // After the frame scripts: the load events of the clips that appeared.
  void AfterScripts();
  void ShowFieldTexts();
  // After the frame scripts: intervals due, the clock, collecting garbage now and then.
  void EndFrame();
  // The main timelines of the movies loaded into levels above the main movie, lowest first.
  std::vector<const player::Timeline*> LevelTimelines() const;
  static constexpr size_t kMaxLevels = 64;

 private:
  void SetSandboxType();
  // Loads the movie a relative URL names beside this one in place of the clip's timeline.
  bool LoadMovieInto(const std::string& url, AvmObject* clip);
  // A JPEG, PNG or GIF file the URL names beside the movie loads as an empty clip.
  bool LoadImageInto(const std::string& url, AvmObject* clip);
  // Loads the movie into the level, in place of the one there; an empty URL unloads it.
  bool LoadLevel(const std::string& url, int level);
  void UnloadLevel(int level);
  // The movie of the URL plays in place of the main movie, on the same _level0 object.
  bool ReplaceMainMovie(const std::string& url);
  void ClearProperties(AvmObject* clip);
  // The movie a relative URL names beside this one, its size in loadedBytes_; none when
  // there is no such movie.
  Flash* MovieOfUrl(const std::string& url);
  // Every timeline of the main movie and the levels, each before those inside it.
  std::vector<player::Timeline*> AllTimelines();
  void LoadRequestedMovies();
  // The variables of a URL's query ("a=1&b=2", escaped) on the clip.
  void SetQueryVariables(AvmObject* clip, const std::string& query);
  void SetQueryVariablesOf(AvmObject* clip, const std::string& query);  // may throw
  // A message to a MovieClipLoader and its listeners.
  void Tell(AvmObject* loader, Args message);
  // The clip's node plays frames of dict in place of its timeline, the clip object kept.
  void PlayIn(AvmObject* clip, const FrameList& frames, Dict* dict);
  // The movie of a file, read and kept by the world; none when it cannot be read.
  Flash* ReadMovie(const std::string& path);
  struct Hit {
    player::Timeline* timeline = nullptr;  // holding the button
    player::DisplayNode* node = nullptr;   // the button
    AvmObject* clip = nullptr;             // a clip with button handlers
  };
  Hit HitAt(player::Timeline& t, double x, double y, int level);
  // The button or clip with button handlers under a stage point, in every level.
  Hit HitOnStage(double x, double y);
  bool HasButtonHandlers(AvmObject* clip);
  void RunButton(const Hit& hit, uint16_t condition, const char* handler);
  void Broadcast(const char* object, const char* message);
  // The clips' handlers of event; also the method of each clip when there is one.
  void ClipsEvent(uint32_t event, const char* method);
  // The keyboard and the focus (AvmKeyboard.cpp): the key handler of what has the focus, the
  // keyPress handlers of buttons and clips (true when any took the key), Tab and the keys
  // that press what has the focus, and the roll-overs the focus moving made due.
  void FocusedKeyEvent(bool down);
  bool RunKeyPress(int code, int ascii);
  bool RunButtonKeyPress(player::Timeline& t, AvmObject* holder, int key);
  void MoveFocusByTab(bool backwards);
  // The focus moved by the player (the keyboard, the mouse), not by a script.
  void MoveFocus(AvmObject* target);
  void FocusByClick(double x, double y);
  void PressFocused();
  void TypeIntoFocused(int code, int ascii);
  void RunHighlights();
  void RunInitActions(const player::Timeline& timeline, int frame);
  void CollectClips(player::Timeline& timeline, int level, std::vector<player::Timeline*>& out);
  void RunClipEvents(AvmObject* clip, uint32_t event);
  // The load events of clips not seen before; false when there were none.
  bool LoadNewClips();
  void LoadPlacedClips(player::Timeline& timeline);
  void CallHandler(AvmObject* clip, const char* name);
  // The object of a new instance of a symbol whose export name has a registered class.
  AvmObject* RegisteredInstance(player::Timeline& timeline);

  player::PlayerWorld& world_;
  player::Timeline& root_;
  std::unique_ptr<AvmMachine> machine_;
  double frameMs_;
  std::set<const Tag*> initDone_;
  std::unordered_set<const player::Timeline*> loaded_;
  std::unique_ptr<player::DisplayNode> rootNode_;
  int frames_ = 0;
  size_t collectAt_ = 100000;
  Hit pressed_;
  double loadedBytes_ = 0;  // the size of the file last loaded
  std::map<int, std::unique_ptr<player::DisplayNode>> levels_;
};

}  // namespace trevanne::avm1
