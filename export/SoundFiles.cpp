/*
 * Turns a movie's sound data into the bytes of a WAV or MP3 file. A format byte selects codec,
 * rate, sample size and channels; MP3 frames and PCM samples are then copied, and ADPCM is decoded
 * to 16-bit samples before it is wrapped as WAV. An event sound goes through in one call, while a
 * stream sound needs its head first, then its blocks, and becomes a file at the end. Both meet in
 * FileOfData, except that stream ADPCM is decoded as each block arrives. Bad or unsupported data
 * is reported as text in the SoundFile.
 */
#include "export/SoundFiles.h"

#include <algorithm>
#include <array>

namespace trevanne {
namespace {

constexpr int kRates[] = {5512, 11025, 22050, 44100};
constexpr size_t kAdpcmPacket = 4096;  // samples a channel, the first one stored whole

constexpr std::array<int16_t, 89> kAdpcmSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// How the step index moves after a code, by the code's magnitude bits; one table a code size.
const std::vector<int> kIndexMoves[] = {
    {-1, 2},
    {-1, -1, 2, 4},
    {-1, -1, -1, -1, 2, 4, 6, 8},
    {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16},
};

// Reads bits from the highest of each byte down: from 0xB4 (10110100), Read(2) gives 2 and then
// Read(3) gives 6. Read does not check for the end, so callers must compare Left() with the bits
// they want first.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), bits_(size * 8) {}
  size_t Left() const { return bits_ - pos_; }
  uint32_t Read(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++pos_) v = v << 1 | ((data_[pos_ >> 3] >> (7 - (pos_ & 7))) & 1);
    return v;
  }

 private:
  const uint8_t* data_;
  size_t bits_;
  size_t pos_ = 0;
};

// Running state of one channel. Each code changes both values, so codes must be decoded in order;
// a packet header sets them afresh.
struct AdpcmChannel {
  int Sample = 0;
  int Index = 0;

  // The top bit of a code is its sign, and the bits below it add the step, half the step and so
  // on. With 4-bit codes, Index 0 and code 5, the step is 7: 7 is added for bit 4, nothing for bit
  // 2, 1 for bit 1, so Sample rises by 8 and Index by 4.
  int16_t Decode(uint32_t code, int bits) {
    const uint32_t sign = 1u << (bits - 1);
    int step = kAdpcmSteps[Index];
    int diff = 0;
    for (uint32_t k = sign >> 1; k; k >>= 1, step >>= 1) {
      if (code & k) diff += step;
    }
    // What is left of the step is added for every code, so a zero magnitude can still move the
    // sample: by 2 when the step is 16 and codes have 4 bits.
    diff += step;
    Sample = std::clamp(code & sign ? Sample - diff : Sample + diff, -32768, 32767);
    // The clamp keeps Index within the 89 entries of kAdpcmSteps for the next code.
    Index = std::clamp(Index + kIndexMoves[bits - 2][code & (sign - 1)], 0, 88);
    return static_cast<int16_t>(Sample);
  }
};

void AppendLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> SamplesAsBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> pcm;
  pcm.reserve(samples.size() * 2);
  for (int16_t s : samples) AppendLe(pcm, static_cast<uint16_t>(s), 2);
  return pcm;
}

// The caller must make sure that four bytes exist from at. The top byte is cast before its shift
// so that a value of 0x80 or more does not run into the sign bit of an int.
uint32_t ReadLe32(const std::vector<uint8_t>& data, size_t at) {
  return data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
         static_cast<uint32_t>(data[at + 3]) << 24;
}

std::string SampleCountProblem(uint32_t declared, size_t found) {
  return "declares " + std::to_string(declared) + " samples, the data holds " +
         std::to_string(found);
}

bool IsNellymoser(uint8_t codec) {
  return codec == SoundCodec::Nelly16k || codec == SoundCodec::Nelly8k ||
         codec == SoundCodec::Nellymoser;
}

