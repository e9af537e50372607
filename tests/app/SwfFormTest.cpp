/*
 * Tests a movie's window through its real widgets and actions: movies are built in memory, written
 * to the test's home folder and opened in one main window. Selecting a row hands a preview kind,
 * script object and save object to the window's update manager, which waits as the pending update;
 * FlushUpdate carries it out at once, and only then are the script pane and property panel read.
 * Dialogs are answered by handlers queued in modals before the action that opens them is
 * triggered. Other tests cover tabs, filters, sorting, tracing between lists, opening symbols in
 * further windows, saved options and switching between windows.
 */
#include "app/SwfForm.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <filesystem>

#include "app/AppState.h"
#include "app/SwfLists.h"
#include "app/SwfSaveCommands.h"
#include "app/UpdateManager.h"
#include "core/ErrorManager.h"
#include "decompiler/ScriptEntries.h"
#include "model/Frame.h"
#include "tests/app/AppTest.h"
#include "tests/decompiler/ScriptFixtures.h"
#include "tests/support/MovieBytes.h"
#include "tests/timeline/TimelineFixture.h"
#include "timeline/TimelineInfo.h"
#include "views/FlashInfo.h"

namespace trevanne {
namespace {

using app::TSwfForm;
using test::ByteVec;
using test::ModalScript;

// Shape 1 placed as "box" under the label "start" with a frame script; sprite 2 placed with
// clip actions; a protect tag (special); shape 5 defined in frame 2 and never placed; frame 3
// has no tags.
ByteVec RichMovie(uint8_t version = 6) {
  // The tests rely on these numbers: characters 1 (shape), 2 (sprite) and 5 (shape), with "box" at
  // depth 1 and "clip" at depth 2. Frames 2 and 3 leave the display as frame 1 made it, which is
  // what makes them unmodified frames.
  test::Place2 clip;
  clip.depth = 2, clip.id = 2, clip.name = "clip", clip.clipActions = test::kLoadHandler;
  return test::Movie()
      .version(version)
      .frameCount(3)
      .tag(24, {})
      .tag(2, test::BoxShape(1, 200, 100))
      .tag(39, test::SpriteBody(2, 1, test::Tags().tag(26, test::PlaceAt(1, 1)).showFrame().end()))
      .tag(26, test::PlaceObject2Body(
                   {.depth = 1, .id = 1, .matrix = test::TranslateMatrix(0, 0), .name = "box"}))
      .tag(26, test::PlaceObject2Body(clip))
      .tag(43, test::FrameLabelBody("start"))
      .tag(12, test::DoActionOf({0x06}))
      .showFrame()
      .tag(2, test::BoxShape(5, 10, 10))
      .showFrame()
      .showFrame()
      .end()
      .fws();
}

// One frame, one shape placed: no names, labels, scripts or special tags.
ByteVec PlainMovie(uint8_t version = 6) {
  // The version can be set because the Flash 5 mode test needs movies on both sides of version 5.
  return test::Movie()
      .version(version)
      .tag(2, test::BoxShape(1, 200, 100))
      .tag(26, test::PlaceAt(1, 1))
      .showFrame()
      .end()
      .fws();
}

class SwfFormTest : public test::AppTest {
 protected:
  // Keeps the main window from the first call, so opening a second file name adds a window beside
  // the first. Files given the same name overwrite each other on disk.
  TSwfForm* Open(const ByteVec& bytes, const std::string& name = "m.swf") {
    const std::string path = home + "/" + name;
    test::WriteFileBytes(path, bytes);
    if (!form) form = StartMainForm();
    form->OpenFileCommand(path);
    return Active();
  }
  // Null when the active child is not a movie window, so tests check the result before they rely
  // on it.
  TSwfForm* Active() { return dynamic_cast<TSwfForm*>(form->ActiveChild()); }
  size_t WindowCount() { return form->Children().size(); }

  // Selects row of a list and makes its tab the one that decides the selection.
  void Select(TSwfForm* w, EntryList list, int row, int tab) {
    // The order matters: the tab comes first, then the focus, then the row. Frames and Layers
    // share one tab, so the window is also told which of the two lists counts. A row of -1 clears
    // the selection. SelectionChanged is called directly so that the manager is up to date on
    // return, even if the row was already selected.
    w->Tabs()->setCurrentIndex(tab);
    w->ListView(list)->setFocus();
    if (list == EntryList::Frames || list == EntryList::Layers) w->FramesListFocused(list);
    app::SelectRow(w->ListView(list), row);
    w->SelectionChanged(0);
  }
  // Finds rows by content, since filters and sorting move them. The -1 for no match equals the "no
  // row" value of Select, so a caller that needs a row has to check for it first.
  int RowOfEntry(TSwfForm* w, EntryList list, const std::function<bool(oBaseObj*)>& match) {
    const auto& rows = w->ListModel(list)->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (match(rows[i])) return static_cast<int>(i);
    }
    return -1;
  }
  int LibraryRow(TSwfForm* w, int32_t chrID) {
    // The cast is unchecked; it holds because the rows of the Library list are LibraryEntry
    // objects.
    return RowOfEntry(w, EntryList::Library, [&](oBaseObj* e) {
      return static_cast<LibraryEntry*>(e)->Character->ChrID == chrID;
    });
  }

