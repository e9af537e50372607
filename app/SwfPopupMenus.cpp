/*
 * Builds a fresh context menu at each right click and routes the choice to the window's open,
 * save, trace and text commands. Items read their enabled state once, while the menu is built, so
 * a click on a list first brings the selection and the shared actions up to date. Some items are
 * made for one showing, others are actions the window owns and shows elsewhere too. The bold item
 * of a list's menu is the command that ListDoubleClicked runs for that list, so the two have to be
 * changed together.
 */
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

// A list named here gets a context menu and a double click. It also needs a row in kMenus of
// ShowListMenu, or its menu has no items.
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

// The lambdas hold this, while the connections end with window_, so this object has to live as
// long as the views can send signals. A view sends customContextMenuRequested only under the
// Qt::CustomContextMenu policy, which has to be set on it for its menu to appear.
SwfPopupMenus::SwfPopupMenus(TSwfForm& window) : window_(window) {
  for (EntryList list : kAllLists) {
    QTableView* view = window_.ListView(list);
    QObject::connect(view, &QWidget::customContextMenuRequested, &window_,
                     [this, list](const QPoint& pos) { ShowListMenu(list, pos); });
    QObject::connect(view, &QAbstractItemView::doubleClicked, &window_,
                     [this, list] { ListDoubleClicked(list); });
  }
  // A layer header belongs to no frame, so its click passes frame 0 together with layerHeader
  // true.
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

// The new action belongs to menu and goes with it, and so does the command moved into the
// connection. A null hint leaves the status tip unset.
QAction* SwfPopupMenus::AddItem(QMenu& menu, const QString& caption, std::function<void()> command,
                                bool enabled, const char* hint) {
  QAction* item = menu.addAction(caption);
  item->setEnabled(enabled);
  if (hint) item->setStatusTip(Latin1(hint));
  QObject::connect(item, &QAction::triggered, &window_,
                   [command = std::move(command)] { RunCommand(command); });
  return item;
}

// The selection is settled before the switch, because the commands act on what the update manager
// holds and not on the row clicked. Without the flush a double click could act on the row selected
// before.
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

// alternate picks the second target of an entry: a library symbol goes to the Frames list with
// false and to the timeline with true, a layer to the library with false and to the timeline with
// true.
QAction* SwfPopupMenus::AddTrace(QMenu& menu, const char* caption, bool alternate,
                                 const char* hint) {
  return AddItem(
      menu, Latin1(caption), [this, alternate] { window_.TraceSelected(alternate); },
      window_.TraceCommands().CanTrace(), hint);
}

QAction* SwfPopupMenus::AddOpen(QMenu& menu, const char* caption, bool special) {
  return AddItem(
      menu, Latin1(caption), [this, special] { window_.OpenSelectedNew(special); },
      window_.OpenCommands().CanOpen());
}

// The caption is a QString, unlike those of AddTrace and AddOpen, because the timeline menu puts a
// row and a depth into it.
QAction* SwfPopupMenus::AddSave(QMenu& menu, const QString& caption) {
  return AddItem(
      menu, caption, [this] { window_.SaveCommands().SaveSelected(); },
      window_.SaveCommands().CanSave());
}

void SwfPopupMenus::AddFramesItems(QMenu& menu) {
  SetBold(AddTrace(menu, "Trace in Timeline", false, "Trace selected in Timeline"));
  AddOpen(menu, "Open in &New Window", false);
  AddSave(menu, Latin1("Sa&ve as Swf"));
  menu.addSeparator();
  AddActions(&menu, window_.Actions(), {SwfAction::ShowUnmodifiedFrames, SwfAction::MovieInfo});
}

void SwfPopupMenus::AddLayersItems(QMenu& menu) {
  SetBold(AddTrace(menu, "Trace in Library", false, "Trace selected in Library"));
  AddTrace(menu, "Trace in &Timeline", true);
  AddOpen(menu, "Open in N&ew Window Special", true);
  AddOpen(menu, "Open in &New window", false);
  AddSave(menu, Latin1("Sa&ve as Swf"));
  menu.addSeparator();
  menu.addAction(window_.Action(SwfAction::ShowUnmodifiedLayers));
}

void SwfPopupMenus::AddLibraryItems(QMenu& menu) {
  SetBold(AddOpen(menu, "Open in N&ew Window Special", true));
  AddOpen(menu, "Open in &New Window", false);
  AddTrace(menu, "Trace in &Timeline", true);
  AddTrace(menu, "Trace in &Frames", false, "Trace selected in Frames");
  AddSave(menu, Latin1("Sa&ve as Swf"));
  menu.addAction(window_.Action(SwfAction::HexView));
  menu.addAction(window_.Action(SwfAction::ExportSelected));
  menu.addSeparator();
  // This command takes no selection, so it keeps the default of being enabled.
  AddItem(menu, Latin1("Save All &Library Symbols as Swf"), [this] { window_.SaveAllSymbols(); });
}

// Both lists share these items; the flag changes only the caption of the open item and which copy
// action is added.
void SwfPopupMenus::AddNameItems(QMenu& menu, bool instanceNames) {
  SetBold(AddTrace(menu, "&Trace", false));
  AddOpen(menu, instanceNames ? "Open Frame in &New Window" : "Open Frame in &New window", false);
  AddSave(menu, Latin1("Sa&ve Frame as Swf"));
  menu.addAction(
      window_.Action(instanceNames ? SwfAction::CopyInstanceName : SwfAction::CopyFrameLabel));
}

void SwfPopupMenus::AddInstanceNameItems(QMenu& menu) {
  AddNameItems(menu, true);
}

void SwfPopupMenus::AddFrameLabelItems(QMenu& menu) {
  AddNameItems(menu, false);
}

void SwfPopupMenus::AddScriptsItems(QMenu& menu) {
  const auto* entry =
      static_cast<ScriptEntry*>(SelectedEntry(window_.ListView(EntryList::Scripts)));
  SetBold(AddTrace(menu, "&Trace", false));
  // Only a button's script opens its symbol as a special view.
  QAction* special = AddOpen(menu, "Open in N&ew Window Special", true);
  // This can only narrow the rule of AddOpen: an item that CanOpen disabled stays disabled, and so
  // does one with no selected entry or with a script of another kind.
  special->setEnabled(special->isEnabled() && entry && entry->Kind == ScriptEntry::ButtonScript);
  AddOpen(menu, "Open in &New window", false);
  AddSave(menu, Latin1("Sa&ve as Swf"));
  AddActions(&menu, window_.Actions(), {SwfAction::SaveScriptText, SwfAction::CopyScriptText});
  menu.addSeparator();
  AddItem(
      menu, Latin1("Save Swf Data as Text"), [this] { window_.SaveSwfDataAsText(); }, true,
      "Save all action scripts as text");
}

void SwfPopupMenus::AddSpecialTagsItems(QMenu& menu) {
  menu.addAction(window_.Action(SwfAction::HexView));
  // Adding an existing action returns nothing to pass on, so it is fetched back as the first of
  // the menu. HexView therefore has to be added before the other items.
  SetBold(menu.actions().front());
  AddTrace(menu, "&Trace", false);
  AddSave(menu, Latin1("Sa&ve as Swf"));
  menu.addAction(window_.Action(SwfAction::ExportSelected));
}

void SwfPopupMenus::ShowListMenu(EntryList list, const QPoint& pos) {
  QTableView* view = window_.ListView(list);
  // The order matters: the selection is reported, the pending update is carried out, and only then
  // do the shared actions take their state from it. The menu is filled after that, so both kinds
  // of item describe the row under the click.
  RunGuarded([this, view] {
    view->setFocus();
    window_.SelectionChanged(SkipUpdate::Nothing);
    FlushUpdate();
    window_.UpdateActions();
  });
  QMenu menu(&window_);
  using AddItems = void (SwfPopupMenus::*)(QMenu&);
  constexpr std::pair<EntryList, AddItems> kMenus[] = {
      {EntryList::Frames, &SwfPopupMenus::AddFramesItems},
      {EntryList::Layers, &SwfPopupMenus::AddLayersItems},
      {EntryList::Library, &SwfPopupMenus::AddLibraryItems},
      {EntryList::InstanceNames, &SwfPopupMenus::AddInstanceNameItems},
      {EntryList::FrameLabels, &SwfPopupMenus::AddFrameLabelItems},
      {EntryList::Scripts, &SwfPopupMenus::AddScriptsItems},
      {EntryList::SpecialTags, &SwfPopupMenus::AddSpecialTagsItems}};
  // Each list has one row in kMenus, so one function fills the menu.
  for (auto [kind, addItems] : kMenus) {
    if (kind == list) (this->*addItems)(menu);
  }
  // For a scroll area Qt gives the click in viewport coordinates, so the viewport does the
  // mapping; the view itself would be off by its headers.
  menu.exec(view->viewport()->mapToGlobal(pos));
}

void SwfPopupMenus::ShowTimelineMenu(int frame, int row, bool layerHeader,
                                     const QPoint& globalPos) {
  const TimelineCells& cells = window_.TimelineSelection();
  // A click outside the selected cells opens no menu, since the items would act on a selection
  // other than the place clicked.
  if (!cells.HoldsClick(frame, row, layerHeader)) return;
  RunGuarded([] { FlushUpdate(); });
  const UpdateManager& manager = window_.Manager();
  QMenu menu(&window_);
  AddTrace(menu, "Trace in Frames", false, "Trace selected in Frames");
  // The library item needs a cell whose character is found in the movie's dictionary. This result
  // replaces the state that AddTrace set from CanTrace.
  const bool resolves = manager.Cell && manager.Cell->Character(&window_.Movie().MovieDict);
  AddTrace(menu, "Trace in &Library", true)->setEnabled(resolves);
  AddOpen(menu, "Open Selection in N&ew Window Special", true);
  AddOpen(menu, "Open Selection in &New window", false);
  // The header caption takes row and depth from the selection after the flush: row 3 at depth 12
  // reads "Save Layer 3 (depth 12)".
  AddSave(
      menu,
      layerHeader
          ? QStringLiteral("Save Layer %1 (depth %2)").arg(cells.y).arg(manager.DepthOfRow(cells.y))
          : QStringLiteral("Save selection as Swf"));
  menu.addSeparator();
  AddItem(menu, QStringLiteral("Save All &Layers as Swf"), [this] { window_.SaveAllLayers(); });
  menu.exec(globalPos);
}

void SwfPopupMenus::ShowScriptPaneMenu(const QPoint& pos) {
  // Every item here is one of the window's shared actions, so refreshing those is all the
  // preparation the menu needs.
  window_.UpdateActions();
  QMenu menu(&window_);
  AddActions(&menu, window_.Actions(),
             {SwfAction::CopyScriptText, SwfAction::SaveScriptText, SwfAction::ChangeScriptFont,
              SwfAction::ShowLongScripts, SwfAction::WordWrapScripts, SwfAction::ColorizeScripts,
              SwfAction::Pcode, SwfAction::F5Mode});
  menu.exec(window_.ScriptPane()->mapToGlobal(pos));
}

void SwfPopupMenus::ShowPropertyMenu(const QPoint& pos) {
  // Whether a value can be copied depends on the current row of the property list, so the state is
  // refreshed at each click.
  window_.UpdateActions();
  QMenu menu(&window_);
  menu.addAction(window_.Action(SwfAction::CopyPropertyValue));
  menu.exec(window_.PropertyList()->viewport()->mapToGlobal(pos));
}

}  // namespace trevanne::app
