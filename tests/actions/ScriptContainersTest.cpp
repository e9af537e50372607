/*
 * Checks the places where a movie keeps scripts: frame actions, sprite init clips, clip event
 * handlers and button conditions. Movies or single lists are built as bytes, imported, inspected
 * and exported again, and the output is compared with the expected bytes. Many cases are about
 * lengths: a list must stop at the length it was given, whatever its inner sizes or end flags say.
 * Problems show up either in the log or as questions to the platform, and the tests check which of
 * them stays empty.
 */
#include "actions/ButtonConditions.h"
#include "actions/ClipActions.h"
#include "model/ActionTags.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/SpriteTags.h"
#include "tests/actions/ScriptFixture.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TestVectors.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using Lines = std::vector<std::string>;

class ScriptContainersTest : public test::ModelTest {
 protected:
  void Load(const ByteVec& file) {
    SwfStream s = test::StreamOf(file);
    movie.ImportFrom(s, false, 0);
  }
  ByteVec Saved() {
    SwfStream s;
    movie.ExportTo(s);
    return test::BytesOf(s);
  }
  // Frames and tags are both counted from 1.
  Tag* FrameTag(int32_t frame, int32_t no) { return movie.Frames.GetFrame(frame)->GetTag(no); }

  Flash movie;
};

const ByteVec kStopEnd = Bytes().act(0x07).act(0x00);
const ByteVec kPlayEnd = Bytes().act(0x06).act(0x00);

// The sprite declares one frame; the given tags come before the tag 1 that shows it and the tag 0
// that ends the sprite.
ByteVec Sprite(uint16_t id, const ByteVec& frameTags = {}) {
  return Bytes()
      .u16(id)
      .u16(1)
      .add(frameTags)
      .add(test::TagRecord(1, {}))
      .add(test::TagRecord(0, {}));
}

// The frame script and the two init clips of the movie below, each with its script.
void ExpectScriptsInPlace(Flash& movie) {
  // The action tag is fifth in the file but first in its frame, since the sprites and init clips
  // are kept in the movie's dictionary and not in the frame.
  auto* doAction = dynamic_cast<DoActionTag*>(movie.Frames.GetFrame(1)->GetTag(1));
  ASSERT_NE(doAction, nullptr);
  EXPECT_EQ(test::Texts(doAction->Script), (Lines{"push 'a'", "end"}));
  const Lines scripts[] = {{"stop", "end"}, {"play", "end"}};
  for (int32_t chrId : {1, 2}) {
    Tag* sprite = movie.MovieDict.FindChrTag(chrId);
    ASSERT_NE(sprite, nullptr) << chrId;
    // The link goes through the sprite's VirID, not through the ID from the file. ReferencedChrID
    // must still lead back to the file's ID.
    auto* init = dynamic_cast<InitClipTag*>(
        movie.MovieDict.FindRelatedSpeTag(TagCode::InitClip, sprite->VirID));
    ASSERT_NE(init, nullptr) << chrId;
    EXPECT_EQ(init->ReferencedChrID(), chrId);
    EXPECT_EQ(test::Texts(init->Script), scripts[chrId - 1]) << chrId;
  }
  EXPECT_EQ(movie.MovieDict.SpeTags().Count(), 2);
}

TEST_F(ScriptContainersTest, DoActionAndInitClipsRoundTrip) {
  // One init clip names a sprite read before it, one a sprite read after it.
  const ByteVec file = test::Movie()
                           .tag(39, Sprite(1, test::TagRecord(12, kPlayEnd)))
                           .tag(59, Bytes().u16(1).add(kStopEnd))
                           .tag(59, Bytes().u16(2).add(kPlayEnd))
                           .tag(39, Sprite(2))
                           .tag(12, Bytes().act(0x96, Bytes().u8(0).str("a")).act(0x00))
                           .showFrame()
                           .end()
                           .fws();
  Load(file);
  EXPECT_TRUE(Log().empty()) << Log().front();
  ExpectScriptsInPlace(movie);
  // The second save is compared with the first and not with the hand-made file, so the test asks
  // for a stable result and leaves the writer free to arrange the first save its own way.
  Flash again;
  const ByteVec saved = Saved();
  SwfStream s = test::StreamOf(saved);
  again.ImportFrom(s, false, 0);
  ExpectScriptsInPlace(again);
  SwfStream twice;
  again.ExportTo(twice);
  EXPECT_EQ(test::BytesOf(twice), saved);
}

TEST_F(ScriptContainersTest, AnInitClipWhoseSpriteIsGoneKeepsTheIdAsRead) {
  Load(test::Movie()
           .tag(39, Sprite(7))
           .tag(59, Bytes().u16(7).add(kStopEnd))
           .showFrame()
           .end()
           .fws());
  Tag* init = movie.MovieDict.GetSpeTag(1);
  // Taking the sprite out of the dictionary hands it to the test, which frees it at the end. The
  // init clip stays behind and has to fall back on the 7 it was read with.
  Tag* sprite = movie.MovieDict.TakeTag(movie.MovieDict.FindChrTag(7));
  EXPECT_EQ(init->BodyBytes(), Bytes().u16(7).add(kStopEnd).vec());
  EXPECT_TRUE(Logged("InitClipTag.ExportBodyTo: recovering ChrID. [Warning]"));
  FreeObj(sprite, nullptr);
}

