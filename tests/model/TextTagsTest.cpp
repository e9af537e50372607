#include "model/TextTags.h"

#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

#include "model/Dict.h"
#include "model/MovieDump.h"
#include "model/TagNames.h"
#include "swf/TagDump.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"
#include "tests/support/TagTesting.h"
#include "tests/support/TestVectors.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::GlyphRun;
using test::Movie;
using test::TextStyle;

class TextTagsTest : public test::ModelTest {};

const ByteVec kGlyph = test::Glyph(0, 0, {{100, 0}});

struct Entry {
  int32_t index, advance;
  bool operator==(const Entry&) const = default;
};

// A record as values: a style (font, colour, offsets, height) or a run of glyphs.
struct RecordValues {
  bool style;
  uint8_t flags;
  int32_t font;
  uint32_t rgba;
  int16_t x, y;
  uint16_t height;
  std::vector<Entry> entries;
};

std::vector<RecordValues> ValuesOf(const TextRecXList& list) {
  std::vector<RecordValues> out;
  for (oBaseObj* obj : list.Items()) {
    if (obj->ObjectID == ObjID::TextRec0) {
      RecordValues v{false, 0, 0, 0, 0, 0, 0, {}};
      for (const Long2& e : static_cast<TextRec0*>(obj)->Entries.Items())
        v.entries.push_back({e.a, e.b});
      out.push_back(v);
      continue;
    }
    const auto* s = static_cast<TextRec1X*>(obj);
    const uint32_t rgba =
        static_cast<uint32_t>(s->Color.R) << 24 | s->Color.G << 16 | s->Color.B << 8 | s->Color.A;
    out.push_back({true,
                   s->Flags,
                   s->Has(TextRec1X::HasFont) ? s->Font.IdAsRead : 0,
                   rgba,
                   s->XOffset,
                   s->YOffset,
                   s->TextHeight,
                   {}});
  }
  return out;
}

void Fill(TextRecXList& list, const std::vector<RecordValues>& values) {
  for (const auto& v : values) {
    if (!v.style) {
      auto* run = NewObj<TextRec0>(nullptr);
      for (const Entry& e : v.entries) run->Entries.AddItem({e.index, e.advance});
      list.AddObj(run);
      continue;
    }
    auto* s = NewObj<TextRec1X>(nullptr, list.WithAlpha);
    s->Flags = v.flags, s->Font.IdAsRead = v.font, s->XOffset = v.x, s->YOffset = v.y,
    s->TextHeight = v.height;
    s->Color.R = v.rgba >> 24, s->Color.G = v.rgba >> 16 & 255, s->Color.B = v.rgba >> 8 & 255,
    s->Color.A = v.rgba & 255;
    list.AddObj(s);
  }
}

// The colour counts only where the style record has one.
bool operator==(const RecordValues& a, const RecordValues& b) {
  return std::tie(a.style, a.flags, a.font, a.x, a.y, a.height, a.entries) ==
             std::tie(b.style, b.flags, b.font, b.x, b.y, b.height, b.entries) &&
         (!a.style || !(a.flags & 0x04) || a.rgba == b.rgba);
}

void PrintTo(const RecordValues& v, std::ostream* os) {
  *os << (v.style ? "style" : "glyphs") << " flags " << int{v.flags} << " font " << v.font
      << " rgba " << v.rgba << " at " << v.x << "," << v.y << " height " << v.height << " entries";
  for (const Entry& e : v.entries) *os << " " << e.index << ":" << e.advance;
}

struct ListContext {
  bool withAlpha = false;
};
using TextRecordVectors = test::VectorCodec<TextRecXList, std::vector<RecordValues>, ListContext>;

