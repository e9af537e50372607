// The movie window: one movie, or one part of a movie, shown in seven views (the timeline, the
// frames with the layers of the selected frame, the library, instance names, frame labels,
// scripts and special tags), a script pane and a property panel that follow the selection,
// with the commands that act on the selection and the options that the window keeps. The window
// lays out and fills its views and wires them; each group of commands is a unit of its own
// (SwfTraceCommands, SwfOpenCommands, SwfSaveCommands, SwfTextCommands, SwfMovieCommands,
// SwfWindowOptions, SwfPopupMenus) that binds its actions of SwfActionTable and keeps their
// enabling rule and their state.
#pragma once

#include <QWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/MovieChild.h"
#include "app/SwfActions.h"
#include "app/UpdateManager.h"
#include "core/ObjList.h"
#include "core/Settings.h"
#include "model/Flash.h"
#include "timeline/TimelineInfo.h"
#include "views/ListCells.h"
#include "views/ListViewOrder.h"
#include "views/SwfReport.h"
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
class SwfFindCommands;
class SwfMovieCommands;
class SwfOpenCommands;
class SwfPopupMenus;
class SwfSaveCommands;
class SwfTextCommands;
class SwfTraceCommands;
class SwfWindowOptions;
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

// The cells of the timeline's selection: from the cell first clicked (x, y) to the cell where
// the drag ended (x2, y2), frames across and rows down.
struct TimelineCells {
  int x = 0, y = 0, x2 = 0, y2 = 0;

  bool Contains(int frame, int row) const {
    return frame >= std::min(x, x2) && frame <= std::max(x, x2) && row >= std::min(y, y2) &&
           row <= std::max(y, y2);
  }
  // Whether a right click (row: 0 the ruler, -1 the header row) falls on the selection and so
  // opens the timeline's menu: selected columns take their ruler and cells too.
  bool HoldsClick(int frame, int row, bool layerHeader) const {
    if (layerHeader) return row == y;
    const bool columns = y == -1 && y2 == -1;
    return Contains(frame, columns ? -1 : row);
  }
};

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
  void SelectionChanged(int skip) override;
  void SaveOptionsAsDefault() override;
  void LoadDefaultOptions() override;
  bool HasTextToSave() const override { return true; }
  bool HasLibrarySymbols() const override;
  bool HasLayers() const override;
  void SaveSwfDataAsText() override;
  void SaveAllSymbols() override;
  void SaveAllLayers() override;
  void Activated() override;
  static bool FocusedByUser(Qt::FocusReason reason);
  // The folder of the movie file the window's movie comes from.
  std::string MovieFolder() const;

  // Shows a movie built in memory, described by source; the window takes the movie.
  void OpenWithMovie(std::unique_ptr<Flash> movie, const tWindowSource& source);
  void RefreshViews();
  void ClearWindow();
  void ReadWindowSettings();
  void WriteWindowSettings();

  const tWindowSource& Source() const { return source_; }
  Flash& Movie() { return *movie_; }
  const Flash& Movie() const { return *movie_; }
  UpdateManager& Manager() { return manager_; }
  const UpdateManager& Manager() const { return manager_; }
  const ttimelineinfo& TimelineData() const { return timeline_; }
  // May be none.
  TMainForm* MainWindow() const { return main_; }
  QAction* Action(SwfAction id) const { return actions_[id]; }
  // By object name, as the settings and the tests know the actions; nullptr for none.
  QAction* Action(const char* objectName) const;
  const SwfActionTable& Actions() const { return actions_; }
  // The command units bind their actions.
  SwfActionTable& Actions() { return actions_; }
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
  const SwfWindowSettings& Options() const;
  int LastFramesList() const { return lastFramesList_; }

  // The command units.
  SwfTraceCommands& TraceCommands() { return *trace_; }
  SwfOpenCommands& OpenCommands() { return *open_; }
  SwfSaveCommands& SaveCommands() { return *save_; }
  SwfTextCommands& TextCommands() { return *text_; }
  SwfWindowOptions& WindowOptions() { return *options_; }
  SwfFindCommands& FindCommands() { return *find_; }

  // Applies the panel rules and the help topic of the active tab.
  void TabChanged(int tab);
  // The enabling rules of the commands.
  void UpdateActions();
  // The timeline reported a selection.
  void TimelineSelected(int x, int y, int x2, int y2);
  const TimelineCells& TimelineSelection() const { return timelineCells_; }
  // The Frames or the Layers list took the focus: it decides the selection of the frames tab.
  void FramesListFocused(EntryList list);
  // The layer to select again when another frame is selected is forgotten.
  void ForgetLayerDepth() { selectedDepth_ = -1; }
  // Rebuilding the views after an option changed what they list.
  void RebuildFrames();
  void RebuildLayers();
  void RebuildLibrary();
  void FramesRowChanged();
  // The first row that list shows for which match holds; -1 for none.
  int FindRow(EntryList list, const std::function<bool(const oBaseObj*)>& match) const;
  // The entries of list as built, before the options leave any out.
  size_t EntryCount(EntryList list) const;
  // Every list the report names, built as the views build them.
  SwfReportLists ReportLists();

  // Commands on the selection.
  void TraceSelected(bool alternate);
  void OpenSelectedNew(bool special);
  // The bytes a hex view of the tag shows, with the length of their record header.
  static std::vector<uint8_t> HexViewBytes(Tag& tag, int& headerLength);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateLayout();
  QWidget* CreateFramesTab();
  QWidget* CreateLibraryTab();
  QWidget* CreateSearchTab(EntryList list, const char* name);
  QWidget* CreatePanelRight();
  void CreateMenus(QMenuBar* bar);
  QToolBar* CreateToolBar();
  void CreateListView(EntryList list, const char* name);
  void CreateCommandUnits();
  void ConnectViews();

  void LoadMovie(const std::string& fileName, bool& cancelled);
  void AfterLoad();
  void ApplySourceToViews();
  void SetCaption();
  void SelectFirstFrameRow();

  // Rebuilding the views.
  void RebuildTimeline();
  void RebuildList(EntryList list);
  void UpdateTabVisibility();
  void SortList(EntryList list, int column);
  void Search(EntryList list, const QString& text);

  // Selection.
  SelectionView FocusedView() const;
  void ListFocused(QTableView* view);

  // The layout the settings keep.
  void ApplyLayout();
  void CaptureLayout();

  TMainForm* main_;
  std::unique_ptr<Flash> movie_;
  tWindowSource source_;
  ttimelineinfo timeline_;
  ObjList allFrames_, layerEntries_, library_, instanceNames_, frameLabels_, scripts_, specialTags_;
  std::map<EntryList, bool> built_;
  bool timelineBuilt_ = false;
  UpdateManager manager_;
  ListContext context_;
  TimelineCells timelineCells_;
  int32_t selectedDepth_ = -1;
  int lastFramesList_ = -1;
  std::map<EntryList, ListSortOrder> sortOrder_;
  bool shownOnce_ = false;
  std::string previousHelpTopic_;

  SwfActionTable actions_;
  std::unique_ptr<SwfWindowOptions> options_;
  std::unique_ptr<SwfMovieCommands> movieCommands_;
  std::unique_ptr<SwfTraceCommands> trace_;
  std::unique_ptr<SwfOpenCommands> open_;
  std::unique_ptr<SwfSaveCommands> save_;
  std::unique_ptr<SwfTextCommands> text_;
  std::unique_ptr<SwfPopupMenus> menus_;
  std::unique_ptr<SwfFindCommands> find_;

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
