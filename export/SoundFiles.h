// Sound files from the sound data of a movie: WAV files of PCM samples (uncompressed data as
// stored, ADPCM decoded to 16 bits), MP3 files of the stored MP3 frames, for event sounds
// (DefineSound) and for the stream sounds that a timeline's SoundStreamBlocks carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne {

// The codec numbers of the sound format field.
namespace SoundCodec {
inline constexpr uint8_t PcmNative = 0, Adpcm = 1, Mp3 = 2, PcmLittle = 3, Nelly16k = 4,
                         Nelly8k = 5, Nellymoser = 6;
}  // namespace SoundCodec

struct SoundFormat {
  uint8_t Codec = 0;
  int Rate = 5512;  // samples per second
  int Bits = 16;    // of the samples as stored (8 or 16)
  int Channels = 1;
};

// The format byte of DefineSound and of SoundStreamHead's stream fields: codec (4 bits),
// rate (2), size (1), type (1).
SoundFormat SoundFormatOf(uint8_t formatByte);

// A RIFF WAVE file of PCM samples: 8-bit unsigned or 16-bit little-endian, interleaved.
std::vector<uint8_t> WavFile(int rate, int bits, int channels, const std::vector<uint8_t>& pcm);

// Decodes SWF ADPCM data (the 2-bit code size, then packets of 4096 samples a channel) into
// interleaved 16-bit samples. At most maxSamples samples a channel are decoded.
std::vector<int16_t> DecodeAdpcm(const uint8_t* data, size_t size, int channels, size_t maxSamples);

// The length of the MPEG audio layer III frame whose header is at data; 0 when the four
// bytes are no such header.
size_t Mp3FrameLength(const uint8_t* data, size_t available);
// The run of whole MP3 frames from the start of data, up to the first bytes that begin no
// frame; frames counts them.
std::vector<uint8_t> Mp3Frames(const uint8_t* data, size_t size, size_t& frames);

// A sound made into a file, or why it was not.
struct SoundFile {
  std::vector<uint8_t> Bytes;
  std::string Extension;    // "wav", "mp3"; empty when nothing could be made
  std::string NotExported;  // the reason for a codec the export does not decode
  std::string Problem;      // what is wrong with the data (a file may still have been made)
};

// The file of a DefineSound body after its ID: the format byte, the sample count, the data.
SoundFile EventSoundFile(const std::vector<uint8_t>& body);

// Collects a timeline's stream sound: the first SoundStreamHead(2) body, then the bodies of
// its SoundStreamBlocks in timeline order.
class StreamSound {
 public:
  void Head(const std::vector<uint8_t>& body);
  void Block(const std::vector<uint8_t>& body);
  bool HasHead() const { return hasHead_; }
  bool Empty() const { return blocks_ == 0; }
  SoundFile File() const;

 private:
  bool hasHead_ = false;
  SoundFormat format_;
  std::vector<uint8_t> data_;     // MP3 frames or PCM samples, joined
  std::vector<int16_t> decoded_;  // of ADPCM blocks
  size_t blocks_ = 0;
};

}  // namespace trevanne
