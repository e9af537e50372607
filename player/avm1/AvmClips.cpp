// MovieClip objects over the player's timelines, target paths and the timeline actions.
#include "player/avm1/AvmClips.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "actions/ActScript.h"
#include "model/ActionTags.h"
#include "model/AssetTags.h"
#include "model/Dict.h"
#include "model/Frame.h"
#include "model/Tag.h"
#include "model/TextTags.h"
#include "player/DisplayTree.h"
#include "player/ScriptDrawing.h"
#include "player/avm1/AvmFieldBox.h"
#include "player/avm1/AvmFocus.h"
#include "player/avm1/AvmMachine.h"
#include "player/avm1/AvmTextFields.h"
#include "player/avm1/AvmTextFormat.h"
#include "swf/SwfRecords.h"

namespace trevanne::avm1 {

using player::DisplayNode;
using player::Timeline;

namespace {

// Matrices, boxes and the mouse position are held in twips while scripts read and write pixels, so
// values are multiplied by 20 on the way in and divided on the way out: _x = 12.5 is stored as tx
// = 250.
constexpr double kTwips = 20.0;

// Declared ahead because the clip properties and CharacterObject use these three before their
// definitions, which stand in the same unnamed namespace where it is opened again further down.
std::string TextOfHtml(const std::string& html);
player::Matrix2D ToStage(Timeline* t);
player::Matrix2D Inverse(const player::Matrix2D& m);

// Folds the 26 ASCII letters whatever the locale is; bytes of multi-byte UTF-8 characters pass
// through unchanged.
std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

// Null comes back for a null object, for an object that is no clip, and for a clip whose timeline
// ForgetTimeline has taken away. Callers use it as their test of whether a clip is still alive.
Timeline* TimelineOf(AvmObject* clip) {
  return clip && clip->cls == ObjClass::Clip ? clip->timeline : nullptr;
}

// Instance names are compared through Key, so they follow the same folding as the machine's
// property names.
bool SameName(const AvmMachine& m, const std::string& a, const std::string& b) {
  return m.Key(a) == m.Key(b);
}

// Walks one display list only, without going deeper. When two instances share the name, the first
// in the list's order answers.
AvmObject* ChildNamed(AvmMachine& m, Timeline* t, const std::string& name) {
  if (!t || name.empty()) return nullptr;
  for (auto& [depth, node] : t->MutableEntries()) {
    if (!SameName(m, node->Name, name)) continue;
    // Sprites have their object in the table keyed by timeline; buttons, fields and videos have
    // theirs in the one keyed by node, so the two kinds must go through different calls.
    if (node->Sprite) return m.ClipObject(node->Sprite.get());
    const uint16_t id = node->Character ? node->Character->TagID : 0;
    constexpr uint16_t kDefineVideoStream = 60;
    if (id == TagCode::DefineButton || id == TagCode::DefineButton2 ||
        id == TagCode::DefineEditText || id == kDefineVideoStream)
      return m.CharacterObject(node.get(), t);
    // A named shape, static text or bitmap answers with the clip that holds it.
    return m.ClipObject(t);
  }
  return nullptr;
}

// The length of one matrix column as a percentage: (0, 0.5) gives 50. The result has no sign, so a
// mirrored axis reads as a positive scale unless the value a script set is still kept.
double ScaleOf(double a, double b) {
  return std::sqrt(a * a + b * b) * 100;
}

// Scale and rotation as scripts see them. What a script set is kept beside the matrix and
// answered while the matrix is the one it made, so that values read back as they were set.
struct Transform {
  double xscale = 100, yscale = 100, rotation = 0;
};

// The order is a contract between TransformOf and SetTransform, which index by position: three
// values as the script set them, then the four matrix entries they produced.
constexpr const char* kKept[] = {"tf.xscale", "tf.yscale", "tf.rotation", "tf.a",
                                 "tf.b",      "tf.c",      "tf.d"};

// The matrix alone can't give back every value. After _xscale = -100 it holds a = -1, which would
// read as a scale of 100 turned by half a circle; the kept numbers still say -100 and 0.
Transform TransformOf(AvmObject* clip, const DisplayNode& node) {
  const player::Matrix2D& m = node.Matrix;
  double kept[7];
  bool have = true;
  for (int i = 0; i < 7 && have; ++i) {
    auto it = clip->internal.find(kKept[i]);
    have = it != clip->internal.end();
    if (have) kept[i] = it->second.n;
  }
  // Exact comparison works because SetTransform recorded these four entries after writing them.
  // When something else has changed the matrix, such as a write to _width, they differ and the
  // stale numbers are passed over without being erased.
  if (have && kept[3] == m.a && kept[4] == m.b && kept[5] == m.c && kept[6] == m.d)
    return {kept[0], kept[1], kept[2]};
  Transform tf;
  tf.xscale = ScaleOf(m.a, m.b);
  tf.yscale = ScaleOf(m.c, m.d);
  // The angle is that of the x axis alone, within -180 to 180, so a skew of the y axis does not
  // show in it.
  tf.rotation = std::atan2(m.b, m.a) * 180 / M_PI;
  return tf;
}

// Rebuilds the four entries from nothing, so a skew the matrix had before is lost; the translation
// is left alone. A rotation of 90 at full scale gives a = 0, b = 1, c = -1, d = 0, within
// rounding.
void SetTransform(AvmObject* clip, DisplayNode& node, const Transform& tf) {
  const double r = tf.rotation * M_PI / 180;
  const double sx = tf.xscale / 100, sy = tf.yscale / 100;
  player::Matrix2D& m = node.Matrix;
  m.a = std::cos(r) * sx;
  m.b = std::sin(r) * sx;
  m.c = -std::sin(r) * sy;
  m.d = std::cos(r) * sy;
  // The entries are read back from the matrix rather than computed again, so that they equal what
  // TransformOf will find there.
  const double values[7] = {tf.xscale, tf.yscale, tf.rotation, m.a, m.b, m.c, m.d};
  for (int i = 0; i < 7; ++i) clip->internal[kKept[i]] = Value(values[i]);
}

// A bounding box in twips; empty until a point is added.
struct Box {
  // The bounds start inside out, so the first point added becomes both minimum and maximum without
  // a special case.
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  // Testing x is enough, since Add moves both axes together. A single point is not empty: there x0
  // equals x1.
  bool Empty() const { return x0 > x1; }
  // Maps the point before widening the box. Under a rotation any corner of a rectangle can become
  // the outermost one, so callers have to add all four.
  void Add(const player::Matrix2D& m, double x, double y) {
    const double px = m.a * x + m.c * y + m.tx, py = m.b * x + m.d * y + m.ty;
    x0 = std::min(x0, px);
    x1 = std::max(x1, px);
    y0 = std::min(y0, py);
    y1 = std::max(y1, py);
  }
};

// The box of a picture a script loaded, in twips; false when there is none.
bool PictureBox(const Timeline& t, double& x1, double& y1) {
  // Sides are cut to 65536 pixels before the change to twips. The picture's top left corner is the
  // clip's origin, so the far corner is all that is handed back; it is written only when the
  // result is true.
  constexpr int kMaxSide = 1 << 16;
  if (!t.Picture || t.Picture->Width <= 0 || t.Picture->Height <= 0) return false;
  x1 = std::min(t.Picture->Width, kMaxSide) * kTwips;
  y1 = std::min(t.Picture->Height, kMaxSide) * kTwips;
  return true;
}

// Widens the box by all that the timeline shows: the loaded picture, the script's drawing, then
// each placed instance. The matrix leads from this timeline's space to the one the box is measured
// in. The level stops the recursion at the nesting limit.
void AddBounds(Timeline& t, const player::Matrix2D& m, Box& box, int level) {
  if (level > player::PlayerWorld::kMaxNesting) return;
  double x0 = 0, y0 = 0, x1, y1;
  if (PictureBox(t, x1, y1)) {
    box.Add(m, 0, 0);
    box.Add(m, x1, y1);
    box.Add(m, 0, y1);
    box.Add(m, x1, 0);
  }
  if (t.Drawing && t.Drawing->Bounds(x0, y0, x1, y1)) {
    box.Add(m, x0, y0);
    box.Add(m, x1, y0);
    box.Add(m, x0, y1);
    box.Add(m, x1, y1);
  }
  for (auto& [depth, node] : t.MutableEntries()) {
    // The instance's own matrix applies first and the outer one after it; swapping the factors
    // would move nested content by the wrong scale.
    const player::Matrix2D nm = m * node->Matrix;
    if (node->Sprite) {
      AddBounds(*node->Sprite, nm, box, level + 1);
      continue;
    }
    if (!node->Character) continue;
    SwfRect r(0, 0, 0, 0);
    node->Character->GetBounds(r);
    // Skipped only when both extents are empty. A horizontal line with bounds 0 to 200 by 0 to 0
    // still counts towards the width.
    if (r.Xmin >= r.Xmax && r.Ymin >= r.Ymax) continue;
    box.Add(nm, r.Xmin, r.Ymin);
    box.Add(nm, r.Xmax, r.Ymin);
    box.Add(nm, r.Xmin, r.Ymax);
    box.Add(nm, r.Xmax, r.Ymax);
  }
}

// The clip's box in its parent's space.
Box ParentBox(Timeline* t) {
  Box box;
  // A timeline without a node, such as the main one, has no parent space and is measured in its
  // own with the default matrix.
  if (t) AddBounds(*t, t->Node ? t->Node->Matrix : player::Matrix2D(), box, 0);
  return box;
}

}  // namespace

// ---- the machine's clip parts ----

void AvmMachine::SetRoot(player::Timeline* root, player::PlayerWorld* world, Dict* dict) {
  world_ = world;
  dict_ = dict;
  // The root goes through ClipObject so that it gets its entry in the same table as the other
  // clips, and later lookups of that timeline answer with this very object.
  root_ = root ? ClipObject(root) : nullptr;
}

// Each timeline in the table has one object, made when it is first asked for. Scripts keep
// variables on it and compare clips by it, so making a second one would split the clip's state.
// The plain object prototype serves until a clip prototype is set.
AvmObject* AvmMachine::ClipObject(player::Timeline* timeline) {
  if (!timeline) return nullptr;
  auto it = clips_.find(timeline);
  if (it != clips_.end()) return it->second;
  AvmObject* o = NewObject(clipProto_ ? clipProto_ : objectProto_);
  o->cls = ObjClass::Clip;
  o->timeline = timeline;
  clips_[timeline] = o;
  return o;
}

// The table is keyed by the node's address, which a later instance may receive once the first is
// freed. Character and serial together tell whether the entry still belongs to the node being
// asked about.
bool AvmMachine::CharacterEntry::Holds(const player::DisplayNode& node) const {
  return character == node.Character && serial == node.Serial;
}

// Looks up without creating anything. An entry left by another instance at the same address counts
// as unknown.
AvmObject* AvmMachine::KnownCharacterObject(const player::DisplayNode* node) const {
  const auto it = characters_.find(node);
  return it != characters_.end() && it->second.Holds(*node) ? it->second.object : nullptr;
}

// Gives the lasting object of an instance that has no timeline of its own, building it at the
// first request: prototype, then place, then the starting state of an edit text. A known object is
// returned as it stands, with what scripts have changed on it.
AvmObject* AvmMachine::CharacterObject(player::DisplayNode* node, player::Timeline* parent) {
  auto it = characters_.find(node);
  if (it != characters_.end() && it->second.Holds(*node)) return it->second.object;
  // Instances come and go without telling: the table starts afresh rather than grow.
  constexpr size_t kMaxCharacterObjects = 100000;
  // After this, an instance that is still placed gets a new object the next time it is asked for.
  if (characters_.size() >= kMaxCharacterObjects) characters_.clear();
  const uint16_t id = node->Character ? node->Character->TagID : 0;
  const bool button = id == TagCode::DefineButton || id == TagCode::DefineButton2;
  const bool text = id == TagCode::DefineEditText;
  const bool video = id == 60;  // DefineVideoStream
  // The constructor is looked up among the globals at each creation, so the prototype is the one
  // found there now. Videos and other characters use that of Object.
  const Value ctor = GetOf(global_, button ? "Button" : text ? "TextField" : "Object");
  const Value proto = ctor.IsObject() ? GetOf(ctor.o, "prototype") : Value();
  AvmObject* o = NewObject(proto.IsObject() ? proto.o : objectProto_);
  o->cls = ObjClass::Other;
  // Buttons and text fields print as the path of their place.
  if (parent && (button || text || video)) {
    // The path is written down once, from the parent's path and the instance's name as they are at
    // this moment.
    std::string path = TargetPath(ClipObject(parent));
    path += '.';
    path += node->Name;
    o->internal["targetPath"] = Value(path);
    // Script depth 0 is display list depth 16384, so an instance the movie placed at depth 1 reads
    // as -16383. NodeOfCharacter turns the number back to find the node again.
    o->internal["depth"] = Value(static_cast<double>(node->Depth) - 16384);
    o->internal["parentClip"] = Value(ClipObject(parent));
  }
  if (const auto* edit = text ? As<DefineEditTextTag>(node->Character) : nullptr) {
    constexpr uint16_t kHtml = 0x0200;  // the second flag byte's HTML bit
    const bool html = edit->Has(kHtml);
    o->internal["text"] = Value(html ? TextOfHtml(edit->InitialText) : edit->InitialText);
    // TfSetHtmlText reads this flag to decide whether to strip tags; the default on the prototype
    // is false.
    if (html) SetOf(o, "html", Value(true));
    StartEditTextField(*this, o, *edit);
    StartFieldText(*this, o, *edit);
    if (!edit->VariableName.empty()) o->internal["variable"] = Value(edit->VariableName);
    // A field stands where its box starts, which its character may put off the origin.
    SetFieldBox(*this, o, (node->Matrix.tx + edit->Bounds.Xmin) / 20.0,
                (node->Matrix.ty + edit->Bounds.Ymin) / 20.0,
                (edit->Bounds.Xmax - edit->Bounds.Xmin) / 20.0,
                (edit->Bounds.Ymax - edit->Bounds.Ymin) / 20.0);
  }
  // Assigning also replaces a stale entry that an earlier instance at this address left behind.
  characters_[node] = {node->Character, node->Serial, o};
  return o;
}

void AvmMachine::RequestLoad(const std::string& url, AvmObject* clip, AvmObject* loader) {
  constexpr size_t kMaxPendingLoads = 64;
  // At most 64 requests wait at a time. One more, or one for something that is not a live clip, is
  // dropped with a warning and changes nothing.
  if (!clip || !TimelineOf(clip) || loads_.size() >= kMaxPendingLoads) {
    Warn("no network or file access from scripts: \"" + url + "\" not loaded");
    return;
  }
  // The request is only queued, so the running script goes on with the old content in place. The
  // path is taken now, while the clip still has its timeline to derive it from. An empty address
  // is how McUnloadMovie asks for unloading.
  loads_.push_back({url, TargetPath(clip), clip, loader});
}

// Puts an existing object on a timeline, so that scripts holding it go on with the new content. A
// timeline that already has an object is refused. The object's earlier timeline has to be
// forgotten first: ForgetTimeline on it afterwards would clear the pointer set here.
void AvmMachine::BindClip(AvmObject* clip, player::Timeline* timeline) {
  if (!clip || !timeline || clips_.count(timeline)) return;
  clip->timeline = timeline;
  clips_[timeline] = clip;
}

// The object outlives its timeline, as scripts may still hold it; with a null pointer it turns
// inert. The table is keyed by raw address, so an entry left behind could answer for a different
// timeline created at the same place.
void AvmMachine::ForgetTimeline(player::Timeline* timeline) {
  auto it = clips_.find(timeline);
  if (it == clips_.end()) return;
  it->second->timeline = nullptr;
  clips_.erase(it);
}

namespace {

// The button of parent whose parts hold part; none when part is no button's.
const DisplayNode* ButtonHolding(Timeline& parent, const DisplayNode* part) {
  if (!part) return nullptr;
  const auto placed = parent.Entries().find(part->Depth);
  // A part that stands on the parent's own display list is an ordinary instance. The pointers are
  // compared because a button's part may have the same depth number as something on that list.
  if (placed != parent.Entries().end() && placed->second.get() == part) return nullptr;
  for (const auto& [depth, node] : parent.Entries()) {
    for (const auto& p : node->ButtonParts) {
      if (p.get() == part) return node.get();
    }
  }
  return nullptr;
}

}  // namespace

// Collects names from the clip outwards and writes them in reverse behind the level. A clip c
// inside a button b on the main timeline pushes "c", then "b", and comes out as "_level0.b.c". A
// clip without a timeline gives an empty string.
std::string AvmMachine::TargetPath(AvmObject* clip) {
  Timeline* t = TimelineOf(clip);
  if (!t) return "";
  std::vector<const std::string*> names;
  static const std::string kNone;
  while (t && t->Parent && names.size() < 256) {
    names.push_back(t->Node ? &t->Node->Name : &kNone);
    // A clip inside a button is named through the button.
    if (const DisplayNode* button = ButtonHolding(*t->Parent, t->Node))
      names.push_back(&button->Name);
    t = t->Parent;
  }
  // The loop has climbed to the top, whose level starts the path; a negative answer from LevelOf
  // is written as level 0.
  std::string path = "_level" + std::to_string(std::max(LevelOf(t), 0));
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    path += '.';
    path += **it;
  }
  return path;
}

