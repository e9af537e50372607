#include "tests/player/PlayerTesting.h"

#include <algorithm>
#include <cstdlib>

#include "tests/support/SwfBuilder.h"

namespace trevanne::test {

QImage RenderImage(player::Player& p, int width, int height) {
  const std::vector<uint8_t> rgba = p.RenderRgba(width, height);
  if (rgba.empty()) return {};
  return QImage(rgba.data(), width, height, QImage::Format_RGBA8888).convertToFormat(QImage::Format_RGB32);
}

Match Compare(const QImage& ours, const QImage& reference, uint32_t background) {
  Match m;
  if (ours.size() != reference.size()) return {0, 0, 0, 255};
  int drawnWithin = 0, allWithin = 0;
  const int total = reference.width() * reference.height();
  for (int y = 0; y < reference.height(); ++y) {
    for (int x = 0; x < reference.width(); ++x) {
      const QRgb r = reference.pixel(x, y), o = ours.pixel(x, y);
      const int d = std::max({std::abs(qRed(r) - qRed(o)), std::abs(qGreen(r) - qGreen(o)), std::abs(qBlue(r) - qBlue(o))});
      m.Worst = std::max(m.Worst, d);
      const bool within = d <= kTolerance;
      allWithin += within;
      if ((r & 0xFFFFFF) != (background & 0xFFFFFF)) {
        ++m.Drawn;
        drawnWithin += within;
      }
    }
  }
  m.AllWithin = static_cast<double>(allWithin) / total;
  m.DrawnWithin = m.Drawn ? static_cast<double>(drawnWithin) / m.Drawn : 1;
  return m;
}

uint32_t PixelAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

void LoadBytes(player::Player& p, const std::vector<uint8_t>& swf, const std::string& name) {
  TempFile file(name, swf);
  p.SetMovie(file.path());
}

}  // namespace trevanne::test
