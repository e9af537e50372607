// Every script of every real movie: read with both imports, written back, compared with the
// bytes it was read from. The scripts are cut out of the files by a reader of its own here, so
// that the library's tag readers are not what decides where a script's bytes are.
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/Flash.h"
#include "tests/actions/ScriptFixture.h"
#include "tests/support/Corpus.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

using test::ByteVec;
namespace fs = std::filesystem;

// The place is a readable label for failure messages; the bytes are the script as it stands in the
// file, without the fields around it.
struct CorpusScript {
  std::string where;
  ByteVec bytes;
};

// Bytes and bits of a tag body, most significant bit first.
class Reader {
 public:
  // Positions are offsets into the whole data, which is held by reference and must outlive the
  // reader. Reading past the end gives zeros and leaves Ok false for good, so callers can read
  // several fields and check once.
  Reader(const ByteVec& data, size_t pos, size_t end) : d_(data), pos_(pos), end_(end) {}
  bool Ok() const { return ok_ && pos_ <= end_; }
  size_t Pos() const { return pos_; }
  // Skip may move past the end without a check, and the unsigned difference would then wrap to a
  // huge number.
  size_t Left() const { return pos_ < end_ ? end_ - pos_ : 0; }
  uint32_t U8() { return Byte(); }
  uint32_t U16() { return Byte() | Byte() << 8; }
  uint32_t U32() { return U16() | U16() << 16; }
  void Skip(size_t n) { pos_ += n; }
  void String() {
    while (Ok() && Byte() != 0) {
    }
  }
  // bit_ counts the bits of cur_ not used yet. From a fresh byte 10110000, Bits(3) gives binary
  // 101, which is 5, and leaves 5 bits. For more than 32 bits the oldest fall out of the result,
  // which does not matter where fields are just skipped.
  uint32_t Bits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (bit_ == 0) bit_ = 8, cur_ = Byte();
      v = v << 1 | ((cur_ >> --bit_) & 1);
    }
    return v;
  }
  // The position already points behind the byte in use, so dropping its remaining bits is enough.
  void Align() { bit_ = 0; }
  // Scale and rotation are each present if their flag bit is set, the translation always. The
  // smallest matrix has 1 + 1 + 5 = 7 bits and takes one byte.
  void Matrix() {
    if (Bits(1)) Skip2(Bits(5));
    if (Bits(1)) Skip2(Bits(5));
    Skip2(Bits(5));
    Align();
  }
  void CxFormWithAlpha() {
    const bool add = Bits(1), mult = Bits(1);
    const int n = static_cast<int>(Bits(4));
    Bits(n * 4 * ((add ? 1 : 0) + (mult ? 1 : 0)));
    Align();
  }
  // Asking for too much gives an empty result, marks the reader as failed and does not move it.
  ByteVec Take(size_t n) {
    if (n > Left()) {
      ok_ = false;
      return {};
    }
    ByteVec out(d_.begin() + static_cast<long>(pos_), d_.begin() + static_cast<long>(pos_ + n));
    pos_ += n;
    return out;
  }

 private:
  void Skip2(uint32_t n) { Bits(static_cast<int>(2 * n)); }
  uint8_t Byte() {
    if (pos_ >= end_) {
      ok_ = false;
      return 0;
    }
    return d_[pos_++];
  }
  const ByteVec& d_;
  size_t pos_, end_;
  int bit_ = 0;
  uint8_t cur_ = 0;
  bool ok_ = true;
};

// Tags walks a run of tags and hands each body to Body, which cuts out the scripts by tag code. A
// sprite's body is itself a run of tags, so Body calls Tags again. The results gather in scripts
// in file order.
class ScriptCutter {
 public:
  ScriptCutter(const std::string& name, int version) : name_(name), version_(version) {}
  std::vector<CorpusScript> scripts;

  void Tags(const ByteVec& d, size_t pos, size_t end, const std::string& where) {
    int frame = 1;
    while (pos + 2 <= end) {
      const uint32_t h = d[pos] | d[pos + 1] << 8;
      pos += 2;
      // The low 6 bits are the length and the rest is the code: 0x0302 is tag 12 with 2 bytes. A
      // length of 63 means that the real one follows in four bytes.
      size_t length = h & 63;
      if (length == 63) {
        if (pos + 4 > end) return;
        length =
            d[pos] | d[pos + 1] << 8 | d[pos + 2] << 16 | static_cast<size_t>(d[pos + 3]) << 24;
        pos += 4;
      }
      // A tag that reaches past its container ends the walk; what was found before it is kept.
      if (pos + length > end) return;
      const std::string at =
          name_ + " " + where + "frame " + std::to_string(frame) + " tag " + std::to_string(h >> 6);
      Body(h >> 6, d, pos, pos + length, at);
      if ((h >> 6) == 1) ++frame;
      if ((h >> 6) == 0) return;
      pos += length;
    }
  }

