// A timeline (the movie's frame list or a sprite's) replayed into its display list: frame by
// frame forward, from the start again backward, and what is learnt from a whole replay.
#pragma once

#include <cstdint>

namespace trevanne {

class Dict;
class FrameList;
class PlaceObject2Tag;
class SwfRect;
class VideoStreamTag;

// Makes the display list show frame n (clamped to the frames there are). A failure empties
// the list and rewinds it to no frame before it goes on.
void GotoFrame(FrameList& frames, int32_t n, Dict* dict);
// Empties the display list and rewinds it to no frame.
void ResetDisplayList(FrameList& frames);

// The bounds of everything the timeline ever shows (a sprite's bounds; the stage for the
// movie's own timeline), measured once and then kept. Leaves the replay at the last frame.
void GetTimelineBounds(FrameList& frames, Dict* dict, SwfRect& rect);

// 0x01 the sprite has actions (an init clip, or frame actions), 0x02 a frame has clip actions.
int SpriteActionFlags(const FrameList& frames);

// Some placement of the timeline shows a video stream.
bool TimelinePlacesVideo(FrameList& frames);
// The video stream a PlaceObject2 without a character moves: the character that the display
// list holds at its depth after its frame. Timelines without video are not replayed.
VideoStreamTag* VideoMovedBy(const PlaceObject2Tag& tag);

}  // namespace trevanne
