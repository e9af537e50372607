/*
 * Keeps properties in a vector in creation order, scanned while short and found through a hash
 * index of positions once longer. Removal marks an entry; compaction drops marked ones later.
 * Pointers from Find or Put hold only until the vector next grows or compacts.
 */
#include "player/avm1/AvmObject.h"

namespace trevanne::avm1 {
namespace {
constexpr size_t kIndexFrom = 12;
}

Property* AvmObject::Find(const std::string& key) {
  return const_cast<Property*>(static_cast<const AvmObject*>(this)->Find(key));
}

const Property* AvmObject::Find(const std::string& key) const {
  if (props_.size() >= kIndexFrom) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &props_[it->second];
  }
  for (const Property& p : props_) {
    if (!p.dead && p.key == key) return &p;
  }
  return nullptr;
}

Property& AvmObject::Put(const std::string& key, const std::string& name, Value v) {
  if (Property* p = Find(key)) {
    p->value = std::move(v);
    return *p;
  }
  Property p;
  p.key = key;
  p.name = name;
  p.value = std::move(v);
  props_.push_back(std::move(p));
  // The twelfth entry indexes the whole vector; later ones add only themselves.
  if (props_.size() == kIndexFrom)
    Reindex();
  else if (props_.size() > kIndexFrom)
    index_[key] = static_cast<uint32_t>(props_.size() - 1);
  return props_.back();
}

bool AvmObject::Remove(const std::string& key) {
  Property* p = Find(key);
  if (!p) return false;
  p->dead = true;
  p->value = Value();
  // The indexed lookup does not test dead, so the key must leave the index here.
  index_.erase(key);
  // Of five entries, the third removal compacts (6 > 5).
  if (++dead_ * 2 > props_.size()) Compact();
  return true;
}

void AvmObject::Compact() const {
  if (!dead_) return;
  std::erase_if(props_, [](const Property& p) { return p.dead; });
  dead_ = 0;
  // Erasing shifted the positions the index holds.
  Reindex();
}

void AvmObject::Reindex() const {
  index_.clear();
  if (props_.size() < kIndexFrom) return;
  for (size_t i = 0; i < props_.size(); ++i) index_[props_[i].key] = static_cast<uint32_t>(i);
}

}  // namespace trevanne::avm1
