/*
 * Draws a timeline as a grid of layers by frames and turns mouse and key input into a selection
 * and layer visibility. Input handlers change sel_ and call Notify, which normalizes it, asks for
 * a repaint and reports it through Events. In a selection X and Y are the corner that moves and X2
 * and Y2 the one that stays; 0 means not set, and a Y of -1 means the header row above the layers.
 * Scrolling is only requested through Events: firstFrame_ and firstLayer_, the 1-based top left of
 * the view, are read but not changed here. A drag runs from MousePress through MouseMove to
 * MouseRelease.
 */
#include "views/TimelineGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "timeline/DisplayList.h"

namespace trevanne {
namespace {

constexpr int kHeaderWidth = 80;  // layer headers, left of the first column
// Drawing code below also uses plain numbers that follow from these sizes: 62 is kGridTop + 18,
// the bottom border of the first row, and x + 9 is one column plus the border it shares with the
// next. A change here has to be carried over to them.
constexpr int kColumnWidth = 8;
constexpr int kGridTop = 44;  // below the header row and the ruler
constexpr int kRowHeight = 19;

constexpr uint32_t kCursorBlue = 0x0000FF, kCursorFill = 0xA6CAF0, kMaskPink = 0xFFCCFF,
                   kWhite = 0xFFFFFF;

// Cell bits beside the LayerChange ones.
constexpr uint16_t kCellSymbolShift = 8;

GridColor Sys(SystemColor c) {
  return GridColor::Of(c);
}
GridColor Rgb(uint32_t rgb) {
  return GridColor::Of(rgb);
}

// Saturates at the 32-bit limits instead of wrapping, so positions far outside the view stay on
// their side of it.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Bounds where the lower one wins when they cross, so that a position never leaves the view.
int32_t ClampLow(int64_t v, int32_t lo, int32_t hi) {
  // The order of min and max decides who wins: with lo 5 and hi 3, min gives at most 3 and max
  // then gives 5.
  return Clamp32(std::max<int64_t>(std::min<int64_t>(v, hi), lo));
}

// Picks frames 1, 5, 10, 15 and so on, by frame index and not by the number the ruler shows.
bool IsShadedFrame(int64_t frame) {
  return frame == 1 || frame % 5 == 0;
}

uint32_t SymbolTypeColor(int symbolClass) {
  switch (symbolClass) {
    case 1:
      return 0xCCCCCC;
    case 2:
      return 0xCCCC99;
    case 3:
      return 0xCC99CC;
    case 4:
      return 0x9999CC;
    case 5:
      return 0x99CCCC;
    case 6:
      return 0x99CC99;
    case 7:
      return 0xFFEEDD;
    default:
      return kWhite;
  }
}

}  // namespace

void TimelineGrid::SetCounts(int32_t layerCount, int32_t frameCount) {
  layerCount_ = std::max(0, layerCount);
  frameCount_ = std::max(0, frameCount);
}

// The count given to SetCounts is an upper limit: a limit of 10 over 4 layers gives 4, and without
// data the result is 0. Code that indexes Layers relies on this bound.
int32_t TimelineGrid::LayerCount() const {
  return data_ ? std::min(layerCount_, data_->LayerCount()) : 0;
}

int32_t TimelineGrid::FrameCount() const {
  return data_ ? std::min(frameCount_, std::max(0, data_->FrameCount)) : 0;
}

void TimelineGrid::SetSize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
}

// Counts whole columns: a width of 205 leaves 125 pixels beside the headers, which is 15 columns.
// LastColumnFrame rounds up instead and counts the partly shown sixteenth.
int32_t TimelineGrid::VisibleFrames() const {
  return std::max(0, width_ - kHeaderWidth) / kColumnWidth;
}

int32_t TimelineGrid::VisibleLayers() const {
  return std::max(0, height_ - kGridTop) / kRowHeight;
}

// The last frame whose column starts inside the control, whether the data has it or not.
int32_t TimelineGrid::LastColumnFrame() const {
  const int64_t columns = (std::max(0, width_ - kHeaderWidth) + kColumnWidth - 1) / kColumnWidth;
  return Clamp32(int64_t{firstFrame_} + columns - 1);
}

int32_t TimelineGrid::LastDrawnFrame() const {
  return std::min(LastColumnFrame(), FrameCount());
}

// Includes a row cut off by the lower edge, but stops at the last layer there is.
int32_t TimelineGrid::LastDrawnLayer() const {
  const int64_t rows = (std::max(0, height_ - kGridTop) + kRowHeight - 1) / kRowHeight;
  return Clamp32(std::min<int64_t>(int64_t{firstLayer_} + rows - 1, LayerCount()));
}

// Scrolled past the last frame, the difference goes negative and the result is 0, so the painting
// loops do nothing.
int32_t TimelineGrid::DrawnColumns() const {
  return std::max(0, LastDrawnFrame() - firstFrame_ + 1);
}

int32_t TimelineGrid::DrawnRows() const {
  return std::max(0, LastDrawnLayer() - firstLayer_ + 1);
}

// With firstFrame_ at 3, frame 5 starts at 80 + 8 * 2 = 96. The sum is done in 64 bits because
// frames may lie far from the view.
int TimelineGrid::ColumnX(int32_t frame) const {
  return Clamp32(kHeaderWidth + int64_t{kColumnWidth} * (int64_t{frame} - firstFrame_));
}

// Gives the border line above the row, one pixel higher than its area: the first visible row gives
// 43. A row's lower border, at this value + 19, is the upper border of the next.
int TimelineGrid::RowTop(int32_t row) const {
  return Clamp32(kGridTop - 1 + int64_t{kRowHeight} * (int64_t{row} - firstLayer_));
}

// Rows count from 1. Selection values 0 and -1, rows past the end and missing data give null, so
// callers can pass sel_.Y unchecked.
const ttlLayer* TimelineGrid::Row(int32_t row) const {
  if (!data_ || row < 1 || row > LayerCount()) return nullptr;
  return data_->Layers[static_cast<size_t>(row - 1)].get();
}

