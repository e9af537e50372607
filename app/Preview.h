// The shared preview window: plays the selection of the active movie window. Every entry
// point does nothing while the window is closed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace trevanne {
class Dict;
class Flash;
class Frame;
class Layer;
class SwfRect;
class Tag;
class oBaseObj;
}  // namespace trevanne

namespace trevanne::app {

// Opens the window beside the main window (or brings it to the front), and closes it.
void OpenPreview(QWidget* mainWindow);
void ClosePreview();
bool PreviewOpen();
// False when the program was built without its player: the window never opens then.
bool PreviewAvailable();
// The open window (the owner of its help page); nullptr while it is closed.
QWidget* PreviewWindow();

// actionsMode: 0 actions enabled, 1 actions converted to stop, 2 actions dropped.
// bg: six hex digits RRGGBB.
void PreviewTag(Tag& tag, int actionsMode, const std::string& bg, bool play);
// A frame of a timeline (the movie, or a DefineSprite tag); all: every entry of the display
// list, else only those touched in the frame.
void PreviewFrame(Frame& frame, oBaseObj& timeline, bool all, const std::string& bg,
                  int actionsMode);
void PreviewLayer(Layer& layer, Dict& dict, const SwfRect& bounds, const std::string& bg,
                  int actionsMode);
// Frames from .. to (1-based) of the main timeline, restricted to the visible depths.
void PreviewFrames(Flash& movie, int from, int to, const std::string& bg, int actionsMode,
                   bool withoutClipDepth, const std::vector<uint16_t>& depths);
void ClearPreview();
// The background colour changed: shown at once.
void SetPreviewBkgColor(const std::string& bg);

}  // namespace trevanne::app
