#include "cli/PlayerProgram.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>

namespace trevanne::cli {

bool NeedsPlayerProgram(const std::string& command) {
  return command == "render" || command == "run" || command == "export";
}

namespace {

// This program's own folder, from the kernel rather than argv[0], which a caller may set to
// anything (and which PATH lookups leave without a folder).
std::string OwnFolder() {
  std::array<char, PATH_MAX> path{};
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  const std::string exe(path.data(), static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

}  // namespace

void HandOverToPlayerProgram(char** argv) {
  const std::string folder = OwnFolder();
  if (folder.empty()) return;
  const std::string program = folder + kPlayerProgramName;
  if (access(program.c_str(), X_OK) != 0) return;
  // Whatever is buffered belongs to this process's output and would be lost by the exec.
  std::fflush(nullptr);
  execv(program.c_str(), argv);
}

}  // namespace trevanne::cli