int TimelineGrid::HitZone(int x, int y) const {
  if (y < kGridTop && x < kHeaderWidth) {
    return x < 56 || y < 20 ? GridZone::Corner : GridZone::AllLayersButton;
  }
  // The cell area ends at the last drawn column and row, so the empty space beyond the data counts
  // as Outside.
  const int cellsRight = kHeaderWidth + kColumnWidth * DrawnColumns();
  const bool inColumns = x >= kHeaderWidth && x < cellsRight;
  if (y <= 20 && inColumns) return GridZone::HeaderRow;
  if (y > 20 && y < kGridTop && inColumns) return GridZone::Ruler;
  if (y >= kGridTop && y < kGridTop + kRowHeight * DrawnRows()) {
    if (x <= 60) return GridZone::LayerHeader;
    if (x < kHeaderWidth) return GridZone::VisibilityIcon;
    if (inColumns) return GridZone::Cell;
  }
  return GridZone::Outside;
}

// Maps a point to a frame and layer and tells at which sides it leaves the view. With both first
// values at 1, the point (100, 50) gives (100 - 80) / 8 + 1 = 3.5, so frame 3, and layer 1. Points
// outside the control are valid input, as drags produce them.
TimelineGrid::GridPoint TimelineGrid::PointAt(int x, int y, int zone) const {
  GridPoint p;
  const double frame = (x - kHeaderWidth) / double{kColumnWidth} + firstFrame_;
  const double layer = (y - kGridTop) / double{kRowHeight} + firstLayer_;
  p.Frame = ClampLow(static_cast<int64_t>(std::trunc(frame)), firstFrame_, FrameCount());
  const bool onHeaders = zone == GridZone::LayerHeader || zone == GridZone::VisibilityIcon;
  // On the layer headers the row stops at the last drawn one; elsewhere a point below the view can
  // reach layers not yet shown.
  p.Layer = ClampLow(static_cast<int64_t>(std::trunc(layer)), firstLayer_,
                     onHeaders ? LastDrawnLayer() : LayerCount());
  // The scroll flags go by whole columns and rows. With 15 whole columns from frame 1, Right is
  // set once the position passes 16, that is for x above 200.
  const int64_t lastFullFrame =
      std::min<int64_t>(int64_t{firstFrame_} + VisibleFrames() - 1, FrameCount());
  const int64_t lastFullLayer =
      std::min<int64_t>(int64_t{firstLayer_} + VisibleLayers() - 1, LayerCount());
  // A drag on the layer headers does not scroll sideways, and one on the ruler or header row does
  // not scroll up or down.
  const bool horizontal = !onHeaders;
  const bool vertical = zone != GridZone::Ruler && zone != GridZone::HeaderRow;
  p.Left = horizontal && frame < firstFrame_;
  p.Right = horizontal && frame > static_cast<double>(lastFullFrame + 1);
  p.Up = vertical && layer < firstLayer_;
  p.Down = vertical && layer > static_cast<double>(lastFullLayer + 1);
  return p;
}

// ---- Painting ----

void TimelineGrid::Paint(GridCanvas& canvas) {
  // The order matters, as later parts draw over earlier ones: the grid background fills the whole
  // area below the ruler, cells cover the lines of PaintFrameFlags, and the selection inverts
  // finished pixels.
  PaintRuler(canvas);
  PaintHeaderRow(canvas);
  PaintTooltip(canvas);
  PaintGridBackground(canvas);
  PaintCorner(canvas);
  PaintLayerHeaders(canvas);
  PaintFrameFlags(canvas);
  PaintCells(canvas);
  PaintSelection(canvas);
}

// Paints nothing itself: it fills in the selection's second corner and asks the owner for a
// repaint, which comes back through Paint.
void TimelineGrid::Refresh() {
  CompleteSelection();
  if (Events.Invalidate) Events.Invalidate();
}

void TimelineGrid::PaintRuler(GridCanvas& canvas) {
  const int w = width_;
  canvas.Line(kHeaderWidth, 20, w, 20, Sys(SystemColor::WindowFrame));
  canvas.Line(kHeaderWidth, 43, w, 43, Sys(SystemColor::WindowFrame));
  canvas.Line(kHeaderWidth, 21, w, 21, Sys(SystemColor::ButtonHighlight));
  canvas.Line(kHeaderWidth, 42, w, 42, Sys(SystemColor::ButtonShadow));
  canvas.Fill(kHeaderWidth, 22, w, 42, Sys(SystemColor::ButtonFace));
  for (int x = kHeaderWidth; x < w; x += kColumnWidth) {
    canvas.Line(x, 22, x, 25, Sys(SystemColor::ButtonShadow));
    canvas.Line(x, 41, x, 38, Sys(SystemColor::ButtonShadow));
  }
  if (!data_) return;
  if (sel_.X >= firstFrame_ && sel_.X <= LastColumnFrame()) {
    const int x = ColumnX(sel_.X);
    canvas.Frame(x, 22, x + 9, 42, Rgb(kCursorBlue), Rgb(kCursorFill));
  }
  // The ruler shows numbers that start at FirstFrameNumber: if that is 11, the offset is 10 and
  // frame index 5 is labelled 15. Whether a label appears goes by the shown number.
  const int64_t offset = int64_t{data_->FirstFrameNumber} - 1;
  int64_t n = int64_t{firstFrame_} + offset;
  for (int x = kHeaderWidth + 1; x < w; x += kColumnWidth, ++n) {
    if (n == 1 || n % 5 == 0) {
      canvas.Text(x, 27, std::to_string(n), GridFont::Small, Sys(SystemColor::ButtonText));
    }
  }
}

