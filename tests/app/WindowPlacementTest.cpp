// Where the windows go on a first start and when a saved place lies off every screen, tried on
// made-up screens; and the main window that takes those places over the real (offscreen) one.
#include "app/WindowPlacement.h"

#include <QMdiSubWindow>

#include "app/MainForm.h"
#include "tests/app/AppTest.h"

namespace trevanne {
namespace {

using app::FirstStartPlace;
using app::KeptOnScreen;
using app::PlaceBeside;

// Available areas in desktop coordinates. QRect takes x, y, width and height, so kWide ends just
// before x 2560.
const QRect kLaptop(0, 0, 1400, 900);
const QRect kWide(0, 0, 2560, 1440);
// A full-HD screen and, to its right, a smaller one set a little lower.
const QList<QRect> kTwoScreens{QRect(0, 0, 1920, 1040), QRect(1920, 100, 1280, 984)};

// Three quarters of the area, centred with halves rounded down: 1400x900 gives 1050x675, with
// margins of 350 / 2 = 175 and 225 / 2 = 112. The area's own origin is added, so a top of 40 gives
// 40 + 130 = 170. On 800x600 three quarters would be 600x450; the size is raised to 640x460
// instead, and a screen too small for that is filled whole.
TEST(WindowPlacementTest, FirstStartTakesThreeQuartersCentredWithinItsLimits) {
  const struct {
    const char* screen;
    QRect available, expected;
  } cases[] = {
      {"1400x900", kLaptop, QRect(175, 112, 1050, 675)},
      {"panel above the area", QRect(0, 40, 1920, 1040), QRect(240, 170, 1440, 780)},
      {"second screen", QRect(1920, 0, 1280, 1024), QRect(2080, 128, 960, 768)},
      {"800x600: the smallest first size", QRect(0, 0, 800, 600), QRect(80, 70, 640, 460)},
      {"smaller than that: the whole area", QRect(0, 0, 600, 400), QRect(0, 0, 600, 400)},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstStartPlace(c.available), c.expected) << c.screen;
}

// A place is left as it is while a usable piece shows: the second case has 50 by 60 pixels on
// screen. Otherwise it moves the shortest way onto the nearest screen: with x 1500 and width 800
// on a 1400 wide screen, x becomes 1400 - 800 = 600 and y stays 300. A window larger than that
// screen shrinks to it, and with an empty screen list the saved place comes back unchanged.
TEST(WindowPlacementTest, SavedPlacesStayUnlessNoScreenShowsThem) {
  const struct {
    const char* what;
    QRect saved;
    QList<QRect> screens;
    QRect expected;
  } cases[] = {
      {"on the screen", QRect(40, 40, 640, 460), {kLaptop}, QRect(40, 40, 640, 460)},
      {"mostly off, a grip still showing",
       QRect(1350, -400, 640, 460),
       {kLaptop},
       QRect(1350, -400, 640, 460)},
      {"on the second of two screens", QRect(2000, 200, 800, 600), kTwoScreens,
       QRect(2000, 200, 800, 600)},
      {"where a right-hand monitor was",
       QRect(1500, 300, 800, 600),
       {kLaptop},
       QRect(600, 300, 800, 600)},
      {"beyond the second screen", QRect(3500, 50, 800, 600), kTwoScreens,
       QRect(2400, 100, 800, 600)},
      {"far up and left", QRect(-5000, -5000, 500, 400), kTwoScreens, QRect(0, 0, 500, 400)},
      {"larger than the nearest screen",
       QRect(1500, 0, 2000, 1200),
       {kLaptop},
       QRect(0, 0, 1400, 900)},
      {"no screens at all", QRect(9000, 9000, 10, 10), {}, QRect(9000, 9000, 10, 10)},
  };
  for (const auto& c : cases) EXPECT_EQ(KeptOnScreen(c.saved, c.screens), c.expected) << c.what;
}

TEST(WindowPlacementTest, StoredNumbersOfAnySizeGiveAPlaceOnScreen) {
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
  // With numbers this large, adding a position and a size would overflow an int.
  const QRect place = app::StoredPlace(2147483647, -2147483647 - 1, 2147483647, -5);
  const QRect kept = KeptOnScreen(place, {kLaptop});
  EXPECT_TRUE(kLaptop.contains(kept)) << kept.x() << "," << kept.y();
}

// The right side is tried first, then the left, with tops aligned. In the second case 2400 + 290
// passes 2560, so the preview ends where the main window begins, at 1000 - 290 = 710. The laptop
// has neither: 1225 + 290 is past 1400 and 175 - 290 is below zero. In the last case the spot at
// 1920 lies in the gap before the screen at 2000.
TEST(WindowPlacementTest, PreviewGoesBesideTheMainWindowWhereThereIsRoom) {
  const QSize preview(290, 295);
  const struct {
    const char* what;
    QRect mainFrame;
    QList<QRect> screens;
    std::optional<QPoint> expected;
  } cases[] = {
      {"right of it on a wide screen", FirstStartPlace(kWide), {kWide}, QPoint(2240, 180)},
      {"left of it when the right is full", QRect(1000, 50, 1400, 800), {kWide}, QPoint(710, 50)},
      {"on the screen to its right", QRect(100, 100, 1820, 900), kTwoScreens, QPoint(1920, 100)},
      {"no room on a 1400x900 screen", FirstStartPlace(kLaptop), {kLaptop}, std::nullopt},
      {"not across a gap between screens",
       QRect(100, 0, 1820, 900),
       {QRect(0, 0, 1920, 1040), QRect(2000, 0, 1280, 1024)},
       std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlaceBeside(c.mainFrame, preview, c.screens), c.expected) << c.what;
}

// A stored place wins even where it overlaps the main window, and goes through the same correction
// as other saved places: left 3000 on the laptop becomes 1400 - 400 = 1000. Without a stored place
// the preview goes beside the main window, and falls back to the design position when there is no
// room.
TEST(WindowPlacementTest, PreviewTakesItsStoredPlaceOrItsOwnWhenNothingFits) {
  const PreviewSettings design;  // the place it has without settings
  const QRect mainFrame = FirstStartPlace(kWide);
  EXPECT_EQ(app::PreviewPlace(false, design, mainFrame, {kWide}), QRect(2240, 180, 290, 295));
  EXPECT_EQ(app::PreviewPlace(false, design, FirstStartPlace(kLaptop), {kLaptop}),
            QRect(design.Left, design.Top, 290, 295));
  const PreviewSettings stored{300, 200, 400, 350};
  EXPECT_EQ(app::PreviewPlace(true, stored, mainFrame, {kWide}), QRect(300, 200, 400, 350));
  const PreviewSettings gone{3000, 50, 400, 350};  // on a monitor to the right
  EXPECT_EQ(app::PreviewPlace(true, gone, FirstStartPlace(kLaptop), {kLaptop}),
            QRect(1000, 50, 400, 350));
}

class MainWindowPlaceTest : public test::AppTest {
 protected:
  // For a top-level window x() and y() include the window frame while width() and height() do not,
  // so this differs from geometry() wherever a frame is drawn.
  static QRect Place(const QWidget& w) { return {w.x(), w.y(), w.width(), w.height()}; }
};

TEST_F(MainWindowPlaceTest, FirstStartCentresTheWindowOnThePrimaryScreen) {
  auto form = StartMainForm();
  EXPECT_EQ(Place(*form), FirstStartPlace(app::PrimaryScreenArea()));
  EXPECT_FALSE(form->isMaximized());
}

TEST_F(MainWindowPlaceTest, UnreadableSettingsCountAsAFirstStart) {
  // One byte more than the settings reader accepts.
  WriteSettings(std::string(IniFile::kMaxBytes + 1, 'x'));
  auto form = StartMainForm();
  EXPECT_EQ(Place(*form), FirstStartPlace(app::PrimaryScreenArea()));
}

TEST_F(MainWindowPlaceTest, APlaceOnAMonitorThatIsGoneComesBack) {
  const QRect screen = app::PrimaryScreenArea();
  WriteSettings("[Main]\nLeft=" + std::to_string(screen.right() + 500) +
                "\nTop=30\nWidth=500\nHeight=400\n");
  auto form = StartMainForm();
  // QRect::right() is the last column inside the screen, so the edge is right() + 1. On a screen
  // 800 wide the saved left is 1299 and the window comes back at 300, flush with the edge.
  EXPECT_EQ(Place(*form), QRect(screen.right() + 1 - 500, 30, 500, 400));
}

TEST_F(MainWindowPlaceTest, MovieWindowsKeepASavedLayoutThatIsNotMaximised) {
  WriteSettings("[Swf]\nWindowState=0\nWidth=300\nHeight=250\n");
  auto form = StartMainForm({QString::fromStdString(WriteMovie("a.swf"))});
  ASSERT_EQ(form->Children().size(), 1u);
  QWidget* frame = form->ActiveSubWindow();
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->isMaximized());
}

}  // namespace
}  // namespace trevanne
