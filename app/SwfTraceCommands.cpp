/*
 * Finds the selected entry in another view and selects it there: the Frames, Layers or Library
 * list, or the timeline. TraceSelected takes the entry from the update manager, works out a frame,
 * depth, character or tag from its type, and passes that to one of the Show functions. These
 * switch the tab, search the list, and if a filter hides the row, turn the filter off, rebuild the
 * list and search once more. Throughout, -1 means that a frame, depth, character or row isn't
 * known.
 */
#include "app/SwfTraceCommands.h"

#include <QAction>
#include <QTabWidget>
#include <QTableView>

#include "app/SwfForm.h"
#include "app/SwfLists.h"
#include "app/SwfWindowOptions.h"
#include "app/TimelineHost.h"
#include "decompiler/ScriptEntries.h"
#include "model/SpriteTags.h"
#include "timeline/TimelineReplay.h"
#include "views/FlashInfo.h"

namespace trevanne::app {

SwfTraceCommands::SwfTraceCommands(TSwfForm& window) : window_(window) {
  // The action runs the plain trace; the alternate target is reached through a call with true.
  window_.Actions().Bind(SwfAction::TraceSelected, [this] { TraceSelected(false); });
}

bool SwfTraceCommands::CanTrace() const {
  return window_.Manager().TraceEntry != nullptr;
}

void SwfTraceCommands::UpdateActions() {
  window_.Action(SwfAction::TraceSelected)->setEnabled(CanTrace());
}

// Rows count from 1 and Layers from 0: with depths 1, 5 and 9, depth 5 is found at index 1 and
// gives row 2. The loop runs to the end, so the last of several equal depths wins.
int32_t SwfTraceCommands::TimelineRowOfDepth(int32_t depth) const {
  const ttimelineinfo& timeline = window_.TimelineData();
  int32_t row = -1;
  for (int32_t r = 1; r <= timeline.LayerCount(); ++r) {
    if (timeline.Layers[static_cast<size_t>(r - 1)]->Depth == depth) row = r;
  }
  return row;
}

void SwfTraceCommands::SelectTimelineFrame(int32_t frame, int32_t depth) {
  const int32_t row = TimelineRowOfDepth(depth);
  // A depth without a row still shows the frame: row 0 is passed with the fifth argument true.
  window_.Timeline()->SelectInTimeline(frame, row == -1 ? 0 : row, 0, 0, row == -1, false);
  window_.Tabs()->setCurrentIndex(TabTimeline);
}

void SwfTraceCommands::ShowFrameRow(int32_t frame, int32_t chrID, int32_t depth) {
  window_.Tabs()->setCurrentIndex(TabFrames);
  QTableView* frames = window_.ListView(EntryList::Frames);
  // Cleared so that SelectedRow below tells whether this search found the frame, and not what was
  // selected before.
  frames->clearSelection();
  const auto atFrame = [frame](const oBaseObj* e) {
    return static_cast<const FrameEntry*>(e)->FrameIndex == frame;
  };
  // If only frames 1 and 4 are listed and 3 is wanted, the first pass finds nothing, unmodified
  // frames are switched on and the list is rebuilt, and the second pass selects 3. An empty list
  // or a switch that reports false ends the search early.
  for (int pass = 0; pass < 2; ++pass) {
    if (const int row = window_.FindRow(EntryList::Frames, atFrame); row >= 0)
      SelectRow(frames, row);
    if (SelectedRow(frames) >= 0 || window_.EntryCount(EntryList::Frames) == 0) break;
    if (!window_.WindowOptions().SwitchUnmodifiedFramesOn()) break;
    window_.RebuildFrames();
  }
  frames->setFocus();
  window_.FramesListFocused(EntryList::Frames);
  // The layer comes last, so the focus ends in the Layers list when a layer is found and stays in
  // the Frames list otherwise.
  ShowLayerRow(chrID, depth);
}

void SwfTraceCommands::ShowLayerRow(int32_t chrID, int32_t depth) {
  QTableView* layers = window_.ListView(EntryList::Layers);
  const auto wanted = [chrID, depth](const oBaseObj* e) {
    const auto* entry = static_cast<const LayerEntry*>(e);
    // A known depth decides alone; chrID counts only when depth is -1.
    return depth != -1 ? entry->Depth == depth : entry->LayerCopy.ReadID == chrID;
  };
  for (int pass = 0; pass < 2; ++pass) {
    // With neither value known there is no layer to look for, and the list keeps its selection.
    if (depth == -1 && chrID == -1) break;
    // Only a search by character clears the old selection. A search by depth keeps it, and a row
    // still selected ends the loop below.
    if (chrID != -1 && depth == -1) layers->clearSelection();
    if (const int row = window_.FindRow(EntryList::Layers, wanted); row >= 0) {
      SelectRow(layers, row);
      layers->setFocus();
      window_.FramesListFocused(EntryList::Layers);
    }
    if (SelectedRow(layers) >= 0 || window_.EntryCount(EntryList::Layers) == 0) break;
    if (!window_.WindowOptions().SwitchUnmodifiedLayersOn()) break;
    window_.RebuildLayers();
  }
}

void SwfTraceCommands::ShowLibraryRow(const Tag* tag) {
  window_.Tabs()->setCurrentIndex(TabLibrary);
  QTableView* library = window_.ListView(EntryList::Library);
  library->clearSelection();
  for (int pass = 0; pass < 2; ++pass) {
    const int row = window_.FindRow(EntryList::Library, [tag](const oBaseObj* e) {
      // Compares the tag object itself and not its number, so only the entry of this very tag
      // matches.
      return static_cast<const LibraryEntry*>(e)->Character == tag;
    });
    if (row >= 0) {
      SelectRow(library, row);
      library->setFocus();
      return;
    }
    if (window_.EntryCount(EntryList::Library) == 0 ||
        !window_.WindowOptions().SwitchLibraryFiltersOn())
      return;
    window_.RebuildLibrary();
  }
}

void SwfTraceCommands::ShowInTimeline(int32_t frame, int32_t chrID) {
  TtlForm* timeline = window_.Timeline();
  if (!timeline->HasData()) return;
  Flash& movie = window_.Movie();
  int32_t row = -1;
  if (chrID != -1) {
    // LayersOf gives the layers as they stand after GotoFrame, so the frame has to be set first.
    // The first layer with the character gives the depth, and the depth gives the row.
    GotoFrame(movie.Frames, frame, &movie.MovieDict);
    for (const Layer* layer : LayersOf(movie.Frames).Items()) {
      if (layer->ReadID != chrID) continue;
      row = TimelineRowOfDepth(layer->Depth);
      break;
    }
  }
  window_.Tabs()->setCurrentIndex(TabTimeline);
  if (row != -1)
    timeline->SelectInTimeline(frame, row, 0, 0, false, false);
  else
    timeline->SelectInTimeline(frame, 0, 0, 0, true, false);
}

int32_t SwfTraceCommands::FrameOfTag(const Tag* tag) const {
  if (!tag || !tag->TagFrame) return -1;
  const int32_t index = window_.Movie().Frames.IndexOf(tag->TagFrame);
  // Index 0 counts as no frame, just like a tag that isn't found: 0 gives -1, while 5 gives 5.
  return index > 0 ? index : -1;
}

void SwfTraceCommands::TraceTimelineCell(bool alternate) {
  const UpdateManager& manager = window_.Manager();
  Flash& movie = window_.Movie();
  const int32_t y = manager.TimelineY, x = manager.TimelineX;
  const int32_t b = manager.DepthOfRow(y);
  // The test for -1 has to precede the cast below, which would turn it into depth 65535. A cell
  // without a layer or a known character falls through to the Frames list.
  if (alternate && b != -1) {
    GotoFrame(movie.Frames, x, &movie.MovieDict);
    const Layer* layer = LayersOf(movie.Frames).FirstAtDepth(static_cast<uint16_t>(b));
    if (Tag* character = layer ? layer->Character(&movie.MovieDict) : nullptr) {
      ShowLibraryRow(character);
      return;
    }
  }
  ShowFrameRow(x, -1, b);
}

void SwfTraceCommands::TraceSelected(bool alternate) {
  FlushUpdate();
  // Read after the flush, which may replace the entry. The layer depth is forgotten even when
  // there is nothing to trace.
  oBaseObj* entry = window_.Manager().TraceEntry;
  window_.ForgetLayerDepth();
  if (!entry) return;
  // The movie itself as entry means that a timeline cell is selected; its place is in TimelineX
  // and TimelineY.
  if (entry == &window_.Movie()) {
    TraceTimelineCell(alternate);
    return;
  }
  // An entry of a name, a label or a script traces into the symbol that holds it, or else the
  // frame.
  const auto showOwner = [this](const Tag* owner, int32_t frame) {
    if (owner)
      ShowLibraryRow(owner);
    else
      ShowFrameRow(frame, -1, -1);
  };
  switch (entry->ObjectID) {
    case ObjID::InstanceNameEntry: {
      auto* e = static_cast<InstanceNameEntry*>(entry);
      showOwner(e->Owner, e->FrameIndex);
      break;
    }
    case ObjID::FrameLabelEntry: {
      auto* e = static_cast<FrameLabelEntry*>(entry);
      showOwner(e->Owner, e->FrameIndex);
      break;
    }
    case ObjID::ScriptEntry: {
      auto* e = static_cast<ScriptEntry*>(entry);
      // A button's script leads to the button itself, whatever symbol or frame holds it.
      if (e->Kind == ScriptEntry::ButtonScript)
        ShowLibraryRow(e->Button);
      else
        showOwner(e->Owner, e->FrameIndex);
      break;
    }
    case ObjID::LibraryEntry: {
      Tag* tag = static_cast<LibraryEntry*>(entry)->Character;
      const int32_t frame = FrameOfTag(tag);
      // A null tag gives -1 too, so tag->ChrID below is read only when there is a tag.
      if (frame < 0) break;
      if (alternate)
        ShowInTimeline(frame, tag->ChrID);
      else
        ShowFrameRow(frame, tag->ChrID, -1);
      break;
    }
    case ObjID::SpecialTagEntry: {
      Tag* tag = static_cast<SpecialTagEntry*>(entry)->SpecialTag;
      const int32_t frame = FrameOfTag(tag);
      if (frame >= 0) ShowFrameRow(frame, tag->ChrID, -1);
      break;
    }
    case ObjID::FrameEntry: {
      if (!window_.Timeline()->HasData()) break;
      const auto* layer =
          static_cast<LayerEntry*>(SelectedEntry(window_.ListView(EntryList::Layers)));
      // The layer selected beside the frame picks the timeline row; without one, -1 selects the
      // frame with no layer.
      SelectTimelineFrame(static_cast<FrameEntry*>(entry)->FrameIndex, layer ? layer->Depth : -1);
      break;
    }
    case ObjID::LayerEntry: {
      auto* e = static_cast<LayerEntry*>(entry);
      // The plain trace of a layer needs a character to show in the library, the alternate one
      // needs a timeline with data; otherwise nothing happens.
      if (alternate) {
        if (window_.Timeline()->HasData()) SelectTimelineFrame(e->FrameIndex, e->Depth);
      } else if (e->Character) {
        ShowLibraryRow(e->Character);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace trevanne::app
