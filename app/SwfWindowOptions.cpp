/*
 * Keeps three holders of the movie window's options in step: the check marks of the actions, the
 * fields of the update manager and the record settings_ that can be stored. Read fills settings_,
 * ApplyToActions and ApplyScriptFont push it out to the actions, manager, timeline and script
 * pane, and CaptureFromActions brings the shown state back. While the window is in use the check
 * marks lead: the handlers bound by the constructor read them, copy what the manager needs and
 * then ask the window for an update, with a flag that limits what is redone. Code that sets a mark
 * itself also writes the manager field that mirrors it.
 */
#include "app/SwfWindowOptions.h"

#include <QAction>
#include <QActionGroup>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <algorithm>

#include "app/AppState.h"
#include "app/MainForm.h"
#include "app/QtPlatform.h"
#include "app/ScriptPane.h"
#include "app/SwfForm.h"
#include "app/SwfLists.h"
#include "app/TimelineHost.h"
#include "core/Preferences.h"
#include "decompiler/ScriptEntries.h"
#include "views/FlashInfo.h"

namespace trevanne::app {
namespace {

// Packs the style into the bits that ApplyScriptFont tests, so both must change together. Bold and
// underlined gives 1 | 4 = 5.
int FontStyleBits(const QFont& font) {
  return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
         (font.strikeOut() ? 8 : 0);
}

QTextEdit::LineWrapMode WrapMode(bool wrap) {
  return wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap;
}

}  // namespace

SwfWindowOptions::SwfWindowOptions(TSwfForm& window) : window_(window) {
  SwfActionTable& actions = window_.Actions();
  // Set before the handlers below are bound, so this first check mark does not run SetPreviewMode.
  actions[SwfAction::StopPreviewActions]->setChecked(true);
  // A QActionGroup is exclusive by default, so checking one colouring unchecks the other. The
  // window is its parent and deletes it.
  auto* colors = new QActionGroup(&window_);
  colors->addAction(actions[SwfAction::ColorizeAnimations]);
  colors->addAction(actions[SwfAction::ColorizeSymbolTypes]);
  // These two are not put in an exclusive group because both may be off at once, which
  // SetPreviewMode turns into a mode of its own.
  for (SwfAction preview : {SwfAction::EnablePreviewActions, SwfAction::StopPreviewActions})
    actions.Bind(preview, [this, preview] { SetPreviewMode(Action(preview)); });
  actions.Bind(SwfAction::ShowUnmodifiedFrames, [this] { ToggleShowUnmodifiedFrames(); });
  actions.Bind(SwfAction::ShowUnmodifiedLayers, [this] { ToggleShowUnmodifiedLayers(); });
  for (int i = 0; i < kLibraryFilterCount; ++i) {
    // The handler does not capture i: whichever filter changed, the whole library list is built
    // again.
    actions.Bind(LibraryFilterAction(i), [this] {
      window_.RebuildLibrary();
      window_.Tabs()->setCurrentIndex(TabLibrary);
    });
  }
  BindScriptOptions();
  BindTimelineOptions();
  actions.Bind(SwfAction::SaveOptions, [this] { SaveAsDefault(); });
  actions.Bind(SwfAction::LoadOptions, [this] { LoadDefault(); });
}

void SwfWindowOptions::BindScriptOptions() {
  SwfActionTable& actions = window_.Actions();
  actions.Bind(SwfAction::ChangeScriptFont, [this] { ChangeFont(); });
  actions.Bind(SwfAction::ShowLongScripts, [this] {
    // The limit has to be in the manager before the update is asked for, or the script could be
    // made again with the old one.
    SetShowLong();
    window_.SelectionChanged(SkipUpdate::AllButScriptPane);
  });
  // Wrapping changes only how the pane lays out the text it already has, so no script update
  // follows.
  actions.Bind(SwfAction::WordWrapScripts, [this] { SetWordWrap(); });
  actions.Bind(SwfAction::ColorizeScripts, [this] {
    window_.Manager().Colorize = Action(SwfAction::ColorizeScripts)->isChecked();
    window_.SelectionChanged(SkipUpdate::AllButScriptPane);
  });
  actions.Bind(SwfAction::Pcode, [this] {
    window_.Manager().Pcode = Action(SwfAction::Pcode)->isChecked();
    window_.SelectionChanged(SkipUpdate::AllButScriptPane);
  });
  actions.Bind(SwfAction::F5Mode, [this] { ToggleF5Mode(); });
  // A preference: the settings keep it for every window and for the next session.
  actions.Bind(SwfAction::ShowClasses, [this] {
    Prefs().ShowClasses = Action(SwfAction::ShowClasses)->isChecked();
    window_.SelectionChanged(SkipUpdate::AllButScriptPane);
  });
}

void SwfWindowOptions::BindTimelineOptions() {
  SwfActionTable& actions = window_.Actions();
  // The modes 0 and 1 passed here are the numbers that ApplyToActions and UpdateActions compare
  // with to set the two check marks.
  actions.Bind(SwfAction::ColorizeAnimations, [this] {
    if (window_.Timeline()->HasData()) window_.Timeline()->SetColorMode(0);
  });
  actions.Bind(SwfAction::ColorizeSymbolTypes, [this] {
    if (window_.Timeline()->HasData()) window_.Timeline()->SetColorMode(1);
  });
  actions.Bind(SwfAction::TimelineLegend, [this] {
    if (window_.Timeline()->HasData()) window_.Timeline()->ToggleLegend();
  });
}

QAction* SwfWindowOptions::Action(SwfAction id) const {
  return window_.Action(id);
}

// Fills a local record first, so that a read that fails halfway never leaves settings_ partly
// overwritten. A null main counts as a failed read.
bool SwfWindowOptions::Read(TMainForm* main) {
  SwfWindowSettings read;
  bool ok = false;
  if (main) {
    try {
      ok = ReadSwfSettings(main->Settings().Read(), read);
    } catch (const std::exception&) {
      ok = false;
    }
  }
  settings_ = ok ? read : SwfWindowSettings::BuiltInLayout();
  // After a failed read these two are reset whatever the built-in layout holds for them.
  if (!ok) {
    settings_.SaveASDir.clear();
    settings_.PcodeMode = false;
  }
  return ok;
}

void SwfWindowOptions::ApplyToActions() {
  for (int i = 0; i < kLibraryFilterCount; ++i)
    Action(LibraryFilterAction(i))->setChecked(settings_.LibraryFilters[static_cast<size_t>(i)]);
  Action(SwfAction::ShowUnmodifiedFrames)->setChecked(settings_.ShowUnmodifiedFrames);
  Action(SwfAction::ShowUnmodifiedLayers)->setChecked(settings_.ShowUnmodifiedLayers);
  Action(SwfAction::ShowLongScripts)->setChecked(settings_.ShowLongActionScripts);
  Action(SwfAction::WordWrapScripts)->setChecked(settings_.WordWrapActionScripts);
  Action(SwfAction::ColorizeScripts)->setChecked(settings_.ColorizeActionScripts);
  Action(SwfAction::Pcode)->setChecked(settings_.PcodeMode);
  Action(SwfAction::ColorizeAnimations)->setChecked(settings_.TimelineColorize == 0);
  Action(SwfAction::ColorizeSymbolTypes)->setChecked(settings_.TimelineColorize == 1);
  // Without data the timeline is left alone and the mode just stays in settings_.
  if (window_.Timeline()->HasData()) window_.Timeline()->SetColorMode(settings_.TimelineColorize);
  UpdateManager& manager = window_.Manager();
  manager.Pcode = settings_.PcodeMode;
  manager.Colorize = settings_.ColorizeActionScripts;
  manager.ShowUnmodifiedLayers = settings_.ShowUnmodifiedLayers;
  // Reads the ShowLongScripts check mark, so it must come after that mark is set above.
  SetShowLong();
  window_.ScriptPane()->setLineWrapMode(WrapMode(settings_.WordWrapActionScripts));
}

void SwfWindowOptions::ApplyScriptFont() {
  QFont font(ToQt(settings_.FontName));
  // CaptureFromActions stores the height as a negative pixel count, so -13 becomes 13 here. The
  // floor of 1 is needed because Qt refuses a pixel size of zero or less.
  font.setPixelSize(std::max(1, std::abs(settings_.FontHeight)));
  font.setBold(settings_.FontStyle & 1);
  font.setItalic(settings_.FontStyle & 2);
  font.setUnderline(settings_.FontStyle & 4);
  font.setStrikeOut(settings_.FontStyle & 8);
  // Guides Qt to a fixed-width replacement when the stored family is not installed.
  font.setStyleHint(QFont::Monospace);
  SetScriptFont(font);
}

// Ends by clearing the pane, so a caller that wants the script shown again has to ask for it, as
// ChangeFont does through SelectionChanged.
void SwfWindowOptions::SetScriptFont(const QFont& font) {
  QTextEdit* pane = window_.ScriptPane();
  pane->append(QStringLiteral("Updating font"));
  pane->setFont(font);
  pane->document()->setDefaultFont(font);
  ClearScriptPane(pane);
}

void SwfWindowOptions::CaptureFromActions() {
  for (int i = 0; i < kLibraryFilterCount; ++i)
    settings_.LibraryFilters[static_cast<size_t>(i)] = Action(LibraryFilterAction(i))->isChecked();
  settings_.ShowUnmodifiedFrames = ShowsUnmodifiedFrames();
  settings_.ShowUnmodifiedLayers = ShowsUnmodifiedLayers();
  settings_.ShowLongActionScripts = Action(SwfAction::ShowLongScripts)->isChecked();
  settings_.WordWrapActionScripts = Action(SwfAction::WordWrapScripts)->isChecked();
  settings_.ColorizeActionScripts = Action(SwfAction::ColorizeScripts)->isChecked();
  settings_.PcodeMode = Action(SwfAction::Pcode)->isChecked();
  TtlForm* timeline = window_.Timeline();
  // The timeline's own mode counts only while it has data; otherwise the mode read earlier is
  // kept, so that capturing does not lose it.
  settings_.TimelineColorize =
      timeline->HasData() ? timeline->ColorMode() : settings_.TimelineColorize;
  const QFont font = window_.ScriptPane()->font();
  settings_.FontName = FromQt(font.family());
  // A font from the font dialog comes in points: its height in pixels is what it shows as.
  const int pixels = QFontInfo(font).pixelSize();
  // Stored negative, so 13 pixels become -13, and ApplyScriptFont takes the absolute value. If no
  // pixel size is known, the former height stays.
  if (pixels > 0) settings_.FontHeight = -pixels;
  settings_.FontStyle = FontStyleBits(font);
}

// Works from the check marks rather than settings_, so it also holds for changes that have not
// been captured yet. Only the short script limit still comes from settings_.
void SwfWindowOptions::ApplyToViews() {
  SetWordWrap();
  SetShowLong();
  UpdateManager& manager = window_.Manager();
  manager.ShowUnmodifiedLayers = ShowsUnmodifiedLayers();
  manager.Colorize = Action(SwfAction::ColorizeScripts)->isChecked();
}

void SwfWindowOptions::MovieOpened() {
  const int version = window_.Movie().Version();
  // A version 4 movie gives 4 with the preference off and 5 with it on; a version 8 movie also
  // gives 5, since Flash 5 mode hands the manager 5 for each movie it is on for.
  const bool f5 = version > 4 || Prefs().F5ModeDefault;
  Action(SwfAction::F5Mode)->setChecked(f5);
  Action(SwfAction::ShowClasses)->setChecked(Prefs().ShowClasses);
  window_.Manager().FlashVersion = f5 ? 5 : version;
}

void SwfWindowOptions::UpdateActions() {
  TtlForm* timeline = window_.Timeline();
  const bool enabled = timeline->HasData();
  for (SwfAction id :
       {SwfAction::ColorizeAnimations, SwfAction::ColorizeSymbolTypes, SwfAction::TimelineLegend})
    Action(id)->setEnabled(enabled);
  // While there is data the timeline holds the mode and the marks follow it. Without data the
  // marks keep their last state on disabled actions.
  if (enabled) {
    Action(SwfAction::ColorizeAnimations)->setChecked(timeline->ColorMode() == 0);
    Action(SwfAction::ColorizeSymbolTypes)->setChecked(timeline->ColorMode() == 1);
  }
}

bool SwfWindowOptions::ShowsUnmodifiedFrames() const {
  return Action(SwfAction::ShowUnmodifiedFrames)->isChecked();
}

bool SwfWindowOptions::ShowsUnmodifiedLayers() const {
  return Action(SwfAction::ShowUnmodifiedLayers)->isChecked();
}

// Index i means the same filter here, in settings_.LibraryFilters and in EnableLibraryFilters,
// since all of them go through LibraryFilterAction(i).
LibraryFilterSet SwfWindowOptions::LibraryFilters() const {
  LibraryFilterSet shown{};
  for (int i = 0; i < kLibraryFilterCount; ++i)
    shown[static_cast<size_t>(i)] = Action(LibraryFilterAction(i))->isChecked();
  return shown;
}

// Changes only whether a filter can be used: a disabled one keeps its check mark and still counts
// in LibraryFilters.
void SwfWindowOptions::EnableLibraryFilters(const LibraryFilterSet& used) {
  for (int i = 0; i < kLibraryFilterCount; ++i)
    Action(LibraryFilterAction(i))->setEnabled(used[static_cast<size_t>(i)]);
}

// Rebuilds nothing. True tells the caller that a frames list built before the call no longer
// matches the option.
bool SwfWindowOptions::SwitchUnmodifiedFramesOn() {
  QAction* all = Action(SwfAction::ShowUnmodifiedFrames);
  if (all->isChecked()) return false;
  all->setChecked(true);
  return true;
}

bool SwfWindowOptions::SwitchUnmodifiedLayersOn() {
  QAction* all = Action(SwfAction::ShowUnmodifiedLayers);
  if (all->isChecked()) return false;
  all->setChecked(true);
  // The manager has its own copy of the option, which would otherwise still say that unmodified
  // layers are hidden.
  window_.Manager().ShowUnmodifiedLayers = true;
  return true;
}

bool SwfWindowOptions::SwitchLibraryFiltersOn() {
  bool switched = false;
  for (int i = 0; i < kLibraryFilterCount; ++i) {
    QAction* filter = Action(LibraryFilterAction(i));
    // Goes on through all filters rather than stopping at the first that is off, so afterwards
    // each one is on; the result is true if at least one had to be switched.
    if (filter->isChecked()) continue;
    filter->setChecked(true);
    switched = true;
  }
  return switched;
}

void SwfWindowOptions::ToggleShowUnmodifiedFrames() {
  QTableView* frames = window_.ListView(EntryList::Frames);
  const auto* selected = static_cast<const FrameEntry*>(SelectedEntry(frames));
  // The frame number is copied before the rebuild, because the selected entry may not outlive it
  // and row numbers shift when rows come or go.
  const int32_t remembered = selected ? selected->FrameIndex : -1;
  window_.RebuildFrames();
  int row = 0;
  if (remembered >= 0) {
    const auto& rows = window_.ListModel(EntryList::Frames)->Rows();
    // Takes the first row at or after the remembered frame, which relies on rows in ascending
    // frame order, and the last row if there is none. With frames 0, 4 and 9 listed, 6 leads to
    // row 2, and so does 12. The cast before the subtraction makes an empty list give -1 instead
    // of a huge unsigned number.
    row = static_cast<int>(rows.size()) - 1;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (static_cast<FrameEntry*>(rows[i])->FrameIndex >= remembered) {
        row = static_cast<int>(i);
        break;
      }
    }
  }
  window_.Tabs()->setCurrentIndex(TabFrames);
  SelectRow(frames, row);
  frames->setFocus();
  window_.FramesListFocused(EntryList::Frames);
}

