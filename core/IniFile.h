// A sectioned key=value settings file, read and written the way the classic private-profile
// functions do it: section and key names are found without regard to case, values are taken
// as they stand (only the blanks around them go), a write rewrites the one line of its key in
// place and leaves every other line of the file as it was, comments and unknown keys included.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trevanne {

class IniFile {
 public:
  enum class State { Empty, Missing, Loaded, Failed };

  // A settings file is small; anything larger is not one and is neither read nor replaced.
  static constexpr size_t kMaxBytes = 1 << 20;

  explicit IniFile(std::string path = {}) : path_(std::move(path)) {}

  // Reads the file: Missing when there is none (every key then has its default), Failed when
  // it cannot be read or is too large (its readers then use their built-in defaults).
  State Load();
  // Writes every line back, creating the folder when needed; false when that failed.
  bool Save() const;

  void Parse(const std::string& text);
  std::string Text() const;

  const std::string& Path() const { return path_; }
  State GetState() const { return state_; }
  bool Failed() const { return state_ == State::Failed; }

  std::optional<std::string> Find(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;
  // Decimal integers; a value that is no such number in 32 bits gives the fallback.
  int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
  // Read as an integer, anything but 0 meaning on.
  bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;

  // Line breaks inside a value would split it into lines of their own, so they are dropped.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void DeleteKey(const std::string& section, const std::string& key);

 private:
  struct SectionRange {
    size_t header;  // index of the "[name]" line
    size_t end;     // one past the section's last line
  };
  std::optional<SectionRange> FindSection(const std::string& section) const;
  std::optional<size_t> FindKeyLine(const SectionRange& range, const std::string& key) const;

  std::string path_;
  State state_ = State::Empty;
  std::vector<std::string> lines_;
  bool crlf_ = false;  // the file's own line ends are kept
};

// The settings file at one path. Every use reads the file afresh, so that several running
// instances see each other's changes; every write reads, edits and writes back at once.
class SettingsFile {
 public:
  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  // True when the file exists and may not be written: then nothing is ever written to it.
  bool ReadOnly() const;
  IniFile Read() const;
  // Applies edit to the file as it is on disk and writes it back. Returns false, having
  // written nothing, for a read-only or unreadable file or a failed write.
  bool Update(const std::function<void(IniFile&)>& edit) const;

 private:
  std::string path_;
};

}  // namespace trevanne
