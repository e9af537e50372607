/*
 * Checks reading and writing the movie header and the quick signature test on files. A header is
 * read either from a complete file or from an inflated body, which starts at the frame size and
 * needs its version passed in. Doubtful headers raise questions, and No turns them into
 * exceptions. Writing takes two steps, because the file length is known only after everything else
 * has been written.
 */
#include "swf/SwfHeader.h"

#include "swf/SwfStream.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;

class SwfHeaderTest : public test::ModelTest {
 protected:
  static void Load(SwfStream& s, const ByteVec& bytes) {
    s.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPos(1);
  }
};

TEST_F(SwfHeaderTest, ReadsThePlainHeader) {
  SwfStream s;
  // The frame rate is 8.8 fixed point: 0x1880 is 24 and 128/256, or 24.5 frames a second. The
  // header keeps the raw value.
  Load(s, test::Movie().version(5).stage(0, 8000, 0, 6000).rate(0x1880).frameCount(7).fws());
  SwfHeader h;
  h.ImportFrom(s, false, 0);
  EXPECT_EQ(h.Version, 5);
  EXPECT_EQ(h.FileLength, static_cast<uint32_t>(s.Size()));
  EXPECT_EQ(std::tie(h.FrameSize.Xmax, h.FrameSize.Ymax), std::make_tuple(8000, 6000));
  EXPECT_EQ(h.FrameRate, 0x1880);
  EXPECT_EQ(h.FrameCount, 7);
  EXPECT_TRUE(Log().empty());
}

TEST_F(SwfHeaderTest, HeaderFaultsAreQuestions) {
  const struct {
    ByteVec bytes;
    const char* question;
  } cases[] = {
      {Bytes().raw("CWS").u8(6).u32(30).add(test::Rect(1, 0, 0, 0, 0)).u16(0).u16(0),
       "Compressed SWF could not be opened"},
      {Bytes().raw("XYZ").u8(6).u32(30).add(test::Rect(1, 0, 0, 0, 0)).u16(0).u16(0),
       "SWF signature not found"},
      {test::Movie().version(7).fws(), "SWF version greater than 6"},
  };
  for (const auto& c : cases) {
    platform.questions.clear();
    SwfStream s;
    Load(s, c.bytes);
    SwfHeader h;
    h.ImportFrom(s, false, 0);
    EXPECT_EQ(platform.questions, std::vector<std::string>{c.question});
    platform.answers = {Answer::No};
    // The first import moved the position, so the second needs a rewind to meet the same fault.
    // The first ran on the default answer and went through; this one gets the queued No.
    s.SetPos(1);
    EXPECT_THROW(h.ImportFrom(s, false, 0), MyException);
  }
}

TEST_F(SwfHeaderTest, InflatedBodyStartsAtTheFrameSize) {
  const ByteVec body = test::Movie().frameCount(3).body();
  SwfStream s;
  Load(s, body);
  SwfHeader h;
  // True says the signature, version and length are already gone, and 7 is the version to use in
  // their place. It passes through the same version check as one read from a file.
  h.ImportFrom(s, true, 7);
  EXPECT_EQ(h.Version, 7);
  EXPECT_EQ(platform.questions, std::vector<std::string>{"SWF version greater than 6"});
  // With no length field to read, the length is taken from the stream and does not include the
  // eight missing header bytes.
  EXPECT_EQ(h.FileLength, body.size());
  EXPECT_EQ(h.FrameCount, 3);
}

TEST_F(SwfHeaderTest, ExportWritesFwsAndPatchesTheLength) {
  SwfHeader h;
  h.Version = 6;
  h.FrameCount = 2;
  SwfStream s;
  h.ExportTo(s);
  s.WriteWord(0);  // an End tag
  // Must follow the last write, since the size is final only then. FixFileLength stores it in the
  // header and returns the position to the end, so writing could go on.
  h.FileLength = static_cast<uint32_t>(s.Size());
  h.FixFileLength(s);
  EXPECT_EQ(s.Pos(), s.Size() + 1);
  const ByteVec expected = test::Movie().version(6).frameCount(2).end().fws();
  EXPECT_EQ(ByteVec(s.Data(), s.Data() + s.Size()), expected);
}

TEST_F(SwfHeaderTest, IsSwfFileLooksAtTheFirstThreeBytes) {
  test::TempFile fws("a.swf", Bytes().raw("FWS")), cws("b.swf", Bytes().raw("CWSxyz")),
      shortFile("c.swf", Bytes().raw("FW")), exe("d.exe", Bytes().raw("MZ\x90\x00"));
  EXPECT_TRUE(IsSwfFile(fws.path()));
  EXPECT_TRUE(IsSwfFile(cws.path()));
  // Two matching letters are not enough, and a file that is too short or missing gives false
  // instead of an exception.
  EXPECT_FALSE(IsSwfFile(shortFile.path()));
  EXPECT_FALSE(IsSwfFile(exe.path()));
  EXPECT_FALSE(IsSwfFile(exe.path() + ".missing"));
}

}  // namespace
}  // namespace trevanne
