#include "views/ListViewOrder.h"

#include <algorithm>
#include <compare>

#include "core/MyUtils.h"
#include "core/ObjList.h"
#include "core/StatusManager.h"
#include "decompiler/ScriptEntries.h"
#include "model/SpriteTags.h"
#include "model/TagNames.h"
#include "views/FlashInfo.h"

namespace trevanne {
namespace {

unsigned char Folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

std::weak_ordering CompareText(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (const auto order = Folded(a[i]) <=> Folded(b[i]); order != 0) return order;
  }
  return a.size() <=> b.size();
}

int32_t IDOf(const Tag* tag) {
  return tag ? tag->ChrID : 0;
}

// The key of a row in a column: a number, or a text when the column is a name or label.
struct SortKey {
  int64_t number = 0;
  const std::string* text = nullptr;
};

// The columns the three lists share after their first: the owner's ID, the frame and, where
// the entry has one, the character's ID.
template <class Entry>
bool PlaceKey(const Entry& e, int column, SortKey& key) {
  switch (column) {
    case 1:
      key.number = IDOf(e.Owner);
      return true;
    case 2:
      key.number = e.FrameIndex;
      return true;
    case 3:
      if constexpr (requires { e.Character; }) {
        key.number = IDOf(e.Character);
        return true;
      }
      return false;
  }
  return false;
}

bool KeyOf(const oBaseObj* row, int column, SortKey& key) {
  switch (row->ObjectID) {
    case ObjID::InstanceNameEntry: {
      const auto& e = static_cast<const InstanceNameEntry&>(*row);
      if (column != 0) return PlaceKey(e, column, key);
      key.text = &e.Name;
      return true;
    }
    case ObjID::FrameLabelEntry: {
      const auto& e = static_cast<const FrameLabelEntry&>(*row);
      if (column != 0) return PlaceKey(e, column, key);
      key.text = &e.Label;
      return true;
    }
    case ObjID::ScriptEntry: {
      const auto& e = static_cast<const ScriptEntry&>(*row);
      if (column != 0) return PlaceKey(e, column, key);
      key.number = e.Kind;
      return true;
    }
    default:
      return false;
  }
}

std::weak_ordering CompareKeys(const SortKey& a, const SortKey& b) {
  if (a.text && b.text) return CompareText(*a.text, *b.text);
  return a.number <=> b.number;
}

// How far caption agrees with pattern from the start, letter case aside, ending where a whole
// character ends.
size_t CommonBeginning(const std::string& caption, const std::string& pattern) {
  const size_t n = std::min(caption.size(), pattern.size());
  size_t i = 0;
  while (i < n && Folded(caption[i]) == Folded(pattern[i])) ++i;
  // Back to the first byte of a UTF-8 sequence that does not agree as a whole.
  if (i < pattern.size()) {
    while (i > 0 && (static_cast<unsigned char>(pattern[i]) & 0xC0) == 0x80) --i;
  }
  return i;
}

}  // namespace

void ListSortOrder::Click(int column) {
  Descending = column == Column ? !Descending : false;
  Column = column;
}

void SortRows(std::vector<oBaseObj*>& rows, int column, bool descending) {
  BusyScope busy("sorting");
  if (rows.empty()) return;
  SortKey probe;
  if (!KeyOf(rows.front(), column, probe)) return;
  struct Row {
    SortKey key;
    oBaseObj* entry;
  };
  std::vector<Row> keyed;
  keyed.reserve(rows.size());
  for (oBaseObj* row : rows) {
    Row r{{}, row};
    if (!KeyOf(row, column, r.key)) return;  // rows of another list: leave them
    keyed.push_back(r);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [descending](const Row& a, const Row& b) {
    const auto order = CompareKeys(a.key, b.key);
    return descending ? order > 0 : order < 0;
  });
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = keyed[i].entry;
}

std::string SearchCaption(const oBaseObj* entry, int swfVersion) {
  const std::string* text = nullptr;
  if (As<InstanceNameEntry>(entry))
    text = &static_cast<const InstanceNameEntry*>(entry)->Name;
  else if (As<FrameLabelEntry>(entry))
    text = &static_cast<const FrameLabelEntry*>(entry)->Label;
  if (!text) return {};
  return "\"" + MovieTextToUtf8(*text, swfVersion, /*escapeControls=*/true) + "\"";
}

int FindSearchRow(const std::vector<std::string>& captions, const std::string& text) {
  BusyScope busy("Searching");
  const std::string pattern = "\"" + text + "\"";
  int best = -1;
  size_t bestLength = 0;
  for (size_t row = 0; row < captions.size(); ++row) {
    const size_t length = CommonBeginning(captions[row], pattern);
    if (length > bestLength) {
      best = static_cast<int>(row);
      bestLength = length;
      if (length == pattern.size()) break;
    }
  }
  return best;
}

int LibraryIconClass(const LibraryEntry& entry) {
  return entry.Character ? CategoryOf(entry.Character->TagID) : 0;
}

int LibraryFilterOfClass(int iconClass) {
  switch (iconClass) {
    case 1:
    case 9:
      return ShowGraphics;
    case 2:
      return ShowButtons;
    case 3:
    case 10:
      return ShowMovieClips;
    case 4:
    case 12:
      return ShowText;
    case 6:
      return ShowSounds;
    case 7:
      return ShowFonts;
    case 8:
      return ShowBitmaps;
    case 11:
      return ShowImported;
    case 13:
      return ShowVideo;
    default:
      return -1;
  }
}

bool LibraryEntryListed(const LibraryEntry& entry, const LibraryFilterSet& shown) {
  const int filter = LibraryFilterOfClass(LibraryIconClass(entry));
  return filter < 0 || shown[static_cast<size_t>(filter)];
}

LibraryFilterSet LibraryFiltersInUse(const ObjList& library) {
  LibraryFilterSet used{};
  for (const oBaseObj* obj : library.Items()) {
    if (!As<LibraryEntry>(obj)) continue;
    const int filter =
        LibraryFilterOfClass(LibraryIconClass(*static_cast<const LibraryEntry*>(obj)));
    if (filter >= 0) used[static_cast<size_t>(filter)] = true;
  }
  return used;
}

bool FrameListed(const FrameEntry& entry, bool showUnmodified) {
  return showUnmodified || entry.Changed;
}

bool LayerListed(const LayerEntry& entry, bool showUnmodified) {
  return showUnmodified || entry.LayerCopy.Touched != 0;
}

}  // namespace trevanne
