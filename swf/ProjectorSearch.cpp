#include "swf/ProjectorSearch.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "core/ErrorManager.h"
#include "core/Platform.h"
#include "core/ScopeGuard.h"
#include "core/ScratchFolder.h"

namespace trevanne {
namespace {

namespace fs = std::filesystem;
using Candidate = PlatformServices::SwfCandidate;

constexpr int64_t kBlockSize = 32000;
// Signature, version and file length: what a position needs to be judged.
constexpr int64_t kHeaderSize = 8;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct Embedded {
  Candidate listed;
  bool compressed;
};

std::string ScratchName(size_t k) {
  return ScratchPath("tmp_" + std::to_string(k) + ".swf");
}

bool LooksLikeHeader(const uint8_t* h) {
  const bool plain = std::memcmp(h, "FWS", 3) == 0;
  const bool compressed = std::memcmp(h, "CWS", 3) == 0;
  if (!plain && !compressed) return false;
  const uint8_t version = h[3];
  if (version < 3 || version > 6) return false;
  if ((h[4] | h[5] | h[6] | h[7]) == 0) return false;
  return plain || version == 6;  // compression came with version 6
}

uint32_t LengthField(const uint8_t* h) {
  return h[4] | h[5] << 8 | h[6] << 16 | static_cast<uint32_t>(h[7]) << 24;
}

bool ReadAt(std::FILE* file, int64_t offset, uint8_t* into, int64_t n) {
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 &&
         std::fread(into, 1, static_cast<size_t>(n), file) == static_cast<size_t>(n);
}

// Copies count bytes from offset of source into a new file target, one block at a time.
bool CopyRange(std::FILE* source, int64_t offset, int64_t count, const std::string& target) {
  File out(std::fopen(target.c_str(), "wb"));
  if (!out) return false;
  if (fseeko(source, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  std::vector<uint8_t> piece(static_cast<size_t>(std::min(count, kBlockSize)));
  while (count > 0) {
    const auto n = static_cast<size_t>(std::min(count, kBlockSize));
    if (std::fread(piece.data(), 1, n, source) != n) return false;
    if (std::fwrite(piece.data(), 1, n, out.get()) != n) return false;
    count -= static_cast<int64_t>(n);
  }
  return std::fclose(out.release()) == 0;
}

// The candidates of one source file and their scratch files, which go with the object.
class Extraction {
 public:
  explicit Extraction(const std::string& source) : source_(source) {}
  ~Extraction() { RemoveScratchFiles(); }
  Extraction(const Extraction&) = delete;
  Extraction& operator=(const Extraction&) = delete;

  // Scans the source and cuts every candidate into its scratch file.
  int FindAndCut();
  // Lets the user choose a candidate and moves it to "extracted.swf".
  int ChooseAndMove(std::string& extractedPath);

 private:
  bool Scan(std::FILE* file);
  void Consider(const uint8_t* at, int64_t offset);
  int64_t CutLength(const Embedded& e) const;
  int Choose() const;
  void RemoveScratchFiles();

  std::string source_;
  int64_t size_ = 0;
  std::vector<Embedded> found_;
  bool full_ = false;
};

int Extraction::FindAndCut() {
  std::error_code ec;
  if (!fs::exists(source_, ec)) return kSwfExtractError;
  const auto size = fs::file_size(source_, ec);
  // Offsets beyond the 32-bit range cannot be named, and no movie loads from there anyway.
  if (ec || size < kHeaderSize || size > std::numeric_limits<int32_t>::max()) {
    return kSwfExtractError;
  }
  size_ = static_cast<int64_t>(size);
  File file(std::fopen(source_.c_str(), "rb"));
  if (!file) return kSwfExtractError;
  bool scanned = false;
  try {
    scanned = Scan(file.get());
  } catch (const MyException&) {
  }
  if (!scanned) {
    found_.clear();  // nothing is cut yet
    return kSwfExtractError;
  }
  if (found_.empty()) return kNoSwfCandidate;
  for (const Embedded& e : found_) {
    if (!CopyRange(file.get(), e.listed.offset, CutLength(e), e.listed.scratchFile)) {
      return kSwfExtractError;
    }
  }
  return kSwfExtracted;
}

// Reads the file in blocks that overlap by a header's size, so that a header across a block
// boundary is judged whole in the next block; each position is judged exactly once. Returns
// false when the file cannot be read.
bool Extraction::Scan(std::FILE* file) {
  std::vector<uint8_t> block(static_cast<size_t>(std::min(size_, kBlockSize)));
  for (int64_t start = 0;;) {
    const int64_t r = std::min(kBlockSize, size_ - start);
    if (!ReadAt(file, start, block.data(), r)) return false;
    for (int64_t p = 0; p + kHeaderSize < r && !full_; ++p) Consider(block.data() + p, start + p);
    if (full_ || start + r >= size_) return true;
    start += r - kHeaderSize;  // r is a whole block here, so the scan moves on
  }
}

void Extraction::Consider(const uint8_t* at, int64_t offset) {
  if (!LooksLikeHeader(at)) return;
  if (found_.size() == static_cast<size_t>(kMaxSwfCandidates)) {
    full_ = true;
    Warning("swfxtract.ExtractSwf:too many candidates");
    return;
  }
  Candidate c{static_cast<int32_t>(offset), at[3], LengthField(at), ScratchName(found_.size())};
  found_.push_back({std::move(c), at[0] == 'C'});
}

// A compressed movie's length field counts its inflated bytes, which may be fewer than its
// compressed ones; it is cut at the end of the file and the inflater stops at its stream's end.
int64_t Extraction::CutLength(const Embedded& e) const {
  const int64_t rest = size_ - e.listed.offset;
  return e.compressed ? rest : std::min<int64_t>(e.listed.length, rest);
}

int Extraction::Choose() const {
  if (found_.size() == 1) return 0;
  std::vector<Candidate> listed;
  listed.reserve(found_.size());
  for (const Embedded& e : found_) listed.push_back(e.listed);
  const int choice = Platform().ChooseSwfCandidate(source_, listed);
  return choice >= 0 && choice < static_cast<int>(found_.size()) ? choice : -1;
}

int Extraction::ChooseAndMove(std::string& extractedPath) {
  const int choice = Choose();
  if (choice < 0) return kSwfChoiceCancelled;
  const std::string& chosen = found_[static_cast<size_t>(choice)].listed.scratchFile;
  std::error_code ec;
  if (!fs::exists(chosen, ec)) Platform().ShowMessage("filenf");
  const std::string target = ScratchPath("extracted.swf");
  if (fs::exists(target, ec)) {
    if (!Platform().AskYesNo("ZEK SWF Extraction Module",
                             "Previously extracted SWF will be deleted.\rContinue?")) {
      return kSwfReplaceDeclined;
    }
    fs::remove(target, ec);
  }
  fs::rename(chosen, target, ec);
  if (ec) return kSwfExtractError;
  extractedPath = target;
  return kSwfExtracted;
}

void Extraction::RemoveScratchFiles() {
  std::error_code ec;
  for (const Embedded& e : found_) fs::remove(e.listed.scratchFile, ec);
}

}  // namespace

int ExtractSwf(const std::string& fileName, std::string& extractedPath) {
  extractedPath.clear();
  Extraction extraction(fileName);
  int result;
  {
    const CursorShape previous = Platform().Cursor();
    Platform().SetCursor(CursorShape::Busy);
    const ScopeGuard restore([previous] { Platform().SetCursor(previous); });
    result = extraction.FindAndCut();
  }
  if (result == kNoSwfCandidate) Platform().ShowMessage("Could not find any SWF file!");
  if (result != kSwfExtracted) return result;
  return extraction.ChooseAndMove(extractedPath);
}

}  // namespace trevanne
