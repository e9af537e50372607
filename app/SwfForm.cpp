#include "app/SwfForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontInfo>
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
#include "app/Preview.h"
#include "app/QtPlatform.h"
#include "app/ScriptPane.h"
#include "app/SwfImages.h"
#include "app/SwfLists.h"
#include "app/TimelineHost.h"
#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "core/Preferences.h"
#include "core/StatusManager.h"
#include "decompiler/ScriptEntries.h"
#include "export/MovieExport.h"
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

constexpr const char* kHelpTopics[kSwfTabCount] = {
    "a01timeline.html", "a02frames.html", "a03library.html", "a04instance.html",
    "a05label.html",    "a06as.html",     "a07special.html"};

constexpr const char* kTabCaptions[kSwfTabCount] = {
    "&Timeline",     "F&rames",        "&Library",     "&Instance names",
    "Frame La&bels", "&Actionscripts", "&Special Tags"};

struct FilterCommand {
  const char* name;
  const char* caption;
  const char* hint;
  int icon;
};

// In the order of LibraryFilter.
constexpr FilterCommand kFilters[kLibraryFilterCount] = {
    {"ActionShowMC", "Show Movie Clips", "Show MovieClips", 3},
    {"ActionShowBut", "Show Buttons", "Show Buttons", 2},
    {"ActionShowGra", "Show Graphics", "Show Graphics", 1},
    {"ActionShowTxt", "Show Text", "Show Text Symbols", 4},
    {"ActionShowBmp", "Show Bitmaps", "Show Bitmaps", 8},
    {"ActionShowSnd", "Show Sounds", "Show Sounds", 6},
    {"ActionShowFnt", "Show Fonts", "Show Fonts", 7},
    {"ActionShowImp", "Show Imported Symbols", "Show Imported Symbols", 11},
    {"ActionShowVid", "Show &Embedded Video", "Show Embedded Video Symbols", 13}};

constexpr EntryList kAllLists[] = {
    EntryList::Frames,      EntryList::Layers,  EntryList::Library,    EntryList::InstanceNames,
    EntryList::FrameLabels, EntryList::Scripts, EntryList::SpecialTags};

std::vector<oBaseObj*> RowsOf(const ObjList& list) {
  return std::vector<oBaseObj*>(list.Items().begin(), list.Items().end());
}

int FontStyleBits(const QFont& font) {
  return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
         (font.strikeOut() ? 8 : 0);
}

}  // namespace

const char* TabHelpTopic(int tab) {
  return tab >= 0 && tab < kSwfTabCount ? kHelpTopics[tab] : "";
}

TSwfForm::TSwfForm(TMainForm* main, QWidget* parent)
    : QWidget(parent), main_(main), movie_(std::make_unique<Flash>()) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  movie_->Parent = nullptr;
  context_.MovieDict = &movie_->MovieDict;
  CreateActions();
  CreateLayout();
  ConnectActions();
  ConnectViews();
  manager_.Movie = movie_.get();
  manager_.ScriptPane = scriptPane_;
  manager_.CaptionText = panelInfoCap_;
  manager_.PropertyList = objInfo_;
  manager_.CaptionIcon = image1_;
  manager_.Timeline = &timeline_;
  manager_.Updated = [this] { UpdateActions(); };
  ReadWindowSettings();
  manager_.Pcode = options_.PcodeMode;
  resize(options_.Width, options_.Height);
  UpdateActions();
}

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
    manager_.Updated = nullptr;
    manager_.Movie = nullptr;
    manager_.ScriptPane = nullptr;
    if (ttl_) ttl_->SetData(nullptr);
  } catch (...) {
    QMessageBox::critical(nullptr, QString::fromLatin1(kAppTitle),
                          QStringLiteral("intenal error: FD453"));
  }
  if (scriptSaveUsed_ && main_) {
    const std::string folder = saveASDir_;
    main_->Settings().Update([&](IniFile& ini) { WriteSaveASDir(ini, folder); });
  }
}

QAction* TSwfForm::NewAction(const char* name, const char* caption, int icon, QKeySequence key,
                             bool checkable) {
  auto* action = new QAction(QString::fromLatin1(caption), this);
  action->setObjectName(QString::fromLatin1(name));
  if (icon >= 0) action->setIcon(SwfIcon(icon));
  if (!key.isEmpty()) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
  action->setCheckable(checkable);
  addAction(action);
  return action;
}

