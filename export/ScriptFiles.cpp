#include "export/ScriptFiles.h"

#include <set>
#include <vector>

#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "decompiler/DecompileASObj.h"
#include "decompiler/ScriptEntries.h"
#include "export/ExportTarget.h"
#include "model/ButtonTags.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/SpriteTags.h"

namespace trevanne {
namespace {

constexpr struct {
  uint16_t bit;
  const char* name;
} kConditions[] = {
    {0x0001, "rollOver"},       {0x0002, "rollOut"},  {0x0004, "press"},
    {0x0008, "release"},        {0x0010, "dragOut"},  {0x0020, "dragOver"},
    {0x0040, "releaseOutside"}, {0x0080, "dragOver"}, {0x0100, "dragOut"},
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Keeps every path of one export different: a second script at the same place gets "_2".
class PathBook {
 public:
  std::string Unique(const std::string& stem, const std::string& ext) {
    std::string path = stem + ext;
    // The whole path is tested on each round, so a number already taken by another stem is passed
    // over too: DoAction.as, DoAction_2.as, DoAction_3.as.
    for (int n = 2; !used_.insert(path).second; ++n) path = stem + "_" + std::to_string(n) + ext;
    return path;
  }

 private:
  std::set<std::string> used_;
};

class ScriptWriter {
 public:
  ScriptWriter(Flash& movie, ExportTarget& target, bool pcode)
      : movie_(movie), target_(target), pcode_(pcode), ext_(pcode ? ".pcode" : ".as") {}

  void Entry(const ScriptEntry& entry) {
    switch (entry.Kind) {
      case ScriptEntry::FrameScript:
        Object(entry, TimelineFolder(entry) + "DoAction");
        break;
      case ScriptEntry::ClipScript:
        Object(entry, TimelineFolder(entry) + "PlaceObject2_" +
                          std::to_string(entry.Placement ? entry.Placement->Depth : 0));
        break;
      case ScriptEntry::ButtonScript:
        if (entry.Button) Button(*entry.Button);
        break;
      default:
        break;
    }
  }

 private:
  static std::string TimelineFolder(const ScriptEntry& entry) {
    std::string folder = "scripts/";
    // Scripts of the main timeline have no owner and sit directly under scripts/.
    if (entry.Owner) folder += "sprite_" + std::to_string(entry.Owner->ChrID) + "/";
    return folder + "frame_" + std::to_string(entry.FrameIndex) + "/";
  }

  void Object(const ScriptEntry& entry, const std::string& stem) {
    StringListTarget lines;
    try {
      if (oBaseObj* object = ScriptEntryObject(entry, movie_))
        DecompileASObj(object, &lines, false, -1, 0, &movie_.MovieDict, pcode_);
    } catch (const std::exception&) {
      target_.Failed("Export.Scripts:could not decompile " + stem);
      return;
    }
    target_.WriteText(paths_.Unique(stem, ext_), Joined(lines.Lines));
  }

  void Script(tActScript& script, const std::string& stem) {
    StringListTarget lines;
    try {
      DecompileTo(&script, &lines, false, pcode_, 0);
    } catch (const std::exception&) {
      target_.Failed("Export.Scripts:could not decompile " + stem);
      return;
    }
    target_.WriteText(paths_.Unique(stem, ext_), Joined(lines.Lines));
  }

  void Button(Tag& button) {
    const std::string folder = "scripts/button_" + std::to_string(button.ChrID) + "/";
    if (auto* one = As<DefineButtonTag>(&button)) {
      Script(one->Script, folder + "on_release");
      return;
    }
    auto* two = As<DefineButton2Tag>(&button);
    if (!two) return;
    for (int32_t i = 1; i <= two->Conditions.Count(); ++i) {
      ASWC* condition = two->Conditions.GetASWC(i);
      Script(condition->Script, folder + ButtonConditionName(condition->Condition));
    }
  }

  Flash& movie_;
  ExportTarget& target_;
  const bool pcode_;
  const std::string ext_;
  PathBook paths_;
};

}  // namespace

std::string ButtonConditionName(uint16_t condition) {
  std::string name = "on";
  std::set<std::string> named;
  for (const auto& c : kConditions) {
    // Two bits can share a name, and the set keeps it from appearing twice: 0x00A0 gives
    // on_dragOver, not on_dragOver_dragOver.
    if ((condition & c.bit) && named.insert(c.name).second) name += std::string("_") + c.name;
  }
  // The upper seven bits hold the key code: 0x8200 >> 9 is 65, which gives on_keyPress_65.
  if (condition >> 9) name += "_keyPress_" + std::to_string(condition >> 9);
  return name == "on" ? "on_none" : name;
}

void ExportScripts(Flash& movie, ExportTarget& target, bool pcode) {
  ObjList entries;
  BuildScriptEntries(movie, entries);
  ScriptWriter writer(movie, target, pcode);
  for (int32_t i = 1; i <= entries.Count(); ++i) {
    const oBaseObj* obj = entries.GetObj(i);
    if (As<ScriptEntry>(obj)) writer.Entry(static_cast<const ScriptEntry&>(*obj));
  }
}

}  // namespace trevanne