// What the data of one format makes; declared is the sample count the sound claims (0 when it
// claims none).
SoundFile FileOfData(const SoundFormat& f, const uint8_t* data, size_t size, uint32_t declared) {
  SoundFile file;
  if (IsNellymoser(f.Codec)) {
    file.NotExported = "not exported: Nellymoser";
    return file;
  }
  if (f.Codec == SoundCodec::Mp3) {
    size_t frames = 0;
    // Bytes after the last whole frame are dropped, and the declared count is not compared for
    // MP3.
    file.Bytes = Mp3Frames(data, size, frames);
    if (frames == 0) {
      file.Problem = "holds no MP3 frame";
      return file;
    }
    file.Extension = "mp3";
    return file;
  }
  if (f.Codec == SoundCodec::Adpcm) {
    // A declared count also caps the decoding, so spare bits at the end do not become extra
    // samples.
    const std::vector<int16_t> samples =
        DecodeAdpcm(data, size, f.Channels, declared ? declared : SIZE_MAX);
    const size_t found = samples.size() / f.Channels;
    if (declared && found < declared) file.Problem = SampleCountProblem(declared, found);
    file.Bytes = WavFile(f.Rate, 16, f.Channels, SamplesAsBytes(samples));
    file.Extension = "wav";
    return file;
  }
  if (f.Codec != SoundCodec::PcmNative && f.Codec != SoundCodec::PcmLittle) {
    file.Problem = "has the unknown sound format " + std::to_string(f.Codec);
    return file;
  }
  // One sample for every channel: 4 bytes for 16-bit stereo, so 10 bytes of data hold 2 such
  // frames and the last 2 bytes are left out.
  const size_t frameBytes = static_cast<size_t>(f.Bits / 8) * f.Channels;
  size_t found = size / frameBytes;
  if (declared && found < declared) file.Problem = SampleCountProblem(declared, found);
  if (declared) found = std::min<size_t>(found, declared);
  file.Bytes =
      WavFile(f.Rate, f.Bits, f.Channels, std::vector<uint8_t>(data, data + found * frameBytes));
  file.Extension = "wav";
  return file;
}

}  // namespace

// For example, 0x2F gives codec 2 (MP3), 44100 Hz, 16 bits and two channels. Two of the Nellymoser
// codecs imply their own rate, which replaces the one from the rate bits.
SoundFormat SoundFormatOf(uint8_t formatByte) {
  SoundFormat f;
  f.Codec = formatByte >> 4;
  f.Rate = kRates[formatByte >> 2 & 3];
  if (f.Codec == SoundCodec::Nelly16k) f.Rate = 16000;
  if (f.Codec == SoundCodec::Nelly8k) f.Rate = 8000;
  f.Bits = formatByte & 2 ? 16 : 8;
  f.Channels = formatByte & 1 ? 2 : 1;
  return f;
}

