// The ActionScript 1/2 machine: runs the action records of frame scripts and functions over
// its objects, with the scope chain, registers, targets and exceptions of the player, inside
// a step budget and a recursion limit. Every fault of a script becomes a warning.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "player/avm1/AvmObject.h"

namespace trevanne {
class Act;
class tActScript;
class Dict;
class Tag;
namespace player {
class Timeline;
class PlayerWorld;
struct DisplayNode;
}  // namespace player
}  // namespace trevanne

namespace trevanne::avm1 {

// A script's actions as a list to run by index, with the index of every branch target.
struct CompiledScript {
  std::vector<const Act*> acts;
  std::vector<int> link;     // index each branching action leads to; -1 for none
  std::vector<int> tryEnds;  // for Try: the three block ends packed by TryEndsOf
  std::vector<std::unique_ptr<FunctionCode>> functions;  // by action index, made on first use
  std::unordered_map<int, FunctionCode*> functionAt;
};

// One running function or frame script.
struct ExecContext {
  const CompiledScript* script = nullptr;
  std::vector<AvmObject*> scope;  // outermost (the globals) first
  AvmObject* activation = nullptr;
  AvmObject* target = nullptr;      // the timeline actions address (SetTarget moves it)
  AvmObject* baseTarget = nullptr;  // where the script or function belongs
  Value thisValue;
  bool thisHidden = false, superHidden = false;  // DefineFunction2 preloaded or suppressed them
  AvmObject* superProto = nullptr;               // the prototype the running function was found on
  int superDepth = -1;                           // how far up from this it was
  AvmObject* callee = nullptr;
  Value* registers = nullptr;
  int registerCount = 0;
  std::vector<Value> ownRegisters;
  bool constructing = false;  // the function runs for new
};

class AvmMachine {
 public:
  static constexpr int kMaxRecursion = 256;
  static constexpr int kMaxNesting = 1024;  // nested action lists of calls, with and try
  static constexpr int64_t kDefaultStepBudget = 30000000;
  static constexpr size_t kMaxObjects = 2000000;
  static constexpr size_t kMaxStack = 1 << 20;
  static constexpr size_t kMaxString = 64u << 20;
  static constexpr size_t kMaxElements = 1u << 22;

  explicit AvmMachine(int swfVersion);
  ~AvmMachine();
  AvmMachine(const AvmMachine&) = delete;
  AvmMachine& operator=(const AvmMachine&) = delete;

  int Version() const { return version_; }
  void SetTraceSink(std::function<void(const std::string&)> sink) { trace_ = std::move(sink); }
  void Trace(const std::string& line);
  // The budget of actions for everything run until the next ResetBudget.
  void SetStepBudget(int64_t steps) { budget_ = steps; }
  void ResetBudget() { steps_ = 0; }
  int64_t StepsTaken() const { return steps_; }
  // Milliseconds since the movie started, by the frame clock.
  double Time() const { return timeMs_; }
  void SetTime(double ms) { timeMs_ = ms; }

  // ---- running ----
  // Runs a frame script (or any top-level action list) on the clip; faults become warnings.
  void RunScript(const tActScript& script, AvmObject* clip);
  // Calls a function; faults inside become warnings and the call answers undefined.
  Value SafeCall(const Value& fn, const Value& thisValue, Args args);
  // A call without this runs on the function's timeline, unless bareThis keeps it undefined.
  Value Call(const Value& fn, const Value& thisValue, Args& args, AvmObject* superProto = nullptr,
             bool bareThis = false);
  Value Construct(const Value& ctor, Args& args);
  // Calls obj[name](args) when it is a function; undefined otherwise.
  Value CallMethod(const Value& obj, const std::string& name, Args args);