TEST_F(TextTagsTest, RecordsBothDirections) {
  TextStyle full;
  full.flags = 0x8F, full.font = 3, full.color = {0x10, 0x20, 0x30}, full.x = -40, full.y = 300,
  full.height = 240;
  TextStyle alpha;
  alpha.flags = 0x84, alpha.color = {1, 2, 3, 0x80};
  const TextRecordVectors codec{
      .make =
          [](const auto& row) {
            auto list = std::make_shared<TextRecXList>();
            list->WithAlpha = row.context.withAlpha;
            return list;
          },
      .write = [](TextRecXList& list, SwfStream& s, const auto&) { list.ExportTo(s); },
      .read = [](TextRecXList& list, SwfStream& s, const auto&) { list.ImportFrom(s, nullptr); },
      .values = [](TextRecXList& list) { return ValuesOf(list); },
  };
  const auto records = [](const std::vector<RecordValues>& values) {
    return [values](TextRecXList& list) { Fill(list, values); };
  };
  const std::vector<RecordValues> styled = {{true, 0x8F, 3, 0x102030FF, -40, 300, 240, {}},
                                            {false, 0, 0, 0, 0, 0, 0, {{0, 100}, {5, -20}}}};
  const std::vector<RecordValues> withAlpha = {{true, 0x84, 0, 0x01020380, 0, 0, 0, {}},
                                               {false, 0, 0, 0, 0, 0, 0, {{1, 0}}}};
  const std::vector<RecordValues> glyphsOnly = {{false, 0, 0, 0, 0, 0, 0, {{2, 3}}}};
  test::CheckBothDirections(
      codec,
      {
          {"a style and a run",
           Bytes().u8(3).u8(8).add(full.bytes()).add(GlyphRun(2, {{0, 100}, {5, -20}}, 3, 8)).u8(0),
           records(styled), styled},
          {"a style with alpha",
           Bytes().u8(1).u8(1).add(alpha.bytes()).add(GlyphRun(1, {{1, 0}}, 1, 1)).u8(0),
           records(withAlpha),
           withAlpha,
           {true}},
          // A text record list of a version 1 movie without any style: glyph counts in 7 bits.
          {"glyphs without a style", Bytes().u8(2).u8(3).add(GlyphRun(1, {{2, 3}}, 2, 3)).u8(0),
           records(glyphsOnly), glyphsOnly},
      });
}

TEST_F(TextTagsTest, WiderFieldsThanNeededReEncodeToTheSameValues) {
  TextStyle style;
  style.flags = 0x88, style.font = 1, style.height = 200;
  const ByteVec wide =
      Bytes().u8(16).u8(20).add(style.bytes()).add(GlyphRun(2, {{1, 7}, {3, -9}}, 16, 20)).u8(0);
  TextRecXList list;
  test::ReadFrom(wide, [&](SwfStream& s) { list.ImportFrom(s, nullptr); });
  const ByteVec written = test::Written([&](SwfStream& s) { list.ExportTo(s); });
  EXPECT_EQ(
      written,
      Bytes().u8(2).u8(5).add(style.bytes()).add(GlyphRun(2, {{1, 7}, {3, -9}}, 2, 5)).u8(0).vec());
  TextRecXList again;
  test::ReadFrom(written, [&](SwfStream& s) { again.ImportFrom(s, nullptr); });
  EXPECT_EQ(ValuesOf(again), ValuesOf(list));
}

TEST_F(TextTagsTest, GlyphCountAfterAStyleRecordTakesTheWholeByte) {
  std::vector<std::pair<uint32_t, int32_t>> many(133, {1, 2});
  test::Bits run;
  run.u(0x85, 8);
  for (const auto& [i, a] : many) run.u(i, 1).s(a, 3);
  TextStyle style;
  style.flags = 0x80;
  const ByteVec bytes = Bytes()
                            .u8(1)
                            .u8(3)
                            .add(style.bytes())
                            .add(run.bytes())
                            .add(GlyphRun(0x03, {{1, 2}, {1, 2}, {1, 2}}, 1, 3))
                            .u8(0);
  TextRecXList list;
  test::ReadFrom(bytes, [&](SwfStream& s) { list.ImportFrom(s, nullptr); });
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetAs<TextRec0>(2)->Entries.Count(), 133);
  EXPECT_EQ(list.GetAs<TextRec0>(3)->Entries.Count(), 3);
  EXPECT_EQ(test::Written([&](SwfStream& s) { list.ExportTo(s); }), bytes);
}

TEST_F(TextTagsTest, DamagedRecordAsksAndTheRestIsRead) {
  // The style record claims a font but the body ends in its field.
  const ByteVec body = Bytes()
                           .u16(2)
                           .add(test::Rect(1, 0, 0, 0, 0))
                           .add(test::NoMatrix())
                           .u8(1)
                           .u8(1)
                           .add(GlyphRun(1, {{1, 0}}, 1, 1))
                           .u8(0x88)
                           .u8(1);
  Flash movie;
  test::LoadMovie(movie, Movie().tag(11, body).showFrame().end().fws());
  const auto* text = dynamic_cast<DefineTextTag*>(movie.MovieDict.FindChrTag(2));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Records.Count(), 1);
  EXPECT_EQ(platform.questions,
            std::vector<std::string>{"TextRecXList.ImportFrom: error importing text record"});
}

