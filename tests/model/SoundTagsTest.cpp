/*
 * Checks how sound records survive reading and writing, at two levels. The first tests drive a
 * bare SoundInfoRec against an SwfStream, comparing exact bytes, the questions put to the user and
 * the points left after damage. The later ones build whole movies with DefineSound (14) and
 * StartSound (15) tags, load or resave them, and compare the result with the input bytes or tag
 * order. Log entries, warnings and questions are part of the expected result, so a change that
 * keeps the bytes but alters a message can still fail here.
 */
#include "model/SoundTags.h"

#include <functional>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

#include "model/Dict.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"
#include "tests/support/TagTesting.h"
#include "tests/support/TestVectors.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::Movie;

class SoundTagsTest : public test::ModelTest {};

using EnvelopePoint = std::tuple<uint32_t, uint16_t, uint16_t>;  // position, left, right
struct SoundInfoValues {
  uint8_t flags;
  uint32_t in, out;
  uint16_t loops;
  std::vector<EnvelopePoint> envelope;
  bool operator==(const SoundInfoValues&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. The flags are
// widened to int because a uint8_t would be streamed as a character.
void PrintTo(const SoundInfoValues& v, std::ostream* os) {
  *os << "flags " << int{v.flags} << " in " << v.in << " out " << v.out << " loops " << v.loops
      << " envelope " << ::testing::PrintToString(v.envelope);
}
using SoundInfoVectors = test::VectorCodec<SoundInfoRec, SoundInfoValues>;

// Returns a setter that fills a fresh record. The values are captured by copy because the braced
// temporary passed in is gone by the time the codec runs the setter.
std::function<void(SoundInfoRec&)> Info(const SoundInfoValues& values) {
  return [values](SoundInfoRec& info) {
    info.Flags = values.flags, info.InPoint = values.in, info.OutPoint = values.out,
    info.LoopCount = values.loops;
    for (const auto& [pos, left, right] : values.envelope) {
      auto* rec = NewObj<SoundEnvRec>(nullptr);
      rec->Pos44 = pos, rec->LeftLevel = left, rec->RightLevel = right;
      info.Envelope.AddObj(rec);
    }
  };
}

TEST_F(SoundTagsTest, SoundInfoBothDirections) {
  const SoundInfoVectors codec{
      .make = [](const auto&) { return std::make_shared<SoundInfoRec>(); },
      .write = [](SoundInfoRec& info, SwfStream& s, const auto&) { info.ExportTo(s); },
      .read = [](SoundInfoRec& info, SwfStream& s, const auto&) { info.ImportFrom(s); },
      .values =
          [](SoundInfoRec& info) {
            std::vector<EnvelopePoint> envelope;
            // The list is indexed from 1, so the last valid index is Count() itself.
            for (int32_t i = 1; i <= info.Envelope.Count(); ++i) {
              const SoundEnvRec* rec = info.Envelope.GetRec(i);
              envelope.emplace_back(rec->Pos44, rec->LeftLevel, rec->RightLevel);
            }
            return SoundInfoValues{info.Flags, info.InPoint, info.OutPoint, info.LoopCount,
                                   envelope};
          },
  };
  // Each row pairs the bytes with the record they stand for. In 0x27 the low bits 0x01, 0x02 and
  // 0x04 announce in point, out point and loop count, and 0x20 lies above them. Bit 0x08 announces
  // the envelope: a one-byte count, then eight bytes a point (32-bit position, 16-bit left, 16-bit
  // right).
  test::CheckBothDirections(
      codec,
      {
          {"nothing", {0x00}, Info({0x00, 0, 0, 0, {}})},
          {"the sync bits above the presence bits travel as read",
           Bytes().u8(0x27).u32(100).u32(5000).u16(3), Info({0x27, 100, 5000, 3, {}})},
          {"envelope", Bytes().u8(0x08).u8(2).u32(0).u16(32768).u16(0).u32(44100).u16(0).u16(32768),
           Info({0x08, 0, 0, 0, {{0, 32768, 0}, {44100, 0, 32768}}})},
      });
  EXPECT_TRUE(Log().empty());
}

TEST_F(SoundTagsTest, EnvelopeOfMoreThan255PointsIsCutAfterTheQuestion) {
  // The count is stored in one byte, so 255 is the last size that fits and 256 the first that must
  // be cut.
  for (int count : {255, 256}) {
    SoundInfoRec info;
    info.Flags = SoundInfoRec::HasEnvelope;
    for (int i = 0; i < count; ++i) info.Envelope.AddObj(NewObj<SoundEnvRec>(nullptr));
    const ByteVec bytes = test::Written([&](SwfStream& s) { info.ExportTo(s); });
    // One flags byte, one count byte and 255 points of eight bytes make 2042 bytes for both sizes;
    // the 256th point is dropped.
    ASSERT_EQ(bytes.size(), 2u + 255 * 8) << count;
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(test::WasAsked("SoundEnvList.ExportTo:Count>255"), count == 256);
  }
}

TEST_F(SoundTagsTest, DamagedEnvelopeKeepsThePointsThatWereThere) {
  // The count promises three points, but after the first whole one the data ends behind the
  // second's position. The half-read point must not stay in the list.
  const ByteVec bytes = Bytes().u8(0x08).u8(3).u32(7).u16(1).u16(2).u32(9);
  SoundInfoRec info;
  test::ReadFrom(bytes, [&](SwfStream& s) { info.ImportFrom(s); });
  ASSERT_EQ(info.Envelope.Count(), 1);
  EXPECT_EQ(info.Envelope.GetRec(1)->Pos44, 7u);
  EXPECT_EQ(platform.questions,
            std::vector<std::string>{"SoundEnvLst.ImportFrom: error importing sound envelope"});
}

TEST_F(SoundTagsTest, DefineSoundParsesItsFormatAndRoundTrips) {
  // MP3, 44 kHz, 16 bit, mono; 1152 samples; then the sample data.
  const ByteVec sound = Bytes().u16(1).u8(0x2E).u32(1152).u8(0xFF).u8(0xFB).u8(0x90);
  const ByteVec file = Movie()
                           .tag(14, sound)
                           .tag(15, Bytes().u16(1).u8(0x24).u16(2))  // stop, loops 2
                           .showFrame()
                           .end()
                           .fws();
  Flash movie;
  test::LoadMovie(movie, file);
  const auto* tag = dynamic_cast<tDefineSoundTag*>(movie.MovieDict.FindChrTag(1));
  ASSERT_NE(tag, nullptr);
  // The format byte 0x2E is 0010 1110: the top four bits give format 2, the next two rate 3, then
  // size 1 and type 0.
  EXPECT_EQ(std::tie(tag->Format, tag->Rate, tag->Size, tag->Type, tag->SampleCount),
            std::make_tuple(uint8_t{2}, uint8_t{3}, uint8_t{1}, uint8_t{0}, uint32_t{1152}));
  // The sound definition comes first in the file, yet StartSound is tag 1 of the frame: the
  // definition is reached through the dictionary instead.
  const auto* start = dynamic_cast<StartSoundTag*>(movie.Frames.GetFrame(1)->GetTag(1));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->Info.LoopCount, 2);
  EXPECT_EQ(test::SavedBytes(movie), file);
  EXPECT_TRUE(Log().empty());
}

TEST_F(SoundTagsTest, SoundTooShortForItsFormatIsKeptWhole) {
  // After the ID and the format byte one byte is left where a four-byte sample count belongs, so
  // the fields cannot be read and the body has to be kept as raw bytes.
  const ByteVec file = Movie()
                           .tag(14, Bytes().u16(1).u8(0x2E).u8(0x01))
                           .tag(15, Bytes().u16(1).u8(0))
                           .showFrame()
                           .end()
                           .fws();
  EXPECT_EQ(test::Resaved(file), file);
  EXPECT_TRUE(test::WasWarned("tDefineSoundTag.ImportBodyFrom:error reading sound info"));
}

TEST_F(SoundTagsTest, StartSoundWritesItsSoundFirstAndRecoversAForwardReference) {
  const ByteVec sound = Bytes().u16(4).u8(0x00).u32(1).u8(0x80);
  // Defined in frame 1, started in frame 2: a saved movie keeps it in frame 1.
  const ByteVec later = Movie()
                            .frameCount(2)
                            .tag(14, sound)
                            .showFrame()
                            .tag(15, Bytes().u16(4).u8(0))
                            .showFrame()
                            .end()
                            .fws();
  // Codes 1 and 0 are ShowFrame and End. The 14 has to stay before the first 1; written on demand
  // at its StartSound it would land in frame 2.
  EXPECT_EQ(test::TagCodes(test::Resaved(later)), (std::vector<uint16_t>{14, 1, 15, 1, 0}));

  // Started before it is defined: the ID as read, with the warning.
  const ByteVec early =
      Movie().tag(15, Bytes().u16(4).u8(0)).tag(14, sound).showFrame().end().fws();
  const auto tags = test::SplitTags(test::Resaved(early));
  ASSERT_EQ(tags.front().code, 15);
  // The body is ID 4 in little-endian order followed by the zero flags byte, so the reference is
  // kept even though the sound was unknown when the tag was read.
  EXPECT_EQ(tags.front().body, (ByteVec{4, 0, 0}));
  EXPECT_TRUE(test::WasWarned("StartSoundTag.ExportBodyTo:recovering sound ID"));
}

}  // namespace
}  // namespace trevanne
