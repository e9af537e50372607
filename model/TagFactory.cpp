#include "model/TagFactory.h"

#include "model/ActionTags.h"
#include "model/AssetTags.h"
#include "model/BitmapTags.h"
#include "model/ButtonTags.h"
#include "model/ControlTags.h"
#include "model/DisplayTags.h"
#include "model/FontTags.h"
#include "model/Frame.h"
#include "model/MorphShapes.h"
#include "model/Shapes.h"
#include "model/SoundTags.h"
#include "model/SpriteTags.h"
#include "model/Tag.h"
#include "model/TextTags.h"
#include "model/VideoTags.h"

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
    case TagCode::DefineFont:
      return NewObj<DefineFontTag>(frame);
    case TagCode::DefineFont2:
      return NewObj<DefineFont2Tag>(frame);
    case TagCode::DefineFontInfo:
      return NewObj<DefineFontInfoTag>(frame);
    case TagCode::NewFontInfo:
      return NewObj<DefineFontInfo2Tag>(frame);
    case TagCode::DefineText:
      return NewObj<DefineTextTag>(frame, false);
    case TagCode::DefineText2:
      return NewObj<DefineTextTag>(frame, true);
    case TagCode::DefineEditText:
      return NewObj<DefineEditTextTag>(frame);
    case TagCode::DefineButton:
      return NewObj<DefineButtonTag>(frame);
    case TagCode::DefineButton2:
      return NewObj<DefineButton2Tag>(frame);
    case TagCode::DefineButtonSound:
      return NewObj<DefineButtonSoundTag>(frame);
    case TagCode::DefineButtonCXForm:
      return NewObj<DefineButtonCXFormTag>(frame);
    case TagCode::DefineSound:
      return NewObj<tDefineSoundTag>(frame);
    case TagCode::StartSound:
      return NewObj<StartSoundTag>(frame);
    case TagCode::DefineBits:
      return NewObj<DefineBitsTag>(frame);
    case TagCode::DefineBitsJpeg2:
      return NewObj<DefineBitsJPEG2Tag>(frame);
    case TagCode::DefineBitsJpeg3:
      return NewObj<DefineBitsJPEG3Tag>(frame);
    case TagCode::DefineBitsLossless:
      return NewObj<DefineBitsLosslessTag>(frame);
    case TagCode::DefineBitsLossless2:
      return NewObj<DefineBitsLossless2Tag>(frame);
    case TagCode::DefineMovie:
      return NewObj<DefineMovieTag>(frame);
    case TagCode::VideoStream:
      return NewObj<VideoStreamTag>(frame);
    case TagCode::VideoData:
      return NewObj<VideoDataTag>(frame);
    case TagCode::DefineShape:
    case TagCode::DefineShape2:
    case TagCode::DefineShape3:
      return NewObj<DefineShapeTag>(frame, static_cast<uint16_t>(code));
    case TagCode::DefineMorph:
      return NewObj<DefineMorphShapeTag>(frame);
    default:
      return NewObj<oGenericTag>(frame);
  }
}

}  // namespace

Tag* NewTag(uint32_t code, Frame* frame) {
  Tag* tag = Make(code, frame);
  tag->TagID = static_cast<uint16_t>(code);
  return tag;
}

}  // namespace trevanne