QAction* TSwfForm::Action(const char* name) const {
  return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void TSwfForm::CreateActions() {
  NewAction("ActionMovieInfo", "&Movie Information", 38, Qt::Key_F6);
  NewAction("ActionBkgColor", "Change &Background Color", 30, QKeySequence("Ctrl+B"));
  NewAction("ActionEnaActs", "&Enable Actions in Preview Window", 36, QKeySequence("Ctrl+F7"),
            true);
  NewAction("ActionStopActs", "Convert Actions to Sto&p in Preview Window", 37,
            QKeySequence("Ctrl+P"), true)
      ->setChecked(true);
  NewAction("ActionShowUnmodFrames", "Show Unmodified &Frames", 19, QKeySequence("Ctrl+Shift+F"),
            true);
  NewAction("ActionShowUnmodLayers", "Show Unmodified &Layers", 23, QKeySequence("Ctrl+Shift+L"),
            true);
  NewAction("ActionChangeFont", "C&hange Actionscript Font", 29);
  NewAction("ActionShowLong", "Show Lon&g Actionscripts", 26, QKeySequence("Ctrl+G"), true);
  NewAction("ActionWordWrap", "Word&wrap Actionscripts", 27, QKeySequence("Ctrl+W"), true);
  NewAction("ActionColorize", "Colori&ze Actionscripts", 28, QKeySequence("Ctrl+Alt+Z"), true);
  NewAction("ActionPcode", "&Show Actions as P-code", 45, Qt::Key_F11, true);
  NewAction("ActionF5Mode", "&Force Flash 5 Mode", 35, Qt::Key_F8, true);
  NewAction("ActionCopyText", "&Copy Actionscript (as Text)", 31, Qt::Key_F9);
  NewAction("ActionSaveText", "Sa&ve Actionscript (as Text)", 32, Qt::Key_F12);
  NewAction("ActionOpenSelectedNew", "Open Selected in &New window", 48,
            QKeySequence("Ctrl+Shift+N"));
  NewAction("ActionOpenSelectedNewSpecial", "Open Selected in N&ew Window Special", 44,
            QKeySequence("Ctrl+N"));
  NewAction("ActionTraceSelected", "&Trace Selected", 34, QKeySequence("Ctrl+T"));
  NewAction("ActionSaveSelected", "Sa&ve Selected as Swf", 46, QKeySequence("Ctrl+F2"));
  NewAction("ActionExportSelected", "E&xport Selected...", -1, QKeySequence());
  for (int i = 0; i < kLibraryFilterCount; ++i) {
    QAction* filter = NewAction(kFilters[i].name, kFilters[i].caption, kFilters[i].icon,
                                QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 1)), true);
    filter->setToolTip(QString::fromLatin1(kFilters[i].hint));
    filter->setStatusTip(QString::fromLatin1(kFilters[i].hint));
  }
  NewAction("ActionCopyInsNam", "&Copy Name to Clipboard", 31);
  NewAction("ActionCopyFrLab", "&Copy Name to Clipboard", 31);
  NewAction("ActionCopyValue", "&Copy Value to Clipboard", 31);
  NewAction("ActionHexView", "&Hex View", -1);
  auto* colors = new QActionGroup(this);
  colors->addAction(NewAction("ActionColAni", "Colorize &Animations", -1, {}, true));
  colors->addAction(NewAction("ActionColSymTyp", "Colorize Symbol &Types", -1, {}, true));
  NewAction("ActionLegend", "View/Hide Le&gend", -1);
  NewAction("ActionSaveOptions", "Save Options as D&efault", -1);
  NewAction("ActionLoadOptions", "Load &Default Options", -1);
}

QToolBar* TSwfForm::CreateToolBar() {
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar"));
  bar->setIconSize(QSize(16, 16));
  bar->setFixedHeight(26);
  const char* const kButtons[] = {"ActionMovieInfo",
                                  "ActionBkgColor",
                                  "|",
                                  "ActionEnaActs",
                                  "ActionStopActs",
                                  "|",
                                  "ActionShowUnmodFrames",
                                  "ActionShowUnmodLayers",
                                  "|",
                                  "ActionChangeFont",
                                  "ActionShowLong",
                                  "ActionWordWrap",
                                  "ActionColorize",
                                  "ActionPcode",
                                  "ActionF5Mode",
                                  "|",
                                  "ActionCopyText",
                                  "ActionSaveText",
                                  "|",
                                  "ActionOpenSelectedNew",
                                  "ActionOpenSelectedNewSpecial",
                                  "ActionTraceSelected",
                                  "ActionSaveSelected",
                                  "|"};
  for (const char* name : kButtons) {
    if (name[0] == '|')
      bar->addSeparator();
    else
      bar->addAction(Action(name));
  }
  return bar;
}

void TSwfForm::CreateMenus(QMenuBar* bar) {
  QMenu* utility = bar->addMenu(QStringLiteral("&Utility"));
  for (const char* name :
       {"ActionMovieInfo", "ActionBkgColor", "-", "ActionCopyText", "ActionSaveText", "-",
        "ActionOpenSelectedNew", "ActionOpenSelectedNewSpecial", "ActionTraceSelected",
        "ActionSaveSelected", "ActionExportSelected"}) {
    if (name[0] == '-')
      utility->addSeparator();
    else
      utility->addAction(Action(name));
  }
  QMenu* options = bar->addMenu(QStringLiteral("&Options"));
  QMenu* timeline = options->addMenu(QStringLiteral("&Timeline View Options"));
  timeline->addAction(Action("ActionColAni"));
  timeline->addAction(Action("ActionColSymTyp"));
  timeline->addSeparator();
  timeline->addAction(Action("ActionLegend"));
  QMenu* frames = options->addMenu(QStringLiteral("&Frames View Options"));
  frames->addAction(Action("ActionShowUnmodFrames"));
  frames->addAction(Action("ActionShowUnmodLayers"));
  QMenu* library = options->addMenu(QStringLiteral("&Library View Options"));
  for (const FilterCommand& f : kFilters) library->addAction(Action(f.name));
  QMenu* scripts = options->addMenu(QStringLiteral("&Actionscript View Options"));
  for (const char* name : {"ActionChangeFont", "ActionShowLong", "ActionWordWrap", "ActionColorize",
                           "ActionPcode", "ActionF5Mode"})
    scripts->addAction(Action(name));
  QMenu* preview = options->addMenu(QStringLiteral("&Preview Window Options"));
  // The same commands, captioned shorter in this menu.
  auto* enable = preview->addAction(QStringLiteral("&Enable Actions in Preview"));
  auto* stop = preview->addAction(QStringLiteral("Convert Actions to Sto&p in Preview"));
  for (auto [item, name] : {std::pair{enable, "ActionEnaActs"}, {stop, "ActionStopActs"}}) {
    QAction* action = Action(name);
    item->setCheckable(true);
    item->setChecked(action->isChecked());
    connect(item, &QAction::triggered, action, &QAction::trigger);
    connect(action, &QAction::toggled, item, &QAction::setChecked);
  }
  options->addSeparator();
  options->addAction(Action("ActionSaveOptions"));
  options->addAction(Action("ActionLoadOptions"));
}

