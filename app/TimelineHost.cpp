/*
 * Joins a grid of frames and layers to two scroll bars, a selection label, an options menu and a
 * legend window. SetData stores the data and hands it to the grid; Show then derives the bars'
 * ranges from it. A moved bar sets the grid's first visible column or row and repaints, while
 * events from the grid travel the other way, moving the bars or leaving the panel as signals. The
 * legend is shared by the panels of the program, and the last panel destroyed deletes it.
 */
#include "app/TimelineHost.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

#include "app/QtPlatform.h"
#include "app/TimelineGridWidget.h"
#include "app/TimelineLegend.h"
#include "timeline/TimelineInfo.h"
#include "views/TimelineGrid.h"

namespace trevanne::app {
namespace {

constexpr int kBar = 16;           // the scroll bars' thickness
constexpr int kSelTextArea = 117;  // left of the horizontal bar
constexpr int kOptionsHeight = 22;
constexpr int kAutoScrollMs = 70;
// Qt reports wheel angles in eighths of a degree; 120 is the usual 15-degree notch.
constexpr int kWheelNotch = 120;

// Shared by every timeline of the program.
QPointer<TdlgLegend>& Legend() {
  // The legend deletes itself when closed; the QPointer then turns null, so testing it tells
  // whether a legend exists.
  static QPointer<TdlgLegend> legend;
  return legend;
}
// Number of living panels, raised in the constructor and lowered in the destructor, which needs to
// know when the last one goes.
int& HostCount() {
  static int count = 0;
  return count;
}

// Three lines over a small arrow: the options of the view.
QIcon OptionsGlyph() {
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(0x30, 0x30, 0x30));
  for (int y : {1, 3, 5}) p.drawLine(2, y, 9, y);
  const QPoint arrow[] = {QPoint(2, 7), QPoint(9, 7), QPoint(5, 11)};
  p.setBrush(QColor(0x30, 0x30, 0x30));
  p.drawPolygon(arrow, 3);
  return QIcon(pixmap);
}

// The bars show positions min .. max, where max is the last position at which a full page
// still fits; the timeline's own maximum (frames or layers) never gets past that.
void ApplyRange(QScrollBar* bar, int maximum, int page) {
  // With maximum 100 and page 20 the last position is 81, whose page ends at 100. A page of 0
  // would give 101 and is held to 100; a page larger than the maximum leaves the single position
  // 1.
  const int last = std::max(1, std::min(maximum, maximum - page + 1));
  bar->setRange(1, last);
  bar->setPageStep(std::max(1, page));
}

// Moves a bar by delta within its range, also at the ends of the 32-bit numbers.
void MoveBar(QScrollBar* bar, int64_t delta) {
  // The sum is made in 64 bits and clamped before it is narrowed, so a huge delta stops at an end
  // of the bar instead of wrapping.
  bar->setValue(static_cast<int>(
      std::clamp<int64_t>(int64_t{bar->value()} + delta, bar->minimum(), bar->maximum())));
}

// Whether position lies outside the page that starts at the bar's position.
bool OutsidePage(const QScrollBar* bar, int page, int position) {
  // The far bound counts as inside: with the bar at 10 and a page of 5, positions 10 to 15 are on
  // the page and 16 is not.
  return position < bar->value() || int64_t{position} > int64_t{bar->value()} + page;
}

}  // namespace

