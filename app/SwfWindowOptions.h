// The options of the movie window: what the frames, layers and library lists leave out, how
// the script pane shows scripts (font, long scripts, word wrap, colours, p-code, Flash 5
// mode), how the timeline is coloured, what the preview does with actions; and the settings
// that keep them with the window's layout (Save Options as Default, Load Default Options).
#pragma once

#include "app/SwfActions.h"
#include "core/Settings.h"
#include "views/ListViewOrder.h"

class QAction;
class QFont;

namespace trevanne::app {

class TMainForm;
class TSwfForm;

class SwfWindowOptions {
 public:
  // Binds the actions of the options; the preview converts actions to stop at first.
  explicit SwfWindowOptions(TSwfForm& window);

  const SwfWindowSettings& Settings() const { return settings_; }
  SwfWindowSettings& Settings() { return settings_; }
  // Reads the settings of main (none: the defaults). False when they could not be read: then
  // the built-in layout holds.
  bool Read(TMainForm* main);
  // The settings shown by the actions, the script pane and the timeline.
  void ApplyToActions();
  void ApplyScriptFont();
  // The actions and the script pane's font into the settings.
  void CaptureFromActions();
  // The script pane and the update manager follow the actions.
  void ApplyToViews();
  // A movie was opened: Flash 5 mode is on for movies of version 5 and up, and else as the
  // preferences say.
  void MovieOpened();
  // The enabling rule of the timeline options: the timeline has data.
  void UpdateActions();

  bool ShowsUnmodifiedFrames() const;
  bool ShowsUnmodifiedLayers() const;
  LibraryFilterSet LibraryFilters() const;
  // The filters with no symbol to leave out are disabled.
  void EnableLibraryFilters(const LibraryFilterSet& used);
  // Each switches its option on: false when it was on already.
  bool SwitchUnmodifiedFramesOn();
  bool SwitchUnmodifiedLayersOn();
  bool SwitchLibraryFiltersOn();

  void SaveAsDefault();
  void LoadDefault();

 private:
  QAction* Action(SwfAction id) const;
  void BindScriptOptions();
  void BindTimelineOptions();
  void ToggleShowUnmodifiedFrames();
  void ToggleShowUnmodifiedLayers();
  void ToggleF5Mode();
  void SetPreviewMode(QAction* toggled);
  void SetShowLong();
  void SetWordWrap();
  static QFont ShownFont(const QFont& font);
  void ChangeFont();
  // The script pane shows text of font.
  void SetScriptFont(const QFont& font);
  // A Yes/No question, counted as a modal dialog while it is up.
  bool AskYes(const char* question);

  TSwfForm& window_;
  SwfWindowSettings settings_;
};

}  // namespace trevanne::app