void TSwfForm::CreateListView(EntryList list, const char* name) {
  auto* model = new EntryListModel(list, &context_, this);
  models_[list] = model;
  views_[list] = NewListView(model, name, this);
  views_[list]->installEventFilter(this);
}

QWidget* TSwfForm::CreateFramesTab() {
  framesSplitter_ = new QSplitter(Qt::Horizontal);
  framesSplitter_->setHandleWidth(3);
  framesSplitter_->setChildrenCollapsible(false);
  framesSplitter_->addWidget(views_[EntryList::Frames]);
  framesSplitter_->addWidget(views_[EntryList::Layers]);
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
  for (const FilterCommand& f : kFilters) filters->addAction(Action(f.name));
  layout->addWidget(filters);
  layout->addWidget(views_[EntryList::Library]);
  return page;
}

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
  ttl_ = new TtlForm;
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
  scriptPane_->viewport()->installEventFilter(this);

  bottomSplitter_ = new QSplitter(Qt::Horizontal);
  bottomSplitter_->setObjectName(QStringLiteral("PanelBot"));
  bottomSplitter_->setHandleWidth(3);
  bottomSplitter_->setChildrenCollapsible(false);
  bottomSplitter_->addWidget(scriptPane_);
  bottomSplitter_->addWidget(CreatePanelRight());
  bottomSplitter_->setStretchFactor(0, 1);
  panelBot_ = bottomSplitter_;

  mainSplitter_ = new QSplitter(Qt::Vertical);
  mainSplitter_->setHandleWidth(3);
  mainSplitter_->setChildrenCollapsible(false);
  mainSplitter_->addWidget(tabs_);
  mainSplitter_->addWidget(panelBot_);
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

void TSwfForm::Command(const char* name, std::function<void()> fn) {
  connect(Action(name), &QAction::triggered, this, [fn] { RunCommand(fn); });
}

void TSwfForm::ConnectActions() {
  Command("ActionMovieInfo", [this] { MovieInformation(); });
  Command("ActionBkgColor", [this] { BackgroundColor(); });
  Command("ActionEnaActs", [this] { SetPreviewMode(Action("ActionEnaActs")); });
  Command("ActionStopActs", [this] { SetPreviewMode(Action("ActionStopActs")); });
  Command("ActionShowUnmodFrames", [this] { ToggleShowUnmodFrames(); });
  Command("ActionShowUnmodLayers", [this] { ToggleShowUnmodLayers(); });
  Command("ActionChangeFont", [this] { ChangeFont(); });
  Command("ActionShowLong", [this] {
    SetShowLong();
    SelectionChanged(5);
  });
  Command("ActionWordWrap", [this] {
    scriptPane_->setLineWrapMode(Action("ActionWordWrap")->isChecked() ? QTextEdit::WidgetWidth
                                                                       : QTextEdit::NoWrap);
  });
  Command("ActionColorize", [this] {
    manager_.Colorize = Action("ActionColorize")->isChecked();
    SelectionChanged(5);
  });
  Command("ActionPcode", [this] {
    manager_.Pcode = Action("ActionPcode")->isChecked();
    SelectionChanged(5);
  });
  Command("ActionF5Mode", [this] { ToggleF5Mode(); });
  Command("ActionCopyText", [this] { CopyText(); });
  Command("ActionSaveText", [this] { SaveText(); });
  Command("ActionOpenSelectedNew", [this] { OpenSelectedNew(false); });
  Command("ActionOpenSelectedNewSpecial", [this] { OpenSelectedNew(true); });
  Command("ActionTraceSelected", [this] { TraceSelected(false); });
  Command("ActionSaveSelected", [this] { SaveSelected(); });
  Command("ActionExportSelected", [this] {
    const Tag* only = ExportableCharacter(manager_.SaveObject, movie_->MovieDict);
    if (main_ && only) main_->ExportContents(*movie_, source_.FileName, only);
  });
  for (int i = 0; i < kLibraryFilterCount; ++i)
    Command(kFilters[i].name, [this, i] { ToggleLibraryFilter(i); });
  Command("ActionCopyInsNam", [this] { CopyName(); });
  Command("ActionCopyFrLab", [this] { CopyName(); });
  Command("ActionCopyValue", [this] { CopyValue(); });
  Command("ActionHexView", [this] { HexView(); });
  Command("ActionColAni", [this] {
    if (ttl_->HasData()) ttl_->SetColorMode(0);
  });
  Command("ActionColSymTyp", [this] {
    if (ttl_->HasData()) ttl_->SetColorMode(1);
  });
  Command("ActionLegend", [this] {
    if (ttl_->HasData()) ttl_->ToggleLegend();
  });
  connect(Action("ActionSaveOptions"), &QAction::triggered, this,
          [this] { RunCommand([this] { SaveOptionsAsDefault(); }); });
  connect(Action("ActionLoadOptions"), &QAction::triggered, this,
          [this] { RunCommand([this] { LoadDefaultOptions(); }); });
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    RunGuarded([this, tab] {
      TabChanged(tab);
      SelectionChanged(0);
    });
  });
  // The enabling rules follow the idle moments of the toolkit: every menu that opens and every
  // change of the selection.
  connect(menuBar_, &QMenuBar::hovered, this, [this] { UpdateActions(); });
}