// Walks the path one segment at a time and gives null as soon as one leads to no object.
// "/menu/item" starts at the root, while "menu.item" starts at the base. An empty path is the base
// itself.
AvmObject* AvmMachine::ResolveTarget(AvmObject* base, const std::string& path) {
  if (path.empty()) return base;
  AvmObject* cur = base;
  size_t i = 0;
  // One slash anywhere makes the slash the separator for the whole path, and dots then stay inside
  // their segments. For this reason ".." can only turn up as a segment of a slash path.
  const bool slash = path.find('/') != std::string::npos;
  if (slash && path[0] == '/') {
    cur = RootOf(base);
    i = 1;
  }
  const char sep = slash ? '/' : '.';
  int guard = 0;
  while (i < path.size() && cur && guard++ < 256) {
    size_t next = path.find(sep, i);
    if (next == std::string::npos) next = path.size();
    const std::string seg = path.substr(i, next - i);
    i = next + 1;
    // Doubled and trailing separators are skipped, so "menu//item/" leads to the same place as
    // "menu/item".
    if (seg.empty()) continue;
    const std::string key = Key(seg);
    if (key == "..") {
      cur = GetOf(cur, "_parent").IsObject() ? GetOf(cur, "_parent").o : nullptr;
    } else if (key == "_root") {
      cur = RootOf(cur);
    } else if (const int level = LevelNumber(key); level >= 0) {
      cur = LevelClip(level);
    } else if (key == "this") {
    } else if (key == "_global") {
      cur = global_;
    } else {
      // An ordinary lookup, so a segment may name a variable that holds an object as well as a
      // child instance. Anything but an object ends the walk with null.
      const Value v = GetOf(cur, seg);
      cur = v.IsObject() ? v.o : nullptr;
    }
  }
  return cur;
}

