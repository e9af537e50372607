/*
 * Runs one movie window: tabs with a timeline and entry lists, and below them a script pane and a
 * property list. A movie comes in through OpenFromFile or OpenWithMovie, which empty the window,
 * take the movie and its source, build entries and fill the list models with pointers to them.
 * List clicks, timeline selections and tab changes end in SelectionChanged, which tells manager_
 * what is selected and schedules its update. Apart from the layers, which follow the selected
 * frame, built entries stay until ClearWindow, and filters merely choose rows among them. The
 * command units work on the form they are given.
 */
#include "app/SwfForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "app/AppState.h"
#include "app/CommandGuard.h"
#include "app/MainForm.h"
#include "app/QtPlatform.h"
#include "app/ScriptPane.h"
#include "app/SwfFindCommands.h"
#include "app/SwfImages.h"
#include "app/SwfLists.h"
#include "app/SwfMovieCommands.h"
#include "app/SwfOpenCommands.h"
#include "app/SwfPopupMenus.h"
#include "app/SwfSaveCommands.h"
#include "app/SwfTextCommands.h"
#include "app/SwfTraceCommands.h"
#include "app/SwfWindowOptions.h"
#include "app/TabCaptionFit.h"
#include "app/TimelineHost.h"
#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "core/StatusManager.h"
#include "decompiler/ScriptEntries.h"
#include "timeline/TimelineReplay.h"
#include "views/FlashInfo.h"

