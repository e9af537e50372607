/*
 * Copies or saves texts of the current selection and of the whole movie. The update manager says
 * which script or entry is meant, and the commands read it when they run. Both save commands
 * collect their output through FileLines, which puts the file in place only at Finish, and share
 * one dialog folder. That folder comes in through SetFolder and goes back to the settings through
 * RememberFolder, if a save has used it.
 */
#include "app/SwfTextCommands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTextEdit>
#include <QTreeWidget>
#include <fstream>

#include "actions/ActScript.h"
#include "app/MainForm.h"
#include "app/QtPlatform.h"
#include "app/ScriptPane.h"
#include "app/SwfForm.h"
#include "app/SwfSaveCommands.h"
#include "core/AtomicFile.h"
#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "core/StatusManager.h"
#include "decompiler/DecompileASObj.h"
#include "decompiler/ScriptEntries.h"
#include "views/FlashInfo.h"
#include "views/SwfReport.h"

namespace trevanne::app {
namespace {

constexpr char kTextFilter[] = "Text files (*.txt) (*.txt);;All files (*.*) (*)";
constexpr SaveDialog kScriptDialog{"Save Actionscript", "txt", kTextFilter};
constexpr SaveDialog kDataDialog{"Save Swf Data", "txt", kTextFilter};

// The lines replace the file only when all of them were written, and end as text files end on
// this platform and as trevanne-cli writes them; a failure says why.
class FileLines final : public ScriptTextTarget {
 public:
  explicit FileLines(const std::string& path) : out_(path) {}
  void AddLine(const std::string& line) override { out_.Write(line + "\n"); }
  // Has to be called after the last line, since nothing else commits the file. A failed commit
  // ends in a warning and not in an exception.
  void Finish() {
    if (!out_.Commit()) Warning("Cannot write " + out_.Target() + ": " + out_.Error());
  }

 private:
  AtomicFile out_;
};

}  // namespace

SwfTextCommands::SwfTextCommands(TSwfForm& window) : window_(window) {
  SwfActionTable& actions = window_.Actions();
  actions.Bind(SwfAction::CopyScriptText, [this] { CopyText(); });
  actions.Bind(SwfAction::SaveScriptText, [this] { SaveText(); });
  // Both copy actions run CopyName, which tells a name from a label by the type of the entry.
  actions.Bind(SwfAction::CopyInstanceName, [this] { CopyName(); });
  actions.Bind(SwfAction::CopyFrameLabel, [this] { CopyName(); });
  actions.Bind(SwfAction::CopyPropertyValue, [this] { CopyValue(); });
}

// Both conditions are needed: a script can be selected while the pane has no lines yet.
bool SwfTextCommands::HasScript() const {
  return window_.Manager().ScriptObject && ScriptPaneLineCount(window_.ScriptPane()) > 0;
}

void SwfTextCommands::UpdateActions() {
  const bool script = HasScript();
  window_.Action(SwfAction::CopyScriptText)->setEnabled(script);
  window_.Action(SwfAction::SaveScriptText)->setEnabled(script);
  // Any entry enables both name actions; CopyName copies nothing for an entry of another type.
  const bool entry = window_.Manager().TraceEntry != nullptr;
  window_.Action(SwfAction::CopyInstanceName)->setEnabled(entry);
  window_.Action(SwfAction::CopyFrameLabel)->setEnabled(entry);
  const QTreeWidgetItem* row = window_.PropertyList()->currentItem();
  window_.Action(SwfAction::CopyPropertyValue)->setEnabled(row && !row->text(1).isEmpty());
}

void SwfTextCommands::SetFolder(const std::string& folder) {
  // "*" leaves folder_ as it is. An empty folder is stored, and the dialog then gets no starting
  // directory.
  if (folder != "*") folder_ = folder;
}

void SwfTextCommands::RememberFolder() const {
  TMainForm* main = window_.MainWindow();
  // folderUsed_ is set only once a file was chosen, so a window that saved nothing, or whose
  // dialogs were all cancelled, leaves the settings alone.
  if (!folderUsed_ || !main) return;
  const std::string folder = folder_;
  main->Settings().Update([&](IniFile& ini) { WriteSaveASDir(ini, folder); });
}

void SwfTextCommands::CopyText() {
  // QTextEdit copies only what is selected, so everything is selected first; the pane stays
  // selected afterwards.
  window_.ScriptPane()->selectAll();
  window_.ScriptPane()->copy();
}

void SwfTextCommands::SaveText() {
  const std::string file =
      AskFileToSave(window_, &UpdateManager::ScriptObject, kScriptDialog, folder_);
  if (file.empty()) return;
  const UpdateManager& manager = window_.Manager();
  oBaseObj* script = manager.ScriptObject;
  folderUsed_ = true;
  BusyScope busy("Saving Actionscript");
  StringListTarget lines;
  try {
    DecompileASObj(script, &lines, false, -1, manager.ScriptVersion(), &window_.Movie().MovieDict,
                   manager.Pcode);
  } catch (const std::exception&) {
    Warning("Error while decompiling");
  }
  FileLines out(file);
  for (const std::string& line : lines.Lines) out.AddLine(line);
  out.Finish();
}

void SwfTextCommands::SaveSwfDataAsText() {
  // The report covers the whole movie, so no selected object is compared around the dialog as
  // AskFileToSave does. The update and the drag are still finished first.
  FlushUpdate();
  window_.EndTimelineDrag();
  const std::string file = AskSaveFileName(&window_, kDataDialog, folder_);
  if (file.empty()) return;
  folderUsed_ = true;
  const SwfReportLists lists = window_.ReportLists();
  SwfReportSource source;
  source.FileName = window_.Source().FileName;
  source.Caption = WindowSourceText(window_.Source(), false, false);
  FileLines out(file);
  const UpdateManager& manager = window_.Manager();
  WriteSwfDataText(window_.Movie(), source, lists, out, manager.Pcode, manager.ScriptVersion());
  out.Finish();
}

void SwfTextCommands::CopyName() {
  oBaseObj* entry = window_.Manager().TraceEntry;
  if (!entry) return;
  // The version goes along because it decides how the movie's stored bytes are read as text.
  const int version = window_.Movie().Version();
  if (As<InstanceNameEntry>(entry))
    CopyToClipboard(MovieTextToUtf8(static_cast<InstanceNameEntry*>(entry)->Name, version));
  if (As<FrameLabelEntry>(entry))
    CopyToClipboard(MovieTextToUtf8(static_cast<FrameLabelEntry*>(entry)->Label, version));
}

void SwfTextCommands::CopyValue() {
  // Column 1 holds the value. UpdateActions disables the action for an empty one, so it doesn't
  // replace what the clipboard holds.
  if (const QTreeWidgetItem* row = window_.PropertyList()->currentItem())
    QGuiApplication::clipboard()->setText(row->text(1));
}

}  // namespace trevanne::app