void SwfWindowOptions::ToggleShowUnmodifiedLayers() {
  // Must precede FramesRowChanged, so that the lists refreshed from here on see the new state of
  // the option.
  window_.Manager().ShowUnmodifiedLayers = ShowsUnmodifiedLayers();
  window_.FramesRowChanged();
  window_.Tabs()->setCurrentIndex(TabFrames);
  QTableView* frames = window_.ListView(EntryList::Frames);
  frames->setFocus();
  window_.FramesListFocused(EntryList::Frames);
  if (SelectedRow(frames) >= 0) frames->scrollTo(frames->model()->index(SelectedRow(frames), 0));
  window_.SelectionChanged(SkipUpdate::Nothing);
}

void SwfWindowOptions::SetShowLong() {
  // -1 stands for no limit. The result depends on both the check mark and settings_, so this has
  // to run again after either changes.
  window_.Manager().ScriptLimit =
      Action(SwfAction::ShowLongScripts)->isChecked() ? -1 : settings_.ShortDecompile;
}

void SwfWindowOptions::SetWordWrap() {
  window_.ScriptPane()->setLineWrapMode(WrapMode(Action(SwfAction::WordWrapScripts)->isChecked()));
}

void SwfWindowOptions::SetPreviewMode(QAction* toggled) {
  QAction* enable = Action(SwfAction::EnablePreviewActions);
  QAction* stop = Action(SwfAction::StopPreviewActions);
  // The toggled action already has its new state. Switching Enable on while Stop is on clears Stop
  // and gives mode 0; switching Enable off again leaves both off and gives mode 2.
  if (toggled->isChecked()) (toggled == enable ? stop : enable)->setChecked(false);
  window_.Manager().ActionsMode = stop->isChecked() ? 1 : enable->isChecked() ? 0 : 2;
  window_.SelectionChanged(SkipUpdate::AllButPreview);
}

