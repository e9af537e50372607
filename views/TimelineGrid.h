// The timeline grid without a toolkit: its geometry, its picture as a list of drawing
// operations on a canvas, its hit zones, and what mouse and keys do to the selection. The
// desktop control only hands it pixels and input, and forwards the events it raises.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "timeline/TimelineInfo.h"

namespace trevanne {

// The colours of the desktop that the grid draws with; the toolkit maps them to its palette.
enum class SystemColor {
  WindowFrame,
  ButtonFace,
  ButtonHighlight,
  ButtonShadow,
  Light3D,
  Window,
  ButtonText,
  GrayText,
  InfoBackground,
  InfoText,
};

// Either a system colour or a fixed #RRGGBB.
struct GridColor {
  bool IsSystem = false;
  SystemColor System = SystemColor::Window;
  uint32_t Rgb = 0;

  static GridColor Of(SystemColor c) { return {true, c, 0}; }
  static GridColor Of(uint32_t rgb) { return {false, SystemColor::Window, rgb}; }
  bool operator==(const GridColor&) const = default;
};

enum class GridFont {
  Small,   // frame numbers, depths, captions and the tooltip: 9-pixel characters
  Letter,  // the letters "a", "b", "c": a 13-pixel character cell
  Bullet,  // the key bullet: 15-pixel characters
};

struct GridSize {
  int Width = 0, Height = 0;
};

// Where the grid draws. Rectangles exclude right and bottom; lines are horizontal or
// vertical and exclude their end point; text is placed by the top left of its cell.
class GridCanvas {
 public:
  virtual ~GridCanvas() = default;
  virtual void Fill(int left, int top, int right, int bottom, GridColor color) = 0;
  virtual void Frame(int left, int top, int right, int bottom, GridColor outline,
                     GridColor fill) = 0;
  virtual void Line(int x1, int y1, int x2, int y2, GridColor color) = 0;
  virtual void Text(int x, int y, const std::string& text, GridFont font, GridColor color) = 0;
  virtual GridSize TextExtent(const std::string& text, GridFont font) = 0;
  // Inverts the colours of the pixels of the rectangle.
  virtual void Invert(int left, int top, int right, int bottom) = 0;
  // Icons of the host's strip: 0 layer, 1 all-layers button, 2 visible, 3 hidden.
  virtual void Icon(int index, int x, int y) = 0;
};

// Where a point of the control lies.
namespace GridZone {
inline constexpr int None = 0, Corner = 1, Ruler = 2, Cell = 4, LayerHeader = 8,
                     VisibilityIcon = 16, Outside = 32, HeaderRow = 64, AllLayersButton = 128;
}  // namespace GridZone

enum class GridButton { None, Left, Right };

// The keys the grid reacts to, also the requests that it sends to its host.
enum class GridKey { Left, Right, Up, Down, Home, End, PageUp, PageDown, Insert, A, C, G, Q };

struct GridModifiers {
  bool Shift = false, Ctrl = false, Alt = false;
};

// X, Y: the cursor corner (frame number, layer row); X2, Y2: the anchor corner. Y = -1 is
// the frame column (all layers); all 0 is nothing selected.
struct GridSelection {
  int32_t X = 0, Y = 0, X2 = 0, Y2 = 0;
  bool operator==(const GridSelection&) const = default;
};

// The selection as the grid shows it and the commands use it: nothing selected stays so; else
// a missing corner (0) becomes the other one, frames lie in 1..frames and rows in 1..layers,
// and a frame-column selection (a corner in the header row) stays one.
GridSelection NormalizedSelection(const GridSelection& sel, int32_t frames, int32_t layers);

struct GridEvents {
  std::function<void(const GridSelection&)> OnSelChange;
  std::function<void(bool left, bool right, bool up, bool down)> OnScrollCmd;
  std::function<void(int mouseX, int mouseY, const GridSelection&, int clickY)> OnLayerRightClick;
  std::function<void(int mouseX, int mouseY, const GridSelection&, int clickX, int clickY)>
      OnFrameRightClick;
  std::function<void(int overX, std::string& frameLabel)> OnFrameLabelOver;
  std::function<void(GridKey key, int data)> OnNeedScroll;
  std::function<void()> OnMakeSelVis;
  // The picture is out of date; the control paints it again.
  std::function<void()> Invalidate;
};

class TimelineGrid {
 public:
  GridEvents Events;

  // The data stays the caller's; the counts are copied separately by the host and are
  // never trusted beyond what the data holds.
  void SetData(ttimelineinfo* data) { data_ = data; }
  ttimelineinfo* Data() const { return data_; }
  bool HasData() const { return data_ != nullptr; }
  void SetCounts(int32_t layerCount, int32_t frameCount);
  int32_t LayerCount() const;
  int32_t FrameCount() const;

  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  int32_t FirstVisibleFrame() const { return firstFrame_; }
  int32_t FirstVisibleLayer() const { return firstLayer_; }
  void SetFirstVisibleFrame(int32_t frame) { firstFrame_ = frame < 1 ? 1 : frame; }
  void SetFirstVisibleLayer(int32_t layer) { firstLayer_ = layer < 1 ? 1 : layer; }
  int ColorMode() const { return colorMode_; }
  void SetColorMode(int mode) { colorMode_ = mode == 1 ? 1 : 0; }
  void SetFocused(bool focused) { focused_ = focused; }

