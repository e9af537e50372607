// The tags that hold action scripts on their own: DoAction (a frame's script) and DoInitAction
// (the init clip of a sprite, a special tag related to its sprite through the sprite's ID).
#pragma once

#include "actions/ActScript.h"
#include "model/Tag.h"

namespace trevanne {

class DoActionTag : public Tag {
 public:
  tActScript Script;

  DoActionTag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
};

class InitClipTag : public Tag {
 public:
  CharRef Sprite;  // the sprite ID as read (0xFFFF after Clear) and the sprite found for it
  tActScript Script;

  InitClipTag();
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  // The sprite is the one the dictionary relates the tag to (RelatedVirID), which also knows
  // sprites read after the tag.
  void ExportBodyTo(SwfStream& s) override;
  void DumpBody(DumpWriter& w) override;
  int32_t ReferencedChrID() const override;
};

}  // namespace trevanne
