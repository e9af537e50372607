/*
 * Pins the texts shown for tags, categories, keys, button conditions, clip events and symbols.
 * Most tests feed plain numbers to free functions and compare whole strings, so separators, order
 * and spelling all count. The last test loads a small movie instead, because symbol texts draw on
 * the dictionary, on export and import names and on the parsed tag bodies.
 */
#include "model/TagNames.h"

#include <map>

#include "model/AssetTags.h"
#include "model/Flash.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MovieBytes.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::MinimalCharacterBody;
using test::Movie;

class TagNamesTest : public test::ModelTest {};

TEST_F(TagNamesTest, TagNamesByCode) {
  // The position in the array is the tag code, so an entry added or removed in the middle shifts
  // the names behind it. Spellings are compared exactly, including the space in "Embedded Video".
  const char* const names[65] = {"End",
                                 "ShowFrame",
                                 "DefineShape",
                                 "FreeCharacter",
                                 "PlaceObject",
                                 "RemoveObject",
                                 "DefineBits",
                                 "DefineButton",
                                 "JpegTables",
                                 "SetBkgColor",
                                 "DefineFont",
                                 "DefineText",
                                 "DoAction",
                                 "DefineFontInfo",
                                 "DefineSound",
                                 "StartSound",
                                 "Unkown16",
                                 "DefineButtonSound",
                                 "SoundStreamHead",
                                 "SoundStreamBlock",
                                 "DefineBitsLossless",
                                 "DefineBitsJpeg2",
                                 "DefineShape2",
                                 "DefineButtonCXForm",
                                 "Protect",
                                 "PathsArePostScript",
                                 "PlaceObject2",
                                 "Unkown27",
                                 "RemoveObject2",
                                 "SyncFrameRealMedia",
                                 "Unkown30",
                                 "FreeAllCharacters",
                                 "DefineShape3",
                                 "DefineText2",
                                 "DefineButton2",
                                 "DefineBitsJpeg3",
                                 "DefineBitsLossless2",
                                 "DefineEditText",
                                 "DefineMovie",
                                 "DefineSprite",
                                 "NameCharacter",
                                 "SerialNumber",
                                 "DefineTextFormat",
                                 "FrameLabel",
                                 "Unknown44",
                                 "SoundStreamHead2",
                                 "DefineMorph",
                                 "FrameTag",
                                 "DefineFont2",
                                 "GenCommand",
                                 "DefineCommandObj",
                                 "CharacterSet",
                                 "FontRef",
                                 "Unknown53",
                                 "Unknown54",
                                 "Unknown55",
                                 "ExportAssets",
                                 "ImportAssets",
                                 "EnableDebugger",
                                 "InitClip",
                                 "Embedded Video",
                                 "Video Data",
                                 "NewFontInfo",
                                 "DebugMX1",
                                 "DebugMX2"};
  for (uint32_t code = 0; code <= 64; ++code) EXPECT_EQ(TagName(code), names[code]) << code;
  // 65 is the first code past the named ones; from there the text is built from the number.
  EXPECT_EQ(TagName(65), "TagID=65");
  EXPECT_EQ(TagName(1023), "TagID=1023");
}