TtlForm::TtlForm(QWidget* parent) : QWidget(parent) {
  ++HostCount();
  frames_ = new TFrames(this);
  hScroll_ = new QScrollBar(Qt::Horizontal, this);
  vScroll_ = new QScrollBar(Qt::Vertical, this);
  hScroll_->setObjectName(QStringLiteral("hScroll"));
  vScroll_->setObjectName(QStringLiteral("vScroll"));
  hScroll_->setSingleStep(2);
  vScroll_->setSingleStep(1);
  for (QScrollBar* bar : {hScroll_, vScroll_}) {
    // The bars and the options button refuse the focus, so that a click on them leaves the
    // keyboard with the grid.
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setEnabled(false);
    bar->setRange(1, 1);
    bar->installEventFilter(this);
    // A click beside the thumb moves five, whatever the page.
    connect(bar, &QAbstractSlider::actionTriggered, this, [bar](int action) {
      // Qt emits actionTriggered after it has moved the slider position but before the value
      // follows. Setting the position from the old value therefore replaces the page step: from 20
      // the bar goes to 25 or 15, held to its range.
      if (action == QAbstractSlider::SliderPageStepAdd) bar->setSliderPosition(bar->value() + 5);
      if (action == QAbstractSlider::SliderPageStepSub) bar->setSliderPosition(bar->value() - 5);
    });
  }
  // Connected only after the ranges are set, because setRange(1, 1) lifts the value from 0 to 1
  // and would otherwise already call into the grid.
  connect(hScroll_, &QScrollBar::valueChanged, this, &TtlForm::HorizontalMoved);
  connect(vScroll_, &QScrollBar::valueChanged, this, &TtlForm::VerticalMoved);

  selText_ = new QLabel(QStringLiteral("All"), this);
  selText_->setObjectName(QStringLiteral("seltxt"));
  selText_->setAlignment(Qt::AlignCenter);
  selText_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(9);
  selText_->setFont(font);

  options_ = new QToolButton(this);
  options_->setAutoRaise(true);
  options_->setFocusPolicy(Qt::NoFocus);
  options_->setIcon(OptionsGlyph());
  options_->setToolTip(QStringLiteral("Timeline View Options"));
  connect(options_, &QToolButton::clicked, this, &TtlForm::OpenOptionsMenu);

  scrollTimer_ = new QTimer(this);
  scrollTimer_->setInterval(kAutoScrollMs);
  connect(scrollTimer_, &QTimer::timeout, this, &TtlForm::AutoScrollTick);

  BuildMenu();
  WireGrid();
  // Focus given to the panel goes on to the grid, which handles the keys.
  setFocusProxy(frames_);
  frames_->installEventFilter(this);
  LayOut();
}

TtlForm::~TtlForm() {
  scrollTimer_->stop();
  // The grid goes with the panel's children, after this: it must not call back into it.
  frames_->Grid().Events.OnSelChange = nullptr;
  frames_->Grid().Events.OnScrollCmd = nullptr;
  frames_->WillFocus = nullptr;
  frames_->Entered = nullptr;
  // Deleting the legend also clears the shared pointer, so a panel created later starts without
  // one.
  if (--HostCount() == 0 && Legend()) delete Legend().data();
}

// The action group makes the two colour actions exclusive. They are connected through triggered,
// which setChecked does not emit, so OpenOptionsMenu can set the check mark without changing the
// colour mode again.
void TtlForm::BuildMenu() {
  menu_ = new QMenu(this);
  auto* group = new QActionGroup(menu_);
  colorAnimations_ = menu_->addAction(QStringLiteral("Colorize &Animations"));
  colorSymbolTypes_ = menu_->addAction(QStringLiteral("Colorize Symbol &Types"));
  for (QAction* action : {colorAnimations_, colorSymbolTypes_}) {
    action->setCheckable(true);
    group->addAction(action);
  }
  menu_->addSeparator();
  QAction* legend = menu_->addAction(QStringLiteral("View/Hide Le&gend"));
  connect(colorAnimations_, &QAction::triggered, this, [this] { SetColorMode(0); });
  connect(colorSymbolTypes_, &QAction::triggered, this, [this] { SetColorMode(1); });
  connect(legend, &QAction::triggered, this, &TtlForm::ToggleLegend);
}

// Connects the grid's callbacks to this panel. They capture the panel itself, so they are valid
// only while it lives.
void TtlForm::WireGrid() {
  GridEvents& events = frames_->Grid().Events;
  events.OnSelChange = [this](const GridSelection&) { Report(); };
  events.OnScrollCmd = [this](bool l, bool r, bool u, bool d) { ScrollCommand(l, r, u, d); };
  events.OnLayerRightClick = [this](int mx, int my, const GridSelection&, int clickY) {
    emit LayerRightClick(clickY, QPoint(mx, my));
  };
  events.OnFrameRightClick = [this](int mx, int my, const GridSelection&, int clickX, int clickY) {
    emit FrameRightClick(clickX, clickY, QPoint(mx, my));
  };
  // Without a query the label keeps whatever the grid passed in.
  events.OnFrameLabelOver = [this](int frame, std::string& label) {
    if (FrameLabelQuery) label = FrameLabelQuery(frame);
  };
  events.OnNeedScroll = [this](GridKey key, int data) { AnswerNeedScroll(key, data); };
  events.OnMakeSelVis = [this] { MakeSelectionVisible(); };
  // The lambda looks at the public WillFocus on each call, so the movie window may set or replace
  // it at any time after construction.
  frames_->WillFocus = [this] { return !WillFocus || WillFocus(); };
  frames_->Entered = [this] { AlignLegend(); };
}

// ---- Layout and scroll bars ----

