// The movie window: one movie, or one part of a movie, shown in seven views (the timeline, the
// frames with the layers of the selected frame, the library, instance names, frame labels,
// scripts and special tags), a script pane and a property panel that follow the selection,
// with the commands that act on the selection and the options that the window keeps.
#pragma once

#include <QWidget>
#include <array>
#include <map>
#include <memory>
#include <string>

#include "app/MovieChild.h"
#include "app/UpdateManager.h"
#include "core/ObjList.h"
#include "core/Settings.h"
#include "model/Flash.h"
#include "timeline/TimelineInfo.h"
#include "views/ListCells.h"
#include "views/ListViewOrder.h"
#include "views/WindowSource.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QSplitter;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolBar;
class QTreeWidget;

namespace trevanne::app {

class EntryListModel;
class TMainForm;
class TtlForm;

// Tabs, in order.
enum SwfTab {
  TabTimeline,
  TabFrames,
  TabLibrary,
  TabInstanceNames,
  TabFrameLabels,
  TabScripts,
  TabSpecialTags,
  kSwfTabCount
};

// The help page of each tab.
const char* TabHelpTopic(int tab);

class TSwfForm final : public QWidget, public MovieChild {
 public:
  // main may be none (then no other window is reached and the settings are the defaults).
  explicit TSwfForm(TMainForm* main, QWidget* parent = nullptr);
  ~TSwfForm() override;

  // MovieChild.
  QWidget* Widget() override { return this; }
  bool OpenFromFile(const std::string& fileName) override;
  void SaveMovieAs(const std::string& fileName) override;
  std::string FileName() const override { return source_.FileName; }
  std::string HelpTopicName() const override;
  bool IsMovieWindow() const override { return true; }
  void EndTimelineDrag() override;
  void SelectionChanged(int flags) override;
  void SaveOptionsAsDefault() override;
  void LoadDefaultOptions() override;
  bool HasTextToSave() const override { return true; }
  bool HasLibrarySymbols() const override;
  bool HasLayers() const override;
  void SaveSwfDataAsText() override;
  void SaveAllSymbols() override;
  void SaveAllLayers() override;
  void Activated() override;

  // Shows a movie built in memory, described by source; the window takes the movie.
  void OpenWithMovie(std::unique_ptr<Flash> movie, const tWindowSource& source);
  void RefreshViews();
  void ClearWindow();
  void ReadWindowSettings();
  void WriteWindowSettings();

  const tWindowSource& Source() const { return source_; }
  Flash& Movie() { return *movie_; }
  UpdateManager& Manager() { return manager_; }
  const ttimelineinfo& TimelineData() const { return timeline_; }
  QAction* Action(const char* name) const;
  QTabWidget* Tabs() const { return tabs_; }
  QTableView* ListView(EntryList list) const;
  EntryListModel* ListModel(EntryList list) const;
  QTextEdit* ScriptPane() const { return scriptPane_; }
  QTreeWidget* PropertyList() const { return objInfo_; }
  QLabel* PropertyCaption() const { return panelInfoCap_; }
  QWidget* BottomPanel() const { return panelBot_; }
  QWidget* RightPanel() const { return panelRight_; }
  QLineEdit* SearchEdit(EntryList list) const;
  TtlForm* Timeline() const { return ttl_; }
  const SwfWindowSettings& Options() const { return options_; }
  int LastFramesList() const { return lastFramesList_; }

  // Applies the panel rules and the help topic of the active tab.
  void TabChanged(int tab);
  // The enabling rules of the commands.
  void UpdateActions();
  // The timeline reported a selection.
  void TimelineSelected(int x, int y, int x2, int y2);
  // Commands on the selection.
  void TraceSelected(bool alternate);
  void OpenSelectedNew(bool special);
  void SaveSelected();
  void HexView();
  void CopyText();
  void SaveText();
  void CopyName();
  void CopyValue();
  // The bytes a hex view of the tag shows, with the length of their record header.
  static std::vector<uint8_t> HexViewBytes(Tag& tag, int& headerLength);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  QAction* NewAction(const char* name, const char* caption, int icon, QKeySequence key = {},
                     bool checkable = false);
  void CreateLayout();
  QWidget* CreateFramesTab();
  QWidget* CreateLibraryTab();
  bool AskYes(const char* question);
  QWidget* CreateSearchTab(EntryList list, const char* name);
  QWidget* CreatePanelRight();
  void CreateMenus(QMenuBar* bar);
  QToolBar* CreateToolBar();
  void CreateListView(EntryList list, const char* name);
  void ConnectActions();
  void ConnectViews();
  void Command(const char* name, std::function<void()> fn);

