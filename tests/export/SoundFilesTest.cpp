// Sound files: ADPCM decoded to the samples the codec defines, PCM and MP3 data made into
// files that ordinary players read, and the problems of lying or unknown data.
#include "export/SoundFiles.h"

#include <gtest/gtest.h>

#include "tests/export/ExportChecks.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bits;
using test::Bytes;
using test::ByteVec;

// One mono ADPCM packet: the code size, the first sample and step index, then the codes.
ByteVec AdpcmPacket(int bits, int16_t first, int index, const std::vector<uint32_t>& codes) {
  Bits b;
  // The size field holds the code width less two, so widths of 2 to 5 bits become 0 to 3. The cast
  // to uint16_t keeps a negative first sample as its 16-bit two's complement pattern. A packet
  // yields one sample more than it has codes, because the first sample stands in the header.
  b.u(static_cast<uint32_t>(bits - 2), 2).u(static_cast<uint16_t>(first), 16).u(index, 6);
  for (uint32_t code : codes) b.u(code, bits);
  return b.bytes();
}

// Each code moves the sample by a difference built from the current step, then moves the step
// index. In the 4-bit row, code 5 at step 50 adds 6 + 50 + 12 = 68, giving 1068, and raises the
// index by 4 to step 73. Code 11 has its sign bit set and takes off 9 + 36 + 18 = 63, giving 1005.
TEST(SoundFilesTest, AdpcmDecodesEveryCodeSize) {
  // Worked out by hand from the step table (index 20: step 50) and the index tables.
  struct Row {
    int bits;
    int16_t first;
    std::vector<uint32_t> codes;
    std::vector<int16_t> samples;
  };
  const Row rows[] = {
      {2, -500, {1, 3, 0}, {-500, -425, -515, -479}},
      {3, 0, {3, 6}, {0, 87, -4}},
      {4, 1000, {5, 11}, {1000, 1068, 1005}},
      {5, 32700, {15, 24}, {32700, 32767, 32523}},  // clamped at the top, then down again
  };
  for (const Row& r : rows) {
    const ByteVec data = AdpcmPacket(r.bits, r.first, 20, r.codes);
    EXPECT_EQ(DecodeAdpcm(data.data(), data.size(), 1, r.samples.size()), r.samples)
        << r.bits << " bits";
  }
}

TEST(SoundFilesTest, AdpcmStereoInterleavesTheChannels) {
  Bits b;
  // Both channel headers come first, then the codes alternate between left and right. Each channel
  // keeps its own step index, so the left code leaves the right one at step 50.
  b.u(2, 2).u(100, 16).u(20, 6).u(static_cast<uint16_t>(-100), 16).u(20, 6);
  b.u(5, 4).u(13, 4);  // left +68, right -68
  const ByteVec data = b.bytes();
  // The last argument counts samples per channel, so 2 yields four values.
  EXPECT_EQ(DecodeAdpcm(data.data(), data.size(), 2, 2),
            (std::vector<int16_t>{100, -100, 168, -168}));
}

// A DefineSound body after the ID: format byte, sample count, data.
ByteVec SoundBody(uint8_t format, uint32_t samples, const ByteVec& data) {
  // The format byte packs the codec into its high four bits, then two bits of rate, one for 16-bit
  // samples and one for stereo: 0x2E is MP3, 44.1 kHz, 16-bit, mono.
  return Bytes().u8(format).u32(samples).add(data);
}

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes, 418 with the padding bit.
ByteVec Mp3Frame(bool padded, uint8_t fill) {
  ByteVec frame(padded ? 418 : 417, fill);
  // The padding bit (0x92 against 0x90) must agree with the frame's length, since a reader finds
  // the next frame from the header.
  frame[0] = 0xFF, frame[1] = 0xFB, frame[2] = padded ? 0x92 : 0x90, frame[3] = 0x00;
  return frame;
}

TEST(SoundFilesTest, Mp3KeepsTheFramesWithoutSeekSamplesOrTrailingBytes) {
  const ByteVec frames =
      Bytes().add(Mp3Frame(false, 1)).add(Mp3Frame(true, 2)).add(Mp3Frame(false, 3));
  // 3456 is three frames of 1152 samples, so the count raises no problem. The fill bytes differ to
  // show that the frames keep their order.
  const SoundFile file =
      EventSoundFile(SoundBody(0x2E, 3456, Bytes().u16(576).add(frames).raw("junk")));
  EXPECT_EQ(file.Extension, "mp3");
  EXPECT_EQ(file.Problem, "");
  EXPECT_EQ(file.Bytes, frames);
  EXPECT_EQ(test::Mp3FrameCount(file.Bytes), 3);
}