namespace trevanne::app {
namespace {

// The list views and the selection each of them stands for, in the order focus decides.
constexpr std::pair<EntryList, SelectionView> kListViews[] = {
    {EntryList::Frames, SelectionView::Frames},
    {EntryList::Layers, SelectionView::Layers},
    {EntryList::Library, SelectionView::Library},
    {EntryList::InstanceNames, SelectionView::InstanceNames},
    {EntryList::FrameLabels, SelectionView::FrameLabels},
    {EntryList::Scripts, SelectionView::Scripts},
    {EntryList::SpecialTags, SelectionView::SpecialTags}};

// Indexed by tab number, so the order has to match the SwfTab values and kTabCaptions below.
constexpr const char* kHelpTopics[kSwfTabCount] = {
    "a01timeline.html", "a02frames.html", "a03library.html", "a04instance.html",
    "a05label.html",    "a06as.html",     "a07special.html"};

// The letter after each ampersand is the tab's Alt shortcut. The seven letters T, R, L, I, B, A
// and S differ, so no two tabs compete for one key.
constexpr const char* kTabCaptions[kSwfTabCount] = {
    "&Timeline",     "F&rames",        "&Library",     "&Instance names",
    "Frame La&bels", "&Actionscripts", "&Special Tags"};

// ClearWindow walks this array and adds 5 to its progress per list, so the seven entries take it
// from 5 to 35. Another list here would also need room before the fixed 90 that follows there.
constexpr EntryList kAllLists[] = {
    EntryList::Frames,      EntryList::Layers,  EntryList::Library,    EntryList::InstanceNames,
    EntryList::FrameLabels, EntryList::Scripts, EntryList::SpecialTags};

// Copies pointers, not entries: the rows are valid only while the list keeps its objects. That is
// why models are emptied before the lists behind them.
std::vector<oBaseObj*> RowsOf(const ObjList& list) {
  return std::vector<oBaseObj*>(list.Items().begin(), list.Items().end());
}

}  // namespace

// QTabWidget reports -1 when no page is current; the range check sends that to the fallback
// instead of reading in front of the array.
const char* TabHelpTopic(int tab) {
  return tab >= 0 && tab < kSwfTabCount ? kHelpTopics[tab] : "";
}

// The order of calls matters. The layout creates the widgets, the command units come next, and
// signals are connected last: QTabWidget emits currentChanged as soon as its first page is added,
// when panelBot_ does not exist yet and TabChanged could not run.
TSwfForm::TSwfForm(TMainForm* main, QWidget* parent)
    : QWidget(parent), main_(main), movie_(std::make_unique<Flash>()), actions_(this) {
  // Closing the window just hides it; deleting it is left to its owner.
  setAttribute(Qt::WA_DeleteOnClose, false);
  movie_->Parent = nullptr;
  // This points into the movie, so it has to be set again whenever movie_ is replaced;
  // ApplySourceToViews does that.
  context_.MovieDict = &movie_->MovieDict;
  CreateLayout();
  CreateCommandUnits();
  ConnectViews();
  // A bare pointer as well. OpenWithMovie renews it in the same step that replaces movie_.
  manager_.Movie = movie_.get();
  manager_.ScriptPane = scriptPane_;
  manager_.CaptionText = panelInfoCap_;
  manager_.PropertyList = objInfo_;
  manager_.CaptionIcon = image1_;
  manager_.Timeline = &timeline_;
  manager_.Updated = [this] { UpdateActions(); };
  // Has to come before PcodeMode is read below, and after CreateCommandUnits, because it works
  // through options_ and text_.
  ReadWindowSettings();
  manager_.Pcode = options_->Settings().PcodeMode;
  resize(options_->Settings().Width, options_->Settings().Height);
  UpdateActions();
}

// The pending update is dropped first, so that it cannot run on a window that is half gone.
// Clearing and detaching sit in separate try blocks: an exception in the first must not skip the
// second, and one that left the destructor would end the program.
TSwfForm::~TSwfForm() {
  DropUpdate(&manager_);
  try {
    ClearWindow();
  } catch (...) {
    QMessageBox::critical(nullptr, QString::fromLatin1(kAppTitle),
                          QStringLiteral("intenal error: FD439"));
  }
  try {
    manager_.Reset();
    // The callback holds this form, so it is taken away before the form's members are destroyed.
    manager_.Updated = nullptr;
    manager_.Movie = nullptr;
    manager_.ScriptPane = nullptr;
    // The timeline widget is a child, deleted by the QWidget base after the members of this class,
    // timeline_ among them, are gone. Without its data it cannot reach them in between.
    if (ttl_) ttl_->SetData(nullptr);
  } catch (...) {
    QMessageBox::critical(nullptr, QString::fromLatin1(kAppTitle),
                          QStringLiteral("intenal error: FD453"));
  }
  text_->RememberFolder();
}

// UpdateActions calls six of these units without testing the pointers, so it must not run before
// this method has finished.
void TSwfForm::CreateCommandUnits() {
  options_ = std::make_unique<SwfWindowOptions>(*this);
  movieCommands_ = std::make_unique<SwfMovieCommands>(*this);
  trace_ = std::make_unique<SwfTraceCommands>(*this);
  open_ = std::make_unique<SwfOpenCommands>(*this);
  save_ = std::make_unique<SwfSaveCommands>(*this);
  text_ = std::make_unique<SwfTextCommands>(*this);
  menus_ = std::make_unique<SwfPopupMenus>(*this);
  find_ = std::make_unique<SwfFindCommands>(*this);
}

// actions_ is set up in the constructor's initializer list, ahead of CreateLayout, because the
// menus and toolbars already take their commands from it.
QAction* TSwfForm::Action(const char* objectName) const {
  return actions_.Find(objectName);
}

// The toolbar shows the same action objects as the menus, so a command checked or disabled in one
// place looks the same in the other.
QToolBar* TSwfForm::CreateToolBar() {
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar"));
  bar->setIconSize(QSize(16, 16));
  bar->setFixedHeight(26);
  using A = SwfAction;
  const std::initializer_list<SwfAction> kGroups[] = {
      {A::MovieInfo, A::BackgroundColor},
      {A::EnablePreviewActions, A::StopPreviewActions},
      {A::ShowUnmodifiedFrames, A::ShowUnmodifiedLayers},
      {A::ChangeScriptFont, A::ShowLongScripts, A::WordWrapScripts, A::ColorizeScripts, A::Pcode,
       A::F5Mode},
      {A::CopyScriptText, A::SaveScriptText},
      {A::OpenSelectedNew, A::OpenSelectedNewSpecial, A::TraceSelected, A::SaveSelected}};
  for (const auto& group : kGroups) {
    AddActions(bar, actions_, group);
    bar->addSeparator();
  }
  return bar;
}

void TSwfForm::CreateMenus(QMenuBar* bar) {
  using A = SwfAction;
  QMenu* utility = bar->addMenu(QStringLiteral("&Utility"));
  AddActions(utility, actions_, {A::MovieInfo, A::BackgroundColor});
  utility->addSeparator();
  AddActions(utility, actions_, {A::CopyScriptText, A::SaveScriptText, A::FindInScripts});
  utility->addSeparator();
  AddActions(utility, actions_,
             {A::OpenSelectedNew, A::OpenSelectedNewSpecial, A::TraceSelected, A::SaveSelected,
              A::ExportSelected});
  QMenu* options = bar->addMenu(QStringLiteral("&Options"));
  QMenu* timeline = options->addMenu(QStringLiteral("&Timeline View Options"));
  AddActions(timeline, actions_, {A::ColorizeAnimations, A::ColorizeSymbolTypes});
  timeline->addSeparator();
  timeline->addAction(actions_[A::TimelineLegend]);
  QMenu* frames = options->addMenu(QStringLiteral("&Frames View Options"));
  AddActions(frames, actions_, {A::ShowUnmodifiedFrames, A::ShowUnmodifiedLayers});
  QMenu* library = options->addMenu(QStringLiteral("&Library View Options"));
  // The filters are numbered from 0 to kLibraryFilterCount - 1; CreateLibraryTab walks the same
  // range to put the same actions above the library list.
  for (int i = 0; i < kLibraryFilterCount; ++i)
    library->addAction(actions_[LibraryFilterAction(i)]);
  QMenu* scripts = options->addMenu(QStringLiteral("&Actionscript View Options"));
  AddActions(scripts, actions_,
             {A::ChangeScriptFont, A::ShowLongScripts, A::WordWrapScripts, A::ColorizeScripts,
              A::Pcode, A::F5Mode, A::ShowClasses});
  QMenu* preview = options->addMenu(QStringLiteral("&Preview Window Options"));
  // The same commands, captioned shorter in this menu.
  auto* enable = preview->addAction(QStringLiteral("&Enable Actions in Preview"));
  auto* stop = preview->addAction(QStringLiteral("Convert Actions to Sto&p in Preview"));
  // Each short-captioned item mirrors a real action. Clicking the item triggers the action, and
  // the action's toggled signal sets the item. This cannot loop, since setChecked emits toggled
  // but not triggered.
  for (auto [item, id] :
       {std::pair{enable, A::EnablePreviewActions}, {stop, A::StopPreviewActions}}) {
    QAction* action = actions_[id];
    item->setCheckable(true);
    // Copies the present state, because toggled reports later changes alone. Settings applied
    // afterwards reach the item through the connection below.
    item->setChecked(action->isChecked());
    connect(item, &QAction::triggered, action, &QAction::trigger);
    connect(action, &QAction::toggled, item, &QAction::setChecked);
  }
  options->addSeparator();
  AddActions(options, actions_, {A::SaveOptions, A::LoadOptions});
}

// Has to run before the tabs are built: they fetch their list from views_, where indexing a
// missing entry would yield a null pointer. The models share context_, so a new first frame number
// or dictionary set there serves them all.
void TSwfForm::CreateListView(EntryList list, const char* name) {
  auto* model = new EntryListModel(list, &context_, this);
  models_[list] = model;
  views_[list] = NewListView(model, name, this);
  // Sends the list's focus events to eventFilter, which decides whether the list takes over the
  // selection.
  views_[list]->installEventFilter(this);
}

QWidget* TSwfForm::CreateFramesTab() {
  framesSplitter_ = new QSplitter(Qt::Horizontal);
  framesSplitter_->setHandleWidth(3);
  // Keeps a drag of the handle from shrinking a pane to nothing.
  framesSplitter_->setChildrenCollapsible(false);
  framesSplitter_->addWidget(views_[EntryList::Frames]);
  framesSplitter_->addWidget(views_[EntryList::Layers]);
  // Extra width goes to the layers; the frames list keeps its own when the window grows.
  framesSplitter_->setStretchFactor(1, 1);
  return framesSplitter_;
}

QWidget* TSwfForm::CreateLibraryTab() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* filters = new QToolBar(page);
  filters->setIconSize(QSize(16, 16));
  for (int i = 0; i < kLibraryFilterCount; ++i)
    filters->addAction(actions_[LibraryFilterAction(i)]);
  layout->addWidget(filters);
  layout->addWidget(views_[EntryList::Library]);
  return page;
}

// Puts a search line below a list and records it in searches_, where ClearWindow and SearchEdit
// find it.
QWidget* TSwfForm::CreateSearchTab(EntryList list, const char* name) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(views_[list]);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 0, 4, 2);
  bar->addWidget(new QLabel(QStringLiteral("Search :")));
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  searches_[list] = edit;
  bar->addWidget(edit, 1);
  layout->addLayout(bar);
  // textChanged fires for changes made by code as well as for typing, so code that empties the
  // line has to block its signals, as ClearWindow does. The inner lambda takes a copy of the text.
  connect(edit, &QLineEdit::textChanged, this,
          [this, list](const QString& text) { RunCommand([=, this] { Search(list, text); }); });
  return page;
}