  void LoadMovie(const std::string& fileName, bool& cancelled);
  void AfterLoad();
  void ApplySourceToViews();
  void SetCaption();
  void SelectFirstFrameRow();

  // Rebuilding the views.
  void RebuildTimeline();
  void RebuildFrames();
  void RebuildLayers();
  void RebuildLibrary();
  void RebuildList(EntryList list);
  void UpdateTabVisibility();
  void SortList(EntryList list, int column);
  void Search(EntryList list, const QString& text);

  // Selection.
  SelectionView FocusedView() const;
  void FramesRowChanged();
  void ListFocused(QTableView* view);

  // Options.
  void ApplyOptionsToActions();
  void ApplyLayout();
  void ApplyScriptFont();
  void CaptureLayout();
  void ToggleShowUnmodFrames();
  void ToggleShowUnmodLayers();
  void ToggleLibraryFilter(int filter);
  // False when every filter was on already.
  bool SwitchLibraryFiltersOn();
  void ToggleF5Mode();
  void SetPreviewMode(QAction* toggled);
  void ChangeFont();
  void MovieInformation();
  void BackgroundColor();
  void SetShowLong();

  // Trace steps.
  void ShowFrameRow(int32_t frame, int32_t chrID, int32_t depth);
  void ShowLibraryRow(const Tag* tag);
  void ShowInTimeline(int32_t frame, int32_t chrID);
  int32_t FrameOfTag(const Tag* tag) const;
  void ShowMovie(std::unique_ptr<Flash> movie, const tWindowSource& source);
  void OpenSymbolWindow(Tag* tag, bool special);

  // Pop-up menus.
  void ShowListMenu(EntryList list, const QPoint& pos);
  void ListDoubleClicked(EntryList list);
  void ShowTimelineMenu(int frame, int row, bool layerHeader, const QPoint& globalPos);
  std::string SaveFileName(const QString& title, const QString& suffix, const QString& filter,
                           std::string& folder);

  TMainForm* main_;
  std::unique_ptr<Flash> movie_;
  tWindowSource source_;
  ttimelineinfo timeline_;
  ObjList allFrames_, layerEntries_, library_, instanceNames_, frameLabels_, scripts_, specialTags_;
  std::map<EntryList, bool> built_;
  bool timelineBuilt_ = false;
  UpdateManager manager_;
  ListContext context_;
  int tx_ = 0, ty_ = 0, tx2_ = 0, ty2_ = 0;
  int32_t selectedDepth_ = -1;
  int lastFramesList_ = -1;
  std::map<EntryList, ListSortOrder> sortOrder_;
  SwfWindowSettings options_;
  std::string saveASDir_;        // the script save dialog's folder
  std::string saveSelectedDir_;  // the SWF save dialog's folder
  bool scriptSaveUsed_ = false;
  bool shownOnce_ = false;
  bool closing_ = false;
  std::string previousHelpTopic_;

  QMenuBar* menuBar_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QSplitter* mainSplitter_ = nullptr;
  QSplitter* bottomSplitter_ = nullptr;
  QSplitter* framesSplitter_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  TtlForm* ttl_ = nullptr;
  std::map<EntryList, QTableView*> views_;
  std::map<EntryList, EntryListModel*> models_;
  std::map<EntryList, QLineEdit*> searches_;
  QTextEdit* scriptPane_ = nullptr;
  QWidget* panelBot_ = nullptr;
  QWidget* panelRight_ = nullptr;
  QWidget* captionStrip_ = nullptr;
  QLabel* image1_ = nullptr;
  QLabel* panelInfoCap_ = nullptr;
  QTreeWidget* objInfo_ = nullptr;
};

}  // namespace trevanne::app