  std::unique_ptr<app::TMainForm> form;
};

TEST_F(SwfFormTest, TabsShowOnlyForListsWithRows) {
  TSwfForm* plain = Open(PlainMovie(), "plain.swf");
  ASSERT_NE(plain, nullptr);
  QTabWidget* tabs = plain->Tabs();
  EXPECT_EQ(tabs->currentIndex(), app::TabFrames);
  EXPECT_TRUE(tabs->isTabVisible(app::TabFrames));
  EXPECT_TRUE(tabs->isTabVisible(app::TabLibrary));
  // The four lists that PlainMovie gives no rows. The rich movie below fills them all, so the same
  // tabs must then be visible.
  for (int tab : {app::TabInstanceNames, app::TabFrameLabels, app::TabScripts, app::TabSpecialTags})
    EXPECT_FALSE(tabs->isTabVisible(tab)) << tab;

  TSwfForm* rich = Open(RichMovie(), "rich.swf");
  for (int tab = app::TabFrames; tab < app::kSwfTabCount; ++tab)
    EXPECT_TRUE(rich->Tabs()->isTabVisible(tab)) << tab;
  // The first frame row is selected and shown.
  EXPECT_EQ(app::SelectedRow(rich->ListView(EntryList::Frames)), 0);
}

TEST_F(SwfFormTest, ATimelineWithoutLayersHidesItsTab) {
  // An empty frame places nothing, so the timeline has no layers and its tab would have nothing to
  // draw.
  TSwfForm* w = Open(test::Movie().showFrame().end().fws());
  EXPECT_EQ(w->TimelineData().LayerCount(), 0);
  EXPECT_FALSE(w->Tabs()->isTabVisible(app::TabTimeline));
  EXPECT_EQ(w->Tabs()->currentIndex(), app::TabFrames);
}

TEST_F(SwfFormTest, EachTabDecidesWhatTheBottomPanelShows) {
  TSwfForm* w = Open(RichMovie());
  struct Case {
    int tab;
    bool bottom, right;
    const char* help;
  } cases[] = {
      {app::TabFrames, true, true, "a02frames.html"},
      {app::TabLibrary, true, true, "a03library.html"},
      {app::TabInstanceNames, false, true, "a04instance.html"},
      {app::TabFrameLabels, false, true, "a05label.html"},
      {app::TabScripts, true, false, "a06as.html"},
      {app::TabSpecialTags, false, true, "a07special.html"},
  };
  for (const Case& c : cases) {
    // Switching the tab is enough, no row needs to be selected. The panels are asked with isHidden
    // because that reports their own setting, whereas isVisible would also depend on whether the
    // parents are on screen.
    w->Tabs()->setCurrentIndex(c.tab);
    EXPECT_EQ(!w->BottomPanel()->isHidden(), c.bottom) << c.tab;
    EXPECT_EQ(!w->RightPanel()->isHidden(), c.right) << c.tab;
    EXPECT_EQ(app::HelpTopic(), c.help);
  }
}

TEST_F(SwfFormTest, ThePreviewActionCommandsExcludeEachOther) {
  TSwfForm* w = Open(PlainMovie());
  QAction* enable = w->Action("ActionEnaActs");
  QAction* stop = w->Action("ActionStopActs");
  EXPECT_TRUE(stop->isChecked());
  EXPECT_FALSE(enable->isChecked());
  EXPECT_EQ(w->Manager().ActionsMode, 1);
  // Mode 0 is enable, 1 is stop and 2 is neither. From the initial 1, enable gives 0 and enable
  // again gives 2 with both unchecked; stop gives 1, enable takes over with 0, and stop takes over
  // again with 1.
  struct Step {
    QAction* action;
    bool enableAfter, stopAfter;
    int mode;
  } steps[] = {{enable, true, false, 0},
               {enable, false, false, 2},
               {stop, false, true, 1},
               {enable, true, false, 0},
               {stop, false, true, 1}};
  for (const Step& s : steps) {
    // Carries out what the step before left pending, so that the skip flags read below belong to
    // this trigger alone.
    app::FlushUpdate();
    s.action->trigger();
    EXPECT_EQ(enable->isChecked(), s.enableAfter);
    EXPECT_EQ(stop->isChecked(), s.stopAfter);
    EXPECT_EQ(w->Manager().ActionsMode, s.mode);
    EXPECT_EQ(w->Manager().SkipFlags, 6);  // the preview alone
  }
}

TEST_F(SwfFormTest, TheColourChooserStartsFromTheCurrentBackground) {
  TSwfForm* w = Open(test::Movie()
                         .tag(9, {0x33, 0x66, 0x99})
                         .tag(2, test::BoxShape(1, 200, 100))
                         .showFrame()
                         .end()
                         .fws());
  ASSERT_NE(w, nullptr);
  QColor shownFirst, shownNext;
  // The handler is queued before the trigger, because the action does not return until its dialog
  // has been closed. The colour is read before it is changed, which catches what the chooser
  // started from.
  modals.Then([&](QWidget* dialog) {
    auto* chooser = dynamic_cast<QColorDialog*>(dialog);
    ASSERT_NE(chooser, nullptr);
    shownFirst = chooser->currentColor();
    chooser->setCurrentColor(QColor(0x0A0B0C));
    chooser->accept();
  });
  w->Action("ActionBkgColor")->trigger();
  EXPECT_EQ(shownFirst, QColor(0x336699));
  // The new colour has to reach both places, the manager that builds the preview and the movie's
  // own dictionary, without a leading "#".
  EXPECT_EQ(w->Manager().BkgColor, "0A0B0C");
  EXPECT_EQ(w->Movie().MovieDict.BkgColorHex(), "0A0B0C");

  // The second round starts from the colour just chosen, not from the one in the file, and
  // cancelling must leave that colour in place.
  modals.Then([&](QWidget* dialog) {
    shownNext = static_cast<QColorDialog*>(dialog)->currentColor();
    static_cast<QDialog*>(dialog)->reject();
  });
  w->Action("ActionBkgColor")->trigger();
  EXPECT_EQ(shownNext, QColor(0x0A0B0C));
  EXPECT_EQ(w->Manager().BkgColor, "0A0B0C");
}

TEST_F(SwfFormTest, TabCaptionsAreShortenedOnlyWhileTheTabsDoNotFit) {
  TSwfForm* w = Open(RichMovie());
  ASSERT_NE(w, nullptr);
  QWidget* frame = w->parentWidget();
  // The frame has to be in its normal state for the two widths to take effect. At 1400 the
  // captions fit, at 300 they do not.
  frame->showNormal();
  QTabBar* bar = w->Tabs()->tabBar();
  frame->resize(1400, 600);
  ProcessEvents();
  EXPECT_EQ(bar->elideMode(), Qt::ElideNone);  // "F&rames" stays whole
  EXPECT_TRUE(bar->tabToolTip(app::TabFrames).isEmpty());
  frame->resize(300, 600);
  ProcessEvents();
  EXPECT_EQ(bar->elideMode(), Qt::ElideRight);
  EXPECT_EQ(bar->tabToolTip(app::TabFrames), "Frames");  // the whole caption, for the mouse
}

TEST_F(SwfFormTest, FlashFiveModeStaysOnForMoviesOfVersionFiveAndUp) {
  TSwfForm* v5 = Open(PlainMovie(5), "v5.swf");
  QAction* f5 = v5->Action("ActionF5Mode");
  EXPECT_TRUE(f5->isChecked());
  // Triggering would normally uncheck the action, but a version 5 movie cannot go below Flash 5,
  // so the check mark has to come back.
  f5->trigger();
  EXPECT_TRUE(f5->isChecked());
  EXPECT_EQ(v5->Manager().FlashVersion, 5);

  // Set before the next window opens, because the preference decides how a version 4 movie starts.
  // Such a movie then runs as 4 until the action raises it to 5.
  Prefs().F5ModeDefault = false;
  TSwfForm* v4 = Open(PlainMovie(4), "v4.swf");
  f5 = v4->Action("ActionF5Mode");
  EXPECT_FALSE(f5->isChecked());
  EXPECT_EQ(v4->Manager().FlashVersion, 4);
  f5->trigger();
  EXPECT_TRUE(f5->isChecked());
  EXPECT_EQ(v4->Manager().FlashVersion, 5);
  EXPECT_EQ(v4->Manager().ScriptVersion(), 5);
}

TEST_F(SwfFormTest, EachViewHandsItsOwnSelectionToTheManager) {
  TSwfForm* w = Open(RichMovie());
  const app::UpdateManager& m = w->Manager();
  // Save objects are compared with this pointer, so the manager must hand over the movie's own
  // frame object and not a copy.
  Frame* frame1 = w->Movie().Frames.GetFrame(1);
  const auto scriptRow = [&](uint8_t kind) {
    return RowOfEntry(w, EntryList::Scripts,
                      [&](oBaseObj* e) { return static_cast<ScriptEntry*>(e)->Kind == kind; });
  };
  // The rows are looked up once, before anything is selected; selecting does not reorder the
  // lists, so they stay valid for the loop. A frame script is held by the frame itself, a clip
  // script by the tag that placed the clip. Names and labels have no script but still save their
  // frame.
  struct Case {
    const char* what;
    EntryList list;
    int row, tab;
    app::PreviewKind kind;
    uint8_t traceID;
    // The script object by its type code (0: none) and whether the save object is frame 1.
    uint8_t scriptID;
    bool savesFrame1;
  } cases[] = {
      {"frame", EntryList::Frames, 0, app::TabFrames, app::PreviewKind::Frame, ObjID::FrameEntry,
       ObjID::Frame, true},
      {"library", EntryList::Library, LibraryRow(w, 1), app::TabLibrary, app::PreviewKind::Tag,
       ObjID::LibraryEntry, ObjID::Tag, false},
      {"instance name", EntryList::InstanceNames, 0, app::TabInstanceNames, app::PreviewKind::Frame,
       ObjID::InstanceNameEntry, 0, true},
      {"frame label", EntryList::FrameLabels, 0, app::TabFrameLabels, app::PreviewKind::Frame,
       ObjID::FrameLabelEntry, 0, true},
      {"frame script", EntryList::Scripts, scriptRow(ScriptEntry::FrameScript), app::TabScripts,
       app::PreviewKind::Frame, ObjID::ScriptEntry, ObjID::Frame, true},
      {"clip script", EntryList::Scripts, scriptRow(ScriptEntry::ClipScript), app::TabScripts,
       app::PreviewKind::Frame, ObjID::ScriptEntry, ObjID::Tag, true},
      {"special tag", EntryList::SpecialTags, 0, app::TabSpecialTags, app::PreviewKind::Tag,
       ObjID::SpecialTagEntry, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed lookup gives -1, which Select would take as "clear the selection", so it has to
    // stop the test here.
    ASSERT_GE(c.row, 0);
    Select(w, c.list, c.row, c.tab);
    EXPECT_EQ(m.Kind, c.kind);
    ASSERT_NE(m.TraceEntry, nullptr);
    EXPECT_EQ(m.TraceEntry->ObjectID, c.traceID);
    EXPECT_EQ(m.ScriptObject ? m.ScriptObject->ObjectID : 0, c.scriptID);
    ASSERT_NE(m.SaveObject, nullptr);
    EXPECT_EQ(m.SaveObject == frame1, c.savesFrame1);
    // Selecting only registers this window's manager as the pending update; the panes are not
    // filled until it is flushed.
    EXPECT_EQ(app::PendingUpdate(), &w->Manager());
  }
  // The clip script shows the clip actions of its placement.
  Select(w, EntryList::Scripts, scriptRow(ScriptEntry::ClipScript), app::TabScripts);
  EXPECT_EQ(static_cast<Tag*>(m.ScriptObject)->TagID, TagCode::PlaceObject2);
  // Without a selected row nothing is selected.
  Select(w, EntryList::Library, -1, app::TabLibrary);
  EXPECT_EQ(m.Kind, app::PreviewKind::None);
  EXPECT_EQ(m.SaveObject, nullptr);
  EXPECT_FALSE(w->Action("ActionSaveSelected")->isEnabled());
}

TEST_F(SwfFormTest, AFlushedUpdateFillsTheScriptPaneAndThePanel) {
  TSwfForm* w = Open(RichMovie());
  Select(w, EntryList::Frames, 0, app::TabFrames);
  app::FlushUpdate();
  // A flush leaves nothing pending, so the pane and the panel can be read straight away.
  EXPECT_EQ(app::PendingUpdate(), nullptr);
  EXPECT_FALSE(w->ScriptPane()->toPlainText().isEmpty());
  EXPECT_EQ(w->PropertyCaption()->text(), "Frame 1");
  EXPECT_TRUE(w->Action("ActionCopyText")->isEnabled());
  // An instance name shows its frame but no script.
  Select(w, EntryList::InstanceNames, 0, app::TabInstanceNames);
  // The pane held the script of frame 1 a moment ago, so an empty pane shows that the old text is
  // cleared.
  app::FlushUpdate();
  EXPECT_TRUE(w->ScriptPane()->toPlainText().isEmpty());
  EXPECT_EQ(w->PropertyCaption()->text(), "Instance Name");
}

// Compilers of class packages write sprites of no frames whose init clips hold the code.
TEST_F(SwfFormTest, TheInitClipsOfASpriteWithoutFramesShowInTheScriptPane) {
  // Sprite 3 has no frames and nothing places it. The second tag carries the sprite's number, then
  // one stop action and the end byte; it must appear as the single row of the Scripts list, with
  // the sprite as its script object.
  TSwfForm* w = Open(test::Movie()
                         .tag(39, test::SpriteBody(3, 0, test::Tags().end()))
                         .tag(59, test::Bytes().u16(3).u8(0x07).u8(0x00))
                         .showFrame()
                         .end()
                         .fws());
  ASSERT_EQ(w->ListModel(EntryList::Scripts)->rowCount(), 1);
  Select(w, EntryList::Scripts, 0, app::TabScripts);
  const app::UpdateManager& m = w->Manager();
  ASSERT_NE(m.ScriptObject, nullptr);
  EXPECT_EQ(static_cast<Tag*>(m.ScriptObject)->TagID, TagCode::DefineSprite);
  app::FlushUpdate();
  EXPECT_TRUE(w->ScriptPane()->toPlainText().contains("stop"));
  EXPECT_EQ(Errors().ErrorCount(), 0);
}

TEST_F(SwfFormTest, TracingALayerIntoTheLibrarySwitchesEveryFilterOn) {
  TSwfForm* w = Open(RichMovie());
  // With the filter off, shape 1 has no library row to jump to. Tracing the layer at depth 1,
  // which holds that shape, has to switch the filter back on before the row can be selected.
  w->Action("ActionShowGra")->trigger();  // the shapes go from the library view
  EXPECT_FALSE(w->Action("ActionShowGra")->isChecked());
  EXPECT_EQ(LibraryRow(w, 1), -1);
  Select(w, EntryList::Frames, 0, app::TabFrames);
  // The row is looked up by depth, after frame 1 has been selected, because the Layers list shows
  // the layers of the selected frame.
  const int row = RowOfEntry(w, EntryList::Layers,
                             [](oBaseObj* e) { return static_cast<LayerEntry*>(e)->Depth == 1; });
  Select(w, EntryList::Layers, row, app::TabFrames);
  w->Action("ActionTraceSelected")->trigger();
  EXPECT_EQ(w->Tabs()->currentIndex(), app::TabLibrary);
  EXPECT_TRUE(w->Action("ActionShowGra")->isChecked());
  EXPECT_EQ(app::SelectedRow(w->ListView(EntryList::Library)), LibraryRow(w, 1));
}

TEST_F(SwfFormTest, TracingToAHiddenFrameShowsTheUnmodifiedFrames) {
  TSwfForm* w = Open(RichMovie());
  w->Action("ActionShowUnmodFrames")->trigger();
  ASSERT_FALSE(w->Action("ActionShowUnmodFrames")->isChecked());
  EXPECT_EQ(w->ListModel(EntryList::Frames)->rowCount(), 1);  // frames 2 and 3 changed nothing
  // Shape 5 is defined in frame 2, and that frame is hidden because a definition alone changes
  // nothing on screen. Tracing must show the unmodified frames again and then select frame 2, not
  // the nearest visible row.
  Select(w, EntryList::Library, LibraryRow(w, 5), app::TabLibrary);  // defined in frame 2
  w->Action("ActionTraceSelected")->trigger();
  EXPECT_TRUE(w->Action("ActionShowUnmodFrames")->isChecked());
  EXPECT_EQ(w->Tabs()->currentIndex(), app::TabFrames);
  auto* frame = static_cast<FrameEntry*>(app::SelectedEntry(w->ListView(EntryList::Frames)));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->FrameIndex, 2);
}

TEST_F(SwfFormTest, TracingATimelineCellToAnUntouchedLayerShowsTheUnmodifiedLayers) {
  TSwfForm* w = Open(RichMovie());
  w->Action("ActionShowUnmodLayers")->trigger();
  ASSERT_FALSE(w->Action("ActionShowUnmodLayers")->isChecked());
  app::UpdateManager& m = w->Manager();
  ASSERT_EQ(m.DepthOfRow(2), 1);
  // The arguments are frame and row of one corner, then frame and row of the other, so this is the
  // single cell of frame 2 in row 2. That row stands for depth 1, as asserted just above.
  m.SelectTimeline(2, 2, 2, 2);  // frame 2 leaves depth 1 as it was
  w->TraceSelected(false);
  EXPECT_TRUE(w->Action("ActionShowUnmodLayers")->isChecked());
  auto* frame = static_cast<FrameEntry*>(app::SelectedEntry(w->ListView(EntryList::Frames)));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->FrameIndex, 2);
  auto* layer = static_cast<LayerEntry*>(app::SelectedEntry(w->ListView(EntryList::Layers)));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->Depth, 1);
}

