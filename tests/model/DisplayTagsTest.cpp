/*
 * Checks the tags that place and remove characters against hand-built bytes. A fixture dictionary
 * supplies shapes 5 and 40000 and an imported character 9; ID 77 stands for a character that does
 * not exist. One table drives reading and writing of tag bodies, and the remaining tests read a
 * tag and look at what it writes, which character it exports beforehand and which bounds it
 * reports.
 */
#include "model/DisplayTags.h"

#include <functional>
#include <tuple>

#include "model/Dict.h"
#include "model/TagFactory.h"
#include "swf/SwfStream.h"
#include "swf/TagDump.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"
#include "tests/support/TestVectors.h"

namespace trevanne {
namespace {

// A version 6 clip action list: reserved word, all events (load), one handler (load, 1 byte:
// End), the end flag.
const test::ByteVec kLoadHandler = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};

using test::Bits;
using test::Bytes;
using test::ByteVec;
using test::TagRecord;
using test::TranslateMatrix;

ByteVec EmptyShape(uint16_t id) {
  return test::MinimalCharacterBody(TagCode::DefineShape, id);
}

// Keeps a dictionary with known characters and owns the tags that the tests make themselves.
class DisplayTagsTest : public test::ModelTest {
 protected:
  DisplayTagsTest() {
    for (uint16_t id : {5, 40000}) {
      SwfStream s;
      // ImportFrom expects a whole record with its header, so the body is wrapped before it goes
      // into the stream.
      const ByteVec record = TagRecord(TagCode::DefineShape, EmptyShape(id));
      s.WriteBytes(record.data(), static_cast<int32_t>(record.size()));
      // Writing leaves the stream at its end, and positions count from 1, so reading has to be
      // sent back to the first byte.
      s.SetPos(1);
      Tag* shape = NewTag(TagCode::DefineShape, nullptr);
      shape->ImportFrom(s, &dict);
      // Must come after the import: the ID is read from the body, and AddChrTag refuses a tag that
      // has none.
      dict.AddChrTag(shape);
    }
    Tag* imported = NewTag(TagCode::ImportAssets, nullptr);
    // No body is read for this tag, so its ID is set by hand to make it acceptable to the
    // dictionary.
    imported->ChrID = 9;
    dict.AddChrTag(imported);
  }
  // Frees the tags from Make and Read. The characters added in the constructor are not in this
  // list, so they are not freed here. The body runs before the members are destroyed, which means
  // the dictionary that the tags point to still exists.
  ~DisplayTagsTest() override {
    for (Tag* tag : tags_) FreeObj(tag, nullptr);
  }

  Tag* Make(uint16_t code) {
    Tag* tag = NewTag(code, nullptr);
    tag->TagDict = &dict;
    tags_.push_back(tag);
    return tag;
  }
  // The fixture keeps ownership of the returned tag, so callers may chain calls on it and must not
  // free it.
  Tag* Read(uint16_t code, const ByteVec& body) {
    const ByteVec record = TagRecord(code, body);
    SwfStream s;
    s.WriteBytes(record.data(), static_cast<int32_t>(record.size()));
    s.SetPos(1);
    Tag* tag = Make(code);
    tag->ImportFrom(s, &dict);
    return tag;
  }
  std::string Dump(Tag* tag) {
    // The text depends on the file version, so the header must hold the right one before this is
    // called.
    DumpWriter w(dict.Header.Version);
    tag->DumpBody(w);
    return w.Result();
  }

  Dict dict;

