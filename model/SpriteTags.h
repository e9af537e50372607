// A sprite (movie clip) is a character with a timeline of its own, read from inside its body.
#pragma once

#include "model/Frame.h"
#include "model/Tag.h"

namespace trevanne {

class DefineSpriteTag : public Tag {
 public:
  FrameList Frames;
  uint16_t DeclaredFrameCount = 0;

  DefineSpriteTag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportPreTagsTo(SwfStream& s) override;
  void ExportPostTagsTo(SwfStream& s) override;
  // Everything its timeline ever shows.
  void GetBounds(SwfRect& rect) override;
  void DumpBody(DumpWriter& w) override;

  // A DoInitAction of this sprite is in the dictionary.
  bool HasInitClip() const;
};

}  // namespace trevanne
