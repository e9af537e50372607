/*
 * Builds small SWF movies in memory, loads them into a Flash and checks what the bitmap tags
 * report and save. Bounds are read from the headers of the image data, with a default size for
 * data that gives none. The saving tests split the written movie into tags again and compare codes
 * and bodies with what went in. Each movie has to be loaded before its dictionary can be searched
 * or its bytes saved.
 */
#include "model/BitmapTags.h"

#include "model/Dict.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"
#include "tests/support/TagTesting.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::Jpeg;
using test::Movie;

class BitmapTagsTest : public test::ModelTest {};

// The bounds of character 1 of a movie that holds only the given tag.
std::tuple<int32_t, int32_t, int32_t, int32_t> BoundsOf(uint16_t code, const ByteVec& body,
                                                        const SwfRect& start = SwfRect(1, 2, 3,
                                                                                       4)) {
  // The results come back in the order Xmin, Xmax, Ymin, Ymax, the same order as the arguments of
  // start. A caller can therefore recognise a rectangle that GetBounds left untouched: it still
  // reads 1, 2, 3, 4.
  Flash movie;
  test::LoadMovie(movie, Movie().tag(code, body).showFrame().end().fws());
  SwfRect rect = start;
  Tag* tag = movie.MovieDict.FindChrTag(1);
  // The function returns a value, so a fatal ASSERT cannot be used here. The check below keeps a
  // missing tag from being dereferenced, and start is returned then.
  EXPECT_NE(tag, nullptr);
  if (tag) tag->GetBounds(rect);
  return {rect.Xmin, rect.Xmax, rect.Ymin, rect.Ymax};
}

struct BoundsCase {
  const char* what;
  uint16_t code;
  ByteVec body;
  std::tuple<int32_t, int32_t, int32_t, int32_t> bounds;
};

TEST_F(BitmapTagsTest, BoundsComeFromTheImageData) {
  // Bounds are in twentieths of a pixel, so this default is 550 by 400 pixels, and a JPEG of 100
  // by 50 gives 2000 by 1000. Three outcomes are told apart below: a size that was found, this
  // default for JPEG data without a usable frame header, and an unchanged rectangle for a lossless
  // tag cut off before its height. An alpha offset of 4 leaves only four bytes of image data, so
  // the frame header behind them must not be found.
  const auto unknown = std::make_tuple(0, 11000, 0, 8000);
  const ByteVec jpeg = Jpeg(100, 50);
  ByteVec pastEnd = Jpeg(100, 50);
  pastEnd[5] = 0x7F;  // the first segment's length points past the end
  const ByteVec noFrame = Bytes().u8(0xFF).u8(0xD8).u8(0xFF).u8(0xD9);
  const BoundsCase cases[] = {
      {"JPEG2", 21, Bytes().u16(1).add(jpeg), {0, 2000, 0, 1000}},
      {"erroneous header before the real one",
       21,
       Bytes().u16(1).add(Jpeg(100, 50, {0xFF, 0xD9})),
       {0, 2000, 0, 1000}},
      {"DefineBits", 6, Bytes().u16(1).add(Jpeg(7, 9)), {0, 140, 0, 180}},
      {"segment past the end", 21, Bytes().u16(1).add(pastEnd), unknown},
      {"no frame header", 21, Bytes().u16(1).add(noFrame), unknown},
      {"zero width", 21, Bytes().u16(1).add(Jpeg(0, 50)), unknown},
      {"JPEG3 after its alpha offset",
       35,
       Bytes().u16(1).u32(static_cast<uint32_t>(jpeg.size())).add(jpeg).u8(0x78).u8(0xDA),
       {0, 2000, 0, 1000}},
      {"JPEG3 whose frame lies in the alpha data", 35, Bytes().u16(1).u32(4).add(jpeg), unknown},
      {"lossless", 20, Bytes().u16(1).u8(5).u16(30).u16(40).u8(0x78), {0, 600, 0, 800}},
      {"lossless with alpha",
       36,
       Bytes().u16(1).u8(3).u16(2).u16(1).u8(255).u8(0x78),
       {0, 40, 0, 20}},
      {"lossless without its size", 36, Bytes().u16(1).u8(5).u16(30), {1, 2, 3, 4}},
      {"DefineMovie", 38, Bytes().u16(1).str("clip.swf"), unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(BoundsOf(c.code, c.body), c.bounds) << c.what;
}

TEST_F(BitmapTagsTest, BitmapsRoundTripByteForByte) {
  const ByteVec tables =
      Bytes().u8(0xFF).u8(0xD8).u8(0xFF).u8(0xDB).u8(0).u8(3).u8(0).u8(0xFF).u8(0xD9);
  const ByteVec bodies[] = {
      Bytes().u16(1).add(Jpeg(1, 1)),
      Bytes().u16(2).add(Jpeg(2, 2)),
      Bytes().u16(3).u32(4).add(Bytes{0xFF, 0xD8, 0xFF, 0xD9}).u8(0x78).u8(0x9C),
      Bytes().u16(4).u8(3).u16(2).u16(2).u8(1).add(Bytes{0x78, 0x9C, 0x01}),
      Bytes().u16(5).u8(5).u16(2).u16(2).add(Bytes{0x78, 0x9C, 0x02}),
      Bytes().u16(6).str("movie.swf"),
  };
  // Parallel to bodies: entry i of each describes the character with ID i + 1. The IDs rise in
  // file order, so the saved bodies can be compared without allowing for new numbers.
  const uint16_t codes[] = {6, 21, 35, 20, 36, 38};
  // Export names keep every character in the saved movie, each right after its own.
  Movie m;
  m.tag(8, tables);
  for (int i = 0; i < 6; ++i) m.tag(codes[i], bodies[i]);
  for (uint16_t id = 1; id <= 6; ++id)
    m.tag(56, Bytes().u16(1).u16(id).str("bitmap" + std::to_string(id)));
  Flash movie;
  test::LoadMovie(movie, m.showFrame().end().fws());
  const auto tags = test::SplitTags(test::SavedBytes(movie));
  // One tables tag, a character and its export tag six times, then the closing ShowFrame and End:
  // 15 tags. Character i is thus at 1 + 2 * i and its export tag right behind it.
  ASSERT_EQ(tags.size(), 1u + 6 * 2 + 2);
  EXPECT_EQ(tags[0], (test::TagRec{8, tables, false}));  // the tables before the DefineBits
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(tags[1 + 2 * i], (test::TagRec{codes[i], bodies[i], false})) << codes[i];
    EXPECT_EQ(tags[2 + 2 * i].code, 56);
  }
  EXPECT_TRUE(Log().empty());
}

TEST_F(BitmapTagsTest, DefineBitsWithoutTablesWarnsWhenWritten) {
  const ByteVec file = Movie()
                           .tag(6, Bytes().u16(1).add(Jpeg(1, 1)))
                           .tag(56, Bytes().u16(1).u16(1).str("b"))
                           .showFrame()
                           .end()
                           .fws();
  // No tag 8 is made up for the missing tables. The DefineBits is still written, and the warning
  // is the sole sign of the gap.
  EXPECT_EQ(test::TagCodes(test::Resaved(file)), (std::vector<uint16_t>{6, 56, 1, 0}));
  EXPECT_TRUE(test::WasWarned("Dict.ExportSpecialTagTo:tag not found in dict"));
}

}  // namespace
}  // namespace trevanne
