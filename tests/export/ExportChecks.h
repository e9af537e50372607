// Checks that an exported file is what ordinary tools of its kind read: the header of a WAV
// file, the frame headers of an MP3 file. Shared by the export tests of both test programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne::test {

struct WavInfo {
  bool Valid = false;
  int Channels = 0, Rate = 0, Bits = 0;
  std::vector<uint8_t> Samples;
};

// Reads a canonical RIFF WAVE file; Valid only when every field agrees with the others.
inline WavInfo ParseWav(const std::vector<uint8_t>& wav) {
  WavInfo info;
  const auto le = [&wav](size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | wav[at + i];
    return v;
  };
  const auto tag = [&wav](size_t at) {
    return std::string(wav.begin() + at, wav.begin() + at + 4);
  };
  if (wav.size() < 44 || tag(0) != "RIFF" || tag(8) != "WAVE" || tag(12) != "fmt ") return info;
  if (le(4, 4) + 8 != wav.size() && le(4, 4) + 9 != wav.size()) return info;  // pad byte
  if (le(16, 4) != 16 || le(20, 2) != 1 || tag(36) != "data") return info;
  info.Channels = static_cast<int>(le(22, 2));
  info.Rate = static_cast<int>(le(24, 4));
  info.Bits = static_cast<int>(le(34, 2));
  const uint32_t align = static_cast<uint32_t>(info.Channels * info.Bits / 8);
  const uint32_t size = le(40, 4);
  if (le(32, 2) != align || le(28, 4) != info.Rate * align || 44 + size > wav.size()) return info;
  if (align == 0 || size % align != 0) return info;
  info.Samples.assign(wav.begin() + 44, wav.begin() + 44 + size);
  info.Valid = true;
  return info;
}

// The length of an MPEG-1 or MPEG-2 layer III frame from its header, worked out apart from the
// exporter's own reading; 0 for anything else.
inline size_t CheckedMp3FrameLength(const uint8_t* h, size_t available) {
  static const int kV1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kV2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  static const int kHz[] = {44100, 48000, 32000, 0};
  if (available < 4 || h[0] != 0xFF) return 0;
  const bool v1 = (h[1] & 0xFE) == 0xFA, v2 = (h[1] & 0xFE) == 0xF2;
  if (!v1 && !v2) return 0;
  const int kbps = (v1 ? kV1 : kV2)[h[2] >> 4];
  const int hz = kHz[h[2] >> 2 & 3] / (v1 ? 1 : 2);
  if (kbps == 0 || hz == 0) return 0;
  return static_cast<size_t>((v1 ? 144000 : 72000) * kbps / hz + (h[2] >> 1 & 1));
}

// The number of MP3 frames, when the file is nothing but a sequence of whole frames; -1 else.
inline int Mp3FrameCount(const std::vector<uint8_t>& mp3) {
  int frames = 0;
  for (size_t at = 0; at < mp3.size(); ++frames) {
    const size_t length = CheckedMp3FrameLength(mp3.data() + at, mp3.size() - at);
    if (length == 0 || length > mp3.size() - at) return -1;
    at += length;
  }
  return frames;
}

}  // namespace trevanne::test
