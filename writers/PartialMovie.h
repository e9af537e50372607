// What the four writers of partial movies (a symbol, a frame, one placed instance, a range of
// frames) share: the switches they hold while they run, the start of every new movie, the
// round trip of written tags through a scratch stream into a frame of the new movie, and the
// tags that only the new movie needs.
#pragma once

#include <cstdint>
#include <string>

#include "actions/ActScript.h"
#include "model/ExportSwitches.h"

namespace trevanne {

class Dict;
class Flash;
class Frame;
class SwfRect;
class SwfStream;
class FrameLabelTag;
class PlaceObjectTag;
class PlaceObject2Tag;
class RemoveObjectTag;
class RemoveObject2Tag;
class StartSoundTag;

// The actions mode of the writer, and the import redirection as its caller set it, for as long
// as the writer runs; both go back to what they were on every way out.
class PartialWriteScope {
 public:
  explicit PartialWriteScope(uint8_t actionsMode);
  PartialWriteScope(const PartialWriteScope&) = delete;
  PartialWriteScope& operator=(const PartialWriteScope&) = delete;

 private:
  ScriptExportModeScope mode_;
  SwitchScope<bool> redirection_;
  SwitchScope<std::string> redirectedPath_;
};

// The header of the new movie: the source's version and frame rate, the stage given, and a
// copy of the source's background colour when it has one.
void StartPartialMovie(Flash& movie, const Dict& source, const SwfRect& stage);
void SetStage(Flash& movie, const SwfRect& stage);
void SetFrameRate(Flash& movie, uint16_t rate);
// A copied background colour becomes white; a movie without one stays without.
void WhitenBackground(Flash& movie);
// The frame count in the header and the special tags related to their characters.
void FinishPartialMovie(Flash& movie);

// Builds into movie and finishes it, also when the build fails (the movie then keeps what was
// built so far and the failure goes on).
template <class Build>
void BuildPartialMovie(Flash& movie, Build build) {
  try {
    build();
  } catch (...) {
    try {
      FinishPartialMovie(movie);
    } catch (...) {
      // the build's own failure is the one that goes on
    }
    throw;
  }
  FinishPartialMovie(movie);
}

// Appends an empty frame to the new movie.
Frame& AddFrame(Flash& movie);
// Ends what s holds with a ShowFrame, reads it back as the tags of frame and empties s.
void ReadBackAsFrame(SwfStream& s, Flash& movie, Frame& frame);
Frame& ReadBackAsNewFrame(SwfStream& s, Flash& movie);

// Writes a whole tag record of code around body, always in the long form, as the system
// writes the shapes it makes itself.
void WriteLongTagRecord(SwfStream& s, uint16_t code, const SwfStream& body);

// Tags made for the new movie, at the end of frame or, with position, before the tag there.
PlaceObjectTag* AddPlaceObject(Frame& frame, Flash& movie, int32_t id, uint16_t depth);
PlaceObject2Tag* AddPlaceObject2(Frame& frame, Flash& movie, uint8_t flags, uint16_t depth,
                                 int32_t id = 0xFFFF, uint16_t ratio = 0);
RemoveObjectTag* AddRemoveObject(Frame& frame, Flash& movie, int32_t id, uint16_t depth,
                                 int32_t position = 0);
RemoveObject2Tag* AddRemoveObject2(Frame& frame, Flash& movie, uint16_t depth,
                                   int32_t position = 0);
FrameLabelTag* AddFrameLabel(Frame& frame, Flash& movie, const std::string& name,
                             int32_t position = 0);
StartSoundTag* AddStartSound(Frame& frame, Flash& movie, int32_t soundID);

}  // namespace trevanne
