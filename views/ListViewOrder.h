// What decides the rows of the movie window's lists, apart from the entries themselves: the
// sort keys of the instance-name, frame-label and script lists, the search in the instance
// names and frame labels, the nine library filters, and which frames and layers are listed
// while unchanged ones are hidden. Rows are entries of one list; sorting orders the rows,
// never the entry list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Settings.h"

namespace trevanne {

class FrameEntry;
class LayerEntry;
class LibraryEntry;
class ObjList;
class oBaseObj;

// The column a list was last sorted by and its direction.
class ListSortOrder {
 public:
  int Column = -1;  // none yet
  bool Descending = false;

  // A click on a column header: the column sorted last turns round, another starts ascending.
  void Click(int column);
};

// Sorts rows of instance names (columns 0 name, 1 sprite ID, 2 frame, 3 the character's ID),
// frame labels (0 label, 1 sprite ID, 2 frame) or scripts (0 kind, 1 sprite ID, 2 frame, 3 the
// character's ID) in a busy session. Texts compare without regard to letter case; the sprite
// ID of the main timeline, and a missing character's ID, count as 0. Rows of other lists and
// other columns keep their order.
void SortRows(std::vector<oBaseObj*>& rows, int column, bool descending);

// The caption that the search compares: the name or label in double quotes, as UTF-8.
std::string SearchCaption(const oBaseObj* entry, int swfVersion);
// The row (0-based) for the search text: the first whose caption has the longest beginning in
// common with the text in double quotes, letter case aside; -1 without rows.
int FindSearchRow(const std::vector<std::string>& captions, const std::string& text);

// The library filters, in the order of their commands.
enum LibraryFilter : int {
  ShowMovieClips,
  ShowButtons,
  ShowGraphics,
  ShowText,
  ShowBitmaps,
  ShowSounds,
  ShowFonts,
  ShowImported,
  ShowVideo
};
using LibraryFilterSet = std::array<bool, kLibraryFilterCount>;

// The icon class of the entry's tag kind; 0 without a tag.
int LibraryIconClass(const LibraryEntry& entry);
// The filter that decides on entries of an icon class; -1 for classes that are always listed.
int LibraryFilterOfClass(int iconClass);
bool LibraryEntryListed(const LibraryEntry& entry, const LibraryFilterSet& shown);
// The filters that some entry of the library falls under, listed or not: only those can be
// switched.
LibraryFilterSet LibraryFiltersInUse(const ObjList& library);

// With unchanged frames (layers) hidden, only frames that changed (layers that the frame
// touched) are listed.
bool FrameListed(const FrameEntry& entry, bool showUnmodified);
bool LayerListed(const LayerEntry& entry, bool showUnmodified);

}  // namespace trevanne
