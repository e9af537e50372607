/*
 * Answers false to every call and leaves the movie untouched.
 */
#include "app/fMovieInfo.h"

namespace trevanne::app {

bool ShowMovieInfo(QWidget*, Flash&, const std::string&, const std::string&) { return false; }

}  // namespace trevanne::app
