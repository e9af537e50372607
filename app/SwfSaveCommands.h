// Save Selected as Swf: the selected symbol, frame, timeline block or layer written as a movie
// of its own, into a folder that the window remembers from one save to the next.
#pragma once

#include <QString>
#include <string>

class QWidget;

namespace trevanne {
class oBaseObj;
}  // namespace trevanne

namespace trevanne::app {

class TSwfForm;

// The kinds of object a selection saves.
bool IsTagObject(const oBaseObj* obj);
bool IsFrameObject(const oBaseObj* obj);
bool IsLayerObject(const oBaseObj* obj);

// The file chosen in a save dialog opened in folder; folder becomes the chosen file's folder.
// Empty when the dialog was cancelled.
std::string AskSaveFileName(QWidget* parent, const QString& title, const QString& suffix,
                            const QString& filter, std::string& folder);

class SwfSaveCommands {
 public:
  // Binds ActionSaveSelected.
  explicit SwfSaveCommands(TSwfForm& window);

  // The enabling rule: something to save is selected.
  bool CanSave() const;
  void UpdateActions();
  void SaveSelected();

 private:
  TSwfForm& window_;
  std::string folder_;  // the SWF save dialog's folder
};

}  // namespace trevanne::app
