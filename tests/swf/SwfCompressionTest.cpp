/*
 * Checks the inflating of compressed movies in memory and the writing of compressed files.
 * Inflating replaces the stream's contents with the bare body, without the eight header bytes, and
 * returns the version and whether the signature has been dealt with, which the header reader needs
 * next. When it declines, the stream stays as it was. Many tests falsify the declared length in
 * bytes 4 to 7, since it may guide the buffer size but must not be believed. The fake platform's
 * answers decide what happens to damaged data.
 */
#include "swf/SwfCompression.h"

#include <zlib.h>

#include <algorithm>

#include "swf/SwfHeader.h"
#include "swf/SwfStream.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;

class SwfCompressionTest : public test::ModelTest {
 protected:
  // Clearing first lets a test load the same stream again. Inflating expects to start at the
  // signature, hence the rewind.
  static void Load(SwfStream& s, const ByteVec& bytes) {
    s.Clear();
    s.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPos(1);
  }
  // Copies the whole buffer whatever the current position is.
  static ByteVec Contents(const SwfStream& s) { return {s.Data(), s.Data() + s.Size()}; }
  // A movie whose body is large enough for the compression to matter.
  static test::Movie BigMovie() {
    test::Movie m;
    for (int i = 0; i < 50; ++i) m.tag(43, Bytes().str("label" + std::to_string(i))).showFrame();
    return m.frameCount(50).end();
  }
};

TEST_F(SwfCompressionTest, InflatesACompressedBody) {
  const test::Movie movie = BigMovie();
  const ByteVec file = movie.cws(9);
  SwfStream s;
  Load(s, file);
  CompressionInfo info;
  const BodyState state = InflateBody(s, info);
  EXPECT_TRUE(state.signatureDone);
  EXPECT_EQ(state.version, 6);
  EXPECT_EQ(Contents(s), movie.body());
  EXPECT_TRUE(info.Compressed);
  // The compressed size is that of the whole file. The uncompressed size adds the eight header
  // bytes back to the body, so both count a complete movie.
  EXPECT_EQ(info.CompressedSize, static_cast<int32_t>(file.size()));
  EXPECT_EQ(info.UncompressedSize, static_cast<int32_t>(movie.body().size() + 8));
  EXPECT_EQ(CompressionAlgorithmName(info.CompressionFlags), "Best");
  EXPECT_TRUE(Log().empty());
}

// Far more output than the declared length and any sane movie: the memory question comes
// once, not at every step the buffer grows.
TEST_F(SwfCompressionTest, ABombAsksAboutItsMemoryOnce) {
  const std::vector<uint8_t> zeros(64 << 20, 0);
  uLongf packedLength = compressBound(zeros.size());
  // Room for the header plus zlib's worst case. compress2 then sets packedLength to the real size,
  // and the resize below cuts the file to it.
  ByteVec file(8 + packedLength);
  ASSERT_EQ(compress2(file.data() + 8, &packedLength, zeros.data(), zeros.size(), 9), Z_OK);
  file.resize(8 + packedLength);
  // Declares a length of 100 for a body of 64 MiB, so the buffer has to grow many times over.
  const ByteVec head = {'C', 'W', 'S', 6, 100, 0, 0, 0};
  std::copy(head.begin(), head.end(), file.begin());
  SwfStream s;
  Load(s, file);
  CompressionInfo info;
  EXPECT_TRUE(InflateBody(s, info).signatureDone);
  EXPECT_EQ(platform.questions,
            std::vector<std::string>{"More than 5 MB memory will be allocated"});
  EXPECT_EQ(info.UncompressedSize, static_cast<int64_t>(zeros.size()) + 8);
}

TEST_F(SwfCompressionTest, PlainFilesAreLeftAlone) {
  const ByteVec file = test::Movie().fws();
  SwfStream s;
  Load(s, file);
  CompressionInfo info;
  // A false result tells the caller that the signature is still in the stream and has to be read
  // there.
  EXPECT_FALSE(InflateBody(s, info).signatureDone);
  EXPECT_FALSE(info.Compressed);
  EXPECT_EQ(Contents(s), file);
}

TEST_F(SwfCompressionTest, DeclaredLengthOfElevenOrLessIsNotInflated) {
  ByteVec file = test::Movie().cws();
  file[4] = 11, file[5] = file[6] = file[7] = 0;
  SwfStream s;
  Load(s, file);
  CompressionInfo info;
  EXPECT_FALSE(InflateBody(s, info).signatureDone);
  EXPECT_EQ(Contents(s), file);
  SwfHeader h;
  // The untouched stream still starts with CWS, so the header reader is the one that raises the
  // question about it.
  h.ImportFrom(s, false, 0);
  EXPECT_EQ(platform.questions, std::vector<std::string>{"Compressed SWF could not be opened"});
}

TEST_F(SwfCompressionTest, DeclaredLengthBelowEightIsNotAHugeRequest) {
  ByteVec file = test::Movie().cws();
  file[4] = 3, file[5] = file[6] = file[7] = 0;  // 3 - 8 would wrap to 4 GB unsigned
  SwfStream s;
  Load(s, file);
  CompressionInfo info;
  EXPECT_FALSE(InflateBody(s, info).signatureDone);
  EXPECT_TRUE(platform.questions.empty());
}

