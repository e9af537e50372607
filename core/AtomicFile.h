// A file that is written whole or not at all: the bytes go to a new file in the target's
// folder, which takes the target's name only once everything was written and flushed to disk.
// Until then, and whenever a step fails, the old file stays exactly as it was, and the new
// file is removed when the object goes. A device or a pipe is written in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trevanne {

class AtomicFile {
 public:
  explicit AtomicFile(std::string target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Each step returns false once a step has failed; Error() then says why.
  bool Write(const void* data, size_t size);
  bool Write(std::string_view text) { return Write(text.data(), text.size()); }
  // How far Commit makes sure the bytes went before the new file takes the target's place.
  enum class Flush {
    ToDisk,    // on the disk: a power failure after Commit leaves the new file whole
    ToSystem,  // handed to the system only: whole for every program at once and after any fault
               // of this one, but a power failure soon after may lose it; for files that can be
               // made again (exports), where a flush for each of thousands of files would cost
               // more than making them
  };
  // Puts the new file in the target's place once its bytes are flushed as far as asked.
  bool Commit(Flush flush = Flush::ToDisk);

  const std::string& Target() const { return target_; }
  // False when not even the new file could be made (a missing or read-only folder).
  bool Created() const { return created_; }
  // Why the first failed step failed, as the system says it ("No space left on device").
  const std::string& Error() const { return error_; }

  // For tests of the failure paths: every write after this many more bytes fails as on a
  // full disk; a negative count turns this off.
  static void FailWritesAfter(int64_t bytes);

 private:
  bool Open();
  bool Fail(int code);
  void Discard();

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;
  bool committed_ = false;
  bool created_ = false;
  bool direct_ = false;  // the target is a device or a pipe, written in place
  std::string error_;
};

// Writes size bytes as the whole new content of path; false with error set when it failed.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* error = nullptr);

}  // namespace trevanne