void SwfWindowOptions::ToggleF5Mode() {
  QAction* f5 = Action(SwfAction::F5Mode);
  const int version = window_.Movie().Version();
  // From version 5 on the mode cannot be left: the mark is put back, and the manager still has the
  // 5 that MovieOpened gave it, so no update is needed.
  if (version > 4) {
    f5->setChecked(true);
    return;
  }
  window_.Manager().FlashVersion = f5->isChecked() ? 5 : version;
  window_.SelectionChanged(SkipUpdate::AllButScriptPane);
}

// The font as the pane draws it: the stored family may be missing here and the size is in
// pixels, and the dialog would start on its own default for either.
QFont SwfWindowOptions::ShownFont(const QFont& font) {
  const QFontInfo drawn(font);
  QFont shown(drawn.family());
  // QFontInfo gives the size in points even for a font set in pixels, where QFont itself would
  // report -1.
  shown.setPointSizeF(drawn.pointSizeF());
  shown.setBold(drawn.bold());
  shown.setItalic(drawn.italic());
  shown.setUnderline(font.underline());
  shown.setStrikeOut(font.strikeOut());
  return shown;
}

void SwfWindowOptions::ChangeFont() {
  // Pending work and a timeline drag are finished first, because the dialog runs its own event
  // loop and they would otherwise be left open under it.
  FlushUpdate();
  window_.EndTimelineDrag();
  QTextEdit* pane = window_.ScriptPane();
  bool ok = false;
  QFont font;
  {
    // The inner block ends the modal count as soon as the dialog closes, before the pane is
    // cleared and refreshed.
    ModalDialogScope scope;
    font = QFontDialog::getFont(&ok, ShownFont(pane->font()), &window_);
  }
  // On cancel the returned font is not a choice of the user, so the pane keeps both its font and
  // its text.
  if (!ok) return;
  pane->setFocus();
  ClearScriptPane(pane);
  SetScriptFont(font);
  window_.SelectionChanged(SkipUpdate::AllButScriptPane);
}

bool SwfWindowOptions::AskYes(const char* question) {
  ModalDialogScope scope;
  return QMessageBox::question(&window_, QString::fromLatin1(kAppTitle),
                               QString::fromLatin1(question)) == QMessageBox::Yes;
}

void SwfWindowOptions::SaveAsDefault() {
  if (AskYes("Save options and layout as default?")) window_.WriteWindowSettings();
}

void SwfWindowOptions::LoadDefault() {
  if (!AskYes("Load default options and layout?")) return;
  window_.ReadWindowSettings();
  window_.RefreshViews();
  window_.Tabs()->setCurrentIndex(TabFrames);
  QTableView* frames = window_.ListView(EntryList::Frames);
  // A row that is still selected after the refresh is kept; only without one is the first row
  // chosen.
  if (SelectedRow(frames) < 0) SelectRow(frames, 0);
  frames->setFocus();
  window_.FramesListFocused(EntryList::Frames);
  window_.SelectionChanged(SkipUpdate::Nothing);
}

}  // namespace trevanne::app