TEST(SoundFilesTest, PcmBecomesAWaveFileOfTheTagsFormat) {
  struct Row {
    uint8_t format;
    int rate, bits, channels;
  };
  const Row rows[] = {
      {0x3F, 44100, 16, 2}, {0x32, 5512, 16, 1}, {0x08, 22050, 8, 1}, {0x05, 11025, 8, 2}};
  const ByteVec samples = {1, 2, 3, 4, 5, 6, 7, 8};
  for (const Row& r : rows) {
    // A count covers all channels at once: 8 bytes of 16-bit stereo are 8 / (2 * 2) = 2 samples. A
    // wrong count would set Problem.
    const uint32_t count = static_cast<uint32_t>(8 / (r.bits / 8 * r.channels));
    const SoundFile file = EventSoundFile(SoundBody(r.format, count, samples));
    const test::WavInfo wav = test::ParseWav(file.Bytes);
    ASSERT_TRUE(wav.Valid) << int(r.format);
    EXPECT_EQ(file.Problem, "");
    EXPECT_EQ(wav.Rate, r.rate);
    EXPECT_EQ(wav.Bits, r.bits);
    EXPECT_EQ(wav.Channels, r.channels);
    EXPECT_EQ(wav.Samples, samples);
  }
}

TEST(SoundFilesTest, AdpcmSoundIsWrittenAs16BitPcm) {
  const SoundFile file = EventSoundFile(SoundBody(0x1A, 3, AdpcmPacket(4, 1000, 20, {5, 11})));
  const test::WavInfo wav = test::ParseWav(file.Bytes);
  ASSERT_TRUE(wav.Valid);
  EXPECT_EQ(wav.Rate, 22050);
  EXPECT_EQ(wav.Bits, 16);
  EXPECT_EQ(wav.Samples, (ByteVec{0xE8, 0x03, 0x2C, 0x04, 0xED, 0x03}));  // 1000, 1068, 1005
}

TEST(SoundFilesTest, ALyingSampleCountIsAProblemAndTheDataIsStillWritten) {
  const SoundFile pcm = EventSoundFile(SoundBody(0x3A, 100000, ByteVec(20, 7)));
  EXPECT_EQ(pcm.Problem, "declares 100000 samples, the data holds 10");
  EXPECT_EQ(test::ParseWav(pcm.Bytes).Samples.size(), 20u);
  // The packet fills exactly 2 + 16 + 6 + 2 * 4 = 32 bits, so no padding is left over that could
  // pass for a further code.
  const SoundFile adpcm = EventSoundFile(SoundBody(0x1A, 5000, AdpcmPacket(4, 0, 0, {1, 2})));
  EXPECT_EQ(adpcm.Problem, "declares 5000 samples, the data holds 3");
  EXPECT_TRUE(test::ParseWav(adpcm.Bytes).Valid);
}

TEST(SoundFilesTest, NellymoserAndBrokenDataAreNotExported) {
  for (uint8_t format : {0x4A, 0x5A, 0x6A}) {
    const SoundFile file = EventSoundFile(SoundBody(format, 10, ByteVec(64, 0)));
    EXPECT_EQ(file.NotExported, "not exported: Nellymoser");
    EXPECT_TRUE(file.Bytes.empty());
  }
  EXPECT_EQ(EventSoundFile(SoundBody(0x2E, 10, Bytes().u16(0).raw("no frames here"))).Problem,
            "holds no MP3 frame");
  // Two bytes end inside the four-byte sample count.
  EXPECT_EQ(EventSoundFile({0x3A, 1}).Problem, "has no sound data");
  EXPECT_EQ(EventSoundFile(SoundBody(0xF0, 1, {0})).Problem, "has the unknown sound format 15");
}

TEST(SoundFilesTest, StreamSoundJoinsItsBlocks) {
  StreamSound pcm;
  pcm.Head({0x00, 0x36, 0x02, 0x00});  // 11 kHz 16-bit mono, 2 samples a block
  pcm.Block({1, 0, 2, 0});
  pcm.Block({3, 0, 4, 0});
  const test::WavInfo wav = test::ParseWav(pcm.File().Bytes);
  ASSERT_TRUE(wav.Valid);
  EXPECT_EQ(wav.Rate, 11025);
  EXPECT_EQ(wav.Samples, (ByteVec{1, 0, 2, 0, 3, 0, 4, 0}));

  StreamSound mp3;
  mp3.Head({0x00, 0x2E, 0x80, 0x04, 0x00, 0x00});
  const ByteVec a = Mp3Frame(false, 9), b = Mp3Frame(true, 8);
  // An MP3 block opens with its own sample count and seek samples, four bytes that must not reach
  // the joined file.
  mp3.Block(Bytes().u16(1152).u16(0).add(a));
  mp3.Block(Bytes().u16(0).u16(0));  // a block without frames
  mp3.Block(Bytes().u16(1152).u16(0).add(b));
  EXPECT_EQ(mp3.File().Bytes, Bytes().add(a).add(b).vec());
  EXPECT_EQ(test::Mp3FrameCount(mp3.File().Bytes), 2);
}

}  // namespace
}  // namespace trevanne
