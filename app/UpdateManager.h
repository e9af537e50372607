// The selection of one movie window and the three places that show it: the shared preview
// window, the script pane and the property panel. Selections are shown a moment later, by the
// main window's timer, so that running through a list shows only the row it stops at; at most
// one update is pending in the whole program.
#pragma once

#include <QColor>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "timeline/DisplayList.h"
#include "views/PropertyRows.h"

class QLabel;
class QTextEdit;
class QTimer;
class QTreeWidget;

namespace trevanne {
class Flash;
class Frame;
class Tag;
struct ttimelineinfo;
}  // namespace trevanne

namespace trevanne::app {

// The views a selection can come from.
enum class SelectionView {
  None = 0,
  Frames = 1,
  Layers = 2,
  Library = 3,
  InstanceNames = 4,
  FrameLabels = 5,
  Scripts = 6,
  SpecialTags = 7,
  Timeline = 8
};

enum class PreviewKind { None = 0, Frame = 1, TimelineBlock = 2, Layer = 3, Tag = 4 };

// Bits of SelectionChanged: what the update leaves alone.
namespace SkipUpdate {
inline constexpr int Preview = 1, ScriptPane = 2, PropertyPanel = 4;
// A new selection redoes every part.
inline constexpr int Nothing = 0;
// An option of the script pane, or of the preview, changed: the other parts stay as they are.
inline constexpr int AllButScriptPane = Preview | PropertyPanel;
inline constexpr int AllButPreview = ScriptPane | PropertyPanel;
}  // namespace SkipUpdate

class UpdateManager {
 public:
  Flash* Movie = nullptr;

  PreviewKind Kind = PreviewKind::None;
  Frame* PreviewFrameObj = nullptr;
  oBaseObj* FrameOwner = nullptr;  // the movie, or the DefineSprite whose timeline holds it
  int32_t BlockFrom = 1, BlockTo = 1;
  bool SingleLayer = false;
  std::vector<uint16_t> VisibleDepths;
  bool AllLayers = false;
  bool WholeFrames = true;
  Layer* LayerObj = nullptr;  // the Layer copy of a layer entry
  int32_t LayerFrame = -1, LayerDepth = -1;
  Tag* PreviewTagObj = nullptr;
  std::unique_ptr<Layer> Cell;  // the display-list entry under the timeline's cursor
  oBaseObj* ScriptObject = nullptr;
  oBaseObj* SaveObject = nullptr;
  oBaseObj* TraceEntry = nullptr;
  int32_t TimelineX = 0, TimelineY = 0;
  int SelectionKind = 0;  // 0 none, 1 all, 2 frame columns, 3 block of cells

  std::string BkgColor = "000000";
  int ActionsMode = 1;
  bool Pcode = false, Colorize = true;
  int ScriptLimit = -1;
  int FlashVersion = 1;
  bool ShowUnmodifiedLayers = false;
  int32_t FirstFrameNo = 1;
  int SkipFlags = 0;

  // Links to the window's controls; any may be missing.
  QTextEdit* ScriptPane = nullptr;
  QLabel* CaptionText = nullptr;
  QTreeWidget* PropertyList = nullptr;
  QLabel* CaptionIcon = nullptr;
  ttimelineinfo* Timeline = nullptr;
  // Runs after every update: the window's enabling rules follow what the update showed.
  std::function<void()> Updated;

  UpdateManager();
  ~UpdateManager();
  UpdateManager(const UpdateManager&) = delete;
  UpdateManager& operator=(const UpdateManager&) = delete;

  // The selection fields, the background colour, the actions mode and the Flash version
  // return to their first values; options and links stay.
  void Reset();
  // Takes the selected entry of a list view (none: nothing selected) as the selection.
  void Select(SelectionView view, oBaseObj* entry);
  // Takes a timeline selection, corners as the grid reports them.
  void SelectTimeline(int32_t x, int32_t y, int32_t x2, int32_t y2);
  // The depth of a timeline row (1-based); -1 outside the rows.
  int32_t DepthOfRow(int32_t row) const;

  PanelSelection PanelInput() const;
  // The version the script generator writes for.
  int ScriptVersion() const;

 private:
  void ClearSelection();
  void SelectFrameOf(oBaseObj* owner, int32_t index);
  void SelectTimelineUnguarded(int32_t x, int32_t y, int32_t x2, int32_t y2);
};

// The main window's timer and the way to give it its callback; until one is attached updates
// stay pending until they are flushed.
void AttachUpdateTimer(QTimer* timer, std::function<void(std::function<void()>)> setCallback);
void DetachUpdateTimer();

// Shows the manager's selection a moment later, leaving out the parts of its SkipFlags. A
// pending update of the same manager merges with it (the parts either one redoes are redone);
// one of another manager runs first, so that no window's panes stay behind.
void ScheduleUpdate(UpdateManager* manager);
// Runs the pending update now when one is waiting.
void FlushUpdate();
// Forgets the pending update unrun: any (the program ends), or only the one of manager (its
// window goes).
void DropUpdate(const UpdateManager* manager = nullptr);
UpdateManager* PendingUpdate();
// Shows the manager's selection; without a manager only the preview is cleared.
void RunUpdate(UpdateManager* manager);

// Colours of the script text writer (0x00BBGGRR) as the toolkit's colours.
QColor ScriptColor(int32_t bgr);

}  // namespace trevanne::app
