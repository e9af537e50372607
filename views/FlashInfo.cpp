/*
 * Fills the entry lists that describe a movie: instance names, frame labels, library, special
 * tags, frames and layers. Each builder empties the given list first and reports progress as it
 * goes. The lists made from tags walk the main timeline and then the sprites, while the library,
 * frame and layer lists also replay the main timeline through its shared display list. The library
 * and frame builders rewind that list when they finish or fail; the layer builder leaves it at the
 * frame shown.
 */
#include "views/FlashInfo.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "core/ErrorManager.h"
#include "core/StatusManager.h"
#include "model/ControlTags.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/SpriteTags.h"
#include "timeline/LayerType.h"
#include "timeline/TimelineReplay.h"
#include "writers/RelatedIDs.h"

namespace trevanne {
namespace {

// The entry is in the list before it is returned, and callers fill it in through the reference. If
// filling it throws, the list keeps the entry as far as it was filled.
template <class Entry, class... Args>
Entry& AddEntry(ObjList& entries, const char* builder, Args&&... args) {
  auto* entry = NewObj<Entry>(&entries, std::forward<Args>(args)...);
  if (!entry) CriticalError(std::string(builder) + ":Out of memory");
  entries.AddObj(entry);
  return *entry;
}

int Percent(int from, int span, int64_t done, int64_t count) {
  // Maps a step into its share of the whole bar: Percent(30, 15, 5, 10) is 30 + 75 / 10 = 37. With
  // nothing to count, the share is complete at once.
  return count > 0 ? static_cast<int>(from + span * done / count) : from + span;
}

// Calls fn(frames, owner) for the main timeline and then, with progress 25 and 50..100 over
// the dictionary, for each sprite of the dictionary.
template <class Fn>
void ForEachTimeline(Flash& movie, Fn fn) {
  // A null owner stands for the main timeline in the entries built from this.
  fn(movie.Frames, static_cast<DefineSpriteTag*>(nullptr));
  Status().SetProgress(25);
  const Dict& dict = movie.MovieDict;
  const int32_t n = dict.ChrTags().Count();
  for (int32_t i = 1; i <= n; ++i) {
    if (auto* sprite = As<DefineSpriteTag>(dict.GetChrTag(i))) fn(sprite->Frames, sprite);
    Status().SetProgress(Percent(50, 50, i, n));
  }
}

// Calls fn(tag, frame index) for each tag of each frame, in frame and file order.
template <class Fn>
void ForEachFrameTag(const FrameList& frames, Fn fn) {
  for (int32_t f = 1; f <= frames.Count(); ++f) {
    for (oBaseObj* obj : frames.GetFrame(f)->Items()) fn(static_cast<Tag*>(obj), f);
  }
}

// The position of a tag's frame within its timeline. The frames are found from the timelines,
// never from the tag: a tag read inside a sprite that failed to read outlives that sprite's
// frames.
class FrameIndexes {
 public:
  explicit FrameIndexes(const Flash& movie) {
    Index(movie.Frames);
    for (oBaseObj* obj : movie.MovieDict.ChrTags().Items()) {
      if (const auto* sprite = As<DefineSpriteTag>(obj)) Index(sprite->Frames);
    }
  }
  int32_t Of(const Tag* tag) const {
    // The frame pointer serves only as a key and is not followed. A tag whose frame belongs to
    // none of the indexed timelines gets 0.
    const auto found = indexes_.find(tag->TagFrame);
    return found == indexes_.end() ? 0 : found->second;
  }

