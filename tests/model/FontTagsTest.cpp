/*
 * Loads movies with one font and checks its glyphs, its name, its character codes and the bytes
 * written back. DefineFont carries outlines alone and gets its name and codes from separate
 * information tags, while DefineFont2 holds everything itself. Many cases are cut short or
 * inconsistent on purpose: parsing may then give fewer glyphs or codes, yet the body must still be
 * written exactly as it was read.
 */
#include "model/FontTags.h"

#include "model/Dict.h"
#include "model/TagNames.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"
#include "tests/support/TagTesting.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::DefineFontBody;
using test::FontInfoBody;
using test::Glyph;
using test::Movie;

class FontTagsTest : public test::ModelTest {};

// The edges are steps from the previous point and add up to zero, so the outline closes where it
// began.
const ByteVec kTriangle = Glyph(0, 0, {{100, 0}, {0, 100}, {-100, -100}});
// One edge gives two records with the move, against four for the triangle, so the two glyphs can
// be told apart by their counts.
const ByteVec kBar = Glyph(10, 10, {{0, 50}});

// A DefineText of "Hi" in font 1: two glyphs at indices 0 and 1.
ByteVec HiText(uint16_t id) {
  test::TextStyle style;
  style.flags = 0x88, style.font = 1, style.height = 240;
  // The two bytes after the matrix are the bit widths used below: one bit is enough for glyph
  // indices 0 and 1, and eight signed bits hold the advances 100 and 120. The closing zero ends
  // the list of text records.
  return Bytes()
      .u16(id)
      .add(test::Rect(12, 0, 2000, 0, 400))
      .add(test::NoMatrix())
      .u8(1)
      .u8(8)
      .add(style.bytes())
      .add(test::GlyphRun(2, {{0, 100}, {1, 120}}, 1, 8))
      .u8(0);
}

template <class T>
T* Character(Flash& movie, int32_t id) {
  // Gives null when the character is of another class, so callers check the result before they use
  // it.
  return dynamic_cast<T*>(movie.MovieDict.FindChrTag(id));
}

TEST_F(FontTagsTest, FontWithItsInformationRoundTripsAndNamesItself) {
  // The tags already stand in the order in which the writer puts them, which is what allows the
  // saved file to be compared byte for byte.
  const ByteVec file = Movie()
                           .tag(10, DefineFontBody(1, {kTriangle, kBar}))
                           .tag(13, FontInfoBody(1, "Arial", 0, {'H', 'i'}))
                           .tag(11, HiText(2))
                           .tag(4, Bytes().u16(2).u16(1).u8(0))
                           .showFrame()
                           .end()
                           .fws();
  Flash movie;
  test::LoadMovie(movie, file);
  auto* font = Character<DefineFontTag>(movie, 1);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->GlyphCount(), 2);
  EXPECT_EQ(font->Glyphs.GetAs<ShapeX>(1)->Count(), 4);  // the move and three edges
  EXPECT_EQ(font->Glyphs.GetAs<ShapeX>(2)->Count(), 2);
  const auto* info = dynamic_cast<DefineFontInfoTag*>(movie.MovieDict.FindSpeTag(13));
  ASSERT_NE(info, nullptr);
  // The information tag names the font by ID 1 in the file; once loaded, the link is the font's
  // key.
  EXPECT_EQ(info->RelatedVirID, font->VirID);
  EXPECT_EQ(info->CodeTable.Items(), (std::vector<uint16_t>{'H', 'i'}));
  // The font tag has no name of its own, so this one comes from the information tag tied to it.
  EXPECT_EQ(SymbolDetails(font), "2 outlines \"Arial\"");
  EXPECT_EQ(test::SavedBytes(movie), file);
  EXPECT_TRUE(Log().empty());
}

// A null question means that none may be asked, and this is checked exactly. A null warning just
// means that the log is not looked at.
struct FontBodyCase {
  const char* what;
  ByteVec body;  // after the ID
  int glyphs;
  const char* question;
  const char* warning;
};

