// The movie window's actions: one row each, keyed by SwfAction, in one table. The object names
// stay what the settings and the tests look the actions up by; code names an action by its
// enum, so that a misspelt action does not compile. Each command unit binds the actions it owns.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

class QAction;
class QWidget;

namespace trevanne::app {

enum class SwfAction {
  MovieInfo,
  BackgroundColor,
  EnablePreviewActions,
  StopPreviewActions,
  ShowUnmodifiedFrames,
  ShowUnmodifiedLayers,
  ChangeScriptFont,
  ShowLongScripts,
  WordWrapScripts,
  ColorizeScripts,
  Pcode,
  F5Mode,
  ShowClasses,
  CopyScriptText,
  SaveScriptText,
  OpenSelectedNew,
  OpenSelectedNewSpecial,
  TraceSelected,
  SaveSelected,
  ExportSelected,
  // The library filters, in the order of LibraryFilter.
  ShowMovieClips,
  ShowButtons,
  ShowGraphics,
  ShowTexts,
  ShowBitmaps,
  ShowSounds,
  ShowFonts,
  ShowImported,
  ShowVideos,
  CopyInstanceName,
  CopyFrameLabel,
  CopyPropertyValue,
  HexView,
  ColorizeAnimations,
  ColorizeSymbolTypes,
  TimelineLegend,
  SaveOptions,
  LoadOptions,
  FindInScripts,
  Count
};

inline constexpr int kSwfActionCount = static_cast<int>(SwfAction::Count);

// The library filter action of filter index i (0 .. kLibraryFilterCount - 1).
constexpr SwfAction LibraryFilterAction(int i) {
  return static_cast<SwfAction>(static_cast<int>(SwfAction::ShowMovieClips) + i);
}

struct SwfActionRow {
  SwfAction id;
  const char* objectName;
  const char* caption;
  int icon;              // an index of SwfIcon, -1 none
  const char* shortcut;  // portable text, "" none
  bool checkable;
  const char* hint;  // tool and status tip, nullptr none
};

// Every row, row i the action of id i.
std::span<const SwfActionRow> SwfActionRows();

class SwfActionTable {
 public:
  // Creates every action as a child of window, its shortcut reached from the window's children.
  explicit SwfActionTable(QWidget* window);

  QAction* operator[](SwfAction id) const { return actions_[Index(id)]; }
  // The action of that object name; nullptr for none.
  QAction* Find(std::string_view objectName) const;
  // The unit that owns id: command runs inside the command guard whenever id is triggered.
  void Bind(SwfAction id, std::function<void()> command);
  // The actions that no unit has bound (each would do nothing).
  std::vector<SwfAction> Unbound() const;

 private:
  static size_t Index(SwfAction id) { return static_cast<size_t>(id); }

  std::array<QAction*, kSwfActionCount> actions_{};
  std::array<bool, kSwfActionCount> bound_{};
};

// Adds each action of ids to target (a menu or a tool bar).
void AddActions(QWidget* target, const SwfActionTable& actions,
                std::initializer_list<SwfAction> ids);

}  // namespace trevanne::app
