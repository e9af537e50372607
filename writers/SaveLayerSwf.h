// One placed instance (a display-list entry) written as a one-frame movie of a given stage.
#pragma once

#include <cstdint>
#include <string>

namespace trevanne {

class Dict;
class Flash;
class Layer;
class SwfRect;

// Without an entry, a dictionary or a stage the movie stays empty.
void BuildLayerMovie(Flash& movie, Layer* entry, Dict* source, const SwfRect* stage,
                     uint8_t actionsMode, bool withoutClipDepth);
void SaveLayerSwf(Layer* entry, Dict* source, const SwfRect* stage, bool overwrite,
                  uint8_t actionsMode, bool withoutClipDepth, const std::string& file);

}  // namespace trevanne
