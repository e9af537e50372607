// The movie information dialog and the dialog that modifies the movie.
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/AppState.h"
#include "app/ModifyForm.h"
#include "app/MovieInfoForm.h"
#include "model/Flash.h"
#include "tests/app/AppTest.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SwfBuilder.h"
#include "views/MovieSettings.h"

namespace trevanne {
namespace {

using app::ModifyField;
using test::ModalScript;
using test::Movie;

// Lengths are in twips, twenty to a pixel, and the stage arguments run left, right, top, bottom:
// -200 and 11000 read back as -10 and 550, 40 and 8050 as 2 and 402.5. The rate is 8.8 fixed
// point, so 0x0C80 is 12 + 128/256 = 12.5.
Movie Sample(bool withColour) {
  Movie m;
  m.version(5).stage(-200, 11000, 40, 8050).rate(0x0C80).frameCount(3);
  // Tag 9 is SetBackgroundColor; without it the movie has no colour of its own, which the dialogs
  // must tell apart from white.
  if (withColour) m.tag(9, {0x33, 0x66, 0x99});
  m.showFrame().showFrame().showFrame().end();
  return m;
}

class MovieInfoTest : public test::AppTest {
 protected:
  Flash& Load(const test::ByteVec& file) {
    test::LoadMovie(movie, file);
    return movie;
  }
  Flash movie;
};

TEST(ShownNumberTest, ShortestDigitsWithTheLocalesSeparator) {
  const QLocale c = QLocale::c();
  const QLocale german(QLocale::German, QLocale::Germany);
  EXPECT_EQ(app::ShownNumber(550, c), "550");
  EXPECT_EQ(app::ShownNumber(12.5, c), "12.5");
  EXPECT_EQ(app::ShownNumber(12.5, german), "12,5");
  EXPECT_EQ(app::ShownNumber(-0.05, c), "-0.05");
  // 12 + 1/256, the smallest step of an 8.8 frame rate. It is exact in binary, so rounding to
  // fewer digits would show a different rate.
  EXPECT_EQ(app::ShownNumber(12.00390625, c), "12.00390625");
  EXPECT_EQ(app::ShownNumber(5368709, german), "5368709");  // no group separators
}

TEST_F(MovieInfoTest, ShowsTheHeaderColourAndCompressionOfAMovie) {
  Load(Sample(true).cws(9));
  app::TMovieInfoForm form(movie, "/movies/sub/film.swf", "Sprite 3 Frame 2", nullptr);
  const struct {
    const char* caption;
    const char* value;
  } rows[] = {
      {"Swf Version", ": 5"},     {"Width", ": 560"},
      {"Height", ": 400.5"},      {"Frame rate", ": 12.5"},
      {"Frame count", ": 3"},     {"Bounding rectangle", "(-10,2) (550,402.5)"},
      {"Center", "(270,202.25)"}, {"Background color", "#336699"},
      {"Compressed", ": Yes"},
  };
  // Width is (11000 + 200) / 20 = 560 and height (8050 - 40) / 20 = 400.5; the centre is the mean
  // of the corners, (-10 + 550) / 2 = 270 and (2 + 402.5) / 2 = 202.25.
  for (const auto& r : rows) EXPECT_EQ(form.ValueText(r.caption), r.value) << r.caption;
  EXPECT_EQ(form.SourceLines(), "/movies/sub\nfilm.swf\nSprite 3 Frame 2");
  EXPECT_EQ(form.SwatchColour(), QColor(0x336699));
  EXPECT_FALSE(form.DetailsLink()->isHidden());
  EXPECT_EQ(form.windowTitle(), "Movie Information");

  // The answer is queued before the dialog opens, because ShowDetails comes back only once the
  // dialog has been closed.
  modals.Then(ModalScript::Click("OK"));
  form.ShowDetails();
  EXPECT_EQ(modals.titles, QStringList{"Compression Details"});
  // The same builder calls give the same bytes again, so both sizes are computed here instead of
  // being written down as numbers.
  const test::ByteVec file = Sample(true).cws(9);
  EXPECT_EQ(modals.texts.front(),
            QStringLiteral("Compressed size on disk: %1 bytes\nUncompressed size: %2 bytes\n"
                           "Compression algorithm: Best")
                .arg(file.size())
                .arg(Sample(true).fws().size()));
}

TEST_F(MovieInfoTest, APlainMovieWithoutColourTag) {
  Load(Sample(false).fws());
  app::TMovieInfoForm form(movie, "film.swf", "", nullptr);
  EXPECT_EQ(form.ValueText("Background color"), "undefined");
  // With no colour to show, the swatch blends into the dialog by taking the palette's button
  // colour.
  EXPECT_EQ(form.SwatchColour(), form.palette().color(QPalette::Button));
  EXPECT_EQ(form.ValueText("Compressed"), ": No");
  EXPECT_TRUE(form.DetailsLink()->isHidden());
  // A bare file name has "." as its directory, and an empty third part still leaves its line
  // break.
  EXPECT_EQ(form.SourceLines(), ".\nfilm.swf\n");
}

TEST_F(MovieInfoTest, CompressionLevelsByName) {
  // The first element names std::pair so that the element type of the list can be deduced; the
  // bare braces after it convert to that type. The numbers are zlib levels, -1 being zlib's
  // default.
  for (const auto& [level, name] : {std::pair{1, "Fastest"}, {-1, "Default"}, {9, "Best"}}) {
    Flash m;
    test::LoadMovie(m, Sample(false).cws(level));
    EXPECT_TRUE(app::CompressionDetailsText(m).endsWith(name)) << level;
  }
}

class ModifyFormTest : public test::AppTest {
 protected:
  // The order here is left, top, right, bottom, unlike the stage call above, then the rate times
  // 256: 3072 / 256 = 12.
  const MovieSettings current{-200, 40, 11000, 8000, 3072, true, 0x33, 0x66, 0x99};
  // Each number differs from its counterpart in current, so a reset to the wrong set of values
  // shows up in the text.
  const MovieSettings loaded{0, 0, 10000, 7000, 256, true, 0x01, 0x02, 0x03};
  // Built from the two members above, so it must stay declared after them.
  app::TModifyForm form{current, loaded, nullptr};
  QLineEdit* Field(ModifyField f) const { return form.Field(f); }
};

TEST_F(ModifyFormTest, OpensWithTheValuesInPixelsAndFramesASecond) {
  EXPECT_EQ(form.windowTitle(), "Modify Movie");
  EXPECT_EQ(Field(ModifyField::X1)->text(), "-10");
  EXPECT_EQ(Field(ModifyField::Y1)->text(), "2");
  EXPECT_EQ(Field(ModifyField::X2)->text(), "550");
  EXPECT_EQ(Field(ModifyField::Y2)->text(), "400");
  EXPECT_EQ(Field(ModifyField::FrameRate)->text(), "12");
  EXPECT_EQ(Field(ModifyField::Colour)->text(), "336699");
  EXPECT_EQ(form.WidthText(), "560");
  EXPECT_EQ(form.HeightText(), "398");
  EXPECT_EQ(form.CenterText(), "(270,201)");
  EXPECT_EQ(form.SwatchColour(), QColor(0x336699));
}

TEST_F(ModifyFormTest, TheDerivedValuesFollowTheTyping) {
  // A comma is read as a decimal point: the width becomes 12.5 + 10 = 22.5 and the centre (-10 +
  // 12.5) / 2 = 1.25.
  Field(ModifyField::X2)->setText("12,5");
  EXPECT_EQ(form.WidthText(), "22.5");
  EXPECT_EQ(form.CenterText(), "(1.25,201)");
  // An unreadable Y1 blanks what depends on it, the height and the centre, while the width rests
  // on X1 and X2 alone and stays.
  Field(ModifyField::Y1)->setText("abc");
  EXPECT_EQ(form.HeightText(), "");
  EXPECT_EQ(form.CenterText(), "");
  EXPECT_EQ(form.WidthText(), "22.5");
  // Five digits are no complete colour, so the swatch falls back to the button colour until a
  // sixth is typed.
  Field(ModifyField::Colour)->setText("00FF0");
  EXPECT_EQ(form.SwatchColour(), form.palette().color(QPalette::Button));
  Field(ModifyField::Colour)->setText("00ff01");
  EXPECT_EQ(form.SwatchColour(), QColor(0x00FF01));
}

TEST_F(ModifyFormTest, TheResetButtonsPutBackTheValuesAsLoaded) {
  for (ModifyField f : {ModifyField::X1, ModifyField::FrameRate, ModifyField::Colour})
    Field(f)->setText("7");
  // The three reset buttons differ only in the place of the mnemonic. This one restores the whole
  // rectangle, so X2 goes from 550 to 10000 / 20 = 500 although it was not typed in, and the other
  // groups keep their 7.
  ModalScript::Button(&form, "&Reset")->click();
  EXPECT_EQ(Field(ModifyField::X1)->text(), "0");
  EXPECT_EQ(Field(ModifyField::X2)->text(), "500");
  EXPECT_EQ(Field(ModifyField::FrameRate)->text(), "7");
  ModalScript::Button(&form, "R&eset")->click();
  EXPECT_EQ(Field(ModifyField::FrameRate)->text(), "1");
  EXPECT_EQ(Field(ModifyField::Colour)->text(), "7");
  ModalScript::Button(&form, "Re&set")->click();
  EXPECT_EQ(Field(ModifyField::Colour)->text(), "010203");
}

TEST_F(ModifyFormTest, BadInputIsRefusedFieldByField) {
  // 5000.05 pixels would be 100001 twips and -6000 would be -120000, both refused as out of range.
  // A rate of 300 would need 300 * 256 = 76800, more than 16 bits hold.
  const struct {
    ModifyField field;
    const char* text;
    const char* message;
  } cases[] = {
      {ModifyField::X1, "", "Please enter a valid number for X1"},
      {ModifyField::Y1, "1x", "Please enter a valid number for Y1"},
      {ModifyField::X2, "5000.05", "Please enter a valid number for X2"},
      {ModifyField::Y2, "-6000", "Please enter a valid number for Y2"},
      {ModifyField::FrameRate, "0", "Please enter a valid number for Frame Rate"},
      {ModifyField::FrameRate, "300", "Please enter a valid number for Frame Rate"},
      {ModifyField::Colour, "12345", "Please enter a valid RGB code for color"},
      {ModifyField::Colour, "GG0000", "Please enter a valid RGB code for color"},
  };
  for (const auto& c : cases) {
    // A new form for each case, since a bad text left over from the previous one could be reported
    // in its place.
    app::TModifyForm fresh(current, loaded, nullptr);
    fresh.show();
    fresh.Field(c.field)->setText(QString::fromLatin1(c.text));
    modals.Then(ModalScript::Click("OK"));
    fresh.Confirm();
    EXPECT_EQ(modals.texts.back(), c.message) << c.text;
    EXPECT_EQ(modals.titles.back(), "Error");
    EXPECT_FALSE(fresh.Result());
    // QDialog also holds Rejected before it is finished, so it is the visibility check below that
    // shows the dialog is still open.
    EXPECT_EQ(fresh.result(), QDialog::Rejected);  // still open
    EXPECT_TRUE(fresh.isVisible());
    EXPECT_EQ(fresh.focusWidget(), fresh.Field(c.field)) << c.text;
  }
}

TEST_F(ModifyFormTest, TheFirstBadFieldStopsTheCheck) {
  // Both fields are bad, but Y2 is checked before the frame rate, and a single message appears.
  Field(ModifyField::Y2)->setText("x");
  Field(ModifyField::FrameRate)->setText("0");
  modals.Then(ModalScript::Click("OK"));
  form.Confirm();
  EXPECT_EQ(modals.texts, QStringList{"Please enter a valid number for Y2"});
}

TEST_F(ModifyFormTest, OnlyChangedFieldsAreReadAndNothingChangedIsCancel) {
  form.show();
  // Nothing was typed, so Confirm closes the form with an empty result, which callers treat like
  // Cancel.
  form.Confirm();
  EXPECT_FALSE(form.Result());
  EXPECT_FALSE(form.isVisible());

  app::TModifyForm edited(current, loaded, nullptr);
  edited.show();
  edited.Field(ModifyField::X2)->setText(" 12,5 ");
  edited.Field(ModifyField::FrameRate)->setText("0.5");
  edited.Field(ModifyField::Colour)->setText("abcdef");
  edited.Confirm();
  MovieSettings expected = current;
  // 12.5 * 20 = 250 twips and 0.5 * 256 = 128; spaces around a number are ignored. The remaining
  // members must equal current, not the values as loaded.
  expected.Xmax = 250, expected.FrameRate = 128, expected.BkgR = 0xAB, expected.BkgG = 0xCD,
  expected.BkgB = 0xEF;
  // An ASSERT, because the next line dereferences the result.
  ASSERT_TRUE(edited.Result());
  EXPECT_EQ(*edited.Result(), expected);
  EXPECT_EQ(edited.result(), QDialog::Accepted);
}

TEST_F(ModifyFormTest, WithoutAColourTagTheColourGroupIsOffAndEmpty) {
  MovieSettings plain = current;
  plain.HasBkgColor = false;
  // Hides the fixture's form, so the fields are reached through this object; the Field helper
  // would read the other one.
  app::TModifyForm form(plain, plain, nullptr);
  EXPECT_FALSE(form.ColourGroup()->isEnabled());
  EXPECT_EQ(form.Field(ModifyField::Colour)->text(), "");
  // The loaded settings have no colour either, so there is nothing to put back and the field stays
  // empty.
  ModalScript::Button(&form, "Re&set")->click();
  EXPECT_EQ(form.Field(ModifyField::Colour)->text(), "");
}

TEST_F(ModifyFormTest, TheSwatchChoosesAColourIntoTheField) {
  // Runs while the colour dialog is open inside the click below, so it has to be queued first. The
  // dialog must start at the field's colour.
  modals.Then([](QWidget* w) {
    auto* dialog = dynamic_cast<QColorDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->currentColor(), QColor(0x336699));
    dialog->setCurrentColor(QColor(0x0A0B0C));
    dialog->accept();
  });
  form.Swatch()->click();
  EXPECT_EQ(Field(ModifyField::Colour)->text(), "0A0B0C");
  // A cancelled choice leaves the field as it was.
  modals.Then([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  form.Swatch()->click();
  EXPECT_EQ(Field(ModifyField::Colour)->text(), "0A0B0C");
}

TEST_F(MovieInfoTest, ModifyingChangesTheMovieAndTheInformation) {
  Load(Sample(true).fws());
  // Copied while the dialog is still open, for the checks after it has gone.
  QString widthAfter, colourAfter;
  modals.Then([&](QWidget* w) {
    auto* info = dynamic_cast<app::TMovieInfoForm*>(w);
    ASSERT_NE(info, nullptr);
    // Queued from inside the outer callback, so that it answers the dialog which the Modify button
    // opens on top of the first.
    modals.Then([](QWidget* m) {
      auto* modify = dynamic_cast<app::TModifyForm*>(m);
      ASSERT_NE(modify, nullptr);
      modify->Field(ModifyField::X2)->setText("12,5");
      modify->Field(ModifyField::Colour)->setText("000000");
      ModalScript::Click("O&K")(m);
    });
    // The click returns after the inner dialog has closed, so the values read next are the
    // refreshed ones: 12.5 + 10 = 22.5 for the width.
    info->ModifyButton()->click();
    widthAfter = info->ValueText("Width");
    colourAfter = info->ValueText("Background color");
    ModalScript::Click("C&lose")(w);
  });
  EXPECT_TRUE(app::ShowMovieInfo(nullptr, movie, "/m/film.swf", ""));
  EXPECT_EQ(modals.titles, (QStringList{"Movie Information", "Modify Movie"}));
  EXPECT_EQ(widthAfter, ": 22.5");
  EXPECT_EQ(colourAfter, "#000000");
  const MovieSettings now = CurrentSettings(movie);
  EXPECT_EQ(now.Xmax, 250);
  EXPECT_EQ(std::tie(now.BkgR, now.BkgG, now.BkgB), std::make_tuple(0, 0, 0));
  // The edit changes the current settings only; the loaded ones, which the reset buttons go back
  // to, keep the file's 11000.
  EXPECT_EQ(LoadedSettings(movie).Xmax, 11000);
  EXPECT_EQ(app::ModalCount(), 0);
}

TEST_F(MovieInfoTest, CancelOrAnUnchangedOkLeavesTheMovieUnmodified) {
  Load(Sample(true).fws());
  const MovieSettings before = CurrentSettings(movie);
  for (const char* modifyButton : {"&Cancel", "O&K"}) {
    modals.Then([&](QWidget* w) {
      // Queued before Modify is clicked, as that click does not return until the inner dialog is
      // answered.
      modals.Then(ModalScript::Click(modifyButton));
      ModalScript::Click("&Modify")(w);
      ModalScript::Click("C&lose")(w);
    });
    EXPECT_FALSE(app::ShowMovieInfo(nullptr, movie, "film.swf", "")) << modifyButton;
  }
  EXPECT_EQ(CurrentSettings(movie), before);
}

}  // namespace
}  // namespace trevanne
