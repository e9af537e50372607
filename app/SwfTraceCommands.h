// Trace Selected: the selected entry shown where it comes from, in another view of the movie
// window (a frame row with its layer, a library row, a timeline cell). A row that the options
// hide is shown by switching the option on.
#pragma once

#include <cstdint>

namespace trevanne {
class Tag;
}  // namespace trevanne

namespace trevanne::app {

class TSwfForm;

class SwfTraceCommands {
 public:
  // Binds ActionTraceSelected.
  explicit SwfTraceCommands(TSwfForm& window);

  // The enabling rule: an entry to trace is selected.
  bool CanTrace() const;
  void UpdateActions();
  // alternate: the second target of the entry (the library for a timeline cell, the timeline
  // for a library symbol or a layer).
  void TraceSelected(bool alternate);

 private:
  void TraceTimelineCell(bool alternate);
  void ShowFrameRow(int32_t frame, int32_t chrID, int32_t depth);
  void ShowLayerRow(int32_t chrID, int32_t depth);
  void ShowLibraryRow(const Tag* tag);
  void ShowInTimeline(int32_t frame, int32_t chrID);
  // The frame and the timeline row of the layer at depth (none: the whole frame column).
  void SelectTimelineFrame(int32_t frame, int32_t depth);
  // The timeline row of the layer at depth; -1 for none.
  int32_t TimelineRowOfDepth(int32_t depth) const;
  int32_t FrameOfTag(const Tag* tag) const;

  TSwfForm& window_;
};

}  // namespace trevanne::app
