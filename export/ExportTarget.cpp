#include "export/ExportTarget.h"

#include <filesystem>
#include <system_error>

#include "core/AtomicFile.h"
#include "core/ErrorManager.h"

namespace trevanne {
namespace {

constexpr struct {
  uint32_t kind;
  const char* folder;
} kKindFolders[] = {
    {ExportKind::Images, "images"},   {ExportKind::Sounds, "sounds"},
    {ExportKind::Scripts, "scripts"}, {ExportKind::Binary, "binary"},
    {ExportKind::Videos, "videos"},   {ExportKind::Texts, "texts"},
    {ExportKind::Shapes, "shapes"},   {ExportKind::Morphs, "morphs"},
    {ExportKind::Frames, "frames"},   {ExportKind::Fonts, "fonts"},
    {ExportKind::Buttons, "buttons"},
};

// Export names may hold anything a string can; a file name keeps letters, digits and a few
// marks, and never climbs out of its folder.
std::string SafeName(const std::string& name) {
  constexpr size_t kMaxLength = 100;
  std::string safe;
  for (char c : name) {
    if (safe.size() == kMaxLength) break;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '$';
    safe += plain ? c : '_';
  }
  if (safe.find_first_not_of('.') == std::string::npos) return std::string(safe.size(), '_');
  return safe;
}

}  // namespace

std::string ExportKindFolder(uint32_t kind) {
  for (const auto& k : kKindFolders) {
    if (k.kind == kind) return k.folder;
  }
  return {};
}

bool ParseExportKinds(const std::string& text, uint32_t& kinds) {
  kinds = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    bool known = false;
    for (const auto& k : kKindFolders) {
      if (part != k.folder) continue;
      kinds |= k.kind;
      known = true;
    }
    if (!known) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

std::string ExportKindNames() {
  std::string names;
  for (const auto& k : kKindFolders) names += (names.empty() ? "" : ",") + std::string(k.folder);
  return names;
}

std::string ExportFileName(int32_t id, const std::string& exportName, const std::string& ext) {
  std::string name = std::to_string(id);
  if (!exportName.empty()) name += "_" + SafeName(exportName);
  return name + "." + ext;
}

ExportTarget::ExportTarget(std::string folder, Listener listener)
    : folder_(std::move(folder)), listener_(std::move(listener)) {}

bool ExportTarget::Write(const std::string& relativePath, const std::vector<uint8_t>& bytes) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(folder_) / relativePath;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // Written beside the target and renamed over it when complete: an export that fails part
  // way (a full disk, an abort) leaves the old file, or none, never half of one. An exported
  // file can be made again, so it is not flushed to the disk one file at a time.
  AtomicFile file(path.string());
  if (!file.Write(bytes.data(), bytes.size()) || !file.Commit(AtomicFile::Flush::ToSystem)) {
    Failed("Export.Write:could not write " + path.string());
    return false;
  }
  ++written_;
  if (listener_.Written) listener_.Written(path.string());
  return true;
}

bool ExportTarget::WriteText(const std::string& relativePath, const std::string& text) {
  return Write(relativePath, std::vector<uint8_t>(text.begin(), text.end()));
}

void ExportTarget::Failed(const std::string& message) {
  ++failed_;
  Warning(message);
}

void ExportTarget::Skipped(const std::string& what, const std::string& why) {
  ++skipped_;
  if (listener_.Skipped) listener_.Skipped(what, why);
}

std::string ExportCountMessage(int32_t written) {
  if (written == 0) return "No file exported";
  if (written == 1) return "1 file exported";
  return std::to_string(written) + " files exported";
}

}  // namespace trevanne
