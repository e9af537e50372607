/*
 * Makes the scratch folder when a path is first asked for and keeps it in a function-local static,
 * whose destructor removes it at normal process exit.
 */
#include "core/ScratchFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "core/UserFolders.h"

namespace trevanne {
namespace {

class Folder {
 public:
  Folder() {
    std::error_code ec;
    std::string base = HomeOverride();
    if (!base.empty()) {
      // The error code is not looked at here; a base that could not be made shows up when mkdtemp
      // fails.
      std::filesystem::create_directories(base, ec);
    } else {
      base = std::filesystem::temp_directory_path(ec).string();
      if (ec || base.empty()) base = "/tmp";
    }
    std::string pattern = base + "/trevanne-" + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error("Cannot create a scratch folder in " + base);
    // mkdtemp has replaced the X's in pattern with the name it chose.
    path_ = pattern;
  }
  ~Folder() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

const std::string& ScratchFolder() {
  static Folder folder;
  return folder.path();
}

std::string ScratchPath(const std::string& name) {
  return ScratchFolder() + "/" + name;
}

}  // namespace trevanne
