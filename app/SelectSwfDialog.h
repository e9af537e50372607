// "Select SWF File": the choice among the movies found inside a projector file, each of
// which can be played first with the desktop's own SWF player.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "core/Platform.h"

class QPushButton;
class QTreeWidget;

namespace trevanne::app {

class TSelSwfDlg final : public QDialog {
 public:
  TSelSwfDlg(const std::string& sourceName,
             const std::vector<PlatformServices::SwfCandidate>& candidates, QWidget* parent);

  // Shows the dialog modally: the 0-based index of the chosen candidate, -1 when cancelled.
  int Choose();

  QTreeWidget* List() const { return list_; }
  QPushButton* OpenButton() const { return open_; }
  QPushButton* PreviewButton() const { return preview_; }
  // Plays a scratch file; the desktop's handler for SWF files unless replaced.
  std::function<void(const std::string&)> Previewer;

 private:
  int SelectedRow() const;
  void UpdateButtons();

  std::vector<PlatformServices::SwfCandidate> candidates_;
  QTreeWidget* list_;
  QPushButton* open_;
  QPushButton* preview_;
};

}  // namespace trevanne::app
