// Process-wide switches that a writer sets for the duration of one operation and that change
// how some tags write themselves. Each is set through a scope object, which restores the
// previous value on every way out.
#pragma once

#include <string>

#include "core/ScopeGuard.h"

namespace trevanne {

struct ExportSwitches {
  // While the preview writes its movie, imported assets point at a substitute file.
  bool ImportRedirection = false;
  std::string RedirectedImportPath;  // the substitute movie's path
  // While a tag's dependencies are collected, some tags write less (video frames).
  bool CollectingDependencies = false;
};

ExportSwitches& Switches();

}  // namespace trevanne
