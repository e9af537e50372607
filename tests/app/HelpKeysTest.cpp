// The keys the help pages name: each is written as <kbd>, and each is a key that the window it
// belongs to takes (the page's own window, or the one its class names), as a shortcut, as a
// key the window handles itself, or, for Enter, through a default button.
#include <gtest/gtest.h>

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <map>
#include <memory>

#include "app/ErrorLogForm.h"
#include "app/HexView.h"
#include "app/MovieInfoForm.h"
#include "app/Preview.h"
#include "app/SwfForm.h"
#include "app/TimelineGridWidget.h"
#include "app/TimelineLegend.h"
#include "tests/app/AppTest.h"
#include "tests/support/TimelineData.h"
#include "timeline/TimelineInfo.h"

namespace trevanne {
namespace {

// The window each page describes; a key of another window carries that window's name as its
// class.
const std::map<QString, QString> kPageWindows = {
    {"index.html", "main"},
    {"c00intro.html", "main"},
    {"c02new.html", "main"},
    {"c04about.html", "main"},
    {"a00swfwindow.html", "movie"},
    {"a01timeline.html", "timeline"},
    {"a02frames.html", "movie"},
    {"a03library.html", "movie"},
    {"a04instance.html", "movie"},
    {"a05label.html", "movie"},
    {"a06as.html", "movie"},
    {"a07special.html", "movie"},
    {"a10hex.html", "hex"},
    {"d01preview.html", "preview"},
    {"d02movinfo.html", "movieinfo"},
    {"d03modmovinfo.html", "modify"},
    {"d04preferences.html", "preferences"},
    {"d05batchlibrary.html", "batch"},
    {"d06batchlayers.html", "batch"},
    {"d07errorlog.html", "errorlog"},
};

struct NamedKey {
  QString window;  // empty: the page's own
  QString text;
};

struct HelpPage {
  QString name;
  std::vector<NamedKey> keys;
  QString textOutsideKeys;  // the words of the page without its tags and its <kbd> elements
};

std::vector<HelpPage> ReadHelpPages() {
  static const QRegularExpression kbd(
      QStringLiteral(R"re(<kbd(?:\s+class="([^"]*)")?\s*>([^<]*)</kbd>)re"));
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  std::vector<HelpPage> pages;
  QDirIterator it(QStringLiteral(":/help"), {QStringLiteral("*.html")});
  while (it.hasNext()) {
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    QString text = QString::fromUtf8(file.readAll());
    HelpPage page{it.fileName(), {}, {}};
    for (auto m = kbd.globalMatch(text); m.hasNext();) {
      const QRegularExpressionMatch key = m.next();
      page.keys.push_back({key.captured(1), key.captured(2)});
    }
    page.textOutsideKeys = text.remove(kbd).remove(tag);
    pages.push_back(std::move(page));
  }
  return pages;
}

// The names the pages use, in the spelling key sequences read.
QKeySequence KeyOf(QString name) {
  name.replace(QStringLiteral("Page Up"), QStringLiteral("PgUp"))
      .replace(QStringLiteral("Page Down"), QStringLiteral("PgDown"))
      .replace(QStringLiteral("Escape"), QStringLiteral("Esc"))
      .replace(QStringLiteral("Insert"), QStringLiteral("Ins"))
      .replace(QStringLiteral("Enter"), QStringLiteral("Return"));
  return QKeySequence::fromString(name, QKeySequence::PortableText);
}

bool HasShortcut(const QObject* root, const QKeySequence& key, Qt::FindChildOptions where) {
  for (const QAction* action : root->findChildren<QAction*>(QString(), where)) {
    if (action->shortcuts().contains(key)) return true;
  }
  for (const QShortcut* shortcut : root->findChildren<QShortcut*>(QString(), where)) {
    if (shortcut->keys().contains(key)) return true;
  }
  return false;
}

// Straight to the widget's own handling: a key press sent through the application would
// first try every shortcut of the active window, and count as taken when one of those fires.
bool TakesKeyPress(QWidget* target, const QKeySequence& key) {
  const QKeyCombination combination = key[0];
  QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
  static_cast<QObject*>(target)->event(&press);
  return press.isAccepted();
}

bool HasDefaultButton(const QWidget* window) {
  for (const QPushButton* button : window->findChildren<QPushButton*>()) {
    if (button->isDefault()) return true;
  }
  return false;
}

struct KeyWindow {
  QPointer<QWidget> window;
  // Where the window's own key handling sits; none when it has only shortcuts.
  QPointer<QWidget> keyTarget;
  // The main window's shortcuts are its own, not those of the movie windows inside it.
  Qt::FindChildOptions where = Qt::FindChildrenRecursively;

  bool Takes(const QKeySequence& key) const {
    if (key[0].key() == Qt::Key_Return) return HasDefaultButton(window);
    // A tool window takes the window shortcuts of the window that owns it.
    const bool tool = window->windowFlags().testFlag(Qt::Tool);
    QWidget* owner = tool && window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (owner && HasShortcut(owner, key, Qt::FindDirectChildrenOnly)) return true;
    return HasShortcut(window, key, where) || (keyTarget && TakesKeyPress(keyTarget, key));
  }
};

class HelpKeysTest : public test::AppTest {
 protected:
  HelpKeysTest() {
    main = StartMainForm({QString::fromStdString(WriteMovie("a.swf"))});
    movie = dynamic_cast<app::TSwfForm*>(main->ActiveChild());
    test::FillLayers(timeline, 30, 6);
    frames.resize(400, 200);
    frames.SetData(&timeline, 6, 30);
    app::OpenPreview(main.get());
    legend = new app::TdlgLegend(0);

    if (movie) {
      movieInfo = std::make_unique<app::TMovieInfoForm>(movie->Movie(), "a.swf", "", nullptr);
    }
    windows["main"] = {main.get(), nullptr, Qt::FindDirectChildrenOnly};
    windows["movie"] = {movie, nullptr};
    windows["timeline"] = {&frames, &frames};
    windows["legend"] = {legend.data(), legend.data()};
    windows["hex"] = {&hex, &hex};
    windows["movieinfo"] = {movieInfo.get(), movieInfo.get()};
    windows["errorlog"] = {&errorLog, &errorLog};
    if (app::PreviewAvailable()) windows["preview"] = {app::PreviewWindow(), nullptr};
  }
  ~HelpKeysTest() override {
    delete legend.data();
    app::ClosePreview();
  }

  std::unique_ptr<app::TMainForm> main;
  app::TSwfForm* movie = nullptr;
  ttimelineinfo timeline;
  app::TFrames frames;
  QPointer<app::TdlgLegend> legend;
  app::TwHexView hex{nullptr};
  std::unique_ptr<app::TMovieInfoForm> movieInfo;
  app::TErrorForm errorLog{nullptr};
  std::map<QString, KeyWindow> windows;
};

TEST_F(HelpKeysTest, EveryKeyNamedIsAKeyOfTheWindowItBelongsTo) {
  ASSERT_NE(movie, nullptr);
  const std::vector<HelpPage> pages = ReadHelpPages();
  ASSERT_FALSE(pages.empty());
  int checked = 0;
  for (const HelpPage& page : pages) {
    const auto own = kPageWindows.find(page.name);
    ASSERT_NE(own, kPageWindows.end()) << "no window for " << page.name.toStdString();
    for (const NamedKey& named : page.keys) {
      const QString name = named.window.isEmpty() ? own->second : named.window;
      const std::string where = page.name.toStdString() + ": " + named.text.toStdString();
      const QKeySequence key = KeyOf(named.text);
      ASSERT_EQ(key.count(), 1) << where << " is no key";
      if (name == "preview" && !app::PreviewAvailable()) continue;
      const auto window = windows.find(name);
      ASSERT_NE(window, windows.end()) << where << ": no window " << name.toStdString();
      ASSERT_TRUE(window->second.window) << where;
      EXPECT_TRUE(window->second.Takes(key)) << where << " is no key of " << name.toStdString();
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);  // the pages do name their keys
}

TEST_F(HelpKeysTest, KeysAreNamedOnlyInsideKbd) {
  static const QRegularExpression looseKey(
      QStringLiteral(R"re(\b(?:Ctrl|Alt|Shift)\+\w+|\bF\d{1,2}\b)re"));
  for (const HelpPage& page : ReadHelpPages()) {
    const QRegularExpressionMatch loose = looseKey.match(page.textOutsideKeys);
    EXPECT_FALSE(loose.hasMatch())
        << page.name.toStdString() << ": " << loose.captured().toStdString();
  }
}

}  // namespace
}  // namespace trevanne