void TSwfForm::ConnectViews() {
  for (EntryList list : kAllLists) {
    QTableView* view = views_[list];
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, list] {
      RunGuarded([this, list] {
        if (list == EntryList::Frames) FramesRowChanged();
        if (list == EntryList::Layers) {
          if (auto* entry = static_cast<LayerEntry*>(SelectedEntry(views_[list])))
            selectedDepth_ = entry->Depth;
        }
        SelectionChanged(0);
      });
    });
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& pos) { ShowListMenu(list, pos); });
    connect(view, &QAbstractItemView::doubleClicked, this,
            [this, list] { ListDoubleClicked(list); });
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, list](int col) { RunCommand([this, list, col] { SortList(list, col); }); });
  }
  connect(ttl_, &TtlForm::SelChange, this, [this](int x, int y, int x2, int y2) {
    RunGuarded([=, this] { TimelineSelected(x, y, x2, y2); });
  });
  connect(ttl_, &TtlForm::LayerRightClick, this,
          [this](int row, const QPoint& pos) { ShowTimelineMenu(0, row, true, pos); });
  connect(ttl_, &TtlForm::FrameRightClick, this, [this](int frame, int row, const QPoint& pos) {
    ShowTimelineMenu(frame, row, false, pos);
  });
  ttl_->FrameLabelQuery = [this](int frame) -> std::string {
    const Frame* f = movie_->Frames.GetFrame(frame);
    return f ? MovieTextToUtf8(f->Labels(), movie_->Version()) : std::string();
  };
  ttl_->WillFocus = [this] { return tabs_->currentIndex() == TabTimeline; };
  connect(scriptPane_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    UpdateActions();
    QMenu menu(this);
    for (const char* name :
         {"ActionCopyText", "ActionSaveText", "ActionChangeFont", "ActionShowLong",
          "ActionWordWrap", "ActionColorize", "ActionPcode", "ActionF5Mode"})
      menu.addAction(Action(name));
    menu.exec(scriptPane_->mapToGlobal(pos));
  });
  connect(objInfo_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    UpdateActions();
    QMenu menu(this);
    menu.addAction(Action("ActionCopyValue"));
    menu.exec(objInfo_->viewport()->mapToGlobal(pos));
  });
  connect(objInfo_, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
}

bool TSwfForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (auto* view = qobject_cast<QTableView*>(watched)) {
      RunGuarded([this, view] { ListFocused(view); });
    } else if (watched == objInfo_ && !objInfo_->currentItem() && objInfo_->topLevelItemCount()) {
      objInfo_->setCurrentItem(objInfo_->topLevelItem(0));
    }
  } else if (event->type() == QEvent::Wheel && watched == scriptPane_->viewport()) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int notches = wheel->angleDelta().y() / 120;
    QScrollBar* bar = scriptPane_->verticalScrollBar();
    bar->setValue(bar->value() - notches * bar->singleStep());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TSwfForm::ListFocused(QTableView* view) {
  if (view == views_[EntryList::Frames]) lastFramesList_ = 1;
  if (view == views_[EntryList::Layers]) lastFramesList_ = 2;
  if (SelectedRow(view) < 0 && view->model()->rowCount() > 0) SelectRow(view, 0);
  SelectionChanged(0);
}

// --- Life cycle ---

void TSwfForm::LoadMovie(const std::string& fileName, bool& cancelled) {
  BusyScope busy("Loading SWF");
  movie_->LoadFromFile(fileName, cancelled);
}

