// Files of the media a movie carries whole: embedded video as an FLV file of its stored frames,
// and the payload of DefineBinaryData.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trevanne {

namespace VideoCodec {
inline constexpr uint8_t SorensonH263 = 2, ScreenVideo = 3, Vp6 = 4, Vp6Alpha = 5;
}  // namespace VideoCodec

struct VideoFrameData {
  uint16_t FrameNum = 0;
  const std::vector<uint8_t>* Data = nullptr;
};

// Whether a stored frame of that codec is a key frame, by its own header.
bool IsVideoKeyFrame(uint8_t codec, const std::vector<uint8_t>& data);

// An FLV file: the header, then one video tag a frame, timed by its frame number at the
// movie's frame rate (8.8 frames a second).
std::vector<uint8_t> FlvFile(uint8_t codec, uint16_t frameRate88,
                             const std::vector<VideoFrameData>& frames);

// The payload of a DefineBinaryData body (ID, 32 reserved bits, the data); empty when the
// body is too short.
std::vector<uint8_t> BinaryDataPayload(const std::vector<uint8_t>& body);

}  // namespace trevanne
