// The program's help: HTML pages compiled into the program, shown in a help window of its
// own. A page opened from a modal dialog belongs to that dialog, so that it can be read and
// scrolled while the dialog is up.
#pragma once

#include <string>

class QWidget;

namespace trevanne::app {

inline constexpr char kHelpContents[] = "index.html";
inline constexpr char kHelpIntroduction[] = "c00intro.html";

bool HelpPageExists(const std::string& page);
// Shows page (an unknown one shows the introduction) in the help window, above owner.
void ShowHelpTopic(const std::string& page, QWidget* owner);
// F1 inside widget and its children shows page.
void InstallHelpKey(QWidget* widget, const std::string& page);
void CloseHelpWindows();
// The help window and the page it shows; nullptr and empty when there is none.
QWidget* HelpWindow();
std::string HelpWindowPage();

// Which page context help shows for the current topic, and which window owns it: the timeline
// topic (marked with a trailing "*" while the legend is active) belongs to the legend and the
// preview topic to the preview window; each falls back to the introduction when its window is
// not open.
enum class HelpOwner { MainWindow, Legend, Preview };
struct ContextHelp {
  std::string page;
  HelpOwner owner;
};
ContextHelp ContextHelpFor(const std::string& topic, bool legendOpen, bool previewOpen);

}  // namespace trevanne::app
