#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/colour.h"

namespace tavrin {

// One colour sample: linear light, Rec.709 primaries, premultiplied by alpha.
// Arithmetic is done in double and narrowed when a Pixel is stored.
using Pixel = RgbaOf<float>;
static_assert(sizeof(Pixel) == 4 * sizeof(float));

// Whether every channel is a number and not infinite.
inline bool finite(Pixel p) {
  return std::isfinite(p.r) && std::isfinite(p.g) && std::isfinite(p.b) && std::isfinite(p.a);
}

// A channel computed in double, as a Pixel stores it: beyond the range of float a value
// saturates at the largest float of its sign instead of becoming infinite; NaN stays NaN.
inline float saturatingNarrow(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(value, -largest, largest));
}

// A weighted sum of pixels, kept in double and narrowed to float once.
struct PixelSum {
  RgbaOf<double> total;

  void add(const Pixel& p, double weight) {
    total.r += weight * double{p.r};
    total.g += weight * double{p.g};
    total.b += weight * double{p.b};
    total.a += weight * double{p.a};
  }

  Pixel scaled(double factor) const {
    return {static_cast<float>(total.r * factor), static_cast<float>(total.g * factor),
            static_cast<float>(total.b * factor), static_cast<float>(total.a * factor)};
  }
};

}  // namespace tavrin
