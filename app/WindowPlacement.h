// Where the top-level windows go: their places on a first start, and saved places that a
// monitor which is gone would otherwise keep out of sight. The decisions take the screens'
// available areas as plain rectangles, so that any arrangement of screens can be tried.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

#include "core/Settings.h"

namespace trevanne::app {

inline constexpr QSize kSmallestFirstMainWindow{640, 460};
// How much of a window must lie on one screen for the mouse to get hold of it.
inline constexpr QSize kGrip{48, 24};

// A place as the settings file holds it, brought into the range that window systems take (the
// file may hold any number).
QRect StoredPlace(int left, int top, int width, int height);

// The main window without settings: about three quarters of the area, centred, never smaller
// than 640x460 and never larger than the area itself.
QRect FirstStartPlace(const QRect& available);

// A place that shows at least a grip's worth on some screen is kept as it is; any other comes
// onto the nearest screen, shrunk to fit it where it is larger. No screens: kept.
QRect KeptOnScreen(const QRect& place, const QList<QRect>& screens);

// A window of size touching frame at its right, else at its left, on the screens and without
// covering frame; nullopt when neither side has the room.
std::optional<QPoint> PlaceBeside(const QRect& frame, const QSize& size,
                                  const QList<QRect>& screens);

// The main window's place at start: the stored one kept on screen, else (no place stored, or
// no readable file) its first-start place on the primary screen.
QRect MainWindowPlace(bool stored, const MainSettings& layout, const QList<QRect>& screens,
                      const QRect& primary);
// The preview's place when it opens: the stored one kept on screen, else beside the main
// window's frame where there is room, else the place it was given.
QRect PreviewPlace(bool stored, const PreviewSettings& place, const QRect& mainFrame,
                   const QList<QRect>& screens);

// The available areas of the screens that are attached now.
QList<QRect> AvailableScreenAreas();
// The available area of the primary screen (640x460 at 0,0 when there is none).
QRect PrimaryScreenArea();

}  // namespace trevanne::app
