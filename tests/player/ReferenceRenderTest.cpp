// Each movie of ../shared/render-refs against the picture the reference player showed for it:
// the frame of `render --frame last` at the stage size must match it but for anti-aliased
// edges. Skipped when the folder is absent.
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "player/Player.h"
#include "tests/player/PlayerTesting.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

namespace fs = std::filesystem;

// Built from the source directory compiled in, so the result does not depend on where the test is
// started.
fs::path ReferenceFolder() {
  return fs::path(TREVANNE_SOURCE_DIR) / ".." / "shared" / "render-refs";
}

// A picture is named after the whole file name, so a.swf needs a.swf.png beside it; a movie
// without one is left out.
std::vector<fs::path> ReferenceMovies() {
  std::vector<fs::path> movies;
  std::error_code ec;
  // With the error code an absent folder gives an empty range instead of an exception, and the
  // test then skips itself.
  for (const auto& entry : fs::directory_iterator(ReferenceFolder(), ec)) {
    if (entry.path().extension() == ".swf" && fs::exists(entry.path().string() + ".png"))
      movies.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps the printed report in the same order on each
  // run.
  std::sort(movies.begin(), movies.end());
  return movies;
}

class ReferenceRenderTest : public test::ModelTest {};

TEST_F(ReferenceRenderTest, EveryMovieMatchesThePictureOfTheReferencePlayer) {
  const std::vector<fs::path> movies = ReferenceMovies();
  if (movies.empty()) GTEST_SKIP() << "no reference pictures in " << ReferenceFolder();
  for (const fs::path& movie : movies) {
    SCOPED_TRACE(movie.filename().string());
    player::Player p;
    p.SetMovie(movie.string());
    // An ASSERT ends the whole test, so the movies after this one are not compared; a mere
    // difference in the picture lets the loop go on.
    ASSERT_TRUE(p.Loaded());
    p.PlayToEnd();
    const QImage reference = QImage(QString::fromStdString(movie.string() + ".png"))
                                 .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull());
    // Rendered at the size of the reference, so that both pictures have the same pixels to
    // compare.
    const QImage ours = test::RenderImage(p, reference.width(), reference.height());
    const test::Match m = test::Compare(ours, reference, p.Background());
    std::printf("%-32s drawn pixels %6.2f%% (%d), all pixels %6.2f%%, worst difference %d\n",
                movie.filename().string().c_str(), m.DrawnWithin * 100, m.Drawn, m.AllWithin * 100,
                m.Worst);
    // Both shares run from 0 to 1. On a stage of 100 x 100 pixels at most 50 of the 10,000 may be
    // off; the share of drawn pixels keeps a small drawing from being hidden by a large matching
    // background.
    if (m.DrawnWithin < 0.99 || m.AllWithin < 0.995) {
      const fs::path out = fs::temp_directory_path() / (movie.stem().string() + ".ours.png");
      ours.save(QString::fromStdString(out.string()));
      ADD_FAILURE() << "the picture differs; ours is " << out;
    }
  }
}

}  // namespace
}  // namespace trevanne