QWidget* TSwfForm::CreatePanelRight() {
  panelRight_ = new QWidget;
  panelRight_->setObjectName(QStringLiteral("PanelRight"));
  panelRight_->setMinimumWidth(90);
  auto* layout = new QVBoxLayout(panelRight_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  captionStrip_ = new QWidget;
  captionStrip_->setFixedHeight(18);
  // Without this a plain child widget does not paint the Window colour of its palette, and the
  // dark strip would not show. The caption's text colour is matched to the strip in showEvent.
  captionStrip_->setAutoFillBackground(true);
  QPalette strip = captionStrip_->palette();
  strip.setColor(QPalette::Window, QApplication::palette().color(QPalette::Dark));
  captionStrip_->setPalette(strip);
  auto* caption = new QHBoxLayout(captionStrip_);
  caption->setContentsMargins(1, 1, 1, 1);
  caption->setSpacing(3);
  image1_ = new QLabel;
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setFixedSize(16, 16);
  panelInfoCap_ = new QLabel;
  panelInfoCap_->setObjectName(QStringLiteral("PanelInfoCap"));
  QFont bold = panelInfoCap_->font();
  bold.setBold(true);
  panelInfoCap_->setFont(bold);
  caption->addWidget(image1_);
  caption->addWidget(panelInfoCap_, 1);
  objInfo_ = new QTreeWidget;
  objInfo_->setObjectName(QStringLiteral("ObjInfoListView"));
  objInfo_->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
  objInfo_->setRootIsDecorated(false);
  objInfo_->setFrameShape(QFrame::NoFrame);
  objInfo_->setContextMenuPolicy(Qt::CustomContextMenu);
  objInfo_->installEventFilter(this);
  layout->addWidget(captionStrip_);
  layout->addWidget(objInfo_, 1);
  return panelRight_;
}

// Creates the lists first, then the tabs that hold them, then the panes below. Widgets made here
// without a parent get one when they are added to a tab, splitter or layout, which then deletes
// them with the window.
void TSwfForm::CreateLayout() {
  const std::pair<EntryList, const char*> kViews[] = {
      {EntryList::Frames, "FramesListView"},
      {EntryList::Layers, "LayersListView"},
      {EntryList::Library, "LibraryListView"},
      {EntryList::InstanceNames, "InstanceNamesListView"},
      {EntryList::FrameLabels, "FrameLabelsListView"},
      {EntryList::Scripts, "ActionScriptsListView"},
      {EntryList::SpecialTags, "SpecialTagsListView"}};
  for (auto [list, name] : kViews) CreateListView(list, name);

  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("Tabs"));
  tabs_->setMinimumHeight(90);
  // Seven tabs do not fit a window of the default width: their captions shorten instead of
  // scrolling, so that every tab stays in reach (a scrolled bar kept its offset when tabs were
  // hidden and showed an empty strip where the first tabs belong).
  tabs_->setUsesScrollButtons(false);
  tabs_->setElideMode(Qt::ElideRight);
  TabCaptionFit::Install(tabs_);
  ttl_ = new TtlForm;
  // Pages are added in the order of the SwfTab values, since the rest of the class uses those
  // values as page indexes. Tabs are later hidden rather than removed, which leaves the indexes
  // unchanged.
  tabs_->addTab(ttl_, QString::fromLatin1(kTabCaptions[TabTimeline]));
  tabs_->addTab(CreateFramesTab(), QString::fromLatin1(kTabCaptions[TabFrames]));
  tabs_->addTab(CreateLibraryTab(), QString::fromLatin1(kTabCaptions[TabLibrary]));
  tabs_->addTab(CreateSearchTab(EntryList::InstanceNames, "InstanceNameSearch"),
                QString::fromLatin1(kTabCaptions[TabInstanceNames]));
  tabs_->addTab(CreateSearchTab(EntryList::FrameLabels, "FrameLabelSearch"),
                QString::fromLatin1(kTabCaptions[TabFrameLabels]));
  tabs_->addTab(views_[EntryList::Scripts], QString::fromLatin1(kTabCaptions[TabScripts]));
  tabs_->addTab(views_[EntryList::SpecialTags], QString::fromLatin1(kTabCaptions[TabSpecialTags]));

  scriptPane_ = new QTextEdit;
  scriptPane_->setObjectName(QStringLiteral("RichEditActionScript"));
  scriptPane_->setReadOnly(true);
  scriptPane_->setAcceptDrops(false);
  scriptPane_->setFrameShape(QFrame::NoFrame);
  scriptPane_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scriptPane_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scriptPane_->setContextMenuPolicy(Qt::CustomContextMenu);
  scriptPane_->setMinimumWidth(90);
  // The filter goes on the viewport because a scroll area receives its wheel events there, not on
  // the QTextEdit itself.
  scriptPane_->viewport()->installEventFilter(this);

  bottomSplitter_ = new QSplitter(Qt::Horizontal);
  bottomSplitter_->setObjectName(QStringLiteral("PanelBot"));
  bottomSplitter_->setHandleWidth(3);
  bottomSplitter_->setChildrenCollapsible(false);
  bottomSplitter_->addWidget(scriptPane_);
  bottomSplitter_->addWidget(CreatePanelRight());
  bottomSplitter_->setStretchFactor(0, 1);
  // The same widget under a second name: hiding panelBot_ hides the script pane together with the
  // property panel.
  panelBot_ = bottomSplitter_;

  mainSplitter_ = new QSplitter(Qt::Vertical);
  mainSplitter_->setHandleWidth(3);
  mainSplitter_->setChildrenCollapsible(false);
  mainSplitter_->addWidget(tabs_);
  mainSplitter_->addWidget(panelBot_);
  // A taller window gives its extra height to the tabs, and the bottom panel keeps its height.
  mainSplitter_->setStretchFactor(0, 1);

  menuBar_ = new QMenuBar(this);
  CreateMenus(menuBar_);
  toolBar_ = CreateToolBar();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar_);
  layout->addWidget(toolBar_);
  layout->addWidget(mainSplitter_, 1);
}

