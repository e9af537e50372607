// Every script of a movie, with where it lives: the frame scripts and clip actions of every
// timeline, the button scripts and the init clips.
#pragma once

#include <string>
#include <vector>

#include "actions/ActScript.h"
#include "actions/ClipActions.h"
#include "model/ActionTags.h"
#include "model/ButtonTags.h"
#include "model/Dict.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/Frame.h"
#include "model/SpriteTags.h"

namespace trevanne::test {

// ScriptsOf gathers the main timeline first, then the characters, then the special tags, and
// TimelineScripts appends to the same vector for the movie's own frames and for each sprite's. An
// entry points at the script inside its tag, so a change made through it changes the movie. The
// pointers are valid only while the movie keeps those tags.
struct MovieScript {
  std::string where;
  tActScript* script;
};

// The owner is a ready prefix with its own trailing space: "character 3 " gives "character 3 frame
// 1", and an empty one gives "frame 1".
inline void TimelineScripts(const FrameList& frames, const std::string& owner,
                            std::vector<MovieScript>& out) {
  for (int32_t n = 1; n <= frames.Count(); ++n) {
    const Frame* frame = frames.GetFrame(n);
    const std::string at = owner + "frame " + std::to_string(n);
    for (int32_t k = 1; k <= frame->Count(); ++k) {
      Tag* tag = frame->GetTag(k);
      if (auto* doAction = dynamic_cast<DoActionTag*>(tag)) out.push_back({at, &doAction->Script});
      if (auto* place = dynamic_cast<PlaceObject2Tag*>(tag)) {
        // Handlers are numbered per tag, so two placements in one frame can both yield "frame 2
        // handler 1"; where is not a unique key.
        for (int32_t h = 1; h <= place->ClipActions.Count(); ++h)
          out.push_back(
              {at + " handler " + std::to_string(h), &place->ClipActions.GetClipAction(h)->Script});
      }
    }
  }
}

inline std::vector<MovieScript> ScriptsOf(Flash& movie) {
  std::vector<MovieScript> out;
  TimelineScripts(movie.Frames, "", out);
  const Dict& dict = movie.MovieDict;
  for (int32_t i = 1; i <= dict.ChrTags().Count(); ++i) {
    Tag* tag = dict.GetChrTag(i);
    const std::string at = "character " + std::to_string(i) + " ";
    if (auto* sprite = dynamic_cast<DefineSpriteTag*>(tag))
      TimelineScripts(sprite->Frames, at, out);
    // The label keeps the prefix's trailing space, as in "character 4 ".
    if (auto* button = dynamic_cast<DefineButtonTag*>(tag)) out.push_back({at, &button->Script});
    if (auto* button2 = dynamic_cast<DefineButton2Tag*>(tag)) {
      for (int32_t c = 1; c <= button2->Conditions.Count(); ++c)
        out.push_back(
            {at + "condition " + std::to_string(c), &button2->Conditions.GetASWC(c)->Script});
    }
  }
  // The number is the position among all special tags, so the first init clip may be "init clip
  // 3".
  for (int32_t i = 1; i <= dict.SpeTags().Count(); ++i) {
    if (auto* init = dynamic_cast<InitClipTag*>(dict.GetSpeTag(i)))
      out.push_back({"init clip " + std::to_string(i), &init->Script});
  }
  return out;
}

}  // namespace trevanne::test
