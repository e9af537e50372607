// The commands that change the movie of the window itself: the Movie Information dialog and
// Change Background Color.
#pragma once

namespace trevanne::app {

class TSwfForm;

class SwfMovieCommands {
 public:
  // Binds ActionMovieInfo and ActionBkgColor; both are always enabled.
  explicit SwfMovieCommands(TSwfForm& window);

  void MovieInformation();
  void BackgroundColor();

 private:
  TSwfForm& window_;
};

}  // namespace trevanne::app