TEST_F(FontTagsTest, FontBodiesAreWrittenBackAsReadWhateverTheirGlyphsGave) {
  // Three bytes go from the end of the second triangle, which leaves its earlier records readable.
  // The shape removed further down goes completely, so that glyph has nothing to start from.
  ByteVec cut = DefineFontBody(1, {kTriangle, kTriangle});
  cut.resize(cut.size() - 3);
  ByteVec missing = DefineFontBody(1, {kTriangle, kBar});
  missing.resize(missing.size() - kBar.size());
  // The first offset divided by two gives the number of glyphs. An offset of 5 is odd and brings a
  // question, but still counts as 2. An offset of 2 promises one glyph, yet the data ends there
  // and the font stays empty without a question.
  const FontBodyCase cases[] = {
      {"odd first offset", Bytes().u16(5).u16(9).add(kTriangle).add(kBar), 2,
       "DefineFontTag.ImportBodyFrom: (ofstab0 mod 2)<>0", nullptr},
      {"two bytes", Bytes().u16(2), 0, nullptr, nullptr},
      // The record the data ends in is dropped; the glyph keeps the records before it.
      {"last glyph cut", ByteVec(cut.begin() + 2, cut.end()), 2,
       "ShapeX.ImportFrom: error importing shape record", nullptr},
      // Not even the bit counts of the last glyph are there: the glyph is dropped.
      {"last glyph missing", ByteVec(missing.begin() + 2, missing.end()), 1, nullptr,
       "DefineFontTag.ImportBodyFrom:error importing shape"},
  };
  for (const auto& c : cases) {
    // The log and the questions outlive the movie, so both are cleared to keep one case from
    // answering for another.
    Errors().ResetErrors();
    platform.questions.clear();
    // Puts back the ID that the table leaves out; the cut bodies had theirs removed by starting
    // two bytes in.
    const ByteVec body = Bytes().u16(1).add(c.body);
    Flash movie;
    test::LoadMovie(movie, Movie().tag(10, body).showFrame().end().fws());
    auto* font = Character<DefineFontTag>(movie, 1);
    ASSERT_NE(font, nullptr) << c.what;
    EXPECT_EQ(font->GlyphCount(), c.glyphs) << c.what;
    // The bytes must not be rebuilt from the glyphs, because dropped records and glyphs would then
    // be missing from the saved file.
    EXPECT_EQ(font->BodyBytes(), body) << c.what;
    EXPECT_EQ(platform.questions,
              c.question ? std::vector<std::string>{c.question} : std::vector<std::string>{})
        << c.what;
    EXPECT_TRUE(!c.warning || test::WasWarned(c.warning)) << c.what;
  }
}

test::Font2 Verdana() {
  test::Font2 f;
  // 0x80 announces the layout and 0x04 two-byte codes, which the code 0x263A needs.
  f.id = 1, f.flags = 0x80 | 0x04, f.language = 1, f.name = "Verdana";
  f.glyphs = {kTriangle, kBar};
  f.codes = {0x41, 0x263A};
  // Advances and rectangles come in glyph order, one for each of the two glyphs. The kerning pairs
  // follow their own count.
  f.layout = Bytes()
                 .u16(900)
                 .u16(200)
                 .u16(30)  // ascent, descent, leading
                 .u16(1000)
                 .u16(500)  // advances
                 .add(test::Rect(12, 0, 1000, -900, 0))
                 .add(test::Rect(7, 10, 60, 10, 60))
                 .u16(1)
                 .u16(0x41)
                 .u16(0x263A)
                 .u16(static_cast<uint16_t>(-40));  // one kerning pair
  return f;
}

TEST_F(FontTagsTest, DefineFont2ReadsNameCodesAndLayout) {
  const ByteVec body = Verdana().body();
  Flash movie;
  test::LoadMovie(movie, Movie().tag(48, body).showFrame().end().fws());
  auto* font = Character<DefineFont2Tag>(movie, 1);
  ASSERT_NE(font, nullptr);
  // The language byte follows the flag byte and is kept as the upper half: language 1 and flags
  // 0x84 make 0x0184.
  EXPECT_EQ(font->Flags, 0x0184);
  EXPECT_EQ(font->FontName, "Verdana");
  EXPECT_EQ(font->GlyphCount(), 2);
  EXPECT_EQ(font->Codes.Items(), (std::vector<uint16_t>{0x41, 0x263A}));
  EXPECT_EQ(std::tie(font->Ascent, font->Descent, font->Leading), std::make_tuple(900, 200, 30));
  EXPECT_EQ(font->Advances.Items(), (std::vector<uint16_t>{1000, 500}));
  ASSERT_EQ(font->GlyphBounds.Count(), 2);
  EXPECT_EQ(font->GlyphBounds.GetAs<SwfRect>(1)->Ymin, -900);
  // A pair takes three entries in a flat list: left code, right code, adjustment. The adjustment
  // of -40 is held unsigned, as 65496.
  EXPECT_EQ(font->Kerning.Items(),
            (std::vector<uint16_t>{0x41, 0x263A, static_cast<uint16_t>(-40)}));
  EXPECT_EQ(SymbolDetails(font), "2 outlines \"Verdana\"");
  EXPECT_EQ(font->BodyBytes(), body);
  SwfRect bounds;
  // The reported bounds are a fixed-looking square around the origin, far larger than the glyph
  // rectangles in the layout, such as 0 to 1000 by -900 to 0.
  font->GetBounds(bounds);
  EXPECT_EQ(std::tie(bounds.Xmin, bounds.Xmax, bounds.Ymin, bounds.Ymax),
            std::make_tuple(-1600, 1600, -1600, 1600));
  EXPECT_TRUE(Log().empty());
}