void TimelineGrid::PaintHeaderRow(GridCanvas& canvas) {
  const int w = width_;
  const int columns = DrawnColumns();
  const int right = kHeaderWidth + kColumnWidth * columns;
  canvas.Line(kHeaderWidth, 0, w, 0, Sys(SystemColor::WindowFrame));
  canvas.Line(kHeaderWidth, 19, w, 19, Sys(SystemColor::ButtonFace));
  canvas.Fill(kHeaderWidth, 1, right, 19, Sys(SystemColor::Window));
  canvas.Fill(right + 1, 1, w, 19, Sys(SystemColor::Light3D));
  // Runs one step past the last column to draw the closing line at its right edge; shading stays
  // within the columns.
  for (int k = 0; k <= columns; ++k) {
    const int x = kHeaderWidth + kColumnWidth * k;
    canvas.Line(x, 1, x, 19, Sys(SystemColor::ButtonFace));
    if (k < columns && IsShadedFrame(int64_t{firstFrame_} + k)) {
      canvas.Fill(x + 1, 1, x + 8, 19, Sys(SystemColor::Light3D));
    }
  }
}

void TimelineGrid::PaintTooltip(GridCanvas& canvas) {
  if (tooltipX_ == 0) return;
  // Snaps to the start of a column: 93 gives b = 8 and a position of 88. The box starts 4 pixels
  // left of the column and leaves 4 pixels beside the text and 2 above and below it.
  const int b = (tooltipX_ - kHeaderWidth) / kColumnWidth * kColumnWidth;
  tooltipX_ = b + kHeaderWidth;
  const GridSize size = canvas.TextExtent(tooltipText_, GridFont::Small);
  canvas.Frame(b + 76, 24, b + 84 + size.Width, 28 + size.Height, Sys(SystemColor::WindowFrame),
               Sys(SystemColor::InfoBackground));
  canvas.Text(b + 80, 26, tooltipText_, GridFont::Small, Sys(SystemColor::InfoText));
}

void TimelineGrid::PaintGridBackground(GridCanvas& canvas) {
  const int columns = DrawnColumns(), rows = DrawnRows();
  const int right = kHeaderWidth + kColumnWidth * columns;
  const int bottom = kGridTop + kRowHeight * rows;
  canvas.Fill(0, kGridTop, width_, height_, Sys(SystemColor::Light3D));
  // White rows first, then the shaded columns, then the lines, so that the shading does not cover
  // the row borders.
  for (int n = 0; n < rows; ++n) {
    canvas.Fill(kHeaderWidth, kGridTop + kRowHeight * n, right, 62 + kRowHeight * n,
                Sys(SystemColor::Window));
  }
  for (int k = 0; k < columns; ++k) {
    const int x = kHeaderWidth + kColumnWidth * k;
    if (IsShadedFrame(int64_t{firstFrame_} + k)) {
      canvas.Fill(x + 1, kGridTop, x + 8, bottom, Sys(SystemColor::Light3D));
    }
  }
  for (int n = 0; n < rows; ++n) {
    const int y = 62 + kRowHeight * n;
    canvas.Line(kHeaderWidth, y, right, y, Sys(SystemColor::ButtonFace));
  }
  for (int k = 0; k <= columns; ++k) {
    const int x = kHeaderWidth + kColumnWidth * k;
    canvas.Line(x, kGridTop, x, bottom, Sys(SystemColor::ButtonFace));
  }
}

void TimelineGrid::PaintCorner(GridCanvas& canvas) {
  canvas.Frame(0, 0, kHeaderWidth, kGridTop, Sys(SystemColor::WindowFrame),
               Sys(SystemColor::ButtonFace));
  canvas.Icon(1, 60, 25);
  // The text colour is what shows whether the control has the focus. The three lines of falling
  // length form a small arrowhead.
  const GridColor text = Sys(focused_ ? SystemColor::ButtonText : SystemColor::GrayText);
  canvas.Line(74, 5, 74, 10, text);
  canvas.Line(75, 6, 75, 9, text);
  canvas.Line(76, 7, 76, 8, text);
  canvas.Text(12, 1, "Frame Actions", GridFont::Small, text);
  canvas.Text(37, 8, "& Labels", GridFont::Small, text);
}

void TimelineGrid::PaintLayerHeaders(GridCanvas& canvas) {
  const int h = height_;
  canvas.Line(0, kGridTop, 0, h, Sys(SystemColor::WindowFrame));
  canvas.Line(79, kGridTop, 79, h, Sys(SystemColor::WindowFrame));
  canvas.Line(1, kGridTop, 1, h, Sys(SystemColor::ButtonHighlight));
  canvas.Line(78, kGridTop, 78, h, Sys(SystemColor::ButtonShadow));
  const int rows = DrawnRows();
  for (int n = 0; n < rows; ++n) {
    const int32_t row = firstLayer_ + n;
    const int y = kGridTop + kRowHeight * n;
    canvas.Line(2, y, 78, y, Sys(SystemColor::ButtonHighlight));
    canvas.Line(2, y + 18, 78, y + 18, Sys(SystemColor::ButtonShadow));
    canvas.Fill(2, y + 1, 78, y + 18, Sys(SystemColor::ButtonFace));
    // Only the row of the moving corner is marked, even when the selection spans several layers.
    if (row == sel_.Y) canvas.Frame(3, y + 2, 59, y + 17, Rgb(kCursorBlue), Rgb(kCursorFill));
    const ttlLayer* layer = Row(row);
    if (!layer) continue;
    // Masked layers are set in by 4 pixels. The number shown is the layer's Depth, which need not
    // equal its row.
    const int indent = layer->Masked ? 4 : 0;
    canvas.Icon(0, 5 + indent, y + 3);
    if (layer->Visible) {
      canvas.Icon(2, 61, y + 2);
    } else {
      canvas.Icon(3, 62, y + 2);
    }
    canvas.Text(25 + indent, y + 4, std::to_string(layer->Depth), GridFont::Small,
                Sys(SystemColor::ButtonText));
  }
}

