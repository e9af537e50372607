// The whole movie as the dump text: header, characters, special tags, then the timeline.
#pragma once

#include <string>

namespace trevanne {

class DumpWriter;
class Flash;
class FrameList;
class Tag;

std::string DumpMovie(Flash& movie, bool showWidths);
// One tag: its title line, then its parsed values one level deeper.
void DumpTag(DumpWriter& w, Tag& tag);
void DumpFrames(DumpWriter& w, const FrameList& frames);

}  // namespace trevanne
