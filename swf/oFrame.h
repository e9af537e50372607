// A frame holds, in file order, the tags that act on the timeline; character definitions and
// special tags go to the dictionary while it is read and are written back in front of the
// first tag that needs them. A frame list is a timeline: the movie's or a sprite's.
#pragma once

#include <cstdint>
#include <string>

#include "core/oObjList.h"

namespace trevanne {

class Dict;
class SwfStream;
class Tag;

class Frame : public ObjList {
 public:
  Frame();

  Tag* GetTag(int32_t no) const;

  // Reads tags up to and including the next ShowFrame, or until dataEnd (a 1-based position
  // just past the timeline's data) is reached at a tag boundary.
  void ImportFrom(SwfStream& s, Dict* dict, bool endEndsFrame, int32_t dataEnd);
  // Writes every tag with its dependencies, the pending special tags, then ShowFrame. With
  // initClipSprites, also every sprite whose init clip was read in this frame and that is
  // not written yet, so that a sprite that exists for its init clip survives a save.
  void ExportTo(SwfStream& s, Dict* dict, bool initClipSprites = false);
  void ExportPreTagsTo(SwfStream& s);
  void ExportPlain(SwfStream& s);

  int32_t FrameNo() const;
  std::string Labels() const;
  int ActionFlags() const;
  int SoundFlags() const;

  bool SeperateImportAssets(SwfStream& s, Dict* dict, int32_t dataEnd);
  bool SeperateExportAssets(SwfStream& s, Dict* dict, int32_t dataEnd);

 private:
  void RouteTag(Tag* tag, Dict* dict);
  void ExportInitClipSprites(SwfStream& s, Dict* dict);
};

class FrameList : public ObjList {
 public:
  FrameList();

  Frame* GetFrame(int32_t no) const;

  // isSprite: an End tag always ends the list, and a missing End is no fault.
  void ImportFrom(SwfStream& s, Dict* dict, int32_t declaredFrames, int32_t dataEnd,
                  bool isSprite);
  void ExportTo(SwfStream& s, Dict* dict, bool initClipSprites = false);
  void ExportPreTagsTo(SwfStream& s);
  void ExportPlain(SwfStream& s);
};

// The special tags that a tag's post-export wants at the end of the frame being written; none
// while no frame is being written.
PtrList* PendingSpecialTags();

}  // namespace trevanne