TEST_F(SwfFormTest, OpeningTheSameSymbolAgainFocusesItsWindow) {
  TSwfForm* w = Open(RichMovie());
  Select(w, EntryList::Library, LibraryRow(w, 2), app::TabLibrary);
  w->OpenSelectedNew(false);
  ASSERT_EQ(WindowCount(), 2u);
  TSwfForm* symbol = Active();
  ASSERT_NE(symbol, w);
  EXPECT_EQ(symbol->Source().ChrID, 2);
  EXPECT_EQ(symbol->windowTitle().toStdString(), home + "/m.swf Symbol 2 MovieClip");

  // Goes back to the movie's window first, so that the symbol window can become active again only
  // through the second open command.
  form->MdiArea()->setActiveSubWindow(form->MdiArea()->subWindowList().first());
  w->OpenSelectedNew(false);
  EXPECT_EQ(WindowCount(), 2u);
  EXPECT_EQ(Active(), symbol);

  // The special flag is part of what identifies a window, so the same symbol opened this way must
  // not be taken for the one already open.
  w->OpenSelectedNew(true);  // the special variant is another window
  EXPECT_EQ(WindowCount(), 3u);
  EXPECT_TRUE(Active()->Source().Special);
  EXPECT_EQ(Active()->windowTitle().toStdString(), home + "/m.swf Symbol 2 MovieClip (special)");
}

