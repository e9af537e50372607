#include "views/ListCells.h"

#include "core/MyUtils.h"
#include "decompiler/ScriptEntries.h"
#include "model/Dict.h"
#include "model/SpriteTags.h"
#include "model/TagNames.h"
#include "views/FlashInfo.h"

namespace trevanne {
namespace {

// Icons of the strip that the lists use.
namespace Icon {
constexpr int Button = 2, MovieClip = 3, StartSound = 6, FrameScript = 14, ClipScript = 15,
              ButtonScript = 16, FrameAndClipScripts = 18, MainTimeline = 19, LayerUntouched = 23,
              LayerTouched = 24, ScriptsColumn = 33, SoundsColumn = 39, StreamBlock = 40,
              StreamHead = 41, StartAndBlock = 42, StartAndHead = 43, Anchor = 49, Label = 50;
}  // namespace Icon

std::string Shown(const std::string& bytes, const ListContext& c) {
  return MovieTextToUtf8(bytes, c.SwfVersion, /*escapeControls=*/true);
}

std::string Quoted(const std::string& bytes, const ListContext& c) {
  return "\"" + Shown(bytes, c) + "\"";
}

ListCell Symbol(const Tag* tag, const ListContext& c) {
  return {Shown(SymbolText(tag), c), CategoryOf(tag->TagID)};
}

ListCell Location(const DefineSpriteTag* owner, const ListContext& c) {
  if (owner) return {Shown(SymbolText(owner), c), Icon::MovieClip};
  return {"Timeline", Icon::MainTimeline};
}

std::string FrameNumber(const DefineSpriteTag* owner, int32_t index, const ListContext& c) {
  return std::to_string(owner ? index : index + c.FirstFrameNo - 1);
}

ListCell FrameCell(const FrameEntry& e, int column, const ListContext& c) {
  switch (column) {
    case 0:
      return {std::to_string(e.FrameIndex + c.FirstFrameNo - 1), FrameStateIcon(e.FrameState)};
    case 1:
      return {"", e.FrameState & 0x08 ? Icon::FrameScript : kNoIcon};
    case 2: {
      std::string ids;
      for (uint16_t id : e.StartedSounds) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
      return {ids, SoundFlagsIcon(e.SoundFlags)};
    }
    case 3:
      return {Shown(e.LabelsText, c)};
    default:
      return {};
  }
}

ListCell LayerCell(const LayerEntry& e, int column, const ListContext& c) {
  const Layer& layer = e.LayerCopy;
  switch (column) {
    case 0:
      return {std::to_string(e.Depth), layer.Touched ? Icon::LayerTouched : Icon::LayerUntouched};
    case 1:
      if (e.Character) return Symbol(e.Character, c);
      return {"?Symbol " + std::to_string(layer.ReadID)};
    case 2:
      return {"", LayerActionsIcon(e.Actions)};
    case 3:
      return {Shown(e.NamePrefix, c) +
              (e.Character ? Shown(SymbolDetails(e.Character), c) : std::string("?"))};
    case 4: {
      std::string text;
      for (const std::string& part :
           {layer.PositionText(), layer.DetailText(c.MovieDict), layer.ColorText()}) {
        if (!part.empty()) text += " " + part;
      }
      return {text};
    }
    default:
      return {};
  }
}

ListCell LibraryCell(const LibraryEntry& e, int column, const ListContext& c) {
  switch (column) {
    case 0:
      if (!e.Character) return {"?"};
      return Symbol(e.Character, c);
    case 1:
      return {"", e.ActionFlags ? Icon::FrameScript : kNoIcon};
    case 2:
      return {Shown(SymbolDetails(e.Character), c)};
    case 3:
      return {e.Uses};
    case 4:
      return {e.UsedBy};
    default:
      return {};
  }
}

ListCell InstanceNameCell(const InstanceNameEntry& e, int column, const ListContext& c) {
  switch (column) {
    case 0:
      return {Quoted(e.Name, c)};
    case 1:
      return Location(e.Owner, c);
    case 2:
      return {FrameNumber(e.Owner, e.FrameIndex, c)};
    case 3:
      if (!e.Character) return {"?"};
      return Symbol(e.Character, c);
    default:
      return {};
  }
}

ListCell FrameLabelCell(const FrameLabelEntry& e, int column, const ListContext& c) {
  switch (column) {
    case 0:
      return {Quoted(e.Label, c), e.Anchor ? Icon::Anchor : Icon::Label};
    case 1:
      return Location(e.Owner, c);
    case 2:
      return {FrameNumber(e.Owner, e.FrameIndex, c)};
    default:
      return {};
  }
}

ListCell ScriptCell(const ScriptEntry& e, int column, const ListContext& c) {
  const bool button = e.Kind == ScriptEntry::ButtonScript;
  switch (column) {
    case 0:
      switch (e.Kind) {
        case ScriptEntry::FrameScript:
          return {"Frame action", Icon::FrameScript};
        case ScriptEntry::ClipScript:
          return {"Clip action", Icon::ClipScript};
        case ScriptEntry::ButtonScript:
          return {"Button action", Icon::ButtonScript};
        default:
          return {"?"};
      }
    case 1:
      if (button) return {Shown(SymbolText(e.Button), c), Icon::Button};
      return Location(e.Owner, c);
    case 2:
      if (button) return {};
      return {FrameNumber(e.Owner, e.FrameIndex, c)};
    case 3:
      if (!e.Character) return {};
      return Symbol(e.Character, c);
    default:
      return {};
  }
}

ListCell SpecialTagCell(const SpecialTagEntry& e, int column, const ListContext& c) {
  switch (column) {
    case 0:
      return {e.SpecialTag ? TagName(e.SpecialTag->TagID) : "?"};
    case 1:
      if (e.Owner) return {Shown(SymbolText(e.Owner), c)};
      return {e.FrameIndex != 0 ? "Timeline" : ""};
    case 2:
      return {e.FrameIndex != 0 ? std::to_string(e.FrameIndex) : ""};
    case 3:
      return {Shown(SpecialTagText(e.SpecialTag), c)};
    default:
      return {};
  }
}

}  // namespace

int ColumnCount(EntryList list) {
  switch (list) {
    case EntryList::Frames:
    case EntryList::InstanceNames:
    case EntryList::Scripts:
    case EntryList::SpecialTags:
      return 4;
    case EntryList::Layers:
    case EntryList::Library:
      return 5;
    case EntryList::FrameLabels:
      return 3;
  }
  return 0;
}

ListCell HeaderCell(EntryList list, int column) {
  static const ListCell kFrames[] = {
      {"Frame"}, {"", Icon::ScriptsColumn}, {"", Icon::SoundsColumn}, {"Label"}};
  static const ListCell kLayers[] = {
      {"Layer"}, {"Symbol"}, {"", Icon::ScriptsColumn}, {"Info"}, {"Other info"}};
  static const ListCell kLibrary[] = {
      {"Symbol"}, {" ", Icon::ScriptsColumn}, {"Info"}, {"Uses"}, {"Used by"}};
  static const ListCell kNames[] = {{"Name"}, {"Location"}, {"Frame No"}, {"Instance of"}};
  static const ListCell kLabels[] = {{"Label"}, {"Location"}, {"Frame No"}};
  static const ListCell kScripts[] = {{"Type"}, {"Location"}, {"Frame No"}, {"Instance of"}};
  static const ListCell kSpecial[] = {{"<save> Tag Type"}, {"Location"}, {"Frame No"}, {"Info"}};
  if (column < 0 || column >= ColumnCount(list)) return {};
  switch (list) {
    case EntryList::Frames:
      return kFrames[column];
    case EntryList::Layers:
      return kLayers[column];
    case EntryList::Library:
      return kLibrary[column];
    case EntryList::InstanceNames:
      return kNames[column];
    case EntryList::FrameLabels:
      return kLabels[column];
    case EntryList::Scripts:
      return kScripts[column];
    case EntryList::SpecialTags:
      return kSpecial[column];
  }
  return {};
}

ListCell CellOf(EntryList list, const oBaseObj& entry, int column, const ListContext& context) {
  switch (list) {
    case EntryList::Frames:
      return FrameCell(static_cast<const FrameEntry&>(entry), column, context);
    case EntryList::Layers:
      return LayerCell(static_cast<const LayerEntry&>(entry), column, context);
    case EntryList::Library:
      return LibraryCell(static_cast<const LibraryEntry&>(entry), column, context);
    case EntryList::InstanceNames:
      return InstanceNameCell(static_cast<const InstanceNameEntry&>(entry), column, context);
    case EntryList::FrameLabels:
      return FrameLabelCell(static_cast<const FrameLabelEntry&>(entry), column, context);
    case EntryList::Scripts:
      return ScriptCell(static_cast<const ScriptEntry&>(entry), column, context);
    case EntryList::SpecialTags:
      return SpecialTagCell(static_cast<const SpecialTagEntry&>(entry), column, context);
  }
  return {};
}

int FrameStateIcon(int frameState) {
  const bool changed = frameState & 0x01, notEmpty = frameState & 0x02;
  if (frameState & 0x04) return 25;
  if (changed) return notEmpty ? 22 : 21;
  return notEmpty ? 20 : 19;
}

int SoundFlagsIcon(uint16_t soundFlags) {
  const int bits = (soundFlags >> 8) & 7;
  switch (bits) {
    case 1:
      return Icon::StartSound;
    case 2:
    case 6:
      return Icon::StreamHead;
    case 3:
      return Icon::StartAndHead;
    case 5:
    case 7:
      return Icon::StartAndBlock;
    case 4:
      return Icon::StreamBlock;
    default:
      return kNoIcon;
  }
}

int LayerActionsIcon(uint8_t actions) {
  switch (actions & 7) {
    case 1:
    case 4:
      return Icon::FrameScript;
    case 2:
      return Icon::ClipScript;
    case 3:
    case 5:
      return Icon::FrameAndClipScripts;
    case 6:
    case 7:
      return 0;
    default:
      return kNoIcon;
  }
}

}  // namespace trevanne
