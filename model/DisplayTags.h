// The tags that change the display list: placements and removals. They stay in their frames
// and refer to characters through CharRef, so that a placement writes the character's current
// ID and exports the character in front of itself.
#pragma once

#include <string>
#include <vector>

#include "actions/ClipActions.h"
#include "model/Tag.h"
#include "swf/SwfRecords.h"

namespace trevanne {

class PlaceObjectTag : public Tag {
 public:
  CharRef Character;
  uint16_t Depth = 0;
  SwfMatrix Matrix;
  bool HasColorTransform = false;
  CXForm ColorTransform{false};

  PlaceObjectTag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportPreTagsTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;
  void DumpBody(DumpWriter& w) override;
};

class RemoveObjectTag : public Tag {
 public:
  CharRef Character;
  uint16_t Depth = 0;

  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportPreTagsTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
};

class RemoveObject2Tag : public Tag {
 public:
  uint16_t Depth = 0;

  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
};

class PlaceObject2Tag : public Tag {
 public:
  enum : uint8_t {
    Move = 0x01,
    HasCharacter = 0x02,
    HasMatrix = 0x04,
    HasColorTransform = 0x08,
    HasRatio = 0x10,
    HasName = 0x20,
    HasClipDepth = 0x40,
    HasClipActionsFlag = 0x80,
  };

  uint8_t Flags = 0;
  CharRef Character;
  std::string Name;
  uint16_t Depth = 0;
  SwfMatrix Matrix;
  CXForm ColorTransform{true};
  uint16_t Ratio = 0;
  uint16_t ClipDepth = 0;
  ClipActionList ClipActions;
  // The name is stored before the clip depth, as players read it, in every version.
  uint8_t ClipDepthAfterName = 1;

  PlaceObject2Tag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportPreTagsTo(SwfStream& s) override;
  // The due frames of the video stream it places or moves.
  void ExportPostTagsTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;
  void DumpBody(DumpWriter& w) override;
  bool HasClipActions() const override { return Flags & HasClipActionsFlag; }
  bool Has(uint8_t flag) const { return Flags & flag; }
};

}  // namespace trevanne