TEST_F(TagNamesTest, CategoriesByCode) {
  // Maps each category to its codes in ascending order, the order in which the loop below collects
  // them; vector comparison would reject another order.
  const std::map<std::string, std::vector<uint32_t>> expected = {
      {"Graphic", {2, 22, 32}}, {"Button", {7, 34}},
      {"MovieClip", {39}},      {"Text", {11, 33}},
      {"Action", {12}},         {"Sound", {14, 17, 18, 19}},
      {"Font", {10, 48}},       {"Bitmap", {6, 20, 21, 35, 36}},
      {"ShapeTweening", {46}},  {"Quicktime", {38}},
      {"Imported", {57}},       {"EditableText", {37}},
      {"EmbeddedVideo", {60}}};
  std::map<std::string, std::vector<uint32_t>> found;
  for (uint32_t code = 0; code <= 64; ++code) {
    // Collecting every category but "Other" makes the map comparison work both ways: a missing
    // code fails it, and so does an extra code or an unexpected category.
    if (CategoryName(code) != "Other") found[CategoryName(code)].push_back(code);
    // Within the table, number 0 and the name "Other" must go together. Beyond it they part: code
    // 100 has number 0 but the name "TagID=100".
    EXPECT_EQ(CategoryOf(code) == 0, CategoryName(code) == "Other") << code;
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(CategoryOf(57), 11);
  EXPECT_EQ(CategoryOf(60), 13);
  EXPECT_EQ(CategoryOf(100), 0);
  EXPECT_EQ(CategoryName(100), "TagID=100");
}

TEST_F(TagNamesTest, KeyNames) {
  // Covers three kinds of key: codes with a bracketed name, codes below 32 without one, which show
  // their number as in "<?#9>", and codes above 32, which stand for the character itself, even the
  // unprintable 127.
  const std::pair<int, const char*> cases[] = {
      {1, "<Left>"},   {2, "<Right>"}, {3, "<Home>"},      {4, "<End>"},    {5, "<Insert>"},
      {6, "<Delete>"}, {7, "<Clear>"}, {8, "<Backspace>"}, {13, "<Enter>"}, {14, "<Up>"},
      {15, "<Down>"},  {16, "<PgUp>"}, {17, "<PgDn>"},     {18, "<Tab>"},   {19, "<Escape>"},
      {32, "<Space>"}, {0, "<?#0>"},   {9, "<?#9>"},       {31, "<?#31>"},  {65, "A"},
      {33, "!"},       {127, "\x7F"}};
  for (const auto& [key, name] : cases) EXPECT_EQ(KeyName(key), name) << key;
}

TEST_F(TagNamesTest, ButtonConditions) {
  // The low nine bits are transitions and the bits from 9 up hold a key code: 0x0208 is key 1
  // (<Left>) plus 0x08, and 0x8200 >> 9 is 65, "A". Two transitions can share one event, so 0x0110
  // gives "dragOut" once but two transition names. scriptStyle changes how the key is written.
  const struct {
    uint32_t condition;
    bool scriptStyle;
    const char* events;
    const char* transitions;
  } cases[] = {
      {0x0208, true, "release, keyPress \"<Left>\"", "OverDownToOverUp, keyPress \"<Left>\""},
      {0x0208, false, "release, Key:<Left>", "OverDownToOverUp, Key:<Left>"},
      {0x0110, false, "dragOut", "OverDownToOutDown, OverDownToIdle"},
      {0x00A0, false, "dragOver", "OutDownToOverDown, IdleToOverDown"},
      {0x0047, false, "rollOver, rollOut, press, releaseOutside",
       "IdleToOverUp, OverUpToIdle, OverUpToOverDown, OutDownToIdle"},
      {0x8200 | 0x01, true, "rollOver, keyPress \"A\"", "IdleToOverUp, keyPress \"A\""},
      {0, true, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ButtonEventNames(c.condition, c.scriptStyle), c.events) << c.condition;
    EXPECT_EQ(ButtonTransitionNames(c.condition, c.scriptStyle), c.transitions) << c.condition;
  }
  // States are listed from the highest bit down, each followed by a space, so 5 (4 + 1) gives
  // "Down Up " with the trailing space.
  EXPECT_EQ(ButtonStateNames(15), "Hit Down Over Up ");
  EXPECT_EQ(ButtonStateNames(5), "Down Up ");
  EXPECT_EQ(ButtonStateNames(0), "");
}

TEST_F(TagNamesTest, ClipEvents) {
  // Bits 0 to 9 belong to onClipEvent and bits 10 to 17 to on; a mix yields both keywords, and no
  // flags at all yields onClipEvent. 0x1FFFF sets bits 0 to 16 and so lists all names but
  // keyPress, which is bit 17 and takes its key from the second argument. An unknown bit such as 1
  // << 20 is shown in hex between question marks.
  const struct {
    uint32_t flags;
    int key;
    const char* names;
    const char* keyword;
  } cases[] = {
      {0x101, 0, "load, data", "onClipEvent"},
      {0x401, 0, "load, press", "onClipEvent/on"},
      {0x400, 0, "press", "on"},
      {0, 0, "", "onClipEvent"},
      {0x1FFFF, 0,
       "load, enterFrame, unload, mouseMove, mouseDown, mouseUp, keyDown, keyUp, data, "
       "!ComponentParams!, press, release, releaseOutside, rollOver, rollOut, dragOver, dragOut",
       "onClipEvent/on"},
      {1u << 17, 19, "keyPress \"<Escape>\"", "on"},
      {(1u << 20) | 1, 0, "load ?00100000?", "onClipEvent/on"},
  };
  for (const auto& c : cases) {
    // The keyword is an output argument. Starting from a value no case expects exposes a call that
    // leaves it unset, above all for flags 0.
    std::string keyword = "unset";
    EXPECT_EQ(ClipEventNames(c.flags, c.key, keyword), c.names) << c.flags;
    EXPECT_EQ(keyword, c.keyword) << c.flags;
  }
}

TEST_F(TagNamesTest, SymbolAndSpecialTagTexts) {
  Flash movie;
  test::LoadMovie(movie,
                  Movie()
                      .tag(9, {0x0A, 0xBC, 0xEF})
                      .tag(2, MinimalCharacterBody(TagCode::DefineShape, 5))
                      .tag(39, test::SpriteBody(6, 2, test::Tags().showFrame().showFrame().end()))
                      .tag(57, test::ImportAssetsBody("lib.swf", {{7, "imp"}}))
                      .tag(56, test::ExportAssetsBody({{6, "clip"}, {6, "alias"}}))
                      .tag(24, Bytes().raw("\x01pw"))
                      .tag(12, {0})
                      .showFrame()
                      .end()
                      .fws());
  // A load that logged something would make the texts below meaningless, so the test stops here.
  ASSERT_TRUE(Log().empty());
  const Dict& dict = movie.MovieDict;
  Tag* shape = dict.FindChrTag(5);
  Tag* sprite = dict.FindChrTag(6);
  Tag* import = dict.FindChrTag(7);
  EXPECT_EQ(SymbolText(shape), "Symbol 5 Graphic");
  // Both export names of character 6 are gathered into the brackets, in the order of the
  // ExportAssets tag.
  EXPECT_EQ(SymbolText(sprite), "Symbol 6 MovieClip [clip, alias]");
  EXPECT_EQ(SymbolText(import), "Symbol 7 Imported [imp]");
  // Six tags come before DoAction in the file, but it is tag 1 of the frame; the others are looked
  // up in the dictionary. Having no character ID, it is described by its tag name.
  EXPECT_EQ(SymbolText(movie.Frames.GetFrame(1)->GetTag(1)), "Tag:DoAction");
  EXPECT_EQ(SymbolText(nullptr), "?");
  EXPECT_EQ(SymbolDetails(sprite), "2 frames");
  EXPECT_EQ(SymbolDetails(import), "from \"lib.swf\"");
  EXPECT_EQ(SymbolDetails(shape), "");

  EXPECT_EQ(SpecialTagText(dict.FindSpeTag(9)), "#0ABCEF");
  // The text for the ExportAssets tag names its first entry, unlike the symbol text above, which
  // lists both names.
  EXPECT_EQ(SpecialTagText(dict.FindSpeTag(56)), "Symbol 6 as \"clip\"");
  EXPECT_EQ(SpecialTagText(import), "Symbol 7 as \"imp\" from \"lib.swf\"");
  // The unprintable byte 0x01 is shown as an underscore but still counts in the length.
  EXPECT_EQ(SpecialTagText(dict.FindSpeTag(24)), "3 bytes \"_pw\"");
  EXPECT_EQ(SpecialTagText(nullptr), "?");
}

}  // namespace
}  // namespace trevanne