bool TSwfForm::OpenFromFile(const std::string& fileName) {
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

void TSwfForm::AfterLoad() {
  const bool f5 = movie_->Version() > 4 || Prefs().F5ModeDefault;
  Action("ActionF5Mode")->setChecked(f5);
  manager_.FlashVersion = f5 ? 5 : movie_->Version();
  manager_.BkgColor = movie_->MovieDict.BkgColorHex();
  ApplySourceToViews();
  RefreshViews();
  tabs_->setCurrentIndex(TabFrames);
  SelectFirstFrameRow();
}

void TSwfForm::ApplySourceToViews() {
  SetCaption();
  timeline_.FirstFrameNumber = source_.FirstFrameNo;
  manager_.FirstFrameNo = source_.FirstFrameNo;
  context_.FirstFrameNo = source_.FirstFrameNo;
  context_.SwfVersion = movie_->Version();
  context_.MovieDict = &movie_->MovieDict;
}

void TSwfForm::OpenWithMovie(std::unique_ptr<Flash> movie, const tWindowSource& source) {
  repaint();
  ClearWindow();
  {
    BusyScope busy("Opening");
    movie_ = std::move(movie);
    manager_.Movie = movie_.get();
  }
  source_ = source;
  const bool f5 = movie_->Version() > 4 || Prefs().F5ModeDefault;
  Action("ActionF5Mode")->setChecked(f5);
  manager_.FlashVersion = f5 ? 5 : movie_->Version();
  manager_.BkgColor = movie_->MovieDict.BkgColorHex();
  ApplySourceToViews();
  RefreshViews();
  std::vector<uint16_t> kept;
  for (uint16_t depth : source_.Depths) {
    for (const auto& layer : timeline_.Layers) {
      if (layer->Depth == depth) {
        kept.push_back(depth);
        break;
      }
    }
  }
  source_.Depths = kept;
  SetCaption();
  tabs_->setCurrentIndex(TabFrames);
  SelectFirstFrameRow();
}

void TSwfForm::SetCaption() {
  setWindowTitle(ToQt(WindowSourceText(source_, true, true)));
}

void TSwfForm::SelectFirstFrameRow() {
  QTableView* frames = views_[EntryList::Frames];
  SelectRow(frames, 0);
  if (isVisible()) frames->setFocus();
  lastFramesList_ = 1;
  SelectionChanged(0);
}

void TSwfForm::SaveMovieAs(const std::string& fileName) {
  BusyScope busy("Saving SWF");
  setWindowTitle(ToQt(fileName));
  movie_->SaveToFile(fileName, true);
}

void TSwfForm::ClearWindow() {
  BusyScope busy("Clearing");
  built_.clear();
  timelineBuilt_ = false;
  tx_ = ty_ = tx2_ = ty2_ = 0;
  selectedDepth_ = -1;
  manager_.Reset();
  DropUpdate(&manager_);
  int progress = 5;
  for (EntryList list : kAllLists) {
    models_[list]->Clear();
    Status().SetProgress(progress);
    progress += 5;
  }
  for (auto& [list, edit] : searches_) {
    QSignalBlocker block(edit);
    edit->clear();
  }
  ClearScriptPane(scriptPane_);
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
  if (shownOnce_) return;
  shownOnce_ = true;
  if (QWidget* frame = parentWidget()) {
    if (options_.State == WindowState::Maximized) frame->showMaximized();
    if (options_.State == WindowState::Minimized) frame->showMinimized();
  }
  const QColor strip = captionStrip_->palette().color(QPalette::Window);
  QPalette text = panelInfoCap_->palette();
  const int mean = (strip.red() + strip.green() + strip.blue()) / 3;
  text.setColor(QPalette::WindowText, mean > 128 ? Qt::black : Qt::white);
  panelInfoCap_->setPalette(text);
}

void TSwfForm::Activated() {
  previousHelpTopic_ = HelpTopic();
  HelpTopic() = HelpTopicName();
  ttl_->Entered();
  SelectionChanged(6);
}

std::string TSwfForm::HelpTopicName() const {
  return TabHelpTopic(tabs_->currentIndex());
}

void TSwfForm::EndTimelineDrag() {
  if (tabs_->currentIndex() == TabTimeline && ttl_->HasData()) ttl_->EndDrag();
}

bool TSwfForm::HasLibrarySymbols() const {
  return movie_->MovieDict.ChrTags().Count() > 0;
}

bool TSwfForm::HasLayers() const {
  return timeline_.LayerCount() > 0;
}

// --- Views ---

void TSwfForm::RefreshViews() {
  BusyScope busy("Updating");
  scriptPane_->setLineWrapMode(Action("ActionWordWrap")->isChecked() ? QTextEdit::WidgetWidth
                                                                     : QTextEdit::NoWrap);
  SetShowLong();
  manager_.ShowUnmodifiedLayers = Action("ActionShowUnmodLayers")->isChecked();
  manager_.Colorize = Action("ActionColorize")->isChecked();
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

void TSwfForm::RebuildFrames() {
  BusyScope busy("Updating frames");
  if (!built_[EntryList::Frames]) {
    built_[EntryList::Frames] = true;
    BuildFrameEntries(*movie_, allFrames_);
  }
  const bool all = Action("ActionShowUnmodFrames")->isChecked();
  std::vector<oBaseObj*> rows;
  for (oBaseObj* obj : allFrames_.Items()) {
    if (FrameListed(*static_cast<FrameEntry*>(obj), all)) rows.push_back(obj);
  }
  models_[EntryList::Frames]->SetRows(std::move(rows));
  RebuildLayers();
}

void TSwfForm::RebuildLayers() {
  BusyScope busy("Updating layers");
  models_[EntryList::Layers]->Clear();
  layerEntries_.Clear();
  auto* frame = static_cast<FrameEntry*>(SelectedEntry(views_[EntryList::Frames]));
  if (!frame) return;
  BuildLayerEntries(*movie_, frame->FrameIndex, layerEntries_);
  const bool all = Action("ActionShowUnmodLayers")->isChecked();
  std::vector<oBaseObj*> rows;
  for (oBaseObj* obj : layerEntries_.Items()) {
    if (LayerListed(*static_cast<LayerEntry*>(obj), all)) rows.push_back(obj);
  }
  models_[EntryList::Layers]->SetRows(std::move(rows));
}

void TSwfForm::FramesRowChanged() {
  QTableView* layers = views_[EntryList::Layers];
  const int32_t depth = selectedDepth_;
  {
    QSignalBlocker block(layers->selectionModel());
    RebuildLayers();
    const auto& rows = models_[EntryList::Layers]->Rows();
    for (size_t i = 0; depth >= 0 && i < rows.size(); ++i) {
      if (static_cast<LayerEntry*>(rows[i])->Depth == depth) {
        SelectRow(layers, static_cast<int>(i));
        break;
      }
    }
  }
  selectedDepth_ = depth;
}

void TSwfForm::RebuildLibrary() {
  BusyScope busy("Updating library");
  if (!built_[EntryList::Library]) {
    built_[EntryList::Library] = true;
    BuildLibraryEntries(*movie_, library_);
  }
  LibraryFilterSet shown{};
  for (int i = 0; i < kLibraryFilterCount; ++i)
    shown[static_cast<size_t>(i)] = Action(kFilters[i].name)->isChecked();
  std::vector<oBaseObj*> rows;
  for (oBaseObj* obj : library_.Items()) {
    if (LibraryEntryListed(*static_cast<LibraryEntry*>(obj), shown)) rows.push_back(obj);
  }
  models_[EntryList::Library]->SetRows(std::move(rows));
  const LibraryFilterSet used = LibraryFiltersInUse(library_);
  for (int i = 0; i < kLibraryFilterCount; ++i)
    Action(kFilters[i].name)->setEnabled(used[static_cast<size_t>(i)]);
}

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
  sortOrder_[list] = ListSortOrder();
}

void TSwfForm::UpdateTabVisibility() {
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
  oBaseObj* selected = SelectedEntry(view);
  ListSortOrder& order = sortOrder_[list];
  order.Click(column);
  std::vector<oBaseObj*> rows = models_[list]->Rows();
  {
    BusyScope busy("sorting");
    SortRows(rows, column, order.Descending);
  }
  QSignalBlocker block(view->selectionModel());
  models_[list]->SetRows(std::move(rows));
  SelectRow(view, models_[list]->RowOf(selected));
}

void TSwfForm::Search(EntryList list, const QString& text) {
  BusyScope busy("Searching");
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

QLineEdit* TSwfForm::SearchEdit(EntryList list) const {
  auto it = searches_.find(list);
  return it == searches_.end() ? nullptr : it->second;
}

void TSwfForm::TabChanged(int tab) {
  const bool bottom = tab != TabInstanceNames && tab != TabFrameLabels && tab != TabSpecialTags;
  panelBot_->setVisible(bottom);
  panelRight_->setVisible(tab != TabScripts);
  HelpTopic() = TabHelpTopic(tab);
  if (tab == TabTimeline) ttl_->setFocus();
}

// --- Selection ---

SelectionView TSwfForm::FocusedView() const {
  const QWidget* focus = QApplication::focusWidget();
  for (auto [list, view] : kListViews) {
    if (focus && focus == views_.at(list)) return view;
  }
  switch (tabs_->currentIndex()) {
    case TabTimeline:
      return SelectionView::Timeline;
    case TabFrames:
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

void TSwfForm::SelectionChanged(int flags) {
  if (!movie_) return;
  const SelectionView view = FocusedView();
  if (view == SelectionView::Timeline) {
    manager_.SelectTimeline(tx_, ty_, tx2_, ty2_);
  } else {
    const auto* it = std::find_if(std::begin(kListViews), std::end(kListViews),
                                  [view](const auto& pair) { return pair.second == view; });
    manager_.Select(view, it == std::end(kListViews) ? nullptr : SelectedEntry(views_[it->first]));
  }
  manager_.SkipFlags = flags;
  ScheduleUpdate(&manager_);
  UpdateActions();
}

void TSwfForm::TimelineSelected(int x, int y, int x2, int y2) {
  tx_ = x;
  ty_ = y;
  tx2_ = x2;
  ty2_ = y2;
  SelectionChanged(0);
}

void TSwfForm::UpdateActions() {
  const bool script = manager_.ScriptObject && ScriptPaneLineCount(scriptPane_) > 0;
  Action("ActionCopyText")->setEnabled(script);
  Action("ActionSaveText")->setEnabled(script);
  const bool save = manager_.SaveObject != nullptr;
  Action("ActionOpenSelectedNew")->setEnabled(save && !source_.SpecialView);
  Action("ActionOpenSelectedNewSpecial")->setEnabled(save && !source_.SpecialView);
  Action("ActionSaveSelected")->setEnabled(save);
  Action("ActionExportSelected")
      ->setEnabled(movie_ && ExportableCharacter(manager_.SaveObject, movie_->MovieDict));
  const bool trace = manager_.TraceEntry != nullptr;
  for (const char* name : {"ActionTraceSelected", "ActionCopyInsNam", "ActionCopyFrLab"})
    Action(name)->setEnabled(trace);
  const uint8_t id = trace ? manager_.TraceEntry->ObjectID : 0;
  Action("ActionHexView")->setEnabled(id == ObjID::LibraryEntry || id == ObjID::SpecialTagEntry);
  const QTreeWidgetItem* row = objInfo_->currentItem();
  Action("ActionCopyValue")->setEnabled(row && !row->text(1).isEmpty());
  const bool timeline = ttl_->HasData();
  for (const char* name : {"ActionColAni", "ActionColSymTyp", "ActionLegend"})
    Action(name)->setEnabled(timeline);
  if (timeline) {
    Action("ActionColAni")->setChecked(ttl_->ColorMode() == 0);
    Action("ActionColSymTyp")->setChecked(ttl_->ColorMode() == 1);
  }
}

// --- Options ---

void TSwfForm::SetShowLong() {
  manager_.ScriptLimit = Action("ActionShowLong")->isChecked() ? -1 : options_.ShortDecompile;
}

void TSwfForm::SetPreviewMode(QAction* toggled) {
  QAction* enable = Action("ActionEnaActs");
  QAction* stop = Action("ActionStopActs");
  if (toggled->isChecked()) (toggled == enable ? stop : enable)->setChecked(false);
  manager_.ActionsMode = stop->isChecked() ? 1 : enable->isChecked() ? 0 : 2;
  SelectionChanged(6);
}

void TSwfForm::ToggleF5Mode() {
  QAction* f5 = Action("ActionF5Mode");
  if (movie_->Version() > 4) {
    f5->setChecked(true);
    return;
  }
  manager_.FlashVersion = f5->isChecked() ? 5 : movie_->Version();
  SelectionChanged(5);
}

void TSwfForm::ToggleShowUnmodFrames() {
  QTableView* frames = views_[EntryList::Frames];
  const auto* selected = static_cast<const FrameEntry*>(SelectedEntry(frames));
  const int32_t remembered = selected ? selected->FrameIndex : -1;
  RebuildFrames();
  int row = 0;
  if (remembered >= 0) {
    const auto& rows = models_[EntryList::Frames]->Rows();
    row = static_cast<int>(rows.size()) - 1;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (static_cast<FrameEntry*>(rows[i])->FrameIndex >= remembered) {
        row = static_cast<int>(i);
        break;
      }
    }
  }
  tabs_->setCurrentIndex(TabFrames);
  SelectRow(frames, row);
  frames->setFocus();
  lastFramesList_ = 1;
}

void TSwfForm::ToggleShowUnmodLayers() {
  manager_.ShowUnmodifiedLayers = Action("ActionShowUnmodLayers")->isChecked();
  FramesRowChanged();
  tabs_->setCurrentIndex(TabFrames);
  QTableView* frames = views_[EntryList::Frames];
  frames->setFocus();
  lastFramesList_ = 1;
  if (SelectedRow(frames) >= 0) frames->scrollTo(frames->model()->index(SelectedRow(frames), 0));
  SelectionChanged(0);
}

void TSwfForm::ToggleLibraryFilter(int /*filter*/) {
  RebuildLibrary();
  tabs_->setCurrentIndex(TabLibrary);
}

bool TSwfForm::SwitchLibraryFiltersOn() {
  bool switched = false;
  for (const FilterCommand& f : kFilters) {
    QAction* filter = Action(f.name);
    if (filter->isChecked()) continue;
    filter->setChecked(true);
    switched = true;
  }
  return switched;
}

void TSwfForm::ApplyOptionsToActions() {
  for (int i = 0; i < kLibraryFilterCount; ++i)
    Action(kFilters[i].name)->setChecked(options_.LibraryFilters[static_cast<size_t>(i)]);
  Action("ActionShowUnmodFrames")->setChecked(options_.ShowUnmodifiedFrames);
  Action("ActionShowUnmodLayers")->setChecked(options_.ShowUnmodifiedLayers);
  Action("ActionShowLong")->setChecked(options_.ShowLongActionScripts);
  Action("ActionWordWrap")->setChecked(options_.WordWrapActionScripts);
  Action("ActionColorize")->setChecked(options_.ColorizeActionScripts);
  Action("ActionPcode")->setChecked(options_.PcodeMode);
  Action("ActionColAni")->setChecked(options_.TimelineColorize == 0);
  Action("ActionColSymTyp")->setChecked(options_.TimelineColorize == 1);
  if (ttl_->HasData()) ttl_->SetColorMode(options_.TimelineColorize);
  manager_.Pcode = options_.PcodeMode;
  manager_.Colorize = options_.ColorizeActionScripts;
  manager_.ShowUnmodifiedLayers = options_.ShowUnmodifiedLayers;
  SetShowLong();
  scriptPane_->setLineWrapMode(options_.WordWrapActionScripts ? QTextEdit::WidgetWidth
                                                              : QTextEdit::NoWrap);
}

void TSwfForm::ApplyLayout() {
  resize(options_.Width, options_.Height);
  mainSplitter_->setSizes(
      {std::max(90, options_.Height - options_.PanelBotHeight), options_.PanelBotHeight});
  bottomSplitter_->setSizes(
      {std::max(90, options_.Width - options_.PanelRightWidth), options_.PanelRightWidth});
  framesSplitter_->setSizes(
      {options_.FramesListViewWidth, std::max(90, options_.Width - options_.FramesListViewWidth)});
  for (EntryList list : kAllLists) {
    const std::vector<int>& widths = options_.ColumnWidths[static_cast<size_t>(list)];
    for (size_t c = 0; c < widths.size(); ++c)
      views_[list]->setColumnWidth(static_cast<int>(c), widths[c]);
  }
  const std::vector<int>& info = options_.ColumnWidths[static_cast<size_t>(SwfList::ObjInfo)];
  for (size_t c = 0; c < info.size(); ++c) objInfo_->setColumnWidth(static_cast<int>(c), info[c]);
}

void TSwfForm::ApplyScriptFont() {
  QFont font(ToQt(options_.FontName));
  font.setPixelSize(std::max(1, std::abs(options_.FontHeight)));
  font.setBold(options_.FontStyle & 1);
  font.setItalic(options_.FontStyle & 2);
  font.setUnderline(options_.FontStyle & 4);
  font.setStrikeOut(options_.FontStyle & 8);
  font.setStyleHint(QFont::Monospace);
  scriptPane_->append(QStringLiteral("Updating font"));
  scriptPane_->setFont(font);
  scriptPane_->document()->setDefaultFont(font);
  ClearScriptPane(scriptPane_);
}

void TSwfForm::ReadWindowSettings() {
  if (QWidget* frame = parentWidget(); frame && frame->isMaximized()) frame->showNormal();
  SwfWindowSettings read;
  bool ok = false;
  if (main_) {
    try {
      ok = ReadSwfSettings(main_->Settings().Read(), read);
    } catch (const std::exception&) {
      ok = false;
    }
  }
  options_ = ok ? read : SwfWindowSettings::BuiltInLayout();
  if (!ok) {
    if (QWidget* frame = parentWidget()) frame->move(0, 0);
    options_.SaveASDir.clear();
    options_.PcodeMode = false;
    options_.State = WindowState::Normal;
  }
  if (options_.SaveASDir != "*") saveASDir_ = options_.SaveASDir;
  ApplyOptionsToActions();
  ApplyLayout();
  ApplyScriptFont();
  if (isVisible() && parentWidget()) {
    if (options_.State == WindowState::Maximized) parentWidget()->showMaximized();
    if (options_.State == WindowState::Minimized) parentWidget()->showMinimized();
  }
}

void TSwfForm::CaptureLayout() {
  const QList<int> main = mainSplitter_->sizes(), bottom = bottomSplitter_->sizes(),
                   frames = framesSplitter_->sizes();
  options_.Width = width();
  options_.Height = height();
  if (main.size() == 2 && panelBot_->isVisible()) options_.PanelBotHeight = main[1];
  if (bottom.size() == 2 && panelRight_->isVisible()) options_.PanelRightWidth = bottom[1];
  if (frames.size() == 2) options_.FramesListViewWidth = frames[0];
  for (EntryList list : kAllLists) {
    std::vector<int>& widths = options_.ColumnWidths[static_cast<size_t>(list)];
    for (size_t c = 0; c < widths.size(); ++c)
      widths[c] = views_[list]->columnWidth(static_cast<int>(c));
  }
  std::vector<int>& info = options_.ColumnWidths[static_cast<size_t>(SwfList::ObjInfo)];
  for (size_t c = 0; c < info.size(); ++c) info[c] = objInfo_->columnWidth(static_cast<int>(c));
  for (int i = 0; i < kLibraryFilterCount; ++i)
    options_.LibraryFilters[static_cast<size_t>(i)] = Action(kFilters[i].name)->isChecked();
  options_.ShowUnmodifiedFrames = Action("ActionShowUnmodFrames")->isChecked();
  options_.ShowUnmodifiedLayers = Action("ActionShowUnmodLayers")->isChecked();
  options_.ShowLongActionScripts = Action("ActionShowLong")->isChecked();
  options_.WordWrapActionScripts = Action("ActionWordWrap")->isChecked();
  options_.ColorizeActionScripts = Action("ActionColorize")->isChecked();
  options_.PcodeMode = Action("ActionPcode")->isChecked();
  options_.TimelineColorize = ttl_->HasData() ? ttl_->ColorMode() : options_.TimelineColorize;
  const QFont font = scriptPane_->font();
  options_.FontName = FromQt(font.family());
  // A font from the font dialog comes in points: its height in pixels is what it shows as.
  const int pixels = QFontInfo(font).pixelSize();
  if (pixels > 0) options_.FontHeight = -pixels;
  options_.FontStyle = FontStyleBits(font);
}

void TSwfForm::WriteWindowSettings() {
  if (!main_ || main_->Settings().ReadOnly()) return;
  QWidget* frame = parentWidget();
  const bool maximized = frame && frame->isMaximized();
  options_.State = maximized                       ? WindowState::Maximized
                   : frame && frame->isMinimized() ? WindowState::Minimized
                                                   : WindowState::Normal;
  if (maximized) frame->showNormal();
  CaptureLayout();
  if (maximized) frame->showMaximized();
  main_->Settings().Update([this](IniFile& ini) { WriteSwfSettings(ini, options_); });
}

// A Yes/No question, counted as a modal dialog while it is up.
bool TSwfForm::AskYes(const char* question) {
  ModalDialogScope scope;
  return QMessageBox::question(this, QString::fromLatin1(kAppTitle),
                               QString::fromLatin1(question)) == QMessageBox::Yes;
}

void TSwfForm::SaveOptionsAsDefault() {
  if (AskYes("Save options and layout as default?")) WriteWindowSettings();
}

void TSwfForm::LoadDefaultOptions() {
  if (!AskYes("Load default options and layout?")) return;
  ReadWindowSettings();
  RefreshViews();
  tabs_->setCurrentIndex(TabFrames);
  QTableView* frames = views_[EntryList::Frames];
  if (SelectedRow(frames) < 0) SelectRow(frames, 0);
  frames->setFocus();
  lastFramesList_ = 1;
  SelectionChanged(0);
}

}  // namespace trevanne::app