TEST_F(SwfFormTest, SpecialViewsOfTwoMoviesAreTwoWindows) {
  // Both movies have the same content and the same symbol, so only the path can tell their special
  // views apart. Two movies and two views make four windows.
  for (const char* name : {"a.swf", "b.swf"}) {
    TSwfForm* w = Open(RichMovie(), name);
    Select(w, EntryList::Library, LibraryRow(w, 1), app::TabLibrary);
    w->OpenSelectedNew(true);
    EXPECT_EQ(Active()->Source().MoviePath, home + "/" + name);
  }
  EXPECT_EQ(WindowCount(), 4u);
}

TEST_F(SwfFormTest, ASpecialViewOpensNothingFurther) {
  TSwfForm* w = Open(RichMovie());
  Select(w, EntryList::Library, LibraryRow(w, 1), app::TabLibrary);
  w->OpenSelectedNew(true);
  TSwfForm* special = Active();
  ASSERT_NE(special, w);
  EXPECT_TRUE(special->Source().SpecialView);
  EXPECT_EQ(special->Source().FileName, "Special View Symbol 1 Graphic");
  // A frame is selected, so the open commands are disabled because of the kind of window and not
  // for want of a selection. Saving stays possible.
  Select(special, EntryList::Frames, 0, app::TabFrames);
  EXPECT_FALSE(special->Action("ActionOpenSelectedNew")->isEnabled());
  EXPECT_FALSE(special->Action("ActionOpenSelectedNewSpecial")->isEnabled());
  EXPECT_TRUE(special->Action("ActionSaveSelected")->isEnabled());
}