void TSwfForm::ConnectViews() {
  // By the time this signal arrives currentIndex is already the new tab, so SelectionChanged picks
  // up the selection belonging to that tab.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    RunGuarded([this, tab] {
      TabChanged(tab);
      SelectionChanged(SkipUpdate::Nothing);
    });
  });
  // The enabling rules follow the idle moments of the toolkit: every menu that opens and every
  // change of the selection.
  connect(menuBar_, &QMenuBar::hovered, this, [this] { UpdateActions(); });
  for (EntryList list : kAllLists) {
    QTableView* view = views_[list];
    // Connected to the view's selection model, which setModel would replace. The model therefore
    // has to be in place by now and stay; new movies change its rows, not the model.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, list] {
      RunGuarded([this, list] {
        const bool framesTab = list == EntryList::Frames || list == EntryList::Layers;
        // Must come before SelectionChanged, which asks FocusedView which of the two lists counts.
        // The focus test leaves that choice alone when code changes a row in a list the user is
        // not in.
        if (framesTab && views_[list]->hasFocus()) FramesListFocused(list);
        // Another frame has other layers, so they are rebuilt before the selection is passed on.
        if (list == EntryList::Frames) FramesRowChanged();
        if (list == EntryList::Layers) {
          // Remembers the depth, not the row, because the row of a layer varies from frame to
          // frame. When nothing is selected the last depth stands.
          if (auto* entry = static_cast<LayerEntry*>(SelectedEntry(views_[list])))
            selectedDepth_ = entry->Depth;
        }
        SelectionChanged(SkipUpdate::Nothing);
      });
    });
    // Connected for every list; SortList itself turns away the ones that have no sorting.
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, list](int col) { RunCommand([this, list, col] { SortList(list, col); }); });
  }
  connect(ttl_, &TtlForm::SelChange, this, [this](int x, int y, int x2, int y2) {
    RunGuarded([=, this] { TimelineSelected(x, y, x2, y2); });
  });
  // Reads movie_ at the time of the call, so it keeps working after OpenWithMovie has put another
  // movie in place. A frame that GetFrame does not find has no label text.
  ttl_->FrameLabelQuery = [this](int frame) -> std::string {
    const Frame* f = movie_->Frames.GetFrame(frame);
    return f ? MovieTextToUtf8(f->Labels(), movie_->Version()) : std::string();
  };
  ttl_->WillFocus = [this] { return tabs_->currentIndex() == TabTimeline; };
  connect(objInfo_, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
}

// Handles three cases: focus entering a list, focus entering the property list, and the wheel over
// the script pane. Focus events are passed on after handling; the wheel event is consumed.
bool TSwfForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (auto* view = qobject_cast<QTableView*>(watched)) {
      if (FocusedByUser(static_cast<QFocusEvent*>(event)->reason()))
        RunGuarded([this, view] { ListFocused(view); });
    } else if (watched == objInfo_ && !objInfo_->currentItem() && objInfo_->topLevelItemCount()) {
      // With no current item the property list would take the focus without showing where it is.
      // Choosing the first one also fires currentItemChanged, which updates the actions.
      objInfo_->setCurrentItem(objInfo_->topLevelItem(0));
    }
  } else if (event->type() == QEvent::Wheel && watched == scriptPane_->viewport()) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Qt reports 120 per wheel notch. Two notches towards the user give -240, so notches is -2 and
    // the bar moves down by two single steps.
    const int notches = wheel->angleDelta().y() / 120;
    QScrollBar* bar = scriptPane_->verticalScrollBar();
    bar->setValue(bar->value() - notches * bar->singleStep());
    // Stops the text edit from scrolling a second time by its own larger step.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// A list the user clicks into takes the selection. The toolkit also moves the focus on its own,
// as a Tab would, when a window is maximised or restored: that says nothing of the selection,
// and keys pressed in a list the focus reached so change its selection anyway.
bool TSwfForm::FocusedByUser(Qt::FocusReason reason) {
  return reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
}

void TSwfForm::ListFocused(QTableView* view) {
  // Notes which list of the frames tab was entered, since FocusedView goes by that note and not by
  // the focus.
  for (EntryList list : {EntryList::Frames, EntryList::Layers}) {
    if (view == views_[list]) FramesListFocused(list);
  }
  // A list entered without a selection gets its first row; an empty list is left as it is.
  if (SelectedRow(view) < 0 && view->model()->rowCount() > 0) SelectRow(view, 0);
  // Needed even though SelectRow may already have caused it: when a row was selected before, no
  // selection signal fires, yet the list has now become the one that counts.
  SelectionChanged(SkipUpdate::Nothing);
}

// --- Life cycle ---

void TSwfForm::LoadMovie(const std::string& fileName, bool& cancelled) {
  // Covers the load alone. The scope ends on return or on an exception, before AfterLoad starts
  // the scopes of the views.
  BusyScope busy("Loading SWF");
  movie_->LoadFromFile(fileName, cancelled);
}

// Returns whether the user cancelled; the views are built in that case too. On an exception they
// are built over whatever movie_ holds by then, and the exception goes on to the caller.
bool TSwfForm::OpenFromFile(const std::string& fileName) {
  // Paints at once, since the load that follows keeps the event loop from doing it.
  repaint();
  ClearWindow();
  bool cancelled = false;
  try {
    LoadMovie(fileName, cancelled);
  } catch (...) {
    source_.Reset();
    source_.FileName = fileName;
    source_.WholeMovie = true;
    AfterLoad();
    throw;
  }
  source_.Reset();
  source_.FileName = fileName;
  source_.WholeMovie = true;
  AfterLoad();
  return cancelled;
}

// Expects movie_ and source_ to be set. The source goes to the views before RefreshViews, because
// the rows and the timeline number their frames from it.
void TSwfForm::AfterLoad() {
  options_->MovieOpened();
  manager_.BkgColor = movie_->MovieDict.BkgColorHex();
  ApplySourceToViews();
  RefreshViews();
  // If the frames tab is already current this emits no signal, so the next call reports the
  // selection itself.
  tabs_->setCurrentIndex(TabFrames);
  SelectFirstFrameRow();
}

// Three objects keep their own copy of the first frame number: the timeline, the manager and the
// context of the list models. They have to change together, or the same frame would carry
// different numbers in different views.
void TSwfForm::ApplySourceToViews() {
  SetCaption();
  timeline_.FirstFrameNumber = source_.FirstFrameNo;
  manager_.FirstFrameNo = source_.FirstFrameNo;
  context_.FirstFrameNo = source_.FirstFrameNo;
  context_.SwfVersion = movie_->Version();
  context_.MovieDict = &movie_->MovieDict;
}

