/*
 * Writes one display-list entry as a placement into a scratch stream and reads it back as the
 * single frame of a new movie, which SaveLayerSwf then saves.
 */
#include "writers/SaveLayerSwf.h"

#include "model/Dict.h"
#include "model/Flash.h"
#include "swf/SwfStream.h"
#include "timeline/DisplayList.h"
#include "writers/PartialMovie.h"

namespace trevanne {

void BuildLayerMovie(Flash& movie, Layer* entry, Dict* source, const SwfRect* stage,
                     uint8_t actionsMode, bool withoutClipDepth) {
  if (!entry || !source || !stage) return;
  PartialWriteScope switches(actionsMode);
  StartPartialMovie(movie, *source, *stage);
  SwfStream scratch;
  scratch.SetDelta(8192);
  // This comes before the entry is written, because tags still marked from an earlier export would
  // be skipped as already written.
  source->PrepareExport();
  BuildPartialMovie(movie, [&] {
    entry->ExportAsPo2Tag(scratch, withoutClipDepth, source);
    ReadBackAsNewFrame(scratch, movie);
  });
}

void SaveLayerSwf(Layer* entry, Dict* source, const SwfRect* stage, bool overwrite,
                  uint8_t actionsMode, bool withoutClipDepth, const std::string& file) {
  Flash movie;
  BuildLayerMovie(movie, entry, source, stage, actionsMode, withoutClipDepth);
  movie.SaveToFile(file, overwrite);
}

}  // namespace trevanne
