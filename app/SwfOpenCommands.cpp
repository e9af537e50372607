/*
 * Turns the selection into a movie of its own and hands it to the main window, together with a
 * tWindowSource that tells where it came from. OpenSelectedNew picks the builder by the kind of
 * the manager's SaveObject: a symbol, a frame, a layer or the movie itself. The hex view works
 * from TraceEntry instead and shows the bytes that the selected tag exports.
 */
#include "app/SwfOpenCommands.h"

#include <QAction>

#include "app/AppState.h"
#include "app/HexView.h"
#include "app/MainForm.h"
#include "app/SwfForm.h"
#include "app/SwfLists.h"
#include "app/SwfSaveCommands.h"
#include "core/MyUtils.h"
#include "core/StatusManager.h"
#include "decompiler/ScriptEntries.h"
#include "model/SpriteTags.h"
#include "model/TagNames.h"
#include "swf/SwfStream.h"
#include "timeline/TimelineReplay.h"
#include "views/FlashInfo.h"
#include "writers/SaveFlashSwf.h"
#include "writers/SaveFrameSwf.h"
#include "writers/SaveLayerSwf.h"
#include "writers/SaveTagSwf.h"

namespace trevanne::app {
namespace {

// Codes whose special window is a special view of the symbol drawn in its parts.
bool HasSpecialView(uint16_t code) {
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

}  // namespace

SwfOpenCommands::SwfOpenCommands(TSwfForm& window) : window_(window) {
  SwfActionTable& actions = window_.Actions();
  actions.Bind(SwfAction::OpenSelectedNew, [this] { OpenSelectedNew(false); });
  actions.Bind(SwfAction::OpenSelectedNewSpecial, [this] { OpenSelectedNew(true); });
  actions.Bind(SwfAction::HexView, [this] { HexView(); });
}

// A window that is itself a special view opens no further windows, even with something selected.
bool SwfOpenCommands::CanOpen() const {
  return window_.Manager().SaveObject != nullptr && !window_.Source().SpecialView;
}

// Accepts the same two entry kinds that HexView can take a tag from; the id 0 stands for no entry.
bool SwfOpenCommands::CanShowHex() const {
  const oBaseObj* entry = window_.Manager().TraceEntry;
  const uint8_t id = entry ? entry->ObjectID : 0;
  return id == ObjID::LibraryEntry || id == ObjID::SpecialTagEntry;
}

void SwfOpenCommands::UpdateActions() {
  window_.Action(SwfAction::OpenSelectedNew)->setEnabled(CanOpen());
  window_.Action(SwfAction::OpenSelectedNewSpecial)->setEnabled(CanOpen());
  window_.Action(SwfAction::HexView)->setEnabled(CanShowHex());
}

// Without a main window the movie just built is discarded when the parameter is destroyed.
void SwfOpenCommands::ShowMovie(std::unique_ptr<Flash> movie, const tWindowSource& source) {
  if (TMainForm* main = window_.MainWindow()) main->ShowMovie(std::move(movie), source);
}

void SwfOpenCommands::OpenSymbolWindow(Tag* tag, bool special) {
  const int version = window_.Movie().Version();
  auto movie = std::make_unique<Flash>();
  tWindowSource source;
  if (special) {
    source.Special = true;
    // Only the listed codes get a window named as a special view. For other codes Special stays
    // set and the parts are still built, but the source names the file and symbol as for a plain
    // opening.
    if (HasSpecialView(tag->TagID)) {
      source.FileName = "Special View " + MovieTextToUtf8(SymbolText(tag), version);
      source.MoviePath = window_.Source().FileName;
      source.SpecialView = true;
    }
  }
  if (!source.SpecialView) {
    source.FileName = window_.Source().FileName;
    source.ChrID = tag->ChrID;
    source.SymbolName = MovieTextToUtf8(SymbolText(tag), version);
  }
  BuildSymbolMovie(tag, *movie, kKeepScripts, special ? SymbolView::Parts : SymbolView::Placed);
  ShowMovie(std::move(movie), source);
}

void SwfOpenCommands::OpenFrame(Frame* frame) {
  const UpdateManager& manager = window_.Manager();
  const tWindowSource& from = window_.Source();
  auto movie = std::make_unique<Flash>();
  tWindowSource source = from;
  BuildFrameMovie(*movie, frame, manager.FrameOwner, true, kKeepScripts, false);
  // Frames of a sprite count within the sprite, so the copied source is reset and FrameNo is used
  // as it is. The reference from still reads the window's own source, which the reset leaves
  // alone.
  if (auto* sprite = As<DefineSpriteTag>(manager.FrameOwner)) {
    source.Reset();
    source.FileName = from.FileName;
    source.ChrID = sprite->ChrID;
    source.SymbolName = MovieTextToUtf8(SymbolText(sprite), window_.Movie().Version());
    source.FirstFrameNo = source.FrameFrom = source.FrameTo = frame->FrameNo();
  } else {
    // Converts the window's frame number to that of the source movie: in a window that starts at
    // frame 10, frame 3 becomes 3 + 10 - 1 = 12.
    source.FirstFrameNo = source.FrameFrom = source.FrameTo =
        frame->FrameNo() + from.FirstFrameNo - 1;
  }
  ShowMovie(std::move(movie), source);
}

// Opens the symbol under the selection: the timeline cell when the movie is selected, otherwise
// the selected layer's frame and depth.
void SwfOpenCommands::OpenPlacedSymbol(bool isMovie) {
  const UpdateManager& manager = window_.Manager();
  Flash& movie = window_.Movie();
  const int32_t frame = isMovie ? manager.TimelineX : manager.LayerFrame;
  const int32_t depth = isMovie ? manager.DepthOfRow(manager.TimelineY) : manager.LayerDepth;
  // Must come before the cast to uint16_t, which would turn -1 into depth 65535.
  if (depth < 0) return;
  // Replays to the wanted frame first, because the layers looked up next are those of the frame
  // last reached.
  GotoFrame(movie.Frames, frame, &movie.MovieDict);
  const Layer* layer = LayersOf(movie.Frames).FirstAtDepth(static_cast<uint16_t>(depth));
  if (Tag* character = layer ? layer->Character(&movie.MovieDict) : nullptr)
    OpenSymbolWindow(character, true);
}

void SwfOpenCommands::OpenTimelineBlock() {
  const UpdateManager& manager = window_.Manager();
  const tWindowSource& from = window_.Source();
  auto movie = std::make_unique<Flash>();
  tWindowSource source = from;
  // One copy of the depths serves both the builder and the source, so the two describe the same
  // block.
  const tVisibleDepths depths = manager.VisibleDepths;
  BuildFrameRangeMovie(*movie, &window_.Movie(), manager.BlockFrom, manager.BlockTo,
                       manager.WholeFrames, manager.SingleLayer, kKeepScripts, &depths);
  // Both ends shift by the window's first frame: block 2 to 5 in a window that starts at 10
  // becomes 11 to 14.
  source.FirstFrameNo = source.FrameFrom = manager.BlockFrom + from.FirstFrameNo - 1;
  source.FrameTo = manager.BlockTo + from.FirstFrameNo - 1;
  source.Depths = depths;
  // A block counts as the whole movie only if it takes all layers and this window already showed
  // the whole movie.
  source.WholeMovie = manager.AllLayers && from.WholeMovie;
  ShowMovie(std::move(movie), source);
}

void SwfOpenCommands::OpenLayer(Layer* layer) {
  const UpdateManager& manager = window_.Manager();
  Flash& from = window_.Movie();
  auto movie = std::make_unique<Flash>();
  tWindowSource source = window_.Source();
  BuildLayerMovie(*movie, layer, &from.MovieDict, &from.MovieDict.Header.FrameSize, kKeepScripts,
                  false);
  // A layer window covers one frame and one depth, so WholeMovie is cleared even if this window
  // had it set.
  source.FirstFrameNo = source.FrameFrom = source.FrameTo =
      manager.LayerFrame + window_.Source().FirstFrameNo - 1;
  source.Depths = {static_cast<uint16_t>(manager.LayerDepth)};
  source.WholeMovie = false;
  ShowMovie(std::move(movie), source);
}

// Dispatches by object kind, and the order of the tests matters. Frames are taken before special
// is looked at, so both commands open them alike. For the movie or a layer, special opens the
// symbol placed there; without it the timeline block or the layer itself is opened.
void SwfOpenCommands::OpenSelectedNew(bool special) {
  FlushUpdate();
  oBaseObj* save = window_.Manager().SaveObject;
  if (!save) return;
  BusyScope busy("Processing");
  const bool isMovie = save == &window_.Movie();
  if (IsTagObject(save)) {
    OpenSymbolWindow(static_cast<Tag*>(save), special);
  } else if (IsFrameObject(save)) {
    OpenFrame(static_cast<Frame*>(save));
  } else if ((isMovie || IsLayerObject(save)) && special) {
    OpenPlacedSymbol(isMovie);
  } else if (isMovie) {
    OpenTimelineBlock();
  } else if (IsLayerObject(save)) {
    OpenLayer(static_cast<Layer*>(save));
  }
}

// Exports the tag into a scratch stream. A disabled tag is left out on writing, so Enabled is
// forced on for the export and put back afterwards, also when the export throws; otherwise viewing
// a tag would change what is saved. The bytes are copied because the stream ends with this call.
std::vector<uint8_t> SwfOpenCommands::HexViewBytes(Tag& tag, int& headerLength) {
  headerLength = tag.HeaderSize();
  const bool enabled = tag.Enabled;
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

void SwfOpenCommands::HexView() {
  FlushUpdate();
  window_.EndTimelineDrag();
  oBaseObj* entry = window_.Manager().TraceEntry;
  if (!entry) return;
  Tag* tag = nullptr;
  // As serves here only as a type test. For other kinds of entry the tag stays null.
  if (As<LibraryEntry>(entry)) tag = static_cast<LibraryEntry*>(entry)->Character;
  if (As<SpecialTagEntry>(entry)) tag = static_cast<SpecialTagEntry*>(entry)->SpecialTag;
  if (!IsTagObject(tag)) return;
  int header = 2;
  const std::vector<uint8_t> bytes = HexViewBytes(*tag, header);
  // A tag that exports nothing opens no viewer. The modal scope starts after this point, so it
  // covers just the dialog.
  if (bytes.empty()) return;
  ModalDialogScope scope;
  ShowHexView(&window_, bytes, "ZEK Internal Hex Viewer", header);
}

}  // namespace trevanne::app
