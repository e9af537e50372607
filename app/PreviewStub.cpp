// The preview entry points of a program built without the player: there is never a window, so
// every one of them does nothing.
#include "app/Preview.h"

namespace trevanne::app {

bool PreviewAvailable() {
  return false;
}
void OpenPreview(QWidget*) {}
void ClosePreview() {}
bool PreviewOpen() {
  return false;
}
QWidget* PreviewWindow() {
  return nullptr;
}
void PreviewTag(Tag&, int, const std::string&, bool) {}
void PreviewFrame(Frame&, oBaseObj&, bool, const std::string&, int) {}
void PreviewLayer(Layer&, Dict&, const SwfRect&, const std::string&, int) {}
void PreviewFrames(Flash&, int, int, const std::string&, int, bool, const std::vector<uint16_t>&) {}
void ClearPreview() {}
void SetPreviewBkgColor(const std::string&) {}

}  // namespace trevanne::app