TEST_F(FontTagsTest, DamagedDefineFont2StillRoundTripsExactly) {
  test::Font2 wide = Verdana();
  wide.flags |= 0x08;  // wide offsets
  // The shortest body ends inside the offset table: 14 bytes come before it and two four-byte
  // offsets need 8 more, so 20 bytes fall two short.
  for (size_t keep : {20u, 40u, 60u}) {
    ByteVec body = wide.body();
    // Makes sure that resize cuts the body; on a shorter one it would append zeros instead.
    ASSERT_GT(body.size(), keep);
    body.resize(keep);
    Flash movie;
    test::LoadMovie(movie, Movie().tag(48, body).showFrame().end().fws());
    auto* font = Character<DefineFont2Tag>(movie, 1);
    ASSERT_NE(font, nullptr) << keep;
    EXPECT_EQ(font->BodyBytes(), body) << keep;
  }
  // Questions from the three loads are collected together, so this asks for at least one failed
  // body among them.
  EXPECT_TRUE(test::WasAsked("Tag.ImportFrom:Error importing tag body"));
}

// Written so by real tools; --strict must still load the movie whole.
TEST_F(FontTagsTest, ALayoutThatEndsAfterTheAdvancesIsAFontWithoutBounds) {
  test::Font2 font = Verdana();
  // Ascent, descent and leading, then one advance for each of the two glyphs, and nothing after
  // that: no rectangles and no kerning count.
  font.layout = Bytes().u16(900).u16(200).u16(30).u16(1000).u16(500);
  const ByteVec body = font.body();
  // A refusal would stop the load at the first question, so the movie can load whole just because
  // none is asked.
  platform.answers = {Answer::No};
  Flash movie;
  test::LoadMovie(movie, Movie().tag(48, body).showFrame().end().fws());
  auto* loaded = Character<DefineFont2Tag>(movie, 1);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Advances.Items(), (std::vector<uint16_t>{1000, 500}));
  EXPECT_EQ(loaded->GlyphBounds.Count(), 0);
  EXPECT_EQ(loaded->Kerning.Count(), 0);
  EXPECT_EQ(loaded->BodyBytes(), body);
  EXPECT_TRUE(platform.questions.empty()) << platform.questions.front();
  // Exactly one warning: the short layout is reported, but it does not count as a damaged tag.
  EXPECT_EQ(Log(), std::vector<std::string>{
                       "DefineFont2Tag.ImportBodyFrom: layout without bounds and kerning. "
                       "[Warning]"});
}

TEST_F(FontTagsTest, DeviceFontMayEndAfterItsGlyphCount) {
  // The glyph count of zero is the last field. No offset to a code table follows, and the reader
  // must not look for one.
  const ByteVec body = Bytes().u16(1).u8(0).u8(0).u8(4).raw("Sans").u16(0);
  Flash movie;
  test::LoadMovie(movie, Movie().tag(48, body).showFrame().end().fws());
  auto* font = Character<DefineFont2Tag>(movie, 1);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->FontName, "Sans");
  EXPECT_EQ(font->GlyphCount(), 0);
  EXPECT_EQ(font->BodyBytes(), body);
  EXPECT_TRUE(Log().empty());
}

struct InfoCase {
  const char* what;
  uint16_t code;
  bool fontKnown;
  ByteVec body;
  std::vector<uint16_t> codes;
};