// Takes ownership of a movie that is already in memory. It follows the path of OpenFromFile and
// AfterLoad, with the depths of the source checked in addition.
void TSwfForm::OpenWithMovie(std::unique_ptr<Flash> movie, const tWindowSource& source) {
  repaint();
  ClearWindow();
  {
    BusyScope busy("Opening");
    // The assignment destroys the former movie. ClearWindow has by then removed the rows, entries
    // and pending update that came from it, and context_ is pointed at the new dictionary in
    // ApplySourceToViews, before new rows are made.
    movie_ = std::move(movie);
    manager_.Movie = movie_.get();
  }
  // Has to follow ClearWindow, which resets source_.
  source_ = source;
  options_->MovieOpened();
  manager_.BkgColor = movie_->MovieDict.BkgColorHex();
  ApplySourceToViews();
  RefreshViews();
  // Keeps the depths that occur in the timeline just built by RefreshViews. With depths 1, 4 and 9
  // and layers at 1 and 9, the result is 1 and 9.
  std::vector<uint16_t> kept;
  for (uint16_t depth : source_.Depths) {
    for (const auto& layer : timeline_.Layers) {
      if (layer->Depth == depth) {
        kept.push_back(depth);
        // Several layers can share a depth; stopping at the first match adds the depth once.
        break;
      }
    }
  }
  source_.Depths = kept;
  // The caption set in ApplySourceToViews was made from the unfiltered depths.
  SetCaption();
  tabs_->setCurrentIndex(TabFrames);
  SelectFirstFrameRow();
}

void TSwfForm::SetCaption() {
  setWindowTitle(ToQt(WindowSourceText(source_, true, true)));
}

// Also reports the selection explicitly, so the panes are updated even if row 0 was selected
// before and no signal fires.
void TSwfForm::SelectFirstFrameRow() {
  QTableView* frames = views_[EntryList::Frames];
  SelectRow(frames, 0);
  if (isVisible()) frames->setFocus();
  // setFocus gives a reason that FocusedByUser turns down, and a hidden window skips it
  // altogether, so the list is marked as the chosen one by hand.
  FramesListFocused(EntryList::Frames);
  SelectionChanged(SkipUpdate::Nothing);
}

void TSwfForm::SaveMovieAs(const std::string& fileName) {
  BusyScope busy("Saving SWF");
  setWindowTitle(ToQt(fileName));
  // source_ is left as it was, so MovieFolder still goes by the place the movie came from.
  movie_->SaveToFile(fileName, true);
}

// Empties the window for another movie or for its end. Whatever points at something is emptied
// before the thing it points at: models before entries, the timeline widget before timeline_, and
// the movie last.
void TSwfForm::ClearWindow() {
  BusyScope busy("Clearing");
  // Forgetting what was built makes the Rebuild methods run their builders again for the next
  // movie.
  built_.clear();
  timelineBuilt_ = false;
  timelineCells_ = {};
  // -1 stands for no remembered layer; FramesRowChanged then looks for none.
  selectedDepth_ = -1;
  manager_.Reset();
  // An update still waiting would otherwise run against entries that are about to go.
  DropUpdate(&manager_);
  int progress = 5;
  for (EntryList list : kAllLists) {
    models_[list]->Clear();
    Status().SetProgress(progress);
    progress += 5;
  }
  for (auto& [list, edit] : searches_) {
    // Clearing the line would emit textChanged and start a search in the list just emptied.
    QSignalBlocker block(edit);
    edit->clear();
  }
  ClearScriptPane(scriptPane_);
  find_->Forget();
  objInfo_->clear();
  panelInfoCap_->clear();
  image1_->clear();
  for (ObjList* list : {&allFrames_, &layerEntries_, &library_, &instanceNames_, &frameLabels_,
                        &scripts_, &specialTags_})
    list->Clear();
  Status().SetProgress(90);
  source_.Reset();
  ttl_->SetData(nullptr);
  timeline_.Clear();
  Status().SetProgress(96);
  movie_->Clear();
  Status().SetProgress(99);
}

// Refuses to close while ModalCount is above zero. Otherwise the help topic saved by Activated is
// put back, since this window's topic no longer applies.
void TSwfForm::closeEvent(QCloseEvent* event) {
  if (ModalCount() > 0) {
    event->ignore();
    return;
  }
  HelpTopic() = previousHelpTopic_;
  QWidget::closeEvent(event);
}

void TSwfForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The rest is for the first showing alone; later ones, such as after a restore, must not force
  // the stored window state again.
  if (shownOnce_) return;
  shownOnce_ = true;
  // The constructor runs while the window is hidden, and ReadWindowSettings then leaves the stored
  // state unapplied. This is where it takes effect.
  if (QWidget* frame = parentWidget()) {
    if (Options().State == WindowState::Maximized) frame->showMaximized();
    if (Options().State == WindowState::Minimized) frame->showMinimized();
  }
  const QColor strip = captionStrip_->palette().color(QPalette::Window);
  QPalette text = panelInfoCap_->palette();
  // Picks a readable caption colour from the strip's mean brightness: a strip of 160, 160, 160
  // gives 160 and black text, one of 90, 100, 110 gives 100 and white text. A mean of exactly 128
  // gives white.
  const int mean = (strip.red() + strip.green() + strip.blue()) / 3;
  text.setColor(QPalette::WindowText, mean > 128 ? Qt::black : Qt::white);
  panelInfoCap_->setPalette(text);
}

void TSwfForm::Activated() {
  // Saved before the next line overwrites it, for closeEvent to restore.
  previousHelpTopic_ = HelpTopic();
  HelpTopic() = HelpTopicName();
  ttl_->Entered();
  // The window's selection stands as it was left: where the focus happens to be while windows
  // change over (a maximised one takes it only later) says nothing about it.
  manager_.SkipFlags = SkipUpdate::AllButPreview;
  ScheduleUpdate(&manager_);
  UpdateActions();
}

std::string TSwfForm::HelpTopicName() const {
  return TabHelpTopic(tabs_->currentIndex());
}

void TSwfForm::EndTimelineDrag() {
  // Asks for the timeline tab and for data, so callers need not know whether a drag is possible at
  // all.
  if (tabs_->currentIndex() == TabTimeline && ttl_->HasData()) ttl_->EndDrag();
}

bool TSwfForm::HasLibrarySymbols() const {
  return movie_->MovieDict.ChrTags().Count() > 0;
}

bool TSwfForm::HasLayers() const {
  // Counts the layers found by RebuildTimeline, so the answer is false between ClearWindow and the
  // next refresh.
  return timeline_.LayerCount() > 0;
}

// --- Views ---

