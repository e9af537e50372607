// What each cell of the movie window's list views shows: its text (UTF-8) and the index of
// its icon in the window's icon strip, from the entry of its row alone.
#pragma once

#include <cstdint>
#include <string>

namespace trevanne {

class Dict;
class oBaseObj;

enum class EntryList { Frames, Layers, Library, InstanceNames, FrameLabels, Scripts, SpecialTags };

inline constexpr int kNoIcon = -1;

struct ListCell {
  std::string Text;
  int Icon = kNoIcon;
  bool operator==(const ListCell&) const = default;
};

struct ListContext {
  const Dict* MovieDict = nullptr;
  int SwfVersion = 6;
  // Frame numbers of the main timeline show shifted so that frame 1 shows as this one.
  int32_t FirstFrameNo = 1;
};

int ColumnCount(EntryList list);
// The header's caption and icon.
ListCell HeaderCell(EntryList list, int column);
ListCell CellOf(EntryList list, const oBaseObj& entry, int column, const ListContext& context);

// Icons by the frame state and the sound flag bits of a frame entry.
int FrameStateIcon(int frameState);
int SoundFlagsIcon(uint16_t soundFlags);
// Icon of the actions bits of a layer entry.
int LayerActionsIcon(uint8_t actions);

}  // namespace trevanne