void TtlForm::LayOut() {
  const int w = width(), h = height();
  frames_->setGeometry(0, 0, std::max(0, w - kBar), std::max(0, h - kBar));
  selText_->setGeometry(1, h - kBar + 1, kSelTextArea - 2, kBar - 2);
  hScroll_->setGeometry(kSelTextArea, h - kBar, std::max(0, w - kBar - kSelTextArea), kBar);
  options_->setGeometry(w - kBar, 0, kBar, kOptionsHeight);
  vScroll_->setGeometry(w - kBar, kOptionsHeight, kBar, std::max(0, h - kBar - kOptionsHeight));
  frames_->SyncSize();
}

void TtlForm::resizeEvent(QResizeEvent*) {
  LayOut();
  if (!HasData()) return;
  const TimelineGrid& grid = frames_->Grid();
  UpdatePages(grid.VisibleFrames(), grid.VisibleLayers());
  frames_->Grid().HideTooltip();
  // Called directly because the bars emit valueChanged only when their value really changes, and
  // the grid must be repainted after any resize.
  HorizontalMoved(hScroll_->value());
  VerticalMoved(vScroll_->value());
}

// Limits the pages to 0 up to the frame or layer count and applies them to the bars. A shrinking
// range can pull a bar's value back, which reaches the grid through valueChanged.
void TtlForm::UpdatePages(int horizontalPage, int verticalPage) {
  hPage_ = std::clamp(horizontalPage, 0, hMax_);
  vPage_ = std::clamp(verticalPage, 0, vMax_);
  ApplyRange(hScroll_, hMax_, hPage_);
  ApplyRange(vScroll_, vMax_, vPage_);
}

void TtlForm::HorizontalMoved(int position) {
  TimelineGrid& grid = frames_->Grid();
  grid.SetFirstVisibleFrame(position);
  grid.HideTooltip();
  frames_->Repaint();
}

void TtlForm::VerticalMoved(int position) {
  frames_->Grid().SetFirstVisibleLayer(position);
  frames_->Repaint();
}

// ---- Data and selection ----

void TtlForm::SetData(ttimelineinfo* data) {
  data_ = data;
  if (!data) {
    hScroll_->setEnabled(false);
    vScroll_->setEnabled(false);
    frames_->SetData(nullptr, 0, 0);
    return;
  }
  frames_->SetData(data, data->LayerCount(), data->FrameCount);
}

bool TtlForm::HasData() const {
  return frames_->Grid().HasData();
}

// The order matters: the layout comes first so that the grid's visible counts match the current
// size, then the maxima, and then the pages, which are clamped against those maxima.
void TtlForm::Show() {
  LayOut();
  const bool rows = data_ && data_->LayerCount() > 0;
  hScroll_->setEnabled(rows);
  vScroll_->setEnabled(rows);
  // At least 1 even for a movie without frames, which keeps the clamp in UpdatePages and the bar's
  // range valid.
  hMax_ = rows ? std::max(1, data_->FrameCount) : 1;
  vMax_ = rows ? data_->LayerCount() : 1;
  const TimelineGrid& grid = frames_->Grid();
  // One less than the visible count, because OutsidePage includes its far bound: 10 visible
  // columns give a page of 9, and from position 1 that covers 1 to 10. A count of 0 gives -1,
  // which UpdatePages raises to 0.
  UpdatePages(grid.VisibleFrames() - 1, grid.VisibleLayers() - 1);
  if (data_) {
    // Difference between the movie's own frame numbers and the window's 1-based ones; a first
    // frame number of 1 gives 0. Report passes it to SelectionText.
    frameOffset_ = data_->FirstFrameNumber - 1;
    frames_->SetData(data_, data_->LayerCount(), data_->FrameCount);
  } else {
    frames_->SetData(nullptr, 0, 0);
  }
  HorizontalMoved(hScroll_->value());
  VerticalMoved(vScroll_->value());
  show();
}

void TtlForm::Selection(int& x, int& y, int& x2, int& y2) const {
  const GridSelection& sel = frames_->Grid().Selection();
  x = sel.X;
  y = sel.Y;
  x2 = sel.X2;
  y2 = sel.Y2;
}

QString TtlForm::SelectionLabel() const {
  return selText_->text();
}

// The label is set before the signal goes out, so a receiver that reads SelectionLabel already
// finds the new text.
void TtlForm::Report() {
  const GridSelection& sel = frames_->Grid().Selection();
  selText_->setText(ToQt(SelectionText(data_, sel, frameOffset_)));
  emit SelChange(sel.X, sel.Y, sel.X2, sel.Y2);
}