// The found flag tells an undefined answer from no answer: _parent on the main timeline is found
// and undefined, while an unknown name is not found. A clip without a timeline finds nothing.
Value AvmMachine::GetClipProperty(AvmObject* clip, const std::string& rawKey, bool& found) {
  const std::string& key = rawKey;
  found = false;
  Timeline* t = clip->timeline;
  if (!t) return {};
  found = true;
  DisplayNode* node = t->Node;
  // A name with an underscore that matches none of these falls through to the children below, so
  // an instance may be called "_foo" and still be reached. One called "_x" is hidden by the
  // property.
  if (key.size() > 1 && key[0] == '_') {
    // The display properties ignore case in every version.
    const std::string key = LowerAscii(rawKey);
    // A timeline without a node has no matrix or colour to read, so it answers with neutral
    // values: 0 for position and rotation, 100 for scale and alpha.
    if (key == "_x") return Value(node ? node->Matrix.tx / kTwips : 0.0);
    if (key == "_y") return Value(node ? node->Matrix.ty / kTwips : 0.0);
    if (key == "_xscale") return Value(node ? TransformOf(clip, *node).xscale : 100.0);
    if (key == "_yscale") return Value(node ? TransformOf(clip, *node).yscale : 100.0);
    if (key == "_rotation") return Value(node ? TransformOf(clip, *node).rotation : 0.0);
    if (key == "_alpha") return Value(node ? node->Color.mult[3] * 100 : 100.0);
    // Visibility is kept on the script object, not on the node; a clip no script has touched
    // counts as visible.
    if (key == "_visible") {
      const Value* v = nullptr;
      auto it = clip->internal.find("visible");
      if (it != clip->internal.end()) v = &it->second;
      return v ? *v : Value(true);
    }
    if (key == "_name") return Value(node ? node->Name : std::string());
    // The timeline counts frames from zero, scripts count from one.
    if (key == "_currentframe") return Value(static_cast<double>(t->CurrentFrame() + 1));
    if (key == "_totalframes" || key == "_framesloaded")
      return Value(static_cast<double>(t->FrameCount()));
    if (key == "_target") {
      std::string p = TargetPath(clip);
      if (p == "_level0") return Value("/");
      // Paths in the main movie start at "/", those in other levels at the level's name.
      const size_t levelEnd = std::min(p.find('.'), p.size());
      // For "_level0.menu.item" the level's name ends at 7 and the rest, ".menu.item", becomes
      // "/menu/item". "_level2.menu" keeps its level and becomes "_level2/menu".
      if (p.compare(0, levelEnd, "_level0") == 0) p = p.substr(levelEnd);
      for (char& c : p) {
        if (c == '.') c = '/';
      }
      return Value(p);
    }
    if (key == "_parent") return t->Parent ? Value(ClipObject(t->Parent)) : Value();
    if (key == "_root") return Value(RootOf(clip));
    if (key == "_global") return Value(global_);
    if (key == "_width" || key == "_height") {
      // Measured in the parent's space, so the clip's own scale and rotation count. The size is
      // rounded to whole twips before the division: 2001.4 twips read as 100.05.
      const Box box = ParentBox(t);
      if (box.Empty()) return Value(0.0);
      const double twips = key == "_width" ? box.x1 - box.x0 : box.y1 - box.y0;
      return Value(std::round(twips) / kTwips);
    }
    if (key == "_xmouse" || key == "_ymouse") {
      // The stage position in twips. Either slot may not have been set yet, in which case the
      // lookup yields a value that is no number and 0 is used.
      const Value mx = global_->internal["mouseX"], my = global_->internal["mouseY"];
      const double x = mx.IsNumber() ? mx.n : 0, y = my.IsNumber() ? my.n : 0;
      // The inverse takes the stage point into the clip's own space, so under a clip scaled to 200
      // percent a move of 10 pixels on the stage reads as 5.
      player::Matrix2D inv = Inverse(ToStage(t));
      const double local =
          key == "_xmouse" ? inv.a * x + inv.c * y + inv.tx : inv.b * x + inv.d * y + inv.ty;
      return Value(std::round(local) / kTwips);
    }
    if (key == "_url") return Value("");
    if (key == "_droptarget") return Value("");
    if (key == "_quality") return Value("HIGH");
    if (key == "_highquality") return Value(1.0);
    if (key == "_focusrect") return Value(true);
    if (key == "_soundbuftime") return Value(5.0);
    if (key == "_lockroot") {
      auto it = clip->internal.find("lockroot");
      return it != clip->internal.end() ? it->second : Value(false);
    }
  }
  // Children get the key as it was written, since SameName applies the machine's own folding
  // rather than the lower case used for the display properties.
  if (AvmObject* child = ChildNamed(*this, t, rawKey)) return Value(child);
  found = false;
  return {};
}

