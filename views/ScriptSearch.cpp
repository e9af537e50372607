#include "views/ScriptSearch.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "core/MyText.h"
#include "core/ObjList.h"
#include "decompiler/DecompileASObj.h"
#include "decompiler/ScriptEntries.h"
#include "model/Flash.h"

namespace trevanne {

ScriptText ScriptEntryText(const ScriptEntry& entry, Flash& movie, bool pcode, int forceVersion) {
  ScriptText text;
  StringListTarget lines;
  try {
    text.Location = ScriptEntryLocation(entry, movie);
    if (oBaseObj* object = ScriptEntryObject(entry, movie))
      DecompileASObj(object, &lines, false, -1, forceVersion, &movie.MovieDict, pcode);
  } catch (const std::exception&) {
    // Lines written before the failure stay, with this mark after them, so one bad script does not
    // stop the whole movie's search.
    lines.AddLine("!!!ERROR");
  }
  text.Lines = std::move(lines.Lines);
  return text;
}

std::vector<ScriptText> MovieScriptTexts(Flash& movie, bool pcode, int forceVersion) {
  ObjList entries;
  BuildScriptEntries(movie, entries);
  std::vector<ScriptText> texts;
  for (const oBaseObj* obj : entries.Items()) {
    if (!As<ScriptEntry>(obj)) continue;
    texts.push_back(
        ScriptEntryText(static_cast<const ScriptEntry&>(*obj), movie, pcode, forceVersion));
  }
  return texts;
}

std::vector<ScriptHit> FindScriptHits(const std::vector<ScriptText>& scripts,
                                      const ScriptPattern& pattern) {
  std::vector<ScriptHit> hits;
  for (size_t s = 0; s < scripts.size(); ++s) {
    const std::vector<std::string>& lines = scripts[s].Lines;
    for (size_t i = 0; i < lines.size(); ++i) {
      // A line counts once however often it matches. Hits hold 0-based indices into scripts and
      // its Lines, in reading order.
      if (pattern.Matches(lines[i])) hits.push_back({s, i});
    }
  }
  return hits;
}

namespace {

bool IsWordChar(char c) {
  // isalnum is undefined for negative values, which a plain char can hold; hence the cast.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Whether [start, start + length) of line is a whole word: no word character joins it on
// either side.
bool IsWholeWord(const std::string& line, size_t start, size_t length) {
  const bool before = start > 0 && IsWordChar(line[start - 1]);
  const size_t end = start + length;
  const bool after = end < line.size() && IsWordChar(line[end]);
  return !before && !after;
}

std::string Lowered(std::string text) {
  // Works byte by byte and keeps the length.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

ScriptPattern::~ScriptPattern() {
  // regfree may only be given an expression that regcomp accepted.
  if (compiled_) regfree(&regex_);
}

bool ScriptPattern::Compile(const std::string& pattern, const SearchOptions& options,
                            std::string& error) {
  options_ = options;
  if (!options.Extended) {
    text_ = options.IgnoreCase ? Lowered(pattern) : pattern;
    return true;
  }
  const int flags = REG_EXTENDED | (options.IgnoreCase ? REG_ICASE : 0);
  const int code = regcomp(&regex_, pattern.c_str(), flags);
  if (code != 0) {
    char message[256];
    regerror(code, &regex_, message, sizeof message);
    error = message;
    return false;
  }
  compiled_ = true;
  return true;
}

bool ScriptPattern::Matches(const std::string& line) const {
  return options_.Extended ? RegexMatches(line) : PlainMatches(line);
}

bool ScriptPattern::PlainMatches(const std::string& line) const {
  const std::string haystack = options_.IgnoreCase ? Lowered(line) : std::string();
  const std::string& in = options_.IgnoreCase ? haystack : line;
  // Going on from at + 1 finds later whole words: "foo" in "foobar foo" fails at 0 and succeeds at
  // 7.
  for (size_t at = in.find(text_); at != std::string::npos; at = in.find(text_, at + 1)) {
    if (!options_.WholeWords || IsWholeWord(in, at, text_.size())) return true;
    if (at >= in.size()) break;
  }
  return false;
}

bool ScriptPattern::RegexMatches(const std::string& line) const {
  if (!compiled_) return false;
  // A line holding a NUL would end the search early; the text is searched up to it.
  const char* const begin = line.c_str();
  for (size_t start = 0; start <= line.size();) {
    regmatch_t match{};
    // After a restart the text no longer begins a line, so "^" must not match there.
    const int flags = start > 0 ? REG_NOTBOL : 0;
    if (regexec(&regex_, begin + start, 1, &match, flags) != 0) return false;
    // Match offsets are relative to the restart point, while IsWholeWord needs positions in the
    // whole line to see the character before.
    const size_t at = start + static_cast<size_t>(match.rm_so);
    const size_t length = static_cast<size_t>(match.rm_eo - match.rm_so);
    if (!options_.WholeWords || IsWholeWord(line, at, length)) return true;
    start = at + 1;  // the next match may begin inside this one
  }
  return false;
}

}  // namespace trevanne
