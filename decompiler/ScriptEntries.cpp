#include "decompiler/ScriptEntries.h"

#include <exception>

#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "core/MyUtils.h"
#include "core/StatusManager.h"
#include "decompiler/DecompileASObj.h"
#include "model/ButtonTags.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/SpriteTags.h"
#include "model/TagNames.h"

namespace trevanne {
namespace {

constexpr size_t kRuleWidth = 70;

class EntryBuilder {
 public:
  EntryBuilder(Flash& movie, ObjList& entries) : dict_(movie.MovieDict), entries_(entries) {}

  void Movie(Flash& movie) {
    Timeline(movie.Frames, nullptr);
    Status().SetProgress(25);
    const int32_t n = dict_.ChrTags().Count();
    for (int32_t i = 1; i <= n; ++i) {
      Item(dict_.GetChrTag(i));
      // The product is taken in 64 bits before the division so that a large dictionary cannot
      // overflow it. With n = 4 the steps are 62, 75, 87 and 100; an empty dictionary never gets
      // here, so n is not zero.
      Status().SetProgress(static_cast<int>(50 + 50 * static_cast<int64_t>(i) / n));
    }
  }

 private:
  ScriptEntry& Add(uint8_t kind, DefineSpriteTag* owner, int32_t frameIndex) {
    auto* entry = NewObj<ScriptEntry>(&entries_);
    if (!entry) CriticalError("BuildScriptEntries:Out of memory");
    entries_.AddObj(entry);
    entry->Kind = kind;
    entry->Owner = owner;
    entry->FrameIndex = frameIndex;
    return *entry;
  }

  // A sprite's init clips are shown with its frame 1, so they stand in for frame 1's entry.
  void Timeline(const FrameList& frames, DefineSpriteTag* owner) {
    const bool initClips = owner && owner->VirID != 0 && owner->HasInitClip();
    // Added ahead of the loop so that a sprite with init clips but no frames still gets its entry.
    if (initClips) Add(ScriptEntry::FrameScript, owner, 1);
    for (int32_t n = 1; n <= frames.Count(); ++n) {
      const Frame* frame = frames.GetFrame(n);
      // Starting as true for frame 1 keeps its DoAction tags from adding a second entry; clip
      // scripts in that frame are still listed one by one.
      bool listed = initClips && n == 1;
      for (int32_t k = 1; k <= frame->Count(); ++k) {
        Tag* tag = frame->GetTag(k);
        if (tag->TagID == TagCode::DoAction) {
          if (!listed) Add(ScriptEntry::FrameScript, owner, n);
          listed = true;
        } else if (auto* place = As<PlaceObject2Tag>(tag); place && place->HasClipActions()) {
          ScriptEntry& entry = Add(ScriptEntry::ClipScript, owner, n);
          if (place->Has(PlaceObject2Tag::HasCharacter))
            entry.Character = dict_.FindByVirID(place->Character.Vir);
          entry.Placement = place;
        }
      }
    }
  }

  void Item(Tag* tag) {
    if (auto* button = As<ButtonTag>(tag)) {
      if (button->HasActions()) Add(ScriptEntry::ButtonScript, nullptr, 0).Button = button;
    } else if (auto* sprite = As<DefineSpriteTag>(tag)) {
      Timeline(sprite->Frames, sprite);
    }
  }

  Dict& dict_;
  ObjList& entries_;
};

std::string PlaceText(const ScriptEntry& entry) {
  const std::string frame = "Frame " + std::to_string(entry.FrameIndex);
  return entry.Owner ? SymbolText(entry.Owner) + " " + frame : frame;
}

// Names are joined in as the movie's own bytes; ScriptEntryLocation converts the finished text
// once.
std::string LocationBytes(const ScriptEntry& entry) {
  switch (entry.Kind) {
    case ScriptEntry::FrameScript:
      return PlaceText(entry);
    case ScriptEntry::ClipScript: {
      std::string text = "Instance of " + SymbolText(entry.Character);
      if (entry.Placement && entry.Placement->Has(PlaceObject2Tag::HasName))
        text += " \"" + entry.Placement->Name + "\"";
      return text + " in " + PlaceText(entry);
    }
    case ScriptEntry::ButtonScript:
      return SymbolText(entry.Button);
    default:
      return {};
  }
}

}  // namespace

void BuildScriptEntries(Flash& movie, ObjList& entries) {
  BusyScope busy("Listing action scripts");
  entries.Clear();
  EntryBuilder(movie, entries).Movie(movie);
}

std::string ScriptEntryLocation(const ScriptEntry& entry, const Flash& movie) {
  return MovieTextToUtf8(LocationBytes(entry), movie.Version(), /*escapeControls=*/true);
}

oBaseObj* ScriptEntryObject(const ScriptEntry& entry, Flash& movie) {
  switch (entry.Kind) {
    case ScriptEntry::FrameScript: {
      const FrameList& frames = entry.Owner ? entry.Owner->Frames : movie.Frames;
      // The timeline may have lost frames since the list was built, so the index is checked before
      // it is used.
      const bool exists = entry.FrameIndex >= 1 && entry.FrameIndex <= frames.Count();
      if (exists) return frames.GetFrame(entry.FrameIndex);
      // The init clips of a sprite without frames are all the entry stands for.
      const bool initClipsOnly = entry.Owner && entry.FrameIndex == 1 && frames.Count() == 0;
      return initClipsOnly ? static_cast<oBaseObj*>(entry.Owner) : nullptr;
    }
    case ScriptEntry::ClipScript:
      return entry.Placement;
    case ScriptEntry::ButtonScript:
      return entry.Button;
    default:
      return nullptr;
  }
}

void WriteScriptEntryTexts(Flash& movie, const ObjList& entries, ScriptTextTarget& out, bool pcode,
                           int forceVersion) {
  BusyScope busy("Saving Swf Data...");
  WriteScriptEntrySections(movie, entries, out, pcode, forceVersion);
}

void WriteScriptEntrySections(Flash& movie, const ObjList& entries, ScriptTextTarget& out,
                              bool pcode, int forceVersion) {
  const std::string rule(kRuleWidth, '-');
  const int32_t count = entries.Count();
  for (int32_t i = 1; i <= count; ++i) {
    // Counts the entries finished so far: three entries report 0, 30 and 60.
    Status().SetProgress(static_cast<int>(90 * static_cast<int64_t>(i - 1) / count));
    const oBaseObj* obj = entries.GetObj(i);
    if (!As<ScriptEntry>(obj)) continue;
    const auto& entry = static_cast<const ScriptEntry&>(*obj);
    StringListTarget lines;
    try {
      lines.AddLine(rule);
      lines.AddLine(ScriptEntryLocation(entry, movie));
      lines.AddLine(rule);
      // An entry whose object is gone keeps its three heading lines and has no text below them.
      if (oBaseObj* object = ScriptEntryObject(entry, movie))
        DecompileASObj(object, &lines, false, -1, forceVersion, &movie.MovieDict, pcode);
    } catch (const std::exception&) {
      lines.AddLine("!!!ERROR");
    }
    for (const std::string& line : lines.Lines) out.AddLine(line);
  }
}

}  // namespace trevanne
