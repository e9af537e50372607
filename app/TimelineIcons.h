// The small pictures of the timeline: a layer, the all-layers button, and the eye of a
// visible and of a hidden layer.
#pragma once

#include <QImage>

namespace trevanne::app {

enum class TimelineIcon { Layer = 0, AllLayers = 1, Visible = 2, Hidden = 3 };

inline constexpr int kTimelineIconCount = 4;
inline constexpr int kTimelineIconSize = 16;

// A 16x16 picture with a transparent background.
QImage DrawTimelineIcon(TimelineIcon icon);

}  // namespace trevanne::app
