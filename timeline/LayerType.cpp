/*
 * Sorts characters into the kinds that the display list and its users tell apart. The functions
 * that take a Layer look its character up in the dictionary by VirID and go by the tag code found
 * there, so the answer follows the entry's current character.
 */
#include "timeline/LayerType.h"

#include "model/ButtonTags.h"
#include "model/Dict.h"
#include "model/DisplayTags.h"
#include "timeline/DisplayList.h"

namespace trevanne {

// Codes not listed give None, among them VideoStream, which MorphOrVideoOf recognizes instead.
int SymbolTypeOfCode(uint32_t tagCode) {
  switch (tagCode) {
    case TagCode::DefineShape:
    case TagCode::DefineShape2:
    case TagCode::DefineShape3:
      return SymbolType::Shape;
    case TagCode::DefineButton:
    case TagCode::DefineButton2:
      return SymbolType::Button;
    case TagCode::DefineText:
    case TagCode::DefineText2:
      return SymbolType::Text;
    case TagCode::DefineEditText:
      return SymbolType::EditText;
    case TagCode::DefineSprite:
      return SymbolType::MovieClip;
    case TagCode::DefineMorph:
      return SymbolType::MorphShape;
    case TagCode::ImportAssets:
      return SymbolType::Imported;
    case TagCode::DefineBits:
    case TagCode::DefineFont:
    case TagCode::DefineSound:
    case TagCode::DefineBitsLossless:
    case TagCode::DefineBitsJpeg2:
    case TagCode::DefineBitsJpeg3:
    case TagCode::DefineBitsLossless2:
    case TagCode::DefineMovie:
    case TagCode::DefineFont2:
      return SymbolType::Other;
    default:
      return SymbolType::None;
  }
}

int SymbolTypeCode(const Layer& layer, const Dict* dict) {
  const Tag* character = dict ? dict->FindByVirID(layer.VirID) : nullptr;
  return character ? SymbolTypeOfCode(character->TagID) : SymbolType::None;
}

int MorphOrVideoOf(const Layer& layer, const Dict* dict) {
  // Without a ratio even a morph or video character gives Neither. Layer flags accumulate, so one
  // tag with a ratio is enough for later moves too.
  if (!layer.Has(PlaceObject2Tag::HasRatio)) return MorphOrVideo::Neither;
  const Tag* character = dict ? dict->FindByVirID(layer.VirID) : nullptr;
  if (!character) return MorphOrVideo::Neither;
  if (character->TagID == TagCode::DefineMorph) return MorphOrVideo::Morph;
  if (character->TagID == TagCode::VideoStream) return MorphOrVideo::Video;
  return MorphOrVideo::Neither;
}

bool IsButtonWithActions(const Tag* tag) {
  const auto* button = As<ButtonTag>(tag);
  // The null test comes first because As gives null for a tag of another type.
  return button && button->HasActions();
}

}  // namespace trevanne
