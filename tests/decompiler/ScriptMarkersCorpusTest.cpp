// The real movies' scripts as the script listing writes them, one case per movie: no error
// marker, no action left as a comment line and no unstructured branch, except in the movies
// whose bytecode itself is broken (listed with the reason); and the text of each movie of
// corpus-as2 that comes with its source compared token by token with that source, the score of
// each reported and the movies that fall short listed with what differs.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/BaseObj.h"
#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "decompiler/ScriptEntries.h"
#include "model/Flash.h"
#include "tests/support/Corpus.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

// Movies whose bytecode is broken on purpose, and how.
const std::map<std::string, std::string>& KnownBroken() {
  static const std::map<std::string, std::string> known = {
      {"avm1__init_array_invalid__test.swf", "InitArray counts more values than the stack holds"},
      {"avm1__init_object_invalid__test.swf", "InitObject counts more pairs than the stack holds"},
      {"avm1__new_method_wrap__test.swf", "NewMethod counts more arguments than the stack holds"},
      {"avm1__new_object_wrap__test.swf", "NewObject counts more arguments than the stack holds"},
      {"gnash__actionscript.all__pending__Function-5.swf",
       "stack_test functions pop values that nothing pushed"},
      {"gnash__actionscript.all__pending__Function-6.swf",
       "stack_test functions pop values that nothing pushed"},
      {"gnash__misc-swfmill.all__pending__jump_after_end.swf",
       "branches lead past the End action and back"},
  };
  return known;
}

std::string FileName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

std::vector<std::string> MoviesOfBothCorpora() {
  std::vector<std::string> movies = test::CorpusMovies("corpus-as2");
  for (const std::string& m : test::CorpusMovies("corpus")) movies.push_back(m);
  // One case that skips stands for absent corpora.
  if (movies.empty()) movies.push_back("");
  return movies;
}

// The script listing of the movie, as trevanne-cli script writes it.
std::vector<std::string> ListedScripts(const std::string& file) {
  Flash movie;
  bool cancelled = false;
  try {
    movie.LoadFromFile(file, cancelled);
  } catch (const MyException&) {
  }
  ObjList entries;
  BuildScriptEntries(movie, entries);
  StringListTarget out;
  WriteScriptEntryTexts(movie, entries, out, /*pcode=*/false, std::max<int>(movie.Version(), 5));
  Errors().ResetErrors();
  return out.Lines;
}

bool StartsAfterIndent(const std::string& line, const char* text) {
  const size_t start = line.find_first_not_of(' ');
  return start != std::string::npos && line.compare(start, std::string(text).size(), text) == 0;
}

// The kind of marker the line holds; none when it holds none.
const char* MarkerOf(const std::string& line) {
  static const char* const kActionComments[] = {"// function2", "// try",  "// throw",
                                                "// extends",   "// cast", "// implements"};
  if (line.find("/* Error") != std::string::npos) return "error marker";
  if (line.find("// swfAction0x") != std::string::npos) return "unknown action";
  if (StartsAfterIndent(line, "// branch")) return "unstructured branch";
  for (const char* comment : kActionComments) {
    if (StartsAfterIndent(line, comment)) return "action left as a comment";
  }
  return nullptr;
}

class ScriptMarkersCorpusTest : public test::ModelTest,
                                public ::testing::WithParamInterface<std::string> {};

TEST_P(ScriptMarkersCorpusTest, ScriptsHoldNoMarkerUnlessTheBytecodeIsBroken) {
  const std::string& file = GetParam();
  if (file.empty()) GTEST_SKIP() << "no corpus";
  std::map<std::string, int> markers;
  std::string first;
  for (const std::string& line : ListedScripts(file)) {
    if (const char* kind = MarkerOf(line)) {
      if (markers.empty()) first = line;
      ++markers[kind];
    }
  }
  const auto known = KnownBroken().find(FileName(file));
  if (known != KnownBroken().end()) {
    // A movie listed as broken that shows no marker any more leaves the list.
    EXPECT_FALSE(markers.empty()) << FileName(file) << " is listed as broken: " << known->second;
    return;
  }
  for (const auto& [kind, count] : markers)
    ADD_FAILURE() << count << " lines with " << kind << ", the first: " << first;
}

// ---- the text against its source ----

bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// The tokens of ActionScript text without comments, parentheses, braces, semicolons and the
// keyword var (which the text places where the grammar lets it choose); numbers by their value
// and strings by their content.
std::vector<std::string> Tokens(const std::string& text) {
  static const char* const kOperators[] = {
      ">>>=", "===", "!==", ">>>", "<<=", ">>=", "==", "!=", "<=", ">=", "&&", "||",
      "++",   "--",  "+=",  "-=",  "*=",  "/=",  "%=", "&=", "|=", "^=", "<<", ">>"};
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? end : end + 2;
    } else if (c == '"' || c == '\'') {
      std::string s = "\"";
      for (++i; i < text.size() && text[i] != c; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) s += text[i++];
        s += text[i];
      }
      ++i;
      tokens.push_back(s + "\"");
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < text.size() &&
                std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      char* end = nullptr;
      const double value = std::strtod(text.c_str() + i, &end);
      i = std::max(i + 1, static_cast<size_t>(end - text.c_str()));
      std::ostringstream number;
      number << value;
      tokens.push_back(number.str());
    } else if (IsIdentifierChar(c)) {
      const size_t start = i;
      while (i < text.size() && IsIdentifierChar(text[i])) ++i;
      const std::string word = text.substr(start, i - start);
      if (word != "var") tokens.push_back(word);
    } else {
      size_t length = 1;
      for (const char* op : kOperators) {
        if (text.compare(i, std::string(op).size(), op) == 0) {
          length = std::string(op).size();
          break;
        }
      }
      const std::string op = text.substr(i, length);
      i += length;
      if (op != "(" && op != ")" && op != "{" && op != "}" && op != ";") tokens.push_back(op);
    }
  }
  return tokens;
}