TEST_F(FontTagsTest, CodeTableLengthOfTheInformationTags) {
  // Code 13 takes its length from the font, so two glyphs leave the third code unread and an
  // unknown font gives no codes. Code 62 without a font takes what is left in the tag. With wide
  // codes, five bytes make two codes, and the last byte stays over.
  const InfoCase cases[] = {
      {"glyph count of the font", 13, true, FontInfoBody(1, "A", 0, {'a', 'b', 'c'}), {'a', 'b'}},
      {"wide codes",
       13,
       true,
       FontInfoBody(1, "A", 0x01, Bytes().u16(0x263A).u16(0x41)),
       {0x263A, 0x41}},
      {"unknown font reads none", 13, false, FontInfoBody(1, "A", 0, {'a', 'b', 'c'}), {}},
      {"version 2, unknown font: what remains",
       62,
       false,
       FontInfoBody(1, "A", 0, {'a', 'b', 'c'}, 1),
       {'a', 'b', 'c'}},
      {"version 2, wide, unknown font",
       62,
       false,
       FontInfoBody(1, "A", 0x01, Bytes().u16(7).u16(8).u8(9), 1),
       {7, 8}},
  };
  for (const auto& c : cases) {
    const uint16_t code = c.code;
    Movie m;
    // Without this tag, ID 1 in the information tag has no font to refer to.
    if (c.fontKnown) m.tag(10, DefineFontBody(1, {kTriangle, kBar}));
    Flash movie;
    test::LoadMovie(movie, m.tag(code, c.body).showFrame().end().fws());
    auto* info = dynamic_cast<DefineFontInfoTag*>(movie.MovieDict.FindSpeTag(code));
    ASSERT_NE(info, nullptr) << c.what;
    EXPECT_TRUE(info->Parsed) << c.what;
    EXPECT_EQ(info->CodeTable.Items(), c.codes) << c.what;
    // Unread codes and odd bytes are still written back, and an unknown font's ID is recovered
    // from what was read.
    EXPECT_EQ(info->BodyBytes(), c.body) << c.what;
  }
  // The log is not cleared between the cases, so these warnings may come from different rows.
  EXPECT_TRUE(test::WasWarned("Related Character 1 not found for DefineFontInfo"));
  EXPECT_TRUE(test::WasWarned("Related Character 1 not found for NewFontInfo"));
  EXPECT_TRUE(test::WasWarned("DefineFontInfoTag.ExportBodyTo:recovering FontID"));
}

TEST_F(FontTagsTest, NameOfAnInformationTagThatFailedToParse) {
  // The font has two glyphs, the table only one code: the parse fails after the name.
  const ByteVec file = Movie()
                           .tag(10, DefineFontBody(1, {kTriangle, kBar}))
                           .tag(13, FontInfoBody(1, "Courier", 0, {'x'}))
                           .tag(13, Bytes().u16(1))
                           .showFrame()
                           .end()
                           .fws();
  Flash movie;
  test::LoadMovie(movie, file);
  // Special tags are numbered in file order: the first has a name but too few codes, the second
  // ends after the font ID.
  const auto* cut = dynamic_cast<DefineFontInfoTag*>(movie.MovieDict.GetSpeTag(1));
  const auto* empty = dynamic_cast<DefineFontInfoTag*>(movie.MovieDict.GetSpeTag(2));
  // Both casts must have succeeded before the pointers are used.
  ASSERT_TRUE(cut && empty);
  EXPECT_FALSE(cut->Parsed);
  // The name was read before the codes ran out and stays available although Parsed is false. A tag
  // that ends before its name shows question marks instead.
  EXPECT_EQ(cut->NameText(), "Courier");
  EXPECT_EQ(empty->NameText(), "???");
  EXPECT_TRUE(test::WasAsked("Tag.ImportFrom:Error importing tag body"));
}

TEST_F(FontTagsTest, FontIsWrittenBeforeItsInformationTags) {
  const ByteVec file = Movie()
                           .tag(10, DefineFontBody(1, {kTriangle, kBar}))
                           .tag(13, FontInfoBody(1, "Arial", 0, {'a', 'b'}))
                           .tag(62, FontInfoBody(1, "Arial", 0, {'c', 'd'}, 1))
                           .tag(11, HiText(2))
                           .tag(4, Bytes().u16(2).u16(1).u8(0))
                           .showFrame()
                           .end()
                           .fws();
  Flash movie;
  test::LoadMovie(movie, file);
  // Just the codes are compared, since the order changes: 62 is written ahead of 13, although the
  // file has them the other way round. Both still come after font 10 and before text 11, and the
  // list ends with ShowFrame 1 and End 0.
  EXPECT_EQ(test::TagCodes(test::SavedBytes(movie)),
            (std::vector<uint16_t>{10, 62, 13, 11, 4, 1, 0}));
  // Both information tags add their name, so equal names appear twice.
  EXPECT_EQ(SymbolDetails(Character<DefineFontTag>(movie, 1)), "2 outlines \"Arial\" \"Arial\"");
}

}  // namespace
}  // namespace trevanne
