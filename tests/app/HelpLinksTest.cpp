// The help pages as compiled into the program: every link leads to a page that is there, and
// to an anchor that the page has; every page can be reached from the contents.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <map>
#include <set>
#include <vector>

namespace trevanne {
namespace {

// Capture group 1 is the text between the double quotes. The raw strings need the delimiter "re"
// because the pattern itself contains )", which would end a plain raw string.
constexpr char kHref[] = R"re(href\s*=\s*"([^"]*)")re";
// The \b stops a match inside a longer word, such as the "id" in "valid=".
constexpr char kAnchor[] = R"re(\b(?:name|id)\s*=\s*"([^"]*)")re";

struct HelpPage {
  std::vector<QString> links;  // as written: "page.html", "page.html#anchor", "#anchor"
  std::set<QString> anchors;   // the names and ids the page defines
};

std::vector<QString> Captures(const QString& text, const QString& pattern) {
  std::vector<QString> found;
  QRegularExpressionMatchIterator it =
      QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption).globalMatch(text);
  while (it.hasNext()) found.push_back(it.next().captured(1));
  return found;
}

// Pages are keyed by bare file name, which is how the links name them. The iterator does not enter
// subfolders.
std::map<QString, HelpPage> ReadHelpPages() {
  std::map<QString, HelpPage> pages;
  QDirIterator it(QStringLiteral(":/help"), {QStringLiteral("*.html")});
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(file.readAll());
    HelpPage& page = pages[it.fileName()];
    page.links = Captures(text, QString::fromLatin1(kHref));
    for (const QString& name : Captures(text, QString::fromLatin1(kAnchor)))
      page.anchors.insert(name);
  }
  return pages;
}

bool External(const QString& link) {
  return link.startsWith(QStringLiteral("http:")) || link.startsWith(QStringLiteral("https:")) ||
         link.startsWith(QStringLiteral("mailto:"));
}

// The page a link leads to, from the page it stands on.
QString TargetPage(const QString& link, const QString& from) {
  // On "a.html", the link "b.html#x" gives "b.html", while "#x" has nothing before the "#" and so
  // gives "a.html" itself.
  const QString page = link.section(QLatin1Char('#'), 0, 0);
  return page.isEmpty() ? from : page;
}

TEST(HelpLinksTest, EveryLinkLeadsToAPageAndAnchorThatExist) {
  const std::map<QString, HelpPage> pages = ReadHelpPages();
  ASSERT_TRUE(pages.count(QStringLiteral("index.html")));
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/help.css")));
  for (const auto& [name, page] : pages) {
    for (const QString& link : page.links) {
      if (External(link) || link == QStringLiteral("help.css")) continue;
      const auto target = pages.find(TargetPage(link, name));
      // A missing page ends the test, as target is dereferenced below; a missing anchor is only
      // recorded and the loop goes on.
      ASSERT_NE(target, pages.end()) << name.toStdString() << ": " << link.toStdString();
      // A link without "#" gives an empty string here and needs no anchor.
      const QString anchor = link.section(QLatin1Char('#'), 1);
      if (!anchor.isEmpty()) {
        EXPECT_TRUE(target->second.anchors.count(anchor))
            << name.toStdString() << ": " << link.toStdString();
      }
    }
  }
}

TEST(HelpLinksTest, EveryPageCanBeReachedFromTheContents) {
  // Walks the links from the contents page, with open holding the pages still to be read.
  const std::map<QString, HelpPage> pages = ReadHelpPages();
  std::set<QString> reached{QStringLiteral("index.html")};
  std::vector<QString> open{QStringLiteral("index.html")};
  while (!open.empty()) {
    const QString name = open.back();
    open.pop_back();
    const auto page = pages.find(name);
    if (page == pages.end()) continue;
    for (const QString& link : page->second.links) {
      if (External(link)) continue;
      const QString target = TargetPage(link, name);
      // The insert succeeds only the first time, so each page is queued once and pages that link
      // to each other cannot keep the loop going. Targets that are not pages, such as the style
      // sheet, fail the count.
      if (pages.count(target) && reached.insert(target).second) open.push_back(target);
    }
  }
  for (const auto& entry : pages)
    EXPECT_TRUE(reached.count(entry.first)) << entry.first.toStdString();
}

}  // namespace
}  // namespace trevanne