TEST_F(SwfFormTest, AFrameRangeIsNamedInTheFramesOfTheSourceMovie) {
  TSwfForm* w = Open(PlainMovie());
  auto movie = std::make_unique<Flash>();
  // Six frames, the first with one placed shape. They stand in for a range cut from a longer
  // movie.
  test::LoadMovie(
      *movie,
      test::MovieOf({test::Tags().tag(2, test::BoxShape(1, 20, 20)).tag(26, test::PlaceAt(1, 1)),
                     {},
                     {},
                     {},
                     {},
                     {}}));
  tWindowSource source;
  source.FileName = "a.swf";
  // Frame n of this window is frame 10 + n - 1 of the source, so the first row of the Frames list
  // must read "10".
  source.FirstFrameNo = 10;
  source.WholeMovie = true;
  form->ShowMovie(std::move(movie), source);
  TSwfForm* range = Active();
  ASSERT_NE(range, w);
  EXPECT_EQ(range->windowTitle(), "a.swf");
  EXPECT_EQ(range->ListModel(EntryList::Frames)
                ->data(range->ListModel(EntryList::Frames)->index(0, 0), Qt::DisplayRole),
            "10");
  // Frames 3 to 5 of the first timeline row. In the source's numbering that is 10 + 3 - 1 = 12 to
  // 10 + 5 - 1 = 14, and the new window must start at 12 so that opening from it again still
  // counts correctly.
  range->Manager().SelectTimeline(3, 1, 5, 1);
  range->OpenSelectedNew(false);
  TSwfForm* opened = Active();
  ASSERT_NE(opened, range);
  EXPECT_EQ(opened->windowTitle(), "a.swf Frames(12..14) Layer 1");
  EXPECT_EQ(opened->Source().FirstFrameNo, 12);
  EXPECT_FALSE(opened->Source().WholeMovie);
}

