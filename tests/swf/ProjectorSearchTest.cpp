/*
 * Checks the search for SWF movies embedded in a larger file, such as a projector program. Each
 * test lays movies or bare headers over filler bytes, runs the extraction on a temporary file and
 * compares the result code, the returned path and the extracted bytes. The search scans
 * overlapping blocks, writes candidates to scratch files, lets the platform choose when there are
 * several, and puts the chosen one at a fixed path in the scratch folder. Failures, refusals and
 * cancelled choices must leave no candidate files behind, which the fixture checks after every
 * test.
 */
#include "swf/ProjectorSearch.h"

#include <filesystem>
#include <random>
#include <utility>

#include "core/ScratchFolder.h"
#include "swf/SwfCompression.h"
#include "swf/SwfStream.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ByteVec;

constexpr uint8_t kFiller = 0xCC;  // never part of a signature

// Filler bytes of the given size with the given pieces laid over it at their offsets.
ByteVec Projector(size_t size, std::initializer_list<std::pair<size_t, ByteVec>> pieces) {
  ByteVec file(size, kFiller);
  // Pieces are laid down in order, so a later one would overwrite an earlier one where they
  // overlap.
  for (const auto& [offset, bytes] : pieces) {
    EXPECT_LE(offset + bytes.size(), size);
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  return file;
}

// Copies n bytes starting at the zero-based index from. The caller must keep from + n within the
// vector, as nothing here checks it.
ByteVec Slice(const ByteVec& v, size_t from, size_t n) {
  return {v.begin() + static_cast<std::ptrdiff_t>(from),
          v.begin() + static_cast<std::ptrdiff_t>(from + n)};
}

// Directory iteration has no fixed order, so callers should test for emptiness or prefixes and not
// compare the list by position.
std::vector<std::string> ScratchFileNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(ScratchFolder())) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Removes the extracted file before and after each test, because one left over would bring up the
// replacement question in the next. The destructor also checks that the cursor is back to the
// arrow, whatever way the extraction ended.
class SwfExtractTest : public test::ModelTest {
 protected:
  SwfExtractTest() { fs::remove(Extracted()); }
  ~SwfExtractTest() override {
    fs::remove(Extracted());
    EXPECT_EQ(platform.cursor, CursorShape::Arrow);
  }
  void TearDown() override {
    // Whatever the result, no cut-out candidate stays behind.
    for (const auto& name : ScratchFileNames()) EXPECT_NE(name.rfind("tmp_", 0), 0u) << name;
  }

  static std::string Extracted() { return ScratchPath("extracted.swf"); }

  // Runs one extraction on a file with the given contents. The source path is kept in a member
  // because the temporary file object ends with this call, while tests compare the path
  // afterwards.
  int Extract(const ByteVec& contents) {
    test::TempFile source("projector.exe", contents);
    sourcePath = source.path();
    return ExtractSwf(source.path(), path);
  }

  std::string sourcePath;
  // The starting value differs from the empty string, so a test can tell a path that was cleared
  // from one that was never touched.
  std::string path = "unset";
};

TEST_F(SwfExtractTest, FindsOneMovieBeyondTheFirstBlockWithoutAsking) {
  const ByteVec movie = test::Movie().version(5).showFrame().end().fws();
  ASSERT_EQ(Extract(Projector(400000, {{300000, movie}})), kSwfExtracted);
  EXPECT_EQ(path, Extracted());
  EXPECT_EQ(test::ReadFileBytes(path), movie);  // the filler after its declared end is left out
  EXPECT_TRUE(platform.choiceCandidates.empty());
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(platform.yesNoQuestions.empty());
}

// The blocks overlap by 8 bytes: a header near a block's end is judged whole in the next
// block, and no position is judged twice (a second candidate would bring up the choice).
TEST_F(SwfExtractTest, EveryPositionIsJudgedExactlyOnce) {
  const ByteVec movie = test::Movie().end().fws();
  const size_t m = movie.size();
  // A block holds 32000 bytes and the next starts 8 bytes before its end, so blocks begin at 0,
  // 31992 and 63984. The offsets 63983 and 63984 test the second boundary in the way 31991 and
  // 31992 test the first. The last three layouts put the movie at the very end of files whose
  // sizes fall on or near the end of a block.
  const std::pair<size_t, size_t> layouts[] = {
      // {file size, offset of the movie}
      {m, 0},
      {40000, 31991},  // the last position the first block judges
      {40000, 31992},  // the first position of the second block
      {40000, 31996},  // the header runs across the first block's end
      {70000, 63983},
      {70000, 63984},
      {32000, 32000 - m},  // the file ends where a block ends
      {63992, 63992 - m},
      {64000, 64000 - m},
  };
  for (const auto& [size, offset] : layouts) {
    SCOPED_TRACE("size " + std::to_string(size) + ", offset " + std::to_string(offset));
    ASSERT_EQ(Extract(Projector(size, {{offset, movie}})), kSwfExtracted);
    EXPECT_EQ(test::ReadFileBytes(path), movie);
    EXPECT_TRUE(platform.choiceCandidates.empty());
  }
  // The shortest file with a candidate: one byte after the header.
  const ByteVec tiny = Bytes().raw("FWS").u8(5).u32(9).u8(0);
  ASSERT_EQ(Extract(tiny), kSwfExtracted);
  EXPECT_EQ(test::ReadFileBytes(path), tiny);
}

