/*
 * Replays a timeline's display list up to one frame, writes what it then shows into a scratch
 * stream and reads that stream back as the only frame of the new movie. The timeline is first
 * resolved to a frame list and the dictionary its characters come from, so movies and sprites
 * share one path from there on. SaveFrameSwf runs this build on a local Flash and saves the
 * result.
 */
#include "writers/SaveFrameSwf.h"

#include "model/Dict.h"
#include "model/Flash.h"
#include "model/Frame.h"
#include "model/SpriteTags.h"
#include "swf/SwfStream.h"
#include "timeline/DisplayList.h"
#include "timeline/TimelineReplay.h"
#include "writers/PartialMovie.h"

namespace trevanne {
namespace {

// The frames and dictionary of a timeline; false for anything that is no timeline.
bool TimelineParts(oBaseObj* timeline, FrameList*& frames, Dict*& dict) {
  if (auto* flash = As<Flash>(timeline)) {
    frames = &flash->Frames;
    dict = &flash->MovieDict;
    return true;
  }
  auto* sprite = As<DefineSpriteTag>(timeline);
  // A sprite uses the dictionary it belongs to, so one without a dictionary has nothing to resolve
  // its characters with and is refused.
  if (!sprite || !sprite->TagDict) return false;
  frames = &sprite->Frames;
  dict = sprite->TagDict;
  return true;
}

// The movie's stage; for a sprite, everything the sprite shows.
void StageOf(oBaseObj* timeline, const Dict& dict, SwfRect& stage) {
  if (auto* sprite = As<DefineSpriteTag>(timeline)) {
    sprite->GetBounds(stage);
  } else {
    stage.CopyFrom(&dict.Header.FrameSize);
  }
}

}  // namespace

void BuildFrameMovie(Flash& movie, Frame* frame, oBaseObj* timeline, bool allEntries,
                     uint8_t actionsMode, bool withoutClipDepth) {
  FrameList* frames = nullptr;
  Dict* dict = nullptr;
  // The order counts: TimelineParts fills frames before the parent test reads it, and only a frame
  // of that very list reaches IndexOf.
  if (!frame || !TimelineParts(timeline, frames, dict) || frame->Parent != frames) return;
  const int32_t n = frames->IndexOf(frame);
  PartialWriteScope switches(actionsMode);
  SwfRect stage;
  StageOf(timeline, *dict, stage);
  StartPartialMovie(movie, *dict, stage);
  SwfStream scratch;
  scratch.SetDelta(8192);
  // Marks left by an earlier export would make the writer skip characters this movie needs.
  dict->PrepareExport();
  try {
    BuildPartialMovie(movie, [&] {
      GotoFrame(*frames, n, dict);
      dict->ExportAllSpecialTagsTo(TagCode::ExportAssets, scratch);
      LayersOf(*frames).ExportFrameAsPo2Tags(scratch, withoutClipDepth, allEntries, dict);
      ReadBackAsNewFrame(scratch, movie);
    });
  } catch (...) {
    ResetDisplayList(*frames);
    throw;
  }
  ResetDisplayList(*frames);
}

void SaveFrameSwf(Frame* frame, oBaseObj* timeline, const std::string& file, bool overwrite,
                  bool allEntries, bool withoutClipDepth, uint8_t actionsMode) {
  Flash movie;
  BuildFrameMovie(movie, frame, timeline, allEntries, actionsMode, withoutClipDepth);
  movie.SaveToFile(file, overwrite);
}

}  // namespace trevanne
