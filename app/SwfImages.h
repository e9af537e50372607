// The movie window's icon strip: small pictures drawn once, looked up by their index roles
// (frames, layers, symbol kinds, scripts, sounds, labels, the commands of the tool bar).
#pragma once

#include <QIcon>

namespace trevanne::app {

inline constexpr int kSwfImageCount = 51;

// An empty icon for indices outside the strip.
QIcon SwfIcon(int index);

}  // namespace trevanne::app
