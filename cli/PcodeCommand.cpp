// trevanne-cli pcode: every action script of a movie as its p-code listing, each introduced by
// the line that says where the script lives.
#include <cstdio>
#include <string>

#include "actions/PcodeText.h"
#include "cli/Commands.h"
#include "cli/JsonLines.h"
#include "cli/MovieLoading.h"
#include "core/MyText.h"
#include "core/MyUtils.h"
#include "core/Preferences.h"
#include "model/ActionTags.h"
#include "model/ButtonTags.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/SpriteTags.h"
#include "model/TagNames.h"

namespace trevanne::cli {
namespace {

// Walks the loaded movie and passes each script it finds, with a text saying where it lives, to
// Script, the one place that produces output. Timeline serves the main timeline and the sprites
// alike, told apart by the owner prefix. Init clips are split between Character, which lists those
// of a sprite under that sprite, and OrphanInitClips, which takes the rest. ListPcode must open
// the "scripts" array before the walk, because in JSON mode Script adds its objects to whatever is
// open.
class ScriptLister {
 public:
  explicit ScriptLister(Flash& movie) : movie_(movie), dict_(movie.MovieDict) {}

  void ListMovie() {
    Timeline(movie_.Frames, "");
    for (int32_t i = 1; i <= dict_.ChrTags().Count(); ++i) Character(dict_.GetChrTag(i));
    OrphanInitClips();
  }

 private:
  // A frame's scripts: its DoAction tags in tag order, then its clip event handlers.
  void Timeline(const FrameList& frames, const std::string& owner) {
    // Frames, tags and the other counted lists here are numbered from 1, so the loops run up to
    // and including Count().
    for (int32_t n = 1; n <= frames.Count(); ++n) {
      const Frame* frame = frames.GetFrame(n);
      // With an empty owner the third frame is "Frame 3"; for a sprite the symbol's text and a
      // space come before it.
      const std::string place = owner + "Frame " + std::to_string(n);
      for (int32_t k = 1; k <= frame->Count(); ++k) {
        if (auto* doAction = As<DoActionTag>(frame->GetTag(k))) Script(place, doAction->Script);
      }
      for (int32_t k = 1; k <= frame->Count(); ++k) {
        if (auto* place2 = As<PlaceObject2Tag>(frame->GetTag(k))) ClipEvents(*place2, place);
      }
    }
  }

  void ClipEvents(PlaceObject2Tag& tag, const std::string& place) {
    if (!tag.Has(PlaceObject2Tag::HasClipActionsFlag)) return;
    // Stays null when the tag names no character or the dictionary does not find it; SymbolText is
    // called with that null.
    const Tag* character =
        tag.Has(PlaceObject2Tag::HasCharacter) ? dict_.FindByVirID(tag.Character.Vir) : nullptr;
    std::string instance = "Instance of " + SymbolText(character);
    if (tag.Has(PlaceObject2Tag::HasName)) instance += " \"" + tag.Name + "\"";
    instance += " in " + place + ": ";
    for (int32_t i = 1; i <= tag.ClipActions.Count(); ++i) {
      ClipAction* handler = tag.ClipActions.GetClipAction(i);
      std::string keyword;
      // The call also fills keyword, so it needs a statement of its own: inside the expression
      // below, keyword could be read before it was set.
      const std::string events = ClipEventNames(handler->EventFlags, handler->KeyCode, keyword);
      Script(instance + keyword + " (" + events + ")", handler->Script);
    }
  }

  void Character(Tag* tag) {
    if (auto* sprite = As<DefineSpriteTag>(tag)) {
      const std::string symbol = SymbolText(sprite);
      for (Tag* initClip : dict_.RelatedSpeTags(TagCode::InitClip, sprite->VirID)) {
        if (auto* init = As<InitClipTag>(initClip)) Script(symbol + " #initclip", init->Script);
      }
      // Sprites placed inside this one are not entered here; each gets its own turn as a character
      // of the dictionary, so nesting lists nothing twice.
      Timeline(sprite->Frames, symbol + " ");
    } else if (tag->TagID == TagCode::DefineButton || tag->TagID == TagCode::DefineButton2) {
      ButtonScripts(tag);
    }
  }

  // A DefineButton has one script, run on release; a DefineButton2 one per condition.
  void ButtonScripts(Tag* tag) {
    // The bracket is left open on purpose; each branch adds its condition and the closing one, as
    // in ": on (release)".
    const std::string symbol = SymbolText(tag) + ": on (";
    if (auto* button = As<DefineButtonTag>(tag)) {
      Script(symbol + "release)", button->Script);
    } else if (auto* button2 = As<DefineButton2Tag>(tag)) {
      for (int32_t i = 1; i <= button2->Conditions.Count(); ++i) {
        ASWC* condition = button2->Conditions.GetASWC(i);
        Script(symbol + ButtonTransitionNames(condition->Condition, false) + ")",
               condition->Script);
      }
    }
  }

  void OrphanInitClips() {
    for (int32_t i = 1; i <= dict_.SpeTags().Count(); ++i) {
      auto* init = As<InitClipTag>(dict_.GetSpeTag(i));
      if (!init) continue;
      // A clip whose sprite is found has been listed by Character. The others have no symbol to
      // name, so their location shows the sprite id as it was read.
      if (As<DefineSpriteTag>(dict_.FindByVirID(init->RelatedVirID))) continue;
      Script("#initclip " + std::to_string(init->Sprite.IdAsRead), init->Script);
    }
  }

  void Script(const std::string& location, tActScript& script) {
    // The parentheses matter: with braces this would be a string of two characters instead of 70
    // dashes.
    static const std::string rule(70, '-');
    StringListTarget lines;
    MyText writer(lines, false);
    PcodeListing(script, writer);
    if (JsonWriter* json = CurrentJson()) {
      json->BeginObject();
      // The location can hold instance names taken from the movie, whose text encoding depends on
      // its Flash version, hence the conversion here and for the printed form.
      json->Key("location").String(MovieTextToUtf8(location, movie_.Version(), true));
      json->Key("lines").StringArray(lines.Lines);
      json->EndObject();
      return;
    }
    std::printf("%s\n%s\n%s\n", rule.c_str(),
                MovieTextToUtf8(location, movie_.Version(), true).c_str(), rule.c_str());
    for (const std::string& line : lines.Lines) std::printf("%s\n", line.c_str());
  }

  Flash& movie_;
  Dict& dict_;
};

bool ListPcode(const std::string& file, const Invocation& inv) {
  // A global preference, set on each call so that a listing without --debug does not inherit an
  // earlier value.
  Prefs().DEBUGACT2 = inv.Has("debug");
  Flash movie;
  const LoadResult result = LoadMovie(file, movie);
  if (result == LoadResult::Cancelled) return false;
  JsonWriter* json = CurrentJson();
  // Comes after the Cancelled return, so the record of a movie that was not loaded has no
  // "scripts" key at all.
  if (json) json->Key("scripts").BeginArray();
  ScriptLister(movie).ListMovie();
  if (json) json->EndArray();
  // Scripts of a partly read movie are listed, but the file still counts as failed.
  return result == LoadResult::Loaded;
}

int RunPcode(const Invocation& inv) {
  return ForEachFile(inv, ListPcode);
}

}  // namespace

Command PcodeCommand() {
  return {"pcode",
          "list every action script of each movie as p-code: the main timeline's frames, then "
          "each sprite's init clips and frames and each button's scripts",
          "FILE...",
          {{"debug", "", "show action data: long names, typed values, every action's number"}},
          RunPcode};
}

}  // namespace trevanne::cli