TEST_F(SwfFormTest, TheHexViewMarksTheShortOrTheLongRecordHeader) {
  // A short record header has six bits for the length, and the value 63 announces the long form.
  // So 62 bytes take a 2-byte header, 64 in all, while 63 bytes need the 2 bytes plus a 4-byte
  // length, 69 in all.
  for (auto [bodyLength, header] : {std::pair{62, 2}, std::pair{63, 6}}) {
    Flash movie;
    test::LoadMovie(movie,
                    test::Movie().tag(777, ByteVec(bodyLength, 0xAB)).showFrame().end().fws());
    Tag* tag = movie.Frames.GetFrame(1)->GetTag(1);
    ASSERT_NE(tag, nullptr);
    ASSERT_EQ(tag->TagID, 777);
    // A disabled tag is left out of a saved movie, but the hex view still has to show its bytes.
    // The last check makes sure that showing them does not enable the tag for good.
    tag->Enabled = false;  // written all the same, and left as it was
    int length = 0;
    const std::vector<uint8_t> bytes = TSwfForm::HexViewBytes(*tag, length);
    EXPECT_EQ(length, header);
    EXPECT_EQ(bytes.size(), static_cast<size_t>(bodyLength + header));
    EXPECT_FALSE(tag->Enabled);
  }
}

TEST_F(SwfFormTest, SavingOptionsIntoAReadOnlySettingsFileChangesNothing) {
  TSwfForm* w = Open(PlainMovie());
  // The file is made read-only after the window is open. An option is then changed, so a
  // successful save would have to alter the text compared below.
  WriteSettings("[Swf]\nShowButtons=0\n");
  std::filesystem::permissions(home + "/zek30.ini", std::filesystem::perms::owner_read);
  const std::string before = SettingsText();
  w->Action("ActionShowGra")->trigger();
  modals.Then(ModalScript::Click("&Yes"));
  w->Action("ActionSaveOptions")->trigger();
  EXPECT_EQ(modals.texts, QStringList{"Save options and layout as default?"});
  EXPECT_EQ(SettingsText(), before);
  EXPECT_TRUE(Log().empty());
}

TEST_F(SwfFormTest, ShowClassesIsAPreferenceOnByDefault) {
  TSwfForm* w = Open(PlainMovie());
  QAction* classes = w->Action("ActionShowClasses");
  EXPECT_TRUE(classes->isChecked());
  // The change goes straight into the preferences without saving options, and the next window
  // takes it from there.
  classes->trigger();
  EXPECT_FALSE(Prefs().ShowClasses);
  TSwfForm* next = Open(PlainMovie(), "next.swf");
  EXPECT_FALSE(next->Action("ActionShowClasses")->isChecked());
}

TEST_F(SwfFormTest, SavedOptionsReachTheNextWindow) {
  TSwfForm* w = Open(PlainMovie());
  // Two options of different kinds are changed: a library filter and the p-code display. The
  // second window must show both in its actions, and p-code in its manager as well.
  w->Action("ActionShowGra")->trigger();
  w->Action("ActionPcode")->trigger();
  modals.Then(ModalScript::Click("&Yes"));
  w->Action("ActionSaveOptions")->trigger();
  EXPECT_NE(SettingsText().find("ShowGraphics=0"), std::string::npos);
  TSwfForm* next = Open(PlainMovie(), "next.swf");
  ASSERT_NE(next, w);
  EXPECT_FALSE(next->Action("ActionShowGra")->isChecked());
  EXPECT_TRUE(next->Action("ActionPcode")->isChecked());
  EXPECT_TRUE(next->Manager().Pcode);
}

TEST_F(SwfFormTest, SearchingSelectsTheLongestCommonBeginning) {
  // Only the name and the depth differ. The rows come in the order of placement, "abc", "ab", "b",
  // so an alphabetical order would give other row numbers.
  const auto named = [](uint16_t depth, const char* name) {
    return test::PlaceObject2Body({.depth = depth, .id = 1, .name = name});
  };
  TSwfForm* w = Open(test::Movie()
                         .tag(2, test::BoxShape(1, 20, 20))
                         .tag(26, named(1, "abc"))
                         .tag(26, named(2, "ab"))
                         .tag(26, named(3, "b"))
                         .showFrame()
                         .end()
                         .fws());
  QLineEdit* search = w->SearchEdit(EntryList::InstanceNames);
  ASSERT_NE(search, nullptr);
  QTableView* view = w->ListView(EntryList::InstanceNames);
  // "ab" begins both "abc" and "ab" and selects the exact name in row 1. "abx" shares two letters
  // with both and takes the first, row 0. "zz" matches nothing and ends on row 0. "B" finds "b",
  // so case does not count.
  for (auto [text, row] :
       {std::pair{"ab", 1}, std::pair{"abx", 0}, std::pair{"zz", 0}, std::pair{"B", 2}}) {
    search->setText(QString::fromLatin1(text));
    EXPECT_EQ(app::SelectedRow(view), row) << text;
  }
}

TEST_F(SwfFormTest, SortingByTheSameColumnAgainTurnsTheOrderRound) {
  TSwfForm* w = Open(test::MovieOf({test::Tags().tag(43, test::FrameLabelBody("b")),
                                    test::Tags().tag(43, test::FrameLabelBody("a")),
                                    test::Tags().tag(43, test::FrameLabelBody("c"))}));
  app::EntryListModel* model = w->ListModel(EntryList::FrameLabels);
  const auto labels = [&] {
    std::string text;
    for (oBaseObj* e : model->Rows()) text += static_cast<FrameLabelEntry*>(e)->Label;
    return text;
  };
  QHeaderView* header = w->ListView(EntryList::FrameLabels)->horizontalHeader();
  // Before any click the rows stand in frame order, "bac". The first click on the label column
  // sorts upwards, the second downwards, and a click on another column must not inherit the
  // downward order.
  EXPECT_EQ(labels(), "bac");
  header->sectionClicked(0);
  EXPECT_EQ(labels(), "abc");
  header->sectionClicked(0);
  EXPECT_EQ(labels(), "cba");
  header->sectionClicked(2);  // another column starts ascending: by frame
  EXPECT_EQ(labels(), "bac");
}

