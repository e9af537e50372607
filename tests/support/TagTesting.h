// Helpers for tests of tag bodies: records read from and written to bytes, movies in memory, and
// the questions and warnings that the model logged.
#pragma once

#include <string>

#include "core/ErrorManager.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TestVectors.h"

namespace trevanne::test {

// The log holds msg as a warning (msg as the model passes it, before formatting).
inline bool WasWarned(const std::string& msg) {
  const std::string line = ErrorManager::FormatErrorMsg(msg) + ". [Warning]";
  for (const auto& l : Errors().Log()) {
    if (l == line) return true;
  }
  return false;
}

// The log holds msg as a question, answered either way.
inline bool WasAsked(const std::string& msg) {
  const std::string start = ErrorManager::FormatErrorMsg(msg) + ". Do you want to continue?";
  for (const auto& l : Errors().Log()) {
    if (l.rfind(start, 0) == 0) return true;
  }
  return false;
}

}  // namespace trevanne::test
