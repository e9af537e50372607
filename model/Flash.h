// A movie: its dictionary (characters, special tags, header) and its main timeline, with the
// facts of the file it was loaded from.
#pragma once

#include <cstdint>
#include <string>

#include "actions/ActScript.h"
#include "core/As.h"
#include "model/Dict.h"
#include "model/Frame.h"
#include "swf/SwfCompression.h"

namespace trevanne {

class SwfStream;

class Flash : public oBaseObj, public ScriptHost {
 public:
  OWN_OBJECT_ID(Flash, Flash);
  Dict MovieDict;  // the movie's dictionary
  FrameList Frames;
  int32_t Xmin = 0, Xmax = 11000, Ymin = 0, Ymax = 8000;
  uint16_t FrameRate = 3072;
  uint8_t BkgR = 255, BkgG = 255, BkgB = 255;
  CompressionInfo Compression;
  // The header was read: what a load that failed later still has to show.
  bool HeaderLoaded = false;
  // The data ended (or a fault stopped the reading) before the movie's End tag.
  bool ReadInPart = false;

  Flash();
  void Clear() override;

  // Loads a file: plain or compressed movies, or the movie chosen from a projector. cancelled
  // is set (and nothing loaded) when the file is missing or no movie was chosen from it.
  void LoadFromFile(const std::string& name, bool& cancelled);
  // Saves plainly, or compressed when the movie was read compressed and the preferences ask
  // for it. Failures of the compressed path are plain exceptions ("Compression error!",
  // "File write error: " + name), which the error log does not hold.
  void SaveToFile(const std::string& name, bool overwrite);

  void ImportFrom(SwfStream& s, bool signatureDone, uint8_t version);
  void ExportTo(SwfStream& s);

  uint8_t Version() const { return MovieDict.Header.Version; }
  uint8_t ScriptVersion() const override { return Version(); }

 private:
  void WarnReadInPart();

  int32_t declaredFrames_ = 0;
};

}  // namespace trevanne