TEST_F(ScriptContainersTest, ExportModesReachEveryScript) {
  Load(test::Movie()
           .tag(12, Bytes().act(0x96, Bytes().u8(0).str("a")).act(0x00))
           .showFrame()
           .end()
           .fws());
  // This has to be a named object, as a temporary would be gone before the next line. While it
  // lives, the push script is written as stop and end.
  ScriptExportModeScope stop(kStopScripts);
  EXPECT_EQ(FrameTag(1, 1)->BodyBytes(), kStopEnd);
}

// A CLIPACTIONS record of a version 6 movie: handlers of (flags, key, script).
struct Handler {
  uint32_t flags;
  int key;  // -1 for none
  ByteVec script;
};

// The all-events word is written as passed in, so a test can give one that does not match its
// handlers. A handler's size counts its key byte: a two-byte script has size 2 without a key and 3
// with one. Fewer than four end flag bytes make a list that breaks off early.
ByteVec ClipActions6(const std::vector<Handler>& handlers, uint32_t allEvents,
                     int endFlagBytes = 4) {
  Bytes b;
  b.u16(0).u32(allEvents);
  for (const Handler& h : handlers) {
    b.u32(h.flags).u32(static_cast<uint32_t>(h.script.size() + (h.key >= 0 ? 1 : 0)));
    if (h.key >= 0) b.u8(h.key);
    b.add(h.script);
  }
  return b.fill(endFlagBytes).vec();
}

// The handlers' count, the flags of all of them, and each one's key.
using ClipActionValues = std::tuple<int32_t, uint32_t, std::vector<uint16_t>>;
struct ListContext {
  bool wide = false;
};
using ClipActionVectors = test::VectorCodec<ClipActionList, ClipActionValues, ListContext>;

TEST_F(ScriptContainersTest, ClipActionListsBothVersions) {
  const ClipActionVectors codec{
      .make =
          [](const auto& row) {
            auto list = std::make_shared<ClipActionList>();
            // The width of the flags cannot be told from the list's bytes, so it must be set
            // before the import: 32 bits when wide, 16 otherwise.
            list->Wide = row.context.wide;
            return list;
          },
      .write = [](ClipActionList& list, SwfStream& s, const auto&) { list.ExportTo(s); },
      .read = [](ClipActionList& list, SwfStream& s,
                 const auto& row) { list.ImportFrom(s, static_cast<int32_t>(row.bytes.size())); },
      .values =
          [](ClipActionList& list) {
            std::vector<uint16_t> keys;
            for (int32_t i = 1; i <= list.Count(); ++i)
              keys.push_back(list.GetClipAction(i)->KeyCode);
            return ClipActionValues(list.Count(), list.CombinedFlags(), keys);
          },
  };
  const uint32_t wideFlags = 0x1 | ClipAction::KeyPressEvent;
  test::CheckBothDirections(
      codec,
      {
          {"version 6: the key byte follows the size, which counts it",
           ClipActions6({{0x1, -1, kStopEnd}, {ClipAction::KeyPressEvent, 'k', kPlayEnd}},
                        wideFlags),
           {},
           ClipActionValues(2, wideFlags, {0, 'k'}),
           {.wide = true}},
          {"version 5: 16-bit flags",
           Bytes().u16(0).u16(0x6).u16(0x2).u32(2).add(kStopEnd).u16(0x4).u32(2).add(kPlayEnd).u16(
               0),
           {},
           ClipActionValues(2, 0x6, {0, 0})},
      });
  EXPECT_TRUE(Log().empty());
}

