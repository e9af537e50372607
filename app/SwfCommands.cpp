// The movie window's commands on its selection: trace it into another view, open it alone in a
// new window, save it as SWF, show a tag's bytes, copy and save the script text, copy a name,
// the data export, the batch exports and the pop-up menus that reach them.
#include <QAction>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>
#include <fstream>

#include "actions/ActScript.h"
#include "app/AppState.h"
#include "app/CommandGuard.h"
#include "app/HexView.h"
#include "app/MainForm.h"
#include "app/MovieInfoForm.h"
#include "app/Preview.h"
#include "app/QtPlatform.h"
#include "app/ScriptPane.h"
#include "app/SwfForm.h"
#include "app/SwfLists.h"
#include "app/TimelineHost.h"
#include "core/AtomicFile.h"
#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "core/StatusManager.h"
#include "decompiler/DecompileASObj.h"
#include "decompiler/ScriptEntries.h"
#include "model/ControlTags.h"
#include "model/SpriteTags.h"
#include "model/TagNames.h"
#include "swf/SwfStream.h"
#include "timeline/TimelineReplay.h"
#include "views/FlashInfo.h"
#include "views/SwfReport.h"
#include "writers/SaveFlashSwf.h"
#include "writers/SaveFrameSwf.h"
#include "writers/SaveLayerSwf.h"
#include "writers/SaveTagSwf.h"