void TSwfForm::RefreshViews() {
  // Fills the views from movie_ and source_. UpdateTabVisibility comes last because it decides by
  // the rows the earlier steps produced.
  BusyScope busy("Updating");
  options_->ApplyToViews();
  RebuildTimeline();
  Status().SetProgress(10);
  RebuildFrames();
  Status().SetProgress(25);
  RebuildLibrary();
  Status().SetProgress(40);
  RebuildList(EntryList::InstanceNames);
  Status().SetProgress(55);
  RebuildList(EntryList::FrameLabels);
  Status().SetProgress(70);
  RebuildList(EntryList::Scripts);
  Status().SetProgress(85);
  RebuildList(EntryList::SpecialTags);
  Status().SetProgress(95);
  UpdateTabVisibility();
}

// Builds the timeline once per movie; later calls hand the same data to the widget again. The
// tab's visibility is settled here, not in UpdateTabVisibility.
void TSwfForm::RebuildTimeline() {
  if (!timelineBuilt_) {
    timelineBuilt_ = true;
    timeline_.FirstFrameNumber = source_.FirstFrameNo;
    BuildTimelineInfo(movie_.get(), &timeline_);
  }
  if (timeline_.LayerCount() == 0) {
    tabs_->setTabVisible(TabTimeline, false);
    return;
  }
  ttl_->SetData(&timeline_);
  ttl_->Show();
  tabs_->setTabVisible(TabTimeline, ttl_->HasData());
  if (ttl_->HasData()) ttl_->SelectInTimeline(1, 0, 1, 0, true, false);
}

// Entries are built once and cover the frames of the movie; the option merely decides which of
// them become rows. Switching it therefore repeats the filter and not the build.
void TSwfForm::RebuildFrames() {
  BusyScope busy("Updating frames");
  if (!built_[EntryList::Frames]) {
    // Set before the build, so that a builder that throws is not run a second time over a partly
    // filled list.
    built_[EntryList::Frames] = true;
    BuildFrameEntries(*movie_, allFrames_);
  }
  const bool all = options_->ShowsUnmodifiedFrames();
  std::vector<oBaseObj*> rows;
  for (oBaseObj* obj : allFrames_.Items()) {
    if (FrameListed(*static_cast<FrameEntry*>(obj), all)) rows.push_back(obj);
  }
  models_[EntryList::Frames]->SetRows(std::move(rows));
  // The layers belong to the selected frame, and new rows may have changed that selection.
  RebuildLayers();
}

// Unlike the other lists this one has no built_ flag, because its entries hold for a single frame
// and are made anew on each call.
void TSwfForm::RebuildLayers() {
  BusyScope busy("Updating layers");
  // The model goes first, as its rows point at the entries freed on the next line. Without a
  // selected frame both stay empty.
  models_[EntryList::Layers]->Clear();
  layerEntries_.Clear();
  auto* frame = static_cast<FrameEntry*>(SelectedEntry(views_[EntryList::Frames]));
  if (!frame) return;
  BuildLayerEntries(*movie_, frame->FrameIndex, layerEntries_);
  const bool all = options_->ShowsUnmodifiedLayers();
  std::vector<oBaseObj*> rows;
  for (oBaseObj* obj : layerEntries_.Items()) {
    if (LayerListed(*static_cast<LayerEntry*>(obj), all)) rows.push_back(obj);
  }
  models_[EntryList::Layers]->SetRows(std::move(rows));
}

// Keeps the user on the same layer while moving through the frames, by looking for the remembered
// depth among the new rows.
void TSwfForm::FramesRowChanged() {
  QTableView* layers = views_[EntryList::Layers];
  const int32_t depth = selectedDepth_;
  {
    // Keeps the layers' selection handler quiet during the rebuild. The frames handler that called
    // this reports the selection once, when the layers are complete.
    QSignalBlocker block(layers->selectionModel());
    RebuildLayers();
    const auto& rows = models_[EntryList::Layers]->Rows();
    // With depth 5 remembered and rows at depths 1, 3 and 5, row 2 is selected. With -1 the loop
    // does not start.
    for (size_t i = 0; depth >= 0 && i < rows.size(); ++i) {
      if (static_cast<LayerEntry*>(rows[i])->Depth == depth) {
        SelectRow(layers, static_cast<int>(i));
        break;
      }
    }
  }
  // The depth survives a frame that has no such layer, so the layer is selected again at the next
  // frame that does.
  selectedDepth_ = depth;
}

void TSwfForm::RebuildLibrary() {
  BusyScope busy("Updating library");
  if (!built_[EntryList::Library]) {
    built_[EntryList::Library] = true;
    BuildLibraryEntries(*movie_, library_);
  }
  const LibraryFilterSet shown = options_->LibraryFilters();
  std::vector<oBaseObj*> rows;
  for (oBaseObj* obj : library_.Items()) {
    if (LibraryEntryListed(*static_cast<LibraryEntry*>(obj), shown)) rows.push_back(obj);
  }
  models_[EntryList::Library]->SetRows(std::move(rows));
  // Judged by the whole library, not by the rows shown: a filter that is switched off has to stay
  // enabled, or it could not be switched on again.
  options_->EnableLibraryFilters(LibraryFiltersInUse(library_));
}

// One routine for the four lists without a filter; they differ in entry list, busy text and
// builder. Frames, layers and the library have their own methods and fall to the default.
void TSwfForm::RebuildList(EntryList list) {
  struct Kind {
    ObjList* entries;
    const char* busy;
    void (*build)(Flash&, ObjList&);
  };
  Kind kind{};
  switch (list) {
    case EntryList::InstanceNames:
      kind = {&instanceNames_, "Updating instance names", BuildInstanceNameEntries};
      break;
    case EntryList::FrameLabels:
      kind = {&frameLabels_, "Updating frame labels", BuildFrameLabelEntries};
      break;
    case EntryList::Scripts:
      kind = {&scripts_, "Updating action scripts", BuildScriptEntries};
      break;
    case EntryList::SpecialTags:
      kind = {&specialTags_, "Updating special tags", BuildSpecialTagEntries};
      break;
    default:
      return;
  }
  BusyScope busy(kind.busy);
  if (!built_[list]) {
    built_[list] = true;
    kind.build(*movie_, *kind.entries);
  }
  models_[list]->SetRows(RowsOf(*kind.entries));
  // The rows are back in the order of the builder, so the remembered sort column no longer
  // describes them.
  sortOrder_[list] = ListSortOrder();
}

