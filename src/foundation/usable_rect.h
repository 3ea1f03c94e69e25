#pragma once

#include <cmath>

namespace foundation {

// Whether a rectangle with edges x1, y1, x2, y2 (OfxRectD's layout) is one a renderer can take:
// every edge finite and within ±farthest, and the area not empty.
template <class Rect>
bool usableRect(const Rect& r, double farthest) {
  for (const double edge : {r.x1, r.y1, r.x2, r.y2}) {
    if (!std::isfinite(edge) || std::abs(edge) > farthest) return false;
  }
  return r.x1 < r.x2 && r.y1 < r.y2;
}

}  // namespace foundation