namespace trevanne::app {
namespace {

// Qt takes the pattern from the last parentheses of each entry, so the first pair is part of the
// name shown to the user.
constexpr char kSwfFilter[] = "Flash Movie (*.swf) (*.swf);;All files (*)";
constexpr char kTextFilter[] = "Text files (*.txt) (*.txt);;All files (*.*) (*)";

bool IsTagObject(const oBaseObj* obj) {
  // Null gives false here and in the two tests below, so callers can pass a pointer they have not
  // checked.
  return obj && obj->ObjectID == ObjID::Tag;
}

bool IsFrameObject(const oBaseObj* obj) {
  return obj && obj->ObjectID == ObjID::Frame;
}

bool IsLayerObject(const oBaseObj* obj) {
  return obj && obj->ObjectID == ObjID::Layer;
}

// Codes whose special window is a special view of the symbol drawn in its parts.
bool HasSpecialView(uint16_t code) {
  // Decides only the title and source data of a special window. A symbol with another code is
  // still built in its parts by OpenSymbolWindow, but its window keeps the file name and symbol id
  // of an ordinary one.
  switch (code) {
    case 2:
    case 6:
    case 10:
    case 20:
    case 21:
    case 22:
    case 32:
    case 35:
    case 36:
    case 46:
    case 48:
      return true;
    default:
      return false;
  }
}

int SaveSymbolMode(uint16_t code) {
  // Used for saving, and not the same set as in HasSpecialView: 10 and 48 are in both, while 7, 34
  // and 39 are only here. A change to one list does not carry over to the other.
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

// The lines replace the file only when all of them were written; a failure says why.
class FileLines final : public ScriptTextTarget {
 public:
  explicit FileLines(const std::string& path) : out_(path) {}
  void AddLine(const std::string& line) override { out_.Write(line + "\r\n"); }
  // Must be the last call, after every AddLine, because the file is committed only here. A commit
  // that returns false becomes a warning to the user.
  void Finish() {
    if (!out_.Commit()) Warning("Cannot write " + out_.Target() + ": " + out_.Error());
  }

 private:
  AtomicFile out_;
};

}  // namespace

std::string TSwfForm::SaveFileName(const QString& title, const QString& suffix,
                                   const QString& filter, std::string& folder) {
  // An empty result means that the user cancelled. The folder works both ways: it is where the
  // dialog starts, and after an accepted choice it holds the folder of the chosen file, so the
  // next save starts there.
  QFileDialog dialog(this, title, QString(), filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets this one: "movie" becomes "movie.swf".
  dialog.setDefaultSuffix(suffix);
  if (!folder.empty()) dialog.setDirectory(ToQt(folder));
  {
    // The scope covers the dialog alone and has ended before the caller starts to write.
    ModalDialogScope scope;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  }
  const std::string path = FromQt(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
  folder = PathOf(path);
  return path;
}

// --- Window commands that open a dialog ---

void TSwfForm::MovieInformation() {
  FlushUpdate();
  EndTimelineDrag();
  bool changed = false;
  {
    ModalDialogScope scope;
    changed =
        ShowMovieInfo(this, *movie_, source_.FileName, WindowSourceText(source_, false, false));
  }
  if (changed) {
    // The manager keeps the background as its own hex text, so it is brought up to date from the
    // movie before the selection is processed again.
    manager_.BkgColor = movie_->MovieDict.BkgColorHex();
    SelectionChanged(2);
  }
}

void TSwfForm::BackgroundColor() {
  FlushUpdate();
  EndTimelineDrag();
  QColor color;
  {
    ModalDialogScope scope;
    color = QColorDialog::getColor(Qt::white, this);
  }
  // Cancelling the colour dialog gives an invalid colour, and nothing changes.
  if (!color.isValid()) return;
  char hex[8];
  // Each part takes two digits, so red 255, green 128, blue 0 becomes "FF8000". That is six
  // characters and the terminator, which the buffer holds.
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", color.red(), color.green(), color.blue());
  manager_.BkgColor = hex;
  // A movie without a background tag gets none added; its new colour then lives only in the
  // manager and the preview.
  if (Tag* tag = movie_->MovieDict.FindSpeTag(TagCode::SetBkgColor)) {
    if (auto* bkg = dynamic_cast<SetBkgColorTag*>(tag)) {
      bkg->Color.R = static_cast<uint8_t>(color.red());
      bkg->Color.G = static_cast<uint8_t>(color.green());
      bkg->Color.B = static_cast<uint8_t>(color.blue());
    }
  }
  if (PreviewOpen()) SetPreviewBkgColor(manager_.BkgColor);
}

void TSwfForm::ChangeFont() {
  FlushUpdate();
  EndTimelineDrag();
  bool ok = false;
  QFont font;
  {
    ModalDialogScope scope;
    font = QFontDialog::getFont(&ok, scriptPane_->font(), this);
  }
  if (!ok) return;
  scriptPane_->setFocus();
  // The old script is removed before the font changes, so its text need not be laid out again. The
  // placeholder line is cleared in turn before SelectionChanged runs.
  ClearScriptPane(scriptPane_);
  scriptPane_->append(QStringLiteral("Updating font"));
  scriptPane_->setFont(font);
  scriptPane_->document()->setDefaultFont(font);
  ClearScriptPane(scriptPane_);
  SelectionChanged(5);
}

// --- Trace ---

void TSwfForm::ShowFrameRow(int32_t frame, int32_t chrID, int32_t depth) {
  tabs_->setCurrentIndex(TabFrames);
  QTableView* frames = views_[EntryList::Frames];
  frames->clearSelection();
  // The first pass searches the rows listed now. If the frame is not among them although the movie
  // has frames, the option to show unmodified frames is switched on and the second pass searches
  // the longer list. With the option already on, a second search could find nothing new.
  for (int pass = 0; pass < 2; ++pass) {
    // Fetched inside the loop because RebuildFrames runs between the passes.
    const auto& rows = models_[EntryList::Frames]->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (static_cast<FrameEntry*>(rows[i])->FrameIndex == frame) {
        SelectRow(frames, static_cast<int>(i));
        break;
      }
    }
    if (SelectedRow(frames) >= 0 || allFrames_.Count() == 0) break;
    QAction* all = Action("ActionShowUnmodFrames");
    if (all->isChecked()) break;
    all->setChecked(true);
    // setChecked does not emit triggered, the signal that commands are bound to, so the list is
    // rebuilt here.
    RebuildFrames();
  }
  frames->setFocus();
  // Remembers which of the two lists was reached last: 1 for the frames, 2 once a layer row is
  // found below.
  lastFramesList_ = 1;
  QTableView* layers = views_[EntryList::Layers];
  for (int pass = 0; pass < 2; ++pass) {
    // With neither a depth nor a character id given, only the frame row is wanted.
    if (depth == -1 && chrID == -1) break;
    const auto& rows = models_[EntryList::Layers]->Rows();
    if (chrID != -1 && depth == -1) layers->clearSelection();
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto* entry = static_cast<LayerEntry*>(rows[i]);
      // A given depth takes precedence over the character id, which is compared only when depth is
      // -1.
      if (depth != -1 ? entry->Depth == depth : entry->LayerCopy.ReadID == chrID) {
        SelectRow(layers, static_cast<int>(i));
        layers->setFocus();
        lastFramesList_ = 2;
        break;
      }
    }
    if (SelectedRow(layers) >= 0 || layerEntries_.Count() == 0) break;
    QAction* all = Action("ActionShowUnmodLayers");
    if (all->isChecked()) break;
    all->setChecked(true);
    // The manager has its own copy of this option, unlike the frames' case above, and it is set
    // before the layers are rebuilt.
    manager_.ShowUnmodifiedLayers = true;
    RebuildLayers();
  }
}

void TSwfForm::ShowLibraryRow(const Tag* tag) {
  tabs_->setCurrentIndex(TabLibrary);
  QTableView* library = views_[EntryList::Library];
  library->clearSelection();
  for (int pass = 0; pass < 2; ++pass) {
    const auto& rows = models_[EntryList::Library]->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
      // Compares the tag objects themselves, not their ids.
      if (static_cast<LibraryEntry*>(rows[i])->Character == tag) {
        SelectRow(library, static_cast<int>(i));
        library->setFocus();
        return;
      }
    }
    // A symbol hidden by the filters is looked for once more with them switched on. If
    // SwitchLibraryFiltersOn returns false the search ends with no row selected.
    if (library_.Count() == 0 || !SwitchLibraryFiltersOn()) return;
    RebuildLibrary();
  }
}

void TSwfForm::ShowInTimeline(int32_t frame, int32_t chrID) {
  if (!ttl_->HasData()) return;
  int32_t row = -1;
  if (chrID != -1) {
    // The layers of the movie describe one frame at a time, so the movie is moved to the wanted
    // frame before they are searched.
    GotoFrame(movie_->Frames, frame, &movie_->MovieDict);
    for (const Layer* layer : LayersOf(movie_->Frames).Items()) {
      if (layer->ReadID != chrID) continue;
      for (int32_t r = 1; r <= timeline_.LayerCount(); ++r) {
        // Timeline rows count from 1 and Layers from 0, so a depth found in Layers[2] is row 3.
        if (timeline_.Layers[static_cast<size_t>(r - 1)]->Depth == layer->Depth) row = r;
      }
      break;
    }
  }
  tabs_->setCurrentIndex(TabTimeline);
  if (row != -1)
    ttl_->SelectInTimeline(frame, row, 0, 0, false, false);
  else
    ttl_->SelectInTimeline(frame, 0, 0, 0, true, false);
}

int32_t TSwfForm::FrameOfTag(const Tag* tag) const {
  if (!tag || !tag->TagFrame) return -1;
  const int32_t index = movie_->Frames.IndexOf(tag->TagFrame);
  // Index 0 is treated like a tag that was not found, so the result is either 1 or more, or -1.
  return index > 0 ? index : -1;
}

void TSwfForm::TraceSelected(bool alternate) {
  FlushUpdate();
  oBaseObj* entry = manager_.TraceEntry;
  // Reset before the check for an entry, so it is cleared even when there is nothing to trace.
  selectedDepth_ = -1;
  if (!entry) return;
  // The movie itself as entry stands for a place in the timeline: TimelineX is the frame and
  // TimelineY the row, which DepthOfRow turns into a depth or -1. The alternate trace goes to the
  // library, and when the cell has no character it falls back to the frame lists.
  if (entry == movie_.get()) {
    const int32_t y = manager_.TimelineY, x = manager_.TimelineX;
    const int32_t b = manager_.DepthOfRow(y);
    if (alternate && b != -1) {
      GotoFrame(movie_->Frames, x, &movie_->MovieDict);
      const Layer* layer = LayersOf(movie_->Frames).FirstAtDepth(static_cast<uint16_t>(b));
      if (Tag* character = layer ? layer->Character(&movie_->MovieDict) : nullptr) {
        ShowLibraryRow(character);
        return;
      }
    }
    // A depth of -1 makes ShowFrameRow stop after selecting the frame.
    ShowFrameRow(x, -1, b);
    return;
  }
  switch (entry->ObjectID) {
    case ObjID::InstanceNameEntry: {
      auto* e = static_cast<InstanceNameEntry*>(entry);
      // A name with an owner is traced to that symbol in the library; one without an owner is
      // traced to its frame. Frame labels and scripts follow the same rule.
      if (e->Owner)
        ShowLibraryRow(e->Owner);
      else
        ShowFrameRow(e->FrameIndex, -1, -1);
      break;
    }
    case ObjID::FrameLabelEntry: {
      auto* e = static_cast<FrameLabelEntry*>(entry);
      if (e->Owner)
        ShowLibraryRow(e->Owner);
      else
        ShowFrameRow(e->FrameIndex, -1, -1);
      break;
    }
    case ObjID::ScriptEntry: {
      auto* e = static_cast<ScriptEntry*>(entry);
      // Tested before the owner, so a button script leads to its button even if it has an owner
      // too.
      if (e->Kind == ScriptEntry::ButtonScript)
        ShowLibraryRow(e->Button);
      else if (e->Owner)
        ShowLibraryRow(e->Owner);
      else
        ShowFrameRow(e->FrameIndex, -1, -1);
      break;
    }
    case ObjID::LibraryEntry: {
      Tag* tag = static_cast<LibraryEntry*>(entry)->Character;
      const int32_t frame = FrameOfTag(tag);
      if (frame < 0) break;
      // The alternate trace of a library symbol goes to the timeline, the plain one to the frame
      // and layer lists. Both start from the frame that holds the tag.
      if (alternate)
        ShowInTimeline(frame, tag->ChrID);
      else
        ShowFrameRow(frame, tag->ChrID, -1);
      break;
    }
    case ObjID::SpecialTagEntry: {
      Tag* tag = static_cast<SpecialTagEntry*>(entry)->SpecialTag;
      const int32_t frame = FrameOfTag(tag);
      if (frame >= 0) ShowFrameRow(frame, tag->ChrID, -1);
      break;
    }
    case ObjID::FrameEntry: {
      if (!ttl_->HasData()) break;
      const auto* layer = static_cast<LayerEntry*>(SelectedEntry(views_[EntryList::Layers]));
      int32_t row = -1;
      // With no layer selected the loop does not run and row stays -1. The call below then passes
      // row 0 and true, which selects by frame without a particular layer.
      for (int32_t r = 1; layer && r <= timeline_.LayerCount(); ++r) {
        if (timeline_.Layers[static_cast<size_t>(r - 1)]->Depth == layer->Depth) row = r;
      }
      const int32_t frame = static_cast<FrameEntry*>(entry)->FrameIndex;
      ttl_->SelectInTimeline(frame, row == -1 ? 0 : row, 0, 0, row == -1, false);
      tabs_->setCurrentIndex(TabTimeline);
      break;
    }
    case ObjID::LayerEntry: {
      auto* e = static_cast<LayerEntry*>(entry);
      // For a layer the alternate trace marks its depth in the timeline, and the plain one shows
      // its character in the library. A layer without a character has no library row to show.
      if (alternate) {
        if (!ttl_->HasData()) break;
        int32_t row = -1;
        for (int32_t r = 1; r <= timeline_.LayerCount(); ++r) {
          if (timeline_.Layers[static_cast<size_t>(r - 1)]->Depth == e->Depth) row = r;
        }
        ttl_->SelectInTimeline(e->FrameIndex, row == -1 ? 0 : row, 0, 0, row == -1, false);
        tabs_->setCurrentIndex(TabTimeline);
      } else if (e->Character) {
        ShowLibraryRow(e->Character);
      }
      break;
    }
    default:
      break;
  }
}

// --- Open in a new window ---

void TSwfForm::ShowMovie(std::unique_ptr<Flash> movie, const tWindowSource& source) {
  // The movie is passed by value, so without a main window it is simply destroyed on return.
  if (main_) main_->ShowMovie(std::move(movie), source);
}

void TSwfForm::OpenSymbolWindow(Tag* tag, bool special) {
  auto movie = std::make_unique<Flash>();
  tWindowSource source;
  if (special) {
    source.Special = true;
    // A listed code gives a window named after the symbol and marked as a special view, which
    // later disables opening further windows from its menus. Other codes keep this window's file
    // name and record the symbol's id and name below.
    if (HasSpecialView(tag->TagID)) {
      source.FileName = "Special View " + MovieTextToUtf8(SymbolText(tag), movie_->Version());
      source.SpecialView = true;
    }
  }
  if (!source.SpecialView) {
    source.FileName = source_.FileName;
    source.ChrID = tag->ChrID;
    source.SymbolName = MovieTextToUtf8(SymbolText(tag), movie_->Version());
  }
  BuildSymbolMovie(tag, *movie, kKeepScripts, special ? SymbolView::Parts : SymbolView::Placed);
  ShowMovie(std::move(movie), source);
}

void TSwfForm::OpenSelectedNew(bool special) {
  FlushUpdate();
  oBaseObj* save = manager_.SaveObject;
  if (!save) return;
  BusyScope busy("Processing");
  if (IsTagObject(save)) {
    OpenSymbolWindow(static_cast<Tag*>(save), special);
    return;
  }
  auto movie = std::make_unique<Flash>();
  // Starts as a copy of this window's source, so the file name and other data carry over; the
  // branches below narrow it to the part being opened.
  tWindowSource source = source_;
  if (IsFrameObject(save)) {
    auto* frame = static_cast<Frame*>(save);
    BuildFrameMovie(*movie, frame, manager_.FrameOwner, true, kKeepScripts, false);
    // A sprite counts its own frames, so the source is reset and takes the number as it is. A
    // frame of the movie is shifted to the numbering of the original source: in a window whose
    // FirstFrameNo is 10, frame 3 becomes 12.
    if (auto* sprite = dynamic_cast<DefineSpriteTag*>(manager_.FrameOwner)) {
      source.Reset();
      source.FileName = source_.FileName;
      source.ChrID = sprite->ChrID;
      source.SymbolName = MovieTextToUtf8(SymbolText(sprite), movie_->Version());
      source.FirstFrameNo = source.FrameFrom = source.FrameTo = frame->FrameNo();
    } else {
      source.FirstFrameNo = source.FrameFrom = source.FrameTo =
          frame->FrameNo() + source_.FirstFrameNo - 1;
    }
    ShowMovie(std::move(movie), source);
    return;
  }
  const bool isMovie = save == movie_.get();
  // A special view of a timeline cell or a layer is a view of the character placed there, so the
  // character is looked up at that frame and depth and opened like a library symbol.
  if ((isMovie || IsLayerObject(save)) && special) {
    const int32_t frame = isMovie ? manager_.TimelineX : manager_.LayerFrame;
    const int32_t depth = isMovie ? manager_.DepthOfRow(manager_.TimelineY) : manager_.LayerDepth;
    // Must come before the cast to uint16_t below, where -1 would turn into depth 65535.
    if (depth < 0) return;
    GotoFrame(movie_->Frames, frame, &movie_->MovieDict);
    const Layer* layer = LayersOf(movie_->Frames).FirstAtDepth(static_cast<uint16_t>(depth));
    if (Tag* character = layer ? layer->Character(&movie_->MovieDict) : nullptr)
      OpenSymbolWindow(character, true);
    return;
  }
  if (isMovie) {
    const tVisibleDepths depths = manager_.VisibleDepths;
    BuildFrameRangeMovie(*movie, movie_.get(), manager_.BlockFrom, manager_.BlockTo,
                         manager_.WholeFrames, manager_.SingleLayer, kKeepScripts, &depths);
    // The block is shifted in the same way: frames 3 to 5 in a window with FirstFrameNo 10 are
    // recorded as 12 to 14.
    source.FirstFrameNo = source.FrameFrom = manager_.BlockFrom + source_.FirstFrameNo - 1;
    source.FrameTo = manager_.BlockTo + source_.FirstFrameNo - 1;
    source.Depths = depths;
    // The new window counts as a whole movie only if this one did and no layer is left out.
    source.WholeMovie = manager_.AllLayers && source_.WholeMovie;
  } else if (IsLayerObject(save)) {
    BuildLayerMovie(*movie, static_cast<Layer*>(save), &movie_->MovieDict,
                    &movie_->MovieDict.Header.FrameSize, kKeepScripts, false);
    source.FirstFrameNo = source.FrameFrom = source.FrameTo =
        manager_.LayerFrame + source_.FirstFrameNo - 1;
    source.Depths = {static_cast<uint16_t>(manager_.LayerDepth)};
    source.WholeMovie = false;
  } else {
    return;
  }
  ShowMovie(std::move(movie), source);
}

// --- Save as SWF ---

void TSwfForm::SaveSelected() {
  FlushUpdate();
  EndTimelineDrag();
  oBaseObj* save = manager_.SaveObject;
  if (!save) return;
  const std::string file = SaveFileName(QStringLiteral("Save SWF File"), QStringLiteral("swf"),
                                        QString::fromLatin1(kSwfFilter), saveSelectedDir_);
  // The dialog runs its own event loop, in which the selection can change. The pointer is compared
  // with the current one before use, and a different selection cancels the save.
  if (file.empty() || manager_.SaveObject != save) return;
  BusyScope busy("Processing");
  if (IsTagObject(save)) {
    auto* tag = static_cast<Tag*>(save);
    // Saving chooses the symbol's mode by its code, whereas opening a window leaves that choice to
    // the special flag.
    SaveTagSwf(tag, file, true, SaveSymbolMode(tag->TagID), kKeepScripts);
  } else if (IsFrameObject(save)) {
    SaveFrameSwf(static_cast<Frame*>(save), manager_.FrameOwner, file, true, true, false,
                 kKeepScripts);
  } else if (save == movie_.get()) {
    const tVisibleDepths depths = manager_.VisibleDepths;
    SaveFlashSwf(movie_.get(), manager_.BlockFrom, manager_.BlockTo, manager_.WholeFrames, true,
                 manager_.SingleLayer, kKeepScripts, file, &depths);
  } else if (IsLayerObject(save)) {
    SaveLayerSwf(static_cast<Layer*>(save), &movie_->MovieDict, &movie_->MovieDict.Header.FrameSize,
                 true, kKeepScripts, false, file);
  }
}

// --- Hex view ---

std::vector<uint8_t> TSwfForm::HexViewBytes(Tag& tag, int& headerLength) {
  headerLength = tag.HeaderSize();
  const bool enabled = tag.Enabled;
  // Enabled is set for the export only. Both the normal path and the one with an exception put the
  // old value back, so looking at the bytes does not alter the movie.
  tag.Enabled = true;
  SwfStream scratch;
  try {
    tag.ExportTo(scratch);
  } catch (...) {
    tag.Enabled = enabled;
    throw;
  }
  tag.Enabled = enabled;
  return std::vector<uint8_t>(scratch.Data(), scratch.Data() + scratch.Size());
}

void TSwfForm::HexView() {
  FlushUpdate();
  EndTimelineDrag();
  oBaseObj* entry = manager_.TraceEntry;
  if (!entry) return;
  Tag* tag = nullptr;
  if (entry->ObjectID == ObjID::LibraryEntry) tag = static_cast<LibraryEntry*>(entry)->Character;
  if (entry->ObjectID == ObjID::SpecialTagEntry)
    tag = static_cast<SpecialTagEntry*>(entry)->SpecialTag;
  // Entries of other kinds leave tag null, which IsTagObject rejects, so nothing is shown for
  // them.
  if (!IsTagObject(tag)) return;
  int header = 2;
  const std::vector<uint8_t> bytes = HexViewBytes(*tag, header);
  if (bytes.empty()) return;
  ModalDialogScope scope;
  ShowHexView(this, bytes, "ZEK Internal Hex Viewer", header);
}

// --- Script text ---

void TSwfForm::CopyText() {
  // copy() takes the selected text, so everything is selected first; the selection stays visible
  // afterwards.
  scriptPane_->selectAll();
  scriptPane_->copy();
}

void TSwfForm::SaveText() {
  FlushUpdate();
  EndTimelineDrag();
  oBaseObj* script = manager_.ScriptObject;
  if (!script) return;
  const std::string file = SaveFileName(QStringLiteral("Save Actionscript"), QStringLiteral("txt"),
                                        QString::fromLatin1(kTextFilter), saveASDir_);
  // As in SaveSelected, a script that is no longer the current one after the dialog is not saved.
  if (file.empty() || manager_.ScriptObject != script) return;
  scriptSaveUsed_ = true;
  BusyScope busy("Saving Actionscript");
  StringListTarget lines;
  try {
    DecompileASObj(script, &lines, false, -1, manager_.ScriptVersion(), &movie_->MovieDict,
                   manager_.Pcode);
  } catch (const std::exception&) {
    Warning("Error while decompiling");
  }
  FileLines out(file);
  for (const std::string& line : lines.Lines) out.AddLine(line);
  out.Finish();
}

void TSwfForm::CopyName() {
  oBaseObj* entry = manager_.TraceEntry;
  if (!entry) return;
  if (entry->ObjectID == ObjID::InstanceNameEntry)
    CopyToClipboard(
        MovieTextToUtf8(static_cast<InstanceNameEntry*>(entry)->Name, movie_->Version()));
  if (entry->ObjectID == ObjID::FrameLabelEntry)
    CopyToClipboard(
        MovieTextToUtf8(static_cast<FrameLabelEntry*>(entry)->Label, movie_->Version()));
}

void TSwfForm::CopyValue() {
  // Column 1 is the one copied; without a current row the clipboard keeps its content.
  if (const QTreeWidgetItem* row = objInfo_->currentItem())
    QGuiApplication::clipboard()->setText(row->text(1));
}

void TSwfForm::SaveSwfDataAsText() {
  FlushUpdate();
  EndTimelineDrag();
  const std::string file = SaveFileName(QStringLiteral("Save Swf Data"), QStringLiteral("txt"),
                                        QString::fromLatin1(kTextFilter), saveASDir_);
  if (file.empty()) return;
  scriptSaveUsed_ = true;
  // Every list the report names, built as the views build them.
  for (EntryList list : {EntryList::Library, EntryList::InstanceNames, EntryList::FrameLabels,
                         EntryList::Scripts, EntryList::SpecialTags}) {
    // Lists are built on demand, so a tab that was not opened yet may have none. Those already
    // built are used as they are.
    if (!built_[list]) list == EntryList::Library ? RebuildLibrary() : RebuildList(list);
  }
  SwfReportSource source;
  source.FileName = source_.FileName;
  source.Caption = WindowSourceText(source_, false, false);
  // Shares the window's own lists with the report writer, so they must be built before this point.
  const SwfReportLists lists{scripts_, frameLabels_, instanceNames_, library_, specialTags_};
  FileLines out(file);
  WriteSwfDataText(*movie_, source, lists, out, manager_.Pcode, manager_.ScriptVersion());
  out.Finish();
}

// --- Batch exports ---

void TSwfForm::SaveAllSymbols() {
  if (main_) main_->BatchSymbols(*movie_);
}

void TSwfForm::SaveAllLayers() {
  if (main_) main_->BatchLayers(*movie_, timeline_);
}

// --- Pop-up menus ---

void TSwfForm::ListDoubleClicked(EntryList list) {
  RunCommand([this, list] {
    // Both calls come first so that the commands below work on the clicked row and not on an
    // earlier selection. The command chosen for each list is the one ShowListMenu prints in bold,
    // and the two should be changed together.
    SelectionChanged(0);
    FlushUpdate();
    switch (list) {
      case EntryList::Library:
        OpenSelectedNew(true);
        break;
      case EntryList::SpecialTags:
        HexView();
        break;
      default:
        TraceSelected(false);
        break;
    }
  });
}

void TSwfForm::ShowListMenu(EntryList list, const QPoint& pos) {
  QTableView* view = views_[list];
  // Runs before the menu is filled, because the enabled states below are read from the manager and
  // must belong to this list's selection.
  RunGuarded([this, view] {
    view->setFocus();
    SelectionChanged(0);
    FlushUpdate();
    UpdateActions();
  });
  QMenu menu(this);
  const bool has = manager_.SaveObject != nullptr;
  // Entries made here belong to the menu and go with it. Those added through Action are the
  // window's own, so they bring their shortcuts and checked state along and outlive the menu.
  const auto item = [&](const char* caption, std::function<void()> fn, bool enabled = true,
                        const char* hint = nullptr) {
    QAction* a = menu.addAction(QString::fromLatin1(caption));
    a->setEnabled(enabled);
    if (hint) a->setStatusTip(QString::fromLatin1(hint));
    connect(a, &QAction::triggered, this, [fn] { RunCommand(fn); });
    return a;
  };
  const auto bold = [](QAction* a) {
    QFont f = a->font();
    f.setBold(true);
    a->setFont(f);
  };
  const bool trace = manager_.TraceEntry != nullptr;
  // Opening needs something that can be saved, and is ruled out in a special view; saving needs
  // only the first.
  const bool open = has && !source_.SpecialView;
  switch (list) {
    case EntryList::Frames:
      bold(item(
          "Trace in Timeline", [this] { TraceSelected(false); }, trace,
          "Trace selected in Timeline"));
      item(
          "Open in &New Window", [this] { OpenSelectedNew(false); }, open);
      item(
          "Sa&ve as Swf", [this] { SaveSelected(); }, has);
      menu.addSeparator();
      menu.addAction(Action("ActionShowUnmodFrames"));
      menu.addAction(Action("ActionMovieInfo"));
      break;
    case EntryList::Layers:
      bold(item(
          "Trace in Library", [this] { TraceSelected(false); }, trace,
          "Trace selected in Library"));
      item(
          "Trace in &Timeline", [this] { TraceSelected(true); }, trace);
      item(
          "Open in N&ew Window Special", [this] { OpenSelectedNew(true); }, open);
      item(
          "Open in &New window", [this] { OpenSelectedNew(false); }, open);
      item(
          "Sa&ve as Swf", [this] { SaveSelected(); }, has);
      menu.addSeparator();
      menu.addAction(Action("ActionShowUnmodLayers"));
      break;
    case EntryList::Library:
      bold(item(
          "Open in N&ew Window Special", [this] { OpenSelectedNew(true); }, open));
      item(
          "Open in &New Window", [this] { OpenSelectedNew(false); }, open);
      item(
          "Trace in &Timeline", [this] { TraceSelected(true); }, trace);
      item(
          "Trace in &Frames", [this] { TraceSelected(false); }, trace, "Trace selected in Frames");
      item(
          "Sa&ve as Swf", [this] { SaveSelected(); }, has);
      menu.addAction(Action("ActionHexView"));
      menu.addSeparator();
      item("Save All &Library Symbols as Swf", [this] { SaveAllSymbols(); });
      break;
    case EntryList::InstanceNames:
    case EntryList::FrameLabels: {
      const bool names = list == EntryList::InstanceNames;
      bold(item(
          "&Trace", [this] { TraceSelected(false); }, trace));
      item(
          names ? "Open Frame in &New Window" : "Open Frame in &New window",
          [this] { OpenSelectedNew(false); }, open);
      item(
          "Sa&ve Frame as Swf", [this] { SaveSelected(); }, has);
      menu.addAction(Action(names ? "ActionCopyInsNam" : "ActionCopyFrLab"));
      break;
    }
    case EntryList::Scripts: {
      // Null when no script is selected, which is why the special entry below tests it before its
      // kind.
      const auto* e = static_cast<ScriptEntry*>(SelectedEntry(view));
      bold(item(
          "&Trace", [this] { TraceSelected(false); }, trace));
      item(
          "Open in N&ew Window Special", [this] { OpenSelectedNew(true); },
          open && e && e->Kind == ScriptEntry::ButtonScript);
      item(
          "Open in &New window", [this] { OpenSelectedNew(false); }, open);
      item(
          "Sa&ve as Swf", [this] { SaveSelected(); }, has);
      menu.addAction(Action("ActionSaveText"));
      menu.addAction(Action("ActionCopyText"));
      menu.addSeparator();
      item(
          "Save Swf Data as Text", [this] { SaveSwfDataAsText(); }, true,
          "Save all action scripts as text");
      break;
    }
    case EntryList::SpecialTags:
      menu.addAction(Action("ActionHexView"));
      bold(menu.actions().front());
      item(
          "&Trace", [this] { TraceSelected(false); }, trace);
      item(
          "Sa&ve as Swf", [this] { SaveSelected(); }, has);
      break;
  }
  // The position is relative to the list's viewport. exec returns only when the menu closes, so
  // the local menu lives long enough.
  menu.exec(view->viewport()->mapToGlobal(pos));
}

void TSwfForm::ShowTimelineMenu(int frame, int row, bool layerHeader, const QPoint& globalPos) {
  if (layerHeader) {
    if (row != ty_) return;
  } else {
    // The two corners of the selected block may stand in either order: tx_ 7 and tx2_ 4 cover
    // frames 4 to 7. A click outside the block opens no menu, since the commands act on the
    // selection.
    if (frame < std::min(tx_, tx2_) || frame > std::max(tx_, tx2_)) return;
    if (row < std::min(ty_, ty2_) || row > std::max(ty_, ty2_)) return;
  }
  RunGuarded([] { FlushUpdate(); });
  QMenu menu(this);
  const auto item = [&](const QString& caption, std::function<void()> fn, bool enabled = true) {
    QAction* a = menu.addAction(caption);
    a->setEnabled(enabled);
    connect(a, &QAction::triggered, this, [fn] { RunCommand(fn); });
    return a;
  };
  const bool has = manager_.SaveObject != nullptr;
  const bool open = has && !source_.SpecialView;
  QAction* trace = item(
      QStringLiteral("Trace in Frames"), [this] { TraceSelected(false); },
      manager_.TraceEntry != nullptr);
  trace->setStatusTip(QStringLiteral("Trace selected in Frames"));
  // The cell must lead to a character in this movie's dictionary, or the library has no row to
  // trace to.
  const bool resolves = manager_.Cell && manager_.Cell->Character(&movie_->MovieDict);
  item(
      QStringLiteral("Trace in &Library"), [this] { TraceSelected(true); }, resolves);
  item(
      QStringLiteral("Open Selection in N&ew Window Special"), [this] { OpenSelectedNew(true); },
      open);
  item(
      QStringLiteral("Open Selection in &New window"), [this] { OpenSelectedNew(false); }, open);
  // Only the wording depends on where the click was; the command is SaveSelected in both cases.
  // Row 3 at depth 5 reads "Save Layer 3 (depth 5)".
  const QString fifth =
      layerHeader
          ? QStringLiteral("Save Layer %1 (depth %2)").arg(ty_).arg(manager_.DepthOfRow(ty_))
          : QStringLiteral("Save selection as Swf");
  item(
      fifth, [this] { SaveSelected(); }, has);
  menu.addSeparator();
  item(QStringLiteral("Save All &Layers as Swf"), [this] { SaveAllLayers(); });
  menu.exec(globalPos);
}

}  // namespace trevanne::app
