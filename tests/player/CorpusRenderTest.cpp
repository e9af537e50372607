// Every movie of ../shared/corpus plays through all its frames and renders each without a
// crash and in bounded time. Skipped when the folder is absent.
#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>

#include "player/Player.h"
#include "tests/support/Corpus.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

class CorpusRenderTest : public test::ModelTest {};

TEST_F(CorpusRenderTest, EveryFrameOfEveryMovieRenders) {
  const std::vector<std::string> movies = test::CorpusMovies();
  if (movies.empty()) GTEST_SKIP() << "no corpus";
  int rendered = 0;
  for (const std::string& movie : movies) {
    SCOPED_TRACE(movie);
    Errors().ResetErrors();
    const auto start = std::chrono::steady_clock::now();
    player::Player p;
    p.SetMovie(movie);
    if (!p.Loaded()) continue;
    // At most 320 x 240 pixels, to keep the run short; the stage keeps its shape.
    const double scale = std::min({1.0, 320.0 / p.StageWidth(), 240.0 / p.StageHeight()});
    const int w = std::max(1, static_cast<int>(p.StageWidth() * scale));
    const int h = std::max(1, static_cast<int>(p.StageHeight() * scale));
    p.PlayTo(0, 1);
    for (int frame = 0; frame < p.TotalFrames(); ++frame) {
      if (frame > 0) p.StepOn();
      ASSERT_EQ(p.RenderRgba(w, h).size(), static_cast<size_t>(w) * h * 4);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    ++rendered;
  }
  EXPECT_EQ(rendered, static_cast<int>(movies.size()));
}

}  // namespace
}  // namespace trevanne
