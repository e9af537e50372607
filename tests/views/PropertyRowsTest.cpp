/*
 * Checks the captions, icons and rows of the property panel. The fixture loads one small movie and
 * builds the library, frame, layer and instance name lists from it; a test then puts an entry or a
 * timeline position into a PanelSelection, lets FillPropertyPanel fill the panel and looks rows up
 * by property name. Two tests call the row builders directly for cases the sample movie does not
 * contain: extreme bounds and masks.
 */
#include "views/PropertyRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "core/ObjList.h"
#include "tests/support/MovieBytes.h"
#include "tests/timeline/TimelineFixture.h"
#include "views/FlashInfo.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;

// A 200 x 100 twips box (1) placed as "box" under the label "start", an MP3 sound at 44 khz in
// 16 bits (2), a font with its DefineFontInfo (3) and one with its DefineFontInfo2 (4); 12
// frames a second, two frames.
ByteVec PanelMovie() {
  // The sound's byte 0x2E packs format 2 (MP3), rate 3 (44 khz), one bit for 16-bit samples and a
  // clear bit for mono, which the sound rows spell out. Each font info tag follows the font it
  // names by id.
  return test::Movie()
      .frameCount(2)
      .tag(2, test::BoxShape(1, 200, 100))
      .tag(14, Bytes().u16(2).u8(0x2E).u32(1000).u8(0xFF).u8(0xFB))
      .tag(10, test::MinimalCharacterBody(10, 3))
      .tag(13, test::FontInfoBody(3, "Arial", 0, {}))
      .tag(10, test::MinimalCharacterBody(10, 4))
      .tag(62, test::FontInfoBody(4, "Times", 0, {}, 1))
      .tag(26, test::PlaceObject2Body(
                   {.depth = 1, .id = 1, .matrix = test::TranslateMatrix(0, 0), .name = "box"}))
      .tag(43, test::FrameLabelBody("start"))
      .showFrame()
      .showFrame()
      .end()
      .fws();
}

// Gives the value of the first row with that name. A missing row gives nullopt, which differs from
// a row whose value is empty, so tests can also demand that a row is absent.
std::optional<std::string> ValueOf(const PropertyRows& rows, const std::string& property) {
  for (const PropertyRow& row : rows) {
    if (row.Property == property) return row.Value;
  }
  return std::nullopt;
}

class PropertyRowsTest : public test::ModelTest {
 protected:
  // The movie has to be loaded before the lists are built from it.
  PropertyRowsTest() {
    test::LoadMovie(movie, PanelMovie());
    BuildLibraryEntries(movie, library);
    BuildFrameEntries(movie, frames);
    BuildLayerEntries(movie, 1, layers);
    BuildInstanceNameEntries(movie, names);
  }

  // Leaves the other selection fields at their defaults, so the entry alone decides what the panel
  // shows.
  PropertyPanel Panel(oBaseObj* entry) {
    PanelSelection s;
    s.Movie = &movie;
    s.TraceEntry = entry;
    PropertyPanel panel;
    FillPropertyPanel(s, panel);
    return panel;
  }

  // Expects each library entry to have a character, since it reads the id unchecked. An unknown id
  // gives null, which the table test catches before using the entry.
  oBaseObj* LibraryItem(int32_t chrID) {
    for (oBaseObj* obj : library.Items()) {
      if (static_cast<LibraryEntry*>(obj)->Character->ChrID == chrID) return obj;
    }
    return nullptr;
  }

  Flash movie;
  // Declared after the movie and so destroyed before it, as library entries point to its tags.
  ObjList library, frames, layers, names;
};