  // ---- objects ----
  AvmObject* NewObject(AvmObject* proto);
  AvmObject* NewPlain() { return NewObject(objectProto_); }
  AvmObject* NewArray(std::vector<Value> elements = {});
  AvmObject* NewNative(NativeFn fn, int length = 0);
  AvmObject* Global() const { return global_; }
  AvmObject* ObjectProto() const { return objectProto_; }
  AvmObject* FunctionProto() const { return functionProto_; }
  AvmObject* ArrayProto() const { return arrayProto_; }
  AvmObject* StringProto() const { return stringProto_; }
  AvmObject* NumberProto() const { return numberProto_; }
  AvmObject* BooleanProto() const { return booleanProto_; }
  AvmObject* ClipProto() const { return clipProto_; }
  void SetProtos(AvmObject* array, AvmObject* string, AvmObject* number, AvmObject* boolean,
                 AvmObject* clip);

  // Names as the movie's version compares them.
  std::string Key(const std::string& name) const;
  Value Get(const Value& obj, const std::string& name);
  Value GetOf(AvmObject* obj, const std::string& name);
  void Set(const Value& obj, const std::string& name, const Value& v);
  void SetOf(AvmObject* obj, const std::string& name, const Value& v);
  bool Has(AvmObject* obj, const std::string& name);
  bool HasOwn(AvmObject* obj, const std::string& name);
  bool Delete(AvmObject* obj, const std::string& name);
  // Defines a property the machine's own objects carry (not enumerable by default).
  void Define(AvmObject* obj, const std::string& name, const Value& v,
              uint8_t flags = PropFlag::DontEnum);
  void DefineNative(AvmObject* obj, const std::string& name, NativeFn fn, int length = 0);
  // The object of a dotted package path under the globals (flash.external), made as needed.
  AvmObject* Package(const std::string& path);
  // The enumerable names of obj and its prototypes, in the order for..in gives them.
  std::vector<std::string> EnumNames(AvmObject* obj);
  // The object a primitive acts as (its wrapper); the object itself otherwise; none for null
  // and undefined.
  AvmObject* ToObject(const Value& v);

  // A super object finds its base again from its this: a script may have changed the chain.
  static void RebaseSuper(AvmObject* super);
  // The length scripts see: the count of elements unless an index or a length set another.
  static int32_t ArrayLength(const AvmObject* a);

  // ---- conversions ----
  double ToNumber(const Value& v);
  std::string ToString(const Value& v);
  bool ToBoolean(const Value& v) const;
  Value ToPrimitive(const Value& v, bool preferString = false);
  std::string TypeOf(const Value& v) const;
  bool LooseEquals(const Value& a, const Value& b);
  bool StrictEquals(const Value& a, const Value& b) const;
  // a < b: true, false or undefined (NaN).
  Value LessThan(const Value& a, const Value& b);
  bool InstanceOf(AvmObject* obj, AvmObject* ctor);

  // ---- clips ----
  // The object of a timeline, made on first use.
  AvmObject* ClipObject(player::Timeline* timeline);
  // The object of a timeline when a script has used it; none otherwise.
  AvmObject* ExistingClip(player::Timeline* timeline) const {
    auto it = clips_.find(timeline);
    return it == clips_.end() ? nullptr : it->second;
  }
  void ForgetTimeline(player::Timeline* timeline);
  // The clip object goes on with another timeline (a movie loaded in its place).
  void BindClip(AvmObject* clip, player::Timeline* timeline);
  // The object of a named button or text instance (no timeline of its own).
  AvmObject* CharacterObject(player::DisplayNode* node, player::Timeline* parent);
  // The node leaves the display list: a node made later at its address is another instance.
  void ForgetCharacter(const player::DisplayNode* node) { characters_.erase(node); }
  // The object scripts know the instance by; null when no script has asked for it.
  AvmObject* KnownCharacterObject(const player::DisplayNode* node) const;
  // The character of clips made empty by createEmptyMovieClip.
  Tag* EmptySprite();
  // The clip a target path names from base (slash or dot syntax); none when there is none.
  AvmObject* ResolveTarget(AvmObject* base, const std::string& path);
  AvmObject* RootClip() const { return root_; }
  void SetRoot(player::Timeline* root, player::PlayerWorld* world, Dict* dict);
  player::PlayerWorld* World() const { return world_; }
  Dict* GetDict() const { return dict_; }
  std::string TargetPath(AvmObject* clip);
  // A movie to load into a clip once the frame's scripts are done (loading replaces the
  // clip's timeline, which may be running).
  // A MovieClipLoader's loads tell it how they went.
  struct LoadRequest {
    std::string url, target;  // the target's path, for the messages
    AvmObject* clip = nullptr;
    AvmObject* loader = nullptr;
    int level = -1;  // a level to load into in place of a clip
  };
  void RequestLoad(const std::string& url, AvmObject* clip, AvmObject* loader = nullptr);
  void RequestLevelLoad(const std::string& url, int level, AvmObject* loader = nullptr);
  std::vector<LoadRequest> TakeLoadRequests() { return std::exchange(loads_, {}); }

