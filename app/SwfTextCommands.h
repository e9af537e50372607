// The texts the movie window hands on: the script of the selection copied or saved as text,
// the whole movie's data saved as text, a name, a label or a property value copied. The
// script save dialog's folder is kept for the next window when this one goes.
#pragma once

#include <string>

namespace trevanne::app {

class TSwfForm;

class SwfTextCommands {
 public:
  // Binds ActionCopyText, ActionSaveText, ActionCopyInsNam, ActionCopyFrLab and ActionCopyValue.
  explicit SwfTextCommands(TSwfForm& window);

  // The enabling rule of the script commands: the selection has a script and the pane shows it.
  bool HasScript() const;
  void UpdateActions();

  // The folder of the settings ("*": the dialog keeps its own).
  void SetFolder(const std::string& folder);
  // Writes the folder into the settings when a save dialog of this window was used.
  void RememberFolder() const;

  void CopyText();
  void SaveText();
  void SaveSwfDataAsText();
  void CopyName();
  void CopyValue();

 private:
  TSwfForm& window_;
  std::string folder_;  // the script save dialog's folder
  bool folderUsed_ = false;
};

}  // namespace trevanne::app