std::vector<uint8_t> WavFile(int rate, int bits, int channels, const std::vector<uint8_t>& pcm) {
  const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
  std::vector<uint8_t> out;
  out.reserve(44 + pcm.size());
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  AppendLe(out, static_cast<uint32_t>(36 + pcm.size()), 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // Length of the format chunk's fields, the 16 bytes written next.
  AppendLe(out, 16, 4);
  AppendLe(out, 1, 2);  // PCM
  AppendLe(out, static_cast<uint32_t>(channels), 2);
  AppendLe(out, static_cast<uint32_t>(rate), 4);
  AppendLe(out, static_cast<uint32_t>(rate) * blockAlign, 4);
  AppendLe(out, blockAlign, 2);
  AppendLe(out, static_cast<uint32_t>(bits), 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  AppendLe(out, static_cast<uint32_t>(pcm.size()), 4);
  out.insert(out.end(), pcm.begin(), pcm.end());
  if (pcm.size() % 2) out.push_back(0);  // chunks are padded to an even length
  return out;
}

std::vector<int16_t> DecodeAdpcm(const uint8_t* data, size_t size, int channels,
                                 size_t maxSamples) {
  std::vector<int16_t> out;
  if (size == 0 || channels < 1 || channels > 2) return out;
  BitReader in(data, size);
  // The stored 0 to 3 means codes of 2 to 5 bits, which also selects the row of kIndexMoves. It is
  // read once, ahead of the first packet.
  const int bits = static_cast<int>(in.Read(2)) + 2;
  std::array<AdpcmChannel, 2> ch;
  size_t perChannel = 0;
  // Each channel's header is a 16-bit sample and a 6-bit step index.
  const size_t headerBits = 22 * static_cast<size_t>(channels);
  while (in.Left() >= headerBits && perChannel < maxSamples) {
    for (int c = 0; c < channels; ++c) {
      ch[c].Sample = static_cast<int16_t>(in.Read(16));
      ch[c].Index = static_cast<int>(in.Read(6)) % 89;
      out.push_back(static_cast<int16_t>(ch[c].Sample));
    }
    ++perChannel;
    // The header sample counts as the packet's first, hence n starts at 1. A code is read only if
    // all channels can have one, which keeps the output interleaved in full pairs for stereo.
    for (size_t n = 1; n < kAdpcmPacket && perChannel < maxSamples &&
                       in.Left() >= static_cast<size_t>(bits * channels);
         ++n, ++perChannel) {
      for (int c = 0; c < channels; ++c) out.push_back(ch[c].Decode(in.Read(bits), bits));
    }
  }
  return out;
}

// For the header FF FB 90 00 (128 kbps, 44100 Hz, no padding) the length is 144000 * 128 / 44100 =
// 417 bytes, rounded down.
size_t Mp3FrameLength(const uint8_t* h, size_t available) {
  static constexpr int kRatesV1[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static constexpr int kRatesV2[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static constexpr int kSampleRates[] = {44100, 48000, 32000};
  if (available < 4 || h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
  const int version = h[1] >> 3 & 3;  // 0: 2.5, 2: 2, 3: 1
  const int layer = h[1] >> 1 & 3;    // 1: layer III
  const int rateIndex = h[2] >> 4;
  const int sampleIndex = h[2] >> 2 & 3;
  // Besides refusing reserved values and free-format bit rates, this keeps the table lookups below
  // in range.
  if (version == 1 || layer != 1 || rateIndex == 0 || rateIndex == 15 || sampleIndex == 3) return 0;
  const int kbps = version == 3 ? kRatesV1[rateIndex - 1] : kRatesV2[rateIndex - 1];
  const int divisor = version == 3 ? 1 : version == 2 ? 2 : 4;
  const int sampleRate = kSampleRates[sampleIndex] / divisor;
  const int padding = h[2] >> 1 & 1;
  // A frame holds 1152 samples in version 1 and 576 in the others; an eighth of that, times 1000
  // for kbps, gives the factor.
  const int perFrame = version == 3 ? 144000 : 72000;
  return static_cast<size_t>(perFrame * kbps / sampleRate + padding);
}

std::vector<uint8_t> Mp3Frames(const uint8_t* data, size_t size, size_t& frames) {
  frames = 0;
  size_t at = 0;
  for (;;) {
    const size_t length = Mp3FrameLength(data + at, size - at);
    // A frame cut short by the end of the data is left out, so at never passes size and size - at
    // cannot wrap.
    if (length == 0 || length > size - at) break;
    at += length;
    ++frames;
  }
  return std::vector<uint8_t>(data, data + at);
}

SoundFile EventSoundFile(const std::vector<uint8_t>& body) {
  if (body.size() < 5) {
    SoundFile file;
    file.Problem = "has no sound data";
    return file;
  }
  const SoundFormat f = SoundFormatOf(body[0]);
  const uint32_t declared = ReadLe32(body, 1);
  size_t start = 5;
  // The minimum keeps start within a body that ends before the two seek bytes.
  if (f.Codec == SoundCodec::Mp3) start = std::min<size_t>(body.size(), start + 2);  // seek samples
  return FileOfData(f, body.data() + start, body.size() - start, declared);
}

void StreamSound::Head(const std::vector<uint8_t>& body) {
  // Later heads are ignored, so the format cannot change once blocks have been collected under it.
  if (hasHead_ || body.size() < 2) return;
  hasHead_ = true;
  format_ = SoundFormatOf(body[1]);
  // ADPCM always decodes to 16-bit samples; a head that says 8 bits is taken as it is for PCM.
}

void StreamSound::Block(const std::vector<uint8_t>& body) {
  // Blocks ahead of the head have no known format; they are skipped and not counted, so Empty()
  // stays true.
  if (!hasHead_) return;
  ++blocks_;
  if (format_.Codec == SoundCodec::Mp3) {
    // Each block: the sample count and the seek samples, then whole frames.
    if (body.size() > 4) data_.insert(data_.end(), body.begin() + 4, body.end());
  } else if (format_.Codec == SoundCodec::Adpcm) {
    // Each block starts with its own code size, so blocks are decoded separately and their samples
    // joined, not their bytes.
    const std::vector<int16_t> samples =
        DecodeAdpcm(body.data(), body.size(), format_.Channels, SIZE_MAX);
    decoded_.insert(decoded_.end(), samples.begin(), samples.end());
  } else {
    data_.insert(data_.end(), body.begin(), body.end());
  }
}

SoundFile StreamSound::File() const {
  if (format_.Codec == SoundCodec::Adpcm) {
    SoundFile file;
    file.Bytes = WavFile(format_.Rate, 16, format_.Channels, SamplesAsBytes(decoded_));
    file.Extension = "wav";
    return file;
  }
  // The 0 means no declared count, so the stream's length is not checked.
  return FileOfData(format_, data_.data(), data_.size(), 0);
}

}  // namespace trevanne
