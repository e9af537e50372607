// The two batch dialogs around the extraction loops: their boxes and enabling, the folder
// they start from and remember, the folder problems, and what they report.
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <bit>
#include <filesystem>
#include <set>

#include "app/AppState.h"
#include "app/ExtractLayersForm.h"
#include "app/ExtractSymbolsForm.h"
#include "app/HelpBrowser.h"
#include "app/SwfForm.h"
#include "tests/app/AppTest.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SwfBuilder.h"
#include "tests/timeline/TimelineFixture.h"
#include "views/BatchExtract.h"

namespace trevanne {
namespace {

namespace fs = std::filesystem;
using app::TExtractLayForm;
using app::TExtractSymForm;
using test::ByteVec;
using test::ModalScript;

// Shapes 1 and 3 and sprite 2; shape 1 on the layers of depths 1, 5 and 9, which the
// timeline shows from the top: 9, 5, 1.
ByteVec ThreeLayerMovie() {
  // The gaps between the depths keep a layer's position apart from its depth, which the layer file
  // names both contain. The graphics and the sprite have interleaved numbers, so extracting one
  // type has to skip the others.
  return test::Movie()
      .version(6)
      .tag(2, test::BoxShape(1, 200, 100))
      .tag(39, test::SpriteBody(2, 1, test::Tags().showFrame().end()))
      .tag(2, test::BoxShape(3, 10, 10))
      .tag(26, test::PlaceAt(1, 1))
      .tag(26, test::PlaceAt(1, 5))
      .tag(26, test::PlaceAt(1, 9))
      .showFrame()
      .end()
      .fws();
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  // With the error_code a folder that doesn't exist gives an empty set instead of an exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    names.insert(entry.path().filename().string());
  return names;
}

class ExtractDialogsTest : public test::AppTest {
 protected:
  // The movie is opened through the main window, so that the batch commands act on it as the
  // active child; window is null if that failed.
  ExtractDialogsTest() {
    const std::string path = home + "/m.swf";
    test::WriteFileBytes(path, ThreeLayerMovie());
    form = StartMainForm();
    form->OpenFileCommand(path);
    window = dynamic_cast<app::TSwfForm*>(form->ActiveChild());
  }

  std::unique_ptr<TExtractSymForm> NewSymbolForm() {
    return std::make_unique<TExtractSymForm>(form.get(), window->Movie(), home, form->Settings());
  }
  std::unique_ptr<TExtractLayForm> NewLayerForm() {
    return std::make_unique<TExtractLayForm>(form.get(), window->Movie(), window->TimelineData(),
                                             home, form->Settings());
  }
  // Runs a batch command of the movie window with the dialog's folder set to folder.
  // then: the steps for what comes up after the dialog.
  void RunBatch(const char* action, const std::string& folder,
                const std::function<void(QWidget*)>& setUp,
                const std::vector<ModalScript::Step>& then) {
    // The step fills in the path before setUp, which may be null, and confirms last. Everything is
    // captured by value, so the queued step doesn't depend on the arguments' lifetime.
    modals.Then([=](QWidget* dialog) {
      dialog->findChild<QLineEdit*>()->setText(QString::fromStdString(folder));
      if (setUp) setUp(dialog);
      ModalScript::Click("O&K")(dialog);
    });
    // These follow the dialog's own step in the queue, so they must be given in the order in which
    // the later boxes come up.
    for (const ModalScript::Step& step : then) modals.Then(step);
    form->Action(action)->trigger();
  }