void TimelineGrid::PaintFrameFlags(GridCanvas& canvas) {
  if (!data_) return;
  // 64-bit counters: the last frame may be the greatest 32-bit number.
  const int64_t last = LastDrawnFrame();
  for (int64_t f = firstFrame_; f <= last; ++f) {
    const auto frame = static_cast<int32_t>(f);
    PaintFlagsOf(canvas, data_->GetFrameFlags(frame), ColumnX(frame));
  }
}

// Marks of one frame share the same few pixels, so the order of the tests decides what shows: the
// three lines of StreamHead cover the two of StreamBlock, and the anchor is drawn over the
// pennant.
void TimelineGrid::PaintFlagsOf(GridCanvas& canvas, uint8_t flags, int x) {
  if (flags & TimelineFrame::StartSound) canvas.Fill(x + 1, 1, x + 8, 19, Rgb(0xFFEE00));
  if (flags & TimelineFrame::StreamBlock) {
    for (int y : {18, 17}) canvas.Line(x + 1, y, x + 8, y, Rgb(0x008000));
  }
  if (flags & TimelineFrame::StreamHead) {
    for (int y : {18, 17, 16}) canvas.Line(x + 1, y, x + 8, y, Rgb(0x00FF00));
  }
  if (flags & TimelineFrame::Label) {
    const GridColor pennant = Rgb(flags & TimelineFrame::Anchor ? 0xFF0000 : 0x0000FF);
    canvas.Line(x + 3, 12, x + 3, 19, pennant);
    canvas.Line(x + 4, 13, x + 4, 16, pennant);
    canvas.Line(x + 5, 13, x + 5, 16, pennant);
    canvas.Line(x + 6, 14, x + 6, 15, pennant);
  }
  if (flags & TimelineFrame::Anchor) {
    const GridColor olive = Rgb(0x808000);
    canvas.Line(x + 2, 15, x + 2, 17, olive);
    canvas.Line(x + 4, 13, x + 4, 17, olive);
    canvas.Line(x + 6, 15, x + 6, 17, olive);
    canvas.Line(x + 3, 17, x + 6, 17, olive);
    canvas.Line(x + 3, 11, x + 6, 11, olive);
    canvas.Line(x + 3, 12, x + 3, 14, olive);
    canvas.Line(x + 5, 12, x + 5, 14, olive);
  }
  if (flags & TimelineFrame::Actions) {
    canvas.Text(x + 1, -2, "a", GridFont::Letter, Sys(SystemColor::ButtonText));
  }
  // This line runs from the header row down to the last layer or the lower edge, whichever comes
  // first; max keeps its end from falling above its start at 1.
  if (flags & TimelineFrame::Refilled) {
    const int64_t bottom = kGridTop + int64_t{kRowHeight} * LayerCount();
    canvas.Line(x, 1, x, Clamp32(std::min<int64_t>(bottom, std::max(height_, 1))), Rgb(0x800000));
  }
}

void TimelineGrid::PaintCells(GridCanvas& canvas) {
  const int rows = DrawnRows();
  for (int n = 0; n < rows; ++n) {
    const int32_t row = firstLayer_ + n;
    if (const ttlLayer* layer = Row(row)) PaintRowCells(canvas, *layer, RowTop(row));
  }
}

// Draws the part of the layer's cells that lies in view. Cells are addressed by timeline frame,
// and a layer has them from FirstFrame on for CellCount frames, so s and e are the overlap of that
// range with the view.
void TimelineGrid::PaintRowCells(GridCanvas& canvas, const ttlLayer& layer, int y0) {
  if (layer.CellCount() == 0) return;
  const int64_t first = layer.FirstFrame;
  const int64_t last = first + layer.CellCount() - 1;
  const int32_t lastDrawn = LastDrawnFrame();
  if (first > lastDrawn || last < firstFrame_) return;
  const int64_t s = std::max<int64_t>(firstFrame_, first);
  const int64_t e = std::min<int64_t>(lastDrawn, last);
  GridColor fill = Rgb(kWhite);
  bool previousFilled = false;
  for (int64_t frame = s; frame <= e; ++frame) {
    const auto f = static_cast<int32_t>(frame);
    const uint16_t w = layer.CellAt(f);
    const int x = ColumnX(f);
    // The colour carries over from cell to cell until the next Placed cell resets it to white;
    // ClipDepth is tested second so that a placed mask turns pink.
    if (w & LayerChange::Placed) fill = Rgb(kWhite);
    if (w & LayerChange::ClipDepth) fill = Rgb(kMaskPink);
    if (w != 0) {
      // A span that starts left of the view takes the colour of its key cell.
      if (f == s && !(w & LayerChange::Placed)) {
        // Walks back to the nearest Placed cell. If the view starts at frame 10 and the key cell
        // is frame 3, it looks at 9 down to 3.
        for (int64_t k = int64_t{f} - 1; k >= first; --k) {
          const uint16_t key = layer.CellAt(static_cast<int32_t>(k));
          if (!(key & LayerChange::Placed)) continue;
          if (key & LayerChange::ClipDepth) fill = Rgb(kMaskPink);
          break;
        }
      }
      PaintCell(canvas, w, x, y0, fill, f == last);
    } else if (previousFilled) {
      // The first empty cell after a filled one draws the border that closes the span. The layer's
      // last cell has no cell after it, so PaintCell closes it when last is set.
      canvas.Line(x, y0 + 1, x, y0 + 19, Sys(SystemColor::WindowFrame));
    }
    previousFilled = w != 0;
  }
}

