#include "app/SwfPopupMenus.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>

#include "app/CommandGuard.h"
#include "app/SwfForm.h"
#include "app/SwfLists.h"
#include "app/SwfOpenCommands.h"
#include "app/SwfSaveCommands.h"
#include "app/SwfTraceCommands.h"
#include "app/TimelineHost.h"
#include "decompiler/ScriptEntries.h"

namespace trevanne::app {
namespace {

constexpr EntryList kAllLists[] = {
    EntryList::Frames,      EntryList::Layers,  EntryList::Library,    EntryList::InstanceNames,
    EntryList::FrameLabels, EntryList::Scripts, EntryList::SpecialTags};

void SetBold(QAction* action) {
  QFont font = action->font();
  font.setBold(true);
  action->setFont(font);
}

QString Latin1(const char* text) {
  return QString::fromLatin1(text);
}

}  // namespace

SwfPopupMenus::SwfPopupMenus(TSwfForm& window) : window_(window) {
  for (EntryList list : kAllLists) {
    QTableView* view = window_.ListView(list);
    QObject::connect(view, &QWidget::customContextMenuRequested, &window_,
                     [this, list](const QPoint& pos) { ShowListMenu(list, pos); });
    QObject::connect(view, &QAbstractItemView::doubleClicked, &window_,
                     [this, list] { ListDoubleClicked(list); });
  }
  TtlForm* timeline = window_.Timeline();
  QObject::connect(timeline, &TtlForm::LayerRightClick, &window_,
                   [this](int row, const QPoint& pos) { ShowTimelineMenu(0, row, true, pos); });
  QObject::connect(
      timeline, &TtlForm::FrameRightClick, &window_,
      [this](int frame, int row, const QPoint& pos) { ShowTimelineMenu(frame, row, false, pos); });
  QObject::connect(window_.ScriptPane(), &QWidget::customContextMenuRequested, &window_,
                   [this](const QPoint& pos) { ShowScriptPaneMenu(pos); });
  QObject::connect(window_.PropertyList(), &QWidget::customContextMenuRequested, &window_,
                   [this](const QPoint& pos) { ShowPropertyMenu(pos); });
}

QAction* SwfPopupMenus::AddItem(QMenu& menu, const QString& caption, std::function<void()> command,
                                bool enabled, const char* hint) {
  QAction* item = menu.addAction(caption);
  item->setEnabled(enabled);
  if (hint) item->setStatusTip(Latin1(hint));
  QObject::connect(item, &QAction::triggered, &window_,
                   [command = std::move(command)] { RunCommand(command); });
  return item;
}

void SwfPopupMenus::ListDoubleClicked(EntryList list) {
  RunCommand([this, list] {
    window_.SelectionChanged(SkipUpdate::Nothing);
    FlushUpdate();
    switch (list) {
      case EntryList::Library:
        window_.OpenSelectedNew(true);
        break;
      case EntryList::SpecialTags:
        window_.OpenCommands().HexView();
        break;
      default:
        window_.TraceSelected(false);
        break;
    }
  });
}

void SwfPopupMenus::AddFramesItems(QMenu& menu) {
  const bool trace = window_.TraceCommands().CanTrace();
  SetBold(AddItem(
      menu, Latin1("Trace in Timeline"), [this] { window_.TraceSelected(false); }, trace,
      "Trace selected in Timeline"));
  AddItem(
      menu, Latin1("Open in &New Window"), [this] { window_.OpenSelectedNew(false); },
      window_.OpenCommands().CanOpen());
  AddItem(
      menu, Latin1("Sa&ve as Swf"), [this] { window_.SaveCommands().SaveSelected(); },
      window_.SaveCommands().CanSave());
  menu.addSeparator();
  AddActions(&menu, window_.Actions(), {SwfAction::ShowUnmodifiedFrames, SwfAction::MovieInfo});
}

void SwfPopupMenus::AddLayersItems(QMenu& menu) {
  const bool trace = window_.TraceCommands().CanTrace();
  const bool open = window_.OpenCommands().CanOpen();
  SetBold(AddItem(
      menu, Latin1("Trace in Library"), [this] { window_.TraceSelected(false); }, trace,
      "Trace selected in Library"));
  AddItem(
      menu, Latin1("Trace in &Timeline"), [this] { window_.TraceSelected(true); }, trace);
  AddItem(
      menu, Latin1("Open in N&ew Window Special"), [this] { window_.OpenSelectedNew(true); }, open);
  AddItem(
      menu, Latin1("Open in &New window"), [this] { window_.OpenSelectedNew(false); }, open);
  AddItem(
      menu, Latin1("Sa&ve as Swf"), [this] { window_.SaveCommands().SaveSelected(); },
      window_.SaveCommands().CanSave());
  menu.addSeparator();
  menu.addAction(window_.Action(SwfAction::ShowUnmodifiedLayers));
}

void SwfPopupMenus::AddLibraryItems(QMenu& menu) {
  const bool trace = window_.TraceCommands().CanTrace();
  const bool open = window_.OpenCommands().CanOpen();
  SetBold(AddItem(
      menu, Latin1("Open in N&ew Window Special"), [this] { window_.OpenSelectedNew(true); },
      open));
  AddItem(
      menu, Latin1("Open in &New Window"), [this] { window_.OpenSelectedNew(false); }, open);
  AddItem(
      menu, Latin1("Trace in &Timeline"), [this] { window_.TraceSelected(true); }, trace);
  AddItem(
      menu, Latin1("Trace in &Frames"), [this] { window_.TraceSelected(false); }, trace,
      "Trace selected in Frames");
  AddItem(
      menu, Latin1("Sa&ve as Swf"), [this] { window_.SaveCommands().SaveSelected(); },
      window_.SaveCommands().CanSave());
  menu.addAction(window_.Action(SwfAction::HexView));
  menu.addSeparator();
  AddItem(menu, Latin1("Save All &Library Symbols as Swf"), [this] { window_.SaveAllSymbols(); });
}

void SwfPopupMenus::AddNameItems(QMenu& menu, bool instanceNames) {
  SetBold(AddItem(
      menu, Latin1("&Trace"), [this] { window_.TraceSelected(false); },
      window_.TraceCommands().CanTrace()));
  AddItem(
      menu, Latin1(instanceNames ? "Open Frame in &New Window" : "Open Frame in &New window"),
      [this] { window_.OpenSelectedNew(false); }, window_.OpenCommands().CanOpen());
  AddItem(
      menu, Latin1("Sa&ve Frame as Swf"), [this] { window_.SaveCommands().SaveSelected(); },
      window_.SaveCommands().CanSave());
  menu.addAction(
      window_.Action(instanceNames ? SwfAction::CopyInstanceName : SwfAction::CopyFrameLabel));
}

void SwfPopupMenus::AddScriptsItems(QMenu& menu) {
  const auto* entry =
      static_cast<ScriptEntry*>(SelectedEntry(window_.ListView(EntryList::Scripts)));
  const bool open = window_.OpenCommands().CanOpen();
  SetBold(AddItem(
      menu, Latin1("&Trace"), [this] { window_.TraceSelected(false); },
      window_.TraceCommands().CanTrace()));
  AddItem(
      menu, Latin1("Open in N&ew Window Special"), [this] { window_.OpenSelectedNew(true); },
      open && entry && entry->Kind == ScriptEntry::ButtonScript);
  AddItem(
      menu, Latin1("Open in &New window"), [this] { window_.OpenSelectedNew(false); }, open);
  AddItem(
      menu, Latin1("Sa&ve as Swf"), [this] { window_.SaveCommands().SaveSelected(); },
      window_.SaveCommands().CanSave());
  AddActions(&menu, window_.Actions(), {SwfAction::SaveScriptText, SwfAction::CopyScriptText});
  menu.addSeparator();
  AddItem(
      menu, Latin1("Save Swf Data as Text"), [this] { window_.SaveSwfDataAsText(); }, true,
      "Save all action scripts as text");
}

void SwfPopupMenus::AddSpecialTagsItems(QMenu& menu) {
  menu.addAction(window_.Action(SwfAction::HexView));
  SetBold(menu.actions().front());
  AddItem(
      menu, Latin1("&Trace"), [this] { window_.TraceSelected(false); },
      window_.TraceCommands().CanTrace());
  AddItem(
      menu, Latin1("Sa&ve as Swf"), [this] { window_.SaveCommands().SaveSelected(); },
      window_.SaveCommands().CanSave());
}

void SwfPopupMenus::ShowListMenu(EntryList list, const QPoint& pos) {
  QTableView* view = window_.ListView(list);
  RunGuarded([this, view] {
    view->setFocus();
    window_.SelectionChanged(SkipUpdate::Nothing);
    FlushUpdate();
    window_.UpdateActions();
  });
  QMenu menu(&window_);
  switch (list) {
    case EntryList::Frames:
      AddFramesItems(menu);
      break;
    case EntryList::Layers:
      AddLayersItems(menu);
      break;
    case EntryList::Library:
      AddLibraryItems(menu);
      break;
    case EntryList::InstanceNames:
    case EntryList::FrameLabels:
      AddNameItems(menu, list == EntryList::InstanceNames);
      break;
    case EntryList::Scripts:
      AddScriptsItems(menu);
      break;
    case EntryList::SpecialTags:
      AddSpecialTagsItems(menu);
      break;
  }
  menu.exec(view->viewport()->mapToGlobal(pos));
}

void SwfPopupMenus::ShowTimelineMenu(int frame, int row, bool layerHeader,
                                     const QPoint& globalPos) {
  const TimelineCells& cells = window_.TimelineSelection();
  if (layerHeader ? row != cells.y : !cells.Contains(frame, row)) return;
  RunGuarded([] { FlushUpdate(); });
  const UpdateManager& manager = window_.Manager();
  const bool open = window_.OpenCommands().CanOpen();
  QMenu menu(&window_);
  AddItem(
      menu, QStringLiteral("Trace in Frames"), [this] { window_.TraceSelected(false); },
      window_.TraceCommands().CanTrace(), "Trace selected in Frames");
  const bool resolves = manager.Cell && manager.Cell->Character(&window_.Movie().MovieDict);
  AddItem(
      menu, QStringLiteral("Trace in &Library"), [this] { window_.TraceSelected(true); }, resolves);
  AddItem(
      menu, QStringLiteral("Open Selection in N&ew Window Special"),
      [this] { window_.OpenSelectedNew(true); }, open);
  AddItem(
      menu, QStringLiteral("Open Selection in &New window"),
      [this] { window_.OpenSelectedNew(false); }, open);
  const QString save =
      layerHeader
          ? QStringLiteral("Save Layer %1 (depth %2)").arg(cells.y).arg(manager.DepthOfRow(cells.y))
          : QStringLiteral("Save selection as Swf");
  AddItem(
      menu, save, [this] { window_.SaveCommands().SaveSelected(); },
      window_.SaveCommands().CanSave());
  menu.addSeparator();
  AddItem(menu, QStringLiteral("Save All &Layers as Swf"), [this] { window_.SaveAllLayers(); });
  menu.exec(globalPos);
}

void SwfPopupMenus::ShowScriptPaneMenu(const QPoint& pos) {
  window_.UpdateActions();
  QMenu menu(&window_);
  AddActions(&menu, window_.Actions(),
             {SwfAction::CopyScriptText, SwfAction::SaveScriptText, SwfAction::ChangeScriptFont,
              SwfAction::ShowLongScripts, SwfAction::WordWrapScripts, SwfAction::ColorizeScripts,
              SwfAction::Pcode, SwfAction::F5Mode});
  menu.exec(window_.ScriptPane()->mapToGlobal(pos));
}

void SwfPopupMenus::ShowPropertyMenu(const QPoint& pos) {
  window_.UpdateActions();
  QMenu menu(&window_);
  menu.addAction(window_.Action(SwfAction::CopyPropertyValue));
  menu.exec(window_.PropertyList()->viewport()->mapToGlobal(pos));
}

}  // namespace trevanne::app
