/*
 * Keeps a settings file as a list of raw lines and rescans them for each lookup, so lines it
 * cannot interpret pass through a save unchanged. Load or Parse fills the list, FindSection and
 * FindKeyLine locate a line in it, and the typed readers and writers convert values on top of
 * that. Edits stay in memory until Save joins the lines and hands the text to WriteFileAtomically.
 * SettingsFile wraps the whole cycle, and stops before the edit when the file is read-only or its
 * load failed.
 */
#include "core/IniFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "core/AtomicFile.h"

namespace trevanne {
namespace {

namespace fs = std::filesystem;

// Views, not copies: every lookup scans the lines, and a settings file is read and written
// key by key.
std::string_view Trimmed(std::string_view s) {
  // Carriage returns count as blanks, so one left over at a line's end does not become part of a
  // value.
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r'; };
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The sizes are compared first because this form of std::equal does not know where b ends.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values, which a plain char above 0x7F may be,
           // hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  const std::string_view t = Trimmed(line);
  if (t.empty() || t[0] != '[') return std::nullopt;
  const size_t close = t.find(']');
  // An opening bracket without a closing one is no header, so such a line stays inside the section
  // above it.
  if (close == std::string_view::npos) return std::nullopt;
  // In "[ Main ] x" the bracket closes at 7, so the six characters from 1 are cut out and trimmed
  // to "Main"; what follows the bracket is ignored.
  return Trimmed(t.substr(1, close - 1));
}

// Looks at the first character only: a semicolon after a value belongs to that value.
bool IsComment(std::string_view trimmedLine) {
  return !trimmedLine.empty() && (trimmedLine[0] == ';' || trimmedLine[0] == '#');
}

std::string WithoutLineBreaks(std::string value) {
  value.erase(
      std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }),
      value.end());
  return value;
}

}  // namespace

IniFile::State IniFile::Load() {
  // Cleared before anything can fail, so a Missing or Failed file leaves no lines from an earlier
  // load.
  lines_.clear();
  crlf_ = false;
  std::error_code ec;
  const fs::file_status status = fs::status(path_, ec);
  if (ec || !fs::exists(status)) return state_ = State::Missing;
  const auto size = fs::is_regular_file(status) ? fs::file_size(path_, ec) : 0;
  // A file of exactly kMaxBytes is still accepted. Directories and devices end here as Failed.
  if (!fs::is_regular_file(status) || ec || size > kMaxBytes) return state_ = State::Failed;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return state_ = State::Failed;
  // One byte more than the file had, to see it grow past the limit while it is read.
  std::string text(static_cast<size_t>(size) + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Asking for one byte too many normally sets the end and fail bits, so only bad() signals an
  // error. Growth by even one byte since the size was taken fails the load.
  if (in.bad() || static_cast<size_t>(in.gcount()) > size) return state_ = State::Failed;
  // The file may also have shrunk meanwhile; the unread tail of zero bytes is cut off.
  text.resize(static_cast<size_t>(in.gcount()));
  Parse(text);
  return state_;
}

void IniFile::Parse(const std::string& text) {
  lines_.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed still counts: "a\nb" and "a\nb\n" both give two lines.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      // The first line alone decides the line ends, so a file with mixed ones is written back with
      // a single kind.
      if (lines_.empty()) crlf_ = true;
    }
    lines_.push_back(std::move(line));
    start = end + 1;
  }
  state_ = State::Loaded;
}

std::string IniFile::Text() const {
  const char* eol = crlf_ ? "\r\n" : "\n";
  std::string out;
  // Every line gets a line end, the last one included, even if the file had none there.
  for (const std::string& line : lines_) out += line + eol;
  return out;
}

bool IniFile::Save() const {
  std::error_code ec;
  const fs::path parent = fs::path(path_).parent_path();
  // A bare file name has an empty parent, and there is no folder to create for it.
  if (!parent.empty()) fs::create_directories(parent, ec);
  const std::string text = Text();
  return WriteFileAtomically(path_, text.data(), text.size());
}