TEST_F(SwfExtractTest, OnlyPlausibleHeadersAreCandidates) {
  const struct {
    const char* signature;
    uint8_t version;
    uint32_t length;
    bool candidate;
  } cases[] = {
      {"FWS", 3, 100, true},  {"FWS", 6, 100, true},  {"CWS", 6, 100, true},
      {"CWS", 5, 100, false}, {"FWS", 7, 100, false}, {"FWS", 2, 100, false},
      {"FWS", 5, 0, false},   {"FWX", 5, 100, false}, {"fws", 5, 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.signature) + " " + std::to_string(c.version) + " " +
                 std::to_string(c.length));
    // The platform collects messages across extractions, so without this a rejected case would
    // leave its message for the next one to trip over.
    platform.messages.clear();
    const ByteVec header = Bytes().raw(c.signature).u8(c.version).u32(c.length);
    const int result = Extract(Projector(1000, {{500, header}}));
    if (c.candidate) {
      EXPECT_EQ(result, kSwfExtracted);
      EXPECT_TRUE(platform.messages.empty());
    } else {
      EXPECT_EQ(result, kNoSwfCandidate);
      EXPECT_EQ(platform.messages, std::vector<std::string>{"Could not find any SWF file!"});
      EXPECT_EQ(path, "");
    }
  }
}

// The second movie sits inside the first one's body: overlapping candidates are all kept.
TEST_F(SwfExtractTest, SeveralCandidatesAreOfferedInFileOrder) {
  const ByteVec inner = test::Movie().version(4).end().fws();
  const ByteVec outer = test::Movie().version(6).tag(87, inner, true).end().fws();
  // The outer movie ends at 1000 + outer.size(). Stepping back over the two-byte End tag and then
  // the inner movie gives its offset, and the slice comparison below confirms the sum before the
  // test relies on it.
  const size_t innerAt = 1000 + outer.size() - inner.size() - 2;  // before the End tag
  ASSERT_EQ(Slice(outer, innerAt - 1000, inner.size()), inner);
  // The choice is a zero-based index into the offered list, so 1 picks the inner movie.
  platform.candidateChoice = 1;
  ASSERT_EQ(Extract(Projector(5000, {{1000, outer}})), kSwfExtracted);

  EXPECT_EQ(platform.choiceSource, sourcePath);
  const auto& listed = platform.choiceCandidates;
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].offset, 1000);
  EXPECT_EQ(listed[0].version, 6);
  EXPECT_EQ(listed[0].length, outer.size());
  EXPECT_EQ(listed[0].scratchFile, ScratchPath("tmp_0.swf"));
  EXPECT_EQ(listed[1].offset, static_cast<int32_t>(innerAt));
  EXPECT_EQ(listed[1].version, 4);
  EXPECT_EQ(listed[1].length, inner.size());
  EXPECT_EQ(listed[1].scratchFile, ScratchPath("tmp_1.swf"));
  EXPECT_EQ(test::ReadFileBytes(path), inner);
}

TEST_F(SwfExtractTest, CancellingTheChoiceLeavesNothingBehind) {
  const ByteVec movie = test::Movie().end().fws();
  // -1 stands for a cancelled choice. Two movies are needed, since a single candidate is taken
  // without asking.
  platform.candidateChoice = -1;
  EXPECT_EQ(Extract(Projector(5000, {{100, movie}, {3000, movie}})), kSwfChoiceCancelled);
  EXPECT_EQ(platform.choiceCandidates.size(), 2u);
  EXPECT_EQ(path, "");
  // This is stricter than the check in TearDown: the scratch folder must hold no files at all,
  // under any name.
  EXPECT_TRUE(ScratchFileNames().empty());
}

TEST_F(SwfExtractTest, AnEarlierResultIsReplacedOnlyWhenTheUserAgrees) {
  const ByteVec earlier = test::Movie().version(3).end().fws();
  const ByteVec movie = test::Movie().version(6).showFrame().end().fws();
  // Written straight to the result path, so the extraction meets it as the output of an earlier
  // run.
  test::WriteFileBytes(Extracted(), earlier);

  platform.yesNoAnswer = false;
  EXPECT_EQ(Extract(Projector(5000, {{100, movie}})), kSwfReplaceDeclined);
  EXPECT_EQ(platform.yesNoQuestions,
            std::vector<std::string>{
                "ZEK SWF Extraction Module: Previously extracted SWF will be deleted.\rContinue?"});
  // Declining returns no path even though a file exists there, so a caller cannot mistake the
  // earlier movie for the new one.
  EXPECT_EQ(path, "");
  EXPECT_EQ(test::ReadFileBytes(Extracted()), earlier);

  platform.yesNoAnswer = true;
  EXPECT_EQ(Extract(Projector(5000, {{100, movie}})), kSwfExtracted);
  EXPECT_EQ(test::ReadFileBytes(Extracted()), movie);
}

