// Save Selected as Swf: the selected symbol, frame, timeline block or layer written as a movie
// of its own, into a folder that the window remembers from one save to the next.
#pragma once

#include <string>

class QWidget;

namespace trevanne {
class oBaseObj;
}  // namespace trevanne

namespace trevanne::app {

class TSwfForm;
class UpdateManager;

// The kinds of object a selection saves.
bool IsTagObject(const oBaseObj* obj);
bool IsFrameObject(const oBaseObj* obj);
bool IsLayerObject(const oBaseObj* obj);

// A save dialog: its title, the suffix it adds and its file type filter.
struct SaveDialog {
  const char* title;
  const char* suffix;
  const char* filter;
};

// The file chosen in dialog opened in folder; folder becomes the chosen file's folder. Empty
// when the dialog was cancelled.
std::string AskSaveFileName(QWidget* parent, const SaveDialog& dialog, std::string& folder);
// The same for what the selection of window has in manager.*object (none: nothing is asked),
// after the pending update and the timeline's drag. Empty too when the selection changed
// while the dialog was up.
std::string AskFileToSave(TSwfForm& window, oBaseObj* UpdateManager::*object,
                          const SaveDialog& dialog, std::string& folder);

// What Save Selected says instead of writing a movie of nothing.
inline constexpr char kNothingToSave[] = "Nothing to save: every layer of the selection is hidden.";

class SwfSaveCommands {
 public:
  // Binds ActionSaveSelected and ActionExportSelected.
  explicit SwfSaveCommands(TSwfForm& window);

  // The enabling rule: something to save is selected.
  bool CanSave() const;
  void UpdateActions();
  void SaveSelected();
  // The selected character's files, through the export dialog of the main window.
  void ExportSelected();
  bool SelectionIsEmpty() const;

 private:
  TSwfForm& window_;
  std::string folder_;  // the SWF save dialog's folder
};

}  // namespace trevanne::app
