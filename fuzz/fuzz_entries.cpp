// Arbitrary bytes as a movie, listed as the movie window lists it: every entry list (the
// layers of the first frames) with the text and icon of every cell, its rows sorted by every
// column and the property panel of each entry; the panel of the whole movie, of frames and of
// cells of the timeline; the timeline grid painted, clicked and driven by keys; the captions
// of the windows it opens; the data report, and the dependencies of every character found all
// at once, which must be those that each character finds alone. Nothing may crash, hang, leak
// or run away with memory on the way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "core/Platform.h"
#include "decompiler/ScriptEntries.h"
#include "fuzz/FuzzHost.h"
#include "model/Flash.h"
#include "swf/SwfCompression.h"
#include "swf/SwfStream.h"
#include "timeline/DisplayList.h"
#include "timeline/TimelineInfo.h"
#include "timeline/TimelineReplay.h"
#include "views/FlashInfo.h"
#include "views/ListCells.h"
#include "views/ListViewOrder.h"
#include "views/PropertyRows.h"
#include "views/SwfReport.h"
#include "views/TimelineGrid.h"
#include "views/WindowSource.h"
#include "writers/RelatedIDs.h"

namespace {

using namespace trevanne;

constexpr int32_t kLayerFrames = 64;
// The rows of a list that get their cells and panel; a view shows only a screenful at once.
constexpr size_t kShownRows = 256;

void LoadFromMemory(const uint8_t* data, size_t size, Flash& movie) {
  SwfStream stream;
  stream.WriteBytes(data, static_cast<int32_t>(size));
  stream.SetPos(1);
  CompressionInfo info;
  const BodyState body = InflateBody(stream, info);
  movie.ImportFrom(stream, body.signatureDone, body.version);
}

std::vector<std::vector<uint16_t>> RelatedIDsOf(const Dict& dict) {
  std::vector<std::vector<uint16_t>> ids;
  for (oBaseObj* obj : dict.ChrTags().Items())
    ids.push_back(static_cast<Tag*>(obj)->RelatedIDs().Items());
  return ids;
}

void CompareDependencies(Flash& movie) {
  std::vector<std::vector<uint16_t>> alone;
  try {
    for (oBaseObj* obj : movie.MovieDict.ChrTags().Items())
      static_cast<Tag*>(obj)->FindRelatedIDs();
    alone = RelatedIDsOf(movie.MovieDict);
  } catch (const MyException&) {
    return;  // one at a time, an export too deep to finish: nothing to compare with
  }
  FindAllRelatedIDs(movie.MovieDict);
  if (RelatedIDsOf(movie.MovieDict) != alone) __builtin_trap();
}

class NoLines final : public ScriptTextTarget {
 public:
  void AddLine(const std::string&) override {}
};

template <class Build>
void Try(Build build) {
  try {
    build();
  } catch (const MyException&) {
  }
}

void ShowPanel(Flash& movie, oBaseObj* entry) {
  PanelSelection selection;
  selection.Movie = &movie;
  selection.TraceEntry = entry;
  PropertyPanel panel;
  Try([&] { FillPropertyPanel(selection, panel); });
}

// What a list view shows of its rows, and what selecting each row shows in the panel.
void ShowList(Flash& movie, EntryList list, const ObjList& entries) {
  const ListContext context{&movie.MovieDict, movie.Version(), 1};
  const int columns = ColumnCount(list);
  for (int column = 0; column < columns; ++column) HeaderCell(list, column);
  const std::vector<oBaseObj*>& items = entries.Items();
  std::vector<oBaseObj*> rows(items.begin(), items.begin() + std::min(items.size(), kShownRows));
  for (oBaseObj* entry : rows) {
    for (int column = 0; column < columns; ++column)
      Try([&] { CellOf(list, *entry, column, context); });
    ShowPanel(movie, entry);
  }
  for (int column = 0; column < columns; ++column)
    for (bool descending : {false, true}) Try([&] { SortRows(rows, column, descending); });
}

// The panel of the timeline for the whole movie, a frame column and a cell, with the cell's
// values as selecting it copies them.
void ShowTimelinePanels(Flash& movie, const ttimelineinfo& info) {
  PanelSelection selection;
  selection.Movie = &movie;
  selection.TraceEntry = &movie;
  PropertyPanel panel;
  for (int kind : {1, 2}) {
    selection.SelectionKind = kind;
    selection.TimelineX = kind == 1 ? 0 : movie.Frames.Count();
    Try([&] { FillPropertyPanel(selection, panel); });
  }
  if (info.LayerCount() == 0 || movie.Frames.Count() == 0) return;
  const int32_t depth = info.Layers.front()->Depth;
  const int32_t frame = std::max(info.Layers.front()->FirstFrame, 1);
  Try([&] {
    GotoFrame(movie.Frames, frame, &movie.MovieDict);
    const Layer* found = LayersOf(movie.Frames).FirstAtDepth(static_cast<uint16_t>(depth));
    const std::unique_ptr<Layer> cell = found ? std::make_unique<Layer>(*found) : nullptr;
    selection.SelectionKind = 3;
    selection.TimelineX = frame;
    selection.CursorDepth = depth;
    selection.Cell = cell.get();
    FillPropertyPanel(selection, panel);
  });
  Try([&] { ResetDisplayList(movie.Frames); });
}

// Draws nowhere; text is as wide as a small font makes it.
class NoCanvas final : public GridCanvas {
 public:
  void Fill(int, int, int, int, GridColor) override {}
  void Frame(int, int, int, int, GridColor, GridColor) override {}
  void Line(int, int, int, int, GridColor) override {}
  void Text(int, int, const std::string&, GridFont, GridColor) override {}
  GridSize TextExtent(const std::string& text, GridFont) override {
    return {6 * static_cast<int>(std::min<size_t>(text.size(), 1 << 20)), 11};
  }
  void Invert(int, int, int, int) override {}
  void Icon(int, int, int) override {}
};

// The grid over the movie's timeline data, with counts a little beyond the data as a host
// may hand them, painted at the start and the end of the timeline, clicked in every zone,
// dragged, and moved about by keys.
void DriveGrid(const Flash& movie, ttimelineinfo& info) {
  TimelineGrid grid;
  grid.Events.OnFrameLabelOver = [&](int frame, std::string& label) {
    if (const Frame* f = movie.Frames.GetFrame(frame)) label = f->Labels();
  };
  grid.SetData(&info);
  grid.SetCounts(info.LayerCount() + 2, info.FrameCount + 3);
  grid.SetSize(300, 160);
  NoCanvas canvas;
  grid.Paint(canvas);
  const std::pair<int, int> points[] = {{5, 5},   {120, 30}, {40, 50},  {75, 50},
                                        {70, 20}, {90, 50},  {250, 120}};
  for (const auto& [x, y] : points) {
    grid.HitZone(x, y);
    grid.MousePress(GridButton::Left, x, y, x, y);
    grid.MouseMove(x + 60, y + 40);
    grid.MouseMove(-10, 400);
    grid.MouseRelease();
    grid.MousePress(GridButton::Right, x, y, x, y);
    grid.MouseRelease();
    grid.MouseMove(x, y);
  }
  grid.DoubleClick();
  const std::pair<GridKey, GridModifiers> keys[] = {
      {GridKey::End, {}},      {GridKey::Left, {true}}, {GridKey::PageUp, {}},
      {GridKey::Down, {true}}, {GridKey::Insert, {}},   {GridKey::Right, {false, true}},
      {GridKey::PageDown, {}}, {GridKey::Up, {}},       {GridKey::Home, {true}},
      {GridKey::A, {}},        {GridKey::G, {}},        {GridKey::Q, {}}};
  for (const auto& [key, mods] : keys) grid.KeyDown(key, mods);
  grid.SelectKeySpan();
  SelectionText(&info, grid.Selection(), info.FirstFrameNumber - 1);
  grid.SetFirstVisibleFrame(info.FrameCount);
  grid.SetFirstVisibleLayer(info.LayerCount());
  grid.SetColorMode(1);
  grid.SetFocused(true);
  grid.Paint(canvas);
  grid.SetSelection({info.FrameCount, info.LayerCount(), 1, -1});
  SelectionText(&info, grid.Selection(), 1 << 30);
  grid.Paint(canvas);
}

// The captions of the windows that the lists open: a symbol, a frame range, some layers.
void WindowCaptions(const Flash& movie, const ttimelineinfo& info) {
  tWindowSource source;
  source.FileName = "movie.swf";
  for (const std::unique_ptr<ttlLayer>& layer : info.Layers)
    source.Depths.push_back(static_cast<uint16_t>(layer->Depth));
  source.FrameFrom = 1;
  source.FrameTo = movie.Frames.Count();
  if (!movie.MovieDict.ChrTags().Items().empty()) {
    const auto* tag = static_cast<const Tag*>(movie.MovieDict.ChrTags().Items().front());
    source.ChrID = tag->ChrID;
  }
  for (bool withFileName : {false, true})
    for (bool forCaption : {false, true}) WindowSourceText(source, withFileName, forCaption);
}

void ShowTimeline(Flash& movie) {
  ttimelineinfo info;
  Try([&] { BuildTimelineInfo(&movie, &info); });
  ShowTimelinePanels(movie, info);
  DriveGrid(movie, info);
  WindowCaptions(movie, info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput(data, size);
  if (size > (1u << 18)) return 0;
  Flash movie;
  Try([&] { LoadFromMemory(data, size, movie); });
  Try([&] { CompareDependencies(movie); });
  const std::pair<EntryList, void (*)(Flash&, ObjList&)> lists[] = {
      {EntryList::InstanceNames, BuildInstanceNameEntries},
      {EntryList::FrameLabels, BuildFrameLabelEntries},
      {EntryList::Scripts, BuildScriptEntries},
      {EntryList::Library, BuildLibraryEntries},
      {EntryList::SpecialTags, BuildSpecialTagEntries},
      {EntryList::Frames, BuildFrameEntries}};
  ObjList entries;
  for (const auto& [list, build] : lists) {
    Try([&, build = build] { build(movie, entries); });
    ShowList(movie, list, entries);
  }
  for (int32_t f = 1; f <= std::min(movie.Frames.Count(), kLayerFrames); ++f) {
    Try([&] { BuildLayerEntries(movie, f, entries); });
    ShowList(movie, EntryList::Layers, entries);
  }
  ShowPanel(movie, &movie);
  ShowTimeline(movie);
  NoLines out;
  Try([&] { WriteSwfDataText(movie, SwfReportSource{}, out, /*pcode=*/true, 6); });
  fuzz::CheckAndClearLog();
  return 0;
}