  std::unique_ptr<app::TMainForm> form;
  app::TSwfForm* window = nullptr;
};

const char* const kSymbolCaptions[] = {"&Movie clips",  "&Buttons",          "&Graphics",
                                       "&Text symbols", "Bitm&aps",          "&Sounds",
                                       "&Fonts",        "&Imported symbols", "&Embedded Video"};

// The symbol dialog starts with all types checked, and OK is enabled just while CheckedTypes is
// not zero, whether the boxes change through None, All or a single box. The layer dialog has three
// options that start cleared, and it needs none of them for OK.
TEST_F(ExtractDialogsTest, OkNeedsOneCheckedSymbolTypeAndAllAndNoneSetEveryBox) {
  ASSERT_NE(window, nullptr);
  auto dialog = NewSymbolForm();
  EXPECT_EQ(dialog->windowTitle(), "Save All Library Symbols as Swf");
  for (const char* caption : kSymbolCaptions) {
    ASSERT_NE(dialog->Box(caption), nullptr) << caption;
    EXPECT_TRUE(dialog->Box(caption)->isChecked()) << caption;
  }
  EXPECT_EQ(dialog->CheckedTypes(), SymbolTypes::All);
  EXPECT_TRUE(dialog->OkButton()->isEnabled());

  dialog->NoneButton()->click();
  EXPECT_EQ(dialog->CheckedTypes(), 0);
  EXPECT_FALSE(dialog->OkButton()->isEnabled());
  dialog->Box("&Embedded Video")->setChecked(true);
  EXPECT_EQ(dialog->CheckedTypes(), SymbolTypes::Video);
  EXPECT_TRUE(dialog->OkButton()->isEnabled());
  dialog->Box("&Embedded Video")->setChecked(false);
  EXPECT_FALSE(dialog->OkButton()->isEnabled());
  dialog->AllButton()->click();
  EXPECT_EQ(dialog->CheckedTypes(), SymbolTypes::All);
  EXPECT_TRUE(dialog->OkButton()->isEnabled());

  // Each box stands for its own type.
  for (const char* caption : kSymbolCaptions) {
    dialog->NoneButton()->click();
    dialog->Box(caption)->setChecked(true);
    // One bit per box, together with the All mask seen above, rules out a caption that maps to no
    // type or to several.
    EXPECT_EQ(std::popcount(dialog->CheckedTypes()), 1) << caption;
  }

  auto layers = NewLayerForm();
  EXPECT_EQ(layers->windowTitle(), "Save All Layers as Swf");
  EXPECT_EQ(layers->OnlyVisibleBox()->text(), "Save &Only Visible Layers in Timeline");
  EXPECT_EQ(layers->ActionsBox()->text(), "&Enable &Actions");
  EXPECT_EQ(layers->MaskingBox()->text(), "Disable &Masking");
  for (QCheckBox* box : {layers->OnlyVisibleBox(), layers->ActionsBox(), layers->MaskingBox()})
    EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
  EXPECT_TRUE(layers->OkButton()->isEnabled());
}

// Activating the shortcut directly avoids depending on keyboard focus, which a dialog that isn't
// shown doesn't have. The help windows are closed at the end so that later tests don't find them.
TEST_F(ExtractDialogsTest, F1ShowsEachDialogsHelpPage) {
  ASSERT_NE(window, nullptr);
  const std::unique_ptr<app::TExtractForm> dialogs[] = {NewSymbolForm(), NewLayerForm()};
  const char* const pages[] = {"d05batchlibrary.html", "d06batchlayers.html"};
  for (int i = 0; i < 2; ++i) {
    auto* key = dialogs[i]->findChild<QShortcut*>();
    ASSERT_NE(key, nullptr) << pages[i];
    EXPECT_EQ(key->key(), QKeySequence(Qt::Key_F1));
    emit key->activated();
    EXPECT_EQ(app::HelpWindowPage(), pages[i]);
  }
  app::CloseHelpWindows();
}

// The folder is stored even when the dialog is rejected, and both dialogs read the same key. The
// forms are made and dropped in turn, since each reads the stored folder when it is built.
TEST_F(ExtractDialogsTest, BothDialogsShareTheLastFolderStoredOnEveryClose) {
  ASSERT_NE(window, nullptr);
  // Nothing stored yet: the program folder.
  EXPECT_EQ(NewSymbolForm()->PathEdit()->text().toStdString(), home);

  const std::string typed = home + "/typed";
  {
    auto dialog = NewSymbolForm();
    dialog->PathEdit()->setText(QString::fromStdString(typed));
    dialog->reject();
  }
  EXPECT_NE(SettingsText().find("[Extract]"), std::string::npos);
  EXPECT_NE(SettingsText().find("LastFolder=" + typed), std::string::npos);
  EXPECT_FALSE(fs::exists(typed));  // cancelling makes no folder
  auto layers = NewLayerForm();
  EXPECT_EQ(layers->PathEdit()->text().toStdString(), typed);

  // An emptied field keeps what was stored.
  layers->PathEdit()->clear();
  // Rejecting with an empty field must not store an empty path, so the next dialog still starts at
  // the typed folder.
  layers->reject();
  EXPECT_EQ(NewSymbolForm()->PathEdit()->text().toStdString(), typed);
}

// Extraction itself must go on when the folder can't be remembered: the three layers are written
// and reported, the file keeps its bytes, and the next dialog starts at the old folder.
TEST_F(ExtractDialogsTest, AReadOnlySettingsFileIsLeftAsItIs) {
  ASSERT_NE(window, nullptr);
  const std::string stored = "[Extract]\nLastFolder=" + home + "/before\n";
  WriteSettings(stored);
  // The write permission is taken away after the text is written; the fixture's destructor gives
  // it back.
  fs::permissions(home + "/zek30.ini", fs::perms::owner_write, fs::perm_options::remove);
  const std::string folder = home + "/after";
  RunBatch("ActionSaveLayers", folder, nullptr, {ModalScript::Click("OK")});
  EXPECT_EQ(modals.texts.value(1), "3 Layers extracted");
  EXPECT_EQ(SettingsText(), stored);
  EXPECT_EQ(NewLayerForm()->PathEdit()->text().toStdString(), home + "/before");
}

// Two failures with different messages: a folder below a regular file can't be created, and a name
// of 300 characters is longer than common file systems allow. Both messages show the path with a
// "/" added at the end.
TEST_F(ExtractDialogsTest, AFolderThatCannotBeMadeIsNamedAndTheDialogStaysOpen) {
  ASSERT_NE(window, nullptr);
  test::WriteFileBytes(home + "/file", {1});
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {home + "/file/sub", "Could not create folder \n" + home + "/file/sub/"},
      {home + "/" + std::string(300, 'x'),
       "Invalid folder name\n" + home + "/" + std::string(300, 'x') + "/"},
  };
  for (const auto& c : cases) {
    modals.titles.clear();
    modals.texts.clear();
    bool stayedOpen = false;
    int modalCount = 0;
    // The click on OK opens the error box inside this step, so the second step runs while this one
    // is waiting. Only when the box is closed does the click return, and isVisible then tells
    // whether the dialog survived. Rejecting it afterwards lets trigger() return.
    modals.Then([&](QWidget* dialog) {
      modalCount = app::ModalCount();
      dialog->findChild<QLineEdit*>()->setText(QString::fromStdString(c.path));
      ModalScript::Click("O&K")(dialog);
      stayedOpen = dialog->isVisible();
      static_cast<QDialog*>(dialog)->reject();
    });
    modals.Then([](QWidget* box) {
      EXPECT_EQ(static_cast<QMessageBox*>(box)->icon(), QMessageBox::Critical);
      ModalScript::Click("OK")(box);
    });
    form->Action("ActionSaveSymbols")->trigger();
    EXPECT_EQ(modalCount, 1);
    EXPECT_TRUE(stayedOpen) << c.path;
    EXPECT_EQ(modals.titles, (QStringList{"Save All Library Symbols as Swf", app::kAppTitle}));
    EXPECT_EQ(modals.texts.value(1).toStdString(), c.message);
    // The count is 1 inside the dialog and must be back to 0 once it has closed, or the program
    // would think that a modal dialog is still up.
    EXPECT_EQ(app::ModalCount(), 0);
  }
  // No symbol file may land in the test's folder after a failed folder choice.
  for (const std::string& name : FilesIn(home)) EXPECT_NE(name.rfind("Symbol", 0), 0u) << name;
}

TEST_F(ExtractDialogsTest, TheCountMessagesNameWhatWasWritten) {
  ASSERT_NE(window, nullptr);
  // Builds a setup step that checks the box with this caption and clears the others, whatever
  // their state was.
  const auto only = [](const char* caption) {
    return [caption](QWidget* dialog) {
      for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        box->setChecked(box->text() == caption);
    };
  };
  // The messages cover the singular, the plural and the empty result, where the folder stays
  // without files. Layer files are named by position from the top and then by depth, so the first
  // layer, at depth 9, becomes Layer00001_00009.
  const struct {
    const char* action;
    std::function<void(QWidget*)> setUp;
    const char* message;
    std::set<std::string> files;
  } cases[] = {
      {"ActionSaveSymbols",
       only("&Graphics"),
       "2 symbols extracted",
       {"Symbol00001_Graphic.swf", "Symbol00003_Graphic.swf"}},
      {"ActionSaveSymbols",
       only("&Movie clips"),
       "1 symbol extracted",
       {"Symbol00002_MovieClip.swf"}},
      {"ActionSaveSymbols", only("&Fonts"), "No symbol extracted", {}},
      {"ActionSaveLayers",
       nullptr,
       "3 Layers extracted",
       {"Layer00001_00009.swf", "Layer00002_00005.swf", "Layer00003_00001.swf"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    modals.titles.clear();
    modals.texts.clear();
    // Each case gets a fresh folder, so no overwrite question comes between the dialog and the
    // message and FilesIn sees just this case's files.
    const std::string folder = home + "/out" + std::to_string(++n);  // typed without a "/"
    RunBatch(c.action, folder, c.setUp, {ModalScript::Click("OK")});
    EXPECT_EQ(modals.texts.value(1).toStdString(), c.message) << n;
    EXPECT_EQ(modals.titles.value(1), app::kAppTitle);
    EXPECT_EQ(FilesIn(folder), c.files) << n;
    EXPECT_NE(SettingsText().find("LastFolder=" + folder + "\n"), std::string::npos) << n;
  }
  EXPECT_EQ(app::ModalCount(), 0);
}

// The first run writes three files and the third is then deleted. In the second run Yes replaces
// the first file and No at the second ends the loop, which leaves a count of one. The third would
// need no question, so its absence shows that the loop really stopped.
TEST_F(ExtractDialogsTest, AnAbortedLoopStillReportsItsCountBeforeTheErrorLog) {
  ASSERT_NE(window, nullptr);
  const std::string folder = home + "/again";
  RunBatch("ActionSaveLayers", folder, nullptr, {ModalScript::Click("OK")});
  ASSERT_EQ(FilesIn(folder).size(), 3u);
  fs::remove(folder + "/Layer00003_00001.swf");

  modals.titles.clear();
  modals.texts.clear();
  // The path now ends in "/", while the expected question has a single slash before the file name,
  // so none is added twice.
  RunBatch("ActionSaveLayers", folder + "/", nullptr,
           {ModalScript::Click("&Yes"), ModalScript::Click("&No"), ModalScript::Click("OK")});
  // In order: the dialog, two overwrite questions, the count and the error log. The log has no
  // step of its own and is cancelled by ModalScript.
  ASSERT_GE(modals.titles.size(), 5);
  EXPECT_EQ(modals.texts.value(1).toStdString(), "Overwrite existing file " + folder +
                                                     "/Layer00001_00009.swf.\nDo you want to "
                                                     "continue?");
  EXPECT_EQ(modals.texts.value(3), "1 layer extracted");
  EXPECT_EQ(modals.titles.value(4), "Error Log");
  EXPECT_FALSE(fs::exists(folder + "/Layer00003_00001.swf"));  // the loop ended at No
}

TEST_F(ExtractDialogsTest, TheFolderChooserStartsAtThePathAndFillsItIn) {
  ASSERT_NE(window, nullptr);
  fs::create_directories(home + "/picked");
  auto dialog = NewSymbolForm();
  QString shownAt;
  modals.Then([&](QWidget* chooser) {
    auto* files = dynamic_cast<QFileDialog*>(chooser);
    ASSERT_NE(files, nullptr);
    shownAt = files->directory().absolutePath();
    // The chooser counts as a modal dialog of its own; the symbol dialog isn't shown here, so the
    // count is 1.
    EXPECT_EQ(app::ModalCount(), 1);
    files->selectFile(QString::fromStdString(home + "/picked"));
    // Called through QDialog, where accept is public; QFileDialog makes its override protected.
    static_cast<QDialog*>(files)->accept();
  });
  dialog->BrowseButton()->click();
  EXPECT_EQ(shownAt.toStdString(), home);
  EXPECT_EQ(dialog->PathEdit()->text().toStdString(), home + "/picked");

  // Cancelling the chooser must leave the path picked before in the field.
  modals.Then([](QWidget* chooser) { static_cast<QDialog*>(chooser)->reject(); });
  dialog->BrowseButton()->click();
  EXPECT_EQ(dialog->PathEdit()->text().toStdString(), home + "/picked");
}

}  // namespace
}  // namespace trevanne