void TimelineGrid::PaintCell(GridCanvas& canvas, uint16_t w, int x, int y0, GridColor fill,
                             bool last) {
  const GridColor frame = Sys(SystemColor::WindowFrame);
  // The fill reaches one pixel into the next column and hides the grid line there, so the cells of
  // a span run together. Painting from left to right lets a following key cell put its border
  // back.
  canvas.Fill(x, y0 + 1, x + 9, y0 + 19, fill);
  canvas.Line(x, y0, x + 9, y0, frame);
  canvas.Line(x, y0 + 19, x + 9, y0 + 19, frame);
  if (colorMode_ == 0) {
    // ShapeTween and ColorTransform tint the same upper half, and the later one wins when both are
    // set; Matrix tints the lower half.
    if (w & LayerChange::ShapeTween) canvas.Fill(x, y0 + 1, x + 9, y0 + 10, Rgb(0xCCFFCC));
    if (w & LayerChange::Matrix) canvas.Fill(x, y0 + 10, x + 9, y0 + 19, Rgb(0xCCCCFF));
    if (w & LayerChange::ColorTransform) canvas.Fill(x, y0 + 1, x + 9, y0 + 10, Rgb(0xFFCC66));
  } else {
    // The upper byte of the cell word is the symbol class: 0x0300 gives 3. The fill starts a pixel
    // lower than the base fill, so a line of the base colour, such as the mask pink, stays
    // visible.
    canvas.Fill(x, y0 + 2, x + 9, y0 + 19, Rgb(SymbolTypeColor(w >> kCellSymbolShift)));
  }
  const GridColor text = Sys(SystemColor::ButtonText);
  if (w & LayerChange::ButtonWithActions) canvas.Text(x + 1, y0 - 1, "b", GridFont::Letter, text);
  if (w & LayerChange::ClipActions) canvas.Text(x + 1, y0 - 1, "c", GridFont::Letter, text);
  // A key cell gets the dot and a left border, which parts it from the span before it.
  if (w & LayerChange::Placed) {
    canvas.Text(x + 1, y0 + 5, "\xE2\x80\xA2", GridFont::Bullet, text);
    canvas.Line(x, y0 + 1, x, y0 + 19, frame);
  }
  if (last) canvas.Line(x + 8, y0 + 1, x + 8, y0 + 19, frame);
}

// Turns a single point into a one-cell block. A selection with X or Y at 0 is left as it is.
void TimelineGrid::CompleteSelection() {
  if (sel_.X == 0 || sel_.Y == 0) return;
  if (sel_.X2 == 0) sel_.X2 = sel_.X;
  if (sel_.Y2 == 0) sel_.Y2 = sel_.Y;
}

void TimelineGrid::PaintSelection(GridCanvas& canvas) {
  CompleteSelection();
  if (!data_) return;
  if (sel_.X != 0 && sel_.Y != 0) {
    // The corners come in any order, so they are sorted first. The header row's -1 sorts above all
    // layers, so c is -1 whenever the selection touches it.
    int32_t a = std::min(sel_.X, sel_.X2), b = std::max(sel_.X, sel_.X2);
    int32_t c = std::min(sel_.Y, sel_.Y2), d = std::max(sel_.Y, sel_.Y2);
    // Nothing is inverted when the block lies wholly above or left of the view. A d of -1 is
    // exempt from the first test because the header row does not scroll with the layers.
    if (!((d < firstLayer_ && d != -1) || b < firstFrame_)) {
      if (c < firstLayer_ && c != -1) c = firstLayer_;
      d = std::min(d, LastDrawnLayer());
      b = std::min(b, LastDrawnFrame());
      a = std::max(a, firstFrame_);
      if (a <= b) {
        const int left = ColumnX(a), right = ColumnX(b) + 9;
        // The header row and the layers are inverted as separate areas. If d is -1 too, only the
        // header row is inverted.
        if (c == -1) canvas.Invert(left, 1, right, 20);
        const int32_t top = c == -1 ? firstLayer_ : c;
        if (d != -1 && top <= d) canvas.Invert(left, RowTop(top), right, RowTop(d) + 20);
      }
    }
  }
  // The cursor line follows X down the middle of its column and leaves out the ruler, where
  // PaintRuler draws a box for the same frame.
  if (sel_.X >= firstFrame_ && sel_.X <= LastColumnFrame()) {
    const int x = ColumnX(sel_.X) + 4;
    canvas.Line(x, 1, x, 22, Rgb(kCursorBlue));
    canvas.Line(x, 42, x, height_, Rgb(kCursorBlue));
  }
}

// ---- Mouse ----

void TimelineGrid::Notify() {
  // Normalizing comes first, so that both the repaint and the OnSelChange handler see a selection
  // within the current counts.
  sel_ = NormalizedSelection(sel_, FrameCount(), LayerCount());
  Refresh();
  SelChanged();
}

// Without data the counts are 0 and normalizing would clear the selection, so it is kept as given.
// Neither a repaint nor OnSelChange follows.
void TimelineGrid::SetSelection(const GridSelection& sel) {
  sel_ = data_ ? NormalizedSelection(sel, FrameCount(), LayerCount()) : sel;
}

void TimelineGrid::SelChanged() {
  if (Events.OnSelChange) Events.OnSelChange(sel_);
}

void TimelineGrid::NeedScroll(GridKey key, int data) {
  if (Events.OnNeedScroll) Events.OnNeedScroll(key, data);
}

void TimelineGrid::HideTooltip() {
  // Returning early when no tooltip is shown saves a repaint on each mouse move outside the header
  // row.
  if (tooltipX_ == 0) return;
  tooltipX_ = 0;
  tooltipText_.clear();
  Refresh();
}

void TimelineGrid::MousePress(GridButton button, int x, int y, int screenX, int screenY) {
  if (!data_) return;
  lastMouseX_ = x;
  lastMouseY_ = y;
  const int zone = HitZone(x, y);
  const GridPoint p = PointAt(x, y, zone);
  // Kept until MouseRelease copies it to lastZone_, which DoubleClick reads.
  pressZone_ = zone;
  if (button == GridButton::Left) LeftPress(zone, p);
  if (button == GridButton::Right) RightPress(zone, p, screenX, screenY);
}