TEST_F(SwfFormTest, AnUncheckedSpecialTagIsLeftOutOfTheSavedMovie) {
  TSwfForm* w = Open(RichMovie());
  app::EntryListModel* model = w->ListModel(EntryList::SpecialTags);
  const int row = RowOfEntry(w, EntryList::SpecialTags, [](oBaseObj* e) {
    return static_cast<SpecialTagEntry*>(e)->SpecialTag->TagID == TagCode::Protect;
  });
  ASSERT_GE(row, 0);
  const QModelIndex box = model->index(row, 0);
  EXPECT_EQ(model->data(box, Qt::CheckStateRole), Qt::Checked);
  // Goes through the model as a click on the check box would. The mark is kept with the tag and
  // takes effect when the movie is written.
  model->setData(box, Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_EQ(model->data(box, Qt::CheckStateRole), Qt::Unchecked);
  const std::string saved = home + "/saved.swf";
  w->SaveMovieAs(saved);
  const std::vector<uint16_t> codes = test::TagCodes(test::ReadFileBytes(saved));
  // The unchecked tag must be missing from the file while the frame script is still there, so the
  // save leaves out that tag and nothing else of the two.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), TagCode::Protect), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), TagCode::DoAction), 1);
}

TEST_F(SwfFormTest, TheSymbolBatchWritesTheCheckedKindsIntoTheChosenFolder) {
  Open(RichMovie());
  const std::string folder = home + "/out";
  QString startFolder;
  // The first handler answers the options dialog, the one after it the closing message. The start
  // folder is read before the field is overwritten, and of all the kinds only graphics stay
  // checked.
  modals.Then([&](QWidget* dialog) {
    startFolder = dialog->findChild<QLineEdit*>()->text();
    dialog->findChild<QLineEdit*>()->setText(QString::fromStdString(folder));
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
      box->setChecked(box->text() == "&Graphics");
    ModalScript::Click("O&K")(dialog);
  });
  modals.Then(ModalScript::Click("OK"));
  form->Action("ActionSaveSymbols")->trigger();
  EXPECT_EQ(startFolder.toStdString(), home);  // the movie's folder, at first
  // Entry 1 is the text of the second dialog. value() gives an empty string if there was none, so
  // the check fails without reading past the list. The two symbols are shapes 1 and 5; sprite 2
  // was unchecked.
  EXPECT_EQ(modals.texts.value(1), "2 symbols extracted");
  EXPECT_TRUE(std::filesystem::exists(folder + "/Symbol00001_Graphic.swf"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/Symbol00005_Graphic.swf"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/Symbol00002_MovieClip.swf"));
  EXPECT_NE(SettingsText().find("LastFolder="), std::string::npos);
}

TEST_F(SwfFormTest, AWindowStaysWhileAModalDialogIsUp) {
  TSwfForm* w = Open(PlainMovie());
  QMdiSubWindow* window = form->MdiArea()->subWindowList().first();
  // Raising the count stands in for an open dialog. The close request must be refused while it is
  // above zero and accepted once it is back, so the two changes have to balance.
  ++app::ModalCount();
  window->close();
  ProcessEvents();
  EXPECT_EQ(WindowCount(), 1u);
  --app::ModalCount();
  window->close();
  ProcessEvents();
  EXPECT_EQ(WindowCount(), 0u);
  (void)w;
}

// The toolkit may hand the focus over only after the activation, and to any widget: the window
// that comes back shows what it showed when it was left.
TEST_F(SwfFormTest, AMaximisedWindowKeepsItsSelectionAcrossWindowSwitches) {
  TSwfForm* first = Open(RichMovie(), "a.swf");
  // Row 1 is frame 2, deliberately not the row a fresh window selects by itself; a selection that
  // was reset would show up as frame 1.
  Select(first, EntryList::Frames, 1, app::TabFrames);
  app::FlushUpdate();
  TSwfForm* second = Open(RichMovie(), "b.swf");
  Select(second, EntryList::Library, LibraryRow(second, 1), app::TabLibrary);
  QMdiArea* mdi = form->MdiArea();
  const QList<QMdiSubWindow*> windows = mdi->subWindowList();
  ASSERT_EQ(windows.size(), 2);
  windows[1]->showMaximized();
  // The second round leaves from a window that has itself been returned to, so the selection has
  // to survive more than one switch.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    second->ListView(EntryList::Library)->setFocus();
    mdi->setActiveSubWindow(windows[0]);  // the focus still in the other window's list
    app::FlushUpdate();
    const app::UpdateManager& m = first->Manager();
    EXPECT_EQ(m.Kind, app::PreviewKind::Frame);
    // The library list of the other window had the focus. The manager must still go by this
    // window's own selection and not by whichever list the focus is in.
    EXPECT_EQ(m.PreviewFrameObj, first->Movie().Frames.GetFrame(2));
    EXPECT_EQ(first->PropertyCaption()->text(), "Frame 2");
    for (const char* action : {"ActionOpenSelectedNew", "ActionSaveSelected"})
      EXPECT_TRUE(first->Action(action)->isEnabled()) << action;
    mdi->setActiveSubWindow(windows[1]);
    app::FlushUpdate();
    EXPECT_EQ(second->Manager().Kind, app::PreviewKind::Tag);
  }
}

