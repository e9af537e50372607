// What the main window asks of each child window that shows a movie. The movie window proper
// answers every part; a plain text view of a movie answers only loading, saving and its name.
#pragma once

#include <string>

class QWidget;

namespace trevanne::app {

class MovieChild {
 public:
  virtual ~MovieChild() = default;

  virtual QWidget* Widget() = 0;
  // Loads and shows the movie in fileName. Returns true when the load was cancelled (no file,
  // no movie chosen from a projector): the window is then to be closed. A load that fails
  // part way throws after the window shows what was read.
  virtual bool OpenFromFile(const std::string& fileName) = 0;
  // Writes the whole movie; the window's caption becomes fileName.
  virtual void SaveMovieAs(const std::string& fileName) = 0;
  // The file the movie came from.
  virtual std::string FileName() const = 0;
  // The help page of the window's current view.
  virtual std::string HelpTopicName() const = 0;

  // The movie window proper, with its timeline, lists and options.
  virtual bool IsMovieWindow() const { return false; }
  // Before another movie opens: the window keeps the state of its views.
  virtual void StoreViewState() {}
  virtual void EndTimelineDrag() {}
  virtual void SelectionChanged(int /*flags*/) {}
  // "Save Options as Default" and "Load Default Options", each with its own question.
  virtual void SaveOptionsAsDefault() {}
  virtual void LoadDefaultOptions() {}
  // What the main window's text and batch commands need.
  virtual bool HasTextToSave() const { return false; }
  virtual bool HasLibrarySymbols() const { return false; }
  virtual bool HasLayers() const { return false; }
  virtual void SaveSwfDataAsText() {}
  virtual void SaveAllSymbols() {}
  virtual void SaveAllLayers() {}
  // The window became the active one.
  virtual void Activated() {}
};

}  // namespace trevanne::app
