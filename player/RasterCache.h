// Pictures of drawings as the device shows them, kept between frames: a shape drawn again
// with the same transform (up to whole pixels of translation) and the same colour transform
// is copied from its picture instead of rasterised anew, which is what a frame of still
// content costs most. A drawing gets its picture only when it is drawn the same way a second
// time, so that moving content does not pay for pictures it never reuses. The pictures stay
// within a memory budget; those not used in the last frames go first.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "player/DisplayTree.h"

namespace trevanne::player {

class RasterCache {
 public:
  static constexpr int64_t kBudgetBytes = 96ll * 1024 * 1024;
  static constexpr int kMaxPicturePixels = 512 * 512;

  // The picture of the drawing `serial` under t and color, drawn by draw (into a painter whose
  // transform is t moved to the picture) when it is due; a null image when the drawing is to
  // be drawn directly this time. bounds: the drawing's bounds in its own space. origin: where
  // the picture goes on the device.
  const QImage* Picture(uint64_t serial, const QRectF& bounds, const QTransform& t,
                        const ColorXf& color,
                        const std::function<void(QPainter&, const QTransform&)>& draw,
                        QPoint& origin);
  // Called once a frame: ages the pictures and keeps the budget.
  void EndFrame();

 private:
  struct Key {
    uint64_t serial;
    double m11, m12, m21, m22, fx, fy;
    ColorXf color;
    bool operator==(const Key& o) const;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    QImage image;
    QPoint offset;  // from the whole-pixel translation to the picture's corner
    int uses = 0;
    uint64_t lastFrame = 0;
  };
  std::unordered_map<Key, Entry, KeyHash> entries_;
  int64_t bytes_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace trevanne::player