// Down in the frames list, then at once another window: the script pane and the panel of the
// first window still follow its frame.
TEST_F(SwfFormTest, AnUpdateStillPendingWhenAnotherWindowComesUpIsShown) {
  TSwfForm* first = Open(RichMovie(), "a.swf");
  TSwfForm* second = Open(RichMovie(), "b.swf");
  QMdiArea* mdi = form->MdiArea();
  mdi->setActiveSubWindow(mdi->subWindowList()[0]);
  Select(first, EntryList::Frames, 0, app::TabFrames);
  app::FlushUpdate();
  ASSERT_EQ(first->PropertyCaption()->text(), "Frame 1");
  // Only the row is changed, without a flush, so the update for frame 2 is still waiting when the
  // other window comes up.
  app::SelectRow(first->ListView(EntryList::Frames), 1);  // the timer has not fired yet
  ASSERT_EQ(app::PendingUpdate(), &first->Manager());
  mdi->setActiveSubWindow(mdi->subWindowList()[1]);
  // One update can be pending at a time, and the switch puts the second window's in that place.
  // The first window's must be carried out and not dropped, or its panel would stay on "Frame 1".
  EXPECT_EQ(app::PendingUpdate(), &second->Manager());
  app::FlushUpdate();
  EXPECT_EQ(first->PropertyCaption()->text(), "Frame 2");
  EXPECT_EQ(first->Manager().ScriptObject, first->Movie().Frames.GetFrame(2));
}

// Keys from nothing selected give a block; a block whose layers are all hidden is no movie.
TEST_F(SwfFormTest, SavingATimelineBlockOfHiddenLayersSaysSoAndWritesNothing) {
  TSwfForm* w = Open(RichMovie());
  w->Tabs()->setCurrentIndex(app::TabTimeline);
  ttimelineinfo& timeline = *w->Manager().Timeline;
  ASSERT_GT(timeline.LayerCount(), 0);
  // Hides the layers in the data itself, so the block selected next covers frames 1 and 2 of a row
  // with nothing left to write.
  for (auto& layer : timeline.Layers) layer->Visible = 0;
  w->TimelineSelected(1, 1, 2, 1);
  modals.Then(ModalScript::Click("OK"));
  w->Action("ActionSaveSelected")->trigger();
  // Exactly one dialog came up, the message. A file dialog would have added a second text.
  ASSERT_EQ(modals.texts.size(), 1);
  EXPECT_EQ(modals.texts[0].toStdString(), app::kNothingToSave);
}

// A character without scripts shows its parsed values in the script pane; a sprite its scripts.
TEST_F(SwfFormTest, ALibraryRowOfAShapeShowsItsDumpTextInTheScriptPane) {
  TSwfForm* w = Open(RichMovie());
  Select(w, EntryList::Library, LibraryRow(w, 1), app::TabLibrary);
  app::FlushUpdate();
  const QString text = w->ScriptPane()->toPlainText();
  EXPECT_TRUE(text.startsWith("DefineShape 1")) << text.left(80).toStdString();
  // The dump must know the kind of object it is given; this text in the pane would mean it did
  // not.
  EXPECT_FALSE(text.contains("unexpected ObjectID"));
  EXPECT_TRUE(w->Action("ActionCopyText")->isEnabled());
  Select(w, EntryList::Library, LibraryRow(w, 2), app::TabLibrary);
  app::FlushUpdate();
  EXPECT_FALSE(w->ScriptPane()->toPlainText().startsWith("DefineSprite"));
}

TEST_F(SwfFormTest, TheFontDialogStartsOnTheScriptPanesFont) {
  TSwfForm* w = Open(PlainMovie());
  QFont stored(QStringLiteral("No Such Family Here"));
  stored.setPixelSize(15);
  w->ScriptPane()->setFont(stored);
  // The family does not exist and the size is in pixels, so the stored font has neither a usable
  // name nor a point size. QFontInfo gives the font really drawn, and the dialog must start on
  // that one; half a point allows for rounding.
  const QFontInfo drawn(stored);
  QFont started;
  modals.Then([&](QWidget* dialog) {
    if (auto* fonts = dynamic_cast<QFontDialog*>(dialog)) started = fonts->currentFont();
    // The dialog is closed whatever its type, so the test does not hang if another one comes up;
    // the comparison below then fails.
    dynamic_cast<QDialog*>(dialog)->reject();
  });
  w->Action("ActionChangeFont")->trigger();
  EXPECT_EQ(started.family(), drawn.family());
  EXPECT_NEAR(started.pointSizeF(), drawn.pointSizeF(), 0.5);
}

TEST_F(SwfFormTest, SavedScriptsAndDataEndTheirLinesAsTheCommandLineDoes) {
  TSwfForm* w = Open(RichMovie());
  Select(w, EntryList::Frames, 0, app::TabFrames);
  app::FlushUpdate();
  const std::string script = home + "/script.txt", data = home + "/data.txt";
  for (const std::string& path : {script, data}) {
    // The handlers run after this loop is over, so each keeps its own copy of the path. They are
    // used in the order queued: the script first, then the data, matching the two triggers below.
    modals.Then([path](QWidget* dialog) {
      auto* files = dynamic_cast<QFileDialog*>(dialog);
      ASSERT_NE(files, nullptr);
      files->selectFile(QString::fromStdString(path));
      static_cast<QDialog*>(files)->accept();
    });
  }
  w->Action("ActionSaveText")->trigger();
  // The main window has an action of the same name, which saves the data and not the script. Both
  // files must end their lines with a bare line feed, so a single carriage return fails the test.
  form->Action("ActionSaveText")->trigger();
  for (const std::string& path : {script, data}) {
    const test::ByteVec bytes = test::ReadFileBytes(path);
    EXPECT_FALSE(bytes.empty()) << path;
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 0) << path;
    EXPECT_GT(std::count(bytes.begin(), bytes.end(), '\n'), 0) << path;
  }
}

}  // namespace
}  // namespace trevanne
