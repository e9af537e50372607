/*
 * Writes the selected object as a SWF movie, choosing the writer by the object's type. The update
 * manager's SaveObject drives it all: it enables the actions, is compared before and after the
 * file dialog, and is then handed to a writer. Pending updates are carried out first, so the
 * dialog asks about the selection the user sees. The file dialog helpers and the type tests are
 * free functions that other commands can share.
 */
#include "app/SwfSaveCommands.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>

#include "app/AppState.h"
#include "app/MainForm.h"
#include "app/QtPlatform.h"
#include "app/SwfForm.h"
#include "core/MyUtils.h"
#include "core/Platform.h"
#include "core/StatusManager.h"
#include "export/MovieExport.h"
#include "writers/SaveFlashSwf.h"
#include "writers/SaveFrameSwf.h"
#include "writers/SaveLayerSwf.h"
#include "writers/SaveTagSwf.h"

namespace trevanne::app {
namespace {

constexpr SaveDialog kSwfDialog{"Save SWF File", "swf",
                                "Flash Movie (*.swf) (*.swf);;All files (*)"};

// Picks the view a symbol is saved in by its tag code: 39 gives Parts, while a code not listed,
// such as 2, gives Placed.
int SaveSymbolMode(uint16_t code) {
  switch (code) {
    case 7:
    case 10:
    case 34:
    case 39:
    case 48:
      return SymbolView::Parts;
    default:
      return SymbolView::Placed;
  }
}

}  // namespace

// Null counts as no match in these three tests, and a true result is what permits the static_cast
// in SaveSelected.
bool IsTagObject(const oBaseObj* obj) {
  return obj && As<Tag>(obj);
}

bool IsFrameObject(const oBaseObj* obj) {
  return obj && As<Frame>(obj);
}

bool IsLayerObject(const oBaseObj* obj) {
  return obj && As<Layer>(obj);
}

std::string AskSaveFileName(QWidget* parent, const SaveDialog& dialog, std::string& folder) {
  QFileDialog files(parent, QString::fromLatin1(dialog.title), QString(),
                    QString::fromLatin1(dialog.filter));
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.setAcceptMode(QFileDialog::AcceptSave);
  files.setDefaultSuffix(QString::fromLatin1(dialog.suffix));
  // An empty folder sets no directory, so the dialog opens where Qt puts it.
  if (!folder.empty()) files.setDirectory(ToQt(folder));
  {
    // The scope covers just the time the dialog is up. Returning from inside it leaves folder
    // unchanged, so a cancelled dialog doesn't move the remembered place.
    ModalDialogScope scope;
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) return {};
  }
  const std::string path = FromQt(QFileInfo(files.selectedFiles().first()).absoluteFilePath());
  folder = PathOf(path);
  return path;
}

// The member pointer lets one function serve SaveObject and ScriptObject alike.
std::string AskFileToSave(TSwfForm& window, oBaseObj* UpdateManager::*object,
                          const SaveDialog& dialog, std::string& folder) {
  FlushUpdate();
  window.EndTimelineDrag();
  const UpdateManager& manager = window.Manager();
  const oBaseObj* asked = manager.*object;
  if (!asked) return {};
  std::string file = AskSaveFileName(&window, dialog, folder);
  // Events still run while the dialog is open, so the selection can change under it. The file name
  // is dropped then, but folder already holds the newly chosen place.
  return manager.*object == asked ? file : std::string();
}

SwfSaveCommands::SwfSaveCommands(TSwfForm& window) : window_(window) {
  window_.Actions().Bind(SwfAction::SaveSelected, [this] { SaveSelected(); });
  window_.Actions().Bind(SwfAction::ExportSelected, [this] { ExportSelected(); });
}

bool SwfSaveCommands::CanSave() const {
  return window_.Manager().SaveObject != nullptr;
}

void SwfSaveCommands::UpdateActions() {
  window_.Action(SwfAction::SaveSelected)->setEnabled(CanSave());
  window_.Action(SwfAction::ExportSelected)
      ->setEnabled(ExportableCharacter(window_.Manager().SaveObject, window_.Movie().MovieDict));
}

void SwfSaveCommands::ExportSelected() {
  // The test that enables the action also yields the tag to export, so the two can't disagree.
  // Without a main window nothing happens.
  const Tag* only = ExportableCharacter(window_.Manager().SaveObject, window_.Movie().MovieDict);
  if (TMainForm* main = window_.MainWindow(); main && only)
    main->ExportContents(window_.Movie(), window_.Source().FileName, only);
}

// A timeline selection whose layers are all hidden would write a movie of nothing.
bool SwfSaveCommands::SelectionIsEmpty() const {
  // The movie itself as SaveObject stands for a block of the timeline; for other objects the
  // visible depths don't count.
  const UpdateManager& manager = window_.Manager();
  return manager.SaveObject == &window_.Movie() && manager.VisibleDepths.empty();
}

void SwfSaveCommands::SaveSelected() {
  FlushUpdate();
  // Asked before the dialog, so the user isn't made to choose a file that would never be written.
  if (SelectionIsEmpty()) {
    Platform().ShowMessage(kNothingToSave);
    return;
  }
  const std::string file = AskFileToSave(window_, &UpdateManager::SaveObject, kSwfDialog, folder_);
  if (file.empty()) return;
  const UpdateManager& manager = window_.Manager();
  // Read after the dialog; a file name that isn't empty means the object is set and is still the
  // one asked about.
  oBaseObj* save = manager.SaveObject;
  BusyScope busy("Processing");
  Flash& movie = window_.Movie();
  if (IsTagObject(save)) {
    auto* tag = static_cast<Tag*>(save);
    SaveTagSwf(tag, file, true, SaveSymbolMode(tag->TagID), kKeepScripts);
  } else if (IsFrameObject(save)) {
    SaveFrameSwf(static_cast<Frame*>(save), manager.FrameOwner, file, true, true, false,
                 kKeepScripts);
  } else if (save == &movie) {
    // A copy of the depths, so the writer works on a set that later changes in the manager don't
    // touch.
    const tVisibleDepths depths = manager.VisibleDepths;
    SaveFlashSwf(&movie, manager.BlockFrom, manager.BlockTo, manager.WholeFrames, true,
                 manager.SingleLayer, kKeepScripts, file, &depths);
  } else if (IsLayerObject(save)) {
    SaveLayerSwf(static_cast<Layer*>(save), &movie.MovieDict, &movie.MovieDict.Header.FrameSize,
                 true, kKeepScripts, false, file);
  }
}

}  // namespace trevanne::app
