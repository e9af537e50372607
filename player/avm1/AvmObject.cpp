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
    if (p.key == key) return &p;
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
  if (props_.size() == kIndexFrom)
    Reindex();
  else if (props_.size() > kIndexFrom)
    index_[key] = static_cast<uint32_t>(props_.size() - 1);
  return props_.back();
}

bool AvmObject::Remove(const std::string& key) {
  for (size_t i = 0; i < props_.size(); ++i) {
    if (props_[i].key != key) continue;
    props_.erase(props_.begin() + static_cast<std::ptrdiff_t>(i));
    Reindex();
    return true;
  }
  return false;
}

void AvmObject::Reindex() {
  index_.clear();
  if (props_.size() < kIndexFrom) return;
  for (size_t i = 0; i < props_.size(); ++i) index_[props_[i].key] = static_cast<uint32_t>(i);
}

}  // namespace trevanne::avm1
