// Tool bar pictures that the style does not have: the window arrangements and help.
#pragma once

#include <QIcon>

namespace trevanne::app {

enum class IconKind { Cascade, TileHorizontally, TileVertically, Help };

QIcon DrawnIcon(IconKind kind);

}  // namespace trevanne::app
