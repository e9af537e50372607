// Find in Scripts: every script of the movie searched for a pattern (plain text or an extended
// regular expression, with or without case, anywhere or as whole words), the lines found
// listed in a window of their own as "location:line: text"; choosing one selects its script
// entry and puts the script pane's cursor on the line.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "views/ScriptSearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace trevanne {
class oBaseObj;
}  // namespace trevanne

namespace trevanne::app {

class TSwfForm;
class SwfFindCommands;

// The search window: the pattern, its options and the lines found.
class TFindScriptsForm final : public QDialog {
 public:
  TFindScriptsForm(SwfFindCommands& commands, QWidget* parent);

  QLineEdit* PatternEdit() const { return pattern_; }
  QCheckBox* IgnoreCaseBox() const { return ignoreCase_; }
  QCheckBox* RegexBox() const { return regex_; }
  QCheckBox* WholeWordsBox() const { return wholeWords_; }
  QListWidget* HitList() const { return hits_; }
  QLabel* StatusLabel() const { return status_; }

  SearchOptions Options() const;
  // Runs the search of the pattern and the options as they stand.
  void FindNow();
  // Lists the lines found; total may exceed the lines listed.
  void ShowHits(const QStringList& lines, size_t total);

 private:
  SwfFindCommands& commands_;
  QLineEdit* pattern_;
  QCheckBox* ignoreCase_;
  QCheckBox* regex_;
  QCheckBox* wholeWords_;
  QListWidget* hits_;
  QLabel* status_;
};

class SwfFindCommands {
 public:
  // At most this many lines are listed, so that a pattern found everywhere in a huge movie
  // does not fill the list without end.
  static constexpr size_t kMaxListedHits = 10000;

  // Binds ActionFindInScripts.
  explicit SwfFindCommands(TSwfForm& window);
  ~SwfFindCommands();
  SwfFindCommands(const SwfFindCommands&) = delete;
  SwfFindCommands& operator=(const SwfFindCommands&) = delete;

  // The enabling rule: the movie has scripts.
  bool CanFind() const;
  void UpdateActions();
  // Shows the search window (made on first use) with its pattern selected.
  void ShowFindWindow();
  // The search window; none before the first search.
  TFindScriptsForm* FindWindow() const { return dialog_; }

  // Searches every script entry of the Scripts list, as the script pane shows it; the lines
  // found replace those listed. A pattern that does not compile is a warning and lists none.
  void Find(const std::string& pattern, const SearchOptions& options);
  // Selects the script entry of listed line i and puts the pane's cursor on the line. Once the
  // pane has turned to p-code or back, or to another version's wording, its lines are no
  // longer those listed: the search runs again in the pane's way instead.
  void ShowHit(int i);
  // The window's lists go: the lines found go with them.
  void Forget();

 private:
  struct FoundLine {
    oBaseObj* entry;
    int line;  // 0-based
  };

  // The way the pane writes scripts now: p-code or not, and the version.
  std::pair<bool, int> PaneMode() const;

  TSwfForm& window_;
  QPointer<TFindScriptsForm> dialog_;
  std::vector<FoundLine> found_;
  std::string pattern_;  // the last search, in the pane's mode of then
  SearchOptions options_;
  std::pair<bool, int> searchedMode_{};
};

}  // namespace trevanne::app
