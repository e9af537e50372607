// One frame of a timeline (the movie's or a sprite's) written as a one-frame movie: the display
// list replayed to that frame and written as placements, with the frame's actions and labels
// and every symbol the movie exports.
#pragma once

#include <cstdint>
#include <string>

namespace trevanne {

class Flash;
class Frame;
class oBaseObj;

// timeline is the Flash movie or the DefineSprite whose frame list holds frame; without both,
// or with a frame of another timeline, movie stays empty. allEntries writes every entry of the
// display list, otherwise only those the frame touched; withoutClipDepth writes masks as
// ordinary instances. The display list is rewound afterwards, also on failure.
void BuildFrameMovie(Flash& movie, Frame* frame, oBaseObj* timeline, bool allEntries,
                     uint8_t actionsMode, bool withoutClipDepth);
void SaveFrameSwf(Frame* frame, oBaseObj* timeline, const std::string& file, bool overwrite,
                  bool allEntries, bool withoutClipDepth, uint8_t actionsMode);

}  // namespace trevanne
