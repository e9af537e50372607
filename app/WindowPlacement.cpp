/*
 * Works out window rectangles from plain screen areas. A saved place is clamped by StoredPlace and
 * then passed to KeptOnScreen, which moves it only when no single screen shows enough of it.
 * Without a saved place the main window is centred on the primary area, and the preview first
 * tries the sides of the main window. No state is kept, and only the last two functions ask Qt for
 * the attached screens.
 */
#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdint>

namespace trevanne::app {
namespace {

// 64 bits, because two clamped sides of 2^24 multiply to 2^48.
int64_t Area(const QRect& r) {
  return r.isEmpty() ? 0 : int64_t{r.width()} * r.height();
}

// A window smaller than the grip needs only its own size: one 30 wide must show 30 pixels, not 48.
// The minimum of 1 keeps an empty place from passing.
bool Grippable(const QRect& place, const QRect& screen) {
  const QRect common = place.intersected(screen);
  const int wide = std::max(1, std::min(kGrip.width(), place.width()));
  const int high = std::max(1, std::min(kGrip.height(), place.height()));
  return common.width() >= wide && common.height() >= high;
}

// Zero inside r; right() and bottom() are the last pixels within it.
int64_t DistanceSquared(const QPoint& p, const QRect& r) {
  const int64_t dx = p.x() < r.left() ? r.left() - p.x() : std::max(0, p.x() - r.right());
  const int64_t dy = p.y() < r.top() ? r.top() - p.y() : std::max(0, p.y() - r.bottom());
  return dx * dx + dy * dy;
}

// Screens must not be empty, as the result of min_element is dereferenced. The reference points
// into that list.
const QRect& NearestScreen(const QRect& place, const QList<QRect>& screens) {
  const QPoint centre = place.center();
  return *std::min_element(screens.begin(), screens.end(), [&](const QRect& a, const QRect& b) {
    return DistanceSquared(centre, a) < DistanceSquared(centre, b);
  });
}

// Every pixel of r on some screen (screens do not overlap in any arrangement worth placing on).
bool OnScreens(const QRect& r, const QList<QRect>& screens) {
  // Summing lets a window span two screens, say 500 of its 800 columns on one and 300 on the
  // other.
  int64_t covered = 0;
  for (const QRect& screen : screens) covered += Area(r.intersected(screen));
  return Area(r) > 0 && covered >= Area(r);
}

}  // namespace

QRect StoredPlace(int left, int top, int width, int height) {
  constexpr int kFar = 1 << 24;  // the largest widget size, and a place far off any screen
  return {std::clamp(left, -kFar, kFar), std::clamp(top, -kFar, kFar), std::clamp(width, 0, kFar),
          std::clamp(height, 0, kFar)};
}

QRect FirstStartPlace(const QRect& available) {
  // The order matters: an area of 600x400 gives 450x300, grows to 640x460 and is cut back to
  // 600x400.
  const QSize size = QSize(available.width() * 3 / 4, available.height() * 3 / 4)
                         .expandedTo(kSmallestFirstMainWindow)
                         .boundedTo(available.size());
  QRect place(QPoint(), size);
  place.moveCenter(available.center());
  return place;
}

QRect KeptOnScreen(const QRect& place, const QList<QRect>& screens) {
  if (screens.isEmpty()) return place;
  for (const QRect& screen : screens) {
    if (Grippable(place, screen)) return place;
  }
  const QRect& screen = NearestScreen(place, screens);
  // The size must not exceed the screen, or the clamps below would get an upper bound under the
  // lower one.
  const QSize size = place.size().boundedTo(screen.size()).expandedTo(QSize(1, 1));
  // On a screen from 0 to 1920, a window 800 wide at x 3000 moves to 1120.
  const int x = std::clamp(place.x(), screen.x(), screen.x() + screen.width() - size.width());
  const int y = std::clamp(place.y(), screen.y(), screen.y() + screen.height() - size.height());
  return {QPoint(x, y), size};
}

std::optional<QPoint> PlaceBeside(const QRect& frame, const QSize& size,
                                  const QList<QRect>& screens) {
  for (const int x : {frame.x() + frame.width(), frame.x() - size.width()}) {
    const QRect candidate(QPoint(x, frame.y()), size);
    if (OnScreens(candidate, screens)) return candidate.topLeft();
  }
  return std::nullopt;
}

QRect MainWindowPlace(bool stored, const MainSettings& layout, const QList<QRect>& screens,
                      const QRect& primary) {
  if (!stored) return FirstStartPlace(primary);
  return KeptOnScreen(StoredPlace(layout.Left, layout.Top, layout.Width, layout.Height), screens);
}

QRect PreviewPlace(bool stored, const PreviewSettings& place, const QRect& mainFrame,
                   const QList<QRect>& screens) {
  // Even without a stored place its size is used; only the position beside the main window is new.
  const QRect given = StoredPlace(place.Left, place.Top, place.Width, place.Height);
  if (!stored && !mainFrame.isEmpty()) {
    if (const auto beside = PlaceBeside(mainFrame, given.size(), screens))
      return {*beside, given.size()};
  }
  return KeptOnScreen(given, screens);
}

QList<QRect> AvailableScreenAreas() {
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens())
    areas.push_back(screen->availableGeometry());
  return areas;
}

QRect PrimaryScreenArea() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
  return {QPoint(0, 0), kSmallestFirstMainWindow};
}

}  // namespace trevanne::app