  // ---- loading and levels (AvmLoading.cpp) ----
  // What getURL does with a URL and a target from the base clip's scripts: a movie or
  // variables for a clip or a level, or a page for a browser window. flags: those of the
  // GetURL2 action (0x40: the target names a clip, 0x80: load variables).
  void GetUrl(AvmObject* base, const std::string& url, const std::string& target, uint8_t flags);
  // Variables for the target, read from a file beside the movie once the frame's scripts are
  // done; method: "GET", "POST" or empty (a method sends the base clip's variables).
  void RequestVariables(const std::string& url, AvmObject* target, AvmObject* base,
                        const std::string& method);
  // The level a name such as "_level3" gives; -1 for other names (the prefix as the movie's
  // version compares names: the caller gives the name through Key).
  static int LevelNumber(const std::string& name);
  // The main timeline of the level's movie; none when nothing plays there.
  AvmObject* LevelClip(int level);
  void SetLevel(int level, player::Timeline* timeline);
  // The level whose main timeline t is; -1 for other timelines.
  int LevelOf(const player::Timeline* t) const;
  // _root for the clip's scripts: the nearest clip that locks its root, or the main timeline
  // of the clip's level.
  AvmObject* RootOf(AvmObject* clip);
  // The dictionary of the movie whose frames the clip plays; the main movie's by default.
  Dict* DictOf(AvmObject* clip);

  // ---- faults ----
  // A script-level error (thrown as an exception the script may catch).
  [[noreturn]] void ThrowValue(const Value& v);
  void Warn(const std::string& what);
  // An exception that no handler caught, written to the trace log.
  void ReportUncaught(const Value& thrown);
  // Frees objects no longer reachable from the globals, the clips and the roots given.
  void Collect(const std::vector<AvmObject*>& extraRoots = {});
  size_t ObjectCount() const { return objects_.size(); }
  // Every object made and not yet collected, reachable or not.
  const std::vector<std::unique_ptr<AvmObject>>& Objects() const { return objects_; }
  // Asks the player to collect at the end of the frame (a native ran short of memory).
  void RequestCollection() { collectionWanted_ = true; }
  // Reads the pixels of a bitmap character as straight-alpha ARGB words, row by row; the
  // player sets it, as decoding images is its business (BitmapData.loadBitmap).
  using BitmapReader = std::function<bool(const Tag& bitmap, const Dict& dict, int& width,
                                          int& height, std::vector<uint32_t>& argb)>;
  void SetBitmapReader(BitmapReader reader) { bitmapReader_ = std::move(reader); }
  const BitmapReader& GetBitmapReader() const { return bitmapReader_; }
  bool TakeCollectionRequest() { return std::exchange(collectionWanted_, false); }

