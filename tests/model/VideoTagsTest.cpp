#include "model/VideoTags.h"

#include "core/Preferences.h"
#include "model/Dict.h"
#include "model/DisplayTags.h"
#include "model/ExportSwitches.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"
#include "tests/support/TagTesting.h"

namespace trevanne {
namespace {

using test::Bytes;
using test::ByteVec;
using test::Movie;
using test::TagRecord;

class VideoTagsTest : public test::ModelTest {};

ByteVec Stream(uint16_t id, uint16_t frames) {
  return Bytes().u16(id).u16(frames).u16(32).u16(24).u8(0).u8(2);
}
ByteVec VideoFrame(uint16_t stream, uint16_t number) {
  return Bytes().u16(stream).u16(number).u8(0x80 | (number & 0x7F)).u8(0x11);
}
// PlaceObject2 of the stream at depth 1, with a ratio when ratio >= 0.
ByteVec PlaceVideo(int ratio) {
  Bytes b;
  b.u8(ratio >= 0 ? 0x12 : 0x02).u16(1).u16(1);
  if (ratio >= 0) b.u16(static_cast<uint32_t>(ratio));
  return b.vec();
}
ByteVec MoveVideo(uint16_t ratio) {
  return Bytes().u8(0x11).u16(1).u16(ratio);
}

// The frame numbers of the video frames in saved, in the order written.
std::vector<int> WrittenFrameNumbers(const ByteVec& saved) {
  std::vector<int> numbers;
  for (const auto& t : test::SplitTags(saved)) {
    if (t.code == 61) numbers.push_back(t.body[2] | t.body[3] << 8);
  }
  return numbers;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

TEST_F(VideoTagsTest, DueFramesReachBackAtMost48FramesUnlessTheKeyFramePreferenceIsSet) {
  VideoStreamTag stream;
  for (int n = 0; n <= 200; ++n) {
    auto* frame = NewObj<VideoDataTag>(nullptr);
    frame->FrameNum = static_cast<uint16_t>(n);
    stream.VideoFrames.AddObj(frame);
  }
  const struct {
    int32_t current;
    bool keyFrame0;
    int32_t first, last;
  } cases[] = {{101, false, 54, 101},
               {101, true, 1, 101},
               {1, false, 1, 1},
               {30, false, 1, 30},
               {300, false, 1, 0}};
  for (const auto& c : cases) {
    Prefs().Support0KeyFrame = c.keyFrame0;
    stream.CurrentVideoFrame = c.current;
    int32_t first = 0, last = 0;
    stream.DueFrames(first, last);
    EXPECT_EQ(std::tie(first, last), std::tie(c.first, c.last)) << c.current << " " << c.keyFrame0;
  }
}

TEST_F(VideoTagsTest, PlacementWritesTheDueFramesAndTheFrameTheRest) {
  Movie m;
  m.tag(60, Stream(1, 201)).tag(26, PlaceVideo(100));
  for (uint16_t n = 0; n <= 200; ++n) m.tag(61, VideoFrame(1, n));
  const ByteVec file = m.showFrame().end().fws();
  for (bool keyFrame0 : {false, true}) {
    Prefs().Support0KeyFrame = keyFrame0;
    const ByteVec saved = test::Resaved(file);
    std::vector<int> expected = keyFrame0 ? Range(0, 100) : Range(53, 100);
    for (int n : keyFrame0 ? Range(101, 200) : Range(0, 52)) expected.push_back(n);
    if (!keyFrame0) {
      for (int n : Range(101, 200)) expected.push_back(n);
    }
    EXPECT_EQ(WrittenFrameNumbers(saved), expected);
    const auto codes = test::TagCodes(saved);
    EXPECT_EQ(std::vector<uint16_t>(codes.begin(), codes.begin() + 3),
              (std::vector<uint16_t>{60, 26, 61}));
  }
  EXPECT_TRUE(Log().empty());
}

TEST_F(VideoTagsTest, WholeMovieWithVideoRoundTripsAndFreesEverything) {
  const int64_t objects = oBaseObj::NumBaseObjs;
  const ByteVec file = Movie()
                           .frameCount(3)
                           .tag(60, Stream(1, 3))
                           .tag(26, PlaceVideo(-1))
                           .tag(61, VideoFrame(1, 0))
                           .showFrame()
                           .tag(26, MoveVideo(1))
                           .tag(61, VideoFrame(1, 1))
                           .showFrame()
                           .tag(26, MoveVideo(2))
                           .tag(61, VideoFrame(1, 2))
                           .showFrame()
                           .end()
                           .fws();
  {
    Flash movie;
    test::LoadMovie(movie, file);
    const auto* stream = dynamic_cast<VideoStreamTag*>(movie.MovieDict.FindChrTag(1));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->VideoFrames.Count(), 3);
    EXPECT_EQ(movie.MovieDict.SpeTags().Count(), 0);
    EXPECT_EQ(test::SavedBytes(movie), file);
    EXPECT_EQ(test::SavedBytes(movie), file);  // every save starts afresh
  }
  EXPECT_EQ(oBaseObj::NumBaseObjs, objects);
  EXPECT_TRUE(Log().empty());
}

TEST_F(VideoTagsTest, StreamWithoutFramesIsWrittenWithOne) {
  Flash movie;
  test::LoadMovie(movie,
                  Movie().tag(60, Stream(1, 0)).tag(26, PlaceVideo(-1)).showFrame().end().fws());
  EXPECT_EQ(movie.MovieDict.FindChrTag(1)->BodyBytes(), Stream(1, 1));
  SwfRect bounds;
  movie.MovieDict.FindChrTag(1)->GetBounds(bounds);
  EXPECT_EQ(std::tie(bounds.Xmax, bounds.Ymax), std::make_tuple(640, 480));
}

TEST_F(VideoTagsTest, FrameOfAnUnknownStreamStaysInItsFrame) {
  const ByteVec file = Movie()
                           .frameCount(2)
                           .showFrame()
                           .tag(61, VideoFrame(7, 0))
                           .tag(9, Bytes{1, 2, 3})
                           .showFrame()
                           .end()
                           .fws();
  const auto tags = test::SplitTags(test::Resaved(file));
  ASSERT_EQ(tags.size(), 5u);
  EXPECT_EQ(tags[0].code, 1);
  EXPECT_EQ(tags[1], (test::TagRec{61, VideoFrame(7, 0), false}));
  EXPECT_EQ(tags[2].code, 9);  // the colour stays where it was read
  EXPECT_TRUE(test::WasWarned("VideoDataTag.ExportBodyTo:recovering VideoID"));
}

TEST_F(VideoTagsTest, VideoFramesInsideASpriteStayInsideIt) {
  const ByteVec sprite = Bytes()
                             .u16(2)
                             .u16(1)
                             .add(TagRecord(26, PlaceVideo(-1)))
                             .add(TagRecord(61, VideoFrame(1, 0)))
                             .add(TagRecord(1, {}))
                             .add(TagRecord(0, {}));
  const ByteVec file = Movie()
                           .tag(60, Stream(1, 1))
                           .tag(39, sprite)
                           .tag(26, Bytes().u8(0x02).u16(1).u16(2))
                           .showFrame()
                           .end()
                           .fws();
  EXPECT_EQ(test::Resaved(file), file);
}

TEST_F(VideoTagsTest, DependenciesOfAPlacementHoldNoVideoFrames) {
  Flash movie;
  test::LoadMovie(movie, Movie()
                             .tag(60, Stream(1, 2))
                             .tag(26, PlaceVideo(1))
                             .tag(61, VideoFrame(1, 0))
                             .tag(61, VideoFrame(1, 1))
                             .showFrame()
                             .end()
                             .fws());
  Tag* place = movie.Frames.GetFrame(1)->GetTag(1);
  place->FindRelatedIDs();
  EXPECT_EQ(place->RelatedIDs().Items(), (std::vector<uint16_t>{1}));

  auto* stream = dynamic_cast<VideoStreamTag*>(movie.MovieDict.FindChrTag(1));
  movie.MovieDict.PrepareExport();
  stream->CurrentVideoFrame = 2;
  {
    SwitchScope collecting(Switches().CollectingDependencies, true);
    EXPECT_TRUE(test::Written([&](SwfStream& s) { stream->ExportDueFrames(s); }).empty());
  }
  const ByteVec due = test::Written([&](SwfStream& s) { stream->ExportDueFrames(s); });
  EXPECT_EQ(
      due, Bytes().add(TagRecord(61, VideoFrame(1, 0))).add(TagRecord(61, VideoFrame(1, 1))).vec());
}

}  // namespace
}  // namespace trevanne
