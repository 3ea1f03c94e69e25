#pragma once

#include "render/pixel.h"

namespace tavrin {

// A weighted sum of pixels, kept in double and narrowed to float once.
struct PixelSum {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 0;

  void add(const Pixel& p, double weight) {
    r += weight * double{p.r};
    g += weight * double{p.g};
    b += weight * double{p.b};
    a += weight * double{p.a};
  }

  Pixel scaled(double factor) const {
    return {static_cast<float>(r * factor), static_cast<float>(g * factor),
            static_cast<float>(b * factor), static_cast<float>(a * factor)};
  }
};

}  // namespace tavrin