  // Intervals run by the frame clock.
  int AddInterval(const Value& fn, const Value& thisValue, const std::string& method, double ms,
                  Args args);
  void ClearInterval(int id);
  void RunDueIntervals();
  // Constructors registered with Object.registerClass, by export name, for each movie (a
  // loaded movie's names are its own); none given: the movie of the running script.
  std::map<std::string, AvmObject*>& RegisteredClasses(const Dict* movie = nullptr);
  // Objects the player keeps alive (listeners of Key, Mouse, Stage ...).
  std::vector<AvmObject*>& ExtraRoots() { return extraRoots_; }

 private:
  friend class Interpreter;
  const CompiledScript& Compile(const tActScript& script);
  void Mark(AvmObject* obj);
  void MarkValue(const Value& v) {
    if (v.kind == Kind::Object) Mark(v.o);
  }
  Value GetClipProperty(AvmObject* clip, const std::string& key, bool& found);
  bool SetClipProperty(AvmObject* clip, const std::string& key, const Value& v);
  Value GetArrayProperty(AvmObject* a, const std::string& key, bool& found);
  bool SetArrayProperty(AvmObject* a, const std::string& key, const Value& v);
  // Keeps the order elements are made in once one is made away from the end.
  void NoteElementMade(AvmObject* a, size_t index);
  void SetArrayLength(AvmObject* a, int32_t length);
  void RunWatch(AvmObject* obj, const std::string& key, const std::string& name, Value& v);
  Value WatchedValue(AvmObject* obj, const std::string& name);
  Value CallAccessor(Property& p, AvmObject* fn, AvmObject* self, Args& args);
  Value CallGetter(AvmObject* self, Property& p);
  Value Resolve(AvmObject* self, AvmObject* start, const std::string& name, const std::string& key);

  int version_;
  bool caseSensitive_;
  std::function<void(const std::string&)> trace_;
  int64_t budget_ = kDefaultStepBudget;
  int64_t steps_ = 0;
  int depth_ = 0;
  int nesting_ = 0;
  bool halted_ = false;
  double timeMs_ = 0;
  std::vector<std::unique_ptr<AvmObject>> objects_;
  std::map<const tActScript*, std::unique_ptr<CompiledScript>> compiled_;
  AvmObject* global_ = nullptr;
  AvmObject* objectProto_ = nullptr;
  AvmObject* functionProto_ = nullptr;
  AvmObject* arrayProto_ = nullptr;
  AvmObject* stringProto_ = nullptr;
  AvmObject* numberProto_ = nullptr;
  AvmObject* booleanProto_ = nullptr;
  AvmObject* clipProto_ = nullptr;
  AvmObject* root_ = nullptr;
  player::PlayerWorld* world_ = nullptr;
  Dict* dict_ = nullptr;
  std::unordered_map<player::Timeline*, AvmObject*> clips_;
  std::vector<LoadRequest> loads_;
  static constexpr int kMaxAccessorNesting = 65;
  std::unordered_map<uint32_t, int> accessorsBusy_;  // by property serial: calls running
  uint32_t nextSerial_ = 0;
  struct CharacterEntry {
    const Tag* character;
    uint64_t serial;  // of the node the object was made for
    AvmObject* object;
    // Whether the entry is of this very node, not of a freed one whose address it took.
    bool Holds(const player::DisplayNode& node) const;
  };
  std::unordered_map<const player::DisplayNode*, CharacterEntry> characters_;
  std::unique_ptr<Tag> emptySprite_;
  Value registers_[4];
  std::vector<Value> stack_;
  struct Interval {
    int id;
    Value fn, thisValue;
    std::string method;
    double period, next;
    Args args;
  };
  std::vector<Interval> intervals_;
  int nextInterval_ = 1;
  std::map<const Dict*, std::map<std::string, AvmObject*>> registered_;
  std::map<int, player::Timeline*> levels_;
  std::vector<AvmObject*> extraRoots_;
  std::vector<ExecContext*> contexts_;
  int warnings_ = 0;
  bool collectionWanted_ = false;
  BitmapReader bitmapReader_;
  bool constructNext_ = false;  // the next call made runs a constructor

