// A frame holds, in file order, the tags that act on the timeline; character definitions and
// special tags go to the dictionary while it is read and are written back in front of the
// first tag that needs them. A frame list is a timeline: the movie's or a sprite's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/As.h"
#include "core/ObjList.h"
#include "model/Tag.h"
#include "swf/SwfRecords.h"

namespace trevanne {

class Dict;
class FrameList;
class PlaceObject2Tag;
class SwfStream;
class Tag;
class VideoStreamTag;

// The display list that the timeline layer replays a frame list into. The frame list owns it,
// keeps it between questions and forgets it when its frames change.
class FrameReplay : public oBaseObj {
 public:
  virtual bool IsEmpty() const = 0;
};

// What the model asks of a timeline's replay. The timeline layer answers: it installs its
// answers at start-up when it is linked in. Without it a sprite has no bounds and a move finds
// no video stream.
class TimelineQuestions {
 public:
  virtual void TimelineBounds(FrameList& frames, Dict* dict, SwfRect& rect) = 0;
  // The video stream that a PlaceObject2 without a character moves, if any.
  virtual VideoStreamTag* VideoMovedBy(const PlaceObject2Tag& tag) = 0;

 protected:
  ~TimelineQuestions() = default;
};
void InstallTimelineQuestions(TimelineQuestions* answers);
TimelineQuestions* InstalledTimelineQuestions();

// Walks a movie's dictionary in reading order beside its frames while the movie is saved, so
// that each frame also writes the characters and special tags read in it that nothing used;
// the last frame writes whatever is left. Sprites with an init clip wait for the frame of
// their init clip, background colours stand where they were read.
class LeftoverWalk {
 public:
  explicit LeftoverWalk(Dict& dict);
  void WriteCharactersOf(const Frame* frame, bool last, SwfStream& s);
  void WriteSpecialsOf(const Frame* frame, bool last, SwfStream& s);

 private:
  bool WaitsForInitClip(const Tag* tag) const;

  Dict& dict_;
  int32_t nextCharacter_ = 1;
  int32_t nextSpecial_ = 1;
  std::vector<VirKey> initClipSprites_;  // sorted
};

class Frame : public ObjList {
 public:
  OWN_OBJECT_ID(Frame, Frame);
  // Characters the frame writes after its tags even when none of them uses one: a movie made
  // of a symbol alone keeps its symbol so. The frame reader never fills it.
  std::vector<VirKey> KeptCharacters;
  // The data ended before a ShowFrame closed the frame (tags after the last ShowFrame); a
  // writer leaves it so, since a ShowFrame would add a frame that scripts then run in.
  bool Unfinished = false;

  Frame();
  void Clear() override;

  Tag* GetTag(int32_t no) const;

  // Reads tags up to and including the next ShowFrame, or until dataEnd (a 1-based position
  // just past the timeline's data) is reached at a tag boundary.
  void ImportFrom(SwfStream& s, Dict* dict, bool endEndsFrame, int32_t dataEnd);
  // Writes every tag with its dependencies, the pending special tags, then ShowFrame. With
  // initClipSprites, also every sprite whose init clip was read in this frame and that is
  // not written yet, so that a sprite that exists for its init clip survives a save.
  // leftovers: the walk that writes, after the frame's tags, what was read in this frame and
  // nothing else wrote, so that a saved movie keeps it.
  void ExportTo(SwfStream& s, Dict* dict, bool initClipSprites = false,
                LeftoverWalk* leftovers = nullptr);
  void ExportPreTagsTo(SwfStream& s);
  // dict: the dictionary whose background colours read in this frame go where they stood.
  void ExportPlain(SwfStream& s, Dict* dict = nullptr);

  int32_t FrameNo() const;
  std::string Labels() const;
  int ActionFlags() const;
  int SoundFlags() const;

  bool SeperateImportAssets(SwfStream& s, Dict* dict, int32_t dataEnd);
  bool SeperateExportAssets(SwfStream& s, Dict* dict, int32_t dataEnd);

 private:
  void RouteTag(Tag* tag, Dict* dict);
  void ExportInitClipSprites(SwfStream& s, Dict* dict);
  // Writes the background colours read in this frame in front of the timeline tag at `pos`.
  void ExportColorsAt(int32_t pos, const std::vector<Tag*>& colors, SwfStream& s, Dict* dict);
  std::vector<Tag*> ColorsReadHere(const Dict* dict) const;
  void EndFrame(SwfStream& s) const;
  bool IsLastFrame() const;
};

class FrameList : public ObjList {
 public:
  OWN_OBJECT_ID(FrameList, FrameList);
  // The replay of these frames into a display list: the last frame applied (0 when none).
  int32_t CurrentFrame = 0;
  // The bounds of the whole timeline, once measured.
  SwfRect Bounds;
  bool BoundsValid = false;
  // Whether some placement of the timeline shows a video stream: -1 until it is known.
  int8_t PlacesVideo = -1;
  // The last import read the timeline's End tag.
  bool EndRead = false;

  FrameList();
  ~FrameList() override;

  // Changing the frames forgets the replay and what was learnt from the frames; appending
  // keeps the replay, which stays true for the frames it applied.
  void Clear() override;
  void DetachChild(oBaseObj* child) override;
  void DeleteObj(int32_t no) override;
  void AddObj(oBaseObj* obj) override;
  void InsertObj(oBaseObj* obj, int32_t no) override;
  oBaseObj* TakeObj(int32_t no) override;
  void SetObj(int32_t no, oBaseObj* obj) override;

  Frame* GetFrame(int32_t no) const;
  // The display list of the timeline layer (see LayersOf), kept here once it is made.
  FrameReplay* Replay() const { return replay_.get(); }
  void KeepReplay(FrameReplay* replay) { replay_.reset(replay); }
  bool HasLayers() const { return static_cast<bool>(replay_); }

  // isSprite: an End tag always ends the list, and a missing End is no fault.
  void ImportFrom(SwfStream& s, Dict* dict, int32_t declaredFrames, int32_t dataEnd, bool isSprite);
  // wholeMovie: the frames of a movie that is saved as it is, keeping every character and
  // special tag of dict, used or not, in the frame it was read in.
  void ExportTo(SwfStream& s, Dict* dict, bool wholeMovie = false);
  void ExportPreTagsTo(SwfStream& s);
  void ExportPlain(SwfStream& s, Dict* dict = nullptr);
  // The frame count a writer declares: a last frame that the file left unfinished counts
  // only when the file counted it.
  int32_t FramesToDeclare(int32_t declared) const;

 private:
  void ForgetReplay();
  void ForgetFacts();

  Owned<FrameReplay> replay_{this};
};

// The special tags that a tag's post-export wants at the end of the frame being written; none
// while no frame is being written.
PtrList* PendingSpecialTags();

}  // namespace trevanne