void TimelineGrid::LeftPress(int zone, const GridPoint& p) {
  dragButton_ = GridButton::Left;
  // Must be None while the switch runs: PaintVisibility takes that as the start of a drag and
  // toggles the layer. The real zone is set further down.
  dragZone_ = GridZone::None;
  switch (zone) {
    case GridZone::Corner:
      sel_ = {};
      break;
    case GridZone::Ruler:
    case GridZone::HeaderRow:
      sel_ = {p.Frame, -1, p.Frame, -1};
      break;
    case GridZone::Cell:
      sel_ = {p.Frame, p.Layer, p.Frame, p.Layer};
      break;
    case GridZone::LayerHeader: {
      const int32_t frames = FrameCount();
      // Selects the whole layer from frame 1 to the last; with no frames min gives 0, which stands
      // for not set.
      sel_ = {std::min(1, frames), p.Layer, frames, p.Layer};
      break;
    }
    case GridZone::VisibilityIcon:
      PaintVisibility(p.Layer);
      break;
    case GridZone::AllLayersButton:
      SetAllVisible(1);
      break;
    default:
      // A press outside the zones leaves the selection alone and skips Notify.
      dragButton_ = GridButton::None;
      return;
  }
  const bool drags = zone == GridZone::Ruler || zone == GridZone::HeaderRow ||
                     zone == GridZone::Cell || zone == GridZone::LayerHeader ||
                     zone == GridZone::VisibilityIcon;
  if (drags) {
    dragZone_ = zone;
  } else {
    dragButton_ = GridButton::None;
  }
  Notify();
}

void TimelineGrid::RightPress(int zone, const GridPoint& p, int screenX, int screenY) {
  switch (zone) {
    case GridZone::Ruler:
    case GridZone::Cell:
    case GridZone::HeaderRow: {
      // Tells the handler where the click fell: 0 for the ruler, the row for a cell, -1 for the
      // header row. The selection is passed unchanged, as a right press does not move it.
      const int clickY = zone == GridZone::Ruler ? 0 : zone == GridZone::Cell ? p.Layer : -1;
      if (Events.OnFrameRightClick) {
        Events.OnFrameRightClick(screenX, screenY, sel_, p.Frame, clickY);
      }
      break;
    }
    case GridZone::LayerHeader:
      if (Events.OnLayerRightClick) Events.OnLayerRightClick(screenX, screenY, sel_, p.Layer);
      break;
    case GridZone::VisibilityIcon:
      dragZone_ = zone;
      dragButton_ = GridButton::Right;
      PaintVisibility(p.Layer);
      Notify();
      break;
    case GridZone::AllLayersButton:
      SetAllVisible(0);
      Notify();
      break;
    default:
      break;
  }
}

// The first layer of a visibility drag is toggled; the left button then gives the layers it
// reaches the same value, the right one toggles each.
void TimelineGrid::PaintVisibility(int32_t row) {
  const ttlLayer* layer = Row(row);
  if (!layer) return;
  ttlLayer& target = *data_->Layers[static_cast<size_t>(row - 1)];
  const bool first = dragZone_ == GridZone::None || dragButton_ == GridButton::Right;
  // paintedLayer_ is 0 until a first layer has been painted. The value that layer ends up with is
  // kept in paintValue_ for the rest of a left drag.
  if (first || paintedLayer_ == 0) {
    target.Visible = target.Visible ? 0 : 1;
    paintValue_ = target.Visible;
  } else {
    target.Visible = paintValue_;
  }
  // MouseMove compares against this row, so moving within one row does not toggle it again.
  paintedLayer_ = row;
}

// Stops at LayerCount, so layers beyond the limit given to SetCounts keep their visibility.
void TimelineGrid::SetAllVisible(uint8_t visible) {
  const int32_t count = LayerCount();
  for (int32_t i = 0; i < count; ++i) data_->Layers[static_cast<size_t>(i)]->Visible = visible;
}

void TimelineGrid::MouseMove(int x, int y) {
  lastMouseX_ = x;
  lastMouseY_ = y;
  if (!data_) return;
  if (dragZone_ == GridZone::None) {
    HoverMove(x, y);
  } else if (dragZone_ == GridZone::VisibilityIcon) {
    // Only the row matters here, so the drag goes on when the pointer leaves the icon column
    // sideways.
    const int32_t row = PointAt(x, y, dragZone_).Layer;
    if (row == paintedLayer_ || !Row(row)) return;
    PaintVisibility(row);
    Notify();
  } else if (dragButton_ == GridButton::Left) {
    DragMove(x, y);
  }
}

void TimelineGrid::HoverMove(int x, int y) {
  if (HitZone(x, y) != GridZone::HeaderRow) {
    HideTooltip();
    return;
  }
  const int32_t frame = PointAt(x, y, GridZone::HeaderRow).Frame;
  std::string label;
  // The handler writes the text into label. If it is not set, leaves label empty, or the frame has
  // neither flag, the tooltip is hidden.
  if ((data_->GetFrameFlags(frame) & (TimelineFrame::Label | TimelineFrame::Anchor)) &&
      Events.OnFrameLabelOver) {
    Events.OnFrameLabelOver(frame, label);
  }
  if (label.empty()) {
    HideTooltip();
    return;
  }
  const int position = (x - kHeaderWidth) / kColumnWidth * kColumnWidth + kHeaderWidth;
  // Within one column the snapped position and text stay the same, so no repaint is asked for.
  if (position == tooltipX_ && label == tooltipText_) return;
  tooltipX_ = position;
  tooltipText_ = label;
  Refresh();
}

void TimelineGrid::DragMove(int x, int y) {
  const GridPoint p = PointAt(x, y, dragZone_);
  // OnScrollCmd is called when a direction changes and not on each move; MouseRelease ends the
  // scrolling with four false values.
  if (p.Left != scrollLeft_ || p.Right != scrollRight_ || p.Up != scrollUp_ ||
      p.Down != scrollDown_) {
    scrollLeft_ = p.Left;
    scrollRight_ = p.Right;
    scrollUp_ = p.Up;
    scrollDown_ = p.Down;
    if (Events.OnScrollCmd) Events.OnScrollCmd(p.Left, p.Right, p.Up, p.Down);
  }
  GridSelection next = sel_;
  // Moving X and Y alone stretches the block from the corner that was pressed. The header row
  // moves X and X2 together, so a drag there carries a single column along.
  switch (dragZone_) {
    case GridZone::Ruler:
      next.X = p.Frame;
      break;
    case GridZone::Cell:
      next.X = p.Frame;
      next.Y = p.Layer;
      break;
    case GridZone::LayerHeader:
      next.Y = p.Layer;
      break;
    case GridZone::HeaderRow:
      next.X = next.X2 = p.Frame;
      break;
    default:
      break;
  }
  if (next == sel_) return;
  sel_ = next;
  Notify();
}