 public:
  // Used by the interpreter loop and the built-ins.
  std::vector<Value>& Stack() { return stack_; }
  Value* GlobalRegisters() { return registers_; }
  int& Depth() { return depth_; }
  int& Nesting() { return nesting_; }
  bool Step() { return ++steps_ <= budget_; }
  // Stops every script of the movie for good (they ran past the step budget).
  void Halt() { halted_ = true; }
  bool Halted() const { return halted_; }
  bool CaseSensitive() const { return caseSensitive_; }
  std::vector<ExecContext*>& Contexts() { return contexts_; }
};

// Thrown through the interpreter: a script's throw, or the machine stopping a script.
struct ScriptThrow {
  Value value;
};
struct ScriptAbort {
  std::string reason;
};

// Installs the built-in classes and global functions (AvmBuiltins.cpp).
void InstallBuiltins(AvmMachine& m);
// Installs MovieClip and the player's classes (AvmClips.cpp).
void InstallClipClasses(AvmMachine& m);
// Installs XML and XMLNode (AvmXml.cpp).
void InstallXml(AvmMachine& m);
// Installs Stage, Key, Mouse, Sound, Color and the other player classes (AvmPlayerClasses.cpp).
void InstallPlayerClasses(AvmMachine& m);
// Installs the drawing API on MovieClip's prototype (AvmDrawing.cpp).
void InstallDrawing(AvmMachine& m, AvmObject* clipProto);
// The file a plain relative URL names beside the movie; empty when there is none
// (AvmLoading.cpp).
std::string SiblingFilePath(const std::string& moviePath, const std::string& url);
// Installs the loads of data (XML.load, LoadVars.load, MovieClip.loadVariables) and delivers
// those asked for since the last time (AvmLoading.cpp).
void InstallDataLoads(AvmMachine& m);
void DeliverDataLoads(AvmMachine& m);
// Installs ASnative and the tables of built-ins by number (AvmNatives.cpp); after the classes.
void InstallNatives(AvmMachine& m);
// Installs LocalConnection (AvmLocalConnection.cpp).
void InstallLocalConnection(AvmMachine& m);
// Delivers the LocalConnection messages sent since the last time.
void DeliverLocalMessages(AvmMachine& m);
// Installs flash.geom and flash.display.BitmapData (AvmBitmapData.cpp).
void InstallBitmaps(AvmMachine& m);
// Installs flash.geom.Transform and MovieClip.transform (AvmTransform.cpp); after flash.geom.
void InstallTransform(AvmMachine& m);
// Installs TextSnapshot and MovieClip.getTextSnapshot (AvmTextSnapshot.cpp).
void InstallTextSnapshot(AvmMachine& m);
// Installs flash.filters and the filters of clips and text fields (AvmFilters.cpp).
void InstallFilters(AvmMachine& m);
// Installs flash.external.ExternalInterface, with no host to talk to (AvmExternal.cpp).
void InstallExternalInterface(AvmMachine& m);
// Installs NetConnection, NetStream, XMLSocket and FileReference, with no network to reach
// (AvmNetwork.cpp).
void InstallNetwork(AvmMachine& m);
// Tells the scripts, once the frame's scripts are done, what their connections came to.
void DeliverNetworkEvents(AvmMachine& m);
// Gives Sound its library sounds that play silently by the frame clock (AvmSound.cpp).
void InstallSound(AvmMachine& m);
// Ends the sounds whose time is up and fails the loads of sounds, after the frame's scripts.
void TickSounds(AvmMachine& m);

// Puts a property with a getter and a setter (none: read-only) on proto, left out of for-in.
void InstallAccessor(AvmMachine& m, AvmObject* proto, const char* name, NativeFn get, NativeFn set);

}  // namespace trevanne::avm1
