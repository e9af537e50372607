// The movie information dialog and the dialog that modifies the frame rectangle, the frame
// rate and the background colour.
#pragma once

#include <string>

class QWidget;

namespace trevanne {
class Flash;
}

namespace trevanne::app {

// Shows "Movie Information" modally for movie; sourceText is the window's caption text
// without the file name. True when the movie was modified.
bool ShowMovieInfo(QWidget* parent, Flash& movie, const std::string& fileName,
                   const std::string& sourceText);

}  // namespace trevanne::app