// True means the name is a display property handled here, even when the value was ignored because
// it is not finite, the property is read-only or the clip has no node. False leaves the key to the
// caller.
bool AvmMachine::SetClipProperty(AvmObject* clip, const std::string& rawKey, const Value& v) {
  Timeline* t = clip->timeline;
  if (!t || rawKey.size() < 2 || rawKey[0] != '_') return false;
  const std::string key = LowerAscii(rawKey);
  DisplayNode* node = t->Node;
  const double n = ToNumber(v);
  if (key == "_x") {
    // Positions settle on whole twips: 10.03 becomes 200.6, is stored as 201 and reads back as
    // 10.05. NaN and infinity leave the matrix alone, as one such entry would spoil each point
    // mapped through it.
    if (node && std::isfinite(n)) node->Matrix.tx = std::round(n * kTwips);
  } else if (key == "_y") {
    if (node && std::isfinite(n)) node->Matrix.ty = std::round(n * kTwips);
  } else if (key == "_xscale" || key == "_yscale" || key == "_rotation") {
    if (!node || !std::isfinite(n)) return true;
    // Starting from TransformOf carries over the two parts that are not being set, with the exact
    // values a script gave them earlier.
    Transform tf = TransformOf(clip, *node);
    if (key == "_xscale") tf.xscale = n;
    if (key == "_yscale") tf.yscale = n;
    if (key == "_rotation") {
      // Brings the angle within -180 to 180: 270 becomes -90, -190 becomes 170 and 540 becomes
      // 180.
      double r = std::fmod(n, 360.0);
      if (r > 180) r -= 360;
      if (r < -180) r += 360;
      tf.rotation = r;
    }
    SetTransform(clip, *node, tf);
  } else if (key == "_alpha") {
    if (node && std::isfinite(n)) node->Color.mult[3] = n / 100;
  } else if (key == "_visible") {
    // The flag is stored before the focus check, so that the check runs with the new state in
    // place.
    clip->internal["visible"] = Value(ToBoolean(v));
    focus::Check(*this);
  } else if (key == "_lockroot") {
    clip->internal["lockroot"] = Value(ToBoolean(v));
  } else if (key == "_name") {
    if (node) node->Name = ToString(v);
  } else if (key == "_currentframe" || key == "_totalframes" || key == "_framesloaded" ||
             key == "_target" || key == "_parent" || key == "_root" || key == "_url" ||
             key == "_global" || key == "_droptarget" || key == "_xmouse" || key == "_ymouse") {
  } else if (key == "_width" || key == "_height") {
    // The same parent space box that the getter measures, so that the size asked for and the size
    // read are on one scale.
    const Box box = ParentBox(t);
    const double now = key == "_width" ? box.x1 - box.x0 : box.y1 - box.y0;
    if (!node || !std::isfinite(n) || n < 0) return true;
    if (box.Empty() || now <= 0) {
      // The scale that gives a size to nothing is infinite; the player's matrix collapses
      // instead, and whatever is added to the clip later stays invisible.
      node->Matrix.a = node->Matrix.b = node->Matrix.c = node->Matrix.d = 0;
      return true;
    }
    // A box 2000 twips wide and _width = 50 give 1000 / 2000 = 0.5, which halves a and b. The
    // clip's own x axis is scaled, not the parent's. The kept scale numbers no longer match the
    // matrix, so TransformOf derives them anew.
    const double factor = n * kTwips / now;
    if (key == "_width") {
      node->Matrix.a *= factor;
      node->Matrix.b *= factor;
    } else {
      node->Matrix.c *= factor;
      node->Matrix.d *= factor;
    }
  } else {
    return false;
  }
  return true;
}

// ---- timeline actions ----

namespace clips {

// The frame counts from zero. One outside the timeline moves nothing, but the play state is still
// set. It is set after the jump, so the state asked for is the one that remains.
void GotoNumber(AvmMachine&, AvmObject* clip, int frame, bool play) {
  Timeline* t = TimelineOf(clip);
  if (!t) return;
  if (frame >= 0 && frame < t->FrameCount()) t->GotoFrame(frame, true);
  t->SetPlaying(play);
}

// An unknown label leaves the clip on its frame and only starts or stops it.
void GotoLabel(AvmMachine& m, AvmObject* clip, const std::string& label, bool play) {
  Timeline* t = TimelineOf(clip);
  if (!t) return;
  const int frame = t->FrameOfLabel(label);
  if (frame >= 0)
    GotoNumber(m, clip, frame, play);
  else
    t->SetPlaying(play);
}

// Far past any frame, but within the int range.
int WholeFrame(double n) {
  // Casting a double outside the int range is undefined, hence the clamp. NaN would pass through
  // it, so callers check for finite numbers first.
  return static_cast<int>(std::clamp(n, -1e9, 1e9));
}

// Turns a script's frame into an index from zero, with -1 for none. The number 5 gives 4, 2.9 is
// cut to 2 and gives 1, and 0 gives -1. A numeric string is taken as a number before labels are
// searched, so "12" means frame 12 even if a label has that text.
int FrameOf(AvmMachine& m, AvmObject* clip, const Value& frame) {
  Timeline* t = TimelineOf(clip);
  if (!t) return -1;
  if (frame.IsNumber() || frame.kind == Kind::Boolean) {
    const double n = m.ToNumber(frame);
    return std::isfinite(n) ? WholeFrame(n) - 1 : -1;
  }
  const std::string s = m.ToString(frame);
  const double n = StringToNumber(s, m.Version());
  if (std::isfinite(n)) return WholeFrame(n) - 1;
  return t->FrameOfLabel(s);
}

void Goto(AvmMachine& m, AvmObject* clip, const Value& frame, bool play, int bias) {
  if (frame.IsString()) {
    // Splits at the last colon: "menu:5" goes to frame 5 of menu. What follows has no colon left,
    // so the call below recurses only once. A path that leads nowhere gives a null target, on
    // which nothing happens.
    const size_t colon = frame.s.rfind(':');
    if (colon != std::string::npos) {
      AvmObject* target = m.ResolveTarget(clip, frame.s.substr(0, colon));
      Goto(m, target, Value(frame.s.substr(colon + 1)), play, bias);
      return;
    }
  }
  const int f = FrameOf(m, clip, frame);
  if (f < 0) {
    if (Timeline* t = TimelineOf(clip)) t->SetPlaying(play);
    return;
  }
  // The bias shifts plain numbers only, not labels or numeric strings. The number 3 with a bias of
  // 10 becomes index 2, then 12, the thirteenth frame.
  GotoNumber(m, clip, f + (frame.IsNumber() ? bias : 0), play);
}

void SetPlaying(AvmObject* clip, bool playing) {
  if (Timeline* t = TimelineOf(clip)) t->SetPlaying(playing);
}

// Stops the clip whether or not it moves. Below the first frame the index is held at 0. On the
// last of ten frames the next index, 10, is out of range, so GotoNumber leaves the frame as it is.
void Step(AvmMachine& m, AvmObject* clip, int delta) {
  Timeline* t = TimelineOf(clip);
  if (!t) return;
  GotoNumber(m, clip, std::max(0, t->CurrentFrame() + delta), false);
}

// The place in this table is the property number timeline actions carry: 0 is _x, 6 is _alpha. The
// order must not change; a number outside the table gives an empty name.
std::string PropertyName(int index) {
  static const char* names[] = {
      "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
      "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
      "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
      "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
      "_xmouse",      "_ymouse"};
  if (index < 0 || index >= static_cast<int>(std::size(names))) return {};
  return names[index];
}

// Shifts a script depth into the range the display list uses: 0 becomes 16384 and 10 becomes
// 16394. Fractions are cut off, depths beyond either end are held there, and NaN or infinity gives
// 0.
uint16_t NodeDepth(double scriptDepth) {
  if (!std::isfinite(scriptDepth)) return 0;
  return static_cast<uint16_t>(std::clamp(scriptDepth + 16384, 0.0, 65535.0));
}

// Places a character under a script's name and depth, and gives its clip, or null when the parent
// or character is missing or what was placed has no timeline.
AvmObject* PlaceClip(AvmMachine& m, Timeline* parent, Tag* character, const std::string& name,
                     double depth) {
  if (!parent || !character) return nullptr;
  DisplayNode* node = parent->PlaceByScript(character, NodeDepth(depth), name);
  if (!node || !node->Sprite) return nullptr;
  AvmObject* clip = m.ClipObject(node->Sprite.get());
  // A clip a script makes hears onConstruct first; what it throws goes no further.
  const Value construct = m.GetOf(clip, "onConstruct");
  // The handler may already have removed the clip when this returns, so a caller that goes on to
  // use the timeline has to check it again, as Duplicate does.
  if (construct.IsObject() && construct.o->IsCallable()) m.SafeCall(construct, Value(clip), {});
  return clip;
}

namespace {

// The instance a button, text field or video object stands for; none for a text field a
// script made, which has no place of its own.
DisplayNode* NodeOfCharacter(AvmMachine& m, AvmObject* object, Timeline* parent) {
  const auto depth = object->internal.find("depth");
  if (!parent || depth == object->internal.end() || !depth->second.IsNumber()) return nullptr;
  const auto it = parent->MutableEntries().find(NodeDepth(depth->second.n));
  if (it == parent->MutableEntries().end()) return nullptr;
  // Another instance may have taken the depth since it was written down, so the node counts only
  // if its object is this very one.
  return m.CharacterObject(it->second.get(), parent) == object ? it->second.get() : nullptr;
}

// A copy of a button, text field or video beside the original.
void DuplicateCharacter(AvmMachine& m, AvmObject* object, const std::string& name, int depth) {
  // An instance on the display list is placed again from its character. An object without a place
  // is copied as an object and hung on the parent as a property instead.
  const auto parentClip = object->internal.find("parentClip");
  if (parentClip == object->internal.end() || !parentClip->second.IsObject()) return;
  AvmObject* parent = parentClip->second.o;
  Timeline* pt = TimelineOf(parent);
  if (!pt) return;
  if (DisplayNode* node = NodeOfCharacter(m, object, pt)) {
    const player::Matrix2D matrix = node->Matrix;
    const player::ColorXf color = node->Color;
    // Read first: a copy placed at the original's own depth replaces the original's node.
    Tag* character = node->Character;
    DisplayNode* copy = pt->PlaceByScript(character, NodeDepth(depth), name);
    if (!copy) return;
    copy->Matrix = matrix;
    copy->Color = color;
    // A copy of a field starts as its character made it, but keeps whether it takes input.
    if (character && character->TagID == TagCode::DefineEditText)
      m.SetOf(m.CharacterObject(copy, pt), "type", m.GetOf(object, "type"));
    return;
  }
  // The copy takes over the original's whole inner state, text and binding included, and then gets
  // its own path and depth; without those last two it would answer for the original's place.
  AvmObject* copy = m.NewObject(object->proto);
  copy->cls = object->cls;
  copy->internal = object->internal;
  CopyFieldFormats(object, copy);
  copy->internal["targetPath"] = Value(m.TargetPath(parent) + "." + name);
  copy->internal["depth"] = Value(depth);
  // This makes the copy reachable, by scripts and in target paths, as no display list entry
  // carries its name.
  m.SetOf(parent, name, Value(copy));
}

}  // namespace

// Buttons and fields go to DuplicateCharacter, having no timeline. A timeline without parent or
// node, such as the main one, has nowhere to put a copy and is left alone.
void Duplicate(AvmMachine& m, AvmObject* clip, const std::string& name, int depth) {
  Timeline* t = TimelineOf(clip);
  if (clip && !t && clip->cls == ObjClass::Other) return DuplicateCharacter(m, clip, name, depth);
  if (!t || !t->Parent || !t->Node) return;
  // Taken by value before the copy is placed, since the node they belong to may be gone
  // afterwards.
  const player::Matrix2D matrix = t->Node->Matrix;
  const player::ColorXf color = t->Node->Color;
  // What scripts drew goes with the copy. Taken first: a copy placed at the original's own
  // depth replaces the original, and its timeline with it.
  std::unique_ptr<player::ScriptDrawing> drawing =
      t->Drawing ? std::make_unique<player::ScriptDrawing>(*t->Drawing) : nullptr;
  AvmObject* copy = PlaceClip(m, t->Parent, t->Node->Character, name, depth);
  // The copy's onConstruct has run inside PlaceClip by now and may have removed the clip again.
  if (!copy || !copy->timeline || !copy->timeline->Node) return;
  copy->timeline->Node->Matrix = matrix;
  copy->timeline->Node->Color = color;
  copy->timeline->Drawing = std::move(drawing);
  // Snapshots find the static texts in the copy from now on, and none in the original.
  copy->internal["staticTextGone"] = clip->internal["staticTextGone"];
  // Marked only after the copy took over the original's earlier mark. The other way round, both
  // would carry it and the texts would be found in neither.
  clip->internal["staticTextGone"] = Value(true);
}

void Remove(AvmMachine& m, AvmObject* clip) {
  Timeline* t = TimelineOf(clip);
  if (!t || !t->Parent || !t->Node) return;
  // Instances the movie placed stay until a script moved them to a depth of its own.
  if (t->Node->Depth < 16384) return;
  // Runs before the removal, so that focus handlers still find the clip with its timeline and
  // path.
  focus::ClipLeaving(m, clip);
  // The focus handlers that just ran may have removed or moved the clip themselves.
  t = TimelineOf(clip);
  if (!t || !t->Parent || !t->Node || t->Node->Depth < 16384) return;
  t->Parent->RemoveByScript(t->Node->Depth);
}

// Runs the actions of a frame in place: the target's playhead and play state do not change. A
// "path:frame" string names another clip, whose frame is then used and which the scripts run on.
void CallFrame(AvmMachine& m, AvmObject* clip, const Value& frame) {
  Value f = frame;
  AvmObject* target = clip;
  if (frame.IsString() && frame.s.rfind(':') != std::string::npos) {
    const size_t colon = frame.s.rfind(':');
    target = m.ResolveTarget(clip, frame.s.substr(0, colon));
    f = Value(frame.s.substr(colon + 1));
  }
  Timeline* t = TimelineOf(target);
  if (!t) return;
  const int n = FrameOf(m, target, f);
  if (n < 0 || n >= t->FrameCount()) return;
  // The index from FrameOf starts at zero while GetFrame counts from one. The range check above
  // keeps the request within the timeline.
  const Frame* fr = t->Frames().GetFrame(n + 1);
  for (const oBaseObj* obj : fr->Items()) {
    const auto* tag = static_cast<const Tag*>(obj);
    // Other tags of the frame are passed over, so calling a frame places and removes nothing by
    // itself; only enabled action tags run, in the frame's order.
    if (tag->TagID != TagCode::DoAction || !tag->Enabled) continue;
    if (const auto* da = As<DoActionTag>(tag)) m.RunScript(da->Script, target);
  }
}

}  // namespace clips