 private:
  std::vector<Tag*> tags_;
};

// What reading a tag's body must know beforehand.
struct TagContext {
  uint16_t code;
  uint8_t version;
};
using TagVectors = test::VectorCodec<Tag, std::string, TagContext>;

TEST_F(DisplayTagsTest, BodiesBothDirections) {
  const ByteVec matrix = TranslateMatrix(8, 100, -50);
  // The first bit announces added values, the second multipliers. 256 needs ten signed bits, since
  // nine reach just 255; this form has three channels and no alpha.
  const ByteVec cxform =
      Bits().bit(false).bit(true).u(10, 4).s(256, 10).s(128, 10).s(0, 10).bytes();
  // Here the added values come instead, with alpha as a fourth channel. Nine signed bits are
  // enough, because 255 is the largest value.
  const ByteVec cxformAlpha =
      Bits().bit(true).bit(false).u(9, 4).s(10, 9).s(-3, 9).s(0, 9).s(255, 9).bytes();
  // Matches the matrix above, whose eight-bit fields hold -128 to 127.
  const auto translated = [](SwfMatrix& m) { m.TranslateX = 100, m.TranslateY = -50; };
  // Writing produces a bare body while reading needs the header too, so framed wraps the row's
  // bytes for the reading direction. Values are compared as dump text, which covers the fields
  // without a comparison for each tag type.
  const TagVectors codec{
      .make =
          [&](const auto& row) {
            // The version belongs to the dictionary, not the tag, and is set here so that it is in
            // place before the row's tag is read, written or dumped.
            dict.Header.Version = row.context.version;
            Tag* tag = NewTag(row.context.code, nullptr);
            tag->TagDict = &dict;
            return test::Owned(tag);
          },
      .write =
          [](Tag& tag, SwfStream& s, const auto&) {
            const ByteVec body = tag.BodyBytes();
            s.WriteBytes(body.data(), static_cast<int32_t>(body.size()));
          },
      .read = [&](Tag& tag, SwfStream& s, const auto&) { tag.ImportFrom(s, &dict); },
      .values = [&](Tag& tag) { return Dump(&tag); },
      .framed = [](const auto& row) { return TagRecord(row.context.code, row.bytes); },
  };
  test::CheckBothDirections(
      codec,
      {
          {"PlaceObject",
           Bytes().u16(5).u16(1).add(matrix),
           test::SetAs<PlaceObjectTag>([&](PlaceObjectTag& t) {
             t.Character.Set(5, &dict);
             t.Depth = 1;
             translated(t.Matrix);
           }),
           {},
           {4, 6}},
          {"PlaceObject with colour transform",
           Bytes().u16(40000).u16(2).add(TranslateMatrix(0, 0, 0)).add(cxform),
           test::SetAs<PlaceObjectTag>([&](PlaceObjectTag& t) {
             t.Character.Set(40000, &dict);
             t.Depth = 2;
             // Zero-width fields mean the same as one-bit zeros but are other bytes. The flag
             // records that width, so that the row's exact bytes can be written.
             t.Matrix.ZeroTranslateBits = true;
             t.HasColorTransform = true;
             t.ColorTransform.HasMult = true;
             t.ColorTransform.MultR = 256, t.ColorTransform.MultG = 128, t.ColorTransform.MultB = 0;
           }),
           {},
           {4, 4}},
          {"RemoveObject",
           Bytes().u16(5).u16(2),
           test::SetAs<RemoveObjectTag>([&](RemoveObjectTag& t) {
             t.Character.Set(5, &dict);
             t.Depth = 2;
           }),
           {},
           {5, 6}},
          {"RemoveObject2",
           Bytes().u16(7),
           test::SetAs<RemoveObject2Tag>([](RemoveObject2Tag& t) { t.Depth = 7; }),
           {},
           {28, 6}},
          {"PlaceObject2 name before clip depth, SWF 6",
           test::PlaceObject2Body({.depth = 3, .id = 5, .name = "mask", .clipDepth = 9}),
           test::SetAs<PlaceObject2Tag>([&](PlaceObject2Tag& t) {
             // 0x02 stands for a character, 0x20 for a name and 0x40 for a clip depth, together
             // 0x62. The clip depth is set after the name, in the order the bytes have.
             t.Flags = 0x62;
             t.Depth = 3;
             t.Character.Set(5, &dict);
             t.Name = "mask";
             t.ClipDepth = 9;
           }),
           {},
           {26, 6}},
          {"PlaceObject2 name before clip depth, SWF 5",
           test::PlaceObject2Body({.depth = 3, .id = 5, .name = "mask", .clipDepth = 9}),
           test::SetAs<PlaceObject2Tag>([&](PlaceObject2Tag& t) {
             // The same bytes and flags as in the row before: the order of name and clip depth
             // does not depend on the version.
             t.Flags = 0x62;
             t.Depth = 3;
             t.Character.Set(5, &dict);
             t.Name = "mask";
             t.ClipDepth = 9;
           }),
           {},
           {26, 5}},
          {"PlaceObject2 move",
           test::PlaceObject2Body(
               {.move = true, .depth = 4, .matrix = matrix, .cxform = cxformAlpha, .ratio = 65535}),
           test::SetAs<PlaceObject2Tag>([&](PlaceObject2Tag& t) {
             // A move with matrix, colour transform and ratio: 0x01 + 0x04 + 0x08 + 0x10 = 0x1D.
             // The character bit is clear, so no character is set. The ratio 65535 is the largest
             // that 16 bits hold.
             t.Flags = 0x1D;
             t.Depth = 4;
             translated(t.Matrix);
             t.ColorTransform.HasAdd = true;
             t.ColorTransform.AddR = 10, t.ColorTransform.AddG = -3, t.ColorTransform.AddA = 255;
             t.Ratio = 65535;
           }),
           {},
           {26, 6}},
          {"PlaceObject2 clip actions",
           test::PlaceObject2Body({.depth = 1, .id = 5, .clipActions = kLoadHandler}),
           test::SetAs<PlaceObject2Tag>([&](PlaceObject2Tag& t) {
             // The character bit 0x02 plus the clip action bit 0x80.
             t.Flags = 0x82;
             t.Depth = 1;
             t.Character.Set(5, &dict);
             // One onClipEvent (load) handler holding only the End action.
             SwfStream list;
             list.WriteBytes(kLoadHandler.data(), static_cast<int32_t>(kLoadHandler.size()));
             list.SetPos(1);
             // Has to be set before the import: the event words in this list are four bytes wide,
             // the SWF 6 form.
             t.ClipActions.Wide = true;
             t.ClipActions.ImportFrom(list, list.Size());
           }),
           {},
           {26, 6}},
      });
  // The text after the check is evaluated just when the check fails, so front() is not called on
  // an empty log.
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(DisplayTagsTest, AGoneCharacterIsWrittenAsReadWithAWarning) {
  const struct {
    uint16_t code;
    ByteVec body;
    const char* warning;
  } cases[] = {
      {4, Bytes().u16(77).u16(1).add(TranslateMatrix(1, 0, 0)),
       "PlaceObjectTag.ExportBodyTo: recovering ChrID. [Warning]"},
      {5, Bytes().u16(77).u16(1), "RemoveObjectTag.ExportBodyTo: recovering ChrID. [Warning]"},
      {26, test::PlaceObject2Body({.depth = 1, .id = 77}),
       "PlaceObject2Tag.ExportBodyTo: recovering ChrID. [Warning]"},
  };
  for (const auto& c : cases) {
    Errors().ResetErrors();
    // Reading leaves no warning of its own; the single entry comes from writing, which falls back
    // on the ID that was read.
    EXPECT_EQ(Read(c.code, c.body)->BodyBytes(), c.body);
    EXPECT_EQ(Log(), std::vector<std::string>{c.warning});
  }
}

TEST_F(DisplayTagsTest, PlacementsExportTheirCharacterFirst) {
  const struct {
    uint16_t code;
    ByteVec body;
    bool exportsCharacter;
  } cases[] = {
      {4, Bytes().u16(5).u16(1).add(TranslateMatrix(1, 0, 0)), true},
      {5, Bytes().u16(5).u16(1), true},
      {26, test::PlaceObject2Body({.depth = 1, .id = 5}), true},
      {26, test::PlaceObject2Body({.move = true, .depth = 1}), false},
      {28, Bytes().u16(1), false},
  };
  for (const auto& c : cases) {
    // Without a new pass, shape 5 would count as written after the first case, and the later ones
    // would export nothing.
    dict.PrepareExport();
    SwfStream out;
    Read(c.code, c.body)->ExportPreTagsTo(out);
    // A removal that names its character pulls it in just as a placement does. A move without a
    // character and RemoveObject2, which has a depth alone, write nothing.
    EXPECT_EQ(ByteVec(out.Data(), out.Data() + out.Size()),
              c.exportsCharacter ? TagRecord(2, EmptyShape(5)) : ByteVec())
        << c.code;
  }
}

TEST_F(DisplayTagsTest, BoundsOfThePlacedCharacter) {
  const auto bounds = [&](uint16_t code, const ByteVec& body) {
    // Four different starting values make it visible if GetBounds leaves a side untouched.
    SwfRect r(1, 2, 3, 4);
    Read(code, body)->GetBounds(r);
    return std::make_tuple(r.Xmin, r.Xmax, r.Ymin, r.Ymax);
  };
  const ByteVec moved = TranslateMatrix(9, 100, 200);
  // An imported character spans -1000 .. 1000 both ways.
  EXPECT_EQ(bounds(4, Bytes().u16(9).u16(1).add(moved)), std::make_tuple(-900, 1100, -800, 1200));
  EXPECT_EQ(bounds(26, test::PlaceObject2Body({.depth = 1, .id = 9, .matrix = moved})),
            std::make_tuple(-900, 1100, -800, 1200));
  EXPECT_EQ(bounds(26, test::PlaceObject2Body({.depth = 1, .id = 9})),
            std::make_tuple(-1000, 1000, -1000, 1000));
  // With no character there is nothing to move, so the result is a fixed square from 0 to 20. The
  // matrix is not applied to it, or it would run from 100 to 120 across.
  EXPECT_EQ(bounds(26, test::PlaceObject2Body({.move = true, .depth = 1, .matrix = moved})),
            std::make_tuple(0, 20, 0, 20));
  // An ID that is not in the dictionary ends in the same square as no character at all.
  EXPECT_EQ(bounds(4, Bytes().u16(77).u16(1).add(moved)), std::make_tuple(0, 20, 0, 20));
  EXPECT_EQ(bounds(28, Bytes().u16(1)), std::make_tuple(0, 20, 0, 20));
}

}  // namespace
}  // namespace trevanne
