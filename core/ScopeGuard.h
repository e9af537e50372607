// The scope objects of the system: each undoes a change on every way out of its scope,
// exceptions included, so that no early return or error leaves a flag, a counter or a bracket
// behind.
#pragma once

#include <utility>

namespace trevanne {

// Runs undo when the scope ends: `ScopeGuard endUpdate([&] { target.EndUpdate(); });`.
template <class Undo>
class [[nodiscard]] ScopeGuard {
 public:
  explicit ScopeGuard(Undo undo) : undo_(std::move(undo)) {}
  ~ScopeGuard() { undo_(); }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  Undo undo_;
};

// Sets field to value for the scope, and puts back the value it had before.
template <class T>
class [[nodiscard]] SwitchScope {
 public:
  SwitchScope(T& field, T value) : field_(field), saved_(field) { field_ = std::move(value); }
  ~SwitchScope() { field_ = std::move(saved_); }
  SwitchScope(const SwitchScope&) = delete;
  SwitchScope& operator=(const SwitchScope&) = delete;

 private:
  T& field_;
  T saved_;
};

}  // namespace trevanne
