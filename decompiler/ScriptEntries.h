// The scripts of a movie as a list of entries: frame scripts, clip scripts and button scripts
// in the order of the movie's timelines and dictionary, the list that the movie window's
// script view shows and the data report writes out. Each entry says where its script lives
// and which object carries it, so that neither needs the model's structure again.
#pragma once

#include <cstdint>
#include <string>

#include "core/As.h"
#include "core/BaseObj.h"

namespace trevanne {

class DefineSpriteTag;
class Flash;
class ObjList;
class PlaceObject2Tag;
class ScriptTextTarget;
class Tag;

class ScriptEntry : public oBaseObj {
 public:
  OWN_OBJECT_ID(ScriptEntry, ScriptEntry);
  enum : uint8_t { FrameScript = 1, ClipScript = 2, ButtonScript = 4 };

  uint8_t Kind = 0;
  DefineSpriteTag* Owner = nullptr;      // the sprite whose timeline holds it; none: main timeline
  int32_t FrameIndex = 0;                // 1-based within that timeline
  Tag* Character = nullptr;              // of a clip script: the character placed, when it resolves
  Tag* Button = nullptr;                 // of a button script
  PlaceObject2Tag* Placement = nullptr;  // of a clip script: the tag with the clip actions

  ScriptEntry() { ObjectID = ObjID::ScriptEntry; }
};

// Empties entries, then lists the main timeline's scripts and those of every dictionary item
// in dictionary order. A frame gives one entry for all its DoAction tags, and a sprite with
// init clips one entry at frame 1 that stands for them and frame 1's scripts.
void BuildScriptEntries(Flash& movie, ObjList& entries);

// «Symbol 3 MovieClip Frame 2», «Instance of Symbol 4 MovieClip "ball" in Frame 1», for
// display; empty for an entry of no known kind.
std::string ScriptEntryLocation(const ScriptEntry& entry, const Flash& movie);
// What the entry's text is generated from: a frame, a PlaceObject2 tag or a button; none for
// an entry of no known kind or a frame that is gone.
oBaseObj* ScriptEntryObject(const ScriptEntry& entry, Flash& movie);

// For each entry in list order: a rule of 70 "-", the location, the rule again and the text of
// the entry's scripts as plain lines (pcode and forceVersion as for DecompileASObj); the line
// "!!!ERROR" takes the place of the rest when the entry fails.
void WriteScriptEntryTexts(Flash& movie, const ObjList& entries, ScriptTextTarget& out, bool pcode,
                           int forceVersion);
// The same inside a busy session of the caller's, whose progress it takes from 0 to 90.
void WriteScriptEntrySections(Flash& movie, const ObjList& entries, ScriptTextTarget& out,
                              bool pcode, int forceVersion);

}  // namespace trevanne