// ---- MovieClip methods ----

namespace {

Value McPlay(AvmMachine&, AvmObject* self, Args&) {
  clips::SetPlaying(self, true);
  return {};
}
Value McStop(AvmMachine&, AvmObject* self, Args&) {
  clips::SetPlaying(self, false);
  return {};
}
Value McGotoAndPlay(AvmMachine& m, AvmObject* self, Args& a) {
  clips::Goto(m, self, Arg(a, 0), true);
  return {};
}
Value McGotoAndStop(AvmMachine& m, AvmObject* self, Args& a) {
  clips::Goto(m, self, Arg(a, 0), false);
  return {};
}
Value McNextFrame(AvmMachine& m, AvmObject* self, Args&) {
  clips::Step(m, self, 1);
  return {};
}
Value McPrevFrame(AvmMachine& m, AvmObject* self, Args&) {
  clips::Step(m, self, -1);
  return {};
}
Value McGetDepth(AvmMachine&, AvmObject* self, Args&) {
  Timeline* t = TimelineOf(self);
  if (!t || !t->Node) return {};
  // The inverse of NodeDepth, so the value can be given back to swapDepths. The main timeline has
  // no node and answers undefined above.
  return Value(static_cast<double>(t->Node->Depth) - 16384);
}
// Serves both getBytesLoaded and getBytesTotal, so that a script comparing the two finds them
// equal at once. A clip without a timeline gives undefined.
Value McBytes(AvmMachine&, AvmObject* self, Args&) {
  return TimelineOf(self) ? Value(1000.0) : Value();
}
// Stands behind methods that scripts may call but that have no effect here, and behind
// constructors that need do nothing.
Value McNothing(AvmMachine&, AvmObject*, Args&) {
  return {};
}

// The sprite a movie exports by the name: each movie has its own names.
Tag* ExportedSprite(AvmMachine& m, Dict* dict, const std::string& name) {
  if (!dict) return nullptr;
  for (const Tag* tag : dict->SpeTagsOfCode(TagCode::ExportAssets)) {
    const auto* e = As<ExportAssetsTag>(tag);
    // The search goes on past entries of another name, disabled ones and those without a
    // character; a match that is no sprite does not end it either.
    if (!e || !tag->Enabled || m.Key(e->AssetName) != m.Key(name) || !e->Asset.Vir) continue;
    Tag* character = dict->FindByVirID(e->Asset.Vir);
    if (character && character->TagID == TagCode::DefineSprite) return character;
  }
  return nullptr;
}

// Values go through GetOf and SetOf rather than straight into the property table, so that getters
// on the source and setters on the clip run.
void CopyInto(AvmMachine& m, AvmObject* clip, const Value& init) {
  if (!init.IsObject()) return;
  for (const std::string& name : m.EnumNames(init.o)) m.SetOf(clip, name, m.GetOf(init.o, name));
}

// The steps build on each other: place the clip, give it the class prototype, copy the initial
// properties, call the constructor. The constructor thus finds the properties already set, while
// onConstruct has run before either.
Value McAttachMovie(AvmMachine& m, AvmObject* self, Args& a) {
  const std::string id = m.ToString(Arg(a, 0)), name = m.ToString(Arg(a, 1));
  // The export name is looked up in the movie the calling clip belongs to, and the class
  // registered for it in the same one.
  Dict* movie = m.DictOf(self);
  Tag* character = ExportedSprite(m, movie, id);
  if (!character) return {};
  AvmObject* clip = clips::PlaceClip(m, TimelineOf(self), character, name, m.ToNumber(Arg(a, 2)));
  if (!clip) return {};
  // The class is taken first: what the clip's setters run may register another.
  const auto& classes = m.RegisteredClasses(movie);
  const auto registered = classes.find(id);
  AvmObject* ctor = registered != classes.end() ? registered->second : nullptr;
  if (ctor) {
    const Value proto = m.GetOf(ctor, "prototype");
    // Has to precede the copying, so that setters the class defines on its prototype receive the
    // initial properties.
    if (proto.IsObject()) clip->proto = proto.o;
  }
  CopyInto(m, clip, Arg(a, 3));
  if (ctor) {
    Args none;
    // The constructor runs with the clip as its this; what it returns is not used, and the caller
    // gets the clip.
    m.Call(Value(ctor), Value(clip), none);
  }
  return Value(clip);
}

Value McCreateEmpty(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* clip = clips::PlaceClip(m, TimelineOf(self), m.EmptySprite(), m.ToString(Arg(a, 0)),
                                     m.ToNumber(Arg(a, 1)));
  return clip ? Value(clip) : Value();
}

Value McDuplicate(AvmMachine& m, AvmObject* self, Args& a) {
  const std::string name = m.ToString(Arg(a, 0));
  const double depth = m.ToNumber(Arg(a, 1));
  if (!std::isfinite(depth)) return {};
  // The clamp keeps the cast to int defined; NodeDepth later brings the value into the display
  // list's range.
  clips::Duplicate(m, self, name, static_cast<int>(std::clamp(depth, -1e9, 1e9)));
  // Fetched again because the copy may have replaced this clip at its own depth. The timeline is
  // then gone and the result is undefined.
  Timeline* t = TimelineOf(self);
  if (!t || !t->Parent) return {};
  // Duplicate returns nothing, so the copy is found by its name in the parent.
  const Value made = m.GetOf(m.ClipObject(t->Parent), name);
  if (made.IsObject()) CopyInto(m, made.o, Arg(a, 2));
  return made;
}

Value McRemove(AvmMachine& m, AvmObject* self, Args&) {
  clips::Remove(m, self);
  return {};
}

Value McSwapDepths(AvmMachine& m, AvmObject* self, Args& a) {
  Timeline* t = TimelineOf(self);
  if (!t || !t->Parent || !t->Node) return {};
  const Value target = Arg(a, 0);
  uint16_t depth = 0;
  if (target.IsObject()) {
    Timeline* other = TimelineOf(target.o);
    // Only siblings can change places, as both depths must belong to the same display list; a clip
    // from elsewhere leaves things as they are.
    if (!other || other->Parent != t->Parent || !other->Node) return {};
    depth = other->Node->Depth;
  } else {
    depth = clips::NodeDepth(m.ToNumber(target));
  }
  t->Parent->SwapDepths(t->Node->Depth, depth);
  return {};
}

Value McNextHighestDepth(AvmMachine&, AvmObject* self, Args&) {
  Timeline* t = TimelineOf(self);
  if (!t) return {};
  // Starting at 0 means instances below script depth 0 don't count. With one at display list depth
  // 16388 the answer is 5; with only one at depth 1 it stays 0.
  int next = 0;
  for (const auto& [depth, node] : t->Entries()) next = std::max(next, depth - 16384 + 1);
  return Value(next);
}

Value McInstanceAtDepth(AvmMachine& m, AvmObject* self, Args& a) {
  Timeline* t = TimelineOf(self);
  if (!t) return {};
  const auto it = t->MutableEntries().find(clips::NodeDepth(m.ToNumber(Arg(a, 0))));
  if (it == t->MutableEntries().end()) return {};
  if (it->second->Sprite) return Value(m.ClipObject(it->second->Sprite.get()));
  const uint16_t id = it->second->Character ? it->second->Character->TagID : 0;
  if (id == TagCode::DefineButton || id == TagCode::DefineButton2 || id == TagCode::DefineEditText)
    return Value(m.CharacterObject(it->second.get(), t));
  // Shapes and static texts answer with the clip that holds them.
  return Value(self);
}

// A field a script makes stands on the display list like one the movie placed.
Value McCreateTextField(AvmMachine& m, AvmObject* self, Args& a) {
  Timeline* t = TimelineOf(self);
  if (!t) return {};
  // A missing or unusable argument counts as 0, so that NaN cannot reach the matrix or the box.
  const auto number = [&](size_t i) {
    const double n = m.ToNumber(Arg(a, i));
    return std::isfinite(n) ? n : 0.0;
  };
  DisplayNode* node =
      t->PlaceByScript(ScriptTextFieldTag(), clips::NodeDepth(number(1)), m.ToString(Arg(a, 0)));
  if (!node) return {};
  node->Matrix.tx = std::round(number(2) * kTwips);
  node->Matrix.ty = std::round(number(3) * kTwips);
  // The matrix is set before this because making the object reads it for the box of an edit text.
  // The next call then puts the position and size the script asked for in its place.
  AvmObject* field = m.CharacterObject(node, t);
  SetFieldBox(m, field, number(2), number(3), number(4), number(5));
  // The name answers with the newest field even where an older one has it too.
  m.SetOf(self, node->Name, Value(field));
  return Value(field);
}

// Undoes a matrix: for a scale of 2 and tx = 100 it gives a = 0.5 and tx = -50, so 300 goes back
// to 100. A collapsed matrix has no inverse and gets the default matrix instead of a division by
// zero.
player::Matrix2D Inverse(const player::Matrix2D& m) {
  const double det = m.a * m.d - m.b * m.c;
  if (det == 0) return {};
  player::Matrix2D r;
  r.a = m.d / det;
  r.b = -m.b / det;
  r.c = -m.c / det;
  r.d = m.a / det;
  r.tx = -(r.a * m.tx + r.c * m.ty);
  r.ty = -(r.b * m.tx + r.d * m.ty);
  return r;
}

// The SWF version of the movie whose code is running (a loaded movie has its own).
int ActivationVersion(AvmMachine& m) {
  // With no code running there is no movie to ask, so the machine's own version answers.
  if (m.Contexts().empty()) return m.Version();
  Timeline* t = TimelineOf(m.Contexts().back()->baseTarget);
  const Dict* dict = t ? t->GetDict() : nullptr;
  return dict ? dict->Header.Version : m.Version();
}

// A clip without bounds answers 0x7FFFFFF twips in each corner. Seen from another clip the
// player rounds that to 0x8000000 once a movie of version 8 has asked for bounds (or the first
// movie is of version 8): the change lasts for the rest of the session.
double NoBounds(AvmMachine& m, bool otherSpace) {
  // The mark lives on the global object, so it lasts between calls. It starts from the machine's
  // version and can only turn from false to true after that.
  Value& rounded = m.Global()->internal["roundedNoBounds"];
  if (rounded.IsUndefined()) rounded = Value(m.Version() >= 8);
  if (ActivationVersion(m) >= 8) rounded = Value(true);
  const bool round = otherSpace && m.ToBoolean(rounded);
  // The two answers are 6710886.35 and 6710886.4 pixels.
  return (round ? 0x8000000 : 0x7FFFFFF) / kTwips;
}

// Text fields a script made on the clip, which the display list does not hold.
void AddScriptFields(AvmMachine& m, AvmObject* clip, const player::Matrix2D& space, Box& box) {
  std::vector<AvmObject*> fields;  // first, as measuring may run a script's getters
  for (const Property& p : clip->Properties()) {
    if (!p.value.IsObject()) continue;
    const auto parent = p.value.o->internal.find("parentClip");
    // A property may just as well refer to a field of another clip, so only fields that name this
    // clip as their parent are taken.
    if (parent != p.value.o->internal.end() && parent->second.o == clip)
      fields.push_back(p.value.o);
  }
  for (AvmObject* field : fields) {
    for (const auto& [x, y] : FieldCorners(m, field)) box.Add(space, x, y);
  }
}

Value McGetBounds(AvmMachine& m, AvmObject* self, Args& a) {
  Timeline* t = TimelineOf(self);
  if (!t) return {};
  player::Matrix2D space;
  const Value target = Arg(a, 0);
  Timeline* other = target.IsObject() ? TimelineOf(target.o) : nullptr;
  // From the clip to the stage, then from the stage into the other clip. With the clip at 1000
  // twips and the other at 400 on the same unscaled parent, the clip's origin lies at 600, or 30
  // pixels. Without a target the clip's own space is used.
  if (other) space = Inverse(ToStage(other)) * ToStage(t);
  Box box;
  AddBounds(*t, space, box, 0);
  AddScriptFields(m, self, space, box);
  // Asked for even when the box is not empty, because the call also records that a movie of
  // version 8 has asked for bounds.
  const double none = NoBounds(m, other && other != t);
  AvmObject* r = m.NewPlain();
  m.SetOf(r, "xMin", Value(box.Empty() ? none : box.x0 / kTwips));
  m.SetOf(r, "xMax", Value(box.Empty() ? none : box.x1 / kTwips));
  m.SetOf(r, "yMin", Value(box.Empty() ? none : box.y0 / kTwips));
  m.SetOf(r, "yMax", Value(box.Empty() ? none : box.y1 / kTwips));
  return Value(r);
}

// Whether what the timeline shows covers the stage point: drawings by their shapes, other
// characters by their boxes.
bool Covers(Timeline& t, const player::Matrix2D& toStage, double x, double y, int level) {
  if (level > player::PlayerWorld::kMaxNesting) return false;
  // The point is carried back into the clip's space instead of the shapes forward to the stage, so
  // drawings can be tested in their own coordinates.
  const player::Matrix2D inv = Inverse(toStage);
  const double lx = inv.a * x + inv.c * y + inv.tx, ly = inv.b * x + inv.d * y + inv.ty;
  if (t.Drawing && t.Drawing->Covers(lx, ly)) return true;
  double px, py;
  // PictureBox has to be tested first, as the far corner is set only when it succeeds.
  if (PictureBox(t, px, py) && lx >= 0 && ly >= 0 && lx <= px && ly <= py) return true;
  for (auto& [depth, node] : t.MutableEntries()) {
    const player::Matrix2D m = toStage * node->Matrix;
    if (node->Sprite) {
      // The stage point is passed on unchanged, since each level inverts its own full matrix. The
      // first hit ends the search.
      if (Covers(*node->Sprite, m, x, y, level + 1)) return true;
      continue;
    }
    SwfRect r(0, 0, 0, 0);
    if (!node->Character) continue;
    node->Character->GetBounds(r);
    if (r.Xmin >= r.Xmax && r.Ymin >= r.Ymax) continue;
    const player::Matrix2D inv = Inverse(m);
    const double lx = inv.a * x + inv.c * y + inv.tx, ly = inv.b * x + inv.d * y + inv.ty;
    // Tested in the character's own space, so a rotated character is hit within its turned box and
    // not within the larger upright box around it.
    if (lx >= r.Xmin && lx <= r.Xmax && ly >= r.Ymin && ly <= r.Ymax) return true;
  }
  return false;
}

// Both boxes of a hit test have to be measured in one space, and the stage is common to all clips.
// The timeline must not be null.
Box StageBox(Timeline* t) {
  Box box;
  AddBounds(*t, ToStage(t), box, 0);
  return box;
}

// hitTest(x, y, shapeFlag) with a stage point in pixels, or hitTest(target) by the boxes.
Value McHitTest(AvmMachine& m, AvmObject* self, Args& a) {
  Timeline* t = TimelineOf(self);
  if (!t || a.empty()) return Value(false);
  if (a.size() == 1) {
    Timeline* other = a[0].IsObject() ? TimelineOf(a[0].o) : nullptr;
    if (!other) return Value(false);
    const Box mine = StageBox(t), theirs = StageBox(other);
    // The boxes overlap when neither lies wholly beyond the other on either axis. Touching counts:
    // 0 to 100 and 100 to 200 share an edge and hit. An empty box hits nothing.
    return Value(!mine.Empty() && !theirs.Empty() && mine.x0 <= theirs.x1 && theirs.x0 <= mine.x1 &&
                 mine.y0 <= theirs.y1 && theirs.y0 <= mine.y1);
  }
  // Scripts give pixels, the boxes and matrices are in twips.
  const double x = m.ToNumber(a[0]) * kTwips, y = m.ToNumber(a[1]) * kTwips;
  if (!std::isfinite(x) || !std::isfinite(y)) return Value(false);
  if (a.size() > 2 && m.ToBoolean(a[2])) return Value(Covers(*t, ToStage(t), x, y, 0));
  const Box box = StageBox(t);
  return Value(!box.Empty() && x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1);
}

// The matrix from the clip's space to the stage's, in pixels.
player::Matrix2D ToStage(Timeline* t) {
  player::Matrix2D m;
  int guard = 0;
  while (t && t->Node && guard++ < 256) {
    // Each parent's matrix goes on the left, so a point passes through the innermost clip first.
    // The walk ends at a timeline without a node or after 256 steps. The translation stays in
    // twips, so callers scale their points by 20 first.
    m = t->Node->Matrix * m;
    t = t->Parent;
  }
  return m;
}

// Serves both directions and changes the script's point object in place; the call itself returns
// undefined.
Value McLocalToGlobal(AvmMachine& m, AvmObject* self, Args& a, bool inverse) {
  Timeline* t = TimelineOf(self);
  const Value point = Arg(a, 0);
  if (!t || !point.IsObject()) return {};
  const double x = m.ToNumber(m.GetOf(point.o, "x")) * kTwips;
  const double y = m.ToNumber(m.GetOf(point.o, "y")) * kTwips;
  const player::Matrix2D mx = ToStage(t);
  double nx, ny;
  if (!inverse) {
    nx = mx.a * x + mx.c * y + mx.tx;
    ny = mx.b * x + mx.d * y + mx.ty;
  } else {
    const double det = mx.a * mx.d - mx.b * mx.c;
    // A clip scaled to nothing has no way back from the stage, so the point keeps its values.
    if (det == 0) return {};
    const double dx = x - mx.tx, dy = y - mx.ty;
    nx = (mx.d * dx - mx.c * dy) / det;
    ny = (-mx.b * dx + mx.a * dy) / det;
  }
  m.SetOf(point.o, "x", Value(nx / kTwips));
  m.SetOf(point.o, "y", Value(ny / kTwips));
  return {};
}
Value McToGlobal(AvmMachine& m, AvmObject* self, Args& a) {
  return McLocalToGlobal(m, self, a, false);
}
Value McToLocal(AvmMachine& m, AvmObject* self, Args& a) {
  return McLocalToGlobal(m, self, a, true);
}

Value McGetUrl(AvmMachine& m, AvmObject* self, Args& a) {
  m.GetUrl(self, m.ToString(Arg(a, 0)), a.size() > 1 ? m.ToString(a[1]) : "", 0);
  return {};
}
Value McLoadMovie(AvmMachine& m, AvmObject* self, Args& a) {
  m.RequestLoad(m.ToString(Arg(a, 0)), self);
  return {};
}
Value McUnloadMovie(AvmMachine& m, AvmObject* self, Args&) {
  // Unloading goes through the same queue as loading, so the two are queued in the order the
  // script asked for them.
  m.RequestLoad("", self);
  return {};
}

// ---- TextField: its text in plain and HTML form ----

std::string DecodeEntities(const std::string& s) {
  // Replaced in a single pass and never read again, so "&amp;lt;" gives "&lt;" and not "<". The
  // non-breaking space is written as its two UTF-8 bytes. An entity that is not listed stays as it
  // is.
  static const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"},   {"&gt;", ">"},          {"&quot;", "\""},
      {"&apos;", "'"}, {"&nbsp;", "\xC2\xA0"}, {"&amp;", "&"}};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool replaced = false;
    if (s[i] == '&') {
      for (const auto& [from, to] : entities) {
        if (s.compare(i, std::strlen(from), from) == 0) {
          out += to;
          i += std::strlen(from);
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += s[i++];
  }
  return out;
}

// The text of HTML: tags dropped, paragraph and line breaks as carriage returns.
std::string TextOfHtml(const std::string& html) {
  std::string text;
  for (size_t i = 0; i < html.size(); ++i) {
    if (html[i] != '<') {
      text += html[i];
      continue;
    }
    const size_t end = html.find('>', i);
    // A "<" that is never closed drops the rest of the text.
    if (end == std::string::npos) break;
    std::string tag = html.substr(i + 1, end - i - 1);
    for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A paragraph ends its line with its closing tag, so "<p>A</p><p>B</p>" becomes A, return, B,
    // return.
    if (tag == "br" || tag == "br/" || tag == "br /" || tag == "/p") text += '\r';
    i = end;
  }
  // Entities are decoded after the tags are gone; otherwise "&lt;b&gt;", which is meant to be
  // read, would turn into a tag and vanish.
  return DecodeEntities(text);
}

std::string FieldText(AvmObject* self) {
  if (!self) return {};
  auto it = self->internal.find("text");
  return it == self->internal.end() ? std::string() : it->second.s;
}

// The clip and name of the variable a field is bound to ("name", "path.name", "path:name"
// from the field's own clip); false for a field without one.
bool BoundVariable(AvmMachine& m, AvmObject* field, AvmObject*& clip, std::string& name) {
  const auto variable = field->internal.find("variable");
  const auto parent = field->internal.find("parentClip");
  if (variable == field->internal.end() || parent == field->internal.end() ||
      !variable->second.IsString() || !parent->second.IsObject())
    return false;
  const std::string& path = variable->second.s;
  // The name starts after the last colon or dot: "panel.score" is score in panel, and
  // "/menu:score" is score in menu below the root. With ":score" the path is empty, so the field's
  // own parent clip answers.
  const size_t cut = path.find_last_of(":.");
  clip = cut == std::string::npos ? parent->second.o
                                  : m.ResolveTarget(parent->second.o, path.substr(0, cut));
  name = cut == std::string::npos ? path : path.substr(cut + 1);
  return clip && !name.empty();
}

// A bound field shows its variable's value once the variable is there.
Value TfGetText(AvmMachine& m, AvmObject* self, Args&) {
  AvmObject* clip = nullptr;
  std::string name;
  if (self && BoundVariable(m, self, clip, name)) {
    const Value v = m.GetOf(clip, name);
    // Until the variable exists, the field shows its own text.
    if (!v.IsUndefined()) return Value(m.ToString(v));
  }
  return Value(FieldText(self));
}
Value TfSetText(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  self->internal["text"] = Value(m.ToString(Arg(a, 0)));
  AvmObject* clip = nullptr;
  std::string name;
  // The variable is written along with the field's own text, as the getter prefers it and would
  // otherwise go on showing the old value.
  if (BoundVariable(m, self, clip, name)) m.SetOf(clip, name, self->internal["text"]);
  return {};
}
Value TfGetHtmlText(AvmMachine&, AvmObject* self, Args&) {
  return Value(FieldText(self));
}
Value TfSetHtmlText(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const std::string v = m.ToString(Arg(a, 0));
  // Tags are taken out only while the field's html property is true; otherwise the string is kept
  // as written, tags and all.
  self->internal["text"] = Value(m.ToBoolean(m.GetOf(self, "html")) ? TextOfHtml(v) : v);
  return {};
}
Value TfGetLength(AvmMachine&, AvmObject* self, Args&) {
  return Value(static_cast<double>(FieldText(self).size()));
}

// Defines a property answered by native functions and hidden from enumeration. Passing no setter
// leaves it without one, as for length.
void FieldAccessor(AvmMachine& m, AvmObject* proto, const char* name, NativeFn get, NativeFn set) {
  Property& p = proto->Put(m.Key(name), name, Value());
  p.getter = m.NewNative(get);
  p.setter = set ? m.NewNative(set) : nullptr;
  p.flags = PropFlag::DontEnum;
}

Value TfGetDepth(AvmMachine&, AvmObject* self, Args&) {
  if (!self) return {};
  const auto it = self->internal.find("depth");
  return it == self->internal.end() ? Value() : it->second;
}

// What is defined here sits on the prototype that text fields share, so the values serve as
// defaults until a field gets its own. The text itself is kept inside each field and reached
// through the accessors.
void InstallTextField(AvmMachine& m, AvmObject* proto) {
  FieldAccessor(m, proto, "text", TfGetText, TfSetText);
  FieldAccessor(m, proto, "htmlText", TfGetHtmlText, TfSetHtmlText);
  FieldAccessor(m, proto, "length", TfGetLength, nullptr);
  const std::pair<const char*, Value> defaults[] = {{"html", Value(false)},
                                                    {"autoSize", Value("none")},
                                                    {"border", Value(false)},
                                                    {"background", Value(false)},
                                                    {"multiline", Value(false)},
                                                    {"wordWrap", Value(false)},
                                                    {"selectable", Value(true)},
                                                    {"type", Value("dynamic")},
                                                    {"variable", Value::Null()},
                                                    {"maxChars", Value::Null()},
                                                    {"embedFonts", Value(false)},
                                                    {"password", Value(false)},
                                                    {"condenseWhite", Value(false)},
                                                    {"textColor", Value(0)},
                                                    {"borderColor", Value(0)},
                                                    {"backgroundColor", Value(0xFFFFFF)},
                                                    {"mouseWheelEnabled", Value(true)},
                                                    {"restrict", Value::Null()}};
  for (const auto& [name, v] : defaults) m.Define(proto, name, v);
  for (const char* name : {"setTextFormat", "setNewTextFormat", "replaceSel", "removeTextField"})
    m.DefineNative(proto, name, McNothing);
  m.DefineNative(proto, "getDepth", TfGetDepth);
}

}  // namespace

