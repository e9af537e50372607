/*
 * Holds one movie and shows its dump in a read-only editor. OpenFromFile loads the movie and then
 * fills the text, also after a failed load, so that the part that was read can be seen. Closing is
 * refused while a modal dialog is counted.
 */
#include "app/fMovieText.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/QtPlatform.h"
#include "core/ErrorManager.h"
#include "core/StatusManager.h"
#include "swf/MovieDump.h"

namespace trevanne::app {

TMovieTextForm::TMovieTextForm(QWidget* parent) : QWidget(parent) {
  text_ = new QPlainTextEdit;
  text_->setReadOnly(true);
  text_->setAcceptDrops(false);  // dropped files go to the main window, which opens them
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setFrameShape(QFrame::NoFrame);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text_);
  resize(520, 440);
}

// Returns true when the load was cancelled; the editor then keeps its old text. The name and title
// are set before loading, so they hold after a failure too.
bool TMovieTextForm::OpenFromFile(const std::string& fileName) {
  fileName_ = fileName;
  setWindowTitle(ToQt(fileName));
  bool cancelled = false;
  try {
    movie_.LoadFromFile(fileName, cancelled);
  } catch (...) {
    ShowMovieText();  // what was read before the fault
    // The partial text is already up, but the caller must still learn of the failure.
    throw;
  }
  if (!cancelled) ShowMovieText();
  return cancelled;
}

void TMovieTextForm::ShowMovieText() {
  try {
    BusyScope busy("Updating");
    text_->setPlainText(ToQt(DumpMovie(movie_, false)));
  } catch (const MyException&) {
    // Logged; the text stays as far as it was made.
  }
}

void TMovieTextForm::SaveMovieAs(const std::string& fileName) {
  setWindowTitle(ToQt(fileName));
  movie_.SaveToFile(fileName, true);
}

void TMovieTextForm::closeEvent(QCloseEvent* event) {
  if (ModalCount() > 0) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace trevanne::app
