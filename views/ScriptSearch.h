// Searching the scripts of a movie: every script entry's text as the script listing gives it,
// and a pattern that tells whether a line holds a match (plain text or an extended regular
// expression, with or without case, anywhere or as whole words).
#pragma once

#include <regex.h>

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne {

class Flash;
class ScriptEntry;

struct ScriptText {
  std::string Location;            // the line that says where the script lives
  std::vector<std::string> Lines;  // its decompiled text or p-code, "!!!ERROR" when it failed
};

// The movie's script entries in list order, each with its text (pcode and forceVersion as for
// the script listing).
std::vector<ScriptText> MovieScriptTexts(Flash& movie, bool pcode, int forceVersion);
// One script entry's text, as MovieScriptTexts gives it.
ScriptText ScriptEntryText(const ScriptEntry& entry, Flash& movie, bool pcode, int forceVersion);

struct SearchOptions {
  bool IgnoreCase = false;
  bool Extended = false;    // the pattern is an extended regular expression, else plain text
  bool WholeWords = false;  // a match must neither start nor end inside a word
};

class ScriptPattern {
 public:
  ScriptPattern() = default;
  ~ScriptPattern();
  ScriptPattern(const ScriptPattern&) = delete;
  ScriptPattern& operator=(const ScriptPattern&) = delete;

  // False, with the reason in error, when the expression does not compile.
  bool Compile(const std::string& pattern, const SearchOptions& options, std::string& error);
  bool Matches(const std::string& line) const;

 private:
  bool PlainMatches(const std::string& line) const;
  bool RegexMatches(const std::string& line) const;

  SearchOptions options_;
  std::string text_;  // the plain pattern, lower-cased when case is ignored
  regex_t regex_{};
  bool compiled_ = false;
};

// A line of the scripts that holds the pattern: the index of its script and its line there.
struct ScriptHit {
  size_t Script;
  size_t Line;  // 0-based
};

// Every hit of pattern in scripts, script by script and line by line.
std::vector<ScriptHit> FindScriptHits(const std::vector<ScriptText>& scripts,
                                      const ScriptPattern& pattern);

}  // namespace trevanne
