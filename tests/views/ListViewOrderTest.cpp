/*
 * Checks how list rows are sorted, searched and filtered, without any window. The fixture builds
 * entries by hand and keeps them alive, while a separate vector of plain pointers stands for the
 * rows on show; SortRows rearranges that vector in place and the tests read it back. Search works
 * on captions as displayed, and the filter tests ask whether a given entry is to be listed.
 */
#include "views/ListViewOrder.h"

#include <memory>
#include <string>
#include <vector>

#include "core/StatusManager.h"
#include "decompiler/ScriptEntries.h"
#include "model/SpriteTags.h"
#include "model/Tag.h"
#include "tests/support/FakePlatform.h"
#include "views/FlashInfo.h"

namespace trevanne {
namespace {

class ListViewOrderTest : public test::ModelTest {
 protected:
  // The returned pointer stays valid as more tags are added, because growing the vector moves the
  // unique_ptr and not the tag.
  DefineSpriteTag* Sprite(int32_t id) {
    auto sprite = std::make_unique<DefineSpriteTag>();
    sprite->ChrID = id;
    tags.push_back(std::move(sprite));
    return static_cast<DefineSpriteTag*>(tags.back().get());
  }
  // The default code 2 is a shape; tests that care about the kind of character pass their own.
  Tag* Character(int32_t id, uint16_t code = 2) {
    tags.push_back(std::make_unique<Tag>());
    tags.back()->ChrID = id;
    tags.back()->TagID = code;
    return tags.back().get();
  }
  // Creates an entry with default fields, hands its ownership to entries and appends it to rows,
  // so rows start in the order of the calls and rows.back() is the newest.
  template <class Entry>
  Entry* Add() {
    entries.push_back(std::make_unique<Entry>());
    rows.push_back(entries.back().get());
    return static_cast<Entry*>(entries.back().get());
  }
  InstanceNameEntry* Name(const std::string& name, DefineSpriteTag* owner, int32_t frame,
                          Tag* character) {
    auto* e = Add<InstanceNameEntry>();
    e->Name = name, e->Owner = owner, e->FrameIndex = frame, e->Character = character;
    return e;
  }
  // The cast is unchecked, so this may be called only while rows holds nothing but instance names.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const oBaseObj* row : rows)
      names.push_back(static_cast<const InstanceNameEntry*>(row)->Name);
    return names;
  }