// Builds the constructors and prototypes of the clip classes and puts them among the globals.
// Prototype and constructor refer to each other, and the prototype link can't be deleted by
// scripts.
void InstallClipClasses(AvmMachine& m) {
  AvmObject* proto = m.NewPlain();
  AvmObject* ctor = m.NewNative(McNothing);
  m.Define(ctor, "prototype", Value(proto), PropFlag::DontEnum | PropFlag::DontDelete);
  m.Define(proto, "constructor", Value(ctor));
  m.Define(m.Global(), "MovieClip", Value(ctor));
  const std::pair<const char*, NativeFn> fns[] = {{"play", McPlay},
                                                  {"stop", McStop},
                                                  {"gotoAndPlay", McGotoAndPlay},
                                                  {"gotoAndStop", McGotoAndStop},
                                                  {"nextFrame", McNextFrame},
                                                  {"prevFrame", McPrevFrame},
                                                  {"getDepth", McGetDepth},
                                                  {"getBytesLoaded", McBytes},
                                                  {"getBytesTotal", McBytes},
                                                  {"startDrag", McNothing},
                                                  {"stopDrag", McNothing},
                                                  {"attachMovie", McAttachMovie},
                                                  {"createEmptyMovieClip", McCreateEmpty},
                                                  {"duplicateMovieClip", McDuplicate},
                                                  {"removeMovieClip", McRemove},
                                                  {"swapDepths", McSwapDepths},
                                                  {"getNextHighestDepth", McNextHighestDepth},
                                                  {"getInstanceAtDepth", McInstanceAtDepth},
                                                  {"createTextField", McCreateTextField},
                                                  {"getBounds", McGetBounds},
                                                  {"getRect", McGetBounds},
                                                  {"hitTest", McHitTest},
                                                  {"localToGlobal", McToGlobal},
                                                  {"globalToLocal", McToLocal},
                                                  {"setMask", McNothing},
                                                  {"loadMovie", McLoadMovie},
                                                  {"getURL", McGetUrl},
                                                  {"unloadMovie", McUnloadMovie}};
  for (const auto& [name, fn] : fns) m.DefineNative(proto, name, fn);
  InstallDrawing(m, proto);
  // Clips whose object is made after this get the prototype with the methods above; an object that
  // exists already keeps the one it was made with.
  m.SetProtos(nullptr, nullptr, nullptr, nullptr, proto);
  // CharacterObject looks these two up among the globals by the same names when it picks the
  // prototype for an instance, so the spelling has to agree in both places.
  for (const char* name : {"Button", "TextField"}) {
    AvmObject* p = m.NewPlain();
    AvmObject* c = m.NewNative(McNothing);
    m.Define(c, "prototype", Value(p), PropFlag::DontEnum | PropFlag::DontDelete);
    m.Define(p, "constructor", Value(c));
    m.Define(m.Global(), name, Value(c));
    if (std::string(name) == "TextField") InstallTextField(m, p);
  }
}

}  // namespace trevanne::avm1