void TimelineGrid::MouseRelease() {
  // A release without a press before it keeps the earlier lastZone_.
  if (pressZone_ != GridZone::None) lastZone_ = pressZone_;
  pressZone_ = GridZone::None;
  dragZone_ = GridZone::None;
  dragButton_ = GridButton::None;
  paintedLayer_ = 0;
  scrollLeft_ = scrollRight_ = scrollUp_ = scrollDown_ = false;
  if (Events.OnScrollCmd) Events.OnScrollCmd(false, false, false, false);
  Refresh();
}

// Finds the span around a filled cell: back to its Placed cell, or the layer's first cell, then
// forward to just before the next empty or Placed cell. With a key at 3, filled cells at 4 and 5
// and an empty one at 6, frame 5 gives 3 to 5. It returns false for an empty cell or a row without
// cells and leaves first and last as they were.
bool TimelineGrid::KeySpan(int32_t row, int32_t frame, int32_t& first, int32_t& last) const {
  const ttlLayer* layer = Row(row);
  if (!layer || layer->CellCount() == 0) return false;
  const int64_t g = layer->FirstFrame;
  const int64_t h = g + layer->CellCount() - 1;
  if (frame < g || frame > h || layer->CellAt(frame) == 0) return false;
  int64_t key = frame;
  while (key > g && !(layer->CellAt(static_cast<int32_t>(key)) & LayerChange::Placed)) --key;
  int64_t end = key;
  while (end < h) {
    const uint16_t next = layer->CellAt(static_cast<int32_t>(end + 1));
    if (next == 0 || (next & LayerChange::Placed)) break;
    ++end;
  }
  first = static_cast<int32_t>(key);
  last = static_cast<int32_t>(end);
  return true;
}

// Changes sel_ only when the moving corner is on a filled cell; the caller has to call Notify.
void TimelineGrid::SelectKeySpan() {
  int32_t first = 0, last = 0;
  if (sel_.Y >= 1 && KeySpan(sel_.Y, sel_.X, first, last)) {
    sel_.X = first;
    sel_.X2 = last;
  }
}

void TimelineGrid::DoubleClick() {
  if (!data_) return;
  // Acts on the zone and selection the earlier click left behind, so the click's press and release
  // must have been handled before this.
  if (lastZone_ == GridZone::Cell) {
    int32_t first = 0, last = 0;
    if (!KeySpan(sel_.Y, sel_.X, first, last)) return;
    sel_.X = first;
    sel_.X2 = last;
    Notify();
  } else if (lastZone_ == GridZone::LayerHeader) {
    const ttlLayer* layer = Row(sel_.Y);
    if (!layer || layer->CellCount() == 0) return;
    // Narrows the selection from all frames, as the press set it, to those the layer has cells
    // for.
    sel_.X = layer->FirstFrame;
    sel_.X2 = Clamp32(int64_t{layer->FirstFrame} + layer->CellCount() - 1);
    Notify();
  }
}

// ---- Keys ----

bool TimelineGrid::KeyDown(GridKey key, GridModifiers mods) {
  // The result tells whether the key was used: false without data, or for a letter key without its
  // modifier.
  if (!data_) return false;
  const int32_t frames = FrameCount();
  switch (key) {
    case GridKey::Left:
      KeyLeftRight(false, mods);
      break;
    case GridKey::Right:
      KeyLeftRight(true, mods);
      break;
    case GridKey::Up:
      KeyUpDown(false, mods);
      break;
    case GridKey::Down:
      KeyUpDown(true, mods);
      break;
    case GridKey::Home:
      KeyColumn(std::min(1, frames));
      NeedScroll(GridKey::Home, 0);
      break;
    case GridKey::End:
      KeyColumn(frames);
      NeedScroll(GridKey::End, 0);
      break;
    case GridKey::PageDown:
      KeyColumn(Clamp32(std::min<int64_t>(int64_t{sel_.X} + 1, frames)));
      // KeyColumn has already moved and normalized sel_, so this tests the new frame. The key
      // moves by one frame, and scrolling is asked for at the edge of the view.
      if (sel_.X >= LastDrawnFrame()) NeedScroll(GridKey::PageDown, 2);
      break;
    case GridKey::PageUp:
      // max comes last, so that the result is at least 1 even with an empty selection.
      KeyColumn(std::max(1, std::min(sel_.X - 1, frames)));
      if (sel_.X <= firstFrame_) NeedScroll(GridKey::PageUp, 2);
      break;
    case GridKey::Insert:
      SelectKeySpan();
      Notify();
      break;
    case GridKey::A:
      if (!mods.Ctrl) return false;
      NeedScroll(key, 0);
      break;
    case GridKey::C:
    case GridKey::G:
      if (!mods.Alt) return false;
      NeedScroll(key, 0);
      break;
    case GridKey::Q:
      if (!mods.Alt) return false;
      colorMode_ = colorMode_ == 0 ? 1 : 0;
      Refresh();
      NeedScroll(key, 0);
      break;
  }
  return true;
}

// Selects a single frame in the header row; an x of 0 leaves normalizing to choose the first
// frame.
void TimelineGrid::KeyColumn(int32_t x) {
  sel_ = {x, -1, x, -1};
  Notify();
}