  const GridSelection& Selection() const { return sel_; }
  void SetSelection(const GridSelection& sel);

  // Fully visible columns and rows.
  int32_t VisibleFrames() const;
  int32_t VisibleLayers() const;
  // Partly visible ones count too, within the data.
  int32_t LastDrawnFrame() const;
  int32_t LastDrawnLayer() const;
  int32_t DrawnColumns() const;
  int32_t DrawnRows() const;
  int ColumnX(int32_t frame) const;
  int RowTop(int32_t row) const;

  int HitZone(int x, int y) const;

  // Draws everything; also completes the selection's anchor from its cursor corner.
  void Paint(GridCanvas& canvas);
  // Completes the selection as painting does, and asks for a new picture.
  void Refresh();

  int TooltipPosition() const { return tooltipX_; }
  const std::string& TooltipText() const { return tooltipText_; }
  void HideTooltip();

  // Mouse input in control pixels; the screen position goes with right-click events.
  void MousePress(GridButton button, int x, int y, int screenX, int screenY);
  void MouseMove(int x, int y);
  void MouseRelease();
  void DoubleClick();
  bool Dragging() const { return dragZone_ != GridZone::None; }
  GridButton DragButton() const { return dragButton_; }
  // Repeats the last drag move at the last mouse position (after the view scrolled).
  void RepeatDragMove() { MouseMove(lastMouseX_, lastMouseY_); }

  // True when the grid used the key.
  bool KeyDown(GridKey key, GridModifiers mods);
  // The span of the key frame of the cell under the cursor corner (the Insert key).
  void SelectKeySpan();

 private:
  struct GridPoint {
    int32_t Frame = 0, Layer = 0;
    bool Left = false, Right = false, Up = false, Down = false;
  };

  const ttlLayer* Row(int32_t row) const;
  int32_t LastColumnFrame() const;
  GridPoint PointAt(int x, int y, int zone) const;
  void Notify();
  void SelChanged();
  void NeedScroll(GridKey key, int data);

  void PaintRuler(GridCanvas& canvas);
  void PaintHeaderRow(GridCanvas& canvas);
  void PaintTooltip(GridCanvas& canvas);
  void PaintGridBackground(GridCanvas& canvas);
  void PaintCorner(GridCanvas& canvas);
  void PaintLayerHeaders(GridCanvas& canvas);
  void PaintFrameFlags(GridCanvas& canvas);
  void PaintFlagsOf(GridCanvas& canvas, uint8_t flags, int x);
  void PaintCells(GridCanvas& canvas);
  void PaintRowCells(GridCanvas& canvas, const ttlLayer& layer, int y0);
  void PaintCell(GridCanvas& canvas, uint16_t w, int x, int y0, GridColor fill, bool last);
  void CompleteSelection();
  void PaintSelection(GridCanvas& canvas);

  void LeftPress(int zone, const GridPoint& p);
  void RightPress(int zone, const GridPoint& p, int screenX, int screenY);
  void PaintVisibility(int32_t row);
  void SetAllVisible(uint8_t visible);
  void HoverMove(int x, int y);
  void DragMove(int x, int y);
  bool KeySpan(int32_t row, int32_t frame, int32_t& first, int32_t& last) const;

  void KeyLeftRight(bool right, GridModifiers mods);
  void KeyUpDown(bool down, GridModifiers mods);
  void KeyColumn(int32_t x);

  ttimelineinfo* data_ = nullptr;
  int32_t layerCount_ = 5, frameCount_ = 100;
  int width_ = 0, height_ = 0;
  int32_t firstFrame_ = 1, firstLayer_ = 1;
  GridSelection sel_;
  int colorMode_ = 0;
  bool focused_ = false;
  int tooltipX_ = 0;
  std::string tooltipText_;
  int dragZone_ = GridZone::None;
  GridButton dragButton_ = GridButton::None;
  int pressZone_ = GridZone::None;
  int lastZone_ = GridZone::None;
  bool scrollLeft_ = false, scrollRight_ = false, scrollUp_ = false, scrollDown_ = false;
  int32_t paintedLayer_ = 0;
  uint8_t paintValue_ = 0;
  int lastMouseX_ = 0, lastMouseY_ = 0;
};

// The text under the grid that names a selection: «F: 3..7 L: 5..9», «F: 4», «All». The
// offset is added to frame numbers (the window's first frame number - 1).
std::string SelectionText(const ttimelineinfo* data, const GridSelection& sel, int32_t frameOffset);

}  // namespace trevanne
