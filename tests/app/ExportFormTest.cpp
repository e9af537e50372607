// The export dialog: its boxes and the choices it keeps, and File > Export All... writing the
// movie's files and reporting their count.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "app/ExportForm.h"
#include "app/MainForm.h"
#include "app/SwfForm.h"
#include "tests/app/AppTest.h"
#include "tests/support/SwfBuilder.h"
#include "tests/timeline/TimelineFixture.h"

namespace trevanne {
namespace {

namespace fs = std::filesystem;
using test::ModalScript;

class ExportFormTest : public test::AppTest {
 protected:
  // The movie holds two shapes, numbered 1 and 3, and one frame. If it didn't open as a movie
  // window, the cast leaves window null, which each test asserts against before using it.
  ExportFormTest() {
    const std::string path = home + "/m.swf";
    test::WriteFileBytes(path, test::Movie()
                                   .version(6)
                                   .tag(2, test::BoxShape(1, 200, 100))
                                   .tag(2, test::BoxShape(3, 10, 10))
                                   .showFrame()
                                   .end()
                                   .fws());
    form = StartMainForm();
    form->OpenFileCommand(path);
    window = dynamic_cast<app::TSwfForm*>(form->ActiveChild());
  }

  std::unique_ptr<app::TMainForm> form;
  app::TSwfForm* window = nullptr;
};

TEST_F(ExportFormTest, ExportAllWritesTheKindsCheckedAndKeepsTheChoices) {
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(form->Action("ActionExportAll")->isEnabled());
  const std::string folder = home + "/exported";
  // Both steps are queued before trigger(), which blocks until the dialog and then the message box
  // are answered. The captions differ: "O&K" belongs to the export dialog and "OK" to the message
  // box.
  modals.Then([&](QWidget* dialog) {
    auto* exportForm = dynamic_cast<app::TExportForm*>(dialog);
    ASSERT_NE(exportForm, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Export All");
    exportForm->PathEdit()->setText(QString::fromStdString(folder));
    exportForm->Box("&Frames")->setChecked(false);
    exportForm->Box("Sc&ripts")->setChecked(false);
    ModalScript::Click("O&K")(dialog);
  });
  modals.Then(ModalScript::Click("OK"));
  form->Action("ActionExportAll")->trigger();
  // Texts are recorded in order of showing, so index 1 is the message box after the export dialog.
  // With frames and scripts unchecked, the two shapes are all that gets written, one SVG each, and
  // no frames folder is made.
  EXPECT_EQ(modals.texts.value(1), "2 files exported");
  EXPECT_TRUE(fs::exists(folder + "/shapes/1.svg"));
  EXPECT_TRUE(fs::exists(folder + "/shapes/3.svg"));
  EXPECT_FALSE(fs::exists(folder + "/frames"));
  EXPECT_NE(SettingsText().find("[Export]"), std::string::npos);

  // A new dialog over the same settings must come up with the earlier choices: the two cleared
  // kinds stay cleared and the other bits of All stay set.
  app::TExportForm again(form.get(), window->Movie(), window->FileName(), nullptr, home,
                         form->Settings());
  EXPECT_FALSE(again.Box("&Frames")->isChecked());
  EXPECT_FALSE(again.Box("Sc&ripts")->isChecked());
  EXPECT_TRUE(again.Box("S&hapes")->isChecked());
  EXPECT_EQ(again.Choices().Kinds, ExportKind::All & ~ExportKind::Frames & ~ExportKind::Scripts);
}

TEST_F(ExportFormTest, NoKindCheckedLeavesNothingToDo) {
  ASSERT_NE(window, nullptr);
  app::TExportForm dialog(form.get(), window->Movie(), window->FileName(), nullptr, home,
                          form->Settings());
  for (const char* caption :
       {"&Pictures", "&Sounds", "Sc&ripts", "&Binary data", "&Video", "&Texts", "S&hapes",
        "&Morph shapes", "&Frames", "F&onts", "B&uttons"})
    dialog.Box(caption)->setChecked(false);
  // OK follows the boxes as they change: disabled once the last is cleared, enabled again by a
  // single check.
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  dialog.Box("F&onts")->setChecked(true);
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
}

}  // namespace
}  // namespace trevanne
