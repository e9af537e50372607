// The preferences dialog: the behaviour switches on "&General", and on "&Swf Window" (shown
// only while a movie window is active) the script switches with the two buttons that store
// or restore that window's options and layout at once.
#pragma once

#include <QDialog>
#include <vector>

#include "core/Preferences.h"

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace trevanne::app {

class MovieChild;

class TPrefForm final : public QDialog {
 public:
  // movieWindow: the active movie window, or nullptr (then only "&General" shows).
  TPrefForm(MovieChild* movieWindow, QWidget* owner);

  void LoadFrom(const Preferences& prefs);
  void StoreTo(Preferences& prefs) const;

  QTabWidget* Tabs() const { return tabs_; }
  // By caption, for the enabling rules and for tests.
  QCheckBox* Box(const char* caption) const;
  QPushButton* SaveOptionsButton() const { return saveOptions_; }
  QPushButton* LoadOptionsButton() const { return loadOptions_; }

 private:
  struct Entry {
    const char* caption;
    bool Preferences::*field;
    QCheckBox* box;
  };
  QWidget* NewPage(std::vector<Entry>& entries, int firstEntry, int lastEntry);
  void ApplyEnablingRules();

  QTabWidget* tabs_;
  std::vector<Entry> entries_;
  QPushButton* saveOptions_;
  QPushButton* loadOptions_;
};

// Opens the dialog on the process's preferences; with OK, they take the boxes' states.
// Returns whether OK was pressed.
bool EditPreferences(MovieChild* movieWindow, QWidget* owner);

}  // namespace trevanne::app
