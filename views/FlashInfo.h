// The movie as lists, the models behind the movie window's list views: instance names, frame
// labels, the library with what each symbol uses and is used by, special tags, the frames of
// the main timeline and the layers of one frame (the scripts are listed by ScriptEntries).
// Each list is built once from the movie, so that filtering, sorting and searching never go
// back to the model; an entry refers to the tags it lists and holds their texts as the movie
// stores them (bytes in the movie's encoding).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/As.h"
#include "core/BaseObj.h"
#include "timeline/DisplayList.h"

namespace trevanne {

class DefineSpriteTag;
class Flash;
class ObjList;
class Tag;

// Bits of the actions that a library or layer entry shows.
namespace EntryActions {
inline constexpr uint8_t Actions = 0x01, ClipActions = 0x02, ButtonActions = 0x04;
}  // namespace EntryActions

// In every entry, Owner is the sprite whose timeline holds the item (none: the main timeline)
// and FrameIndex is 1-based within that timeline.
class InstanceNameEntry : public oBaseObj {
 public:
  OWN_OBJECT_ID(InstanceNameEntry, InstanceNameEntry);
  DefineSpriteTag* Owner = nullptr;
  int32_t FrameIndex = 0;
  Tag* Character = nullptr;  // the character placed; none when it names none or it is gone
  std::string Name = "?";

  InstanceNameEntry() { ObjectID = ObjID::InstanceNameEntry; }
};

class FrameLabelEntry : public oBaseObj {
 public:
  OWN_OBJECT_ID(FrameLabelEntry, FrameLabelEntry);
  DefineSpriteTag* Owner = nullptr;
  int32_t FrameIndex = 0;
  std::string Label = "?";
  bool Anchor = false;  // a named anchor

  FrameLabelEntry() { ObjectID = ObjID::FrameLabelEntry; }
};

class LibraryEntry : public oBaseObj {
 public:
  OWN_OBJECT_ID(LibraryEntry, LibraryEntry);
  Tag* Character = nullptr;
  uint8_t ActionFlags = 0;  // EntryActions
  std::string Uses;         // each character ID it uses, followed by a blank
  std::string UsedBy;  // each character that uses it, followed by a blank; "Timeline" at the end
                       // when the main timeline shows it or starts it as a sound

  LibraryEntry() { ObjectID = ObjID::LibraryEntry; }
};

class SpecialTagEntry : public oBaseObj {
 public:
  OWN_OBJECT_ID(SpecialTagEntry, SpecialTagEntry);
  Tag* SpecialTag = nullptr;
  DefineSpriteTag* Owner = nullptr;
  int32_t FrameIndex = 0;  // 0 when the frame is not known

  SpecialTagEntry() { ObjectID = ObjID::SpecialTagEntry; }
};

// A frame of the main timeline as its replay left the display list.
class FrameEntry : public oBaseObj {
 public:
  OWN_OBJECT_ID(FrameEntry, FrameEntry);
  int32_t FrameIndex = 0;
  std::string LabelsText;
  int FrameState = 0;                   // LayerList::FrameState bits
  uint16_t SoundFlags = 0;              // LayerList sound flag bits
  std::vector<uint16_t> StartedSounds;  // only with LayerList::StartSoundFlag
  bool Changed = false;

  FrameEntry() { ObjectID = ObjID::FrameEntry; }
};

// One entry of the display list in one frame.
class LayerEntry : public oBaseObj {
 public:
  OWN_OBJECT_ID(LayerEntry, LayerEntry);
  Layer LayerCopy;  // owned: the values of the display-list entry
  Tag* Character = nullptr;
  uint8_t Actions = 0;     // EntryActions
  std::string NamePrefix;  // "[name] " for a named instance
  int32_t FrameIndex = 0;
  uint16_t Depth = 0;

  explicit LayerEntry(const Layer& layer);
};

// Each builder empties its list first and reports progress in a busy session. An error ends
// the building and leaves the entries made so far.
void BuildInstanceNameEntries(Flash& movie, ObjList& entries);
void BuildFrameLabelEntries(Flash& movie, ObjList& entries);
// Every character in dictionary order with its dependencies both ways.
void BuildLibraryEntries(Flash& movie, ObjList& entries);
void BuildSpecialTagEntries(Flash& movie, ObjList& entries);
// Every frame of the main timeline; the display list is rewound afterwards.
void BuildFrameEntries(Flash& movie, ObjList& entries);
// The display list at frame (replayed to it, and left there), the greatest depth first.
void BuildLayerEntries(Flash& movie, int32_t frame, ObjList& entries);

// Codes of the tags that the special-tags list shows.
bool IsSpecialTagCode(uint32_t code);
// EntryActions of a character: a button with actions, or a sprite's action flags.
uint8_t CharacterActionFlags(const Tag* character);

}  // namespace trevanne