TEST_F(ScriptContainersTest, TheAllEventsWordIsRecomputed) {
  // The word says 0x3 while the one handler has 0x1. The import warns, and the export writes 0x1,
  // taken from the handlers.
  const ByteVec bytes = ClipActions6({{0x1, -1, kStopEnd}}, 0x3);
  ClipActionList list;
  list.Wide = true;
  SwfStream s = test::StreamOf(bytes);
  list.ImportFrom(s, static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(Log(), Lines{"ClipActLst.ImportFrom: or'd flags changed. [Warning]"});
  SwfStream out;
  list.ExportTo(out);
  EXPECT_EQ(test::BytesOf(out), ClipActions6({{0x1, -1, kStopEnd}}, 0x1));
}

TEST_F(ScriptContainersTest, ClipActionListsEndWithTheirBytes) {
  // A short end flag, then the bytes of what follows the list: the list ends at its length.
  const ByteVec shortEnd = ClipActions6({{0x1, -1, kStopEnd}}, 0x1, 2);
  // These bytes are not zero, so reading a full four-byte end flag would run into them and find a
  // further handler instead of the end.
  const ByteVec after = Bytes().u16(0x0140).u32(0x12345678);
  ClipActionList list;
  list.Wide = true;
  SwfStream s = test::StreamOf(Bytes().add(shortEnd).add(after));
  list.ImportFrom(s, static_cast<int32_t>(shortEnd.size()));
  EXPECT_EQ(list.Count(), 1);
  // Positions count from 1. The list has 18 bytes, so the next one to read is at 19.
  EXPECT_EQ(s.Pos(), static_cast<int32_t>(shortEnd.size()) + 1);
  EXPECT_TRUE(Log().empty());
  SwfStream out;
  list.ExportTo(out);
  EXPECT_EQ(test::BytesOf(out), ClipActions6({{0x1, -1, kStopEnd}}, 0x1));
  // A handler whose size reaches past the list ends it; its bytes are reported, not read.
  const ByteVec tooLong = Bytes().u16(0).u32(1).u32(1).u32(50).add(kStopEnd).vec();
  ClipActionList cut;
  cut.Wide = true;
  SwfStream c = test::StreamOf(Bytes().add(tooLong).add(after));
  cut.ImportFrom(c, static_cast<int32_t>(tooLong.size()));
  // The handler claims 50 bytes where 2 are left. Its flags, its size and those 2 bytes are the 10
  // reported, and with no handler kept the combined flags fall from 1 to 0, which gives the second
  // warning.
  EXPECT_EQ(cut.Count(), 0);
  EXPECT_EQ(Log(), (Lines{"ClipActLst.ImportFrom: endflag found, 10 bytes not imported. [Warning]",
                          "ClipActLst.ImportFrom: or'd flags changed. [Warning]"}));
  EXPECT_TRUE(platform.questions.empty());
}

TEST_F(ScriptContainersTest, PlaceObject2ClipEventsFollowTheMovieVersion) {
  const ByteVec events5 = Bytes().u16(0).u16(0x1).u16(0x1).u32(2).add(kStopEnd).u16(0);
  // Flag 0x80 announces the clip events. The movie is version 5, so the tag has to read them with
  // 16-bit flags.
  const ByteVec po2 = Bytes().u8(0x81).u16(1).add(events5);
  Load(test::Movie().version(5).tag(26, po2).showFrame().end().fws());
  auto* place = dynamic_cast<PlaceObject2Tag*>(FrameTag(1, 1));
  ASSERT_NE(place, nullptr);
  EXPECT_FALSE(place->ClipActions.Wide);
  EXPECT_EQ(place->ClipActions.Count(), 1);
  EXPECT_EQ(place->BodyBytes(), po2);
  EXPECT_TRUE(Log().empty()) << Log().front();
}

TEST_F(ScriptContainersTest, ButtonConditionLists) {
  // Two records: the first size counts its size field, its condition and its script.
  const ByteVec bytes =
      Bytes().u16(2 + 2 + 2).u16(0x0008).add(kStopEnd).u16(0).u16(0x0001).add(kPlayEnd);
  // A size of 0 marks the last record, whose script then runs to the end of the list.
  ASWCList list;
  SwfStream s = test::StreamOf(bytes);
  list.ImportFrom(s, static_cast<int32_t>(bytes.size()));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetASWC(1)->Condition, 0x0008);
  EXPECT_EQ(test::Codes(list.GetASWC(2)->Script), (std::vector<int>{0x06, 0x00}));
  SwfStream out;
  list.ExportTo(out);
  EXPECT_EQ(test::BytesOf(out), bytes);
  // A list whose last record carries a size, followed by other bytes: the list ends at its
  // length, and a record that claims more than is left is the last one.
  const ByteVec sized = Bytes().u16(6).u16(0x0008).add(kStopEnd).u16(40).u16(0x0001).add(kPlayEnd);
  // The second record of the list above claims 40 bytes but has 6, its size field included. It is
  // cut at the list's end without a warning or a question, and these bytes must stay unread.
  const ByteVec after = Bytes().u16(0x0140).u16(0x0102);
  ASWCList other;
  SwfStream t = test::StreamOf(Bytes().add(sized).add(after));
  other.ImportFrom(t, static_cast<int32_t>(sized.size()));
  EXPECT_EQ(other.Count(), 2);
  EXPECT_EQ(t.Pos(), static_cast<int32_t>(sized.size()) + 1);
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(platform.questions.empty());
}

TEST_F(ScriptContainersTest, ConditionRecordsTooLargeForTheirSizeField) {
  // Two records are needed because the last one is written with size 0 and cannot overflow. Each
  // script has two pools of 40000 characters: one alone fits the 16-bit length of an action, but
  // together they pass the 65535 a record's size can hold.
  ASWCList list;
  for (int i = 0; i < 2; ++i) {
    auto* record = NewObj<ASWC>(&list);
    for (int k = 0; k < 2; ++k) {
      auto* pool = static_cast<ConstantPoolAct*>(NewAct(0x88, &record->Script));
      pool->Pool = {std::string(40000, 'x')};
      record->Script.AddObj(pool);
    }
    record->Script.AddEndAct();
    list.AddObj(record);
  }
  SwfStream out;
  EXPECT_THROW(list.ExportTo(out), MyException);
  EXPECT_TRUE(Logged("ASWCList.ExportTo: ASWC size>65535. [Critical Error]"));
}

}  // namespace
}  // namespace trevanne