  // Entries hold plain pointers to these tags. Members are destroyed in reverse order, so the
  // entries go before the tags they point to.
  std::vector<std::unique_ptr<Tag>> tags;
  std::vector<std::unique_ptr<oBaseObj>> entries;
  std::vector<oBaseObj*> rows;
};

TEST_F(ListViewOrderTest, AHeaderClickTurnsTheSameColumnRoundAndStartsAnotherAscending) {
  ListSortOrder order;
  // No column is sorted until the first click.
  EXPECT_EQ(order.Column, -1);
  order.Click(2);
  EXPECT_EQ(order.Column, 2);
  EXPECT_FALSE(order.Descending);
  order.Click(2);
  EXPECT_TRUE(order.Descending);
  order.Click(2);
  EXPECT_FALSE(order.Descending);
  // Puts column 2 back to descending, so the click on column 0 shows that the direction is not
  // carried over to a new column.
  order.Click(2);
  order.Click(0);
  EXPECT_EQ(order.Column, 0);
  EXPECT_FALSE(order.Descending);
}

TEST_F(ListViewOrderTest, InstanceNamesSortByEachColumn) {
  DefineSpriteTag* sprite9 = Sprite(9);
  DefineSpriteTag* sprite4 = Sprite(4);
  // The four rows have different keys in each column, so no case depends on how ties fall. Owners
  // give 9, 0, 4 and 6, for example, which puts beta last in column 1. Names compare without
  // regard to letter case; by byte value, Gamma would come before alpha2.
  Name("beta", sprite9, 3, Character(7));
  Name("Alpha", nullptr, 5, nullptr);
  Name("alpha2", sprite4, 1, Character(2));
  Name("Gamma", Sprite(6), 2, Character(30));
  const struct {
    int column;
    bool descending;
    std::vector<std::string> names;
  } cases[] = {
      {0, false, {"Alpha", "alpha2", "beta", "Gamma"}},
      {0, true, {"Gamma", "beta", "alpha2", "Alpha"}},
      {1, false, {"Alpha", "alpha2", "Gamma", "beta"}},  // the main timeline counts as 0
      {2, false, {"alpha2", "Gamma", "beta", "Alpha"}},
      {3, false, {"Alpha", "alpha2", "beta", "Gamma"}},  // no character counts as 0
      {3, true, {"Gamma", "beta", "alpha2", "Alpha"}},
  };
  // The rows are not reset between cases: each sort starts from the order the last one left and
  // must still reach its own.
  for (const auto& c : cases) {
    SortRows(rows, c.column, c.descending);
    EXPECT_EQ(Names(), c.names) << c.column << c.descending;
  }
  // A column the list does not sort by leaves the rows.
  const std::vector<std::string> before = Names();
  SortRows(rows, 4, false);
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(Status().SessionNo(), 0);
}

TEST_F(ListViewOrderTest, FrameLabelsAndScriptsSortByTheirKeys) {
  for (auto [label, frame] : {std::pair{"b", 2}, std::pair{"A", 9}, std::pair{"c", 1}}) {
    auto* e = Add<FrameLabelEntry>();
    e->Label = label, e->FrameIndex = frame;
  }
  SortRows(rows, 0, false);
  EXPECT_EQ(static_cast<FrameLabelEntry*>(rows[0])->Label, "A");
  SortRows(rows, 2, true);
  EXPECT_EQ(static_cast<FrameLabelEntry*>(rows[0])->FrameIndex, 9);
  SortRows(rows, 3, false);  // frame labels have three columns
  EXPECT_EQ(static_cast<FrameLabelEntry*>(rows[0])->FrameIndex, 9);

  // Drops the pointers only; the label entries stay in the fixture until the test ends.
  rows.clear();
  // The scripts are added as button, clip, frame, the reverse of the order that sorting by kind
  // must give. Fields left unset are part of the test: the button has no owner or frame of its
  // own.
  Add<ScriptEntry>()->Kind = ScriptEntry::ButtonScript;
  static_cast<ScriptEntry*>(rows.back())->Button = Character(20, 7);
  auto* clip = Add<ScriptEntry>();
  clip->Kind = ScriptEntry::ClipScript, clip->Owner = Sprite(5), clip->FrameIndex = 2;
  clip->Character = Character(3);
  auto* frame = Add<ScriptEntry>();
  frame->Kind = ScriptEntry::FrameScript, frame->FrameIndex = 4;
  auto kinds = [&] {
    std::vector<int> k;
    for (const oBaseObj* row : rows) k.push_back(static_cast<const ScriptEntry*>(row)->Kind);
    return k;
  };
  SortRows(rows, 0, false);
  EXPECT_EQ(kinds(), (std::vector<int>{1, 2, 4}));
  SortRows(rows, 1, true);  // sprite 5 first; the button script has no sprite
  EXPECT_EQ(kinds().front(), 2);
  // The button script's unset frame sorts ahead of the clip's 2 and the frame script's 4, which
  // gives kinds 4, 2, 1.
  SortRows(rows, 2, false);
  EXPECT_EQ(kinds(), (std::vector<int>{4, 2, 1}));
  // The clip's character 3 comes first although the button has number 20: that one sits in Button,
  // which this column does not read.
  SortRows(rows, 3, true);  // the button is no instance's character
  EXPECT_EQ(kinds().front(), 2);
}

TEST_F(ListViewOrderTest, SearchFindsTheLongestCommonBeginning) {
  // Captions carry their quotes but the typed text does not. For "abx" the first three rows each
  // share two characters, so the topmost wins; "abd" shares three with row 2.
  const std::vector<std::string> captions = {"\"abc\"", "\"ab\"", "\"Abd\"", "\"x\""};
  const struct {
    std::string text;
    int row;
  } cases[] = {
      {"ab", 1},              // the exact name before the longer one
      {"AB", 1},              // letter case aside
      {"abx", 0},             // the first of those with "ab"
      {"abd", 2}, {"zz", 0},  // nothing in common: the first row
      {"", 0},    {"x", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(FindSearchRow(captions, c.text), c.row) << c.text;
  // With no rows there is nothing to select, hence -1; a failed search in a filled list gives row
  // 0 instead.
  EXPECT_EQ(FindSearchRow({}, "ab"), -1);
  // A character that agrees only in its first bytes does not count.
  EXPECT_EQ(FindSearchRow({"\"\xC3\xA8\"", "\"\xC3\xA9\""}, "\xC3\xA9"), 1);
  EXPECT_EQ(FindSearchRow({"\"\xC3\xA8\"", "\"x\""}, "\xC3\xA9"), 0);
  EXPECT_EQ(Status().SessionNo(), 0);
}

TEST_F(ListViewOrderTest, SearchCaptionsAreQuotedAsShown) {
  auto* name = Add<InstanceNameEntry>();
  name->Name = "caf\xE9";
  auto* label = Add<FrameLabelEntry>();
  label->Label = "caf\xC3\xA9";
  // For version 5 the byte E9 is a single-byte character and has to be converted to UTF-8; for
  // version 6 the name is UTF-8 already and must not be converted a second time. Both end up as
  // the same caption.
  EXPECT_EQ(SearchCaption(name, 5), "\"caf\xC3\xA9\"");
  EXPECT_EQ(SearchCaption(label, 6), "\"caf\xC3\xA9\"");
}

TEST_F(ListViewOrderTest, LibraryFiltersByIconClass) {
  const struct {
    uint16_t code;
    int filter;
  } cases[] = {
      {2, ShowGraphics},    {22, ShowGraphics}, {46, ShowGraphics},
      {7, ShowButtons},     {34, ShowButtons},  {39, ShowMovieClips},
      {38, ShowMovieClips}, {11, ShowText},     {37, ShowText},
      {14, ShowSounds},     {10, ShowFonts},    {48, ShowFonts},
      {6, ShowBitmaps},     {36, ShowBitmaps},  {57, ShowImported},
      {60, ShowVideo},      {12, -1},           {100, -1},
  };
  ObjList library;
  for (const auto& c : cases) {
    LibraryEntry entry;
    entry.Character = Character(1, c.code);
    EXPECT_EQ(LibraryFilterOfClass(LibraryIconClass(entry)), c.filter) << c.code;
    LibraryFilterSet shown;
    shown.fill(true);
    EXPECT_TRUE(LibraryEntryListed(entry, shown));
    shown.fill(false);
    EXPECT_EQ(LibraryEntryListed(entry, shown), c.filter < 0) << c.code;
  }
  // An entry without a character must be accepted and gets class 0.
  LibraryEntry none;
  EXPECT_EQ(LibraryIconClass(none), 0);

  // One graphic, one movie clip and a code without a filter: the last must not switch on any flag,
  // so exactly two are expected.
  for (uint16_t code : {2, 39, 12}) {
    auto* entry = NewObj<LibraryEntry>(&library);
    entry->Character = Character(1, code);
    library.AddObj(entry);
  }
  const LibraryFilterSet used = LibraryFiltersInUse(library);
  for (int f = 0; f < kLibraryFilterCount; ++f)
    EXPECT_EQ(used[f], f == ShowGraphics || f == ShowMovieClips) << f;
}

TEST_F(ListViewOrderTest, UnchangedFramesAndUntouchedLayersCanBeHidden) {
  FrameEntry frame;
  EXPECT_TRUE(FrameListed(frame, true));
  EXPECT_FALSE(FrameListed(frame, false));
  frame.Changed = true;
  EXPECT_TRUE(FrameListed(frame, false));

  Layer layer;
  LayerEntry untouched(layer);
  EXPECT_TRUE(LayerListed(untouched, true));
  EXPECT_FALSE(LayerListed(untouched, false));
  // The entry is built anew after the layer changes, so this check does not rely on the earlier
  // entry noticing it.
  layer.Touched = 1;
  EXPECT_TRUE(LayerListed(LayerEntry(layer), false));
}

}  // namespace
}  // namespace trevanne
