/*
 * Creates the tag object that matches a SWF tag code. NewTag lets Make choose the class from the
 * code, then records the code on the object, because several codes share one generic class. The
 * frame is handed to NewObj, but nothing here adds the tag to the frame's list of tags; that is
 * left to the caller.
 */
#include "swf/uNewTag.h"

#include "swf/ControlTags.h"
#include "swf/oFrame.h"
#include "swf/oTag.h"
#include "tags/ActionTags.h"
#include "tags/AssetTags.h"
#include "tags/DisplayTags.h"
#include "tags/SpriteTags.h"

namespace trevanne {
namespace {

Tag* Make(uint32_t code, Frame* frame) {
  switch (code) {
    case TagCode::PlaceObject:
      return NewObj<PlaceObjectTag>(frame);
    case TagCode::RemoveObject:
      return NewObj<RemoveObjectTag>(frame);
    case TagCode::PlaceObject2:
      return NewObj<PlaceObject2Tag>(frame);
    case TagCode::RemoveObject2:
      return NewObj<RemoveObject2Tag>(frame);
    case TagCode::SetBkgColor:
      return NewObj<SetBkgColorTag>(frame);
    case TagCode::FrameLabel:
      return NewObj<FrameLabelTag>(frame);
    case TagCode::DefineSprite:
      return NewObj<DefineSpriteTag>(frame);
    case TagCode::DoAction:
      return NewObj<DoActionTag>(frame);
    case TagCode::InitClip:
      return NewObj<InitClipTag>(frame);
    case TagCode::ExportAssets:
      return NewObj<ExportAssetsTag>(frame);
    case TagCode::ImportAssets:
      return NewObj<ImportAssetsTag>(frame);
    // Characters whose bodies are kept raw behind their ID.
    case TagCode::DefineShape:
    case TagCode::DefineBits:
    case TagCode::DefineButton:
    case TagCode::DefineFont:
    case TagCode::DefineText:
    case TagCode::DefineSound:
    case TagCode::DefineBitsLossless:
    case TagCode::DefineBitsJpeg2:
    case TagCode::DefineShape2:
    case TagCode::DefineShape3:
    case TagCode::DefineText2:
    case TagCode::DefineButton2:
    case TagCode::DefineBitsJpeg3:
    case TagCode::DefineBitsLossless2:
    case TagCode::DefineEditText:
    case TagCode::DefineMovie:
    case TagCode::DefineMorph:
    case TagCode::DefineFont2:
    case TagCode::VideoStream:
      return NewObj<oGenericChrTag>(frame);
    // Special tags that belong to the character their body starts with.
    case TagCode::DefineFontInfo:
    case TagCode::DefineButtonSound:
    case TagCode::DefineButtonCXForm:
    case TagCode::NewFontInfo:
      return NewObj<oGenericRelatedTag>(frame);
    default:
      // An unlisted code still yields a tag, so unfamiliar tags go down the same path as known
      // ones.
      return NewObj<oGenericTag>(frame);
  }
}

}  // namespace

Tag* NewTag(uint32_t code, Frame* frame) {
  Tag* tag = Make(code, frame);
  // The class alone doesn't tell the code: oGenericChrTag stands for nineteen of them. Without
  // this line those tags could not be told apart later. The cast keeps the low 16 bits.
  tag->TagID = static_cast<uint16_t>(code);
  return tag;
}

}  // namespace trevanne
