/*
 * Turns codes, flag words and tags into text for display. Tag names and categories come from the
 * tag table, with the bare number for codes beyond it; flag words are tested bit by bit and the
 * names found are strung together. SpecialTagText and SymbolDetails try one tag type after another
 * and describe the tag by the first that fits.
 */
#include "model/TagNames.h"

#include <cstdio>

#include "model/AssetTags.h"
#include "model/ControlTags.h"
#include "model/Dict.h"
#include "model/FontTags.h"
#include "model/SpriteTags.h"
#include "model/Tag.h"
#include "model/TagTable.h"
#include "model/TextTags.h"

namespace trevanne {
namespace {

// Indexed by the number of a TagCategory, so the order must follow that enum. A name too many does
// not compile, but one too few would leave a null pointer at the end.
constexpr const char* kCategories[kTagCategoryCount] = {
    "Other", "Graphic", "Button",        "MovieClip", "Text",     "Action",       "Sound",
    "Font",  "Bitmap",  "ShapeTweening", "Quicktime", "Imported", "EditableText", "EmbeddedVideo"};

std::string Join(const std::string& a, const std::string& b) {
  return a.empty() ? b : a + ", " + b;
}

std::string KeyText(uint32_t condition, bool scriptStyle) {
  // The key code sits in bits 9 to 15, above the nine transition bits: 0x1A00 shifted by 9 is 13,
  // the Enter key.
  const int key = static_cast<int>((condition >> 9) & 127);
  return scriptStyle ? "keyPress \"" + KeyName(key) + "\"" : "Key:" + KeyName(key);
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

std::string TagName(uint32_t code) {
  const TagRow* row = FindTagRow(code);
  return row ? row->name : "TagID=" + std::to_string(code);
}

int CategoryOf(uint32_t code) {
  const TagRow* row = FindTagRow(code);
  // Codes beyond the table fall under 0, Other, although CategoryName shows them by number.
  return row ? static_cast<int>(row->category) : 0;
}

std::string CategoryName(uint32_t code) {
  const TagRow* row = FindTagRow(code);
  return row ? kCategories[static_cast<int>(row->category)] : "TagID=" + std::to_string(code);
}

std::string KeyName(int key) {
  switch (key) {
    case 1:
      return "<Left>";
    case 2:
      return "<Right>";
    case 3:
      return "<Home>";
    case 4:
      return "<End>";
    case 5:
      return "<Insert>";
    case 6:
      return "<Delete>";
    case 7:
      return "<Clear>";
    case 8:
      return "<Backspace>";
    case 13:
      return "<Enter>";
    case 14:
      return "<Up>";
    case 15:
      return "<Down>";
    case 16:
      return "<PgUp>";
    case 17:
      return "<PgDn>";
    case 18:
      return "<Tab>";
    case 19:
      return "<Escape>";
    case 32:
      return "<Space>";
    default:
      break;
  }
  // Control codes without a name appear as numbers, so 9 gives <?#9>; from 33 up the code is taken
  // as the character itself, so 65 gives A.
  if (key < 32) return "<?#" + std::to_string(key) + ">";
  return std::string(1, static_cast<char>(key));
}

std::string ButtonEventNames(uint32_t condition, bool scriptStyle) {
  std::string text;
  if (condition & 0x001) text = Join(text, "rollOver");
  if (condition & 0x002) text = Join(text, "rollOut");
  if (condition & 0x004) text = Join(text, "press");
  if (condition & 0x008) text = Join(text, "release");
  // Two transitions share one script event here and in the next line, so 0x110 gives dragOut once,
  // not twice.
  if (condition & (0x010 | 0x100)) text = Join(text, "dragOut");
  if (condition & (0x020 | 0x080)) text = Join(text, "dragOver");
  if (condition & 0x040) text = Join(text, "releaseOutside");
  // 512 is key code 1 in bit 9, the lowest condition that carries a key.
  if (condition >= 512) text = Join(text, KeyText(condition, scriptStyle));
  return text;
}

std::string ButtonTransitionNames(uint32_t condition, bool scriptStyle) {
  static const char* const kTransitions[9] = {
      "IdleToOverUp",     "OverUpToIdle",      "OverUpToOverDown",
      "OverDownToOverUp", "OverDownToOutDown", "OutDownToOverDown",
      "OutDownToIdle",    "IdleToOverDown",    "OverDownToIdle"};
  std::string text;
  for (int bit = 0; bit < 9; ++bit) {
    // The bit number is the index into the names, so 0x005 gives IdleToOverUp, OverUpToOverDown.
    // Unlike ButtonEventNames, this keeps all nine transitions apart.
    if (condition & (1u << bit)) text = Join(text, kTransitions[bit]);
  }
  if (condition >= 512) text = Join(text, KeyText(condition, scriptStyle));
  return text;
}

// Every name brings its own trailing space, the last one included: 9 gives "Hit Up " and 0 an
// empty string.
std::string ButtonStateNames(uint32_t stateFlags) {
  std::string text;
  if (stateFlags & 8) text += "Hit ";
  if (stateFlags & 4) text += "Down ";
  if (stateFlags & 2) text += "Over ";
  if (stateFlags & 1) text += "Up ";
  return text;
}

std::string ClipEventNames(uint32_t eventFlags, int keyCode, std::string& handlerKeyword) {
  static const char* const kEvents[17] = {
      "load",           "enterFrame", "unload",  "mouseMove",         "mouseDown", "mouseUp",
      "keyDown",        "keyUp",      "data",    "!ComponentParams!", "press",     "release",
      "releaseOutside", "rollOver",   "rollOut", "dragOver",          "dragOut"};
  std::string text;
  // The order of kEvents is the order of the flag bits; a name moved within the array would label
  // the wrong event.
  for (int bit = 0; bit < 17; ++bit) {
    if (eventFlags & (1u << bit)) text = Join(text, kEvents[bit]);
  }
  // Bit 17 only says that a key is meant; which one comes from keyCode, not from the flags.
  if (eventFlags & (1u << 17)) text = Join(text, "keyPress \"" + KeyName(keyCode) + "\"");
  // Bits above 17 have no name and are shown in hex: 0x40002 gives "enterFrame ?00040000?".
  const uint32_t unknown = eventFlags & ~((1u << 18) - 1);
  if (unknown) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", unknown);
    text += std::string(" ?") + hex + "?";
  }
  // Bits 0 to 8, load to data, are clip events; all higher bits count as button events, unnamed
  // ones too. So 0x402, enterFrame with press, gives "onClipEvent/on", and no flags at all give
  // "onClipEvent".
  const bool clipEvents = eventFlags & 0x1FF;
  const bool buttonEvents = eventFlags & ~0x1FFu;
  handlerKeyword = !buttonEvents ? "onClipEvent" : clipEvents ? "onClipEvent/on" : "on";
  return text;
}

// A tag that defines no character is named by its code, the others by ID and category, as in
// "Symbol 12 MovieClip"; export names follow in brackets when the dictionary has some.
std::string SymbolText(const Tag* tag) {
  if (!tag) return "?";
  std::string text = tag->ChrID == -1
                         ? "Tag:" + TagName(tag->TagID)
                         : "Symbol " + std::to_string(tag->ChrID) + " " + CategoryName(tag->TagID);
  if (tag->TagDict) {
    const std::string names = tag->TagDict->ExportNamesOf(tag);
    if (!names.empty()) text += " [" + names + "]";
  }
  if (tag->TagID == TagCode::ImportAssets) {
    if (const auto* import = As<ImportAssetsTag>(tag)) text += " [" + import->AssetName + "]";
  }
  return text;
}

std::string SpecialTagText(Tag* tag) {
  if (!tag) return "?";
  if (const auto* color = As<SetBkgColorTag>(tag)) return "#" + color->Color.HexText();
  if (const auto* exported = As<ExportAssetsTag>(tag)) {
    // Shows the ID as it was read, not the one the character would be written with now.
    return "Symbol " + std::to_string(exported->Asset.IdAsRead) + " as " +
           Quoted(exported->AssetName);
  }
  if (const auto* import = As<ImportAssetsTag>(tag)) {
    return "Symbol " + std::to_string(import->ChrID) + " as " + Quoted(import->AssetName) +
           " from " + Quoted(import->URL);
  }
  // DumpText writes the body to get its bytes and updates BodyLength, which is why the parameter
  // is not const.
  return tag->DumpText();
}

// Null and types without a detail give an empty string.
std::string SymbolDetails(const Tag* tag) {
  if (!tag) return {};
  if (const auto* sprite = As<DefineSpriteTag>(tag))
    return std::to_string(sprite->Frames.Count()) + " frames";
  if (const auto* import = As<ImportAssetsTag>(tag)) return "from " + Quoted(import->URL);
  if (const auto* font = As<FontTag>(tag)) {
    std::string text = std::to_string(font->GlyphCount()) + " outlines";
    // The test is nested because a DefineFont2Tag is a FontTag as well: it gets the outline count
    // first, then its name.
    if (const auto* font2 = As<DefineFont2Tag>(font)) text += " " + Quoted(font2->FontName);
    return text + font->InfoNames();
  }
  if (const auto* text = As<DefineTextTag>(tag))
    return text->Text().empty() ? std::string() : Quoted(text->Text());
  if (const auto* edit = As<DefineEditTextTag>(tag)) {
    const std::string variable = edit->VariableName.empty() ? "" : "(" + edit->VariableName + ") ";
    return variable + Quoted(edit->InitialText);
  }
  return {};
}

}  // namespace trevanne
