// The preview window: the fixed movies it writes, the stage size it reads from a file, its zoom
// geometry, the scratch movie each entry point writes and loads, the controls that follow the
// player, its place in the settings file, and its life beside the main window.
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <filesystem>
#include <set>

#include "actions/ActScript.h"
#include "app/AppState.h"
#include "app/MovieChild.h"
#include "app/Preview.h"
#include "app/PreviewFiles.h"
#include "core/ScratchFolder.h"
#include "model/ExportSwitches.h"
#include "model/Flash.h"
#include "tests/app/AppTest.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SwfBuilder.h"
#include "tests/writers/PartialMovieFixture.h"
#include "timeline/DisplayList.h"
#include "timeline/TimelineReplay.h"

#ifdef TREVANNE_HAVE_PLAYER
#include "app/PlayerView.h"
#include "app/PreviewForm.h"
#endif

namespace trevanne {
namespace {

using app::PixelSize;
using test::Bytes;
using test::ByteVec;

// Turns bytes into a string so that a signature can be compared with a literal.
std::string Text(const ByteVec& bytes) {
  return {bytes.begin(), bytes.end()};
}

// ---- the fixed movies, the stage size and the zoom geometry ----

class PreviewFilesTest : public test::ModelTest {};

TEST_F(PreviewFilesTest, TheFixedMoviesHoldExactlyTheirTags) {
  // The codes are SWF tags: 9 background colour, 2 and 32 shapes, 26 placement, 39 sprite, 56
  // export, 1 show frame, 0 end. A changed size or order here means that the built-in movies
  // themselves changed.
  const struct {
    ByteVec bytes;
    size_t size;
    uint8_t version;
    std::vector<uint16_t> codes;
    ByteVec background;
  } cases[] = {
      {app::ClearMovieBytes(), 95, 4, {9, 2, 26, 1, 0}, {0xFF, 0xFF, 0xFF}},
      {app::DummyMovieBytes(), 993, 5, {9, 32, 56, 56, 39, 56, 1, 0}, {0x00, 0xCC, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    ASSERT_EQ(c.bytes.size(), c.size);
    EXPECT_EQ(Text(ByteVec(c.bytes.begin(), c.bytes.begin() + 3)), "FWS");
    EXPECT_EQ(c.bytes[3], c.version);
    // The length is a little-endian 32-bit number at offset 4; its two low bytes are enough for
    // these sizes, 993 being 0xE1 | 0x03 << 8.
    EXPECT_EQ(c.bytes[4] | c.bytes[5] << 8, static_cast<int>(c.size));  // the file length
    EXPECT_EQ(app::MovieSizeOfHeader(c.bytes.data(), c.bytes.size()), (PixelSize{550, 400}));
    EXPECT_EQ(test::TagCodes(c.bytes), c.codes);
    EXPECT_EQ(test::BodiesOf(c.bytes, 9).front(), c.background);

    Flash movie;
    // The program's own reader has to accept the bytes without logging anything, not just the
    // checks above.
    test::LoadMovie(movie, c.bytes);
    EXPECT_TRUE(Log().empty()) << Log().front();
    EXPECT_EQ(movie.FrameRate, 12 * 256);
    EXPECT_EQ(movie.Frames.Count(), 1);
  }
}

TEST_F(PreviewFilesTest, TheSubstituteLibraryExportsItsPictureAndASpriteShowingIt) {
  const ByteVec dummy = app::DummyMovieBytes();
  const ByteVec name = Bytes().str("zek_dummy");
  const std::vector<ByteVec> exports = test::BodiesOf(dummy, 56);
  ASSERT_EQ(exports.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Each export tag holds a count of one, a character ID and the name. The shared name goes to
    // the picture (1) twice and then to the sprite (2).
    EXPECT_EQ(exports[i], Bytes().u16(1).u16(i < 2 ? 1 : 2).add(name).vec()) << i;
  }
  const ByteVec sprite = test::BodiesOf(dummy, 39).front();
  // The body is the sprite's ID, its frame count, then its own tag list, which places picture 1
  // and shows one frame.
  EXPECT_EQ(sprite, Bytes()
                        .u16(2)
                        .u16(1)
                        .add(test::Tags()
                                 .tag(26, test::PlaceObject2Body({.id = 1, .matrix = ByteVec{0}}))
                                 .showFrame()
                                 .end())
                        .vec());
  // The picture's bounds: 1100 twips square around the origin.
  const ByteVec shape = test::BodiesOf(dummy, 32).front();
  EXPECT_EQ(shape[0] | shape[1] << 8, 1);
  // The rectangle follows the two-byte ID and is packed in bits, so the expected bytes are built
  // with the same minimal field width and compared whole.
  const ByteVec bounds = test::MinRect(-550, 550, -550, 550);
  EXPECT_EQ(ByteVec(shape.begin() + 2, shape.begin() + 2 + bounds.size()), bounds);
}

TEST_F(PreviewFilesTest, TheStageSizeComesFromTheHeaderRect) {
  // The RECT starts after eight bytes: signature, version and length. The length says 100 although
  // the data is far shorter, so the size must come out right without relying on it.
  const auto header = [](const ByteVec& rect) {
    return Bytes().raw("FWS").u8(5).u32(100).add(rect).u16(12 * 256).u16(1).vec();
  };
  // A RECT is 5 bits of field width and four fields. At 31 bits each that is 5 + 124 = 129 bits,
  // hence 17 bytes; 0xF8 announces that width but ends after one byte, so the fallback applies.
  // Twips become whole pixels: 290 + 310 = 600 gives 30, and 39 gives 1.
  const struct {
    ByteVec bytes;
    PixelSize size;
  } cases[] = {
      {header(test::MinRect(0, 2000, 0, 1200)), {100, 60}},
      {header(test::MinRect(2000, 0, 1200, 0)), {100, 60}},            // inverted: still positive
      {header(test::MinRect(-310, 290, 0, 39)), {30, 1}},              // whole pixels, rounded down
      {header(test::Rect(31, 0, 0, 0, 0)), {0, 0}},                    // 17 bytes: complete
      {Bytes().raw("FWS").u8(5).u32(100).u8(0xF8).vec(), {240, 160}},  // RECT cut short
      {Bytes().raw("FWS").vec(), {240, 160}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::MovieSizeOfHeader(c.bytes.data(), c.bytes.size()), c.size)
        << ::testing::PrintToString(c.bytes);
  }
  // A file that cannot be opened gives the same 240 x 160 as a header cut short.
  EXPECT_EQ(app::MovieSizeOfFile("/no/such/movie.swf"), app::kFallbackMovieSize);
}

TEST_F(PreviewFilesTest, ZoomFitsTheClientAreaAroundTheScaledMovie) {
  // Each side is scaled, rounded and raised to at least 32; then come 2 pixels for the frame and,
  // in height, the 65 passed as third argument. For 100 x 60 at 0.25 that is 25 and 15, both
  // raised to 32, so 34 x 99. 138 * 0.25 = 34.5 rounds to 34, but 142 * 0.25 = 35.5 rounds to 36.
  const struct {
    PixelSize movie;
    double factor;
    PixelSize client;
  } cases[] = {
      {{100, 60}, 0.25, {34, 32 + 65 + 2}},       // at least 32 pixels each way
      {{550, 400}, 1, {552, 400 + 65 + 2}},       //
      {{550, 400}, 4, {2202, 1600 + 65 + 2}},     //
      {{138, 142}, 0.25, {34 + 2, 36 + 65 + 2}},  // 34.5 and 35.5: halves go to the even side
      {{301, 0}, 1.5, {452 + 2, 32 + 65 + 2}},    // 451.5
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::ZoomedClientSize(c.movie, c.factor, 65), c.client)
        << c.movie.Width << "x" << c.movie.Height << " at " << c.factor;
  }
}

// ---- the window ----

#ifdef TREVANNE_HAVE_PLAYER

using app::TPreviewForm;

// PreviewTest uses the length of six as the end of a pointer range, so a name added here needs
// that number changed too.
constexpr const char* kPlayActions[] = {"ActionStop", "ActionRewind",      "ActionStepBack",
                                        "ActionPlay", "ActionStepForward", "ActionGoToEnd"};

// A movie window that records what the main window asks of it.
class RecordingMovieWindow final : public QWidget, public app::MovieChild {
 public:
  QWidget* Widget() override { return this; }
  bool OpenFromFile(const std::string&) override { return false; }
  void SaveMovieAs(const std::string&) override {}
  std::string FileName() const override { return "recording"; }
  std::string HelpTopicName() const override { return "a00swfwindow.html"; }
  bool IsMovieWindow() const override { return true; }
  // Calls are kept in order, so that a test can check the number of notifications as well as their
  // flags.
  void SelectionChanged(int flags) override { selections.push_back(flags); }
  std::vector<int> selections;
};

// The source movie: a 100 x 60 pixel rectangle (1), a sprite of ten frames showing it (2), an
// imported symbol (3); the main timeline places the sprite with a script in frame 1 and has a
// second, empty frame.
ByteVec SourceMovie() {
  // The corners are in twips: 2000 x 1200 is 100 x 60 pixels.
  const ByteVec rectangle = test::Shape()
                                .fill(test::Solid(0xCC0000))
                                .fill1(1)
                                .lineTo(2000, 0)
                                .lineTo(2000, 1200)
                                .lineTo(0, 1200)
                                .lineTo(0, 0)
                                .tagBody(1, 1);
  test::Tags spriteFrames;
  // Placed once, before the first frame; the display list carries over, so the rectangle shows in
  // all ten frames.
  spriteFrames.tag(26, test::PlaceObject2Body({.id = 1, .matrix = test::TranslateMatrix(0, 0)}));
  for (int i = 0; i < 10; ++i) spriteFrames.showFrame();
  spriteFrames.end();
  // Two real actions and the end mark, so that a script kept as it is, one replaced by Stop and an
  // emptied one all differ in their bytes.
  const ByteVec script = Bytes().act(0x06).act(0x04).act(0x00);  // Play, NextFrame, end
  test::Movie movie;
  // The stage is 200 x 150 pixels, unlike the rectangle's 100 x 60, so a preview's size tells
  // whether it was taken from the movie or from the symbol.
  movie.version(6).frameCount(2).stage(0, 4000, 0, 3000);
  // Definitions come before their use: the sprite needs shape 1 and the placement needs sprite 2.
  // The script stands before the first ShowFrame and so belongs to frame 1.
  movie.tag(9, {0x10, 0x20, 0x30})
      .tag(2, rectangle)
      .tag(39, test::SpriteBody(2, 10, spriteFrames))
      .tag(57, test::ImportAssetsBody("library.swf", {{3, "remote"}}))
      .tag(26, test::PlaceObject2Body({.id = 2, .matrix = test::TranslateMatrix(0, 0)}))
      .tag(12, script)
      .showFrame()
      .showFrame()
      .end();
  return movie.fws();
}

class PreviewTest : public test::AppTest {
 protected:
  // Removes what an earlier test left under the preview's name, so that finding the file later
  // proves it was written. remove_all also copes with the directory that one test puts there, and
  // the error code keeps a failed removal from throwing.
  PreviewTest() {
    test::LoadMovie(source, SourceMovie());
    std::error_code ec;
    std::filesystem::remove_all(ScratchPath(app::kPreviewMovieFile), ec);
  }
  // Runs before the members are destroyed, so the preview is gone before its parent window and the
  // source movie.
  ~PreviewTest() override { app::ClosePreview(); }

  // The main window with the preview opened by its F5 action; the poll timer is held, so
  // that each test moves the player itself.
  TPreviewForm* Open() {
    if (!main) main = StartMainForm();
    // The action is a toggle: Open has to be called with the preview closed, or it would close it
    // and return null. The main window is made once and kept, so a test can reopen the preview on
    // the same one.
    main->Action("ActionPreview")->trigger();
    ProcessEvents();
    TPreviewForm* form = app::ThePreviewForm();
    if (form) form->PollTimer().stop();
    return form;
  }
  // Dereferences without a check, so the ID must be one that SourceMovie defines: 1, 2 or 3.
  Tag& Symbol(int32_t id) { return *source.MovieDict.FindChrTag(id); }
  static ByteVec Previewed() { return test::ReadFileBytes(ScratchPath(app::kPreviewMovieFile)); }
  // The set is exact: play actions it does not name must be disabled.
  static void ExpectControls(TPreviewForm* form, bool trackBar, const std::set<std::string>& on) {
    EXPECT_EQ(form->TrackBar()->isEnabled(), trackBar);
    for (const char* name : kPlayActions)
      EXPECT_EQ(form->Action(name)->isEnabled(), on.count(name) != 0) << name;
  }

  // Declared before main, so it is destroyed after it.
  Flash source;
  std::unique_ptr<app::TMainForm> main;
};

TEST_F(PreviewTest, ClosingTheLastMovieWindowEmptiesThePreview) {
  for (bool all : {true, false}) {
    SCOPED_TRACE(all ? "Close all" : "the last window's own close");
    TPreviewForm* form = Open();
    ASSERT_NE(form, nullptr);
    // The movie window exists only to be closed; the symbol previewed next comes from source, not
    // from it.
    main->OpenFileCommand(WriteMovie("m.swf"));
    app::PreviewTag(Symbol(2), 1, "336699", true);
    // Makes sure there is something to empty, or the check after closing could pass without any
    // effect.
    ASSERT_TRUE(form->Player().IsPlaying());
    if (all) {
      modals.Then(test::ModalScript::Click("&Yes"));
      main->CloseAllCommand();
    } else {
      main->MdiArea()->subWindowList().first()->close();
      // A deletion requested with deleteLater is not carried out by plain event processing outside
      // an event loop, so it is delivered by hand before the window list is checked.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ProcessEvents();
    EXPECT_TRUE(main->Children().empty());
    // The preview stays open and switches to the empty movie.
    EXPECT_EQ(form->Player().Movie(), ScratchPath(app::kClearMovieFile));
    main->Action("ActionPreview")->trigger();  // closed again for the next round
  }
}

TEST_F(PreviewTest, NothingHappensWhileTheWindowIsClosed) {
  main = StartMainForm();
  ASSERT_FALSE(app::PreviewOpen());
  // Each entry point is called with no window open. None may write the scratch movie or create the
  // window as a side effect.
  app::PreviewTag(Symbol(2), 1, "FFFFFF", true);
  app::PreviewFrame(*source.Frames.GetFrame(1), source, true, "FFFFFF", 1);
  app::PreviewFrames(source, 1, 2, "FFFFFF", 1, false, {1});
  app::ClearPreview();
  app::SetPreviewBkgColor("000000");
  EXPECT_FALSE(std::filesystem::exists(ScratchPath(app::kPreviewMovieFile)));
  EXPECT_EQ(app::ThePreviewForm(), nullptr);
  EXPECT_EQ(app::PreviewWindow(), nullptr);
  EXPECT_FALSE(main->Action("ActionPreview")->isChecked());
}

TEST_F(PreviewTest, F5OpensAndClosesTheWindowAndTheCheckMarkFollowsIt) {
  main = StartMainForm();
  // The MDI area takes ownership through addSubWindow, so the test does not delete it.
  auto* movie = new RecordingMovieWindow;
  main->MdiArea()->addSubWindow(movie)->show();
  main->MdiArea()->setActiveSubWindow(main->MdiArea()->subWindowList().first());
  QAction* toggle = main->Action("ActionPreview");
  EXPECT_TRUE(toggle->isEnabled());

  TPreviewForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(toggle->isChecked());
  // Comparing the whole vector also proves that there was a single notification.
  EXPECT_EQ(movie->selections, std::vector<int>{6});  // the movie window fills it at once
  EXPECT_EQ(form->windowTitle(), "Preview");
  EXPECT_EQ(form->parentWidget(), main.get());
  EXPECT_TRUE(form->windowFlags() & Qt::Tool);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form->minimumSize(), QSize(230, 110));
  EXPECT_EQ(form->PollTimer().interval(), 25);
  // No movie has been previewed yet, so the size is the fallback and no frame has been seen.
  EXPECT_EQ(form->MovieSize(), app::kFallbackMovieSize);
  EXPECT_EQ(form->LastFrameSeen(), TPreviewForm::kNoFrameSeen);
  ExpectControls(form, false, {});
  EXPECT_EQ(test::ReadFileBytes(ScratchPath(app::kClearMovieFile)), app::ClearMovieBytes());
  EXPECT_EQ(test::ReadFileBytes(ScratchPath(app::kDummyMovieFile)), app::DummyMovieBytes());

  // Whether the new window becomes active depends on the platform, hence the condition. From an
  // active preview the first trigger only hands the keyboard back and leaves it open; making the
  // main window active lets the next trigger close it in either case.
  if (form->isActiveWindow()) {
    toggle->trigger();  // F5 in the preview: the main window takes the keyboard back
    EXPECT_TRUE(app::PreviewOpen());
    QApplication::setActiveWindow(main.get());
  }
  toggle->trigger();  // F5 again
  EXPECT_FALSE(app::PreviewOpen());
  EXPECT_FALSE(toggle->isChecked());

  form = Open();
  ASSERT_NE(form, nullptr);
  form->close();  // its own close button
  EXPECT_FALSE(app::PreviewOpen());
  // The check mark is read after pending events have run, and the old form pointer is not used
  // again.
  ProcessEvents();
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_EQ(app::ThePreviewForm(), nullptr);
}

TEST_F(PreviewTest, TheFixedMoviesAreWrittenOnlyWhenMissing) {
  const ByteVec mine = {1, 2, 3};
  // Three bytes that are no movie serve as a marker: finding them unchanged proves that an
  // existing file is not rewritten, while the removed one is created again.
  test::WriteFileBytes(ScratchPath(app::kClearMovieFile), mine);
  std::filesystem::remove(ScratchPath(app::kDummyMovieFile));
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(test::ReadFileBytes(ScratchPath(app::kClearMovieFile)), mine);
  EXPECT_EQ(test::ReadFileBytes(ScratchPath(app::kDummyMovieFile)), app::DummyMovieBytes());
  app::ClosePreview();
  // An existing file is kept, so the marker would otherwise still be there for a later opening
  // from the same scratch folder.
  std::filesystem::remove(ScratchPath(app::kClearMovieFile));
}

TEST_F(PreviewTest, ThePlaceIsReadAtOpeningAndWrittenWhenTheWindowGoes) {
  // Must be written before Open, since the place is read when the window is created.
  WriteSettings("[Preview]\nTop=70\nLeft=60\nWidth=400\nHeight=350\n");
  TPreviewForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->size(), QSize(400, 350));
  form->resize(300, 320);
  app::ClosePreview();
  IniFile ini = SettingsFile(Paths().settingsFile).Read();
  EXPECT_EQ(ini.ReadInteger("Preview", "Width", 0), 300);
  EXPECT_EQ(ini.ReadInteger("Preview", "Height", 0), 320);
  // Only the presence of the position is checked, as the window system may have a say in where the
  // window lands.
  EXPECT_TRUE(ini.Find("Preview", "Top").has_value());
  EXPECT_TRUE(ini.Find("Preview", "Left").has_value());

  // The main window is still the first one, so getting the defaults here shows that the settings
  // are read at each opening and not once at start.
  WriteSettings("[Main]\nConfirmOnExit=0\n");
  form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->size(), QSize(290, 295));  // the defaults of the keys
  // With the settings file read-only, closing must still go through and leave the text as it was.
  chmod(Paths().settingsFile.c_str(), 0444);
  const std::string before = SettingsText();
  app::ClosePreview();
  EXPECT_EQ(SettingsText(), before);
}

TEST_F(PreviewTest, AnOpenPreviewIsRememberedAtExitAndReopensAtTheNextStart) {
  ASSERT_NE(Open(), nullptr);
  modals.Then([](QWidget* w) { w->close(); });  // the exit question: closing it exits
  EXPECT_TRUE(main->close());
  // Destroying the main window takes the preview with it, but the stored setting already says that
  // it was open.
  main.reset();
  EXPECT_FALSE(app::PreviewOpen());
  // The fallback is the opposite of the expected value here and at the end of the test, so a
  // missing key cannot pass for a written one.
  EXPECT_TRUE(SettingsFile(Paths().settingsFile).Read().ReadBool("Main", "PreviewOpen", false));

  main = StartMainForm();
  // Reopening may come after the start call has returned, so the test waits for it instead of
  // checking at once.
  EXPECT_TRUE(WaitUntil([] { return app::PreviewOpen(); }));
  EXPECT_TRUE(main->Action("ActionPreview")->isChecked());
  app::ClosePreview();
  modals.Then([](QWidget* w) { w->close(); });
  EXPECT_TRUE(main->close());
  EXPECT_FALSE(SettingsFile(Paths().settingsFile).Read().ReadBool("Main", "PreviewOpen", true));
}

TEST_F(PreviewTest, AMovieOfSeveralFramesGetsTheTrackBarAndThePlayButtons) {
  TPreviewForm* form = Open();
  ASSERT_NE(form, nullptr);
  player::Player& player = form->Player();
  app::PreviewTag(Symbol(2), 1, "336699", true);  // a sprite plays its own frames
  // The sprite's ten frames become the main timeline: background, rectangle, one placement, ten
  // ShowFrames and the end, with no sprite tag left.
  EXPECT_EQ(test::TagCodes(Previewed()),
            (std::vector<uint16_t>{9, 2, 26, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(player.Movie(), ScratchPath(app::kPreviewMovieFile));
  EXPECT_EQ(player.TotalFrames(), 10);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(player.BGColor(), "336699");
  // The size is that of the rectangle, not the 200 x 150 stage of the source movie.
  EXPECT_EQ(form->MovieSize(), (PixelSize{100, 60}));
  ExpectControls(form, true, {kPlayActions, kPlayActions + 6});

  // The player counts frames from 0 and the track bar from 1, so frame 4 appears as 5.
  // PollControls does by hand what the stopped timer would do.
  player.GotoFrame(4);
  form->PollControls();
  EXPECT_EQ(form->TrackBar()->minimum(), 1);
  EXPECT_EQ(form->TrackBar()->maximum(), 10);
  EXPECT_EQ(form->TrackBar()->value(), 5);
  EXPECT_TRUE(form->TrackBar()->isEnabled());
  EXPECT_TRUE(form->Action("ActionStop")->isEnabled());
  EXPECT_FALSE(form->Action("ActionPlay")->isEnabled());

  // Each step starts from the frame the last one left: stop at 4, end at 9, back to 8, rewind to
  // 0, forward to 1. Play stays at 1 because nothing ticks the player in between.
  const struct {
    const char* button;
    int frame;
  } steps[] = {{"ActionStop", 4},   {"ActionGoToEnd", 9},     {"ActionStepBack", 8},
               {"ActionRewind", 0}, {"ActionStepForward", 1}, {"ActionPlay", 1}};
  for (const auto& s : steps) {
    form->Action(s.button)->trigger();
    form->PollControls();
    EXPECT_EQ(player.FrameNum(), s.frame) << s.button;
    EXPECT_EQ(form->TrackBar()->value(), s.frame + 1) << s.button;
    const bool playing = std::string(s.button) == "ActionPlay";
    EXPECT_EQ(player.IsPlaying(), playing) << s.button;
    EXPECT_EQ(form->Action("ActionStop")->isEnabled(), playing) << s.button;
    EXPECT_EQ(form->Action("ActionPlay")->isEnabled(), !playing) << s.button;
  }

  // Go to End while playing stops at the last frame, and the bar reaches the end.
  ASSERT_TRUE(player.IsPlaying());
  form->Action("ActionGoToEnd")->trigger();
  // If it were still playing, three ticks would take it away from the last frame.
  for (int tick = 0; tick < 3; ++tick) player.Tick();
  form->PollControls();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.FrameNum(), 9);
  EXPECT_EQ(form->TrackBar()->value(), 10);

  form->Action("ActionStop")->trigger();
  // setValue sends the same change signal as a drag, and 7 on the bar is frame 6 of the player.
  form->TrackBar()->setValue(7);  // the user drags the bar
  EXPECT_EQ(player.FrameNum(), 6);
}

TEST_F(PreviewTest, AOneFrameSelectionLeavesEveryControlDisabledAndZoomFitsIt) {
  TPreviewForm* form = Open();
  ASSERT_NE(form, nullptr);
  app::PreviewTag(Symbol(2), 1, "FFFFFF", true);  // first ten frames, then a single one
  // Lets the controls take on the ten-frame range first, so that the single frame afterwards has
  // something to undo.
  form->PollControls();
  app::PreviewTag(Symbol(1), 1, "FFFFFF", true);
  // A shape is placed with the older tag 4, unlike the 26 taken over from the sprite's own frames.
  EXPECT_EQ(test::TagCodes(Previewed()), (std::vector<uint16_t>{9, 2, 4, 1, 0}));
  form->PollControls();
  EXPECT_EQ(form->Player().TotalFrames(), 1);
  EXPECT_EQ(form->TrackBar()->maximum(), 1);
  ExpectControls(form, false, {});
  EXPECT_EQ(form->MovieSize(), (PixelSize{100, 60}));

  form->Zoom(0.25);
  // The computed 34 x 99 is below the minimum in both directions, so the minimum size wins; at
  // factor 2 only the width is raised. Factor 4 is past the minimum both ways and is compared
  // directly.
  EXPECT_EQ(form->size(), QSize(34, 32 + 65 + 2).expandedTo(form->minimumSize()));
  form->Zoom(2);
  EXPECT_EQ(form->size(), QSize(202, 120 + 65 + 2).expandedTo(form->minimumSize()));
  form->Zoom(4);
  EXPECT_EQ(form->size(), QSize(402, 240 + 65 + 2));
  // The view is the scaled picture plus its frame, 400 + 2 by 240 + 2, without the 65 of the rest
  // of the window.
  EXPECT_EQ(form->PlayerView()->size(), QSize(402, 242));
  EXPECT_EQ(form->SizeLabel()->text(), "400x240");

  // On a screen too small for it the window fits the screen and the picture scrolls.
  form->ZoomWithin(4, QRect(0, 0, 300, 250));
  ProcessEvents();
  EXPECT_LE(form->frameGeometry().width(), 300);
  EXPECT_LE(form->frameGeometry().height(), 250);
  // Only the window shrinks to the screen; the view keeps its full size, which gives the scroll
  // bar its range.
  EXPECT_EQ(form->PlayerView()->size(), QSize(402, 242));
  EXPECT_GT(form->PictureArea()->horizontalScrollBar()->maximum(), 0);
  form->ZoomWithin(1, QRect(0, 0, 300, 250));  // back to a size that fits: no scrolling
  ProcessEvents();
  EXPECT_EQ(form->PictureArea()->horizontalScrollBar()->maximum(), 0);
  // Once the picture fits, the view fills the viewport again instead of keeping a fixed size.
  EXPECT_EQ(form->PlayerView()->size(), form->PictureArea()->viewport()->size());
}

TEST_F(PreviewTest, TheZoomMenuHoldsTheFactorsAndTheScaleChoices) {
  TPreviewForm* form = Open();
  ASSERT_NE(form, nullptr);
  QStringList captions;
  for (QAction* a : form->ZoomMenu()->actions()) captions << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(captions, (QStringList{"&1 25%", "&2 50%", "&3 75%", "&4 100%", "&5 150%", "&6 200%",
                                   "&7 400%", "-", "&Show All", "&No Border", "&Exact Fit"}));
  EXPECT_EQ(form->ResizeButton()->menu(), form->ZoomMenu());
  // Index 3 is the 100% entry: 240 + 2 wide and 160 + 2 + 65 = 227 high.
  form->ZoomMenu()->actions()[3]->trigger();  // 100% of the fallback size
  EXPECT_EQ(form->size(), QSize(242, 162 + 65));
  form->Action("ActionNoBorder")->trigger();
  EXPECT_EQ(form->Player().Scale(), "NoBorder");
  EXPECT_FALSE(form->Action("ActionShowAll")->isChecked());
  EXPECT_TRUE(form->Action("ActionNoBorder")->isChecked());
}

TEST_F(PreviewTest, TheActionsModeDecidesWhatTheScriptsOfThePreviewBecome) {
  TPreviewForm* form = Open();
  ASSERT_NE(form, nullptr);
  // Mode 0 keeps the script, 1 replaces it by Stop and 2 empties it. In the last case the tag
  // itself stays, holding only the end action.
  const struct {
    int mode;
    ByteVec script;
  } cases[] = {
      {0, Bytes().act(0x06).act(0x04).act(0x00)},
      {1, Bytes().act(0x07).act(0x00)},  // a single Stop
      {2, Bytes().act(0x00)},
  };
  for (const auto& c : cases) {
    app::PreviewFrame(*source.Frames.GetFrame(1), source, true, "FFFFFF", c.mode);
    const ByteVec file = Previewed();
    ASSERT_EQ(test::BodiesOf(file, 12).size(), 1u) << c.mode;
    EXPECT_EQ(test::BodiesOf(file, 12).front(), c.script) << c.mode;
    EXPECT_EQ(form->MovieSize(), (PixelSize{200, 150})) << c.mode;  // the movie's stage
    // The mode is a shared setting that outlives the preview; if it were not put back, a later
    // export would alter the scripts too.
    EXPECT_EQ(ScriptExportMode(), kKeepScripts);
  }
}

// The player reads no second movie: the import becomes the substitute library's picture under
// the imported ID, and the stand-in shows where the movie places the symbol.
TEST_F(PreviewTest, ImportedSymbolsShowAsTheStandInPicture) {
  TPreviewForm* form = Open();
  ASSERT_NE(form, nullptr);
  app::PreviewTag(Symbol(3), 1, "FFFFFF", true);
  const ByteVec file = Previewed();
  EXPECT_TRUE(test::BodiesOf(file, 57).empty());
  const std::vector<ByteVec> shapes = test::BodiesOf(file, 32);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes.front()[0] | shapes.front()[1] << 8, 3);  // under the imported ID
  // The redirection belongs to the writing of the preview only and must be off again, with its
  // path cleared.
  EXPECT_FALSE(Switches().ImportRedirection);
  EXPECT_TRUE(Switches().RedirectedImportPath.empty());
  player::Player& player = form->Player();
  const int w = player.StageWidth(), h = player.StageHeight();
  const std::vector<uint8_t> pixels = player.RenderRgba(w, h);
  // Guards the loop below, which reads three bytes of each four-byte pixel.
  ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h * 4);
  int drawn = 0;
  for (size_t i = 0; i < pixels.size(); i += 4)
    drawn += pixels[i] != 0xFF || pixels[i + 1] != 0xFF || pixels[i + 2] != 0xFF;
  EXPECT_GT(drawn, w * h / 10) << "the stand-in covers a part of the stage";
}

TEST_F(PreviewFilesTest, OnlyAMovieWithImportsIsRewritten) {
  const ByteVec plain = test::Movie().version(6).showFrame().end().fws();
  EXPECT_EQ(app::ImportsAsStandIn(plain), plain);
  // The header promises 40 bytes but nine are present, and 0x78 announces 15-bit fields, so the
  // RECT would need 65 bits. Such input comes back unchanged.
  const ByteVec damaged = {'F', 'W', 'S', 6, 40, 0, 0, 0, 0x78};
  EXPECT_EQ(app::ImportsAsStandIn(damaged), damaged);
  const ByteVec imports = test::Movie()
                              .version(6)
                              .tag(57, test::ImportAssetsBody("lib.swf", {{4, "a"}, {7, "b"}}))
                              .showFrame()
                              .end()
                              .fws();
  const ByteVec shown = app::ImportsAsStandIn(imports);
  EXPECT_TRUE(test::BodiesOf(shown, 57).empty());
  EXPECT_EQ(test::BodiesOf(shown, 32).size(), 2u);
  EXPECT_EQ(test::BodiesOf(shown, 1).size(), 1u);  // the frame stays
  // Swapping imports for shapes changes the size, so the length in the header has to be written
  // anew.
  EXPECT_EQ(shown[4] | shown[5] << 8 | shown[6] << 16, static_cast<int>(shown.size()));
}

TEST_F(PreviewTest, AnInstanceAndARangeOfFramesArePreviewedAsMoviesOfTheirOwn) {
  TPreviewForm* form = Open();
  ASSERT_NE(form, nullptr);
  // The layers exist only while the display list stands at a frame, so it is moved to frame 1
  // first and reset after the preview.
  GotoFrame(source.Frames, 1, &source.MovieDict);
  Layer* sprite = LayersOf(source.Frames).FirstAtDepth(1);
  ASSERT_NE(sprite, nullptr);
  // The stage passed in is 1000 x 800 twips, or 50 x 40 pixels, and sets the preview's size in
  // place of the movie's own.
  const SwfRect stage(0, 1000, 0, 800);
  app::PreviewLayer(*sprite, source.MovieDict, stage, "FFFFFF", 1);
  ResetDisplayList(source.Frames);
  // The player counts the main timeline, where the instance takes a single frame, not the ten
  // inside the sprite.
  EXPECT_EQ(form->Player().TotalFrames(), 1);
  EXPECT_EQ(form->MovieSize(), (PixelSize{50, 40}));
  EXPECT_EQ(test::BodiesOf(Previewed(), 26).size(), 1u);

  // The last argument lists the visible depths; the sprite stands at depth 1. Mode 1 turns the
  // frame's script into a single Stop.
  app::PreviewFrames(source, 1, 2, "FFFFFF", 1, false, {1});
  EXPECT_EQ(form->Player().TotalFrames(), 2);
  EXPECT_TRUE(form->TrackBar()->isEnabled());
  EXPECT_EQ(test::BodiesOf(Previewed(), 12).front(), Bytes().act(0x07).act(0x00).vec());

  app::PreviewFrames(source, 1, 2, "FFFFFF", 1, false, {});  // no visible depth: nothing to show
  EXPECT_EQ(form->Player().Movie(), ScratchPath(app::kClearMovieFile));
}

TEST_F(PreviewTest, ClearPreviewShowsTheEmptyMovieStretchedAndStill) {
  TPreviewForm* form = Open();
  ASSERT_NE(form, nullptr);
  app::PreviewTag(Symbol(2), 1, "336699", true);
  app::ClearPreview();
  player::Player& player = form->Player();
  EXPECT_EQ(player.Movie(), ScratchPath(app::kClearMovieFile));
  EXPECT_EQ(player.Scale(), "ExactFit");
  EXPECT_TRUE(form->Action("ActionExactFit")->isChecked());
  EXPECT_FALSE(form->Action("ActionShowAll")->isChecked());
  // The colour of the preceding preview must not stay behind.
  EXPECT_EQ(player.BGColor(), "FFFFFF");
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(form->MovieSize(), (PixelSize{550, 400}));
  form->PollControls();
  // The player counts as playing, but a movie of one frame has nothing to move through, so the
  // controls stay off.
  ExpectControls(form, false, {});

  // The last argument tells whether to start playing, and the scale returns from Exact Fit by
  // itself.
  app::PreviewTag(Symbol(1), 1, "FFFFFF", false);  // a preview is at Show All again
  EXPECT_EQ(player.Scale(), "ShowAll");
  EXPECT_TRUE(form->Action("ActionShowAll")->isChecked());
  EXPECT_FALSE(player.IsPlaying());
  app::SetPreviewBkgColor("0000FF");
  EXPECT_EQ(player.BGColor(), "0000FF");
}

TEST_F(PreviewTest, APreviewThatCannotBeWrittenShowsTheEmptyMovie) {
  TPreviewForm* form = Open();
  ASSERT_NE(form, nullptr);
  // A directory under the scratch movie's name makes it impossible to open the file for writing.
  std::filesystem::create_directory(ScratchPath(app::kPreviewMovieFile));  // in the way
  app::PreviewTag(Symbol(2), 1, "336699", true);
  EXPECT_EQ(form->Player().Movie(), ScratchPath(app::kClearMovieFile));
  EXPECT_FALSE(form->TrackBar()->isEnabled());
  // A failed write must restore the shared switches just as a successful one does.
  EXPECT_FALSE(Switches().ImportRedirection);
  EXPECT_EQ(ScriptExportMode(), kKeepScripts);
}

TEST_F(PreviewTest, TheWindowOwnsItsHelpPageWhileItIsActive) {
  TPreviewForm* form = Open();
  ASSERT_NE(form, nullptr);
  app::HelpTopic() = "a03library.html";
  // The events are sent straight to the form, so the test does not depend on the platform really
  // activating the window.
  QEvent activate(QEvent::WindowActivate), deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(form, &activate);
  EXPECT_EQ(app::HelpTopic(), "d01preview.html");
  EXPECT_EQ(app::PreviewWindow(), form);
  QApplication::sendEvent(form, &deactivate);
  // Losing activation brings back the topic that was set before, not a default one.
  EXPECT_EQ(app::HelpTopic(), "a03library.html");
}

#else  // built without the player

class PreviewTest : public test::AppTest {};

TEST_F(PreviewTest, WithoutThePlayerThereIsNoWindowToOpen) {
  auto main = StartMainForm();
  EXPECT_FALSE(app::PreviewAvailable());
  EXPECT_FALSE(main->Action("ActionPreview")->isEnabled());
  // Called directly, since the disabled action could not get this far; it must return without
  // making a window.
  app::OpenPreview(main.get());
  EXPECT_FALSE(app::PreviewOpen());
  EXPECT_EQ(app::PreviewWindow(), nullptr);
}

#endif  // TREVANNE_HAVE_PLAYER

}  // namespace
}  // namespace trevanne
