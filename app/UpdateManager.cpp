/*
 * Turns a selection into what a preview, a script pane and a property list show. Select and
 * SelectTimeline translate a list entry or a timeline block into the fields of an UpdateManager,
 * and RunUpdate brings the three views in line with them. ScheduleUpdate delays that work through
 * a single pending slot shared by all managers, which is run by the timer, by FlushUpdate or when
 * another manager takes the slot. Because the slot holds a plain pointer, a manager withdraws
 * itself when destroyed.
 */
#include "app/UpdateManager.h"

#include <QLabel>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "app/Preview.h"
#include "app/QtPlatform.h"
#include "app/ScriptPane.h"
#include "app/SwfImages.h"
#include "core/ErrorManager.h"
#include "core/ScopeGuard.h"
#include "core/StatusManager.h"
#include "decompiler/DecompileASObj.h"
#include "decompiler/ScriptEntries.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/MovieDump.h"
#include "model/SpriteTags.h"
#include "swf/TagDump.h"
#include "timeline/TimelineInfo.h"
#include "timeline/TimelineReplay.h"
#include "views/FlashInfo.h"

namespace trevanne::app {
namespace {

// The timer belongs to whoever attached it. The skip flags are kept beside the pending manager, so
// that changes to its own SkipFlags made while it waits do not count.
struct UpdateTimer {
  QTimer* timer = nullptr;
  std::function<void(std::function<void()>)> setCallback;
  UpdateManager* pending = nullptr;
  int pendingSkip = SkipUpdate::Nothing;
};

UpdateTimer& Deferred() {
  static UpdateTimer deferred;
  return deferred;
}

// Without an attached timer a filled slot counts as running, so FlushUpdate still finds the work.
bool TimerRunning() {
  const UpdateTimer& d = Deferred();
  return d.timer ? d.timer->isActive() : d.pending != nullptr;
}

void StopTimer() {
  if (QTimer* timer = Deferred().timer) timer->stop();
}

// Empties the slot before running, so an update scheduled from within the run, for example by the
// Updated callback, is kept for later. Stopping the timer first makes this a single run even with
// a repeating timer.
void RunPending() {
  StopTimer();
  UpdateManager* manager = Deferred().pending;
  Deferred().pending = nullptr;
  if (manager) manager->SkipFlags = Deferred().pendingSkip;
  RunUpdate(manager);
}

// Another window's selection is shown before this one takes the timer, so that its script pane
// and panel never stay behind; its preview is left out when the new update draws it anyway.
void RunOtherPending(int skip) {
  UpdateTimer& d = Deferred();
  // When the new request leaves out the preview, the waiting update keeps its own flag, since
  // nothing would draw over its preview.
  if (!(skip & SkipUpdate::Preview)) d.pendingSkip |= SkipUpdate::Preview;
  RunPending();
}

FrameList* FramesOf(oBaseObj* owner) {
  if (auto* sprite = As<DefineSpriteTag>(owner)) return &sprite->Frames;
  if (auto* movie = As<Flash>(owner)) return &movie->Frames;
  return nullptr;
}

// A case that has something to draw returns; one that breaks out falls to ClearPreview, so no
// stale picture remains. Movie is used unchecked because RunUpdate has already tested it.
void UpdatePreview(UpdateManager& m) {
  BusyScope busy("Updating preview");
  switch (m.Kind) {
    case PreviewKind::Frame:
      if (m.PreviewFrameObj && m.FrameOwner) {
        PreviewFrame(*m.PreviewFrameObj, *m.FrameOwner, m.ShowUnmodifiedLayers, m.BkgColor,
                     m.ActionsMode);
        return;
      }
      break;
    case PreviewKind::TimelineBlock:
      // Empty when every layer in the block is hidden; the preview is then cleared.
      if (!m.VisibleDepths.empty()) {
        PreviewFrames(*m.Movie, m.BlockFrom, m.BlockTo, m.BkgColor, m.ActionsMode, m.SingleLayer,
                      m.VisibleDepths);
        return;
      }
      break;
    case PreviewKind::Layer:
      if (m.LayerObj) {
        const SwfRect& stage = m.Movie->MovieDict.Header.FrameSize;
        PreviewLayer(*m.LayerObj, m.Movie->MovieDict, stage, m.BkgColor, m.ActionsMode);
        return;
      }
      break;
    case PreviewKind::Tag:
      if (m.PreviewTagObj) {
        PreviewTag(*m.PreviewTagObj, m.ActionsMode, m.BkgColor, true);
        return;
      }
      break;
    case PreviewKind::None:
      break;
  }
  ClearPreview();
}

// The tags whose text is scripts: the placements with clip actions, buttons and sprites.
bool HasScriptText(const oBaseObj& object) {
  if (!As<Tag>(&object)) return true;
  const uint16_t code = static_cast<const Tag&>(object).TagID;
  return code == TagCode::PlaceObject2 || code == TagCode::DefineButton ||
         code == TagCode::DefineButton2 || code == TagCode::DefineSprite;
}

// A character without scripts (a shape, a text, a font, ...) shows its parsed values, plain,
// so that every library row shows something. A huge one shows its first lines.
QString CharacterDumpText(Tag& tag, int version) {
  constexpr int kMaxLines = 5000;
  DumpWriter writer(version);
  DumpTag(writer, tag);
  QString text = ToQt(writer.Result());
  // Starting at -1 makes the first search begin at 0. A text with fewer than 5000 line breaks is
  // returned whole from the loop; otherwise cut ends on the 5000th break, where the text is
  // truncated.
  qsizetype cut = -1;
  for (int line = 0; line < kMaxLines; ++line) {
    cut = text.indexOf(QLatin1Char('\n'), cut + 1);
    if (cut < 0) return text;
  }
  text.truncate(cut);
  return text + QStringLiteral("\n...");
}

void UpdateScriptPane(UpdateManager& m) {
  if (!m.ScriptPane) return;
  if (m.ScriptObject && !HasScriptText(*m.ScriptObject)) {
    ClearScriptPane(m.ScriptPane);
    // The cast to Tag holds because HasScriptText answers false only for tags.
    m.ScriptPane->setPlainText(
        CharacterDumpText(static_cast<Tag&>(*m.ScriptObject), m.Movie->Version()));
    return;
  }
  BusyScope busy("Decompiling");
  ClearScriptPane(m.ScriptPane);
  m.ScriptPane->append(QStringLiteral("updating"));
  ClearScriptPane(m.ScriptPane);
  if (m.ScriptObject) {
    TextEditTarget target(m.ScriptPane);
    // Everything written is one edit of the pane, laid out once at its end.
    target.BeginUpdate();
    const ScopeGuard endUpdate([&target] { target.EndUpdate(); });
    DecompileASObj(m.ScriptObject, &target, m.Colorize, m.ScriptLimit, m.ScriptVersion(),
                   &m.Movie->MovieDict, m.Pcode);
  }
  // Runs after the edit has ended and shows the text from its first line.
  QTextCursor top(m.ScriptPane->document());
  top.movePosition(QTextCursor::Start);
  m.ScriptPane->setTextCursor(top);
  m.ScriptPane->ensureCursorVisible();
}

// Each widget is optional: a missing list still leaves the caption and icon updated.
void ShowPanel(UpdateManager& m, const PropertyPanel& panel) {
  if (m.CaptionText) m.CaptionText->setText(ToQt(panel.Caption));
  if (m.CaptionIcon) {
    m.CaptionIcon->clear();
    m.CaptionIcon->setPixmap(SwfIcon(panel.Icon).pixmap(16, 16));
  }
  if (!m.PropertyList) return;
  m.PropertyList->clear();
  QList<QTreeWidgetItem*> items;
  for (const PropertyRow& row : panel.Rows)
    items.push_back(new QTreeWidgetItem(QStringList{ToQt(row.Property), ToQt(row.Value)}));
  m.PropertyList->addTopLevelItems(items);
}

void UpdatePropertyPanel(UpdateManager& m) {
  BusyScope busy("Updating info");
  // Declared outside the try block so that the rows filled in before an exception survive it.
  PropertyPanel panel;
  try {
    FillPropertyPanel(m.PanelInput(), panel);
  } catch (const MyException&) {
    // The panel shows what was made before the fault.
  }
  ShowPanel(m, panel);
}

}  // namespace

UpdateManager::UpdateManager() = default;

UpdateManager::~UpdateManager() {
  // Otherwise the timer would later run an update on a destroyed manager.
  DropUpdate(this);
}

void UpdateManager::Reset() {
  ClearSelection();
  TimelineX = TimelineY = 0;
  SelectionKind = 0;
  BkgColor = "000000";
  ActionsMode = 1;
  FlashVersion = 1;
  SkipFlags = 0;
}

// Clears what is selected but keeps Movie, the timeline and the widgets, so the manager can take a
// new selection at once.
void UpdateManager::ClearSelection() {
  Kind = PreviewKind::None;
  PreviewFrameObj = nullptr;
  FrameOwner = nullptr;
  BlockFrom = BlockTo = 1;
  SingleLayer = false;
  VisibleDepths.clear();
  AllLayers = false;
  WholeFrames = true;
  LayerObj = nullptr;
  LayerFrame = LayerDepth = -1;
  PreviewTagObj = nullptr;
  Cell.reset();
  ScriptObject = SaveObject = TraceEntry = nullptr;
}

// Frame numbers start at 1, and a null owner means the movie itself. For a frame that does not
// exist the kind stays Frame with a null object, which UpdatePreview answers by clearing.
void UpdateManager::SelectFrameOf(oBaseObj* owner, int32_t index) {
  Kind = PreviewKind::Frame;
  FrameOwner = owner ? owner : Movie;
  FrameList* frames = FramesOf(FrameOwner);
  // A sprite of no frames still lists its init clips as its frame 1.
  const bool present = frames && index >= 1 && index <= frames->Count();
  PreviewFrameObj = present ? frames->GetFrame(index) : nullptr;
}

// The entry's type must match the view, since the casts are unchecked. TraceEntry is set last and
// stays null for a view without a case.
void UpdateManager::Select(SelectionView view, oBaseObj* entry) {
  Kind = PreviewKind::None;
  ScriptObject = SaveObject = TraceEntry = nullptr;
  if (!entry || !Movie) return;
  switch (view) {
    case SelectionView::Frames: {
      auto* frame = static_cast<FrameEntry*>(entry);
      SelectFrameOf(Movie, frame->FrameIndex);
      ScriptObject = SaveObject = PreviewFrameObj;
      break;
    }
    case SelectionView::Layers: {
      auto* layer = static_cast<LayerEntry*>(entry);
      Kind = PreviewKind::Layer;
      // Points into the entry, so the entry has to live until the delayed update has run.
      LayerObj = &layer->LayerCopy;
      LayerFrame = layer->FrameIndex;
      LayerDepth = layer->Depth;
      ScriptObject = SaveObject = LayerObj;
      break;
    }
    case SelectionView::Library:
      Kind = PreviewKind::Tag;
      PreviewTagObj = static_cast<LibraryEntry*>(entry)->Character;
      ScriptObject = SaveObject = PreviewTagObj;
      break;
    case SelectionView::InstanceNames: {
      auto* name = static_cast<InstanceNameEntry*>(entry);
      SelectFrameOf(name->Owner, name->FrameIndex);
      // ScriptObject stays null here and for frame labels, which leaves the script pane empty.
      SaveObject = PreviewFrameObj;
      break;
    }
    case SelectionView::FrameLabels: {
      auto* label = static_cast<FrameLabelEntry*>(entry);
      SelectFrameOf(label->Owner, label->FrameIndex);
      SaveObject = PreviewFrameObj;
      break;
    }
    case SelectionView::Scripts: {
      auto* script = static_cast<ScriptEntry*>(entry);
      if (script->Kind == ScriptEntry::ButtonScript) {
        Kind = PreviewKind::Tag;
        PreviewTagObj = script->Button;
        ScriptObject = SaveObject = script->Button;
      } else {
        SelectFrameOf(script->Owner, script->FrameIndex);
        SaveObject = PreviewFrameObj;
        ScriptObject = script->Kind == ScriptEntry::ClipScript
                           ? static_cast<oBaseObj*>(script->Placement)
                           : PreviewFrameObj;
        // Without that frame the sprite's own text shows its init clips.
        if (!ScriptObject) ScriptObject = script->Owner;
      }
      break;
    }
    case SelectionView::SpecialTags:
      Kind = PreviewKind::Tag;
      PreviewTagObj = static_cast<SpecialTagEntry*>(entry)->SpecialTag;
      SaveObject = PreviewTagObj;
      break;
    default:
      return;
  }
  TraceEntry = entry;
}

// Row 1 is Layers[0]. The ruler (0), the header row (-1) and rows past the last layer give -1,
// meaning no depth.
int32_t UpdateManager::DepthOfRow(int32_t row) const {
  if (!Timeline || row < 1 || row > Timeline->LayerCount()) return -1;
  return Timeline->Layers[static_cast<size_t>(row - 1)]->Depth;
}

// On an exception the selection is reduced to nothing, so the next update clears the preview and
// the script pane instead of showing a half-set state.
void UpdateManager::SelectTimeline(int32_t x, int32_t y, int32_t x2, int32_t y2) {
  try {
    SelectTimelineUnguarded(x, y, x2, y2);
  } catch (const MyException&) {
    Kind = PreviewKind::None;
    VisibleDepths.clear();
    ScriptObject = SaveObject = TraceEntry = nullptr;
    SelectionKind = 0;
  }
}

void UpdateManager::SelectTimelineUnguarded(int32_t x, int32_t y, int32_t x2, int32_t y2) {
  Kind = PreviewKind::None;
  ScriptObject = SaveObject = TraceEntry = nullptr;
  VisibleDepths.clear();
  AllLayers = false;
  WholeFrames = true;
  SingleLayer = false;
  TimelineX = x;
  TimelineY = y;
  SelectionKind = 0;
  Cell.reset();
  if (!Movie) return;
  // The cursor corner may lie on either side of the anchor, so the corners are sorted first.
  int32_t a = std::min(x, x2), c = std::max(x, x2);
  int32_t b = std::min(y, y2), d = std::max(y, y2);
  const int32_t layerCount = Timeline ? Timeline->LayerCount() : 0;
  // All zeros, or frame 0 in the header row, means no selection and stands for the whole movie,
  // all frames and all layers.
  if ((a == 0 && b == 0 && c == 0 && d == 0) || (b == -1 && d == -1 && a == 0 && c == 0)) {
    a = 1;
    c = Movie->Frames.Count();
    b = 1;
    d = layerCount;
    AllLayers = true;
    SelectionKind = 1;
  } else if ((b == -1 && d == -1) || (b == 0 && d == 0)) {
    b = 1;
    d = layerCount;
    // Takes the cursor's frame and not the start of the block: with x 8 and x2 5 the block is 5 to
    // 8 and the script comes from frame 8.
    ScriptObject = Movie->Frames.GetFrame(x);
    AllLayers = true;
    SelectionKind = 2;
  } else {
    const int32_t depth = DepthOfRow(y);
    if (depth >= 0 && x >= 1 && x <= Movie->Frames.Count()) {
      // The layer list must be brought to frame x before it is searched. The layer found is
      // copied, so Cell does not depend on later changes to that list.
      GotoFrame(Movie->Frames, x, &Movie->MovieDict);
      if (const Layer* layer = LayersOf(Movie->Frames).FirstAtDepth(static_cast<uint16_t>(depth)))
        Cell = std::make_unique<Layer>(*layer);
    }
    ScriptObject = Cell.get();
    SingleLayer = b == d;
    WholeFrames = false;
    SelectionKind = 3;
  }
  Kind = PreviewKind::TimelineBlock;
  BlockFrom = a;
  BlockTo = c;
  SaveObject = TraceEntry = Movie;
  // A block begun on the ruler or header row has b at 0 or -1, so the loop starts at row 1. Hidden
  // layers are left out.
  for (int32_t row = std::max(b, 1); Timeline && row <= std::min(d, layerCount); ++row) {
    const ttlLayer& layer = *Timeline->Layers[static_cast<size_t>(row - 1)];
    if (layer.Visible) VisibleDepths.push_back(static_cast<uint16_t>(layer.Depth));
  }
}

PanelSelection UpdateManager::PanelInput() const {
  PanelSelection s;
  // The pointers are borrowed from the manager and hold only until its selection changes.
  s.Movie = Movie;
  s.TraceEntry = TraceEntry;
  s.SelectionKind = SelectionKind;
  s.TimelineX = TimelineX;
  s.CursorDepth = DepthOfRow(TimelineY);
  s.Cell = Cell.get();
  s.FirstFrameNo = FirstFrameNo;
  return s;
}

int UpdateManager::ScriptVersion() const {
  // The higher of the two versions wins: a movie of version 6 with FlashVersion 8 gives 8. Without
  // a movie its side counts as 1.
  return std::max<int>(Movie ? Movie->Version() : 1, FlashVersion);
}

void AttachUpdateTimer(QTimer* timer, std::function<void(std::function<void()>)> setCallback) {
  Deferred().timer = timer;
  Deferred().setCallback = std::move(setCallback);
}

// Also forgets a pending update without running it. Needed before the timer is destroyed, since
// only its plain pointer is kept.
void DetachUpdateTimer() {
  StopTimer();
  Deferred() = UpdateTimer();
}

// Makes this manager the pending one. A different manager still waiting is run at once; a repeated
// request from the same one is merged, so if the first skips preview and script pane and the
// second only the preview, just the preview stays skipped.
void ScheduleUpdate(UpdateManager* manager) {
  UpdateTimer& d = Deferred();
  int skip = manager ? manager->SkipFlags : SkipUpdate::Nothing;
  if (d.pending && d.pending != manager) {
    RunOtherPending(skip);
  } else if (d.pending == manager) {
    // The parts that either request redoes are redone.
    skip &= d.pendingSkip;
  }
  StopTimer();
  d.pending = manager;
  d.pendingSkip = skip;
  if (manager) manager->SkipFlags = skip;
  if (d.setCallback) d.setCallback(RunPending);
  // Starting again restarts the 100 ms, so quick successive selections in one window lead to a
  // single update after the last.
  if (d.timer) d.timer->start(100);
}

void FlushUpdate() {
  if (TimerRunning()) RunPending();
}

// Null drops whatever is pending; otherwise another manager's update is left alone.
void DropUpdate(const UpdateManager* manager) {
  UpdateTimer& d = Deferred();
  if (manager && d.pending != manager) return;
  StopTimer();
  d.pending = nullptr;
}

UpdateManager* PendingUpdate() {
  return Deferred().pending;
}

// Without a manager or movie only the preview is cleared; the script pane and property list keep
// their contents. The flags are read once, and Updated is called after the three parts are done.
void RunUpdate(UpdateManager* manager) {
  if (!manager || !manager->Movie) {
    ClearPreview();
    return;
  }
  BusyScope busy("Updating");
  const int skip = manager->SkipFlags;
  if (!(skip & SkipUpdate::Preview)) UpdatePreview(*manager);
  if (!(skip & SkipUpdate::ScriptPane)) UpdateScriptPane(*manager);
  if (!(skip & SkipUpdate::PropertyPanel)) UpdatePropertyPanel(*manager);
  if (manager->Updated) manager->Updated();
}

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
QColor ScriptColor(int32_t bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

}  // namespace trevanne::app