void TSwfForm::UpdateTabVisibility() {
  // Rows or entries are enough to keep this tab. If the filters hide every entry, the tab has to
  // stay, because its toolbar is where they are switched back on.
  tabs_->setTabVisible(TabLibrary,
                       models_[EntryList::Library]->rowCount() > 0 || library_.Count() > 0);
  const std::pair<SwfTab, EntryList> kListTabs[] = {{TabInstanceNames, EntryList::InstanceNames},
                                                    {TabFrameLabels, EntryList::FrameLabels},
                                                    {TabScripts, EntryList::Scripts},
                                                    {TabSpecialTags, EntryList::SpecialTags}};
  for (auto [tab, list] : kListTabs) tabs_->setTabVisible(tab, models_[list]->rowCount() > 0);
  tabs_->setTabVisible(TabFrames, true);
}

void TSwfForm::SortList(EntryList list, int column) {
  if (list != EntryList::InstanceNames && list != EntryList::FrameLabels &&
      list != EntryList::Scripts)
    return;
  QTableView* view = views_[list];
  // Held by its pointer, which sorting does not change, while its row number does. RowOf finds the
  // new row afterwards.
  oBaseObj* selected = SelectedEntry(view);
  ListSortOrder& order = sortOrder_[list];
  // Must precede the sort, which reads the direction this click has just set.
  order.Click(column);
  std::vector<oBaseObj*> rows = models_[list]->Rows();
  {
    BusyScope busy("sorting");
    SortRows(rows, column, order.Descending);
  }
  // The same entry is selected before and after, so the handlers need not hear of the rows being
  // replaced.
  QSignalBlocker block(view->selectionModel());
  models_[list]->SetRows(std::move(rows));
  SelectRow(view, models_[list]->RowOf(selected));
}

void TSwfForm::Search(EntryList list, const QString& text) {
  BusyScope busy("Searching");
  // Captions are gathered in the order of the rows, so the index FindSearchRow returns is itself a
  // row number. Without a match the selection stays where it was.
  std::vector<std::string> captions;
  for (const oBaseObj* entry : models_[list]->Rows())
    captions.push_back(SearchCaption(entry, movie_->Version()));
  const int row = FindSearchRow(captions, FromQt(text));
  if (row < 0) return;
  SelectRow(views_[list], row);
}

QTableView* TSwfForm::ListView(EntryList list) const {
  return views_.at(list);
}

EntryListModel* TSwfForm::ListModel(EntryList list) const {
  return models_.at(list);
}

// Two lists have a search line, instance names and frame labels; for the others the result is null
// and callers have to expect it.
QLineEdit* TSwfForm::SearchEdit(EntryList list) const {
  auto it = searches_.find(list);
  return it == searches_.end() ? nullptr : it->second;
}

void TSwfForm::TabChanged(int tab) {
  // Instance names, frame labels and special tags use the full height. The scripts tab keeps the
  // bottom panel but hides its right part, which leaves the script pane the full width.
  const bool bottom = tab != TabInstanceNames && tab != TabFrameLabels && tab != TabSpecialTags;
  panelBot_->setVisible(bottom);
  panelRight_->setVisible(tab != TabScripts);
  HelpTopic() = TabHelpTopic(tab);
  if (tab == TabTimeline) ttl_->setFocus();
}

// --- Selection ---

SelectionView TSwfForm::FocusedView() const {
  // Each tab holds one list but the frames tab, where the list the user last went into
  // decides: the focus may sit anywhere after a window switch.
  switch (tabs_->currentIndex()) {
    case TabTimeline:
      return SelectionView::Timeline;
    case TabFrames:
      // FramesListFocused writes 1 for frames and 2 for layers. With another value neither list
      // has been chosen, and nothing counts as selected.
      return lastFramesList_ == 1   ? SelectionView::Frames
             : lastFramesList_ == 2 ? SelectionView::Layers
                                    : SelectionView::None;
    case TabLibrary:
      return SelectionView::Library;
    case TabInstanceNames:
      return SelectionView::InstanceNames;
    case TabFrameLabels:
      return SelectionView::FrameLabels;
    case TabScripts:
      return SelectionView::Scripts;
    case TabSpecialTags:
      return SelectionView::SpecialTags;
    default:
      return SelectionView::None;
  }
}

// The common end of the selection paths. It names the selected object to manager_ and schedules
// the update instead of filling the panes here; skip tells that update which parts to leave out.
void TSwfForm::SelectionChanged(int skip) {
  if (!movie_) return;
  const SelectionView view = FocusedView();
  if (view == SelectionView::Timeline) {
    const TimelineCells& cells = timelineCells_;
    manager_.SelectTimeline(cells.x, cells.y, cells.x2, cells.y2);
  } else {
    const auto* it = std::find_if(std::begin(kListViews), std::end(kListViews),
                                  [view](const auto& pair) { return pair.second == view; });
    // A view without a list, such as None, is passed on with a null entry.
    manager_.Select(view, it == std::end(kListViews) ? nullptr : SelectedEntry(views_[it->first]));
  }
  manager_.SkipFlags = skip;
  ScheduleUpdate(&manager_);
  UpdateActions();
}

void TSwfForm::TimelineSelected(int x, int y, int x2, int y2) {
  // Stored so that returning to the timeline tab selects the same cells again, without a new
  // signal from the widget.
  timelineCells_ = {x, y, x2, y2};
  SelectionChanged(SkipUpdate::Nothing);
}

void TSwfForm::FramesListFocused(EntryList list) {
  lastFramesList_ = list == EntryList::Layers ? 2 : 1;
}

