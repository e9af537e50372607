// Process-wide switches that a writer sets for the duration of one operation and that change
// how some tags write themselves. Each is set through a scope object, which restores the
// previous value on every way out.
#pragma once

#include <string>

namespace trevanne {

struct ExportSwitches {
  // While the preview writes its movie, imported assets point at a substitute file.
  bool ImportRedirection = false;
  std::string RedirectedImportPath;  // the substitute movie's path
  // While a tag's dependencies are collected, some tags write less (video frames).
  bool CollectingDependencies = false;
};

ExportSwitches& Switches();

template <class T>
class SwitchScope {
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