// A movie with font 1 (two glyphs), the given information tags, and text 2 of the given records.
Flash* TextMovie(Flash& movie, uint16_t fontCode,
                 const std::vector<std::pair<uint16_t, ByteVec>>& infos, const ByteVec& records) {
  Movie m;
  if (fontCode == 10) m.tag(10, test::DefineFontBody(1, {kGlyph, kGlyph}));
  if (fontCode == 48) {
    test::Font2 f;
    f.glyphs = {kGlyph, kGlyph};
    f.codes = {'O', 'K'};
    m.tag(48, f.body());
  }
  if (fontCode == 37) m.tag(37, Bytes().u16(1).add(test::Rect(1, 0, 0, 0, 0)).u16(0).u8(0));
  for (const auto& [code, body] : infos) m.tag(code, body);
  m.tag(11, Bytes().u16(2).add(test::Rect(1, 0, 0, 0, 0)).add(test::NoMatrix()).add(records));
  test::LoadMovie(movie, m.showFrame().end().fws());
  return &movie;
}

ByteVec StyleOf(uint16_t font) {
  TextStyle style;
  style.flags = 0x88, style.font = font, style.height = 100;
  return style.bytes();
}

struct RecoveryCase {
  const char* what;
  uint16_t fontCode;
  std::vector<std::pair<uint16_t, ByteVec>> infos;
  ByteVec records;
  std::string text;
};

TEST_F(TextTagsTest, TextIsRecoveredThroughTheCodeTables) {
  const ByteVec hi = test::FontInfoBody(1, "A", 0, {'H', 'i'});
  const ByteVec yo = test::FontInfoBody(1, "A", 0, {'Y', 'o'}, 0);
  const ByteVec run01 = GlyphRun(2, {{0, 1}, {1, 1}}, 1, 2);
  const RecoveryCase cases[] = {
      {"font information",
       10,
       {{13, hi}},
       Bytes().u8(1).u8(2).add(StyleOf(1)).add(run01).u8(0),
       "Hi"},
      {"the version 2 information wins",
       10,
       {{13, hi}, {62, yo}},
       Bytes().u8(1).u8(2).add(StyleOf(1)).add(run01).u8(0),
       "Yo"},
      {"beyond the table",
       10,
       {{13, hi}},
       Bytes().u8(2).u8(2).add(StyleOf(1)).add(GlyphRun(2, {{1, 1}, {2, 1}}, 2, 2)).u8(0),
       "i?"},
      {"font without information",
       10,
       {},
       Bytes().u8(1).u8(2).add(StyleOf(1)).add(run01).u8(0),
       ""},
      {"own code table", 48, {}, Bytes().u8(1).u8(2).add(StyleOf(1)).add(run01).u8(0), "OK"},
      {"glyphs before any font",
       48,
       {},
       Bytes().u8(1).u8(2).add(GlyphRun(1, {{0, 1}}, 1, 2)).add(StyleOf(1)).add(run01).u8(0),
       "OK"},
      {"not a font", 37, {}, Bytes().u8(1).u8(2).add(StyleOf(1)).add(run01).u8(0), ""},
  };
  for (const auto& c : cases) {
    Flash movie;
    TextMovie(movie, c.fontCode, c.infos, c.records);
    const auto* text = dynamic_cast<DefineTextTag*>(movie.MovieDict.FindChrTag(2));
    ASSERT_NE(text, nullptr) << c.what;
    EXPECT_EQ(text->Text(), c.text) << c.what;
    EXPECT_EQ(SymbolDetails(text), c.text.empty() ? "" : "\"" + c.text + "\"") << c.what;
  }
}

TEST_F(TextTagsTest, TextWritesItsFontsFirstAndRecoversAFontDefinedLater) {
  const ByteVec records =
      Bytes().u8(1).u8(2).add(StyleOf(1)).add(GlyphRun(1, {{1, 1}}, 1, 2)).u8(0);
  const ByteVec text =
      Bytes().u16(2).add(test::Rect(1, 0, 0, 0, 0)).add(test::NoMatrix()).add(records);
  const ByteVec font = test::DefineFontBody(1, {kGlyph, kGlyph});
  const ByteVec place = Bytes().u16(2).u16(1).u8(0);
  const ByteVec before = Movie().tag(10, font).tag(11, text).tag(4, place).showFrame().end().fws();
  EXPECT_EQ(test::Resaved(before), before);
  EXPECT_TRUE(Log().empty());

  const ByteVec after = Movie().tag(11, text).tag(10, font).tag(4, place).showFrame().end().fws();
  // The font that the text could not find in front of it is kept, after the frame's tags.
  EXPECT_EQ(test::TagCodes(test::Resaved(after)), (std::vector<uint16_t>{11, 4, 10, 1, 0}));
  EXPECT_TRUE(test::WasWarned("TextRec1X.ExportTo:recovering fontID"));
}

