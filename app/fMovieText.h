// A child window that shows an opened movie as its full text report: until the movie window
// with its views takes its place, opening, closing, saving and the window list all work with
// this one.
#pragma once

#include <QWidget>
#include <string>

#include "app/MovieChild.h"
#include "swf/oFlash.h"

class QPlainTextEdit;

namespace trevanne::app {

class TMovieTextForm final : public QWidget, public MovieChild {
 public:
  explicit TMovieTextForm(QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  bool OpenFromFile(const std::string& fileName) override;
  void SaveMovieAs(const std::string& fileName) override;
  std::string FileName() const override { return fileName_; }
  std::string HelpTopicName() const override { return "a00swfwindow.html"; }

  QPlainTextEdit* Text() const { return text_; }
  Flash& Movie() { return movie_; }

 protected:
  // No window closes while a modal dialog of the program is up.
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowMovieText();

  Flash movie_;
  std::string fileName_;
  QPlainTextEdit* text_;
};

}  // namespace trevanne::app
