/*
 * Keys a drawing by its serial, its transform less the whole pixels of translation, and its colour
 * transform. Picture counts the uses of a key and paints the image on the second; EndFrame then
 * ages the entries. The returned pointer lies in the map, whose nodes stay put while others are
 * added, so it holds until EndFrame erases its entry.
 */
#include "player/RasterCache.h"

#include <QPainter>
#include <cmath>
#include <cstring>
#include <vector>

namespace trevanne::player {
namespace {

size_t Mix(size_t h, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (h ^ bits) * 0x100000001B3ull + (h >> 29);
}

}  // namespace

bool RasterCache::Key::operator==(const Key& o) const {
  return serial == o.serial && m11 == o.m11 && m12 == o.m12 && m21 == o.m21 && m22 == o.m22 &&
         fx == o.fx && fy == o.fy && color == o.color;
}

size_t RasterCache::KeyHash::operator()(const Key& k) const {
  size_t h = k.serial * 0x9E3779B97F4A7C15ull;
  for (double v : {k.m11, k.m12, k.m21, k.m22, k.fx, k.fy}) h = Mix(h, v);
  for (int i = 0; i < 4; ++i) h = Mix(Mix(h, k.color.mult[i]), k.color.add[i]);
  return h;
}

const QImage* RasterCache::Picture(uint64_t serial, const QRectF& bounds, const QTransform& t,
                                   const ColorXf& color,
                                   const std::function<void(QPainter&, const QTransform&)>& draw,
                                   QPoint& origin) {
  // A translation of 12.25 splits into 12 and 0.25, one of -0.25 into -1 and 0.75, so equal
  // fractions share a picture. The limit of 1e6 keeps the later casts to int in range.
  const double wholeX = std::floor(t.dx()), wholeY = std::floor(t.dy());
  if (!std::isfinite(wholeX) || !std::isfinite(wholeY) || std::abs(wholeX) > 1e6 ||
      std::abs(wholeY) > 1e6)
    return nullptr;
  const Key key{serial,  t.m11(),         t.m12(),         t.m21(),
                t.m22(), t.dx() - wholeX, t.dy() - wholeY, color};
  Entry& e = entries_[key];
  e.lastFrame = frame_;
  if (e.image.isNull()) {
    // The first sighting makes uses 1 and returns; the second, even within the same frame, makes
    // it 2 and goes on to paint.
    if (e.uses < 0 || ++e.uses < 2) return nullptr;
    const QTransform local = t * QTransform::fromTranslate(-wholeX, -wholeY);
    // Two pixels around the drawing's bounds hold the anti-aliased edges and hairlines.
    const QRect area = local.mapRect(bounds).toAlignedRect().adjusted(-2, -2, 2, 2);
    // The product is taken in 64 bits because it could overflow an int.
    if (area.isEmpty() || static_cast<int64_t>(area.width()) * area.height() > kMaxPicturePixels) {
      e.uses = -1;  // drawn directly from now on
      return nullptr;
    }
    e.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    e.image.fill(Qt::transparent);
    e.offset = area.topLeft();
    QPainter painter(&e.image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    draw(painter, local * QTransform::fromTranslate(-area.left(), -area.top()));
    painter.end();
    bytes_ += e.image.sizeInBytes();
  }
  origin = QPoint(static_cast<int>(wholeX), static_cast<int>(wholeY)) + e.offset;
  return &e.image;
}

void RasterCache::EndFrame() {
  ++frame_;
  // Drawings not seen in the last frames are forgotten; pictures over the budget go oldest
  // first.
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Seen in frame 10, an entry without a picture goes at the end of frame 12 unless it is drawn
    // again.
    if (frame_ - it->second.lastFrame > 2 && it->second.image.isNull()) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  if (bytes_ <= kBudgetBytes) return;
  std::vector<std::pair<uint64_t, const Key*>> byAge;
  for (const auto& [key, e] : entries_) {
    if (!e.image.isNull()) byAge.push_back({e.lastFrame, &key});
  }
  std::sort(byAge.begin(), byAge.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Going down to half the budget, 48 MiB, leaves room before the next eviction. The keys are
  // copied because byAge points into nodes that the erasing frees.
  std::vector<Key> evict;
  int64_t bytes = bytes_;
  for (const auto& [age, key] : byAge) {
    if (bytes <= kBudgetBytes / 2) break;
    bytes -= entries_.at(*key).image.sizeInBytes();
    evict.push_back(*key);
  }
  for (const Key& key : evict) {
    auto it = entries_.find(key);
    bytes_ -= it->second.image.sizeInBytes();
    entries_.erase(it);
  }
}

}  // namespace trevanne::player
