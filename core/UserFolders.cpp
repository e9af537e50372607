/*
 * Builds paths from environment variables, taking the first non-empty candidate in a fixed order.
 * Only strings are returned: no folder is created here, so callers can't assume that the path
 * exists.
 */
#include "core/UserFolders.h"

#include <cstdlib>
#include <filesystem>

namespace trevanne {
namespace {

// A variable set to an empty string counts as unset for the callers.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string TempFolder() {
  std::error_code ec;
  std::string base = std::filesystem::temp_directory_path(ec).string();
  return ec || base.empty() ? "/tmp" : base;
}

}  // namespace

std::string HomeOverride() {
  return Env("TREVANNE_HOME");
}

std::string ConfigFolder() {
  if (std::string home = HomeOverride(); !home.empty()) return home;
  if (std::string config = Env("XDG_CONFIG_HOME"); !config.empty()) return config + "/trevanne";
  if (std::string home = Env("HOME"); !home.empty()) return home + "/.config/trevanne";
  // Reached only when HOME is empty too.
  return TempFolder() + "/trevanne";
}

std::string RuntimeFolder() {
  if (std::string home = HomeOverride(); !home.empty()) return home;
  if (std::string runtime = Env("XDG_RUNTIME_DIR"); !runtime.empty()) return runtime;
  return TempFolder();
}

std::string SettingsFilePath(const std::string& programFolder) {
  if (std::string home = HomeOverride(); !home.empty()) return home + "/" + kSettingsFileName;
  const std::string portable = programFolder + "/" + kSettingsFileName;
  std::error_code ec;
  // An empty program folder would turn the candidate into a path at the file system's root; a
  // failed lookup counts as absent.
  if (!programFolder.empty() && std::filesystem::exists(portable, ec)) return portable;
  return ConfigFolder() + "/" + kSettingsFileName;
}

}  // namespace trevanne