// Searches the rows as shown, in their present order. An entry hidden by a filter gives -1, just
// like one that does not exist.
int TSwfForm::FindRow(EntryList list, const std::function<bool(const oBaseObj*)>& match) const {
  const auto& rows = models_.at(list)->Rows();
  const auto found = std::find_if(rows.begin(), rows.end(), match);
  return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

// Counts entries, not rows: with unmodified frames hidden this can exceed the row count of the
// frames list. A list not built yet counts 0.
size_t TSwfForm::EntryCount(EntryList list) const {
  const std::pair<EntryList, const ObjList*> kEntries[] = {
      {EntryList::Frames, &allFrames_},        {EntryList::Layers, &layerEntries_},
      {EntryList::Library, &library_},         {EntryList::InstanceNames, &instanceNames_},
      {EntryList::FrameLabels, &frameLabels_}, {EntryList::Scripts, &scripts_},
      {EntryList::SpecialTags, &specialTags_}};
  for (auto [kind, entries] : kEntries) {
    if (kind == list) return entries->Count();
  }
  return 0;
}

SwfReportLists TSwfForm::ReportLists() {
  for (EntryList list : {EntryList::Library, EntryList::InstanceNames, EntryList::FrameLabels,
                         EntryList::Scripts, EntryList::SpecialTags}) {
    // A report needs complete lists, so any that has not been built for this movie is built now.
    if (!built_[list]) list == EntryList::Library ? RebuildLibrary() : RebuildList(list);
  }
  return {scripts_, frameLabels_, instanceNames_, library_, specialTags_};
}

void TSwfForm::UpdateActions() {
  text_->UpdateActions();
  open_->UpdateActions();
  save_->UpdateActions();
  trace_->UpdateActions();
  options_->UpdateActions();
  find_->UpdateActions();
}

// --- Commands ---

void TSwfForm::TraceSelected(bool alternate) {
  trace_->TraceSelected(alternate);
}

void TSwfForm::OpenSelectedNew(bool special) {
  open_->OpenSelectedNew(special);
}

std::vector<uint8_t> TSwfForm::HexViewBytes(Tag& tag, int& headerLength) {
  return SwfOpenCommands::HexViewBytes(tag, headerLength);
}

void TSwfForm::SaveSwfDataAsText() {
  text_->SaveSwfDataAsText();
}

std::string TSwfForm::MovieFolder() const {
  // A special view takes its folder from MoviePath instead of FileName. A name without a slash,
  // such as a.swf, has no folder and gives an empty result.
  const std::string& file = source_.SpecialView ? source_.MoviePath : source_.FileName;
  return file.find('/') == std::string::npos ? std::string() : PathOf(file);
}

void TSwfForm::SaveAllSymbols() {
  if (main_) main_->BatchSymbols(*movie_, MovieFolder());
}

void TSwfForm::SaveAllLayers() {
  if (main_) main_->BatchLayers(*movie_, timeline_, MovieFolder());
}

// --- Options and layout ---

const SwfWindowSettings& TSwfForm::Options() const {
  return options_->Settings();
}

// Puts the stored sizes into effect; CaptureLayout is its counterpart and has to cover the same
// values.
void TSwfForm::ApplyLayout() {
  const SwfWindowSettings& options = options_->Settings();
  resize(options.Width, options.Height);
  // The upper part gets what the bottom panel leaves, but at least 90. A height of 600 with a
  // panel of 200 gives 400 and 200; a height of 250 gives 90 and 200, which the splitter then
  // scales to its real height.
  mainSplitter_->setSizes(
      {std::max(90, options.Height - options.PanelBotHeight), options.PanelBotHeight});
  bottomSplitter_->setSizes(
      {std::max(90, options.Width - options.PanelRightWidth), options.PanelRightWidth});
  framesSplitter_->setSizes(
      {options.FramesListViewWidth, std::max(90, options.Width - options.FramesListViewWidth)});
  for (EntryList list : kAllLists) {
    // ColumnWidths is indexed by EntryList here and by SwfList::ObjInfo below, so the two
    // enumerations have to share one numbering.
    const std::vector<int>& widths = options.ColumnWidths[static_cast<size_t>(list)];
    for (size_t c = 0; c < widths.size(); ++c)
      views_[list]->setColumnWidth(static_cast<int>(c), widths[c]);
  }
  const std::vector<int>& info = options.ColumnWidths[static_cast<size_t>(SwfList::ObjInfo)];
  for (size_t c = 0; c < info.size(); ++c) objInfo_->setColumnWidth(static_cast<int>(c), info[c]);
}

void TSwfForm::ReadWindowSettings() {
  // Leaves the maximised state first, so that the stored size and position apply to a normal
  // window. The stored state is set again at the end.
  if (QWidget* frame = parentWidget(); frame && frame->isMaximized()) frame->showNormal();
  if (!options_->Read(main_)) {
    if (QWidget* frame = parentWidget()) frame->move(0, 0);
  }
  text_->SetFolder(Options().SaveASDir);
  options_->ApplyToActions();
  ApplyLayout();
  options_->ApplyScriptFont();
  // A window not shown yet is skipped here and gets its state from showEvent.
  if (isVisible() && parentWidget()) {
    if (Options().State == WindowState::Maximized) parentWidget()->showMaximized();
    if (Options().State == WindowState::Minimized) parentWidget()->showMinimized();
  }
}

// Reads the present sizes back into the settings. Callers bring a maximised window to normal size
// beforehand, as WriteWindowSettings does.
void TSwfForm::CaptureLayout() {
  SwfWindowSettings& options = options_->Settings();
  const QList<int> main = mainSplitter_->sizes(), bottom = bottomSplitter_->sizes(),
                   frames = framesSplitter_->sizes();
  options.Width = width();
  options.Height = height();
  // A splitter reports 0 for a hidden pane. The visibility test keeps the last real height, for
  // example when the current tab hides the panel; the width below is guarded in the same way.
  if (main.size() == 2 && panelBot_->isVisible()) options.PanelBotHeight = main[1];
  if (bottom.size() == 2 && panelRight_->isVisible()) options.PanelRightWidth = bottom[1];
  if (frames.size() == 2) options.FramesListViewWidth = frames[0];
  for (EntryList list : kAllLists) {
    std::vector<int>& widths = options.ColumnWidths[static_cast<size_t>(list)];
    // Reads as many columns as the settings already hold, so a list without stored widths stays
    // without them.
    for (size_t c = 0; c < widths.size(); ++c)
      widths[c] = views_[list]->columnWidth(static_cast<int>(c));
  }
  std::vector<int>& info = options.ColumnWidths[static_cast<size_t>(SwfList::ObjInfo)];
  for (size_t c = 0; c < info.size(); ++c) info[c] = objInfo_->columnWidth(static_cast<int>(c));
}

void TSwfForm::WriteWindowSettings() {
  if (!main_ || main_->Settings().ReadOnly()) return;
  SwfWindowSettings& options = options_->Settings();
  QWidget* frame = parentWidget();
  const bool maximized = frame && frame->isMaximized();
  // Taken before showNormal below, which would otherwise make a maximised window be stored as
  // normal.
  options.State = maximized                       ? WindowState::Maximized
                  : frame && frame->isMinimized() ? WindowState::Minimized
                                                  : WindowState::Normal;
  // The sizes worth storing are those of the normal window, so it is restored for the measurement
  // and maximised again afterwards.
  if (maximized) frame->showNormal();
  CaptureLayout();
  options_->CaptureFromActions();
  if (maximized) frame->showMaximized();
  main_->Settings().Update([&options](IniFile& ini) { WriteSwfSettings(ini, options); });
}

void TSwfForm::SaveOptionsAsDefault() {
  options_->SaveAsDefault();
}

void TSwfForm::LoadDefaultOptions() {
  options_->LoadDefault();
}

}  // namespace trevanne::app