// Three forms: allLayers selects the whole column x and ignores the rows, span starts from the
// single cell (x, y) and ignores x2 and y2, and otherwise both corners are used.
void TtlForm::SelectInTimeline(int x, int y, int x2, int y2, bool allLayers, bool span) {
  TimelineGrid& grid = frames_->Grid();
  if (allLayers) {
    grid.SetSelection({x, -1, x, -1});
    grid.Refresh();
    if (x < hScroll_->value()) {
      hScroll_->setValue(x);
    } else if (OutsidePage(hScroll_, hPage_, x)) {
      // Brings x in as the last column of the page. With x 50, a page of 20 and the bar at 10 the
      // delta is 21, so the bar goes to 31 and its 20 columns end at 50.
      MoveBar(hScroll_, int64_t{x} - hPage_ + 1 - hScroll_->value());
    }
  } else if (span) {
    grid.SetSelection({x, y, x, y});
    // Works from the cell set just before, so the two calls must stay in this order.
    grid.SelectKeySpan();
    MakeSelectionVisible();
  } else {
    grid.SetSelection({x, y, x2, y2});
    MakeSelectionVisible();
  }
  Report();
}

// A frame column or nothing has no row to bring into view, and no selection no column.
void TtlForm::MakeSelectionVisible() {
  const GridSelection& sel = frames_->Grid().Selection();
  // The cell becomes the first column of the page unless the bar's range ends earlier: with a
  // maximum of 81, column 95 leaves the bar at 81.
  if (sel.X >= 1 && OutsidePage(hScroll_, hPage_, sel.X)) hScroll_->setValue(sel.X);
  if (sel.Y >= 1 && OutsidePage(vScroll_, vPage_, sel.Y)) vScroll_->setValue(sel.Y);
  frames_->Grid().Refresh();
}

// ---- Keys, automatic scrolling, wheel ----

void TtlForm::AnswerNeedScroll(GridKey key, int data) {
  switch (key) {
    case GridKey::PageUp:
    case GridKey::Left:
      MoveBar(hScroll_, -int64_t{data} * 2);
      break;
    case GridKey::PageDown:
    case GridKey::Right:
      MoveBar(hScroll_, int64_t{data} * 2);
      break;
    case GridKey::End:
      hScroll_->setValue(hScroll_->maximum());
      break;
    case GridKey::Home:
      hScroll_->setValue(hScroll_->minimum());
      break;
    case GridKey::Up:
      MoveBar(vScroll_, -int64_t{data});
      break;
    case GridKey::Down:
      MoveBar(vScroll_, data);
      break;
    case GridKey::A:
      frames_->Grid().SetSelection({});
      frames_->Grid().Refresh();
      // Ending the drag before Report makes the label and the signal show the selection that is
      // left afterwards.
      EndDrag();
      Report();
      break;
    case GridKey::C:
      OpenOptionsMenu();
      break;
    case GridKey::G:
      ToggleLegend();
      break;
    case GridKey::Q:
      AlignLegend();
      break;
    case GridKey::Insert:
      break;
  }
}

// Each call replaces all four directions; four times false stops the scrolling. A running timer is
// not started again, since that would restart its interval and frequent calls could hold off the
// ticks.
void TtlForm::ScrollCommand(bool left, bool right, bool up, bool down) {
  scrollLeft_ = left;
  scrollRight_ = right;
  scrollUp_ = up;
  scrollDown_ = down;
  if (left || right || up || down) {
    if (!scrollTimer_->isActive()) scrollTimer_->start();
  } else {
    scrollTimer_->stop();
  }
}

void TtlForm::AutoScrollTick() {
  struct Step {
    bool on;
    QScrollBar* bar;
    int direction;
  };
  // The directions are copied at the start of the tick, so a ScrollCommand that arrives during the
  // loop takes effect at the next tick. Two directions can be on together, which scrolls
  // diagonally.
  const Step steps[] = {{scrollLeft_, hScroll_, -1},
                        {scrollRight_, hScroll_, 1},
                        {scrollUp_, vScroll_, -1},
                        {scrollDown_, vScroll_, 1}};
  for (const Step& step : steps) {
    if (!step.on) continue;
    const int value = step.bar->value();
    const bool room =
        step.direction < 0 ? value > step.bar->minimum() : value < step.bar->maximum();
    // At the end of a bar nothing moves, yet the drag move below is still repeated.
    if (room) MoveBar(step.bar, int64_t{step.direction} * step.bar->singleStep());
    // The selection follows the mouse into the columns or rows that came into view.
    frames_->Grid().RepeatDragMove();
  }
}

