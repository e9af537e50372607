/*
 * Serves help pages from the program's resources in one reusable window. A request goes through
 * ShowHelpTopic, which settles the owner, moves or creates the window, loads the page and brings
 * it to the front. The other window functions reach it through the same QPointer, which is null
 * while no window exists. ContextHelpFor touches no window: it maps a topic and two flags to a
 * page and an owner for the caller to act on.
 */
#include "app/HelpBrowser.h"

#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/QtPlatform.h"

namespace trevanne::app {
namespace {

QString PageUrl(const std::string& page) {
  return QStringLiteral("qrc:/help/") + ToQt(page);
}

class THelpForm final : public QWidget {
 public:
  explicit THelpForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    // Closing deletes the form; the QPointer in TheHelpForm then turns null by itself and the next
    // request builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("%1 Help").arg(QLatin1String(kAppTitle)));
    browser_ = new QTextBrowser;
    browser_->setOpenExternalLinks(true);
    auto* tools = new QToolBar;
    QAction* back = tools->addAction(style()->standardIcon(QStyle::SP_ArrowBack),
                                     QStringLiteral("&Back"), browser_, &QTextBrowser::backward);
    QAction* forward =
        tools->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("&Forward"),
                         browser_, &QTextBrowser::forward);
    tools->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("&Contents"),
                     this, [this] { Show(kHelpContents); });
    back->setShortcut(QKeySequence::Back);
    forward->setShortcut(QKeySequence::Forward);
    // The history starts empty, so both are off until the browser's availability signals below
    // switch them.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
      setWindowTitle(browser_->documentTitle() + QStringLiteral(" - %1 Help").arg(kAppTitle));
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(browser_);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
    resize(640, 560);
  }

  void Show(const std::string& page) {
    browser_->setSource(QUrl(PageUrl(HelpPageExists(page) ? page : kHelpIntroduction)));
  }
  // PageUrl puts the page name last, so the file name of qrc:/help/index.html gives back
  // index.html.
  std::string Page() const { return FromQt(browser_->source().fileName()); }

 private:
  QTextBrowser* browser_;
};

QPointer<THelpForm>& TheHelpForm() {
  static QPointer<THelpForm> form;
  return form;
}

}  // namespace

bool HelpPageExists(const std::string& page) {
  return !page.empty() && QFile::exists(QStringLiteral(":/help/") + ToQt(page));
}

void ShowHelpTopic(const std::string& page, QWidget* owner) {
  // Above the modal dialog that is up, if any: other windows take no input while it is.
  if (QWidget* modal = QApplication::activeModalWidget()) owner = modal;
  QPointer<THelpForm>& form = TheHelpForm();
  // The form has to follow the new owner to stay above it. setParent hides a window and moves it,
  // so the geometry is carried across and the show() further down makes the form visible again.
  if (form && form->parentWidget() != owner) {
    const QRect geometry = form->geometry();
    form->setParent(owner, Qt::Window);
    form->setGeometry(geometry);
  }
  if (!form) form = new THelpForm(owner);
  form->Show(page);
  form->show();
  form->raise();
  form->activateWindow();
}

void InstallHelpKey(QWidget* widget, const std::string& page) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F1), widget);
  // The shortcut is a child of widget and goes with it, so the captured pointer is not used after
  // widget is gone.
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, widget,
                   [widget, page] { ShowHelpTopic(page, widget); });
}

void CloseHelpWindows() {
  if (TheHelpForm()) TheHelpForm()->close();
}

QWidget* HelpWindow() {
  return TheHelpForm().data();
}

std::string HelpWindowPage() {
  return TheHelpForm() ? TheHelpForm()->Page() : std::string();
}

ContextHelp ContextHelpFor(const std::string& topic, bool legendOpen, bool previewOpen) {
  if (topic.empty()) return {kHelpIntroduction, HelpOwner::MainWindow};
  // The star belongs to the topic and not to the file name, so the page returned has none. The
  // same topic without the star falls through to the last line and the main window.
  if (topic == "a01timeline.html*") {
    return legendOpen ? ContextHelp{"a01timeline.html", HelpOwner::Legend}
                      : ContextHelp{kHelpIntroduction, HelpOwner::MainWindow};
  }
  if (topic == "d01preview.html") {
    return previewOpen ? ContextHelp{topic, HelpOwner::Preview}
                       : ContextHelp{kHelpIntroduction, HelpOwner::MainWindow};
  }
  return {topic, HelpOwner::MainWindow};
}

}  // namespace trevanne::app
