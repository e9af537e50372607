/*
 * Creates a window's QActions from one constant table and connects commands to them. The rows
 * stand in the order of the enum, which is checked at compile time, and the enum value indexes
 * both the action array and the bound flags. The constructor makes the actions, Bind then gives
 * one its command, and Unbound tells which ids still have none. Menus and tool bars filled through
 * AddActions share these same objects, so a checked or disabled state shows everywhere at once.
 */
#include "app/SwfActions.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include "app/CommandGuard.h"
#include "app/SwfImages.h"

namespace trevanne::app {

using A = SwfAction;

namespace {

// The array's size comes from SwfAction::Count, so one row too many does not compile. One row too
// few leaves a zeroed last row with id 0 at index 38, which fails the order check below. A new
// action therefore needs its enum value and its row at the same position.
constexpr std::array<SwfActionRow, kSwfActionCount> kSwfActionRows = {{
    {A::MovieInfo, "ActionMovieInfo", "&Movie Information", 38, "F6", false, nullptr},
    {A::BackgroundColor, "ActionBkgColor", "Change &Background Color", 30, "Ctrl+B", false,
     nullptr},
    {A::EnablePreviewActions, "ActionEnaActs", "&Enable Actions in Preview Window", 36, "Ctrl+F7",
     true, nullptr},
    {A::StopPreviewActions, "ActionStopActs", "Convert Actions to Sto&p in Preview Window", 37,
     "Ctrl+P", true, nullptr},
    {A::ShowUnmodifiedFrames, "ActionShowUnmodFrames", "Show Unmodified &Frames", 19,
     "Ctrl+Shift+F", true, nullptr},
    {A::ShowUnmodifiedLayers, "ActionShowUnmodLayers", "Show Unmodified &Layers", 23,
     "Ctrl+Shift+L", true, nullptr},
    {A::ChangeScriptFont, "ActionChangeFont", "C&hange Actionscript Font", 29, "", false, nullptr},
    {A::ShowLongScripts, "ActionShowLong", "Show Lon&g Actionscripts", 26, "Ctrl+G", true, nullptr},
    {A::WordWrapScripts, "ActionWordWrap", "Word&wrap Actionscripts", 27, "Ctrl+W", true, nullptr},
    {A::ColorizeScripts, "ActionColorize", "Colori&ze Actionscripts", 28, "Ctrl+Alt+Z", true,
     nullptr},
    {A::Pcode, "ActionPcode", "&Show Actions as P-code", 45, "F11", true, nullptr},
    {A::F5Mode, "ActionF5Mode", "&Force Flash 5 Mode", 35, "F8", true, nullptr},
    {A::ShowClasses, "ActionShowClasses", "Show AS2 Cla&sses as Classes", -1, "", true, nullptr},
    {A::CopyScriptText, "ActionCopyText", "&Copy Actionscript (as Text)", 31, "F9", false, nullptr},
    {A::SaveScriptText, "ActionSaveText", "Sa&ve Actionscript (as Text)", 32, "F12", false,
     nullptr},
    {A::OpenSelectedNew, "ActionOpenSelectedNew", "Open Selected in &New window", 48,
     "Ctrl+Shift+N", false, nullptr},
    {A::OpenSelectedNewSpecial, "ActionOpenSelectedNewSpecial",
     "Open Selected in N&ew Window Special", 44, "Ctrl+N", false, nullptr},
    {A::TraceSelected, "ActionTraceSelected", "&Trace Selected", 34, "Ctrl+T", false, nullptr},
    {A::SaveSelected, "ActionSaveSelected", "Sa&ve Selected as Swf", 46, "Ctrl+F2", false, nullptr},
    {A::ExportSelected, "ActionExportSelected", "E&xport Selected...", -1, "", false, nullptr},
    {A::ShowMovieClips, "ActionShowMC", "Show Movie Clips", 3, "Ctrl+1", true, "Show MovieClips"},
    {A::ShowButtons, "ActionShowBut", "Show Buttons", 2, "Ctrl+2", true, "Show Buttons"},
    {A::ShowGraphics, "ActionShowGra", "Show Graphics", 1, "Ctrl+3", true, "Show Graphics"},
    {A::ShowTexts, "ActionShowTxt", "Show Text", 4, "Ctrl+4", true, "Show Text Symbols"},
    {A::ShowBitmaps, "ActionShowBmp", "Show Bitmaps", 8, "Ctrl+5", true, "Show Bitmaps"},
    {A::ShowSounds, "ActionShowSnd", "Show Sounds", 6, "Ctrl+6", true, "Show Sounds"},
    {A::ShowFonts, "ActionShowFnt", "Show Fonts", 7, "Ctrl+7", true, "Show Fonts"},
    {A::ShowImported, "ActionShowImp", "Show Imported Symbols", 11, "Ctrl+8", true,
     "Show Imported Symbols"},
    {A::ShowVideos, "ActionShowVid", "Show &Embedded Video", 13, "Ctrl+9", true,
     "Show Embedded Video Symbols"},
    {A::CopyInstanceName, "ActionCopyInsNam", "&Copy Name to Clipboard", 31, "", false, nullptr},
    {A::CopyFrameLabel, "ActionCopyFrLab", "&Copy Name to Clipboard", 31, "", false, nullptr},
    {A::CopyPropertyValue, "ActionCopyValue", "&Copy Value to Clipboard", 31, "", false, nullptr},
    {A::HexView, "ActionHexView", "&Hex View", -1, "", false, nullptr},
    {A::ColorizeAnimations, "ActionColAni", "Colorize &Animations", -1, "", true, nullptr},
    {A::ColorizeSymbolTypes, "ActionColSymTyp", "Colorize Symbol &Types", -1, "", true, nullptr},
    {A::TimelineLegend, "ActionLegend", "View/Hide Le&gend", -1, "", false, nullptr},
    {A::SaveOptions, "ActionSaveOptions", "Save Options as D&efault", -1, "", false, nullptr},
    {A::LoadOptions, "ActionLoadOptions", "Load &Default Options", -1, "", false, nullptr},
    {A::FindInScripts, "ActionFindInScripts", "F&ind in Scripts...", -1, "Ctrl+F", false,
     "Search every script of the movie"},
}};

constexpr bool RowsInEnumOrder() {
  for (size_t i = 0; i < kSwfActionRows.size(); ++i) {
    // If the first two rows were swapped, row 0 would carry id 1 and the build would stop.
    if (static_cast<size_t>(kSwfActionRows[i].id) != i) return false;
  }
  return true;
}
// A row out of place would give an action another's object name.
static_assert(RowsInEnumOrder());

QAction* NewAction(const SwfActionRow& row, QWidget* window) {
  auto* action = new QAction(QString::fromLatin1(row.caption), window);
  action->setObjectName(QString::fromLatin1(row.objectName));
  if (row.icon >= 0) action->setIcon(SwfIcon(row.icon));
  if (row.shortcut[0] != '\0') {
    // PortableText reads names such as "Ctrl+B" the same way under every language, whereas native
    // text may use translated key names.
    action->setShortcut(
        QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText));
    // The key works while the focus is in the window or one of its children, so two windows
    // holding the same shortcuts do not compete for it. It takes effect through the addAction call
    // below; being the window's child object is not enough.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
  action->setCheckable(row.checkable);
  if (row.hint) {
    // Without a hint Qt derives the tool tip from the caption, and the status tip stays empty.
    action->setToolTip(QString::fromLatin1(row.hint));
    action->setStatusTip(QString::fromLatin1(row.hint));
  }
  window->addAction(action);
  return action;
}

}  // namespace

SwfActionTable::SwfActionTable(QWidget* window) {
  for (const SwfActionRow& row : kSwfActionRows) actions_[Index(row.id)] = NewAction(row, window);
}

QAction* SwfActionTable::Find(std::string_view objectName) const {
  for (const SwfActionRow& row : kSwfActionRows) {
    // The match is exact, including case.
    if (objectName == row.objectName) return actions_[Index(row.id)];
  }
  return nullptr;
}

void SwfActionTable::Bind(SwfAction id, std::function<void()> command) {
  bound_[Index(id)] = true;
  // Every call adds a connection, so binding an id twice would run both commands. The triggered
  // signal comes from a user's choice or a call of trigger(), not from setChecked(), so code that
  // checks an action itself must also do the work that follows. With the action as context, the
  // connection ends when the action is deleted.
  QObject::connect(actions_[Index(id)], &QAction::triggered, actions_[Index(id)],
                   [command = std::move(command)] { RunCommand(command); });
}

std::span<const SwfActionRow> SwfActionRows() {
  // The span points into constant static storage and stays valid for the whole run.
  return kSwfActionRows;
}

std::vector<SwfAction> SwfActionTable::Unbound() const {
  std::vector<SwfAction> unbound;
  for (const SwfActionRow& row : kSwfActionRows) {
    if (!bound_[Index(row.id)]) unbound.push_back(row.id);
  }
  return unbound;
}

void AddActions(QWidget* target, const SwfActionTable& actions,
                std::initializer_list<SwfAction> ids) {
  // The target only refers to the actions; the window given to the table keeps owning them.
  for (SwfAction id : ids) target->addAction(actions[id]);
}

}  // namespace trevanne::app
