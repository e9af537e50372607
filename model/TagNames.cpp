#include "model/TagNames.h"

#include <cstdio>

#include "model/AssetTags.h"
#include "model/ControlTags.h"
#include "model/Dict.h"
#include "model/FontTags.h"
#include "model/SpriteTags.h"
#include "model/Tag.h"
#include "model/TextTags.h"

namespace trevanne {
namespace {

struct TagInfo {
  const char* name;
  int category;
};

constexpr TagInfo kTags[65] = {
    {"End", 0},
    {"ShowFrame", 0},
    {"DefineShape", 1},
    {"FreeCharacter", 0},
    {"PlaceObject", 0},
    {"RemoveObject", 0},
    {"DefineBits", 8},
    {"DefineButton", 2},
    {"JpegTables", 0},
    {"SetBkgColor", 0},
    {"DefineFont", 7},
    {"DefineText", 4},
    {"DoAction", 5},
    {"DefineFontInfo", 0},
    {"DefineSound", 6},
    {"StartSound", 0},
    {"Unkown16", 0},
    {"DefineButtonSound", 6},
    {"SoundStreamHead", 6},
    {"SoundStreamBlock", 6},
    {"DefineBitsLossless", 8},
    {"DefineBitsJpeg2", 8},
    {"DefineShape2", 1},
    {"DefineButtonCXForm", 0},
    {"Protect", 0},
    {"PathsArePostScript", 0},
    {"PlaceObject2", 0},
    {"Unkown27", 0},
    {"RemoveObject2", 0},
    {"SyncFrameRealMedia", 0},
    {"Unkown30", 0},
    {"FreeAllCharacters", 0},
    {"DefineShape3", 1},
    {"DefineText2", 4},
    {"DefineButton2", 2},
    {"DefineBitsJpeg3", 8},
    {"DefineBitsLossless2", 8},
    {"DefineEditText", 12},
    {"DefineMovie", 10},
    {"DefineSprite", 3},
    {"NameCharacter", 0},
    {"SerialNumber", 0},
    {"DefineTextFormat", 0},
    {"FrameLabel", 0},
    {"Unknown44", 0},
    {"SoundStreamHead2", 0},
    {"DefineMorph", 9},
    {"FrameTag", 0},
    {"DefineFont2", 7},
    {"GenCommand", 0},
    {"DefineCommandObj", 0},
    {"CharacterSet", 0},
    {"FontRef", 0},
    {"Unknown53", 0},
    {"Unknown54", 0},
    {"Unknown55", 0},
    {"ExportAssets", 0},
    {"ImportAssets", 11},
    {"EnableDebugger", 0},
    {"InitClip", 0},
    {"Embedded Video", 13},
    {"Video Data", 0},
    {"NewFontInfo", 0},
    {"DebugMX1", 0},
    {"DebugMX2", 0},
};

constexpr const char* kCategories[14] = {
    "Other", "Graphic", "Button",        "MovieClip", "Text",     "Action",       "Sound",
    "Font",  "Bitmap",  "ShapeTweening", "Quicktime", "Imported", "EditableText", "EmbeddedVideo"};

std::string Join(const std::string& a, const std::string& b) {
  return a.empty() ? b : a + ", " + b;
}

std::string KeyText(uint32_t condition, bool scriptStyle) {
  const int key = static_cast<int>((condition >> 9) & 127);
  return scriptStyle ? "keyPress \"" + KeyName(key) + "\"" : "Key:" + KeyName(key);
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

std::string TagName(uint32_t code) {
  return code <= 64 ? kTags[code].name : "TagID=" + std::to_string(code);
}

int CategoryOf(uint32_t code) {
  return code <= 64 ? kTags[code].category : 0;
}

std::string CategoryName(uint32_t code) {
  return code <= 64 ? kCategories[kTags[code].category] : "TagID=" + std::to_string(code);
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
  if (key < 32) return "<?#" + std::to_string(key) + ">";
  return std::string(1, static_cast<char>(key));
}

std::string ButtonEventNames(uint32_t condition, bool scriptStyle) {
  std::string text;
  if (condition & 0x001) text = Join(text, "rollOver");
  if (condition & 0x002) text = Join(text, "rollOut");
  if (condition & 0x004) text = Join(text, "press");
  if (condition & 0x008) text = Join(text, "release");
  if (condition & (0x010 | 0x100)) text = Join(text, "dragOut");
  if (condition & (0x020 | 0x080)) text = Join(text, "dragOver");
  if (condition & 0x040) text = Join(text, "releaseOutside");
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
    if (condition & (1u << bit)) text = Join(text, kTransitions[bit]);
  }
  if (condition >= 512) text = Join(text, KeyText(condition, scriptStyle));
  return text;
}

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
  for (int bit = 0; bit < 17; ++bit) {
    if (eventFlags & (1u << bit)) text = Join(text, kEvents[bit]);
  }
  if (eventFlags & (1u << 17)) text = Join(text, "keyPress \"" + KeyName(keyCode) + "\"");
  const uint32_t unknown = eventFlags & ~((1u << 18) - 1);
  if (unknown) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", unknown);
    text += std::string(" ?") + hex + "?";
  }
  const bool clipEvents = eventFlags & 0x1FF;
  const bool buttonEvents = eventFlags & ~0x1FFu;
  handlerKeyword = !buttonEvents ? "onClipEvent" : clipEvents ? "onClipEvent/on" : "on";
  return text;
}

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
    if (const auto* import = dynamic_cast<const ImportAssetsTag*>(tag))
      text += " [" + import->AssetName + "]";
  }
  return text;
}

std::string SpecialTagText(Tag* tag) {
  if (!tag) return "?";
  if (const auto* color = dynamic_cast<const SetBkgColorTag*>(tag))
    return "#" + color->Color.HexText();
  if (const auto* exported = dynamic_cast<const ExportAssetsTag*>(tag)) {
    return "Symbol " + std::to_string(exported->Asset.IdAsRead) + " as " +
           Quoted(exported->AssetName);
  }
  if (const auto* import = dynamic_cast<const ImportAssetsTag*>(tag)) {
    return "Symbol " + std::to_string(import->ChrID) + " as " + Quoted(import->AssetName) +
           " from " + Quoted(import->URL);
  }
  return tag->DumpText();
}

std::string SymbolDetails(const Tag* tag) {
  if (!tag) return {};
  if (const auto* sprite = dynamic_cast<const DefineSpriteTag*>(tag))
    return std::to_string(sprite->Frames.Count()) + " frames";
  if (const auto* import = dynamic_cast<const ImportAssetsTag*>(tag))
    return "from " + Quoted(import->URL);
  if (const auto* font = dynamic_cast<const FontTag*>(tag)) {
    std::string text = std::to_string(font->GlyphCount()) + " outlines";
    if (const auto* font2 = dynamic_cast<const DefineFont2Tag*>(font))
      text += " " + Quoted(font2->FontName);
    return text + font->InfoNames();
  }
  if (const auto* text = dynamic_cast<const DefineTextTag*>(tag))
    return text->Text().empty() ? std::string() : Quoted(text->Text());
  if (const auto* edit = dynamic_cast<const DefineEditTextTag*>(tag)) {
    const std::string variable = edit->VariableName.empty() ? "" : "(" + edit->VariableName + ") ";
    return variable + Quoted(edit->InitialText);
  }
  return {};
}

}  // namespace trevanne