TEST_F(PropertyRowsTest, EachEntryKindHasItsCaptionIconAndRows) {
  struct Case {
    const char* what;
    oBaseObj* entry;
    std::string caption;
    int icon;
    std::vector<PropertyRow> some;  // rows that must be there
    std::vector<std::string> none;  // properties that must not
  };
  // Sizes are in pixels: the 200 x 100 twips box reads 10 by 5. Times count from the start of the
  // movie, so the second frame at 12 a second begins at 1/12, shown as 0.08. The rows named as
  // absent matter too: a font without the second info form has no language row, and an unlabelled
  // frame has no label row.
  const Case cases[] = {
      {"sound",
       LibraryItem(2),
       "Symbol 2 Sound",
       6,
       {{"Tag ID", "DefineSound (14)"},
        {"Format", "MP3 Compressed"},
        {"Sample rate", "44 khz"},
        {"Sample size", "16 bit"},
        {"Type", "Mono"},
        {"Sample count", "1000"},
        {"Defined in frame", "1"}},
       {}},
      {"shape",
       LibraryItem(1),
       "Symbol 1 Graphic",
       1,
       {{"Shape record count", "5"}, {"Width", "10"}, {"Height", "5"}},
       {}},
      {"font with info",
       LibraryItem(3),
       "Symbol 3 Font",
       7,
       {{"Font Info", "TagID=13"}, {"Font Name", "Arial"}},
       {"Language Code?"}},
      {"font with info 2",
       LibraryItem(4),
       "Symbol 4 Font",
       7,
       {{"Font Info", "Tag ID=62"}, {"Language Code?", "1"}},
       {}},
      {"second frame",
       frames.Items()[1],
       "Frame 2",
       PanelIcon::Frame,
       {{"Time (sec.)", "0.08"}, {"Has frame actions", "no"}},
       {"Label"}},
      {"first frame",
       frames.Items()[0],
       "Frame 1",
       PanelIcon::Frame,
       {{"Time (sec.)", "0.00"}, {"Label", "start"}},
       {}},
      // A placed instance: its layer rows, then the character's rows without the head.
      {"layer",
       layers.Items()[0],
       "Symbol 1 Graphic",
       1,
       {{"Layer", "1"}, {"Instance name", "box"}, {"Width", "10"}},
       {"Tag ID", "Data Size"}},
      {"instance name", names.Items()[0], "Instance Name", PanelIcon::None, {}, {"Layer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.entry, nullptr);
    const PropertyPanel panel = Panel(c.entry);
    EXPECT_EQ(panel.Caption, c.caption);
    EXPECT_EQ(panel.Icon, c.icon);
    for (const PropertyRow& row : c.some) EXPECT_EQ(ValueOf(panel.Rows, row.Property), row.Value);
    for (const std::string& p : c.none) EXPECT_EQ(ValueOf(panel.Rows, p), std::nullopt) << p;
  }
  // No row at all, which the table's list of absent properties could not express.
  EXPECT_TRUE(Panel(names.Items()[0]).Rows.empty());
}

// Sprites scaled within sprites reach bounds at the ends of the 32-bit range: the size rows
// measure them without overflowing.
TEST_F(PropertyRowsTest, SizeRowsOfBoundsAtTheEndsOfTheRangeDoNotOverflow) {
  // The scale is 2047 in 16.16 fixed point. Applied twice to 60000 twips it gives about 251
  // thousand million, far beyond 32 bits. The outer sprite holds the inner one once as it is and
  // once mirrored by the negative scale, so its bounds reach both ends of the range.
  constexpr int32_t kScale = 0x7FF0000, kLastFrame = 1;
  const auto place = [](uint16_t depth, uint16_t id, int32_t scale) {
    return test::PlaceObject2Body(
        {.depth = depth, .id = id, .matrix = test::ScaleMatrix(scale, scale, 0, 0)});
  };
  const ByteVec inner = test::TagRecord(26, place(1, 1, kScale));
  const ByteVec outer = Bytes()
                            .add(test::TagRecord(26, place(1, 2, kScale)))
                            .add(test::TagRecord(26, place(2, 2, -kScale)))
                            .vec();
  Flash huge;
  test::LoadMovie(huge, test::Movie()
                            .tag(2, test::BoxShape(1, 60000, 60000))
                            .tag(39, test::SpriteBody(2, kLastFrame, inner))
                            .tag(39, test::SpriteBody(3, kLastFrame, outer))
                            .showFrame()
                            .end()
                            .fws());
  Tag* sprite = nullptr;
  for (oBaseObj* obj : huge.MovieDict.ChrTags().Items())
    if (static_cast<Tag*>(obj)->ChrID == 3) sprite = static_cast<Tag*>(obj);
  // Without this, a sprite that failed to load would be dereferenced below.
  ASSERT_NE(sprite, nullptr);
  PropertyRows rows;
  AddTagRows(*sprite, true, 1, rows);
  const std::optional<std::string> width = ValueOf(rows, "Width");
  ASSERT_TRUE(width.has_value());
  // Only the first character is compared. A 32-bit subtraction would wrap to -2 twips and start
  // with a minus sign.
  EXPECT_EQ(width->front(), '2') << *width;  // 2 * 2147483647 twips, some 214748364 pixels
}

TEST_F(PropertyRowsTest, TheHeadComesFirstInTheOrderOfItsRows) {
  // Looks at positions, which ValueOf ignores.
  const PropertyRows rows = Panel(LibraryItem(2)).Rows;
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0].Property, "Tag ID");
  EXPECT_EQ(rows[1].Property, "Data Size");
  EXPECT_EQ(rows[2].Property, "Defined in frame");
}

