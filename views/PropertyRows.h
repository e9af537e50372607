// The property panel of a movie window: a caption, an icon and rows of property and value for
// whatever is selected (the whole movie, a frame, a placed instance, a tag), built as plain
// data so that the panel only shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne {

class Dict;
class Flash;
class Frame;
class Layer;
class Tag;
class oBaseObj;

struct PropertyRow {
  std::string Property;
  std::string Value;
  bool operator==(const PropertyRow&) const = default;
};
using PropertyRows = std::vector<PropertyRow>;

// Icons of the panel's caption (indices of the movie window's icon strip).
namespace PanelIcon {
inline constexpr int None = 47, Movie = 17, Frame = 20, Timeline = 19;
}  // namespace PanelIcon

struct PropertyPanel {
  std::string Caption;
  PropertyRows Rows;
  int Icon = PanelIcon::None;
};

void AddMovieRows(const Flash& movie, PropertyRows& rows);
// Frame n of its timeline; rate is the movie's frame rate (8.8 fixed point).
void AddFrameRows(const Frame& frame, int32_t n, uint16_t rate, PropertyRows& rows);
void AddLayerRows(const Layer& layer, const Dict* dict, PropertyRows& rows);
// The head is the tag's kind, data size and frame; firstFrameNo shifts the frame number.
void AddTagRows(Tag& tag, bool withHead, int32_t firstFrameNo, PropertyRows& rows);

// What the selection logic hands to the panel.
struct PanelSelection {
  Flash* Movie = nullptr;
  oBaseObj* TraceEntry = nullptr;  // an entry of a list view, or the movie for the timeline
  int SelectionKind = 0;           // of a timeline selection: 0 none, 1 all, 2 frames, 3 cells
  int32_t TimelineX = 0;
  int32_t CursorDepth = -1;  // the depth of the cursor's layer row
  const Layer* Cell = nullptr;
  int32_t FirstFrameNo = 1;
};

// Texts in UTF-8. A failure part way leaves the rows made so far in panel.
void FillPropertyPanel(const PanelSelection& selection, PropertyPanel& panel);

}  // namespace trevanne
