/*
 * Runs the two dialogs that edit the window's movie in place. Each command flushes updates and
 * ends a timeline drag before going modal, then carries the outcome into the UpdateManager, whose
 * BkgColor is a separate copy of the colour.
 */
#include "app/SwfMovieCommands.h"

#include <QColorDialog>

#include "app/AppState.h"
#include "app/MovieInfoForm.h"
#include "app/Preview.h"
#include "app/QtPlatform.h"
#include "app/SwfForm.h"
#include "core/MyUtils.h"
#include "model/ControlTags.h"
#include "views/FlashInfo.h"

namespace trevanne::app {

SwfMovieCommands::SwfMovieCommands(TSwfForm& window) : window_(window) {
  SwfActionTable& actions = window_.Actions();
  actions.Bind(SwfAction::MovieInfo, [this] { MovieInformation(); });
  actions.Bind(SwfAction::BackgroundColor, [this] { BackgroundColor(); });
}

void SwfMovieCommands::MovieInformation() {
  FlushUpdate();
  window_.EndTimelineDrag();
  Flash& movie = window_.Movie();
  bool changed = false;
  {
    ModalDialogScope scope;
    changed = ShowMovieInfo(&window_, movie, window_.Source().FileName,
                            WindowSourceText(window_.Source(), false, false));
  }
  if (changed) {
    // Read again from the movie, since the dialog changes the movie and not the manager's copy.
    window_.Manager().BkgColor = movie.MovieDict.BkgColorHex();
    window_.SelectionChanged(SkipUpdate::ScriptPane);
  }
}

void SwfMovieCommands::BackgroundColor() {
  FlushUpdate();
  window_.EndTimelineDrag();
  // The chooser starts from the colour the movie shows now.
  QColor color(QStringLiteral("#") + ToQt(window_.Manager().BkgColor));
  // BkgColor holds hex digits without the leading #; text that gives no valid colour starts the
  // chooser at white.
  if (!color.isValid()) color = Qt::white;
  {
    ModalDialogScope scope;
    color = QColorDialog::getColor(color, &window_);
  }
  // A cancelled chooser returns an invalid colour, and nothing has been changed by then.
  if (!color.isValid()) return;
  UpdateManager& manager = window_.Manager();
  // The mask drops the alpha byte: 0xFFFF8000 becomes 0xFF8000, which fits six digits.
  manager.BkgColor = HexDigits(color.rgb() & 0xFFFFFF, 6);
  if (Tag* tag = window_.Movie().MovieDict.FindSpeTag(TagCode::SetBkgColor)) {
    if (auto* bkg = As<SetBkgColorTag>(tag)) {
      bkg->Color.R = static_cast<uint8_t>(color.red());
      bkg->Color.G = static_cast<uint8_t>(color.green());
      bkg->Color.B = static_cast<uint8_t>(color.blue());
    }
  }
  if (PreviewOpen()) SetPreviewBkgColor(manager.BkgColor);
}

}  // namespace trevanne::app
