// The order in which Tab moves the keyboard focus: the clips, buttons and input texts of the
// stage that take part, by their tabIndex when any of them has one, otherwise by the top left
// corner of their bounds on the stage, row by row.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/Tag.h"
#include "model/TextTags.h"
#include "player/DisplayTree.h"
#include "player/avm1/AvmFocus.h"
#include "player/avm1/AvmMachine.h"
#include "swf/SwfRecords.h"

namespace trevanne::avm1::focus {
namespace {

struct Candidate {
  AvmObject* object;
  double x, y;   // the top left corner of its bounds on the stage, in twips
  bool byPlace;  // it takes part in the order by place (else only by its tabIndex)
  bool indexed;  // it has a tabIndex
  int32_t index;
};

// A bounding box in twips; empty until a point is added.
struct Box {
  double x0 = INFINITY, y0 = INFINITY;
  void Add(const player::Matrix2D& m, const SwfRect& r) {
    for (const double x : {static_cast<double>(r.Xmin), static_cast<double>(r.Xmax)}) {
      for (const double y : {static_cast<double>(r.Ymin), static_cast<double>(r.Ymax)}) {
        x0 = std::min(x0, m.a * x + m.c * y + m.tx);
        y0 = std::min(y0, m.b * x + m.d * y + m.ty);
      }
    }
  }
};

void AddBounds(player::Timeline& t, const player::Matrix2D& m, Box& box, int level) {
  if (level > player::PlayerWorld::kMaxNesting) return;
  for (auto& [depth, node] : t.MutableEntries()) {
    const player::Matrix2D nm = m * node->Matrix;
    if (node->Sprite) {
      AddBounds(*node->Sprite, nm, box, level + 1);
    } else if (node->Character) {
      SwfRect r(0, 0, 0, 0);
      node->Character->GetBounds(r);
      box.Add(nm, r);
    }
  }
}

bool ExplicitlyFalse(AvmMachine& m, AvmObject* o, const char* name) {
  const Value v = m.GetOf(o, name);
  return !v.IsUndefined() && !m.ToBoolean(v);
}

bool IsInputText(AvmMachine& m, AvmObject* field, const Tag* tag) {
  const Value type = m.GetOf(field, "type");
  if (type.IsString()) return type.s == "input";
  constexpr uint16_t kReadOnly = 0x0008;
  const auto* edit = As<DefineEditTextTag>(tag);
  return edit && !edit->Has(kReadOnly);
}

class Gatherer {
 public:
  explicit Gatherer(AvmMachine& m) : m_(m) {}

  std::vector<Candidate> From(player::Timeline& root) {
    AvmObject* clip = m_.ClipObject(&root);
    if (!ExplicitlyFalse(m_, clip, "tabChildren")) Children(root, player::Matrix2D(), 0);
    return std::move(out_);
  }

 private:
  void Children(player::Timeline& t, const player::Matrix2D& stage, int level) {
    if (level > player::PlayerWorld::kMaxNesting) return;
    for (auto& [depth, node] : t.MutableEntries()) {
      const player::Matrix2D m = stage * node->Matrix;
      if (node->Sprite)
        Sprite(*node->Sprite, m, level);
      else
        Character(t, *node, m);
    }
  }

  void Sprite(player::Timeline& t, const player::Matrix2D& m, int level) {
    AvmObject* clip = m_.ClipObject(&t);
    if (ExplicitlyFalse(m_, clip, "_visible")) return;
    const Value enabled = m_.GetOf(clip, "tabEnabled");
    const bool takesPart = enabled.IsUndefined() ? ActsAsButton(m_, clip) : m_.ToBoolean(enabled);
    Box box;
    AddBounds(t, m, box, level + 1);
    Add(clip, box, takesPart, !enabled.IsUndefined() && !m_.ToBoolean(enabled));
    if (!ExplicitlyFalse(m_, clip, "tabChildren")) Children(t, m, level + 1);
  }

  void Character(player::Timeline& t, player::DisplayNode& node, const player::Matrix2D& m) {
    const uint16_t id = node.Character ? node.Character->TagID : 0;
    const bool button = id == TagCode::DefineButton || id == TagCode::DefineButton2;
    if (!button && id != TagCode::DefineEditText) return;
    AvmObject* o = m_.CharacterObject(&node, &t);
    if (ExplicitlyFalse(m_, o, "_visible")) return;
    if (!button && !IsInputText(m_, o, node.Character)) return;
    Box box;
    SwfRect r(0, 0, 0, 0);
    node.Character->GetBounds(r);
    box.Add(m, r);
    const bool disabled = ExplicitlyFalse(m_, o, "tabEnabled");
    Add(o, box, !disabled, disabled);
  }

  // takesPart: in the order by place; disabled: not even by a tabIndex.
  void Add(AvmObject* o, const Box& box, bool takesPart, bool disabled) {
    constexpr size_t kMaxCandidates = 100000;
    if (disabled || out_.size() >= kMaxCandidates) return;
    const Value index = m_.GetOf(o, "tabIndex");
    const bool indexed = index.IsNumber();
    if (!takesPart && !indexed) return;
    const int32_t i = indexed ? ToInt32(index.n) : 0;
    // Bounds are whole twips: corners a rounding apart are one place.
    const auto twips = [](double v) { return std::isfinite(v) ? std::round(v) : 0.0; };
    out_.push_back({o, twips(box.x0), twips(box.y0), takesPart, indexed, i});
  }

  AvmMachine& m_;
  std::vector<Candidate> out_;
};

std::vector<AvmObject*> ByIndex(const std::vector<Candidate>& all) {
  std::vector<Candidate> indexed;
  // An index of -1 keeps an object out of the order.
  for (const Candidate& c : all) {
    if (c.indexed && c.index != -1) indexed.push_back(c);
  }
  std::stable_sort(indexed.begin(), indexed.end(),
                   [](const Candidate& a, const Candidate& b) { return a.index < b.index; });
  std::vector<AvmObject*> order;
  for (const Candidate& c : indexed) order.push_back(c.object);
  return order;
}

// Objects whose corners coincide take one place: the first of them in the display list.
std::vector<AvmObject*> ByPlace(std::vector<Candidate> all) {
  all.erase(std::remove_if(all.begin(), all.end(), [](const Candidate& c) { return !c.byPlace; }),
            all.end());
  std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  std::vector<AvmObject*> order;
  for (size_t i = 0; i < all.size(); ++i) {
    if (i > 0 && all[i].x == all[i - 1].x && all[i].y == all[i - 1].y) continue;
    order.push_back(all[i].object);
  }
  return order;
}

}  // namespace

AvmObject* NextInTabOrder(AvmMachine& m, bool backwards) {
  AvmObject* root = m.RootClip();
  if (!root || !root->timeline) return nullptr;
  const std::vector<Candidate> all = Gatherer(m).From(*root->timeline);
  const bool custom =
      std::any_of(all.begin(), all.end(), [](const Candidate& c) { return c.indexed; });
  const std::vector<AvmObject*> order = custom ? ByIndex(all) : ByPlace(all);
  if (order.empty()) return nullptr;
  const auto at = std::find(order.begin(), order.end(), Current(m));
  if (at == order.end()) return backwards ? order.back() : order.front();
  const size_t i = static_cast<size_t>(at - order.begin());
  return order[backwards ? (i + order.size() - 1) % order.size() : (i + 1) % order.size()];
}

}  // namespace trevanne::avm1::focus
