/*
 * Collects output in a temporary file beside the target and renames it over the target on Commit.
 * The constructor resolves links and opens the file, Write may then be called repeatedly, and
 * Commit flushes, closes and renames. Any failing step goes through Fail, which keeps the first
 * error and discards the temporary file, so later calls just return false. Devices and pipes take
 * a direct path without temporary file or rename.
 */
#include "core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace trevanne {
namespace {

// Shared by every AtomicFile in the process; a negative value means no limit.
int64_t writesLeftBeforeFailure = -1;

// The file that a write to path replaces: a link is followed, so that the link stays.
std::string ResolvedTarget(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  const auto resolved = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : resolved.string();
}

// The mode of the old file, or what a new file gets from the umask.
mode_t ModeFor(const std::string& target) {
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
  // The umask can only be read by setting it, so it is set to 0 and put back at once. A mask of
  // 022 gives a new file 0666 & ~022 = 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void AtomicFile::FailWritesAfter(int64_t bytes) {
  writesLeftBeforeFailure = bytes;
}

AtomicFile::AtomicFile(std::string target) : target_(ResolvedTarget(target)) {
  Open();
}

AtomicFile::~AtomicFile() {
  if (!committed_) Discard();
}

// Takes the code as an argument because close and unlink in Discard may change errno. Returns
// false so that callers can write return Fail(errno).
bool AtomicFile::Fail(int code) {
  if (!failed_) error_ = std::strerror(code);
  failed_ = true;
  Discard();
  return false;
}

void AtomicFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

bool AtomicFile::Open() {
  std::error_code ec;
  const auto status = std::filesystem::status(target_, ec);
  if (std::filesystem::is_directory(status)) return Fail(EISDIR);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    // A device or a pipe (/dev/stdout, /dev/null) is written to as it is: putting a file in
    // its place would replace the device.
    fd_ = open(target_.c_str(), O_WRONLY | O_TRUNC);
    if (fd_ < 0) return Fail(errno);
    created_ = direct_ = true;
    return true;
  }
  const std::filesystem::path path(target_);
  const std::string name = path.filename().string();
  const std::filesystem::path folder = path.parent_path();
  // The temporary file must share the target's folder, since rename cannot cross file systems:
  // "out/a.swf" gives "out/.a.swf.new-XXXXXX".
  std::string pattern =
      (folder.empty() ? std::string() : folder.string() + "/") + "." + name + ".new-XXXXXX";
  // mkstemp writes the chosen name over the X's, so it needs a writable, zero-terminated buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  fd_ = mkstemp(buffer.data());
  if (fd_ < 0) return Fail(errno);
  temp_ = buffer.data();
  created_ = true;
  // mkstemp makes the file readable by its owner only; this gives it the mode the target should
  // have.
  if (fchmod(fd_, ModeFor(target_)) != 0) return Fail(errno);
  return true;
}

bool AtomicFile::Write(const void* data, size_t size) {
  if (failed_) return false;
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    size_t chunk = size;
    if (writesLeftBeforeFailure >= 0) {
      if (writesLeftBeforeFailure == 0) return Fail(ENOSPC);
      // With 10 bytes left and 25 to write, 10 go out and the next round fails with ENOSPC.
      chunk = std::min<size_t>(chunk, static_cast<size_t>(writesLeftBeforeFailure));
    }
    const ssize_t written = write(fd_, bytes, chunk);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    if (writesLeftBeforeFailure >= 0) writesLeftBeforeFailure -= written;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool AtomicFile::Commit(Flush flush) {
  if (failed_ || committed_) return !failed_;
  // Pipes and many devices do not support fsync, so its failure counts only for a real file.
  if (flush == Flush::ToDisk && fsync(fd_) != 0 && !direct_) return Fail(errno);
  const int fd = fd_;
  // Cleared before close, so that Discard cannot close the same descriptor twice when close
  // reports an error.
  fd_ = -1;
  if (close(fd) != 0) return Fail(errno);
  if (direct_) {
    committed_ = true;
    return true;
  }
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) return Fail(errno);
  temp_.clear();
  committed_ = true;
  return true;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* error) {
  AtomicFile file(path);
  const bool ok = file.Write(data, size) && file.Commit();
  if (!ok && error) *error = file.Error();
  return ok;
}

}  // namespace trevanne