// A 100-byte file may claim 4 GB; the buffer starts at what its bytes can inflate to.
TEST_F(SwfCompressionTest, ALyingLengthAsksForNoMemory) {
  const test::Movie movie = BigMovie();
  ByteVec file = movie.cws();
  // Declares 4294967295 bytes. Reserving that much would bring up the memory question, so its
  // absence shows that the claim was not followed.
  file[4] = file[5] = file[6] = file[7] = 0xFF;
  SwfStream s;
  Load(s, file);
  CompressionInfo info;
  EXPECT_TRUE(InflateBody(s, info).signatureDone);
  EXPECT_TRUE(platform.questions.empty());
  EXPECT_EQ(Contents(s), movie.body());
}

TEST_F(SwfCompressionTest, AnUnderstatedLengthGrowsTheBuffer) {
  const test::Movie movie = BigMovie();
  ByteVec file = movie.cws();
  // 20 is above the limit of 11, so inflating goes ahead with a declared size far below the real
  // one.
  file[4] = 20, file[5] = file[6] = file[7] = 0;
  SwfStream s;
  Load(s, file);
  CompressionInfo info;
  EXPECT_TRUE(InflateBody(s, info).signatureDone);
  EXPECT_EQ(Contents(s), movie.body());
}

TEST_F(SwfCompressionTest, TruncatedStreamKeepsWhatWasInflatedOnYes) {
  const test::Movie movie = BigMovie();
  ByteVec file = movie.cws(0);  // stored blocks: a cut keeps most of the body
  file.resize(file.size() / 2);
  SwfStream s;
  Load(s, file);
  CompressionInfo info;
  const BodyState state = InflateBody(s, info);
  // The platform accepts by default here, so the partly inflated body is kept and the signature
  // counts as done.
  EXPECT_EQ(platform.questions, std::vector<std::string>{"Error decompressing SWF"});
  EXPECT_TRUE(state.signatureDone);
  const ByteVec body = movie.body();
  // Makes sure a real part of the body came through; an empty result would also pass as a prefix
  // in the next check.
  ASSERT_GT(s.Size(), 8);
  EXPECT_EQ(Contents(s), ByteVec(body.begin(), body.begin() + s.Size()));
}

TEST_F(SwfCompressionTest, TruncatedStreamStaysCompressedOnNo) {
  ByteVec file = BigMovie().cws();
  file.resize(file.size() / 2);
  platform.answers = {Answer::No};
  SwfStream s;
  Load(s, file);
  CompressionInfo info;
  EXPECT_FALSE(InflateBody(s, info).signatureDone);
  // Refusing must undo everything: the info no longer calls the movie compressed and the stream
  // holds the cut file byte for byte. The log records the question together with its answer.
  EXPECT_FALSE(info.Compressed);
  EXPECT_EQ(Contents(s), file);
  EXPECT_EQ(Log().back(), "Error decompressing SWF. Do you want to continue? [No]");
}

TEST_F(SwfCompressionTest, FlagsByteIsReadOnlyWhenThere) {
  for (size_t length : {8u, 9u, 10u}) {
    // The flags are the second byte of the zlib header, at index 9, so of the three lengths only
    // ten bytes include it. The declared length of 3 keeps the data from being inflated.
    ByteVec file = Bytes().raw("CWS").u8(6).u32(3).u8(0x78).u8(0xDA).vec();
    file.resize(length);
    SwfStream s;
    Load(s, file);
    CompressionInfo info;
    InflateBody(s, info);
    EXPECT_EQ(info.CompressionFlags, length == 10 ? 0xDA : 0) << length;
  }
}

TEST_F(SwfCompressionTest, DeflateLevelShowsInTheFlagsByte) {
  const test::Movie movie = BigMovie();
  const ByteVec cwsHead = movie.cws();
  SwfStream s;
  // Loaded once and saved at three levels, so saving must leave the stream's contents usable for
  // the next round.
  Load(s, movie.fws());
  for (const auto& [level, name] :
       {std::pair{9, "Best"}, std::pair{-1, "Default"}, std::pair{1, "Fastest"}}) {
    test::TempFile out("deflated.swf");
    SaveCompressedFile(s, out.path(), level);
    const ByteVec written = out.read();
    // Guards the reads below, which take the first eight bytes and index 9.
    ASSERT_GT(written.size(), 10u);
    // The header must match that of a movie packed elsewhere: CWS, the version and the
    // uncompressed length, none of which depend on the level.
    EXPECT_EQ(ByteVec(written.begin(), written.begin() + 8),
              ByteVec(cwsHead.begin(), cwsHead.begin() + 8));
    EXPECT_EQ(CompressionAlgorithmName(written[9]), name);
    SwfStream back;
    Load(back, written);
    CompressionInfo info;
    InflateBody(back, info);
    EXPECT_EQ(Contents(back), movie.body());
  }
}

TEST_F(SwfCompressionTest, WriteFailureIsAPlainException) {
  SwfStream s;
  Load(s, test::Movie().fws());
  try {
    SaveCompressedFile(s, "/nonexistent-dir/x.swf", -1);
    FAIL();
  } catch (const MyException&) {
    FAIL() << "not an error-log exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "File write error: /nonexistent-dir/x.swf");
  }
  EXPECT_TRUE(Log().empty());
}

}  // namespace
}  // namespace trevanne
