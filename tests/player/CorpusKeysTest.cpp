// Movies of the ActionScript corpus whose reference trace came from keys pressed (and a click)
// while they played: each is given the same keys (as its trace shows them) and must trace as the
// reference player did. Skips when the corpus is absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/player/PlayerTesting.h"

namespace trevanne::test {
namespace {

namespace fs = std::filesystem;

fs::path CorpusFolder() {
  return fs::path(TREVANNE_SOURCE_DIR) / ".." / "shared" / "corpus-as2";
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct KeyName {
  char name;
  int code, ascii;
};

// The keys by the characters that stand for them in the tables below.
constexpr KeyName kKeys[] = {{'T', 9, 9},    {'E', 27, 27}, {'N', 13, 13}, {'_', 32, 32},
                             {'B', 8, 8},    {'L', 37, 0},  {'R', 39, 0},  {'U', 38, 0},
                             {'W', 40, 0},   {'H', 36, 0},  {'O', 35, 0},  {'I', 45, 0},
                             {'X', 46, 127}, {'P', 33, 0},  {'Q', 34, 0}};

// Keys as one character each, pressed and let go in turn: T Tab, S Shift+Tab, E Escape,
// N Enter, _ Space, B Backspace, L R U W the arrows, H Home, O End, I Insert, X Delete,
// P and Q page up and down, a lower-case letter its key; a digit repeats the key after it that
// many times, + before a key only presses it and - only lets it go; M is a click at the stage's
// top left corner.
void Press(player::Player& p, const std::string& keys) {
  constexpr int kShift = 16;
  int repeat = 1;
  bool down = true, up = true;
  for (const char k : keys) {
    if (k >= '2' && k <= '9') {
      repeat = k - '0';
      continue;
    }
    if (k == '+' || k == '-') {
      down = k == '+';
      up = k == '-';
      continue;
    }
    if (k == 'M') {
      p.MouseDown(1, 1);
      p.MouseUp(1, 1);
      continue;
    }
    const bool shift = k == 'S';
    int code = k - 'a' + 'A', ascii = k;
    for (const KeyName& key : kKeys) {
      if (key.name == (shift ? 'T' : k)) {
        code = key.code;
        ascii = key.ascii;
      }
    }
    for (int i = 0; i < repeat; ++i) {
      if (shift) p.KeyDown(kShift, 0);
      if (down) p.KeyDown(code, ascii);
      if (up) p.KeyUp(code, ascii);
      if (shift) p.KeyUp(kShift, 0);
    }
    repeat = 1;
    down = up = true;
  }
}

std::string TraceWithKeys(const fs::path& movie, const std::string& keys) {
  std::string out;
  player::Player p;
  p.SetScriptsEnabled(true, [&](const std::string& line) { out += line + "\n"; });
  p.SetMovie(movie.string());
  if (!p.Loaded()) return "(not loaded)";
  p.Restart();
  p.Tick();
  Press(p, keys);
  return out;
}

struct KeyedMovie {
  const char* name;
  const char* keys;
};

const KeyedMovie kMovies[] = {
    {"avm1__tab_ordering_automatic_basic", "5TE5TE5TE5T"},
    {"avm1__tab_ordering_children", "6TE6TE6TE6TE6TE6TE6TE6TE6TE6TE6T"},
    {"avm1__tab_ordering_custom_basic", "8TE8T"},
    {"avm1__tab_ordering_reverse", "2TST3S3TST"},
    {"avm1__tab_ordering_automatic_order_grid", "9T9T3T"},
    {"avm1__tab_ordering_automatic_order_same_position", "9T3T"},
    {"avm1__tab_ordering_custom_duplicate_index", "9T9T4T"},
    {"avm1__tab_ordering_custom_i32_vs_u32", "9T"},
    {"avm1__tab_ordering_custom_m1", "9T"},
    {"avm1__button_keypress_vs_tab", "TTETT"},
    {"avm1__button_keypress_vs_press", "N_TN_"},
    {"avm1__button_key_events", "a+ba-bTa"},
    {"avm1__button_key_events_special", "LRHOIXBTNUWPQE_"},
    {"avm1__button_keypress_vs_textinput", "ab"},
    {"avm1__focusrect_focuslost", "TM"},
    {"avm1__tab_ordering_events", "9TTET"},
    {"avm1__tab_ordering_tabbable", "9T9TE9T9TE9T9TE"},
    {"avm1__edittext_input_newlines", "aNaEaNaE"},
};

TEST(CorpusKeysTest, MoviesGivenTheirKeysTraceAsTheReference) {
  if (!fs::is_directory(CorpusFolder())) GTEST_SKIP() << "no corpus-as2";
  for (const KeyedMovie& m : kMovies) {
    const fs::path movie = CorpusFolder() / (std::string(m.name) + "__test.swf");
    std::string reference = ReadText(CorpusFolder() / (std::string(m.name) + "__output.txt"));
    if (!reference.empty() && reference.back() != '\n') reference += '\n';
    EXPECT_EQ(TraceWithKeys(movie, m.keys), reference) << m.name;
  }
}

}  // namespace
}  // namespace trevanne::test
