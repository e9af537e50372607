#include "export/MediaFiles.h"

#include <cstddef>

namespace trevanne {
namespace {

void AppendBe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The picture type of a Sorenson H.263 frame: after the 17-bit start code, 5 bits of version,
// 8 of temporal reference and 3 of picture size (custom sizes follow in 8 or 16 bits each).
bool IsH263KeyFrame(const std::vector<uint8_t>& data) {
  size_t bit = 17 + 5 + 8;
  const auto read = [&](int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++bit) {
      if (bit / 8 >= data.size()) return v << (n - i);
      v = v << 1 | ((data[bit / 8] >> (7 - bit % 8)) & 1);
    }
    return v;
  };
  const uint32_t size = read(3);
  if (size == 0) bit += 16;
  if (size == 1) bit += 32;
  return read(2) == 0;
}

}  // namespace

bool IsVideoKeyFrame(uint8_t codec, const std::vector<uint8_t>& data) {
  if (data.empty()) return false;
  switch (codec) {
    case VideoCodec::SorensonH263:
      return IsH263KeyFrame(data);
    case VideoCodec::Vp6:
      return (data[0] & 0x80) == 0;
    case VideoCodec::Vp6Alpha:
      return data.size() > 3 && (data[3] & 0x80) == 0;
    default:
      return true;  // screen video: every block is stored
  }
}

std::vector<uint8_t> FlvFile(uint8_t codec, uint16_t frameRate88,
                             const std::vector<VideoFrameData>& frames) {
  std::vector<uint8_t> out = {'F', 'L', 'V', 1, 0x01};  // version 1, video only
  AppendBe(out, 9, 4);
  AppendBe(out, 0, 4);  // no tag before the first
  const double fps = frameRate88 ? frameRate88 / 256.0 : 12.0;
  // FLV's VP6 packets carry a size adjustment byte that SWF's do not.
  const bool adjustment = codec == VideoCodec::Vp6 || codec == VideoCodec::Vp6Alpha;
  for (const VideoFrameData& frame : frames) {
    const std::vector<uint8_t>& data = *frame.Data;
    const uint32_t size = static_cast<uint32_t>(1 + adjustment + data.size());
    const uint32_t time = static_cast<uint32_t>(frame.FrameNum * 1000.0 / fps);
    out.push_back(9);  // video
    AppendBe(out, size, 3);
    AppendBe(out, time & 0xFFFFFF, 3);
    out.push_back(static_cast<uint8_t>(time >> 24));
    AppendBe(out, 0, 3);
    out.push_back(static_cast<uint8_t>((IsVideoKeyFrame(codec, data) ? 1 : 2) << 4 | (codec & 15)));
    if (adjustment) out.push_back(0);
    out.insert(out.end(), data.begin(), data.end());
    AppendBe(out, 11 + size, 4);
  }
  return out;
}

std::vector<uint8_t> BinaryDataPayload(const std::vector<uint8_t>& body) {
  if (body.size() < 6) return {};
  return std::vector<uint8_t>(body.begin() + 6, body.end());
}

}  // namespace trevanne
