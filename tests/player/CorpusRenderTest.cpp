// Every movie of ../shared/corpus plays through all its frames and renders each in bounded
// time, and a movie that places a shape (itself, in a sprite or as a button's up state) shows
// something besides its background in some frame. The movies with pictures of the reference
// player are compared with them in ReferenceRenderTest.
#include <algorithm>
#include <chrono>
#include <set>

#include <gtest/gtest.h>

#include "model/ButtonTags.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/SpriteTags.h"
#include "model/TagTable.h"
#include "player/Player.h"
#include "tests/support/Corpus.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

// The characters a timeline places.
std::vector<int32_t> PlacedIn(const FrameList& frames) {
  std::vector<int32_t> ids;
  for (oBaseObj* f : frames.Items()) {
    for (oBaseObj* t : static_cast<Frame*>(f)->Items()) {
      if (const auto* p = dynamic_cast<const PlaceObject2Tag*>(t)) {
        if (p->Has(PlaceObject2Tag::HasCharacter)) ids.push_back(p->Character.IdAsRead);
      } else if (const auto* p1 = dynamic_cast<const PlaceObjectTag*>(t)) {
        ids.push_back(p1->Character.IdAsRead);
      }
    }
  }
  return ids;
}

// The state bit of a button record that shows before any mouse event.
constexpr uint8_t kUpState = 1;

// Whether the main timeline places a shape: itself, in a button's up state, or in a sprite.
bool PlacesAShape(const Flash& movie) {
  std::vector<int32_t> work = PlacedIn(movie.Frames);
  std::set<int32_t> seen;
  while (!work.empty()) {
    const int32_t id = work.back();
    work.pop_back();
    if (!seen.insert(id).second) continue;
    const Tag* tag = movie.MovieDict.FindChrTag(id);
    if (!tag) continue;
    if (tag->TagID == TagCode::DefineShape || tag->TagID == TagCode::DefineShape2 ||
        tag->TagID == TagCode::DefineShape3)
      return true;
    if (const auto* sprite = dynamic_cast<const DefineSpriteTag*>(tag)) {
      const std::vector<int32_t> inner = PlacedIn(sprite->Frames);
      work.insert(work.end(), inner.begin(), inner.end());
    }
    if (const auto* button = dynamic_cast<const ButtonTag*>(tag)) {
      for (oBaseObj* obj : button->Records().Items()) {
        const auto* record = static_cast<const ButRec*>(obj);
        if (record->Flags & kUpState) work.push_back(record->Character.IdAsRead);
      }
    }
  }
  return false;
}

// Whether a picture holds a pixel of another colour than the background's.
bool ShowsSomething(const std::vector<uint8_t>& rgba, uint32_t background) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const uint32_t colour = uint32_t{rgba[i]} << 16 | uint32_t{rgba[i + 1]} << 8 | rgba[i + 2];
    if (colour != (background & 0xFFFFFF)) return true;
  }
  return false;
}

class CorpusRenderTest : public test::ModelTest, public testing::WithParamInterface<std::string> {};

TEST_P(CorpusRenderTest, EveryFrameRendersAndAShapeShows) {
  const std::string& movie = GetParam();
  REQUIRE_CORPUS_MOVIE(movie, "corpus");
  const auto start = std::chrono::steady_clock::now();
  player::Player p;
  p.SetMovie(movie);
  ASSERT_TRUE(p.Loaded());
  // At most 320 x 240 pixels, to keep the run short; the stage keeps its shape.
  const double scale = std::min({1.0, 320.0 / p.StageWidth(), 240.0 / p.StageHeight()});
  const int w = std::max(1, static_cast<int>(p.StageWidth() * scale));
  const int h = std::max(1, static_cast<int>(p.StageHeight() * scale));
  p.PlayTo(0, 1);
  bool shown = false;
  for (int frame = 0; frame < p.TotalFrames(); ++frame) {
    if (frame > 0) p.StepOn();
    const std::vector<uint8_t> picture = p.RenderRgba(w, h);
    ASSERT_EQ(picture.size(), static_cast<size_t>(w) * h * 4);
    shown = shown || ShowsSomething(picture, p.Background());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  if (PlacesAShape(*p.LoadedMovie())) {
    EXPECT_TRUE(shown) << "every frame is blank, though the movie places a shape";
  }
}

INSTANTIATE_CORPUS_TESTS(CorpusRenderTest, "corpus");

}  // namespace
}  // namespace trevanne
