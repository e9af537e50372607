// Each movie of ../shared/render-refs against the picture the reference player showed for it:
// the frame of `render --frame last` at the stage size must match it but for anti-aliased
// edges.
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "player/Player.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/Corpus.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

namespace fs = std::filesystem;

class ReferenceRenderTest : public test::ModelTest,
                            public testing::WithParamInterface<std::string> {};

TEST_P(ReferenceRenderTest, MatchesThePictureOfTheReferencePlayer) {
  REQUIRE_CORPUS_MOVIE(GetParam(), "render-refs");
  const fs::path movie = GetParam();
  player::Player p;
  p.SetMovie(movie.string());
  ASSERT_TRUE(p.Loaded());
  p.PlayToEnd();
  const QImage reference =
      QImage(QString::fromStdString(movie.string() + ".png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(reference.isNull()) << "no picture " << movie << ".png";
  const QImage ours = test::RenderImage(p, reference.width(), reference.height());
  const test::Match m = test::Compare(ours, reference, p.Background());
  std::printf("%-32s drawn pixels %6.2f%% (%d), all pixels %6.2f%%, worst difference %d\n",
              movie.filename().string().c_str(), m.DrawnWithin * 100, m.Drawn, m.AllWithin * 100,
              m.Worst);
  if (m.DrawnWithin < 0.99 || m.AllWithin < 0.995) {
    const fs::path out = fs::temp_directory_path() / (movie.stem().string() + ".ours.png");
    ours.save(QString::fromStdString(out.string()));
    ADD_FAILURE() << "the picture differs; ours is " << out;
  }
}

INSTANTIATE_CORPUS_TESTS(ReferenceRenderTest, "render-refs");

}  // namespace
}  // namespace trevanne
