#include "core/Platform.h"

#include <cstdio>

namespace trevanne {
namespace {

class HeadlessPlatform final : public PlatformServices {
 public:
  Answer AskQuestion(const std::string&, const std::string&) override { return Answer::Yes; }
  void ShowDebugMessage(const std::string& text) override {
    std::fprintf(stderr, "Debug Warning: %s\n", text.c_str());
  }
};

// Never destroyed, so that finalization checks of other units can still report.
PlatformServices* Headless() {
  static auto* headless = new HeadlessPlatform;
  return headless;
}

PlatformServices* current = nullptr;

}  // namespace

PlatformServices& Platform() { return current ? *current : *Headless(); }

void SetPlatform(PlatformServices* services) { current = services; }

}  // namespace trevanne