// Collects small deltas until they make a full notch: three of 50 give 150, which is one notch
// with 30 left over. Division rounds toward zero, so -150 likewise leaves -30. A positive delta
// moves toward the first frame or layer, hence the minus sign.
void TtlForm::Wheel(int delta, bool horizontal) {
  wheelRest_ += delta;
  const int notches = wheelRest_ / kWheelNotch;
  wheelRest_ -= notches * kWheelNotch;
  if (notches == 0) return;
  QScrollBar* bar = horizontal ? hScroll_ : vScroll_;
  MoveBar(bar, -int64_t{notches} * bar->singleStep());
}

// The grid opens its own menus on the button press; a right click anywhere in the panel goes no
// further, to the menu of the window area behind it.
void TtlForm::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
}

void TtlForm::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // The sideways angle counts only when the vertical one is 0. Ctrl chooses the horizontal bar.
  Wheel(delta.y() != 0 ? delta.y() : delta.x(), event->modifiers().testFlag(Qt::ControlModifier));
  event->accept();
}

// Takes wheel events from the grid and the bars before they handle them, so that a bar does not
// apply its own scrolling in place of the notch counting in Wheel.
bool TtlForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel &&
      (watched == frames_ || watched == hScroll_ || watched == vScroll_)) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TtlForm::EndDrag() {
  if (HasData()) frames_->Grid().MouseRelease();
}

void TtlForm::Entered() {
  frames_->Repaint();
  AlignLegend();
}

// ---- Colour modes and the legend ----

int TtlForm::ColorMode() const {
  return frames_->Grid().ColorMode();
}

void TtlForm::SetColorMode(int mode) {
  frames_->Grid().SetColorMode(mode);
  frames_->Repaint();
  if (TdlgLegend* legend = Legend()) {
    // The mode is read back from the grid, so the legend shows what the grid holds and not what
    // was asked for.
    legend->SetMode(ColorMode());
    legend->Fill();
  }
}

// The check mark is set just before opening because SetColorMode can also be called without the
// menu and does not touch the actions.
void TtlForm::OpenOptionsMenu() {
  (ColorMode() == 1 ? colorSymbolTypes_ : colorAnimations_)->setChecked(true);
  menu_->popup(options_->mapToGlobal(QPoint(0, options_->height())));
}

void TtlForm::ToggleLegend() {
  if (Legend()) {
    delete Legend().data();
    return;
  }
  // Created without a parent, so no panel owns it: it goes when closed, when toggled again or with
  // the last panel.
  auto* legend = new TdlgLegend(ColorMode());
  Legend() = legend;
  // Fill sets the window's height, so it has to run before the size is used for the placement.
  legend->Fill();
  const QRect panel(mapToGlobal(QPoint(0, 0)), size());
  const QRect button(options_->mapToGlobal(QPoint(0, 0)), options_->size());
  const QScreen* screen = this->screen();
  // Without a screen the rectangle is empty, and LegendPlace then returns the spot beside the
  // panel unadjusted.
  const QRect room = screen ? screen->availableGeometry() : QRect();
  legend->move(LegendPlace(panel, button, legend->frameGeometry().size(), room));
  legend->show();
}

// QRect's right and bottom are the last pixels inside, hence the + 1. For a panel 800 wide at 0, a
// screen 1024 wide and a legend of 300, x starts at 800; 1100 exceeds 1024, so the legend moves to
// x 500, under the button.
QPoint TtlForm::LegendPlace(const QRect& panel, const QRect& button, const QSize& legend,
                            const QRect& screen) {
  QPoint at(panel.right() + 1, panel.top());
  if (screen.isEmpty()) return at;
  // No room beside the panel: inside it, under the options button, which stays in sight.
  if (at.x() + legend.width() > screen.right() + 1)
    at = QPoint(panel.right() + 1 - legend.width(), button.bottom() + 1);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. A legend wider than the screen starts at its left edge.
  at.setX(std::clamp(at.x(), screen.left(),
                     std::max(screen.left(), screen.right() + 1 - legend.width())));
  at.setY(std::clamp(at.y(), screen.top(),
                     std::max(screen.top(), screen.bottom() + 1 - legend.height())));
  return at;
}

bool TtlForm::LegendVisible() const {
  return !Legend().isNull();
}

TdlgLegend* TtlForm::SharedLegend() {
  return Legend();
}

// Does nothing when the legend already shows this panel's mode, which saves a refill at each focus
// change.
void TtlForm::AlignLegend() {
  TdlgLegend* legend = Legend();
  if (!legend || legend->Mode() == ColorMode()) return;
  legend->SetMode(ColorMode());
  legend->Fill();
}

}  // namespace trevanne::app
