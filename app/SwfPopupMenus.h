// The pop-up menus of the movie window (each list, the timeline's cells and layer headers, the
// script pane, the property panel) and the double click of a list: each reaches the commands
// of the other units, enabled by their rules.
#pragma once

#include <functional>

#include "views/ListCells.h"

class QMenu;
class QAction;
class QPoint;
class QString;

namespace trevanne::app {

class TSwfForm;

class SwfPopupMenus {
 public:
  // Connects the menus to the views of window.
  explicit SwfPopupMenus(TSwfForm& window);

  void ShowListMenu(EntryList list, const QPoint& pos);
  void ListDoubleClicked(EntryList list);
  // frame and row: the cell clicked, or the layer header of row.
  void ShowTimelineMenu(int frame, int row, bool layerHeader, const QPoint& globalPos);
  void ShowScriptPaneMenu(const QPoint& pos);
  void ShowPropertyMenu(const QPoint& pos);

 private:
  // An item of menu that runs command as a user command.
  QAction* AddItem(QMenu& menu, const QString& caption, std::function<void()> command,
                   bool enabled = true, const char* hint = nullptr);
  // The items of the commands on the selection, enabled by their units' rules.
  QAction* AddTrace(QMenu& menu, const char* caption, bool alternate, const char* hint = nullptr);
  QAction* AddOpen(QMenu& menu, const char* caption, bool special);
  QAction* AddSave(QMenu& menu, const QString& caption);
  void AddFramesItems(QMenu& menu);
  void AddLayersItems(QMenu& menu);
  void AddLibraryItems(QMenu& menu);
  void AddNameItems(QMenu& menu, bool instanceNames);
  void AddInstanceNameItems(QMenu& menu);
  void AddFrameLabelItems(QMenu& menu);
  void AddScriptsItems(QMenu& menu);
  void AddSpecialTagsItems(QMenu& menu);

  TSwfForm& window_;
};

}  // namespace trevanne::app