// How much of the two token lists is the same: twice the tokens they share (as multisets) over
// the tokens of both; 1 when both are empty.
double Similarity(std::vector<std::string> a, std::vector<std::string> b) {
  if (a.empty() && b.empty()) return 1;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::vector<std::string> shared;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(shared));
  return 2.0 * static_cast<double>(shared.size()) / static_cast<double>(a.size() + b.size());
}

// Movies whose text reads otherwise than their source, and why.
const std::map<std::string, std::string>& KnownDifferences() {
  // The source holds part of the movie's scripts (or imports classes from elsewhere), or an
  // older version of them.
  static const char* const kPartSource = "the source is not the whole program of the movie";
  // MTASC adds a start-up call to the frame script and an empty constructor to each class.
  static const char* const kCompilerAdditions = "the compiler's start-up call and constructors";
  // Classes compiled into the frame script, a constructor kept in a timeline variable, a class
  // without ASSetPropFlags: the init clips print as they are, not as classes.
  static const char* const kNotTheClassPattern = "classes outside the compiled pattern";
  // Locals that the compiler kept in registers lose their names: they print as _locN_.
  static const char* const kRegisterLocals = "register locals print as _locN_";
  static const std::map<std::string, std::string> known = {
      {"avm1__as2_oop__test.swf", kPartSource},
      {"avm1__attach_movie_stop__test.swf", kPartSource},
      {"avm1__bitmap_data_draw_cliprect__test.swf", kCompilerAdditions},
      {"avm1__bitmap_data_pixeldissolve__test.swf", kCompilerAdditions},
      {"avm1__bitmap_data_pixeldissolve_image__test.swf", kCompilerAdditions},
      {"avm1__button_key_events__test.swf", kPartSource},
      {"avm1__button_key_events_special__test.swf", kPartSource},
      {"avm1__clone_sprite_types__test.swf", kPartSource},
      {"avm1__drag_over_from_outside__test.swf", kCompilerAdditions},
      {"avm1__drag_over_without_startdrag__test.swf", kCompilerAdditions},
      {"avm1__edittext_stylesheet__test.swf", kRegisterLocals},
      {"avm1__file_reference_browse_cancel__test.swf", kNotTheClassPattern},
      {"avm1__issue_3169__test.swf", kCompilerAdditions},
      {"avm1__mcl_loadclip_properties__test.swf", kCompilerAdditions},
      {"avm1__mcl_loadclip_replace_root__test.swf", kCompilerAdditions},
      {"avm1__mouse_hover_events_while_dragging__test.swf", kCompilerAdditions},
      {"avm1__movieclip_gettextsnapshot__test.swf", kPartSource},
      {"avm1__prototype_delete__test.swf", kNotTheClassPattern},
      {"avm1__shared_object__test.swf", kNotTheClassPattern},
      {"avm1__string_relational_compare__test.swf", kCompilerAdditions},
      {"avm1__tab_ordering_reverse__test.swf", kPartSource},
      {"avm1__text_format_rounding_swf8__test.swf", kRegisterLocals},
      {"avm1__xml_socket_close_in_handler__test.swf", kCompilerAdditions},
      {"avm1__xml_socket_connect_null__test.swf", kCompilerAdditions},
      {"avm1__xml_socket_on_data__test.swf", kCompilerAdditions},
      {"avm1__xml_socket_segmented__test.swf", kCompilerAdditions},
  };
  return known;
}

constexpr double kSameProgram = 0.9;

std::vector<std::string> MoviesWithSources() {
  std::vector<std::string> movies;
  for (const std::string& m : test::CorpusMovies("corpus-as2")) {
    const std::string source = m.substr(0, m.size() - 4) + ".as";
    if (std::ifstream(source)) movies.push_back(m);
  }
  if (movies.empty()) movies.push_back("");
  return movies;
}

class ScriptSourcesCorpusTest : public test::ModelTest,
                                public ::testing::WithParamInterface<std::string> {};

TEST_P(ScriptSourcesCorpusTest, TheTextHasTheTokensOfTheSource) {
  const std::string& file = GetParam();
  if (file.empty()) GTEST_SKIP() << "no corpus";
  std::stringstream source;
  source << std::ifstream(file.substr(0, file.size() - 4) + ".as").rdbuf();
  std::string text;
  // The script lines are indented; the headings and rules are not.
  for (const std::string& line : ListedScripts(file)) {
    if (line.rfind("    ", 0) == 0) text += line + "\n";
  }
  const double score = Similarity(Tokens(text), Tokens(source.str()));
  std::printf("token score %.3f %s\n", score, FileName(file).c_str());
  const auto known = KnownDifferences().find(FileName(file));
  if (known != KnownDifferences().end()) {
    EXPECT_LT(score, kSameProgram) << FileName(file) << " is listed: " << known->second;
    return;
  }
  EXPECT_GE(score, kSameProgram) << FileName(file) << "\n" << text;
}

std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param.empty() ? "none" : FileName(info.param);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Movies, ScriptMarkersCorpusTest,
                         ::testing::ValuesIn(MoviesOfBothCorpora()), CaseName);
INSTANTIATE_TEST_SUITE_P(Movies, ScriptSourcesCorpusTest, ::testing::ValuesIn(MoviesWithSources()),
                         CaseName);

}  // namespace
}  // namespace trevanne
