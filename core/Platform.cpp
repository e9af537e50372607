#include "core/Platform.h"

#include <cstdio>

namespace trevanne {

void HeadlessPlatform::ShowDebugMessage(const std::string& text) {
  if (!quiet_) std::fprintf(stderr, "Debug Warning: %s\n", text.c_str());
}

void HeadlessPlatform::ShowMessage(const std::string& text, const std::string&) {
  if (!quiet_) std::fprintf(stderr, "%s\n", text.c_str());
}

namespace {

// Never destroyed, so that finalization checks of other units can still report.
PlatformServices* Headless() {
  static auto* headless = new HeadlessPlatform;
  return headless;
}

PlatformServices* current = nullptr;

}  // namespace

PlatformServices& Platform() {
  return current ? *current : *Headless();
}

void SetPlatform(PlatformServices* services) {
  current = services;
}

}  // namespace trevanne
