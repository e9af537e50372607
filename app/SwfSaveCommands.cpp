#include "app/SwfSaveCommands.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>

#include "app/AppState.h"
#include "app/QtPlatform.h"
#include "app/SwfForm.h"
#include "core/MyUtils.h"
#include "core/StatusManager.h"
#include "writers/SaveFlashSwf.h"
#include "writers/SaveFrameSwf.h"
#include "writers/SaveLayerSwf.h"
#include "writers/SaveTagSwf.h"

namespace trevanne::app {
namespace {

constexpr char kSwfFilter[] = "Flash Movie (*.swf) (*.swf);;All files (*)";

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

bool IsTagObject(const oBaseObj* obj) {
  return obj && obj->ObjectID == ObjID::Tag;
}

bool IsFrameObject(const oBaseObj* obj) {
  return obj && obj->ObjectID == ObjID::Frame;
}

bool IsLayerObject(const oBaseObj* obj) {
  return obj && obj->ObjectID == ObjID::Layer;
}

std::string AskSaveFileName(QWidget* parent, const QString& title, const QString& suffix,
                            const QString& filter, std::string& folder) {
  QFileDialog dialog(parent, title, QString(), filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  if (!folder.empty()) dialog.setDirectory(ToQt(folder));
  {
    ModalDialogScope scope;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  }
  const std::string path = FromQt(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
  folder = PathOf(path);
  return path;
}

SwfSaveCommands::SwfSaveCommands(TSwfForm& window) : window_(window) {
  window_.Actions().Bind(SwfAction::SaveSelected, [this] { SaveSelected(); });
}

bool SwfSaveCommands::CanSave() const {
  return window_.Manager().SaveObject != nullptr;
}

void SwfSaveCommands::UpdateActions() {
  window_.Action(SwfAction::SaveSelected)->setEnabled(CanSave());
}

void SwfSaveCommands::SaveSelected() {
  FlushUpdate();
  window_.EndTimelineDrag();
  const UpdateManager& manager = window_.Manager();
  oBaseObj* save = manager.SaveObject;
  if (!save) return;
  const std::string file =
      AskSaveFileName(&window_, QStringLiteral("Save SWF File"), QStringLiteral("swf"),
                      QString::fromLatin1(kSwfFilter), folder_);
  if (file.empty() || manager.SaveObject != save) return;
  BusyScope busy("Processing");
  Flash& movie = window_.Movie();
  if (IsTagObject(save)) {
    auto* tag = static_cast<Tag*>(save);
    SaveTagSwf(tag, file, true, SaveSymbolMode(tag->TagID), kKeepScripts);
  } else if (IsFrameObject(save)) {
    SaveFrameSwf(static_cast<Frame*>(save), manager.FrameOwner, file, true, true, false,
                 kKeepScripts);
  } else if (save == &movie) {
    const tVisibleDepths depths = manager.VisibleDepths;
    SaveFlashSwf(&movie, manager.BlockFrom, manager.BlockTo, manager.WholeFrames, true,
                 manager.SingleLayer, kKeepScripts, file, &depths);
  } else if (IsLayerObject(save)) {
    SaveLayerSwf(static_cast<Layer*>(save), &movie.MovieDict, &movie.MovieDict.Header.FrameSize,
                 true, kKeepScripts, false, file);
  }
}

}  // namespace trevanne::app