 private:
  void Index(const FrameList& frames) {
    for (int32_t f = 1; f <= frames.Count(); ++f) indexes_.emplace(frames.GetFrame(f), f);
  }
  std::unordered_map<const Frame*, int32_t> indexes_;
};

// The ID in decimal and a blank.
void AppendID(std::string& text, int32_t id) {
  // The longest 32-bit number with its sign takes 11 characters, so the conversion cannot run out
  // of room.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
  text.append(digits, end);
  text += ' ';
}

// Library entries by the character ID of their character (several when IDs repeat).
using EntriesByID = std::unordered_map<int32_t, std::vector<LibraryEntry*>>;

// Works in two passes, because a character may use one that stands later in the dictionary: byID
// has to be complete before uses are turned around. If character 5 uses 2 and 3, its own entry
// gets "2 3 " in Uses, and the entries of 2 and 3 each get "5 " in UsedBy. The related IDs must
// have been found before the call.
void ListLibrary(Dict& dict, ObjList& entries, EntriesByID& byID) {
  const int32_t n = dict.ChrTags().Count();
  for (int32_t i = 1; i <= n; ++i) {
    Tag* tag = dict.GetChrTag(i);
    auto& entry = AddEntry<LibraryEntry>(entries, "BuildLibraryEntries");
    entry.Character = tag;
    entry.ActionFlags = CharacterActionFlags(tag);
    for (uint16_t id : tag->RelatedIDs().Items()) AppendID(entry.Uses, id);
    byID[tag->ChrID].push_back(&entry);
    Status().SetProgress(Percent(30, 15, i, n));
  }
  for (int32_t i = 1; i <= n; ++i) {
    Tag* user = dict.GetChrTag(i);
    std::string usedBy;
    AppendID(usedBy, user->ChrID);
    for (uint16_t id : user->RelatedIDs().Items()) {
      const auto it = byID.find(id);
      // A related ID without a character in the dictionary stays in Uses but has no entry to note
      // the user in.
      if (it == byID.end()) continue;
      // When an ID is defined more than once, the ID does not tell which definition is meant, so
      // all of them get the note.
      for (LibraryEntry* used : it->second) used->UsedBy += usedBy;
    }
    Status().SetProgress(Percent(45, 15, i, n));
  }
}

// What the main timeline shows in any frame, and the sounds it starts. An entry takes its
// character in the frame that touches it, so the touched entries of every frame are all that
// ever shows.
void MarkTimelineCharacters(Flash& movie, const EntriesByID& byID, ObjList& entries) {
  Dict& dict = movie.MovieDict;
  // Looked up by the tag itself, so that characters with the same ID stay apart. Started sounds
  // are known only by ID and go through byID instead.
  std::unordered_map<const Tag*, LibraryEntry*> byTag;
  for (oBaseObj* obj : entries.Items()) {
    auto* entry = static_cast<LibraryEntry*>(obj);
    byTag.emplace(entry->Character, entry);
  }
  // Works as a set: entries are marked during the replay and get their text once at the end,
  // however many frames show them.
  std::unordered_map<const LibraryEntry*, bool> onTimeline;
  FrameList& frames = movie.Frames;
  const int32_t count = frames.Count();
  // Starts from no frame, wherever an earlier user of the display list left it, so that frame 1 is
  // applied in the loop.
  ResetDisplayList(frames);
  try {
    for (int32_t f = 1; f <= count; ++f) {
      GotoFrame(frames, f, &dict);
      const LayerList& list = LayersOf(frames);
      for (const Layer* layer : list.TouchedLayers()) {
        const auto it = byTag.find(layer->Character(&dict));
        // A layer whose character does not resolve finds nothing here, since the map holds only
        // tags of the dictionary.
        if (it != byTag.end()) onTimeline[it->second] = true;
      }
      for (uint16_t id : list.StartedSounds) {
        const auto it = byID.find(id);
        if (it == byID.end()) continue;
        for (const LibraryEntry* entry : it->second) onTimeline[entry] = true;
      }
      Status().SetProgress(Percent(60, 30, f, count));
    }
  } catch (...) {
    ResetDisplayList(frames);
    throw;
  }
  ResetDisplayList(frames);
  for (oBaseObj* obj : entries.Items()) {
    auto* entry = static_cast<LibraryEntry*>(obj);
    if (onTimeline.count(entry)) entry->UsedBy += entry->UsedBy.empty() ? "Timeline" : " Timeline";
  }
  Status().SetProgress(100);
}

void AddSpecialTag(ObjList& entries, Tag* tag, DefineSpriteTag* owner, int32_t frameIndex) {
  auto& entry = AddEntry<SpecialTagEntry>(entries, "BuildSpecialTagEntries");
  entry.SpecialTag = tag;
  entry.Owner = owner;
  entry.FrameIndex = frameIndex;
}

}  // namespace

// The entry holds its own copy of the layer, because the display list changes as soon as the
// replay moves on. The copy's parent becomes the entry instead of what the original belonged to.
LayerEntry::LayerEntry(const Layer& layer) : LayerCopy(layer) {
  ObjectID = ObjID::LayerEntry;
  LayerCopy.Parent = this;
}

// Every code above 62 is special, and below that the listed ones and the range 49 to 58. So 58, 61
// and 63 are special, while 59, 60 and 62 are not.
bool IsSpecialTagCode(uint32_t code) {
  if (code > 62) return true;
  switch (code) {
    case 3:
    case 16:
    case 24:
    case 25:
    case 27:
    case 29:
    case 30:
    case 31:
    case 40:
    case 41:
    case 42:
    case 44:
    case 47:
    case 61:
      return true;
    default:
      return code >= 49 && code <= 58;
  }
}

// The sprite's bits 0x01 and 0x02 are passed on unchanged, so the EntryActions values have to
// agree with those of SpriteActionFlags.
uint8_t CharacterActionFlags(const Tag* character) {
  if (IsButtonWithActions(character)) return EntryActions::ButtonActions;
  if (const auto* sprite = As<DefineSpriteTag>(character))
    return static_cast<uint8_t>(SpriteActionFlags(sprite->Frames));
  return 0;
}

void BuildInstanceNameEntries(Flash& movie, ObjList& entries) {
  BusyScope busy("Listing instance names");
  entries.Clear();
  const Dict& dict = movie.MovieDict;
  ForEachTimeline(movie, [&](const FrameList& frames, DefineSpriteTag* owner) {
    ForEachFrameTag(frames, [&](Tag* tag, int32_t f) {
      const auto* place = As<PlaceObject2Tag>(tag);
      // Only placements that carry a name are listed, so one instance that is named in several
      // tags gets several entries.
      if (!place || !place->Has(PlaceObject2Tag::HasName)) return;
      auto& entry = AddEntry<InstanceNameEntry>(entries, "BuildInstanceNameEntries");
      entry.Owner = owner;
      entry.FrameIndex = f;
      entry.Name = place->Name;
      // Without this flag the tag names no character of its own, and the entry's Character keeps
      // its default.
      if (place->Has(PlaceObject2Tag::HasCharacter))
        entry.Character = dict.FindByVirID(place->Character.Vir);
    });
  });
}

void BuildFrameLabelEntries(Flash& movie, ObjList& entries) {
  BusyScope busy("Listing frame labels");
  entries.Clear();
  ForEachTimeline(movie, [&](const FrameList& frames, DefineSpriteTag* owner) {
    ForEachFrameTag(frames, [&](Tag* tag, int32_t f) {
      const auto* label = As<FrameLabelTag>(tag);
      // Each label tag makes its own entry, so a frame with two labels appears twice.
      if (!label) return;
      auto& entry = AddEntry<FrameLabelEntry>(entries, "BuildFrameLabelEntries");
      entry.Owner = owner;
      entry.FrameIndex = f;
      entry.Label = label->Name;
      entry.Anchor = label->IsNamedAnchor();
    });
  });
}

void BuildLibraryEntries(Flash& movie, ObjList& entries) {
  BusyScope busy("Listing library");
  entries.Clear();
  Dict& dict = movie.MovieDict;
  // Has to come first, because ListLibrary reads the related IDs of every character. The steps
  // share the progress bar as 0 to 30, 30 to 45, 45 to 60 and 60 to 90, and the last one ends by
  // setting 100.
  FindAllRelatedIDs(
      dict, [](int32_t done, int32_t count) { Status().SetProgress(Percent(0, 30, done, count)); });
  EntriesByID byID;
  ListLibrary(dict, entries, byID);
  // Runs last, since it needs all entries in place and adds its word after the IDs of the users.
  MarkTimelineCharacters(movie, byID, entries);
}

void BuildSpecialTagEntries(Flash& movie, ObjList& entries) {
  BusyScope busy("Listing special tags");
  entries.Clear();
  const Dict& dict = movie.MovieDict;
  const FrameIndexes indexes(movie);
  // These tags are found through the dictionary rather than a frame, so the owner is null and the
  // position comes from the index, 0 if there is none.
  for (const ObjList* tags : {&dict.SpeTags(), &dict.ChrTags()}) {
    for (oBaseObj* obj : tags->Items()) {
      auto* tag = static_cast<Tag*>(obj);
      if (IsSpecialTagCode(tag->TagID)) AddSpecialTag(entries, tag, nullptr, indexes.Of(tag));
    }
  }
  ForEachTimeline(movie, [&](const FrameList& frames, DefineSpriteTag* owner) {
    ForEachFrameTag(frames, [&](Tag* tag, int32_t f) {
      if (IsSpecialTagCode(tag->TagID)) AddSpecialTag(entries, tag, owner, f);
    });
  });
}

void BuildFrameEntries(Flash& movie, ObjList& entries) {
  BusyScope busy("Listing frames");
  entries.Clear();
  FrameList& frames = movie.Frames;
  const int32_t count = frames.Count();
  // The list may stand at any frame from earlier use; rewinding makes the loop apply the timeline
  // from frame 1.
  ResetDisplayList(frames);
  try {
    for (int32_t f = 1; f <= count; ++f) {
      GotoFrame(frames, f, &movie.MovieDict);
      const LayerList& list = LayersOf(frames);
      auto& entry = AddEntry<FrameEntry>(entries, "BuildFrameEntries");
      entry.FrameIndex = f;
      entry.LabelsText = list.LabelsText();
      entry.FrameState = list.FrameState();
      entry.SoundFlags = list.SoundFlags;
      entry.Changed = list.Changed != 0;
      // The list of sounds is copied only when the frame's flags say that it starts one; otherwise
      // the entry's list stays empty.
      if (list.SoundFlags & LayerList::StartSoundFlag) entry.StartedSounds = list.StartedSounds;
      Status().SetProgress(Percent(0, 100, f, count));
    }
  } catch (...) {
    ResetDisplayList(frames);
    throw;
  }
  ResetDisplayList(frames);
}

void BuildLayerEntries(Flash& movie, int32_t frame, ObjList& entries) {
  BusyScope busy("Listing layers");
  entries.Clear();
  Dict& dict = movie.MovieDict;
  FrameList& frames = movie.Frames;
  // The requested frame is clamped to the existing ones, which is why the entries below take their
  // number from CurrentFrame and not from the parameter.
  GotoFrame(frames, frame, &dict);
  const std::vector<Layer*> layers = LayersOf(frames).Items();
  for (size_t i = 0; i < layers.size(); ++i) {
    const Layer& layer = *layers[i];
    auto& entry = AddEntry<LayerEntry>(entries, "BuildLayerEntries", layer);
    entry.FrameIndex = frames.CurrentFrame;
    entry.Depth = layer.Depth;
    entry.Character = layer.Character(&dict);
    entry.Actions = CharacterActionFlags(entry.Character);
    // Added to the character's own flags, because clip actions belong to the placement: the same
    // sprite can have them at one depth and not at another.
    if (layer.Has(PlaceObject2Tag::HasClipActionsFlag)) entry.Actions |= EntryActions::ClipActions;
    if (!layer.Name.empty()) entry.NamePrefix = "[" + layer.Name + "] ";
    Status().SetProgress(Percent(0, 100, static_cast<int64_t>(i + 1), layers.size()));
  }
  // The greatest depth first; entries that share a depth keep their placement order.
  std::vector<oBaseObj*> sorted;
  sorted.reserve(static_cast<size_t>(entries.Count()));
  while (entries.Count() > 0) sorted.push_back(entries.TakeObj(entries.Count()));
  // Taking from the end gave the reverse order, and the stable sort keeps ties as it finds them,
  // so the placement order must be restored first. Entries A at depth 5, B at 9 and C at 5 come
  // off as C, B, A, are turned back to A, B, C and end as B, A, C.
  std::reverse(sorted.begin(), sorted.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const oBaseObj* a, const oBaseObj* b) {
    return static_cast<const LayerEntry*>(a)->Depth > static_cast<const LayerEntry*>(b)->Depth;
  });
  for (oBaseObj* entry : sorted) entries.AddObj(entry);
}

}  // namespace trevanne
