#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace sorlen::testing {

// Where the ring's colour shows in `image`: the box round those pixels and how many there are.
struct RingPixels {
  QRect box;
  int count = 0;
};

inline RingPixels FindRing(const QImage& image, const QColor& ring) {
  RingPixels found;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) != ring) continue;
      found.box = found.box.united(QRect(x, y, 1, 1));
      ++found.count;
    }
  }
  return found;
}

// A closed ring, not a stray pixel: its colour runs at least once round the box it spans (a text
// box's content covers the inner line of its ring).
inline bool IsClosedRing(const RingPixels& pixels) {
  return pixels.box.width() >= 12 && pixels.box.height() >= 10 &&
         pixels.count >= 2 * (pixels.box.width() + pixels.box.height()) - 4;
}

}  // namespace sorlen::testing