TEST_F(TextTagsTest, DumpShowsTheRecoveredTextAndTheWidthsOnlyOnRequest) {
  Flash movie;
  TextMovie(movie, 10, {{13, test::FontInfoBody(1, "A", 0, {'H', 'i'})}},
            Bytes().u8(1).u8(2).add(StyleOf(1)).add(GlyphRun(2, {{0, 1}, {1, 1}}, 1, 2)).u8(0));
  Tag* text = movie.MovieDict.FindChrTag(2);
  for (bool widths : {false, true}) {
    DumpWriter w(6, widths);
    DumpTag(w, *text);
    const std::string& out = w.Result();
    EXPECT_NE(out.find("\n  text: \"Hi\"\n"), std::string::npos) << out;
    EXPECT_NE(out.find("glyphs 2: index/advance 0/1 1/1"), std::string::npos) << out;
    EXPECT_EQ(out.find("glyph bits: 1") != std::string::npos, widths) << out;
  }
}

ByteVec EditText(uint16_t flags, const ByteVec& fields) {
  return Bytes().u16(3).add(test::Rect(12, -40, 2000, 0, 400)).u16(flags).add(fields);
}

TEST_F(TextTagsTest, EditTextRoundTripsFieldByField) {
  const ByteVec all = EditText(0x2000 | 0x80 | 0x04 | 0x02 | 0x01 | 0x0800, Bytes()
                                                                                .u16(1)
                                                                                .u16(240)
                                                                                .u8(1)
                                                                                .u8(2)
                                                                                .u8(3)
                                                                                .u8(4)
                                                                                .u16(20)
                                                                                .u8(2)
                                                                                .u16(10)
                                                                                .u16(20)
                                                                                .u16(30)
                                                                                .u16(40)
                                                                                .str("score")
                                                                                .str("0"));
  const ByteVec file = Movie()
                           .tag(10, test::DefineFontBody(1, {kGlyph}))
                           .tag(37, all)
                           .tag(4, Bytes().u16(3).u16(1).u8(0))
                           .tag(37, Bytes().u16(4).add(test::Rect(1, 0, 0, 0, 0)).u16(0).str(""))
                           .tag(4, Bytes().u16(4).u16(2).u8(0))
                           .showFrame()
                           .end()
                           .fws();
  Flash movie;
  test::LoadMovie(movie, file);
  auto* edit = dynamic_cast<DefineEditTextTag*>(movie.MovieDict.FindChrTag(3));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(std::tie(edit->FontHeight, edit->MaxLength, edit->Align, edit->Leading),
            std::make_tuple(240, 20, 2, 40));
  EXPECT_EQ(edit->TextColor.A, 4);
  EXPECT_EQ(edit->AlignName(), "Center");
  EXPECT_EQ(SymbolDetails(edit), "(score) \"0\"");
  EXPECT_EQ(SymbolDetails(movie.MovieDict.FindChrTag(4)), "\"\"");
  SwfRect bounds;
  edit->GetBounds(bounds);
  EXPECT_EQ(std::tie(bounds.Xmin, bounds.Xmax), std::make_tuple(-40, 2000));
  const ByteVec saved = test::SavedBytes(movie);
  EXPECT_EQ(test::SplitTags(saved), test::SplitTags(file));
  EXPECT_EQ(saved, file);
  EXPECT_TRUE(Log().empty());
}

TEST_F(TextTagsTest, AlignmentNames) {
  const std::pair<uint8_t, const char*> names[] = {
      {0, "Left"}, {1, "Right"}, {2, "Center"}, {3, "Justify"}, {7, "?7"}};
  for (const auto& [align, name] : names) {
    DefineEditTextTag edit;
    edit.Align = align;
    EXPECT_EQ(edit.AlignName(), name);
  }
}

TEST_F(TextTagsTest, EditTextRecoversAFontDefinedLater) {
  const ByteVec edit = EditText(0x01, Bytes().u16(9).u16(240).str("v"));
  const ByteVec file =
      Movie().tag(37, edit).tag(4, Bytes().u16(3).u16(1).u8(0)).showFrame().end().fws();
  EXPECT_EQ(test::SplitTags(test::Resaved(file)).front().body, edit);
  EXPECT_TRUE(test::WasWarned("DefineEditTextTag.ExportBodyTo:recovering FontID"));
}

}  // namespace
}  // namespace trevanne