 private:
  void Add(const std::string& at, ByteVec bytes) { scripts.push_back({at, std::move(bytes)}); }

  void Body(uint32_t code, const ByteVec& d, size_t pos, size_t end, const std::string& at) {
    Reader r(d, pos, end);
    switch (code) {
      case 12:
        Add(at, r.Take(r.Left()));
        break;
      case 59:
        r.Skip(2);
        if (r.Ok()) Add(at, r.Take(r.Left()));
        break;
      case 39:
        if (end - pos >= 4)
          Tags(d, pos + 4, end, "sprite " + std::to_string(d[pos] | d[pos + 1] << 8) + " ");
        break;
      case 26:
        PlaceObject2(r, at);
        break;
      case 7:
        r.Skip(2);
        // A zero byte ends the button records. In each record the flags are followed by 4 bytes of
        // ID and depth and then a matrix of varying length, so the records must be parsed to find
        // the script.
        while (r.Ok() && r.U8() != 0) {
          r.Skip(4);
          r.Matrix();
        }
        if (r.Ok()) Add(at + " button", r.Take(r.Left()));
        break;
      case 34: {
        r.Skip(3);
        const size_t offsetAt = r.Pos();
        // The offset is counted from its own field, and 0 means that there are no conditions.
        const uint32_t offset = r.U16();
        if (offset == 0 || !r.Ok()) break;
        Reader c(d, offsetAt + offset, end);
        for (int i = 1; c.Left() >= 4; ++i) {
          // The size counts itself and the condition, 4 bytes together, and is 0 in the last
          // record. A size of 1 to 3 wraps in the unsigned subtraction, so it also takes the rest.
          const uint32_t size = c.U16();
          c.U16();
          Add(at + " condition " + std::to_string(i),
              c.Take(size == 0 || size - 4 > c.Left() ? c.Left() : size - 4));
          if (size == 0) break;
        }
        break;
      }
      default:
        break;
    }
  }

  void PlaceObject2(Reader& r, const std::string& at) {
    const uint32_t flags = r.U8();
    if (!(flags & 0x80)) return;
    r.Skip(2);
    // The optional fields come in this order, each if its flag is set. Missing one would shift
    // everything after it.
    if (flags & 0x02) r.Skip(2);
    if (flags & 0x04) r.Matrix();
    if (flags & 0x08) r.CxFormWithAlpha();
    if (flags & 0x10) r.Skip(2);
    if (flags & 0x20) r.String();
    if (flags & 0x40) r.Skip(2);
    const bool wide = version_ > 5;
    const size_t flagBytes = wide ? 4 : 2;
    r.Skip(2 + flagBytes);
    for (int i = 1; r.Ok() && r.Left() >= flagBytes + 4; ++i) {
      const uint32_t events = wide ? r.U32() : r.U16();
      if (events == 0) break;
      uint32_t size = r.U32();
      if (size > r.Left()) break;
      // With this event bit set, a key byte comes before the script and is counted in the size: a
      // size of 3 means a script of 2 bytes.
      if (wide && (events & (1u << 17)) && size > 0) r.Skip(1), --size;
      Add(at + " handler " + std::to_string(i), r.Take(size));
    }
  }

  std::string name_;
  int version_;
};

ByteVec Inflated(const ByteVec& file) {
  if (file.size() < 8 || file[0] != 'C') return file;
  const uLongf declared =
      file[4] | file[5] << 8 | file[6] << 16 | static_cast<uLongf>(file[7]) << 24;
  ByteVec out(declared);
  std::copy(file.begin(), file.begin() + 8, out.begin());
  // The declared size includes the 8 header bytes, which are not compressed. length goes in as the
  // room available and comes back as the bytes written, so the resize drops an unfilled tail.
  uLongf length = declared - 8;
  uncompress(out.data() + 8, &length, file.data() + 8, file.size() - 8);
  out.resize(8 + length);
  return out;
}

std::vector<CorpusScript> CorpusScripts(const fs::path& file) {
  const ByteVec d = Inflated(test::ReadFileBytes(file.string()));
  ScriptCutter cutter(file.filename().string(), d.size() > 3 ? d[3] : 0);
  if (d.size() < 9) return {};
  // The rectangle has a 5-bit width and four fields of that width, rounded up to bytes: 15 bits
  // give (5 + 60 + 7) / 8 = 9. Four more bytes precede the first tag.
  const size_t rect = (5 + 4 * (d[8] >> 3) + 7) / 8;
  cutter.Tags(d, 8 + rect + 4, d.size(), "");
  return std::move(cutter.scripts);
}