TEST_F(PropertyRowsTest, TimelineSelectionsShowTheMovieAFrameOrTheCell) {
  PanelSelection s;
  s.Movie = &movie;
  // The movie itself as the entry selects the timeline panels, where SelectionKind then decides
  // between movie, frame and cell.
  s.TraceEntry = &movie;
  s.TimelineX = 2;
  s.CursorDepth = 1;
  // Panel and selection are reused throughout, so each fill must replace what the last one left;
  // the empty rows of the cell-less selection below depend on that.
  PropertyPanel panel;

  s.SelectionKind = 1;
  FillPropertyPanel(s, panel);
  EXPECT_EQ(panel.Caption, "All");
  EXPECT_EQ(panel.Icon, PanelIcon::Movie);
  EXPECT_EQ(ValueOf(panel.Rows, "Width"), "550");
  EXPECT_EQ(ValueOf(panel.Rows, "Frame rate"), "12");
  EXPECT_EQ(ValueOf(panel.Rows, "Frame count"), "2");

  s.SelectionKind = 2;
  FillPropertyPanel(s, panel);
  EXPECT_EQ(panel.Caption, "Frame 2");
  EXPECT_EQ(ValueOf(panel.Rows, "Time (sec.)"), "0.08");

  s.SelectionKind = 3;  // no cell under the cursor
  FillPropertyPanel(s, panel);
  EXPECT_EQ(panel.Caption, "Frame 2 Layer 1");
  EXPECT_EQ(panel.Icon, PanelIcon::Timeline);
  EXPECT_TRUE(panel.Rows.empty());

  // The selection keeps only a pointer, so this copy has to live until the last fill.
  const Layer cell(static_cast<LayerEntry*>(layers.Items()[0])->LayerCopy);
  s.Cell = &cell;
  FillPropertyPanel(s, panel);
  EXPECT_EQ(panel.Caption, "Symbol 1 Graphic");
  ASSERT_FALSE(panel.Rows.empty());
  // A cell puts its frame number ahead of the layer rows and, like a layer entry, leaves out the
  // character's head.
  EXPECT_EQ(panel.Rows[0], (PropertyRow{"Frame", "2"}));
  EXPECT_EQ(ValueOf(panel.Rows, "Tag ID"), std::nullopt);

  s.SelectionKind = 0;
  FillPropertyPanel(s, panel);
  EXPECT_EQ(panel.Caption, "Timeline");
  EXPECT_EQ(panel.Icon, PanelIcon::None);
}

TEST_F(PropertyRowsTest, AMaskNamesTheLayersItCovers) {
  Layer mask;
  mask.Depth = 3;
  PropertyRows rows;
  // A mask covers the depths strictly between its own and its clip depth. At depth 3, clip depth 5
  // leaves just 4 and the singular name; 9 leaves 4 to 8 and the plural.
  for (auto [clip, property, value] :
       {std::tuple{5, "Masks Layer", "4"}, std::tuple{9, "Masks Layers", "4..8"}}) {
    mask.ClipDepth = static_cast<uint16_t>(clip);
    mask.Flags = 0x40;  // has clip depth
    // Otherwise rows of the first mask could still be found when the second is checked.
    rows.clear();
    AddLayerRows(mask, &movie.MovieDict, rows);
    EXPECT_EQ(ValueOf(rows, property), value) << clip;
  }
}

}  // namespace
}  // namespace trevanne