TEST_F(SwfExtractTest, UnreadableSourcesAreErrors) {
  std::string out;
  EXPECT_EQ(ExtractSwf(ScratchPath("no-such-file.exe"), out), kSwfExtractError);
  EXPECT_EQ(ExtractSwf(ScratchFolder(), out), kSwfExtractError);  // a folder
  EXPECT_EQ(Extract({}), kSwfExtractError);
  // Seven bytes are a header without the last byte of its length. Like the empty file this is an
  // error, not the result for a file without candidates, and no message is shown.
  EXPECT_EQ(Extract(Slice(Bytes().raw("FWS").u8(5).u32(7), 0, 7)), kSwfExtractError);
  EXPECT_TRUE(platform.messages.empty());
}

// A compressed movie's length field is its inflated size, here smaller than its compressed
// bytes; cutting at the declared length would break the zlib stream.
TEST_F(SwfExtractTest, CompressedMovieIsCutAtTheEndOfTheFileAndStillInflates) {
  // A fixed seed gives the same noise in every run. Random bytes hardly compress, so zlib's own
  // overhead makes the packed movie longer than the plain one.
  std::mt19937 noise(7);
  Bytes incompressible;
  for (int i = 0; i < 600; ++i) incompressible.u8(noise() & 0xFF);
  const test::Movie movie = test::Movie().tag(77, incompressible, true).end();
  const ByteVec compressed = movie.cws(9);
  // Without this the test would prove nothing: a declared length at or above the packed size would
  // not cut into the stream.
  ASSERT_GT(compressed.size(), movie.body().size() + 8);

  // The 9000 extra bytes are 6000 of filler before the movie and 3000 after it. Those last 3000
  // end up in the extracted file.
  const ByteVec file = Projector(compressed.size() + 9000, {{6000, compressed}});
  ASSERT_EQ(Extract(file), kSwfExtracted);
  const ByteVec extracted = test::ReadFileBytes(path);
  EXPECT_EQ(extracted, Slice(file, 6000, file.size() - 6000));

  SwfStream s;
  s.WriteBytes(extracted.data(), static_cast<int32_t>(extracted.size()));
  s.SetPos(1);
  CompressionInfo info;
  // Inflating must stop where the zlib stream ends and ignore the trailing filler, without a
  // question or a log line.
  EXPECT_TRUE(InflateBody(s, info).signatureDone);
  EXPECT_EQ(ByteVec(s.Data(), s.Data() + s.Size()), movie.body());
  EXPECT_TRUE(Log().empty());
}

// Stands in for a preview program that removes the scratch file while the choice is up.
class RemovingPlatform final : public PlatformServices {
 public:
  Answer AskQuestion(const std::string&, const std::string&) override { return Answer::Yes; }
  void ShowDebugMessage(const std::string&) override {}
  void ShowMessage(const std::string& text, const std::string&) override {
    messages.push_back(text);
  }
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  int ChooseSwfCandidate(const std::string&, const std::vector<SwfCandidate>& list) override {
    // Deletes the very candidate it then chooses, so the failure comes after the choice, when the
    // file is needed. It indexes the second entry and therefore needs at least two candidates.
    fs::remove(list[1].scratchFile);
    return 1;
  }
  std::vector<std::string> messages;
};

TEST_F(SwfExtractTest, AVanishedScratchFileIsReportedAndFails) {
  const ByteVec movie = test::Movie().end().fws();
  RemovingPlatform removing;
  SetPlatform(&removing);
  const int result = Extract(Projector(5000, {{100, movie}, {3000, movie}}));
  // The local platform dies with this test, so the fixture's own is put back before the checks,
  // while both objects still exist.
  SetPlatform(&platform);
  EXPECT_EQ(result, kSwfExtractError);
  EXPECT_EQ(removing.messages, std::vector<std::string>{"filenf"});
  EXPECT_FALSE(fs::exists(Extracted()));
}

TEST_F(SwfExtractTest, CandidatesAreBoundedInNumber) {
  Bytes file;
  // Headers of eight bytes stand back to back, so candidate i lies at offset 8 * i. Ten more than
  // the limit are written.
  for (int i = 0; i < kMaxSwfCandidates + 10; ++i) file.raw("FWS").u8(5).u32(8);
  file.fill(8, kFiller);
  // Picks the last candidate within the limit, which must be as usable as the first. The search
  // keeps the earliest ones, drops the rest with a warning and still succeeds.
  platform.candidateChoice = kMaxSwfCandidates - 1;
  ASSERT_EQ(Extract(file), kSwfExtracted);
  ASSERT_EQ(platform.choiceCandidates.size(), static_cast<size_t>(kMaxSwfCandidates));
  EXPECT_EQ(platform.choiceCandidates.back().offset, (kMaxSwfCandidates - 1) * 8);
  EXPECT_TRUE(Logged("swfxtract.ExtractSwf: too many candidates. [Warning]"));
}

}  // namespace
}  // namespace trevanne