// The first section of that name wins; a later one with the same name is not searched. With the
// lines "[A]", "x=1", "[B]", section A gives header 0 and end 2.
std::optional<IniFile::SectionRange> IniFile::FindSection(const std::string& section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i]);
    if (!name || !SameName(*name, section)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && !SectionName(lines_[end])) ++end;
    return SectionRange{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> IniFile::FindKeyLine(const SectionRange& range,
                                           const std::string& key) const {
  for (size_t i = range.header + 1; i < range.end; ++i) {
    const std::string_view t = Trimmed(lines_[i]);
    const size_t eq = t.find('=');
    // The comment test keeps ";x=1" from being found as a key named ";x".
    if (eq == std::string_view::npos || IsComment(t)) continue;
    if (SameName(Trimmed(t.substr(0, eq)), key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniFile::Find(const std::string& section, const std::string& key) const {
  const auto range = FindSection(section);
  if (!range) return std::nullopt;
  const auto line = FindKeyLine(*range, key);
  if (!line) return std::nullopt;
  const std::string_view text = lines_[*line];
  // FindKeyLine returns only lines with an equals sign, so this find succeeds. The first one
  // splits the line: "p = a=b" gives "a=b".
  return std::string(Trimmed(text.substr(text.find('=') + 1)));
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  // A key that is present with an empty value gives the empty string here, not the fallback.
  return Find(section, key).value_or(fallback);
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
  const auto value = Find(section, key);
  if (!value || value->empty()) return fallback;
  const char* first = value->data();
  const char* last = first + value->size();
  // std::from_chars accepts a minus sign but no plus sign.
  if (*first == '+') ++first;
  int n = 0;
  const auto result = std::from_chars(first, last, n);
  // The whole value must be used up: "12px" stops at the "p" and gives the fallback, as does
  // 3000000000, which overflows int.
  return result.ec == std::errc() && result.ptr == last ? n : fallback;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  // Failed is left as it is, so a write cannot hide that the load went wrong.
  if (state_ == State::Empty || state_ == State::Missing) state_ = State::Loaded;
  const std::string line = key + "=" + WithoutLineBreaks(value);
  const auto range = FindSection(section);
  if (!range) {
    lines_.push_back("[" + section + "]");
    lines_.push_back(line);
    return;
  }
  if (const auto at = FindKeyLine(*range, key)) {
    lines_[*at] = line;
    return;
  }
  // After the section's last line that is not blank, so that the blank line before the next
  // section stays where it is.
  size_t insertAt = range->end;
  while (insertAt > range->header + 1 && Trimmed(lines_[insertAt - 1]).empty()) --insertAt;
  // With "[A]", "x=1", "", "[B]" the range ends at 3, the blank line moves insertAt to 2, and the
  // new key lands directly below "x=1".
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
  const auto range = FindSection(section);
  if (!range) return;
  if (const auto at = FindKeyLine(*range, key)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
  }
}

bool SettingsFile::ReadOnly() const {
  struct stat st {};
  // A file that does not exist is not read-only, which lets Update create it.
  if (stat(path_.c_str(), &st) != 0) return false;
  // The owner's write bit is the file's read-only mark; checking it as well as access() keeps
  // the mark in force for root, whom access() lets write anything.
  return (st.st_mode & S_IWUSR) == 0 || access(path_.c_str(), W_OK) != 0;
}

IniFile SettingsFile::Read() const {
  IniFile ini(path_);
  ini.Load();
  return ini;
}

bool SettingsFile::Update(const std::function<void(IniFile&)>& edit) const {
  if (ReadOnly()) return false;
  IniFile ini = Read();
  // A failed load left no lines, so saving now would replace the real file with nothing but the
  // edit. Missing passes, and the save then creates the file.
  if (ini.Failed()) return false;
  edit(ini);
  return ini.Save();
}

}  // namespace trevanne
