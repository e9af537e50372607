// A file written through AtomicFile is replaced whole or not at all: whatever fails, the old
// file keeps its bytes and no partial file is left beside it.
#include "core/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

using test::ByteVec;

const ByteVec kOld = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};
// Longer than the 100 bytes at which one case fails, so that write breaks off partway and not at
// its start.
const ByteVec kNew(5000, 'n');

// A folder on a small file system of its own, where the system can make one (it needs the
// right to mount); the tests that need it skip otherwise.
class SmallDisk {
 public:
  // The folder has to exist before it can serve as a mount point. A refused mount does not throw:
  // the object then stands for an ordinary folder, and Mounted tells the two apart.
  explicit SmallDisk(const std::string& name) : folder_(name) {
    std::filesystem::create_directories(folder_.path());
    mounted_ = mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, "size=16k") == 0;
  }
  // The body of a destructor runs before the members are destroyed, so the file system is gone
  // from the folder by the time folder_ is cleaned up.
  ~SmallDisk() {
    if (mounted_) umount(folder_.path().c_str());
  }
  bool Mounted() const { return mounted_; }
  bool MakeReadOnly() {
    // A remount changes the flags of the mounted file system and keeps its files, so the old file
    // can still be read afterwards.
    return mount("tmpfs", folder_.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=16k") == 0;
  }
  std::string Path(const std::string& name) const { return folder_.path() + "/" + name; }
  std::set<std::string> Files() const { return folder_.Files(); }

 private:
  test::TempFolder folder_;
  bool mounted_ = false;
};

struct FailedWrite {
  const char* what;
  std::function<void(SmallDisk&)> arrange;  // makes the write fail
  bool needsMount;
};

TEST(AtomicFileTest, AFailedWriteLeavesTheOldFileAsItWas) {
  const FailedWrite cases[] = {
      {"the writes fail after 0 bytes", [](SmallDisk&) { AtomicFile::FailWritesAfter(0); }, false},
      {"the writes fail after 100 bytes", [](SmallDisk&) { AtomicFile::FailWritesAfter(100); },
       false},
      {"the disk fills up",
       [](SmallDisk& disk) { test::WriteFileBytes(disk.Path("filler"), ByteVec(8000, 'f')); },
       true},
      {"the folder is read-only", [](SmallDisk& disk) { ASSERT_TRUE(disk.MakeReadOnly()); }, true},
  };
  for (const FailedWrite& c : cases) {
    SCOPED_TRACE(c.what);
    SmallDisk disk("atomic-disk");
    if (c.needsMount && !disk.Mounted()) continue;  // no small disk here: the others still run
    const std::string target = disk.Path("movie.swf");
    test::WriteFileBytes(target, kOld);
    // The trouble is set up only after the old file is written, because some of these conditions
    // would stop that write as well.
    c.arrange(disk);
    // Taken after the arrangement so that the filler file counts as present, and any leftover
    // partial file would be the one difference.
    const std::set<std::string> before = disk.Files();
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(target, kNew.data(), kNew.size(), &error));
    // The limit is set through a static function and outlasts this case, so it is lifted before
    // the next case or test writes anything.
    AtomicFile::FailWritesAfter(-1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(test::ReadFileBytes(target), kOld);
    EXPECT_EQ(disk.Files(), before);
  }
}

TEST(AtomicFileTest, ATargetThatIsAFolderOrInAMissingFolderIsRefused) {
  test::TempFolder folder("atomic-folder");
  std::filesystem::create_directories(folder.path() + "/sub");
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(folder.path() + "/sub", kNew.data(), kNew.size(), &error));
  EXPECT_EQ(error, "Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/sub"));
  // With no folder to hold the new file there is nothing to commit, and Commit reports that as a
  // failure even though no Write was attempted.
  AtomicFile missing(folder.path() + "/none/x.swf");
  EXPECT_FALSE(missing.Created());
  EXPECT_FALSE(missing.Commit());
  EXPECT_EQ(folder.Files(), std::set<std::string>{"sub"});
}

TEST(AtomicFileTest, ADeviceIsWrittenInPlaceNotReplaced) {
  if (!std::filesystem::exists("/dev/null")) GTEST_SKIP() << "no /dev/null";
  // Renaming a new file over the device would also report success, so the file type is checked
  // afterwards to show that the device node is still there.
  EXPECT_TRUE(WriteFileAtomically("/dev/null", kNew.data(), kNew.size()));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  if (std::filesystem::exists("/dev/full")) {
    std::string error;
    // This device refuses every write with a full-disk error, which gives a failure on the
    // in-place path without filling a real disk.
    EXPECT_FALSE(WriteFileAtomically("/dev/full", kNew.data(), kNew.size(), &error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }
}

TEST(AtomicFileTest, AWholeWriteReplacesTheFileAndKeepsItsMode) {
  test::TempFolder folder("atomic-ok");
  std::filesystem::create_directories(folder.path());
  const std::string target = folder.path() + "/movie.swf";
  test::WriteFileBytes(target, kOld);
  // Set with chmod because the mode given at creation is subject to the umask. 0640 differs from
  // the usual default, so a new file with default rights would be noticed.
  chmod(target.c_str(), 0640);
  {
    AtomicFile file(target);
    // Two writes of 10 and 4990 bytes show that the parts are joined in order.
    ASSERT_TRUE(file.Write(kNew.data(), 10));
    EXPECT_EQ(test::ReadFileBytes(target), kOld);  // nothing shows before the commit
    ASSERT_TRUE(file.Write(kNew.data() + 10, kNew.size() - 10));
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_EQ(test::ReadFileBytes(target), kNew);
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(folder.Files(), std::set<std::string>{"movie.swf"});
  { AtomicFile dropped(target); }  // never committed
  EXPECT_EQ(test::ReadFileBytes(target), kNew);
  // Leaving the scope without a commit removes the partial file too, so only the target remains.
  EXPECT_EQ(folder.Files(), std::set<std::string>{"movie.swf"});
}

}  // namespace
}  // namespace trevanne