// Movies that break a rule for a reason of their own. This one tests that players run code
// after an End action that a branch reaches: the plain import asks about those bytes.
const char kCodeAfterEnd[] = "gnash__misc-swfmill.all__pending__jump_after_end.swf";
const char kUnexpectedEnd[] = "tActScript.ImportFrom: unexpected end action";

bool ExpectedPlainQuestions(const std::string& movie, const std::vector<std::string>& questions) {
  if (movie == kCodeAfterEnd) return questions == std::vector<std::string>{kUnexpectedEnd};
  return questions.empty();
}

class ScriptCorpusTest : public test::ModelTest, public testing::WithParamInterface<std::string> {};

TEST_P(ScriptCorpusTest, EveryScriptReadsWithoutAQuestionAndWritesItsBytes) {
  const fs::path movie = GetParam();
  REQUIRE_CORPUS_MOVIE(GetParam(), "corpus");
  std::vector<std::string> unreachable;
  for (const CorpusScript& c : CorpusScripts(movie)) {
    tActScript plain;
    test::ReadScript(plain, c.bytes, false);
    EXPECT_TRUE(ExpectedPlainQuestions(movie.filename().string(), platform.questions))
        << c.where << ": " << platform.questions.front();
    EXPECT_EQ(test::WrittenScript(plain), c.bytes) << c.where << " (plain import)";
    // Log and questions are shared by both imports, so they are cleared in between to judge each
    // on its own.
    Errors().ResetErrors();
    platform.questions.clear();
    tActScript safe;
    test::ReadScript(safe, c.bytes, true);
    EXPECT_TRUE(platform.questions.empty()) << c.where << ": " << platform.questions.front();
    const ByteVec written = test::WrittenScript(safe);
    if (!Logged("Possible errors in actionscript data. [Warning]")) {
      EXPECT_EQ(written, c.bytes) << c.where << " (safe import)";
    } else {
      // Only unreachable actions are gone: what is left is the plain import's actions in order.
      unreachable.push_back(c.where + (written == c.bytes ? " (same bytes)" : ""));
      const std::vector<int> all = test::Codes(plain), kept = test::Codes(safe);
      size_t k = 0;
      // k moves on when the next kept action is met, so it reaches the end if the kept actions
      // appear in the full list in order. For 7, 6, 0 and kept 7, 0 it goes 1, 1, 2.
      for (size_t i = 0; i < all.size() && k < kept.size(); ++i) k += all[i] == kept[k];
      EXPECT_EQ(k, kept.size()) << c.where;
    }
    Errors().ResetErrors();
    platform.questions.clear();
  }
  for (const std::string& where : unreachable)
    std::printf("the safe import drops unreachable bytes in %s\n", where.c_str());
}

TEST_P(ScriptCorpusTest, TheWholeMovieAsksNothingAboutItsScripts) {
  const fs::path file = GetParam();
  REQUIRE_CORPUS_MOVIE(GetParam(), "corpus");
  const char* prefixes[] = {"Act.",     "Script.",          "tActScript.",        "ActScript.",
                            "PushAct.", "ConstantPoolAct.", "DefineFunctionAct.", "ClipActsList.",
                            "ASWCList."};
  for (bool safe : {false, true}) {
    Prefs().SafeASImport = safe;
    Flash movie;
    bool cancelled = false;
    try {
      movie.LoadFromFile(file.string(), cancelled);
    } catch (const MyException&) {
    }
    std::vector<std::string> scriptQuestions;
    for (const std::string& q : platform.questions) {
      for (const char* prefix : prefixes) {
        // Searching back from position 0 matches at the start of the text alone, so "ActScript."
        // is not found inside "tActScript.".
        if (q.rfind(prefix, 0) == 0) scriptQuestions.push_back(q);
      }
    }
    if (safe)
      EXPECT_TRUE(scriptQuestions.empty()) << file.filename() << ": " << scriptQuestions.front();
    else
      EXPECT_TRUE(ExpectedPlainQuestions(file.filename().string(), scriptQuestions))
          << file.filename();
    platform.questions.clear();
    Errors().ResetErrors();
  }
}

INSTANTIATE_CORPUS_TESTS(ScriptCorpusTest, "corpus");

// A cutter that found nothing would make every movie above pass.
TEST(ScriptCutterTest, FindsScriptsInTheCorpus) {
  const std::vector<std::string> movies = test::CorpusMovies();
  if (movies.empty()) GTEST_SKIP() << "no corpus";
  size_t scripts = 0;
  for (const std::string& movie : movies) scripts += CorpusScripts(movie).size();
  // This asks for more than one script per movie on average, not for a script in each.
  EXPECT_GT(scripts, movies.size());
}

}  // namespace
}  // namespace trevanne