void TimelineGrid::KeyLeftRight(bool right, GridModifiers mods) {
  const GridKey key = right ? GridKey::Right : GridKey::Left;
  const int32_t visible = VisibleFrames();
  // Alt asks for scrolling and leaves the selection as it is.
  if (mods.Alt) {
    NeedScroll(key, mods.Ctrl ? visible / 2 : 1);
    return;
  }
  // At least 1, so that the key still moves when the control is too narrow for a whole column.
  const int32_t step = mods.Ctrl ? std::max(visible, 1) : 1;
  if (right) {
    sel_.X = Clamp32(int64_t{sel_.X} + step);
    // With no selection yet, the first press to the right starts in the header row.
    if (sel_.Y == 0) {
      sel_.Y = -1;
      sel_.Y2 = LayerCount();
    }
    sel_.X = std::min(sel_.X, FrameCount());
  } else {
    sel_.X = Clamp32(std::max<int64_t>(int64_t{sel_.X} - step, 1));
  }
  // Without Shift the fixed corner follows and the selection is a single cell; with Shift it stays
  // and the block grows or shrinks.
  if (!mods.Shift) {
    sel_.X2 = sel_.X;
    sel_.Y2 = sel_.Y;
  }
  const bool beyond = right ? sel_.X >= LastDrawnFrame() : sel_.X < firstFrame_;
  // Asks for half the step: 15 frames give 7, while a single step counts as 4 and gives 2.
  if (beyond) NeedScroll(key, (step == 1 ? 4 : step) / 2);
  Notify();
  if (Events.OnMakeSelVis) Events.OnMakeSelVis();
}

void TimelineGrid::KeyUpDown(bool down, GridModifiers mods) {
  const GridKey key = down ? GridKey::Down : GridKey::Up;
  const int32_t visible = VisibleLayers();
  if (mods.Alt) {
    NeedScroll(key, mods.Ctrl ? visible : 1);
    return;
  }
  const int32_t step = mods.Ctrl ? std::max(visible, 1) : 1;
  const int32_t layers = LayerCount();
  if (down) {
    sel_.Y = Clamp32(int64_t{sel_.Y} + step);
    // Row 0 does not exist, so it is skipped both ways: down from -1 lands on 1, and up from 1
    // lands on -1. A larger step up, such as 10 from row 3, gives -7 and is raised to -1.
    if (sel_.Y == 0) sel_.Y = 1;
    sel_.Y = std::min(sel_.Y, layers);
  } else {
    sel_.Y = Clamp32(int64_t{sel_.Y} - step);
    if (sel_.Y == 0) sel_.Y = -1;
    sel_.Y = std::max(sel_.Y, -1);
  }
  if (!mods.Shift) {
    sel_.Y2 = sel_.Y;
    sel_.X2 = sel_.X;
  } else {
    // A block of cells never takes in the header row.
    if (sel_.Y == -1) sel_.Y = 1;
    if (sel_.Y2 == -1) sel_.Y2 = 1;
    sel_.Y = std::min(sel_.Y, layers);
    sel_.Y2 = std::min(sel_.Y2, layers);
  }
  const bool beyond = down ? sel_.Y >= LastDrawnLayer() : sel_.Y < firstLayer_;
  // Vertical scrolling asks for the full step, not half of it as KeyLeftRight does, and for 4 when
  // the step is 1.
  if (beyond) NeedScroll(key, step == 1 ? 4 : step);
  Notify();
  if (Events.OnMakeSelVis) Events.OnMakeSelVis();
}

// ---- Selection text ----

namespace {

// One corner of a pair takes the other's value when it is missing, the first one when both are.
void FillCorners(int32_t& a, int32_t& b, int32_t count) {
  if (a == 0) a = b;
  if (b == 0) b = a;
  // std::clamp needs count to be at least 1, which NormalizedSelection checks before it calls
  // this.
  a = std::clamp(a, 1, count);
  b = std::clamp(b, 1, count);
}

}  // namespace

GridSelection NormalizedSelection(const GridSelection& sel, int32_t frames, int32_t layers) {
  // Four zeros stand for no selection, and without frames or layers there is nothing to select;
  // both give the empty selection.
  if (sel == GridSelection{} || frames < 1 || layers < 1) return {};
  GridSelection out = sel;
  FillCorners(out.X, out.X2, frames);
  // A selection is either in the header row or a block of cells. If one corner is -1 the other
  // becomes -1 too: X 5, Y -1, X2 0, Y2 3 turns into 5, -1, 5, -1.
  if (out.Y == -1 || out.Y2 == -1) {
    out.Y = out.Y2 = -1;
  } else {
    FillCorners(out.Y, out.Y2, layers);
  }
  return out;
}

// Describes a selection in words, with frames shifted by frameOffset and layers given by Depth.
// Frames 2 to 5 on rows whose depths are 1 and 4 give "F: 2..5 L: 1..4"; in the header row the
// layer part is dropped and "F: 2..5" remains.
std::string SelectionText(const ttimelineinfo* data, const GridSelection& sel,
                          int32_t frameOffset) {
  auto frameText = [&](int32_t x) {
    return x == 0 ? std::string("All") : std::to_string(int64_t{x} + frameOffset);
  };
  auto layerText = [&](int32_t y) -> std::string {
    if (y == 0 || y == -1) return "All";
    if (!data || y < 1 || y > data->LayerCount()) return "";
    return std::to_string(data->Layers[static_cast<size_t>(y - 1)]->Depth);
  };
  const std::string a = frameText(sel.X), b = frameText(sel.X2);
  const std::string c = layerText(sel.Y), d = layerText(sel.Y2);
  std::string f = sel.X == sel.X2 ? a : a + ".." + b;
  std::string l = sel.Y == sel.Y2 ? c : c + ".." + d;
  f = f == "All" ? "" : "F: " + f;
  l = l == "All" ? "" : "L: " + l;
  if (f.empty() && l.empty()) return "All";
  // One of the two is empty here, so joining them gives the other without a stray blank.
  if (f.empty() || l.empty()) return f + l;
  return f + " " + l;
}

}  // namespace trevanne
