#pragma once

#include "render/pixel.h"

namespace tavrin {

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
